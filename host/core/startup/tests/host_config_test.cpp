/*
 * Checks how cfg.ini is read and written: the two Com preset lists, the console percentages, the
 * [Prepar3D] settings and the program paths found in the registry. All tests but the registry one
 * use a fixture that gives each its own folder, write a small ini text there, run a load or save,
 * and then look at the result, the log text or the file itself. A test that wants a missing file
 * calls the code before anything is written. Parameterised suites put one line into a fixed frame,
 * so only that line decides the outcome.
 */
#include "hostcore/host_config.h"

#include <gtest/gtest.h>
#include <testsupport/param_names.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "common/ini_file.h"
#include "platform/registry.h"
#include "platform/textfile.h"

namespace hostcore {
namespace {

namespace fs = std::filesystem;

// A scratch folder with a cfg.ini written with CRLF line ends.
class ConfigFile : public ::testing::Test {
 protected:
  // Process id and test name together keep runs side by side out of each other's folder. No
  // cfg.ini is made here, so path_ names a missing file until Write is called.
  void SetUp() override {
    // A parameterised test's name ends in "/<index>": one folder all the same.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    dir_ = fs::temp_directory_path() / ("hostcore_cfg_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "cfg.ini").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const std::string& text) { ASSERT_TRUE(plat::WriteTextFileCrlf(path_, text)); }
  std::string Read() const {
    std::string s;
    EXPECT_TRUE(plat::ReadWholeFile(path_, s));
    return s;
  }

  fs::path dir_;
  std::string path_;
};

// Captures what a function writes to its log stream.
class LogCapture {
 public:
  LogCapture() { file_ = std::tmpfile(); }
  ~LogCapture() { std::fclose(file_); }
  std::FILE* file() { return file_; }
  // Reads up to the end of the file, which also makes it valid to go on writing to the same stream
  // afterwards. The flush comes first so that buffered text is in the file.
  std::string Text() {
    std::fflush(file_);
    std::rewind(file_);
    std::string s;
    char buf[256];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, file_)) > 0) s.append(buf, n);
    return s;
  }

 private:
  std::FILE* file_;
};

// A start value for every slot, so a slot the loader left alone can be told from one it set to 0.
ComPresetList Filled(uint16_t v) {
  ComPresetList l;
  l.fill(v);
  return l;
}

TEST_F(ConfigFile, PresetsKeepOnlyValuesInRangeAndLeaveSlotsWithoutTokens) {
  // Token by token: 11799 is one below the lowest accepted value 11800, 13700 one above the
  // highest 13699, and abc is no number. Each of the three still uses up its slot and leaves 0
  // there, while a run of blanks separates only once. Six tokens fill slots 0 to 5, so slots 6 and
  // up keep their 7.
  Write("[Com]\nCom1=12150 12250   11799  13699 abc    13700\nCom2=11800\n");
  ComPresetLists lists{Filled(7), Filled(9)};
  ASSERT_TRUE(LoadComPresets(lists, path_, nullptr));
  const std::vector<uint16_t> first = {12150, 12250, 0, 13699, 0, 0};
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(lists.com1[i], first[i]) << "slot " << i;
  for (size_t i = first.size(); i < kComPresetCount; ++i) EXPECT_EQ(lists.com1[i], 7) << i;
  EXPECT_EQ(lists.com2[0], 11800);
  EXPECT_EQ(lists.com2[1], 9);
}

TEST_F(ConfigFile, PresetsBeyondTheThirtySecondTokenAreIgnored) {
  std::string line = "Com1=";
  for (int i = 0; i < 40; ++i) line += std::to_string(12000 + i) + " ";
  Write("[Com]\n" + line + "\n");
  ComPresetLists lists;
  ASSERT_TRUE(LoadComPresets(lists, path_, nullptr));
  for (size_t i = 0; i < kComPresetCount; ++i) EXPECT_EQ(lists.com1[i], 12000 + i);
}

TEST_F(ConfigFile, MissingComSectionLeavesTheListsAsTheyAre) {
  Write("[Prepar3D]\nPort=16236\n");
  ComPresetLists lists{Filled(12345), Filled(0)};
  // A missing section is no failure: the load returns true and the caller's values stand, whether
  // in range like 12345 or not, like 0.
  ASSERT_TRUE(LoadComPresets(lists, path_, nullptr));
  EXPECT_EQ(lists.com1, Filled(12345));
  EXPECT_EQ(lists.com2, Filled(0));
}

