// The link process's one client of the channel to the in-simulator module
// (its handshake, packet ring and the module record's mapping and mutex).
//
// The client is made, and the module record's mutex opened, when the library
// is loaded; both live until the process ends. Every call takes the client's
// own lock; callers may hold LinkStateLock around them (lock order:
// LinkStateLock, client, channel mutex or module record mutex). The
// handshake takes no lock.
//
// Results: 0 done, 87 invalid argument, 2250 no channel or no room.
#pragma once
#include <cstdint>
#include <functional>

namespace vantor {

// Opens (or creates) the module record's mapping: at every link start.
void ClientOpenModuleRecord();
void ClientCloseModuleRecord();

// Sends the connect message to the module's window until it is delivered
// (true) or `stopRequested` answers true (false).
bool ClientHandshake(const std::function<bool()>& stopRequested);
// Replaces the channel objects of an earlier connection with new ones.
bool ClientOpenChannel();
bool ClientHasChannel();

// Puts a keep-alive packet; false without a channel or room.
bool ClientPutKeepAlive();

// Argument checks of the set exports: 0 or 87.
int ClientCheckA2AIndex(uint32_t index);
int ClientCheckGpsIndex(uint32_t index);
int ClientCheckGpsText(uint32_t index, const char* text);

// Queue one whole packet: 0, or 2250 without a channel or room.
int ClientSetA2AData(uint32_t index, double value);
int ClientSetGPSDataF(uint32_t index, double value);
int ClientSetGPSDataS(uint32_t index, const char* text);

// Copies bytes offset .. offset + length - 1 of the module record into
// dest (range checked by the caller). The bytes are zeros when the record is
// not open, its mutex is not had within `waitMs`, or it does not carry the
// record's marks.
int ClientReadModuleRecord(uint32_t offset, uint32_t length, void* dest, uint32_t waitMs);

}  // namespace vantor
