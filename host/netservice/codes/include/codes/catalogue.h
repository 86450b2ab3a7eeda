// The code catalogue as data: the device table, the report and subscription
// groups, the simulator control, client state and state input codes, and the
// item sets of every group. The named constants (constants.h) are written
// from these tables by the codes_constants tool.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "codes/message_code.h"

namespace codes {

// ---------------------------------------------------------------------------
// Item sets: at most two ranges of item numbers. A range with first > last
// is empty.
struct ItemRange {
  uint16_t first = 1;
  uint16_t last = 0;

  constexpr bool Empty() const { return first > last; }
  constexpr bool Contains(uint32_t item) const { return !Empty() && item >= first && item <= last; }
  constexpr uint32_t Count() const { return Empty() ? 0u : uint32_t(last - first + 1); }
};

struct ItemSet {
  ItemRange a{};
  ItemRange b{};

  constexpr bool Contains(uint32_t item) const { return a.Contains(item) || b.Contains(item); }
  constexpr uint32_t Count() const { return a.Count() + b.Count(); }
  constexpr bool Empty() const { return Count() == 0; }
  // Highest item of the set (0 when empty).
  constexpr uint32_t Last() const {
    uint32_t last = 0;
    if (!a.Empty() && a.last > last) last = a.last;
    if (!b.Empty() && b.last > last) last = b.last;
    return last;
  }
  // Calls fn(item) for every item in ascending order (the ranges are kept in
  // ascending order and do not overlap).
  template <typename Fn>
  constexpr void ForEach(Fn&& fn) const {
    for (uint32_t i = a.first; !a.Empty() && i <= a.last; ++i) fn(i);
    for (uint32_t i = b.first; !b.Empty() && i <= b.last; ++i) fn(i);
  }
};

constexpr ItemSet Items(uint16_t first, uint16_t last) { return ItemSet{{first, last}, {}}; }
constexpr ItemSet Items(uint16_t first1, uint16_t last1, uint16_t first2, uint16_t last2) {
  return ItemSet{{first1, last1}, {first2, last2}};
}

// ---------------------------------------------------------------------------
// Groups of the classes 1-3 and the relay.
inline constexpr uint32_t kSimControlGroup = 0x100;   // SYS_SIM_III
inline constexpr uint32_t kClientStateGroup = 0x200;  // CLI_BRIDGE_III
inline constexpr uint32_t kRelayGroup = 0x610;        // RLY_III
inline constexpr MessageCode kRelayCode = 0x610000;   // what every relay goes out as
inline constexpr ItemSet kRelayItems = Items(0, 1);   // 0x610000 and 0x610001 are relayed

// ---------------------------------------------------------------------------
// Device table.

// Layout of a device group's class-4 items.
enum class CommandLayout : uint8_t {
  Bezel,             // 001 backlight, 002 mode, then the bezel's own items (relayed)
  WithBacklight,     // 001 backlight, 002 mode, 003 update, 004 calibrate, 005 reset answer
  WithoutBacklight,  // 001 mode, 002 update, 003 calibrate, 004 reset answer
  Simulator,         // simulator variable, flight plan and add-on variable groups
};

// The four items that every cockpit device group shares.
enum class CommonCommand : uint8_t { Mode, UpdateMode, CalibrateMode, ResetAnswer };

// Item of a common command in a layout; 0 when the layout has no such item
// (bezel groups have the mode item 002 only among these, simulator groups none).
constexpr uint32_t CommonItem(CommandLayout layout, CommonCommand command) {
  const uint32_t offset = static_cast<uint32_t>(command);
  switch (layout) {
    case CommandLayout::WithBacklight: return 2 + offset;
    case CommandLayout::WithoutBacklight: return 1 + offset;
    case CommandLayout::Bezel: return command == CommonCommand::Mode ? 2u : 0u;
    case CommandLayout::Simulator: return 0;
  }
  return 0;
}

struct DeviceInfo {
  uint8_t deviceId;             // CodeGroup of the device's class-4 commands
  std::string_view word;        // device word in constant names: DEV_<word>_III
  uint16_t reportGroup;         // 0x6GG, 0 for the simulator groups
  uint16_t subscriptionGroup;   // 0x5SS, 0 for the simulator groups
  uint16_t deviceCode;          // DeviceCode, 0 for bezels and simulator groups
  uint16_t loadUnitCode;        // the rudder load unit 0x2020 beside RUDDER, else 0
  uint16_t blockBytes;          // state block or bezel record size = whole-block payload
  uint16_t hardwareDataType;    // 1001-1039, 0 for the simulator groups
  CommandLayout layout;
  ItemSet commandItems;         // the class-4 items the host accepts for the group
};

inline constexpr uint8_t kFirstDeviceId = 0x01;
inline constexpr uint8_t kLastDeviceId = 0x2A;

// Indexed by DeviceId - 1.
inline constexpr std::array<DeviceInfo, 42> kDevices = {{
    // id   word                       rpt    sub    code    load    bytes  type  layout                              class-4 items
    {0x01, "G1K_PFD",                 0x603, 0x503, 0,      0,      72,    1035, CommandLayout::Bezel,            Items(1, 9)},
    {0x02, "G1K_MFD",                 0x604, 0x504, 0,      0,      72,    1036, CommandLayout::Bezel,            Items(1, 9)},
    {0x03, "G1K_AUDIO",               0x605, 0x505, 0,      0,      54,    1037, CommandLayout::Bezel,            Items(1, 8)},
    {0x04, "SWITCH_PANEL",            0x606, 0x506, 0x2001, 0,      60,    1001, CommandLayout::WithBacklight,    Items(1, 9)},
    {0x05, "THROTTLE_PANEL",          0x607, 0x507, 0x2003, 0,      90,    1002, CommandLayout::WithBacklight,    Items(1, 0xD)},
    {0x06, "BREAKER_PANEL",           0x608, 0x508, 0x2002, 0,      56,    1003, CommandLayout::WithBacklight,    Items(1, 9)},
    {0x07, "YOKE",                    0x609, 0x509, 0x2004, 0,      76,    1004, CommandLayout::WithoutBacklight, Items(1, 8)},
    {0x08, "RUDDER",                  0x60A, 0x50A, 0x2005, 0x2020, 78,    1005, CommandLayout::WithoutBacklight, Items(1, 9)},
    {0x09, "TRIM",                    0x60B, 0x50B, 0x2006, 0,      70,    1006, CommandLayout::WithBacklight,    Items(1, 8, 0xA, 0x10)},
    {0x0A, "SIM_VAR",                 0,     0,     0,      0,      0,     0,    CommandLayout::Simulator,        Items(0, 0)},
    {0x0B, "FLIGHT_PLAN",             0,     0,     0,      0,      0,     0,    CommandLayout::Simulator,        Items(1, 1)},
    {0x0C, "ADDON_VAR",               0,     0,     0,      0,      0,     0,    CommandLayout::Simulator,        Items(0, 2)},
    {0x0D, "AIRSPEED_GAUGE",          0x612, 0x511, 0x2007, 0,      72,    1007, CommandLayout::WithBacklight,    Items(1, 8)},
    {0x0E, "ALTIMETER_GAUGE",         0x613, 0x512, 0x2008, 0,      134,   1008, CommandLayout::WithBacklight,    Items(1, 0xE)},
    {0x0F, "ATTITUDE_GAUGE",          0x614, 0x513, 0x2009, 0,      80,    1009, CommandLayout::WithBacklight,    Items(1, 0xA)},
    {0x10, "COMPASS_GAUGE",           0x615, 0x514, 0x200A, 0,      52,    1010, CommandLayout::WithBacklight,    Items(1, 8)},
    {0x11, "CONSOLE",                 0x616, 0x515, 0x2000, 0,      184,   1034, CommandLayout::WithBacklight,    Items(1, 0x1B)},
    {0x12, "DIGITAL_CLOCK",           0x617, 0x516, 0x200B, 0,      50,    1011, CommandLayout::WithBacklight,    Items(1, 0xA)},
    {0x13, "FUEL_GAUGE",              0x618, 0x517, 0x200C, 0,      50,    1012, CommandLayout::WithBacklight,    Items(1, 0xA)},
    {0x14, "FUEL_FLOW_GAUGE",         0x619, 0x518, 0x200D, 0,      50,    1013, CommandLayout::WithBacklight,    Items(1, 0xA)},
    {0x15, "TEMP_PRESSURE_GAUGE",     0x61A, 0x519, 0x200E, 0,      50,    1014, CommandLayout::WithBacklight,    Items(1, 0xA)},
    {0x16, "PULL_AMMETER_GAUGE",      0x61B, 0x51A, 0x200F, 0,      50,    1015, CommandLayout::WithBacklight,    Items(1, 0xA)},
    {0x17, "TURN_COORDINATOR_GAUGE",  0x61C, 0x51B, 0x2010, 0,      50,    1016, CommandLayout::WithBacklight,    Items(1, 9)},
    {0x18, "HEADING_INDICATOR_GAUGE", 0x61D, 0x51C, 0x2011, 0,      54,    1017, CommandLayout::WithBacklight,    Items(1, 0xA)},
    {0x19, "VOR1_INDICATOR_GAUGE",    0x61E, 0x51E, 0x2012, 0,      52,    1018, CommandLayout::WithBacklight,    Items(1, 0xE)},
    {0x1A, "VOR2_INDICATOR_GAUGE",    0x61F, 0x51F, 0x2013, 0,      52,    1019, CommandLayout::WithBacklight,    Items(1, 0xC)},
    {0x1B, "ADF_INDICATOR_GAUGE",     0x620, 0x520, 0x2014, 0,      52,    1020, CommandLayout::WithBacklight,    Items(1, 9)},
    {0x1C, "VERTICAL_SPEED_GAUGE",    0x621, 0x521, 0x2015, 0,      50,    1021, CommandLayout::WithBacklight,    Items(1, 8)},
    {0x1D, "TACHMETER_GAUGE",         0x622, 0x522, 0x2016, 0,      50,    1022, CommandLayout::WithBacklight,    Items(1, 9)},
    {0x1E, "KMA26_RADIO",             0x623, 0x523, 0x2017, 0,      70,    1023, CommandLayout::WithBacklight,    Items(1, 7)},
    {0x1F, "KX155A_RADIO",            0x624, 0x524, 0x2018, 0,      142,   1024, CommandLayout::WithBacklight,    Items(1, 7)},
    {0x20, "KX155A_RADIO2",           0x625, 0x525, 0x2019, 0,      142,   1025, CommandLayout::WithBacklight,    Items(1, 7)},
    {0x21, "KR87_RADIO",              0x626, 0x526, 0x201B, 0,      60,    1026, CommandLayout::WithBacklight,    Items(1, 7)},
    {0x22, "KT76C_RADIO",             0x627, 0x527, 0x201D, 0,      62,    1027, CommandLayout::WithBacklight,    Items(1, 7)},
    {0x23, "KAP140_RADIO",            0x628, 0x528, 0x201A, 0,      68,    1028, CommandLayout::WithBacklight,    Items(1, 7)},
    {0x24, "KN62A_RADIO",             0x629, 0x529, 0x201C, 0,      64,    1029, CommandLayout::WithBacklight,    Items(1, 7)},
    // The warning panel has no backlight: only the mode and update items
    // (002, 003) and its lamp state (007).
    {0x25, "WARN_PANEL",              0x62A, 0x52A, 0x2021, 0,      54,    1030, CommandLayout::WithBacklight,    Items(2, 3, 7, 7)},
    {0x26, "BELL206_YOKE",            0x62B, 0x52B, 0x2025, 0,      78,    1031, CommandLayout::WithoutBacklight, Items(1, 6)},
    {0x27, "BELL206_RUDDER",          0x62C, 0x52C, 0x2023, 0,      62,    1032, CommandLayout::WithoutBacklight, Items(1, 5)},
    {0x28, "BELL206_PITCH_LEVER",     0x62D, 0x52D, 0x2024, 0,      68,    1033, CommandLayout::WithoutBacklight, Items(1, 6)},
    {0x29, "DA40NG",                  0x62E, 0x52E, 0x2026, 0,      150,   1038, CommandLayout::WithoutBacklight, Items(1, 0x11)},
    {0x2A, "DA42NG",                  0x62F, 0x52F, 0x2027, 0,      222,   1039, CommandLayout::WithoutBacklight, Items(1, 0xA, 0xE, 0x18)},
}};

inline constexpr uint32_t kFirstHardwareDataType = 1001;
inline constexpr uint32_t kLastHardwareDataType = 1039;

// Report group of a device by rule: 0x600 + id + 2 for 0x01-0x09,
// 0x600 + id + 5 for 0x0D-0x2A, 0 for the simulator groups and unknown ids.
constexpr uint32_t DerivedReportGroup(uint32_t deviceId) {
  if (deviceId >= 0x01 && deviceId <= 0x09) return 0x600 + deviceId + 2;
  if (deviceId >= 0x0D && deviceId <= kLastDeviceId) return 0x600 + deviceId + 5;
  return 0;
}

// Subscription group that feeds a report group: the report group - 0x100,
// but 0x611-0x61D are fed by 0x510-0x51C (one lower). 0 for a report group
// that no subscription feeds (the relay, unknown groups).
constexpr uint32_t DerivedSubscriptionGroup(uint32_t reportGroup) {
  if (reportGroup >= 0x611 && reportGroup <= 0x61D) return reportGroup - 0x101;
  if (reportGroup >= 0x601 && reportGroup <= 0x62F && reportGroup != kRelayGroup) {
    return reportGroup - 0x100;
  }
  return 0;
}

constexpr const DeviceInfo* FindDevice(uint32_t deviceId) {
  if (deviceId < kFirstDeviceId || deviceId > kLastDeviceId) return nullptr;
  return &kDevices[deviceId - kFirstDeviceId];
}

constexpr const DeviceInfo* FindDeviceByReportGroup(uint32_t reportGroup) {
  for (const DeviceInfo& d : kDevices) {
    if (d.reportGroup != 0 && d.reportGroup == reportGroup) return &d;
  }
  return nullptr;
}

constexpr const DeviceInfo* FindDeviceBySubscriptionGroup(uint32_t subscriptionGroup) {
  for (const DeviceInfo& d : kDevices) {
    if (d.subscriptionGroup != 0 && d.subscriptionGroup == subscriptionGroup) return &d;
  }
  return nullptr;
}

// The device whose own DeviceCode this is (the rudder load unit 0x2020 is
// not a device of its own here).
constexpr const DeviceInfo* FindDeviceByDeviceCode(uint32_t deviceCode) {
  for (const DeviceInfo& d : kDevices) {
    if (d.deviceCode != 0 && d.deviceCode == deviceCode) return &d;
  }
  return nullptr;
}

constexpr const DeviceInfo* FindDeviceByHardwareDataType(uint32_t type) {
  if (type < kFirstHardwareDataType || type > kLastHardwareDataType) return nullptr;
  for (const DeviceInfo& d : kDevices) {
    if (d.hardwareDataType == type) return &d;
  }
  return nullptr;
}

// True for a class-4 code that the host accepts (a group of the device table
// and one of its items).
constexpr bool IsDeviceCommandCode(MessageCode code) {
  if (CodeClassOf(code) != static_cast<uint32_t>(CodeClass::DeviceCommand)) return false;
  const DeviceInfo* d = FindDevice(CodeGroupOf(code));
  return d != nullptr && d->commandItems.Contains(CodeItemOf(code));
}

// ---------------------------------------------------------------------------
// Report groups (class 6). 46 groups, 630 report codes in all; the relay
// group 0x610 is not among them.
struct ReportGroupInfo {
  uint16_t group;          // 0x6GG
  std::string_view word;   // RPT_<word>_III; device groups use the device word
  uint8_t deviceId;        // device of the group, 0 for the groups of no device
  ItemSet items;           // the report items the host sends in this group
};

inline constexpr std::array<ReportGroupInfo, 46> kReportGroups = {{
    {0x601, "HOST",                    0,    Items(1, 1, 3, 3)},   // 001 G1000 program runs, 003 version
    {0x602, "SIM",                     0,    Items(1, 1, 4, 0xA)},
    {0x603, "G1K_PFD",                 0x01, Items(1, 0x2E)},
    {0x604, "G1K_MFD",                 0x02, Items(1, 0x2E)},
    {0x605, "G1K_AUDIO",               0x03, Items(1, 0x1E)},
    {0x606, "SWITCH_PANEL",            0x04, Items(1, 0x1B)},
    {0x607, "THROTTLE_PANEL",          0x05, Items(1, 0x13)},
    {0x608, "BREAKER_PANEL",           0x06, Items(1, 0x2F)},
    {0x609, "YOKE",                    0x07, Items(1, 0x11)},
    {0x60A, "RUDDER",                  0x08, Items(1, 0xE)},
    {0x60B, "TRIM",                    0x09, Items(1, 0x10)},
    {0x60C, "FAULT",                   0,    Items(1, 0xB)},       // 001 FaultWord, 002-00B its bits
    {0x60D, "POWER",                   0,    Items(1, 0x26)},      // 001 PowerStateBits, 002-026 its bits
    {0x60E, "ELEC_MODEL",              0,    Items(1, 1)},
    {0x60F, "G1K_SIM_DATA",            0,    Items(1, 1)},
    {0x611, "ADDON_DATA",              0,    Items(1, 2)},
    {0x612, "AIRSPEED_GAUGE",          0x0D, Items(1, 8)},
    {0x613, "ALTIMETER_GAUGE",         0x0E, Items(1, 9)},
    {0x614, "ATTITUDE_GAUGE",          0x0F, Items(1, 8)},
    {0x615, "COMPASS_GAUGE",           0x10, Items(1, 8)},
    {0x616, "CONSOLE",                 0x11, Items(1, 0x40)},
    {0x617, "DIGITAL_CLOCK",           0x12, Items(1, 0xB)},
    {0x618, "FUEL_GAUGE",              0x13, Items(1, 8)},
    {0x619, "FUEL_FLOW_GAUGE",         0x14, Items(1, 8)},
    {0x61A, "TEMP_PRESSURE_GAUGE",     0x15, Items(1, 8)},
    {0x61B, "PULL_AMMETER_GAUGE",      0x16, Items(1, 8)},
    {0x61C, "TURN_COORDINATOR_GAUGE",  0x17, Items(1, 8)},
    {0x61D, "HEADING_INDICATOR_GAUGE", 0x18, Items(1, 0xA)},
    {0x61E, "VOR1_INDICATOR_GAUGE",    0x19, Items(1, 9)},
    {0x61F, "VOR2_INDICATOR_GAUGE",    0x1A, Items(1, 9)},
    {0x620, "ADF_INDICATOR_GAUGE",     0x1B, Items(1, 9)},
    {0x621, "VERTICAL_SPEED_GAUGE",    0x1C, Items(1, 8)},
    {0x622, "TACHMETER_GAUGE",         0x1D, Items(1, 8)},
    {0x623, "KMA26_RADIO",             0x1E, Items(1, 8)},
    {0x624, "KX155A_RADIO",            0x1F, Items(1, 8)},
    {0x625, "KX155A_RADIO2",           0x20, Items(1, 8)},
    {0x626, "KR87_RADIO",              0x21, Items(1, 8)},
    {0x627, "KT76C_RADIO",             0x22, Items(1, 8)},
    {0x628, "KAP140_RADIO",            0x23, Items(1, 8)},
    {0x629, "KN62A_RADIO",             0x24, Items(1, 8)},
    {0x62A, "WARN_PANEL",              0x25, Items(1, 8)},
    {0x62B, "BELL206_YOKE",            0x26, Items(1, 8)},
    {0x62C, "BELL206_RUDDER",          0x27, Items(1, 8)},
    {0x62D, "BELL206_PITCH_LEVER",     0x28, Items(1, 8)},
    {0x62E, "DA40NG",                  0x29, Items(1, 8)},
    {0x62F, "DA42NG",                  0x2A, Items(1, 8)},
}};

inline constexpr uint32_t kReportCodeCount = 630;

// Report items that every device group shares.
inline constexpr uint32_t kReportItemOnline = 0x001;      // Value: online bit
inline constexpr uint32_t kReportItemBlock = 0x002;       // payload: the whole block
inline constexpr uint32_t kReportItemFirstHeader = 0x003; // 003-006 bytes 44-47 (bezels 003-004: 44, 45)

constexpr const ReportGroupInfo* FindReportGroup(uint32_t group) {
  for (const ReportGroupInfo& g : kReportGroups) {
    if (g.group == group) return &g;
  }
  return nullptr;
}

// True for one of the 630 report codes the host sends (not the relay).
constexpr bool IsReportCode(MessageCode code) {
  if (CodeClassOf(code) != static_cast<uint32_t>(CodeClass::Report)) return false;
  const ReportGroupInfo* g = FindReportGroup(ClassGroupOf(code));
  return g != nullptr && g->items.Contains(CodeItemOf(code));
}

constexpr bool IsRelayCode(MessageCode code) {
  return ClassGroupOf(code) == kRelayGroup && kRelayItems.Contains(CodeItemOf(code));
}

// ---------------------------------------------------------------------------
// Subscription groups (class 5). The host accepts exactly 96 codes, each
// with its own slot in the client's record.
struct SubscriptionGroupInfo {
  uint16_t group;          // 0x5SS
  std::string_view word;   // SUB_<word>_III: the word of the report group fed
  uint16_t reportGroup;    // report group fed (0x500 feeds the version report 0x601003)
  ItemSet items;
};

inline constexpr std::array<SubscriptionGroupInfo, 47> kSubscriptionGroups = {{
    {0x500, "VERSION",                 0x601, Items(1, 1)},
    {0x501, "HOST",                    0x601, Items(1, 1)},
    {0x502, "SIM",                     0x602, Items(1, 0xA)},
    {0x503, "G1K_PFD",                 0x603, Items(1, 2)},
    {0x504, "G1K_MFD",                 0x604, Items(1, 2)},
    {0x505, "G1K_AUDIO",               0x605, Items(1, 2)},
    {0x506, "SWITCH_PANEL",            0x606, Items(1, 2)},
    {0x507, "THROTTLE_PANEL",          0x607, Items(1, 2)},
    {0x508, "BREAKER_PANEL",           0x608, Items(1, 2)},
    {0x509, "YOKE",                    0x609, Items(1, 2)},
    {0x50A, "RUDDER",                  0x60A, Items(1, 2)},
    {0x50B, "TRIM",                    0x60B, Items(1, 2)},
    {0x50C, "FAULT",                   0x60C, Items(1, 1)},
    {0x50D, "POWER",                   0x60D, Items(1, 1)},
    {0x50E, "ELEC_MODEL",              0x60E, Items(1, 1)},
    {0x50F, "G1K_SIM_DATA",            0x60F, Items(1, 1)},
    {0x510, "ADDON_DATA",              0x611, Items(1, 2)},
    {0x511, "AIRSPEED_GAUGE",          0x612, Items(1, 2)},
    {0x512, "ALTIMETER_GAUGE",         0x613, Items(1, 2)},
    {0x513, "ATTITUDE_GAUGE",          0x614, Items(1, 2)},
    {0x514, "COMPASS_GAUGE",           0x615, Items(1, 2)},
    {0x515, "CONSOLE",                 0x616, Items(1, 2)},
    {0x516, "DIGITAL_CLOCK",           0x617, Items(1, 2)},
    {0x517, "FUEL_GAUGE",              0x618, Items(1, 2)},
    {0x518, "FUEL_FLOW_GAUGE",         0x619, Items(1, 2)},
    {0x519, "TEMP_PRESSURE_GAUGE",     0x61A, Items(1, 2)},
    {0x51A, "PULL_AMMETER_GAUGE",      0x61B, Items(1, 2)},
    {0x51B, "TURN_COORDINATOR_GAUGE",  0x61C, Items(1, 2)},
    {0x51C, "HEADING_INDICATOR_GAUGE", 0x61D, Items(1, 2)},
    // There is no subscription group 0x51D.
    {0x51E, "VOR1_INDICATOR_GAUGE",    0x61E, Items(1, 2)},
    {0x51F, "VOR2_INDICATOR_GAUGE",    0x61F, Items(1, 2)},
    {0x520, "ADF_INDICATOR_GAUGE",     0x620, Items(1, 2)},
    {0x521, "VERTICAL_SPEED_GAUGE",    0x621, Items(1, 2)},
    {0x522, "TACHMETER_GAUGE",         0x622, Items(1, 2)},
    {0x523, "KMA26_RADIO",             0x623, Items(1, 2)},
    {0x524, "KX155A_RADIO",            0x624, Items(1, 2)},
    {0x525, "KX155A_RADIO2",           0x625, Items(1, 2)},
    {0x526, "KR87_RADIO",              0x626, Items(1, 2)},
    {0x527, "KT76C_RADIO",             0x627, Items(1, 2)},
    {0x528, "KAP140_RADIO",            0x628, Items(1, 2)},
    {0x529, "KN62A_RADIO",             0x629, Items(1, 2)},
    {0x52A, "WARN_PANEL",              0x62A, Items(1, 2)},
    {0x52B, "BELL206_YOKE",            0x62B, Items(1, 2)},
    {0x52C, "BELL206_RUDDER",          0x62C, Items(1, 2)},
    {0x52D, "BELL206_PITCH_LEVER",     0x62D, Items(1, 2)},
    {0x52E, "DA40NG",                  0x62E, Items(1, 2)},
    {0x52F, "DA42NG",                  0x62F, Items(1, 2)},
}};

inline constexpr std::size_t kSubscriptionSlotCount = 96;

// Device subscription items: 001 the presence report, 002 the state block
// and its changes.
inline constexpr uint32_t kSubscribeItemOnline = 0x001;
inline constexpr uint32_t kSubscribeItemBlock = 0x002;

// The 96 subscription codes in ascending order; a code's index is its slot.
inline constexpr std::array<MessageCode, kSubscriptionSlotCount> kSubscriptionCodes = [] {
  std::array<MessageCode, kSubscriptionSlotCount> out{};
  std::size_t n = 0;
  for (const SubscriptionGroupInfo& g : kSubscriptionGroups) {
    g.items.ForEach([&](uint32_t item) {
      if (n < out.size()) out[n] = CodeFromClassGroup(g.group, item);
      ++n;
    });
  }
  // A count other than 96 leaves a code out or runs over: refuse to compile.
  if (n != kSubscriptionSlotCount) detail::BadCodeField();
  return out;
}();

constexpr const SubscriptionGroupInfo* FindSubscriptionGroup(uint32_t group) {
  for (const SubscriptionGroupInfo& g : kSubscriptionGroups) {
    if (g.group == group) return &g;
  }
  return nullptr;
}

// Slot of a subscription code (0-95), or -1 for a code the host does not accept.
constexpr int SubscriptionSlotOf(MessageCode code) {
  std::size_t lo = 0, hi = kSubscriptionCodes.size();
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (kSubscriptionCodes[mid] < code) lo = mid + 1; else hi = mid;
  }
  return (lo < kSubscriptionCodes.size() && kSubscriptionCodes[lo] == code) ? int(lo) : -1;
}

