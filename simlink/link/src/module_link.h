// The link's side of the in-simulator module: its record mapping
// ("A2AAndGPSData", written by the module every visual frame under its named
// mutex) and the command channel to it.
//
// The command channel (handshake with the module, packet ring, keep-alive)
// is not built yet: until it is, there is never a channel, so every put
// fails and the module writes answer "not connected" (2250). The hooks below
// are where it plugs in.
#pragma once
#include <cstddef>
#include <cstdint>

namespace vantor {

// How long a reader waits for the module's record mutex before it goes on
// without the module record.
constexpr uint32_t kModuleMutexWaitMs = 200;

// Opens (or creates) the module record mapping and its mutex; kept open until
// the library is unloaded. Failures leave the link without the module record.
void OpenModuleRecord();

// Copies the whole module record (1656 bytes) into `out` under the module's
// mutex, waiting at most kModuleMutexWaitMs for it. False (out untouched) when
// there is no mapping or the mutex was not free in time.
bool SnapshotModuleRecord(uint8_t* out);

// Channel hooks. Start: at link start. OnRegistered: after every completed
// simulator registration. Stop: at link stop; ends and joins every channel
// thread. Put (caller holds LinkStateLock): queues one whole packet; false
// when there is no channel or no room.
void ChannelStart();
void ChannelOnRegistered();
void ChannelStop();
bool ChannelPut(const uint8_t* packet, size_t size);

}  // namespace vantor
