/*
 * Checks the code tables against each other, against literal lists written out here and against
 * the lookup functions. Many tests work in both directions: each table row must be found by its
 * lookup, and a sweep over a whole code range must accept nothing beyond the tables. The last part
 * reads names back into codes with CodeOfName, a second implementation of the naming scheme, and
 * compares the generated list with kNamedCodes. A table change therefore usually needs the literal
 * numbers here changed as well.
 */
#include "codes/codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace codes {
namespace {

// --- device table ----------------------------------------------------------

TEST(DeviceTable, DerivedGroupsEqualTheTableForEveryDevice) {
  // The group numbers are stored in the table and can also be computed; both ways have to agree,
  // because other code may use either.
  for (const DeviceInfo& d : kDevices) {
    SCOPED_TRACE(std::string(d.word));
    EXPECT_EQ(d.reportGroup, DerivedReportGroup(d.deviceId));
    // Zero stands for "no report group". Such a device must have no subscription group either, so
    // there is nothing to derive for it.
    if (d.reportGroup == 0) {
      EXPECT_EQ(d.subscriptionGroup, 0);
    } else {
      EXPECT_EQ(d.subscriptionGroup, DerivedSubscriptionGroup(d.reportGroup));
    }
  }
}

// Index i holds device id i + 1, without gaps, up to 0x2A at index 41. The lookup is compared by
// address, so it has to return the table's own entry and not an equal copy. The ids just outside,
// 0x00 and 0x2B, give null.
TEST(DeviceTable, IdsRunFrom01To2AInOrder) {
  ASSERT_EQ(kDevices.size(), size_t{kLastDeviceId - kFirstDeviceId + 1});
  for (size_t i = 0; i < kDevices.size(); ++i) {
    EXPECT_EQ(kDevices[i].deviceId, i + 1);
    EXPECT_EQ(FindDevice(i + 1), &kDevices[i]);
  }
  EXPECT_EQ(FindDevice(0x00), nullptr);
  EXPECT_EQ(FindDevice(0x2B), nullptr);
}

// Each comparison sets one condition equal to another, so it fails in both directions: a simulator
// device with a report group is as wrong as another device without one. Ids 0x0A to 0x0C are the
// simulator groups and ids up to 0x03 the bezels, which have report groups but no device code.
TEST(DeviceTable, OnlyTheSimulatorGroupsLackReportGroupCodeAndType) {
  for (const DeviceInfo& d : kDevices) {
    SCOPED_TRACE(std::string(d.word));
    const bool simulator = d.deviceId >= 0x0A && d.deviceId <= 0x0C;
    EXPECT_EQ(d.layout == CommandLayout::Simulator, simulator);
    EXPECT_EQ(d.reportGroup == 0, simulator);
    EXPECT_EQ(d.blockBytes == 0, simulator);
    EXPECT_EQ(d.hardwareDataType == 0, simulator);
    const bool bezel = d.deviceId <= 0x03;
    EXPECT_EQ(d.layout == CommandLayout::Bezel, bezel);
    EXPECT_EQ(d.deviceCode == 0, simulator || bezel);
  }
  EXPECT_EQ(FindDevice(0x08)->loadUnitCode, 0x2020);
  EXPECT_EQ(std::count_if(kDevices.begin(), kDevices.end(),
                          [](const DeviceInfo& d) { return d.loadUnitCode != 0; }),
            1);
}

// Zero means that a device lacks the value and may occur many times, so zeros are left out before
// the uniqueness check. An insert that returns false in its second member has met a duplicate.
TEST(DeviceTable, WordsCodesTypesAndGroupsAreUnique) {
  std::set<std::string_view> words;
  std::set<uint32_t> deviceCodes, types, reportGroups, subscriptionGroups;
  for (const DeviceInfo& d : kDevices) {
    SCOPED_TRACE(std::string(d.word));
    EXPECT_TRUE(words.insert(d.word).second);
    if (d.deviceCode) {
      EXPECT_TRUE(deviceCodes.insert(d.deviceCode).second);
    }
    // The load unit code goes into the same set as the device codes, since both are drawn from one
    // number range and must not collide.
    if (d.loadUnitCode) {
      EXPECT_TRUE(deviceCodes.insert(d.loadUnitCode).second);
    }
    if (d.hardwareDataType) {
      EXPECT_TRUE(types.insert(d.hardwareDataType).second);
    }
    if (d.reportGroup) {
      EXPECT_TRUE(reportGroups.insert(d.reportGroup).second);
    }
    if (d.subscriptionGroup) {
      EXPECT_TRUE(subscriptionGroups.insert(d.subscriptionGroup).second);
    }
  }
  // CAN device codes 0x2001-0x2027; 0x2000 is the host's console block.
  for (uint32_t code : deviceCodes) {
    EXPECT_GE(code, 0x2000u);
    EXPECT_LE(code, 0x2027u);
  }
  // The lookup goes by deviceCode alone. A load unit code finds nothing, and neither does 0,
  // although several devices store 0 as their code.
  EXPECT_EQ(FindDeviceByDeviceCode(0x2000)->deviceId, 0x11);
  EXPECT_EQ(FindDeviceByDeviceCode(0x2020), nullptr);  // load unit: no device of its own
  EXPECT_EQ(FindDeviceByDeviceCode(0), nullptr);
}

// The client library's table of HardwareDataType numbers (type, block size,
// report group): each type is one block of one report group.
struct TypeRow {
  // Rows run from 1001 to 1039 without gaps, but the report groups beside them do not ascend
  // throughout: 1034 belongs to 0x616 and 1035 to 0x603.
  uint32_t type;
  uint16_t bytes;
  uint16_t reportGroup;
};
constexpr TypeRow kClientTypes[] = {
    {1001, 60, 0x606},  {1002, 90, 0x607},  {1003, 56, 0x608},  {1004, 76, 0x609},
    {1005, 78, 0x60A},  {1006, 70, 0x60B},  {1007, 72, 0x612},  {1008, 134, 0x613},
    {1009, 80, 0x614},  {1010, 52, 0x615},  {1011, 50, 0x617},  {1012, 50, 0x618},
    {1013, 50, 0x619},  {1014, 50, 0x61A},  {1015, 50, 0x61B},  {1016, 50, 0x61C},
    {1017, 54, 0x61D},  {1018, 52, 0x61E},  {1019, 52, 0x61F},  {1020, 52, 0x620},
    {1021, 50, 0x621},  {1022, 50, 0x622},  {1023, 70, 0x623},  {1024, 142, 0x624},
    {1025, 142, 0x625}, {1026, 60, 0x626},  {1027, 62, 0x627},  {1028, 68, 0x628},
    {1029, 64, 0x629},  {1030, 54, 0x62A},  {1031, 78, 0x62B},  {1032, 62, 0x62C},
    {1033, 68, 0x62D},  {1034, 184, 0x616}, {1035, 72, 0x603},  {1036, 72, 0x604},
    {1037, 54, 0x605},  {1038, 150, 0x62E}, {1039, 222, 0x62F},
};

TEST(HardwareDataType, EachTypeMapsToOneReportGroupWithItsBlockSize) {
  // 39 rows for the types 1001 to 1039. With the size fixed first, a type added to the range
  // without a row here fails at once.
  ASSERT_EQ(std::size(kClientTypes), size_t{kLastHardwareDataType - kFirstHardwareDataType + 1});
  std::set<uint32_t> groups;
  for (const TypeRow& row : kClientTypes) {
    SCOPED_TRACE(row.type);
    const DeviceInfo* d = FindDeviceByHardwareDataType(row.type);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->hardwareDataType, row.type);
    EXPECT_EQ(d->blockBytes, row.bytes);
    EXPECT_EQ(d->reportGroup, row.reportGroup);
    // Looking up by type and by report group must lead to the same entry, so the two keys are
    // interchangeable for a device.
    EXPECT_EQ(FindDeviceByReportGroup(row.reportGroup), d);
    EXPECT_TRUE(groups.insert(row.reportGroup).second);
  }
  // Every device with a report group has a type.
  for (const DeviceInfo& d : kDevices) {
    if (d.reportGroup) {
      EXPECT_EQ(FindDeviceByHardwareDataType(d.hardwareDataType), &d);
    }
  }
  // The neighbours of the range and 0 find nothing. Zero matters because the simulator devices
  // store it as their type and must not be returned for it.
  EXPECT_EQ(FindDeviceByHardwareDataType(1000), nullptr);
  EXPECT_EQ(FindDeviceByHardwareDataType(1040), nullptr);
  EXPECT_EQ(FindDeviceByHardwareDataType(0), nullptr);
}

