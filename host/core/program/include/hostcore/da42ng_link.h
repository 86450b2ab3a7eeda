// The DA42NG thread bound to the CAN cockpit driver's exports (QNCANHID) and
// the simulator link library's exports (Vantor): library
// `hostcore_da42ng_link`, built when both are.
#pragma once

#include <atomic>
#include <cstdint>

#include "hostcore/da42ng_thread.h"

namespace hostcore {

class QncanDa42ngDriver : public Da42ngDriver {
 public:
  void SetAirspeedGaugeBackLight(int32_t level) override;
  void SetAltimeterGaugeBackLight(int32_t level) override;
  void SetAttitudeGaugeBackLight(int32_t level) override;
  void SetCompassGaugeBackLight(int32_t level) override;
  void SetSwitchPanleBackLight(int32_t level) override;
  void SetArtexEltIndicator(int32_t state) override;
  void SetTrimWheelPos(int32_t position) override;
  void SetTrimWheelMotorEnable(int32_t enable) override;
  void SetAirspeedGaugePointer(int32_t value) override;
  void SetAltimeterGaugePointers(int32_t value) override;
  void SetAttitudeGaugeRollAngle(int32_t value) override;
  void SetAttitudeGaugePitchAngle(int32_t value) override;
  void SetCompassGaugePointer(int32_t value) override;
};

class VantorDa42ngSimLink : public Da42ngSimLink {
 public:
  void SetData(uint32_t id, double value) override;
};

// Reads the link library's SimData (216 bytes) and G1000Data (1464 bytes)
// whole; a link that is not connected leaves SimData zero.
void ReadVantorRecords(uint8_t* simData, uint8_t* g1000Data);

// The host's DA42NG thread: HostStateLock, the host's device blocks, the
// link library's records and writes, the CAN driver's commands, and the
// given quit flag, aircraft model byte and 100-byte digest (written under
// HostStateLock; may be null). Returns 0 when the quit flag is set or the
// model is no longer 3.
int HostDA42NGThread(std::atomic<int32_t>& quitFlag, const std::atomic<uint8_t>& aircraftModel, uint8_t* simDigest);

}  // namespace hostcore
