// Starting the host server and the bridge beside the console and opening the
// console's connection to the host.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "skelvar/system.h"

namespace skelvar {

class HostClient;
class SettingsRecord;

// Process names ended before a start, and the programs below the console's
// program folder.
inline constexpr const char* kHostCanProcess = "Strandel_CAN.exe";
inline constexpr const char* kHostUsbProcess = "Strandel_USB.exe";
inline constexpr const char* kBridgeProcess = "Fennick.exe";
inline constexpr const char* kHostCanProgram = "Strandel/Strandel_CAN";   // variant byte 1
inline constexpr const char* kHostUsbProgram = "Strandel/Strandel_USB";   // variant byte 0
inline constexpr const char* kBridgeProgram = "Fennick/Fennick";
inline constexpr const char* kHostConfigFile = "Strandel/cfg.ini";
inline constexpr const char* kBridgeConfigFile = "Fennick/F1_CFG.ini";

class HostControl {
 public:
  struct Deps {
    HostClient& client;
    Processes& processes;
    Clock& clock;
    Confirmer& confirmer;
    const SettingsRecord& settings;
    // The peer link's host address (may be empty or "0.0.0.0").
    std::function<std::string()> hostAddress;
    ConsolePaths paths;
  };

  // Passes of ending old copies before giving up (100 ms apart).
  static constexpr int kEndPasses = 50;
  // Sleeps of 100 ms the host start waits for the connection: the message
  // comes after the 101st.
  static constexpr int kConnectWaitMs = 10000;

  explicit HostControl(Deps deps) : d_(std::move(deps)) {}

  // The console is ending (a stop signal, its close): from then on nothing
  // is started or opened, and a wait for the host or for old copies to end
  // gives up at its next look, without a message. Unset: never.
  void SetStopCheck(std::function<bool()> stopping) { stopping_ = std::move(stopping); }

  // The address the console connects to: the peer link's, or "127.0.0.1"
  // when that is empty or "0.0.0.0".
  std::string HostAddress() const;

  // Closes an open connection, writes the port into "Strandel/cfg.ini"
  // [Prepar3D] Port and opens the connection to the host address. True when
  // opened; on failure shows "HLMK_Open Error(%d),exit now!" (the console
  // goes on). Ending: nothing, false.
  bool ConnectHost(uint16_t port);

  // Ends every host server of both variants, starts the variant the settings
  // record names and waits up to about 10 s for the connection; shows
  // "Path:%s. Strandel Failed to start,Please recreate the" when it does
  // not come up. Ending: starts nothing; a wait under way ends.
  void StartHostServer();

  // Ends the bridge, writes Port and HostIp into "Fennick/F1_CFG.ini" and
  // starts it; nothing waits for it. Ending: starts nothing.
  void StartG1000Bridge(uint16_t port);

  // The program path of a variant byte; empty for a value other than 0 or 1.
  std::string HostProgramPath(uint8_t variant) const;

 private:
  // Ends every process of the names, looking again 100 ms later, at most
  // kEndPasses passes; false (logged) when some still run.
  bool EndAll(std::initializer_list<const char*> names);
  bool Stopping() const { return stopping_ && stopping_(); }

  Deps d_;
  std::function<bool()> stopping_;
};

}  // namespace skelvar
