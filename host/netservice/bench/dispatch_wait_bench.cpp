// How long the control-loading pass waits while the command dispatcher
// works. The dispatcher runs its actions under HostStateLock, which the 1 ms
// control-loading pass takes too; a command that writes a file runs on the
// service's own thread under the file's own order lock (so that no writer
// of "cfg.ini" loses another's change) and waits for the disk without the
// host lock. This program runs the
// control-loading thread over the host's own objects (the lock, the device
// blocks, the CAN driver's control-loading commands) and a network service
// over the same objects, repeats one kind of dispatch per benchmark (400
// times, 5 ms apart) and prints the time of one dispatch and the gaps
// between the starts of consecutive passes while they run (median, 99th
// percentile, longest):
//   BM_Idle            nothing dispatched (a pass and its 1 ms sleep)
//   BM_SimulatorStart  simulator start: "cfg.ini" read, the process list
//                      searched, the program in [Prepar3D] Path started
//                      (here /bin/true); it runs on the service's simulator
//                      thread, the start itself without the lock, and is
//                      timed until it has run
//   BM_ConfigSave      a console percent: "cfg.ini" read and written on
//                      the service's simulator thread, timed until it has
//                      run
//   BM_GuardedToggle   the trim wheel motor on and off: a test-mode command
//                      to the CAN driver
// No hardware is needed: the driver is not opened, so its commands are
// refused at once, as they are while a device is missing.
//
//   hostnet_dispatch_wait_bench [--benchmark_... options]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hostcore/elec_load_qncan.h"
#include "hostcore/elec_load_thread.h"
#include "hostcore/host_config.h"
#include "hostcore/host_state.h"
#include "hostnet/net_service.h"
#include "vantor/vantor.h"

namespace {

using Clock = std::chrono::steady_clock;

// The simulator start's process work through the link library, as in the host.
class ProcessLink final : public hostnet::SimLink {
 public:
  int SetData(int, double) override { return 0; }
  int SetA2AData(uint32_t, double) override { return 0; }
  int SetGPSDataF(uint32_t, double) override { return 0; }
  int SetGPSDataS(uint32_t, const char*) override { return 0; }
  int FlightPlanLoad(const char*) override { return 0; }
  int RunProcess(const char* path, const char* params, int runType, int showMode) override {
    return TVLVANTOR_RunProcess(path, params, runType, showMode);
  }
  int EndProcessByProcessName(const char*) override { return 0; }
  int FindProcess(const char* name) override {
    uint32_t ids[256];
    return TVLVANTOR_FindProcess(name, ids, 256);
  }
};

class NoAutopilot final : public hostcore::ElecLoadSimLink {
 public:
  void AutopilotOff() override {}
};

struct Rig {
  std::filesystem::path dir;
  std::string config;
  ProcessLink link;
  std::unique_ptr<hostnet::NetService> service;
  std::atomic<int32_t> quit{0};
  std::atomic<uint8_t> model{1};
  hostcore::QncanElecLoadDriver driver;
  NoAutopilot autopilot;
  std::thread thread;
  std::vector<Clock::time_point> passes;  // pass starts, under HostStateLock

  bool Start() {
    dir = std::filesystem::temp_directory_path() / ("dispatch_wait_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    config = (dir / "cfg.ini").string();
    std::ofstream(config) << "[Prepar3D]\r\nPort=16236\r\nPath=/bin/true\r\nParam=\r\n"
                             "[Console]\r\nAileronTrimPercent=50\r\nRudderTrimPercent=50\r\nRudderValuePercent=50\r\n"
                             "[ElecLoadPitchData]\r\nmg=1\r\n";
    hostnet::NetServiceContext c;
    c.lock = &hostcore::HostStateLock();
    c.blocks = &hostcore::HostDeviceBlocks();
    c.shared = &hostnet::HostSharedState();
    c.driver = &hostnet::QncanDeviceDriver();
    c.link = &link;
    c.configFile = config;
    c.configLock = &hostcore::ConfigFileLock();
    c.flightPlanFolder = dir.string();
    service = std::make_unique<hostnet::NetService>(c);
    if (service->StartSimulatorCommands() != 0) return false;

    hostcore::ElecLoadThreadContext ctx = hostcore::HostElecLoadThreadContext(
        quit, model, [](uint8_t*, uint8_t*) {}, driver, autopilot);
    ctx.configFile = config;
    auto blocks = ctx.getDeviceBlock;
    ctx.getDeviceBlock = [this, blocks](uint32_t code, uint32_t size, void* destination, uint8_t* online) {
      if (code == 0x2004) passes.push_back(Clock::now());  // the first read of a pass
      return blocks(code, size, destination, online);
    };
    {
      std::lock_guard<std::recursive_mutex> hold(hostcore::HostStateLock());
      passes.reserve(1 << 20);
    }
    thread = std::thread([ctx]() mutable { hostcore::ElecLoadThread(ctx); });
    // The console in test mode, so that its guarded commands act.
    Dispatch(0x411002, 2);
    const auto until = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < until) {
      std::lock_guard<std::recursive_mutex> hold(hostcore::HostStateLock());
      if (passes.size() > 10) return quit.load() == 0;
    }
    return false;
  }

