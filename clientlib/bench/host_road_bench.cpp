// Figures of the whole host on this machine, with the host, the virtual
// cockpit and the stand-in simulator started as in the end-to-end tests
// (private folders and sockets, stopped by their ids at the end).
//
//   host_road_bench cpu [seconds]
//     The host's CPU share (percent of one core, all its threads) with the
//     full C172 cockpit and the simulator: at rest without clients, with 20
//     clients of the client control library subscribed to its reports, and
//     with the simulator moving (airspeed, altitude and heading changed 30
//     times a second on the simulator's control socket). Each figure comes
//     with the host's wake-ups a second (which a loaded machine does not
//     change as it does CPU time) and the same two figures for each thread
//     that costs, by its name.
//
//   host_road_bench idle [seconds]
//     The host's CPU share with the full C172 cockpit and no simulator (it
//     looks for the simulator every 50 ms then) and, where the bridge is
//     built, the bridge's at rest: the host rig with the three bezels on the
//     virtual HID hub, no G1000 program running (it looks for both every
//     50 ms).
//
//   host_road_bench latency [samples] [frame rate...]
//     The road from the simulator to the needle: a simulator variable set on
//     the stand-in (indicated airspeed) until the virtual airspeed gauge has
//     the new pointer position, at a random phase of the simulator's frames
//     and the driver's transmit passes. p50 and p99 for each frame rate of the
//     stand-in (FTD_SIM_FRAME_RATE; default 30 and 60).
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "helmark/helmark.h"
#include "helmark_host.h"
#include "platform/event.h"
#ifdef HOST_ROAD_BRIDGE
#include "bridgetesting/bridge_rig.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;
using benchsupport::ControlLine;
using benchsupport::Percentile;

// One thread of a process as /proc shows it: its name, CPU time (user +
// system, clock ticks) and the times it gave up the processor (a wake-up
// follows each).
struct ThreadSample {
  std::string name;
  unsigned long long ticks = 0;
  unsigned long long switches = 0;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every thread of `pid` by its id.
std::map<long, ThreadSample> SampleThreads(pid_t pid) {
  std::map<long, ThreadSample> out;
  const std::string task = "/proc/" + std::to_string(pid) + "/task";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(task, ec)) {
    const std::string dir = entry.path().string();
    const std::string stat = ReadFile(dir + "/stat");
    const auto open = stat.find('(');
    const auto close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    ThreadSample t;
    t.name = stat.substr(open + 1, close - open - 1);
    std::istringstream fields(stat.substr(close + 2));
    std::string f;
    // Fields after the name: state is field 3; utime 14 and stime 15.
    for (int i = 3; i <= 15 && fields >> f; ++i) {
      if (i == 14 || i == 15) t.ticks += std::stoull(f);
    }
    std::istringstream status(ReadFile(dir + "/status"));
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
        t.switches += std::stoull(line.substr(line.find(':') + 1));
    }
    out[std::stol(entry.path().filename().string())] = t;
  }
  return out;
}

// The process's share of one core over `seconds` (percent) and its wake-ups
// a second, then the same for each of its threads (busiest first). Wake-ups
// do not depend on the machine's load as CPU time does.
double CpuShare(pid_t pid, double seconds, const char* what, const char* who = "host") {
  const auto before = SampleThreads(pid);
  const auto t0 = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const auto after = SampleThreads(pid);
  const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  const double tick = static_cast<double>(::sysconf(_SC_CLK_TCK));
  struct Row {
    std::string name;
    long tid;
    double share, wakes;
  };
  std::vector<Row> rows;
  double share = 0, wakes = 0;
  for (const auto& [tid, a] : after) {
    const auto b = before.find(tid);
    const ThreadSample zero;
    const ThreadSample& s = b == before.end() ? zero : b->second;
    Row r{a.name, tid, 100.0 * static_cast<double>(a.ticks - s.ticks) / tick / wall,
          static_cast<double>(a.switches - s.switches) / wall};
    share += r.share;
    wakes += r.wakes;
    rows.push_back(r);
  }
  std::printf("%s CPU %s %.1f %% of a core, %.0f wake-ups a second\n", who, what, share, wakes);
  std::sort(rows.begin(), rows.end(), [](const Row& x, const Row& y) {
    return x.share != y.share ? x.share > y.share : x.wakes > y.wakes;
  });
  int quiet = 0;
  double quietShare = 0, quietWakes = 0;
  for (const Row& r : rows) {
    if (r.share < 0.1 && r.wakes < 5) {
      ++quiet;
      quietShare += r.share;
      quietWakes += r.wakes;
      continue;
    }
    std::printf("    %-16s %6ld  %5.2f %%  %6.0f wake-ups/s\n", r.name.c_str(), r.tid, r.share, r.wakes);
  }
  if (quiet > 0) std::printf("    %d other threads   %5.2f %%  %6.0f wake-ups/s\n", quiet, quietShare, quietWakes);
  std::fflush(stdout);
  return share;
}

