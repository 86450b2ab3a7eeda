// The simulator's side of the console's configuration, without windows:
// the machine-mode switch and its edits of the A2A C172 aircraft files, the
// installation of the in-simulator module (module copy, add-on list, C172
// flight model), and what the "Simulator Software" and "G1000 Software"
// pages read and write.
//
// Paths: relative names are joined with "/" on disk; texts written into
// files ("Modules\VantorIn.dll") keep their backslashes. A simulator folder
// is a program path cut after its last separator ('/' or '\'), so it ends
// with one (or is empty).
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "skelvar/peer_link_api.h"
#include "skelvar/settings.h"
#include "skelvar/system.h"

namespace skelvar {

class HostClient;

// Inside a simulator folder.
inline constexpr const char* kC172PanelFile = "SimObjects/Airplanes/A2A_C172/panel/panel.cfg";
inline constexpr const char* kC172FlightModel = "SimObjects/Airplanes/A2A_C172/C172.air";
inline constexpr const char* kC172Backup = "SimObjects/Airplanes/A2A_C172/C172_bk.air";
inline constexpr const char* kC172Temporary = "SimObjects/Airplanes/A2A_C172/C172_temp.air";
inline constexpr const char* kModulesFolder = "Modules";
// The module keeps its Linux file name in "Plugin/" and "Modules/".
inline constexpr const char* kModuleFileName = "libVantorIn.so";
// Below the console's working folder.
inline constexpr const char* kDeliveredModule = "Plugin/libVantorIn.so";
inline constexpr const char* kDeliveredFlightModel = "Plugin/C172.air";

inline constexpr std::string_view kGaugeLine = "gauge12=C172!avionics";
inline constexpr std::string_view kFlightModelMarker = "Flight Model for Cessna 172 Skyhawk";
// The marker counts at start positions 0 to 417.
inline constexpr size_t kFlightModelMarkerLastStart = 417;

// The add-on entry of the module in the simulator's add-on list.
inline constexpr const char* kAddonName = "Vantor In";
inline constexpr const char* kAddonEntry =
    "<Launch.Addon><Name>Vantor In</Name><Disabled>False</Disabled><Path>Modules\\VantorIn.dll</Path>"
    "</Launch.Addon>";

// Message captions: the application's name.
inline constexpr const char* kApplicationName = "Skelvar";

// The program path cut after its last '/' or '\' (kept); "" when it has none.
std::string ProgramFolder(const std::string& programPath);

// ---- C172 aircraft files ----------------------------------------------------

// The panel file with the avionics gauge line commented out ("//" put before
// the first occurrence that has no "/" in its two bytes before) or switched
// on (the "//" before the first occurrence that has both removed). An
// occurrence must be followed by at least one byte; one with a single "/"
// before it is passed over. None: nothing to change.
enum class GaugeLineEdit { CommentOut, SwitchOn };
std::optional<std::string> EditGaugeLine(std::string_view panel, GaugeLineEdit edit);

// Whether the flight model is the delivered one (the marker text starts at
// one of the positions 0 to 417).
bool IsDeliveredFlightModel(std::string_view flightModel);

// Renames a file; 0 or the errno of the failure. Tests make one fail.
using RenameFn = std::function<int(const std::string& from, const std::string& to)>;
int SystemRename(const std::string& from, const std::string& to);

// The C172 part of a machine-mode switch (mode 0 "C172_G1000", 1
// "C172_GUGE") on the simulator folder: the gauge line and, where the mode
// needs it, the exchange of the flight model and its backup. The exchange
// never loses a file: both must be there before the three renames, and a
// failed rename undoes the ones before it.
enum class C172Switch {
  Done,          // in the mode's state (also when nothing had to change)
  NoPanel,       // the panel file cannot be read: nothing changed
  UpdateFailed,  // the flight model could not be exchanged: both files as they were
};
C172Switch SwitchC172Aircraft(const std::string& simulatorFolder, int mode, const RenameFn& rename = SystemRename);

// The machine-mode switch (selection change of 1378): stores the mode in
// "Save/PlaneMode.ini", applies the C172 modes to the aircraft of the
// simulator named in "Strandel/cfg.ini" [Prepar3D] Path ("Initialition fail"
// when it names none, "C172.air update fail" when the exchange failed) and
// sends the mode to the host while the connection is open.
void SwitchMachineMode(int mode, const ConsolePaths& paths, HostClient& client, Confirmer& confirmer,
                       const RenameFn& rename = SystemRename);

// ---- module installation ----------------------------------------------------

// The version text of a module: its version resource is a marker in the
// file's own bytes,
//   "VS_VERSION_INFO\0" then pairs "<key>\0<value>\0", ended by an empty key,
// and the text is the value of "\StringFileInfo\080404b0\FileVersion".
// False when the file cannot be read or holds no marker; true with an empty
// text when the marker lacks that key.
bool GetFileVersionString(const std::string& path, std::string& version);
bool VersionFromBytes(std::string_view bytes, std::string& version);

// The common application-data folder: $XDG_DATA_HOME when absolute, else
// $HOME/.local/share.
std::string CommonAppDataFolder();
// The simulator's add-on list below it.
std::string AddonListPath();

// Copies the delivered module into the simulator's "Modules" folder when
// that folder exists and the installed copy has no readable version or an
// older one (dotted comparison: 1.0.0.10 replaces 1.0.0.9).
void InstallSimModule(const std::string& simulatorFolder, const ConsolePaths& paths, Confirmer& confirmer);

// Adds the module's entry to the add-on list unless an entry named
// "Vantor In" is there (enabled or not): then the file stays byte for byte.
void RegisterSimModule(const std::string& addonList, Registry& registry, Confirmer& confirmer);

// Comments the gauge line out and puts the delivered flight model in place,
// the A2A one kept as backup. An existing flight model is replaced only
// after its backup succeeded.
void PatchC172Aircraft(const std::string& simulatorFolder, const ConsolePaths& paths, Confirmer& confirmer);

// ---- "Simulator Software" (dialog 133) -------------------------------------

inline constexpr const char* kPrepar3dV2Key = "Software\\Lockheed Martin\\Prepar3D v2";
inline constexpr const char* kPrepar3dV3Key = "Software\\Lockheed Martin\\Prepar3D v3";
inline constexpr const char* kShellFoldersKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

enum SimSoftwareChoice { kNoSoftware = 0, kPrepar3dV2 = 1047, kPrepar3dV3 = 1048 };

struct SimSoftwareForm {
  std::string v2Path;  // edit 1057
  std::string v3Path;  // edit 1119
  int checked = kPrepar3dV2;
  bool useElecModel = false;  // check box 1387
};

// The page's opening: v2 checked; each installed version's "SetupPath"
// followed by "Prepar3D.exe"; v3 checked when installed; the check box from
// [Prepar3D] UseElecModel ("TRUE", case-sensitive).
SimSoftwareForm ReadSimSoftwareForm(Registry& registry, const ConsolePaths& paths);

// A click of the check box: [Prepar3D] UseElecModel "TRUE" or "FALSE", and
// the command to the host while the connection is open.
void SetUseElecModel(bool on, const ConsolePaths& paths, HostClient& client);

struct SimSoftwareFinishDeps {
  PeerLinkFields& link;
  SettingsRecord& settings;
  const ConsolePaths& paths;
  Registry& registry;
  Confirmer& confirmer;
  std::string addonList;  // AddonListPath() in the program
};
// Finish: false after "Please select version" (nothing written, the page
// stays). Otherwise writes [Prepar3D] Path and, for v3 on a host computer,
// records the choice and installs the module; true: the page closes.
bool SimSoftwareFinish(const SimSoftwareForm& form, SimSoftwareFinishDeps& deps);

// ---- "G1000 Software" (dialog 134) -----------------------------------------

inline constexpr const char* kStudentProKey = "Software\\Flight1 Aviation Technologies\\G1000 Student Pro";
inline constexpr const char* kStudentKey = "Software\\Flight1 Aviation Technologies\\G1000 Student";

enum G1000SoftwareChoice { kNoG1000Software = 0, kStudentPro = 1047, kStudent = 1048, kDisplayProgram = 1049 };

// Settings record and peer link values of the G1000 software kind.
inline constexpr uint8_t kKindStudent = 0x10;
inline constexpr uint8_t kKindStudentPro = 0x20;
inline constexpr uint8_t kKindDisplayProgram = 0x30;

struct G1000SoftwareForm {
  std::string displayPath;     // edit 1060 (the display starter)
  std::string studentProPath;  // edit 1059
  std::string studentPath;     // edit 1122
  int checked = kDisplayProgram;
};

// The page's opening: the display program checked; each installed Flight1
// edition's "InstallPath" joined with its program; Student wins over
// Student Pro.
G1000SoftwareForm ReadG1000SoftwareForm(Registry& registry);

enum class FinishResult { Closed, Stay };
// Finish: "Please select version" without a choice. On a G1000 computer (or
// a host that is its own) records the kind; for the display program writes
// [TVLG1000] HostIP into "TVLG1000.ini" beside the starter (missing or
// unreadable: the page stays, nothing more written). Then [Flight1] Path of
// "Fennick/F1_CFG.ini".
FinishResult G1000SoftwareFinish(const G1000SoftwareForm& form, PeerLinkFields& link, SettingsRecord& settings,
                                 const ConsolePaths& paths, Confirmer& confirmer);

}  // namespace skelvar
