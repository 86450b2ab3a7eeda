/*
 * Polls every millisecond until the quit flag is set or the aircraft model leaves the given side,
 * releasing the lock before each sleep.
 */
#include "hostcore/host_seams.h"

#include <mutex>

#include "hostcore/host_globals.h"
#include "hostcore/host_state.h"
#include "platform/clock.h"

namespace hostcore {

void IdleExchangeThread(bool da42ngSet) {
  HostGlobals& g = Host();
  for (;;) {
    {
      std::lock_guard<std::recursive_mutex> hold(HostStateLock());
      if (g.quitFlag.load() != 0) return;
      if ((g.aircraftModel.load() == kModelDa42ng) != da42ngSet) return;
    }
    plat::SleepMs(1);
  }
}

}  // namespace hostcore
