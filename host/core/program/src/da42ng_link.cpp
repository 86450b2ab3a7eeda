/*
 * Runs the DA42NG thread on the CAN driver and the simulator link. The adapter methods pass each
 * command on unchanged, and the record reader fills both simulator buffers in one call. The entry
 * function bundles these with the caller's quit flag, model byte and digest into a context, then
 * stays in the thread function until it returns.
 */
#include "hostcore/da42ng_link.h"

#include "qncanhid/qncanhid.h"
#include "vantor/vantor.h"

namespace hostcore {

// The leading :: selects the library's global function; without it the name would resolve to this
// method, which would call itself endlessly.
void QncanDa42ngDriver::SetAirspeedGaugeBackLight(int32_t level) { ::SetAirspeedGaugeBackLight(level); }
void QncanDa42ngDriver::SetAltimeterGaugeBackLight(int32_t level) { ::SetAltimeterGaugeBackLight(level); }
void QncanDa42ngDriver::SetAttitudeGaugeBackLight(int32_t level) { ::SetAttitudeGaugeBackLight(level); }
void QncanDa42ngDriver::SetCompassGaugeBackLight(int32_t level) { ::SetCompassGaugeBackLight(level); }
void QncanDa42ngDriver::SetSwitchPanleBackLight(int32_t level) { ::SetSwitchPanleBackLight(level); }
void QncanDa42ngDriver::SetArtexEltIndicator(int32_t state) { ::SetArtexEltIndicator(state); }
void QncanDa42ngDriver::SetTrimWheelPos(int32_t position) { ::SetTrimWheelPos(position); }
void QncanDa42ngDriver::SetTrimWheelMotorEnable(int32_t enable) { ::SetTrimWheelMotorEnable(enable); }
void QncanDa42ngDriver::SetAirspeedGaugePointer(int32_t value) { ::SetAirspeedGaugePointer(value); }
void QncanDa42ngDriver::SetAltimeterGaugePointers(int32_t value) { ::SetAltimeterGaugePointers(value); }
void QncanDa42ngDriver::SetAttitudeGaugeRollAngle(int32_t value) { ::SetAttitudeGaugeRollAngle(value); }
void QncanDa42ngDriver::SetAttitudeGaugePitchAngle(int32_t value) { ::SetAttitudeGaugePitchAngle(value); }
void QncanDa42ngDriver::SetCompassGaugePointer(int32_t value) { ::SetCompassGaugePointer(value); }

void VantorDa42ngSimLink::SetData(uint32_t id, double value) { TVLVANTOR_SetData(id, value); }

// No buffer lengths are passed in, so each buffer must have room for its whole record.
void ReadVantorRecords(uint8_t* simData, uint8_t* g1000Data) {
  TVLVANTOR_ReadData(0, vantor::kSimDataSize, simData);
  TVLVANTOR_ReadG1000Data(0, vantor::kG1000DataSize, g1000Data);
}

int HostDA42NGThread(std::atomic<int32_t>& quitFlag, const std::atomic<uint8_t>& aircraftModel, uint8_t* simDigest) {
  // Driver and link can live on this stack frame because the thread function runs to its end
  // before they are destroyed.
  QncanDa42ngDriver driver;
  VantorDa42ngSimLink link;
  Da42ngThreadContext ctx =
      HostDa42ngThreadContext(quitFlag, aircraftModel, simDigest, &ReadVantorRecords, driver, link);
  return DA42NGThread(ctx);
}

}  // namespace hostcore
