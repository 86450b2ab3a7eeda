/*
 * Loads the console's settings, decides whether this start is an automatic one, and brings up the
 * connections for the computer's network role. PrepareStart fills the settings that EndAutoStart
 * and StartByNetworkRole work from, so it has to run first. Auto-start is kept both in the saved
 * settings and in the host's ini file; the host branch of PrepareStart and EndAutoStart write
 * both.
 */
#include "skelvar/startup.h"

#include <cstdio>
#include <cstring>

#include "common/ini_file.h"
#include "platform/shared_memory.h"
#include "skelvar/host_control.h"
#include "skelvar/peer_link_api.h"
#include "skelvar/ports.h"
#include "skelvar/settings.h"

namespace skelvar {

// Swaps a ".lock" ending for ".show", so "x.lock" gives "x.show"; a path without that ending just
// gets ".show" added.
std::string ConsoleShowSocketPath() {
  std::string path = plat::SingleInstanceLock::LockFilePath(kConsoleInstanceName);
  const std::string lock = ".lock";
  if (path.size() > lock.size() && path.compare(path.size() - lock.size(), lock.size(), lock) == 0) {
    path.resize(path.size() - lock.size());
  }
  return path + ".show";
}

// Each byte is printed in decimal without padding, highest first, so 0x01030400 becomes "1340" and
// passes.
bool InterfaceVersionOk(uint32_t version) {
  char text[64];
  std::snprintf(text, sizeof text, "%d%d%d%d", static_cast<int>((version >> 24) & 0xFF),
                static_cast<int>((version >> 16) & 0xFF), static_cast<int>((version >> 8) & 0xFF),
                static_cast<int>(version & 0xFF));
  return std::strncmp(text, "1340", 4) == 0;
}

namespace {
void SetAutoRun(const ConsolePaths& paths, const char* value) {
  UpdateIniFile(paths.File(kHostConfigFile), {{"Prepar3D", "AutoRun", value}});
}
}  // namespace

bool PrepareStart(const StartFiles& start) {
  EnsureMachineModeFile(start.paths.File("Save/PlaneMode.ini"));
  const std::string data = start.paths.File("Save/Data");
  LoadSettings(start.settings, data);
  switch (start.settings.networkRole()) {
    case kSingleComputer:
      // Changed in memory only; from here it reaches the disk only if the first-run block below
      // saves.
      start.settings.setAutoStart(0);
      break;
    case kHostComputer: {
      plat::SharedMemory share;
      // The size test comes before the read, so an empty share is not indexed.
      if (share.Open(kAutoStartShareName, kAutoStartShareSize) && share.Size() >= 1 && share.Bytes()[0] != 0) {
        start.settings.setAutoStart(1);
        SaveSettings(start.settings, data);
        SetAutoRun(start.paths, "TRUE");
      }
      break;
    }
    default:
      break;
  }
  if (start.settings.firstRunDone() == 0) {
    // The first two slots get key codes found in kBezelKeyScan; 0 leaves a slot unassigned, since
    // OnBezelKeyChange skips it.
    start.settings.setPowerOffKey(0, 41);
    start.settings.setPowerOffKey(1, 29);
    start.settings.setPowerOffKey(2, 0);
    start.settings.setPowerOffKey(3, 0);
    start.settings.setPowerOffDelay(5);
    if (start.showFirstRunPage) start.showFirstRunPage();
    // Set after the page call returns, so a start cut short during the page shows it again next
    // time.
    start.settings.setFirstRunDone(1);
    SaveSettings(start.settings, data);
  }
  return start.settings.autoStart() != 0;
}

// Returns true only when it switched auto-start off; a repeated call finds the flag at 0 and
// writes nothing.
bool EndAutoStart(const ConsolePaths& paths, SettingsRecord& settings) {
  if (settings.autoStart() == 0 || settings.networkRole() == kIosComputer) return false;
  settings.setAutoStart(0);
  SaveSettings(settings, paths.File("Save/Data"));
  SetAutoRun(paths, "FALSE");
  return true;
}

void StartByNetworkRole(const SettingsRecord& settings, PeerLinkOps& link, HostControl& host) {
  switch (settings.networkRole()) {
    case kSingleComputer:
      host.ConnectHost(SingleComputerHostPort());
      host.StartHostServer();
      host.StartG1000Bridge(SingleComputerHostPort());
      break;
    case kHostComputer:
      link.CreatePeerNetwork(settings.networkName());
      host.ConnectHost(NetworkHostPort());
      host.StartHostServer();
      if (settings.ownG1000Computer() != 0) {
        // This computer is its own G1000 computer: registered, nothing sent.
        link.JoinAsG1000Computer(link.GetOwnComputerName(), link.GetOwnAddress(), settings.hostIdentity(), false);
        host.StartG1000Bridge(NetworkHostPort());
      }
      break;
    case kG1000Computer:
      link.JoinAsG1000Computer(settings.hostName(), settings.hostAddress(), settings.hostIdentity(), true);
      host.ConnectHost(NetworkHostPort());
      host.StartG1000Bridge(NetworkHostPort());
      break;
    case kIosComputer:
      link.JoinAsIosComputer(settings.hostName(), settings.hostAddress(), settings.hostIdentity());
      host.ConnectHost(NetworkHostPort());
      break;
    default:
      break;
  }
}

}  // namespace skelvar
