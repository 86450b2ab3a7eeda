/*
 * Checks the audio panel (0x2017), the ADF receiver (0x201B) and the transponder (0x201D) one
 * behaviour at a time, then sweeps all seven device codes with nonsense input. The first tests set
 * records and block bytes in a Rig, run simulated time and compare commands, link writes and
 * display bytes. The sweep is driven by a table that states what each unit may write and where
 * each input goes; a unit that gains an output or input needs its table entry changed too.
 */
#include <gtest/gtest.h>

#include "hostcore/kma26_panel.h"
#include "hostcore/kr87_adf.h"
#include "hostcore/kt76c_xpdr.h"
#include "platform/crt_rand.h"
#include "radio_test_rig.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

using hostcore::RadioCmd;
using radiotest::Rig;
namespace g1k = hostcore::g1k;
namespace simid = hostcore::simid;

// ---- KMA26 ------------------------------------------------------------------

struct Kma26Test : ::testing::Test {
  Rig rig{0x2017, 70};
  // The first passes after power-on send the initial state, so the record of calls is cleared for
  // the counts in the tests to start at zero.
  void SetUp() override {
    rig.PowerOn(hostcore::elec::kAudio);
    rig.Run(200);
    rig.Clear();
  }
  // Both the press and the release last long enough to be seen; a count of 1 after it proves that
  // holding and releasing add no further events.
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
  // With selector 0 the second COM's audio button toggles receive-all and its own does not; with
  // selector 2 it is the first COM's button. Selector 3 with the second button toggles nothing.
  const Case cases[] = {{0, hostcore::kma26::kCom2Audio, 1},
                        {0, hostcore::kma26::kCom1Audio, 0},
                        {2, hostcore::kma26::kCom1Audio, 1},
                        {3, hostcore::kma26::kCom2Audio, 0}};
  for (const auto& c : cases) {
    rig.SetBlock<uint8_t>(hostcore::kma26::kSelector, c.selector);
    rig.Run(200);
    // Moving the selector may itself send something, so only what the button causes is left to
    // count.
    rig.Clear();
    Press(c.button);
    // The cast makes the selector print as a number, as a uint8_t would print as a character.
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
  // The ADF ident has a set event and no toggle, so the panel must send the opposite of the
  // current state: 1.0 while variable 937 is 0, and 0.0 once it is 1.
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
  // The same word goes to the driver and into the block: 0x0001 + 0x0002 + 0x0008 + 0x0080 +
  // 0x0800 = 0x088B.
  EXPECT_EQ(rig.HostBlock<uint16_t>(hostcore::kma26::kLedWord), 0x088B);
  rig.SetG<uint8_t>(g1k::kComRecieveAll, 0);
  rig.SetBlock<uint8_t>(hostcore::kma26::kSelector, 2);
  rig.SetG<uint8_t>(g1k::kMarkerBeaconState, 7);  // unknown state leaves the marker bits
  rig.Run(300);
  // Only 0x0001 has gone, with receive-all. Marker state 7 matches no lamp, and 0x0800 stays from
  // state 2.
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
  // One zero in a whole second shows that the dark panel is also sent on change only.
  ASSERT_EQ(rig.driver.Count(RadioCmd::Kma26Led), 1);
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kma26Led), 0);
}

// ---- KR87 -------------------------------------------------------------------

TEST(Kr87Timer, ShownInSecondsThenMinutes) {
  EXPECT_EQ(hostcore::Kr87TimerShown(0), 0);
  EXPECT_EQ(hostcore::Kr87TimerShown(59000), 59);
  // The last value in seconds is 3599; one second later 3600000 ms is shown as 60 minutes. 23 h 59
  // min gives 23 * 60 + 59 = 1439.
  EXPECT_EQ(hostcore::Kr87TimerShown(3599000), 3599);
  EXPECT_EQ(hostcore::Kr87TimerShown(3600000), 60);
  EXPECT_EQ(hostcore::Kr87TimerShown(23 * 3600000u + 59 * 60000u), 1439);
}

