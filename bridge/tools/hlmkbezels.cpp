// hlmkbezels: what a client of the host sees of the G1000 bezels, through
// libHelmark.so: each unit's connected bit and key bytes, the avionics
// dimmer of the switch panel and whether the bridge's G1000 program runs.
// Connects, waits for the host's reports, prints one line and ends.
//
//   hlmkbezels [--host ADDRESS] [--port N]   (default 127.0.0.1, 16236)
//
// Exit code 0, or 1 when the host could not be reached within 10 s.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "helmark/helmark.h"
#include "platform/clock.h"

namespace {

constexpr uint32_t kConnectWaitMs = 10000;
constexpr uint32_t kReportWaitMs = 1500;

std::string Unit(ControlClient* client, const char* name, int type, size_t keyFrom, size_t keyCount) {
  std::vector<uint8_t> r(72);
  if (HLMK_GetHardwareData(client, type, r.data(), static_cast<unsigned>(r.size())) != 0) return name;
  std::string s = std::string(name) + ((r[48] & 1) != 0 ? " connected" : " not connected");
  s += " mode " + std::to_string(r[44]) + ", keys";
  char hex[4];
  for (size_t i = keyFrom; i < keyFrom + keyCount; ++i) {
    std::snprintf(hex, sizeof hex, " %02X", i == 48 ? r[i] & 0xFE : r[i]);
    s += hex;
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  std::string host = "127.0.0.1";
  int port = 16236;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--host") == 0 && i + 1 < argc) {
      host = argv[++i];
    } else if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
      port = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: hlmkbezels [--host ADDRESS] [--port N]\n");
      return 2;
    }
  }
  ControlClient* client = nullptr;
  if (HLMK_Open(&client, host.c_str(), port, HLMK_NO_EVENT) != 0) {
    std::printf("client: cannot open\n");
    return 1;
  }
  const uint32_t start = plat::TickCount();
  while (HLMK_GetConnectStatus(client) == 0 && plat::TicksSince(start) < kConnectWaitMs) plat::SleepMs(50);
  if (HLMK_GetConnectStatus(client) == 0) {
    std::printf("client: host %s:%d not reached\n", host.c_str(), port);
    HLMK_Close(&client);
    return 1;
  }
  plat::SleepMs(kReportWaitMs);  // the subscriptions' first reports
  std::vector<uint8_t> sw(60);
  HLMK_GetHardwareData(client, 1001, sw.data(), static_cast<unsigned>(sw.size()));
  std::printf("client: %s; %s; %s; dimmer %u; G1000 program %s\n", Unit(client, "PFD", 1035, 48, 5).c_str(),
              Unit(client, "MFD", 1036, 48, 5).c_str(), Unit(client, "audio panel", 1037, 48, 3).c_str(),
              unsigned(sw[58] | (sw[59] << 8)), HLMK_GetF1G1000RunStatus(client) != 0 ? "running" : "not running");
  std::fflush(stdout);
  HLMK_Close(&client);
  return 0;
}
