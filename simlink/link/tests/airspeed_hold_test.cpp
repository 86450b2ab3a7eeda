// The airspeed hold's regulator step.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "airspeed_hold.h"

namespace vantor {
namespace {

TEST(AirspeedHold, FirstStepsBelowTheTargetStepTheSettingDown) {
  AirspeedHoldState s;
  ResetAirspeedHold(s);
  EXPECT_EQ(s.kp, 300.0);
  EXPECT_EQ(s.ki, 0.01);
  EXPECT_EQ(s.kd, 5.0);
  // Target 100 kn, indicated 90 kn: u = 3000.1, x = -3000.1.
  EXPECT_EQ(AirspeedHoldStep(s, {100, 90, 0, 0}), HoldAction::kDecrease);
  EXPECT_DOUBLE_EQ(s.error, 10.0);
  EXPECT_DOUBLE_EQ(s.previousError, 0.0);
  EXPECT_DOUBLE_EQ(s.errorSum, 10.0);
  // The difference term of the second step is the first step's error minus
  // the one before it (10 - 0), not this step's change.
  AirspeedHoldState t = s;
  EXPECT_EQ(AirspeedHoldStep(s, {100, 95, 0, 0}), HoldAction::kDecrease);
  EXPECT_DOUBLE_EQ(s.errorSum, 15.0);
  EXPECT_DOUBLE_EQ(s.previousError, 10.0);
  EXPECT_DOUBLE_EQ(s.error, 5.0);
  // u = 300 * 5 + 0.01 * 15 + 5 * (10 - 0) = 1550.15: x = -1550.15 with a
  // vertical speed of 0; a vertical speed of 1600 gives x = 49.85: no event.
  EXPECT_EQ(AirspeedHoldStep(t, {100, 95, 1600, 0}), HoldAction::kNone);
}

TEST(AirspeedHold, DeadbandAndLimits) {
  struct Case {
    AirspeedHoldInputs in;
    HoldAction want;
  } cases[] = {
      // Above the target: climb (x > 100) unless the setting is at 2200.
      {{100, 110, 0, 0}, HoldAction::kIncrease},
      {{100, 200, 0, 2200}, HoldAction::kNone},
      {{100, 200, 0, 2199}, HoldAction::kIncrease},
      {{100, 90, 0, -2200}, HoldAction::kNone},
      // On the target, x is the vertical speed minus the setting: +-100 is inside the band.
      {{100, 100, 100, 0}, HoldAction::kNone},
      {{100, 100, -100, 0}, HoldAction::kNone},
      {{100, 100, 100.5f, 0}, HoldAction::kIncrease},
      {{100, 100, 0, 100.5f}, HoldAction::kDecrease},
  };
  for (const auto& c : cases) {
    AirspeedHoldState s;
    ResetAirspeedHold(s);
    EXPECT_EQ(AirspeedHoldStep(s, c.in), c.want) << c.in.target << " " << c.in.indicated << " "
                                                 << c.in.verticalSpeed << " " << c.in.setting;
  }
}

TEST(AirspeedHold, InputsThatAreNotNumbersMakeNoStep) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (AirspeedHoldInputs in : {AirspeedHoldInputs{100, nan, 0, 0}, AirspeedHoldInputs{nan, 90, 0, 0},
                                AirspeedHoldInputs{100, 90, 0, nan}, AirspeedHoldInputs{100, 90, inf, 0}}) {
    AirspeedHoldState s;
    ResetAirspeedHold(s);
    s.errorSum = 7;
    EXPECT_EQ(AirspeedHoldStep(s, in), HoldAction::kNone);
    EXPECT_EQ(s.errorSum, 7);  // the sum is not poisoned
    EXPECT_EQ(AirspeedHoldStep(s, {100, 90, 0, 0}), HoldAction::kDecrease);
  }
}

}  // namespace
}  // namespace vantor
