// What the about page does, without its widgets: the start-up links, the
// host variant and the power commands to the whole simulator.
#pragma once
#include <cstdint>
#include <string>

#include "skelvar/system.h"

namespace skelvar {

class PeerLinkOps;
class SettingsRecord;

// The start-up links: XDG autostart files "<name>.desktop" that start a
// launcher from the console's program folder, with that folder as working
// folder. At most one of the two exists after any action.
inline constexpr const char* kAppLinkName = "Skelvar_V2";        // radio 1047
inline constexpr const char* kLauncherLinkName = "Dravnik_V2";   // radio 1048
inline constexpr const char* kAppLinkTarget = "Auto_Skelvar";    // "Auto_Skelvar.exe"
inline constexpr const char* kLauncherLinkTarget = "Dravnik";    // "Dravnik.exe"

// Check box 1369 and the radios 1047 and 1048 as the page shows them.
struct StartupLinkState {
  bool runAtStartup = false;  // 1369 checked
  bool appChecked = false;    // 1047
  bool launcherChecked = false;  // 1048
  bool radiosEnabled = false;
};

class StartupLinks {
 public:
  StartupLinks(Autostart& autostart, const ConsolePaths& paths, Confirmer& confirmer);

  // The page's start: the radios follow the links there are; with both, the
  // launcher's goes.
  StartupLinkState Init();
  // Radio 1047 / 1048: writes the radio's link unless it is there, then
  // removes the other one.
  void CreateAppStartupLink();
  void CreateLauncherStartupLink();
  // Check box 1369, with the radios' states: checked, both links go and the
  // checked radio (1047 first) writes its own; unchecked, both go.
  void OnRunAtStartup(bool checked, bool appChecked, bool launcherChecked);

  // Writes one link; "Save PresistFile Error <path> 0x<code> " (caption
  // "warning") and false when it cannot be written.
  bool CreateShortcutLink(const std::string& name, const std::string& target);

 private:
  void CreateStartupLink(const char* own, const char* target, const char* other);

  Autostart& autostart_;
  ConsolePaths paths_;
  Confirmer& confirmer_;
};

// The host variant radios (1049 sets 1, 1050 sets 0): the byte into the
// record and the record into "Save/Data" ("Save failed" when it cannot be
// written). True when the host server is to be restarted: only a single or
// host computer runs one.
bool StoreHostVariant(uint8_t variant, uint8_t networkRole, SettingsRecord& settings, const ConsolePaths& paths,
                      Confirmer& confirmer);

// Shutdown (1374) and restart (1375) of the simulator's computers: asks Yes
// or No; on Yes the power datagram (0x0C, then 1 or 2) goes to the peers,
// then this computer is asked to power off or restart (" Shut down.Failed"
// or " Restart.Failed", caption "error", when refused). The datagram goes
// first: a granted request can end this computer at once. False when not
// confirmed.
enum class PowerCommand : uint8_t { ShutDown = 1, Restart = 2 };
bool PowerComputers(PowerCommand command, Confirmer& confirmer, PeerLinkOps& link, Power& power);

}  // namespace skelvar
