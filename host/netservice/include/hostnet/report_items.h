// Report items of the device groups (class 6, groups 0x603-0x60B and
// 0x612-0x62F) as tables: per group the items of its change reports in the
// order they go out, each with its source in the block, and the fields whose
// change sends the whole block again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "codes/report_items.h"

namespace hostnet {

// An item of a group and its source in the block (codes/report_items.h).
using ReportItem = codes::DeviceReportItem;
using codes::ReportField;

// Builds a record item's payload from `block` into `out`
// (codes::ReportRecordLength bytes). The block must hold the record.
void BuildRecord(const ReportItem& item, const uint8_t* block, uint8_t* out);
// Value of a Value item (Bit, U8, U16) read from `block`.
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
