/*
 * Runs the steps for lamps, backlights and the trim wheel motor on hand-made copies and checks the
 * driver calls and the warning lamp word. The warning panel depends on time, so WarnRig counts
 * milliseconds itself and hands the word set in one pass to the block read by the next. The other
 * steps react to differences between current and previous copies, which Advance makes equal. The
 * last test uses the host's own device blocks in place of copies.
 */
#include <gtest/gtest.h>

#include "c172_test_support.h"
#include "hostcore/c172_lamps.h"

namespace c172test {
namespace {

// Applies the change at once to a plain member, so a test can read the new word as soon as the
// step returns.
class FakeLamps : public LampWordStore {
 public:
  void Update(const std::function<void(uint16_t&)>& change) override { change(word); }
  uint16_t word = 0;
};

// The warning panel over passes with an injected clock: the host's lamp word
// reaches the next pass's copy as the frame's block copy would carry it.
struct WarnRig {
  WarnRig() {
    c.Ready(0x2021);
    c.Running(true);
    // Byte 51 is 1 at rest and 0 during a lamp test. Both copies get 1 so that the first pass sees
    // no change of it.
    c.Cur(0x2021)[51] = 1;
    c.Prev(0x2021)[51] = 1;
    // With these readings only the bus lamp is lit, so each test can lower one value and watch its
    // lamp alone.
    Set(820, 28.0f);
    Set(440, 20.0f);
    Set(444, 20.0f);
    Set(360, 60.0f);
    Set(916, 5.0f);
    // The copy has to come before the zero is written to byte 820; the other way round it would
    // overwrite the zero and the bus would not appear to come up.
    c.gPrev = c.g;
    Put<float>(c.gPrev, 820, 0.0f);  // the bus comes up in the first pass
  }
  void Set(std::size_t at, float v) { Put<float>(c.g, at, v); }
  void Pass(uint32_t dt) {
    now += dt;
    // The word must be in the block before the step runs, because the panel reads its present
    // lamps from there.
    Put<uint16_t>(c.Cur(0x2021), 52, lamps.word);
    WarningPanel(c.View(), r, s, lamps, now);
    c.Advance();
  }
  // Runs passes of `dt` ms for `ms` ms; true when `bits` were ever all lit
  // and ever all dark meanwhile (flashing).
  std::pair<bool, bool> Watch(uint32_t ms, uint32_t dt, uint16_t bits) {
    bool lit = false, dark = false;
    for (uint32_t t = 0; t < ms; t += dt) {
      Pass(dt);
      // Lit needs all the bits and dark needs none of them, so a mixture counts as neither. With
      // bits 0 both are true at once; such calls only let time pass.
      if ((lamps.word & bits) == bits) lit = true;
      if ((lamps.word & bits) == 0) dark = true;
    }
    return {lit, dark};
  }
  Copies c;
  WarnPanelState s;
  FakeLamps lamps;
  Recorder r;
  uint32_t now = 1000;
};

TEST(C172WarningPanel, LeftLowFuelDelayFlashThenSteadyAndRefuelClears) {
  WarnRig w;
  w.Pass(10);
  EXPECT_EQ(w.lamps.word, kLampBus);
  w.Set(440, 4.9f);
  // 599 passes of 100 ms stay just under the delay of 60 s, so the lamp must not light even once.
  auto [lit, dark] = w.Watch(59900, 100, kLampLeftFuel);
  EXPECT_FALSE(lit);
  // These 9 s fall into the flashing that follows the delay. The side lamp and the common lamp
  // have to be lit together and dark together.
  auto [flashLit, flashDark] = w.Watch(9000, 100, kLampLeftFuel | kLampFuel);
  EXPECT_TRUE(flashLit);
  EXPECT_TRUE(flashDark);
  // About 71 s after the drop the flashing is over and both lamps stay lit.
  w.Watch(2000, 100, 0);
  EXPECT_EQ(w.lamps.word & (kLampLeftFuel | kLampFuel | kLampRightFuel), kLampLeftFuel | kLampFuel);
  // The lamp came on at 4.9 but stays lit at 8.9 and goes out only at 9.0. The gap keeps a moving
  // fuel reading from switching it on and off.
  w.Set(440, 8.9f);
  w.Pass(10);
  EXPECT_EQ(w.lamps.word & (kLampLeftFuel | kLampFuel), kLampLeftFuel | kLampFuel);
  w.Set(440, 9.0f);
  w.Pass(10);
  EXPECT_EQ(w.lamps.word & (kLampLeftFuel | kLampFuel), 0);
}

TEST(C172WarningPanel, LowFuelTimerStopsWhenTheFuelComesBack) {
  WarnRig w;
  w.Pass(10);
  w.Set(440, 4.9f);
  w.Watch(30000, 100, 0);
  // 6.0 would not put out a lamp that is already lit, but it is enough to cancel a delay that is
  // still running.
  w.Set(440, 6.0f);
  w.Watch(10000, 100, 0);
  w.Set(440, 4.9f);
  // 60 s from the first drop have passed after 30 s more: no lamp yet.
  auto [lit, dark] = w.Watch(55000, 100, kLampLeftFuel);
  EXPECT_FALSE(lit);
  // 55 s and 8 s make 63 s since the second drop, so the restarted delay has now run out.
  auto [lit2, dark2] = w.Watch(8000, 100, kLampLeftFuel);
  EXPECT_TRUE(lit2);
}

TEST(C172WarningPanel, RefuelWhileFlashingEndsTheFlashing) {
  WarnRig w;
  w.Pass(10);
  w.Set(440, 4.9f);
  w.Watch(62000, 100, 0);
  ASSERT_TRUE(w.s.left.flashing);
  // Refuel in a pass in which the flashing lamp is dark.
  for (int i = 0; i < 20 && (w.lamps.word & kLampLeftFuel); ++i) w.Pass(100);
  ASSERT_EQ(w.lamps.word & kLampLeftFuel, 0);
  w.Set(440, 12.0f);
  // 15 s is longer than the whole flashing period, so a flash that was still active would show.
  auto [lit, dark] = w.Watch(15000, 100, kLampLeftFuel);
  EXPECT_FALSE(lit);
  EXPECT_FALSE(w.s.left.flashing);
  EXPECT_EQ(w.lamps.word & kLampFuel, 0);
}

TEST(C172WarningPanel, BothTanksCommonLampFollowsTheFlashingSide) {
  WarnRig w;
  w.Pass(10);
  w.Set(440, 4.9f);
  w.Watch(71000, 100, 0);  // left: delay, flash, steady
  ASSERT_EQ(w.lamps.word & kLampLeftFuel, kLampLeftFuel);
  w.Set(444, 4.0f);
  // The right tank has now been low for just over 60 s and flashes, while the left lamp is already
  // steady.
  w.Watch(60500, 100, 0);
  bool commonDark = false, leftDark = false;
  for (int i = 0; i < 50; ++i) {
    w.Pass(100);
    if (!(w.lamps.word & kLampFuel)) commonDark = true;
    if (!(w.lamps.word & kLampLeftFuel)) leftDark = true;
  }
  EXPECT_TRUE(commonDark);
  EXPECT_FALSE(leftDark);
  // 71.5 s after the right tank dropped, its flashing is over too and the three lowest bits are
  // all lit.
  w.Watch(6000, 100, 0);
  EXPECT_EQ(w.lamps.word & 0x7, 0x7);
}

TEST(C172WarningPanel, OilFlashesAtOnceAndBatteryOffClearsEverything) {
  WarnRig w;
  w.Set(360, 19.9f);
  w.Set(820, 24.4f);
  // The rig's previous copy is made again after the changes, so the low value at 360 is no change
  // and only the bus voltage rises, from 0 to 24.4.
  w.c.gPrev = w.c.g;
  Put<float>(w.c.gPrev, 820, 0.0f);  // power comes on in this pass
  // Unlike fuel, these two lamps have no 60 s delay: they already flash within the first 9 s.
  auto [lit, dark] = w.Watch(9000, 100, kLampOil | kLampVolts);
  EXPECT_TRUE(lit);
  EXPECT_TRUE(dark);
  w.Watch(2000, 100, 0);
  EXPECT_EQ(w.lamps.word & (kLampOil | kLampVolts | kLampBus), kLampOil | kLampVolts | kLampBus);
  // 24.5 puts the voltage lamp out while 24.4 kept it lit, so the limit lies between them.
  w.Set(820, 24.5f);
  w.Pass(10);
  EXPECT_EQ(w.lamps.word & kLampVolts, 0);
  w.Set(820, 0.0f);
  w.Pass(10);
  EXPECT_EQ(w.lamps.word & (kLampOil | kLampBus), 0);
}

TEST(C172WarningPanel, BlinkClockResynchronisesAfterAGap) {
  WarnRig w;
  w.Pass(10);
  w.Pass(10000);  // the step did not run for 10 s
  const bool phase = w.s.blinkPhase;
  int toggles = 0;
  // A clock that made up for missed ticks one pass at a time would toggle in these 1 ms passes.
  // After the gap it has to start afresh from the present time.
  for (int i = 0; i < 20; ++i) {
    w.Pass(1);
    if (w.s.blinkTick) ++toggles;
  }
  EXPECT_EQ(toggles, 0);
  EXPECT_EQ(w.s.blinkPhase, phase);
}

TEST(C172WarningPanel, LampTestFlashesAllTenThenSendsTheRealWord) {
  WarnRig w;
  w.Pass(10);
  w.Pass(10);
  // Drops the words sent by the normal passes, so that only those of the lamp test are checked.
  w.r.Clear();
  w.c.Cur(0x2021)[51] = 0;
  for (int i = 0; i < 25; ++i) w.Pass(100);
  const auto words = w.r.Driver(Out::SetWarnPanelLedStatus);
  ASSERT_GE(words.size(), 4u);
  // 0x3FF is ten set bits: all ten lamps are on or all are off, never the real warnings.
  for (double v : words) EXPECT_TRUE(v == 0x3FF || v == 0) << v;
  w.r.Clear();
  w.c.Cur(0x2021)[51] = 1;
  w.Pass(10);
  EXPECT_EQ(w.r.Driver(Out::SetWarnPanelLedStatus), std::vector<double>{double(kLampBus)});
}

TEST(C172WarningPanel, ForcedWithTheBusDownLeavesTheBusLampDark) {
  WarnRig w;
  w.Set(820, 0.0f);
  // Both copies hold 0 V, so there is no change of voltage and only the forced first pass makes
  // the step act.
  w.c.gPrev = w.c.g;
  w.c.firstPass = true;
  w.Pass(10);
  EXPECT_EQ(w.lamps.word & kLampBus, 0);
}

TEST(C172TrimWheel, AutopilotPositionsAreClamped) {
  // -1 to 1 maps to the wheel's two ends, so 0.0 between 0 and 1000 gives 500. Values beyond that
  // stop at the nearer end.
  EXPECT_EQ(TrimWheelPosition(0.0, 0, 1000), 500u);
  EXPECT_EQ(TrimWheelPosition(1.0, 0, 1000), 1000u);
  EXPECT_EQ(TrimWheelPosition(3.0, 0, 1000), 1000u);
  EXPECT_EQ(TrimWheelPosition(-2.0, 100, 1000), 100u);
  // A NaN passes no ordinary comparison and has no defined conversion to an integer; it must give
  // the lower end.
  EXPECT_EQ(TrimWheelPosition(std::nan(""), 100, 1000), 100u);

  Copies c;
  c.Ready(0x2006);
  c.out[52] = 1;
  c.sim[55] = 1u << 6;  // autopilot on, off before
  Put<uint16_t>(c.Cur(0x2006), 64, 1000);
  Put<double>(c.sim, 208, 0.0);
  Recorder r;
  AutopilotTrimWheel(c.View(), r);
  EXPECT_EQ(r.calls, (std::vector<Call>{{"SetTrimWheelMotorEnable", 0, 1}, {"SetTrimWheelPos", 0, 500}}));
}

TEST(C172TrimWheel, RockerRunsTheMotorToAnEndAndReleaseStopsIt) {
  Copies c;
  c.Running(true);
  c.Ready(0x2004);
  c.Ready(0x2006);
  c.out[52] = 1;
  Put<uint16_t>(c.Cur(0x2006), 62, 10);
  Put<uint16_t>(c.Cur(0x2006), 64, 900);
  // The rocker word goes from 0 to 1, which drives the wheel to the end stored at byte 62, here
  // 10. The motor is enabled before the position is sent.
  Put<uint16_t>(c.in, 156, 1);
  Recorder r;
  ElectricTrim(c.View(), r);
  EXPECT_EQ(r.calls, (std::vector<Call>{{"SetTrimWheelMotorEnable", 0, 1}, {"SetTrimWheelPos", 0, 10}}));
  c.Advance();
  r.Clear();
  ElectricTrim(c.View(), r);  // held
  EXPECT_TRUE(r.calls.empty());
  // The held pass left the copies alone, so the previous word is still 1 and this is a release. It
  // stops the motor without sending a new position.
  Put<uint16_t>(c.in, 156, 0);
  ElectricTrim(c.View(), r);
  EXPECT_EQ(r.calls, (std::vector<Call>{{"SetTrimWheelMotorEnable", 0, 0}}));
}

TEST(C172Backlights, GaugePowerLossDarkensEveryGauge) {
  Copies c;
  c.Running(true);
  c.Ready(0x2001);
  for (uint32_t code = 0x2007; code <= 0x2016; ++code) c.Ready(code);
  // Output 22 was 1 and is now 0. The dimmer is 200 in both copies, so the loss of power alone
  // causes the calls.
  c.outPrev[22] = 1;
  Put<uint16_t>(c.outPrev, 150, 200);
  Put<uint16_t>(c.out, 150, 200);
  Recorder r;
  GaugeRadioBacklights(c.View(), r);
  // The codes 0x2007 to 0x2016 are 16 devices, one call for each.
  EXPECT_EQ(r.calls.size(), 16u);
  for (const Call& k : r.calls) EXPECT_EQ(k.value, 0.0) << k;
}

TEST(C172Backlights, GlareshieldDimmerWithOnlyTheDa40ng) {
  Copies c;
  c.Ready(0x2026);
  Put<uint16_t>(c.out, 144, 120);
  Recorder r;
  PanelBacklights(c.View(), r);
  // The switch panel light is set as well although that panel is not ready; the dimmer change with
  // the DA40NG present is enough.
  EXPECT_EQ(r.calls, (std::vector<Call>{{"SetSwitchPanleBackLight", 0, 120}, {"SetDA40NGFloodLight", 0, 120}}));
}

TEST(C172Lamps, EltAndStandbyBattery) {
  Copies c;
  c.Ready(0x2001);
  c.out[4] = 1;
  c.out[152] = 1;
  Recorder r;
  StandbyBatteryLamp(c.View(), r);
  EltIndicator(c.View(), r);
  EXPECT_EQ(r.calls, (std::vector<Call>{{"SetStandbyBatteryIndicator", 0, 1}, {"SetArtexEltIndicator", 0, 1}}));
  c.Advance();
  r.Clear();
  EltIndicator(c.View(), r);
  EXPECT_TRUE(r.calls.empty());
  // A carrier panel that becomes ready gets the indicator again.
  c.Prev(0x2004)[48] = 0;
  c.Ready(0x2004, false);
  c.Cur(0x2004)[48] |= 1u << 6;
  EltIndicator(c.View(), r);
  EXPECT_EQ(r.calls.size(), 1u);
}

}  // namespace
}  // namespace c172test

#include "hostcore/c172_bind.h"
#include "hostcore/host_state.h"

namespace c172test {
namespace {

TEST(C172HostLampWord, ChangesTheWarningPanelBlocksWord) {
  uint8_t* block = hostcore::HostDeviceBlocks().BlockBytes(0x2021);
  ASSERT_NE(block, nullptr);
  block[52] = 0x01;
  block[53] = 0x04;
  HostLampWordStore store;
  uint16_t seen = 0;
  store.Update([&](uint16_t& w) {
    seen = w;
    w = 0x0220;
  });
  // The word is stored with its low byte first: bytes 0x01 and 0x04 read as 0x0401, and 0x0220 is
  // written back as 0x20 and 0x02.
  EXPECT_EQ(seen, 0x0401);
  EXPECT_EQ(block[52], 0x20);
  EXPECT_EQ(block[53], 0x02);
  uint8_t online = 0;
  // 54 bytes reach just past the lamp word at 52 and 53. Reading through GetDeviceBlock shows that
  // the change is visible to ordinary readers of the block.
  uint8_t copy[54] = {};
  hostcore::GetDeviceBlock(0x2021, sizeof copy, copy, &online);
  EXPECT_EQ(copy[52], 0x20);
}

}  // namespace
}  // namespace c172test
