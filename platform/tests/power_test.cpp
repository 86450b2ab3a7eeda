/*
 * Checks that power off, restart and display requests run just the command named in their
 * environment variable, and how the outcome is reported. The fixture's script appends its own name
 * and arguments to a record file, and the tests compare that text with what should have run.
 * Standard error is captured around the requests because their log lines go there. The last test
 * calls the command splitter directly and starts nothing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "platform/power.h"
#include "platform/textfile.h"
#include "test_env.h"

namespace {

using plat::PowerAction;
using plat::PowerResult;

// A folder with a recorder script, and the same recorder under the names of
// the usual power programs placed first on PATH: if anything ran one of
// them, the record would show it, and nothing real can run.
class PowerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ftdtest::MakeTempDir();
    record_ = dir_ + "/record.txt";
    recorder_ = dir_ + "/recorder";
    // The temporary stream closes at the end of this statement, so the script is complete before
    // it is copied or run. It writes the name it was called by, which tells the copies apart, and
    // puts each argument in brackets on its own line so that word limits show.
    std::ofstream(recorder_) << "#!/bin/sh\n"
                                "echo \"$(basename \"$0\")\" >> '" << record_ << "'\n"
                                "for a in \"$@\"; do echo \"[$a]\" >> '" << record_ << "'; done\n"
                                "exit ${RECORDER_EXIT:-0}\n";
    chmod(recorder_.c_str(), 0700);
    for (const char* name : {"shutdown", "poweroff", "reboot", "halt", "systemctl", "loginctl"}) {
      std::filesystem::copy_file(recorder_, dir_ + "/" + name);
      chmod((dir_ + "/" + name).c_str(), 0700);
    }
    const char* path = getenv("PATH");
    // The rest of PATH stays behind the folder, as the script itself needs basename from there.
    env_.Set("PATH", dir_ + ":" + (path ? path : "/usr/bin:/bin"));
    env_.Unset("FTD_POWER_OFF_COMMAND");
    env_.Unset("FTD_RESTART_COMMAND");
    env_.Unset("RECORDER_EXIT");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // The result of the read is ignored: when nothing ran there is no file, and the tests expect an
  // empty string.
  std::string Record() {
    std::string s;
    plat::ReadWholeFile(record_, s);
    return s;
  }
  std::string dir_, record_, recorder_;
  ftdtest::ScopedEnv env_;
};

TEST_F(PowerTest, WithoutSettingNothingRuns) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(plat::RequestPower(PowerAction::PowerOff), PowerResult::NotConfigured);
  EXPECT_EQ(plat::RequestPower(PowerAction::Restart), PowerResult::NotConfigured);
  // The bool form counts NotConfigured as success; only a real failure, as in FailuresAreReported,
  // gives false.
  EXPECT_TRUE(plat::RequestPowerOff());  // not a failure for the caller
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("power off requested: FTD_POWER_OFF_COMMAND is not set, nothing done\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("restart requested: FTD_RESTART_COMMAND is not set, nothing done\n"), std::string::npos);
  env_.Set("FTD_POWER_OFF_COMMAND", "");  // empty counts as unset
  testing::internal::CaptureStderr();
  EXPECT_EQ(plat::RequestPower(PowerAction::PowerOff), PowerResult::NotConfigured);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(Record(), "");
}

TEST_F(PowerTest, RunsTheNamedCommandWithItsArguments) {
  // The setting reads off 'two words' "a \"q\"" after the program, which makes three arguments:
  // off, two words, and a "q".
  env_.Set("FTD_POWER_OFF_COMMAND", recorder_ + " off 'two words' \"a \\\"q\\\"\"");
  env_.Set("FTD_RESTART_COMMAND", "reboot --now");  // found on PATH: the recorder
  testing::internal::CaptureStderr();
  EXPECT_EQ(plat::RequestPower(PowerAction::PowerOff), PowerResult::Done);
  EXPECT_TRUE(plat::RequestRestart());
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(Record(), "recorder\n[off]\n[two words]\n[a \"q\"]\nreboot\n[--now]\n");
}

TEST_F(PowerTest, FailuresAreReported) {
  testing::internal::CaptureStderr();
  env_.Set("FTD_POWER_OFF_COMMAND", dir_ + "/missing-program");
  EXPECT_EQ(plat::RequestPower(PowerAction::PowerOff), PowerResult::Failed);
  env_.Set("FTD_POWER_OFF_COMMAND", recorder_ + " 'unterminated");
  EXPECT_EQ(plat::RequestPower(PowerAction::PowerOff), PowerResult::Failed);
  env_.Set("FTD_POWER_OFF_COMMAND", recorder_);
  // The script records itself first and then exits with 3, so this failure leaves a record while
  // the two before it, which never started a program, leave none.
  env_.Set("RECORDER_EXIT", "3");
  EXPECT_FALSE(plat::RequestPowerOff());
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(Record(), "recorder\n");  // only the run that failed by its status
}

TEST_F(PowerTest, DisplayCommandRunsTheSameWay) {
  // SetUp does not clear this variable, so the test does it itself.
  env_.Unset("FTD_DISPLAY_ON_COMMAND");
  testing::internal::CaptureStderr();
  EXPECT_EQ(plat::RequestDisplayNeverOff(), PowerResult::NotConfigured);
  env_.Set("FTD_DISPLAY_ON_COMMAND", recorder_ + " display 'never off'");
  EXPECT_EQ(plat::RequestDisplayNeverOff(), PowerResult::Done);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("display never off requested: FTD_DISPLAY_ON_COMMAND is not set, nothing done\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(Record(), "recorder\n[display]\n[never off]\n");
}

TEST(PowerCommandSplit, SplitsWithoutAShell) {
  // Shell characters are plain text here, and blanks outside quotes separate words. Either kind of
  // quote protects the other, '' gives an empty argument, and quoted and bare pieces that touch
  // join up: a'b c'd is the one word ab cd. Inside double quotes two backslashes give one.
  struct Case {
    const char* command;
    std::vector<std::string> args;
  } cases[] = {
      {"power-recorder off", {"power-recorder", "off"}},
      {"  a\t b  ", {"a", "b"}},
      {"echo $(rm -rf x); ls | cat > f", {"echo", "$(rm", "-rf", "x);", "ls", "|", "cat", ">", "f"}},
      {"x 'a \"b\" c' \"d 'e'\"", {"x", "a \"b\" c", "d 'e'"}},
      {"x ''", {"x", ""}},
      {"x a'b c'd", {"x", "ab cd"}},
      {"x \"C:\\\\dir\\\\\"", {"x", "C:\\dir\\"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args;
    ASSERT_TRUE(plat::SplitPowerCommand(c.command, args)) << c.command;
    EXPECT_EQ(args, c.args) << c.command;
  }
  std::vector<std::string> args;
  // A quote left open, of either kind, makes the split fail.
  EXPECT_FALSE(plat::SplitPowerCommand("x \"open", args));
  EXPECT_FALSE(plat::SplitPowerCommand("x 'open", args));
}

}  // namespace
