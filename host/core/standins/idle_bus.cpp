// VcanIdleBus: serves the USB-CAN adapter stand-in's bus with no device on
// it, until SIGTERM or SIGINT, so that the host can run where no virtual
// cockpit is built.
#include <signal.h>

#include <cstdio>
#include <string>

#include "vcan/bus.h"

int main(int argc, char** argv) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::string error;
  auto bus = vcan::VirtualBus::Listen(argc > 1 ? argv[1] : "", 0, &error);
  if (!bus) {
    std::fprintf(stderr, "VcanIdleBus: %s\n", error.c_str());
    return 1;
  }
  std::printf("VcanIdleBus: bus on %s, no devices\n", bus->Path().c_str());
  std::fflush(stdout);
  int sig = 0;
  sigwait(&set, &sig);
  return 0;
}
