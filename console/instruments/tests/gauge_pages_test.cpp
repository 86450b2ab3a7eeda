// The sixteen gauge calibration pages as data: every text against a table
// written out by hand, the controls and variants, and every point count
// against the host's accepted range for the export's code.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "gaugecal/gauge_pages.h"
#include "helmark/helmark.h"
#ifdef FTD_HAVE_HOSTNET
#include "hostnet/device_commands.h"
#endif

namespace gaugecal {
namespace {

// What one running section of a calibration page must say. Block and start together form the key,
// because start ids such as 1444 and 1368 occur on several pages.
struct Expected {
  int block;
  int start;
  std::string idle;
  // One prompt per calibration point, in the order the operator works through them.
  std::vector<std::string> prompts;
  std::string save;
  std::string success;
  // The idle prompt shown on return to idle. Only the backlight row of block 1014 sets it; the
  // other rows leave it empty and expect their idle text again.
  std::string returnIdle = {};  // empty: the idle prompt
};

// Starts with a blank because each row puts the gauge's name directly in front of it.
const std::string kSuccess = " calibration success.Please click the OK button to complete the calibration";

// Builds the expected texts afresh on each call. They are compared character for character, so
// blanks, quote marks and spelling count: a change to a page's wording needs the same change here,
// and tidying one side alone breaks the test.
std::vector<Expected> Table() {
  // The ASPECT inputs of both VOR pages.
  const std::vector<std::string> kAspect{
      "Press 'Next' after set the 'ASPECT POINTER' to N ", "Press 'Next' after set the 'ASPECT POINTER' to 3",
      "Press 'Next' after set the 'ASPECT POINTER' to 6",  "Press 'Next' after set the 'ASPECT POINTER' to E",
      "Press 'Next' after set the 'ASPECT POINTER' to 12", "Press 'Next' after set the 'ASPECT POINTER' to 15",
      "Press 'Next' after set the 'ASPECT POINTER' to S",  "Press 'Next' after set the 'ASPECT POINTER' to 21",
      "Press 'Next' after set the 'ASPECT POINTER' to 24", "Press 'Next' after set the 'ASPECT POINTER' to W",
      "Press 'Next' after set the 'ASPECT POINTER' to 30", "Press 'Next' after set the 'ASPECT POINTER' to 33"};
  // Each row gives block, Start button, idle prompt, point prompts, save prompt and success text.
  // The number of prompts follows from the scale: airspeed 0 to 200 in steps of 20 gives 11,
  // pressure 28.0 to 31.0 in steps of 0.2 gives 16, pitch -30 to 30 in steps of 5 gives 13, and
  // ASPECT has 12 around the circle. Steps need not be even: the FUEL pointer goes 0, 5, 10, 15
  // and then 19.
  return {
      // AirSpeed
      {1007, 1500, "Press'Start' for AIRSPEED guage light calibration",
       {"Press'Next'after the correct value selected "}, "Press'Save' before finish",
       "The AirSpeed gauge light" + kSuccess},
      {1007, 1368, "Press 'Start' for AIRSPEED guage calibration",
       {"Press 'Next' after set the 'AIRSPEED POINTER' to 0 ", "Press 'Next' after set the 'AIRSPEED POINTER' to 20",
        "Press 'Next' after set the 'AIRSPEED POINTER' to 40", "Press 'Next' after set the 'AIRSPEED POINTER' to 60",
        "Press 'Next' after set the 'AIRSPEED POINTER' to 80", "Press 'Next' after set the 'AIRSPEED POINTER' to 100",
        "Press 'Next' after set the 'AIRSPEED POINTER' to 120", "Press 'Next' after set the 'AIRSPEED POINTER' to 140",
        "Press 'Next' after set the 'AIRSPEED POINTER' to 160", "Press 'Next' after set the 'AIRSPEED POINTER' to 180",
        "Press 'Next' after set the 'AIRSPEED POINTER' to 200"},
       "Press 'Save' to save ", "The AirSpeedGauge" + kSuccess},
      // Altimeter
      {1008, 1447, "Press'Start'for ALTIMETER guage light calibration",
       {"Press'Next'after the correct value selected"}, "Press'Save' before finish",
       "The Altimeter gauge light" + kSuccess},
      {1008, 1368, "Press 'Start' for the '100 POINTER' of ALTIMETER calibration",
       {"Press 'Next' after set the '100 POINTER' of ALTIMETER to 0"}, "Press'Save' before finish",
       "The 100Pointer" + kSuccess},
      {1008, 1498, "Press 'Start' for the '1000 POINTER' of ALTIMETER calibration",
       {"Press 'Next' after set the '1000 POINTER' of ALTIMETER to 0"}, "Press'Save' before finish",
       "The 1000Pointer" + kSuccess},
      {1008, 1502, "Press 'Start' for the '10000 POINTER' of ALTIMETER calibration",
       {"Press 'Next' after set the '10000 POINTER' of ALTIMETER to 0"}, "Press'Save' before finish",
       "The 10000Pointer" + kSuccess},
      {1008, 1604, "Press 'Start' for the Pressure calibration",
       {"Press 'Next' after set the pressure to 28.0", "Press 'Next' after set the pressure to 28.2",
        "Press 'Next' after set the pressure to 28.4", "Press 'Next' after set the pressure to 28.6",
        "Press 'Next' after set the pressure to 28.8", "Press 'Next' after set the pressure to 29.0",
        "Press 'Next' after set the pressure to 29.2", "Press 'Next' after set the pressure to 29.4",
        "Press 'Next' after set the pressure to 29.6", "Press 'Next' after set the pressure to 29.8",
        "Press 'Next' after set the pressure to 30.0", "Press 'Next' after set the pressure to 30.2",
        "Press 'Next' after set the pressure to 30.4", "Press 'Next' after set the pressure to 30.6",
        "Press 'Next' after set the pressure to 30.8", "Press 'Next' after set the pressure to 31.0"},
       "Press'Save' before finish", "The Pressure" + kSuccess},
      // Attitude
      {1009, 1444, "Press'Start' for ATITUDE guage light calibration",
       {"Press'Next'after the correct value selected"}, "Press'Save' before finish",
       "The Attitude gauge light" + kSuccess},
      {1009, 1512, "Press 'Start' for the 'ROLL 0' calibration", {"Press'Next'after the correct value selected"},
       "Press'Save' before finish", "The Roll" + kSuccess},
      {1009, 1521, "Press 'Start' for the 'PITCH INDICATOR' calibration",
       {"Press'Next' after set the 'PITCH INDICATOR' to -30", "Press'Next' after set the 'PITCH INDICATOR' to -25",
        "Press'Next' after set the 'PITCH INDICATOR' to -20", "Press'Next' after set the 'PITCH INDICATOR' to -15",
        "Press'Next' after set the 'PITCH INDICATOR' to -10", "Press'Next' after set the 'PITCH INDICATOR' to -5",
        "Press'Next'after set the 'PITCH INDICATOR' to 0", "Press'Next' after set the 'PITCH INDICATOR' to 5",
        "Press'Next after set the 'PITCH INDICATOR' to 10", "Press'Next' after set the 'PITCH INDICATOR' to 15",
        "Press'Next' after set the 'PITCH INDICATOR' to 20", "Press'Next' after set the 'PITCH INDICATOR' to 25",
        "Press'Next' after set the 'PITCH INDICATOR' to 30"},
       "Press'Save' to save", "The Pitch" + kSuccess},
      // Compass
      {1010, 1444, "Press 'Start' for the COMPASS guage light calibration",
       {"Press 'Next' after the correct value selected"}, "Press 'Save' before finish",
       "The Compass gauge light" + kSuccess},
      {1010, 1368, "Press 'Start' for the COMPASS calibration", {"Press 'Next' after the correct value selected"},
       "Press 'Save' before finish", "The CompassGauge" + kSuccess},
      // VerticalSpeed
      {1021, 1444, "Press 'Start' for Vertical Speed guage light calibration",
       {"Press'Next'after the correct value selected "}, "Press'Save' before finish",
       "The Vertical Speed gauge light" + kSuccess},
      {1021, 1883, "Press 'Start' for Vertical Speed guage calibration",
       {"Press 'Next' after set the 'Vertical Speed POINTER' to 0 "}, "Press 'Save' to save",
       "The Vertical Speed Gauge" + kSuccess},
      // EOTPG
      {1014, 1444, "Press 'Start' for BackLight guage light calibration",
       {"Press'Next'after the correct value selected "}, "Press'Save' before finish",
       "The BackLight gauge light" + kSuccess, "Press'Start' for BackLight guage light calibration"},
      {1014, 1890, "Press 'Start' for Temperature guage calibration",
       {"Press 'Next' after set the 'Temperature POINTER' to 75 ",
        "Press 'Next' after set the 'Temperature POINTER' to 245"},
       "Press 'Save' to save", "The Temperature" + kSuccess},
      {1014, 1899, "Press 'Start' for TempPressure guage calibration",
       {"Press 'Next' after set the 'Press POINTER' to 0 ", "Press 'Next' after set the 'Press POINTER' to 20",
        "Press 'Next' after set the 'Press POINTER' to 60", "Press 'Next' after set the 'Press POINTER' to 100",
        "Press 'Next' after set the 'Press POINTER' to 115"},
       "Press 'Save' to save", "The Press" + kSuccess},
      // RPM
      {1022, 1444, "Press 'Start' for Tacho Indicator guage light calibration",
       {"Press'Next'after the correct value selected "}, "Press'Save' before finish",
       "The Tacho Indicator gauge light" + kSuccess},
      {1022, 1906, "Press 'Start' for Tacho guage calibration",
       {"Press 'Next' after set the 'Tacho POINTER' to FIRST ", "Press 'Next' after set the 'Tacho POINTER' to LAST"},
       "Press 'Save' to save", "The Tacho" + kSuccess},
      // POVAm
      {1015, 1444, "Press 'Start' for POVAm guage light calibration",
       {"Press'Next'after the correct value selected "}, "Press'Save' before finish", "The POVAm light" + kSuccess},
      {1015, 1913, "Press 'Start' for PullAmmeter guage calibration",
       {"Press 'Next' after set the 'Pull POINTER' to 3 ", "Press 'Next' after set the 'Pull POINTER' to 7"},
       "Press 'Save' to save ", "The SuctionGauge" + kSuccess},
      {1015, 1921, "Press 'Start' for PullAmmeter guage calibration",
       {"Press 'Next' after set the 'Pull POINTER' to -60 ", "Press 'Next' after set the 'Pull POINTER' to +60"},
       "Press 'Save' to save ", "The AmmeterGauge" + kSuccess},
      // VOR 2
      {1019, 1444, "Press'Start' for Vor2 Indicator guage light calibration",
       {"Press'Next'after the correct value selected "}, "Press'Save' before finish",
       "The Vor2 Indicator gauge light" + kSuccess},
      {1019, 1961, "Press 'Start' for ASPECT guage calibration",
       kAspect,
       "Press 'Save' to save", "The ASPECT Gauge" + kSuccess},
      {1019, 1968, "Press 'Start' for CDI guage calibration",
       {"Press 'Next' after set the 'CDI POINTER' to FIRST ", "Press 'Next' after set the 'CDI POINTER' to LAST"},
       "Press 'Save' to save", "The CDI Gauge" + kSuccess},
      {1019, 2168, "Press 'Start' for VOR STATUS guage calibration",
       {"Press 'Next' after set the 'Status POINTER' to you want "}, "Press 'Save' to save",
       "The Status Gauge" + kSuccess},
      // Heading
      {1017, 1444, "Press 'Start' for heading guage light calibration",
       {"Press'Next'after the correct value selected "}, "Press'Save' before finish",
       "The heading gauge light" + kSuccess},
      {1017, 1944, "Press 'Start' for HEAD guage calibration", {"Press 'Next' after set the 'HEAD POINTER' to N "},
       "Press 'Save' to save", "The HEAD Gauge" + kSuccess},
      {1017, 1951, "Press 'Start' for BUG guage calibration", {"Press 'Next' after set the 'BUG POINTER' to UP "},
       "Press 'Save' to save", "The BUG Gauge" + kSuccess},
      // ADF
      {1020, 1444, "Press'Start' for ADF guage light calibration",
       {"Press 'Next' after the correct value selected "}, "Press'Save' before finish",
       "The ADF gauge light" + kSuccess},
      {1020, 1952, "Press 'Start' for ADF guage calibration", {"Press 'Next' after set the 'ADF POINTER' to E "},
       "Press 'Save' to save", "The ADFGauge" + kSuccess},
      // CVAI
      {1011, 1444, "Press'Start' for Clock guage light calibration",
       {"Press'Next'after the correct value selected "}, "Press'Save' before finish",
       "The Clock gauge light" + kSuccess},
      // VOR 1
      {1018, 1444, "Press'Start' for Vor1 Indicator guage light calibration",
       {"Press'Next'after the correct value selected "}, "Press'Save' before finish",
       "The Vor1 Indicator gauge light" + kSuccess},
      {1018, 1961, "Press 'Start' for ASPECT guage calibration",
       kAspect,
       "Press 'Save' to save", "The ASPECT Gauge" + kSuccess},
      {1018, 1968, "Press 'Start' for CDI guage calibration",
       {"Press 'Next' after set the 'CDI POINTER' to FIRST ", "Press 'Next' after set the 'CDI POINTER' to LAST"},
       "Press 'Save' to save", "The CDI Gauge" + kSuccess},
      {1018, 1527, "Press 'Start' for SLOPE guage calibration",
       {"Press 'Next' after set the 'Gs POINTER' to FIRST ", "Press 'Next' after set the 'Gs POINTER' to LAST"},
       "Press 'Save' to save", "The Gs Gauge" + kSuccess},
      {1018, 2168, "Press 'Start' for VOR STATUS guage calibration",
       {"Press 'Next' after set the 'Status POINTER' to you want "}, "Press 'Save' to save",
       "The Status Gauge" + kSuccess},
      // FuelGauge
      {1012, 1444, "Press 'Start' for Fuel Gauge light calibration",
       {"Press'Next'after the correct value selected "}, "Press'Save' before finish",
       "The Fuel Gauge light" + kSuccess},
      {1012, 1930, "Press 'Start' for Left Fuel guage light calibration",
       {"Press 'Next' after set the 'Fuel Gauge Left Fuel' to 0 ",
        "Press 'Next' after set the 'Fuel Gauge Left Fuel' to 26"},
       "Press 'Save' to save", "The Fuel Gauge Left Fuel" + kSuccess},
      {1012, 1937, "Press 'Start' for Right Fuel guage light calibration",
       {"Press 'Next' after set the 'Fuel Gauge Right Fuel' to 0 ",
        "Press 'Next' after set the 'Fuel Gauge Right Fuel' to 26"},
       "Press 'Save' to save", "The Fuel Gauge Right Fuel" + kSuccess},
      // FFEGM
      {1013, 1444, "Press 'Start' for FUEL FLOW guage light calibration",
       {"Press'Next'after the correct value selected "}, "Press'Save' before finish",
       "The FUEL FLOW gauge light" + kSuccess},
      {1013, 1994, "Press 'Start' for EGT guage calibration",
       {"Press 'Next' after set the 'EGT POINTER' to min ", "Press 'Next' after set the 'EGT POINTER' to max"},
       "Press 'Save' to save ", "The EGTGauge" + kSuccess},
      {1013, 2002, "Press 'Start' for FUEL guage calibration",
       {"Press 'Next' after set the 'FUEL POINTER' to 0 ", "Press 'Next' after set the 'FUEL POINTER' to 5",
        "Press 'Next' after set the 'FUEL POINTER' to 10", "Press 'Next' after set the 'FUEL POINTER' to 15",
        "Press 'Next' after set the 'FUEL POINTER' to 19"},
       "Press 'Save' to save ", "The FUELGauge" + kSuccess},
      // TSI
      {1016, 1444, "Press 'Start' for Turn Coordinator guage light calibration",
       {"Press'Next'after the correct value selected "}, "Press'Save' before finish",
       "The TurnCoordinator gauge light" + kSuccess},
      {1016, 2008, "Press 'Start' for Turn Coordinator calibration",
       {"Press 'Next' after set the 'TURN POINTER' to LEVEL "}, "Press 'Save' to save", "The TURN Gauge" + kSuccess},
  };
}

// Finds a running section by page and Start button and returns a pointer into the page's own list,
// not a copy. Inert sections are passed over, so a Start id that belongs only to an inert group
// gives null, just like an unknown block or id.
const SectionDescriptor* FindSection(int block, int start) {
  const CalibrationPage* page = FindCalibrationPage(block);
  if (page == nullptr) return nullptr;
  for (const SectionDescriptor& s : page->sections)
    if (s.start == start && !s.inert) return &s;
  return nullptr;
}

// Fixes the size of the page table and of the hand-written one. The prompt test starts from the
// hand-written rows and would not notice a section that has no row, so the two equal totals of 45
// are what reveals a forgotten one.
TEST(GaugePages, SixteenPagesWithFortyFiveSections) {
  ASSERT_EQ(CalibrationPages().size(), 16u);
  int sections = 0;
  std::set<int> blocks;
  for (const CalibrationPage& p : CalibrationPages()) {
    sections += RunningSections(p);
    blocks.insert(p.block);
    // Fatal, since front() on an empty vector is undefined behaviour.
    ASSERT_FALSE(p.sections.empty());
    // Other tests here take the first section as the backlight without looking, or skip it by
    // starting at index 1, so this order is a rule of the page table.
    EXPECT_EQ(p.sections.front().slider, kBacklightSlider) << p.name;  // backlight first
  }
  EXPECT_EQ(sections, 45);
  // The set drops duplicates, so 16 entries for 16 pages means that no block is used twice.
  EXPECT_EQ(blocks.size(), 16u);
  EXPECT_EQ(Table().size(), 45u);
}

TEST(GaugePages, EveryPromptMatchesTheTable) {
  for (const Expected& e : Table()) {
    // Names the row in each failure, for example 1007/1500, since the loop would otherwise report
    // the same source position for all of them.
    SCOPED_TRACE(std::to_string(e.block) + "/" + std::to_string(e.start));
    const SectionDescriptor* s = FindSection(e.block, e.start);
    // Fatal because the pointer is used right below; one row without a section therefore ends the
    // test and leaves the later rows unchecked.
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->idlePrompt, e.idle);
    // Differs from the idle prompt on block 1014's backlight only, where the text on return lacks
    // the blank between Press and 'Start'.
    EXPECT_EQ(s->ReturnIdlePrompt(), e.returnIdle.empty() ? e.idle : e.returnIdle);
    // Comparing whole vectors checks the number and order of the points along with their wording.
    EXPECT_EQ(s->pointPrompts, e.prompts);
    EXPECT_EQ(s->savePrompt, e.save);
    EXPECT_EQ(s->successText, e.success);
  }
}

// The backlight section is the same on each page apart from a few ids, flags and one caption. The
// constants come first, and the exceptions follow as conditions on the block.
TEST(GaugePages, BacklightSectionsShareTheirControls) {
  for (const CalibrationPage& p : CalibrationPages()) {
    SCOPED_TRACE(p.name);
    const SectionDescriptor& b = p.sections.front();
    EXPECT_EQ(b.prompt, kBacklightPrompt);
    EXPECT_EQ(b.edit, kBacklightEdit);
    // Three digits are enough for the slider's top value of 255.
    EXPECT_EQ(b.editLimit, 3);
    EXPECT_TRUE(b.digitsOnly);
    EXPECT_EQ(b.sliderMax, 255);
    EXPECT_EQ(b.sliderStart, 255);
    EXPECT_EQ(b.errorStep, kValueErrorStep);
    EXPECT_EQ(b.status3Text, kFlashText);
    // Backlight sections have a start action of their own; the pointer sections below use
    // SendSlider or None.
    EXPECT_EQ(b.startAction, StartAction::ForgetBacklight);
    EXPECT_EQ(b.live.kind, LiveKind::Backlight);
    EXPECT_EQ(b.Points(), 1);
    // A backlight calibrates through the step export and has no point export. The export test
    // further down relies on this split to pick the right name.
    EXPECT_NE(b.exports.step, nullptr);
    EXPECT_EQ(b.exports.point, nullptr);
    // Reads as a chain: 1500 on block 1007, 1447 on 1008 and 1444 on the remaining pages.
    EXPECT_EQ(b.start, p.block == 1007 ? 1500 : p.block == 1008 ? 1447 : 1444);
    // The || binds tighter than the ?:, so blocks 1007 and 1010 both expect 1550 and the others
    // 1548.
    EXPECT_EQ(b.set, p.block == 1007 || p.block == 1010 ? 1550 : 1548);
    // Blocks 1008, 1009 and 1010 form a group that behaves differently in several places; the next
    // test uses the same range.
    const bool valuePage = p.block >= 1008 && p.block <= 1010;
    EXPECT_EQ(b.sliderAtSave, valuePage);
    // Narrower than the group above: only block 1009 has it.
    EXPECT_EQ(b.ownCalibrateMode, p.block == 1009);
    EXPECT_EQ(b.caption, p.block == 1021 ? "BackLight" : "Back Light Maximun");
  }
}

// Derives each pointer section's variant from its page and Start button rather than listing it, so
// a new section must either fit these conditions or extend them.
TEST(GaugePages, VariantsOfThePointerSections) {
  for (const CalibrationPage& p : CalibrationPages()) {
    const bool valuePage = p.block >= 1008 && p.block <= 1010;
    // Starts at 1 because index 0 is the backlight, which has its own test. A page with a
    // backlight only, such as block 1011, runs no pass at all.
    for (size_t i = 1; i < p.sections.size(); ++i) {
      const SectionDescriptor& s = p.sections[i];
      SCOPED_TRACE(std::string(p.name) + " " + s.caption);
      // An inert section is not bound by these rules; the slip group has its own test.
      if (s.inert) continue;
      EXPECT_EQ(s.status3Text, valuePage ? kFlashText : kRangeText);
      EXPECT_EQ(s.sliderAtSave, valuePage);
      // These two are the sections with several points on blocks 1008 to 1010: 16 for the pressure
      // and 13 for the pitch. The other pointer sections there have a single point.
      const bool many = s.start == 1604 || s.start == 1521;  // pressure, pitch
      // Single-point sections on blocks 1008 to 1010 use the value error step, and the rest use
      // the pointer one. The number of points matters on those blocks only: 1021/1883 has one
      // point and still expects the pointer step.
      EXPECT_EQ(s.errorStep, valuePage && !many ? kValueErrorStep : kPointerErrorStep);
      // SendSlider needs both a page outside blocks 1008 to 1010 and a live setter. So 1007/1368
      // sends its slider at the start, 1018/1961 does not because it has no setter, and nothing on
      // block 1008 does either.
      const StartAction action =
          !valuePage && s.live.kind != LiveKind::None ? StartAction::SendSlider : StartAction::None;
      EXPECT_EQ(s.startAction, action);
      // The opposite of the backlight, whose point export is null.
      EXPECT_NE(s.exports.point, nullptr);
      EXPECT_NE(s.exports.save, nullptr);
      // The edit box starts at "0" on blocks 1007 to 1010, provided the section has a slider. The
      // pressure section has slider 0, meaning none, and therefore starts empty like the sections
      // of the other pages.
      EXPECT_EQ(s.editStart, (valuePage || p.block == 1007) && s.slider != 0 ? "0" : "");
    }
  }
  // Setters: none for ASPECT, signed 16 on the turn coordinator.
  EXPECT_EQ(FindSection(1018, 1961)->live.kind, LiveKind::None);
  EXPECT_EQ(FindSection(1019, 1961)->live.kind, LiveKind::None);
  EXPECT_EQ(FindSection(1016, 2008)->live.kind, LiveKind::Signed16);
  EXPECT_EQ(FindSection(1007, 1368)->live.kind, LiveKind::Unsigned16);
  EXPECT_EQ(FindSection(1008, 1604)->slider, 0);  // the pressure has no slider
  EXPECT_EQ(FindSection(1009, 1512)->editLimit, 3);
  EXPECT_EQ(FindSection(1009, 1512)->sliderMax, 6581);
  // The slider's end, 31680, has five digits, so a limit of 5 lets the whole range be typed.
  EXPECT_EQ(FindSection(1010, 1368)->editLimit, 5);
  EXPECT_EQ(FindSection(1010, 1368)->sliderMax, 31680);
  EXPECT_EQ(FindSection(1007, 1368)->sliderMax, 3840);
}

TEST(GaugePages, LocksAsListed) {
  // Keys are block and Start button; values are the Start buttons which that section locks. Lists
  // are compared in order, which is why 1008/1604 is not sorted. Locks need not be mutual:
  // 1019/2168 locks 1444, yet 1019/1444 does not lock 2168, so one list cannot be worked out from
  // another.
  const std::map<std::pair<int, int>, std::vector<int>> locks{
      {{1007, 1500}, {1368}},
      {{1007, 1368}, {1500}},
      {{1008, 1447}, {1368, 1498, 1502, 1604}},
      {{1008, 1604}, {1447, 1498, 1368, 1502}},
      {{1009, 1444}, {1512, 1521}},
      {{1017, 1444}, {1944}},
      {{1011, 1444}, {}},
      {{1018, 1968}, {1444, 1961, 1527}},
      {{1019, 1444}, {1961, 1968}},
      {{1019, 2168}, {1444, 1961, 1968}},
      {{1016, 2008}, {1444}},
  };
  for (const auto& [key, expected] : locks) {
    const SectionDescriptor* s = FindSection(key.first, key.second);
    // Fatal, as the lock list is read through this pointer in the next statement.
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->locks, expected) << key.first << "/" << key.second;
  }
  // No section locks itself, and every lock is a Start button of its page.
  for (const CalibrationPage& p : CalibrationPages()) {
    // All Start ids of the page are gathered before any lock is checked, because a lock may name a
    // section further down, as 1447 does with 1604. Inert sections are gathered too, so their
    // buttons count as existing.
    std::set<int> starts;
    for (const SectionDescriptor& s : p.sections) starts.insert(s.start);
    for (const SectionDescriptor& s : p.sections) {
      for (int id : s.locks) {
        EXPECT_NE(id, s.start) << p.name;
        // An id from another page would fail here even if some section there uses it, since the
        // set holds this page's buttons only.
        EXPECT_TRUE(starts.count(id)) << p.name << " " << id;
      }
    }
  }
}