TEST_F(ConfigFile, UnreadableFileFailsThePresetLoadWithItsMessage) {
  LogCapture log;
  ComPresetLists lists{Filled(3), Filled(4)};
  EXPECT_FALSE(LoadComPresets(lists, path_, log.file()));  // no file
  // The literal is split because f is a hex digit: written as one, the second escape would run on
  // into the word that follows.
  EXPECT_EQ(log.Text(), "Com Read\xA1\xA1" "failed!\n");
  EXPECT_EQ(lists.com1, Filled(3));
}

TEST_F(ConfigFile, SavedPresetsHoldThirtyTwoNumbersEachWithOneBlankAndReadBack) {
  Write("# host settings\n[Prepar3D]\nPort=16236\n[Com]\nCom1=1\n[ElecLoadPitchData]\nK=1.5\n");
  ComPresetLists lists;
  lists.com1[0] = 12150;
  lists.com1[31] = 13699;
  lists.com2[5] = 11900;
  std::recursive_mutex lock;
  std::mutex fileLock;
  ASSERT_TRUE(SaveComPresets(lists, lock, fileLock, path_));

  // Slot 0, thirty zeros for slots 1 to 30, then slot 31 make 32 numbers. The last one has its
  // blank too, right before the line end.
  std::string expected = "Com1=12150 ";
  for (int i = 1; i < 31; ++i) expected += "0 ";
  expected += "13699 \r\n";
  EXPECT_NE(Read().find(expected), std::string::npos) << Read();

  IniFile ini;
  ASSERT_EQ(ini.Load(path_), 0);
  EXPECT_EQ(ini.GetValue("Prepar3D", "Port"), "16236");  // the rest of the file is kept
  EXPECT_EQ(ini.GetValue("ElecLoadPitchData", "K"), "1.5");

  // Starting from 1, a value the saved lists do not hold, the load has to set every slot, those
  // with 0 included, for the lists to compare equal.
  ComPresetLists back{Filled(1), Filled(1)};
  ASSERT_TRUE(LoadComPresets(back, path_, nullptr));
  EXPECT_EQ(back.com1, lists.com1);
  EXPECT_EQ(back.com2, lists.com2);
}

TEST_F(ConfigFile, SavingWithoutAReadableFileWritesNothing) {
  ComPresetLists lists;
  std::recursive_mutex lock;
  std::mutex fileLock;
  // No file has been written yet. Saving changes an existing file and must not make a new one with
  // nothing but the presets in it.
  EXPECT_FALSE(SaveComPresets(lists, lock, fileLock, path_));
  EXPECT_FALSE(fs::exists(path_));
  Write("[Broken\nCom1=1\n");  // a header without its bracket: not loadable
  const std::string before = Read();
  EXPECT_FALSE(SaveComPresets(lists, lock, fileLock, path_));
  EXPECT_EQ(Read(), before);
}

struct PercentCase {
  const char* line;  // [Console] line, empty for none
  uint8_t expected;
};

class PercentRange : public ConfigFile, public ::testing::WithParamInterface<PercentCase> {};

TEST_P(PercentRange, IsLimitedAsAWholeNumberBeforeItIsNarrowed) {
  const PercentCase& c = GetParam();
  // A valid port has to be there, since the read ends in BadPort without one. An empty line leaves
  // the key out altogether.
  Write(std::string("[Console]\n") + c.line + "\n[Prepar3D]\nPort=16236\n");
  HostSettings s;
  ASSERT_EQ(ReadHostSettings(s, {}, path_, nullptr), ConfigReadResult::Ok);
  EXPECT_EQ(s.aileronTrimPercent, c.expected);
}

// The limits are 1 and 100. Narrowed to a byte first, 300 would become 300 - 256 = 44 and pass as
// a valid percentage. Text such as abc counts as 0 and is raised to 1, but an absent key is not
// limited and the setting keeps its 0. Test names are built from the line alone and gtest wants
// them unique, so a line can stand here only once.
INSTANTIATE_TEST_SUITE_P(
    Percents, PercentRange,
    ::testing::Values(PercentCase{"AileronTrimPercent=55", 55}, PercentCase{"AileronTrimPercent=100", 100},
                      PercentCase{"AileronTrimPercent=250", 100},
                      PercentCase{"AileronTrimPercent=300", 100},  // not its low byte 44
                      PercentCase{"AileronTrimPercent=0", 1}, PercentCase{"AileronTrimPercent=-5", 1},
                      PercentCase{"AileronTrimPercent=99999999999", 100},
                      PercentCase{"AileronTrimPercent=abc", 1}, PercentCase{"", 0}),
    [](const auto& info) { return testsupport::ParamName(info.param.line); });

