/*
 * Checks the COM/NAV radio by playing a pilot: buttons and knobs are bytes in the radio's block,
 * time passes through Run, and the outcome is read from the mode bytes, the display calls and the
 * writes sent to the simulator. Most fixture tests first call StartUp, because controls have no
 * effect until the start-up delay is over. The arithmetic for programming knobs and the course
 * needle is checked apart from the rig with tables of inputs and expected results.
 */
#include "hostcore/kx155a_radio.h"

#include <gtest/gtest.h>

#include "radio_test_rig.h"

namespace {

using hostcore::RadioCmd;
using radiotest::Rig;
namespace kx = hostcore::kx;
namespace g1k = hostcore::g1k;

// The simulator side works in Hz, while the display and the presets use hundredths of a megahertz:
// 118500000 is shown as 11850.
constexpr uint32_t kComActiveHz = 118500000;
constexpr uint32_t kComStbyHz = 124300000;

// A first radio that reaches mode 1 with both frequencies set.
struct Kx155aTest : ::testing::Test {
  Rig rig{0x2018, kx::kBlockBytes};

  void SetUp() override {
    rig.SetBlock<uint8_t>(kx::kOnOff, 1);
    rig.PowerOn(hostcore::elec::kComm1);
    rig.SetG<uint32_t>(g1k::kComActive1, kComActiveHz);
    rig.SetG<uint32_t>(g1k::kComStandby1, kComStbyHz);
    rig.SetG<uint32_t>(g1k::kNavActive1, 110500000);
    rig.SetG<uint32_t>(g1k::kNavStandby1, 113900000);
  }