// The starting cache value follows the page, with one exception inside block 1019. Inert sections
// are not skipped here, so the slip group must follow the rule as well.
TEST(GaugePages, CachesStartAtZeroOrOne) {
  for (const CalibrationPage& p : CalibrationPages()) {
    const bool zero = p.block == 1007 || p.block == 1008 || p.block == 1009 || p.block == 1010 || p.block == 1018;
    for (const SectionDescriptor& s : p.sections) {
      // The && binds before the || and both before the ?:. On block 1019 only the VOR status
      // section 2168 expects 0 and its neighbours expect 1, whereas on block 1018 all sections
      // expect 0.
      const int expected = zero || (p.block == 1019 && s.start == 2168) ? 0 : 1;
      EXPECT_EQ(s.cacheStart, expected) << p.name << " " << s.caption;
    }
  }
}

TEST(GaugePages, TheSlipGroupIsInertButWatched) {
  const CalibrationPage* tsi = FindCalibrationPage(1016);
  ASSERT_NE(tsi, nullptr);
  // Taken from the end of the list because FindSection skips inert sections and would return null
  // for it. The group must therefore stay last on its page.
  const SectionDescriptor& slip = tsi->sections.back();
  EXPECT_TRUE(slip.inert);
  EXPECT_EQ(slip.slider, 2016);
  EXPECT_EQ(slip.edit, 2017);
  EXPECT_EQ(slip.start, 2018);
  EXPECT_EQ(slip.idlePrompt, "Press 'Start' for SLIP Coordinator calibration");
  // The same kind as the running turn section 2008: being inert does not remove the live setter,
  // which is checked by name below.
  EXPECT_EQ(slip.live.kind, LiveKind::Signed16);
  EXPECT_STREQ(slip.live.name, "HLMK_SetTurnCoordinatorGaugeTurnCoordinatorPointer");
  EXPECT_EQ(slip.cacheStart, 1);
}

