// Pitch control-loading force model.
#include "models/holvet.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "force_terms.h"

namespace {

using namespace models;
using namespace models::detail;

constexpr double kAngleScale = 0.01111;
constexpr double kGravity = 9.8;
constexpr double kLoadFactorOffset = 1.0;

// Work copies of one step; only the caller holding the busy flag uses them.
PitchForceInput g_in;
StickForce g_force;
std::atomic_flag g_busy = ATOMIC_FLAG_INIT;

double PitchForce(const double* x) {
  const double q = DynamicPressure(x[kPitchTrueAirspeed], x[kPitchOutsideTemp]);
  const Motion mo = MotionOf(x[kPitchPosition], x[kPitchPosition1], x[kPitchPosition2], x[kPitchTimeStep]);
  const double s = SideSign(x[kPitchPosition]);
  return x[kPitchMgCoef] * x[kPitchMg] * std::cos(x[kPitchRudder]) +
         x[kPitchPosition] * (kAngleScale * x[kPitchIncidence] * q * x[kPitchPlusAngle] + x[kPitchStiffness] +
                              x[kPitchRudder] * q * x[kPitchRudderCoef] +
                              x[kPitchElevatorTrim] * q * x[kPitchTrimmer]) +
         (x[kPitchVerticalAccel] / kGravity + kLoadFactorOffset) * x[kPitchNCoef] +
         x[kPitchAngularAccelCoef] * x[kPitchAngularAccel] + s * x[kPitchConstantForce] +
         x[kPitchDamping] * mo.velocity + x[kPitchM] * mo.acceleration;
}

}  // namespace

FTD_API int HOLVET_Calculate(const double* input, double* force) {
  if (input == nullptr || force == nullptr) return kResultBadParameter;
  if (g_busy.test_and_set(std::memory_order_acquire)) return kResultBusy;
  std::memcpy(&g_in, input, sizeof g_in);
  // The unit never gets a force that is not finite: a step on unusable
  // inputs, or one whose force overflows, gives 0 and says so.
  int result = kResultBadParameter;
  g_force = 0.0;
  if (InputsUsable(g_in.x, kPitchInputCount, kPitchTimeStep)) {
    const double f = PitchForce(g_in.x);
    if (std::isfinite(f)) {
      g_force = f;
      result = kResultOk;
    }
  }
  *force = g_force;
  g_busy.clear(std::memory_order_release);
  return result;
}

FTD_API uint32_t HOLVET_GetModelVersion() { return kModelVersion; }

// The same function under its second name.
extern "C" __attribute__((visibility("default"), alias("HOLVET_GetModelVersion"))) uint32_t
HOLVET_GetDllVersion();
