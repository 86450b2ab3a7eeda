// The host-wide records that the network service reads and writes besides
// the device blocks of hostcore: the simulator digest, the three G1000 bezel
// records, and the small settings and flags that commands change. All of it
// is guarded by hostcore::HostStateLock().
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace hostnet {

#pragma pack(push, 1)

// The host's 100-byte digest of simulator and device state (published in a
// mapping by the cockpit reading thread). The network service writes byte 57
// (G1000 program runs) and bytes 60-62 (bezel units connected).
struct SimDigest {
  uint8_t bytes[100];
};
static_assert(sizeof(SimDigest) == 100);

inline constexpr std::size_t kDigestG1000Runs = 57;
inline constexpr std::size_t kDigestPfdConnected = 60;
inline constexpr std::size_t kDigestMfdConnected = 61;
inline constexpr std::size_t kDigestAudioConnected = 62;

// State of one G1000 display bezel (PFD or MFD) as the bezel bridge builds it.
struct BezelStateRecord {
  uint16_t productId;       // 0
  uint16_t vendorId;        // 2
  char serialText[20];      // 4
  char versionText[20];     // 24
  uint8_t DeviceMode;       // 44: set by the bezel mode command (0-2)
  uint8_t sameCount;        // 45
  uint16_t reserved46;      // 46
  uint8_t flags;            // 48: bit 0 unit connected, bits 1-7 keys
  uint8_t keys49;           // 49
  uint8_t keys50;           // 50
  uint8_t keys51;           // 51
  uint8_t keys52;           // 52: bits 0-1
  uint8_t unused53;         // 53
  uint16_t encoders[9];     // 54, 56, ..., 70
};
static_assert(sizeof(BezelStateRecord) == 72);
static_assert(offsetof(BezelStateRecord, DeviceMode) == 44);
static_assert(offsetof(BezelStateRecord, flags) == 48);
static_assert(offsetof(BezelStateRecord, encoders) == 54);

// State of the G1000 audio panel.
struct AudioPanelStateRecord {
  uint16_t productId;       // 0
  uint16_t vendorId;        // 2
  char serialText[20];      // 4
  char versionText[20];     // 24
  uint8_t DeviceMode;       // 44
  uint8_t sameCount;        // 45
  uint16_t reserved46;      // 46
  uint8_t flags;            // 48: bit 0 unit connected, bits 1-7 keys
  uint8_t keys49;           // 49
  uint8_t keys50;           // 50
  uint8_t keys51;           // 51: bits 0-1
  uint16_t selector;        // 52
};
static_assert(sizeof(AudioPanelStateRecord) == 54);
static_assert(offsetof(AudioPanelStateRecord, flags) == 48);
static_assert(offsetof(AudioPanelStateRecord, selector) == 52);

#pragma pack(pop)

// Host globals that commands change (all under HostStateLock).
struct HostShared {
  uint8_t aircraftModel = 0;       // SYS_SIM_009: the console's machine mode index
  uint8_t useElecModel = 0;        // 1 when the electrical model is in use
  uint16_t faultWord = 0;          // fault selection of the electrical model
  uint16_t port = 0;               // [Prepar3D] Port as start-up read it
  std::string simPath;             // [Prepar3D] Path
  std::string simParam;            // [Prepar3D] Param
  uint8_t aileronTrimPercent = 0;  // [Console] percents, 1..100 (0 when missing)
  uint8_t rudderTrimPercent = 0;
  uint8_t rudderValuePercent = 0;
  uint8_t simStopNotice = 0;       // set by the stop command; read by the report publisher
  SimDigest digest{};
  BezelStateRecord pfd{};
  BezelStateRecord mfd{};
  AudioPanelStateRecord audio{};
  // PowerStateBits: the 37 power flags of the C172R electrical model as the
  // cockpit reading thread packs them (bit 8k + b is bit b of byte k).
  uint8_t powerStateBits[5] = {};

  // The record of a bezel unit (0 PFD, 1 MFD, 2 audio panel) as bytes.
  uint8_t* BezelBytes(int unit);
  static std::size_t BezelSize(int unit) { return unit == 2 ? sizeof(AudioPanelStateRecord) : sizeof(BezelStateRecord); }
};

// The host's one instance (the program fills it at start-up).
HostShared& HostSharedState();

}  // namespace hostnet
