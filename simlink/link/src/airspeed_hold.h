// The airspeed hold: while engaged, a regulator compares the indicated
// airspeed with the autopilot's airspeed setting every 100 ms and steps the
// autopilot's vertical-speed setting up or down.
#pragma once

namespace vantor {

struct AirspeedHoldState {
  double kp;
  double ki;
  double kd;
  double error;
  double previousError;
  double errorSum;
};

// Zeroes the state and sets the gains (300, 0.01, 5).
void ResetAirspeedHold(AirspeedHoldState& s);

struct AirspeedHoldInputs {
  float target;         // "AUTOPILOT AIRSPEED HOLD VAR", knots
  float indicated;      // "AIRSPEED INDICATED", knots
  float verticalSpeed;  // "VERTICAL SPEED", feet per second
  float setting;        // "AUTOPILOT VERTICAL HOLD VAR", feet per minute
};

enum class HoldAction { kNone, kIncrease, kDecrease };

// One regulator step. Inputs that are not finite numbers make no step and
// leave the state as it was.
HoldAction AirspeedHoldStep(AirspeedHoldState& s, const AirspeedHoldInputs& in);

}  // namespace vantor
