// Report items of the device groups (class 6, groups 0x603-0x60B and
// 0x612-0x62F): for every item, where it comes from in the group's block.
// The host publishes the items from this table (in its row order, which is
// the order of a group's change reports) and the client library stores them
// by it, so the two ends read one map of the block.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "codes/catalogue.h"

namespace codes {

// What an item carries of the block.
enum class ReportField : uint8_t {
  Block,          // payload: the whole block
  Bit,            // Value 0 or 1: bit `bit` of byte `offset`
  U8,             // Value: the byte at `offset`
  U16,            // Value: the little-endian word at `offset`
  R6,             // payload 6: u8 at X, 0, u16 at X+2, u16 at X+4
  R8,             // payload 8: u16 at X, u8 at X+2, 0, u16 at X+4, u16 at X+6
  R10,            // payload 10: u8 at X, 0, u16 at X+2 .. X+8
  R12,            // payload 12: u16 at X, u8 at X+2, 0, u16 at X+4 .. X+10
  ConsoleRecord,  // payload 12: u16 at X, u8 at X+3, 0, u16 at X+4 .. X+10 (the console's record at 156)
};

constexpr bool IsReportRecord(ReportField f) { return f >= ReportField::R6; }

// Payload length of a record field (0 for the others).
constexpr std::size_t ReportRecordLength(ReportField f) {
  switch (f) {
    case ReportField::R6: return 6;
    case ReportField::R8: return 8;
    case ReportField::R10: return 10;
    case ReportField::R12:
    case ReportField::ConsoleRecord: return 12;
    default: return 0;
  }
}

// Bytes of the block a field covers from its offset (0 for the whole block).
constexpr std::size_t ReportFieldBytes(ReportField f) {
  switch (f) {
    case ReportField::Block: return 0;
    case ReportField::Bit:
    case ReportField::U8: return 1;
    case ReportField::U16: return 2;
    default: return ReportRecordLength(f);
  }
}

// Where payload byte `index` of a record comes from, counted from the
// field's offset; -1 for the byte after the record's u8, which is always 0
// in the payload and left as it was in a block that takes the record.
constexpr int ReportRecordSource(ReportField f, std::size_t index) {
  const bool markerFirst = f == ReportField::R6 || f == ReportField::R10;
  if (index == (markerFirst ? 1u : 3u)) return -1;
  if (f == ReportField::ConsoleRecord && index == 2) return 3;
  return static_cast<int>(index);
}

// One item of a device group.
struct DeviceReportItem {
  uint16_t item = 0;  // CodeItem of the report
  ReportField field = ReportField::U8;
  uint16_t offset = 0;
  uint8_t bit = 0;
};

// A row of items first..last on consecutive fields from `offset`: bits from
// bit `bit` of that byte on (bit 7 followed by bit 0 of the next byte),
// bytes, words and records one after the other.
struct DeviceReportRow {
  uint16_t group;  // 0x6GG
  uint16_t first;
  uint16_t last;
  ReportField field;
  uint16_t offset;
  uint8_t bit = 0;
};

// How a group's items begin; its own rows follow.
enum class ReportOpening : uint8_t {
  Device,      // 003-006 bytes 44-47, 002 block, 001 online, 007-008 bits 1-2 of byte 48
  DeviceBits,  // 003-006, 002, 001; the group's rows start with its bits from 007
  Bezel,       // 003-004 bytes 44-45, 002, 001; the bits from 005 are the group's rows
  Console,     // 001, 002, 003-006, 007-008 in item order (001 and 002 are first answers only)
  Own,         // the rows are all of the group's items (the throttle panel's order)
};

inline constexpr std::array<DeviceReportRow, 4> kDeviceOpening = {{
    {0, 0x003, 0x006, ReportField::U8, 44},
    {0, 0x002, 0x002, ReportField::Block, 0},
    {0, 0x001, 0x001, ReportField::Bit, 48, 0},
    {0, 0x007, 0x008, ReportField::Bit, 48, 1},
}};
inline constexpr std::array<DeviceReportRow, 3> kBezelOpening = {{
    {0, 0x003, 0x004, ReportField::U8, 44},
    {0, 0x002, 0x002, ReportField::Block, 0},
    {0, 0x001, 0x001, ReportField::Bit, 48, 0},
}};
inline constexpr std::array<DeviceReportRow, 4> kConsoleOpening = {{
    {0, 0x001, 0x001, ReportField::Bit, 48, 0},
    {0, 0x002, 0x002, ReportField::Block, 0},
    {0, 0x003, 0x006, ReportField::U8, 44},
    {0, 0x007, 0x008, ReportField::Bit, 48, 1},
}};

inline constexpr uint32_t kConsoleReportGroup = 0x616;

constexpr ReportOpening ReportOpeningOf(uint32_t group) {
  switch (group) {
    case 0x603: case 0x604: case 0x605: return ReportOpening::Bezel;
    case 0x606: case 0x608: case 0x609: case 0x60A: case 0x60B: return ReportOpening::DeviceBits;
    case 0x607: return ReportOpening::Own;
    case kConsoleReportGroup: return ReportOpening::Console;
    default: return ReportOpening::Device;
  }
}

// The groups' own rows, each group's in the order of its change reports.
// Groups not listed have the opening's items only.
inline constexpr DeviceReportRow kDeviceReportRows[] = {
    // group  items          field                       at    bit
    // G1000 PFD and MFD bezel records, audio panel record
    {0x603, 0x005, 0x025, ReportField::Bit,           48,   1},
    {0x603, 0x026, 0x02E, ReportField::U16,           54},
    {0x604, 0x005, 0x025, ReportField::Bit,           48,   1},
    {0x604, 0x026, 0x02E, ReportField::U16,           54},
    {0x605, 0x005, 0x01D, ReportField::Bit,           48,   1},
    {0x605, 0x01E, 0x01E, ReportField::U16,           52},
    // switch panel
    {0x606, 0x007, 0x014, ReportField::Bit,           48,   1},
    {0x606, 0x015, 0x015, ReportField::U8,            51},
    {0x606, 0x016, 0x019, ReportField::U16,           52},
    {0x606, 0x01A, 0x01A, ReportField::Bit,           49,   7},
    {0x606, 0x01B, 0x01B, ReportField::Bit,           50,   0},
    // throttle panel: 003, 002, 001, 004-006, then its rows, 00D last
    {0x607, 0x003, 0x003, ReportField::U8,            44},
    {0x607, 0x002, 0x002, ReportField::Block,         0},
    {0x607, 0x001, 0x001, ReportField::Bit,           48,   0},
    {0x607, 0x004, 0x006, ReportField::U8,            45},
    {0x607, 0x007, 0x00C, ReportField::Bit,           48,   1},
    {0x607, 0x00E, 0x00E, ReportField::Bit,           49,   0},
    {0x607, 0x00F, 0x010, ReportField::R8,            50},
    {0x607, 0x011, 0x011, ReportField::R12,           66},
    {0x607, 0x012, 0x012, ReportField::R10,           80},
    {0x607, 0x013, 0x013, ReportField::U16,           78},
    {0x607, 0x00D, 0x00D, ReportField::Bit,           48,   7},
    // breaker panel
    {0x608, 0x007, 0x028, ReportField::Bit,           48,   1},
    {0x608, 0x029, 0x029, ReportField::U8,            54},
    {0x608, 0x02A, 0x02A, ReportField::Bit,           52,   7},
    {0x608, 0x02B, 0x02B, ReportField::Bit,           53,   0},
    {0x608, 0x02C, 0x02F, ReportField::Bit,           52,   3},
    // yoke
    {0x609, 0x007, 0x00B, ReportField::Bit,           48,   1},
    {0x609, 0x00C, 0x00D, ReportField::U8,            50},
    {0x609, 0x00E, 0x00F, ReportField::R12,           52},
    {0x609, 0x010, 0x011, ReportField::Bit,           48,   6},
    // rudder
    {0x60A, 0x007, 0x009, ReportField::Bit,           48,   1},
    {0x60A, 0x00A, 0x00A, ReportField::R12,           50},
    {0x60A, 0x00B, 0x00C, ReportField::R8,            62},
    {0x60A, 0x00D, 0x00E, ReportField::Bit,           48,   4},
    // trim
    {0x60B, 0x007, 0x00A, ReportField::Bit,           48,   1},
    {0x60B, 0x00B, 0x00B, ReportField::R6,            52},
    {0x60B, 0x00C, 0x00C, ReportField::U16,           50},
    {0x60B, 0x00D, 0x00D, ReportField::R8,            58},
    {0x60B, 0x00E, 0x00E, ReportField::U8,            68},
    {0x60B, 0x00F, 0x010, ReportField::Bit,           48,   5},
    // gauges
    {0x613, 0x009, 0x009, ReportField::U16,           132},  // altimeter
    {0x617, 0x009, 0x00B, ReportField::Bit,           48,   3},  // digital clock
    {0x61D, 0x009, 0x00A, ReportField::U16,           50},   // heading indicator
    {0x61E, 0x009, 0x009, ReportField::U16,           50},   // VOR 1
    {0x61F, 0x009, 0x009, ReportField::U16,           50},   // VOR 2
    {0x620, 0x009, 0x009, ReportField::U16,           50},   // ADF
    // C172 console
    {0x616, 0x009, 0x00A, ReportField::Bit,           48,   6},
    {0x616, 0x00B, 0x00B, ReportField::Bit,           48,   5},
    {0x616, 0x00C, 0x00E, ReportField::Bit,           49,   0},
    {0x616, 0x00F, 0x00F, ReportField::Bit,           50,   0},
    {0x616, 0x010, 0x010, ReportField::Bit,           49,   7},
    {0x616, 0x011, 0x011, ReportField::Bit,           49,   6},
    {0x616, 0x012, 0x013, ReportField::Bit,           49,   4},
    {0x616, 0x014, 0x015, ReportField::Bit,           50,   6},
    {0x616, 0x016, 0x016, ReportField::Bit,           50,   2},
    {0x616, 0x017, 0x017, ReportField::Bit,           50,   1},
    {0x616, 0x018, 0x018, ReportField::Bit,           51,   2},
    {0x616, 0x019, 0x019, ReportField::Bit,           50,   3},
    {0x616, 0x01A, 0x01A, ReportField::Bit,           51,   3},
    {0x616, 0x01B, 0x01B, ReportField::U8,            53},
    {0x616, 0x01C, 0x01D, ReportField::U16,           58},
    {0x616, 0x01E, 0x01E, ReportField::U16,           64},
    {0x616, 0x01F, 0x020, ReportField::U16,           110},
    {0x616, 0x021, 0x022, ReportField::Bit,           50,   4},
    {0x616, 0x023, 0x024, ReportField::Bit,           51,   0},
    {0x616, 0x025, 0x026, ReportField::U8,            54},
    {0x616, 0x027, 0x029, ReportField::Bit,           51,   6},
    {0x616, 0x02A, 0x02B, ReportField::U8,            130},
    {0x616, 0x02C, 0x02C, ReportField::Bit,           49,   3},
    {0x616, 0x02D, 0x02E, ReportField::Bit,           51,   4},
    {0x616, 0x02F, 0x02F, ReportField::U8,            56},
    {0x616, 0x030, 0x031, ReportField::Bit,           48,   3},
    {0x616, 0x032, 0x033, ReportField::R8,            114},
    {0x616, 0x034, 0x034, ReportField::R12,           68},
    {0x616, 0x035, 0x035, ReportField::R10,           82},
    {0x616, 0x036, 0x036, ReportField::U16,           80},
    {0x616, 0x037, 0x038, ReportField::R12,           132},
    {0x616, 0x039, 0x039, ReportField::ConsoleRecord, 156},
    {0x616, 0x03A, 0x03B, ReportField::R8,            168},
    {0x616, 0x03C, 0x03C, ReportField::R6,            94},
    {0x616, 0x03D, 0x03D, ReportField::U16,           92},
    {0x616, 0x03E, 0x03E, ReportField::R8,            100},
    {0x616, 0x03F, 0x03F, ReportField::U8,            62},
    {0x616, 0x040, 0x040, ReportField::U8,            66},
};

// Calls fn(DeviceReportItem) for every item of a row, in item order.
template <typename Fn>
constexpr void ForEachItemOfRow(const DeviceReportRow& row, Fn&& fn) {
  uint32_t offset = row.offset;
  uint32_t bit = row.bit;
  for (uint32_t item = row.first; item <= row.last; ++item) {
    fn(DeviceReportItem{static_cast<uint16_t>(item), row.field, static_cast<uint16_t>(offset),
                        static_cast<uint8_t>(bit)});
    if (row.field == ReportField::Bit) {
      if (++bit == 8) {
        bit = 0;
        ++offset;
      }
    } else {
      offset += static_cast<uint32_t>(ReportFieldBytes(row.field));
    }
  }
}

// Calls fn(DeviceReportItem) for every report item of device group `group`
// (0x6GG), in the order of the group's change reports (the console: item
// order). Nothing for a group that is not a device group.
template <typename Fn>
constexpr void ForEachDeviceReportItem(uint32_t group, Fn&& fn) {
  const DeviceInfo* device = FindDeviceByReportGroup(group);
  if (device == nullptr) return;
  auto opening = [&](const auto& rows) {
    for (const DeviceReportRow& row : rows) ForEachItemOfRow(row, fn);
  };
  switch (ReportOpeningOf(group)) {
    case ReportOpening::Device: opening(kDeviceOpening); break;
    case ReportOpening::DeviceBits: opening(std::array<DeviceReportRow, 3>{
                                        kDeviceOpening[0], kDeviceOpening[1], kDeviceOpening[2]});
                                    break;
    case ReportOpening::Bezel: opening(kBezelOpening); break;
    case ReportOpening::Console: opening(kConsoleOpening); break;
    case ReportOpening::Own: break;
  }
  for (const DeviceReportRow& row : kDeviceReportRows) {
    if (row.group == group) ForEachItemOfRow(row, fn);
  }
}

}  // namespace codes
