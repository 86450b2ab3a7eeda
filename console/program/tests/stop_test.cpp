// The console program stopped with SIGTERM and SIGINT at the moments of its
// start and while it runs, on a single computer in a console folder laid out
// from the deploy tree (testing/console_rig.h: the real host beside the
// virtual cockpit, the recording stand-ins as the USB host and the bridge),
// its windows on a virtual X display where the test sees its dialogs and
// boxes appear. Each stop ends it with 0; nothing is started after the
// signal, what it started is ended, and nothing of it is left in the runtime
// folder or in /dev/shm.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/process.h"
#include "platform/runtime.h"
#include "platform/single_instance.h"
#include "skelvar/settings.h"
#include "skelvar/startup.h"
#include "skelvar/testing/console_rig.h"
#include "skelvar/testing/xvfb.h"
#include "testsupport/child_program.h"
#include "testsupport/cleanup.h"
#include "testsupport/env.h"
#include "testsupport/wait.h"

namespace skelvar {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kProgram = FTD_TEST_DEPLOY_DIR "/Skelvar";
constexpr const char* kSuggestion = "Windows enviroment setting suggestion:";

// Where in its life the console is when the signal comes.
enum class Moment {
  LockTaken,          // its single-instance lock just taken
  SuggestionOpen,     // the first start's power-plan suggestion open
  HostNotConnecting,  // the host started, its connection awaited
  BoxOpen,            // a message box open over the running console
  Running,            // the host connected and the bridge started
};

struct Row {
  const char* what;
  Moment moment;
  uint8_t hostVariant;  // 0: the USB stand-in, which never connects; 1: the real host; 2: no program
  bool firstRun;
  std::vector<std::string> startedBefore;  // what the stand-ins record before the signal
};

const Row kMoments[] = {
    {"as its lock is taken", Moment::LockTaken, 0, false, {}},
    {"with the first start's suggestion open", Moment::SuggestionOpen, 1, true, {}},
    {"while it waits for the host it started", Moment::HostNotConnecting, 0, false, {"Strandel_USB"}},
    {"with the host's failure box open", Moment::BoxOpen, 2, false, {"Fennick"}},
    {"running with its host and bridge", Moment::Running, 1, false, {"Fennick"}},
};

// One rig and one display for the program.
class ConsoleStopTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    rig_ = std::make_unique<testing::ConsoleRig>("skelvar_stop");
    display_ = std::make_unique<testing::XvfbDisplay>();
    onDisplay_ = std::make_unique<ftdtest::ScopedEnv>();
    if (testing::XvfbDisplay::Available() && display_->Start()) {
      display_->HostPrograms(*onDisplay_, rig_->Root() + "/lsan.supp");
    } else {
      display_.reset();
    }
    cockpit_ = rig_->rig.StartCockpit("c172");
  }
  static void TearDownTestSuite() {
    display_.reset();
    rig_.reset();
    onDisplay_.reset();  // the settings for the programs on the display, back as they were
  }
  void TearDown() override { rig_->EndStarted(); }

  // The runtime folder's files but the guard of named-object creation, which
  // every program of the system shares and which holds no state.
  static std::vector<std::string> RuntimeFiles() {
    const std::string guard = plat::RuntimeFileName("guard", "ipc", ".lock");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(rig_->rig.Run())) {
      if (e.path().filename() != guard) names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::vector<std::string> SharedMemory() {
    std::vector<std::string> names = ftdtest::NamespaceObjects(rig_->rig.Namespace());
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::vector<std::string> StartedNames() {
    std::vector<std::string> names;
    for (const auto& s : rig_->Starts()) names.push_back(s.name);
    return names;
  }
  static bool Started(const std::string& name) {
    const std::vector<std::string> names = StartedNames();
    return std::find(names.begin(), names.end(), name) != names.end();
  }

  // Waits until the console is at `moment`.
  static bool Reach(Moment moment, ftdtest::ChildProgram& console) {
    const auto fast = std::chrono::milliseconds(1);
    const auto longWait = std::chrono::milliseconds(120000);
    switch (moment) {
      case Moment::LockTaken: {
        const std::string lock = plat::SingleInstanceLock::LockFilePath(kConsoleInstanceName);
        return ftdtest::WaitUntil([&] { return fs::exists(lock) || !console.Running(); }, longWait, fast) &&
               console.Running();
      }
      case Moment::SuggestionOpen:
        return ftdtest::WaitUntil([&] { return display_->Shows(kSuggestion); }, longWait,
                                  std::chrono::milliseconds(20));
      case Moment::HostNotConnecting:
        return ftdtest::WaitUntil([&] { return Started("Strandel_USB"); }, longWait, fast);
      case Moment::BoxOpen:
        return ftdtest::WaitUntil([&] { return Started("Fennick") && display_->Shows("error"); }, longWait,
                                  std::chrono::milliseconds(20));
      case Moment::Running:
        return ftdtest::WaitUntil(
            [&] { return Started("Fennick") && !plat::FindProcessesByName("Strandel_CAN.exe").empty(); }, longWait,
            std::chrono::milliseconds(20));
    }
    return false;
  }

  static std::unique_ptr<testing::ConsoleRig> rig_;
  static std::unique_ptr<testing::XvfbDisplay> display_;
  static std::unique_ptr<ftdtest::ScopedEnv> onDisplay_;
  static bool cockpit_;
};

std::unique_ptr<testing::ConsoleRig> ConsoleStopTest::rig_;
std::unique_ptr<testing::XvfbDisplay> ConsoleStopTest::display_;
std::unique_ptr<ftdtest::ScopedEnv> ConsoleStopTest::onDisplay_;
bool ConsoleStopTest::cockpit_ = false;

TEST_F(ConsoleStopTest, SigtermAndSigintAtEveryMomentEndItInOrder) {
  if (!testing::XvfbDisplay::Available()) GTEST_SKIP() << "Xvfb is not installed";
  ASSERT_TRUE(display_) << "the virtual display did not start";
  ASSERT_TRUE(cockpit_);
  const std::vector<std::string> runBefore = RuntimeFiles();
  const std::vector<std::string> shmBefore = SharedMemory();
  for (const Row& row : kMoments) {
    for (int signal : {SIGTERM, SIGINT}) {
      const std::string what = std::string(row.what) + ", " + (signal == SIGTERM ? "SIGTERM" : "SIGINT");
      SCOPED_TRACE(what);
      SettingsRecord record;
      record.setHostVariant(row.hostVariant);
      record.setFirstRunDone(row.firstRun ? 0 : 1);
      ASSERT_TRUE(SaveSettings(record, rig_->File("Save/Data")));
      fs::remove(rig_->File("programs.log"));

      ftdtest::ChildProgram console(kProgram, rig_->Root(), rig_->Root() + "/skelvar.out",
                                    {"--folder", rig_->Root()});
      ASSERT_TRUE(Reach(row.moment, console)) << console.Output();
      const std::vector<ftdprog::ProgramStart> before = rig_->Starts();
      const std::vector<uint32_t> hosts = plat::FindProcessesByName("Strandel_CAN.exe");
      ASSERT_EQ(::kill(console.Pid(), signal), 0);
      const auto signalled = Clock::now();
      const int code = console.Wait(60000);
      const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - signalled);
      std::printf("%s: ended with %d after %lld ms\n", what.c_str(), code, static_cast<long long>(took.count()));
      EXPECT_EQ(code, 0) << console.Output();
      EXPECT_LT(took, std::chrono::seconds(10));

      // What the stand-ins recorded before the signal, and nothing more.
      std::vector<std::string> startedBefore;
      for (const auto& s : before) startedBefore.push_back(s.name);
      EXPECT_EQ(startedBefore, row.startedBefore);
      const std::vector<ftdprog::ProgramStart> after = rig_->Starts();
      EXPECT_EQ(after.size(), before.size()) << "started after the signal: " << after.back().name;
      // Everything it started has ended.
      for (const auto& s : before) {
        EXPECT_FALSE(plat::ProcessStillMatches(static_cast<uint32_t>(s.pid), s.name)) << s.name << " still runs";
      }
      for (uint32_t pid : hosts) EXPECT_FALSE(plat::ProcessStillMatches(pid, "Strandel_CAN.exe")) << "the host";
      if (row.moment != Moment::Running) {
        EXPECT_TRUE(hosts.empty()) << "the real host was started";
      }
      for (const char* name : {"Strandel_CAN.exe", "Strandel_USB.exe", "Fennick.exe"}) {
        EXPECT_TRUE(plat::FindProcessesByName(name).empty()) << name << " still runs";
      }
      // Nothing of it left.
      EXPECT_EQ(RuntimeFiles(), runBefore);
      EXPECT_EQ(SharedMemory(), shmBefore);
      if (HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace skelvar