// The number after 1000 is the low part of the device code: type 1010 gives 0x2000 + 10 = 0x200A.
// Types 1002 and 1003 are crossed, so converting by arithmetic alone would mix up two devices.
// From 1023 on this test claims no rule; the table has to be asked.
TEST(HardwareDataType, TypesUpTo1022FollowTheDeviceCodesWithThrottleAndBreakerSwapped) {
  for (uint32_t type = 1001; type <= 1022; ++type) {
    SCOPED_TRACE(type);
    uint32_t expected = 0x2000 + (type - 1000);
    if (type == 1002) expected = 0x2003;
    if (type == 1003) expected = 0x2002;
    EXPECT_EQ(FindDeviceByHardwareDataType(type)->deviceCode, expected);
  }
}

// State block sizes per DeviceCode as the host's device blocks have them.
TEST(DeviceTable, BlockSizesMatchTheHostBlocks) {
  // Keyed by device code and written out independently of kDevices, so a block size changed on one
  // side alone is noticed.
  const std::map<uint32_t, uint16_t> hostBlocks = {
      {0x2001, 60},  {0x2002, 56},  {0x2003, 90},  {0x2004, 76},  {0x2005, 78},  {0x2006, 70},
      {0x2007, 72},  {0x2008, 134}, {0x2009, 80},  {0x200A, 52},  {0x200B, 50},  {0x200C, 50},
      {0x200D, 50},  {0x200E, 50},  {0x200F, 50},  {0x2010, 50},  {0x2011, 54},  {0x2012, 52},
      {0x2013, 52},  {0x2014, 52},  {0x2015, 50},  {0x2016, 50},  {0x2017, 70},  {0x2018, 142},
      {0x2019, 142}, {0x201A, 68},  {0x201B, 60},  {0x201C, 64},  {0x201D, 62},  {0x2021, 54},
      {0x2023, 62},  {0x2024, 68},  {0x2025, 78},  {0x2026, 150}, {0x2027, 222}, {0x2000, 184},
  };
  // Counts the devices compared. As device codes are unique, an equal count at the end also proves
  // that no row of the map is left without a device.
  size_t withCode = 0;
  for (const DeviceInfo& d : kDevices) {
    if (!d.deviceCode) continue;
    ++withCode;
    SCOPED_TRACE(std::string(d.word));
    ASSERT_TRUE(hostBlocks.count(d.deviceCode));
    EXPECT_EQ(d.blockBytes, hostBlocks.at(d.deviceCode));
  }
  EXPECT_EQ(withCode, hostBlocks.size());
  // Bezels have no device code and are skipped above; their sizes are compared with the record
  // sizes of the bezel table instead.
  for (const BezelUnitInfo& b : kBezelUnits) {
    EXPECT_EQ(FindDevice(b.deviceId)->blockBytes, b.recordBytes);
  }
}

