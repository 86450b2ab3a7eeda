// A program a test starts in a working folder of its choice, with its
// standard output and error in a file, and waits for or ends by its id.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cleanup.h"
#include "files.h"
#include "wait.h"

namespace ftdtest {

class ChildProgram {
 public:
  // `terminal`, when given: a pseudo-terminal's slave side that the program
  // runs with as its controlling terminal and standard input, in a session
  // of its own, with the stop signals as a shell leaves them (taken, not
  // blocked), as a program started from a terminal: what the test writes to
  // the master side, ^C for one, reaches it as typed there.
  ChildProgram(const std::string& program, const std::string& folder, const std::string& output,
               const std::vector<std::string>& args = {}, int terminal = -1)
      : output_(output) {
    // Everything the child needs is made before fork: after it, only exec.
    std::vector<std::string> argStore{program};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      if (terminal >= 0) {
        if (setsid() < 0 || ioctl(terminal, TIOCSCTTY, 0) != 0 || dup2(terminal, 0) < 0) _exit(123);
        // A shell starts it so, whatever the test run ignores or blocks.
        for (int sig : {SIGINT, SIGQUIT, SIGHUP, SIGTERM}) signal(sig, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
      }
      if (chdir(folder.c_str()) != 0) _exit(120);
      const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      if (fd < 0) _exit(121);
      dup2(fd, 1);
      dup2(fd, 2);
      execv(program.c_str(), argv.data());
      _exit(122);
    }
  }
  ~ChildProgram() { End(); }
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  pid_t Pid() const { return pid_; }

  // Waits for the program's own end: its exit code, 1000 + the signal that
  // ended it, or -1000 when it still runs after `timeoutMs` milliseconds (the
  // long wait unless told) or was waited for or ended already.
  int Wait(uint32_t timeoutMs = kLongWaitMs) {
    int code = -1000;
    WaitFor([&] {
      if (pid_ <= 0) return true;
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
      pid_ = -1;
      code = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
      return true;
    }, timeoutMs, 20);
    return code;
  }
  // Orderly stop (SIGTERM, SIGKILL after the grace period); its wait status,
  // -1 when it had ended already.
  int End() {
    int status = -1;
    if (pid_ > 0) status = ftdtest::StopProcess(pid_);
    pid_ = -1;
    return status;
  }
  // A crash: SIGKILL at once.
  void Kill() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  bool Running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }
  std::string Output() const { return ReadFile(output_); }

 private:
  std::string output_;
  pid_t pid_ = -1;
};

}  // namespace ftdtest
