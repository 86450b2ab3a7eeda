// Pitch control-loading force model: libHolvet.so.
#pragma once

#include <cstddef>
#include <cstdint>

#include "models/model_result.h"
#include "platform/export.h"

namespace models {

// The force handed to the control-loading unit of one axis.
using StickForce = double;

// Indexes into PitchForceInput::x.
enum PitchIndex : size_t {
  kPitchPosition = 0,       // now
  kPitchPosition1 = 1,      // one step ago
  kPitchPosition2 = 2,      // two steps ago
  kPitchTimeStep = 3,       // seconds between positions
  kPitchIncidence = 4,      // angle of attack, degrees
  kPitchTrueAirspeed = 5,   // metres per second
  kPitchRudder = 6,         // rudder position
  kPitchElevatorTrim = 7,
  kPitchMg = 8,             // "mg"
  kPitchM = 9,              // "m"
  kPitchConstantForce = 10, // "constantforce"
  kPitchStiffness = 11,     // "stiffnesscoefficient"
  kPitchDamping = 12,       // "dampingcoefficient"
  kPitchPlusAngle = 13,     // "plusanglecoefficient"
  kPitchTrimmer = 14,       // "trimmercoefficient"
  kPitchRudderCoef = 15,    // "ruddercoefficient"
  kPitchMgCoef = 16,        // "mgcoefficient"
  kPitchVerticalAccel = 17, // metres per second squared
  kPitchNCoef = 18,         // "Ncoefficient"
  kPitchAngularAccel = 19,
  kPitchAngularAccelCoef = 20, // "angularaccelerationcoefficient"
  kPitchOutsideTemp = 21,   // degrees Celsius
  kPitchInputCount = 22,
};

struct PitchForceInput {
  double x[kPitchInputCount];
};
static_assert(sizeof(PitchForceInput) == 176);
static_assert(sizeof(StickForce) == 8);

}  // namespace models

// One step: 87 for a null pointer (nothing written); 329 when another step
// runs (nothing written); 87 with a force of 0.0 when the time step is not
// above 0, an input is not finite or the force would not be finite; else 0.
FTD_API int HOLVET_Calculate(const double* input, double* force);
// 0x01000000 under both names.
FTD_API uint32_t HOLVET_GetModelVersion();
FTD_API uint32_t HOLVET_GetDllVersion();
