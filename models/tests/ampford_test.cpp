// C172R electrical model: table of input records against whole output
// records, worked out from the bus and breaker rules by hand.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "models/ampford.h"
#include "overlap_probe.h"

namespace {

// Input record addressed by raw byte offset rather than by field name, so a shifted field in the
// model's struct shows up as a failing case. It starts all zero, which means no faults, every
// breaker in and every switch off. The setters return the object itself so that calls can be
// chained.
struct In {
  std::array<uint8_t, 176> b{};
  In& U8(int off, uint8_t v = 1) {
    b[off] = v;
    return *this;
  }
  In& U8s(std::initializer_list<int> offs, uint8_t v = 1) {
    for (int o : offs) b[o] = v;
    return *this;
  }
  // Stores the low byte first, as the model reads it on a little-endian machine: 0xBEEF becomes
  // 0xEF, then 0xBE.
  In& U16(int off, uint16_t v) {
    b[off] = static_cast<uint8_t>(v);
    b[off + 1] = static_cast<uint8_t>(v >> 8);
    return *this;
  }
  In& F64(int off, double v) {
    // Copies the bits as they are, so NaN and -0.0 reach the model unchanged.
    std::memcpy(&b[off], &v, 8);
    return *this;
  }
};

// Expected output record, also by byte offset and all zero at the start. Calls apply in order and
// later ones win, so a case can take a full record and then switch off what it loses.
struct Out {
  std::array<uint8_t, 160> b{};
  Out& On(std::initializer_list<int> offs) {
    for (int o : offs) b[o] = 1;
    return *this;
  }
  // Both ends are included: OnRange(26, 36) sets eleven bytes.
  Out& OnRange(int first, int last) {
    for (int o = first; o <= last; ++o) b[o] = 1;
    return *this;
  }
  Out& Off(std::initializer_list<int> offs) {
    for (int o : offs) b[o] = 0;
    return *this;
  }
  Out& OffRange(int first, int last) {
    for (int o = first; o <= last; ++o) b[o] = 0;
    return *this;
  }
  // Also used with 0 to blank a word that a base record has filled.
  Out& U16(int off, uint16_t v) {
    b[off] = static_cast<uint8_t>(v);
    b[off + 1] = static_cast<uint8_t>(v >> 8);
    return *this;
  }
};

// Battery master on, no faults, every breaker in, every other switch off.
In MasterOn() { return In{}.U8(20); }
// Battery available and on line, both main buses, warning group (1, 2, 5),
// essential bus and its equipment, flap motor.
Out MasterOnOut() {
  // Offsets 56 and 7 are main buses 1 and 2, 8 is the flag for either, and 57 is the battery on
  // line. Cases for a failed fuse remove 56 or 7 from this set.
  return Out{}.On({3, 9, 57, 56, 7, 8, 1, 2, 5, 6, 153}).OnRange(26, 36);
}

// Everything switched on: master, alternator, both avionics sides, every
// load switch, second cabin-light condition, ELT, key BOTH, standby switch
// on the indicator position, flaps 3, engine at 2500, the four dimmers.
In AllOn() {
  // Each single-change case below starts from this state, because a lost output only shows if it
  // was on before. The key is 3, not 4, so the starter stays off, and the autopilot is not
  // engaged.
  return In{}
      .U8s({20, 29, 33, 35, 37, 39, 41, 43, 49, 51, 53, 55, 57, 74, 170})
      .U16(22, 3)
      .U16(26, 2)
      .U16(46, 3)
      .U16(162, 11)
      .U16(164, 22)
      .U16(166, 33)
      .U16(168, 44)
      .F64(8, 2500.0);
}
// The two ranges leave a gap at 16 and 17 because those bytes hold the flap position word. Byte
// 60, the starter, and byte 141, the autopilot disconnect, stay 0.
Out AllOnOut() {
  return Out{}
      .OnRange(0, 15)
      .U16(16, 3)
      .OnRange(18, 59)
      .On({137, 138, 152, 153})
      .U16(144, 11)
      .U16(146, 22)
      .U16(148, 33)
      .U16(150, 44);
}

struct Case {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  std::string name;
  In in;
  Out want;
};

// GoogleTest finds this by argument lookup and prints the case name on failure instead of a dump
// of the bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Builds the whole table when the suite is instantiated. Expected records are written out or
// derived from the two base records, never computed by the model.
std::vector<Case> Cases() {
  std::vector<Case> c;
  // The battery is available even with the master off, so bytes 3 and 9 are set in an otherwise
  // dead aircraft.
  c.push_back({"AllZero", In{}, Out{}.On({3, 9})});
  c.push_back({"MasterOn", MasterOn(), MasterOnOut()});
  c.push_back({"MasterOnAvionics", MasterOn().U8s({33, 35}), MasterOnOut().On({10, 11, 138}).OnRange(37, 52)});
  // Switch 33 with bus 2 brings up bytes 45 to 52 only; the next case does the same for switch 35
  // and bytes 37 to 44.
  c.push_back({"AvionicsBus2SideOnly", MasterOn().U8(33), MasterOnOut().On({10, 138}).OnRange(45, 52)});
  c.push_back({"AvionicsBus1SideOnly", MasterOn().U8(35), MasterOnOut().On({11, 138}).OnRange(37, 44)});
  c.push_back({"AllOn", AllOn(), AllOnOut()});

  // Every breaker pulled, one at a time, from the all-on state.
  struct Pull {
    // Offset of the breaker byte in the input; 1 means pulled.
    int k;
    // Output flags that must drop when this breaker is out, including those that depend on it
    // indirectly.
    std::vector<int> off;
    // Offsets of two-byte values that must fall to 0 as well.
    std::vector<int> zeroWords;
  };
  // Some rows reach further than one load. Breaker 2 cuts the warning group and with it the
  // magnetos and the ELT indicator. Breaker 42 also cuts the cabin light copies, 56 the three
  // panel dimmers, and 61 the standby light copies and their dimmer. Breaker 73 drops only byte
  // 52, because a disconnect needs an engaged autopilot.
  const std::vector<Pull> pulls = {
      {2, {0, 1, 2, 5, 58, 59, 152}, {}},
      {25, {4}, {}},
      {30, {137}, {}},
      {32, {10, 45, 46, 47, 48, 49, 50, 51, 52}, {}},
      {34, {11, 37, 38, 39, 40, 41, 42, 43, 44}, {}},
      {36, {12}, {}},
      {38, {13}, {}},
      {40, {14}, {}},
      {42, {15, 53, 54, 55}, {}},
      {44, {153}, {16}},
      {48, {18}, {}},
      {50, {19}, {}},
      {52, {20}, {}},
      {54, {21}, {}},
      {56, {22, 23, 24, 25}, {144, 146, 148}},
      {58, {26}, {}},
      {59, {27, 28}, {}},
      {60, {29, 30}, {}},
      {61, {31, 33, 34, 35, 36}, {150}},
      {62, {32}, {}},
      {63, {37, 38}, {}},
      {64, {39, 40}, {}},
      {65, {41, 42}, {}},
      {66, {43}, {}},
      {67, {44}, {}},
      {68, {45, 46}, {}},
      {69, {47}, {}},
      {70, {48, 49}, {}},
      {71, {50}, {}},
      {72, {51}, {}},
      {73, {52}, {}},
  };
  // Collects one more pulled breaker per pass, for the two cases after the loop.
  In allPulled = AllOn();
  for (const Pull& p : pulls) {
    // A fresh record each time, so that one breaker's losses do not leak into the next case.
    Out want = AllOnOut();
    for (int o : p.off) want.b[o] = 0;
    for (int w : p.zeroWords) want.U16(w, 0);
    c.push_back({"Pulled" + std::to_string(p.k), AllOn().U8(p.k), want});
    // Ideal electrics: the pulled breaker counts as closed.
    c.push_back({"IdealPulled" + std::to_string(p.k), AllOn().U8(p.k).U8(75), AllOnOut()});
    allPulled.U8(p.k);
  }
  // With every breaker out only the battery and the unbreakered main and
  // essential buses stay.
  c.push_back({"AllBreakersPulled", allPulled, Out{}.On({3, 9, 57, 56, 7, 8, 6})});
  // The setter changes its object, so it works on a copy and leaves allPulled alone.
  c.push_back({"AllBreakersPulledIdeal", In(allPulled).U8(75), AllOnOut()});

  // Each fault field from the all-on state.
  c.push_back({"AltFault", AllOn().U8(0), AllOnOut().Off({137})});
  // Bus 2 still feeds the warning group and the essential bus, so those stay on. The alternator
  // stays on line too, since only one fuse has failed.
  c.push_back({"Bus1Fuse", AllOn().U8(1),
               AllOnOut().Off({56, 12, 13, 14, 15, 53, 54, 55, 153, 11}).OffRange(37, 44).U16(16, 0)});
  // The mirror case: bus 2 loads, avionics side 2 and the three panel dimmers go, while bus 1 and
  // its loads stay.
  c.push_back({"Bus2Fuse", AllOn().U8(28),
               AllOnOut().Off({7, 10}).OffRange(18, 25).OffRange(45, 52).U16(144, 0).U16(146, 0).U16(148, 0)});
  // Both fuses: alternator off line, both buses dead; the standby battery on
  // the indicator position does not feed the essential bus.
  c.push_back({"BothBusFuses", AllOn().U8s({1, 28}), Out{}.On({3, 4, 9, 57})});
  c.push_back({"HobbsFault", AllOn().U8(3), AllOnOut().Off({0})});
  c.push_back({"ApAudioPowerFault", AllOn().U8(16), AllOnOut().Off({1})});
  // Byte 152 goes too, because the ELT indicator needs ELT power as well as its switch.
  c.push_back({"EltPowerFault", AllOn().U8(17), AllOnOut().Off({2, 152})});
  c.push_back({"MagnetoFault", AllOn().U8(18), AllOnOut().Off({58, 59})});
  // The alternator keeps every bus alive here, so only the battery flags and the magnetos drop.
  c.push_back({"BatteryFault", AllOn().U8(19), AllOnOut().Off({3, 9, 57, 58, 59})});
  c.push_back({"BatteryFaultBypassed", AllOn().U8s({19, 21}), AllOnOut()});
  c.push_back({"StandbyBatteryFault", AllOn().U8(24), AllOnOut().Off({4})});
  c.push_back({"WarnPowerFault", AllOn().U8(31), AllOnOut().Off({5})});

  // Power sources.
  c.push_back({"AlternatorAlone", In{}.U8(29), MasterOnOut().Off({57}).On({137})});
  // With both fuses failed the alternator itself goes off line, so byte 137 is missing as well as
  // the buses.
  c.push_back({"BothFusesAlternatorAlone", In{}.U8s({1, 28, 29}), Out{}.On({3, 9})});
  // The only cases with an empty expected record are this one and BypassWithoutMaster: a faulty
  // battery without a working bypass clears even bytes 3 and 9.
  c.push_back({"BatteryFaultMaster", In{}.U8s({19, 20}), Out{}});
  c.push_back({"BatteryFaultMasterBypass", In{}.U8s({19, 20, 21}), MasterOnOut()});
  // The bypass does nothing until the master is on.
  c.push_back({"BypassWithoutMaster", In{}.U8s({19, 21}), Out{}});
  // Alternator powers the buses, but ignition needs the battery.
  c.push_back({"BatteryFaultAlternatorKeyBoth", In{}.U8s({19, 29}).U16(22, 3),
               MasterOnOut().Off({3, 9, 57}).On({137})});
  // The avionics switches are off in this base state, so only the bus and the flap motor are lost.
  c.push_back({"Bus1FuseOnly", MasterOn().U8(1), MasterOnOut().Off({56, 153})});
  c.push_back({"Bus2FuseOnly", MasterOn().U8(28), MasterOnOut().Off({7})});

  // Hobbs meter.
  c.push_back({"Rpm1999_9", MasterOn().F64(8, 1999.9), MasterOnOut()});
  // Exactly on the limit, which counts as running; the case above sits just under it.
  c.push_back({"Rpm2000", MasterOn().F64(8, 2000.0), MasterOnOut().On({0})});
  c.push_back({"RpmNaN", MasterOn().F64(8, std::numeric_limits<double>::quiet_NaN()), MasterOnOut()});
  // Infinity passes the comparison, unlike NaN in the case before.
  c.push_back({"RpmInfinite", MasterOn().F64(8, std::numeric_limits<double>::infinity()), MasterOnOut().On({0})});
  c.push_back({"Rpm2500NoPower", In{}.F64(8, 2500.0), Out{}.On({3, 9})});
  // The engine is fast enough, but without warning group power byte 0 stays off along with 1, 2
  // and 5.
  c.push_back({"Rpm2500WarnPulled", MasterOn().F64(8, 2500.0).U8(2), MasterOnOut().Off({1, 2, 5})});

  // Standby battery without main power.
  const Out stbyEss = Out{}.On({3, 9, 6}).OnRange(26, 36);
  c.push_back({"StandbyArmed", In{}.U16(26, 1), stbyEss});
  // The panel dimmer at 168 passes through because its lights are on the essential bus. The 7 at
  // 162 is dropped, since the panel lights need main bus 2.
  c.push_back({"StandbyArmedDimmer", In{}.U16(26, 1).U16(168, 500).U16(162, 7), Out(stbyEss).U16(150, 500)});
  // In position 2 the standby battery lights its indicator but does not feed the essential bus.
  c.push_back({"StandbyIndicator", In{}.U16(26, 2), Out{}.On({3, 9, 4})});
  c.push_back({"StandbyArmedFault", In{}.U16(26, 1).U8(24), Out{}.On({3, 9})});
  c.push_back({"StandbyIndicatorBreaker", In{}.U16(26, 2).U8(25), Out{}.On({3, 9})});
  c.push_back({"StandbyArmedBreakerIdeal", In{}.U16(26, 1).U8s({25, 75}), stbyEss});
  // A position other than 1 or 2 does nothing.
  c.push_back({"StandbyPosition3", In{}.U16(26, 3), Out{}.On({3, 9})});

  // Ignition key.
  c.push_back({"KeyRight", MasterOn().U16(22, 1), MasterOnOut().On({58})});
  c.push_back({"KeyLeft", MasterOn().U16(22, 2), MasterOnOut().On({59})});
  c.push_back({"KeyBoth", MasterOn().U16(22, 3), MasterOnOut().On({58, 59})});
  // The start position keeps both magnetos on and adds the starter at 60.
  c.push_back({"KeyStart", MasterOn().U16(22, 4), MasterOnOut().On({58, 59, 60})});
  c.push_back({"KeyOutOfRange", MasterOn().U16(22, 5), MasterOnOut()});
  // The key is compared as a whole 16-bit number, so 256 matches no position.
  c.push_back({"KeyHighByteOnly", MasterOn().U16(22, 0x0100), MasterOnOut()});
  // A magneto fault blocks the starter as well.
  c.push_back({"KeyStartMagnetoFault", MasterOn().U16(22, 4).U8(18), MasterOnOut()});
  c.push_back({"KeyStartNoPower", In{}.U16(22, 4), Out{}.On({3, 9})});

  // Autopilot disconnect.
  const In ap = MasterOn().U8s({33, 35, 158});
  // Autopilot powered and engaged with no reason to disconnect, so byte 141 is 0. The cases below
  // add one reason each.
  const Out apOut = MasterOnOut().On({10, 11, 138}).OnRange(37, 52);
  c.push_back({"ApEngaged", ap, apOut});
  // Loss of power alone raises the disconnect flag, with no button pressed.
  c.push_back({"ApBreakerPulled", In(ap).U8(73), Out(apOut).Off({52}).On({141})});
  c.push_back({"ApTrimRocker1", In(ap).U16(156, 1), Out(apOut).On({141})});
  c.push_back({"ApTrimRocker2", In(ap).U16(156, 2), Out(apOut).On({141})});
  c.push_back({"ApTrimRocker3", In(ap).U16(156, 3), apOut});
  c.push_back({"ApTrimFlagRising", In(ap).U8(159), Out(apOut).On({141})});
  c.push_back({"ApDisconnectButton", In(ap).U8(155), Out(apOut).On({141})});
  // Several reasons to disconnect at once, but the autopilot is not engaged, so 141 stays 0.
  c.push_back({"ApNotEngagedButton", MasterOn().U8s({33, 35, 155, 73}).U16(156, 1),
               Out(apOut).Off({52})});
  // Engaged with every bus dead still counts as a disconnect.
  c.push_back({"ApEngagedNoPower", In{}.U8(158), Out{}.On({3, 9, 141})});

  // ELT indicator, cabin light copies, flaps, dimmers.
  c.push_back({"EltSwitch", MasterOn().U8(170), MasterOnOut().On({152})});
  c.push_back({"EltSwitchFault", MasterOn().U8s({170, 17}), MasterOnOut().Off({2})});
  c.push_back({"EltSwitchNoPower", In{}.U8(170), Out{}.On({3, 9})});
  // Bytes 53 and 55 need both inputs, while 54 follows the cabin light alone, as the next case
  // shows.
  c.push_back({"CabinWithSecondCondition", MasterOn().U8s({43, 74}), MasterOnOut().On({15, 53, 54, 55})});
  c.push_back({"CabinAlone", MasterOn().U8(43), MasterOnOut().On({15, 54})});
  c.push_back({"SecondConditionAlone", MasterOn().U8(74), MasterOnOut()});
  c.push_back({"Flaps2", MasterOn().U16(46, 2), MasterOnOut().U16(16, 2)});
  // The switch still asks for position 2, but with the breaker at 44 pulled the word reads 0.
  c.push_back({"Flaps2NoMotor", MasterOn().U16(46, 2).U8(44), MasterOnOut().Off({153})});
  c.push_back({"DimmersPanelLightsOff", MasterOn().U16(162, 100).U16(164, 200).U16(166, 300).U16(168, 400),
               MasterOnOut().U16(150, 400)});
  // The value 0xFFFF shows that all sixteen bits come through.
  c.push_back({"DimmersPanelLightsOn",
               MasterOn().U8(57).U16(162, 100).U16(164, 200).U16(166, 300).U16(168, 0xFFFF),
               MasterOnOut().On({22, 23, 24, 25}).U16(144, 100).U16(146, 200).U16(148, 300).U16(150, 0xFFFF)});
  // A switch byte counts as set for any value but 0; the model writes 1.
  c.push_back({"SwitchByteValue0x80", In{}.U8(20, 0x80).U8(37, 0xFF), MasterOnOut().On({12})});

  // Pass-through, unpowered.
  In pass;
  // Values that a conversion or a numeric comparison could hide: -0.0 equals 0.0 and NaN equals
  // nothing. The records are therefore compared byte by byte.
  const double values[9] = {0.25, -1.0, 0.875, 1e-300, -0.0, 123456.789, -0.5, 1.0,
                            std::numeric_limits<double>::quiet_NaN()};
  Out passOut = Out{}.On({3, 9});
  // Nine doubles move from input offset 80 + 8k to output offset 64 + 8k, so the last one goes
  // from 144 to 128.
  for (int k = 0; k < 9; ++k) {
    pass.F64(80 + 8 * k, values[k]);
    std::memcpy(&passOut.b[64 + 8 * k], &values[k], 8);
  }
  // Flags 152, 153 and 154 come out at 136, 139 and 140, and the word at 160 comes out at 142.
  pass.U8s({152, 153, 154}).U16(160, 0xBEEF);
  passOut.On({136, 139, 140}).U16(142, 0xBEEF);
  c.push_back({"PassThrough", pass, passOut});
  return c;
}

class C172RTable : public ::testing::TestWithParam<Case> {};

// Lists every differing byte with its offset and both values, so one failure shows the full set of
// wrong outputs.
std::string Diff(const std::array<uint8_t, 160>& got, const std::array<uint8_t, 160>& want) {
  std::string s;
  for (size_t k = 0; k < got.size(); ++k) {
    if (got[k] != want[k]) {
      s += " [" + std::to_string(k) + "] got " + std::to_string(got[k]) + " want " + std::to_string(want[k]) + ";";
    }
  }
  return s;
}

TEST_P(C172RTable, OutputRecord) {
  const Case& c = GetParam();
  std::array<uint8_t, 160> out;
  out.fill(0xA5);  // every byte must be written
  ASSERT_EQ(AMPFORD_Calculate(c.in.b.data(), out.data()), 0);
  // Compares the whole record, so a flag that comes on by mistake fails just like one that is
  // missing.
  EXPECT_TRUE(out == c.want.b) << Diff(out, c.want.b);
}

INSTANTIATE_TEST_SUITE_P(Cases, C172RTable, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& i) { return i.param.name; });