// --- class-4 items -----------------------------------------------------------

TEST(DeviceCommands, CommonItemsFollowTheLayout) {
  // The same command has different item numbers in the two layouts, because the backlight takes
  // item 001 where it exists. Mode is item 2 with backlight and item 1 without.
  const CommonCommand all[] = {CommonCommand::Mode, CommonCommand::UpdateMode,
                               CommonCommand::CalibrateMode, CommonCommand::ResetAnswer};
  for (const DeviceInfo& d : kDevices) {
    if (d.layout != CommandLayout::WithBacklight && d.layout != CommandLayout::WithoutBacklight) {
      continue;
    }
    SCOPED_TRACE(std::string(d.word));
    // Device 0x25 has the numbering of the backlight layout but accepts neither the backlight item
    // nor calibrate and reset; just Mode and UpdateMode are expected of it.
    const bool warnPanel = d.deviceId == 0x25;
    for (CommonCommand c : all) {
      const uint32_t item = CommonItem(d.layout, c);
      const bool present = !warnPanel || c == CommonCommand::Mode || c == CommonCommand::UpdateMode;
      EXPECT_EQ(d.commandItems.Contains(item), present) << int(c);
    }
    // Backlight item 001 exists exactly for the backlight layout (not the warning panel).
    EXPECT_EQ(d.commandItems.Contains(1), d.layout == CommandLayout::WithBacklight ? !warnPanel : true);
  }
  EXPECT_EQ(CommonItem(CommandLayout::WithBacklight, CommonCommand::Mode), 2u);
  EXPECT_EQ(CommonItem(CommandLayout::WithBacklight, CommonCommand::ResetAnswer), 5u);
  EXPECT_EQ(CommonItem(CommandLayout::WithoutBacklight, CommonCommand::Mode), 1u);
  EXPECT_EQ(CommonItem(CommandLayout::WithoutBacklight, CommonCommand::ResetAnswer), 4u);
  EXPECT_EQ(CommonItem(CommandLayout::Bezel, CommonCommand::Mode), 2u);
  // Zero is the answer for a command that the layout does not have.
  EXPECT_EQ(CommonItem(CommandLayout::Bezel, CommonCommand::CalibrateMode), 0u);
}

