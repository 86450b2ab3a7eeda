#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <grp.h>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <thread>

#include "helpers/proc_test_util.h"
#include "platform/process.h"
#include "platform/textfile.h"

namespace {

using proctest::Gone;
using proctest::ProcessExists;
using proctest::Sandbox;
using proctest::WaitUntil;

bool Contains(const std::vector<uint32_t>& ids, uint32_t pid) {
  return std::find(ids.begin(), ids.end(), pid) != ids.end();
}

TEST(ProcessNames, ExeNameMatching) {
  struct Case {
    const char* wanted;
    const char* actual;
    bool match;
  } cases[] = {
      {"Prepar3D.exe", "Prepar3D.exe", true},
      {"Prepar3D.exe", "Prepar3D", true},
      {"Prepar3D", "Prepar3D", true},
      {"Prepar3D", "Prepar3D.exe", false},
      {"prepar3d.exe", "Prepar3D", false},
      {"Prepar3D.EXE", "Prepar3D", false},
      {"Prepar3D.exe", "Prepar3D.ex", false},
      {"", "", false},
      {".exe", "", false},
      {"G1000.exe", "G1000Pro", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plat::ExecutableNameMatches(c.wanted, c.actual), c.match)
        << c.wanted << " vs " << c.actual;
  }
}

TEST(ProcessNames, CommandLineSplitting) {
  struct Case {
    const char* text;
    std::vector<std::string> args;
  } cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"a b\tc", {"a", "b", "c"}},
      {"  \"two words\"  x", {"two words", "x"}},
      {"\"\"", {""}},
      {"a\"b c\"d", {"ab cd"}},
      {"C:\\dir\\file.cfg", {"C:\\dir\\file.cfg"}},
      {"\\\"quoted\\\"", {"\"quoted\""}},
      {"\"ends in slash\\\\\" next", {"ends in slash\\", "next"}},
      {"\"a \"\"b\"\" c\"", {"a \"b\" c"}},
      {"; rm -rf / $(x) `y` | z", {";", "rm", "-rf", "/", "$(x)", "`y`", "|", "z"}},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::SplitCommandLine(c.text), c.args) << c.text;
}

TEST(ProcessNames, PathParts) {
  EXPECT_EQ(plat::PathFolder("/opt/sim/Prepar3D.exe"), "/opt/sim");
  EXPECT_EQ(plat::PathFileName("/opt/sim/Prepar3D.exe"), "Prepar3D.exe");
  EXPECT_EQ(plat::PathFolder("Prepar3D.exe"), "");
  EXPECT_EQ(plat::PathFileName("Prepar3D.exe"), "Prepar3D.exe");
  EXPECT_EQ(plat::PathFolder("/init"), "/");
  EXPECT_EQ(plat::PathFolder("Strandel/Strandel"), "Strandel");
}

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(box.ok()); }
  Sandbox box;
};

TEST_F(ProcessTest, SixteenCharacterNameIsFoundAndEnded) {
  const std::string name = box.UniqueName(16);
  ASSERT_EQ(name.size(), 16u);
  const std::string path = box.Install(name);
  uint32_t pid = 0;
  ASSERT_EQ(plat::RunProgram(path, "", &pid), 0);
  ASSERT_NE(pid, 0u);

  EXPECT_EQ(plat::FindProcessesByName(name), std::vector<uint32_t>{pid});
  EXPECT_EQ(plat::FindProcessesByName(name + ".exe"), std::vector<uint32_t>{pid});
  // The kernel's 15-character comm is not the name; neither is another case.
  EXPECT_TRUE(plat::FindProcessesByName(name.substr(0, 15)).empty());
  std::string upper = name;
  upper[0] = 'F';
  EXPECT_TRUE(plat::FindProcessesByName(upper).empty());

  plat::EndProcessesByName(name + ".exe");
  // Our own child ends and is reaped: nothing of it stays, not even a zombie.
  EXPECT_TRUE(Gone(pid));
  EXPECT_TRUE(plat::FindProcessesByName(name).empty());
}

