/*
 * Checks the autopilot head, device 0x201A, by changing simulator records and block bytes in a
 * Rig, running passes and then reading back the driver commands, the link writes and the display
 * bytes. The fixture starts without power and then switches it on, and most tests go on from there
 * through the timed test pattern to mode 1 or the engaged mode 2. Times are simulated
 * milliseconds, so each wait is chosen to fall clearly before or after a timer of the head.
 */
#include "hostcore/kap140_head.h"

#include <gtest/gtest.h>

#include <cmath>

#include "radio_test_rig.h"

namespace {

using hostcore::RadioCmd;
using radiotest::Rig;
namespace g1k = hostcore::g1k;
namespace simid = hostcore::simid;

constexpr uint32_t kAp = 49, kHdg = 50, kNav = 51, kApr = 52, kAlt = 54, kArm = 57, kBaro = 58;

TEST(Kap140Baro, RoundedInBothUnits) {
  // 29.92 inHg is about 1013.2 hPa and rounds to 1013, but 1013 hPa is about 29.914 inHg and
  // rounds to 2991. A round trip can therefore lose a hundredth, so neither value may be rebuilt
  // from the other without need.
  EXPECT_EQ(hostcore::Kap140HgToHundredths(29.92f), 2992);
  EXPECT_EQ(hostcore::Kap140HundredthsToHpa(2992), 1013);
  EXPECT_EQ(hostcore::Kap140HpaToHundredths(1013), 2991);
  EXPECT_EQ(hostcore::Kap140HundredthsToHpa(2993), 1014);
  EXPECT_EQ(hostcore::Kap140HgToHundredths(30.0), 3000);
  EXPECT_EQ(hostcore::Kap140HundredthsToHpa(3000), 1016);
  // Outside the head's range: its limits.
  EXPECT_EQ(hostcore::Kap140HgToHundredths(0.0), 2799);
  EXPECT_EQ(hostcore::Kap140HgToHundredths(40.0), 3201);
  EXPECT_EQ(hostcore::Kap140HpaToHundredths(900), 2799);
  // NaN fails ordinary comparisons, so it needs a defined result of its own: the lower limit.
  EXPECT_EQ(hostcore::Kap140HgToHundredths(std::nan("")), 2799);
}

struct Kap140Test : ::testing::Test {
  Rig rig{0x201A, 68};

