// The console test page and G1000 bezel page tables: labels from block
// bytes, the button rules (gear lights, trim, percent entries, flaps
// presets), the LED mask and the chase.
#include <gtest/gtest.h>
#include <testsupport/param_names.h>

#include "page_test_support.h"
#include "panels/console_tables.h"
#include "panels/g1000_tables.h"

namespace panels {
namespace {

using testing::Record;

// Shares its name with the Colour enum. Colour::PaleYellow further down still finds the enum,
// because lookup of a name before :: ignores functions.
std::string Colour(const LabelSet& set, int control) { return ColourName(set.ViewOf(control).colour); }

// A block of zeros must not overwrite the captions the page was designed with, and the first
// refresh therefore reports nothing.
TEST(ConsoleTablesTest, ZeroBlockKeepsEveryCaption) {
  Record r;
  LabelSet set(ConsoleLabels());
  EXPECT_TRUE(set.Refresh(r.Source()).empty());
  EXPECT_EQ(set.ViewOf(1369).text, "Apdiscomect");
  EXPECT_EQ(set.ViewOf(1367).text, "Trim");
  // A clear gear bit alone doesn't give UP. The label changes only once the bit has been set and
  // cleared again, as the parking brake test below shows.
  EXPECT_EQ(set.ViewOf(1619).text, "DOWN");
  EXPECT_EQ(set.ViewOf(1595).text, "park");
  EXPECT_EQ(set.ViewOf(1622).text, "close");
  EXPECT_EQ(set.ViewOf(1625).text, "close");
  EXPECT_EQ(set.ViewOf(1620).text, "park");
  // The lever on every midpoint of a zero calibration: the text stays.
  const BlockView b(r.record, kConsoleBlock);
  EXPECT_FALSE(SelectFlapsBand(b.U16(kConsoleFlapsLever), b.U16(kConsoleFlapsPointUp), b.U16(kConsoleFlapsPoint10),
                               b.U16(kConsoleFlapsPoint20), b.U16(kConsoleFlapsPointFull))
                   .has_value());
}

struct ValueCase {
  int offset;
  int bit;  // -1: a byte
  int value;
  int control;
  const char* text;
  const char* colour;
};

class ConsoleLabelTest : public ::testing::TestWithParam<ValueCase> {};

// Refreshes twice because labels react to a change: first with zeros as the baseline, then with
// the value under test.
TEST_P(ConsoleLabelTest, ValueGivesTextAndColour) {
  const ValueCase& c = GetParam();
  Record r;
  LabelSet set(ConsoleLabels());
  set.Refresh(r.Source());
  // A value for a bit is shifted into place, so bit 7 with value 1 writes 0x80. The whole byte is
  // written, leaving its other bits clear.
  r.Set(kConsoleBlock, c.offset, static_cast<uint8_t>(c.bit < 0 ? c.value : c.value << c.bit));
  set.Refresh(r.Source());
  EXPECT_EQ(set.ViewOf(c.control).text, c.text);
  EXPECT_EQ(Colour(set, c.control), c.colour);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConsoleLabelTest,
    ::testing::Values(ValueCase{54, -1, 5, 1613, "OFF", "default"},  // magneto 5: text kept, default background
                      ValueCase{54, -1, 4, 1613, "START", "magenta"}, ValueCase{55, -1, 3, 1632, "BOTH", "cyan"},
                      ValueCase{56, -1, 4, 1626, "OFF", "default"},  // fuel 4
                      ValueCase{56, -1, 3, 1626, "RIGHT", "cyan"}, ValueCase{130, -1, 2, 1367, "UP", "blue"},
                      ValueCase{131, -1, 7, 1368, "Trim", "grey"}, ValueCase{51, 7, 1, 1370, "Talking", "green"},
                      ValueCase{52, 0, 1, 1371, "Talking", "green"}, ValueCase{51, 6, 1, 1369, "Apdisconnect", "green"},
                      ValueCase{50, 4, 1, 1622, "OPEN", "green"}, ValueCase{48, 7, 1, 1617, "ON", "green"},
                      ValueCase{49, 3, 1, 1620, "Parking", "green"}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores and must be unique. A byte case
      // therefore leaves out its bit of -1, giving offset54_value5, while bit cases include theirs
      // to tell apart two bits of one byte.
      const auto& c = info.param;
      return "offset" + std::to_string(c.offset) + (c.bit < 0 ? std::string() : "_bit" + std::to_string(c.bit)) +
             "_value" + std::to_string(c.value);
    });

TEST(ConsoleTablesTest, ParkingBrakeReleasedLeavesParking) {
  Record r;
  LabelSet set(ConsoleLabels());
  // 0x08 is bit 3, which two labels follow. When it clears, one goes to OFF while the other has no
  // text for the released state and keeps Parking.
  r.Set(kConsoleBlock, 49, 0x08);
  set.Refresh(r.Source());
  r.Set(kConsoleBlock, 49, 0);
  set.Refresh(r.Source());
  EXPECT_EQ(set.ViewOf(1620).text, "Parking");
  EXPECT_EQ(set.ViewOf(1595).text, "OFF");
  // The gear lever bit set then clear: "DOWN" then "UP".
  r.Set(kConsoleBlock, 51, 0x04);
  set.Refresh(r.Source());
  r.Set(kConsoleBlock, 51, 0);
  set.Refresh(r.Source());
  EXPECT_EQ(set.ViewOf(1619).text, "UP");
}

// The centre band from 1900 to 2100 takes no room on the bar. Its width of 200 comes off the
// maximum, 4000 to 3800, and off values above it; 2000 lies inside and shows as 1900, and 500 lies
// below and is unchanged.
TEST(ConsoleTablesTest, BarsFoldTheCentreBand) {
  Record r;
  r.Set16(kConsoleBlock, 136, 100);
  r.Set16(kConsoleBlock, 138, 4000);
  r.Set16(kConsoleBlock, 140, 1900);
  r.Set16(kConsoleBlock, 142, 2100);
  const BarBinding pitch = ConsoleBars()[2];
  // The table is read by index, so this stops the test if the order of the bars changes, before
  // the numbers below are applied to another bar.
  ASSERT_EQ(pitch.control, 1217);
  const BlockView b(r.record, kConsoleBlock);
  for (auto [value, shown] : {std::pair{2000, 1900}, std::pair{4000, 3800}, std::pair{500, 500}}) {
    // The view was made before this write and still sees it, since it reads the record's bytes and
    // holds no copy of them.
    r.Set16(kConsoleBlock, 132, static_cast<uint16_t>(value));
    const BarTarget t = TargetOf(pitch, b);
    EXPECT_EQ(t.min, 100);
    EXPECT_EQ(t.max, 3800);
    EXPECT_EQ(t.value, shown) << value;
  }
  EXPECT_EQ(CowlBarPosition(0), 41);
  EXPECT_EQ(CowlBarPosition(7), 4095);
}

// Text that is empty or no number counts as 1, the same as 0. The text shown afterwards and the
// number sent must agree, so both are checked.
TEST(ConsoleTablesTest, PercentEntriesAreClampedToOneToHundred) {
  for (auto [typed, shown] : {std::pair{"", "1"}, std::pair{"0", "1"}, std::pair{"abc", "1"},
                              std::pair{"150", "100"}, std::pair{"70", "70"}, std::pair{"100", "100"}}) {
    const PercentEntry e = PercentEntryOf(typed);
    EXPECT_EQ(e.shown, shown) << typed;
    EXPECT_EQ(std::to_string(e.value), shown) << typed;
  }
  ASSERT_EQ(ConsolePercentEdits().size(), 3u);
  EXPECT_STREQ(ConsolePercentEdits()[1].exportName, "HLMK_ConsoleSetRudderTrimPercent");
}

TEST(ConsoleTablesTest, FlapsPresetsOnTheirLimits) {
  std::vector<int> sent;
  // The presets lie at 0, 48, 76 and 100 percent of the range. With 1000 to 3000 the second is
  // 1000 + 960 = 1960 and the third 1000 + 1520 = 2520.
  for (int i = 0; i < 4; ++i) sent.push_back(ConsoleFlapsPreset(i, 1000, 3000));
  EXPECT_EQ(sent, (std::vector<int>{1000, 1960, 2520, 3000}));
}

TEST(ConsoleTablesTest, GearLightsToggleIndependentlyAndCountersRestart) {
  GearLights g;
  // A click returns the whole byte for the three lights, not just its own bit. The buttons stand
  // for 0x01, 0x04 and 0x10.
  EXPECT_EQ(g.Click(1636), 0x01);
  EXPECT_EQ(g.Click(1637), 0x05);
  EXPECT_EQ(g.Click(1560), 0x15);
  EXPECT_EQ(g.Click(1637), 0x11);  // the left light out, the others kept
  EXPECT_FALSE(g.Click(1234).has_value());
  // Restarts the click counts but keeps the byte at 0x11, so the counts and the lights can
  // disagree afterwards.
  g.Reopen();
  // The top light is lit: its first click after reopening sends the byte
  // unchanged, the second puts it out.
  EXPECT_EQ(g.Click(1636), 0x11);
  EXPECT_EQ(g.Click(1636), 0x10);
}

TEST(ConsoleTablesTest, TrimStopSendsTheActualPosition) {
  // The bar runs the other way round, so its position is the maximum less the value. A stop that
  // sent the bar's 1600 in place of 1200 would move the trim when it should hold it.
  EXPECT_EQ(TrimStop(1200, 0, 2800), 1200);
  EXPECT_EQ(TrimBarPosition(2800, 1200), 1600);  // what the bar shows, not what is sent
  EXPECT_EQ(TrimStop(3000, 0, 2800), 2800);
  EXPECT_FALSE(TrimStop(5, 0, 0).has_value());
  // "Center" as the C172 trim page: nothing on an empty range.
  EXPECT_EQ(TrimCenter(0, 2800), 1400);
  EXPECT_FALSE(TrimCenter(100, 100).has_value());
  EXPECT_EQ(TrimTargetOf("9999", 0, 2800).position, 2800);
}

TEST(G1000TablesTest, KnobLabels) {
  Record r;
  LabelSet set(BezelLabels(kPfdBezelBlock));
  set.Refresh(r.Source());
  // Only the low byte, 6, selects the action.
  r.Set16(kPfdBezelBlock, 68, 0x0106);  // the high byte is ignored
  set.Refresh(r.Source());
  EXPECT_EQ(set.ViewOf(1150).text, "Range Left");
  EXPECT_EQ(Colour(set, 1150), "pale yellow");
  // No action belongs to 9. The last text stays and only the colour falls back to grey.
  r.Set16(kPfdBezelBlock, 68, 9);
  set.Refresh(r.Source());
  EXPECT_EQ(set.ViewOf(1150).text, "Range Left");
  EXPECT_EQ(Colour(set, 1150), "grey");
  // Both knobs get the value 5, but only the first has that many actions. The other has had no
  // action yet, so its text is still empty.
  r.Set16(kPfdBezelBlock, 56, 5);
  r.Set16(kPfdBezelBlock, 54, 5);
  set.Refresh(r.Source());
  EXPECT_EQ(set.ViewOf(1291).text, "Fine Nav UP");
  EXPECT_EQ(Colour(set, 1291), "cyan");
  EXPECT_EQ(set.ViewOf(1289).text, "");  // a three-action knob: 5 is no action
  EXPECT_EQ(Colour(set, 1289), "grey");
  EXPECT_EQ(ColourRgb(Colour::PaleYellow).b, 150);
}

TEST(G1000TablesTest, KeyLabelsShowTheirTextWhileSet) {
  Record r;
  LabelSet pfd(BezelLabels(kPfdBezelBlock));
  LabelSet mfd(BezelLabels(kMfdBezelBlock));
  r.Set(kPfdBezelBlock, 49, 0x80);  // SK7
  r.Set(kPfdBezelBlock, 50, 0x10);  // SK12
  r.Set(kPfdBezelBlock, 52, 0x02);  // DN
  pfd.Refresh(r.Source());
  mfd.Refresh(r.Source());
  EXPECT_EQ(pfd.ViewOf(1313).text, "SK7");
  EXPECT_EQ(pfd.ViewOf(1318).text, "SK12");
  EXPECT_EQ(pfd.ViewOf(1305).text, "DN");
  EXPECT_EQ(Colour(pfd, 1305), "pale yellow");
  // Both displays use the same control ids but read different blocks, so a key held on one must
  // not show on the other.
  EXPECT_EQ(mfd.ViewOf(1313).text, "");
  r.Set(kPfdBezelBlock, 52, 0);
  pfd.Refresh(r.Source());
  // A released key loses its text as well as its colour, unlike a knob, which keeps its last text.
  EXPECT_EQ(pfd.ViewOf(1305).text, "");
  EXPECT_EQ(Colour(pfd, 1305), "grey");
  EXPECT_EQ(BezelLabels(kPfdBezelBlock).size(), 41u);
  EXPECT_STREQ(BezelExportsOf(false).swap, "HLMK_MFD2PFD");
  EXPECT_STREQ(BezelExportsOf(true).lcd, "HLMK_SetG1KPFDLCD");
}

TEST(G1000TablesTest, AudioLabels) {
  Record r;
  LabelSet set(AudioPanelLabels());
  r.Set(kAudioPanelBlock, 50, 0x41);  // Nav2 and the display backup
  r.Set16(kAudioPanelBlock, 52, 4);
  set.Refresh(r.Source());
  EXPECT_EQ(set.ViewOf(1200).text, "Nav2");
  EXPECT_EQ(Colour(set, 1200), "pale yellow");
  EXPECT_EQ(Colour(set, 1329), "grey");
  EXPECT_EQ(set.ViewOf(1336).text, "Display Backup");
  EXPECT_EQ(set.ViewOf(1334).text, "Pasngr DOWN");
  EXPECT_EQ(Colour(set, 1334), "magenta");
}

TEST(G1000TablesTest, AllOnThenComOne) {
  TriangleLedMask m;
  // There are 21 LEDs, so all lit is the lowest 21 bits, 0x1FFFFF. Control 1293 is bit 1, and
  // taking it out leaves 0x1FFFFD.
  EXPECT_EQ(m.AllButton(), 0x1FFFFFu);
  EXPECT_EQ(m.Toggle(1293), 0x1FFFFDu);
  EXPECT_STREQ(m.AllCaption(), "ALL OFF");
  // Any lit LED makes this button mean off. With one LED already out it clears the rest and
  // doesn't fill the gap.
  EXPECT_EQ(m.AllButton(), 0u);
  EXPECT_STREQ(m.AllCaption(), "ALL ON");
  EXPECT_EQ(m.Toggle(1110), 1u << 15);
  EXPECT_STREQ(m.AllCaption(), "ALL OFF") << "the caption says what the button does next";
  m.Clear();  // the end of a running sequence
  EXPECT_STREQ(m.AllCaption(), "ALL ON");
  EXPECT_FALSE(m.Toggle(1291).has_value());
  EXPECT_EQ(TriangleLeds().size(), 21u);
}

TEST(G1000TablesTest, ChaseLightsEachLedAloneThenSendsZero) {
  ChaseSequencer c;
  EXPECT_FALSE(c.Cycle(1000).has_value());  // not started
  c.Start();
  std::vector<uint32_t> sent;
  // A value goes out once more than 200 ms have built up, at most three cycles of 100. The 22
  // values need no more than 66 cycles, and the limit of 100 keeps a sequence that never stops
  // from hanging the test.
  for (int cycle = 0; cycle < 100 && c.Running(); ++cycle)
    if (auto m = c.Cycle(100)) sent.push_back(*m);
  ASSERT_EQ(sent.size(), 22u);
  for (int i = 0; i < 21; ++i) EXPECT_EQ(sent[static_cast<size_t>(i)], 1u << i);
  EXPECT_EQ(sent.back(), 0u);
  EXPECT_FALSE(c.Running());
  // 200 ms exactly is not enough; a restart begins at bit 0.
  c.Start();
  EXPECT_FALSE(c.Cycle(100).has_value());
  EXPECT_FALSE(c.Cycle(100).has_value());
  EXPECT_EQ(c.Cycle(100), 1u);
  // Starting again in the middle of a run clears both the position and the time. A full 200 ms is
  // still too little, and 1 ms more sends bit 0 again, not bit 1.
  c.Start();
  EXPECT_FALSE(c.Cycle(200).has_value());
  EXPECT_EQ(c.Cycle(1), 1u);
}

}  // namespace
}  // namespace panels
