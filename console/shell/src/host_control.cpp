/*
 * Ends, configures and starts the host program and the G1000 bridge, and opens the client
 * connection to the host. Both start methods end old processes first, and the ports are written to
 * the ini files before the connection is opened or the bridge started. StartHostServer only
 * watches the client, so its wait succeeds only if the connection is opened elsewhere, as
 * ConnectHost does. Stopping() is asked between the steps so that a shutdown cuts the work short.
 */
#include "skelvar/host_control.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/ini_file.h"
#include "skelvar/host_client.h"
#include "skelvar/settings.h"

namespace skelvar {

namespace {

// Windows error numbers a start may answer with, in words for the log.
const char* StartErrorText(int code) {
  switch (code) {
    case 2: return "file not found";
    case 3: return "folder not found";
    case 5: return "access denied";
    case 193: return "not a program";
    default: return "start failed";
  }
}

}  // namespace

std::string HostControl::HostAddress() const {
  std::string address = d_.hostAddress ? d_.hostAddress() : std::string();
  // A missing, empty or wildcard address means the host runs here, so loopback is used.
  if (address.empty() || address == "0.0.0.0") address = "127.0.0.1";
  return address;
}

std::string HostControl::HostProgramPath(uint8_t variant) const {
  if (variant == 0) return d_.paths.Program(kHostUsbProgram);
  if (variant == 1) return d_.paths.Program(kHostCanProgram);
  // Variants other than 0 and 1 give an empty path, which StartHostServer must test before
  // starting anything.
  return std::string();
}

bool HostControl::EndAll(std::initializer_list<const char*> names) {
  // Each pass looks first, then asks all the names to end and waits 100 ms. True comes as soon as
  // a look finds none running.
  for (int pass = 0; pass < kEndPasses; ++pass) {
    bool running = false;
    for (const char* name : names) running = running || !d_.processes.FindByName(name).empty();
    if (!running) return true;
    for (const char* name : names) d_.processes.EndByName(name);
    d_.clock.SleepMs(100);
    if (Stopping()) return false;
  }
  // The last pass ended with a sleep, so one more look decides whether its request worked.
  for (const char* name : names) {
    if (!d_.processes.FindByName(name).empty()) {
      std::fprintf(stderr, "Skelvar: %s still runs after %d attempts to end it\n", name, kEndPasses);
      return false;
    }
  }
  return true;
}

bool HostControl::ConnectHost(uint16_t port) {
  if (Stopping()) return false;
  const std::string address = HostAddress();
  const std::string portText = std::to_string(port);
  // The library closes an open connection first (waiting for calls in flight).
  d_.client.Close();
  // The file gets the same port that Open uses below, so the two agree.
  UpdateIniFile(d_.paths.File(kHostConfigFile), {{"Prepar3D", "Port", portText}});
  const int r = d_.client.Open(address, port);
  if (r != 0) {
    char text[64];
    std::snprintf(text, sizeof text, "HLMK_Open Error(%d),exit now!", r);
    d_.confirmer.Tell(text, "error");
    return false;
  }
  return true;
}

void HostControl::StartHostServer() {
  if (Stopping()) return;
  EndAll({kHostCanProcess, kHostUsbProcess});
  // EndAll returns false for a stop as well as for a survivor, so the stop is asked for
  // separately.
  if (Stopping()) return;
  const uint8_t variant = d_.settings.hostVariant();
  const std::string path = HostProgramPath(variant);
  char text[600];
  if (path.empty()) {
    // No program for this variant: nothing to start and nothing to wait for.
    const std::string shown = d_.paths.Program("Strandel/") + "(host variant " + std::to_string(variant) + ")";
    std::snprintf(text, sizeof text, "Path:%s. Strandel Failed to start,Please recreate the", shown.c_str());
    std::fprintf(stderr, "Skelvar: host variant %u names no host program\n", static_cast<unsigned>(variant));
    d_.confirmer.Tell(text, "error");
    return;
  }
  // If a process of this file name survived EndAll, nothing is started and 0 comes back. A failed
  // start is logged here, and the wait below still runs.
  const int started = d_.processes.StartUnlessRunning(path);
  if (started != 0) {
    std::fprintf(stderr, "Skelvar: cannot start %s: error %d (%s)\n", path.c_str(), started,
                 StartErrorText(started));
  }
  int waited = 0;
  for (;;) {
    if (d_.client.IsOpen() && d_.client.ConnectStatus() != 0) return;
    d_.clock.SleepMs(100);
    if (Stopping()) return;
    // Counts the sleeps, not the time spent in the status calls. The test is "greater than", so a
    // limit of 1000 would show the box at 1100.
    waited += 100;
    if (waited > kConnectWaitMs) {
      std::snprintf(text, sizeof text, "Path:%s. Strandel Failed to start,Please recreate the", path.c_str());
      d_.confirmer.Tell(text, "error");
      return;
    }
  }
}

void HostControl::StartG1000Bridge(uint16_t port) {
  if (Stopping()) return;
  EndAll({kBridgeProcess});
  if (Stopping()) return;
  // Written after the old bridge was told to end and before the new one starts, so the new one
  // finds the current port and address.
  UpdateIniFile(d_.paths.File(kBridgeConfigFile),
                {{"Flight1", "Port", std::to_string(port)}, {"Flight1", "HostIp", HostAddress()}});
  const std::string path = d_.paths.Program(kBridgeProgram);
  // Start and not StartUnlessRunning: a surviving bridge does not prevent a new one. A failure is
  // only logged, with no box and no wait for a connection.
  const int started = d_.processes.Start(path);
  if (started != 0) {
    std::fprintf(stderr, "Skelvar: cannot start %s: error %d (%s)\n", path.c_str(), started,
                 StartErrorText(started));
  }
}

}  // namespace skelvar
