// The host's configuration file "cfg.ini" (in its working folder): the
// network port, the Prepar3D start settings, the three console percents and
// the COM preset lists of the two KX 155A radios.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>

class IniFile;

namespace plat {
class RegistryStore;
}

namespace hostcore {

inline constexpr const char* kConfigFileName = "cfg.ini";

// The order lock of the host's "cfg.ini": every writer in the host loads,
// changes and saves the whole file while it holds this lock, so that no
// writer's change is lost to another's save, and a save (which waits for
// the disk) holds up only those who wait for the file. Never waited for
// while HostStateLock is held; HostStateLock may be taken inside it.
std::mutex& ConfigFileLock();

// Loads `file`, lets `change` set what it changes and saves the file, all
// while holding `fileLock`; the caller holds no other lock, as the save
// waits for the disk (`change` may take HostStateLock). False, and nothing
// written, when the file cannot be loaded or `change` returns false; false
// too when the save fails.
bool EditConfigFile(const std::string& file, std::mutex& fileLock, const std::function<bool(IniFile&)>& change);

// A radio's COM presets in units of 10 kHz; 0 is an empty slot.
inline constexpr std::size_t kComPresetCount = 32;
using ComPresetList = std::array<uint16_t, kComPresetCount>;
inline constexpr uint16_t kComPresetMin = 11800;  // 118.00 MHz is a valid COM channel
inline constexpr uint16_t kComPresetMax = 13699;

struct ComPresetLists {
  ComPresetList com1{};  // KX155A_RADIO
  ComPresetList com2{};  // KX155A_RADIO2
};

// Fills the lists from [Com] Com1 and Com2: token i (of blank-separated
// tokens, i < 32) goes into slot i when it is a number in 11800..13699,
// else slot i becomes 0; slots without a token keep their value. False
// (with "Com Read　failed!\n" on `log`, and a line naming the file and
// what is wrong with it on `err`) when the file cannot be loaded.
bool LoadComPresets(ComPresetLists& lists, const std::string& file = kConfigFileName,
                    std::FILE* log = stdout, std::FILE* err = stderr);

// Why a configuration file that IniFile::Load refused could not be loaded:
// "cannot be read: <reason>", or a broken section header.
std::string ConfigLoadProblem(const std::string& file);

// Writes both lists into [Com] as 32 numbers each followed by one blank and
// saves the file. False (nothing written) when the file cannot be loaded.
// The load-change-save holds `fileLock` (EditConfigFile); the lists are
// copied under `stateLock` once the file is loaded, so the file ends
// holding the lists as they were at the last save's copy.
bool SaveComPresets(const ComPresetLists& lists, std::recursive_mutex& stateLock, std::mutex& fileLock,
                    const std::string& file = kConfigFileName);

// The start-up settings of [Console] and [Prepar3D].
struct HostSettings {
  uint16_t port = 0;
  std::string path;               // [Prepar3D] Path (filled from the candidates when empty)
  std::string param;              // [Prepar3D] Param
  bool autoRun = false;           // [Prepar3D] AutoRun is "TRUE" (any case)
  uint8_t useElecModel = 0;       // [Prepar3D] UseElecModel is "TRUE" (any case)
  uint8_t aileronTrimPercent = 0; // [Console], 1..100; 0 when the key is missing
  uint8_t rudderTrimPercent = 0;
  uint8_t rudderValuePercent = 0;
};

// The installed simulator's program paths (registry SetupPath + "Prepar3D.exe"),
// empty when not installed.
struct Prepar3dCandidates {
  std::string v2;
  std::string v3;
};

// The candidates from the registry: for Prepar3D v2 and v3 the string value
// SetupPath of HKEY_LOCAL_MACHINE\Software\Lockheed Martin\Prepar3D vN
// (at most 259 characters) with "Prepar3D.exe" appended; a missing key or
// value (or a longer one) leaves that candidate empty.
Prepar3dCandidates FindPrepar3dCandidates(const plat::RegistryStore& registry);

enum class ConfigReadResult {
  Ok,
  CannotOpen,  // "Can not open cfg.ini file!\n": the host ends with exit code 1
  BadPort,     // "Port configuration is not correct!\n": the host ends with exit code 1
};

// Reads the start-up settings in the host's order. A percent is limited to
// 1..100 as a whole number before it is stored; a port outside 1..65535 (or
// a missing one) is refused. An empty Path is filled from the candidates
// (version 3 first) and written back into the file. A refusal also writes a
// line naming the file and the reason on `err`.
ConfigReadResult ReadHostSettings(HostSettings& settings, const Prepar3dCandidates& candidates,
                                  const std::string& file = kConfigFileName,
                                  std::FILE* log = stdout, std::FILE* err = stderr);

// Writes one [Console] percent ("%d") and saves the file, all under
// `fileLock` (EditConfigFile). False (nothing written) when the file cannot
// be loaded.
bool SaveConsolePercent(const std::string& key, int value, std::mutex& fileLock,
                        const std::string& file = kConfigFileName);

// Limits a configured percent to 1..100 (before it is narrowed to a byte).
uint8_t LimitPercent(int value);

}  // namespace hostcore
