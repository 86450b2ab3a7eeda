/*
 * Binds the control-loading thread to the host's locks, device blocks and last-forces object. The
 * context keeps plain pointers to the caller's flag, model, driver and link, so these must outlive
 * the thread.
 */
#include "hostcore/elec_load_thread.h"
#include "hostcore/host_state.h"

namespace hostcore {

ElecLoadLastForces& HostElecLoadLastForces() {
  static ElecLoadLastForces forces;
  return forces;
}

ElecLoadThreadContext HostElecLoadThreadContext(
    std::atomic<int32_t>& quitFlag, const std::atomic<uint8_t>& aircraftModel,
    std::function<void(uint8_t* simData, uint8_t* g1000Data)> readSimRecords,
    ElecLoadDriver& driver, ElecLoadSimLink& simLink) {
  // The two creation hooks stay empty, which makes the thread create its objects under the real
  // names.
  ElecLoadThreadContext ctx;
  ctx.lock = &HostStateLock();
  ctx.quitFlag = &quitFlag;
  ctx.aircraftModel = &aircraftModel;
  ctx.getDeviceBlock = [](uint32_t code, uint32_t size, void* destination, uint8_t* online) {
    return GetDeviceBlock(code, size, destination, online);
  };
  ctx.readSimRecords = std::move(readSimRecords);
  ctx.driver = &driver;
  ctx.simLink = &simLink;
  ctx.lastForces = &HostElecLoadLastForces();
  ctx.configFile = kConfigFileName;
  ctx.configLock = &ConfigFileLock();
  return ctx;
}

}  // namespace hostcore