  // The values are picked to be recognised in the display commands: 6000 ft is shown as 60 and 500
  // ft/min as 5, both in hundreds.
  void SetUp() override {
    rig.SetG<float>(g1k::kKohlsmanSettingHg, 29.92f);
    rig.SetG<float>(g1k::kAutopilotAltitudeLockVar, 6000.0f);
    rig.SetG<float>(g1k::kIndicatedAltitude, 2000.0f);
    rig.SetG<float>(g1k::kAutopilotVerticalHoldVar, 500.0f);
    rig.Run(200);  // forced pass without power
    rig.PowerOn(hostcore::elec::kAutoPilot);
  }
  uint8_t Mode() const { return rig.cur[hostcore::kap140::kMode]; }
  uint16_t Point() const { return rig.HostBlock<uint16_t>(hostcore::kap140::kPoint); }
  // The default hold of 200 ms stays far below the 2 s that make a long press of the baro button.
  // The 300 ms after the release let the head see the button up before the test goes on.
  void Press(uint32_t byte, uint32_t holdMs = 200) {
    rig.SetBlock<uint8_t>(byte, 1);
    rig.Run(holdMs);
    rig.SetBlock<uint8_t>(byte, 0);
    rig.Run(300);
  }
  // Returns the values sent to the number field for one kind, oldest first. The tests use kind 1
  // for the preselect, 2 for vertical speed, 3 for inHg hundredths and 4 for hPa.
  std::vector<int> A3(int kind) const {
    std::vector<int> out;
    for (const auto& c : rig.driver.Of(RadioCmd::Kap140A3)) {
      if (c.a == kind) out.push_back(c.b);
    }
    return out;
  }
  // The test pattern is still on after 7.5 s and over after 8.3 s, hence the wait. A failed ASSERT
  // leaves only this helper, not the test that called it.
  void ToMode1() {
    rig.Run(8300);
    ASSERT_EQ(Mode(), 1);
  }
  // Mode 2 is reached through the simulator's autopilot master flag, not through a button, so the
  // head has to follow the simulator's state.
  void Engage() {
    ToMode1();
    rig.SetG<uint8_t>(g1k::kAutopilotMaster, 1);
    rig.Run(300);
    ASSERT_EQ(Mode(), 2);
  }
};

TEST_F(Kap140Test, PowerUpTestPatternThenPreselect) {
  // The first powered pass must already switch the autopilot off and write the preselect to the
  // simulator; the loop finds that write by its id, so the order of the two does not matter.
  rig.Pass();
  EXPECT_EQ(rig.link.CountData(simid::kAutopilotOff), 1);
  ASSERT_EQ(rig.link.CountData(simid::kApAltVarSetEnglish), 1);
  for (const auto& w : rig.link.data) {
    if (w.id == simid::kApAltVarSetEnglish) {
      EXPECT_EQ(w.value, 6000.0);
    }
  }
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kap140Status), 1);
  rig.Run(7500);
  EXPECT_EQ(Mode(), 0);
  rig.Run(800);
  EXPECT_EQ(Mode(), 1);
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kap140Status), 0);
  EXPECT_EQ(A3(1).back(), 60);
  EXPECT_EQ(Point(), 0x2000);
  // The barometric setting is rounded: 29.92 inHg is 2992 and 1013 hPa.
  EXPECT_EQ(rig.HostBlock<uint16_t>(hostcore::kap140::kBaroHg), 2992);
  EXPECT_EQ(rig.HostBlock<uint16_t>(hostcore::kap140::kBaroHpa), 1013);
}

TEST_F(Kap140Test, EngagingShowsRollAndVerticalSpeedThenThePreselect) {
  Engage();
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kap140A1), 2);
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kap140A2), 2);
  EXPECT_EQ(A3(2).back(), 5);
  // 0x800 goes with the vertical speed and 0x2000 with the preselect; they swap when the field
  // changes back.
  EXPECT_TRUE(Point() & 0x800);
  rig.Clear();
  rig.Run(3000);
  ASSERT_FALSE(A3(1).empty());
  EXPECT_EQ(A3(1).back(), 60);
  EXPECT_FALSE(Point() & 0x800);
  EXPECT_TRUE(Point() & 0x2000);
  // Disengaged: the disconnect flash for 3 s, then the field is blank.
  rig.SetG<uint8_t>(g1k::kAutopilotMaster, 0);
  rig.Run(300);
  EXPECT_EQ(Mode(), 1);
  rig.Clear();
  rig.Run(3500);
  const auto a1 = rig.driver.Of(RadioCmd::Kap140A1);
  // The flash needs several changes of the field, so at least four commands are expected, the last
  // of them a blank.
  ASSERT_GE(a1.size(), 4u);
  EXPECT_EQ(a1.back().a, 0);
  EXPECT_FALSE(Point() & 0x2);
}

