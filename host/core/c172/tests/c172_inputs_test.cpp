/*
 * Calls the input steps one at a time on hand-made copies of device blocks, simulator records and
 * electrical model output, and compares the recorded calls with the expected ones. A step finds a
 * change by comparing the current copy with the previous one, so a test that runs several passes
 * calls Advance between them; without it the same change would be seen again. Clear empties only
 * the recorder and leaves the copies as they are. IgnitionKey and PushToTalk also keep an
 * InputState, which has to live through all passes of a test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "c172_test_support.h"
#include "hostcore/c172_inputs.h"

namespace c172test {
namespace {

// Byte 54 of the DA40NG block: bit 0 the reset button, bit 1 the pause button.
TEST(C172Da40ngButtons, ResetOnlyOnAPressOfAReadyPanel) {
  struct Case {
    const char* what;
    // readyBefore false leaves the previous copy without a ready header, as when the panel has
    // just been plugged in.
    bool readyBefore, forceAll;
    uint8_t before, now;
    // An empty list means that no call with that id may be made at all.
    std::vector<double> reset, pause;
  };
  // The two buttons follow different rules. Reset is sent only for a 0 to 1 change on a panel that
  // was ready before, while pause sends its state on a change and also whenever the panel is
  // forced. With before 2 and now 2, a forced pass therefore still gives pause 1.0.
  const Case cases[] = {
      {"press", true, false, 0, 1, {1.0}, {}},
      {"release", true, false, 1, 0, {}, {}},
      {"held", true, false, 1, 1, {}, {}},
      {"forced pass, released", true, true, 0, 0, {}, {0.0}},
      {"forced pass, held", true, true, 1, 1, {}, {0.0}},
      {"panel plugged in, released", false, false, 0, 0, {}, {0.0}},
      {"panel plugged in, held", false, false, 0, 1, {}, {0.0}},
      {"pause pressed", true, false, 0, 2, {}, {1.0}},
      {"pause released", true, false, 2, 0, {}, {0.0}},
      {"forced pass, pause held", true, true, 2, 2, {}, {1.0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Copies c;
    c.Ready(0x2026, k.readyBefore);
    c.firstPass = k.forceAll;
    c.Prev(0x2026)[54] = k.before;
    c.Cur(0x2026)[54] = k.now;
    Recorder r;
    Da40ngButtons(c.View(), r);
    EXPECT_EQ(r.Data(100334), k.reset);
    EXPECT_EQ(r.Data(100335), k.pause);
  }
}

TEST(C172Da40ngButtons, OnePressAndReleaseGiveOneReset) {
  Copies c;
  c.Ready(0x2026);
  Recorder r;
  // Only the step from 0 to the first 1 is a press. The pause bit stays 0 throughout, so nothing
  // is expected for it.
  for (uint8_t button : {0, 1, 1, 0, 0}) {
    c.Cur(0x2026)[54] = button;
    Da40ngButtons(c.View(), r);
    c.Advance();
  }
  EXPECT_EQ(r.Data(100334), std::vector<double>{1.0});
  EXPECT_TRUE(r.Data(100335).empty());
}

TEST(C172PanelSwitches, ChangeWrittenWithoutRunningSimulation) {
  Copies c;
  c.Ready(0x2001);
  // The previous output byte is still 0, so this is a change. Running is never called, which
  // leaves the simulator record at zero.
  c.out[13] = 1;  // landing light now on
  Recorder r;
  PanelSwitches(c.View(), r);
  ASSERT_EQ(r.calls.size(), 1u);
  EXPECT_EQ(r.calls[0], (Call{"SetData", 100026, 1.0}));
  // Nothing changed in the next pass: nothing written.
  c.Advance();
  r.Clear();
  PanelSwitches(c.View(), r);
  EXPECT_TRUE(r.calls.empty());
}

TEST(C172PanelSwitches, TestModeOnlyDa40ngTriggers) {
  Copies c;
  c.Ready(0x2001);
  // Ready has just written mode 1 here; mode 2 makes the step ignore the switch panel although it
  // is online.
  c.Cur(0x2001)[44] = 2;  // test mode
  c.out[12] = 1;
  Recorder r;
  PanelSwitches(c.View(), r);
  EXPECT_TRUE(r.calls.empty());
  // There was no Advance, so the change of output 12 is still pending and is sent as soon as this
  // panel counts as a source. Ready fills the previous copy too, so the panel does not look newly
  // connected.
  c.Ready(0x2026);
  PanelSwitches(c.View(), r);
  EXPECT_EQ(r.Data(100025), std::vector<double>{1.0});
}

TEST(C172PanelSwitches, FirstPassWritesEveryWantedState) {
  Copies c;
  // In the first pass outputs that equal their previous value are written as well, so the ten
  // switches that are off appear with 0.0.
  c.firstPass = true;
  c.Ready(0x2001, false);
  c.out[57] = 1;  // battery on, everything else off (beacon off)
  Recorder r;
  PanelSwitches(c.View(), r);
  // The order is checked too: entry i of this list must be the id of call i.
  const uint32_t ids[] = {100023, 100001, 100024, 100025, 100026, 100027, 100028, 100029, 100030, 100031, 100032};
  ASSERT_EQ(r.calls.size(), std::size(ids));
  for (std::size_t i = 0; i < std::size(ids); ++i) EXPECT_EQ(r.calls[i].id, ids[i]);
  EXPECT_EQ(r.Data(100025), std::vector<double>{0.0});
  EXPECT_EQ(r.Data(100001), std::vector<double>{1.0});
}

TEST(C172PanelSwitches, Da40ngRudderTrimIsAPercentOfItsRange) {
  // The range maps to -100 to 100 with its middle at 0. A reading of 750 in 0 to 1000 is 75 % of
  // the way, and 75 * 2 - 100 gives 50.
  EXPECT_DOUBLE_EQ(RudderTrimPercent(500, 0, 1000), 0.0);
  EXPECT_DOUBLE_EQ(RudderTrimPercent(750, 0, 1000), 50.0);
  EXPECT_DOUBLE_EQ(RudderTrimPercent(100, 100, 300), -100.0);
  Copies c;
  c.Ready(0x2026);
  // The reading goes to byte 124, the marker to 126 and the two limits to 128 and 130. 250 lies
  // three quarters of the way from 100 to 300, hence 50.0.
  PointSetAt(c.Cur(0x2026), 124, 250, 2, {100, 300});
  Recorder r;
  PanelSwitches(c.View(), r);
  EXPECT_EQ(r.Data(100218), std::vector<double>{50.0});
  // Outside low <= reading < high: nothing.
  r.Clear();
  // The previous copy still holds zeros, so the reading does count as changed and only the
  // exclusive upper limit keeps it back.
  PointSetAt(c.Cur(0x2026), 124, 300, 2, {100, 300});
  PanelSwitches(c.View(), r);
  EXPECT_TRUE(r.Data(100218).empty());
}

TEST(C172ThrottleButtons, GoAroundOnceAtThePress) {
  Copies c;
  c.Ready(0x2003);
  Recorder r;
  c.out[140] = 1;
  ThrottleButtons(c.View(), r);
  // The value sent is 0.0 although the button output is 1: the call marks the event and does not
  // carry the button state.
  EXPECT_EQ(r.Data(100034), std::vector<double>{0.0});
  c.Advance();
  r.Clear();
  ThrottleButtons(c.View(), r);  // held
  c.Advance();
  c.out[140] = 0;
  ThrottleButtons(c.View(), r);  // released
  EXPECT_TRUE(r.calls.empty());
}

TEST(C172Levers, FlapsNeedPowerOnTheChangePath) {
  Copies c;
  c.Ready(0x2003);
  // The lever moves from 0 to 2 while output 153 is 0. This change is dropped and not kept for
  // later.
  Put<uint16_t>(c.out, 16, 2);
  Recorder r;
  Levers(c.View(), r);
  EXPECT_TRUE(r.Data(100009).empty());
  // Power returns, lever unchanged: still nothing.
  c.Advance();
  c.out[153] = 1;
  Levers(c.View(), r);
  EXPECT_TRUE(r.Data(100009).empty());
  // Lever moves with power: written.
  c.Advance();
  Put<uint16_t>(c.out, 16, 3);
  Levers(c.View(), r);
  EXPECT_EQ(r.Data(100009), std::vector<double>{3.0});
  // Mixtures need the throttle panel; throttles take the DA40NG too.
  Copies d;
  // Only the DA40NG is ready here, so the value at byte 64 goes out as 100005 and the one at byte
  // 80 is held back.
  d.Ready(0x2026);
  Put<double>(d.out, 64, 0.5);
  Put<double>(d.out, 80, 0.5);
  Recorder r2;
  Levers(d.View(), r2);
  EXPECT_EQ(r2.Data(100005), std::vector<double>{0.5});
  EXPECT_TRUE(r2.Data(100007).empty());
}

TEST(C172IgnitionKey, SentOnChangeFromOneSource) {
  Copies c;
  InputState s;
  Recorder r;
  c.Ready(0x2002);
  c.Cur(0x2002)[54] = 3;
  IgnitionKey(c.View(), r, s);
  c.Advance();
  IgnitionKey(c.View(), r, s);  // unchanged: not repeated every pass
  EXPECT_EQ(r.Data(100368), std::vector<double>{3.0});
  // The DA40NG ready as well: its key alone, no alternation.
  c.Ready(0x2026);
  // The first panel still reports 3. If both keys were read, the three passes would send 3 and 1
  // in turn; expected is a single 1.0.
  c.Cur(0x2026)[49] = 1;
  for (int i = 0; i < 3; ++i) {
    IgnitionKey(c.View(), r, s);
    c.Advance();
  }
  EXPECT_EQ(r.Data(100368), (std::vector<double>{3.0, 1.0}));
}

TEST(C172PushToTalk, StartAndStopOnChangeAcrossBothSources) {
  Copies c;
  InputState s;
  Recorder r;
  c.Ready(0x2004);
  c.Ready(0x2026);
  // The fresh state has sent nothing yet, so even a released button gives one stop.
  PushToTalk(c.View(), r, s);  // released: one stop
  c.Advance();
  PushToTalk(c.View(), r, s);
  c.Cur(0x2026)[57] = 1;  // DA40NG button
  PushToTalk(c.View(), r, s);
  c.Advance();
  PushToTalk(c.View(), r, s);
  c.Cur(0x2026)[57] = 0;
  // One button is let go and the other pressed within the same pass. The step looks at both
  // together, so the result stays on and no stop and start are sent.
  c.Cur(0x2004)[48] |= 1u << 5;  // yoke button held instead: still talking
  PushToTalk(c.View(), r, s);
  c.Advance();
  c.Cur(0x2004)[48] &= ~(1u << 5);
  PushToTalk(c.View(), r, s);
  std::vector<uint32_t> ids;
  for (const Call& k : r.calls) ids.push_back(k.id);
  // 100373 is the stop and 100372 the start: the initial stop, one start for the whole time either
  // button is held, and one stop when both are released.
  EXPECT_EQ(ids, (std::vector<uint32_t>{100373, 100372, 100373}));
}

TEST(C172AutopilotDisconnect, SwitchesOffWhatIsPresent) {
  for (bool units : {false, true}) {
    Copies c;
    c.Running(true);
    // All bits are set so that the later check shows that bit 6 alone is cleared: 0xFF becomes
    // 0xBF.
    c.sim[55] = 0xFF;
    c.out[141] = 1;
    c.Ready(0x2004);
    c.Ready(0x2005);
    if (units) {
      // These bits mark the load units as present; with them three more calls are expected after
      // the two common ones.
      c.Cur(0x2004)[49] |= 1;
      c.Cur(0x2005)[48] |= 1u << 6;
    }
    Recorder r;
    C172Pass p = c.View();
    // The recorder serves as both driver and link, so the order between the two kinds of call can
    // be checked in one list.
    AutopilotDisconnect(p, r, r);
    std::vector<std::string> whats;
    for (const Call& k : r.calls) whats.push_back(k.what);
    std::vector<std::string> expected = {"SetData", "SetTrimWheelMotorEnable"};
    if (units) {
      expected.insert(expected.end(), {"SetElecLaodPitchEnable", "SetElecLaodRollEnable", "SetElecLaodRudderEnable"});
    }
    EXPECT_EQ(whats, expected);
    EXPECT_EQ(r.calls[0], (Call{"SetData", 100035, 0.0}));
    // The pass points into the copies, so the cleared autopilot bit shows up in c.sim itself.
    EXPECT_EQ(c.sim[55], 0xBF);
    // Held on in the next pass: nothing more.
    c.Advance();
    r.Clear();
    C172Pass q = c.View();
    AutopilotDisconnect(q, r, r);
    EXPECT_TRUE(r.calls.empty());
  }
}

TEST(C172FuelSelector, MappedToBothTanksAndNothingAbove3) {
  struct Case {
    uint16_t out;
    double value;
  } cases[] = {{0, 0}, {1, 2}, {2, 16}, {3, 3}, {4, -1}};
  for (const Case& k : cases) {
    Copies c;
    c.Ready(0x2006);
    Put<uint16_t>(c.out, 142, k.out);
    // A previous value that no case uses makes every position a change, position 0 included.
    Put<uint16_t>(c.outPrev, 142, 99);
    Recorder r;
    FuelSelector(c.View(), r);
    if (k.value < 0) {
      EXPECT_TRUE(r.calls.empty());
    } else {
      ASSERT_EQ(r.calls.size(), 2u);
      EXPECT_EQ(r.calls[0], (Call{"SetData", 100037, k.value}));
      EXPECT_EQ(r.calls[1], (Call{"SetData", 100089, k.value}));
    }
  }
}

TEST(C172ManualTrimWheel, OnlyWhileTheAutopilotIsOff) {
  Copies c;
  c.Ready(0x2006);
  // A reading of 300 between 0 and 1000 becomes the 0.3 expected below.
  PointSetAt(c.Cur(0x2006), 58, 300, 2, {0, 1000});  // reading, marker, 62 min, 64 max
  c.sim[55] = 1u << 6;
  c.simPrev[55] = 1u << 6;
  Recorder r;
  ManualTrimWheel(c.View(), r);
  EXPECT_TRUE(r.calls.empty());
  // Autopilot disengaged in this pass: the wheel's position, no movement needed.
  c.Advance();
  // Bit 6 goes from 1 to 0 while the reading is the same in both copies, so the disengaging alone
  // triggers the call.
  c.sim[55] = 0;
  ManualTrimWheel(c.View(), r);
  EXPECT_EQ(r.Data(100375), std::vector<double>{0.3});
  c.Advance();
  r.Clear();
  ManualTrimWheel(c.View(), r);
  EXPECT_TRUE(r.calls.empty());
}

TEST(C172PanelDimmers, ScaledTo50AndSentOnChange) {
  Copies c;
  c.Ready(0x2001);
  c.Running(true);
  Put<uint16_t>(c.out, 144, 255);
  Put<uint16_t>(c.out, 150, 5);
  // 5 * 50 / 255 is about 0.98 and is expected as 0.0, not rounded up to 1. The previous value 6
  // makes it a change that has to be sent even so.
  Put<uint16_t>(c.outPrev, 150, 6);
  Recorder r;
  PanelDimmers(c.View(), r);
  ASSERT_EQ(r.calls.size(), 2u);
  EXPECT_EQ(r.calls[0], (Call{"SetA2AData", 46, 50.0}));
  EXPECT_EQ(r.calls[1], (Call{"SetA2AData", 49, 0.0}));
  // Simulation stopped: nothing.
  c.Running(false, false);
  r.Clear();
  PanelDimmers(c.View(), r);
  EXPECT_TRUE(r.calls.empty());
}

TEST(C172Bell206, PitchLeverButtonOnPressWhileRunning) {
  Copies c;
  c.Ready(0x2024);
  c.Running(true);
  // The current byte is 0, so the first call sees a release, which must send nothing.
  c.Prev(0x2024)[49] = 1;
  Recorder r;
  Bell206Controls(c.View(), r);  // 1 -> 0
  EXPECT_TRUE(r.Data(100098).empty());
  c.Advance();
  c.Cur(0x2024)[49] = 1;
  Bell206Controls(c.View(), r);
  EXPECT_EQ(r.Data(100098).size(), 1u);
}

TEST(C172FuelShutoff, ComparedWithTheA2AValue) {
  Copies c;
  c.Ready(0x2006);
  c.Running(true);
  // The wanted state is 1 and the A2A record still reads 0, so one call is made.
  c.Cur(0x2006)[48] |= 1u << 7;
  Recorder r;
  FuelShutoff(c.View(), r);
  EXPECT_EQ(r.calls, (std::vector<Call>{{"SetA2AData", 44, 1.0}}));
  // The record now agrees with the switch. The copies were not advanced, which shows that the step
  // compares with this value and not with the previous block.
  c.a2a[844] = 1;
  r.Clear();
  FuelShutoff(c.View(), r);
  EXPECT_TRUE(r.calls.empty());
}

}  // namespace
}  // namespace c172test
