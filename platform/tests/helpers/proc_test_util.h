// Test support for the process tests: a private temporary folder holding
// copies of the helper program under names unique to this test run, and an
// IPC namespace of its own (FTD_IPC_NAMESPACE, restored afterwards), so that
// finding and ending by name sees only what the test started. Every process
// still running from that folder is ended by id when the sandbox goes away,
// so a failed test leaves nothing behind.
#pragma once
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/cleanup.h"
#include "testsupport/env.h"
#include "testsupport/wait.h"

namespace proctest {

inline std::string HelperProgram() { return FTD_TEST_BIN_DIR "/ftd_proc_helper"; }

using ftdtest::WaitUntil;

inline bool ProcessExists(uint32_t pid) {
  struct stat st {};
  return ::stat(("/proc/" + std::to_string(pid)).c_str(), &st) == 0;
}

// An ended process is gone soon after (ending does not wait for it): true
// once nothing of it is left, not even a zombie.
inline bool Gone(uint32_t pid) {
  return WaitUntil([&] { return !ProcessExists(pid); });
}

class Sandbox {
 public:
  Sandbox() {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/ftdproc.XXXXXX";
    if (::mkdtemp(tmpl.data())) dir_ = tmpl;
    static int count = 0;
    namespace_ = ftdtest::TestNamespace("fp", "s" + std::to_string(count++));
    env_.Set("FTD_IPC_NAMESPACE", namespace_);
  }
  ~Sandbox() {
    EndEverythingStartedHere();
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  bool ok() const { return !dir_.empty(); }
  const std::string& dir() const { return dir_; }
  const std::string& ipcNamespace() const { return namespace_; }

  // A file name of exactly `length` characters that no other run uses.
  std::string UniqueName(size_t length) {
    static int counter = 0;
    std::string name = "fp" + std::to_string(::getpid()) + "n" + std::to_string(counter++);
    if (name.size() < length) name.append(length - name.size(), 'q');
    return name;
  }

  // Copies the helper program into the sandbox as `file_name`.
  std::string Install(const std::string& file_name) {
    const std::filesystem::path to = std::filesystem::path(dir_) / file_name;
    std::filesystem::copy_file(HelperProgram(), to,
                               std::filesystem::copy_options::overwrite_existing);
    ::chmod(to.c_str(), 0755);
    return to.string();
  }

  // Ids of live processes whose executable lies in the sandbox.
  std::vector<uint32_t> Running() const {
    std::vector<uint32_t> ids;
    if (dir_.empty()) return ids;
    DIR* d = ::opendir("/proc");
    if (!d) return ids;
    while (dirent* e = ::readdir(d)) {
      char* end = nullptr;
      long pid = std::strtol(e->d_name, &end, 10);
      if (*end != '\0' || pid <= 0 || pid > INT_MAX) continue;
      char buf[PATH_MAX];
      std::string link = std::string("/proc/") + e->d_name + "/exe";
      ssize_t n = ::readlink(link.c_str(), buf, sizeof buf - 1);
      if (n <= 0) continue;
      std::string target(buf, static_cast<size_t>(n));
      if (target.rfind(dir_ + "/", 0) == 0) ids.push_back(static_cast<uint32_t>(pid));
    }
    ::closedir(d);
    return ids;
  }

  // A process started from the sandbox whose executable lies elsewhere (a
  // script's interpreter): ended by id with the rest.
  void Track(uint32_t pid) { tracked_.push_back(pid); }

  void EndEverythingStartedHere() {
    std::vector<uint32_t> ids = Running();
    ids.insert(ids.end(), tracked_.begin(), tracked_.end());
    tracked_.clear();
    for (uint32_t pid : ids) {
      ::kill(static_cast<pid_t>(pid), SIGKILL);
      ::waitpid(static_cast<pid_t>(pid), nullptr, WNOHANG);
    }
  }

 private:
  std::string dir_;
  std::string namespace_;
  ftdtest::ScopedEnv env_;
  std::vector<uint32_t> tracked_;
};

}  // namespace proctest
