// SimDigestView: a reader of the host's simulator digest mapping. Prints the
// whole state once, then one line for each change: a simulator flag turning,
// the bridge's G1000 program or a G1000 bezel coming or going, devices coming
// online or going.
//
//   SimDigestView [--seconds N]   (default: until ended)
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "hostcore/host_globals.h"
#include "platform/shared_memory.h"

namespace {

// Entry i names the device whose online byte is kDigestFirstOnline + i, so the order must follow
// kDigestOnlineDevices: entry 3, the yoke, is read from byte 66.
const char* const kNames[] = {
    "switch panel", "throttle panel", "breaker panel", "yoke", "rudder", "trim", "console",
    "warning panel", "altimeter", "attitude", "airspeed", "compass", "digital clock", "fuel",
    "fuel flow", "temp/press", "pull ammeter", "turn coordinator", "heading", "VOR 1", "VOR 2",
    "ADF", "vertical speed", "tachometer", "KMA 26", "KX 155A", "KX 155A 2", "KR 87", "KT 76C",
    "KAP 140", "KN 62A", "Bell 206 yoke", "Bell 206 rudder", "Bell 206 pitch lever", "DA40NG",
    "DA42NG"};
// Checks the count only; two swapped names would still compile and label the wrong devices.
static_assert(sizeof(kNames) / sizeof(kNames[0]) == hostcore::kDigestOnlineDevices.size());

struct Flag {
  const char* name;
  std::size_t byte;
};
// Both printers walk this table, so a new row appears in the opening state and in the change
// lines, in table order.
const Flag kFlags[] = {
    {"Prepar3D", hostcore::kDigestPrepar3dRunning}, {"ready", hostcore::kDigestSimReady},
    {"running", hostcore::kDigestSimRunning},       {"paused", hostcore::kDigestSimPaused},
    {"G1000 program", hostcore::kDigestBridgeG1000},   {"PFD bezel", hostcore::kDigestPfdConnected},
    {"MFD bezel", hostcore::kDigestMfdConnected},      {"audio panel", hostcore::kDigestAudioConnected}};

// The whole state once, at the start.
void PrintAll(const uint8_t* d) {
  using namespace hostcore;
  int online = 0;
  std::string names;
  for (std::size_t i = 0; i < kDigestOnlineDevices.size(); ++i) {
    if (d[kDigestFirstOnline + i] != 0) {
      ++online;
      if (!names.empty()) names += ", ";
      names += kNames[i];
    }
  }
  std::string flags;
  for (const Flag& f : kFlags) flags += std::string(f.name) + "=" + std::to_string(d[f.byte]) + " ";
  std::printf("digest: %sonline=%d%s%s\n", flags.c_str(), online, online ? ": " : "", names.c_str());
  std::fflush(stdout);
}

// What changed since `before`: flags turning, devices coming online or going.
void PrintChanges(const uint8_t* before, const uint8_t* d) {
  using namespace hostcore;
  std::string line;
  for (const Flag& f : kFlags) {
    if (before[f.byte] != d[f.byte]) {
      line += std::string(line.empty() ? "" : ", ") + f.name + " " + std::to_string(before[f.byte]) + " -> " +
              std::to_string(d[f.byte]);
    }
  }
  // Builds on the flag part already in line. If paused turns on and the yoke arrives as the only
  // device, the output is "digest: paused 0 -> 1; online: yoke (1 online)".
  std::string came, went;
  int online = 0;
  for (std::size_t i = 0; i < kDigestOnlineDevices.size(); ++i) {
    const uint8_t was = before[kDigestFirstOnline + i];
    const uint8_t is = d[kDigestFirstOnline + i];
    if (is != 0) ++online;
    // Devices compare as zero or not zero, so a byte going from 1 to 2 is no change here, while a
    // flag's raw values are compared and printed.
    if ((was != 0) == (is != 0)) continue;
    std::string& list = is != 0 ? came : went;
    list += std::string(list.empty() ? "" : ", ") + kNames[i];
  }
  if (!came.empty()) line += std::string(line.empty() ? "" : "; ") + "online: " + came;
  if (!went.empty()) line += std::string(line.empty() ? "" : "; ") + "offline: " + went;
  if (line.empty()) return;  // bytes the view does not show
  std::printf("digest: %s (%d online)\n", line.c_str(), online);
  std::fflush(stdout);
}

std::atomic<bool> gStop{false};
// Only stores the flag; the loops in main poll it, so the program ends after the current sleep and
// not inside the handler.
extern "C" void OnStop(int) { gStop = true; }

}  // namespace

int main(int argc, char** argv) {
  double seconds = -1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      // Text that is not a number gives 0, which ends the run at the first expiry check. A last
      // argument of --seconds without a value falls to the usage message and exit code 2.
      seconds = std::atof(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: SimDigestView [--seconds N]\n");
      return 2;
    }
  }
  // SIGTERM and SIGINT end it as its time does: the mapping is closed.
  std::signal(SIGTERM, OnStop);
  std::signal(SIGINT, OnStop);
  const auto start = std::chrono::steady_clock::now();
  auto expired = [&] {
    // A negative value, the default, means no time limit; only a signal then ends the run.
    return gStop.load() || (seconds >= 0 && std::chrono::steady_clock::now() - start >
                                                 std::chrono::duration<double>(seconds));
  };
  plat::SharedMemory digest;
  // Retries every 100 ms, so the viewer may be started before the host. Opening comes before the
  // expiry check, so even a limit of 0 prints the state once when the mapping exists.
  while (!digest.Open(hostcore::kSimDigestMappingName, hostcore::kSimDigestSize)) {
    if (expired()) {
      std::printf("digest: no mapping\n");
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  uint8_t last[hostcore::kSimDigestSize];
  uint8_t now[hostcore::kSimDigestSize];
  std::memcpy(last, digest.Bytes(), sizeof last);
  PrintAll(last);
  while (!expired()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Works on a private copy, so the comparison, the printed line and the next baseline all use
    // the same bytes even if the host writes meanwhile. A value that turns and returns between two
    // samples goes unseen.
    std::memcpy(now, digest.Bytes(), sizeof now);
    if (std::memcmp(now, last, sizeof now) != 0) {
      PrintChanges(last, now);
      // Taken over even when PrintChanges printed nothing, so a change in bytes that are not shown
      // is not compared again on each round.
      std::memcpy(last, now, sizeof now);
    }
  }
  return 0;
}