// The C172 cockpit's gauges take power from the battery master.
bool BatteryOn(hostrig::HostRig& rig) {
  return rig.Cockpit("set 2001 2102 1").value_or("").rfind("OK", 0) == 0;
}

bool WaitSimReady(helmarkhost::HelmarkHost& env) {
  return env.BlockReported(helmarkhost::kAirspeedBlock, 90000);
}

int Cpu(double seconds) {
  helmarkhost::HelmarkHost env("hostcpu");
  if (!env.Start("c172")) {
    std::fprintf(stderr, "%s\n", env.error.c_str());
    return 1;
  }
  hostrig::HostProcess* host = env.rig.LastHost();
  if (!WaitSimReady(env) || !BatteryOn(env.rig)) {
    std::fprintf(stderr, "the host does not report the cockpit:\n%s\n", env.rig.HostOutput().c_str());
    return 1;
  }
  // The measuring client goes, so that the first figure has none.
  HLMK_Close(&env.h);
  std::this_thread::sleep_for(std::chrono::seconds(3));
  CpuShare(host->Pid(), seconds, "at rest (C172 cockpit, simulator, no clients):");

  std::vector<ControlClient*> clients(20, nullptr);
  std::vector<std::unique_ptr<plat::Event>> connected;
  for (ControlClient*& c : clients) {
    connected.push_back(std::make_unique<plat::Event>(true, false));
    HLMK_Open(&c, "127.0.0.1", env.rig.Port(), connected.back().get());
  }
  for (auto& e : connected) {
    if (!e->Wait(30000)) {
      std::fprintf(stderr, "a client did not connect\n");
      return 1;
    }
  }
  std::this_thread::sleep_for(std::chrono::seconds(3));
  CpuShare(host->Pid(), seconds, "with 20 subscribed clients:                   ");

  std::atomic<bool> stop{false};
  std::thread mover([&] {
    simstandin::SimControl sim;
    if (!sim.Connect(env.rig.Run() + "/simctl.sock", 10000)) return;
    int k = 0;
    while (!stop) {
      const double t = k++ / 30.0;
      sim.Ok("set \"AIRSPEED INDICATED\" knots " + std::to_string(100 + 20 * std::sin(t)));
      sim.Ok("set \"INDICATED ALTITUDE\" feet " + std::to_string(3000 + 500 * std::sin(t / 3)));
      sim.Ok("set \"PLANE HEADING DEGREES MAGNETIC\" degrees " + std::to_string(std::fmod(10 * t, 360.0)));
      std::this_thread::sleep_for(std::chrono::milliseconds(33));
    }
  });
  std::this_thread::sleep_for(std::chrono::seconds(2));
  CpuShare(host->Pid(), seconds, "with 20 clients and the simulator moving:     ");
  stop = true;
  mover.join();
  for (ControlClient*& c : clients) HLMK_Close(&c);
  return 0;
}

int Idle(double seconds) {
  {
    hostrig::HostRig rig("hostidle");
    if (!rig.StartCockpit("c172")) {
      std::fprintf(stderr, "the virtual cockpit did not start\n");
      return 1;
    }
    hostrig::HostProcess& host = rig.StartHost();
    ControlClient* client = nullptr;
    plat::Event connected(true, false);
    if (HLMK_Open(&client, "127.0.0.1", rig.Port(), &connected) != 0 || !connected.Wait(90000)) {
      std::fprintf(stderr, "no connection to the host:\n%s\n", rig.HostOutput().c_str());
      HLMK_Close(&client);
      return 1;
    }
    HLMK_Close(&client);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    CpuShare(host.Pid(), seconds, "with the C172 cockpit and no simulator:       ");
  }
#ifdef HOST_ROAD_BRIDGE
  bridgerig::BridgeRig rig("bridgeidle");
  if (!rig.Start()) {
    std::fprintf(stderr, "%s\n", rig.Failure().c_str());
    return 1;
  }
  std::this_thread::sleep_for(std::chrono::seconds(3));
  CpuShare(rig.BridgePid(), seconds, "at rest (three bezels on the hub, no G1000 program):", "bridge");
#endif
  return 0;
}