// The point code of every indexed calibrate export, from the library's own
// table.
std::map<std::string, uint32_t> PointCodes() {
  // Filled by the two point macros below while the row list is included; the other row kinds add
  // nothing.
  std::map<std::string, uint32_t> codes;
// The row list is a sequence of macro calls, and each kind of row gets its meaning here. Kinds
// without a point code expand to nothing, but they still need a definition, or their rows would
// not compile. A new kind in the list therefore needs a line here too.
#define HLMK_ROW_SEND(name, code)
#define HLMK_ROW_SEND_CONST(name, code, value)
#define HLMK_ROW_SEND_U8(name, code)
#define HLMK_ROW_SEND_U16(name, code)
#define HLMK_ROW_SEND_S16(name, code)
#define HLMK_ROW_SEND_U32(name, code)
#define HLMK_ROW_SEND_PICK(name, codeIfSet, codeIfClear)
#define HLMK_ROW_ENTER(name, code)
#define HLMK_ROW_QUIT(name, code)
#define HLMK_ROW_WAIT_CLEARED(name, type)
#define HLMK_ROW_WAIT_SET(name, type)
// #name turns the row's name into a string literal, which joins the prefix in front of it: a row
// called Abc would be stored under HLMK_Abc. The reset code is left out because only the point
// code is compared.
#define HLMK_ROW_POINT_U8(name, resetCode, pointCode) codes["HLMK_" #name] = pointCode;
// Rows with a fixed value are stored in the same way; the value itself plays no part in the
// lookup.
#define HLMK_ROW_POINT_CONST(name, resetCode, pointCode, value) codes["HLMK_" #name] = pointCode;
#define HLMK_ROW_BROADCAST(name, column)
#define HLMK_ROW_TRIP(name)
#define HLMK_ROW_CLEAR(name, type, offset, length)
#define HLMK_ROW_GET(name, getter)
#define HLMK_ROW_GET_INTO(name, outType, getter)
#define HLMK_ROW_UNSUPPORTED(name, argType)
#include "helmark/helmark_rows.inc"
#include "helmark/helmark_rows_undef.inc"
  return codes;
}

