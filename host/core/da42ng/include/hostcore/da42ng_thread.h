// The DA42NG cockpit thread: while the aircraft model is the DA42NG (3) it
// copies the DA42NG panel block, the four flight gauge blocks and the
// simulator records under the host's lock, refreshes the simulator part of
// the digest, runs the DA42NG electrical model and the panel, axis and gauge
// steps, once per millisecond.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "hostcore/da42ng_steps.h"

namespace hostcore {

// What the thread works with. The host binds its globals; tests their own.
struct Da42ngThreadContext {
  std::recursive_mutex* lock = nullptr;    // HostStateLock
  const std::atomic<int32_t>* quitFlag = nullptr;       // HostQuitFlag, read under the lock
  const std::atomic<uint8_t>* aircraftModel = nullptr;  // AircraftModel, read under the lock; the loop runs while it is 3
  // The host's 100-byte SimDigest (written under the lock): bytes 0-51 and
  // 53-56 from SimData, the online bytes 71-74 and 98. May be null.
  uint8_t* simDigest = nullptr;
  // The digest mapping's 100 bytes (may hold null): the digest is copied
  // there, outside the lock, whenever it changed, as the C172R cockpit
  // reading thread does. May be null.
  std::atomic<uint8_t*>* digestView = nullptr;
  // GetDeviceBlock (device code, size, destination, online out). Called
  // under the lock.
  std::function<int(uint32_t, uint32_t, void*, uint8_t*)> getDeviceBlock;
  // Fills SimData (216 bytes) and G1000Data (1464 bytes). Called under the
  // lock; the buffers are zeroed before.
  std::function<void(uint8_t* simData, uint8_t* g1000Data)> readSimRecords;
  // One step of the electrical model, called under the lock; null runs
  // AMPWICK_RUN.
  Da42ngStepper::ModelRunner runModel;
  Da42ngDriver* driver = nullptr;
  Da42ngSimLink* simLink = nullptr;
  uint32_t passSleepMs = 1;
};

// The thread's body: passes until the quit flag is set or the aircraft
// model is not 3 (tested before every pass and the quit flag again after
// each). A new call starts from zeroed copies, so every ready device is
// written once in its first pass. Returns 0.
int DA42NGThread(Da42ngThreadContext& ctx);

// A context over the host's own objects: HostStateLock, GetDeviceBlock of
// the host's device blocks and the host's digest mapping view, with the
// given quit flag, aircraft model, digest, simulator record reader, driver
// and simulator link.
Da42ngThreadContext HostDa42ngThreadContext(const std::atomic<int32_t>& quitFlag,
                                            const std::atomic<uint8_t>& aircraftModel, uint8_t* simDigest,
                                            std::function<void(uint8_t* simData, uint8_t* g1000Data)> readSimRecords,
                                            Da42ngDriver& driver, Da42ngSimLink& simLink);

}  // namespace hostcore