int Latency(int samples, int frameRate) {
  setenv("FTD_SIM_FRAME_RATE", std::to_string(frameRate).c_str(), 1);
  helmarkhost::HelmarkHost env("hostroad");
  if (!env.Start("2001,2007")) {
    std::fprintf(stderr, "%s\n", env.error.c_str());
    return 1;
  }
  if (!WaitSimReady(env) || !BatteryOn(env.rig)) {
    std::fprintf(stderr, "the host does not report the cockpit:\n%s\n", env.rig.HostOutput().c_str());
    return 1;
  }
  ControlLine gauge(env.rig.Run() + "/cockpit.sock");
  simstandin::SimControl sim;
  if (!gauge.Ok() || !sim.Connect(env.rig.Run() + "/simctl.sock", 10000)) {
    std::fprintf(stderr, "no control connection\n");
    return 1;
  }
  // The gauge takes power with the battery: its needle leaves zero.
  sim.Ok("set \"AIRSPEED INDICATED\" knots 100");
  const auto powered = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < powered) {
    const std::string now = gauge.Ask(helmarkhost::kAirspeedPointerQuery);
    if (now.rfind("OK ", 0) == 0 && now != "OK 0") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Two speeds far apart: each sample moves the needle.
  const double speeds[2] = {60, 120};
  std::string pointer[2];
  for (int i = 0; i < 2; ++i) {
    sim.Ok("set \"AIRSPEED INDICATED\" knots " + std::to_string(speeds[i]));
    std::string last, now;
    const auto until = Clock::now() + std::chrono::seconds(30);
    // Settled: the same answer for half a second.
    auto stableSince = Clock::now();
    while (Clock::now() < until) {
      now = gauge.Ask(helmarkhost::kAirspeedPointerQuery);
      if (now != last) {
        last = now;
        stableSince = Clock::now();
      } else if (Clock::now() - stableSince > std::chrono::milliseconds(500)) {
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pointer[i] = last;
  }
  if (pointer[0] == pointer[1] || pointer[0].rfind("OK", 0) != 0) {
    std::fprintf(stderr, "the airspeed needle does not follow the simulator (%s, %s)\n", pointer[0].c_str(),
                 pointer[1].c_str());
    return 1;
  }
  std::mt19937 random(static_cast<unsigned>(frameRate));
  std::vector<double> ms;
  int at = 1;  // the needle shows speeds[1] now
  for (int n = 0; n < samples; ++n) {
    // A random phase against the frames (up to two frames) and the passes.
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, 2000000 / frameRate)(random)));
    const int to = 1 - at;
    const auto t0 = Clock::now();
    sim.Ok("set \"AIRSPEED INDICATED\" knots " + std::to_string(speeds[to]));
    bool seen = false;
    while (Clock::now() - t0 < std::chrono::seconds(5)) {
      if (gauge.Ask(helmarkhost::kAirspeedPointerQuery) == pointer[to]) {
        seen = true;
        break;
      }
    }
    if (!seen) {
      std::fprintf(stderr, "the needle did not reach %s within 5 s\n", pointer[to].c_str());
      return 1;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    at = to;
  }
  std::printf("simulator to needle at %d frames a second: p50 %.1f ms, p99 %.1f ms (%d samples; one frame %.1f ms)\n",
              frameRate, Percentile(ms, 0.50), Percentile(ms, 0.99), samples, 1000.0 / frameRate);
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "cpu") return Cpu(argc > 2 ? std::atof(argv[2]) : 60.0);
  if (mode == "idle") return Idle(argc > 2 ? std::atof(argv[2]) : 60.0);
  if (mode == "latency") {
    const int samples = argc > 2 ? std::atoi(argv[2]) : 300;
    std::vector<int> rates;
    for (int i = 3; i < argc; ++i) rates.push_back(std::atoi(argv[i]));
    if (rates.empty()) rates = {30, 60};
    for (int rate : rates) {
      if (int rc = Latency(samples, rate); rc != 0) return rc;
    }
    return 0;
  }
  std::fprintf(stderr, "usage: host_road_bench cpu [seconds] | idle [seconds] | latency [samples] [frame rate...]\n");
  return 2;
}
