// The control-loading thread: shares its parameter block with the tuning
// program through the mapping "_ElecLoadShareMemory_" under the mutex
// "_ElecLoadMutex_", and runs the control-loading pass every millisecond
// while the host runs a C172R model.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>

#include "hostcore/elec_load.h"
#include "hostcore/host_config.h"
#include "hostcore/host_globals.h"
#include "platform/named_sync.h"
#include "platform/shared_memory.h"

namespace hostcore {

// Longest wait for the tuning program's mutex before a pass reads the shared
// block; a pass that does not get it in time reads nothing and goes on.
inline constexpr uint32_t kElecLoadMutexWaitMs = 5;

// The shared block over a mapping of at least 312 bytes (4-byte aligned)
// and its named mutex.
class SharedElecLoadTuning : public ElecLoadTuning {
 public:
  SharedElecLoadTuning(plat::NamedMutex& mutex, uint8_t* mapping,
                       uint32_t waitMs = kElecLoadMutexWaitMs);
  bool ReadShared(ElecLoadParamBlock& out) override;
  bool WriteShared(const ElecLoadParamBlock& working) override;

 private:
  plat::NamedMutex& mutex_;
  uint8_t* mapping_;
  uint32_t waitMs_;
};

// What the thread works with. The host binds its globals; tests their own.
struct ElecLoadThreadContext {
  std::recursive_mutex* lock = nullptr;  // HostStateLock
  std::atomic<int32_t>* quitFlag = nullptr;             // HostQuitFlag (this thread its only writer)
  const std::atomic<uint8_t>* aircraftModel = nullptr;  // AircraftModel; the loop ends at 3
  // GetDeviceBlock (device code, size, destination, online out). Called
  // under the lock.
  std::function<int(uint32_t, uint32_t, void*, uint8_t*)> getDeviceBlock;
  // Fills SimData (216 bytes) and G1000Data (1464 bytes). Called under the
  // lock; the buffers are zeroed before.
  std::function<void(uint8_t* simData, uint8_t* g1000Data)> readSimRecords;
  ElecLoadDriver* driver = nullptr;
  ElecLoadSimLink* simLink = nullptr;
  ElecLoadLastForces* lastForces = nullptr;  // host-wide, kept across restarts
  std::string configFile = kConfigFileName;
  // The order lock of `configFile` (ConfigFileLock): the coefficients are
  // read and saved holding it alone, never with `lock`.
  std::mutex* configLock = nullptr;
  // Make the named objects; null hooks make "_ElecLoadMutex_" and the
  // 1024-byte "_ElecLoadShareMemory_". False with errno set on failure.
  std::function<bool(plat::NamedMutex&)> createMutex;
  std::function<bool(plat::SharedMemory&)> createMapping;
  std::FILE* log = stdout;
  uint32_t passSleepMs = 1;
};

// The thread's body. When the mutex or the mapping cannot be made it prints
// why, sets the quit flag to kQuitControlLoadingFailed under the lock (which
// stops the host) and returns without a pass. Otherwise it runs passes until
// the quit flag is set or the aircraft model is 3. A coefficient change is
// saved on this thread, holding the file's order lock alone. Returns 0.
int ElecLoadThread(ElecLoadThreadContext& ctx);

// The last forces sent, a host global (zero at program start).
ElecLoadLastForces& HostElecLoadLastForces();

// A context over the host's own objects: HostStateLock, GetDeviceBlock of
// the host's device blocks, HostElecLoadLastForces and "cfg.ini" in the
// working folder with its order lock ConfigFileLock, with the given quit
// flag, aircraft model, simulator record reader, driver and simulator link.
ElecLoadThreadContext HostElecLoadThreadContext(
    std::atomic<int32_t>& quitFlag, const std::atomic<uint8_t>& aircraftModel,
    std::function<void(uint8_t* simData, uint8_t* g1000Data)> readSimRecords,
    ElecLoadDriver& driver, ElecLoadSimLink& simLink);

}  // namespace hostcore
