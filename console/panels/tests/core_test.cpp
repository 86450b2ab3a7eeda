// The panel page core: block bytes to label texts and colours for every
// label table, folding, the flaps band and presets, the trim and travel-time
// arithmetic and the breaker maps.
#include <gtest/gtest.h>
#include <testsupport/param_names.h>

#include <set>

#include "page_test_support.h"
#include "panels/page_core.h"
#include "panels/test_tables.h"

namespace panels {
namespace {

using testing::Record;

// Set16 stores the low byte first: 0x1234 at offset 50 puts 0x34 in byte 50 and 0x12 in byte 51,
// which is why U8(51) gives 0x12. Byte 48 holds 0x28, binary 0010 1000, so bits 3 and 5 are set
// and bit 4 between them is clear.
TEST(BlockViewTest, ReadsInsideTheBlockOnly) {
  Record r;
  r.Set16(1002, 50, 0x1234);
  r.Set(1002, 48, 0x28);
  const BlockView v(r.record, 1002);
  EXPECT_EQ(v.U16(50), 0x1234);
  EXPECT_EQ(v.U8(51), 0x12);
  EXPECT_TRUE(v.Bit(48, 3));
  EXPECT_FALSE(v.Bit(48, 4));
  EXPECT_TRUE(v.Bit(48, 5));
  // The throttle block is 90 bytes: the last word is 88, nothing beyond.
  r.Set(1002, 89, 7);
  // Byte 88 is still 0 and byte 89 is the high half, so the word is 7 << 8 = 1792. A word at 89
  // would need byte 90 as well, and the whole read then gives 0 rather than the 7 that does lie
  // inside.
  EXPECT_EQ(v.U16(88), 7 << 8);
  EXPECT_EQ(v.U16(89), 0);
  EXPECT_EQ(v.U8(90), 0);
  EXPECT_EQ(v.U8(-1), 0);
  EXPECT_FALSE(v.Bit(48, 8));
  // A view on an unknown block type reports itself invalid but can still be read, giving 0, so
  // callers need no check before reading.
  EXPECT_FALSE(BlockView(r.record, 999).Valid());
  EXPECT_EQ(BlockView(r.record, 999).U16(0), 0);
}

// Every label of a table for a value: text and colour after one refresh.
struct LabelCase {
  const char* name;
  std::vector<LabelBinding> (*table)();
  int control;
  Field field;
  int value;
  // Any non-zero number sets bit 7 of byte 48 in block 1006 ahead of the refresh under test; the
  // number itself is not written.
  int linkedValue;  // the fuel cut bit for the fuel selector
  const char* text;
  Colour colour;
};

class LabelTableTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(LabelTableTest, BlockValueGivesTextAndColour) {
  const LabelCase& c = GetParam();
  Record r;
  LabelSet set(c.table());
  // A value is first set to something known (0 for every table), then to
  // the case's value.
  set.Refresh(r.Source());
  if (c.linkedValue != 0) r.Set(1006, 48, 0x80);
  // A bit field's value is shifted into place and written as the whole byte: 1 at bit 6 becomes
  // 0x40, with the other bits of that byte 0. A U8 field is written as it stands.
  if (c.field.width == Width::Bit) {
    r.Set(c.field.type, c.field.offset, static_cast<uint8_t>(c.value << c.field.bit));
  } else {
    r.Set(c.field.type, c.field.offset, static_cast<uint8_t>(c.value));
  }
  // For a row with value 0, such as "ALT off", nothing has changed since the first refresh, so the
  // row checks the view the label starts with.
  set.Refresh(r.Source());
  EXPECT_EQ(set.ViewOf(c.control).text, c.text) << c.name;
  EXPECT_EQ(ColourName(set.ViewOf(c.control).colour), std::string(ColourName(c.colour))) << c.name;
  // The cache takes the raw value even where the table has no text for it: "standby 3 keeps" still
  // shows OFF, yet its cache must read 3.
  EXPECT_EQ(set.Cache(c.control), c.value) << c.name;
}

const Field kBit483{1001, 48, Width::Bit, 3};
// Control ids repeat between tables (1150 is in both the switch and the breaker panel), so a row
// needs its table as well as its id. Rows named "keeps" use a value without a text of its own: the
// starting text stays and the colour goes to Default. The two "fuel 4" rows differ just in the cut
// bit, which turns grey into yellow.
INSTANTIATE_TEST_SUITE_P(
    Tables, LabelTableTest,
    ::testing::Values(
        LabelCase{"ALT on", SwitchPanelLabels, 1148, kBit483, 1, 0, "   ALT    ON", Colour::Green},
        LabelCase{"ALT off", SwitchPanelLabels, 1148, kBit483, 0, 0, "   ALT    OFF", Colour::Grey},
        LabelCase{"BUS 2 on", SwitchPanelLabels, 1155, {1001, 48, Width::Bit, 6}, 1, 0, "  BUS      2      ON",
                  Colour::Green},
        LabelCase{"cabin lamp", SwitchPanelLabels, 1163, {1001, 49, Width::Bit, 6}, 1, 0, "CABIN LG", Colour::Green},
        LabelCase{"standby test", SwitchPanelLabels, 1150, {1001, 51, Width::U8}, 2, 0, "TEST", Colour::Cyan},
        LabelCase{"standby 3 keeps", SwitchPanelLabels, 1150, {1001, 51, Width::U8}, 3, 0, "OFF", Colour::Default},
        LabelCase{"magneto both", BreakerPanelLabels, 1150, {1003, 54, Width::U8}, 3, 0, "BOTH", Colour::Magenta},
        LabelCase{"magneto start", BreakerPanelLabels, 1150, {1003, 54, Width::U8}, 4, 0, "START", Colour::Green},
        LabelCase{"magneto 5 keeps", BreakerPanelLabels, 1150, {1003, 54, Width::U8}, 5, 0, "OFF", Colour::Default},
        LabelCase{"breaker tripped", BreakerPanelLabels, 1176, {1003, 49, Width::Bit, 5}, 1, 0, "BCN LT",
                  Colour::Grey},
        LabelCase{"cabin caption", BreakerPanelLabels, 1178, {1003, 49, Width::Bit, 7}, 1, 0, "CABIN LTS/PWR",
                  Colour::Grey},
        LabelCase{"GA", ThrottlePanelLabels, 1207, {1002, 48, Width::Bit, 4}, 1, 0, "GA", Colour::Green},
        LabelCase{"ptt", YokeLabels, 1371, {1004, 48, Width::Bit, 5}, 1, 0, "Push To Talk", Colour::Green},
        LabelCase{"trim down", YokeLabels, 1367, {1004, 50, Width::U8}, 1, 0, "Trim DOWN", Colour::Green},
        LabelCase{"trim up", YokeLabels, 1368, {1004, 51, Width::U8}, 2, 0, "Trim UP", Colour::Blue},
        LabelCase{"trim 3 grey", YokeLabels, 1368, {1004, 51, Width::U8}, 3, 0, "Trim", Colour::Grey},
        LabelCase{"parking", RudderLabels, 1224, {1005, 48, Width::Bit, 3}, 1, 0, "Parking Brake", Colour::Green},
        LabelCase{"fuel both", TrimLabels, 1361, {1006, 68, Width::U8}, 2, 0, "Fuel Select BOTH", Colour::Green},
        LabelCase{"fuel right", TrimLabels, 1361, {1006, 68, Width::U8}, 3, 0, "Fuel Select RIGHT", Colour::Cyan},
        LabelCase{"fuel 4 no cut", TrimLabels, 1361, {1006, 68, Width::U8}, 4, 0, "Fuel Select OFF", Colour::Grey},
        LabelCase{"fuel 4 cut", TrimLabels, 1361, {1006, 68, Width::U8}, 4, 1, "Fuel Select OFF", Colour::Yellow},
        LabelCase{"fuel cut", TrimLabels, 2382, {1006, 48, Width::Bit, 7}, 1, 0, "Fuel Cut", Colour::Yellow}),
    testsupport::NameMember{});

TEST(LabelSetTest, ChangesOnlyOnChangeAndKeepsTheTextOfUnknownValues) {
  Record r;
  LabelSet set(SwitchPanelLabels());
  EXPECT_TRUE(set.Refresh(r.Source()).empty());  // caches start at 0 like the block
  r.Set(1001, 51, 1);
  EXPECT_EQ(set.Refresh(r.Source()), std::vector<int>{1150});
  EXPECT_TRUE(set.Refresh(r.Source()).empty());
  r.Set(1001, 51, 7);
  // 7 has no text, so "ON" stays from the step before, but the control is still reported as
  // changed because its colour drops to Default.
  EXPECT_EQ(set.Refresh(r.Source()), std::vector<int>{1150});
  EXPECT_EQ(set.ViewOf(1150).text, "ON");
  EXPECT_EQ(set.ViewOf(1150).colour, Colour::Default);
}

// The selector's colour depends on two fields: its own byte 68 and the cut bit in byte 48.
// Position 9 is never rewritten here, so both later repaints of 1361 come from the cut bit alone.
TEST(LabelSetTest, FuelCutRepaintsTheSelector) {
  Record r;
  LabelSet set(TrimLabels());
  r.Set(1006, 68, 9);
  set.Refresh(r.Source());
  EXPECT_EQ(set.ViewOf(1361).colour, Colour::Grey);
  r.Set(1006, 48, 0x80);
  // The order matters to this comparison: the cut label comes first, then the selector that is
  // repainted because of it.
  EXPECT_EQ(set.Refresh(r.Source()), (std::vector<int>{2382, 1361}));
  EXPECT_EQ(set.ViewOf(1361).colour, Colour::Yellow);
  r.Set(1006, 48, 0);
  set.Refresh(r.Source());
  EXPECT_EQ(set.ViewOf(1361).colour, Colour::Grey);
  EXPECT_EQ(set.ViewOf(2382).colour, Colour::Grey);
}

// Values reach this label through Update, without a block. It follows the same change rule as
// Refresh: a repeated 5 returns an empty list, so nothing would be redrawn.
TEST(LabelSetTest, EltSwitchIsGreenForAnyNonZeroAnswer) {
  LabelSet set(EltLabels());
  EXPECT_EQ(set.ViewOf(1357).colour, Colour::Grey);
  EXPECT_EQ(set.Update(1357, 5), std::vector<int>{1357});
  EXPECT_EQ(set.ViewOf(1357).colour, Colour::Green);
  EXPECT_EQ(set.ViewOf(1357).text, "ELT Switch");
  EXPECT_TRUE(set.Update(1357, 5).empty());
  set.Update(1357, 0);
  EXPECT_EQ(set.ViewOf(1357).colour, Colour::Grey);
}

// 0x10 is bit 4 alone and touches no label. 0x30 adds bit 5, and just that bit's label, 1176, is
// reported.
TEST(LabelSetTest, BreakerPanelByte49Bit4ChangesNothing) {
  Record r;
  LabelSet set(BreakerPanelLabels());
  r.Set(1003, 49, 0x10);
  EXPECT_TRUE(set.Refresh(r.Source()).empty());
  r.Set(1003, 49, 0x30);
  EXPECT_EQ(set.Refresh(r.Source()), std::vector<int>{1176});
}

// ViewOf and Cache look a label up by control id, so a duplicate within one table would make the
// lookup ambiguous. insert().second is false for an id already seen.
TEST(LabelSetTest, ControlsAreUniquePerTable) {
  for (auto table : {SwitchPanelLabels, BreakerPanelLabels, ThrottlePanelLabels, YokeLabels, RudderLabels, TrimLabels}) {
    std::set<int> seen;
    for (const LabelBinding& b : table()) EXPECT_TRUE(seen.insert(b.control).second) << b.control;
  }
}

// Fold takes min, max, the low and high edge of the centre band, then the value. The band here is
// 2100 - 1900 = 200 wide and is cut out of the range, so max becomes 3900 - 200 = 3700. Values up
// to 1900 stay, values inside the band become 1900, and values above it lose 200: 2101 gives 1901
// and 3000 gives 2800.
TEST(FoldTest, CentreBandShowsAsOnePoint) {
  const BarTarget low = Fold(100, 3900, 1900, 2100, 1000);
  EXPECT_EQ(low.min, 100);
  EXPECT_EQ(low.max, 3700);
  EXPECT_EQ(low.value, 1000);
  EXPECT_EQ(Fold(100, 3900, 1900, 2100, 1899).value, 1899);
  EXPECT_EQ(Fold(100, 3900, 1900, 2100, 1900).value, 1900);
  EXPECT_EQ(Fold(100, 3900, 1900, 2100, 2000).value, 1900);
  EXPECT_EQ(Fold(100, 3900, 1900, 2100, 2100).value, 1900);
  EXPECT_EQ(Fold(100, 3900, 1900, 2100, 2101).value, 1901);
  EXPECT_EQ(Fold(100, 3900, 1900, 2100, 3000).value, 2800);
}

// Folding needs min, low edge, high edge and max in rising order. The four rows break that in
// turn: band edges swapped, low edge under min, high edge over max, and min over max. The range
// and value must then come back untouched.
TEST(FoldTest, UnsoundCalibrationShowsTheRawValue) {
  for (auto [min, max, cl, ch] : std::vector<std::array<int, 4>>{
           {100, 3900, 2100, 1900}, {100, 3900, 50, 2100}, {100, 3900, 1900, 4000}, {3900, 100, 1900, 2100}}) {
    const BarTarget t = Fold(min, max, cl, ch, 3000);
    EXPECT_EQ(t.min, min);
    EXPECT_EQ(t.max, max);
    EXPECT_EQ(t.value, 3000);
  }
}

// The pitch bar takes its value from word 52, its range from 56 and 58 and its centre band from 60
// and 62, so 3000 is folded to 2800. The throttle bar has no centre band: its value at 50 and its
// range at 54 and 56 pass through unchanged.
TEST(BarTest, TargetsReadTheirWords) {
  Record r;
  r.Set16(1004, 52, 3000);
  r.Set16(1004, 56, 100);
  r.Set16(1004, 58, 3900);
  r.Set16(1004, 60, 1900);
  r.Set16(1004, 62, 2100);
  const BarTarget pitch = TargetOf(PitchBar(), BlockView(r.record, 1004));
  EXPECT_EQ(pitch.min, 100);
  EXPECT_EQ(pitch.max, 3700);
  EXPECT_EQ(pitch.value, 2800);
  r.Set16(1002, 50, 700);
  r.Set16(1002, 54, 10);
  r.Set16(1002, 56, 4000);
  const BarTarget throttle = TargetOf(ThrottleBar(), BlockView(r.record, 1002));
  EXPECT_EQ(throttle.value, 700);
  EXPECT_EQ(throttle.max, 4000);
}

// A lever exactly on a threshold belongs to no band and gives nullopt; one count to either side
// decides it. The threshold between two positions is their midpoint, for example (1000 + 2000) / 2
// = 1500.
TEST(FlapsTest, BandsAndThresholds) {
  // UP 1000, 10° 2000, 20° 3000, FULL 4000: thresholds 1500, 2500, 3500.
  const int up = 1000, ten = 2000, twenty = 3000, full = 4000;
  EXPECT_EQ(SelectFlapsBand(1499, up, ten, twenty, full), kFlapsUp);
  EXPECT_EQ(SelectFlapsBand(1500, up, ten, twenty, full), std::nullopt);
  EXPECT_EQ(SelectFlapsBand(1501, up, ten, twenty, full), kFlaps10);
  EXPECT_EQ(SelectFlapsBand(2500, up, ten, twenty, full), std::nullopt);
  EXPECT_EQ(SelectFlapsBand(2600, up, ten, twenty, full), kFlaps20);
  EXPECT_EQ(SelectFlapsBand(3500, up, ten, twenty, full), std::nullopt);
  EXPECT_EQ(SelectFlapsBand(3501, up, ten, twenty, full), kFlapsFull);
  // Integer midpoints truncate toward zero, also for a falling lever.
  EXPECT_EQ(FlapsThreshold(1000, 1003), 1001);
  // The order of the arguments matters for odd distances. Starting from 1003, half of -3 truncates
  // to -1 and gives 1002, whereas halving the sum 2003 would give 1001.
  EXPECT_EQ(FlapsThreshold(1003, 1000), 1002);
  EXPECT_STREQ(FlapsBandText(kFlaps20), "20°");
  EXPECT_EQ(FlapsBandColour(kFlapsUp), Colour::FlapsGreen);
  EXPECT_EQ(FlapsBandColour(kFlapsFull), Colour::Magenta);
}

// A preset lies a fixed share of the way from the first position to the second. The 10° results
// fit 0.48: 1000 + 2000 * 0.48 = 1960. The 20° result fits 0.76. With the ends swapped the
// distance is negative, and 3000 - 960 = 2040.
TEST(FlapsTest, Presets) {
  EXPECT_EQ(FlapsPreset(1000, 3000, kFlaps10Factor), 1960);
  EXPECT_EQ(FlapsPreset(1000, 3000, kFlaps20Factor), 2520);
  EXPECT_EQ(FlapsPreset(500, 3500, kFlaps10Factor), 1940);
  EXPECT_EQ(FlapsPreset(3000, 1000, kFlaps10Factor), 2040);
}

TEST(TrimTest, ButtonsStayInsideTheCalibratedRange) {
  // The centre is 3600, not the midpoint 3800 of this range. A range that starts above it, at
  // 5000, pulls the result up to its lower end.
  EXPECT_EQ(TrimCenter(200, 7400), 3600);
  EXPECT_EQ(TrimCenter(5000, 7400), 5000);
  EXPECT_EQ(TrimNoseDown(200, 7400), 200);
  EXPECT_EQ(TrimNoseUp(200, 7400), 7400);
  // An all-zero, reversed or zero-width range gives no position at all, so a caller has nothing to
  // send for an uncalibrated trim.
  for (auto [lo, hi] : std::vector<std::pair<int, int>>{{0, 0}, {7400, 200}, {300, 300}}) {
    EXPECT_EQ(TrimCenter(lo, hi), std::nullopt);
    EXPECT_EQ(TrimNoseDown(lo, hi), std::nullopt);
    EXPECT_EQ(TrimNoseUp(lo, hi), std::nullopt);
    EXPECT_EQ(TrimTargetOf("1000", lo, hi).position, std::nullopt);
  }
}

// The shown text is filled in when the typed number had to be replaced, and stays empty when it
// was usable. Empty input ends at the lower limit, and a number too long for an integer saturates
// at the upper one.
TEST(TrimTest, TargetPositionIsClampedAndShown) {
  const TrimTarget big = TrimTargetOf("70000", 200, 7400);
  EXPECT_EQ(big.position, 7400);
  EXPECT_EQ(big.shown, "7400");
  const TrimTarget inside = TrimTargetOf("4000", 200, 7400);
  EXPECT_EQ(inside.position, 4000);
  EXPECT_EQ(inside.shown, std::nullopt);
  EXPECT_EQ(TrimTargetOf("", 200, 7400).position, 200);
  EXPECT_EQ(TrimTargetOf("99999999999999999999", 200, 7400).position, 7400);
}

TEST(TravelTimeTest, LimitsAndFormat) {
  const struct {
    const char* typed;
    const char* shown;
    int hundredths;
  } cases[] = {
      {"100", "50.00", 5000}, {"2", "5.00", 500},     {"abc", "5.00", 500},  {"", "5.00", 500},
      {"10", "10.00", 1000},  {"12.345", "12.35", 1234}, {" 7.5s", "7.50", 750}, {"-20", "5.00", 500},
      {"50", "50.00", 5000},  {"1e400", "50.00", 5000}, {"inf", "5.00", 500},  {"nan", "5.00", 500},
  };
  for (const auto& c : cases) {
    const TravelTime t = TravelTimeOf(c.typed);
    EXPECT_EQ(t.shown, c.shown) << c.typed;
    EXPECT_EQ(t.hundredths, c.hundredths) << c.typed;
  }
}

TEST(EditTest, BacklightBoxClampsIntoTheSliderRange) {
  EXPECT_EQ(ClampedEditValue("300", 1, 255), 255);
  EXPECT_EQ(ClampedEditValue("0", 1, 255), 1);
  EXPECT_EQ(ClampedEditValue("", 1, 255), 1);
  EXPECT_EQ(ClampedEditValue("128", 1, 255), 128);
}

// Ids count upwards through the bits from byte 48 bit 3. 2008 lands on byte 49 bit 3, and the next
// id jumps over bit 4 to bit 5; without the jump all later breakers would be one bit off.
TEST(BreakerMapTest, C172BitsSkipByte49Bit4) {
  EXPECT_EQ(C172BreakerBit(2000)->byte, 48);
  EXPECT_EQ(C172BreakerBit(2000)->bit, 3);
  EXPECT_EQ(C172BreakerBit(2008)->byte, 49);
  EXPECT_EQ(C172BreakerBit(2008)->bit, 3);
  EXPECT_EQ(C172BreakerBit(2009)->byte, 49);
  EXPECT_EQ(C172BreakerBit(2009)->bit, 5);
  EXPECT_EQ(C172BreakerBit(2034)->byte, 52);
  EXPECT_EQ(C172BreakerBit(2034)->bit, 6);
  EXPECT_FALSE(C172BreakerBit(1999));
  EXPECT_FALSE(C172BreakerBit(2035));
  std::set<std::pair<int, int>> bits;
  for (const C172Breaker& b : C172Breakers()) {
    // The result is dereferenced unchecked, so the ids in the table must stay within 2000 to 2034.
    // Those 35 ids must each own a separate bit.
    const BitPlace p = *C172BreakerBit(b.id);
    EXPECT_TRUE(bits.insert({p.byte, p.bit}).second);
    EXPECT_FALSE(p.byte == 49 && p.bit == 4);
  }
  EXPECT_EQ(bits.size(), 35u);
}

// Each breaker has a whole byte here: byte = 67 + (id - 3000), so 3044 is at 111 and 3045 is past
// the end.
TEST(BreakerMapTest, Da42BytesAndTables) {
  EXPECT_EQ(Da42BreakerByte(3000), 67);
  EXPECT_EQ(Da42BreakerByte(3007), 74);
  EXPECT_EQ(Da42BreakerByte(3044), 111);
  EXPECT_FALSE(Da42BreakerByte(3045));
  ASSERT_EQ(Da42Breakers().size(), 45u);
  std::set<int> controls;
  for (size_t i = 0; i < Da42Breakers().size(); ++i) {
    EXPECT_EQ(Da42Breakers()[i].id, 3000 + static_cast<int>(i));
    EXPECT_TRUE(controls.insert(Da42Breakers()[i].control).second);
    // The group name is stored in the row and also reachable through its box index; the two must
    // agree.
    EXPECT_STREQ(Da42Breakers()[i].group, Da42Groups()[Da42Breakers()[i].box]);
  }
  // Trip and test controls are collected in separate sets, so uniqueness is checked within each
  // kind and not between them.
  std::set<int> trip, test;
  for (const C172Breaker& b : C172Breakers()) {
    EXPECT_TRUE(trip.insert(b.tripControl).second);
    EXPECT_TRUE(test.insert(b.testControl).second);
  }
}

}  // namespace
}  // namespace panels
