#include "platform/process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/runtime.h"

extern char** environ;

namespace plat {
namespace {

constexpr std::string_view kExe = ".exe";
constexpr std::string_view kDeleted = " (deleted)";
// More than any environment the kernel lets a program start with.
constexpr size_t kMaxEnvironBytes = 16u << 20;

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

std::string_view BaseName(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Reads a small /proc file whole (at most `limit` bytes). False when it
// cannot be opened.
bool ReadProcFile(const std::string& path, std::string& out, size_t limit) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out.clear();
  char buf[4096];
  while (out.size() < limit) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  if (out.size() > limit) out.resize(limit);
  return true;
}

// Zombies and dead processes have no executable any more.
bool IsDead(const std::string& dir) {
  std::string stat;
  if (!ReadProcFile(dir + "/stat", stat, 4096)) return true;
  // "pid (comm) S ...": comm may itself hold ")", so take the last one.
  size_t close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size()) return true;
  char state = stat[close + 2];
  return state == 'Z' || state == 'X' || state == 'x';
}

bool ExeBaseName(const std::string& dir, std::string& out) {
  char buf[PATH_MAX + 64];
  ssize_t n = ::readlink((dir + "/exe").c_str(), buf, sizeof buf);
  if (n <= 0 || static_cast<size_t>(n) >= sizeof buf) return false;
  std::string_view target(buf, static_cast<size_t>(n));
  if (EndsWith(target, kDeleted)) target.remove_suffix(kDeleted.size());
  out.assign(BaseName(target));
  return true;
}

// The first `count` arguments of a process's command line.
std::vector<std::string> FirstArgs(const std::string& dir, size_t count) {
  std::vector<std::string> args;
  std::string cmdline;
  if (!ReadProcFile(dir + "/cmdline", cmdline, 65536)) return args;
  size_t pos = 0;
  while (pos < cmdline.size() && args.size() < count) {
    size_t nul = cmdline.find('\0', pos);
    if (nul == std::string::npos) nul = cmdline.size();
    args.emplace_back(cmdline, pos, nul - pos);
    pos = nul + 1;
  }
  return args;
}

// What a lookup by name compares of a process: the base name of its
// executable (empty when its link cannot be read) and those of its first
// three arguments.
struct ProcessNames {
  std::string exe;
  std::vector<std::string> args;
};

ProcessNames ReadNames(const std::string& dir, std::string exe) {
  ProcessNames names{std::move(exe), {}};
  for (const std::string& arg : FirstArgs(dir, 3)) names.args.emplace_back(BaseName(arg));
  return names;
}

// A first look that needs no read: false when no name of the process can
// answer to `name`.
bool MayMatch(const ProcessNames& names, std::string_view name) {
  if (ExecutableNameMatches(name, names.exe)) return true;
  return std::any_of(names.args.begin(), names.args.end(),
                     [&](const std::string& arg) { return ExecutableNameMatches(name, arg); });
}

bool NamesMatch(const ProcessNames& names, const std::string& dir, std::string_view name) {
  if (ExecutableNameMatches(name, names.exe)) return true;
  if (names.args.empty()) return false;
  if (ExecutableNameMatches(name, names.args[0])) return true;
  // A script runs in its interpreter, which gets the script's path as an
  // argument; the kernel names the process after the script file.
  for (size_t k = 1; k < names.args.size(); ++k) {
    const std::string& script = names.args[k];
    if (!ExecutableNameMatches(name, script)) continue;
    std::string comm;
    if (!ReadProcFile(dir + "/comm", comm, 64)) return false;
    while (!comm.empty() && comm.back() == '\n') comm.pop_back();
    return comm == std::string_view(script).substr(0, 15);
  }
  return false;
}

// Everything a lookup by name compares of the process in `dir`, read now.
ProcessNames ReadProcessNames(const std::string& dir) {
  std::string exe;
  ExeBaseName(dir, exe);
  return ReadNames(dir, std::move(exe));
}

bool MatchesProcess(const std::string& dir, std::string_view name) {
  return NamesMatch(ReadProcessNames(dir), dir, name);
}

// True when the process runs under this user and was started with the
// namespace `ns` (compared as IpcNamespace() keeps it). /proc/PID/environ
// holds the environment the program was started with; a process whose
// environment cannot be read is not ours.
bool InNamespace(const std::string& dir, const std::string& ns) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || st.st_uid != ::geteuid()) return false;
  std::string env;
  if (!ReadProcFile(dir + "/environ", env, kMaxEnvironBytes)) return false;
  constexpr std::string_view kKey = "FTD_IPC_NAMESPACE=";
  size_t pos = 0;
  while (pos < env.size()) {
    size_t nul = env.find('\0', pos);
    if (nul == std::string::npos) nul = env.size();
    std::string_view entry(env.data() + pos, nul - pos);
    // The first entry counts, as for getenv().
    if (entry.substr(0, kKey.size()) == kKey) return SanitizeIpcNamespace(entry.substr(kKey.size())) == ns;
    pos = nul + 1;
  }
  return false;
}

