#include "launchers/display_starter.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/process.h"
#include "platform/runtime.h"
#include "programs/record.h"
#include "test_env.h"
#include "testsupport/child_program.h"
#include "testsupport/wait.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kStandIn = FTD_TEST_DEPLOY_DIR "/Kindor/TVLG1000.exe";
constexpr const char* kStarter = FTD_TEST_DEPLOY_DIR "/Kindor/Kindor";

TEST(DisplayStarterExitCode, ZeroOnlyWhenBothAnsweredOrAnotherStarterRuns) {
  using kindor::Outcome;
  const struct {
    Outcome outcome;
    int code;
  } cases[] = {
      {Outcome::kBothAnswered, 0}, {Outcome::kAlreadyRunning, 0}, {Outcome::kPfdTimeout, 1},
      {Outcome::kMfdTimeout, 1},   {Outcome::kWaitFailed, 1},     {Outcome::kNoSemaphore, 1},
      {Outcome::kNoMapping, 1},    {Outcome::kNoLock, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(kindor::ExitCode(c.outcome), c.code) << static_cast<int>(c.outcome);
}

// A display folder holding the display stand-in, which is also the working
// folder; the stand-ins' record; every display started is ended at the end.
class DisplayStarter : public ftdtest::IsolatedIpcTest {
 protected:
  void SetUp() override {
    IsolatedIpcTest::SetUp();
    // Displays killed at the end leave their named objects behind; the
    // fixture removes them.
    checkNoLeftovers_ = false;
    folder_ = dir_ + "/display folder";
    fs::create_directories(folder_);
    fs::copy_file(kStandIn, folder_ + "/TVLG1000.exe");
    record_ = dir_ + "/record.txt";
    env_.Set("FTD_PROGRAM_RECORD", record_);
    env_.Unset("FTD_TVLG1000_ANSWER");
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    oldCwd_ = cwd;
    ASSERT_EQ(chdir(folder_.c_str()), 0);
  }
  void TearDown() override {
    for (const auto& s : ftdprog::ReadStarts(record_)) plat::EndProcess(static_cast<uint32_t>(s.pid));
    EXPECT_EQ(chdir(oldCwd_.c_str()), 0);
    IsolatedIpcTest::TearDown();
  }

  std::vector<ftdprog::ProgramStart> Starts() const { return ftdprog::ReadStarts(record_); }
  // The roles the displays read, in the order they read them.
  std::vector<std::string> Roles() const {
    std::vector<std::string> roles;
    for (const auto& e : ftdprog::ReadEvents(record_, "role")) roles.push_back(e.value);
    return roles;
  }

  // The sequence's test clock: records each time-out the sequence asks for
  // and, instead of waiting it out, waits until the display just started has
  // taken its role; then an answer counts only if it is there or comes
  // while a display `answers` is expected to give it.
  kindor::StarterHooks TestClock(const std::function<bool(size_t display)>& answers) {
    kindor::StarterHooks hooks;
    hooks.startDisplay = [this] {
      ++started_;
      return kindor::StartDisplayProgram();
    };
    hooks.waitForAnswer = [this, answers](plat::NamedSemaphore& sem, uint32_t timeoutMs) {
      timeouts_.push_back(timeoutMs);
      const size_t display = timeouts_.size() - 1;
      EXPECT_TRUE(ftdtest::WaitUntil([&] { return Roles().size() >= started_; }));
      return sem.Wait(answers(display) ? ftdtest::kLongWaitMs : 0);
    };
    return hooks;
  }

  std::string folder_, record_, oldCwd_;
  size_t started_ = 0;
  std::vector<uint32_t> timeouts_;
};

struct AnswerCase {
  const char* name;
  const char* answer;      // FTD_TVLG1000_ANSWER
  bool pfdAnswers, mfdAnswers;
  kindor::Outcome outcome;
  const char* message;     // on standard error
  std::vector<std::string> roles;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class DisplayAnswers : public DisplayStarter, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(DisplayAnswers, DecideTheSequence) {
  const AnswerCase& c = GetParam();
  env_.Set("FTD_TVLG1000_ANSWER", c.answer);
  std::ostringstream err;
  const kindor::Outcome outcome =
      kindor::StartDisplays(TestClock([&](size_t d) { return d == 0 ? c.pfdAnswers : c.mfdAnswers; }), err);
  EXPECT_EQ(outcome, c.outcome);
  EXPECT_EQ(err.str(), c.message);
  EXPECT_EQ(Roles(), c.roles);
  // One wait of 20000 ms per display started, and every display started
  // from the working folder.
  EXPECT_EQ(timeouts_, std::vector<uint32_t>(c.roles.size(), kindor::kDisplayWaitMs));
  const auto starts = Starts();
  ASSERT_EQ(starts.size(), c.roles.size());
  for (const auto& s : starts) {
    EXPECT_EQ(fs::path(s.exe), fs::path(folder_) / "TVLG1000.exe");
    EXPECT_EQ(fs::path(s.folder), fs::path(folder_));
    EXPECT_TRUE(s.args.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kindor, DisplayAnswers,
    ::testing::Values(
        AnswerCase{"Prompt", "now", true, true, kindor::Outcome::kBothAnswered, "", {"0", "1"}},
        AnswerCase{"Late", "late=150", true, true, kindor::Outcome::kBothAnswered, "", {"0", "1"}},
        AnswerCase{"Never", "never", false, false, kindor::Outcome::kPfdTimeout, "Error: Start PFD timeout\n", {"0"}},
        AnswerCase{"ExitAtOnce", "exit", false, false, kindor::Outcome::kPfdTimeout, "Error: Start PFD timeout\n", {"0"}},
        AnswerCase{"MfdNever", "now,never", true, false, kindor::Outcome::kMfdTimeout, "Error: Start MFD timeout\n",
                   {"0", "1"}}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST_F(DisplayStarter, AFolderWithoutTheDisplayProgramTimesOutAndNothingComesFromPath) {
  // The display program lies only in a folder on PATH.
  fs::create_directories(dir_ + "/empty");
  ASSERT_EQ(chdir((dir_ + "/empty").c_str()), 0);
  const char* path = std::getenv("PATH");
  env_.Set("PATH", folder_ + ":" + (path ? path : ""));
  int startResult = 0;
  kindor::StarterHooks hooks = TestClock([](size_t) { return false; });
  hooks.startDisplay = [&] {
    ++started_;
    startResult = kindor::StartDisplayProgram();
    return startResult;
  };
  hooks.waitForAnswer = [&](plat::NamedSemaphore& sem, uint32_t timeoutMs) {
    timeouts_.push_back(timeoutMs);
    return sem.Wait(0);
  };
  std::ostringstream err;
  EXPECT_EQ(kindor::StartDisplays(hooks, err), kindor::Outcome::kPfdTimeout);
  EXPECT_EQ(err.str(), "Error: Start PFD timeout\n");
  EXPECT_EQ(startResult, 2);  // file not found
  EXPECT_EQ(started_, 1u);
  EXPECT_EQ(timeouts_, std::vector<uint32_t>{kindor::kDisplayWaitMs});
  EXPECT_TRUE(Starts().empty());
}

TEST_F(DisplayStarter, CountsLeftInTheSemaphoreDoNotAnswerForThePfd) {
  plat::NamedSemaphore left;
  ASSERT_TRUE(left.Create(kindor::kSemaphoreName, 0, kindor::kSemaphoreMaxCount));
  ASSERT_TRUE(left.Release(3));
  kindor::StarterHooks hooks;
  hooks.startDisplay = [&] {  // a display that never answers
    ++started_;
    return 0;
  };
  hooks.waitForAnswer = [&](plat::NamedSemaphore& sem, uint32_t) { return sem.Wait(0); };
  std::ostringstream err;
  EXPECT_EQ(kindor::StartDisplays(hooks, err), kindor::Outcome::kPfdTimeout);
  EXPECT_EQ(err.str(), "Error: Start PFD timeout\n");
  EXPECT_EQ(started_, 1u);
}

TEST_F(DisplayStarter, AnEarlierRunsLateAnswerDoesNotSkipThePfdWait) {
  // First run: its PFD answers only after the first run stopped waiting, and
  // keeps the semaphore open with that count in it.
  env_.Set("FTD_TVLG1000_ANSWER", "late=100");
  std::ostringstream err;
  ASSERT_EQ(kindor::StartDisplays(TestClock([](size_t) { return false; }), err), kindor::Outcome::kPfdTimeout);
  ASSERT_TRUE(ftdtest::WaitUntil([&] { return ftdprog::ReadEvents(record_, "released").size() == 1; }));

  // Second run, with a PFD that never answers: no MFD may follow.
  env_.Set("FTD_TVLG1000_ANSWER", "never");
  timeouts_.clear();
  std::ostringstream err2;
  EXPECT_EQ(kindor::StartDisplays(TestClock([](size_t) { return false; }), err2), kindor::Outcome::kPfdTimeout);
  EXPECT_EQ(err2.str(), "Error: Start PFD timeout\n");
  EXPECT_EQ(Roles(), (std::vector<std::string>{"0", "0"}));
  EXPECT_EQ(Starts().size(), 2u);
}

TEST_F(DisplayStarter, NoSemaphoreStartsNothing) {
  // A runtime folder that is a file: no named object can be made.
  const std::string notAFolder = dir_ + "/not-a-folder";
  std::ofstream(notAFolder) << "x";
  env_.Set("FTD_RUNTIME_DIR", notAFolder);
  kindor::StarterHooks hooks = TestClock([](size_t) { return false; });
  std::ostringstream err;
  EXPECT_EQ(kindor::StartDisplays(hooks, err), kindor::Outcome::kNoSemaphore);
  EXPECT_EQ(err.str().rfind("Kindor: cannot create the semaphore \"KINDOR_SEMAPHORE_NAME\": ", 0), 0u) << err.str();
  EXPECT_EQ(started_, 0u);
  EXPECT_TRUE(timeouts_.empty());
}

TEST_F(DisplayStarter, NoMappingStartsNothing) {
  // Something that is no shared memory holds the mapping's name.
  const std::string blocker = "/dev/shm" + plat::PosixObjectName("map", kindor::kMappingName);
  ASSERT_TRUE(fs::create_directory(blocker));
  kindor::StarterHooks hooks = TestClock([](size_t) { return false; });
  std::ostringstream err;
  EXPECT_EQ(kindor::StartDisplays(hooks, err), kindor::Outcome::kNoMapping);
  fs::remove(blocker);
  EXPECT_EQ(err.str().rfind("Kindor: cannot create the mapping \"KINDOR_PFD_MFD\": ", 0), 0u) << err.str();
  EXPECT_EQ(started_, 0u);
}

// The program itself, started from the display folder.
class KindorProgram : public DisplayStarter {
 protected:
  std::unique_ptr<ftdtest::ChildProgram> Start(const std::string& name) {
    return std::make_unique<ftdtest::ChildProgram>(kStarter, folder_, dir_ + "/" + name + ".out");
  }
};

TEST_F(KindorProgram, StartsThePfdThenTheMfdAndEndsWithZero) {
  auto kindor = Start("kindor");
  EXPECT_EQ(kindor->Wait(60000), 0);
  EXPECT_EQ(kindor->Output(), "");
  EXPECT_EQ(Roles(), (std::vector<std::string>{"0", "1"}));
  const auto starts = Starts();
  ASSERT_EQ(starts.size(), 2u);
  for (const auto& s : starts) EXPECT_EQ(fs::path(s.folder), fs::path(folder_));
  // Both displays still run after the starter ended.
  for (const auto& s : starts) EXPECT_TRUE(fs::exists("/proc/" + std::to_string(s.pid)));
}

TEST_F(KindorProgram, ASecondStarterWhileTheFirstWaitsEndsAtOnceAndStartsNothing) {
  env_.Set("FTD_TVLG1000_ANSWER", "never");
  auto first = Start("first");
  ASSERT_TRUE(ftdtest::WaitUntil([&] { return Roles().size() == 1; }));
  auto second = Start("second");
  EXPECT_EQ(second->Wait(60000), 0);
  EXPECT_EQ(second->Output(), "");
  EXPECT_TRUE(first->Running());
  EXPECT_EQ(Starts().size(), 1u);
  first->End();
}

TEST_F(KindorProgram, WithoutNamedObjectsItSaysSoAndEndsWithOne) {
  const std::string notAFolder = dir_ + "/not-a-folder";
  std::ofstream(notAFolder) << "x";
  env_.Set("FTD_RUNTIME_DIR", notAFolder);
  auto kindor = Start("kindor");
  EXPECT_EQ(kindor->Wait(60000), 1);
  EXPECT_EQ(kindor->Output().rfind("Kindor: ", 0), 0u) << kindor->Output();
  EXPECT_TRUE(Starts().empty());
}

}  // namespace