// Most cases come in pairs around an edge of an item set: 0x409008 is accepted, 0x409009 is a gap
// and 0x40900A is accepted again. Item 000 exists for 0x40A and 0x40C but not for 0x404 or 0x40B.
// 0x400001 and 0x42B001 have device ids outside the table.
TEST(DeviceCommands, GapsAndSimulatorGroups) {
  struct Case {
    MessageCode code;
    bool accepted;
  };
  const Case cases[] = {
      {0x409008, true},  {0x409009, false}, {0x40900A, true},  {0x409010, true},  {0x409011, false},
      {0x42A00A, true},  {0x42A00B, false}, {0x42A00D, false}, {0x42A00E, true},  {0x42A018, true},
      {0x425001, false}, {0x425002, true},  {0x425003, true},  {0x425004, false}, {0x425006, false},
      {0x425007, true},  {0x40A000, true},  {0x40A001, false}, {0x40B000, false}, {0x40B001, true},
      {0x40C000, true},  {0x40C002, true},  {0x40C003, false}, {0x401009, true},  {0x40100A, false},
      {0x403008, true},  {0x403009, false}, {0x411001, true},  {0x41101B, true},  {0x41101C, false},
      {0x404000, false}, {0x400001, false}, {0x42B001, false}, {0x41D009, true},  {0x41D00A, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsDeviceCommandCode(c.code), c.accepted) << std::hex << c.code;
    // The general check must give the same answer as the class-4 check for these codes.
    EXPECT_EQ(IsCatalogueCode(c.code), c.accepted) << std::hex << c.code;
  }
}

// --- report groups -----------------------------------------------------------

TEST(ReportGroups, FortySixGroupsAndSixHundredThirtyCodes) {
  uint32_t total = 0;
  // Starts one below the first allowed group, so the strict comparison covers the first row too.
  // Strictly ascending also means that no group occurs twice.
  uint32_t previous = 0x600;
  for (const ReportGroupInfo& g : kReportGroups) {
    SCOPED_TRACE(g.group);
    EXPECT_GT(g.group, previous);
    EXPECT_NE(g.group, kRelayGroup);
    EXPECT_GE(g.group, 0x601);
    EXPECT_LE(g.group, 0x62F);
    previous = g.group;
    total += g.items.Count();
  }
  // 0x601 to 0x62F are 47 numbers; without the relay group 46 remain, so each of them has a row.
  EXPECT_EQ(kReportGroups.size(), 46u);
  EXPECT_EQ(total, kReportCodeCount);
  uint32_t counted = 0;
  // Tries all items of groups 0x600 to 0x62F, adding 1 for each accepted code. The sum of the
  // table alone would not show a code that IsReportCode accepts without a table entry.
  for (MessageCode code = 0x600000; code <= 0x62FFFF; ++code) counted += IsReportCode(code);
  EXPECT_EQ(counted, 630u);
}

TEST(ReportGroups, DeviceGroupsMatchTheDeviceTable) {
  for (const ReportGroupInfo& g : kReportGroups) {
    SCOPED_TRACE(std::string(g.word));
    // Device id 0 marks a group that belongs to no device, and the reverse lookup must not find
    // one for it.
    if (g.deviceId == 0) {
      EXPECT_EQ(FindDeviceByReportGroup(g.group), nullptr);
      continue;
    }
    const DeviceInfo* d = FindDevice(g.deviceId);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->reportGroup, g.group);
    EXPECT_EQ(d->word, g.word);
    // Shared items: 001 online, 002 block, header bytes, and for device
    // blocks the two flag bits up to 008.
    const uint32_t shared = d->layout == CommandLayout::Bezel ? 4 : 8;
    for (uint32_t item = 1; item <= shared; ++item) EXPECT_TRUE(g.items.Contains(item)) << item;
    EXPECT_FALSE(g.items.Contains(0));
  }
  // The other direction: a device whose report group has no row would go unnoticed in the loop
  // above.
  for (const DeviceInfo& d : kDevices) {
    if (d.reportGroup) {
      EXPECT_NE(FindReportGroup(d.reportGroup), nullptr) << d.word;
    }
  }
}

TEST(ReportGroups, BezelReportItemsAreTheInputItemsRaisedByTwo) {
  for (const BezelUnitInfo& b : kBezelUnits) {
    // The unit's input group and report group are reached by separate paths, one directly and one
    // through its device, and must carry the same word. For the PFD the last input item 0x02C
    // becomes report item 0x02E.
    const InputGroupInfo* in = FindInputGroup(b.inputGroup);
    const ReportGroupInfo* out = FindReportGroup(FindDevice(b.deviceId)->reportGroup);
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(in->word, out->word);
    // Input items 003.. (flag bits, keys, words) are report items 005..
    EXPECT_EQ(out->items.Last(), in->items.Last() + 2) << in->word;
  }
}

