// F1_CFG.ini keys, the Flight1 programs and settings files, the joystick map
// and the log.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <atomic>
#include <cstdarg>
#include <filesystem>
#include <fstream>
#include <thread>

#include "bridge/bridge_config.h"
#include "bridge/bridge_log.h"
#include "platform/textfile.h"
#include "testsupport/env.h"
#include "testsupport/files.h"
#include <testsupport/temp_folder.h>

namespace {

namespace fs = std::filesystem;
using namespace bridge;

// Exercises the settings readers, the settings editor, the joystick map copy and the log through
// real files in a temporary folder, and checks return codes, out-parameters or exact bytes. Text
// is written with CRLF line ends and loaded back. Where paths come from the environment, a scoped
// variable is set before the first lookup. Each test using TempDir declares it first, so the
// folder goes last, after the objects and variables that refer to it.
class TempDir {
 public:
  TempDir() {
    path_ = ftdtest::MakeTempFolder("fennick-cfg-");
  }
  ~TempDir() { fs::remove_all(path_); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The file name is fixed, so a second call in the same folder overwrites the first text. A failed
// load is recorded but does not stop the test.
void Load(IniFile& ini, const std::string& folder, const std::string& text) {
  const std::string path = folder + "/F1_CFG.ini";
  plat::WriteTextFileCrlf(path, text);
  EXPECT_EQ(ini.Load(path), 0);
}

TEST(BridgeConfig, HostIpTable) {
  const struct {
    const char* ip;
    bool valid;
  } rows[] = {
      {"127.0.0.1", true},      {"10.0.0.1", true},        {"", false},
      {"0.0.0.0", false},       {"255.255.255.255", false}, {"host", false},
      {"1.2.3", false},         {"1.2.3.256", false},      {"127.000.000.001", false},
      {"127.0.0.1 ", false},
  };
  for (const auto& r : rows) EXPECT_EQ(HostIpValid(r.ip), r.valid) << r.ip;
  // 19 characters fit the field with the terminator, 20 do not.
  EXPECT_EQ(std::string("1.2.3.4567890123456").size(), 19u);
  EXPECT_FALSE(HostIpValid("1.2.3.45678901234567"));
}

TEST(BridgeConfig, KeysReadAsTheBridgeTakesThem) {
  TempDir dir;
  IniFile ini;
  Load(ini, dir.Path(), "[Flight1]\nHostIp=127.0.0.1\nPort=abc\nAutoRun=true\n");
  std::string ip;
  EXPECT_EQ(ReadHostIp(ini, &ip), 0);
  EXPECT_EQ(ip, "127.0.0.1");
  // Starts at a value the reader has to overwrite, so the 0 below is known to come from ReadPort.
  long long port = -1;
  EXPECT_EQ(ReadPort(ini, &port), 0);
  EXPECT_EQ(port, 0) << "not a number reads as 0";
  std::string path = "x";
  // Starts true to show that a missing Path key clears the flag: -1 means absent, not too long.
  bool tooLong = true;
  EXPECT_EQ(ReadFlight1Path(ini, &path, &tooLong), -1);
  EXPECT_FALSE(tooLong);

  IniFile none;
  // The 260-character Path is present but over the limit, so ReadFlight1Path still returns 0, sets
  // the flag and hands back an empty string, not a cut-off path. Port=70000 is a number and passes
  // ReadPort; only PortInRange refuses it.
  Load(none, dir.Path(), "[Flight1]\nPath=" + std::string(260, 'p') + "\nPort=70000\n");
  EXPECT_EQ(ReadHostIp(none, &ip), -1);
  EXPECT_EQ(ReadPort(none, &port), 0);
  EXPECT_FALSE(PortInRange(port));
  EXPECT_TRUE(PortInRange(65535));
  EXPECT_FALSE(PortInRange(-1));
  EXPECT_EQ(ReadFlight1Path(none, &path, &tooLong), 0);
  EXPECT_TRUE(tooLong);
  EXPECT_EQ(path, "");
  // A missing key returns -1 and also sets the value to false, so a caller that ignores the result
  // gets no automatic start.
  bool autoRun = true;
  EXPECT_EQ(ReadAutoRun(none, &autoRun), -1);
  EXPECT_FALSE(autoRun);
}

TEST(BridgeConfig, AutoRunTable) {
  // The whole value must be "1" or TRUE in any letter case. "01" shows that it is not read as a
  // number, "TRUE " that it is not trimmed.
  const struct {
    const char* value;
    bool on;
  } rows[] = {{"TRUE", true}, {"true", true}, {"TrUe", true}, {"1", true},  {"yes", false},
              {"0", false},   {"", false},    {"TRUE ", false}, {"01", false}, {"FALSE", false}};
  for (const auto& r : rows) EXPECT_EQ(AutoRunValue(r.value), r.on) << r.value;
}

TEST(BridgeConfig, Flight1ProgramsFromTheRegistryStore) {
  TempDir dir;
  const std::string reg = dir.Path() + "/registry.ini";
  // The store file does not exist yet, so the first lookup finds no program and the choice is an
  // empty string.
  ftdtest::ScopedEnv env("FTD_REGISTRY_FILE", reg);
  EXPECT_EQ(ChooseFlight1Program(FindFlight1Programs()), "");
  plat::WriteTextFileCrlf(reg,
                          "[HKEY_LOCAL_MACHINE\\Software\\Flight1 Aviation Technologies\\G1000 Student]\n"
                          "InstallPath=/opt/f1/student\n");
  Flight1Programs p = FindFlight1Programs();
  EXPECT_EQ(p.student, "/opt/f1/student/G1000.exe");
  EXPECT_EQ(p.studentPro, "");
  EXPECT_EQ(ChooseFlight1Program(p), "/opt/f1/student/G1000.exe");
  // With both installed the Pro program wins, although it is listed second. Its InstallPath ends
  // in a slash and the other does not; neither result has a doubled or missing one. The new
  // content is seen because each lookup reads the store again.
  plat::WriteTextFileCrlf(reg,
                          "[HKEY_LOCAL_MACHINE\\Software\\Flight1 Aviation Technologies\\G1000 Student]\n"
                          "InstallPath=/opt/f1/student\n"
                          "[HKEY_LOCAL_MACHINE\\Software\\Flight1 Aviation Technologies\\G1000 Student Pro]\n"
                          "InstallPath=/opt/f1/pro/\n");
  EXPECT_EQ(ChooseFlight1Program(FindFlight1Programs()), "/opt/f1/pro/G1000Pro.exe");
}

TEST(BridgeConfig, SettingsEditedInPlace) {
  // Holds one case of each kind: a key with spaces around its sign, a key and a comment to leave
  // alone, a value to replace, keys that are missing, a last line without a line end, and no [MFD]
  // section.
  const std::string before =
      "; Flight1 settings\r\n"
      "[MAIN]\r\n"
      "; keep me\r\n"
      "Autohide = 0\r\n"
      "Other=7\r\n"
      "PFD_Display=9\r\n"
      "\r\n"
      "[Network]\r\n"
      "IP=10.0.0.9\r\n"
      "Port=5000\r\n"
      "[PFD]\r\n"
      "Opened=0";
  const std::string after = EditIniText(before, G1000Settings("127.0.0.1"));
  // Only the text after the equals sign is replaced, so "Autohide = 0" becomes "Autohide =1".
  // Missing [MAIN] keys go after its last key and before the blank line, which keeps the gap to
  // [Network]. "Opened=0" gains a line end before [MFD] is appended.
  const std::string want =
      "; Flight1 settings\r\n"
      "[MAIN]\r\n"
      "; keep me\r\n"
      "Autohide =1\r\n"
      "Other=7\r\n"
      "PFD_Display=2\r\n"
      "Remember IP=1\r\n"
      "Save Window Pos=1\r\n"
      "IP AUTO/MAN=1\r\n"
      "Border PFD=1\r\n"
      "Border MFD=1\r\n"
      "MFD_Display=3\r\n"
      "PFD_Border=0\r\n"
      "MFD_Border=0\r\n"
      "\r\n"
      "[Network]\r\n"
      "IP=127.0.0.1\r\n"
      "Port=5000\r\n"
      "[PFD]\r\n"
      "Opened=1\r\n"
      "[MFD]\r\n"
      "Opened=1\r\n";
  EXPECT_EQ(after, want);
  EXPECT_EQ(EditIniText(after, G1000Settings("127.0.0.1")), after) << "a second edit changes nothing";
  // LF files stay LF; an empty file gets every section.
  EXPECT_EQ(EditIniText("[PFD]\nOpened=0\n", {{"PFD", "Opened", "1"}}), "[PFD]\nOpened=1\n");
  // With no line to take the ending from, CRLF is used.
  EXPECT_EQ(EditIniText("", {{"PFD", "Opened", "1"}}), "[PFD]\r\nOpened=1\r\n");
}

TEST(BridgeConfig, AutoConfigureRewritesTheFilesThatExistAndAreWritable) {
  TempDir dir;
  // Both settings paths resolve below this variable, so the test works on its own files and starts
  // with neither present.
  ftdtest::ScopedEnv env("XDG_CONFIG_HOME", dir.Path());
  EXPECT_EQ(G1000ConfigPath(true),
            dir.Path() + "/Flight1 Aviation Technologies/G1000 Student Pro/G1000_config.ini");
  EXPECT_FALSE(AutoConfigureG1000("127.0.0.1")) << "neither file exists";

  const std::string student = G1000ConfigPath(false);
  fs::create_directories(fs::path(student).parent_path());
  plat::WriteTextFileCrlf(student, "[Network]\n; comment\nIP=1.1.1.1\n");
  // One rewritten file is enough for true; the Pro file is still missing here.
  EXPECT_TRUE(AutoConfigureG1000("127.0.0.2"));
  const std::string text = ftdtest::ReadFile(student);
  // rfind with position 0 tests for a prefix. The comment line survives, and the sections the file
  // lacked follow the existing one.
  EXPECT_EQ(text.rfind("[Network]\r\n; comment\r\nIP=127.0.0.2\r\n[PFD]\r\nOpened=1\r\n", 0), 0u) << text;
  EXPECT_NE(text.find("MFD_Border=0\r\n"), std::string::npos);

  const std::string pro = G1000ConfigPath(true);
  fs::create_directories(fs::path(pro).parent_path());
  plat::WriteTextFileCrlf(pro, "[MAIN]\n[MAIN]\n");  // does not load: left alone
  IniFile ini;
  EXPECT_EQ(OpenG1000Config(ini, true), -1);
  plat::WriteTextFileCrlf(pro, "[MAIN]\n");
  if (geteuid() != 0) {  // root writes read-only files anyway
    // The content loads by now, so this -1 can come only from the file being read-only. The mode
    // is put back for the successful open below.
    chmod(pro.c_str(), 0444);
    EXPECT_EQ(OpenG1000Config(ini, true), -1);
    chmod(pro.c_str(), 0644);
  }
  EXPECT_EQ(OpenG1000Config(ini, true), 0);
  EXPECT_TRUE(AutoConfigureG1000("127.0.0.3"));
  // The file held only [MAIN], so its IP line had to be added rather than replaced.
  EXPECT_NE(ftdtest::ReadFile(pro).find("IP=127.0.0.3"), std::string::npos);
}

TEST(BridgeConfig, JoystickMapReplacesTheTargetOnlyWhenThereIsASource) {
  TempDir dir;
  const std::string work = dir.Path() + "/Fennick";
  const std::string g1000 = dir.Path() + "/F1/G1000.exe";
  fs::create_directories(work);
  fs::create_directories(dir.Path() + "/F1");
  plat::WriteFileAtomic(dir.Path() + "/F1/F1G1000_JOYSTICKMAP.ini", "old");
  EXPECT_FALSE(CopyJoystickMap(g1000, work));
  EXPECT_EQ(ftdtest::ReadFile(dir.Path() + "/F1/F1G1000_JOYSTICKMAP.ini"), "old");
  // The source lies in the parent of the work folder, the target beside the G1000 program.
  plat::WriteFileAtomic(dir.Path() + "/F1G1000_JOYSTICKMAP.ini", "map");
  EXPECT_FALSE(CopyJoystickMap("", work));
  // The trailing slash must not change which folder counts as the parent.
  EXPECT_TRUE(CopyJoystickMap(g1000, work + "/"));
  EXPECT_EQ(ftdtest::ReadFile(dir.Path() + "/F1/F1G1000_JOYSTICKMAP.ini"), "map");
  // A program folder that is not there: nothing is written anywhere.
  EXPECT_FALSE(CopyJoystickMap(dir.Path() + "/none/G1000.exe", work));
  EXPECT_FALSE(fs::exists(dir.Path() + "/none"));
}

// A format the compiler does not check.
void Write(BridgeLog& log, const char* format, ...) {
  va_list args;
  va_start(args, format);
  log.WriteLogLine(format, args);
  va_end(args);
}

TEST(BridgeLog, EntriesAndRotationPastTheLimit) {
  TempDir dir;
  BridgeLog missing(dir.Path() + "/Log");
  missing.LogMessage("dropped\n");  // no Log folder: nothing
  EXPECT_FALSE(fs::exists(dir.Path() + "/Log"));

  fs::create_directories(dir.Path() + "/Log");
  BridgeLog log(dir.Path() + "/Log");
  log.LogMessage("Run:%s\n", "/x/G1000.exe");
  // An empty or a null format adds nothing, not even a time stamp; the exact size below would show
  // it.
  Write(log, "");
  Write(log, nullptr);
  const std::string text = ftdtest::ReadFile(log.CurrentPath());
  // The stamp takes 23 characters and a space makes 24. "Run:/x/G1000.exe" is 16 characters, and
  // the LF written out as CRLF makes 18.
  ASSERT_EQ(text.size(), 24u + 18u) << text;
  EXPECT_EQ(text.substr(4, 1), "-");
  EXPECT_EQ(text.substr(19, 1), ".");
  EXPECT_EQ(text.substr(23), " Run:/x/G1000.exe\r\n");

  // A sparse file just at the limit: the next entry moves it to Fennick2.log.
  plat::WriteFileAtomic(log.PreviousPath(), "older");
  ASSERT_EQ(truncate(log.CurrentPath().c_str(), static_cast<off_t>(kLogRotateBytes)), 0);
  // The entry is appended before the file is moved, so it goes along and the moved file ends up
  // larger than the limit. The move replaces the "older" file, and no current file exists until
  // the next entry.
  log.LogMessage("still here\n");
  EXPECT_FALSE(fs::exists(log.CurrentPath()));
  EXPECT_GT(fs::file_size(log.PreviousPath()), kLogRotateBytes);
  log.LogMessage("new file\n");
  EXPECT_LT(fs::file_size(log.CurrentPath()), 100u);
}

// The log file is open only while an entry is written; whenever it is, it is
// close-on-exec, as /proc shows it, so no program started meanwhile keeps it.
TEST(BridgeLog, TheFileIsOpenCloseOnExec) {
  TempDir dir;
  fs::create_directories(dir.Path() + "/Log");
  BridgeLog log(dir.Path() + "/Log");
  // Links under /proc show resolved paths, so a temporary folder reached through a symbolic link
  // would otherwise never match. The folder has to exist before canonical is called.
  const std::string path = fs::canonical(dir.Path() + "/Log").string() + "/Fennick1.log";
  const std::string line(1000, 'x');
  std::atomic<bool> done{false};
  std::thread writer([&] {
    while (!done) log.LogMessage("%s\n", line.c_str());
  });
  int seen = 0;
  // Sampling ends after 20 sightings or 20 seconds, so a file that is never caught open fails the
  // test instead of hanging it.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (seen < 20 && std::chrono::steady_clock::now() < until) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc/self/fd", ec)) {
      // The descriptor may close between the listing and this read. With an error code the result
      // is then an empty path, which does not match, rather than an exception.
      std::error_code le;
      if (fs::read_symlink(e.path(), le).string() != path) continue;
      std::ifstream info("/proc/self/fdinfo/" + e.path().filename().string());
      std::string key;
      std::string flags;
      while (info >> key && key != "flags:") {
      }
      if (!(info >> flags)) continue;  // closed meanwhile
      ++seen;
      // The kernel prints these flags in octal, hence base 8. A fatal assertion here would return
      // while the writer is still joinable, and destroying such a thread ends the whole program.
      EXPECT_NE(std::stoul(flags, nullptr, 8) & O_CLOEXEC, 0u) << flags;
    }
  }
  done = true;
  writer.join();
  // Without a sighting the loop would have checked nothing and the test would pass.
  EXPECT_GT(seen, 0);
}

}  // namespace