TEST_F(Kap140Test, NavArmedFromHeadingFlashesThenCaptures) {
  Engage();
  Press(kHdg);
  ASSERT_EQ(Mode(), 3);
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kap140A1), 1);
  rig.SetG<uint8_t>(g1k::kNavHasNav1, 1);
  // Full deflection of 127 keeps NAV armed instead of captured, so the head stays on the flashing
  // display.
  rig.SetG<int8_t>(g1k::kNavCdi1, 127);
  rig.Clear();
  Press(kNav);
  ASSERT_EQ(Mode(), 4);
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kap140A4), 1);
  EXPECT_TRUE(Point() & 0x1);
  rig.Run(4000);
  // Flashing 1 and 0 every 300 ms.
  const auto flashes = rig.driver.Of(RadioCmd::Kap140A1);
  // The press and the wait make 4.5 s, or about 15 changes at 300 ms; asking for 10 leaves room
  // for the pass timing.
  EXPECT_GE(flashes.size(), 10u);
  rig.Run(1500);
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kap140A1), 1);  // HDG steady
  EXPECT_EQ(rig.stack.kap140.ArmState(), 1);
  rig.Clear();
  // A deflection of -40 is close enough to capture: the mode command becomes 3 and the armed sign
  // goes out, while Mode() was 4 since the press.
  rig.SetG<int8_t>(g1k::kNavCdi1, -40);
  rig.Run(100);
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kap140A1), 3);
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kap140A4), 0);
  EXPECT_FALSE(Point() & 0x1);
  // Losing the signal goes back to heading.
  rig.SetG<uint8_t>(g1k::kNavHasNav1, 0);
  rig.Run(300);
  EXPECT_EQ(Mode(), 3);
}

TEST_F(Kap140Test, ApproachCapturesLocalizerThenGlideslope) {
  Engage();
  rig.SetG<uint8_t>(g1k::kNavHasNav1, 1);
  rig.SetG<int8_t>(g1k::kNavCdi1, 10);
  Press(kApr);
  ASSERT_EQ(Mode(), 5);
  rig.Run(5200);
  // With a deflection of 10 the localizer is captured at once after the flash, and the glideslope
  // is left armed as arm state 2.
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kap140A1), 5);
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kap140A4), 4);
  EXPECT_EQ(rig.stack.kap140.ArmState(), 2);
  rig.SetG<uint8_t>(g1k::kNavGsFlag1, 1);
  rig.SetG<int8_t>(g1k::kNavGsi1, 40);
  rig.Run(200);
  // A valid glideslope at 40 does not capture yet; at -20 it does, which moves the arm state from
  // 2 to 3.
  EXPECT_EQ(rig.stack.kap140.ArmState(), 2);
  rig.SetG<int8_t>(g1k::kNavGsi1, -20);
  rig.Run(100);
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kap140A2), 4);
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kap140A4), 0);
  EXPECT_EQ(rig.stack.kap140.ArmState(), 3);
  EXPECT_FALSE(Point() & 0x21);
}

TEST_F(Kap140Test, BaroPressShowsAndHoldSwitchesTheUnit) {
  ToMode1();
  rig.Clear();
  Press(kBaro);
  ASSERT_EQ(A3(3).size(), 1u);
  EXPECT_EQ(A3(3).back(), 2992);
  EXPECT_EQ(Point() & 0xC000, 0xC000);
  // One inner step up in inHg.
  rig.SetA2A<double>(1112, 1.0);
  rig.Run(100);
  EXPECT_EQ(A3(3).back(), 2993);
  EXPECT_EQ(rig.HostBlock<uint16_t>(hostcore::kap140::kBaroHpa), 1014);
  // Held 2 s: hPa.
  Press(kBaro, 2300);
  ASSERT_FALSE(A3(4).empty());
  EXPECT_EQ(A3(4).back(), 1014);
  EXPECT_TRUE(Point() & 0x1000);
  // 3 s after the last activity the preselect is back.
  rig.Clear();
  rig.Run(3500);
  ASSERT_FALSE(A3(1).empty());
  EXPECT_TRUE(Point() & 0x2000);
  // 0xD000 joins the 0xC000 of the inHg display and the 0x1000 of hPa, so no barometric sign may
  // remain.
  EXPECT_FALSE(Point() & 0xD000);
}

