// The bridge's configuration "F1_CFG.ini" ([Flight1] HostIp, Port, Path,
// AutoRun), the installed Flight1 G1000 programs, the Flight1 G1000 settings
// files the bridge fills in and the joystick map it hands the G1000 program.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/ini_file.h"

namespace bridge {

inline constexpr const char* kConfigFile = "F1_CFG.ini";
inline constexpr const char* kConfigSection = "Flight1";
inline constexpr size_t kHostIpField = 20;  // characters with the terminator
inline constexpr size_t kPathField = 260;   // bytes with the terminator

// Each reader: 0 when the key is there, -1 when it is missing.
int ReadHostIp(const IniFile& ini, std::string* hostIp);
// A non-empty dotted IPv4 address that fits its 20-character field and is
// neither 0.0.0.0 nor 255.255.255.255.
bool HostIpValid(const std::string& hostIp);
// The value read like atoi; 0 when the key is missing.
int ReadPort(const IniFile& ini, long long* port);
inline bool PortInRange(long long port) { return port >= 0 && port <= 65535; }
// *tooLong is set when the value does not fit the 260-byte field; the path
// is then empty.
int ReadFlight1Path(const IniFile& ini, std::string* path, bool* tooLong);
// "TRUE" (any case) or "1" arm it; anything else, or no key, does not.
int ReadAutoRun(const IniFile& ini, bool* autoRun);
bool AutoRunValue(const std::string& value);
void WriteFlight1Path(IniFile& ini, const std::string& path);

// The Flight1 G1000 programs the registry store names (InstallPath of the
// machine-wide "G1000 Student" and "G1000 Student Pro" keys), "" for an
// edition that is not installed.
struct Flight1Programs {
  std::string student;     // <InstallPath>/G1000.exe
  std::string studentPro;  // <InstallPath>/G1000Pro.exe
};
Flight1Programs FindFlight1Programs();
// Student Pro, else Student, else "".
std::string ChooseFlight1Program(const Flight1Programs& programs);

// "<roaming application data>/Flight1 Aviation Technologies/G1000 Student[ Pro]/G1000_config.ini".
std::string G1000ConfigPath(bool studentPro);

struct IniSetting {
  std::string section;
  std::string key;
  std::string value;
};
// The 13 settings the bridge gives the Flight1 G1000 programs.
std::vector<IniSetting> G1000Settings(const std::string& hostIp);

// Sets the values in the INI text in place: only the lines of those keys
// change (keys matched after trimming blanks, the first one of a section
// wins), missing keys go after the last line of their section, missing
// sections at the end; every other line stays as it is, line ends included.
std::string EditIniText(const std::string& text, const std::vector<IniSetting>& settings);

// Loads one Flight1 settings file into `ini`: 0 when it exists, is writable
// and loads, else -1.
int OpenG1000Config(IniFile& ini, bool studentPro);
// Gives both Flight1 settings files (Student Pro, then Student) the bridge's
// settings, each written through a temporary file; true when at least one
// was rewritten.
bool AutoConfigureG1000(const std::string& hostIp);

// Copies "F1G1000_JOYSTICKMAP.ini" from the parent of `workingFolder` into
// the G1000 program's folder, through a temporary file renamed over the
// target (a failed copy keeps the old map). False when there is nothing to
// copy or the copy fails.
bool CopyJoystickMap(const std::string& g1000Path, const std::string& workingFolder);

}  // namespace bridge
