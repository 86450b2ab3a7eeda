// The link's side of the in-simulator module: its record ("A2AAndGPSData",
// written by the module every visual frame under its named mutex) and the
// command channel to it with its two threads:
//   VantorInConnectThread  started after every completed simulator
//                          registration unless it still runs: hands the
//                          link's atom to the module's window, then sets up
//                          the channel under LinkStateLock;
//   KeepAliveThread        started with the link: a keep-alive packet at once
//                          and every 10000 ms while the channel exists.
#pragma once
#include <cstddef>
#include <cstdint>

namespace vantor {

// How long a reader waits for the module's record mutex before it goes on
// without the module record.
constexpr uint32_t kModuleMutexWaitMs = 200;

// Opens (or creates) the module record mapping; kept open until the link
// stops. A failure leaves the link without the module record.
void OpenModuleRecord();
// Closes the module record's mapping and mutex once the link's threads have
// ended, so that a stopped link leaves no named object behind.
void CloseModuleRecord();

// Copies the whole module record (1656 bytes) into `out`, waiting at most
// kModuleMutexWaitMs for the module's mutex. True when the copy carries the
// record's marks; otherwise `out` holds zeros (no mapping, the mutex not had
// in time, or nothing written yet).
bool SnapshotModuleRecord(uint8_t* out);

// Channel threads. Start (at link start, after the other threads): starts
// KeepAliveThread; 0 or the system error code of a failed start (stop is then
// requested). OnRegistered (connection thread, after every completed
// registration, without either lock): traces the start and starts
// VantorInConnectThread unless it still runs; a failed start disconnects
// and requests the stop. Stop (stop is requested and the connection thread
// joined): joins both threads.
int ChannelStart();
void ChannelOnRegistered();
void ChannelStop();

}  // namespace vantor
