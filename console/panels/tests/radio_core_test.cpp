// The radio tables and their panel state, the LCD state machine, the knob
// direction, the warning panel's lamp word and the DA40NG tables and fuel
// selector classifier, without a window.
#include <gtest/gtest.h>

#include <set>

#include "page_test_support.h"
#include "panels/da40_tables.h"
#include "panels/radio_tables.h"

namespace panels {
namespace {

// Feeds hand-filled status blocks to the table-driven radio, warning lamp, DA40NG and scrolling
// logic and checks the resulting texts, colours, words and positions. Block owns a record but
// writes to one device type, its setters can be chained, and its view is what a panel refreshes
// from. The panels remember the previous bytes, so what a refresh yields depends on the refreshes
// before it, and the steps inside a test cannot be reordered. The lamp word, the LCD machine and
// the classifiers are called directly, without a block.
struct Block {
  explicit Block(int type) : type(type) {}
  int type;
  instruments::HostStatusRecord record;
  Block& Set(int offset, uint8_t v) {
    record.Block(type)[offset] = v;
    return *this;
  }
  Block& Set16(int offset, uint16_t v) {
    testing::Put16(record.Block(type), offset, v);
    return *this;
  }
  BlockView View() const { return BlockView(record, type); }
};

// The counters wrap at 256, so the direction is the sign of the difference taken as a signed byte:
// 250 to 3 is -247, which wraps to +9 and means clockwise. A step of 127 still counts as forward,
// while 128 becomes -128 and counts as backward.
TEST(KnobDirectionTest, SignedEightBitDifference) {
  struct Case {
    uint8_t last, now;
    int direction;
  } cases[] = {{250, 3, 1}, {3, 250, -1}, {5, 5, 0}, {0, 127, 1}, {0, 128, -1}, {255, 0, 1}, {0, 255, -1}};
  // The unary plus turns the bytes into integers, so a failure prints numbers and not characters.
  for (const Case& c : cases) EXPECT_EQ(KnobDirection(c.last, c.now), c.direction) << +c.last << "->" << +c.now;
}

// Command gives the byte to send for a button and Finish takes the result of sending it. The state
// moves in Finish, so a command that fails leaves the machine where it was.
TEST(LcdMachineTest, OnOffAndSelfCheckingFollowTheirResults) {
  LcdMachine lcd;
  EXPECT_EQ(lcd.Text(), "--------");
  EXPECT_EQ(lcd.Command(LcdButton::OnOff), std::optional<uint8_t>(1));
  lcd.Finish(LcdButton::OnOff, 0);
  EXPECT_EQ(lcd.State(), 1);
  EXPECT_EQ(lcd.Text(), "ON");
  EXPECT_EQ(lcd.LabelColour(), Colour::Green);
  // Self-checking while on; ON/OFF then does nothing.
  EXPECT_EQ(lcd.Command(LcdButton::SelfCheck), std::optional<uint8_t>(2));
  lcd.Finish(LcdButton::SelfCheck, 0);
  EXPECT_EQ(lcd.State(), 2);
  EXPECT_EQ(lcd.Text(), "Self Checking");
  EXPECT_EQ(lcd.LabelColour(), Colour::Gold);
  // An empty result means that nothing is to be sent, and a Finish for that button, even a
  // successful one, must not end the self-check.
  EXPECT_EQ(lcd.Command(LcdButton::OnOff), std::nullopt);
  lcd.Finish(LcdButton::OnOff, 0);
  EXPECT_EQ(lcd.State(), 2);
  EXPECT_EQ(lcd.Text(), "Self Checking");
  // Self-checking again interrupts and leaves the LCD off.
  EXPECT_EQ(lcd.Command(LcdButton::SelfCheck), std::optional<uint8_t>(0));
  lcd.Finish(LcdButton::SelfCheck, 0);
  EXPECT_EQ(lcd.State(), 0);
  // The LCD is off again, but the text tells how it got there; it does not read OFF as after the
  // ON/OFF button.
  EXPECT_EQ(lcd.Text(), "Interrupt");
  EXPECT_EQ(lcd.LabelColour(), Colour::Default);
  // A failed send shows "Fail" and keeps the state.
  lcd.Finish(LcdButton::OnOff, 2250);
  EXPECT_EQ(lcd.State(), 0);
  EXPECT_EQ(lcd.Text(), "Fail");
  lcd.Finish(LcdButton::SelfCheck, 2250);
  EXPECT_EQ(lcd.State(), 0);
  // Two successful results in a row switch the LCD on and off again, which also replaces the Fail
  // text left by the earlier error.
  lcd.Finish(LcdButton::OnOff, 0);
  lcd.Finish(LcdButton::OnOff, 0);
  EXPECT_EQ(lcd.State(), 0);
  EXPECT_EQ(lcd.Text(), "OFF");
}

// The order of the tables is part of the contract: block and button numbers are compared by
// position, so a radio inserted in the middle fails from there on.
TEST(RadioTablesTest, SevenRadiosInContainerOrderWithTheirExports) {
  const std::vector<RadioTable>& t = RadioTables();
  ASSERT_EQ(t.size(), 7u);
  const int blocks[] = {1028, 1023, 1029, 1026, 1027, 1024, 1025};
  const int buttons[] = {2035, 1588, 2036, 1560, 2034, 2032, 2033};
  std::set<std::string> pages;
  for (size_t i = 0; i < t.size(); ++i) {
    EXPECT_EQ(t[i].block, blocks[i]);
    EXPECT_EQ(t[i].button, buttons[i]);
    // The insert fails for a repeated name, and two radios with one page name could not be told
    // apart when a page is looked up.
    EXPECT_TRUE(pages.insert(t[i].pageName).second);
    // Only the KMA 26 has no LCD; it alone has the LED word.
    const bool kma = t[i].block == kKma26Block;
    EXPECT_EQ(t[i].lcd.name == nullptr, kma) << t[i].name;
    EXPECT_EQ(t[i].led.name != nullptr, kma) << t[i].name;
    EXPECT_EQ(t[i].lcdLabel == 0, kma) << t[i].name;
    // A label's id is not also a common control of the page.
    for (const RadioRow& r : t[i].rows) {
      // A row label sharing its number with the edit box, the set button, the slider or the LCD
      // label would be mistaken for that control.
      EXPECT_NE(r.control, t[i].edit) << t[i].name;
      EXPECT_NE(r.control, t[i].set) << t[i].name;
      EXPECT_NE(r.control, kRadioSlider) << t[i].name;
      EXPECT_NE(r.control, t[i].lcdLabel) << t[i].name;
      EXPECT_GE(r.offset, 49) << t[i].name;
    }
  }
  EXPECT_STREQ(FindRadio(1027)->edit == 2110 ? "2110" : "", "2110");
  EXPECT_EQ(FindRadio(1029)->set, 2109);
  EXPECT_EQ(FindRadio(1026)->lcdLabel, 2144);
  EXPECT_STREQ(FindRadio(1025)->lcd.name, "HLMK_SetKx155aRadio2LcdStatus");
  uint16_t all = 0;
  for (const LedButton& b : Kma26LedButtons()) {
    // The overlap is tested before the bit is added; the other way round, each button would
    // collide with itself.
    EXPECT_EQ(all & b.bit, 0) << b.caption;
    all = static_cast<uint16_t>(all | b.bit);
  }
  // Together the buttons cover bits 0 to 12 without a gap.
  EXPECT_EQ(all, 0x1FFF);
}

// The panel's stored counters start at 0, so a knob already at 7 when the page first refreshes
// shows as a clockwise turn although nobody moved it.
TEST(RadioPanelTest, KnobEventsAndTheFirstRefreshAgainstCountersOfZero) {
  RadioPanel kma(*FindRadio(kKma26Block));
  Block b(kKma26Block);
  b.Set(62, 7);  // inner counter non-zero at the first refresh
  std::vector<int> changed = kma.Refresh(b.View());
  // The changed list holds other labels as well after the first refresh, so the test looks for
  // this one instead of comparing the whole list.
  EXPECT_NE(std::find(changed.begin(), changed.end(), 2132), changed.end());
  EXPECT_EQ(kma.ViewOf(2132).text, "InterClockwise");
  EXPECT_EQ(kma.Marker(62), 1);
  EXPECT_EQ(kma.ViewOf(2132).colour, Colour::SkyBlue);
  // No change: the marker falls back, the text stays.
  kma.Refresh(b.View());
  // The marker tells the direction in the latest pass alone, and the colour follows it back to the
  // default; the text stays as a record of the last turn.
  EXPECT_EQ(kma.Marker(62), 0);
  EXPECT_EQ(kma.ViewOf(2132).text, "InterClockwise");
  EXPECT_EQ(kma.ViewOf(2132).colour, Colour::Default);
  // 250 -> 3 on the outer knob is clockwise, 3 -> 250 anticlockwise.
  b.Set(61, 250);
  kma.Refresh(b.View());
  // From 0 to 250 the signed difference is -6, so this first move of the outer knob is
  // anticlockwise.
  EXPECT_EQ(kma.ViewOf(2132).text, "OutAntiClockwise");
  b.Set(61, 3);
  kma.Refresh(b.View());
  EXPECT_EQ(kma.ViewOf(2132).text, "OutClockwise");
  EXPECT_EQ(kma.ViewOf(2132).colour, Colour::Crimson);
  b.Set(61, 250);
  kma.Refresh(b.View());
  EXPECT_EQ(kma.ViewOf(2132).text, "OutAntiClockwise");
  EXPECT_EQ(kma.ViewOf(2132).colour, Colour::Gold);
  // Both in one pass: inner is written first, outer last; the inner rule
  // (the second) wins the colour.
  b.Set(61, 251).Set(62, 6);
  // The outer knob goes from 250 to 251, clockwise, and the inner one from 7 to 6, anticlockwise.
  // Text and colour are decided separately, so the label can name one knob and carry the colour of
  // the other.
  kma.Refresh(b.View());
  EXPECT_EQ(kma.ViewOf(2132).text, "OutClockwise");
  EXPECT_EQ(kma.ViewOf(2132).colour, Colour::Green);
}

// A press byte and a knob byte write to the same label. When both change in one pass, the later
// row of the table wins: the knob on three radios, the press on the KR 87.
TEST(RadioPanelTest, SharedLabelKeepsItsLastWriter) {
  struct Case {
    int block, press, knob, label;
    const char* text;
  } cases[] = {
      {kKn62Block, 50, 52, 2079, "InterClockwise"},
      {kKx155aBlock, 55, 60, 2089, "InterClockwise"},
      {kKx155a2Block, 56, 62, 2142, "InterClockwise"},
      {kKr87Block, 55, 57, 2135, "Press"},
  };
  for (const Case& c : cases) {
    RadioPanel p(*FindRadio(c.block));
    Block b(c.block);
    // Both bytes go from 0 to 1 before a single refresh, so the order of the rows decides and not
    // the order in time.
    b.Set(c.press, 1).Set(c.knob, 1);
    p.Refresh(b.View());
    EXPECT_EQ(p.ViewOf(c.label).text, c.text) << c.block;
    // The press alone changes: its text.
    b.Set(c.press, 0);
    p.Refresh(b.View());
    // The knob counter is unchanged and writes nothing, so the released press overwrites the turn
    // text with dashes.
    EXPECT_EQ(p.ViewOf(c.label).text, "--------") << c.block;
  }
}

// The colour rules are tried in a fixed order, with the inner knob ahead of the outer one and both
// ahead of the press.
TEST(RadioPanelTest, KnobLabelColourRulesInOrder) {
  RadioPanel kn(*FindRadio(kKn62Block));
  Block b(kKn62Block);
  b.Set(50, 1);
  kn.Refresh(b.View());
  EXPECT_EQ(kn.ViewOf(2079).colour, Colour::Slate);  // pressed
  b.Set(53, 1);
  kn.Refresh(b.View());
  EXPECT_EQ(kn.ViewOf(2079).colour, Colour::Crimson);  // outer clockwise over the press
  b.Set(53, 0).Set(52, 1);
  // The outer counter falls from 1 to 0 in this pass, so both knobs have turned, and the press
  // byte is still 1. All three rules apply, and the inner knob's green is the one shown.
  kn.Refresh(b.View());
  EXPECT_EQ(kn.ViewOf(2079).colour, Colour::Green);  // inner (second) over outer
  // KN 62A greys only for press byte 1, KX 155A for any non-zero byte.
  b.Set(50, 2);
  kn.Refresh(b.View());
  kn.Refresh(b.View());
  // The knobs are at rest and the press byte is 2, which this radio does not take as pressed, so
  // no rule applies.
  EXPECT_EQ(kn.ViewOf(2079).colour, Colour::Default);
  RadioPanel kx(*FindRadio(kKx155aBlock));
  Block x(kKx155aBlock);
  x.Set(55, 2);
  kx.Refresh(x.View());
  EXPECT_EQ(kx.ViewOf(2089).colour, Colour::Slate);
  EXPECT_EQ(kx.ViewOf(2142).colour, Colour::Default);
}

// The radios differ in which byte values count and in what is shown before the first refresh, so
// each kind of row is tried on a radio that uses it.
TEST(RadioPanelTest, SelectorsPowerAndLampsByTheirTables) {
  RadioPanel kma(*FindRadio(kKma26Block));
  Block b(kKma26Block);
  // The selectors' caches start at 255: the first refresh writes them.
  kma.Refresh(b.View());
  // The byte is 0, which differs from the cached 255 and is therefore written. With a cache
  // starting at 0, the first position would stay blank until the selector was turned.
  EXPECT_EQ(kma.ViewOf(2129).text, "EMG");
  EXPECT_EQ(kma.ViewOf(2129).colour, Colour::Slate);
  EXPECT_EQ(kma.ViewOf(2131).text, "CREW");
  EXPECT_EQ(kma.ViewOf(2133).text, "LO SENS");
  EXPECT_EQ(kma.ViewOf(2133).colour, Colour::Gold);
  b.Set(64, 4).Set(65, 2);
  kma.Refresh(b.View());
  EXPECT_EQ(kma.ViewOf(2129).text, "PA");
  EXPECT_EQ(kma.ViewOf(2129).colour, Colour::Crimson);
  EXPECT_EQ(kma.ViewOf(2133).text, "TEST");
  // A byte outside the table keeps text and colour.
  b.Set(64, 9);
  kma.Refresh(b.View());
  EXPECT_EQ(kma.ViewOf(2129).text, "PA");
  EXPECT_EQ(kma.ViewOf(2129).colour, Colour::Crimson);
  // Lamps: non-zero lights; the KMA 26 has two "MKR" lamps on 49 and 56.
  b.Set(49, 1);
  std::vector<int> changed = kma.Refresh(b.View());
  // Byte 64 still holds 9, yet its label is not reported again; the list names the lamp alone.
  EXPECT_EQ(changed, std::vector<int>{2130});
  EXPECT_EQ(kma.ViewOf(2130).colour, Colour::Green);
  EXPECT_EQ(kma.ViewOf(2137).colour, Colour::Default);

  // KT 76C: the mode label's cache is no byte, so 0 is written at once.
  RadioPanel kt(*FindRadio(kKt76cBlock));
  Block t(kKt76cBlock);
  kt.Refresh(t.View());
  EXPECT_EQ(kt.ViewOf(2086).text, "OFF");
  t.Set(60, 200);
  kt.Refresh(t.View());
  // 200 is outside the table, so the mode label keeps the OFF it got from the first refresh.
  EXPECT_EQ(kt.ViewOf(2086).text, "OFF");

  // KN 62A: lamps lit by one value each; RMT and OFF are lit from the start.
  RadioPanel kn(*FindRadio(kKn62Block));
  EXPECT_EQ(kn.ViewOf(2131).colour, Colour::Green);
  EXPECT_EQ(kn.ViewOf(2097).colour, Colour::Green);
  Block n(kKn62Block);
  n.Set(51, 2).Set(49, 1);
  kn.Refresh(n.View());
  // After the two bytes change, the lamps lit at the start go dark and two others light, since a
  // lamp here burns for one value and not for any non-zero byte.
  EXPECT_EQ(kn.ViewOf(2131).colour, Colour::Default);
  EXPECT_EQ(kn.ViewOf(2122).colour, Colour::Green);
  EXPECT_EQ(kn.ViewOf(2108).colour, Colour::Green);
  EXPECT_EQ(kn.ViewOf(2097).colour, Colour::Default);

  // KR 87: power 1 "ON" green, other values "OFF"; lamps only for 1.
  RadioPanel kr(*FindRadio(kKr87Block));
  Block r(kKr87Block);
  r.Set(49, 1).Set(50, 2);
  kr.Refresh(r.View());
  EXPECT_EQ(kr.ViewOf(2063).text, "ON");
  EXPECT_EQ(kr.ViewOf(2063).colour, Colour::Green);
  // Byte 50 is 2, so a lamp that asks for exactly 1 stays dark, while the KMA 26 would light one
  // for the same value.
  EXPECT_EQ(kr.ViewOf(2140).colour, Colour::Default);
  r.Set(49, 2);
  kr.Refresh(r.View());
  EXPECT_EQ(kr.ViewOf(2063).text, "OFF");
  EXPECT_EQ(kr.ViewOf(2063).colour, Colour::Default);

  // The second KX 155A starts with its own captions.
  RadioPanel kx2(*FindRadio(kKx155a2Block));
  EXPECT_EQ(kx2.ViewOf(2143).text, "IDENT");
  // Control 2116 reads NAV here and STBY on the first KX 155A, so the starting caption belongs to
  // the radio's table and not to the control number.
  EXPECT_EQ(kx2.ViewOf(2116).text, "NAV");
  EXPECT_EQ(kx2.ViewOf(2123).text, "COM");
  RadioPanel kx1(*FindRadio(kKx155aBlock));
  EXPECT_EQ(kx1.ViewOf(2116).text, "STBY");
}

// ToggleLamps changes the word it is given and returns the words to send, one for each bit of the
// button, so the lamps switched on earlier stay on in later words.
TEST(WarnPanelTest, LampWordToggles) {
  auto button = [](const char* caption) {
    for (const WarnLampButton& b : WarnLampButtons())
      if (std::string(b.caption) == caption) return b;
    return WarnLampButton{};
  };
  uint16_t word = 0;
  EXPECT_EQ(ToggleLamps(word, button("LOWFUEL")), std::vector<uint16_t>{0x0002});
  // LOWFUEL's 0x0002 is still set, and adding 0x0200 for VOLTS gives 0x0202.
  EXPECT_EQ(ToggleLamps(word, button("VOLTS")), std::vector<uint16_t>{0x0202});
  word = 0;
  EXPECT_EQ(ToggleLamps(word, button("PITC HTRIM")), (std::vector<uint16_t>{0x0008, 0x0018}));
  // The two bits are flipped one after the other: 0x0018 loses 0x0008 and leaves 0x0010, then
  // loses 0x0010 and leaves 0.
  EXPECT_EQ(ToggleLamps(word, button("PITC HTRIM")), (std::vector<uint16_t>{0x0010, 0x0000}));
  uint16_t all = 0;
  for (const WarnLampButton& b : WarnLampButtons())
    for (uint16_t bit : b.bits) {
      // A bit shared by two buttons would make one of them switch off the other's lamp.
      EXPECT_EQ(all & bit, 0) << b.caption;
      all = static_cast<uint16_t>(all | bit);
    }
  // The buttons together cover bits 0 to 13.
  EXPECT_EQ(all, 0x3FFF);
}

// The limits lie halfway between the calibrated points: 300 and 700 for points 100, 500 and 900. A
// value exactly on a limit gives no state, values outside the outer points are an error, and the
// outer points themselves still count.
TEST(FuelSelectorTest, MidpointsInFloatingPoint) {
  struct Case {
    int v, off, cross, on;
    // An empty state means that no position can be named, which is different from kFuelError.
    // Points that are all 0 give the empty state, while points out of order give the error.
    std::optional<int> state;
  } cases[] = {
      {299, 100, 500, 900, kFuelOff},  {300, 100, 500, 900, std::nullopt}, {301, 100, 500, 900, kFuelCross},
      {700, 100, 500, 900, std::nullopt}, {701, 100, 500, 900, kFuelOn},  {950, 100, 500, 900, kFuelError},
      {99, 100, 500, 900, kFuelError}, {100, 100, 500, 900, kFuelOff},   {900, 100, 500, 900, kFuelOn},
      {0, 0, 0, 0, std::nullopt},      {300, 500, 100, 900, kFuelError}, {300, 100, 900, 500, kFuelError},
      // An odd sum: the midpoint 100.5 lies between two values.
      {100, 100, 101, 300, kFuelOff},  {101, 100, 101, 300, kFuelCross},
      {65535, 0, 32768, 65535, kFuelOn},
  };
  // The odd sum shows why integer division will not do: 201 / 2 would give 100, and the value 100
  // would then sit on the limit instead of reading as off. The last case adds 32768 and 65535,
  // which needs more than 16 bits.
  for (const Case& c : cases)
    EXPECT_EQ(ClassifyFuelSelector(c.v, c.off, c.cross, c.on), c.state) << c.v << " " << c.off << " " << c.cross
                                                                           << " " << c.on;
}

// The labels are refreshed twice from the same block, first with known values and then with two
// bytes outside their tables, to see what survives.
TEST(Da40TablesTest, LabelsKeepTheirTextForValuesOutsideTheirTables) {
  LabelSet labels(Da40Labels());
  Block b(kDa40Block);
  b.Set(53, 2).Set(51, 3).Set(49, 2).Set(52, 0x02).Set(48, 0x10);
  labels.Refresh(RecordSource(b.record));
  EXPECT_EQ(labels.ViewOf(2276).text, "LDG");
  EXPECT_EQ(labels.ViewOf(2276).colour, Colour::Cyan);
  EXPECT_EQ(labels.ViewOf(2275).text, "ON");
  EXPECT_EQ(labels.ViewOf(2275).colour, Colour::Grey);
  EXPECT_EQ(labels.ViewOf(2273).text, "START");
  EXPECT_EQ(labels.ViewOf(2265).text, "ON");
  EXPECT_EQ(labels.ViewOf(2265).colour, Colour::Green);
  EXPECT_EQ(labels.ViewOf(2271).text, "ON");
  b.Set(53, 3).Set(49, 7);
  labels.Refresh(RecordSource(b.record));
  // Byte 53 is now 3 and byte 49 is 7. Neither has a text of its own, so both labels keep the last
  // one.
  EXPECT_EQ(labels.ViewOf(2276).text, "LDG");
  EXPECT_EQ(labels.ViewOf(2273).text, "START");
  EXPECT_EQ(labels.ViewOf(2273).colour, Colour::Grey);
  // The fuel selector is fed by the classifier.
  EXPECT_EQ(labels.ViewOf(kFuelSelectorLabel).text, "OFF");
  // The classifier needs several words, so its result is handed in through Update; the two
  // refreshes above left this label at OFF.
  labels.Update(kFuelSelectorLabel, kFuelCross);
  EXPECT_EQ(labels.ViewOf(kFuelSelectorLabel).text, "CROSS");
  EXPECT_EQ(labels.ViewOf(kFuelSelectorLabel).colour, Colour::Green);
  labels.Update(kFuelSelectorLabel, kFuelError);
  EXPECT_EQ(labels.ViewOf(kFuelSelectorLabel).text, "Error");
  EXPECT_EQ(labels.ViewOf(kFuelSelectorLabel).colour, Colour::Grey);
  // Every label id once.
  std::set<int> ids;
  for (const LabelBinding& l : Da40Labels()) EXPECT_TRUE(ids.insert(l.control).second) << l.control;
  // The loop rejects a repeated id, and the count catches a label that was dropped or added.
  EXPECT_EQ(ids.size(), 26u);
}

// The bars are picked by their place in the table, so the size is asserted first and a change of
// order would fail on the values.
TEST(Da40TablesTest, BarsAndToggles) {
  Block b(kDa40Block);
  b.Set16(72, 300).Set16(76, 100).Set16(78, 900).Set16(58, 4000).Set16(140, 77);
  const std::vector<Da40Bar>& bars = Da40Bars();
  ASSERT_EQ(bars.size(), 10u);
  // This bar takes its ends from the block: word 76 is the minimum, word 78 the maximum and word
  // 72 the reading.
  const BarTarget pitch = TargetOf(bars[2], b.View());
  EXPECT_EQ(pitch.min, 100);
  EXPECT_EQ(pitch.max, 900);
  EXPECT_EQ(pitch.value, 300);
  const BarTarget inst = TargetOf(bars[0], b.View());
  // This bar has a fixed end of 4096, and the trim bar one of 255, so neither depends on
  // calibration words.
  EXPECT_EQ(inst.max, 4096);
  EXPECT_EQ(inst.value, 4000);
  const BarTarget trim = TargetOf(bars[9], b.View());
  EXPECT_EQ(trim.max, 255);
  EXPECT_EQ(trim.value, 77);
  // The next action is read from the button's caption, and both spellings of off occur, so the
  // comparison has to accept OFF as well as Off.
  EXPECT_TRUE(ToggleTurnsOn("OFF"));
  EXPECT_TRUE(ToggleTurnsOn("Off"));
  EXPECT_FALSE(ToggleTurnsOn("On"));
}

}  // namespace
}  // namespace panels

