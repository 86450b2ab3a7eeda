// VirtualHidHub: plays HID devices for the HID access library's hub backend
// until it is ended (SIGTERM, SIGINT, or "quit" on its control socket or
// standard input).
//
//   VirtualHidHub [--devices bezels|usb-cockpit|PID,...|none] [--hub PATH] [--control PATH]
//                 [--no-control] [--stdin] [--unplugged] [--print]
//
// --devices usb-cockpit plays the eleven USB cockpit devices, a comma list of
// their product ids (hexadecimal) some of them; --hub names the hub socket (default: FTD_HID_HUB, else
// <runtime folder>/hidhub.sock); --control the control socket (default:
// FTD_HID_HUB_CONTROL, else <runtime folder>/hidhub-control.sock); --stdin
// also takes control commands on standard input and ends at its end;
// --print prints every output report as it arrives.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/line_control.h"
#include "platform/runtime.h"
#include "vhid/cockpit.h"
#include "vhid/control.h"
#include "vhid/hub.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: VirtualHidHub [--devices bezels|usb-cockpit|PID,...|none] [--hub PATH] [--control PATH]\n"
               "                     [--no-control]"
               " [--stdin] [--unplugged] [--print]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  plat::StandinOptions opt;
  opt.first = "bezels";
  if (!plat::ParseStandinOptions(argc, argv, "--devices", "--hub", &opt)) return Usage();
  const std::string& preset = opt.first;
  const std::string& hubPath = opt.second;
  std::string controlPath = opt.controlPath;
  const bool control = opt.control;
  const bool readStdin = opt.readStdin;
  const bool plugged = opt.plugged;
  const bool print = opt.print;
  const auto devices = vhid::PresetDevices(preset);
  const auto cockpit = devices ? std::nullopt : vhid::CockpitSelection(preset);
  if (!devices && !cockpit) {
    std::fprintf(stderr, "VirtualHidHub: unknown device set \"%s\"\n", preset.c_str());
    return 2;
  }
  if (controlPath.empty()) controlPath = vhid::DefaultControlPath();

  // Signals are taken by the main thread alone.
  const sigset_t stop = plat::BlockStopSignals();

  plat::EnsureRuntimeDir();
  std::string error;
  std::unique_ptr<vhid::Hub> hub = vhid::Hub::Listen(hubPath, &error);
  if (!hub) {
    std::fprintf(stderr, "VirtualHidHub: the hub cannot listen: %s\n", error.c_str());
    return 1;
  }
  if (devices)
    for (const auto& d : *devices) hub->Add(d, plugged);
  if (cockpit)
    for (uint16_t pid : *cockpit) vhid::AddCockpitDevice(*hub, pid, plugged);
  if (print)
    hub->SetOutputHook([](const vhid::OutputRecord& r) {
      std::printf("> %s\n", vhid::RecordLine(r).c_str());
      std::fflush(stdout);
    });
  vhid::Hub* raw = hub.get();
  return plat::ServeUntilStopped(
      stop, [raw](std::string_view line, bool* quit) { return vhid::RunControl(*raw, line, quit); },
      control ? controlPath : std::string(), readStdin, "VirtualHidHub",
      "VirtualHidHub: " + std::to_string(hub->Devices().size()) + " devices on " + hub->Path() + ", control " +
          (control ? controlPath : std::string("off")),
      [&] { hub.reset(); });
}
