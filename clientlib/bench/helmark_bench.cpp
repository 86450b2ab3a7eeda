// Latency of the road of a client request: Helmark -> the host's network
// service on 127.0.0.1 -> the CAN driver -> the virtual cockpit, with the
// host, the virtual cockpit and the stand-in simulator started as in the
// end-to-end tests (private folders and sockets, ended by their ids).
//
//   CalibrationPoint: HLMK_AirspeedGaugeCalibratePointer from the call to its
//     return (reset, wait for the cleared response byte, point, wait for the
//     gauge's answer to come back through the host's reports).
//   PointerToBus: HLMK_SetAirspeedGaugePointer from the call until the virtual
//     airspeed gauge has the frame with that position (its record is read on
//     one open control connection, polled about every 20 us, so the figures
//     include up to one poll).
//
// The host and the CAN driver work in fixed passes (the driver transmits every
// 5 ms, the host publishes its reports every 50 ms). A closed loop would start
// every call at the same phase of them, so each run is preceded by an untimed
// pause of random length up to one pass.
//
// Each prints p50 and p99 (milliseconds) over its runs as counters.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "helmark_host.h"

namespace {

using benchsupport::ControlLine;
using benchsupport::Percentile;
using BenchClock = std::chrono::steady_clock;

constexpr int kPointTimeout = 10000;  // polls of 1 ms

struct Setup {
  helmarkhost::HelmarkHost env{"hlmk_bench"};
  ControlClient* h = nullptr;
  std::unique_ptr<ControlLine> control;
  std::string error;

  bool Start() {
    if (!env.Start("2007")) return Fail(env.error);
    h = env.h;
    if (!env.BlockReported(helmarkhost::kAirspeedBlock, 90000)) {
      return Fail("the host reports no airspeed gauge:\n" + env.rig.HostOutput());
    }
    control = std::make_unique<ControlLine>(env.rig.Root() + "/run/cockpit.sock");
    if (!control->Ok()) return Fail("no control connection to the virtual cockpit");
    return true;
  }
  bool Fail(std::string why) {
    error = std::move(why);
    return false;
  }
};

Setup* g_setup = nullptr;

// An untimed pause of 0 to maxUs microseconds before a run.
void RandomPause(benchmark::State& state, std::mt19937& random, int maxUs) {
  state.PauseTiming();
  std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, maxUs)(random)));
  state.ResumeTiming();
}

void Report(benchmark::State& state, const std::vector<double>& ms) {
  state.counters["p50_ms"] = Percentile(ms, 0.50);
  state.counters["p99_ms"] = Percentile(ms, 0.99);
  state.counters["max_ms"] = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
  state.counters["runs"] = static_cast<double>(ms.size());
}

void CalibrationPoint(benchmark::State& state) {
  ControlClient* h = g_setup->h;
  std::vector<double> ms;
  ms.reserve(static_cast<std::size_t>(state.max_iterations));
  std::mt19937 random(7);
  for (auto _ : state) {
    RandomPause(state, random, 50000);
    uint8_t response = 0;
    const auto t0 = BenchClock::now();
    const int result = HLMK_AirspeedGaugeCalibratePointer(h, kPointTimeout, &response, 1);
    const auto t1 = BenchClock::now();
    if (result != 0 || response != 1) {
      state.SkipWithError(("calibration point gave " + std::to_string(result) + ", response " +
                           std::to_string(response)).c_str());
      break;
    }
    const double seconds = std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(seconds);
    ms.push_back(seconds * 1000.0);
  }
  Report(state, ms);
}

void PointerToBus(benchmark::State& state) {
  ControlClient* h = g_setup->h;
  ControlLine& control = *g_setup->control;
  std::vector<double> ms;
  ms.reserve(static_cast<std::size_t>(state.max_iterations));
  if (!g_setup->env.AirspeedTestMode(1, 90000)) {
    state.SkipWithError("the gauge's pointer does not follow the pointer command");
    return;
  }
  uint16_t position = 100;
  std::mt19937 random(11);
  for (auto _ : state) {
    RandomPause(state, random, 5000);
    position = static_cast<uint16_t>(position % 60000 + 7);  // differs from the last one
    const std::string expected = "OK " + std::to_string(position);
    const auto t0 = BenchClock::now();
    if (HLMK_SetAirspeedGaugePointer(h, position) != 0) {
      state.SkipWithError("the pointer command was not sent");
      break;
    }
    const auto until = t0 + std::chrono::seconds(10);
    bool seen = false;
    auto t1 = t0;
    while (BenchClock::now() < until) {
      if (control.Ask(helmarkhost::kAirspeedPointerQuery) == expected) {
        t1 = BenchClock::now();
        seen = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    if (!seen) {
      state.SkipWithError("the pointer frame did not reach the virtual gauge within 10 s");
      break;
    }
    const double seconds = std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(seconds);
    ms.push_back(seconds * 1000.0);
  }
  Report(state, ms);
}

BENCHMARK(CalibrationPoint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(PointerToBus)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(500);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Setup setup;
  if (!setup.Start()) {
    std::fprintf(stderr, "helmark_bench: %s\n", setup.error.c_str());
    return 1;
  }
  g_setup = &setup;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_setup = nullptr;
  return 0;
}