// A started program is found by its name as soon as the start returns (its
// arguments and environment, which the namespace check reads, are laid out
// by then), also on a busy machine: many starts in a row.
TEST_F(ProcessTest, StartedProgramIsFoundAtOnce) {
  const std::string name = box.UniqueName(14);
  const std::string path = box.Install(name);
  std::vector<uint32_t> started;
  for (int i = 0; i < 20; ++i) {
    uint32_t pid = 0;
    ASSERT_EQ(plat::RunProgram(path, "", &pid), 0);
    started.push_back(pid);
    EXPECT_TRUE(Contains(plat::FindProcessesByName(name), pid)) << "start " << i;
  }
  EXPECT_EQ(plat::FindProcessesByName(name).size(), started.size());
  plat::EndProcessesByName(name);
  EXPECT_TRUE(WaitUntil([&] { return plat::FindProcessesByName(name).empty(); }));
}

TEST_F(ProcessTest, ExeFileNameIsFoundOnlyByItsFullName) {
  const std::string name = box.UniqueName(12);
  uint32_t pid = 0;
  ASSERT_EQ(plat::RunProgram(box.Install(name + ".exe"), "", &pid), 0);
  EXPECT_EQ(plat::FindProcessesByName(name + ".exe"), std::vector<uint32_t>{pid});
  EXPECT_TRUE(plat::FindProcessesByName(name).empty());
  plat::EndProcess(pid);
  EXPECT_TRUE(Gone(pid));
}

TEST_F(ProcessTest, MaxLimitsTheIdsReturned) {
  const std::string name = box.UniqueName(14);
  const std::string path = box.Install(name);
  uint32_t a = 0, b = 0;
  ASSERT_EQ(plat::RunProgram(path, "", &a), 0);
  ASSERT_EQ(plat::RunProgram(path, "", &b), 0);
  std::vector<uint32_t> both = plat::FindProcessesByName(name);
  EXPECT_EQ(both.size(), 2u);
  EXPECT_TRUE(Contains(both, a) && Contains(both, b));
  EXPECT_EQ(plat::FindProcessesByName(name, 1).size(), 1u);
  plat::EndProcessesByName(name);
  EXPECT_TRUE(WaitUntil([&] { return plat::FindProcessesByName(name).empty(); }));
}

TEST_F(ProcessTest, DeletedExecutableIsStillFound) {
  const std::string name = box.UniqueName(13);
  const std::string path = box.Install(name);
  uint32_t pid = 0;
  ASSERT_EQ(plat::RunProgram(path, "", &pid), 0);
  std::filesystem::remove(path);
  EXPECT_EQ(plat::FindProcessesByName(name), std::vector<uint32_t>{pid});
  plat::EndProcess(pid);
  EXPECT_TRUE(Gone(pid));
}

TEST_F(ProcessTest, StartedThroughLinkIsFoundByArgv0) {
  const std::string real = box.UniqueName(12);
  const std::string link = box.UniqueName(15);
  box.Install(real);
  std::filesystem::create_symlink(box.dir() + "/" + real, box.dir() + "/" + link);
  uint32_t pid = 0;
  ASSERT_EQ(plat::RunProgram(box.dir() + "/" + link, "", &pid), 0);
  box.Track(pid);
  // Until the child has called exec it still shows the test's own names.
  EXPECT_TRUE(WaitUntil([&] { return plat::FindProcessesByName(link) == std::vector<uint32_t>{pid}; }));
  EXPECT_EQ(plat::FindProcessesByName(real), std::vector<uint32_t>{pid});
  plat::EndProcess(pid);
}

TEST_F(ProcessTest, ScriptIsFoundByItsFileName) {
  const std::string name = box.UniqueName(17);
  const std::string path = box.dir() + "/" + name;
  {
    std::ofstream script(path);
    script << "#!/bin/sh\nwhile :; do sleep 1; done\n";
  }
  ::chmod(path.c_str(), 0755);
  uint32_t pid = 0;
  ASSERT_EQ(plat::RunProgram(path, "", &pid), 0);
  box.Track(pid);
  // The interpreter's own name comes from its argv[0] and exe; the script's
  // name only once the shell has taken over the process.
  EXPECT_TRUE(WaitUntil([&] { return plat::FindProcessesByName(name) == std::vector<uint32_t>{pid}; }));
  plat::EndProcess(pid);
  EXPECT_TRUE(Gone(pid));
}

TEST_F(ProcessTest, BareNameRunsFromTheCurrentFolder) {
  const std::string name = box.UniqueName(12);
  box.Install(name);
  std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(box.dir());
  uint32_t pid = 0;
  int rc = plat::RunProgram(name, "", &pid);
  std::filesystem::current_path(before);
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(plat::FindProcessesByName(name), std::vector<uint32_t>{pid});
  plat::EndProcess(pid);
}