TEST(C172R, NoStateSurvivesAStep) {
  std::array<uint8_t, 160> out{};
  ASSERT_EQ(AMPFORD_Calculate(AllOn().b.data(), out.data()), 0);
  // Reuses the same buffer after a step that set nearly everything, so any leftover flag would
  // show.
  ASSERT_EQ(AMPFORD_Calculate(In{}.b.data(), out.data()), 0);
  EXPECT_TRUE(out == Out{}.On({3, 9}).b);
}

TEST(C172R, ReservedInputBytesAreNotRead) {
  In in = MasterOn();
  // These offsets belong to no input field. Filling them with 0xFF must leave the result of
  // MasterOn unchanged.
  for (int k : {4, 5, 6, 7, 45, 76, 77, 78, 79, 171, 172, 173, 174, 175}) in.U8(k, 0xFF);
  std::array<uint8_t, 160> out{};
  ASSERT_EQ(AMPFORD_Calculate(in.b.data(), out.data()), 0);
  EXPECT_TRUE(out == MasterOnOut().b);
}

TEST(C172R, NullPointersAreRefused) {
  std::array<uint8_t, 160> out;
  // A pattern the model would not write, so any write by a refused call is visible.
  out.fill(0x5A);
  const std::array<uint8_t, 160> before = out;
  EXPECT_EQ(AMPFORD_Calculate(nullptr, out.data()), 87);
  EXPECT_TRUE(out == before);
  EXPECT_EQ(AMPFORD_Calculate(In{}.b.data(), nullptr), 87);
  EXPECT_EQ(AMPFORD_Calculate(nullptr, nullptr), 87);
  EXPECT_EQ(AMPFORD_ClearAllFault(nullptr), 87);
}

