// The console's own files in "Save/" below its working folder: the settings
// record "Save/Data", the flight times "Save/TimeData", the machine mode
// "Save/PlaneMode.ini" and the header of the logo "Save/UserLogo.bmp".
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace skelvar {

using HardwareAddress = std::array<uint8_t, 8>;

// The settings record: 575 bytes, no padding, 32-bit numbers little-endian,
// texts NUL-terminated inside their width. One object for the whole console,
// read and written by the GUI thread and the status thread: every accessor
// takes the record's one lock.
class SettingsRecord {
 public:
  static constexpr size_t kSize = 575;
  using Bytes = std::array<uint8_t, kSize>;

  // Offsets of the fields.
  static constexpr size_t kNetworkRole = 0;
  static constexpr size_t kOwnG1000Computer = 1;
  static constexpr size_t kAdapterAddress = 2;    // 8 bytes
  static constexpr size_t kHostAddress = 10;      // 20 bytes
  static constexpr size_t kHostName = 30;         // 256 bytes
  static constexpr size_t kNetworkName = 286;     // 256 bytes
  static constexpr size_t kSimulatorSoftware = 542;
  static constexpr size_t kG1000SoftwareKind = 543;
  static constexpr size_t kHostIdentity = 544;    // 8 bytes
  static constexpr size_t kAutoStart = 552;
  static constexpr size_t kFirstRunDone = 553;
  static constexpr size_t kPowerOffKeys = 554;    // 4 x u32, unaligned
  static constexpr size_t kPowerOffDelay = 570;   // u32, unaligned
  static constexpr size_t kHostVariant = 574;

  static constexpr size_t kHostAddressWidth = 20;
  static constexpr size_t kNameWidth = 256;

  SettingsRecord() = default;
  SettingsRecord(const SettingsRecord&) = delete;
  SettingsRecord& operator=(const SettingsRecord&) = delete;

  Bytes Copy() const;
  void Assign(const Bytes& bytes);
  // Sets bytes 0 to size-1 (at most 575) and leaves the rest.
  void AssignPrefix(const uint8_t* data, size_t size);

  uint8_t networkRole() const { return U8(kNetworkRole); }
  void setNetworkRole(uint8_t v) { SetU8(kNetworkRole, v); }
  uint8_t ownG1000Computer() const { return U8(kOwnG1000Computer); }
  void setOwnG1000Computer(uint8_t v) { SetU8(kOwnG1000Computer, v); }
  HardwareAddress adapterAddress() const { return Address(kAdapterAddress); }
  void setAdapterAddress(const HardwareAddress& v) { SetAddress(kAdapterAddress, v); }
  std::string hostAddress() const { return Text(kHostAddress, kHostAddressWidth); }
  void setHostAddress(std::string_view v) { SetText(kHostAddress, kHostAddressWidth, v); }
  std::string hostName() const { return Text(kHostName, kNameWidth); }
  void setHostName(std::string_view v) { SetText(kHostName, kNameWidth, v); }
  std::string networkName() const { return Text(kNetworkName, kNameWidth); }
  void setNetworkName(std::string_view v) { SetText(kNetworkName, kNameWidth, v); }
  uint8_t simulatorSoftware() const { return U8(kSimulatorSoftware); }
  void setSimulatorSoftware(uint8_t v) { SetU8(kSimulatorSoftware, v); }
  uint8_t g1000SoftwareKind() const { return U8(kG1000SoftwareKind); }
  void setG1000SoftwareKind(uint8_t v) { SetU8(kG1000SoftwareKind, v); }
  HardwareAddress hostIdentity() const { return Address(kHostIdentity); }
  void setHostIdentity(const HardwareAddress& v) { SetAddress(kHostIdentity, v); }
  uint8_t autoStart() const { return U8(kAutoStart); }
  void setAutoStart(uint8_t v) { SetU8(kAutoStart, v); }
  uint8_t firstRunDone() const { return U8(kFirstRunDone); }
  void setFirstRunDone(uint8_t v) { SetU8(kFirstRunDone, v); }
  // Slot 0 to 3; other slots read 0 and are not written.
  uint32_t powerOffKey(size_t slot) const;
  void setPowerOffKey(size_t slot, uint32_t v);
  uint32_t powerOffDelay() const { return U32(kPowerOffDelay); }
  void setPowerOffDelay(uint32_t v) { SetU32(kPowerOffDelay, v); }
  uint8_t hostVariant() const { return U8(kHostVariant); }
  void setHostVariant(uint8_t v) { SetU8(kHostVariant, v); }

 private:
  uint8_t U8(size_t at) const;
  void SetU8(size_t at, uint8_t v);
  uint32_t U32(size_t at) const;
  void SetU32(size_t at, uint32_t v);
  HardwareAddress Address(size_t at) const;
  void SetAddress(size_t at, const HardwareAddress& v);
  std::string Text(size_t at, size_t width) const;
  // Cut to width-1 bytes (never inside a UTF-8 character), the rest zeroed.
  void SetText(size_t at, size_t width, std::string_view v);

  mutable std::mutex mu_;
  Bytes bytes_{};
};

enum class FileRead {
  Read,        // the file was read
  Missing,     // no such file: nothing changed
  Unreadable,  // the file is there but could not be read: nothing changed
};

// Reads up to 575 bytes of `path` into the record; a shorter file sets only
// the bytes it holds. A file that is there but cannot be read is logged.
FileRead LoadSettings(SettingsRecord& record, const std::string& path);

// Writes all 575 bytes through a temporary file renamed over `path`. False
// (the old file untouched, one line logged) when it cannot be written, and
// also when `path` exists but cannot be read: a file the console could not
// read is never overwritten.
bool SaveSettings(const SettingsRecord& record, const std::string& path);

// "Save/TimeData": two little-endian doubles, seconds.
struct FlightTimeRecord {
  static constexpr size_t kSize = 16;
  double totalFlightTime = 0;
  double lastFlightTime = 0;

  std::array<uint8_t, kSize> Encode() const;
  static FlightTimeRecord Decode(const uint8_t* bytes);
};
// Both times stay 0 unless the file holds 16 bytes.
FileRead LoadFlightTimes(FlightTimeRecord& record, const std::string& path);
bool SaveFlightTimes(const FlightTimeRecord& record, const std::string& path);

// "Save/PlaneMode.ini": [MachineMode] Selection.
namespace machine_mode {
inline constexpr const char* kSection = "MachineMode";
inline constexpr const char* kKey = "Selection";
// What a created file holds (CRLF, no line end at the end).
inline constexpr std::string_view kDefaultFile = "[MachineMode]\r\nSelection=C172_G1000";
// 0 "C172_G1000", 1 "C172_GUGE", 2 "DA40_NG", 3 "DA42_NG", compared exactly;
// -1 for anything else.
int IndexOf(std::string_view selection);
// The name of a mode 0 to 3, else "".
const char* NameOf(int index);
}  // namespace machine_mode

// Loads "Save/PlaneMode.ini" as the start-up does: when it cannot be loaded
// and is missing, creates it with the default text. True when the file is
// there afterwards. A file that is there but unreadable is left untouched.
bool EnsureMachineModeFile(const std::string& path);
// The machine mode index the file selects, -1 when none.
int ReadMachineMode(const std::string& path);
// Stores the mode's name as Selection (through UpdateIniFile).
bool WriteMachineMode(const std::string& path, int index);

// "Save/UserLogo.bmp": width i32 at 18, height i32 at 22, 41040 bytes of
// 3-byte pixels from byte 54 (380 x 36, no row padding).
struct LogoCheck {
  enum Result {
    NoLogo,     // missing or shorter than 54 + 41040 bytes: nothing reported
    WrongSize,  // width not 380 or height not 36: the strip shows its message
    Ok,
  } result = NoLogo;
  std::vector<uint8_t> pixels;  // 41040 bytes when Ok
};
inline constexpr int kLogoWidth = 380;
inline constexpr int kLogoHeight = 36;
inline constexpr size_t kLogoPixelOffset = 54;
inline constexpr size_t kLogoPixelBytes = 380 * 36 * 3;
LogoCheck CheckLogo(const uint8_t* bytes, size_t size);
LogoCheck ReadLogo(const std::string& path);

}  // namespace skelvar