constexpr bool IsSubscriptionCode(MessageCode code) { return SubscriptionSlotOf(code) >= 0; }

// ---------------------------------------------------------------------------
// Class 1, simulator control (SYS_SIM_III).

// Aircraft model byte (value of SYS_SIM_009) as the console sends it: its
// machine mode index.
enum class AircraftModel : uint8_t { C172_G1000 = 0, C172_GUGE = 1, DA40_NG = 2, DA42_NG = 3 };
inline constexpr std::array<std::string_view, 4> kAircraftModelNames = {
    "C172_G1000", "C172_GUGE", "DA40_NG", "DA42_NG"};

// Link set ids of the simulator events behind pause and reset.
inline constexpr uint32_t kLinkSetSituationReset = 100334;  // SITUATION_RESET
inline constexpr uint32_t kLinkSetPause = 100335;           // PAUSE_SET

struct SimControlInfo {
  MessageCode code;
  std::string_view name;
  MessageCode broadcast;   // code the host sends to all clients for it, 0 when none
  uint32_t linkSetId;      // simulator event set with the value's flag, 0 when none
};

inline constexpr std::array<SimControlInfo, 9> kSimControlCodes = {{
    {0x100001, "simulator start",    0x100003, 0},  // broadcast only when Path is not empty
    {0x100002, "simulator stop",     0x100004, 0},
    {0x100003, "simulator started",  0,        0},  // host to clients; ignored when received
    {0x100004, "simulator stopped",  0,        0},  // host to clients; ignored when received
    {0x100005, "pause",              0,        kLinkSetPause},
    {0x100006, "reset",              0,        kLinkSetSituationReset},
    {0x100007, "computer shutdown",  0x100007, 0},  // broadcast, then shut down
    {0x100008, "computer restart",   0x100008, 0},  // broadcast, then restart
    {0x100009, "aircraft model",     0,        0},  // Value low byte: AircraftModel
}};

