/*
 * Keeps the host's shared state in one object, built at the first Host() call, and copies loaded
 * settings into it.
 */
#include "hostcore/host_globals.h"

namespace hostcore {

void HostGlobals::ApplySettings(const HostSettings& settings) {
  port = settings.port;
  simPath = settings.path;
  simParam = settings.param;
  useElecModel = settings.useElecModel;
  aileronTrimPercent = settings.aileronTrimPercent;
  rudderTrimPercent = settings.rudderTrimPercent;
  rudderValuePercent = settings.rudderValuePercent;
}

// Gives the unit's live storage, not a copy; other numbers give null, which callers must test.
uint8_t* HostGlobals::BezelBytes(int unit) {
  switch (unit) {
    case 0: return reinterpret_cast<uint8_t*>(&pfd);
    case 1: return reinterpret_cast<uint8_t*>(&mfd);
    case 2: return reinterpret_cast<uint8_t*>(&audio);
    default: return nullptr;
  }
}

HostGlobals& Host() {
  static HostGlobals globals;
  return globals;
}

}  // namespace hostcore