// Spot checks of gaps that a plain first-to-last range would wrongly accept, such as 0x601002
// between two valid items. The relay group lies within the report class, yet its codes count as
// relay codes and not as report codes.
TEST(ReportGroups, NamedItemsOfTheGroupsOfNoDevice) {
  EXPECT_TRUE(IsReportCode(0x601001));
  EXPECT_FALSE(IsReportCode(0x601002));
  EXPECT_TRUE(IsReportCode(0x601003));
  EXPECT_TRUE(IsReportCode(0x602001));
  EXPECT_FALSE(IsReportCode(0x602002));
  EXPECT_FALSE(IsReportCode(0x602003));
  EXPECT_TRUE(IsReportCode(0x60200A));
  EXPECT_TRUE(IsReportCode(0x60C00B));
  EXPECT_FALSE(IsReportCode(0x60C00C));
  EXPECT_TRUE(IsReportCode(0x60D026));  // bit 36 of PowerStateBits
  EXPECT_FALSE(IsReportCode(0x60D027));
  EXPECT_TRUE(IsReportCode(0x611002));
  EXPECT_TRUE(IsReportCode(0x616040));
  EXPECT_FALSE(IsReportCode(0x610000));
  EXPECT_TRUE(IsRelayCode(0x610000));
  EXPECT_TRUE(IsRelayCode(0x610001));
  EXPECT_FALSE(IsRelayCode(0x610002));
}

// --- subscriptions -----------------------------------------------------------

// The accepted subscription codes as listed for the protocol, built range by range.
std::vector<MessageCode> ListedSubscriptionCodes() {
  // The order matters, since the result is compared element by element with kSubscriptionCodes.
  // The parts add up to 2 + 10 + 18 + 6 + 24 + 36 = 96 codes.
  std::vector<MessageCode> out = {0x500001, 0x501001};
  for (uint32_t item = 1; item <= 0xA; ++item) out.push_back(0x502000 + item);
  // Adds items 001 and 002 for each group from first to last, both included. Group 0x1E is shifted
  // above the 12 item bits and gives 0x51E001 and 0x51E002.
  auto pairs = [&](uint32_t first, uint32_t last) {
    for (uint32_t ss = first; ss <= last; ++ss) {
      out.push_back(0x500000 + (ss << 12) + 1);
      out.push_back(0x500000 + (ss << 12) + 2);
    }
  };
  pairs(0x03, 0x0B);
  for (MessageCode c : {0x50C001u, 0x50D001u, 0x50E001u, 0x50F001u, 0x510001u, 0x510002u}) {
    out.push_back(c);
  }
  pairs(0x11, 0x1C);
  // Group 0x1D is left out on purpose: 0x51D is no subscription group.
  pairs(0x1E, 0x2F);
  return out;
}

TEST(Subscriptions, ExactlyTheNinetySixListedCodesEachWithItsOwnSlot) {
  const std::vector<MessageCode> listed = ListedSubscriptionCodes();
  // Both sizes are asserted first, because std::equal below is given no end for the second range.
  ASSERT_EQ(listed.size(), 96u);
  ASSERT_EQ(kSubscriptionCodes.size(), 96u);
  EXPECT_TRUE(std::equal(listed.begin(), listed.end(), kSubscriptionCodes.begin()));
  for (size_t i = 0; i < kSubscriptionCodes.size(); ++i) {
    // The slot is the position in kSubscriptionCodes, so inserting a code moves the slots of all
    // codes after it.
    EXPECT_EQ(SubscriptionSlotOf(kSubscriptionCodes[i]), int(i));
  }
  uint32_t accepted = 0;
  // Sweeps the whole of class 5, so a code accepted beyond the list raises the count above 96.
  for (MessageCode code = 0x500000; code <= 0x5FFFFF; ++code) accepted += IsSubscriptionCode(code);
  EXPECT_EQ(accepted, 96u);
}

// Each is near a valid code: the group that is left out, an item one past the end of its group,
// item 000, a group past 0x52F and a code of another class. The answer is -1 because 0 is a real
// slot.
TEST(Subscriptions, CodesOutsideTheListHaveNoSlot) {
  for (MessageCode code : {0x51D001u, 0x51D002u, 0x501002u, 0x500002u, 0x500000u, 0x50200Bu,
                           0x50C002u, 0x510003u, 0x503003u, 0x530001u, 0x5FF001u, 0x601003u}) {
    EXPECT_EQ(SubscriptionSlotOf(code), -1) << std::hex << code;
  }
  EXPECT_GE(SubscriptionSlotOf(0x502002), 0);  // stored although nothing is ever sent
  EXPECT_GE(SubscriptionSlotOf(0x502003), 0);
}

