// The demo (scripts/run-stand-ins.sh) on this build's deploy tree: a port
// another program takes after the demo's own check, just as the demo's
// folder appears and so before the host or the console binds it, ends the
// demo with exit code 1 and one line saying why (the console's own reason
// within 5 s of its line); so do a program of the demo that ends once the
// devices are online and a step whose result does not come, each with the
// reason as the demo's last line, also when the program ends while a step's
// command runs. With every port free the demo runs to its end and exits 0;
// a Ctrl-C at its terminal, a SIGTERM or the terminal's hangup stops it and
// its programs within 5 s with exit code 130. The console runs on a virtual
// X display the test starts itself. Every demo leaves nothing behind: no
// folder, no named object, no process of its namespace.
#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "skelvar/testing/xvfb.h"
#include "testsupport/child_program.h"
#include "testsupport/cleanup.h"
#include "testsupport/env.h"
#include "testsupport/files.h"
#include "testsupport/temp_folder.h"
#include "testsupport/wait.h"

namespace {

using Clock = std::chrono::steady_clock;

// The demo's own wait for the host's port, the console's and the digest.
constexpr auto kDemoWait = std::chrono::seconds(30);
// What a busy machine may add to it: the last round of the wait, and the
// lookup of who holds the port.
constexpr auto kWaitSlack = std::chrono::seconds(10);
// The whole demo at most: its programs' start under the sanitizers, the
// wait, the watch and the stop of every program.
constexpr uint32_t kDemoEndMs = 240000;
// From a fault to the demo's end, its programs stopped: a program that ends,
// or a step whose result has not come (the step's wait of 10 s included).
constexpr auto kFaultToEnd = std::chrono::seconds(15);
// From the console's line on its peer link, or from a stop, to the end; from
// a program's end during a step to the failure line.
constexpr auto kQuickEnd = std::chrono::seconds(5);
// What a busy machine (a loaded test run, a disk kept busy) may add to it,
// seen from outside: the demo's noticing (a round of its watch, the lookup
// of who holds the port) and the slower end of the sanitizer builds'
// programs. The demo's stop itself is bounded by its own clock (4 s).
constexpr auto kBusySlack = std::chrono::seconds(2);

// A socket bound to 127.0.0.1:port (a listening one for TCP); -1 when the
// port cannot be taken.
int Take(int type, uint16_t port) {
  const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || (type == SOCK_STREAM && ::listen(fd, 8) != 0)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// True when no socket of this machine is bound to the port on any address.
bool Free(int type, uint16_t port) {
  const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  a.sin_port = htons(port);
  const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return free;
}

// A port base whose three ports (UDP base, TCP base + 1 and base + 2) are
// free now, below the ports the system hands out by itself; 0 when none.
uint16_t FreeBase() {
  for (unsigned i = 0; i < 200; ++i) {
    const auto base = static_cast<uint16_t>(21000 + ((static_cast<unsigned>(::getpid()) * 7919u + i * 37u) % 1000u) * 10u);
    if (Free(SOCK_DGRAM, base) && Free(SOCK_STREAM, base + 1) && Free(SOCK_STREAM, base + 2)) return base;
  }
  return 0;
}

// The processes of this user started with the IPC namespace `ns`, as
// "PID NAME" (a process that has ended but is not reaped yet shows no
// environment and is not one).
std::vector<std::string> ProcessesOf(const std::string& ns) {
  std::vector<std::string> found;
  const std::string wanted = "FTD_IPC_NAMESPACE=" + ns;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return found;
  while (dirent* e = ::readdir(proc)) {
    const std::string pid = e->d_name;
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string env = ftdtest::ReadFile("/proc/" + pid + "/environ");
    size_t pos = 0;
    while (pos < env.size()) {
      size_t end = env.find('\0', pos);
      if (end == std::string::npos) end = env.size();
      if (env.compare(pos, end - pos, wanted) == 0) {
        std::string name = ftdtest::ReadFile("/proc/" + pid + "/comm");
        if (!name.empty() && name.back() == '\n') name.pop_back();
        found.push_back(pid + " " + name);
        break;
      }
      pos = end + 1;
    }
  }
  ::closedir(proc);
  return found;
}

// The process of namespace `ns` named `name`; 0 when there is none.
pid_t ProcessNamed(const std::string& ns, const std::string& name) {
  for (const std::string& entry : ProcessesOf(ns)) {
    if (entry.substr(entry.find(' ') + 1) == name) return static_cast<pid_t>(std::stol(entry));
  }
  return 0;
}

// The running demo as a case sees it at each look.
struct DemoNow {
  const std::string& output;
  const std::string& ns;  // its IPC namespace
  pid_t pid;
};
// What a case does to the running demo: called at each look until it
// answers true (it has acted).
using DemoAction = std::function<bool(const DemoNow&)>;

struct DemoRun {
  int exitCode = -1000;
  std::string output;
  // From the start of the demo's wait ("== digest changes") to its failure
  // line, when both were seen.
  std::optional<Clock::duration> waitToFailure;
  // When the case acted, and how much output there was then.
  std::optional<Clock::time_point> acted;
  size_t outputAtAction = 0;
  // When the output first held the run's mark, and its failure line.
  std::optional<Clock::time_point> marked;
  std::optional<Clock::time_point> failed;
  std::optional<Clock::time_point> ended;
  // The demo's processes still there when it had ended.
  std::vector<std::string> leftAtEnd;
};

// The lines of `text` from `from` on.
std::vector<std::string> LinesFrom(const std::string& text, size_t from) {
  std::vector<std::string> lines;
  size_t at = std::min(from, text.size());
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// The output's last line that is not empty.
std::string LastLine(const std::string& text) {
  std::string last;
  for (const std::string& line : LinesFrom(text, 0)) {
    if (!line.empty()) last = line;
  }
  return last;
}

class DemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = ftdtest::MakeTempFolder("demo_test.");
    ASSERT_FALSE(folder_.empty());
    base_ = FreeBase();
    ASSERT_NE(base_, 0) << "no free port base";
  }
  void TearDown() override {
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

  static bool DeployHas(const char* program) {
    return ::access((std::string(FTD_TEST_DEPLOY_DIR) + "/" + program).c_str(), X_OK) == 0;
  }

  // The demo's folder (ftd-demo.*) in the test's folder; "" while there is
  // none.
  std::string DemoFolder() const {
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      if (entry.path().filename().string().rfind("ftd-demo.", 0) == 0) return entry.path().string();
    }
    return {};
  }
  bool DemoFolderThere() const { return !DemoFolder().empty(); }

  // An action that takes the port (`take` answers the socket it bound, into
  // `taken`) once the demo's folder appears, after its check of the ports.
  DemoAction TakeAfterTheCheck(std::function<int()> take, int& taken) const {
    return [this, take = std::move(take), &taken](const DemoNow&) {
      if (!DemoFolderThere()) return false;
      taken = take();
      if (taken < 0) ADD_FAILURE() << "the port could not be taken after the demo's check";
      return true;
    };
  }

  // Runs the demo for `seconds` on the deploy tree, its temporary folder the
  // test's; `action`, when given, acts on it as it runs, and the demo has
  // then at most `afterAction` (and some slack) to end. `mark`: a text whose
  // first appearance in the output is timed. The demo leaves nothing behind.
  DemoRun Run(int seconds, const DemoAction& action = {}, const std::string& mark = "",
              Clock::duration afterAction = std::chrono::milliseconds(kDemoEndMs)) {
    DemoRun run;
    ftdtest::ScopedEnv env;
    env.Set("TMPDIR", folder_);
    env.Set("FTD_PORT_BASE", std::to_string(base_));
    env.Set("FTD_DEMO_SECONDS", std::to_string(seconds));
    const std::string output = folder_ + "/demo.out";
    ftdtest::ChildProgram demo("/bin/bash", folder_, output,
                               {std::string(FTD_TEST_SCRIPTS_DIR) + "/run-stand-ins.sh", FTD_TEST_DEPLOY_DIR},
                               terminal_);
    const std::string ns = "demo" + std::to_string(demo.Pid());
    std::optional<Clock::time_point> waitStart;
    auto until = Clock::now() + std::chrono::milliseconds(kDemoEndMs);
    while (Clock::now() < until) {
      const std::string text = ftdtest::ReadFile(output);
      if (action && !run.acted && action(DemoNow{text, ns, demo.Pid()})) {
        run.acted = Clock::now();
        run.outputAtAction = text.size();
        until = std::min(until, *run.acted + afterAction + kWaitSlack);
      }
      if (!waitStart && text.find("\n== digest changes") != std::string::npos) waitStart = Clock::now();
      if (!run.failed && text.find("demo: failed:") != std::string::npos) run.failed = Clock::now();
      if (!mark.empty() && !run.marked && text.find(mark) != std::string::npos) run.marked = Clock::now();
      run.exitCode = demo.Wait(0);
      if (run.exitCode != -1000) {
        run.ended = Clock::now();
        run.leftAtEnd = ProcessesOf(ns);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (run.exitCode == -1000) {
      ADD_FAILURE() << "the demo still runs " << (run.acted ? "after the case acted" : "after the longest demo");
      demo.End();
    }
    run.output = ftdtest::ReadFile(output);
    if (waitStart && run.failed) run.waitToFailure = *run.failed - *waitStart;
    // Nothing of the demo stays: no folder or file of its own (its folder,
    // its front's stop file) in the temporary folder, no named object, no
    // process.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      if (entry.path().filename().string().rfind("ftd-", 0) == 0) files.push_back(entry.path().filename().string());
    }
    EXPECT_TRUE(files.empty()) << "left in the temporary folder: " << ::testing::PrintToString(files);
    EXPECT_TRUE(ftdtest::NamespaceObjects(ns).empty()) << "named objects of " << ns << " are left";
    std::vector<std::string> left;
    ftdtest::WaitFor([&] {
      left = ProcessesOf(ns);
      return left.empty();
    });
    EXPECT_TRUE(left.empty()) << "processes of the demo still run: " << ::testing::PrintToString(left);
    for (const std::string& entry : left) ftdtest::StopProcess(static_cast<pid_t>(std::stol(entry)));
    return run;
  }

  std::string folder_;
  uint16_t base_ = 0;
  // The demo's controlling terminal (a pseudo-terminal's slave side), when
  // a case gives it one.
  int terminal_ = -1;

 public:
  // The demo's failure line (the first), or "".
  static std::string FailureLine(const std::string& output) {
    const size_t at = output.find("demo: failed:");
    if (at == std::string::npos) return {};
    return output.substr(at, output.find('\n', at) - at);
  }
};

// The demo without a display: the host on base + 1, started by the demo.
class DemoWithoutConsoleTest : public DemoTest {
 protected:
  DemoWithoutConsoleTest() { env_.Unset("DISPLAY"); }
  ftdtest::ScopedEnv env_;
};

// The demo with the console on a virtual X display of the test's own: the
// peer link on the base, the host on base + 2, started by the console.
class DemoWithConsoleTest : public DemoTest {
 protected:
  void SetUp() override {
    if (!skelvar::testing::XvfbDisplay::Available()) GTEST_SKIP() << "Xvfb is not installed";
    DemoTest::SetUp();
    ASSERT_TRUE(DeployHas("Skelvar"));
    ASSERT_TRUE(display_.Start());
  }

  DemoWithConsoleTest() {
    env_.Unset("DISPLAY");  // the machine's display, if any, is not the test's
    env_.Unset("FTD_DEMO_NO_CONSOLE");
  }
  ftdtest::ScopedEnv env_;
  skelvar::testing::XvfbDisplay display_;
};

// A demo that failed: exit code 1, the failure line naming `what` as its
// last line, and after `from` (a position in the output) no line of a step
// of the demo but the failure line, nor its end, nor (with FTD_DEMO_TRACE)
// a command of a step.
void ExpectFailedLast(const DemoRun& run, const std::string& what, size_t from) {
  EXPECT_EQ(run.exitCode, 1) << run.output;
  const std::string line = DemoTest::FailureLine(run.output);
  EXPECT_NE(line.find(what), std::string::npos) << what << " is not named:\n" << run.output;
  EXPECT_EQ(LastLine(run.output), line) << run.output;
  for (const std::string& after : LinesFrom(run.output, from)) {
    if (after == line) continue;
    EXPECT_TRUE(after.rfind("demo: ", 0) != 0 && after.rfind("== ", 0) != 0)
        << "a step after the failure: " << after << "\n" << run.output;
  }
  EXPECT_TRUE(run.leftAtEnd.empty()) << "still there at the demo's end: " << ::testing::PrintToString(run.leftAtEnd);
}

TEST_F(DemoWithoutConsoleTest, HostPortTakenAfterTheCheckEndsTheDemoWithTheReason) {
  const uint16_t port = base_ + 1;
  int taken = -1;
  DemoRun run = Run(25, TakeAfterTheCheck([port] { return Take(SOCK_STREAM, port); }, taken));
  if (taken >= 0) ::close(taken);
  EXPECT_EQ(run.exitCode, 1) << run.output;
  const std::string line = FailureLine(run.output);
  EXPECT_NE(line.find("the host Strandel_CAN does not listen on its TCP port " + std::to_string(port)), std::string::npos)
      << run.output;
  EXPECT_NE(line.find("(pid " + std::to_string(::getpid()) + ")"), std::string::npos) << line;
  // The host's own word on it comes before the demo's, which comes last.
  const size_t hostLine = run.output.find("host: Network initialization failed! Error code:10048.");
  EXPECT_LT(hostLine, run.output.find("demo: failed:")) << run.output;
  EXPECT_EQ(LastLine(run.output), line) << run.output;
  ASSERT_TRUE(run.waitToFailure.has_value()) << run.output;
  EXPECT_LE(*run.waitToFailure, kDemoWait + kWaitSlack);
  // Nothing of the demo's watch followed.
  EXPECT_EQ(run.output.find("demo: the cockpit's devices plugged in"), std::string::npos) << run.output;
}

TEST_F(DemoWithConsoleTest, ConsolePortTakenAfterTheCheckEndsTheDemoWithTheConsolesReason) {
  const std::string consolePrefix = "console: Skelvar: ";
  const std::string consoleLine = consolePrefix + "port binding failed: ";
  int taken = -1;
  DemoRun run = Run(25, TakeAfterTheCheck([this] { return Take(SOCK_DGRAM, base_); }, taken), consoleLine);
  if (taken >= 0) ::close(taken);
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("== console"), std::string::npos) << run.output;
  // The console's line ("port binding failed: <error> Host IP: <address>")
  // is in the demo's, with what holds the port.
  const size_t at = run.output.find(consoleLine);
  ASSERT_NE(at, std::string::npos) << run.output;
  const size_t from = at + consolePrefix.size();
  const std::string text = run.output.substr(from, run.output.find('\n', at) - from);
  const std::string line = FailureLine(run.output);
  EXPECT_NE(line.find("the console Skelvar cannot start its peer link: " + text), std::string::npos) << run.output;
  EXPECT_NE(line.find("UDP port " + std::to_string(base_)), std::string::npos) << line;
  EXPECT_NE(line.find("(pid " + std::to_string(::getpid()) + ")"), std::string::npos) << line;
  EXPECT_EQ(LastLine(run.output), line) << run.output;
  ASSERT_TRUE(run.marked && run.ended);
  EXPECT_LE(*run.ended - *run.marked, kQuickEnd + kBusySlack);
  EXPECT_TRUE(run.leftAtEnd.empty()) << ::testing::PrintToString(run.leftAtEnd);
}

constexpr char kDevicesOnline[] = "(30 online)";
constexpr char kBatteryStep[] = "demo: battery master on at the switch panel\n";
constexpr char kKeyStep[] = "demo: PFD key SK1 pressed";

// A fault once the demo's checks have passed. `kill`: the program of the
// demo (its process name) killed once the output holds `at` (and, when
// `during` names a command of the step, while that runs); else the switch
// panel is unplugged once the digest shows the cockpit's devices online,
// and the fault shows at the battery master step. `reason`: what the
// failure line says. No step's line follows the fault, nor (shown with
// FTD_DEMO_TRACE) a command of a step; killed during a step's command, the
// failure line comes within 5 s.
struct FaultCase {
  const char* name;
  const char* kill;
  const char* needs;  // a program of the deploy tree the case needs
  const char* reason;
  const char* at = kDevicesOnline;
  const char* during = nullptr;
};

class DemoFaultTest : public DemoWithoutConsoleTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(DemoFaultTest, StopsTheDemoWithTheReasonAsItsLastLine) {
  const FaultCase& c = GetParam();
  // The build makes this table only with the virtual cockpit and the bridge.
  for (const char* program : {"standins/VirtualCockpit/VirtualCockpit", c.needs}) {
    ASSERT_TRUE(DeployHas(program)) << program << " is missing from the deploy tree";
  }
  // Every command of a step shows, so that one after the kill would.
  ftdtest::ScopedEnv trace;
  if (c.kill != nullptr) trace.Set("FTD_DEMO_TRACE", "1");
  pid_t killed = 0;
  const DemoAction fault = [&](const DemoNow& now) {
    if (now.output.find(c.at) == std::string::npos) return false;
    if (c.during != nullptr && ProcessNamed(now.ns, c.during) == 0) return false;
    if (c.kill != nullptr) {
      killed = ProcessNamed(now.ns, c.kill);
      if (killed > 0) ::kill(killed, SIGKILL);
      return true;
    }
    EXPECT_EQ(now.output.find(kBatteryStep), std::string::npos) << "too late to unplug";
    ftdtest::ChildProgram unplug(std::string(FTD_TEST_DEPLOY_DIR) + "/standins/VirtualCockpit/cockpitctl", folder_,
                                 folder_ + "/cockpitctl.out",
                                 {"--control", DemoFolder() + "/run/cockpit.sock", "unplug", "2001"});
    EXPECT_EQ(unplug.Wait(), 0) << ftdtest::ReadFile(folder_ + "/cockpitctl.out");
    return true;
  };
  // The battery master step comes 12 s after the devices are plugged in.
  DemoRun run = Run(25, fault, kBatteryStep, kFaultToEnd + std::chrono::seconds(c.kill ? 0 : 15));
  ASSERT_TRUE(run.acted) << run.output;
  if (c.kill != nullptr) {
    EXPECT_GT(killed, 0) << "no process " << c.kill << " of the demo";
  }
  size_t from = run.outputAtAction;
  std::optional<Clock::time_point> faultAt = run.acted;
  if (c.kill == nullptr) {
    // The fault shows at the step.
    from = run.output.find(kBatteryStep);
    ASSERT_NE(from, std::string::npos) << run.output;
    from += std::string(kBatteryStep).size();
    faultAt = run.marked;
  }
  ExpectFailedLast(run, c.reason, from);
  ASSERT_TRUE(faultAt && run.ended);
  EXPECT_LE(*run.ended - *faultAt, kFaultToEnd);
  if (c.during != nullptr) {
    ASSERT_TRUE(run.failed) << run.output;
    EXPECT_LE(*run.failed - *faultAt, kQuickEnd + kBusySlack);
  }
}

#ifdef FTD_DEMO_FAULTS
INSTANTIATE_TEST_SUITE_P(
    Faults, DemoFaultTest,
    ::testing::Values(
        FaultCase{"HostKilled", "Strandel_CAN", "Strandel/Strandel_CAN", "the host Strandel_CAN ended by signal 9"},
        FaultCase{"BridgeKilled", "Fennick", "Fennick/Fennick", "the bridge Fennick ended by signal 9"},
        FaultCase{"SimulatorKilled", "Prepar3D", "standins/Prepar3D/Prepar3D",
                  "the simulator Prepar3D ended by signal 9"},
        // The key step's client takes a second or more to look at the host:
        // the simulator's end is seen while it runs, not after it.
        FaultCase{"SimulatorKilledAtTheKeyStep", "Prepar3D", "standins/Prepar3D/Prepar3D",
                  "the simulator Prepar3D ended by signal 9", kKeyStep, "hlmkbezels"},
        FaultCase{"SwitchPanelUnplugged", nullptr, "standins/VirtualCockpit/cockpitctl",
                  "battery master on: the simulator's battery master is still 'OK 0' 10 s after"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });
#else
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DemoFaultTest);
#endif

TEST_F(DemoWithConsoleTest, HostTheConsoleStartedEndingStopsTheDemo) {
  pid_t killed = 0;
  DemoRun run = Run(
      25,
      [&](const DemoNow& now) {
        if (now.output.find(kDevicesOnline) == std::string::npos) return false;
        killed = ProcessNamed(now.ns, "Strandel_CAN");
        if (killed > 0) ::kill(killed, SIGKILL);
        return true;
      },
      "", kFaultToEnd);
  EXPECT_GT(killed, 0) << "no host of the demo";
  ExpectFailedLast(run, "the host Strandel_CAN that the console started has ended", run.outputAtAction);
  ASSERT_TRUE(run.acted && run.ended);
  EXPECT_LE(*run.ended - *run.acted, kFaultToEnd);
}

// A pseudo-terminal: the demo's controlling terminal in the stop cases.
class Terminal {
 public:
  Terminal() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128];
    if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0 &&
        ::ptsname_r(master_, name, sizeof name) == 0) {
      slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
  }
  ~Terminal() {
    Close();
    if (slave_ >= 0) ::close(slave_);
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  int Slave() const { return slave_; }
  // Ctrl-C typed at the terminal: SIGINT to its foreground process group.
  bool Interrupt() const { return master_ >= 0 && ::write(master_, "\x03", 1) == 1; }
  // The terminal closed: its session's leader gets SIGHUP.
  void Close() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

// A stop asked once the output holds `at`: Ctrl-C at the demo's terminal,
// the terminal closed, or a SIGTERM to the demo. `frozen`: a program of the
// demo (its process name) stopped with SIGSTOP just before, so that it does
// not end on the demo's SIGTERM and has to be killed within the stop's time.
enum class StopBy { kCtrlC, kHangup, kSigterm };
struct StopCase {
  const char* name;
  const char* at;
  StopBy by;
  const char* signal;  // as the demo's last line names it
  const char* frozen = nullptr;
};

class DemoStopTest : public DemoWithoutConsoleTest, public ::testing::WithParamInterface<StopCase> {};

// Ten times at each moment, by hand:
//   scripts/test.sh -R '^Stops/.*CtrlC' --repeat until-fail:10
TEST_P(DemoStopTest, StopsEveryProgramWithExitCode130AndSaysSoLast) {
  const StopCase& c = GetParam();
  ASSERT_TRUE(DeployHas("standins/VirtualCockpit/VirtualCockpit")) << "the steps need the virtual cockpit";
  Terminal terminal;
  ASSERT_GE(terminal.Slave(), 0) << "no pseudo-terminal";
  terminal_ = terminal.Slave();
  // The shortest demo: its battery master step comes 4 s after the devices
  // are plugged in.
  DemoRun run = Run(
      12,
      [&](const DemoNow& now) {
        if (now.output.find(c.at) == std::string::npos) return false;
        if (c.frozen != nullptr) {
          const pid_t frozen = ProcessNamed(now.ns, c.frozen);
          EXPECT_GT(frozen, 0) << "no process " << c.frozen << " of the demo";
          if (frozen > 0) ::kill(frozen, SIGSTOP);
        }
        switch (c.by) {
          case StopBy::kCtrlC:
            EXPECT_TRUE(terminal.Interrupt());
            break;
          case StopBy::kHangup:
            terminal.Close();
            break;
          case StopBy::kSigterm:
            ::kill(now.pid, SIGTERM);
            break;
        }
        return true;
      },
      "", kQuickEnd + kBusySlack);
  ASSERT_TRUE(run.acted && run.ended) << run.output;
  EXPECT_LE(*run.ended - *run.acted, kQuickEnd + kBusySlack);
  EXPECT_EQ(run.exitCode, 130) << run.output;
  EXPECT_EQ(LastLine(run.output), std::string("demo: stopped (") + c.signal + ")") << run.output;
  EXPECT_EQ(FailureLine(run.output), "") << run.output;
  EXPECT_TRUE(run.leftAtEnd.empty()) << "still there at the demo's end: " << ::testing::PrintToString(run.leftAtEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Stops, DemoStopTest,
    ::testing::Values(StopCase{"CtrlCWhileTheProgramsStart", "\n== simulator\n", StopBy::kCtrlC, "SIGINT"},
                      StopCase{"CtrlCOnceTheDevicesAreOnline", kDevicesOnline, StopBy::kCtrlC, "SIGINT"},
                      StopCase{"CtrlCInTheBatteryMasterStep", kBatteryStep, StopBy::kCtrlC, "SIGINT"},
                      StopCase{"SigtermInTheMiddleOfAStep", kDevicesOnline, StopBy::kSigterm, "SIGTERM"},
                      StopCase{"TerminalClosedInTheBatteryMasterStep", kBatteryStep, StopBy::kHangup, "SIGHUP"},
                      StopCase{"CtrlCWithTheHostFrozen", kDevicesOnline, StopBy::kCtrlC, "SIGINT", "Strandel_CAN"}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// A demo with every port free runs its whole watch, `starter` ("== host" or
// "== console") starting the host, each step with its result, and exits 0.
void ExpectRanToItsEnd(const DemoRun& run, const std::string& starter) {
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(DemoTest::FailureLine(run.output), "");
  for (const std::string& line :
       {starter, std::string("demo: the simulator's battery master is now: OK 1"),
        std::string("demo: backlight level the hub recorded on the PFD bezel: 0x"),
        std::string("demo: backlight level the hub recorded on the MFD bezel: 0x"),
        std::string("demo: backlight level the hub recorded on the audio panel bezel: 0x"),
        std::string("client: PFD connected mode 0, keys 00 02"), std::string("demo: simulation pause"),
        std::string("== done")}) {
    EXPECT_NE(run.output.find("\n" + line), std::string::npos) << line << " is missing:\n" << run.output;
  }
  // The dimmer at 2048 lights every bezel: none is left dark.
  EXPECT_EQ(run.output.find(" bezel: 0x00\n"), std::string::npos) << run.output;
}

TEST_F(DemoWithoutConsoleTest, WithEveryPortFreeTheDemoRunsToItsEnd) { ExpectRanToItsEnd(Run(12), "== host"); }

TEST_F(DemoWithConsoleTest, WithEveryPortFreeTheDemoRunsToItsEnd) { ExpectRanToItsEnd(Run(12), "== console"); }

}  // namespace
