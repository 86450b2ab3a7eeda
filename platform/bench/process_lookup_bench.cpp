// The cost of one lookup of processes by name over /proc, as the host's
// supervision loop and the bridge's program watch make it every 50 ms while
// the program they look for does not run: a name no process has, so every
// process is looked at. "per_process" is the CPU time of one lookup divided
// by the processes on the machine.
//
//   build/<preset>/bin/process_lookup_bench
//
// Runs with the machine's processes and with 300 more sleeping ones that it
// starts and ends by their ids; each once with lookups one after the other
// and once with a process started (and ended) before each lookup, untimed,
// as on a machine where processes come and go: a lookup lists /proc only
// after a new process (or every second).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/process.h"

extern char** environ;

namespace {

size_t CountProcesses() {
  size_t n = 0;
  if (DIR* d = ::opendir("/proc")) {
    while (dirent* e = ::readdir(d)) n += (e->d_name[0] >= '1' && e->d_name[0] <= '9') ? 1 : 0;
    ::closedir(d);
  }
  return n;
}

// `count` sleeping processes, ended by their ids when it goes.
class Sleepers {
 public:
  explicit Sleepers(int count) {
    char sleep[] = "sleep";
    char forever[] = "100000";
    char* argv[] = {sleep, forever, nullptr};
    for (int i = 0; i < count; ++i) {
      pid_t pid = 0;
      if (::posix_spawnp(&pid, "sleep", nullptr, nullptr, argv, environ) == 0) pids_.push_back(pid);
    }
  }
  ~Sleepers() {
    for (pid_t pid : pids_) ::kill(pid, SIGKILL);
    for (pid_t pid : pids_) ::waitpid(pid, nullptr, 0);
  }
  Sleepers(const Sleepers&) = delete;
  Sleepers& operator=(const Sleepers&) = delete;

 private:
  std::vector<pid_t> pids_;
};

void Lookup(benchmark::State& state) {
  std::unique_ptr<Sleepers> more;
  if (state.range(0) > 0) more = std::make_unique<Sleepers>(static_cast<int>(state.range(0)));
  // A lookup reads a process that has just appeared in full for a second
  // (it may still exec): the figures are those of the steady state that
  // follows, as a caller that looks every 50 ms sees it.
  plat::FindProcessesByName("no-such-program.exe", 256);
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  const size_t processes = CountProcesses();
  const bool newProcess = state.range(1) != 0;
  char truePath[] = "true";
  char* trueArgs[] = {truePath, nullptr};
  for (auto _ : state) {
    if (newProcess) {
      state.PauseTiming();
      pid_t pid = 0;
      if (::posix_spawnp(&pid, "true", nullptr, nullptr, trueArgs, environ) == 0) ::waitpid(pid, nullptr, 0);
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(plat::FindProcessesByName("no-such-program.exe", 256));
  }
  state.counters["processes"] = static_cast<double>(processes);
  state.counters["per_process"] = benchmark::Counter(static_cast<double>(processes),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(Lookup)
    ->ArgNames({"more_sleeping", "new_process"})
    ->ArgsProduct({{0, 300}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