inline constexpr ItemSet kSimControlItems = Items(1, 9);

// ---------------------------------------------------------------------------
// Class 2, client state (CLI_BRIDGE_III).
inline constexpr ItemSet kClientStateItems = Items(1, 1);  // 0x200001 G1000 program runs
inline constexpr uint32_t kDigestByteG1000Runs = 57;       // SimDigest byte it sets

// ---------------------------------------------------------------------------
// Class 3, state input (INP_<GROUP>_III).
struct InputGroupInfo {
  uint16_t group;         // 0x3GG
  std::string_view word;
  ItemSet items;
};

inline constexpr std::array<InputGroupInfo, 5> kInputGroups = {{
    {0x301, "G1K_PFD",    Items(0, 0x2C)},
    {0x302, "G1K_MFD",    Items(0, 0x2C)},
    {0x303, "G1K_AUDIO",  Items(0, 0x1C)},
    {0x304, "FAULT",      Items(1, 0xB)},
    {0x305, "ELEC_MODEL", Items(1, 1)},
}};

constexpr const InputGroupInfo* FindInputGroup(uint32_t group) {
  for (const InputGroupInfo& g : kInputGroups) {
    if (g.group == group) return &g;
  }
  return nullptr;
}

// The three G1000 bezel units: their command, input and report groups, the
// record and the SimDigest byte that mirrors the unit's connected bit.
enum class BezelUnit : uint8_t { Pfd = 0, Mfd = 1, Audio = 2 };