TEST_F(ConfigFile, TheThreePercentsComeFromTheirOwnKeys) {
  Write("[Console]\nAileronTrimPercent=10\nRudderTrimPercent=20\nRudderValuePercent=30\n"
        "[Prepar3D]\nPort=16236\n");
  HostSettings s;
  ASSERT_EQ(ReadHostSettings(s, {}, path_, nullptr), ConfigReadResult::Ok);
  EXPECT_EQ(s.aileronTrimPercent, 10);
  EXPECT_EQ(s.rudderTrimPercent, 20);
  EXPECT_EQ(s.rudderValuePercent, 30);
}

struct PortCase {
  const char* text;  // the Port line, empty for none
  bool accepted;
  uint16_t port;
};

class PortRange : public ConfigFile, public ::testing::WithParamInterface<PortCase> {};

TEST_P(PortRange, OutsideOneTo65535IsRefusedWithItsMessage) {
  const PortCase& c = GetParam();
  // Path is filled in because an empty one starts the search for an installed version, which logs
  // a line of its own, and accepted cases expect an empty log.
  Write(std::string("[Prepar3D]\n") + c.text + "\nPath=C:\\P3D\\Prepar3D.exe\n");
  LogCapture log;
  HostSettings s;
  const ConfigReadResult r = ReadHostSettings(s, {}, path_, log.file());
  if (c.accepted) {
    EXPECT_EQ(r, ConfigReadResult::Ok);
    EXPECT_EQ(s.port, c.port);
    EXPECT_EQ(log.Text(), "");
  } else {
    EXPECT_EQ(r, ConfigReadResult::BadPort);
    EXPECT_EQ(log.Text(), "Port configuration is not correct!\n");
  }
}

// Both ends of the range and their neighbours. Cut to 16 bits, 70000 would turn into 70000 - 65536
// = 4464 and look valid, so the check must see the whole number. A missing Port line is refused
// like a bad one.
INSTANTIATE_TEST_SUITE_P(Ports, PortRange,
                         ::testing::Values(PortCase{"Port=16236", true, 16236},
                                           PortCase{"Port=1", true, 1},
                                           PortCase{"Port=65535", true, 65535},
                                           PortCase{"Port=0", false, 0},
                                           PortCase{"Port=65536", false, 0},
                                           PortCase{"Port=70000", false, 0},  // not 4464
                                           PortCase{"Port=-1", false, 0},
                                           PortCase{"Port=x", false, 0},
                                           PortCase{"", false, 0}),
    [](const auto& info) { return testsupport::ParamName(info.param.text); });

TEST_F(ConfigFile, UnreadableFileEndsTheReadWithItsMessage) {
  LogCapture log;
  HostSettings s;
  EXPECT_EQ(ReadHostSettings(s, {}, path_, log.file()), ConfigReadResult::CannotOpen);
  EXPECT_EQ(log.Text(), "Can not open cfg.ini file!\n");
}

TEST_F(ConfigFile, Prepar3dKeysAreReadWithoutRegardToCase) {
  Write("[Prepar3D]\nPort=16237\nPath=D:\\Sim\\Prepar3D.exe\nParam=-fullscreen\n"
        "AutoRun=true\nUseElecModel=True\n");
  HostSettings s;
  ASSERT_EQ(ReadHostSettings(s, {}, path_, nullptr), ConfigReadResult::Ok);
  EXPECT_EQ(s.port, 16237);
  EXPECT_EQ(s.path, "D:\\Sim\\Prepar3D.exe");
  EXPECT_EQ(s.param, "-fullscreen");
  EXPECT_TRUE(s.autoRun);
  EXPECT_EQ(s.useElecModel, 1);

  Write("[Prepar3D]\nPort=16237\nPath=x\nAutoRun=yes\nUseElecModel=FALSE\n");
  HostSettings t;
  ASSERT_EQ(ReadHostSettings(t, {}, path_, nullptr), ConfigReadResult::Ok);
  EXPECT_FALSE(t.autoRun);
  EXPECT_EQ(t.useElecModel, 0);
}

TEST_F(ConfigFile, WithoutAPathKeyNothingElseOfPrepar3dIsTaken) {
  // The Path line is absent here, not empty. Absent, it ends the reading of the section after the
  // port, and the installed candidates are not used either; an empty Path= would be filled from
  // them.
  Write("[Prepar3D]\nPort=16236\nParam=-x\nAutoRun=TRUE\nUseElecModel=TRUE\n");
  HostSettings s;
  ASSERT_EQ(ReadHostSettings(s, {"C:\\v2\\Prepar3D.exe", "C:\\v3\\Prepar3D.exe"}, path_, nullptr),
            ConfigReadResult::Ok);
  EXPECT_FALSE(s.autoRun);
  EXPECT_EQ(s.useElecModel, 0);
  EXPECT_EQ(s.param, "");
  EXPECT_EQ(s.path, "");
}

struct PathCase {
  Prepar3dCandidates candidates;
  std::string path;
  std::string message;
};

