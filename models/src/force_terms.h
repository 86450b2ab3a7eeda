// Terms shared by the pitch and roll force models. Every expression keeps
// its order of operations, so results compare exactly between builds.
#pragma once

#include <cmath>
#include <cstddef>

namespace models::detail {

inline constexpr double kDynamicPressureFactor = 0.5;
inline constexpr double kT0 = 288.15;            // kelvin
inline constexpr double kCelsiusToKelvin = 273.15;
inline constexpr double kDensityExponent = -5.2523;
inline constexpr double kDensityFactor = 351.8513;
inline constexpr double kSignBelow = -1.0;
inline constexpr double kSignAtOrAbove = 1.0;
inline constexpr double kSignThreshold = 0.0;

// q = 0.5 * airspeed^2 * rho, rho = 351.8513 * (T0 / T)^-5.2523 / T.
inline double DynamicPressure(double airspeed, double outsideTempC) {
  const double t = kCelsiusToKelvin + outsideTempC;
  const double power = std::exp(kDensityExponent * std::log(kT0 / t));
  const double rho = kDensityFactor * power / t;
  return kDynamicPressureFactor * (airspeed * airspeed) * rho;
}

struct Motion {
  double velocity;
  double acceleration;
};

// Velocity and acceleration from three positions one time step apart.
inline Motion MotionOf(double x0, double x1, double x2, double dt) {
  const double v = (x0 - x1) / dt;
  const double vPrev = (x1 - x2) / dt;
  return {v, (v - vPrev) / dt};
}

// The constant force pushes towards the side the control is on; 0 counts as
// the positive side.
inline double SideSign(double position) { return position >= kSignThreshold ? kSignAtOrAbove : kSignBelow; }

// A step runs only on finite inputs with a positive time step.
inline bool InputsUsable(const double* x, size_t count, size_t timeStepIndex) {
  for (size_t k = 0; k < count; ++k) {
    if (!std::isfinite(x[k])) return false;
  }
  return x[timeStepIndex] > 0.0;
}

}  // namespace models::detail
