// VirtualCockpit: plays a cockpit's CAN devices on the virtual bus of adapter
// 0 until it is ended (SIGTERM, SIGINT, or "quit" on its control socket or
// standard input).
//
//   VirtualCockpit [--cockpit c172|c172cl|da40ng|da42ng|bell206|all|CODES]
//                  [--bus PATH] [--control PATH] [--no-control] [--stdin]
//                  [--unplugged] [--print]
//
// --bus names the bus socket (default: FTD_CAN_BUS, else
// <runtime folder>/vcan0.sock); --control the control socket (default:
// FTD_COCKPIT_CONTROL, else <runtime folder>/cockpit.sock); --stdin also
// takes control commands on standard input and ends at its end; --print
// prints every command a device takes as it arrives.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "cockpit/cockpit.h"
#include "cockpit/control.h"
#include "platform/line_control.h"
#include "vcan/bus.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: VirtualCockpit [--cockpit c172|c172cl|da40ng|da42ng|bell206|all|CODES] [--bus PATH]\n"
               "                      [--control PATH] [--no-control] [--stdin] [--unplugged] [--print]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  plat::StandinOptions opt;
  opt.first = "c172";
  if (!plat::ParseStandinOptions(argc, argv, "--cockpit", "--bus", &opt)) return Usage();
  const std::string& cockpitSpec = opt.first;
  const std::string& busPath = opt.second;
  std::string controlPath = opt.controlPath;
  const bool control = opt.control;
  const bool readStdin = opt.readStdin;
  const bool plugged = opt.plugged;
  const bool print = opt.print;
  const auto codes = cockpit::CockpitDevices(cockpitSpec);
  if (!codes) {
    std::fprintf(stderr, "VirtualCockpit: unknown cockpit or device code \"%s\"\n", cockpitSpec.c_str());
    return 2;
  }
  if (controlPath.empty()) controlPath = cockpit::DefaultControlPath();

  // Signals are taken by the main thread alone.
  const sigset_t stop = plat::BlockStopSignals();

  std::string error;
  std::unique_ptr<vcan::VirtualBus> bus = vcan::VirtualBus::Listen(busPath, 0, &error);
  if (!bus) {
    std::fprintf(stderr, "VirtualCockpit: the bus cannot listen: %s\n", error.c_str());
    return 1;
  }
  bus->CollectSent(false);  // the cockpit keeps its own record
  auto vc = std::make_unique<cockpit::VirtualCockpit>(*bus, *codes, plugged);
  if (print)
    vc->SetOutputHook([](const cockpit::OutputRecord& r) {
      std::printf("> %s\n", cockpit::RecordLine(r).c_str());
      std::fflush(stdout);
    });
  cockpit::VirtualCockpit* raw = vc.get();
  return plat::ServeUntilStopped(
      stop, [raw](std::string_view line, bool* quit) { return cockpit::RunControl(*raw, line, quit); },
      control ? controlPath : std::string(), readStdin, "VirtualCockpit",
      "VirtualCockpit: " + std::to_string(codes->size()) + " devices on bus " + bus->Path() + ", control " +
          (control ? controlPath : std::string("off")),
      [&] {
        vc.reset();
        bus.reset();
      });
}