// Ties the page table to the library by name: each running section's calibrate export must be a
// row of the library's list, and its save export must be that name plus "Save" under the same
// point code. A section wired to another gauge's save function fails here.
TEST(GaugePages, ExportsAreTheLibrarysAndSaveIsTheCalibrateNameWithSave) {
  const std::map<std::string, uint32_t> codes = PointCodes();
  for (const CalibrationPage& p : CalibrationPages()) {
    for (const SectionDescriptor& s : p.sections) {
      if (s.inert) continue;
      // Pointer sections are known by their point export and backlights by their step export, so
      // the name is taken from whichever the section has.
      const char* calibrate = s.exports.point != nullptr ? s.exports.pointName : s.exports.stepName;
      // Fatal, because a null name must not reach the map lookup or the std::string built from it.
      ASSERT_NE(calibrate, nullptr) << p.name;
      EXPECT_TRUE(codes.count(calibrate)) << calibrate;
      EXPECT_EQ(std::string(s.exports.saveName), std::string(calibrate) + "Save");
      // at() throws for a name that is not in the map, which gtest reports as a failure of this
      // test; operator[] could not be used on the const map.
      EXPECT_EQ(codes.at(s.exports.saveName), codes.at(calibrate)) << calibrate;
    }
  }
}

#ifdef FTD_HAVE_HOSTNET
// Built only where FTD_HAVE_HOSTNET is defined, as it needs the host's command table. It checks
// that the host accepts each point number a section can send.
TEST(GaugePages, EveryPointCountLiesWithinTheHostsRange) {
  const std::map<std::string, uint32_t> codes = PointCodes();
  for (const CalibrationPage& p : CalibrationPages()) {
    for (const SectionDescriptor& s : p.sections) {
      // Backlights drop out here: they have no point export and so no point name to look up.
      if (s.inert || s.exports.point == nullptr) continue;
      SCOPED_TRACE(s.exports.pointName);
      // The way from page to host leads over the code: the export's name gives its point code, and
      // that code finds the host's row.
      const hostnet::DeviceCommand* row = hostnet::FindDeviceCommand(codes.at(s.exports.pointName));
      ASSERT_NE(row, nullptr);
      // The upper limit is compared only for a row of the Points kind, so another kind of command
      // under this code stops the test first.
      ASSERT_EQ(row->action, hostnet::CommandAction::Points);
      // The last point number is base + count - 1, and the limit is inclusive. Eleven points from
      // base 0 end at 10, from base 1 at 11; leaving out the - 1 would reject a section that uses
      // the range to its end.
      EXPECT_LE(s.pointBase + s.Points() - 1, row->maxPoint);
      // Together with the upper limit this keeps the whole run of point numbers in range, since
      // they rise from the base.
      EXPECT_GE(s.pointBase, 0);
    }
  }
}
#endif

}  // namespace
}  // namespace gaugecal