struct BezelUnitInfo {
  BezelUnit unit;
  uint8_t deviceId;           // class-4 group and device table row
  uint16_t inputGroup;        // 0x301-0x303
  uint16_t recordBytes;       // 72 (BezelStateRecord) or 54 (AudioPanelStateRecord)
  uint8_t digestConnectedByte;  // SimDigest byte 60, 61, 62
};

inline constexpr std::array<BezelUnitInfo, 3> kBezelUnits = {{
    {BezelUnit::Pfd, 0x01, 0x301, 72, 60},
    {BezelUnit::Mfd, 0x02, 0x302, 72, 61},
    {BezelUnit::Audio, 0x03, 0x303, 54, 62},
}};

inline constexpr uint32_t kBezelModeByte = 44;       // DeviceMode, set by the class-4 mode item
inline constexpr uint32_t kBezelCountByte = 45;
inline constexpr uint32_t kBezelFlagsByte = 48;      // bit 0: unit connected

// What one state input item of a bezel group writes.
enum class BezelFieldKind : uint8_t {
  None,         // not an item of this unit
  WholeRecord,  // item 000: the record in the payload, exact length
  Bit,          // record byte `offset` bit `bit` := value != 0
  Byte,         // record byte `offset` := value's low byte
  Word,         // u16 at `offset` := value's low 16 bits
};

