// Leaving nothing behind: programs a test started are stopped as a service
// manager stops them (SIGTERM, then SIGKILL after a grace period), and the
// named objects of a test's IPC namespace are removed when it ends.
#pragma once
#include <dirent.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "env.h"
#include "platform/runtime.h"
#include "wait.h"

namespace ftdtest {

inline constexpr std::chrono::milliseconds kStopGrace{5000};

namespace detail {

// True once `pid` is gone: reaped when it is our child, else no longer
// there (or a zombie of someone else's).
inline bool Gone(pid_t pid, int* status) {
  int st = 0;
  const pid_t r = ::waitpid(pid, &st, WNOHANG);
  if (r == pid) {
    if (status) *status = st;
    return true;
  }
  if (r == 0) return false;
  // Not our child: it is gone once kill() no longer finds it.
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace detail

// Stops a program this test started, by its id: SIGTERM, a wait of up to
// `grace` for it to end, then SIGKILL. Reaps it when it is our child and
// returns its wait status (-1 when it was not our child or not there).
inline int StopProcess(pid_t pid, std::chrono::milliseconds grace = kStopGrace) {
  if (pid <= 0) return -1;
  int status = -1;
  if (detail::Gone(pid, &status)) return status;
  if (::kill(pid, SIGTERM) != 0) {
    detail::Gone(pid, &status);
    return status;
  }
  if (WaitUntil([&] { return detail::Gone(pid, &status); }, grace)) return status;
  ::kill(pid, SIGKILL);
  WaitUntil([&] { return detail::Gone(pid, &status); }, std::chrono::seconds(10), std::chrono::milliseconds(2));
  return status;
}

// Sends SIGTERM to a program this test started and waits for it to end;
// true when it ended within `timeout` (it is reaped when it is our child).
inline bool EndsOnSigterm(pid_t pid, std::chrono::milliseconds timeout = kStopGrace) {
  if (pid <= 0 || ::kill(pid, SIGTERM) != 0) return false;
  return WaitUntil([&] { return detail::Gone(pid, nullptr); }, timeout);
}

// The entries of /dev/shm that belong to IPC namespace `ns` (shared memory
// "ftd.<ns>.*" and semaphores "sem.ftd.<ns>.*").
inline std::vector<std::string> NamespaceObjects(const std::string& ns) {
  std::vector<std::string> found;
  if (ns.empty()) return found;
  const std::string shm = "ftd." + ns + ".";
  const std::string sem = "sem.ftd." + ns + ".";
  if (DIR* d = ::opendir("/dev/shm")) {
    while (dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name.rfind(shm, 0) == 0 || name.rfind(sem, 0) == 0) found.push_back(name);
    }
    ::closedir(d);
  }
  return found;
}

// Removes every named object of namespace `ns` (none when `ns` is empty),
// and the namespace's lock files in the runtime folder ("ftd.<ns>.*": the
// guard lock and the named locks).
inline void RemoveNamespaceObjects(const std::string& ns) {
  if (ns.empty()) return;
  for (const std::string& name : NamespaceObjects(ns)) ::unlink(("/dev/shm/" + name).c_str());
  const std::string dir = plat::RuntimeDir();
  const std::string prefix = "ftd." + ns + ".";
  if (DIR* d = ::opendir(dir.c_str())) {
    std::vector<std::string> locks;
    while (dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name.rfind(prefix, 0) == 0) locks.push_back(name);
    }
    ::closedir(d);
    for (const std::string& name : locks) ::unlink((dir + "/" + name).c_str());
  }
}

namespace detail {

// The IPC namespace this program was started in, read before any test sets
// its own: the test run's (scripts/test.sh gives every run one), empty when
// none.
inline const std::string kStartNamespace = plat::IpcNamespace();

}  // namespace detail

// An IPC namespace for a test's own named objects and programs:
// "<run>-<tag><pid><after>" under the run's namespace (only "<tag><pid>
// <after>" outside a run), so the run's check for leftovers (the named
// objects of "<run>" and of every "<run>-...") sees what a crashed test left.
// The tag is shortened to keep the whole within what a namespace keeps;
// std::length_error when even the rest does not fit.
inline std::string TestNamespace(const std::string& tag, const std::string& after = "") {
  static const std::size_t kMax = plat::SanitizeIpcNamespace(std::string(256, 'n')).size();
  const std::string& run = detail::kStartNamespace;
  const std::string head = run.empty() ? std::string() : run + "-";
  const std::string tail = std::to_string(::getpid()) + after;
  if (head.size() + tail.size() > kMax) {
    throw std::length_error("the IPC namespace " + head + tag + tail + " is longer than " + std::to_string(kMax));
  }
  std::string ns = head + tag.substr(0, kMax - head.size() - tail.size()) + tail;
  if (plat::SanitizeIpcNamespace(ns) != ns) throw std::invalid_argument("not an IPC namespace: " + ns);
  return ns;
}

// For a test that makes named objects without a rig: an IPC namespace of its
// own (TestNamespace) while it lives; at its end the objects made in it are
// removed and the old setting comes back.
class ScopedIpcNamespace {
 public:
  explicit ScopedIpcNamespace(const std::string& tag) : ns_(TestNamespace(tag)), env_("FTD_IPC_NAMESPACE", ns_) {}
  ~ScopedIpcNamespace() { RemoveNamespaceObjects(ns_); }
  ScopedIpcNamespace(const ScopedIpcNamespace&) = delete;
  ScopedIpcNamespace& operator=(const ScopedIpcNamespace&) = delete;

 private:
  std::string ns_;
  ScopedEnv env_;
};

}  // namespace ftdtest
