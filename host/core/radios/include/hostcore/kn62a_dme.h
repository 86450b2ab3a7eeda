// The KN62A DME: switches go to the A2A aircraft; in the remote function the
// display shows the simulator's NAV 1 DME, in the frequency and ground
// speed/time functions the host tunes its own frequency and computes
// distance, closure speed and time to the VOR on it from the navaid database.
#pragma once

#include <cstdint>

#include "hostcore/radio_io.h"

namespace hostcore {

namespace kn62a {
inline constexpr uint32_t kDeviceCode = 0x201C;
inline constexpr uint32_t kOnOff = 49;
inline constexpr uint32_t kInnerPull = 50;
inline constexpr uint32_t kFunction = 51;
inline constexpr uint32_t kInner = 52;
inline constexpr uint32_t kOuter = 53;
inline constexpr uint32_t kPoint = 54;
inline constexpr uint32_t kFrequency = 56;
inline constexpr uint32_t kSpeed = 58;
inline constexpr uint32_t kDistance = 60;
inline constexpr uint32_t kTime = 62;
inline constexpr uint16_t kFreqMin = 10800;
}  // namespace kn62a

// One tuning step of the DME's own frequency (10 kHz units): the half
// step from the knob pull, then the inner knob (tenths of megahertz,
// wrapping within the megahertz), then the outer knob (108..117 wrapping).
// Moves are the counters' current minus previous readings (-255..255): up by
// less than 50 or down by 50 or more (a wrap) is up, the opposite down.
uint16_t Kn62aTune(uint16_t f, bool pulled, int innerMove, int outerMove);

// Distance (tenths of nm, 0 at 1000 or more), closure speed (knots) and
// time to station (minutes, 0..99) for a VOR found on the frequency.
struct DmeFigures {
  uint16_t distance = 0;
  uint16_t speed = 0;
  uint16_t time = 0;
};
DmeFigures Kn62aFigures(const NavaidAnswer& vor, float groundSpeed, float heading);

class Kn62aDme {
 public:
  void Step(const RadioPass& pass, const RadioUnit& unit, RadioEnv& env);

 private:
  void SetPoint(RadioEnv& env, uint8_t value);
  void WriteFigures(RadioEnv& env, const RecordPair& b, const DmeFigures& f);

  uint32_t lastQuery_ = 0;
  bool queried_ = false;
};

}  // namespace hostcore