TEST(C172R, ClearAllFaultClearsExactlyTheFaultFields) {
  std::array<uint8_t, 176> rec;
  // Starting from 0xFF shows both sides: the fault bytes must become 0 and all others must keep
  // their value.
  rec.fill(0xFF);
  ASSERT_EQ(AMPFORD_ClearAllFault(rec.data()), 0);
  for (int k = 0; k < 176; ++k) {
    // Written out here on purpose instead of taken from kC172RFaultOffsets, so a wrong entry in
    // that table cannot confirm itself.
    const bool fault = k == 0 || k == 1 || k == 3 || k == 16 || k == 17 || k == 18 || k == 19 || k == 24 ||
                       k == 28 || k == 31;
    EXPECT_EQ(rec[k], fault ? 0 : 0xFF) << "byte " << k;
  }
}

TEST(C172R, ClearAllFaultRestoresTheHealthyOutput) {
  // Sets all ten fault bytes at once; after clearing, the output must match the state that never
  // had a fault.
  In faulty = AllOn().U8s({0, 1, 3, 16, 17, 18, 19, 24, 28, 31});
  ASSERT_EQ(AMPFORD_ClearAllFault(faulty.b.data()), 0);
  std::array<uint8_t, 160> out{};
  ASSERT_EQ(AMPFORD_Calculate(faulty.b.data(), out.data()), 0);
  EXPECT_TRUE(out == AllOnOut().b) << Diff(out, AllOnOut().b);
}