struct Kr87Test : ::testing::Test {
  Rig rig{0x201B, 60};
  // The unit needs its own switch as well as electric power, so the switch is set before the first
  // powered pass. The frequencies are in Hz and shown in kHz: 350000 becomes 350.
  void SetUp() override {
    rig.SetBlock<uint8_t>(hostcore::kr87::kOnOff, 1);
    rig.PowerOn(hostcore::elec::kDmeAdf);
    rig.SetElec(hostcore::elec::kAvionicsBus1, 1);
    rig.SetElec(hostcore::elec::kAvionicsBus2, 1);
    rig.SetG<uint32_t>(g1k::kAdfActive1, 350000);
    rig.SetG<uint32_t>(g1k::kAdfStandby1, 1250000);
    rig.Run(600);
  }
  // One byte holds several fields: the tests read the mode through 0x38 and the reception type
  // through the low two bits.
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
  // FRQ brings up the standby frequency, 1250000 Hz as 1250, in the field that otherwise shows a
  // timer.
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kr87Standby), 1250);
  Press(hostcore::kr87::kFltEt);
  EXPECT_EQ(Display() & 0x38, hostcore::kr87::kFltMode);
}

// Passes of one second bring the timer to 3599 s without running an hour in short steps. The
// single pass after that must land on exactly 3600000 ms, where the display turns from 3599 to 60.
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
  // Switching off with the knob gives the same dark display as a loss of power would need: status
  // 0 and an empty display byte.
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kr87Status), 0);
  EXPECT_EQ(Display(), 0);
}

// ---- KT76C ------------------------------------------------------------------

TEST(Kt76cEntry, DigitsFillFromTheLeftAndClrEmptiesFromTheRight) {
  // The buffer holds four digits, one in each hex digit, with F for an empty place. Key 15 is CLR.
  struct Case {
    uint16_t buffer;
    int key;
    uint16_t result;
  };
  // 1 then 2 turns 0xFFFF into 0x1FFF and 0x12FF, and CLR takes the 2 away again. A full buffer
  // ignores further digits, an empty one ignores CLR, and 9 is refused because transponder digits
  // are octal, 0 to 7.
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
    // The code is held as one decimal digit per hex digit, so 0x1200 reads as 1200. The altitude
    // of 4460 ft is 44.6 hundreds and is shown rounded, as 45.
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
  // The mask 0x37 leaves bit 3 out of this comparison; the standby check below uses 0x3F and so
  // requires that bit to be 0.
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
  // The digit keys are consecutive bytes, so a digit is its offset from kDigit0.
  Key(hostcore::kt76c::kDigit0 + 1);
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kt76cA2), 0x1FFF);
  Key(hostcore::kt76c::kDigit0 + 2);
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kt76cA2), 0x12FF);
  Key(hostcore::kt76c::kClr);
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kt76cA2), 0x1FFF);
  // 4 s without a key: the buffer is dropped silently.
  rig.Clear();
  rig.Run(4500);
  // Both halves matter: the buffer is empty again, and no command was sent for it.
  EXPECT_EQ(rig.stack.kt76c.EntryBuffer(), 0xFFFF);
  EXPECT_EQ(rig.driver.Count(RadioCmd::Kt76cA2), 0);
}

TEST_F(Kt76cTest, SelfTestLastsFourSeconds) {
  Knob(1);
  // Standby has sent its own commands, so they are cleared and the one status that follows belongs
  // to the self-test.
  rig.Clear();
  Knob(2);
  EXPECT_EQ(rig.driver.Count(RadioCmd::Kt76cStatus), 1);
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kt76cStatus), 1);
  EXPECT_EQ(rig.HostBlock<uint8_t>(hostcore::kt76c::kDisplay) & 0x3F, 0x2F);
  EXPECT_EQ(rig.stack.kt76c.State(), 3);
  // At 3.3 s the test is still running and no second status has come; at 4.8 s it has ended. The 4
  // s limit lies between the two.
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
    // The pass advances the clock by 10 ms before the unit runs, so the draw has to be seeded with
    // the coming time, not with rig.now.
    const uint32_t at = rig.now + 10;
    // Seeding with the low 16 bits of the time makes the draw repeatable: the test gets the number
    // that belongs to this pass and can check it against the light.
    plat::CrtSrand(at & 0xFFFFu);
    const int draw = plat::CrtRand();
    rig.Pass(10);
    if (!before && rig.stack.kt76c.ReplyLight()) {
      ++ons;
      // The rule is checked one way only: a light that comes on needs a draw below 70 out of 100,
      // but such a draw need not switch it on.
      EXPECT_LT(draw % 100, 70) << at;
    }
  }
  // Without one reply in the 20 simulated seconds the check inside the loop would never have run.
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
  // The status goes out once although the power stays off for several passes.
  EXPECT_EQ(rig.driver.Count(RadioCmd::Kt76cStatus), 1);
  EXPECT_EQ(rig.HostBlock<uint8_t>(hostcore::kt76c::kDisplay), 0);
}

}  // namespace