TEST_F(ProcessTest, CallerIsNeverFound) {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  ASSERT_GT(n, 0);
  std::string own = plat::PathFileName(std::string(buf, static_cast<size_t>(n)));
  EXPECT_FALSE(Contains(plat::FindProcessesByName(own), static_cast<uint32_t>(::getpid())));
  EXPECT_TRUE(plat::FindProcessesByName("").empty());
}

TEST_F(ProcessTest, RunsInItsOwnFolderWithSplitArguments) {
  const std::string name = box.UniqueName(12);
  std::filesystem::create_directory(box.dir() + "/bin dir");
  std::string path = box.dir() + "/bin dir/" + name;
  std::filesystem::copy_file(proctest::HelperProgram(), path);
  const std::string record = box.dir() + "/record.txt";
  // A relative path: the program must still start after the folder change.
  std::string cwd = std::filesystem::current_path();
  std::string rel = std::filesystem::relative(path, cwd);
  uint32_t pid = 0;
  ASSERT_EQ(plat::RunProgram(rel, "--record \"" + record + "\" \"two words\" $HOME;x", &pid), 0);
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(record); }));
  std::string text;
  ASSERT_TRUE(plat::ReadWholeFile(record, text));
  EXPECT_EQ(text, box.dir() + "/bin dir\ntwo words\n$HOME;x\n");
  plat::EndProcess(pid);
}

TEST_F(ProcessTest, ExePathStartsTheProgramWithoutSuffix) {
  const std::string name = box.UniqueName(12);
  box.Install(name);
  uint32_t pid = 0;
  ASSERT_EQ(plat::RunProgram(box.dir() + "/" + name + ".exe", "", &pid), 0);
  EXPECT_EQ(plat::FindProcessesByName(name + ".exe"), std::vector<uint32_t>{pid});
  plat::EndProcess(pid);
}

TEST_F(ProcessTest, ExitedChildIsReaped) {
  const std::string path = box.Install(box.UniqueName(12));
  uint32_t pid = 0;
  ASSERT_EQ(plat::RunProgram(path, "--exit", &pid), 0);
  // No zombie stays behind: the entry disappears once the child exits.
  EXPECT_TRUE(WaitUntil([&] { return !ProcessExists(pid); }));
}

// Whether the signal mask `field` ("SigCgt:", "SigIgn:") of the process's
// status holds `sig`.
bool SignalIn(uint32_t pid, const std::string& field, int sig) {
  std::string status;
  if (!plat::ReadWholeFile("/proc/" + std::to_string(pid) + "/status", status)) return false;
  const size_t at = status.find(field);
  if (at == std::string::npos) return false;
  const unsigned long long mask = std::strtoull(status.c_str() + at + field.size(), nullptr, 16);
  return (mask >> (sig - 1)) & 1u;
}

// Ending returns at once and asks first: the process gets SIGTERM, so it
// can close what it holds on the way out.
TEST_F(ProcessTest, EndAsksWithSigtermAndReturnsAtOnce) {
  const std::string record = box.dir() + "/term.txt";
  uint32_t pid = 0;
  ASSERT_EQ(plat::RunProgram(box.Install(box.UniqueName(12)), "--on-term \"" + record + "\"", &pid), 0);
  ASSERT_TRUE(WaitUntil([&] { return SignalIn(pid, "SigCgt:", SIGTERM); })) << "the helper never caught SIGTERM";
  const auto before = std::chrono::steady_clock::now();
  plat::EndProcess(pid);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500));
  EXPECT_TRUE(Gone(pid));
  std::string text;
  EXPECT_TRUE(plat::ReadWholeFile(record, text));
  EXPECT_EQ(text, "term");
  EXPECT_TRUE(plat::WaitForEndedProcesses(5000));
}

