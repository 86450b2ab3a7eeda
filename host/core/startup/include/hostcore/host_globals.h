// The host program's shared globals beside the device blocks: the aircraft
// model byte, the quit flag, the start-up settings that commands change, the
// fault word, the simulator digest and its mapping view, the three bezel
// records, the power flags and the radio refresh stamp. The one instance
// `Host()` is what the supervision loop, the cockpit and exchange threads,
// the network service's dispatcher and the report publisher all work on.
//
// Everything here is guarded by HostStateLock() except where a comment says
// otherwise.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "codes/bezel_records.h"
#include "hostcore/host_config.h"

namespace hostcore {

// Aircraft models (the console's machine mode index).
inline constexpr uint8_t kModelC172G1000 = 0;
inline constexpr uint8_t kModelC172Gauges = 1;
inline constexpr uint8_t kModelDa40ng = 2;
inline constexpr uint8_t kModelDa42ng = 3;

// The 100-byte simulator digest and its mapping.
inline constexpr std::size_t kSimDigestSize = 100;
inline constexpr const char* kSimDigestMappingName = "Global\\{7c12f546-6f31-41d5-bf82-dd55c336739f}";

#pragma pack(push, 1)

// The digest's bytes (byte map below).
struct SimDigest {
  uint8_t bytes[kSimDigestSize];

  uint8_t* data() { return bytes; }
  const uint8_t* data() const { return bytes; }
  static constexpr std::size_t size() { return kSimDigestSize; }
  uint8_t& operator[](std::size_t i) { return bytes[i]; }
  const uint8_t& operator[](std::size_t i) const { return bytes[i]; }
  void fill(uint8_t v) {
    for (uint8_t& b : bytes) b = v;
  }
  bool operator==(const SimDigest&) const = default;
};
static_assert(sizeof(SimDigest) == kSimDigestSize);

#pragma pack(pop)

// The bezel records are the bridge's, shared with it.
using codes::AudioPanelStateRecord;
using codes::BezelStateRecord;

inline constexpr std::size_t kDigestSimDataBytes = 52;      // bytes 0-51: SimData bytes 0-51
inline constexpr std::size_t kDigestPrepar3dRunning = 52;   // a "Prepar3D.exe" process exists
inline constexpr std::size_t kDigestSimReady = 53;          // SimData byte 52 bit 1
inline constexpr std::size_t kDigestSimRunning = 54;        // bit 2
inline constexpr std::size_t kDigestSimPaused = 55;         // bit 3
inline constexpr std::size_t kDigestFullScreen = 56;        // bit 4
inline constexpr std::size_t kDigestBridgeG1000 = 57;       // the bridge's G1000 program runs
inline constexpr std::size_t kDigestPfdConnected = 60;
inline constexpr std::size_t kDigestMfdConnected = 61;
inline constexpr std::size_t kDigestAudioConnected = 62;
inline constexpr std::size_t kDigestFirstOnline = 63;

// Device codes whose online bytes follow from byte 63 on, in digest order.
inline constexpr std::array<uint16_t, 36> kDigestOnlineDevices = {
    0x2001, 0x2003, 0x2002, 0x2004, 0x2005, 0x2006, 0x2000, 0x2021, 0x2008,
    0x2009, 0x2007, 0x200A, 0x200B, 0x200C, 0x200D, 0x200E, 0x200F, 0x2010,
    0x2011, 0x2012, 0x2013, 0x2014, 0x2015, 0x2016, 0x2017, 0x2018, 0x2019,
    0x201B, 0x201D, 0x201A, 0x201C, 0x2025, 0x2023, 0x2024, 0x2026, 0x2027};
static_assert(kDigestFirstOnline + kDigestOnlineDevices.size() == 99);

// The digest byte that holds a device's online bit; 0 for a code without one.
constexpr std::size_t DigestOnlineByte(uint32_t deviceCode) {
  for (std::size_t i = 0; i < kDigestOnlineDevices.size(); ++i) {
    if (kDigestOnlineDevices[i] == deviceCode) return kDigestFirstOnline + i;
  }
  return 0;
}

// Sizes of the bezel records the bridge sends.
inline constexpr std::size_t kBezelRecordSize = sizeof(BezelStateRecord);
inline constexpr std::size_t kAudioPanelRecordSize = sizeof(AudioPanelStateRecord);

// The quit flag's values: a stop asked for (a stop signal, the end of a
// start that failed), or the control-loading thread's quit because its
// mutex or mapping could not be made, after which the host ends with a
// failure's exit code once it has stopped in order.
inline constexpr int32_t kQuitAsked = 1;
inline constexpr int32_t kQuitControlLoadingFailed = 2;

struct HostGlobals {
  // Written by the dispatcher (SYS_SIM_009: the console's machine mode
  // index), read by the supervision loop and the aircraft threads without
  // the lock: one atomic byte.
  std::atomic<uint8_t> aircraftModel{kModelC172G1000};
  // Not 0: every loop ends when it sees it. kQuitControlLoadingFailed is set
  // (under the lock) only by the control-loading thread; kQuitAsked by a
  // stop signal or the end of a failed start, only while it is 0.
  std::atomic<int32_t> quitFlag{0};

  // [Prepar3D] and [Console] of "cfg.ini" as start-up read them; the start
  // command reads Path and Param again, the percent commands set the percents.
  uint16_t port = 0;
  std::string simPath;
  std::string simParam;
  uint8_t useElecModel = 0;        // 1 when the electrical model is in use (also set by clients)
  uint8_t aileronTrimPercent = 0;  // 1..100 (0 when missing)
  uint8_t rudderTrimPercent = 0;
  uint8_t rudderValuePercent = 0;

  uint16_t faultWord = 0;          // fault selection of the electrical model
  uint8_t simStopNotice = 0;       // set by the stop command; read by the report publisher
  // The records are packed; each starts aligned, so that their 16-bit
  // fields are aligned too.
  alignas(8) SimDigest digest{};
  alignas(8) BezelStateRecord pfd{};
  alignas(8) BezelStateRecord mfd{};
  alignas(8) AudioPanelStateRecord audio{};
  // The 37 power flags of the C172R electrical model as the cockpit reading
  // thread packs them (bit 8k + b is bit b of byte k).
  uint8_t powerStateBits[5] = {};

  // The digest mapping's 100 bytes (null until the mapping is made). Written
  // only by the cockpit threads, without a lock.
  std::atomic<uint8_t*> digestView{nullptr};
  // Tick count of the last radio refresh; kept when the cockpit thread ends.
  std::atomic<uint32_t> radioRefreshStamp{0};

  // Takes over what start-up read of "cfg.ini".
  void ApplySettings(const HostSettings& settings);
  // The record of a bezel unit (0 PFD, 1 MFD, 2 audio panel) as bytes; null
  // for another unit.
  uint8_t* BezelBytes(int unit);
  static std::size_t BezelSize(int unit) {
    return unit == 2 ? sizeof(AudioPanelStateRecord) : sizeof(BezelStateRecord);
  }
};

// The host program's globals.
HostGlobals& Host();

}  // namespace hostcore
