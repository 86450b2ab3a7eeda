#include "launchers/console_launcher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "platform/process.h"
#include "programs/record.h"
#include "test_env.h"
#include "testsupport/child_program.h"
#include "testsupport/wait.h"

namespace fs = std::filesystem;

namespace {

TEST(LauncherFolder, IsThePathUpToAndWithItsLastSlash) {
  // For "/opt/ftd/" the last slash is at index 8, so the first 9 characters, the whole path, come
  // back.
  const struct {
    const char* path;
    const char* folder;
  } cases[] = {
      {"/opt/ftd/Dravnik", "/opt/ftd/"},
      {"/opt/console folder/Dravnik", "/opt/console folder/"},
      {"/Dravnik", "/"},
      {"/opt/ftd/", "/opt/ftd/"},
      {"Dravnik", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(dravnik::LauncherFolder(c.path), c.folder) << c.path;
}

// The call returns before it reaches the process functions, so this test needs no fixture.
TEST(StartConsoleBeside, APathWithoutFolderStartsNothingAndFails) {
  std::ostringstream err;
  EXPECT_EQ(dravnik::StartConsoleBeside("Dravnik", err), 1);
  EXPECT_NE(err.str().find("no folder"), std::string::npos) << err.str();
}

// A console folder (with a blank in its name) holding a copy of the launcher
// and, unless a test removes it, the console stand-in; a foreign folder to
// start the launcher from.
class ConsoleLauncher : public ftdtest::IsolatedIpcTest {
 protected:
  // Base set-up comes first and base tear-down last, so the inherited dir_ and env_ are used only
  // between the two.
  void SetUp() override {
    IsolatedIpcTest::SetUp();
    console_ = dir_ + "/console folder";
    foreign_ = dir_ + "/elsewhere";
    fs::create_directories(console_);
    fs::create_directories(foreign_);
    fs::copy_file(FTD_TEST_DEPLOY_DIR "/Dravnik", console_ + "/Dravnik");
    fs::copy_file(FTD_TEST_DEPLOY_DIR "/standins/Skelvar/Skelvar.exe", console_ + "/Skelvar.exe");
    record_ = dir_ + "/starts.txt";
    env_.Set("FTD_PROGRAM_RECORD", record_);
  }
  void TearDown() override {
    // A console can still be running after its launcher has ended, so each recorded one is ended
    // by pid.
    for (const auto& s : ftdprog::ReadStarts(record_)) plat::EndProcess(static_cast<uint32_t>(s.pid));
    IsolatedIpcTest::TearDown();
  }
  // Runs the launcher from the foreign folder: its exit code.
  int RunLauncher(std::string* output = nullptr) {
    ftdtest::ChildProgram launcher(console_ + "/Dravnik", foreign_, dir_ + "/dravnik.out");
    const int rc = launcher.Wait(60000);
    if (output) *output = launcher.Output();
    return rc;
  }
  std::string console_, foreign_, record_;
};

TEST_F(ConsoleLauncher, StartsTheConsoleFromItsOwnFolderWhereverItIsStartedFrom) {
  std::string output;
  ASSERT_EQ(RunLauncher(&output), 0) << output;
  EXPECT_EQ(output, "");
  // The launcher may end before the console has written its record, hence the polling instead of a
  // single read.
  ASSERT_TRUE(ftdtest::WaitUntil([&] { return ftdprog::ReadStarts(record_).size() == 1; }));
  const ftdprog::ProgramStart start = ftdprog::ReadStarts(record_)[0];
  EXPECT_EQ(fs::path(start.exe), fs::path(console_) / "Skelvar.exe");
  EXPECT_EQ(fs::path(start.folder), fs::path(console_));
  EXPECT_TRUE(start.args.empty());
}

TEST_F(ConsoleLauncher, StartedTwiceStartsTheConsoleTwice) {
  ASSERT_EQ(RunLauncher(), 0);
  ASSERT_EQ(RunLauncher(), 0);
  ASSERT_TRUE(ftdtest::WaitUntil([&] { return ftdprog::ReadStarts(record_).size() == 2; }));
  const auto starts = ftdprog::ReadStarts(record_);
  // Different pids show two separate processes, not one start recorded twice.
  EXPECT_NE(starts[0].pid, starts[1].pid);
  for (const auto& s : starts) EXPECT_EQ(fs::path(s.folder), fs::path(console_));
}

TEST_F(ConsoleLauncher, WithoutAConsoleBesideItSaysSoAndFails) {
  // SetUp has already copied the console, so it is taken away again for this case.
  fs::remove(console_ + "/Skelvar.exe");
  // A console in the working folder is not the one beside the launcher.
  fs::copy_file(FTD_TEST_DEPLOY_DIR "/standins/Skelvar/Skelvar.exe", foreign_ + "/Skelvar.exe");
  std::string output;
  EXPECT_EQ(RunLauncher(&output), 1);
  EXPECT_NE(output.find("Dravnik: cannot start \"" + console_ + "/Skelvar.exe\""), std::string::npos) << output;
  // Exit code 1 already means that the start was refused, so the record is read at once, without
  // polling; it would also show a start of the copy in foreign_.
  EXPECT_TRUE(ftdprog::ReadStarts(record_).empty());
}

}  // namespace