// A process that ignores SIGTERM is killed about two seconds later, without
// the caller waiting; one that was not started by RunProgram (nobody else
// reaps it) leaves no zombie either.
TEST_F(ProcessTest, SigkillFollowsAfterTheGracePeriodAndTheChildIsReaped) {
  const std::string path = box.Install(box.UniqueName(12));
  const std::string ignore = "--ignore-term";
  char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>(ignore.c_str()), nullptr};
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::execv(path.c_str(), argv);
    ::_exit(127);
  }
  const auto pid = static_cast<uint32_t>(child);
  ASSERT_TRUE(WaitUntil([&] { return SignalIn(pid, "SigIgn:", SIGTERM); })) << "the helper never ignored SIGTERM";
  const auto before = std::chrono::steady_clock::now();
  plat::EndProcess(pid);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500));
  EXPECT_FALSE(plat::WaitForEndedProcesses(800));
  EXPECT_TRUE(ProcessExists(pid)) << "killed before its grace period was over";
  EXPECT_TRUE(plat::WaitForEndedProcesses(15000));
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(plat::kEndGraceMs - 100));
  EXPECT_TRUE(Gone(pid));
  EXPECT_EQ(::waitpid(child, nullptr, WNOHANG), -1) << "still our child to reap";
}

// Starts `path` with FTD_IPC_NAMESPACE set to `ns` (unset when nullopt); the
// caller's own setting stays as it was.
uint32_t RunInNamespace(const std::string& path, const std::optional<std::string>& ns) {
  ftdtest::ScopedEnv env;
  if (ns) env.Set("FTD_IPC_NAMESPACE", *ns);
  else env.Unset("FTD_IPC_NAMESPACE");
  uint32_t pid = 0;
  const int rc = plat::RunProgram(path, "", &pid);
  return rc == 0 ? pid : 0;
}

std::set<uint32_t> Found(const std::string& name) {
  std::vector<uint32_t> ids = plat::FindProcessesByName(name);
  return {ids.begin(), ids.end()};
}

TEST_F(ProcessTest, NamespaceScopesFindingAndEndingByName) {
  const std::string name = box.UniqueName(14);
  const std::string path = box.Install(name);
  const std::string& ns = box.ipcNamespace();
  const uint32_t ours = RunInNamespace(path, ns);
  // The same namespace as the named objects see it.
  const uint32_t oursSpelledOtherwise = RunInNamespace(path, ns + "/.");
  const uint32_t other = RunInNamespace(path, ns + "x");
  const uint32_t longer = RunInNamespace(path, "x" + ns);
  const uint32_t empty = RunInNamespace(path, std::string());
  const uint32_t none = RunInNamespace(path, std::nullopt);
  for (uint32_t pid : {ours, oursSpelledOtherwise, other, longer, empty, none}) ASSERT_NE(pid, 0u);

  const std::set<uint32_t> mine{ours, oursSpelledOtherwise};
  EXPECT_TRUE(WaitUntil([&] { return Found(name) == mine; })) << Found(name).size();
  EXPECT_EQ(plat::FindProcessesByName(name + ".exe", 1).size(), 1u);

  plat::EndProcessesByName(name + ".exe");
  EXPECT_TRUE(Gone(ours));
  EXPECT_TRUE(Gone(oursSpelledOtherwise));
  for (uint32_t pid : {other, longer, empty, none}) EXPECT_TRUE(ProcessExists(pid)) << pid;

  // Another system's view: only its own process.
  ftdtest::ScopedEnv env;
  env.Set("FTD_IPC_NAMESPACE", ns + "x");
  EXPECT_EQ(Found(name), std::set<uint32_t>{other});

  // Unset, every process of the name is seen and ended, as without
  // namespaces at all.
  env.Unset("FTD_IPC_NAMESPACE");
  const std::set<uint32_t> rest{other, longer, empty, none};
  EXPECT_EQ(Found(name), rest);
  plat::EndProcessesByName(name);
  for (uint32_t pid : rest) EXPECT_TRUE(Gone(pid)) << pid;
}

TEST_F(ProcessTest, OtherUsersProcessesAreNeverFoundInANamespace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to start a process as another user";
  const std::string name = box.UniqueName(13);
  const std::string path = box.Install(name);
  ASSERT_EQ(::chmod(box.dir().c_str(), 0755), 0);
  // Everything the child needs is made before fork: the test is threaded.
  const std::string nsEntry = "FTD_IPC_NAMESPACE=" + box.ipcNamespace();
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  char* envp[] = {const_cast<char*>(nsEntry.c_str()), nullptr};
  const uid_t nobody = 65534;
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(120);
    ::execve(path.c_str(), argv, envp);
    ::_exit(121);
  }
  const auto upid = static_cast<uint32_t>(pid);
  // Once it runs the helper it is found when no namespace is set ...
  ftdtest::ScopedEnv env;
  env.Unset("FTD_IPC_NAMESPACE");
  const bool started = WaitUntil([&] { return Found(name) == std::set<uint32_t>{upid}; });
  env.Restore();
  ASSERT_TRUE(started);
  // ... but never in the namespace it was started with.
  EXPECT_TRUE(Found(name).empty());
  plat::EndProcessesByName(name);
  EXPECT_TRUE(ProcessExists(upid));
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