TEST_F(Kap140Test, AltitudeAlertThresholds) {
  Engage();
  rig.Run(3200);  // the preselect is shown again
  rig.SetG<float>(g1k::kAutopilotAltitudeLockVar, 4000.0f);  // a new preselect arms the alert
  rig.SetG<float>(g1k::kIndicatedAltitude, 3500.0f);
  rig.Run(3500);
  ASSERT_TRUE(Point() & 0x20);  // altitude armed
  // 500 ft below the preselect with altitude armed gives the steady alert, state 1; at 3850 ft,
  // 150 ft below, it goes off again.
  EXPECT_EQ(rig.stack.kap140.AlertState(), 1);
  EXPECT_TRUE(Point() & 0x400);
  rig.SetG<float>(g1k::kIndicatedAltitude, 3850.0f);
  rig.Run(100);
  EXPECT_EQ(rig.stack.kap140.AlertState(), 0);
  EXPECT_FALSE(Point() & 0x400);
  // Within 20 ft with the arming flag set: flashes for 2 s, then off.
  rig.SetG<float>(g1k::kIndicatedAltitude, 3990.0f);
  rig.Clear();
  rig.Run(1000);
  EXPECT_EQ(rig.stack.kap140.AlertState(), 3);
  EXPECT_GE(rig.driver.Count(RadioCmd::Kap140Point), 2);
  // Together with the second before it this makes 2.5 s, past the 2 s flash.
  rig.Run(1500);
  EXPECT_FALSE(Point() & 0x400);
  rig.Clear();
  rig.Run(1000);
  EXPECT_EQ(rig.driver.Count(RadioCmd::Kap140Point), 0);
}

TEST_F(Kap140Test, ClimbingInVsWithoutArmingFlashesTheAlert) {
  Engage();
  // This is the preselect from SetUp again, so nothing changes and altitude stays unarmed. At 5500
  // ft the gap is 500 ft as in the test above, but unarmed it gives the flashing state 2 instead
  // of 1.
  rig.SetG<float>(g1k::kAutopilotAltitudeLockVar, 6000.0f);
  rig.SetG<float>(g1k::kIndicatedAltitude, 4500.0f);
  rig.Run(3500);
  ASSERT_TRUE(rig.stack.kap140.VsMode());
  ASSERT_FALSE(Point() & 0x20);
  EXPECT_EQ(rig.stack.kap140.AlertState(), 0);
  rig.SetG<float>(g1k::kIndicatedAltitude, 5500.0f);
  rig.Clear();
  rig.Run(2000);
  EXPECT_EQ(rig.stack.kap140.AlertState(), 2);
  EXPECT_GE(rig.driver.Count(RadioCmd::Kap140Point), 3);
  // ALT: altitude hold, the alert steady.
  Press(kAlt);
  EXPECT_FALSE(rig.stack.kap140.VsMode());
  EXPECT_EQ(rig.stack.kap140.AlertState(), 1);
  EXPECT_TRUE(Point() & 0x400);
}

TEST_F(Kap140Test, ArmTogglesTheAltitudeArm) {
  Engage();
  Press(kArm);
  EXPECT_TRUE(Point() & 0x20);
  // The point bit and the A5 command must change together, since both show the same arm.
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kap140A5), 1);
  Press(kArm);
  EXPECT_FALSE(Point() & 0x20);
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kap140A5), 0);
}

TEST_F(Kap140Test, ButtonsGoToBothAircraftVariables) {
  ToMode1();
  rig.Clear();
  rig.SetBlock<uint8_t>(kAp, 1);
  // The counter moves from 0 to 2, and that movement is what is added to the aircraft's knob
  // variable.
  rig.SetBlock<uint8_t>(hostcore::kap140::kInner, 2);
  rig.Run(200);
  EXPECT_EQ(rig.link.CountA2A(135), 1);
  EXPECT_EQ(rig.link.CountA2A(125), 1);
  EXPECT_EQ(rig.A2A<double>(1112), 2.0);
}

TEST_F(Kap140Test, PowerLossBlanksAndResets) {
  ToMode1();
  rig.Clear();
  rig.SetElec(hostcore::elec::kAutoPilot, 0);
  rig.Run(300);
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kap140Status), 0);
  EXPECT_EQ(Mode(), 0);
  EXPECT_EQ(Point(), 0);
}

}  // namespace
