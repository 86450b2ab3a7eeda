// A stand-in program for the process tests. Copies of it run under names
// unique to one test run.
//   (no arguments)            sleep until killed
//   --exit                    end at once
//   --record FILE [ARG ...]   write the working folder and every argument,
//                             one per line, to FILE, then sleep until killed
//   --exec-on-usr1 PATH ARG0  sleep; on SIGUSR1 exec PATH with ARG0 as its
//                             only argument (argv[0])
//   --rename-on-usr1 NAME     sleep; on SIGUSR1 overwrite argv[0] in place
//                             with NAME (at most as long), then sleep on
//   --on-term FILE            on SIGTERM write "term" to FILE and end
//   --ignore-term             ignore SIGTERM: only SIGKILL ends it
//   --life FILE MS            append "start PID" to FILE; on SIGTERM wait MS
//                             milliseconds, append "end PID" and end ("never"
//                             for MS: ignore SIGTERM)
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

volatile sig_atomic_t g_usr1 = 0;

void OnUsr1(int) { g_usr1 = 1; }

void WaitForUsr1() {
  sigset_t usr1, old;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  sigprocmask(SIG_BLOCK, &usr1, &old);
  struct sigaction sa {};
  sa.sa_handler = OnUsr1;
  sigaction(SIGUSR1, &sa, nullptr);
  while (g_usr1 == 0) sigsuspend(&old);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

const char* g_termFile = nullptr;

void OnTerm(int) {
  const int fd = open(g_termFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd >= 0) {
    [[maybe_unused]] const ssize_t n = write(fd, "term", 4);
    close(fd);
  }
  _exit(0);
}
void AppendLine(const char* file, const std::string& line) {
  const int fd = open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  [[maybe_unused]] const ssize_t n = write(fd, line.data(), line.size());
  close(fd);
}

// --life: the start and (after the delay) the end of this copy, in FILE.
int Live(const char* file, const char* delay) {
  const std::string pid = std::to_string(getpid());
  if (std::strcmp(delay, "never") == 0) {
    signal(SIGTERM, SIG_IGN);
    AppendLine(file, "start " + pid + "\n");
    for (;;) pause();
  }
  sigset_t term;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  sigprocmask(SIG_BLOCK, &term, nullptr);
  AppendLine(file, "start " + pid + "\n");
  int sig = 0;
  while (sigwait(&term, &sig) != 0 || sig != SIGTERM) {
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(delay)));
  AppendLine(file, "end " + pid + "\n");
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--life") == 0) return Live(argv[2], argv[3]);
  if (argc >= 2 && std::strcmp(argv[1], "--exit") == 0) return 0;
  if (argc == 4 && std::strcmp(argv[1], "--exec-on-usr1") == 0) {
    WaitForUsr1();
    char* args[] = {argv[3], nullptr};
    execv(argv[2], args);
    return 127;
  }
  if (argc == 3 && std::strcmp(argv[1], "--rename-on-usr1") == 0) {
    WaitForUsr1();
    const size_t room = std::strlen(argv[0]);
    const size_t n = std::strlen(argv[2]);
    if (n > room) return 126;
    std::memcpy(argv[0], argv[2], n);
    std::memset(argv[0] + n, 0, room - n);
  }
  if (argc >= 2 && std::strcmp(argv[1], "--ignore-term") == 0) signal(SIGTERM, SIG_IGN);
  if (argc >= 3 && std::strcmp(argv[1], "--on-term") == 0) {
    g_termFile = argv[2];
    signal(SIGTERM, OnTerm);
  }
  if (argc >= 3 && std::strcmp(argv[1], "--record") == 0) {
    std::string file = argv[2];
    std::string tmp = file + ".part";
    if (FILE* f = std::fopen(tmp.c_str(), "wbe")) {
      char cwd[4096];
      std::fprintf(f, "%s\n", getcwd(cwd, sizeof cwd) ? cwd : "?");
      for (int i = 3; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
      std::fclose(f);
      std::rename(tmp.c_str(), file.c_str());
    }
  }
  for (;;) pause();
}