// The id the kernel gave the newest process or thread (the last field of
// /proc/loadavg); -1 when it cannot be read.
long LastProcessId() {
  char buf[128];
  const int fd = ::open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  const ssize_t n = ::read(fd, buf, sizeof buf - 1);
  ::close(fd);
  if (n <= 0) return -1;
  buf[n] = '\0';
  const char* last = std::strrchr(buf, ' ');
  if (last == nullptr) return -1;
  char* end = nullptr;
  const long v = std::strtol(last + 1, &end, 10);
  return end != last + 1 && v >= 0 ? v : -1;
}

// Lookups by name remember what they read of each process (the names it
// answers to) by its identity: its id and the inode of its /proc folder,
// which a listing of /proc gives without a read (a process under a reused
// id has another inode). Reading anything of a process costs about as much
// as reading it in full; what this saves is reading every process at every
// lookup. A process is read in full when it is first seen, at every lookup
// during the tenth of a second after that (a forked child execs its
// program then), during its first second again as soon as it runs
// another program (a launcher or a shell execs it a moment later, later
// still on a busy machine: the look at which program runs is one cheap
// read), and, for one that execs later or rewrites its own arguments,
// again within two seconds (each process at its own pace, so that the
// reads spread over the lookups). /proc is listed again only when
// a process or thread has been started since (the kernel's newest id has
// moved) or a second has passed. Whether a process that answers to the
// name is alive, its kernel name (for a script) and its namespace are read
// afresh at every lookup. One lookup at a time; any thread may call.
class LookupCache {
 public:
  std::vector<uint32_t> Find(std::string_view name, size_t max);

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr auto kYoung = std::chrono::milliseconds(100);
  static constexpr auto kExecWatch = std::chrono::seconds(1);
  static constexpr auto kReread = std::chrono::seconds(2);
  static constexpr auto kRelist = std::chrono::seconds(1);

  struct Entry {
    ino_t ino = 0;
    ProcessNames names;
    bool unread = false;  // another user's, not read while a namespace is set
    Clock::time_point seen, read;
  };

  bool List(Clock::time_point now);
  static void Read(pid_t pid, Entry& e, const std::string& ns, Clock::time_point now);
  // The process runs another program than when it was read, or its
  // arguments were not laid out yet then.
  static bool Execed(pid_t pid, const Entry& e);

  std::mutex mutex_;
  std::map<pid_t, Entry> entries_;
  std::vector<std::pair<pid_t, ino_t>> listing_;
  long lastPid_ = -1;
  Clock::time_point listed_;
};

// Brings the entries to the processes /proc lists now: the gone ones are
// forgotten, new ones (and new processes under an old id) come unread.
bool LookupCache::List(Clock::time_point now) {
  DIR* d = ::opendir("/proc");
  if (!d) return false;
  listing_.clear();
  while (dirent* e = ::readdir(d)) {
    const char* s = e->d_name;
    if (*s < '1' || *s > '9') continue;
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (*end != '\0' || v <= 0 || v > INT_MAX) continue;
    listing_.emplace_back(static_cast<pid_t>(v), e->d_ino);
  }
  ::closedir(d);
  std::sort(listing_.begin(), listing_.end());
  auto it = entries_.begin();
  for (const auto& [pid, ino] : listing_) {
    while (it != entries_.end() && it->first < pid) it = entries_.erase(it);
    if (it == entries_.end() || it->first != pid) it = entries_.emplace_hint(it, pid, Entry{});
    Entry& e = (it++)->second;
    if (e.ino == ino) continue;
    e = Entry{};
    e.ino = ino;
    e.seen = now;
  }
  entries_.erase(it, entries_.end());
  return true;
}