namespace {

// ---- Nonsense from every side ---------------------------------------------
//
// Records from a link that hands over nonsense (every byte 0xFF: NaN and all
// bits set; 0x7F: huge numbers; 0x80: tiny negatives), blocks full of set
// bits, then every button and counter moving over the nonsense. Each unit
// does what its rules give for these inputs: it takes its power from the
// voltage as the rules read it (above 0.0, or its truncation not 0), passes
// the moved buttons and knobs on to the aircraft, writes only its own
// display bytes and sends only its own commands, within their ranges.

// A button or knob byte and the A2A variables it goes to.
struct InputMap {
  uint32_t byte;
  // One input can feed several variables, and each of them has to receive the same value.
  std::vector<uint32_t> indexes;
  int32_t knobVar = -1;  // knobs: A2A offset of the variable the movement is added to
};

struct NonsenseUnit {
  uint32_t code;
  uint32_t size;
  // Both ends of a pair are included, so {58, 58} is a single byte.
  std::vector<std::pair<uint32_t, uint32_t>> written;  // display bytes the step writes (first, last)
  // The allowed commands are a range of enumerators, so a unit's commands must stay next to each
  // other in RadioCmd.
  RadioCmd firstCmd, lastCmd;
  std::vector<uint32_t> a2a;    // A2A indexes the step may write
  std::vector<uint32_t> simIds;  // simulator events it may send
  std::vector<InputMap> inputs;  // what a moved byte writes (buttons: the byte's value)
};

// Includes both ends: Range(125, 140) gives 16 indexes.
std::vector<uint32_t> Range(uint32_t first, uint32_t last) {
  std::vector<uint32_t> v;
  for (uint32_t i = first; i <= last; ++i) v.push_back(i);
  return v;
}

NonsenseUnit Kx155a(int radio) {
  // The two COM/NAV units share one layout. The second one's indexes lie 12 higher, so 68 becomes
  // 80, and its knob variables lie 48 bytes further, so 952 becomes 1000.
  const uint32_t i = 12u * static_cast<uint32_t>(radio);
  const int32_t o = radio == 0 ? 0 : 48;
  NonsenseUnit u{radio == 0 ? 0x2018u : 0x2019u, 142, {{57, 58}, {63, 141}},
                 hostcore::KxCmd(radio, RadioCmd::KxLcdStatus), hostcore::KxCmd(radio, RadioCmd::KxPointStatus),
                 {}, {}, {}};
  // 73 + i is left out on purpose of the check: a write to it fails the test.
  u.a2a = {67 + i, 68 + i, 69 + i, 70 + i, 71 + i, 72 + i, 74 + i, 75 + i, 76 + i, 77 + i, 78 + i};
  u.simIds = radio == 0 ? std::vector<uint32_t>{simid::kCom1RadioHzSet, simid::kCom1StbyRadioHzSet}
                        : std::vector<uint32_t>{simid::kCom2RadioHzSet, simid::kCom2StbyRadioHzSet};
  u.inputs = {{50, {68 + i}}, {51, {69 + i}}, {55, {72 + i}}, {53, {74 + i}}, {54, {75 + i}}, {56, {78 + i}},
              {60, {71 + i}, 952 + o}, {59, {70 + i}, 944 + o}, {62, {77 + i}, 976 + o}, {61, {76 + i}, 968 + o}};
  return u;
}

std::vector<NonsenseUnit> NonsenseUnits() {
  std::vector<NonsenseUnit> units;
  // The input list is empty because this panel's buttons send simulator events, which the sweep
  // counts by id instead.
  units.push_back({0x2017, 70, {{68, 69}}, RadioCmd::Kma26Led, RadioCmd::Kma26Led, {57},
                   {simid::kComReceiveAllToggle, simid::kMarkerSoundToggle, simid::kRadioDme1IdentToggle,
                    simid::kRadioVor1IdentToggle, simid::kRadioVor2IdentToggle, simid::kRadioAdfIdentSet},
                   {}});
  units.push_back(Kx155a(0));
  units.push_back(Kx155a(1));
  std::vector<uint32_t> kap140 = Range(125, 140);
  // 141 and 142 are not in the list, so the autopilot head may not write them.
  for (uint32_t index : {143u, 144u, 145u, 146u}) kap140.push_back(index);
  units.push_back({0x201A, 68, {{59, 59}, {62, 67}}, RadioCmd::Kap140Status, RadioCmd::Kap140Point, kap140, {simid::kAutopilotOff, simid::kApAltVarSetEnglish, simid::kApVsVarSetEnglish},
                   {{49, {135, 125}}, {50, {136, 126}}, {51, {137, 127}}, {52, {138, 128}}, {53, {139, 129}},
                    {54, {140, 130}}, {55, {131}}, {56, {132}}, {57, {143, 133}}, {58, {144, 134}},
                    {60, {145}, 1112}, {61, {146}, 1120}}});
  units.push_back({0x201B, 60, {{58, 58}}, RadioCmd::Kr87Status, RadioCmd::Kr87Standby,
                   {91, 92, 93, 94, 96, 98, 100, 101, 102}, {},
                   {{49, {91}}, {50, {92}}, {51, {93}}, {52, {94}}, {53, {96}}, {54, {98}}, {55, {102}},
                    {57, {101}, 1056}, {56, {100}, 1048}}});
  units.push_back({0x201C, 64, {{54, 63}}, RadioCmd::Kn62aStatus, RadioCmd::Kn62aFrq, {147, 148, 151}, {},
                   {{49, {147}}, {50, {151}}, {51, {148}}}});
  NonsenseUnit kt76c{0x201D, 62, {{61, 61}}, RadioCmd::Kt76cStatus, RadioCmd::Kt76cA2, Range(103, 124), {},
                     {{49, {119}}, {58, {121, 120}}, {59, {123, 122}}, {60, {124}}}};
  // Digit n sits at byte 50 + n and goes to two variables: digit 7 is byte 57 and feeds 118 and
  // 110.
  for (uint32_t n = 0; n < 8; ++n) kt76c.inputs.push_back({50 + n, {111 + n, 103 + n}});
  units.push_back(kt76c);
  return units;
}

bool Written(const NonsenseUnit& u, uint32_t byte) {
  for (const auto& [first, last] : u.written) {
    if (byte >= first && byte <= last) return true;
  }
  return false;
}

// The last value written to an A2A variable; NaN when none was.
double LastA2A(const radiotest::Rig& rig, uint32_t index) {
  // Searches from the end, because a variable can be written in several passes and the latest
  // value is the one to compare.
  for (auto it = rig.link.a2a.rbegin(); it != rig.link.a2a.rend(); ++it) {
    if (it->id == index) return it->value;
  }
  return std::nan("");
}

// NaN does not equal itself, yet with the 0xFF fill a knob variable is NaN and stays NaN after an
// addition, so two NaNs count as the same here.
bool SameDouble(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// The commands' values within the ranges their rules give them.
void ExpectCommandRanges(const radiotest::RecordingDriver& driver) {
  for (const radiotest::DriverCall& c : driver.calls) {
    SCOPED_TRACE(::testing::Message() << "command " << int(c.cmd) << " (" << c.a << ", " << c.b << ")");
    // The enumeration starts with the commands of both COM/NAV units, kKxCmdCount each. The
    // remainder maps the second unit's commands onto the first's, so one set of ranges serves
    // both; -1 marks the other units' commands.
    const int kx = static_cast<int>(c.cmd) < 2 * hostcore::kKxCmdCount ? static_cast<int>(c.cmd) % hostcore::kKxCmdCount
                                                                        : -1;
    switch (kx >= 0 ? static_cast<RadioCmd>(kx) : c.cmd) {
      case RadioCmd::KxLcdStatus: EXPECT_EQ(c.a, 0); break;
      case RadioCmd::KxComChannel: EXPECT_TRUE(c.a >= 0 && c.a <= 32); break;
      case RadioCmd::KxNavStatus: EXPECT_TRUE(c.a >= 0 && c.a <= 4 && c.b >= 0 && c.b <= 31); break;
      case RadioCmd::KxNavTime: EXPECT_TRUE(c.a >= 0 && c.a <= 3590); break;
      case RadioCmd::Kr87Status: EXPECT_EQ(c.a, 0); break;
      case RadioCmd::Kr87Time: EXPECT_TRUE(c.a >= 0 && c.a <= 60); break;  // the run lasts 15 s
      case RadioCmd::Kt76cStatus: EXPECT_TRUE(c.a == 0 || c.a == 1); break;
      case RadioCmd::Kt76cA1: EXPECT_TRUE(c.a == 0 || c.a == 2); break;
      case RadioCmd::Kap140Status: EXPECT_TRUE(c.a == 0 || c.a == 1); break;
      case RadioCmd::Kap140A1: EXPECT_TRUE(c.a >= 0 && c.a <= 6); break;
      case RadioCmd::Kap140A2: EXPECT_TRUE(c.a == 0 || c.a == 1 || c.a == 2 || c.a == 4); break;
      case RadioCmd::Kap140A3: EXPECT_TRUE(c.a >= 1 && c.a <= 4); break;
      case RadioCmd::Kap140A4: EXPECT_TRUE(c.a >= 0 && c.a <= 4); break;
      case RadioCmd::Kap140A5: EXPECT_TRUE(c.a == 0 || c.a == 1); break;
      case RadioCmd::Kn62aStatus: EXPECT_EQ(c.a, 0); break;
      case RadioCmd::Kn62aPoint: EXPECT_TRUE(c.a == 0 || c.a == 0x17 || c.a == 0x09 || c.a == 0x15); break;
      case RadioCmd::Kn62aA1:
      case RadioCmd::Kn62aFrq: EXPECT_TRUE(c.a == 1 || c.a == 2); break;
      case RadioCmd::Kn62aA3: EXPECT_TRUE(c.a >= 0 && c.a <= 99); break;
      // A command without a case has no range to check here; whether the unit may send it at all
      // is checked by the caller.
      default: break;
    }
  }
}

// Only the unit's own commands, A2A variables and events; the bytes outside
// its display bytes as the test set them.
void ExpectOwnOutputsOnly(const NonsenseUnit& u, const radiotest::Rig& rig, const std::vector<uint8_t>& set) {
  for (const radiotest::DriverCall& c : rig.driver.calls) {
    EXPECT_TRUE(c.cmd >= u.firstCmd && c.cmd <= u.lastCmd) << "command " << int(c.cmd);
  }
  for (const radiotest::LinkWrite& w : rig.link.a2a) {
    EXPECT_NE(std::find(u.a2a.begin(), u.a2a.end(), w.id), u.a2a.end()) << "A2A " << w.id;
  }
  for (const radiotest::LinkWrite& w : rig.link.data) {
    EXPECT_NE(std::find(u.simIds.begin(), u.simIds.end(), w.id), u.simIds.end()) << "event " << w.id;
  }
  // Display bytes are skipped since the step rewrites them. A change in any other byte means that
  // the step has overwritten an input.
  for (uint32_t byte = 0; byte < u.size; ++byte) {
    if (!Written(u, byte)) {
      EXPECT_EQ(rig.host[byte], set[byte]) << "byte " << byte;
    }
  }
  ExpectCommandRanges(rig.driver);
}

TEST(RadioStackRobustness, NonsenseRecordsAndBlocks) {
  for (const NonsenseUnit& u : NonsenseUnits()) {
    for (uint8_t fill : {uint8_t{0xFF}, uint8_t{0x7F}, uint8_t{0x80}}) {
      SCOPED_TRACE(::testing::Message() << std::hex << u.code << " fill " << int(fill));
      radiotest::Rig rig{u.code, u.size};
      rig.gNext.fill(fill);
      rig.a2aNext.fill(fill);
      rig.elecNext.fill(fill);
      // The block starts full of set bits as well, so the very first pass sees buttons down and
      // counters moved.
      std::fill(rig.host.begin(), rig.host.end(), fill);
      rig.navaids.answer = {static_cast<int32_t>(0x7F7F7F7F), std::nanf(""), 1e30f};
      // A copy from before the first pass, to tell the test's own bytes from those the unit
      // writes.
      std::vector<uint8_t> set = rig.host;
      // The fills split the units by how they read voltage. 0xFF is NaN: not above 0, but its
      // truncation is not 0. 0x7F passes both checks. 0x80 is a negative near zero and fails both.
      const float volts = rig.A2A<float>(0);                   // every record holds the same bytes
      const bool above0 = volts > 0.0f;                          // only the huge positive number
      const bool truncNot0 = hostcore::RadioTrunc(volts) != 0;  // NaN and the huge number: not 0
      // 12 s in steps of 50 ms outlast the autopilot head's test pattern of about 8 s and the
      // transponder's 4 s self-test.
      rig.Run(12000, 50);
      ExpectOwnOutputsOnly(u, rig, set);
      const std::vector<radiotest::DriverCall> first = rig.driver.calls;
      // Allows the listed commands without requiring them; where one has to be sent, a Last or
      // Count check follows.
      auto only = [&](std::initializer_list<RadioCmd> cmds) {
        for (const radiotest::DriverCall& c : first) {
          EXPECT_NE(std::find(cmds.begin(), cmds.end(), c.cmd), cmds.end()) << "command " << int(c.cmd);
        }
      };

      switch (u.code) {
        case 0x2017: {  // every button pressed once (the first copy), the selector at 2 or above
          for (uint32_t id : {simid::kComReceiveAllToggle, simid::kRadioVor1IdentToggle, simid::kRadioVor2IdentToggle,
                              simid::kMarkerSoundToggle, simid::kRadioDme1IdentToggle, simid::kRadioAdfIdentSet}) {
            EXPECT_EQ(rig.link.CountData(id), 1) << id;
          }
          EXPECT_EQ(rig.link.data.back().value, 0.0);  // the ADF ident was on
          // COM receive-all and every switch on, bit 1 for the selector, the
          // marker bits kept for an unknown state.
          const uint16_t word = static_cast<uint16_t>(fill * 0x101 | 0x00FB);
          EXPECT_EQ(rig.HostBlock<uint16_t>(68), word);
          // The driver gets the word multiplied by the fill, while the block keeps the plain word.
          // Without a voltage above 0.0 the driver gets 0, though the word in the block is still
          // formed.
          EXPECT_EQ(rig.driver.Last(RadioCmd::Kma26Led), above0 ? word * fill : 0);
          break;
        }
        case 0x2018:
        case 0x2019:
          if (!above0) {  // unpowered: the display off, both modes 0
            only({u.firstCmd});
            EXPECT_EQ(rig.HostBlock<uint8_t>(57), 0);
            EXPECT_EQ(rig.HostBlock<uint8_t>(58), 0);
          } else {
            // Even with nonsense in the mode bytes at the start, a powered unit must bring both
            // back into their valid ranges.
            EXPECT_LE(rig.HostBlock<uint8_t>(57), 5);
            EXPECT_LE(rig.HostBlock<uint8_t>(58), 6);
          }
          break;
        case 0x201A:
          if (!truncNot0) {  // unpowered: off, mode 0, point word 0
            only({RadioCmd::Kap140Status, RadioCmd::Kap140Point});
            EXPECT_EQ(rig.driver.Last(RadioCmd::Kap140Point), 0);
            EXPECT_EQ(rig.HostBlock<uint8_t>(59), 0);
            EXPECT_EQ(rig.HostBlock<uint16_t>(66), 0);
          } else {
            EXPECT_LE(rig.HostBlock<uint8_t>(59), 6);
          }
          break;
        case 0x201B:  // on; the active frequency and the annunciators need the voltage above 0
          EXPECT_EQ(rig.driver.Count(RadioCmd::Kr87Active), 0);
          EXPECT_EQ(rig.driver.Count(RadioCmd::Kr87Point), 0);
          if (!truncNot0) {
            EXPECT_EQ(rig.driver.Count(RadioCmd::Kr87Time), 0);
            EXPECT_GE(rig.driver.Count(RadioCmd::Kr87Status), 1);
          }
          break;
        case 0x201C:  // int(voltage) below 1: unpowered, point byte 0
          // This holds for all three fills, the huge positive number included.
          only({RadioCmd::Kn62aStatus, RadioCmd::Kn62aPoint});
          EXPECT_EQ(rig.driver.Last(RadioCmd::Kn62aPoint), 0);
          EXPECT_EQ(rig.HostBlock<uint8_t>(54), 0);
          break;
        case 0x201D:
          if (!truncNot0) {  // unpowered: the display byte 0 but its bits 6-7
            only({RadioCmd::Kt76cStatus, RadioCmd::Kt76cPoint});
            // Only the 0x80 fill gets here, so 0x80 is what remains of the byte.
            EXPECT_EQ(rig.HostBlock<uint8_t>(61), fill & 0xC0);
            EXPECT_EQ(rig.driver.Last(RadioCmd::Kt76cPoint), fill & 0xC0);
          } else {  // no knob position of the five: nothing shown, the display byte as it was
            EXPECT_TRUE(first.empty());
            EXPECT_EQ(rig.HostBlock<uint8_t>(61), fill);
          }
          break;
        default: break;
      }

      // Every button and counter moves over the nonsense.
      rig.Clear();
      // The block and the aircraft record are copied before anything moves, because the expected
      // knob results need the old counter and the old variable.
      const std::vector<uint8_t> before = rig.host;
      const std::array<uint8_t, 1656> a2aBefore = rig.a2aNext;
      // The sum wraps at 256: 0xFF + 49 gives 48. As the offset is never a multiple of 256, each
      // byte differs from its fill. Display bytes inside the range are overwritten too.
      for (uint32_t off = 49; off < std::min<uint32_t>(62, u.size); ++off) rig.SetBlock<uint8_t>(off, static_cast<uint8_t>(fill + off));
      // The snapshot is taken after the changes, so the bytes just moved count as the test's own.
      set = rig.host;
      rig.Run(3000, 50);
      ExpectOwnOutputsOnly(u, rig, set);
      for (const InputMap& in : u.inputs) {
        // Bytes from 62 up were not moved by the loop above, so the knob at byte 62 has no result
        // to compare.
        if (in.byte >= u.size || in.byte > 61) continue;
        for (uint32_t index : in.indexes) {
          double expected = set[in.byte];
          if (in.knobVar >= 0) {
            double var;
            std::memcpy(&var, a2aBefore.data() + in.knobVar, sizeof var);
            // The signed 8-bit difference undoes the wrap: byte 60 goes from 255 to 59, which is
            // -196 and becomes +60. The old value comes from the copy, since the live variable
            // already contains the movement.
            expected = var + static_cast<int8_t>(set[in.byte] - before[in.byte]);
          }
          EXPECT_TRUE(SameDouble(LastA2A(rig, index), expected))
              << "byte " << in.byte << " to A2A " << index << ": " << LastA2A(rig, index) << " for " << expected;
        }
      }
      // An unpowered unit writes and shows nothing more (the transponder
      // keeps its display byte at 0 but bits 6-7).
      const bool unpowered = (u.code == 0x2018 || u.code == 0x2019) ? !above0
                             : (u.code == 0x201A || u.code == 0x201D) ? !truncNot0
                             : u.code == 0x201C;
      // The audio panel and the ADF receiver are not in this condition, so their further output is
      // held only to the table and the ranges.
      if (unpowered) {
        EXPECT_TRUE(rig.driver.calls.empty());
        for (uint32_t byte = 0; byte < u.size; ++byte) {
          // The transponder's byte 61 was moved by the test as well, so the comparison uses its
          // new upper two bits and not those of the fill.
          const uint8_t want = (u.code == 0x201D && byte == 61) ? (set[byte] & 0xC0) : set[byte];
          EXPECT_EQ(rig.host[byte], want) << "byte " << byte;
        }
      }
    }
  }
}

}  // namespace
