// The DA42NG and Bell 206 pages' tables and rules: label texts and colours
// from block bytes, the fuel selectors' classification, the LED groups, the
// trim control time, the scroll steps, folding and the trim hat.
#include <gtest/gtest.h>

#include <set>

#include "gaugecal/section_calls.h"
#include "page_test_support.h"
#include "panels/bell206_tables.h"
#include "panels/da42_bell_sections.h"
#include "panels/da42_tables.h"
#include "skelvar/testing/fake_host_client.h"
#include "skelvar/testing/fakes.h"

namespace panels {
namespace {

using testing::Record;

// Start texts are what a label shows before any block value has changed it. Two voters start at
// "A", the flaps selector 1600 at "UP", and the remaining labels at "OFF".
TEST(Da42TablesTest, LabelsAreUniqueAndStartWithTheirCaptions) {
  std::set<int> seen;
  LabelSet set(Da42TestLabels());
  for (const LabelBinding& b : set.Bindings()) {
    EXPECT_TRUE(seen.insert(b.control).second) << b.control;
    const std::string start = b.startText;
    if (b.control == 2309 || b.control == 2312) {
      EXPECT_EQ(start, "A");
    } else if (b.control == 1600) {
      EXPECT_EQ(start, "UP");
    } else {
      EXPECT_EQ(start, "OFF") << b.control;
    }
  }
  // The fatal form of the check stops the test here on a wrong count, before the fixed indexes 38
  // and 39 are used.
  ASSERT_EQ(seen.size(), 40u);
  // RESET and PAUSE come last.
  EXPECT_EQ(set.Bindings()[38].control, 2295);
  EXPECT_EQ(set.Bindings()[39].control, 2292);
}

// One block byte and the view it must give: the byte at offset is set to value, and the label of
// control is then compared with text and colour.
struct LabelCase {
  int offset;
  uint8_t value;
  int control;
  const char* text;
  Colour colour;
};

// The rows cover the kinds of field in the block: single bits, bytes with three positions and
// bytes where any non-zero value means on. For instance 0x40 at offset 59 is bit 6, while 7 at
// offset 56 is simply not zero. The two trims both read "UP" for 2 but differ in colour, cyan on
// the left and green on the right.
TEST(Da42TablesTest, BlockBytesGiveTextsAndColours) {
  const LabelCase cases[] = {
      {48, 0x10, 2307, "ON", Colour::Green},     // ELT switch bit 4
      {49, 0x02, 2302, "ON", Colour::Green},     // LANDING bit 1
      {49, 0x01, 2302, "OFF", Colour::Grey},     // bit 0 is not shown
      {49, 0x20, 2306, "ON", Colour::Green},     // EMERENCY bit 5
      {50, 2, 2309, "AUTO", Colour::Cyan},       // LH voter
      {52, 1, 2312, "B", Colour::Green},         // RH voter
      {54, 1, 2316, "NORM", Colour::Green},      // de-ice switch
      {56, 7, 1370, "ON", Colour::Green},        // pump selector: any non-zero byte
      {58, 2, 1604, "RIGHT", Colour::Cyan},      // start
      {59, 0x40, 1602, "ON", Colour::Green},     // RH fuel pump bit 6
      {60, 2, 1600, "LDG", Colour::Cyan},        // flaps selector
      {61, 2, 2324, "UP", Colour::Cyan},         // left trim
      {62, 2, 2325, "UP", Colour::Green},        // right trim: two-state colours
      {63, 0x40, 2336, "ON", Colour::Green},     // CABIN bit 6
      {64, 1, 2295, "ON", Colour::Green},        // RESET
      {65, 200, 2292, "ON", Colour::Green},      // PAUSE
  };
  for (const LabelCase& c : cases) {
    // A new record and label set for each row keep a row from passing on a text left over from the
    // row before.
    Record r;
    LabelSet set(Da42TestLabels());
    r.Set(kDa42Block, c.offset, c.value);
    set.Refresh(RecordSource(r.record));
    EXPECT_EQ(set.ViewOf(c.control).text, c.text) << c.control;
    EXPECT_EQ(set.ViewOf(c.control).colour, c.colour) << c.control;
  }
}

// A byte may hold a value that has no text. 3 after 1 leaves "B" in place, but the colour still
// moves, to grey, so text and colour have to be handled separately.
TEST(Da42TablesTest, ThreeValuedByteOutsideItsValuesKeepsTheText) {
  Record r;
  LabelSet set(Da42TestLabels());
  r.Set(kDa42Block, 50, 1);
  set.Refresh(RecordSource(r.record));
  EXPECT_EQ(set.ViewOf(2309).text, "B");
  r.Set(kDa42Block, 50, 3);
  set.Refresh(RecordSource(r.record));
  EXPECT_EQ(set.ViewOf(2309).text, "B");
  EXPECT_EQ(set.ViewOf(2309).colour, Colour::Grey);
  // The start switch keeps "OFF" until its value first leaves 0.
  EXPECT_EQ(set.ViewOf(1604).text, "OFF");
  // The byte has to leave 0 first, because a refresh acts on a difference from the cached value
  // and the cache also starts at 0. Once it has gone to 1 and back, the label reads "ON" at 0 and
  // the starting "OFF" does not return.
  r.Set(kDa42Block, 58, 1);
  set.Refresh(RecordSource(r.record));
  r.Set(kDa42Block, 58, 0);
  set.Refresh(RecordSource(r.record));
  EXPECT_EQ(set.ViewOf(1604).text, "ON");
}

// A lever position, the three calibrated positions it is judged against, and the state expected.
// An empty state means the position cannot be assigned to one.
struct FuelCase {
  int position, off, cross, on;
  std::optional<int> state;
};

TEST(Da42TablesTest, FuelSelectorClassification) {
  // With OFF 100, CROSS 2000 and ON 4000 the limits are the midpoints 1050 and 3000. Below the
  // first is off, between them is cross, above the second is on, and exactly on either gives no
  // state. A position outside OFF to ON, or calibrated positions that are not in rising order,
  // gives the error state.
  const FuelCase cases[] = {
      {100, 100, 2000, 4000, kFuelOff},
      {1049, 100, 2000, 4000, kFuelOff},
      {1050, 100, 2000, 4000, std::nullopt},  // on the low midpoint
      {1051, 100, 2000, 4000, kFuelCross},
      {3000, 100, 2000, 4000, std::nullopt},  // on the high midpoint
      {3001, 100, 2000, 4000, kFuelOn},
      {4000, 100, 2000, 4000, kFuelOn},
      {4001, 100, 2000, 4000, kFuelError},    // above ON
      {99, 100, 2000, 4000, kFuelError},      // below OFF
      {1500, 100, 4000, 2000, kFuelError},    // ON below CROSS
      {1500, 2000, 100, 4000, kFuelError},    // CROSS below OFF
      {1, 0, 0, 0, kFuelError},               // uncalibrated, position above 0
      {0, 0, 0, 0, std::nullopt},             // uncalibrated at 0: both midpoints
      {1, 0, 1, 2, kFuelCross},               // low 0.5, high 1.5
  };
  for (const FuelCase& c : cases) {
    // The last row needs midpoints with their fraction: for 0, 1, 2 they are 0.5 and 1.5, and
    // position 1 lies between. Integer division would give 0 and 1, and position 1 would then sit
    // on the upper limit and have no state.
    EXPECT_EQ(ClassifyFuel(c.position, c.off, c.cross, c.on), c.state)
        << c.position << " " << c.off << " " << c.cross << " " << c.on;
  }
  EXPECT_STREQ(FuelStateText(kFuelError), "Error");
  EXPECT_EQ(FuelStateColour(kFuelError), Colour::Red);
  EXPECT_EQ(FuelStateColour(kFuelCross), Colour::Green);
  EXPECT_EQ(FuelStateColour(kFuelOn), Colour::Cyan);
  EXPECT_EQ(FuelStateColour(kFuelOff), Colour::Grey);
}

// Set changes one button's bit and returns the whole byte of that button's group, so buttons in a
// group add up. Button 16 is 0x01 and button 14 is 0x80: both on give 0x81, and releasing 16
// leaves 0x80.
TEST(Da42TablesTest, LedGroupsOrTheirButtonsBits) {
  Da42LedBits bits;
  EXPECT_EQ(bits.Set(16, true), 0x01);   // nose
  EXPECT_EQ(bits.Set(14, true), 0x81);   // unsafe
  EXPECT_EQ(bits.Set(16, false), 0x80);  // nose again
  EXPECT_EQ(bits.Set(8, true), 0x01);    // flaps UP: its own group
  // Button 8 also uses bit 0x01, but in another group, so the gear byte keeps the 0x80 it had. If
  // groups shared one byte, the two buttons would overwrite each other.
  EXPECT_EQ(bits.Group(Da42Led::Gear), 0x80);
  EXPECT_EQ(bits.Set(2319, true), 0x04);
  EXPECT_EQ(bits.Set(2317, true), 0x05);
  EXPECT_EQ(bits.Set(12345, true), 0);  // no such button
  // ToggleLed takes the caption before the click and returns the caption and lamp state after it.
  // An empty caption counts as off, so the first click turns the lamp on.
  EXPECT_STREQ(ToggleLed("Off").caption, "On");
  EXPECT_TRUE(ToggleLed("Off").on);
  EXPECT_STREQ(ToggleLed("On").caption, "Off");
  EXPECT_FALSE(ToggleLed("On").on);
  EXPECT_TRUE(ToggleLed("").on);
}

// The number is limited to 5 to 50 first and multiplied by ten afterwards: 3 becomes 5 and then
// 50, 60 becomes 50 and then 500. Empty text gives the minimum, and a number too large for an
// integer gives the maximum instead of wrapping.
TEST(Da42TablesTest, TrimControlTimeIsLimitedAndTimesTen) {
  EXPECT_EQ(TrimControlTime("3"), 50);
  EXPECT_EQ(TrimControlTime("60"), 500);
  EXPECT_EQ(TrimControlTime(""), 50);
  EXPECT_EQ(TrimControlTime("17"), 170);
  EXPECT_EQ(TrimControlTime("99999999999"), 500);
}

TEST(Da42TablesTest, ScrollStepsStopAtTheEnds) {
  // Horizontal: two per line either way, one per page back, two forward.
  const int page = 800;
  // The last two arguments are the content size and the visible page, so the furthest position is
  // 1100 - 800 = 300. Steps that would pass an end stop on it: 1 - 2 gives 0, and 299 + 2 gives
  // 300.
  EXPECT_EQ(Scroll(10, ScrollMove::LineBack, kDa42TestHorizontal, 1100, page), 8);
  EXPECT_EQ(Scroll(10, ScrollMove::LineForward, kDa42TestHorizontal, 1100, page), 12);
  EXPECT_EQ(Scroll(10, ScrollMove::PageBack, kDa42TestHorizontal, 1100, page), 9);
  EXPECT_EQ(Scroll(10, ScrollMove::PageForward, kDa42TestHorizontal, 1100, page), 12);
  EXPECT_EQ(Scroll(1, ScrollMove::LineBack, kDa42TestHorizontal, 1100, page), 0);
  EXPECT_EQ(Scroll(299, ScrollMove::LineForward, kDa42TestHorizontal, 1100, page), 300);
  EXPECT_EQ(Scroll(5, ScrollMove::Bottom, kDa42TestHorizontal, 1100, page), 300);
  EXPECT_EQ(Scroll(5, ScrollMove::Top, kDa42TestHorizontal, 1100, page), 0);
  // A page taller than the content does not scroll.
  EXPECT_EQ(Scroll(0, ScrollMove::PageForward, kDa42TestVertical, 750, 900), 0);
  EXPECT_EQ(kDa42TestHorizontal.wheelNotch, 0);
  EXPECT_EQ(kDa42CalibrationVertical.wheelNotch, 1);
}

// ---- Bell 206 ------------------------------------------------------------------------------

struct FoldCase {
  // The inputs are in calibration order, with the raw value last. In the target the order is min,
  // max, then the value to show.
  int min, max, low, high, value;
  BarTarget target;
};

TEST(BellTablesTest, FoldingOfTheCentreBand) {
  // In the sound rows the band from 1900 to 2100 is removed, so the top falls by 200 to 3700 and a
  // value of 3000 shows as 2800. In the other rows subtracting the band would make no sense, so
  // range and value stay as given, even when 1234 lies outside an uncalibrated 0 to 0 range.
  const FoldCase cases[] = {
      {100, 3900, 1900, 2100, 2000, {100, 3700, 1900}},
      {100, 3900, 1900, 2100, 3000, {100, 3700, 2800}},
      {100, 3900, 1900, 2100, 1000, {100, 3700, 1000}},
      {100, 3900, 1900, 2100, 1900, {100, 3700, 1900}},
      {100, 3900, 1900, 2100, 2100, {100, 3700, 1900}},
      {100, 3900, 1900, 2100, 2101, {100, 3700, 1901}},
      // CL > CH: the raw value over min..max, never a wrapped range.
      {100, 3900, 2100, 1900, 3000, {100, 3900, 3000}},
      // CH above max or CL below min: raw as well.
      {100, 2000, 1900, 2100, 1950, {100, 2000, 1950}},
      {2000, 3900, 1900, 2100, 2500, {2000, 3900, 2500}},
      // Uncalibrated (all zero): range 0..0, the raw value.
      {0, 0, 0, 0, 1234, {0, 0, 1234}},
  };
  for (const FoldCase& c : cases) {
    const BarTarget t = Fold(c.min, c.max, c.low, c.high, c.value);
    EXPECT_EQ(t.min, c.target.min) << c.value;
    EXPECT_EQ(t.max, c.target.max) << c.value;
    EXPECT_EQ(t.value, c.target.value) << c.value;
  }
}

// Pitch takes its value from word 54, its range from 58 and 60 and its centre band from 62 and 64.
// The folded result is 3000 - 200 = 2800 on a range ending at 3900 - 200 = 3700.
TEST(BellTablesTest, CyclicPitchBarReadsItsBlockWords) {
  Record r;
  r.Set16(kBellCyclicBlock, 54, 3000);
  r.Set16(kBellCyclicBlock, 58, 100);
  r.Set16(kBellCyclicBlock, 60, 3900);
  r.Set16(kBellCyclicBlock, 62, 1900);
  r.Set16(kBellCyclicBlock, 64, 2100);
  const BarTarget t = TargetOf(BellPitchBar(), BlockView(r.record, kBellCyclicBlock));
  EXPECT_EQ(t.min, 100);
  EXPECT_EQ(t.max, 3700);
  EXPECT_EQ(t.value, 2800);
  // The collective's bars are plain.
  r.Set16(kBellCollectiveBlock, 52, 4000);
  r.Set16(kBellCollectiveBlock, 56, 300);
  r.Set16(kBellCollectiveBlock, 58, 3800);
  // A plain bar is not clamped either: 4000 is above the calibrated maximum of 3800 and is still
  // returned as 4000, so whoever draws it must cope with a value beyond the range.
  const BarTarget p = TargetOf(BellPropPitchBar(), BlockView(r.record, kBellCollectiveBlock));
  EXPECT_EQ(p.min, 300);
  EXPECT_EQ(p.max, 3800);
  EXPECT_EQ(p.value, 4000);
}

struct HatCase {
  uint8_t state;
  const char* text;
  Colour colour;
};

TEST(BellTablesTest, TrimHatTextsAndColours) {
  Record r;
  LabelSet set(BellCyclicLabels());
  // This text belongs to the label before any change. State 0 reached later reads "Trim On Empty"
  // instead, so the two must not be merged.
  EXPECT_EQ(set.ViewOf(2214).text, "Trim Empty");
  // The order of the rows matters, because one label set runs through all of them. State 3 comes
  // first so that 0 is a real change from the cached value. State 7 has no text and must follow 4,
  // whose "Trim On Right" it keeps while the colour goes to Default.
  const HatCase cases[] = {
      {3, "Trim On Left", Colour::Magenta}, {0, "Trim On Empty", Colour::Grey},
      {1, "Trim On Up ", Colour::Green},    {2, "Trim On Down", Colour::Cyan},
      {4, "Trim On Right", Colour::Yellow}, {7, "Trim On Right", Colour::Default},
  };
  for (const HatCase& c : cases) {
    r.Set(kBellCyclicBlock, 53, c.state);
    set.Refresh(RecordSource(r.record));
    EXPECT_EQ(set.ViewOf(2214).text, c.text) << int(c.state);
    EXPECT_EQ(set.ViewOf(2214).colour, c.colour) << int(c.state);
  }
}

// Any non-zero byte switches a two-state label on, as the 9 at offset 50 shows. The captions are
// compared to the letter, including doubled blanks such as in "Trim  On".
TEST(BellTablesTest, OnOffAndThreeWayLabels) {
  Record r;
  LabelSet cyclic(BellCyclicLabels());
  r.Set(kBellCyclicBlock, 50, 9);
  r.Set(kBellCyclicBlock, 52, 1);
  cyclic.Refresh(RecordSource(r.record));
  EXPECT_EQ(cyclic.ViewOf(2213).text, "Trim  On");
  EXPECT_EQ(cyclic.ViewOf(2213).colour, Colour::Green);
  EXPECT_EQ(cyclic.ViewOf(2210).text, "Talking");
  // Nothing was written for this control, so it must still have its starting caption and grey
  // after a refresh that changed its neighbours.
  EXPECT_EQ(cyclic.ViewOf(2215).text, "Push To Release Cargo");
  EXPECT_EQ(cyclic.ViewOf(2215).colour, Colour::Grey);

  LabelSet collective(BellCollectiveLabels());
  EXPECT_EQ(collective.ViewOf(2211).text, "Push To  Turn On LandingLight");
  r.Set(kBellCollectiveBlock, 50, 2);
  collective.Refresh(RecordSource(r.record));
  EXPECT_EQ(collective.ViewOf(2211).text, "LandingLight On Both Forward And Down");
  EXPECT_EQ(collective.ViewOf(2211).colour, Colour::Cyan);
  // 5 has no text, so the one for 2 stays, but the colour becomes grey. The trim hat goes to
  // Default in the same situation, so the fallback colour belongs to the label and is not shared.
  r.Set(kBellCollectiveBlock, 50, 5);
  collective.Refresh(RecordSource(r.record));
  EXPECT_EQ(collective.ViewOf(2211).text, "LandingLight On Both Forward And Down");
  EXPECT_EQ(collective.ViewOf(2211).colour, Colour::Grey);
  r.Set(kBellCollectiveBlock, 51, 1);
  collective.Refresh(RecordSource(r.record));
  EXPECT_EQ(collective.ViewOf(2212).text, "Governor PRM On Increase");
}

TEST(BellTablesTest, MenuRowsAndButtonPlaces) {
  ASSERT_EQ(BellTestMenuRows().size(), 3u);
  EXPECT_EQ(BellTestMenuRows()[0].button, 2189);
  EXPECT_EQ(BellTestMenuRows()[1].block, kBellCyclicBlock);
  EXPECT_STREQ(BellCalibrationMenuRows()[2].mode.name, "HLMK_SetBell206PitchLeverMode");
  // For a window height of 655 the three buttons stand 80 apart, in the order cyclic, pedals,
  // collective: 65, 145, 225.
  EXPECT_EQ(BellMenuButtonY(BellPage::Cyclic, 655), 65);
  EXPECT_EQ(BellMenuButtonY(BellPage::Pedals, 655), 145);
  EXPECT_EQ(BellMenuButtonY(BellPage::Collective, 655), 225);
}

// ---- calibration sections ----------------------------------------------------------------

using gaugecal::CallKind;
using gaugecal::SectionMachine;

// Drives a section through the fake: each press, then the calls it asks
// for; records every call made (kind and point index).
struct Driver {
  // Opening the fake leaves entries in its call list, so the list is cleared afterwards. The tests
  // can then compare Calls() from its first entry with what the section itself sent.
  explicit Driver(const gaugecal::SectionDescriptor& d) : machine(d), d(d) {
    client.Open("127.0.0.1", 16236);
    client.Clear();
  }
  void Press() { Run(machine.Press(0)); }
  // A press yields at most one call at a time. Its result goes back through Finish, which may ask
  // for another call, and the loop ends when none is wanted. The view then shows the settled
  // state, which is what the tests look at after a press.
  void Run(gaugecal::SectionOutcome out) {
    while (out.call.kind != CallKind::None) {
      // Recorded before it is made, so a call that fails or times out is in the list too.
      calls.push_back(out.call);
      // Starts at 0 for each call, so a status left by the previous call cannot leak into this
      // one.
      uint8_t status = 0;
      const int rc = gaugecal::RunSectionCall(client, d, out.call, &status);
      out = machine.Finish(rc, status);
    }
  }
  skelvar::testing::FakeHostClient client;
  SectionMachine machine;
  // A reference, not a copy: the descriptor must outlive the driver. The tests pass sections held
  // by the calibration pages.
  const gaugecal::SectionDescriptor& d;
  std::vector<gaugecal::SectionCall> calls;
};

// Finds a section by the id of its start button, which works because those ids are distinct on the
// page. An unknown id throws, which fails the test at once instead of running it on the wrong
// section.
const gaugecal::SectionDescriptor& Da42Section(int button) {
  for (const gaugecal::SectionDescriptor& d : Da42CalibrationPage().sections)
    if (d.start == button) return d;
  throw std::runtime_error("no section");
}

TEST(Da42SectionsTest, TenSectionsWithTheirPointsTextsAndLocks) {
  const PanelCalibrationPage& page = Da42CalibrationPage();
  ASSERT_EQ(page.sections.size(), 10u);
  // Points to be recorded per section, in page order. They decide how many presses a run takes:
  // one to enter, one per point, one to save and one to finish.
  const int points[] = {3, 3, 4, 4, 4, 2, 2, 2, 2, 2};
  std::set<int> buttons;
  for (size_t i = 0; i < 10; ++i) {
    const gaugecal::SectionDescriptor& d = page.sections[i];
    EXPECT_EQ(d.Points(), points[i]) << d.caption;
    // While a section runs it locks the other nine start buttons. Its own must not be among them,
    // since the same button carries the run forward.
    EXPECT_EQ(d.locks.size(), 9u);
    EXPECT_EQ(std::count(d.locks.begin(), d.locks.end(), d.start), 0);
    EXPECT_TRUE(d.ownCalibrateMode);
    EXPECT_STREQ(d.exports.enterName, "HLMK_DA42NGEnterCalibrateMode");
    EXPECT_STREQ(d.exports.quitName, "HLMK_DA42NGQuitCalibrateMode");
    buttons.insert(d.start);
  }
  EXPECT_EQ(buttons.size(), 10u);
  EXPECT_EQ(page.leave, LeavePolicy::KeepSections);
  EXPECT_EQ(page.scroll.vertical.extent, 1250);
  const gaugecal::SectionDescriptor& lh = Da42Section(2378);
  EXPECT_EQ(lh.idlePrompt, "Click the Start button to Lh Fuel calibration");
  // The prompt shown on return to idle is a text of its own and may differ from the first one,
  // here "fuel" against "Fuel". Deriving one from the other would change what the page shows.
  EXPECT_EQ(lh.ReturnIdlePrompt(), "Click the Start button to Lh fuel calibration");
  EXPECT_EQ(lh.pointPrompts[1], "Please set the Lh Fuel to the CROSS FEED position.and click the 'Next' button");
  EXPECT_EQ(lh.successText,
            "The Lh fuel calibration success.Please click the OK button to complete the calibration");
  const gaugecal::SectionDescriptor& brake = Da42Section(2362);
  EXPECT_EQ(brake.idlePrompt, "Click the Start button to Rudder Brake Left calibration");
  // The difference can be more than a capital letter: "Brake" is in the first prompt but not in
  // the one shown after a run, nor in the point prompts.
  EXPECT_EQ(brake.ReturnIdlePrompt(), "Click the Start button to Rudder Left calibration");
  EXPECT_EQ(brake.pointPrompts[1], "Please set the Rudder Left to the Activate position.and click the 'Next' button");
  const gaugecal::SectionDescriptor& rh = Da42Section(2374);
  EXPECT_EQ(rh.pointPrompts[0], "Please set the RhThrottle to the Min position.and click the 'Next' button");
  EXPECT_EQ(rh.ReturnIdlePrompt(), "Click the Start button to RhThrottle calibration");
  EXPECT_EQ(Da42Section(2353).ReturnIdlePrompt(), "Click the Start button to Pitch calibration");
  EXPECT_EQ(page.values[2].label, 2351);
  EXPECT_EQ(page.values[2].offset, 136);
}

// Seven presses make seven calls: enter, four points, save, quit. Points count from 0. The fake
// logs just the export names, so the four point calls look alike there, and the point numbers are
// checked through the driver's own list.
TEST(Da42SectionsTest, PitchRunSendsEnterPointsFromZeroSaveAndQuit) {
  Driver run(Da42Section(2353));
  for (int i = 0; i < 7; ++i) run.Press();
  std::vector<std::pair<CallKind, int>> calls;
  for (const gaugecal::SectionCall& c : run.calls) calls.emplace_back(c.kind, c.point);
  EXPECT_EQ(calls, (std::vector<std::pair<CallKind, int>>{{CallKind::EnterCalibrateMode, 0},
                                                          {CallKind::Point, 0},
                                                          {CallKind::Point, 1},
                                                          {CallKind::Point, 2},
                                                          {CallKind::Point, 3},
                                                          {CallKind::Save, 0},
                                                          {CallKind::QuitCalibrateMode, 0}}));
  EXPECT_EQ(run.client.Calls(),
            (std::vector<std::string>{"Call HLMK_DA42NGEnterCalibrateMode", "Call HLMK_CalibrateDA42NGPitchElevators",
                                      "Call HLMK_CalibrateDA42NGPitchElevators", "Call HLMK_CalibrateDA42NGPitchElevators",
                                      "Call HLMK_CalibrateDA42NGPitchElevators",
                                      "Call HLMK_CalibrateDA42NGPitchElevatorsSave",
                                      "Call HLMK_DA42NGQuitCalibrateMode"}));
  // After the quit call the section is back at step 0 and ready for another run, with the return
  // prompt instead of the first one.
  EXPECT_EQ(run.machine.Step(), 0);
  EXPECT_EQ(run.machine.View().prompt, "Click the Start button to Pitch calibration");
}

TEST(Da42SectionsTest, Status3GivesTheCommaAfterAPointAndTheStopAfterSave) {
  {
    // The first press enters calibration mode and the second sends point 0, which answers with
    // status 3. The section then leaves the normal sequence for step 10 and shows the comma form
    // of the message.
    Driver run(Da42Section(2371));  // Lh throttle, two points
    run.client.SetPointStatus("HLMK_CalibrateDA42NGLhThrottle", 3);
    run.Press();
    run.Press();
    EXPECT_EQ(run.machine.View().prompt, kFlashComma);
    EXPECT_EQ(run.machine.Step(), 10);
  }
  {
    Driver run(Da42Section(2371));
    run.client.SetPointStatus("HLMK_CalibrateDA42NGLhThrottleSave", 3);
    // Four presses are enter, two points and save, so status 3 meets the save. The message then
    // ends in a full stop, and the button offers OK.
    for (int i = 0; i < 4; ++i) run.Press();
    EXPECT_EQ(run.machine.View().prompt, kFlashStop);
    EXPECT_EQ(run.machine.View().caption, "OK");
  }
  {
    Driver run(Da42Section(2378));
    // The enter command itself fails with result 258, so no point is sent and the timeout text
    // appears. The next press still sends the quit call before the section returns to idle, so
    // calibration mode is left even after a failed start.
    run.client.SetCommandResult("HLMK_DA42NGEnterCalibrateMode", 258);
    run.Press();
    EXPECT_EQ(run.machine.View().prompt, gaugecal::kTimeoutText);
    run.Press();
    EXPECT_EQ(run.machine.View().prompt, "Click the Start button to Lh fuel calibration");
    EXPECT_EQ(run.client.Calls().back(), "Call HLMK_DA42NGQuitCalibrateMode");
  }
}

// The Bell pages differ from the DA42 page in behaviour as well as texts: sections here are reset
// when the page opens, in the order 1 then 0, and the first cyclic section locks no other button.
TEST(BellSectionsTest, PagesSectionsAndCollectiveTexts) {
  const PanelCalibrationPage& cyclic = BellCalibrationPage(BellPage::Cyclic);
  ASSERT_EQ(cyclic.sections.size(), 2u);
  EXPECT_EQ(cyclic.resetOrder, (std::vector<int>{1, 0}));
  EXPECT_EQ(cyclic.open, OpenPolicy::ResetSections);
  EXPECT_EQ(cyclic.leave, LeavePolicy::KeepSections);
  EXPECT_TRUE(cyclic.sections[0].locks.empty());
  EXPECT_STREQ(cyclic.sections[0].exports.pointName, "HLMK_CalibrateBell206YokeElevators");
  EXPECT_STREQ(cyclic.sections[1].exports.saveName, "HLMK_CalibrateBell206YokeAileronSave");
  EXPECT_EQ(cyclic.sections[1].pointPrompts[3],
            "Please set the Roll(Ailerons) at the center high position (Center None Right).and click the 'Next' button");
  // Offset 54 is the same cyclic word the pitch bar reads as its value, so the number and the bar
  // on the page agree.
  EXPECT_EQ(cyclic.values[0].offset, 54);
  EXPECT_EQ(cyclic.values[1].offset, 66);
  const PanelCalibrationPage& pedals = BellCalibrationPage(BellPage::Pedals);
  EXPECT_EQ(pedals.sections[0].pointPrompts[0],
            "Please set the Rudder to the minimum position (Left pedal).and click the 'Next' button");
  EXPECT_EQ(pedals.sections[0].idlePrompt, "Click the Start button to Rudder calibration");
  const PanelCalibrationPage& collective = BellCalibrationPage(BellPage::Collective);
  EXPECT_EQ(collective.sections[0].idlePrompt, "Click the Start button to PropPitch calibration");
  EXPECT_EQ(collective.sections[0].pointPrompts[0],
            "Please set the PropPitch to the minimum position.and click the 'Next' button");
  EXPECT_EQ(collective.sections[1].pointPrompts[3],
            "Please set the Throttle to the center high position.and click the 'Next' button");
  EXPECT_EQ(collective.sections[1].successText,
            "The Throttle calibration success.Please click the OK button to complete the calibration");
}

// The captions are those after each press. Entering and points 0 to 2 leave "Next", point 3 brings
// "Save", the save brings "OK", and the last press quits and returns to "Start".
TEST(BellSectionsTest, PedalRunTakesSevenPressesAndSendsPointsZeroToThree) {
  Driver run(BellCalibrationPage(BellPage::Pedals).sections[0]);
  const char* captions[] = {"Next", "Next", "Next", "Next", "Save", "OK", "Start"};
  for (const char* caption : captions) {
    run.Press();
    EXPECT_EQ(run.machine.View().caption, caption);
  }
  std::vector<int> points;
  for (const gaugecal::SectionCall& c : run.calls)
    if (c.kind == CallKind::Point) points.push_back(c.point);
  EXPECT_EQ(points, (std::vector<int>{0, 1, 2, 3}));
  // Pedals have enter and quit exports of their own, unlike the DA42 sections, which share one
  // pair for the page.
  EXPECT_EQ(run.client.Calls().front(), "Call HLMK_Bell206RudderEnterCalibrateMode");
  EXPECT_EQ(run.client.Calls().back(), "Call HLMK_Bell206RudderQuitCalibrateMode");
}

// The punctuation depends on which step failed: status 3 on the second point or on the save gives
// the full stop, and on the first, third or fourth point the comma. The DA42 results above fit the
// same pattern.
TEST(BellSectionsTest, Status3FullStopAfterPointTwoAndSaveCommaAfterOneThreeFour) {
  const gaugecal::SectionDescriptor& d = BellCalibrationPage(BellPage::Pedals).sections[0];
  // k presses after Start reach point k (5: the save).
  for (int k = 1; k <= 5; ++k) {
    Driver run(d);
    run.Press();
    for (int i = 1; i < k; ++i) run.Press();
    // The status is set after the earlier points have gone through. Set at the start, it would
    // already stop the run at the first point, since all points use the same export. For k = 3 the
    // run is enter, two good points, then the failing third.
    run.client.SetPointStatus(k == 5 ? "HLMK_CalibrateBell206RudderSave" : "HLMK_CalibrateBell206Rudder", 3);
    run.Press();
    EXPECT_EQ(run.machine.View().prompt, (k == 2 || k == 5) ? kFlashStop : kFlashComma) << k;
    EXPECT_EQ(run.machine.View().caption, "OK");
  }
}

}  // namespace
}  // namespace panels