struct BezelField {
  BezelFieldKind kind = BezelFieldKind::None;
  uint8_t offset = 0;
  uint8_t bit = 0;
};

// Field of a bezel state input item (class 3, groups 0x301-0x303). Item 001
// is bit 0 of byte 48 (the connected bit, mirrored into the SimDigest).
constexpr BezelField BezelInputField(BezelUnit unit, uint32_t item) {
  using K = BezelFieldKind;
  const bool audio = unit == BezelUnit::Audio;
  if (item == 0x000) return {K::WholeRecord, 0, 0};
  if (item == 0x001) return {K::Bit, 48, 0};
  if (item == 0x002) return {K::Byte, 45, 0};
  if (item <= 0x009) return {K::Bit, 48, uint8_t(item - 0x002)};
  if (item <= 0x011) return {K::Bit, 49, uint8_t(item - 0x00A)};
  if (item <= 0x019) return {K::Bit, 50, uint8_t(item - 0x012)};
  if (audio) {
    if (item <= 0x01B) return {K::Bit, 51, uint8_t(item - 0x01A)};
    if (item == 0x01C) return {K::Word, 52, 0};
    return {};
  }
  if (item <= 0x021) return {K::Bit, 51, uint8_t(item - 0x01A)};
  if (item <= 0x023) return {K::Bit, 52, uint8_t(item - 0x022)};
  if (item <= 0x02C) return {K::Word, uint8_t(54 + 2 * (item - 0x024)), 0};
  return {};
}

