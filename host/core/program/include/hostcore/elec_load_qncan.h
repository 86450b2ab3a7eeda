// The control-loading commands bound to the CAN cockpit driver's exports
// (library `hostcore_qncan`, linked with QNCANHID).
#pragma once

#include "hostcore/elec_load.h"

namespace hostcore {

class QncanElecLoadDriver : public ElecLoadDriver {
 public:
  void SetPitchEnable(int32_t enable) override;
  void SetRollEnable(int32_t enable) override;
  void SetRudderEnable(int32_t enable) override;
  void SetPitchPosition(uint16_t position) override;
  void SetRollPosition(uint16_t position) override;
  void SetRudderPosition(uint16_t position) override;
  void SetPitchForce(float force) override;
  void SetRollForce(float force) override;
  void SetAirspeedStatus(int32_t value) override;
  void SetTrimStatus(int32_t value) override;
};

}  // namespace hostcore
