// The window's tables and decisions without a window: gauge rows from typed
// text to position, box text and command value; the special groups; the
// device texts; the firmware update entries against the recording fakes.
#include <gtest/gtest.h>
#include <testsupport/param_names.h>

#include <cstring>

#include "instruments/gauge_rows.h"
#include "instruments/hardware_status.h"
#include "instruments/update_entry.h"
#include "instruments/window_tables.h"
#include "skelvar/testing/fake_host_client.h"
#include "skelvar/testing/fakes.h"

namespace instruments {
namespace {

using skelvar::MessageAnswer;
using skelvar::testing::FakeConfirmer;
using skelvar::testing::FakeHostClient;
using skelvar::testing::FakeProcesses;

// Searches the block's page for the row with this slider id. A missing slider records a non-fatal
// failure and still returns the page's first row, because gtest's ASSERT macros need a void
// function and a reference must come back. The test has failed by then, so mismatches reported
// afterwards concern a row nobody asked for.
const GaugeRow& Row(int block, int slider) {
  const GaugePage* page = FindGaugePage(block);
  EXPECT_NE(page, nullptr);
  for (const GaugeRow& r : page->rows)
    if (r.slider == slider) return r;
  ADD_FAILURE() << "no slider " << slider << " on " << block;
  return page->rows.front();
}

// One typed text for one slider. A refused row is checked by its message alone, so its position,
// shown and sent values are fillers; an accepted row never has its message compared.
struct TypedCase {
  const char* what;
  int block;
  int slider;
  const char* typed;
  bool accepted;
  int position;        // after Set (accepted)
  const char* shown;   // box text at that position
  // Wide enough to hold both a negative command value such as -1777 and a 16-bit pattern such as
  // 0xF830 without either being converted.
  int64_t sent;        // command value at that position
  const char* message; // refusal
};

class TypedRows : public ::testing::TestWithParam<TypedCase> {};

// ApplySet turns the text into a slider position, and that position alone feeds ShownText and
// CommandValue, so each row follows one value through all three functions.
TEST_P(TypedRows, TextToPositionBoxAndCommand) {
  const TypedCase& c = GetParam();
  const GaugeRow& row = Row(c.block, c.slider);
  const SetOutcome out = ApplySet(row, c.typed);
  // Fatal, because the branch below picks its checks by the expected result and would compare
  // meaningless fields if the actual one differed.
  ASSERT_EQ(out.accepted, c.accepted) << c.what;
  if (!c.accepted) {
    EXPECT_EQ(out.message, c.message) << c.what;
    return;
  }
  EXPECT_EQ(out.position, c.position) << c.what;
  EXPECT_EQ(ShownText(row, out.position), c.shown) << c.what;
  EXPECT_EQ(CommandValue(row, out.position), c.sent) << c.what;
}

// Airspeed positions are hundredths: "150" gives 15000, and "999" stops at 20000. Pitch sends the
// opposite sign (-1200 goes out as 1200) while roll keeps it. Vertical speed goes out as a 16-bit
// pattern: -2000 + 65536 = 63536 = 0xF830. The clock shows Fahrenheit but sends hundredths of a
// degree Celsius: (0 - 32) * 5 / 9 = -17.777, sent as -1777. Its voltage position is the digits
// without the point, so "12.5" gives 125 and sends 1250, while "12" gives 12, shown as 1.2.
INSTANTIATE_TEST_SUITE_P(
    Gauges, TypedRows,
    ::testing::Values(
        TypedCase{"airspeed 150", 1007, 1432, "150", true, 15000, "150.00", 15000, ""},
        TypedCase{"airspeed beyond range clamps", 1007, 1432, "999", true, 20000, "200.00", 20000, ""},
        TypedCase{"attitude pitch -12", 1009, 1479, "-12", true, -1200, "-12.00", 1200, ""},
        TypedCase{"attitude roll -12", 1009, 1477, "-12", true, -1200, "-12.00", -1200, ""},
        TypedCase{"vertical speed -2000", 1021, 1746, "-2000", true, -2000, "-2000", 0xF830, ""},
        TypedCase{"vertical speed 5a", 1021, 1746, "5a", false, 0, "", 0, "只能输入数字和负号"},
        TypedCase{"oil temperature 150", 1014, 1769, "150", true, 15000, "150 \xC2\xB0""F", 15000, ""},
        TypedCase{"oil temperature 50 clamps", 1014, 1769, "50", true, 7500, "75 \xC2\xB0""F", 7500, ""},
        TypedCase{"clock temperature 0", 1011, 1809, "0", true, 0, "0 \xC2\xB0""F", -1777, ""},
        TypedCase{"clock voltage 12.5", 1011, 1861, "12.5", true, 125, "12.5 ", 1250, ""},
        TypedCase{"clock voltage 12", 1011, 1861, "12", true, 12, "1.2 ", 120, ""},
        TypedCase{"clock voltage 12,5", 1011, 1861, "12,5", false, 0, "", 0, "只能输入数字和小数点"},
        TypedCase{"VOR 1 deviation -5", 1018, 1711, "-5", true, -5, "-5", 0xFFFB, ""},
        TypedCase{"lone minus gives 0", 1018, 1711, "-", true, 0, "0", 0, ""},
        TypedCase{"empty box gives 0", 1021, 1746, "", true, 0, "0", 0, ""},
        TypedCase{"fuel 2600", 1012, 1795, "2600", true, 2600, "26.00", 2600, ""},
        TypedCase{"fuel 26", 1012, 1795, "26", true, 26, "0.26", 26, ""},
        TypedCase{"EGT 0 clamps to the low end", 1013, 1849, "0", true, 1175, "1175", 1175, ""},
        TypedCase{"heading 90", 1017, 1783, "90", true, 90, "90 \xC2\xB0", 90, ""},
        TypedCase{"altimeter 5000 (32 bits)", 1008, 1473, "5000", true, 5000, "5000", 5000, ""},
        TypedCase{"backlight 300 clamps", 1007, 1481, "300", true, 255, "255", 255, ""}),
    [](const auto& info) { return testsupport::ParamName(info.param.what); });

TEST(GaugeRows, ClockCelsiusAndStartValues) {
  // (212 - 32) * 5 / 9 = 100, printed with two decimals.
  EXPECT_EQ(CelsiusText(212), "100.00 \xC2\xB0""C");
  // Initialisation's starts: the EGT slider asks for 0 and sits at its low end;
  // only the clock's backlight is cached at 255, so it is not sent at first.
  for (const GaugePage& page : GaugePages()) {
    for (const GaugeRow& r : page.rows) {
      const bool clockBacklight = page.block == 1011 && r.slider == 1873;
      EXPECT_EQ(r.startCached, clockBacklight ? 255 : -1) << page.title << " " << r.slider;
    }
  }
  // The same low end that a typed 0 reaches in the table above.
  EXPECT_EQ(Clamp(Row(1013, 1849), 0), 1175);
}

TEST(GaugeRows, TimeHourAndVorStatus) {
  // Minutes since midnight: 13 * 60 + 5 = 785.
  EXPECT_EQ(ClockMinutes(13, 5), 785);
  const int digits[5] = {0, 1, 2, 3, 4};
  // The first digit counts most, so a leading 0 simply drops out: 0,1,2,3,4 reads as 1234.
  EXPECT_EQ(HourCounter(digits), 1234);
  const int nines[5] = {9, 9, 9, 9, 9};
  EXPECT_EQ(HourCounter(nines), 99999);
  // The value depends on the VOR as well as the radio's id: 1049 means 1 on VOR 2 but 2 on VOR 1.
  // An id that the VOR lacks gives -1, which stays distinct from the valid 0.
  EXPECT_EQ(VorStatusValue(2, 1049), 1);  // VOR 2 "NAV_F"
  EXPECT_EQ(VorStatusValue(1, 1049), 2);  // VOR 1 "NAV_F_NO_GS"
  EXPECT_EQ(VorStatusValue(2, 2171), 0);  // "NAV_B"
  EXPECT_EQ(VorStatusValue(1, 1053), 7);
  EXPECT_EQ(VorStatusValue(2, 1050), -1);  // VOR 2 has four radios only
  // Leading blanks and a sign are accepted and reading stops at the first non-digit; text without
  // leading digits gives 0 instead of an error.
  EXPECT_EQ(DecimalPrefix("  +42x"), 42);
  EXPECT_EQ(DecimalPrefix("abc"), 0);
}

TEST(GaugeRows, ContainerTableAndPages) {
  ASSERT_EQ(Gauges().size(), 17u);
  EXPECT_STREQ(Gauges().front().caption, "Warn LCD");
  EXPECT_EQ(GaugePages().size(), 16u);
  for (const Gauge& g : Gauges()) {
    // Compares two truth values, so it fails both when another container lacks a page and when
    // 1030 gains one.
    EXPECT_EQ(FindGaugePage(g.block) == nullptr, g.block == 1030) << g.caption;
    EXPECT_NE(FindBlock(g.block), nullptr);
  }
}

TEST(HostStatus, TextsAreBoundedToTheirTwentyBytes) {
  HostStatusRecord record;
  uint8_t* b = record.Block(1001);
  ASSERT_NE(b, nullptr);
  // Serial fills bytes 4 to 23 and firmware bytes 24 to 43. With no NUL between them, a read that
  // ignored the field length would run from S into F, and from F into the X at 44.
  std::memset(b + 4, 'S', 20);   // serial without a NUL
  std::memset(b + 24, 'F', 20);  // firmware right behind it, no NUL either
  b[44] = 'X';
  EXPECT_EQ(record.SerialText(1001), std::string(20, 'S'));
  EXPECT_EQ(record.FirmwareText(1001), std::string(20, 'F'));
  // Only five bytes are overwritten and old S bytes remain behind them; the text must still end at
  // the NUL, leaving out CD.
  std::memcpy(b + 4, "AB\0CD", 5);
  EXPECT_EQ(record.SerialText(1001), "AB");
  // 25 characters of two bytes each: cut to 20 characters.
  std::string wide;
  // Each character takes two UTF-8 bytes, so 20 characters are 40 bytes. A cut at 20 bytes would
  // keep only ten.
  for (int i = 0; i < 25; ++i) wide += "\xC3\xA9";
  EXPECT_EQ(CutTo20Characters(wide), wide.substr(0, 40));
}

TEST(HostStatus, CountsAtByte47AndAtByte45ForBezels) {
  HostStatusRecord record;
  record.Block(1001)[47] = 2;
  record.Block(1035)[45] = 1;
  // A decoy: reading the usual offset 47 for this block would return 9 instead of the 1 stored at
  // 45.
  record.Block(1035)[47] = 9;
  EXPECT_EQ(record.Count(1001), 2);
  EXPECT_EQ(record.Count(1035), 1);
  EXPECT_EQ(record.Count(4242), 0);
  // The 222 bytes from the start of block 1039 must end inside the record's buffer.
  EXPECT_LE(record.Block(1039) + 222, record.bytes.data() + HostStatusRecord::kSize);
}

TEST(HostStatus, RefillReadsOnlyWhileOpenAndTheGroupsOnlyWhileConnected) {
  FakeHostClient client;
  HostStatusRecord record;
  // Block 1038 starts at byte 2670 of the record, so this presets its count to 7. The client will
  // offer 1, and whichever number survives shows whether the block was read.
  record.bytes[2670 + 47] = 7;
  EXPECT_FALSE(RefillHostStatus(client, record));
  client.Open("127.0.0.1", 16236);
  std::vector<uint8_t> block(150, 0);
  block[47] = 1;
  client.SetBlock(1038, block);
  client.SetBlock(1007, std::vector<uint8_t>(72, 0));
  EXPECT_TRUE(RefillHostStatus(client, record));
  EXPECT_EQ(record.Count(1038), 7);  // not connected: the DA40NG block keeps its contents
  client.SetState({1, 0, 0, 0});
  EXPECT_TRUE(RefillHostStatus(client, record));
  EXPECT_EQ(record.Count(1038), 1);
}

TEST(WindowTables, BackHas31RowsOverDistinctPagesAndTheMenu16Rows) {
  EXPECT_EQ(BackRows().size(), 31u);
  EXPECT_EQ(WindowPages().size(), 32u);
  std::set<std::string> seen;
  // insert reports false for a page already in the set, so two rows leading to the same page fail
  // here.
  for (const BackRow& r : BackRows()) EXPECT_TRUE(seen.insert(r.page).second) << r.page;
  EXPECT_EQ(seen.count(page::kProtocolData), 0u);
  EXPECT_EQ(MenuRows().size(), 16u);
  EXPECT_EQ(DeviceOpeners().size(), 18u);
}

// --- update entries ---------------------------------------------------------

struct UpdateRig {
  FakeHostClient client;
  FakeConfirmer confirmer;
  FakeProcesses processes;
  // Declared after the three fakes because members are initialised in declaration order and this
  // one is built from them. The blank in the folder is deliberate test data for the tool's path.
  UpdateDeps deps{client, confirmer, processes, "/opt/My Sim"};
  // Open by default, since a closed client gets no command; the last test closes it again.
  UpdateRig() { client.Open("127.0.0.1", 16236); }
};

TEST(UpdateEntry, LocalityOverRolesAndTheOwnG1000Flag) {
  // Roles 0 and 2 pass with either flag, role 1 passes only with the own flag set, and role 3
  // never passes.
  struct Case {
    uint8_t role;
    bool own;
    bool passes;
  } cases[] = {{0, false, true}, {0, true, true},  {1, false, false}, {1, true, true},
               {2, false, true}, {2, true, true},  {3, false, false}, {3, true, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(LocalityPasses(c.role, c.own), c.passes) << int(c.role) << " " << c.own;
    // A fresh rig per case keeps messages and started programs of earlier cases out of the counts.
    UpdateRig rig;
    const UpdateOutcome out = RunUpdateEntry(rig.deps, *FindUpdateButton(1413, false), c.role, c.own);
    if (c.passes) {
      EXPECT_EQ(out, UpdateOutcome::Started);
    } else {
      EXPECT_EQ(out, UpdateOutcome::NotLocal);
      // Exactly one box: the locality check comes before the two warnings, so a refused computer
      // never sees those.
      ASSERT_EQ(rig.confirmer.Messages().size(), 1u);
      EXPECT_EQ(rig.confirmer.Messages()[0].text, kNotLocal);
      EXPECT_EQ(rig.confirmer.Messages()[0].caption, "Warning");
      EXPECT_TRUE(rig.processes.Started().empty());
    }
  }
  // No check for the switch panel: an IOS computer starts it.
  UpdateRig rig;
  EXPECT_EQ(RunUpdateEntry(rig.deps, *FindUpdateButton(1076, false), 3, false), UpdateOutcome::Started);
}

TEST(UpdateEntry, YesToBothStartsTheToolFromAPathWithBlanksThenSendsTheCommand) {
  UpdateRig rig;
  // Writes the program start into the client's call log, so one list shows the order of start and
  // command.
  rig.processes.OnStart([&](const std::string&) { rig.client.Add("started"); });
  EXPECT_EQ(RunUpdateEntry(rig.deps, *FindUpdateButton(1560, false), 0, false), UpdateOutcome::Started);
  ASSERT_EQ(rig.processes.Started().size(), 1u);
  EXPECT_EQ(rig.processes.Started()[0], "/opt/My Sim/Q.N Device Updata Tool/Q.N Device Updata Tool.exe");
  const auto calls = rig.client.Calls();
  ASSERT_GE(calls.size(), 2u);
  // Only the last two entries are compared, because the log may hold earlier calls. The start must
  // come directly before the command.
  EXPECT_EQ(calls[calls.size() - 2], "started");
  EXPECT_EQ(calls.back(), "Call HLMK_ConsoleEnterUpdataMode");
  const auto shown = rig.confirmer.Messages();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, kFirstWarning);
  EXPECT_EQ(shown[1].text, kSecondWarning);
  EXPECT_EQ(shown[1].buttons, skelvar::MessageButtons::YesNo);
}

TEST(UpdateEntry, NoOrARunningToolDoesNothing) {
  // With no = 0 the first warning is declined; with no = 1 the first gets Yes and the second No.
  // Hence no + 1 boxes are expected.
  for (int no = 0; no < 2; ++no) {
    UpdateRig rig;
    if (no == 1) rig.confirmer.QueueAnswer(MessageAnswer::Yes);
    rig.confirmer.QueueAnswer(MessageAnswer::No);
    EXPECT_EQ(RunUpdateEntry(rig.deps, *FindUpdateButton(1424, true), 0, false), UpdateOutcome::Declined);
    EXPECT_EQ(rig.confirmer.Messages().size(), static_cast<size_t>(no + 1));
    EXPECT_TRUE(rig.processes.Started().empty());
    EXPECT_FALSE(rig.client.Has("Call HLMK_AirspeedGaugeEnterUpdataMode"));
  }
  UpdateRig rig;
  rig.processes.AddRunning(kUpdateToolFile);
  EXPECT_EQ(RunUpdateEntry(rig.deps, *FindUpdateButton(1424, true), 0, false), UpdateOutcome::AlreadyRunning);
  EXPECT_EQ(rig.confirmer.Messages().size(), 2u);  // the two warnings, then silence
  EXPECT_TRUE(rig.processes.Started().empty());
  EXPECT_FALSE(rig.client.Has("Call HLMK_AirspeedGaugeEnterUpdataMode"));
}

TEST(UpdateEntry, AMissingToolGivesTheErrorAndNoCommand) {
  UpdateRig rig;
  const std::string path = UpdateToolPath("/opt/My Sim").string();
  // Keyed by the path that the entry itself will build, so UpdateToolPath supplies it; result 2 is
  // the one worded as a missing program file below.
  rig.processes.SetStartResult(path, 2);
  EXPECT_EQ(RunUpdateEntry(rig.deps, *FindUpdateButton(1081, false), 0, false), UpdateOutcome::StartFailed);
  const auto shown = rig.confirmer.Messages();
  // Two warnings and then the error box; the count must hold before index 2 is read.
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[2].text, "Cannot start " + path + ": the program file is missing");
  EXPECT_FALSE(rig.client.Has("Call HLMK_YokeEnterUpdateMode"));
}

TEST(UpdateEntry, ClosedClientStartsTheToolButSendsNothing) {
  UpdateRig rig;
  rig.client.Close();
  // Started describes the tool alone: the outcome is the same although no command could be sent.
  EXPECT_EQ(RunUpdateEntry(rig.deps, *FindUpdateButton(1083, false), 0, false), UpdateOutcome::Started);
  EXPECT_EQ(rig.processes.Started().size(), 1u);
  EXPECT_FALSE(rig.client.Has("Call HLMK_TrimEnterUpdateMode"));
}

}  // namespace
}  // namespace instruments