// Fault group 0x304: item 001 clears all faults, item n (0x002-0x00B) sets
// or clears FaultWord bit n - 2.
inline constexpr uint32_t kFaultItemClearAll = 0x001;
inline constexpr uint32_t kFaultItemFirst = 0x002;
inline constexpr std::array<std::string_view, 10> kFaultBitNames = {
    "alternator", "bus 1 fuse", "bus 2 fuse", "Hobbs", "autopilot and audio power",
    "ELT power", "magneto", "battery", "standby battery", "warning-system power"};

// Bit of FaultWord for a fault item, -1 for any other item.
constexpr int FaultBitOfItem(uint32_t item) {
  return (item >= kFaultItemFirst && item < kFaultItemFirst + kFaultBitNames.size())
             ? int(item - kFaultItemFirst)
             : -1;
}

// ---------------------------------------------------------------------------
// The whole catalogue.

// True for every code of the catalogue: keep-alive, simulator control,
// client state, state inputs, device commands, subscriptions, the 630 report
// codes and the relay codes.
constexpr bool IsCatalogueCode(MessageCode code) {
  switch (CodeClassOf(code)) {
    case 0: return code == kKeepAliveCode;
    case 1: return ClassGroupOf(code) == kSimControlGroup && kSimControlItems.Contains(CodeItemOf(code));
    case 2: return ClassGroupOf(code) == kClientStateGroup && kClientStateItems.Contains(CodeItemOf(code));
    case 3: {
      const InputGroupInfo* g = FindInputGroup(ClassGroupOf(code));
      return g != nullptr && g->items.Contains(CodeItemOf(code));
    }
    case 4: return IsDeviceCommandCode(code);
    case 5: return IsSubscriptionCode(code);
    case 6: return IsReportCode(code) || IsRelayCode(code);
    default: return false;
  }
}

}  // namespace codes