void LookupCache::Read(pid_t pid, Entry& e, const std::string& ns, Clock::time_point now) {
  e.read = now;
  const std::string dir = "/proc/" + std::to_string(pid);
  std::string exe;
  errno = 0;
  ExeBaseName(dir, exe);
  const int error = errno;
  // Another user's process is never in our namespace (its environment
  // cannot be read); without an executable (a kernel thread, a process that
  // is ending) it has no arguments either.
  e.unread = error == EACCES && !ns.empty();
  e.names = e.unread || error == ENOENT ? ProcessNames{} : ReadNames(dir, std::move(exe));
}

bool LookupCache::Execed(pid_t pid, const Entry& e) {
  if (e.unread) return false;
  std::string exe;
  ExeBaseName("/proc/" + std::to_string(pid), exe);
  return exe != e.names.exe || e.names.args.empty();
}

std::vector<uint32_t> LookupCache::Find(std::string_view name, size_t max) {
  std::vector<uint32_t> found;
  const pid_t self = ::getpid();
  const std::string ns = IpcNamespace();
  std::lock_guard<std::mutex> lock(mutex_);
  const Clock::time_point now = Clock::now();
  const long last = LastProcessId();
  if (last < 0 || last != lastPid_ || now - listed_ >= kRelist) {
    if (!List(now)) return found;
    lastPid_ = last;
    listed_ = now;
  }
  for (auto& [pid, e] : entries_) {
    if (found.size() >= max) break;
    if (pid == self) continue;
    const auto pace = kReread - std::chrono::milliseconds(pid % 1000);
    if (e.read == Clock::time_point() || now - e.seen < kYoung || now - e.read >= pace || (e.unread && ns.empty()) ||
        (now - e.seen < kExecWatch && Execed(pid, e))) {
      Read(pid, e, ns, now);
    }
    if (!MayMatch(e.names, name)) continue;
    const std::string dir = "/proc/" + std::to_string(pid);
    if (!NamesMatch(e.names, dir, name) || IsDead(dir)) continue;
    if (!ns.empty() && !InNamespace(dir, ns)) continue;
    found.push_back(static_cast<uint32_t>(pid));
  }
  return found;
}

LookupCache& Lookups() {
  // Never destroyed: a thread may look up processes while the program ends.
  static LookupCache* cache = new LookupCache;
  return *cache;
}

