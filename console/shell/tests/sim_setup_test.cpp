// The machine-mode switch, the module installation and the two software
// pages' file work, on console and simulator folders the tests lay out.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "common/ini_file.h"
#include "platform/textfile.h"
#include "skelvar/host_control.h"
#include "skelvar/sim_setup.h"
#include "skelvar/testing/fake_host_client.h"
#include "skelvar/testing/fakes.h"
#include "testsupport/env.h"
#include "testsupport/files.h"
#include <testsupport/temp_folder.h>

namespace skelvar {
namespace {

namespace fs = std::filesystem;
using testing::FakeConfirmer;
using testing::FakeHostClient;
using testing::FakeRegistry;

// Lays out a console folder and a simulator folder in a temporary place, runs the set-up functions
// on them and compares the resulting files. Short distinct texts serve as the two flight models
// and as the panel with its gauge line on and off, so the contents of a file tell which one lies
// where. Messages, host calls and registry values go through fakes. The tests begin with single
// steps on plain text and go on to the mode switch, the module installation and the pages' Finish,
// which combine such steps and are run from tables of roles and choices.
constexpr const char* kA2aModel = "RIFF....A2A Accu-Sim C172 Trainer flight dynamics\r\n";
constexpr const char* kDelivered = "; Flight Model for Cessna 172 Skyhawk\r\n; training device\r\n";
constexpr const char* kPanelOn = "[Vcockpit01]\r\ngauge11=C172!clock\r\ngauge12=C172!avionics, 0,0,10,10\r\n";
// Differs from kPanelOn only by the "//" before gauge12. The gauge11 line is there to show that
// the other lines stay as they are.
constexpr const char* kPanelOff = "[Vcockpit01]\r\ngauge11=C172!clock\r\n//gauge12=C172!avionics, 0,0,10,10\r\n";

// A file that is not there reads as "<missing>", so one comparison covers both its contents and
// its absence, and the tables can name absence as an expected result.
std::string Read(const std::string& path) { return ftdtest::ReadFile(path, "<missing>"); }

void Write(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A module file with the version marker (empty `version`: no marker).
std::string ModuleBytes(const std::string& version, bool withKey = true) {
  // The literal is split after \x7f because E is a hex digit too and would otherwise be taken into
  // the escape.
  std::string b = "\x7f" "ELF....code....";
  if (version.empty()) return b;
  // The lengths are spelled out because the texts contain zero bytes, at which a plain conversion
  // would stop: 15 characters and their zero make 16 here.
  b += std::string("VS_VERSION_INFO\0", 16);
  b += std::string("\\StringFileInfo\\080404b0\\ProductName\0Vantor In\0", 47);
  // Key and value each end in a zero byte. Without the key the block is still there but names no
  // version, which is a different case from having no marker at all.
  if (withKey) b += std::string("\\StringFileInfo\\080404b0\\FileVersion\0", 37) + version + '\0';
  b += '\0';
  return b + "....more code";
}

// Gives each test a console folder with the delivered flight model and a delivered module of
// version 1.0.0.10. The simulator folder is only named in sim_, not created: a test lays out as
// much of it as its case needs, so a missing panel or "Modules" folder is the starting state.
class SimSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = ftdtest::MakeTempFolder("ftd_skelvar_sim");
    sim_ = root_ + "/P3D v3/";
    fs::create_directories(root_ + "/Save");
    fs::create_directories(root_ + "/Strandel");
    fs::create_directories(root_ + "/Fennick");
    Write(root_ + "/" + kDeliveredFlightModel, kDelivered);
    Write(root_ + "/" + kDeliveredModule, ModuleBytes("1.0.0.10"));
    paths_ = ConsolePaths::At(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // The A2A aircraft as installed: gauge line on, A2A flight model, no backup.
  void Aircraft(const std::string& panel = kPanelOn, const char* model = kA2aModel) {
    Write(sim_ + kC172PanelFile, panel);
    if (model != nullptr) Write(sim_ + kC172FlightModel, model);
  }
  // Stores the path of the program, not of its folder; the mode switch has to cut the folder from
  // it. The path must be set before SwitchMachineMode is called if the aircraft files are to
  // change.
  void SimulatorPath(const std::string& path) {
    ASSERT_EQ(UpdateIniFile(root_ + "/Strandel/cfg.ini", {{"Prepar3D", "Path", path}}), IniUpdate::Saved);
  }
  std::string Panel() { return Read(sim_ + kC172PanelFile); }
  std::string Model() { return Read(sim_ + kC172FlightModel); }
  std::string Backup() { return Read(sim_ + kC172Backup); }
  // Reads the file from disk at each call, so a test sees what was really saved and not a value
  // held in memory.
  std::string Ini(const std::string& file, const char* section, const char* key) {
    IniFile ini;
    ini.Load(root_ + "/" + file);
    return ini.GetValue(section, key);
  }

  std::string root_;
  std::string sim_;
  ConsolePaths paths_;
  FakeConfirmer confirmer_;
  FakeHostClient client_;
  FakeRegistry registry_;
};

TEST(GaugeLine, EditsTheFirstSuitableOccurrence) {
  const struct {
    const char* panel;
    GaugeLineEdit edit;
    // No value from EditGaugeLine means that there is nothing to write. The caller can then leave
    // the file alone, which the time stamp checks further down rely on.
    const char* expected;  // null: unchanged
  } cases[] = {
      {"a\ngauge12=C172!avionics,1", GaugeLineEdit::CommentOut, "a\n//gauge12=C172!avionics,1"},
      {"gauge12=C172!avionics,1", GaugeLineEdit::CommentOut, "//gauge12=C172!avionics,1"},  // at the start
      {"//gauge12=C172!avionics,1", GaugeLineEdit::CommentOut, nullptr},
      {"//gauge12=C172!avionics,1", GaugeLineEdit::SwitchOn, "gauge12=C172!avionics,1"},
      {"a\ngauge12=C172!avionics,1", GaugeLineEdit::SwitchOn, nullptr},
      // A single "/" before it: left alone in both directions.
      {"x/gauge12=C172!avionics,1", GaugeLineEdit::CommentOut, nullptr},
      {"x/gauge12=C172!avionics,1", GaugeLineEdit::SwitchOn, nullptr},
      // The first one is passed over, the second taken.
      {"x/gauge12=C172!avionics\ngauge12=C172!avionics\n", GaugeLineEdit::CommentOut,
       "x/gauge12=C172!avionics\n//gauge12=C172!avionics\n"},
      // An occurrence must be followed by a byte.
      {"a\ngauge12=C172!avionics", GaugeLineEdit::CommentOut, nullptr},
      {"", GaugeLineEdit::CommentOut, nullptr},
  };
  for (const auto& c : cases) {
    // The edit works on the byte before the text: a "/" there stops the commenting out, and two of
    // them are needed for switching on. In "x/gauge12=..." the single one therefore blocks both
    // directions.
    const auto out = EditGaugeLine(c.panel, c.edit);
    if (c.expected == nullptr) {
      EXPECT_FALSE(out.has_value()) << c.panel;
    } else {
      ASSERT_TRUE(out.has_value()) << c.panel;
      EXPECT_EQ(*out, c.expected);
    }
  }
}

TEST(FlightModel, MarkerCountsUpToPosition417) {
  const std::string marker(kFlightModelMarker);
  EXPECT_TRUE(IsDeliveredFlightModel(marker));
  // The marker may start at index 417 at the latest: 417 bytes before it are accepted, 418 are
  // not.
  EXPECT_TRUE(IsDeliveredFlightModel(std::string(417, 'x') + marker));
  EXPECT_FALSE(IsDeliveredFlightModel(std::string(418, 'x') + marker));
  // The first 34 bytes of the marker alone are not enough; it must be there in full.
  EXPECT_FALSE(IsDeliveredFlightModel(marker.substr(0, 34)));
  EXPECT_FALSE(IsDeliveredFlightModel(""));
}

// Both kinds of separator count, and the last one stays in the result so that a relative file name
// can be appended directly. A bare program name gives an empty folder.
TEST(ProgramPath, FolderIsCutAfterTheLastSeparator) {
  EXPECT_EQ(ProgramFolder("/opt/P3D v3/Prepar3D.exe"), "/opt/P3D v3/");
  EXPECT_EQ(ProgramFolder("C:\\P3D\\Prepar3D.exe"), "C:\\P3D\\");
  EXPECT_EQ(ProgramFolder("/opt/p3d/"), "/opt/p3d/");
  EXPECT_EQ(ProgramFolder("Prepar3D"), "");
}

TEST_F(SimSetupTest, C172ModesOnSimulatorFolders) {
  // Mode, panel and models before; panel and models after; result.
  const struct {
    const char* what;
    // Mode 0 wants the gauge line commented out and the delivered model as C172.air; mode 1 wants
    // the line on and the A2A model there. The model not in use is kept as the backup, so a switch
    // makes the two files change places.
    int mode;
    const char* panel;
    const char* model;
    // Null means that the file is not laid out. The exchange needs both files: with one missing
    // the result is UpdateFailed and the other stays where it is, but the panel has been edited by
    // then and keeps the edit.
    const char* backup;
    const char* panelAfter;
    const char* modelAfter;
    const char* backupAfter;
    C172Switch result;
  } cases[] = {
      {"G1000 on the prepared aircraft", 0, kPanelOn, kA2aModel, kDelivered, kPanelOff, kDelivered, kA2aModel,
       C172Switch::Done},
      {"G1000 when already there", 0, kPanelOff, kDelivered, kA2aModel, kPanelOff, kDelivered, kA2aModel,
       C172Switch::Done},
      {"gauges back", 1, kPanelOff, kDelivered, kA2aModel, kPanelOn, kA2aModel, kDelivered, C172Switch::Done},
      {"gauges when already there", 1, kPanelOn, kA2aModel, kDelivered, kPanelOn, kA2aModel, kDelivered,
       C172Switch::Done},
      {"single slash stays (G1000)", 0, "/gauge12=C172!avionics,1\r\n", kDelivered, kA2aModel,
       "/gauge12=C172!avionics,1\r\n", kDelivered, kA2aModel, C172Switch::Done},
      {"single slash stays (gauges)", 1, "/gauge12=C172!avionics,1\r\n", kA2aModel, kDelivered,
       "/gauge12=C172!avionics,1\r\n", kA2aModel, kDelivered, C172Switch::Done},
      {"no backup: no exchange", 0, kPanelOn, kA2aModel, nullptr, kPanelOff, kA2aModel, "<missing>",
       C172Switch::UpdateFailed},
      {"no flight model: no exchange", 0, kPanelOn, nullptr, kA2aModel, kPanelOff, "<missing>", kA2aModel,
       C172Switch::UpdateFailed},
  };
  for (const auto& c : cases) {
    // Starts each row from nothing, since a model or backup left by the row before would hide a
    // missing file.
    fs::remove_all(sim_);
    Write(sim_ + kC172PanelFile, c.panel);
    if (c.model != nullptr) Write(sim_ + kC172FlightModel, c.model);
    if (c.backup != nullptr) Write(sim_ + kC172Backup, c.backup);
    EXPECT_EQ(SwitchC172Aircraft(sim_, c.mode), c.result) << c.what;
    EXPECT_EQ(Panel(), c.panelAfter) << c.what;
    EXPECT_EQ(Model(), c.modelAfter) << c.what;
    EXPECT_EQ(Backup(), c.backupAfter) << c.what;
    // The temporary name used during the exchange must be free again after success and failure
    // alike.
    EXPECT_FALSE(fs::exists(sim_ + kC172Temporary)) << c.what;
  }
}

// Mode 0 with the A2A model in place would normally exchange the two files. Without the panel the
// switch stops first, so both stay where they were.
TEST_F(SimSetupTest, MissingPanelChangesNothing) {
  Write(sim_ + kC172FlightModel, kA2aModel);
  Write(sim_ + kC172Backup, kDelivered);
  EXPECT_EQ(SwitchC172Aircraft(sim_, 0), C172Switch::NoPanel);
  EXPECT_EQ(Model(), kA2aModel);
  EXPECT_EQ(Backup(), kDelivered);
}

TEST_F(SimSetupTest, AFailedRenameUndoesTheOnesBeforeIt) {
  // The exchange takes three renames, and each is made to fail in turn. A failure at the third is
  // the hardest case: two renames are already done, and both models must be back under their old
  // names afterwards.
  for (int failing : {1, 2, 3}) {
    fs::remove_all(sim_);
    Aircraft(kPanelOff, kDelivered);
    Write(sim_ + kC172Backup, kA2aModel);
    int n = 0;
    RenameFn rename = [&](const std::string& from, const std::string& to) {
      // Refuses one call only and touches no file. The count moves on past `failing`, so later
      // calls, such as those that put a file back, go through to the real rename.
      if (++n == failing) return EACCES;
      return SystemRename(from, to);
    };
    EXPECT_EQ(SwitchC172Aircraft(sim_, 1, rename), C172Switch::UpdateFailed) << failing;
    EXPECT_EQ(Model(), kDelivered) << "rename " << failing;
    EXPECT_EQ(Backup(), kA2aModel) << "rename " << failing;
    EXPECT_FALSE(fs::exists(sim_ + kC172Temporary));
  }
}

TEST_F(SimSetupTest, MachineModeSwitchStoresSendsAndReports) {
  SimulatorPath(sim_ + "Prepar3D.exe");
  Aircraft();
  Write(sim_ + kC172Backup, kDelivered);
  // The aircraft number is sent only over an open connection; without this call the checks for
  // SetSimulatorAircraftModel below would fail.
  ASSERT_EQ(client_.Open("127.0.0.1", 16236), 0);

  SwitchMachineMode(0, paths_, client_, confirmer_);
  EXPECT_EQ(Ini("Save/PlaneMode.ini", "MachineMode", "Selection"), "C172_G1000");
  EXPECT_EQ(Model(), kDelivered);
  EXPECT_EQ(Panel(), kPanelOff);
  EXPECT_TRUE(client_.Has("SetSimulatorAircraftModel 0"));

  // The second run finds everything in place and changes nothing.
  const std::string panel = Panel();
  // Equal contents alone would not show that the file was written again with the same bytes; the
  // time stamp does.
  const auto stamp = fs::last_write_time(sim_ + kC172PanelFile);
  SwitchMachineMode(0, paths_, client_, confirmer_);
  EXPECT_EQ(Panel(), panel);
  EXPECT_EQ(fs::last_write_time(sim_ + kC172PanelFile), stamp);
  EXPECT_EQ(Model(), kDelivered);
  EXPECT_EQ(Backup(), kA2aModel);

  // DA40_NG and DA42_NG store their name only.
  for (int mode : {2, 3}) {
    // The panel and C172.air stay as mode 0 left them, while the host is still told the number of
    // the mode.
    SwitchMachineMode(mode, paths_, client_, confirmer_);
    EXPECT_EQ(Ini("Save/PlaneMode.ini", "MachineMode", "Selection"), machine_mode::NameOf(mode));
    EXPECT_EQ(Panel(), panel);
    EXPECT_EQ(Model(), kDelivered);
    EXPECT_TRUE(client_.Has("SetSimulatorAircraftModel " + std::to_string(mode)));
  }
  EXPECT_TRUE(confirmer_.Messages().empty());

  // The exchange failing is reported.
  fs::remove(sim_ + kC172Backup);
  // Mode 1 needs the A2A model back, but the backup that held it is gone. C172.air therefore keeps
  // the delivered model, and the failure is told to the user.
  SwitchMachineMode(1, paths_, client_, confirmer_);
  ASSERT_EQ(confirmer_.Messages().size(), 1u);
  EXPECT_EQ(confirmer_.Messages()[0].text, "C172.air update fail");
  EXPECT_EQ(confirmer_.Messages()[0].caption, kApplicationName);
  EXPECT_EQ(Model(), kDelivered);
}

// The aircraft is complete, but no "Path" is stored in "cfg.ini", so its folder is not known and
// the panel stays as it is. The selection is saved all the same, and one message reports the
// failure.
TEST_F(SimSetupTest, NoSimulatorPathStoresAndSendsAllTheSame) {
  Aircraft();
  SwitchMachineMode(1, paths_, client_, confirmer_);  // connection closed: nothing sent
  EXPECT_EQ(Ini("Save/PlaneMode.ini", "MachineMode", "Selection"), "C172_GUGE");
  ASSERT_EQ(confirmer_.Texts(), std::vector<std::string>{"Initialition fail"});
  EXPECT_EQ(Panel(), kPanelOn);
  EXPECT_FALSE(client_.Has("SetSimulatorAircraftModel 1"));
}

TEST_F(SimSetupTest, PatchLeavesTheGaugeLineCommentedAndInstallsTheFlightModel) {
  Aircraft(kPanelOff);
  // Copies the A2A model to the backup and then puts the delivered model in its place, which
  // leaves the files as mode 0 needs them.
  PatchC172Aircraft(sim_, paths_, confirmer_);
  EXPECT_EQ(Panel(), kPanelOff) << "a second Finish does not switch the line back on";
  EXPECT_EQ(Model(), kDelivered);
  EXPECT_EQ(Backup(), kA2aModel);
  // C172.air is now the delivered model and must not be backed up again: that would overwrite the
  // only copy of the A2A model.
  PatchC172Aircraft(sim_, paths_, confirmer_);
  EXPECT_EQ(Panel(), kPanelOff);
  EXPECT_EQ(Model(), kDelivered);
  EXPECT_EQ(Backup(), kA2aModel);
  EXPECT_TRUE(confirmer_.Messages().empty());
}

TEST_F(SimSetupTest, PatchFailures) {
  // No panel: the flight model is left alone.
  Write(sim_ + kC172FlightModel, kA2aModel);
  // A missing panel ends the patch without a message, which the count of one after the next
  // failure also shows.
  PatchC172Aircraft(sim_, paths_, confirmer_);
  EXPECT_EQ(Model(), kA2aModel);
  EXPECT_FALSE(fs::exists(sim_ + kC172Backup));

  // A backup that cannot be written: C172.air stays as it was.
  Aircraft();
  // A folder with something in it takes the backup's name, so no file can be written there.
  // Permissions would not do for this, as root passes them.
  fs::create_directories(sim_ + kC172Backup + "/x");
  PatchC172Aircraft(sim_, paths_, confirmer_);
  EXPECT_EQ(Model(), kA2aModel);
  ASSERT_EQ(confirmer_.Messages().size(), 1u);
  // Only the start is compared, because the text after "Error :" depends on the system.
  EXPECT_EQ(confirmer_.Messages()[0].text.rfind("C172.air Backup failed.\nError :", 0), 0u);
  EXPECT_EQ(confirmer_.Messages()[0].caption, "Error");
  // The gauge line was on before the call, so it is commented out even when the backup fails.
  EXPECT_EQ(Panel(), kPanelOff);

  // C172.air missing: the backup message, then the delivered file.
  fs::remove_all(sim_ + kC172Backup);
  fs::remove(sim_ + kC172FlightModel);
  PatchC172Aircraft(sim_, paths_, confirmer_);
  // The confirmer still holds the message of the step before, so the new one is the second. It
  // names the file that could not be copied.
  ASSERT_EQ(confirmer_.Messages().size(), 2u);
  EXPECT_EQ(confirmer_.Messages()[1].text.rfind("C172.air Backup failed.", 0), 0u);
  EXPECT_NE(confirmer_.Messages()[1].text.find(sim_ + kC172FlightModel), std::string::npos);
  // With no C172.air there is nothing to lose, so the delivered model is installed in spite of the
  // failed backup.
  EXPECT_EQ(Model(), kDelivered);
}

TEST_F(SimSetupTest, ModuleVersionText) {
  const struct {
    std::string bytes;
    bool result;
    const char* version;
  } cases[] = {
      {ModuleBytes("1.0.0.10"), true, "1.0.0.10"},
      {ModuleBytes("2.1", false), true, ""},  // no FileVersion in the block
      {ModuleBytes(""), false, ""},           // no marker at all
      {std::string("VS_VERSION_INFO\0\\StringFileInfo\\080404b0\\FileVersion", 53), true, ""},  // cut short
  };
  for (const auto& c : cases) {
    // The old text must be gone after each call, also when no version is found, so that a caller
    // cannot take a stale value for the file's own.
    std::string v = "junk";
    // True only says that a version block was found; the text may still be empty. The last row
    // ends right after the key's zero byte, 16 + 36 + 1 = 53 bytes, and so has no value to read.
    EXPECT_EQ(VersionFromBytes(c.bytes, v), c.result);
    EXPECT_EQ(v, c.version);
  }
  std::string v;
  EXPECT_FALSE(GetFileVersionString(root_ + "/none.so", v));
}

TEST_F(SimSetupTest, InstallSimModuleCopiesANewerModule) {
  const std::string installed = sim_ + "Modules/" + kModuleFileName;
  const struct {
    const char* what;
    std::string before;  // "" : no installed module
    bool copied;
  } cases[] = {
      {"none installed", "", true},
      {"1.0.0.9 installed", ModuleBytes("1.0.0.9"), true},
      {"same version", ModuleBytes("1.0.0.10"), false},
      {"newer installed", ModuleBytes("1.0.1.0"), false},
      {"installed without version", ModuleBytes(""), true},
      {"installed without FileVersion", ModuleBytes("1.0.0.99", false), true},
  };
  for (const auto& c : cases) {
    fs::remove_all(sim_);
    fs::create_directories(sim_ + "Modules");
    if (!c.before.empty()) Write(installed, c.before);
    InstallSimModule(sim_, paths_, confirmer_);
    // The installed file must equal the delivered one after a copy, and also in the same-version
    // row, where it did so from the start.
    EXPECT_EQ(Read(installed) == ModuleBytes("1.0.0.10"), c.copied || c.before == ModuleBytes("1.0.0.10")) << c.what;
    if (!c.copied && !c.before.empty()) {
      EXPECT_EQ(Read(installed), c.before) << c.what;
    }
  }
  // No Modules folder: nothing is made.
  fs::remove_all(sim_);
  // The simulator folder exists but has no "Modules" folder. That is passed over silently and the
  // folder is not made.
  fs::create_directories(sim_);
  InstallSimModule(sim_, paths_, confirmer_);
  EXPECT_FALSE(fs::exists(sim_ + "Modules"));
  // A delivered module without version is never copied.
  Write(root_ + "/" + kDeliveredModule, ModuleBytes(""));
  fs::create_directories(sim_ + "Modules");
  InstallSimModule(sim_, paths_, confirmer_);
  EXPECT_FALSE(fs::exists(installed));
  EXPECT_TRUE(confirmer_.Messages().empty());
}

TEST_F(SimSetupTest, InstallSimModuleReportsAFailedCopy) {
  // A folder that is not empty stands where the module should go, so the copy can neither
  // overwrite nor replace it.
  fs::create_directories(sim_ + "Modules/" + kModuleFileName + "/busy");
  InstallSimModule(sim_, paths_, confirmer_);
  ASSERT_EQ(confirmer_.Messages().size(), 1u);
  EXPECT_EQ(confirmer_.Messages()[0].text.rfind("VantorIn.dll copy failed.\nError :", 0), 0u);
  EXPECT_NE(confirmer_.Messages()[0].text.find("\nPath:" + sim_ + "Modules"), std::string::npos);
}

// Adds an add-on list path and the registry value that RegisterSimModule asks for before it opens
// the list. The value points somewhere else than list_: it has to be there, but the file edited is
// the one passed in.
class AddonListTest : public SimSetupTest {
 protected:
  void SetUp() override {
    // Must come first: it makes root_, from which the list path is built.
    SimSetupTest::SetUp();
    list_ = root_ + "/data/Lockheed Martin/Prepar3D v3/dll.xml";
    registry_.SetString(plat::RegRoot::CurrentUser, kShellFoldersKey, "AppData", "/home/trainer/.config");
  }
  std::string list_;
};

TEST_F(AddonListTest, AddsTheEntryOnce) {
  Write(list_,
        "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\n<SimBase.Document Type=\"Launch\" version=\"1,0\">\n"
        "    <Descr>Launch</Descr>\n    <Launch.Addon>\n        <Name>Other</Name>\n"
        "        <Path>Modules\\Other.dll</Path>\n    </Launch.Addon>\n</SimBase.Document>\n");
  RegisterSimModule(list_, registry_, confirmer_);
  EXPECT_TRUE(confirmer_.Messages().empty());
  const std::string once = Read(list_);
  EXPECT_NE(once.find("<Name>Vantor In</Name>"), std::string::npos);
  EXPECT_NE(once.find("<Path>Modules\\VantorIn.dll</Path>"), std::string::npos);
  EXPECT_NE(once.find("<Name>Other</Name>"), std::string::npos);
  EXPECT_LT(once.find("Other"), once.find("Vantor In")) << "appended last";
  const auto stamp = fs::last_write_time(list_);
  // The entry is found this time, so the file is not written again: both the bytes and the time
  // stamp stay.
  RegisterSimModule(list_, registry_, confirmer_);
  EXPECT_EQ(Read(list_), once);
  EXPECT_EQ(fs::last_write_time(list_), stamp);
}

// The entry is recognised by its name alone. It has no path and is disabled, yet it is neither
// completed nor switched on, and the entry with an empty name before it does not stop the search.
TEST_F(AddonListTest, AnEntryAlreadyThereLeavesTheFile) {
  const std::string text =
      "<SimBase.Document>\n<Launch.Addon><Name/></Launch.Addon>\n<Launch.Addon><Disabled>True</Disabled>"
      "<Name>Vantor In</Name></Launch.Addon>\n</SimBase.Document>\n";
  Write(list_, text);
  RegisterSimModule(list_, registry_, confirmer_);
  EXPECT_EQ(Read(list_), text);
  EXPECT_TRUE(confirmer_.Messages().empty());
}

// Each of the first three rows gets one step further: the registry key, the value in it, then the
// file. The last two have a file that cannot be parsed or has the wrong root element. The first
// problem ends the call with one message, and the list stays as it was.
TEST_F(AddonListTest, Failures) {
  const struct {
    const char* what;
    const char* file;  // null: missing
    bool key;
    bool value;
    const char* message;
  } cases[] = {
      {"no shell folders key", "<SimBase.Document/>", false, false, "Open Regedit Failed."},
      {"no AppData", "<SimBase.Document/>", true, false, "Read P3D AppData Path Failed."},
      {"no file", nullptr, true, true, "Open dll.xml Failed."},
      {"not XML", "<SimBase.Document>", true, true, "Open dll.xml Failed."},
      {"other root", "<Document><Launch.Addon/></Document>", true, true, "Error File dll.xml"},
  };
  for (const auto& c : cases) {
    // The fixture's registry already holds "AppData", so the rows that lack it need one of their
    // own.
    FakeRegistry registry;
    if (c.key) registry.AddKey(plat::RegRoot::CurrentUser, kShellFoldersKey);
    if (c.value) registry.SetString(plat::RegRoot::CurrentUser, kShellFoldersKey, "AppData", "/x");
    fs::remove(list_);
    if (c.file != nullptr) Write(list_, c.file);
    FakeConfirmer confirmer;
    RegisterSimModule(list_, registry, confirmer);
    ASSERT_EQ(confirmer.Messages().size(), 1u) << c.what;
    EXPECT_EQ(confirmer.Messages()[0].text, c.message) << c.what;
    EXPECT_EQ(confirmer.Messages()[0].caption, "error") << c.what;
    EXPECT_EQ(Read(list_), c.file != nullptr ? c.file : "<missing>") << c.what;
  }
}

// ---- the software pages -----------------------------------------------------

TEST_F(SimSetupTest, SimulatorSoftwareFormFromTheRegistry) {
  // With nothing in the registry the form still has a choice, v2, but its path is empty.
  SimSoftwareForm form = ReadSimSoftwareForm(registry_, paths_);
  EXPECT_EQ(form.checked, kPrepar3dV2);
  EXPECT_EQ(form.v2Path, "");
  EXPECT_FALSE(form.useElecModel);

  registry_.SetString(plat::RegRoot::LocalMachine, kPrepar3dV2Key, "SetupPath", "/opt/P3D v2/");
  form = ReadSimSoftwareForm(registry_, paths_);
  EXPECT_EQ(form.checked, kPrepar3dV2);
  // The program's name is appended to the registered folder.
  EXPECT_EQ(form.v2Path, "/opt/P3D v2/Prepar3D.exe");

  registry_.SetString(plat::RegRoot::LocalMachine, kPrepar3dV3Key, "SetupPath", "/opt/P3D v3/");
  ASSERT_EQ(UpdateIniFile(root_ + "/Strandel/cfg.ini", {{"Prepar3D", "UseElecModel", "TRUE"}}), IniUpdate::Saved);
  form = ReadSimSoftwareForm(registry_, paths_);
  EXPECT_EQ(form.checked, kPrepar3dV3) << "v3 wins over v2";
  EXPECT_EQ(form.v3Path, "/opt/P3D v3/Prepar3D.exe");
  EXPECT_EQ(form.v2Path, "/opt/P3D v2/Prepar3D.exe");
  EXPECT_TRUE(form.useElecModel);

  // Only the exact text TRUE switches the option on.
  ASSERT_EQ(UpdateIniFile(root_ + "/Strandel/cfg.ini", {{"Prepar3D", "UseElecModel", "true"}}), IniUpdate::Saved);
  EXPECT_FALSE(ReadSimSoftwareForm(registry_, paths_).useElecModel) << "case-sensitive";
}

TEST_F(SimSetupTest, UseElecModelIsWrittenAndSentOnlyWhileConnected) {
  // The file is written whether or not the host is connected, but no call at all is made on a
  // closed connection.
  SetUseElecModel(true, paths_, client_);
  EXPECT_EQ(Ini("Strandel/cfg.ini", "Prepar3D", "UseElecModel"), "TRUE");
  EXPECT_TRUE(client_.Calls().empty());
  ASSERT_EQ(client_.Open("127.0.0.1", 16236), 0);
  SetUseElecModel(false, paths_, client_);
  EXPECT_EQ(Ini("Strandel/cfg.ini", "Prepar3D", "UseElecModel"), "FALSE");
  EXPECT_TRUE(client_.Has("SetUseElecModel 0"));
}

TEST_F(SimSetupTest, SimulatorSoftwareFinishByRoleAndChoice) {
  // Set before AddonListPath is called, so that the list lies in the test's folder and not in the
  // user's own data folder.
  ftdtest::ScopedEnv env("XDG_DATA_HOME", root_ + "/data");
  registry_.SetString(plat::RegRoot::CurrentUser, kShellFoldersKey, "AppData", "/x");
  const std::string list = AddonListPath();
  EXPECT_EQ(list, root_ + "/data/Lockheed Martin/Prepar3D v3/dll.xml");
  // Only a host computer records the software, 2 for v2 and 1 for v3, and only v3 on a host
  // installs anything. The v2 path is stored for a single computer too, while v3 on a computer
  // that is not a host stores an empty path.
  const struct {
    const char* what;
    uint8_t role;
    int checked;
    bool closes;
    // The v3 path stands for the program in this test's own simulator folder and is replaced by
    // the real path before the comparison.
    const char* path;
    uint8_t software;
    bool installs;
  } cases[] = {
      {"v2 on a host", kHostComputer, kPrepar3dV2, true, "/opt/P3D v2/Prepar3D.exe", 2, false},
      {"v2 alone", kSingleComputer, kPrepar3dV2, true, "/opt/P3D v2/Prepar3D.exe", 0, false},
      {"v3 alone", kSingleComputer, kPrepar3dV3, true, "", 0, false},
      {"v3 on an IOS computer", kIosComputer, kPrepar3dV3, true, "", 0, false},
      {"v3 on a host", kHostComputer, kPrepar3dV3, true, "/opt/P3D v3/Prepar3D.exe", 1, true},
      {"nothing chosen", kHostComputer, kNoSoftware, false, "<unchanged>", 0, false},
  };
  for (const auto& c : cases) {
    fs::remove_all(sim_);
    fs::remove_all(root_ + "/data");
    // The helpers build their paths from sim_, so Aircraft and Model follow to the new folder. It
    // is set before anything is laid out there.
    sim_ = root_ + "/opt/P3D v3/";
    fs::create_directories(sim_ + "Modules");
    Aircraft();
    Write(list, "<SimBase.Document></SimBase.Document>");
    // The marker text is still there afterwards only if Finish did not write the path, which tells
    // "not written" from "written as empty".
    ASSERT_EQ(UpdateIniFile(root_ + "/Strandel/cfg.ini", {{"Prepar3D", "Path", "<unchanged>"}}), IniUpdate::Saved);
    SimSoftwareForm form;
    form.v2Path = "/opt/P3D v2/Prepar3D.exe";
    form.v3Path = sim_ + "Prepar3D.exe";
    form.checked = c.checked;
    PeerLinkFields link;
    link.role = c.role;
    SettingsRecord settings;
    FakeConfirmer confirmer;
    SimSoftwareFinishDeps deps{link, settings, paths_, registry_, confirmer, list};
    EXPECT_EQ(SimSoftwareFinish(form, deps), c.closes) << c.what;
    const std::string expected =
        std::string(c.path) == "/opt/P3D v3/Prepar3D.exe" ? sim_ + "Prepar3D.exe" : std::string(c.path);
    EXPECT_EQ(Ini("Strandel/cfg.ini", "Prepar3D", "Path"), expected) << c.what;
    // The choice goes to the saved settings and to the link fields alike, and both must hold the
    // same value.
    EXPECT_EQ(settings.simulatorSoftware(), c.software) << c.what;
    EXPECT_EQ(link.simulatorSoftware, c.software) << c.what;
    EXPECT_EQ(fs::exists(sim_ + "Modules/" + kModuleFileName), c.installs) << c.what;
    EXPECT_EQ(Read(list).find("Vantor In") != std::string::npos, c.installs) << c.what;
    // The A2A model was laid out, so finding the delivered one proves that the aircraft was
    // patched as well.
    EXPECT_EQ(Model() == kDelivered, c.installs) << c.what;
    if (!c.closes) {
      EXPECT_EQ(confirmer.Texts(), std::vector<std::string>{"Please select version"});
    }
    if (c.closes) {
      EXPECT_TRUE(confirmer.Messages().empty()) << c.what;
    }
  }
}

TEST_F(SimSetupTest, G1000SoftwareFormFromTheRegistry) {
  // With nothing registered the display program is the choice.
  G1000SoftwareForm form = ReadG1000SoftwareForm(registry_);
  EXPECT_EQ(form.checked, kDisplayProgram);
  registry_.SetString(plat::RegRoot::LocalMachine, kStudentProKey, "InstallPath", "/opt/Flight1/StudentPro");
  form = ReadG1000SoftwareForm(registry_);
  EXPECT_EQ(form.checked, kStudentPro);
  EXPECT_EQ(form.studentProPath, "/opt/Flight1/StudentPro/G1000Pro.exe");
  // This path ends in a separator and the Student Pro path above does not. Both give a correct
  // program path, so the separator is added only where it is missing.
  registry_.SetString(plat::RegRoot::LocalMachine, kStudentKey, "InstallPath", "/opt/Flight1/Student/");
  form = ReadG1000SoftwareForm(registry_);
  EXPECT_EQ(form.checked, kStudent) << "Student wins over Student Pro";
  EXPECT_EQ(form.studentPath, "/opt/Flight1/Student/G1000.exe");
  EXPECT_EQ(form.studentProPath, "/opt/Flight1/StudentPro/G1000Pro.exe");
}

TEST_F(SimSetupTest, G1000SoftwareFinishByRoleAndChoice) {
  const std::string kindor = root_ + "/Kindor/";
  const std::string display = kindor + "Kindor";
  const std::string displayIni = "[Screens]\r\nPFD=1\r\n[TVLG1000]\r\nHostIP=127.0.0.9\r\nScale=2\r\n";
  const struct {
    const char* what;
    uint8_t role;
    // A host with its own G1000 is treated like a G1000 computer: the kind is recorded and the
    // host's address goes into the display program's file. Other computers only get the program
    // path.
    bool ownG1000;
    int checked;
    bool iniThere;
    FinishResult result;
    const char* path;
    // The kind is recorded before the display program's file is opened, so it is already 0x30 when
    // the missing file keeps the page open.
    uint8_t kind;
    const char* hostIp;
  } cases[] = {
      {"display program on a G1000 computer", kG1000Computer, false, kDisplayProgram, true, FinishResult::Closed,
       "display", 0x30, "127.0.0.5"},
      {"display program on the host's own G1000", kHostComputer, true, kDisplayProgram, true, FinishResult::Closed,
       "display", 0x30, "127.0.0.5"},
      {"display program without its file", kG1000Computer, false, kDisplayProgram, false, FinishResult::Stay,
       "<unchanged>", 0x30, nullptr},
      {"display program elsewhere", kHostComputer, false, kDisplayProgram, true, FinishResult::Closed, "display",
       0x00, "127.0.0.9"},
      {"Student Pro on a G1000 computer", kG1000Computer, false, kStudentPro, true, FinishResult::Closed,
       "/opt/F1/G1000Pro.exe", 0x20, "127.0.0.9"},
      {"Student alone", kSingleComputer, false, kStudent, true, FinishResult::Closed, "/opt/F1/G1000.exe", 0x00,
       "127.0.0.9"},
      {"nothing chosen", kG1000Computer, false, kNoG1000Software, true, FinishResult::Stay, "<unchanged>", 0x00,
       "127.0.0.9"},
  };
  for (const auto& c : cases) {
    fs::remove_all(kindor);
    fs::create_directories(kindor);
    if (c.iniThere) Write(kindor + "TVLG1000.ini", displayIni);
    ASSERT_EQ(UpdateIniFile(root_ + "/Fennick/F1_CFG.ini", {{"Flight1", "Path", "<unchanged>"}, {"Flight1", "HostIp", "h"}}),
              IniUpdate::Saved);
    // Taken after the set-up, so that a page that stays open can be shown to have left the whole
    // file alone and not just its path.
    const std::string bridgeBefore = Read(root_ + "/Fennick/F1_CFG.ini");
    G1000SoftwareForm form;
    form.displayPath = display;
    form.studentProPath = "/opt/F1/G1000Pro.exe";
    form.studentPath = "/opt/F1/G1000.exe";
    form.checked = c.checked;
    PeerLinkFields link;
    link.role = c.role;
    link.ownG1000Computer = c.ownG1000;
    link.hostAddress = "127.0.0.5";
    SettingsRecord settings;
    FakeConfirmer confirmer;
    EXPECT_EQ(G1000SoftwareFinish(form, link, settings, paths_, confirmer), c.result) << c.what;
    const std::string path = std::string(c.path) == "display" ? display : c.path;
    EXPECT_EQ(Ini("Fennick/F1_CFG.ini", "Flight1", "Path"), path) << c.what;
    // The path is replaced inside the existing file; the other key of the same section must
    // survive.
    EXPECT_EQ(Ini("Fennick/F1_CFG.ini", "Flight1", "HostIp"), "h") << c.what;
    if (c.result == FinishResult::Stay) {
      EXPECT_EQ(Read(root_ + "/Fennick/F1_CFG.ini"), bridgeBefore) << c.what;
    }
    EXPECT_EQ(settings.g1000SoftwareKind(), c.kind) << c.what;
    EXPECT_EQ(link.g1000SoftwareKind, c.kind) << c.what;
    if (c.hostIp == nullptr) {
      EXPECT_FALSE(fs::exists(kindor + "TVLG1000.ini")) << c.what;
      continue;
    }
    IniFile ini;
    ASSERT_EQ(ini.Load(kindor + "TVLG1000.ini"), 0) << c.what;
    EXPECT_EQ(ini.GetValue("TVLG1000", "HostIP"), c.hostIp) << c.what;
    // Writing the host address must keep the other keys and sections of the file.
    EXPECT_EQ(ini.GetValue("TVLG1000", "Scale"), "2") << c.what;
    EXPECT_EQ(ini.GetValue("Screens", "PFD"), "1") << c.what;
    if (std::string(c.hostIp) == "127.0.0.9") {
      // Where no address was to be written the file must be the same byte for byte, not merely
      // hold the same values.
      EXPECT_EQ(Read(kindor + "TVLG1000.ini"), displayIni) << c.what;
    }
  }
}

}  // namespace
}  // namespace skelvar