// The descriptors of a process, by number, with what each points to.
std::vector<std::pair<int, std::string>> OpenDescriptors(uint32_t pid) {
  std::vector<std::pair<int, std::string>> fds;
  const std::string dir = "/proc/" + std::to_string(pid) + "/fd";
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    std::error_code le;
    const std::string target = std::filesystem::read_symlink(e.path(), le).string();
    fds.emplace_back(std::stoi(e.path().filename().string()), target);
  }
  return fds;
}

TEST_F(ProcessTest, ChildInheritsOnlyTheStandardStreams) {
  // Descriptors this process left inheritable: a pipe and a socket.
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  const std::string path = box.Install(box.UniqueName(12));
  uint32_t pid = 0;
  ASSERT_EQ(plat::RunProgram(path, "", &pid), 0);
  ASSERT_TRUE(WaitUntil([&] { return !OpenDescriptors(pid).empty(); }));
  std::vector<std::string> ours;
  for (const auto& [fd, target] : OpenDescriptors(static_cast<uint32_t>(::getpid()))) {
    if (fd == pipeFds[0] || fd == pipeFds[1] || fd == sock) ours.push_back(target);
  }
  ASSERT_EQ(ours.size(), 3u);
  for (const auto& [fd, target] : OpenDescriptors(pid)) {
    EXPECT_EQ(std::find(ours.begin(), ours.end(), target), ours.end()) << fd << " -> " << target;
  }
  plat::EndProcess(pid);
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
  ::close(sock);
}

TEST_F(ProcessTest, FoundProcessIsRecheckedByItsIdAlone) {
  const std::string name = box.UniqueName(12);
  uint32_t pid = 0;
  ASSERT_EQ(plat::RunProgram(box.Install(name), "", &pid), 0);
  EXPECT_TRUE(plat::ProcessStillMatches(pid, name));
  EXPECT_TRUE(plat::ProcessStillMatches(pid, name + ".exe"));
  EXPECT_FALSE(plat::ProcessStillMatches(pid, name + "x"));
  EXPECT_FALSE(plat::ProcessStillMatches(0, name));
  EXPECT_FALSE(plat::ProcessStillMatches(pid, ""));
  plat::EndProcess(pid);
  EXPECT_TRUE(WaitUntil([&] { return !plat::ProcessStillMatches(pid, name); }));
}

// The first argument of a process as /proc shows it now, by its base name.
std::string FirstArgBaseName(uint32_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  std::string arg;
  std::getline(in, arg, '\0');
  return arg.substr(arg.rfind('/') + 1);
}

// The file name of the program a process runs now.
std::string ExeFileName(uint32_t pid) {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).filename().string();
}

// A process that takes another name after lookups have seen it (an exec of
// another file, an exec of its own file under another first argument, its
// first argument rewritten in place) is found under the new name within two
// seconds of the change, and no longer under one it left.
TEST_F(ProcessTest, NameTakenAfterBeingSeenIsFoundWithinTwoSeconds) {
  enum class Change { ExecOtherFile, ExecOwnFileAsOtherName, RewriteInPlace };
  for (Change change : {Change::ExecOtherFile, Change::ExecOwnFileAsOtherName, Change::RewriteInPlace}) {
    SCOPED_TRACE(static_cast<int>(change));
    const std::string before = box.UniqueName(14);
    const std::string after = box.UniqueName(13);
    const std::string path = box.Install(before);
    std::string params;
    if (change == Change::ExecOtherFile) {
      const std::string other = box.Install(after);
      params = "--exec-on-usr1 " + other + " " + other;
    } else if (change == Change::ExecOwnFileAsOtherName) {
      params = "--exec-on-usr1 " + path + " " + box.dir() + "/" + after;
    } else {
      params = "--rename-on-usr1 " + after;
    }
    uint32_t pid = 0;
    ASSERT_EQ(plat::RunProgram(path, params, &pid), 0);
    // Looked at under its first name for longer than a new process is
    // read at every lookup.
    const auto since = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - since < std::chrono::milliseconds(500)) {
      ASSERT_EQ(plat::FindProcessesByName(before), std::vector<uint32_t>{pid});
      ASSERT_TRUE(plat::FindProcessesByName(after).empty());
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGUSR1), 0);
    ASSERT_TRUE(WaitUntil([&] { return FirstArgBaseName(pid) == after; }));
    const auto changed = std::chrono::steady_clock::now();
    EXPECT_TRUE(WaitUntil([&] { return plat::FindProcessesByName(after) == std::vector<uint32_t>{pid}; }, 2500));
    if (change == Change::ExecOtherFile) {
      EXPECT_TRUE(WaitUntil([&] { return plat::FindProcessesByName(before).empty(); }, 2500));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - changed, std::chrono::milliseconds(2500));
    plat::EndProcess(pid);
  }
}

