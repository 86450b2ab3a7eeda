// The console's start-up without its windows: the single-instance rule, the
// files prepared before the main window exists, the automatic-start
// hand-over, the client library's interface check and the start by network
// role.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/single_instance.h"
#include "skelvar/system.h"

namespace skelvar {

class HostControl;
class PeerLinkOps;
class SettingsRecord;

// The lock every console takes and the local socket through which a second
// console asks the first one to show itself, both in the runtime folder (and
// so in FTD_IPC_NAMESPACE's name space).
inline constexpr const char* kConsoleInstanceName = "Skelvar";
std::string ConsoleShowSocketPath();

// The shared memory an outside launcher creates to ask for an automatic
// start (byte 0 non-zero); the console only opens it.
inline constexpr const char* kAutoStartShareName = "SKELVAR_START_SHARE_DATA";
inline constexpr size_t kAutoStartShareSize = 256;

// True when the interface version printed as "%d%d%d%d" of its bytes, most
// significant first, starts with "1340".
bool InterfaceVersionOk(uint32_t version);
inline constexpr const char* kVersionMessage = "HLMK_DllVersion Incorrect interface version";

// The steps before the main window: "Save/PlaneMode.ini" created when there
// is none, "Save/Data" read, the automatic-start hand-over by network role,
// and on the very first run the power-off defaults stored (the optimisation
// page is shown by `showFirstRunPage` when set). Returns whether an
// automatic start is being handed over.
struct StartFiles {
  ConsolePaths paths;
  SettingsRecord& settings;
  std::function<void()> showFirstRunPage;
};
bool PrepareStart(const StartFiles& start);

// The end of the hand-over, once the host start has finished: the flag goes
// back to 0 in "Save/Data" and [Prepar3D] AutoRun to "FALSE". False when
// there was nothing to end (role 3 keeps its flag and its window).
bool EndAutoStart(const ConsolePaths& paths, SettingsRecord& settings);

// The peer link, the connection, the host server and the bridge as the
// network role asks. Blocks for seconds (a job of the status worker).
void StartByNetworkRole(const SettingsRecord& settings, PeerLinkOps& link, HostControl& host);

}  // namespace skelvar
