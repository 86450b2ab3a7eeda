// Roll control-loading force model.
#include "models/holvin.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "force_terms.h"

namespace {

using namespace models;
using namespace models::detail;

constexpr double kAngleScale = 0.0111;  // not the pitch model's 0.01111

// Work copies of one step; only the caller holding the busy flag uses them.
RollForceInput g_in;
StickForce g_force;
std::atomic_flag g_busy = ATOMIC_FLAG_INIT;

double RollForce(const double* x) {
  const double q = DynamicPressure(x[kRollTrueAirspeed], x[kRollOutsideTemp]);
  const Motion mo = MotionOf(x[kRollPosition], x[kRollPosition1], x[kRollPosition2], x[kRollTimeStep]);
  const double s = SideSign(x[kRollPosition]);
  return x[kRollPosition] * (kAngleScale * x[kRollIncidence] * q * x[kRollPlusAngle] + x[kRollStiffness] +
                             x[kRollRudder] * q * x[kRollRudderCoef]) +
         x[kRollM] * mo.acceleration + s * x[kRollConstantForce] + x[kRollDamping] * mo.velocity;
}

}  // namespace

FTD_API int HOLVIN_Calculate(const double* input, double* force) {
  if (input == nullptr || force == nullptr) return kResultBadParameter;
  if (g_busy.test_and_set(std::memory_order_acquire)) return kResultBusy;
  std::memcpy(&g_in, input, sizeof g_in);
  // The unit never gets a force that is not finite: a step on unusable
  // inputs, or one whose force overflows, gives 0 and says so.
  int result = kResultBadParameter;
  g_force = 0.0;
  if (InputsUsable(g_in.x, kRollInputCount, kRollTimeStep)) {
    const double f = RollForce(g_in.x);
    if (std::isfinite(f)) {
      g_force = f;
      result = kResultOk;
    }
  }
  *force = g_force;
  g_busy.clear(std::memory_order_release);
  return result;
}

FTD_API uint32_t HOLVIN_GetModelVersion() { return kModelVersion; }

// The same function under its second name.
extern "C" __attribute__((visibility("default"), alias("HOLVIN_GetModelVersion"))) uint32_t
HOLVIN_GetDllVersion();
