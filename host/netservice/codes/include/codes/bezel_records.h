// The G1000 bezel state records as the bezel bridge builds them and the host
// stores and publishes them: one BezelStateRecord each for the PFD and the
// MFD bezel, one AudioPanelStateRecord for the audio panel. Little-endian,
// packed; the bytes travel as they stand (state input item 000 and the
// host's whole-record reports).
#pragma once
#include <cstddef>
#include <cstdint>

namespace codes {

#pragma pack(push, 1)

struct BezelStateRecord {
  uint16_t productId;       // 0
  uint16_t vendorId;        // 2
  char serialText[20];      // 4: NUL-terminated
  char versionText[20];     // 24: release number as "%x.%02x"
  uint8_t DeviceMode;       // 44: 0 at connect, then set by the host (0-2)
  uint8_t sameCount;        // 45: attached units of this product name
  uint16_t reserved46;      // 46
  uint8_t flags;            // 48: bit 0 unit connected, bits 1-7 keys
  uint8_t keys49;           // 49
  uint8_t keys50;           // 50: bit 6 never set
  uint8_t keys51;           // 51
  uint8_t keys52;           // 52: bits 0-1
  uint8_t unused53;         // 53
  uint16_t encoders[9];     // 54, 56, ..., 70: knob state words
};
static_assert(sizeof(BezelStateRecord) == 72);
static_assert(offsetof(BezelStateRecord, serialText) == 4);
static_assert(offsetof(BezelStateRecord, versionText) == 24);
static_assert(offsetof(BezelStateRecord, DeviceMode) == 44);
static_assert(offsetof(BezelStateRecord, sameCount) == 45);
static_assert(offsetof(BezelStateRecord, flags) == 48);
static_assert(offsetof(BezelStateRecord, encoders) == 54);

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
  uint8_t keys50;           // 50: bits 0-5 keys, bit 6 display-backup toggle
  uint8_t keys51;           // 51: bits 0-1, never set
  uint16_t selector;        // 52: volume knob state word
};
static_assert(sizeof(AudioPanelStateRecord) == 54);
static_assert(offsetof(AudioPanelStateRecord, DeviceMode) == 44);
static_assert(offsetof(AudioPanelStateRecord, flags) == 48);
static_assert(offsetof(AudioPanelStateRecord, selector) == 52);

#pragma pack(pop)

}  // namespace codes
