#include <gtest/gtest.h>

#include "hostcore/kma26_panel.h"
#include "hostcore/kr87_adf.h"
#include "hostcore/kt76c_xpdr.h"
#include "platform/crt_rand.h"
#include "radio_test_rig.h"

#include <algorithm>
#include <cmath>

namespace {

using hostcore::RadioCmd;
using radiotest::Rig;
namespace g1k = hostcore::g1k;
namespace simid = hostcore::simid;

// ---- KMA26 ------------------------------------------------------------------

struct Kma26Test : ::testing::Test {
  Rig rig{0x2017, 70};
  void SetUp() override {
    rig.PowerOn(hostcore::elec::kAudio);
    rig.Run(200);
    rig.Clear();
  }
  void Press(uint32_t byte) {
    rig.SetBlock<uint8_t>(byte, 1);
    rig.Run(200);
    rig.SetBlock<uint8_t>(byte, 0);
    rig.Run(200);
  }
};

TEST_F(Kma26Test, ReceiveAllFollowsTheAudioButtonOfTheOtherCom) {
  struct Case {
    uint8_t selector;
    uint32_t button;
    int toggles;
  };
  const Case cases[] = {{0, hostcore::kma26::kCom2Audio, 1},
                        {0, hostcore::kma26::kCom1Audio, 0},
                        {2, hostcore::kma26::kCom1Audio, 1},
                        {3, hostcore::kma26::kCom2Audio, 0}};
  for (const auto& c : cases) {
    rig.SetBlock<uint8_t>(hostcore::kma26::kSelector, c.selector);
    rig.Run(200);
    rig.Clear();
    Press(c.button);
    EXPECT_EQ(rig.link.CountData(simid::kComReceiveAllToggle), c.toggles) << int(c.selector);
  }
}

TEST_F(Kma26Test, IdentButtonsAndAdf) {
  Press(hostcore::kma26::kNav1);
  Press(hostcore::kma26::kNav2);
  Press(hostcore::kma26::kMarker);
  Press(hostcore::kma26::kDme);
  EXPECT_EQ(rig.link.CountData(simid::kRadioVor1IdentToggle), 1);
  EXPECT_EQ(rig.link.CountData(simid::kRadioVor2IdentToggle), 1);
  EXPECT_EQ(rig.link.CountData(simid::kMarkerSoundToggle), 1);
  EXPECT_EQ(rig.link.CountData(simid::kRadioDme1IdentToggle), 1);
  Press(hostcore::kma26::kAdf);
  ASSERT_EQ(rig.link.data.back().id, simid::kRadioAdfIdentSet);
  EXPECT_EQ(rig.link.data.back().value, 1.0);
  rig.SetA2A<uint8_t>(937, 1);
  Press(hostcore::kma26::kAdf);
  EXPECT_EQ(rig.link.data.back().value, 0.0);
}

TEST_F(Kma26Test, SelectorGoesToTheAircraft) {
  rig.SetBlock<uint8_t>(hostcore::kma26::kSelector, 3);
  rig.Run(300);
  EXPECT_EQ(rig.A2A<int32_t>(928), 3);
}

TEST_F(Kma26Test, LedWord) {
  rig.SetG<uint8_t>(g1k::kComRecieveAll, 1);
  rig.SetA2A<uint8_t>(932, 1);  // NAV 1
  rig.SetA2A<uint8_t>(937, 1);  // ADF
  rig.SetG<uint8_t>(g1k::kMarkerBeaconState, 2);
  rig.Run(300);
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kma26Led), 0x0001 | 0x0002 | 0x0008 | 0x0080 | 0x0800);
  EXPECT_EQ(rig.HostBlock<uint16_t>(hostcore::kma26::kLedWord), 0x088B);
  rig.SetG<uint8_t>(g1k::kComRecieveAll, 0);
  rig.SetBlock<uint8_t>(hostcore::kma26::kSelector, 2);
  rig.SetG<uint8_t>(g1k::kMarkerBeaconState, 7);  // unknown state leaves the marker bits
  rig.Run(300);
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kma26Led), 0x0002 | 0x0008 | 0x0080 | 0x0800);
  // Sent once per change, not in every pass.
  rig.Clear();
  rig.Run(1000);
  EXPECT_EQ(rig.driver.Count(RadioCmd::Kma26Led), 0);
}

TEST_F(Kma26Test, NoAvionicsVoltageSendsZeroOnce) {
  rig.Run(300);
  rig.Clear();
  rig.SetG<float>(g1k::kAvionicsBusVoltage, 0.0f);
  rig.Run(1000);
  ASSERT_EQ(rig.driver.Count(RadioCmd::Kma26Led), 1);
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kma26Led), 0);
}

// ---- KR87 -------------------------------------------------------------------

