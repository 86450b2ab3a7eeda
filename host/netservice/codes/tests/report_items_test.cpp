// The report item table of the device groups against the catalogue.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "codes/report_items.h"

namespace codes {
namespace {

// Keeps the items in the order in which ForEachDeviceReportItem visits them, which the order test
// below depends on. A group of no device gives an empty list.
std::vector<DeviceReportItem> ItemsOf(uint32_t group) {
  std::vector<DeviceReportItem> out;
  ForEachDeviceReportItem(group, [&](const DeviceReportItem& it) { out.push_back(it); });
  return out;
}

TEST(ReportItemTable, EveryDeviceGroupHasEachOfItsReportItemsOnceInsideItsBlock) {
  // Counts the device groups seen, so that the test cannot pass by skipping them all.
  int groups = 0;
  for (const ReportGroupInfo& g : kReportGroups) {
    if (g.deviceId == 0) {
      EXPECT_TRUE(ItemsOf(g.group).empty()) << std::hex << g.group;
      continue;
    }
    ++groups;
    SCOPED_TRACE(::testing::Message() << g.word);
    const DeviceInfo* device = FindDevice(g.deviceId);
    ASSERT_NE(device, nullptr);
    std::set<uint32_t> items;
    std::set<std::pair<int, int>> bits;  // (byte, bit) of the bit items
    for (const DeviceReportItem& it : ItemsOf(g.group)) {
      EXPECT_TRUE(items.insert(it.item).second) << "item " << std::hex << it.item << " twice";
      // Holds both ways: the block item has the Block field, and no other item has it.
      EXPECT_EQ(it.field == ReportField::Block, it.item == kReportItemBlock) << std::hex << it.item;
      // An item may end exactly at the end of the block. For the Block item itself this bounds the
      // whole length.
      EXPECT_LE(it.offset + ReportFieldBytes(it.field), device->blockBytes) << std::hex << it.item;
      // Uniqueness is required of bit items only, as the Block item covers the same bytes as all
      // the others.
      if (it.field == ReportField::Bit) {
        EXPECT_LT(it.bit, 8) << std::hex << it.item;
        EXPECT_TRUE(bits.insert({it.offset, it.bit}).second) << "bit of item " << std::hex << it.item << " twice";
      }
    }
    std::set<uint32_t> expected;
    g.items.ForEach([&](uint32_t item) { expected.insert(item); });
    // Comparing whole sets finds items missing from the table as well as items that the catalogue
    // does not have.
    EXPECT_EQ(items, expected);
  }
  EXPECT_EQ(groups, 39);
}

TEST(ReportItemTable, SharedItemsAndTheGroupsThatOrderThemOtherwise) {
  struct Case {
    uint32_t group;
    // Only a prefix is compared, so a group may have further items after these.
    std::vector<uint16_t> firstItems;  // the first items in change order
  };
  const Case cases[] = {
      {0x612, {0x003, 0x004, 0x005, 0x006, 0x002, 0x001, 0x007, 0x008}},
      {0x606, {0x003, 0x004, 0x005, 0x006, 0x002, 0x001, 0x007, 0x008, 0x009}},
      {0x603, {0x003, 0x004, 0x002, 0x001, 0x005}},
      {0x607, {0x003, 0x002, 0x001, 0x004, 0x005, 0x006, 0x007}},
      {0x616, {0x001, 0x002, 0x003, 0x004, 0x005, 0x006, 0x007, 0x008, 0x009}},
  };
  for (const Case& c : cases) {
    const std::vector<DeviceReportItem> items = ItemsOf(c.group);
    // Guards the indexing below against a list shorter than the expected prefix.
    ASSERT_GE(items.size(), c.firstItems.size());
    for (std::size_t i = 0; i < c.firstItems.size(); ++i) {
      EXPECT_EQ(items[i].item, c.firstItems[i]) << std::hex << c.group << " " << i;
    }
  }
  EXPECT_EQ(ItemsOf(0x607).back().item, 0x00D);  // the throttle's bit 7 goes last
  // The online bit is bit 0 of byte 48, the header bytes 44 on.
  for (const DeviceReportItem& it : ItemsOf(0x62F)) {
    if (it.item == kReportItemOnline) {
      EXPECT_TRUE(it.field == ReportField::Bit && it.offset == 48 && it.bit == 0);
    }
    if (it.item >= 0x003 && it.item <= 0x006) {
      // Item 003 is byte 44 and item 006 is byte 47, directly before the online bit in byte 48.
      EXPECT_TRUE(it.field == ReportField::U8 && it.offset == 41 + it.item);
    }
  }
}

TEST(ReportItemTable, RunsStepOverBitsBytesWordsAndRecords) {
  // Returns a copy, because the list it searches is temporary. Without a match it returns a
  // default item, so the item number is compared first below.
  auto find = [](uint32_t group, uint16_t item) {
    for (const DeviceReportItem& it : ItemsOf(group)) {
      if (it.item == item) return it;
    }
    return DeviceReportItem{};
  };
  struct Case {
    uint32_t group;
    uint16_t item;
    ReportField field;
    uint16_t offset;
    uint8_t bit;
  };
  const Case cases[] = {
      {0x606, 0x00D, ReportField::Bit, 48, 7},  {0x606, 0x00E, ReportField::Bit, 49, 0},
      {0x606, 0x014, ReportField::Bit, 49, 6},  {0x608, 0x028, ReportField::Bit, 52, 2},
      {0x603, 0x025, ReportField::Bit, 52, 1},  {0x603, 0x02E, ReportField::U16, 70, 0},
      {0x605, 0x01D, ReportField::Bit, 51, 1},  {0x616, 0x029, ReportField::Bit, 52, 0},
      {0x606, 0x019, ReportField::U16, 58, 0},  {0x616, 0x02B, ReportField::U8, 131, 0},
      {0x609, 0x00F, ReportField::R12, 64, 0},  {0x60A, 0x00C, ReportField::R8, 70, 0},
      {0x616, 0x038, ReportField::R12, 144, 0}, {0x616, 0x03B, ReportField::R8, 176, 0},
  };
  for (const Case& c : cases) {
    const DeviceReportItem it = find(c.group, c.item);
    EXPECT_EQ(it.item, c.item) << std::hex << c.group << " " << c.item;
    EXPECT_EQ(it.field, c.field) << std::hex << c.group << " " << c.item;
    EXPECT_EQ(it.offset, c.offset) << std::hex << c.group << " " << c.item;
    EXPECT_EQ(it.bit, c.bit) << std::hex << c.group << " " << c.item;
  }
}

TEST(ReportItemTable, BezelReportItemsAreTheStateInputsRaisedByTwo) {
  for (const BezelUnitInfo& b : kBezelUnits) {
    const DeviceInfo* device = FindDevice(b.deviceId);
    for (const DeviceReportItem& it : ItemsOf(device->reportGroup)) {
      // The shift by two holds from item 005 on; the online, block and header items before it are
      // numbered differently.
      if (it.item < 0x005) continue;
      // Report item 0x02E of the PFD is input item 0x02C, and both must name the word at offset
      // 70. A value written by an input is then reported from the same place.
      const BezelField input = BezelInputField(b.unit, it.item - 2u);
      SCOPED_TRACE(::testing::Message() << device->word << " item " << std::hex << it.item);
      EXPECT_EQ(input.offset, it.offset);
      if (it.field == ReportField::Bit) {
        EXPECT_EQ(input.kind, BezelFieldKind::Bit);
        EXPECT_EQ(input.bit, it.bit);
      } else {
        EXPECT_EQ(it.field, ReportField::U16);
        EXPECT_EQ(input.kind, BezelFieldKind::Word);
      }
    }
  }
}

TEST(ReportItemTable, RecordLayouts) {
  // Where each payload byte comes from, -1 for the zero byte.
  const std::vector<int> r6 = {0, -1, 2, 3, 4, 5};
  const std::vector<int> r8 = {0, 1, 2, -1, 4, 5, 6, 7};
  const std::vector<int> r10 = {0, -1, 2, 3, 4, 5, 6, 7, 8, 9};
  const std::vector<int> r12 = {0, 1, 2, -1, 4, 5, 6, 7, 8, 9, 10, 11};
  // Differs from r12 in one place: payload byte 2 is taken from source byte 3, and source byte 2
  // is not sent.
  const std::vector<int> console = {0, 1, 3, -1, 4, 5, 6, 7, 8, 9, 10, 11};
  for (const auto& [field, layout] : {std::pair{ReportField::R6, r6}, std::pair{ReportField::R8, r8},
                                      std::pair{ReportField::R10, r10}, std::pair{ReportField::R12, r12},
                                      std::pair{ReportField::ConsoleRecord, console}}) {
    // The length is asserted first, so the loop asks for the source of valid payload bytes only.
    ASSERT_EQ(ReportRecordLength(field), layout.size());
    for (std::size_t i = 0; i < layout.size(); ++i) EXPECT_EQ(ReportRecordSource(field, i), layout[i]) << i;
  }
  // Fields that are no records have length 0, which tells them apart from the record kinds above.
  EXPECT_EQ(ReportRecordLength(ReportField::U16), 0u);
  EXPECT_EQ(ReportRecordLength(ReportField::Block), 0u);
}

}  // namespace
}  // namespace codes