TEST(Subscriptions, EachGroupFeedsItsReportGroupByTheRule) {
  for (const SubscriptionGroupInfo& g : kSubscriptionGroups) {
    SCOPED_TRACE(std::string(g.word));
    const ReportGroupInfo* fed = FindReportGroup(g.reportGroup);
    ASSERT_NE(fed, nullptr);
    // Group 0x500 is the exception to the rule: its word differs from that of the report group it
    // feeds, and the check is that this group contains the item of RPT_HOST_003.
    if (g.group == 0x500) {
      EXPECT_EQ(g.word, "VERSION");
      EXPECT_TRUE(fed->items.Contains(CodeItemOf(RPT_HOST_003)));
      continue;
    }
    EXPECT_EQ(g.word, fed->word);
    EXPECT_EQ(DerivedSubscriptionGroup(g.reportGroup), g.group);
    // Groups without a device are not held to two items; 0x502, for instance, has ten.
    if (const DeviceInfo* d = FindDeviceBySubscriptionGroup(g.group)) {
      EXPECT_EQ(d->reportGroup, g.reportGroup);
      EXPECT_EQ(g.items.Count(), 2u);
      EXPECT_TRUE(g.items.Contains(kSubscribeItemOnline));
      EXPECT_TRUE(g.items.Contains(kSubscribeItemBlock));
    }
  }
  EXPECT_EQ(FindSubscriptionGroup(0x51D), nullptr);
  // 0x611 and 0x61D lie 0x101 above their subscription groups, since 0x610 is taken by the relay.
  // From 0x61E the distance is 0x100, because 0x51D is skipped. The relay group itself has no
  // subscription group and gives 0.
  EXPECT_EQ(DerivedSubscriptionGroup(0x611), 0x510u);
  EXPECT_EQ(DerivedSubscriptionGroup(0x61D), 0x51Cu);
  EXPECT_EQ(DerivedSubscriptionGroup(0x61E), 0x51Eu);
  EXPECT_EQ(DerivedSubscriptionGroup(0x610), 0u);
}

// --- classes 1-3 --------------------------------------------------------------

TEST(SimControl, CodesAndBroadcasts) {
  ASSERT_EQ(kSimControlCodes.size(), 9u);
  // The index is the item number less one, which is how the entries below are to be read.
  for (size_t i = 0; i < kSimControlCodes.size(); ++i) {
    EXPECT_EQ(kSimControlCodes[i].code, 0x100001u + i);
  }
  // The first two entries name another code as their broadcast, 001 giving 003 and 002 giving 004,
  // while 007 and 008 name themselves.
  EXPECT_EQ(kSimControlCodes[0].broadcast, SYS_SIM_003);
  EXPECT_EQ(kSimControlCodes[1].broadcast, SYS_SIM_004);
  EXPECT_EQ(kSimControlCodes[6].broadcast, SYS_SIM_007);
  EXPECT_EQ(kSimControlCodes[7].broadcast, SYS_SIM_008);
  EXPECT_EQ(kSimControlCodes[4].linkSetId, 100335u);
  EXPECT_EQ(kSimControlCodes[5].linkSetId, 100334u);
  // The names are indexed by the enum value, so reordering either the enum or the array alone
  // breaks the match.
  EXPECT_EQ(kAircraftModelNames[static_cast<int>(AircraftModel::DA42_NG)], "DA42_NG");
  EXPECT_FALSE(IsCatalogueCode(0x100000));
  EXPECT_FALSE(IsCatalogueCode(0x10000A));
  EXPECT_FALSE(IsCatalogueCode(0x101001));
  EXPECT_TRUE(IsCatalogueCode(0x200001));
  EXPECT_FALSE(IsCatalogueCode(0x200002));
}

// One expected result of BezelInputField. The bit stays 0 for byte and word fields, and the offset
// counts bytes from the start of the record.
struct FieldCase {
  BezelUnit unit;
  uint32_t item;
  BezelFieldKind kind;
  uint8_t offset;
  uint8_t bit;
};

