/*
 * Regulates airspeed by turning its error into a wanted vertical-speed change, then asks for one
 * step of the setting when the remaining difference exceeds 100 either way.
 */
#include "airspeed_hold.h"

#include <cmath>

namespace vantor {

void ResetAirspeedHold(AirspeedHoldState& s) { s = AirspeedHoldState{300.0, 0.01, 5.0, 0.0, 0.0, 0.0}; }

HoldAction AirspeedHoldStep(AirspeedHoldState& s, const AirspeedHoldInputs& in) {
  if (!std::isfinite(in.target) || !std::isfinite(in.indicated) || !std::isfinite(in.verticalSpeed) ||
      !std::isfinite(in.setting))
    return HoldAction::kNone;
  double e = static_cast<double>(in.target) - in.indicated;
  s.errorSum += e;
  double d = s.error - s.previousError;  // the two previous steps' errors
  s.previousError = s.error;
  s.error = e;
  double u = s.kp * e + s.ki * s.errorSum + s.kd * d;
  // From a reset state, target 250, indicated 240 and zeros elsewhere give u = 3000.1 and x =
  // -3000.1: kDecrease.
  double x = in.verticalSpeed - u - in.setting;
  if (x > 100.0 && in.setting < 2200.0f) return HoldAction::kIncrease;
  if (x < -100.0 && in.setting > -2200.0f) return HoldAction::kDecrease;
  return HoldAction::kNone;
}

}  // namespace vantor