class EmptyPath : public ConfigFile, public ::testing::WithParamInterface<PathCase> {};

TEST_P(EmptyPath, IsFilledFromTheInstalledVersionAndWrittenBack) {
  const PathCase& c = GetParam();
  Write("[Prepar3D]\nPort=16236\nPath=\nAutoRun=FALSE\n");
  LogCapture log;
  HostSettings s;
  ASSERT_EQ(ReadHostSettings(s, c.candidates, path_, log.file()), ConfigReadResult::Ok);
  EXPECT_EQ(s.path, c.path);
  EXPECT_EQ(log.Text(), c.message);
  IniFile ini;
  ASSERT_EQ(ini.Load(path_), 0);
  EXPECT_EQ(ini.GetValue("Prepar3D", "Path"), c.path);
  EXPECT_EQ(ini.GetValue("Prepar3D", "Port"), "16236");
  EXPECT_NE(Read().find("\r\n"), std::string::npos);
}

// Version 3 wins when both are installed, version 2 is taken when 3 is empty, and with neither the
// read still ends in Ok with an empty path.
INSTANTIATE_TEST_SUITE_P(
    Candidates, EmptyPath,
    ::testing::Values(
        PathCase{{"C:\\v2\\Prepar3D.exe", "C:\\v3\\Prepar3D.exe"}, "C:\\v3\\Prepar3D.exe",
                 "Find the P3D V3 path:C:\\v3\\Prepar3D.exe\n"},
        PathCase{{"C:\\v2\\Prepar3D.exe", ""}, "C:\\v2\\Prepar3D.exe",
                 "Find the P3D V2 path:C:\\v2\\Prepar3D.exe\n"},
        PathCase{{"", ""}, "", "Not find the P3D path:\n"}),
    [](const auto& info) {
      // Any index past 1 gives the last name, so a fourth case needs a name of its own here, or
      // gtest will refuse the duplicate.
      return std::string(info.index == 0 ? "BothInstalledTakesV3" : info.index == 1 ? "OnlyV2Installed" : "NoneInstalled");
    });

TEST(Prepar3dCandidates, ComeFromTheSetupPathsOfBothVersions) {
  const std::string longPath(260, 'x');
  // Each SetupPath ends in a backslash, and the program name is put straight behind it.
  const plat::RegistryStore both = plat::RegistryStore::FromText(
      "[HKEY_LOCAL_MACHINE\\Software\\Lockheed Martin\\Prepar3D v2]\n"
      "SetupPath=C:\\P3D2\\\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Lockheed Martin\\Prepar3D v3]\n"
      "SetupPath=D:\\P3D3\\\n");
  const Prepar3dCandidates c = FindPrepar3dCandidates(both);
  EXPECT_EQ(c.v2, "C:\\P3D2\\Prepar3D.exe");
  EXPECT_EQ(c.v3, "D:\\P3D3\\Prepar3D.exe");

  // Two ways to get no candidate: the key exists without a SetupPath value, or the value is 260
  // characters long, too long to be used.
  const plat::RegistryStore odd = plat::RegistryStore::FromText(
      "[HKEY_LOCAL_MACHINE\\Software\\Lockheed Martin\\Prepar3D v2]\n"
      "Other=1\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Lockheed Martin\\Prepar3D v3]\n"
      "SetupPath=" + longPath + "\n");
  const Prepar3dCandidates none = FindPrepar3dCandidates(odd);
  EXPECT_EQ(none.v2, "");
  EXPECT_EQ(none.v3, "");
}

TEST_F(ConfigFile, ConsolePercentIsWrittenAsADecimalAndTheRestKept) {
  Write("[Com]\nCom1=12150\n[Console]\nRudderTrimPercent=20\n[Prepar3D]\nPort=16236\n");
  std::mutex lock;
  ASSERT_TRUE(SaveConsolePercent("AileronTrimPercent", 42, lock, path_));
  ASSERT_TRUE(SaveConsolePercent("RudderTrimPercent", 7, lock, path_));
  IniFile ini;
  ASSERT_EQ(ini.Load(path_), 0);
  EXPECT_EQ(ini.GetValue("Console", "AileronTrimPercent"), "42");
  EXPECT_EQ(ini.GetValue("Console", "RudderTrimPercent"), "7");
  EXPECT_EQ(ini.GetValue("Com", "Com1"), "12150");
  EXPECT_EQ(ini.GetValue("Prepar3D", "Port"), "16236");

  fs::remove(path_);
  EXPECT_FALSE(SaveConsolePercent("AileronTrimPercent", 42, lock, path_));
  EXPECT_FALSE(fs::exists(path_));
}

}  // namespace
}  // namespace hostcore
