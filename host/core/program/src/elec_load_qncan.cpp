/*
 * Sends control-loading commands to the CAN driver, one export per method, with the argument
 * unchanged. It keeps no state and checks no ranges, so limits on positions and forces have to be
 * applied by the caller.
 */
#include "hostcore/elec_load_qncan.h"

#include "qncanhid/qncanhid.h"

namespace hostcore {

// The exports are spelled Laod, except the two status calls, which use Load; these names must
// match the driver's header.
void QncanElecLoadDriver::SetPitchEnable(int32_t enable) { ::SetElecLaodPitchEnable(enable); }
void QncanElecLoadDriver::SetRollEnable(int32_t enable) { ::SetElecLaodRollEnable(enable); }
void QncanElecLoadDriver::SetRudderEnable(int32_t enable) { ::SetElecLaodRudderEnable(enable); }
void QncanElecLoadDriver::SetPitchPosition(uint16_t position) { ::SetElecLaodPitchPosition(position); }
void QncanElecLoadDriver::SetRollPosition(uint16_t position) { ::SetElecLaodRollPosition(position); }
void QncanElecLoadDriver::SetRudderPosition(uint16_t position) { ::SetElecLaodRudderPosition(position); }
void QncanElecLoadDriver::SetPitchForce(float force) { ::SetElecLaodPitchForce(force); }
void QncanElecLoadDriver::SetRollForce(float force) { ::SetElecLaodRollForce(force); }
void QncanElecLoadDriver::SetAirspeedStatus(int32_t value) { ::SetElecLoadAirspeedStatus(value); }
void QncanElecLoadDriver::SetTrimStatus(int32_t value) { ::SetElecLoadTrimStatus(value); }

}  // namespace hostcore
