// The host program's shared globals beside the device blocks: the aircraft
// model byte, the quit flag, the simulator digest and its mapping view, the
// three bezel records and the radio refresh stamp.
//
// Everything here is guarded by HostStateLock() except where a comment says
// otherwise.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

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
using SimDigest = std::array<uint8_t, kSimDigestSize>;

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
inline constexpr std::size_t kBezelRecordSize = 72;
inline constexpr std::size_t kAudioPanelRecordSize = 54;

struct HostGlobals {
  // Written by the dispatcher, read by the supervision loop and the aircraft
  // threads without the lock: one atomic byte.
  std::atomic<uint8_t> aircraftModel{kModelC172G1000};
  // Set to 1 (under the lock) only by the control-loading thread; every loop
  // ends when it sees it.
  std::atomic<int32_t> quitFlag{0};
  // [Console] and [Prepar3D] of "cfg.ini" as read at start.
  HostSettings settings;
  SimDigest simDigest{};
  std::array<uint8_t, kBezelRecordSize> pfdRecord{};
  std::array<uint8_t, kBezelRecordSize> mfdRecord{};
  std::array<uint8_t, kAudioPanelRecordSize> audioPanelRecord{};
  // The digest mapping's 100 bytes (null until the mapping is made). Written
  // only by the cockpit threads, without a lock.
  std::atomic<uint8_t*> digestView{nullptr};
  // Tick count of the last radio refresh; kept when the cockpit thread ends.
  std::atomic<uint32_t> radioRefreshStamp{0};
};

// The host program's globals.
HostGlobals& Host();

}  // namespace hostcore
