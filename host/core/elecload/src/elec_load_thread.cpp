/*
 * Runs the control-loading loop and guards its traffic with the shared tuning block.
 * ElecLoadThread makes the named objects, loads the coefficients, then repeatedly copies device
 * and simulator data under the host lock and gives the copies to a stepper after releasing it. The
 * stepper reaches the mapping through SharedElecLoadTuning, which holds the named mutex just for
 * the copying.
 */
#include "hostcore/elec_load_thread.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/clock.h"

namespace hostcore {
namespace {

// An abandoned mutex is owned by the waiter as well, so it counts as acquired and has to be
// released like any other.
bool Acquired(plat::WaitResult r) {
  return r == plat::WaitResult::Signaled || r == plat::WaitResult::Abandoned;
}

void SetQuit(ElecLoadThreadContext& ctx) {
  std::lock_guard<std::recursive_mutex> hold(*ctx.lock);
  ctx.quitFlag->store(kQuitControlLoadingFailed);
}

void Print(std::FILE* log, const char* format, int value) {
  if (!log) return;
  std::fprintf(log, format, value);
  std::fflush(log);
}

}  // namespace

SharedElecLoadTuning::SharedElecLoadTuning(plat::NamedMutex& mutex, uint8_t* mapping,
                                           uint32_t waitMs)
    : mutex_(mutex), mapping_(mapping), waitMs_(waitMs) {}

bool SharedElecLoadTuning::ReadShared(ElecLoadParamBlock& out) {
  // The magic is looked at without the mutex: an empty mapping is never read.
  const uint32_t magic = __atomic_load_n(reinterpret_cast<const uint32_t*>(mapping_), __ATOMIC_ACQUIRE);
  if (magic != kElecLoadMagic) return false;
  // On a timeout `out` keeps its old content and the caller skips the update for this pass.
  if (!Acquired(mutex_.Wait(waitMs_))) return false;
  std::memcpy(&out, mapping_, sizeof out);
  mutex_.Release();
  return true;
}

bool SharedElecLoadTuning::WriteShared(const ElecLoadParamBlock& working) {
  // A zero wait: a busy mutex costs the pass nothing, and the next pass that runs the models tries
  // again.
  if (!Acquired(mutex_.Wait(0))) return false;
  ElecLoadParamBlock shared;
  std::memcpy(&shared, mapping_, sizeof shared);
  // Read, merge and write share one hold of the mutex, so a tuning change cannot slip in between
  // and be overwritten.
  const ElecLoadParamBlock out = MergeForMapping(working, shared);
  std::memcpy(mapping_, &out, sizeof out);
  mutex_.Release();
  return true;
}

int ElecLoadThread(ElecLoadThreadContext& ctx) {
  plat::NamedMutex mutex;
  const bool mutexMade = ctx.createMutex ? ctx.createMutex(mutex) : mutex.Create(kElecLoadMutexName);
  if (!mutexMade) {
    Print(ctx.log, "Could not create mutex object(%d)", errno);
    SetQuit(ctx);
    return 0;
  }

  ElecLoadLastForces ownForces;
  ElecLoadLastForces& lastForces = ctx.lastForces ? *ctx.lastForces : ownForces;
  std::mutex ownConfigLock;
  std::mutex& configLock = ctx.configLock ? *ctx.configLock : ownConfigLock;
  // On this thread, with no other lock held: it may wait for the disk.
  std::function<bool(const ElecLoadParamBlock&)> save = [&](const ElecLoadParamBlock& b) {
    return SaveElecLoadParams(b, configLock, ctx.configFile);
  };

  plat::SharedMemory mapping;
  const bool mappingMade = ctx.createMapping ? ctx.createMapping(mapping)
                                             : mapping.Create(kElecLoadMappingName, kElecLoadMappingBytes);
  if (!mappingMade) {
    Print(ctx.log, "Could not create share memory object(%d).\n", errno);
    SetQuit(ctx);
    return 0;
  }
  // The stepper's reads and writes copy a whole parameter block, so a smaller mapping is refused
  // here.
  if (!mapping.Data() || mapping.Size() < sizeof(ElecLoadParamBlock)) {
    Print(ctx.log, "Could not map view of file(%d).\n", EINVAL);
    mapping.Close();
    SetQuit(ctx);
    return 0;
  }

  SharedElecLoadTuning tuning(mutex, mapping.Bytes());
  ElecLoadStepper stepper(*ctx.driver, *ctx.simLink, lastForces, &tuning, save);
  {
    // The working block is this thread's own: the file's lock is enough.
    std::lock_guard<std::mutex> reading(configLock);
    // The result is not needed: without a readable file the coefficients stay at the zeros of the
    // empty block.
    LoadElecLoadParams(stepper.Working(), ctx.configFile);
  }

  ElecLoadCopies current{};
  std::vector<uint8_t> simData(kSimDataBytes);
  std::vector<uint8_t> g1000Data(kG1000DataBytes);
  for (;;) {
    {
      std::lock_guard<std::recursive_mutex> hold(*ctx.lock);
      // Checked under the host lock, before anything is copied; the break releases the lock
      // through the guard.
      if (ctx.quitFlag->load() != 0 || ctx.aircraftModel->load() == 3) break;
      uint8_t online = 0;
      // A block that is not filled stays zero, which reads as offline, so a vanished device does
      // not keep its last state.
      std::memset(&current.yoke, 0, sizeof current.yoke);
      std::memset(&current.rudder, 0, sizeof current.rudder);
      if (ctx.getDeviceBlock) {
        ctx.getDeviceBlock(0x2004, sizeof(YokeBlock), &current.yoke, &online);
        ctx.getDeviceBlock(0x2005, sizeof(RudderBlock), &current.rudder, &online);
      }
      std::fill(simData.begin(), simData.end(), 0);
      std::fill(g1000Data.begin(), g1000Data.end(), 0);
      if (ctx.readSimRecords) ctx.readSimRecords(simData.data(), g1000Data.data());
    }
    current.sim = ReadElecLoadSimValues(simData.data(), g1000Data.data());
    // The host lock is already released here, since a pass may wait for the tuning mutex or for
    // the disk.
    stepper.Pass(current);
    plat::SleepTicks(ctx.passSleepMs);
  }
  return 0;
}

}  // namespace hostcore