// Bit items count on from byte 48 bit 0, with item 003 at bit 1. Position = item - 2, so item
// 0x01A is position 24, which is byte 48 + 3 = 51, bit 0. Words follow two bytes apart: 0x024 at
// 54 and 0x02C at 54 + 8 * 2 = 70. The audio unit has fewer bits, so its single word already
// starts at 52.
TEST(StateInput, BezelItemsWriteTheirFields) {
  using K = BezelFieldKind;
  const BezelUnit P = BezelUnit::Pfd, M = BezelUnit::Mfd, A = BezelUnit::Audio;
  const FieldCase cases[] = {
      {P, 0x000, K::WholeRecord, 0, 0}, {P, 0x001, K::Bit, 48, 0}, {P, 0x002, K::Byte, 45, 0},
      {P, 0x003, K::Bit, 48, 1},        {P, 0x009, K::Bit, 48, 7}, {P, 0x00A, K::Bit, 49, 0},
      {P, 0x011, K::Bit, 49, 7},        {P, 0x012, K::Bit, 50, 0}, {P, 0x019, K::Bit, 50, 7},
      {P, 0x01A, K::Bit, 51, 0},        {M, 0x021, K::Bit, 51, 7}, {M, 0x022, K::Bit, 52, 0},
      {M, 0x023, K::Bit, 52, 1},        {P, 0x024, K::Word, 54, 0}, {P, 0x02C, K::Word, 70, 0},
      {P, 0x02D, K::None, 0, 0},        {A, 0x000, K::WholeRecord, 0, 0}, {A, 0x019, K::Bit, 50, 7},
      {A, 0x01A, K::Bit, 51, 0},        {A, 0x01B, K::Bit, 51, 1}, {A, 0x01C, K::Word, 52, 0},
      {A, 0x01D, K::None, 0, 0},        {A, 0x024, K::None, 0, 0},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.unit) << " item " << std::hex << c.item);
    const BezelField f = BezelInputField(c.unit, c.item);
    EXPECT_EQ(f.kind, c.kind);
    // For these two kinds the offset and bit carry no meaning and are not compared.
    if (c.kind != K::None && c.kind != K::WholeRecord) {
      EXPECT_EQ(f.offset, c.offset);
      EXPECT_EQ(f.bit, c.bit);
    }
  }
}

TEST(StateInput, EveryBezelItemWritesItsOwnFieldInsideTheRecord) {
  for (const BezelUnitInfo& b : kBezelUnits) {
    const InputGroupInfo* g = FindInputGroup(b.inputGroup);
    ASSERT_NE(g, nullptr);
    // Holds each bit claimed so far, so that two items writing to the same place are found even if
    // one is a bit and the other a word.
    std::set<std::pair<int, int>> written;  // (byte, bit) pairs
    // Runs past the last item of each unit, so items that must give None are tried as well.
    for (uint32_t item = 0; item <= 0x40; ++item) {
      SCOPED_TRACE(::testing::Message() << g->word << " item " << std::hex << item);
      const BezelField f = BezelInputField(b.unit, item);
      EXPECT_EQ(f.kind != BezelFieldKind::None, g->items.Contains(item));
      if (f.kind == BezelFieldKind::None || f.kind == BezelFieldKind::WholeRecord) continue;
      const int width = f.kind == BezelFieldKind::Word ? 2 : 1;
      // Offset plus width may reach the record size but not pass it: the PFD word at 70 ends at
      // 72.
      EXPECT_LE(f.offset + width, b.recordBytes);
      EXPECT_NE(f.offset, kBezelModeByte);  // the mode is a device command, not an input
      EXPECT_LT(f.bit, 8);
      for (int bit = 0; bit < (f.kind == BezelFieldKind::Bit ? 1 : 8 * width); ++bit) {
        // Numbers the bits through the whole record. The word at offset 54 claims bits 432 to 447,
        // which are bytes 54 and 55.
        const int abs = f.offset * 8 + (f.kind == BezelFieldKind::Bit ? f.bit : bit);
        EXPECT_TRUE(written.insert({abs / 8, abs % 8}).second);
      }
    }
  }
}

// Items 0x002 to 0x00B map to bits 0 to 9, that is item - 2. Item 0x001 is valid in the group but
// is no fault bit, so it gives -1 like an item past the end.
TEST(StateInput, FaultItems) {
  EXPECT_EQ(FaultBitOfItem(0x001), -1);
  EXPECT_EQ(FaultBitOfItem(0x002), 0);
  EXPECT_EQ(FaultBitOfItem(0x00B), 9);
  EXPECT_EQ(FaultBitOfItem(0x00C), -1);
  EXPECT_EQ(FindInputGroup(0x304)->items.Last(), 0x00Bu);
  EXPECT_TRUE(IsCatalogueCode(0x305001));
  EXPECT_FALSE(IsCatalogueCode(0x305002));
  EXPECT_FALSE(IsCatalogueCode(0x306001));
  EXPECT_FALSE(IsCatalogueCode(0x304000));
}

// --- names and constants ------------------------------------------------------