namespace panels {
namespace {

// The target is the position plus or minus the step, then limited to 0 and the maximum: 99 + 2
// stops at 100, and 1 - 2 stops at 0.
TEST(ScrollTargetTest, StepsStayInsideTheScrollableRange) {
  // The steps need not be equal in both directions: a page forward moves from 10 to 12, a page
  // back from 10 to 9.
  const ScrollSteps horizontal{2, 2, 1, 2};  // the DA40NG test page's
  struct Case {
    int position, maximum;
    ScrollMove move;
    int target;
  } cases[] = {
      {10, 100, ScrollMove::LineForward, 12}, {10, 100, ScrollMove::LineBack, 8},
      {10, 100, ScrollMove::PageForward, 12}, {10, 100, ScrollMove::PageBack, 9},
      {99, 100, ScrollMove::LineForward, 100}, {1, 100, ScrollMove::LineBack, 0},
      {0, 100, ScrollMove::PageBack, 0},       {10, 100, ScrollMove::Top, 0},
      {10, 100, ScrollMove::Bottom, 100},        {0, 0, ScrollMove::LineForward, 0},
      {0, -5, ScrollMove::Bottom, 0},
  };
  // A maximum of -5, from a window larger than its content, counts as 0, so even a jump to the
  // bottom stays at the start.
  for (const Case& c : cases)
    EXPECT_EQ(Scroll(c.position, c.move, horizontal, c.maximum, 0), c.target) << c.position << " " << int(c.move);
  // The limit is the content's size less the visible size, 850 - 600 = 250; when the window is
  // larger, the negative difference becomes 0 and nothing scrolls.
  EXPECT_EQ(ScrollLimit(850, 600), 250);
  EXPECT_EQ(ScrollLimit(850, 900), 0);
}

}  // namespace
}  // namespace panels
