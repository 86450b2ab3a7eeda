// Roll control-loading force model: libHolvin.so.
#pragma once

#include <cstddef>
#include <cstdint>

#include "models/model_result.h"
#include "platform/export.h"

namespace models {

// The force handed to the control-loading unit of one axis (as in holvet.h).
using StickForce = double;

// Indexes into RollForceInput::x.
enum RollIndex : size_t {
  kRollPosition = 0,        // now
  kRollPosition1 = 1,       // one step ago
  kRollPosition2 = 2,       // two steps ago
  kRollTimeStep = 3,        // seconds
  kRollIncidence = 4,       // angle of attack, degrees
  kRollTrueAirspeed = 5,    // metres per second
  kRollRudder = 6,          // rudder position
  kRollM = 7,
  kRollConstantForce = 8,
  kRollStiffness = 9,
  kRollDamping = 10,
  kRollPlusAngle = 11,
  kRollRudderCoef = 12,
  kRollOutsideTemp = 13,    // degrees Celsius
  kRollInputCount = 14,
};

struct RollForceInput {
  double x[kRollInputCount];
};
static_assert(sizeof(RollForceInput) == 112);

}  // namespace models

// One step, results as HOLVET_Calculate.
FTD_API int HOLVIN_Calculate(const double* input, double* force);
// 0x01000000 under both names.
FTD_API uint32_t HOLVIN_GetModelVersion();
FTD_API uint32_t HOLVIN_GetDllVersion();