TEST(C172R, OverlappingCallIsRefusedAsBusy) {
  const In outerIn = AllOn();
  // The outer call reads its input through the probe, which lets the inner call run while the
  // outer one is still in progress.
  models_test::OverlapProbe probe(outerIn.b.data(), outerIn.b.size());
  ASSERT_TRUE(probe.ok());
  std::array<uint8_t, 160> outerOut{}, innerOut;
  innerOut.fill(0xC3);
  const std::array<uint8_t, 160> innerBefore = innerOut;
  int outerResult = -1, innerResult = -1;
  const bool overlapped = probe.Run(
      [&] { outerResult = AMPFORD_Calculate(static_cast<const uint8_t*>(probe.input()), outerOut.data()); },
      [&] { innerResult = AMPFORD_Calculate(MasterOn().b.data(), innerOut.data()); });
  // Without a real overlap the busy result below would prove nothing, so the test stops here.
  ASSERT_TRUE(overlapped);
  EXPECT_EQ(innerResult, 329);
  // The refused call must leave its output buffer as it was.
  EXPECT_TRUE(innerOut == innerBefore);
  EXPECT_EQ(outerResult, 0);
  // The outer step must finish with its own inputs, undisturbed by the refused call.
  EXPECT_TRUE(outerOut == AllOnOut().b) << Diff(outerOut, AllOnOut().b);
  // The busy flag is released after the step.
  EXPECT_EQ(AMPFORD_Calculate(MasterOn().b.data(), innerOut.data()), 0);
  EXPECT_TRUE(innerOut == MasterOnOut().b);
}

TEST(C172R, ExportsAndVersion) {
  // Loads the built library by path, so the lookups below test the exported names themselves and
  // not just what the linker resolved for this program.
  void* lib = dlopen(FTD_TEST_LIB_DIR "/libAmpford.so", RTLD_NOW);
  ASSERT_NE(lib, nullptr) << dlerror();
  for (const char* name : {"AMPFORD_Calculate", "AMPFORD_ClearAllFault"}) {
    EXPECT_NE(dlsym(lib, name), nullptr) << name;
  }
  void* model = dlsym(lib, "AMPFORD_GetModelVersion");
  void* dll = dlsym(lib, "AMPFORD_GetDllVersion");
  ASSERT_NE(model, nullptr);
  // Equal addresses prove an alias; two separate functions with the same result would fail here.
  EXPECT_EQ(model, dll);  // one function under two names
  EXPECT_EQ(reinterpret_cast<uint32_t (*)()>(model)(), 0x01000000u);
  EXPECT_EQ(AMPFORD_GetDllVersion(), 0x01000000u);
  // The pointers from dlsym must not be used after this point.
  dlclose(lib);
}

}  // namespace
