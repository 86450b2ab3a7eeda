// The state table of one connection: the client's mirrors of the host's
// device state blocks, bezel records, simulator status, fault word, power
// bits and electrical-model flag, as the host's reports fill them.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "codes/catalogue.h"

namespace helmark {

inline constexpr uint32_t kFirstType = codes::kFirstHardwareDataType;  // 1001
inline constexpr uint32_t kLastType = codes::kLastHardwareDataType;    // 1039
inline constexpr std::size_t kTypeCount = kLastType - kFirstType + 1;
inline constexpr std::size_t kMaxBlockBytes = 222;  // the DA42NG block
inline constexpr std::size_t kSimMirrorBytes = 184;
inline constexpr std::size_t kFaultBytes = 2;
inline constexpr std::size_t kPowerBytes = 5;
inline constexpr uint32_t kConsoleType = 1034;

// Bytes of every device block header that the handshakes read.
inline constexpr std::size_t kModeByte = 44;
inline constexpr std::size_t kResponseByte = 46;
inline constexpr std::size_t kFlagsByte = 48;
inline constexpr uint8_t kOnlineBit = 0x01;
inline constexpr uint8_t kCalibrateModeBit = 0x04;
// SimData mirror byte that holds the simulator status bits.
inline constexpr std::size_t kSimStatusByte = 52;

// Block size of a HardwareDataType from the device table; 0 when unknown.
// (Searches by index: compilers differ on pointer tests in constant
// expressions.)
constexpr std::size_t BlockBytesOf(uint32_t type) {
  if (type < kFirstType || type > kLastType) return 0;
  for (const codes::DeviceInfo& d : codes::kDevices) {
    if (d.hardwareDataType == type) return d.blockBytes;
  }
  return 0;
}

// Row of the device table of a class-4 group; -1 when none.
constexpr int DeviceRowOfGroup(uint32_t group) {
  for (std::size_t i = 0; i < codes::kDevices.size(); ++i) {
    if (codes::kDevices[i].deviceId == group) return static_cast<int>(i);
  }
  return -1;
}

// HardwareDataType of the device whose class-4 group a command code names;
// 0 when the group is no cockpit device or bezel.
constexpr uint32_t TypeOfCommandCode(uint32_t code) {
  if (codes::CodeClassOf(code) != static_cast<uint32_t>(codes::CodeClass::DeviceCommand)) return 0;
  const int row = DeviceRowOfGroup(codes::CodeGroupOf(code));
  return row < 0 ? 0 : codes::kDevices[static_cast<std::size_t>(row)].hardwareDataType;
}

// True for a command a client may send: a simulator control, a state input
// or a device command of the catalogue. (By index, as above.)
constexpr bool IsKnownCommand(uint32_t code) {
  const uint32_t item = codes::CodeItemOf(code);
  switch (codes::CodeClassOf(code)) {
    case 1: return codes::ClassGroupOf(code) == codes::kSimControlGroup && codes::kSimControlItems.Contains(item);
    case 3:
      for (std::size_t i = 0; i < codes::kInputGroups.size(); ++i) {
        if (codes::kInputGroups[i].group == codes::ClassGroupOf(code)) return codes::kInputGroups[i].items.Contains(item);
      }
      return false;
    case 4: {
      const int row = DeviceRowOfGroup(codes::CodeGroupOf(code));
      return row >= 0 && codes::kDevices[static_cast<std::size_t>(row)].commandItems.Contains(item);
    }
    default: return false;
  }
}

// The code of one of the common commands of the device whose group `code`
// names; 0 for a group without it.
constexpr uint32_t CommonCodeOf(uint32_t code, codes::CommonCommand command) {
  const int row = DeviceRowOfGroup(codes::CodeGroupOf(code));
  if (row < 0) return 0;
  const uint32_t item = codes::CommonItem(codes::kDevices[static_cast<std::size_t>(row)].layout, command);
  return item ? codes::MakeCode(codes::CodeClass::DeviceCommand, codes::CodeGroupOf(code), item) : 0;
}

// The device's reset-answer code, 0 for a group without one.
constexpr uint32_t ResetCodeOf(uint32_t code) { return CommonCodeOf(code, codes::CommonCommand::ResetAnswer); }

struct StateTable {
  int32_t p3dRunStatus = 0;
  int32_t f1G1000RunStatus = 0;
  int32_t simConnectStatus = 0;
  std::array<uint8_t, kSimMirrorBytes> simData{};
  // Device blocks and bezel records, indexed by HardwareDataType - 1001;
  // each uses the first BlockBytesOf(type) bytes.
  std::array<std::array<uint8_t, kMaxBlockBytes>, kTypeCount> blocks{};
  std::array<uint8_t, kFaultBytes> faultWord{};  // little-endian u16
  std::array<uint8_t, kPowerBytes> powerBits{};  // bit k: byte k / 8, bit k % 8
  uint8_t useElecModel = 1;

  uint8_t* Block(uint32_t type) { return blocks[type - kFirstType].data(); }
  const uint8_t* Block(uint32_t type) const { return blocks[type - kFirstType].data(); }

  // What every connect and disconnect clears: the three status ints, the
  // SimData mirror, every device block but the console's and the bezel
  // records. The console block, the fault word, the power bits and the
  // electrical-model flag stay until the host resends them.
  void ClearConnectionState() {
    p3dRunStatus = f1G1000RunStatus = simConnectStatus = 0;
    simData.fill(0);
    for (uint32_t t = kFirstType; t <= kLastType; ++t) {
      if (t != kConsoleType) blocks[t - kFirstType].fill(0);
    }
  }
};

}  // namespace helmark