TEST(Kr87Timer, ShownInSecondsThenMinutes) {
  EXPECT_EQ(hostcore::Kr87TimerShown(0), 0);
  EXPECT_EQ(hostcore::Kr87TimerShown(59000), 59);
  EXPECT_EQ(hostcore::Kr87TimerShown(3599000), 3599);
  EXPECT_EQ(hostcore::Kr87TimerShown(3600000), 60);
  EXPECT_EQ(hostcore::Kr87TimerShown(23 * 3600000u + 59 * 60000u), 1439);
}

struct Kr87Test : ::testing::Test {
  Rig rig{0x201B, 60};
  void SetUp() override {
    rig.SetBlock<uint8_t>(hostcore::kr87::kOnOff, 1);
    rig.PowerOn(hostcore::elec::kDmeAdf);
    rig.SetElec(hostcore::elec::kAvionicsBus1, 1);
    rig.SetElec(hostcore::elec::kAvionicsBus2, 1);
    rig.SetG<uint32_t>(g1k::kAdfActive1, 350000);
    rig.SetG<uint32_t>(g1k::kAdfStandby1, 1250000);
    rig.Run(600);
  }
  uint8_t Display() const { return rig.cur[hostcore::kr87::kDisplay]; }
  void Press(uint32_t byte) {
    rig.SetBlock<uint8_t>(byte, 1);
    rig.Run(200);
    rig.SetBlock<uint8_t>(byte, 0);
    rig.Run(300);
  }
};

TEST_F(Kr87Test, PowerOnShowsFlightTimeModeAndTheActiveFrequency) {
  EXPECT_EQ(rig.A2A<uint8_t>(1033), 1);
  EXPECT_EQ(Display() & 0x38, hostcore::kr87::kFltMode);
  EXPECT_EQ(Display() & 3, hostcore::kr87::kAnt);
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kr87Active), 350);
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kr87Point), Display());
}

TEST_F(Kr87Test, FltEtCyclesAndFrqComesBackToFlt) {
  Press(hostcore::kr87::kFltEt);
  EXPECT_EQ(Display() & 0x38, hostcore::kr87::kEtMode);
  Press(hostcore::kr87::kFltEt);
  EXPECT_EQ(Display() & 0x38, hostcore::kr87::kFltMode);
  rig.Clear();
  Press(hostcore::kr87::kFrq);
  EXPECT_EQ(Display() & 0x38, hostcore::kr87::kFrqMode);
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kr87Standby), 1250);
  Press(hostcore::kr87::kFltEt);
  EXPECT_EQ(Display() & 0x38, hostcore::kr87::kFltMode);
}

TEST_F(Kr87Test, FlightTimerTurnsToMinutesAtOneHour) {
  while (rig.stack.kr87.FlightTimerMs() < 3599000u) rig.Pass(1000);
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kr87Time), 3599);
  rig.Run(1000, 1000);
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kr87Time), 60);
  EXPECT_EQ(rig.stack.kr87.FlightTimerMs(), 3600000u);
}

TEST_F(Kr87Test, SwitchedOffClearsTheDisplay) {
  rig.SetBlock<uint8_t>(hostcore::kr87::kOnOff, 0);
  rig.Run(400);
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kr87Status), 0);
  EXPECT_EQ(Display(), 0);
}

// ---- KT76C ------------------------------------------------------------------

TEST(Kt76cEntry, DigitsFillFromTheLeftAndClrEmptiesFromTheRight) {
  struct Case {
    uint16_t buffer;
    int key;
    uint16_t result;
  };
  const Case cases[] = {
      {0xFFFF, 1, 0x1FFF}, {0x1FFF, 2, 0x12FF}, {0x12FF, 15, 0x1FFF}, {0x1FFF, 15, 0xFFFF},
      {0x123F, 4, 0x1234}, {0x1234, 5, 0x1234}, {0x1234, 15, 0x123F}, {0xFFFF, 15, 0xFFFF},
      {0xFFFF, 0, 0x0FFF}, {0x0FFF, 9, 0x0FFF},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hostcore::Kt76cEnterKey(c.buffer, c.key), c.result) << std::hex << c.buffer << " " << c.key;
  }
}

struct Kt76cTest : ::testing::Test {
  Rig rig{0x201D, 62};
  void SetUp() override {
    rig.PowerOn(hostcore::elec::kXpndr);
    rig.SetG<int32_t>(g1k::kTransponderCode1, 0x1200);
    rig.SetG<float>(g1k::kPlaneAltitude, 4460.0f);
    rig.Run(200);
  }
  void Knob(uint8_t pos) {
    rig.SetBlock<uint8_t>(hostcore::kt76c::kKnob, pos);
    rig.Run(300);
  }
  void Key(uint32_t byte) {
    rig.SetBlock<uint8_t>(byte, 1);
    rig.Run(200);
    rig.SetBlock<uint8_t>(byte, 0);
    rig.Run(200);
  }
};

