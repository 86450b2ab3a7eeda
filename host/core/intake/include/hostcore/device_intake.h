// Intake of the CAN driver's device reports into the device state blocks,
// and the one accessor through which the host's threads read a block.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

#include "hostcore/can_reports.h"
#include "hostcore/device_blocks.h"
#include "hostcore/host_config.h"

namespace hostcore {

// Writes the serial number's five BCD bytes as 10 characters and a NUL
// (each nibble + '0', high nibble first).
void FormatBcdSerial(char* text, const uint8_t* bcd);

// Formats into a 20-byte version field.
void FormatVersion(char* text, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Every device block of the host. All access runs under the lock given at
// construction (recursive: callers may already hold it).
class DeviceBlockStore {
 public:
  // `presets` are the COM preset lists copied into the KX 155A blocks at
  // their first full report (guarded by the same lock); may be null.
  DeviceBlockStore(std::recursive_mutex& lock, const ComPresetLists* presets);
  DeviceBlockStore(const DeviceBlockStore&) = delete;
  DeviceBlockStore& operator=(const DeviceBlockStore&) = delete;

  void SetDriverHooks(const CanDriverHooks& hooks);

  // Handles one device message (the report callback's body). A message
  // shorter than what its handler reads is dropped.
  void OnDeviceReport(uint32_t messageId, const uint8_t* payload, uint32_t length);

  // Copies the first `size` bytes of a device's block into `destination`
  // and its online bit into *online. 87 (destination untouched) for a null
  // pointer, a code whose block is not handed out (the console, the load
  // units, codes without a block) or a size above the block's size; else 0.
  int GetDeviceBlock(uint32_t deviceCode, uint32_t size, void* destination, uint8_t* online);

  // The console block, written by the dispatcher (caller holds the lock).
  ConsoleStateBlock& Console() { return console_; }

  // A block's bytes for writers that own fields of it (the dispatcher's mode
  // and calibration answer bytes); null for a code without a block. Caller
  // holds the lock.
  uint8_t* BlockBytes(uint32_t deviceCode);

  // Zeroes every block.
  void Clear();

  std::recursive_mutex& Lock() { return lock_; }

 private:
  void HandleStatus(uint32_t code, const uint8_t* p, uint32_t length);
  void HandleInput(uint32_t id, const uint8_t* p, uint32_t length);
  void FullReport(uint32_t code);
  void YokeUnitFullReport(uint32_t code);
  void RudderUnitFullReport();
  void ZeroBlock(uint32_t code);
  void RequestFullReport(uint32_t code);

  static constexpr uint32_t kBlockCount = kLastDeviceCode - kFirstDeviceCode + 1;
  static constexpr uint32_t kArenaBytes = [] {
    uint32_t total = 0;
    for (uint32_t c = kFirstDeviceCode; c <= kLastDeviceCode; ++c) total += DeviceBlockBytes(c);
    return total;
  }();

  std::recursive_mutex& lock_;
  const ComPresetLists* presets_;
  CanDriverHooks hooks_{};
  std::array<uint8_t, kArenaBytes> arena_{};
  ConsoleStateBlock console_{};
};

}  // namespace hostcore
