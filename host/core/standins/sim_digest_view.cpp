// SimDigestView: a reader of the host's simulator digest mapping. Prints one
// line whenever the digest changes: the simulator flags and the devices that
// are online.
//
//   SimDigestView [--seconds N]   (default: until ended)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "hostcore/host_globals.h"
#include "platform/shared_memory.h"

namespace {

const char* const kNames[] = {
    "switch panel", "throttle panel", "breaker panel", "yoke", "rudder", "trim", "console",
    "warning panel", "altimeter", "attitude", "airspeed", "compass", "digital clock", "fuel",
    "fuel flow", "temp/press", "pull ammeter", "turn coordinator", "heading", "VOR 1", "VOR 2",
    "ADF", "vertical speed", "tachometer", "KMA 26", "KX 155A", "KX 155A 2", "KR 87", "KT 76C",
    "KAP 140", "KN 62A", "Bell 206 yoke", "Bell 206 rudder", "Bell 206 pitch lever", "DA40NG",
    "DA42NG"};
static_assert(sizeof(kNames) / sizeof(kNames[0]) == hostcore::kDigestOnlineDevices.size());

void Print(const uint8_t* d) {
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
  std::printf("digest: Prepar3D=%d ready=%d running=%d paused=%d G1000 program=%d online=%d%s%s\n",
              d[kDigestPrepar3dRunning], d[kDigestSimReady], d[kDigestSimRunning], d[kDigestSimPaused],
              d[kDigestBridgeG1000], online, online ? ": " : "", names.c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = -1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: SimDigestView [--seconds N]\n");
      return 2;
    }
  }
  const auto start = std::chrono::steady_clock::now();
  auto expired = [&] {
    return seconds >= 0 &&
           std::chrono::steady_clock::now() - start > std::chrono::duration<double>(seconds);
  };
  plat::SharedMemory digest;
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
  Print(last);
  while (!expired()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::memcpy(now, digest.Bytes(), sizeof now);
    if (std::memcmp(now, last, sizeof now) != 0) {
      std::memcpy(last, now, sizeof now);
      Print(now);
    }
  }
  return 0;
}
