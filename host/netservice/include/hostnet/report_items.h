// Report items of the device groups (class 6, groups 0x603-0x60B and
// 0x612-0x62F) as tables: per group the items of its change reports in the
// order they go out, each with its source in the block, and the fields whose
// change sends the whole block again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hostnet {

enum class ItemKind : uint8_t {
  Online,    // 001: bit 0 of byte 48 (Value)
  Block,     // 002: the whole block (payload), sent when the identity changed
  Bit,       // Value 0 or 1: bit `bit` of byte `offset`
  U8,        // Value: the byte at `offset`
  U16,       // Value: the little-endian word at `offset`
  R6,        // payload 6: u8 at X, 0, u16 at X+2, u16 at X+4
  R8,        // payload 8: u16 at X, u8 at X+2, 0, u16 at X+4, u16 at X+6
  R10,       // payload 10: u8 at X, 0, u16 at X+2 .. X+8
  R12,       // payload 12: u16 at X, u8 at X+2, 0, u16 at X+4 .. X+10
  RConsole,  // payload 12: u16 at X, u8 at X+3, 0, u16 at X+4 .. X+10 (the console's record at 156)
};

struct ReportItem {
  uint16_t item = 0;  // CodeItem of the report
  ItemKind kind = ItemKind::U8;
  uint16_t offset = 0;
  uint8_t bit = 0;
};

// Payload length of a record kind (0 for Value items and the block).
std::size_t RecordLength(ItemKind kind);
// Builds a record item's payload from `block` into `out` (RecordLength bytes,
// zeroed first). The block must hold offset + RecordLength bytes.
void BuildRecord(const ReportItem& item, const uint8_t* block, uint8_t* out);
// Value of a Value item (Online, Bit, U8, U16) read from `block`.
uint32_t ItemValue(const ReportItem& item, const uint8_t* block);
// True when the item's source differs between the two blocks (Block: the
// group's whole-block test is separate, see BlockIdentityChanged).
bool ItemChanged(const ReportItem& item, const uint8_t* current, const uint8_t* previous);

// A field of the whole-block test: `length` bytes at `offset`; a one-byte
// field compares only the bits of `mask`.
struct BlockField {
  uint16_t offset = 0;
  uint8_t length = 1;
  uint8_t mask = 0xFF;
};

struct DeviceReportGroup {
  uint16_t reportGroup = 0;        // 0x6GG
  uint16_t subscriptionGroup = 0;  // 0x5SS
  uint8_t deviceId = 0;            // CodeGroup of the device's commands
  uint16_t deviceCode = 0;         // 0 for the bezel groups
  int bezelUnit = -1;              // 0 PFD, 1 MFD, 2 audio panel; -1 device block
  uint16_t blockBytes = 0;
  bool console = false;            // no whole block and no 001 on a change
  std::vector<ReportItem> changes; // the change reports of the 002 slot, in order
  std::vector<BlockField> identity;// fields whose change sends 002 again (texts apart)
};

// The 39 device groups (three bezel units, 35 device blocks and the console),
// in ascending report group order.
const std::vector<DeviceReportGroup>& DeviceReportGroups();
const DeviceReportGroup* FindDeviceReportGroup(uint32_t reportGroup);

// Whole-block test of a group: the identity fields (online bit, the words at
// 0 and 2, the NUL-terminated texts at 4 and 24, the group's further fields).
bool BlockIdentityChanged(const DeviceReportGroup& group, const uint8_t* current, const uint8_t* previous);

}  // namespace hostnet