TEST_F(Kt76cTest, KnobPositions) {
  Knob(4);
  EXPECT_EQ(rig.A2A<int32_t>(1088), 4);
  EXPECT_EQ(rig.HostBlock<uint8_t>(hostcore::kt76c::kDisplay) & 0x37, 0x03);
  const auto a1 = rig.driver.Of(RadioCmd::Kt76cA1);
  ASSERT_FALSE(a1.empty());
  EXPECT_EQ(a1.back().a, 2);
  EXPECT_EQ(a1.back().b, 45);
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kt76cA2), 0x1200);
  Knob(1);
  EXPECT_EQ(rig.HostBlock<uint8_t>(hostcore::kt76c::kDisplay) & 0x3F, 0x20);
  rig.Clear();
  Knob(0);
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kt76cStatus), 0);
  EXPECT_EQ(rig.HostBlock<uint8_t>(hostcore::kt76c::kDisplay), 0);
}

TEST_F(Kt76cTest, CodeEntryShowsTheBuffer) {
  Knob(1);
  Key(hostcore::kt76c::kDigit0 + 1);
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kt76cA2), 0x1FFF);
  Key(hostcore::kt76c::kDigit0 + 2);
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kt76cA2), 0x12FF);
  Key(hostcore::kt76c::kClr);
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kt76cA2), 0x1FFF);
  // 4 s without a key: the buffer is dropped silently.
  rig.Clear();
  rig.Run(4500);
  EXPECT_EQ(rig.stack.kt76c.EntryBuffer(), 0xFFFF);
  EXPECT_EQ(rig.driver.Count(RadioCmd::Kt76cA2), 0);
}

TEST_F(Kt76cTest, SelfTestLastsFourSeconds) {
  Knob(1);
  rig.Clear();
  Knob(2);
  EXPECT_EQ(rig.driver.Count(RadioCmd::Kt76cStatus), 1);
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kt76cStatus), 1);
  EXPECT_EQ(rig.HostBlock<uint8_t>(hostcore::kt76c::kDisplay) & 0x3F, 0x2F);
  EXPECT_EQ(rig.stack.kt76c.State(), 3);
  rig.Run(3000);
  EXPECT_EQ(rig.driver.Count(RadioCmd::Kt76cStatus), 1);
  rig.Run(1500);
  EXPECT_EQ(rig.driver.Count(RadioCmd::Kt76cStatus), 2);
  EXPECT_EQ(rig.stack.kt76c.State(), 0);
}

TEST_F(Kt76cTest, ReplyLightFollowsTheRunTimeSequence) {
  Knob(3);
  int ons = 0;
  for (int i = 0; i < 2000; ++i) {
    const bool before = rig.stack.kt76c.ReplyLight();
    const uint32_t at = rig.now + 10;
    plat::CrtSrand(at & 0xFFFFu);
    const int draw = plat::CrtRand();
    rig.Pass(10);
    if (!before && rig.stack.kt76c.ReplyLight()) {
      ++ons;
      EXPECT_LT(draw % 100, 70) << at;
    }
  }
  EXPECT_GT(ons, 0);
  // Standby never replies.
  Knob(1);
  rig.Run(3000);
  EXPECT_FALSE(rig.stack.kt76c.ReplyLight());
}

TEST_F(Kt76cTest, PowerLossBlanksTheDisplay) {
  Knob(3);
  rig.Clear();
  rig.SetElec(hostcore::elec::kXpndr, 0);
  rig.Run(300);
  EXPECT_EQ(rig.driver.Count(RadioCmd::Kt76cStatus), 1);
  EXPECT_EQ(rig.HostBlock<uint8_t>(hostcore::kt76c::kDisplay), 0);
}

}  // namespace

namespace {

// Records from a link that hands over nonsense (NaN, huge numbers, every
// bit set) and blocks full of set bits: every step runs without fault.
TEST(RadioStackRobustness, NonsenseRecordsAndBlocks) {
  const std::pair<uint32_t, uint32_t> units[] = {{0x2017, 70}, {0x2018, 142}, {0x2019, 142}, {0x201A, 68},
                                                 {0x201B, 60}, {0x201C, 64},  {0x201D, 62}};
  for (const auto& [code, size] : units) {
    for (uint8_t fill : {uint8_t{0xFF}, uint8_t{0x7F}, uint8_t{0x80}}) {
      radiotest::Rig rig{code, size};
      rig.gNext.fill(fill);
      rig.a2aNext.fill(fill);
      rig.elecNext.fill(fill);
      std::fill(rig.host.begin(), rig.host.end(), fill);
      rig.navaids.answer = {static_cast<int32_t>(0x7F7F7F7F), std::nanf(""), 1e30f};
      rig.Run(12000, 50);
      // Counters and buttons moving over the nonsense.
      for (uint32_t off = 49; off < std::min<uint32_t>(62, size); ++off) rig.SetBlock<uint8_t>(off, static_cast<uint8_t>(fill + off));
      rig.Run(3000, 50);
      SUCCEED();
    }
  }
}

}  // namespace