// A program that a launcher starts (a shell, a wrapper, a busy machine: it
// execs its own file a moment after the process began) is found by its
// name at the lookup after the exec, as one started directly is. Lookups
// every 50 ms, as the host's supervision and the bridge's watch make them.
TEST_F(ProcessTest, ProgramExecedByItsLauncherIsFoundAtTheNextLookup) {
  using Clock = std::chrono::steady_clock;
  for (const int execAfterMs : {300, 800}) {
    SCOPED_TRACE(execAfterMs);
    const std::string launcher = box.UniqueName(14);
    const std::string program = box.UniqueName(13);
    const std::string path = box.Install(launcher);
    const std::string file = box.Install(program);
    // The launcher names the program only through a link of another name,
    // as a shell's command text does not name it either.
    const std::string link = box.dir() + "/" + box.UniqueName(12);
    std::filesystem::create_symlink(file, link);
    uint32_t pid = 0;
    ASSERT_EQ(plat::RunProgram(path, "--exec-on-usr1 " + link + " " + file, &pid), 0);
    const Clock::time_point started = Clock::now();
    bool signalled = false;
    std::optional<Clock::time_point> execed, found;
    while (!found && Clock::now() - started < std::chrono::milliseconds(execAfterMs + 3000)) {
      if (!signalled && Clock::now() - started >= std::chrono::milliseconds(execAfterMs)) {
        ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGUSR1), 0);
        signalled = true;
      }
      if (signalled && !execed && (FirstArgBaseName(pid) == program || ExeFileName(pid) == program)) {
        execed = Clock::now();
      }
      if (Contains(plat::FindProcessesByName(program), pid)) {
        found = Clock::now();
        if (!execed) execed = found;  // it execed during this very lookup
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(execed.has_value()) << "the launcher never ran the program";
    ASSERT_TRUE(found.has_value()) << "not found within 3 s of its exec";
    EXPECT_LE(*found - *execed, std::chrono::milliseconds(150))
        << "found "
        << std::chrono::duration_cast<std::chrono::milliseconds>(*found - *execed).count()
        << " ms after its exec";
    plat::EndProcess(pid);
  }
}

// Lookups from several threads at once each get their own answer.
TEST_F(ProcessTest, LookupsFromSeveralThreadsAtOnce) {
  std::vector<std::string> names;
  std::vector<uint32_t> pids;
  for (int i = 0; i < 2; ++i) {
    names.push_back(box.UniqueName(12));
    uint32_t pid = 0;
    ASSERT_EQ(plat::RunProgram(box.Install(names.back()), "", &pid), 0);
    pids.push_back(pid);
  }
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 30; ++i) {
        const size_t k = static_cast<size_t>(t + i) % 2;
        if (plat::FindProcessesByName(names[k]) != std::vector<uint32_t>{pids[k]}) ++wrong;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
  for (uint32_t pid : pids) plat::EndProcess(pid);
}

TEST_F(ProcessTest, StartFailuresGiveTheError) {
  EXPECT_EQ(plat::RunProgram(box.dir() + "/missing", ""), ENOENT);
  EXPECT_EQ(plat::RunProgram("", ""), ENOENT);
  const std::string plain = box.dir() + "/" + box.UniqueName(12);
  std::ofstream(plain) << "not a program\n";
  ::chmod(plain.c_str(), 0644);
  EXPECT_EQ(plat::RunProgram(plain, ""), EACCES);
}

}  // namespace