// Reaps a child we started once it exits, so that it never stays a zombie.
void ReapInBackground(pid_t pid) {
  try {
    std::thread([pid] {
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (...) {
    // No thread to spare: EndProcess still reaps it when it is ended.
  }
}

// posix_spawn returns once the child has begun its new program, a moment
// before the kernel has laid out its arguments and environment: until then
// /proc/PID/cmdline and environ read empty, and a search by name (which
// looks at the arguments and at the namespace in the environment) misses
// the child. A process started on Windows is found at once, so wait for
// that moment (or the child's end), at most two seconds.
void WaitUntilLaidOut(pid_t pid) {
  const std::string dir = "/proc/" + std::to_string(pid);
  const bool hasEnvironment = environ != nullptr && environ[0] != nullptr;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  std::string text;
  for (;;) {
    if (!ReadProcFile(dir + "/cmdline", text, 16)) return;
    if (!text.empty()) {
      if (!hasEnvironment) return;
      if (!ReadProcFile(dir + "/environ", text, 16)) return;
      if (!text.empty()) return;
    }
    if (IsDead(dir) || std::chrono::steady_clock::now() >= until) return;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

// pidfds through their system calls (the C library of some systems
// declares them without C linkage).
int OpenPidfd(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }
int SignalPidfd(int pidfd, int sig) { return static_cast<int>(::syscall(SYS_pidfd_send_signal, pidfd, sig, nullptr, 0)); }

// The ends begun and not yet over, each with the names its process answered
// to when it began (a start by one of them waits for it). Never destroyed: a
// watching thread may still run while the program exits.
struct PendingEnds {
  std::mutex mu;
  std::condition_variable done;
  std::map<uint64_t, ProcessNames> ends;
  uint64_t lastSerial = 0;
};

PendingEnds& Pending() {
  static PendingEnds* const pending = new PendingEnds;
  return *pending;
}

uint64_t AddPendingEnd(ProcessNames names) {
  PendingEnds& pending = Pending();
  std::lock_guard<std::mutex> hold(pending.mu);
  const uint64_t serial = ++pending.lastSerial;
  pending.ends.emplace(serial, std::move(names));
  return serial;
}

void RemovePendingEnd(uint64_t serial) {
  PendingEnds& pending = Pending();
  std::lock_guard<std::mutex> hold(pending.mu);
  pending.ends.erase(serial);
  pending.done.notify_all();
}

// Waits up to `ms` for the process behind `pidfd` to end (a pidfd turns
// readable then). True when it has ended.
bool WaitEnded(int pidfd, int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
    pollfd watch{pidfd, POLLIN, 0};
    const int r = ::poll(&watch, 1, static_cast<int>(std::max<long long>(left, 0)));
    if (r > 0) return true;
    if (r == 0 || errno != EINTR) return false;
  }
}

// The rest of an end: SIGKILL once the grace period is over, then the
// process reaped when it is our child (unless its starter's reaper was
// first).
void FinishEnd(int pidfd, uint64_t serial) {
  if (!WaitEnded(pidfd, static_cast<int>(kEndGraceMs))) {
    SignalPidfd(pidfd, SIGKILL);
    WaitEnded(pidfd, static_cast<int>(kEndKillWaitMs));
  }
  siginfo_t info{};
  ::waitid(P_PIDFD, static_cast<id_t>(pidfd), &info, WEXITED | WNOHANG);
  ::close(pidfd);
  RemovePendingEnd(serial);
}

std::string CurrentFolder() {
  std::string buf(PATH_MAX, '\0');
  if (!::getcwd(buf.data(), buf.size())) return std::string();
  buf.resize(std::char_traits<char>::length(buf.c_str()));
  return buf;
}

// The new program inherits standard input, output and error only: no socket,
// file or named object of this process outlives it in a child.
int KeepOnlyStandardStreams(posix_spawn_file_actions_t* actions) {
  return posix_spawn_file_actions_addclosefrom_np(actions, 3);
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

bool ExecutableNameMatches(std::string_view wanted, std::string_view actual) {
  if (wanted.empty() || actual.empty()) return false;
  if (actual == wanted) return true;
  if (EndsWith(wanted, kExe) && wanted.size() > kExe.size()) {
    return actual == wanted.substr(0, wanted.size() - kExe.size());
  }
  return false;
}

std::vector<uint32_t> FindProcessesByName(std::string_view name, size_t max) {
  if (name.empty() || max == 0) return {};
  return Lookups().Find(name, max);
}

bool ProcessStillMatches(uint32_t pid, std::string_view name) {
  if (pid == 0 || pid > static_cast<uint32_t>(INT_MAX) || name.empty()) return false;
  const std::string dir = "/proc/" + std::to_string(pid);
  return MatchesProcess(dir, name) && !IsDead(dir);
}

void EndProcess(uint32_t pid) {
  if (pid == 0 || pid > static_cast<uint32_t>(INT_MAX)) return;
  const pid_t p = static_cast<pid_t>(pid);
  const int pidfd = OpenPidfd(p);
  if (pidfd < 0) {
    // No such process, or a kernel without pidfds: there the process cannot
    // be watched safely, so it is killed at once.
    if (errno != ESRCH) ::kill(p, SIGKILL);
    return;
  }
  // Noted before the signal: a start by its name from now on waits for it.
  const uint64_t serial = AddPendingEnd(ReadProcessNames("/proc/" + std::to_string(pid)));
  if (SignalPidfd(pidfd, SIGTERM) != 0) {
    ::close(pidfd);
    RemovePendingEnd(serial);
    return;
  }
  try {
    std::thread([pidfd, serial] { FinishEnd(pidfd, serial); }).detach();
  } catch (...) {
    FinishEnd(pidfd, serial);  // no thread to spare: the caller waits instead
  }
}

void EndProcessesByName(std::string_view name) {
  for (uint32_t pid : FindProcessesByName(name, 256)) EndProcess(pid);
}

bool WaitForEndedProcesses(uint32_t timeoutMs) {
  PendingEnds& pending = Pending();
  std::unique_lock<std::mutex> hold(pending.mu);
  return pending.done.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] { return pending.ends.empty(); });
}

bool WaitForEndsOf(std::string_view name, uint32_t timeoutMs) {
  if (name.empty()) return true;
  PendingEnds& pending = Pending();
  std::unique_lock<std::mutex> hold(pending.mu);
  return pending.done.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] {
    return std::none_of(pending.ends.begin(), pending.ends.end(),
                        [&](const auto& end) { return MayMatch(end.second, name); });
  });
}

std::vector<std::string> SplitCommandLine(std::string_view p) {
  std::vector<std::string> args;
  size_t i = 0;
  const size_t n = p.size();
  for (;;) {
    while (i < n && (p[i] == ' ' || p[i] == '\t')) ++i;
    if (i >= n) break;
    std::string arg;
    bool quoted = false;
    while (i < n) {
      char c = p[i];
      if (!quoted && (c == ' ' || c == '\t')) break;
      if (c == '\\') {
        size_t count = 0;
        while (i < n && p[i] == '\\') {
          ++count;
          ++i;
        }
        if (i < n && p[i] == '"') {
          arg.append(count / 2, '\\');
          if (count % 2 == 1) {
            arg.push_back('"');
            ++i;
          }
        } else {
          arg.append(count, '\\');
        }
        continue;
      }
      if (c == '"') {
        if (quoted && i + 1 < n && p[i + 1] == '"') {
          arg.push_back('"');
          i += 2;
          continue;
        }
        quoted = !quoted;
        ++i;
        continue;
      }
      arg.push_back(c);
      ++i;
    }
    args.push_back(std::move(arg));
  }
  return args;
}

std::string PathFolder(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return std::string();
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string PathFileName(std::string_view path) { return std::string(BaseName(path)); }

int RunProgram(const std::string& path, std::string_view params, uint32_t* pid_out) {
  if (pid_out) *pid_out = 0;
  if (path.empty() || path.find('\0') != std::string::npos) return ENOENT;
  WaitForEndsOf(PathFileName(path), kEndOverMs);
  std::string prog = path;
  if (EndsWith(prog, kExe) && !FileExists(prog)) {
    std::string bare = prog.substr(0, prog.size() - kExe.size());
    if (!PathFileName(bare).empty() && FileExists(bare)) prog = bare;
  }
  const bool has_folder = prog.find('/') != std::string::npos;
  // A bare name is taken from the current folder when it is there, else
  // looked up on PATH; the working folder stays the caller's.
  if (!has_folder && FileExists(prog)) prog = "./" + prog;
  if (has_folder && prog.front() != '/') {
    // The child changes folder before exec, so a relative path would then
    // point elsewhere.
    std::string cwd = CurrentFolder();
    if (cwd.empty()) return errno ? errno : ENOENT;
    prog = cwd + "/" + prog;
  }
  const std::string folder = has_folder ? PathFolder(prog) : std::string();

  std::vector<std::string> args = SplitCommandLine(params);
  std::vector<char*> argv;
  argv.push_back(prog.data());
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  if (int rc = posix_spawn_file_actions_init(&actions); rc != 0) return rc;
  if (int rc = posix_spawnattr_init(&attr); rc != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return rc;
  }
  int rc = 0;
  if (!folder.empty()) rc = posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // The new program starts with no blocked signals and default handling of
  // the signals this process may ignore.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGCHLD, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2}) {
    sigaddset(&defaults, sig);
  }
  if (rc == 0) rc = KeepOnlyStandardStreams(&actions);
  if (rc == 0) rc = posix_spawnattr_setsigmask(&attr, &none);
  if (rc == 0) rc = posix_spawnattr_setsigdefault(&attr, &defaults);
  if (rc == 0) rc = posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  if (rc == 0) rc = posix_spawnp(&pid, prog.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return rc;
  if (pid_out) *pid_out = static_cast<uint32_t>(pid);
  WaitUntilLaidOut(pid);
  ReapInBackground(pid);
  return 0;
}

}  // namespace plat