  void Stop() {
    quit = 1;
    if (thread.joinable()) thread.join();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  void Dispatch(uint32_t code, uint32_t value) {
    service->OnClientData(nullptr, 1, nullptr, code, value, 0, 0, nullptr, 0);
  }

  void ClearPasses() {
    std::lock_guard<std::recursive_mutex> hold(hostcore::HostStateLock());
    passes.clear();
  }

  // The gaps between the passes since ClearPasses, in microseconds, sorted.
  std::vector<double> Gaps() {
    std::vector<Clock::time_point> copy;
    {
      std::lock_guard<std::recursive_mutex> hold(hostcore::HostStateLock());
      copy = passes;
    }
    std::vector<double> gaps;
    for (size_t i = 1; i < copy.size(); ++i)
      gaps.push_back(std::chrono::duration<double, std::micro>(copy[i] - copy[i - 1]).count());
    std::sort(gaps.begin(), gaps.end());
    return gaps;
  }
};

Rig* g_rig = nullptr;

void Report(benchmark::State& state) {
  const std::vector<double> gaps = g_rig->Gaps();
  if (gaps.empty()) return;  // a trial run too short for two passes
  state.counters["passes"] = static_cast<double>(gaps.size() + 1);
  state.counters["gap_p50_us"] = gaps[gaps.size() / 2];
  state.counters["gap_p99_us"] = gaps[std::min(gaps.size() - 1, gaps.size() * 99 / 100)];
  state.counters["gap_max_us"] = gaps.back();
}

// One dispatch per iteration, timed on its own, then a pause of a few passes
// so that each gap shows one dispatch's hold of the lock.
template <typename Fn>
void Each(benchmark::State& state, Fn dispatch) {
  g_rig->ClearPasses();
  for (auto _ : state) {
    const auto start = Clock::now();
    dispatch();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  Report(state);
}

void BM_Idle(benchmark::State& state) {
  Each(state, [] {});
}

void BM_SimulatorStart(benchmark::State& state) {
  Each(state, [] {
    g_rig->Dispatch(0x100001, 0);
    g_rig->service->WaitSimulatorCommands(10000);
  });
}

void BM_ConfigSave(benchmark::State& state) {
  uint32_t percent = 40;
  Each(state, [&] {
    g_rig->Dispatch(0x411019, percent);  // aileron trim percent: a changed value is saved
    g_rig->service->WaitSimulatorCommands(10000);
    percent = percent == 40 ? 41 : 40;
  });
}

void BM_GuardedToggle(benchmark::State& state) {
  uint32_t on = 1;
  Each(state, [&] {
    g_rig->Dispatch(0x411012, on);  // trim wheel motor enable, test mode only
    on ^= 1;
  });
}

BENCHMARK(BM_Idle)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(400);
BENCHMARK(BM_SimulatorStart)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(400);
BENCHMARK(BM_ConfigSave)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(400);
BENCHMARK(BM_GuardedToggle)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(400);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The control-loading thread's named objects stay apart from a running host's.
  const std::string ns = "dwbench" + std::to_string(getpid());
  setenv("FTD_IPC_NAMESPACE", ns.c_str(), 0);

  Rig rig;
  g_rig = &rig;
  if (!rig.Start()) {
    std::fprintf(stderr, "hostnet_dispatch_wait_bench: the control-loading thread did not run\n");
    rig.Stop();
    return 1;
  }
  std::printf("Time: one dispatch. Gaps between the starts of consecutive control-loading passes (1 ms "
              "apart at rest) while each kind of dispatch repeats every 5 ms:\n");
  benchmark::RunSpecifiedBenchmarks();
  rig.Stop();
  benchmark::Shutdown();
  return 0;
}