// Reads a constant name by the naming scheme alone: prefix and word give the
// class and group, the last three characters the item.
MessageCode CodeOfName(const std::string& name) {
  // The one name without a three-digit suffix, so it has to be taken before the general pattern.
  if (name == "KEEP_ALIVE") return 0;
  // Words contain underscores themselves, so the cut is at the last one.
  // SUB_VOR1_INDICATOR_GAUGE_002 leaves the word VOR1_INDICATOR_GAUGE. The 4 below is the
  // underscore plus exactly three digits.
  const size_t cut = name.rfind('_');
  if (cut == std::string::npos || name.size() - cut != 4) return kInvalidCode;
  const std::string suffix = name.substr(cut + 1);
  // Lower-case digits are refused, and strtoul then sees digits only and needs no error check.
  if (suffix.find_first_not_of("0123456789ABCDEF") != std::string::npos) return kInvalidCode;
  const uint32_t item = uint32_t(std::strtoul(suffix.c_str(), nullptr, 16));
  const std::string head = name.substr(0, cut);
  // Gives what follows the prefix, or an empty string if the head starts otherwise; the callers
  // take empty as no match.
  auto word = [&](const char* prefix) -> std::string {
    const std::string p(prefix);
    return head.compare(0, p.size(), p) == 0 ? head.substr(p.size()) : std::string();
  };
  if (head == "SYS_SIM") return CodeFromClassGroup(0x100, item);
  if (head == "CLI_BRIDGE") return CodeFromClassGroup(0x200, item);
  if (head == "RLY") return CodeFromClassGroup(0x610, item);
  if (std::string w = word("INP_"); !w.empty()) {
    // A word missing from its table falls through to kInvalidCode at the end. The prefix has to
    // choose the table, because a device and its report group share one word.
    for (const auto& g : kInputGroups) if (g.word == w) return CodeFromClassGroup(g.group, item);
  }
  if (std::string w = word("DEV_"); !w.empty()) {
    for (const auto& d : kDevices) if (d.word == w) return MakeCode(4, d.deviceId, item);
  }
  if (std::string w = word("SUB_"); !w.empty()) {
    for (const auto& g : kSubscriptionGroups) if (g.word == w) return CodeFromClassGroup(g.group, item);
  }
  if (std::string w = word("RPT_"); !w.empty()) {
    for (const auto& g : kReportGroups) if (g.word == w) return CodeFromClassGroup(g.group, item);
  }
  return kInvalidCode;
}

// Reading the name must give back the code stored beside it. Unique names and unique values
// together make the list one-to-one.
TEST(Constants, EveryNameFollowsTheSchemeAndIsUnique) {
  std::set<std::string_view> names;
  std::set<MessageCode> values;
  for (const NamedCode& c : kNamedCodes) {
    SCOPED_TRACE(std::string(c.name));
    EXPECT_EQ(CodeOfName(std::string(c.name)), c.code);
    EXPECT_TRUE(IsCatalogueCode(c.code));
    EXPECT_TRUE(names.insert(c.name).second);
    EXPECT_TRUE(values.insert(c.code).second);
  }
  EXPECT_TRUE(std::is_sorted(std::begin(kNamedCodes), std::end(kNamedCodes),
                             [](const NamedCode& a, const NamedCode& b) { return a.code < b.code; }));
}

TEST(Constants, HeaderIsUpToDateWithTheTables) {
  // Fails when a table changed without running codes_constants.
  const std::vector<CatalogueCode> all = CatalogueCodes();
  // Asserted before the loop, which indexes both lists by the same position. Equal content in
  // another order fails as well.
  ASSERT_EQ(all.size(), kNamedCodeCount);
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].name, kNamedCodes[i].name);
    EXPECT_EQ(all[i].code, kNamedCodes[i].code);
  }
}

TEST(Constants, EveryCatalogueCodeHasAName) {
  const std::set<MessageCode> named = [] {
    std::set<MessageCode> s;
    for (const NamedCode& c : kNamedCodes) s.insert(c.code);
    return s;
  }();
  // Sweep classes 0-6 whole: IsCatalogueCode and the names agree everywhere.
  size_t catalogue = 0;
  for (MessageCode code = 0; code <= 0x6FFFFF; ++code) {
    if (IsCatalogueCode(code)) {
      ++catalogue;
      // Stops at the first code without a name, as a table error could otherwise report thousands
      // of them.
      ASSERT_TRUE(named.count(code)) << std::hex << code;
    }
  }
  // With every catalogue code found among the names, equal counts mean that no name is left over.
  EXPECT_EQ(catalogue, named.size());
}

TEST(Names, CodeNameOfKnownAndUnknownCodes) {
  EXPECT_EQ(CodeName(0x601003), "RPT_HOST_003");
  EXPECT_EQ(CodeName(0x000000), "KEEP_ALIVE");
  EXPECT_EQ(CodeName(0x610001), "RLY_001");
  EXPECT_EQ(CodeName(0x51E002), "SUB_VOR1_INDICATOR_GAUGE_002");
  EXPECT_EQ(CodeName(0x40A000), "DEV_SIM_VAR_000");
  // Item 0x02C exists for the PFD but not in group 0x303, so the code is written as hex. The last
  // case has valid low 24 bits and must still not receive their name.
  EXPECT_EQ(CodeName(0x30302C), "0x30302C");
  EXPECT_EQ(CodeName(0x51D001), "0x51D001");
  EXPECT_EQ(CodeName(0x07100001), "0x7100001");
}

}  // namespace
}  // namespace codes
