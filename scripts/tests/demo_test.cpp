// The demo (scripts/run-stand-ins.sh) on this build's deploy tree: a port
// another program takes after the demo's own check, just as the demo's
// folder appears and so before the host or the console binds it, ends the
// demo with exit code 1 and one line saying why within its wait of 30 s;
// with every port free the demo runs to its end and exits 0. The console
// runs on a virtual X display the test starts itself. Every demo leaves
// nothing behind: no folder, no named object, no process of its namespace.
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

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

// The processes of this user started with the IPC namespace `ns`.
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
        found.push_back(pid + " " + ftdtest::ReadFile("/proc/" + pid + "/comm"));
        break;
      }
      pos = end + 1;
    }
  }
  ::closedir(proc);
  return found;
}

struct DemoRun {
  int exitCode = -1000;
  std::string output;
  // From the start of the demo's wait ("== digest changes") to its failure
  // line, when both were seen.
  std::optional<Clock::duration> waitToFailure;
  // The socket taken once the demo's folder appeared (-1: none taken).
  int taken = -1;
};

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

  // True when a folder of the demo (ftd-demo.*) is in the test's folder.
  bool DemoFolderThere() const {
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      if (entry.path().filename().string().rfind("ftd-demo.", 0) == 0) return true;
    }
    return false;
  }

  // Runs the demo for `seconds` on the deploy tree, its temporary folder the
  // test's; `take`, when given, is called once the demo's folder appears and
  // answers the socket it bound. The demo leaves nothing behind.
  DemoRun Run(int seconds, const std::function<int()>& take = {}) {
    DemoRun run;
    ftdtest::ScopedEnv env;
    env.Set("TMPDIR", folder_);
    env.Set("FTD_PORT_BASE", std::to_string(base_));
    env.Set("FTD_DEMO_SECONDS", std::to_string(seconds));
    const std::string output = folder_ + "/demo.out";
    ftdtest::ChildProgram demo("/bin/bash", folder_, output,
                               {std::string(FTD_TEST_SCRIPTS_DIR) + "/run-stand-ins.sh", FTD_TEST_DEPLOY_DIR});
    const std::string ns = "demo" + std::to_string(demo.Pid());
    std::optional<Clock::time_point> waitStart, failed;
    const auto until = Clock::now() + std::chrono::milliseconds(kDemoEndMs);
    while (Clock::now() < until) {
      if (take && run.taken < 0 && DemoFolderThere()) {
        run.taken = take();
        if (run.taken < 0) ADD_FAILURE() << "the port could not be taken after the demo's check";
      }
      const std::string text = ftdtest::ReadFile(output);
      if (!waitStart && text.find("\n== digest changes") != std::string::npos) waitStart = Clock::now();
      if (!failed && text.find("demo: failed:") != std::string::npos) failed = Clock::now();
      run.exitCode = demo.Wait(0);
      if (run.exitCode != -1000) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (run.exitCode == -1000) {
      ADD_FAILURE() << "the demo still runs after " << kDemoEndMs << " ms";
      demo.End();
    }
    run.output = ftdtest::ReadFile(output);
    if (waitStart && failed) run.waitToFailure = *failed - *waitStart;
    // Nothing of the demo stays.
    EXPECT_FALSE(DemoFolderThere()) << "the demo's folder is left";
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

TEST_F(DemoWithoutConsoleTest, HostPortTakenAfterTheCheckEndsTheDemoWithTheReason) {
  const uint16_t port = base_ + 1;
  DemoRun run = Run(25, [port] { return Take(SOCK_STREAM, port); });
  if (run.taken >= 0) ::close(run.taken);
  EXPECT_EQ(run.exitCode, 1) << run.output;
  const std::string line = FailureLine(run.output);
  EXPECT_NE(line.find("the host Strandel_CAN does not listen on its TCP port " + std::to_string(port)), std::string::npos)
      << run.output;
  EXPECT_NE(line.find("(pid " + std::to_string(::getpid()) + ")"), std::string::npos) << line;
  // The host's own word on it comes before the demo's.
  const size_t hostLine = run.output.find("host: Network initialization failed! Error code:10048.");
  EXPECT_LT(hostLine, run.output.find("demo: failed:")) << run.output;
  ASSERT_TRUE(run.waitToFailure.has_value()) << run.output;
  EXPECT_LE(*run.waitToFailure, kDemoWait + kWaitSlack);
  // Nothing of the demo's watch followed.
  EXPECT_EQ(run.output.find("demo: the cockpit's devices plugged in"), std::string::npos) << run.output;
}

TEST_F(DemoWithConsoleTest, ConsolePortTakenAfterTheCheckEndsTheDemoWithTheReason) {
  DemoRun run = Run(25, [this] { return Take(SOCK_DGRAM, base_); });
  if (run.taken >= 0) ::close(run.taken);
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("== console"), std::string::npos) << run.output;
  const std::string line = FailureLine(run.output);
  EXPECT_NE(line.find("the console Skelvar did not bind its peer link's UDP port " + std::to_string(base_) +
                      " within 30 s"),
            std::string::npos)
      << run.output;
  EXPECT_NE(line.find("(pid " + std::to_string(::getpid()) + ")"), std::string::npos) << line;
  ASSERT_TRUE(run.waitToFailure.has_value()) << run.output;
  EXPECT_LE(*run.waitToFailure, kDemoWait + kWaitSlack);
}

// A demo with every port free runs its whole watch, `starter` ("== host" or
// "== console") starting the host, and exits 0.
void ExpectRanToItsEnd(const DemoRun& run, const std::string& starter) {
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(DemoTest::FailureLine(run.output), "");
  for (const std::string& line : {starter, std::string("demo: simulation pause"), std::string("== done")}) {
    EXPECT_NE(run.output.find("\n" + line), std::string::npos) << line << " is missing:\n" << run.output;
  }
}

TEST_F(DemoWithoutConsoleTest, WithEveryPortFreeTheDemoRunsToItsEnd) { ExpectRanToItsEnd(Run(12), "== host"); }

TEST_F(DemoWithConsoleTest, WithEveryPortFreeTheDemoRunsToItsEnd) { ExpectRanToItsEnd(Run(12), "== console"); }

}  // namespace
