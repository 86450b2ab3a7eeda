// Helpers for tests of the named objects: an isolated runtime folder and IPC
// namespace per test, environment variables restored afterwards, and forked
// children that report over a pipe.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <testsupport/cleanup.h>
#include <testsupport/env.h>
#include <testsupport/temp_folder.h>
#include <testsupport/wait.h>

namespace ftdtest {

inline std::string MakeTempDir() {
  std::string dir = MakeTempFolder("ftdtest.");
  EXPECT_NE(dir, "");
  return dir;
}

// Entries of /dev/shm whose names start with `prefix`.
inline std::vector<std::string> ShmEntries(const std::string& prefix) {
  std::vector<std::string> out;
  DIR* d = opendir("/dev/shm");
  if (!d) return out;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n.rfind(prefix, 0) == 0) out.push_back(n);
  }
  closedir(d);
  return out;
}

// A test with its own runtime folder and IPC namespace. At the end no named
// object of the namespace may be left behind.
class IsolatedIpcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    dir_ = MakeTempDir();
    ns_ = ftdtest::TestNamespace("t", "x" + std::to_string(counter++));
    env_.Set("FTD_RUNTIME_DIR", dir_ + "/run");
    env_.Set("FTD_IPC_NAMESPACE", ns_);
  }
  void TearDown() override {
    std::vector<std::string> left = ShmEntries("ftd." + ns_ + ".");
    std::vector<std::string> leftSem = ShmEntries("sem.ftd." + ns_ + ".");
    left.insert(left.end(), leftSem.begin(), leftSem.end());
    for (const auto& n : left) std::filesystem::remove("/dev/shm/" + n);
    if (checkNoLeftovers_) {
      EXPECT_TRUE(left.empty()) << "left in /dev/shm: " << (left.empty() ? "" : left[0]);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string dir_;
  std::string ns_;
  ScopedEnv env_;
  bool checkNoLeftovers_ = true;
};

// A forked child running `body`; its return value is the exit code. The
// child can tell the parent it reached a point with Signal(); the parent
// waits for that with AwaitSignal().
class Child {
 public:
  explicit Child(const std::function<int(Child&)>& body) {
    if (pipe(toParent_) != 0 || pipe(toChild_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(toParent_[0]);
      close(toChild_[1]);
      int rc = body(*this);
      _exit(rc);
    }
    close(toParent_[1]);
    close(toChild_[0]);
    toParent_[1] = toChild_[0] = -1;
  }
  ~Child() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      Wait();
    }
    for (int fd : {toParent_[0], toParent_[1], toChild_[0], toChild_[1]})
      if (fd >= 0) close(fd);
  }
  pid_t Pid() const { return pid_; }

  // In the child: tell the parent. In the parent: tell the child.
  void Signal() {
    char c = 1;
    int fd = pid_ == 0 ? toParent_[1] : toChild_[1];
    ssize_t n = write(fd, &c, 1);
    (void)n;
  }
  // Waits for the other side's Signal; false on time-out or when it ended.
  bool AwaitSignal(uint32_t timeoutMs = kLongWaitMs) {
    int fd = pid_ == 0 ? toChild_[0] : toParent_[0];
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(timeoutMs)) != 1) return false;
    char c;
    return read(fd, &c, 1) == 1;
  }
  void Kill() {
    if (pid_ > 0 && !reaped_) kill(pid_, SIGKILL);
  }
  // Exit code, or 128 + signal number.
  int Wait() {
    if (reaped_) return status_;
    int st = 0;
    pid_t w;
    do {
      w = waitpid(pid_, &st, 0);
    } while (w < 0 && errno == EINTR);
    reaped_ = true;
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return status_;
  }

 private:
  pid_t pid_ = -1;
  int toParent_[2] = {-1, -1};
  int toChild_[2] = {-1, -1};
  bool reaped_ = false;
  int status_ = -1;
};

}  // namespace ftdtest