  // Three seconds outlast the 2100 ms delay, and the further 200 ms let the first frequencies
  // reach the display. Clear then empties the record, so later counts start from zero. A preset
  // needed from the start is set before this call.
  void StartUp() {
    rig.Run(3000);
    ASSERT_EQ(rig.HostBlock<uint8_t>(kx::kComMode), 1);
    rig.Run(200);
    rig.Clear();
  }
  uint8_t ComMode() const { return rig.cur[kx::kComMode]; }
  uint8_t NavMode() const { return rig.cur[kx::kNavModeByte]; }
  // The hold time matters, as a short and a long press of one button do different things. The 300
  // ms after the release let the radio act on the release too.
  void Press(uint32_t byte, uint32_t holdMs) {
    rig.SetBlock<uint8_t>(byte, 1);
    rig.Run(holdMs);
    rig.SetBlock<uint8_t>(byte, 0);
    rig.Run(300);
  }
  // A knob is a free-running byte counter, so the step is added to its present value and the cast
  // wraps it: one step down from 0 writes 255.
  void TurnKnob(uint32_t byte, int steps) {
    rig.SetBlock<uint8_t>(byte, static_cast<uint8_t>(rig.HostBlock<uint8_t>(byte) + steps));
    rig.Run(300);
  }
  // Channels count from 0 here and from 1 on the display, so index 2 shows as channel 3. Each
  // takes two bytes, and 0 means empty.
  void SetPreset(int ch, uint16_t v) { rig.SetBlock<uint16_t>(kx::kPresets + 2 * ch, v); }
};

TEST_F(Kx155aTest, PowerUpKeepsTheDisplayOffFor2100msThenShowsFrequencies) {
  rig.Pass();
  EXPECT_EQ(rig.driver.Last(RadioCmd::KxLcdStatus), 0);
  ASSERT_GE(rig.link.CountA2A(67), 1);
  EXPECT_EQ(rig.link.a2a.front().id, 67u);
  EXPECT_EQ(rig.link.a2a.front().value, 0.0);

  // During the start-up no button reaches the aircraft.
  rig.Run(500);
  // About 500 ms have passed, and the 1000 ms below still end inside the 2100 ms delay.
  ASSERT_TRUE(rig.stack.kx155a1.StartingUp());
  rig.Clear();
  rig.SetBlock<uint8_t>(kx::kChan, 1);
  rig.SetBlock<uint8_t>(kx::kComInner, 3);
  rig.Run(1000);
  EXPECT_EQ(rig.link.CountA2A(69), 0);
  EXPECT_EQ(rig.link.CountA2A(71), 0);
  EXPECT_EQ(rig.driver.Count(RadioCmd::KxPointStatus), 0);
  // The button is let go before the delay ends, so that no press is pending when the modes are
  // checked.
  rig.SetBlock<uint8_t>(kx::kChan, 0);

  rig.Run(1500);
  EXPECT_EQ(rig.driver.Last(RadioCmd::KxPointStatus), 128);
  EXPECT_EQ(rig.HostBlock<uint8_t>(kx::kComMode), 1);
  EXPECT_EQ(rig.HostBlock<uint8_t>(kx::kNavModeByte), 1);
  rig.Run(200);
  EXPECT_EQ(rig.driver.Last(RadioCmd::KxComCurrent), 11850);
  EXPECT_EQ(rig.driver.Last(RadioCmd::KxComReserve), 12430);
  EXPECT_EQ(rig.driver.Last(RadioCmd::KxNavCurrent), 11050);
  EXPECT_EQ(rig.driver.Last(RadioCmd::KxNavReserve), 11390);
  // Nothing of the second radio's commands.
  EXPECT_EQ(rig.driver.Count(RadioCmd::Kx2LcdStatus), 0);
}

TEST_F(Kx155aTest, PowerLossSwitchesTheDisplayOffAndModesToZero) {
  StartUp();
  // The on/off byte stays 1, so the supply alone must bring the radio down.
  rig.SetElec(hostcore::elec::kComm1, 0);
  rig.Run(300);
  EXPECT_EQ(rig.driver.Last(RadioCmd::KxLcdStatus), 0);
  EXPECT_EQ(ComMode(), 0);
  EXPECT_EQ(NavMode(), 0);
}

TEST_F(Kx155aTest, TransferHeldGoesToActiveEntryAndAPressBack) {
  StartUp();
  // Letting go after the long hold must not count as the short press that leaves mode 2; Press has
  // already run past the release when the mode is read.
  Press(kx::kComXfer, 2500);
  EXPECT_EQ(ComMode(), 2);
  EXPECT_EQ(rig.driver.Last(RadioCmd::KxComReserve), 0);
  Press(kx::kComXfer, 200);
  EXPECT_EQ(ComMode(), 1);
  EXPECT_EQ(rig.driver.Last(RadioCmd::KxComReserve), 12430);
}

TEST_F(Kx155aTest, ChannelModeSkipsEmptyChannelsAndTimesOut) {
  SetPreset(2, 12150);
  StartUp();
  Press(kx::kChan, 1000);
  EXPECT_EQ(ComMode(), 3);
  EXPECT_EQ(rig.driver.Last(RadioCmd::KxComChannel), 3);
  EXPECT_EQ(rig.driver.Last(RadioCmd::KxComReserve), 12150);
  EXPECT_EQ(rig.HostBlock<uint16_t>(kx::kPointWord) & 7, 2);
  // Together with the 300 ms inside Press this is still short of the time-out; the next 1500 ms go
  // past it.
  rig.Run(4000);
  EXPECT_EQ(ComMode(), 3);
  rig.Run(1500);
  EXPECT_EQ(ComMode(), 1);
}

TEST_F(Kx155aTest, TransferInChannelModeTunesThePreset) {
  SetPreset(2, 12150);
  StartUp();
  Press(kx::kChan, 1000);
  ASSERT_EQ(ComMode(), 3);
  // The preset 12150 goes out as 121500000 Hz to the active side, and the old active frequency
  // moves to standby. Each is written exactly once.
  Press(kx::kComXfer, 100);
  ASSERT_EQ(rig.link.CountData(hostcore::simid::kCom1RadioHzSet), 1);
  ASSERT_EQ(rig.link.CountData(hostcore::simid::kCom1StbyRadioHzSet), 1);
  for (const auto& w : rig.link.data) {
    if (w.id == hostcore::simid::kCom1RadioHzSet) {
      EXPECT_EQ(w.value, 121500000.0);
    }
    if (w.id == hostcore::simid::kCom1StbyRadioHzSet) {
      EXPECT_EQ(w.value, double(kComActiveHz));
    }
  }
  EXPECT_EQ(ComMode(), 1);
}

TEST_F(Kx155aTest, ChannelModeWithoutPresetsShowsDashesAndTunesNothing) {
  StartUp();
  Press(kx::kChan, 500);
  ASSERT_EQ(ComMode(), 3);
  EXPECT_GE(rig.driver.Count(RadioCmd::KxComLine), 1);
  Press(kx::kComXfer, 100);
  EXPECT_EQ(rig.link.CountData(hostcore::simid::kCom1RadioHzSet), 0);
  EXPECT_EQ(rig.link.CountData(hostcore::simid::kCom1StbyRadioHzSet), 0);
  EXPECT_EQ(ComMode(), 1);
}

TEST_F(Kx155aTest, ChannelKnobStepsToTheNextFilledChannelInItsDirection) {
  SetPreset(2, 12150);
  SetPreset(9, 12800);
  StartUp();
  Press(kx::kChan, 500);
  ASSERT_EQ(rig.driver.Last(RadioCmd::KxComChannel), 3);
  // One step jumps from index 2 to index 9 over the empty channels between. Both COM knobs move
  // the channel in this mode, so the way back uses the inner one.
  TurnKnob(kx::kComOuter, 1);
  EXPECT_EQ(rig.driver.Last(RadioCmd::KxComChannel), 10);
  EXPECT_EQ(rig.driver.Last(RadioCmd::KxComReserve), 12800);
  TurnKnob(kx::kComInner, -1);
  EXPECT_EQ(rig.driver.Last(RadioCmd::KxComChannel), 3);
}

TEST_F(Kx155aTest, ProgrammingEditsThePresetAndStoresIt) {
  SetPreset(0, 11807);
  StartUp();
  // A hold of 1000 ms gives mode 3 in the tests above, 2300 ms gives mode 4. A short transfer
  // press then moves on from choosing the channel to editing it.
  Press(kx::kChan, 2300);  // held: program mode, select channel
  ASSERT_EQ(ComMode(), 4);
  EXPECT_EQ(rig.HostBlock<uint16_t>(kx::kPointWord) & 7, 4);
  Press(kx::kComXfer, 100);
  ASSERT_EQ(ComMode(), 5);
  TurnKnob(kx::kComInner, 1);
  EXPECT_EQ(rig.HostBlock<uint16_t>(kx::kPresets), 11810);
  rig.Run(200);
  ASSERT_FALSE(rig.blocks.presets.empty());
  EXPECT_EQ(rig.blocks.presets.back().radio, 0);
  EXPECT_EQ(rig.blocks.presets.back().channel, 0);
  EXPECT_EQ(rig.blocks.presets.back().value, 11810);
  // Down to 118.00 MHz: kept and stored as such.
  TurnKnob(kx::kComInner, -1);
  // The four steps run 11810, 11807, 11805, 11802, 11800. A fifth would leave the band and make
  // the channel empty, as the table below shows.
  TurnKnob(kx::kComInner, -1);
  TurnKnob(kx::kComInner, -1);
  TurnKnob(kx::kComInner, -1);
  EXPECT_EQ(rig.HostBlock<uint16_t>(kx::kPresets), 11800);
  rig.Run(200);
  EXPECT_EQ(rig.blocks.presets.back().value, 11800);
  // No activity for 15 s: back to the frequencies.
  rig.Run(15500);
  EXPECT_EQ(ComMode(), 1);
}

struct InnerCase {
  uint16_t p, e;
  uint8_t w;
  int dir;
  bool pulled;
  uint16_t p2, e2;
  uint8_t w2;
};

// Steps are 25 kHz, or 50 kHz when pulled, with the third decimal dropped: 11800, 11802, 11805,
// 11807. Between the top and the bottom of a megahertz lies an empty position, 0. Going up from
// 11897 gives 0 and puts 11897 in the second value, and the next step up gives 11800. The third
// value tells where to come back in: 0 at 00, 1 at 02, 2 at 97, 3 at 95.
TEST(Kx155aProgram, InnerKnobStepsAndWraps) {
  const InnerCase cases[] = {
      {11807, 0, 0, +1, false, 11810, 0, 0},
      {11810, 0, 0, +1, false, 11812, 0, 0},
      {11897, 0, 0, +1, false, 0, 11897, 0},
      {0, 11897, 0, +1, false, 11800, 11897, 0},
      {11800, 0, 0, -1, false, 0, 11800, 2},
      {0, 11800, 2, -1, false, 11897, 11800, 2},
      {11812, 0, 0, -1, false, 11810, 0, 0},
      {11810, 0, 0, -1, false, 11807, 0, 0},
      {11810, 0, 0, +1, true, 11815, 0, 0},
      {11895, 0, 0, +1, true, 0, 11895, 0},
      {11897, 0, 0, +1, true, 0, 11897, 1},
      {0, 11897, 1, +1, true, 11802, 11897, 1},
      {11800, 0, 0, -1, true, 0, 11800, 3},
      {0, 11800, 3, -1, true, 11895, 11800, 3},
      {11802, 0, 0, -1, true, 0, 11802, 2},
      {11815, 0, 0, -1, true, 11810, 0, 0},
      {0, 0, 0, +1, false, 11800, 11800, 0},  // nothing programmed yet: 118.00
  };
  for (const auto& c : cases) {
    uint16_t p = c.p, e = c.e;
    uint8_t w = c.w;
    // The first three arguments are changed in place, so they are copies and the row stays intact
    // for the messages.
    hostcore::Kx155aProgramInner(p, e, w, c.dir, c.pulled);
    EXPECT_EQ(p, c.p2) << c.p << " dir " << c.dir << " pulled " << c.pulled;
    EXPECT_EQ(e, c.e2) << c.p;
    EXPECT_EQ(w, c.w2) << c.p;
  }
}

TEST(Kx155aProgram, OuterKnobFollowsItsDirectionAndWraps) {
  // Whole megahertz from 118 to 136 go round in a ring, and the fraction .50 is kept across the
  // wrap.
  EXPECT_EQ(hostcore::Kx155aProgramOuter(11850, +1), 11950);
  EXPECT_EQ(hostcore::Kx155aProgramOuter(13650, +1), 11850);
  EXPECT_EQ(hostcore::Kx155aProgramOuter(12050, -1), 11950);
  EXPECT_EQ(hostcore::Kx155aProgramOuter(11850, -1), 13650);
}

struct CdiCase {
  int course;
  float radial, error;
  uint8_t toFrom, codes;
  int status, needle;
  bool course_shown, loc;
};

// Needle 16 is the centre and the offset is held to 15 either way, giving 1 to 31. FROM uses
// course minus radial: 300 - 270 = 30 is cut to 15, so 31. TO uses the opposite radial minus
// course: 90 - 100 = -10, so 6. The localizer rows use the error instead of the course, and no
// signal gives 0.
TEST(Kx155aCdi, StatusAndNeedle) {
  const CdiCase cases[] = {
      {90, -90.0f, 0, 1, 0, 1, 16, true, false},    // TO side, on course
      {270, -90.0f, 0, 1, 0, 2, 16, true, false},   // FROM side, on course
      {100, -90.0f, 0, 1, 0, 1, 6, true, false},    // TO, 10 degrees off
      {300, -90.0f, 0, 2, 0, 2, 31, true, false},   // FROM, full scale
      {90, 10.0f, 0, 0, 0, 4, 0, true, false},      // no signal
      {90, 10.0f, 20.0f, 1, 0x80, 3, 31, false, true},  // localizer, clamped
      {90, 10.0f, -3.5f, 1, 0x80, 3, 13, false, true},
      {350, 5.0f, 0, 2, 0, 2, 1, true, false},      // FROM across north: n = 345 - 360
  };
  for (const auto& c : cases) {
    const auto s = hostcore::Kx155aCdi(c.course, c.radial, c.error, c.toFrom, c.codes);
    EXPECT_EQ(s.status, c.status) << c.course << " " << c.radial;
    EXPECT_EQ(s.needle, c.needle) << c.course << " " << c.radial;
    EXPECT_EQ(s.showCourse, c.course_shown);
    EXPECT_EQ(s.localizer, c.loc);
  }
}

TEST_F(Kx155aTest, NavModesCycleOnTheModeButton) {
  StartUp();
  rig.SetG<float>(g1k::kNavRadial1, -90.0f);
  rig.SetG<uint8_t>(g1k::kNavTofrom1, 1);
  Press(kx::kNavMode, 200);
  ASSERT_EQ(NavMode(), 3);
  EXPECT_EQ(rig.driver.Of(RadioCmd::KxNavStatus).back().a, 1);
  // Course knob: one degree per copy.
  TurnKnob(kx::kNavInner, 1);
  EXPECT_EQ(rig.HostBlock<uint16_t>(kx::kCourse), 1);
  // A change of two counts seen in one copy still moves the course by one degree, so it returns
  // from 1 to 0 and not to 359.
  TurnKnob(kx::kNavInner, -2);
  EXPECT_EQ(rig.HostBlock<uint16_t>(kx::kCourse), 0);
  TurnKnob(kx::kNavInner, -1);
  EXPECT_EQ(rig.HostBlock<uint16_t>(kx::kCourse), 359);
  // Held 3 s: course to the station.
  rig.SetBlock<uint8_t>(kx::kNavMode, 1);
  rig.Run(3500);
  // Radial -90 is 270, and the course to the station is its opposite, 90. Mode 4 later shows that
  // same 90, and mode 5 shows the radial itself, 270.
  EXPECT_EQ(rig.HostBlock<uint16_t>(kx::kCourse), 90);
  rig.SetBlock<uint8_t>(kx::kNavMode, 0);
  rig.Run(300);
  EXPECT_EQ(NavMode(), 3);  // a long press does not leave
  Press(kx::kNavMode, 200);
  EXPECT_EQ(NavMode(), 4);
  EXPECT_EQ(rig.driver.Last(RadioCmd::KxNavNumber), 90);
  Press(kx::kNavMode, 200);
  EXPECT_EQ(NavMode(), 5);
  EXPECT_EQ(rig.driver.Last(RadioCmd::KxNavNumber), 270);
  Press(kx::kNavMode, 200);
  EXPECT_EQ(NavMode(), 6);
  EXPECT_EQ(rig.HostBlock<uint16_t>(kx::kPointWord) & 0x78, 0x40);
  Press(kx::kNavMode, 200);
  EXPECT_EQ(NavMode(), 1);
}

TEST_F(Kx155aTest, NavTimerStopsAt59Minutes50Seconds) {
  StartUp();
  rig.Run(3600 * 1000, 1000);
  // The hour run here is ten seconds longer than the limit, so the count has already stopped. The
  // 5 s after it would reveal a timer that went on or began again.
  EXPECT_EQ(rig.stack.kx155a1.NavTimerMs(), kx::kNavTimerMaxMs);
  rig.Run(5000, 1000);
  EXPECT_EQ(rig.stack.kx155a1.NavTimerMs(), kx::kNavTimerMaxMs);
}

TEST(Kx155aSecondRadio, UsesItsOwnCommandsVariablesAndPowerByte) {
  Rig rig{0x2019, kx::kBlockBytes};
  rig.SetBlock<uint8_t>(kx::kOnOff, 1);
  rig.PowerOn(hostcore::elec::kComm2);
  // The second radio's value lies four bytes after the first's, the size of one uint32_t.
  rig.SetG<uint32_t>(g1k::kComActive1 + 4, 121900000);
  rig.Run(3000);
  EXPECT_EQ(rig.driver.Count(RadioCmd::KxLcdStatus), 0);
  EXPECT_GE(rig.driver.Count(RadioCmd::Kx2LcdStatus), 1);
  EXPECT_EQ(rig.link.CountA2A(67), 0);
  EXPECT_GE(rig.link.CountA2A(79), 1);
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kx2PointStatus), 128);
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kx2ComCurrent), 12190);
}

TEST(Kx155aGate, NothingWhileNotReadyOrSimulationStopped) {
  Rig rig{0x2018, kx::kBlockBytes};
  // The two conditions are closed one after the other, so each has to hold the radio back by
  // itself.
  rig.ready = false;
  rig.Run(1000);
  rig.ready = true;
  rig.simRunning = false;
  rig.Run(1000);  // the forced pass was taken while not ready
  EXPECT_TRUE(rig.driver.calls.empty());
  EXPECT_TRUE(rig.link.a2a.empty());
}

}  // namespace
