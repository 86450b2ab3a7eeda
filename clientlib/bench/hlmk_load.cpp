// A steady load of clients on a running host, for long runs of the whole
// system (scripts/soak.sh): N clients of the client control library, each
// subscribed to the host's reports as every client is, and the first one
// sending the switch panel's backlight level R times a second (a device
// command that travels host, CAN driver, cockpit). Runs until SIGTERM or
// SIGINT, or for the given seconds; prints one line a minute: commands sent,
// sends refused, clients connected.
//
//   hlmk_load [--host ADDRESS] [--port N] [--clients N] [--rate HZ] [--seconds S]
//
// Defaults 127.0.0.1, 16236, 10 clients, 20 a second, no end.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "helmark/helmark.h"
#include "platform/clock.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnStop(int) { g_stop = 1; }

}  // namespace

int main(int argc, char** argv) {
  std::string host = "127.0.0.1";
  int port = 16236;
  int count = 10;
  int rate = 20;
  double seconds = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string opt = argv[i];
    const char* v = argv[i + 1];
    if (opt == "--host") {
      host = v;
    } else if (opt == "--port") {
      port = std::atoi(v);
    } else if (opt == "--clients") {
      count = std::atoi(v);
    } else if (opt == "--rate") {
      rate = std::atoi(v);
    } else if (opt == "--seconds") {
      seconds = std::atof(v);
    } else {
      argc = -1;
      break;
    }
  }
  if (argc < 0 || (argc % 2) == 0 || count < 1 || rate < 1 || rate > 1000 || port < 1 || port > 65535) {
    std::fprintf(stderr, "usage: hlmk_load [--host ADDRESS] [--port N] [--clients N] [--rate HZ] [--seconds S]\n");
    return 2;
  }
  struct sigaction sa {};
  sa.sa_handler = OnStop;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);

  std::vector<ControlClient*> clients(static_cast<size_t>(count), nullptr);
  for (ControlClient*& c : clients) {
    if (HLMK_Open(&c, host.c_str(), port, HLMK_NO_EVENT) != 0) {
      std::fprintf(stderr, "hlmk_load: cannot open a client\n");
      for (ControlClient*& o : clients) HLMK_Close(&o);
      return 1;
    }
  }
  const uint32_t period = 1000u / static_cast<uint32_t>(rate);
  const uint32_t start = plat::TickCount();
  uint32_t lastReport = start;
  unsigned long sent = 0, refused = 0;
  uint8_t level = 0;
  uint32_t next = start;
  while (g_stop == 0 && (seconds <= 0 || plat::TicksSince(start) < static_cast<uint32_t>(seconds * 1000))) {
    if (HLMK_SetSwitchPanelBacklight(clients[0], level) == 0) {
      ++sent;
    } else {
      ++refused;
    }
    level = static_cast<uint8_t>(level + 7);
    if (plat::TicksSince(lastReport) >= 60000) {
      lastReport = plat::TickCount();
      int connected = 0;
      for (ControlClient* c : clients) connected += HLMK_GetConnectStatus(c) != 0 ? 1 : 0;
      std::printf("hlmk_load: %lu commands sent, %lu refused, %d of %d clients connected\n", sent, refused, connected,
                  count);
      std::fflush(stdout);
    }
    next += period;
    const uint32_t now = plat::TickCount();
    if (static_cast<int32_t>(next - now) > 0) {
      plat::SleepMs(next - now);
    } else {
      next = now;  // late (a stopped process): no burst to catch up
    }
  }
  for (ControlClient*& c : clients) HLMK_Close(&c);
  return 0;
}
