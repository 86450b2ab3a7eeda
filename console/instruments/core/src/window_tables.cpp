/*
 * Holds the fixed tables that describe the hardware test window: its pages, the buttons that open
 * them, the library commands sent with them, and the labels. The tables are joined by button
 * numbers, block numbers and page names, so a new device or page usually needs a row in several of
 * them. Each table is built on first use and handed out by reference, which keeps pointers to its
 * rows valid for the rest of the run.
 */
#include "instruments/window_tables.h"

namespace instruments {

// Builds the command's name and its call from one token, so the two cannot drift apart. The mode
// value is left to the caller, which lets one command serve both opening a page and going back.
#define MODE(fn) ModeCommand{"HLMK_" #fn, [](ControlClient* h, uint8_t m) { return HLMK_##fn(h, m); }}
// Marks a row without a command. Both members are null, so a caller must test before it calls.
constexpr ModeCommand kNone{nullptr, nullptr};

const std::vector<const char*>& WindowPages() {
  using namespace page;
  static const std::vector<const char*> pages{
      kDa42Cal,     kDa40Cal,    kDa42Test,    kDa40Test,    kBell206Cal,  kBell206Test, kRadioMenu,   kSwitchTest,
      kBreakerTest, kThrottleTest, kYokeTest,  kRudderTest,  kTrimTest,    kThrottleCal, kYokeCal,     kRudderCal,
      kTrimCal,     kPfdTest,    kMfdTest,     kAudioTest,   kProtocolData, kEltHobbs,   kSwitchCal,   kBreakerCal,
      kPfdCal,      kMfdCal,     kAudioCal,    kGaugeTest,   kGaugeCal,    kGaugeUpdate, kConsoleTest, kConsoleCal};
  return pages;
}

// The nine test pages come first, then the calibration pages of the same nine blocks. Both rows of
// a block send the same mode command. A backlight command is given only on test rows, and there
// not for the yoke (1004) or the rudder (1005).
const std::vector<DeviceOpener>& DeviceOpeners() {
  using namespace page;
  static const std::vector<DeviceOpener> rows{
      {1250, kPfdTest, MODE(SetG1KPFDMode), "Q.N1000 PFD", 1035, MODE(SetG1KPFDBacklight), true},
      {1251, kMfdTest, MODE(SetG1KMFDMode), "Q.N1000 MFD", 1036, MODE(SetG1KMFDBacklight), true},
      {1252, kAudioTest, MODE(SetG1KAudioMode), "Q.N1000 Audio", 1037, MODE(SetG1KAudioBacklight), true},
      {1072, kSwitchTest, MODE(SetSwitchPanelMode), "Q.NWITCH PANEL", 1001, MODE(SetSwitchPanelBacklight), false},
      {1124, kBreakerTest, MODE(SetBreakerPanelMode), "Q.NBREAKER PANEL", 1003, MODE(SetBreakerPanelBacklight), false},
      {1073, kThrottleTest, MODE(SetThrottlePanelMode), "Q.NTHROTTLE PANEL", 1002, MODE(SetThrottlePanelBacklight),
       false},
      {1075, kYokeTest, MODE(SetYokeMode), "Q.NYOKE", 1004, kNone, false},
      {1127, kRudderTest, MODE(SetRudderMode), "Q.NRUDDER", 1005, kNone, false},
      {1077, kTrimTest, MODE(SetTrimMode), "Q.NTRIM", 1006, MODE(SetTrimBacklight), false},
      {1368, kPfdCal, MODE(SetG1KPFDMode), "Q.N1000 PFD", 1035, kNone, true},
      {1410, kMfdCal, MODE(SetG1KMFDMode), "Q.N1000 MFD", 1036, kNone, true},
      {1411, kAudioCal, MODE(SetG1KAudioMode), "Q.N1000 Audio", 1037, kNone, true},
      {1074, kSwitchCal, MODE(SetSwitchPanelMode), "Q.NWITCH PANEL", 1001, kNone, false},
      {1125, kBreakerCal, MODE(SetBreakerPanelMode), "Q.NBREAKER PANEL", 1003, kNone, false},
      {1241, kThrottleCal, MODE(SetThrottlePanelMode), "Q.NTHROTTLE PANEL", 1002, kNone, false},
      {1242, kYokeCal, MODE(SetYokeMode), "Q.NYOKE", 1004, kNone, false},
      {1243, kRudderCal, MODE(SetRudderMode), "Q.NRUDDER", 1005, kNone, false},
      {1244, kTrimCal, MODE(SetTrimMode), "Q.NTRIM", 1006, kNone, false},
  };
  return rows;
}

// Each block has two rows and the first match wins, so the order of the table matters: 1001 gives
// button 1072 with the test page, not 1074 with the calibration page. Moving the calibration rows
// up would change the result.
const DeviceOpener* FindDeviceOpener(int block) {
  for (const DeviceOpener& r : DeviceOpeners())
    if (r.block == block) return &r;
  return nullptr;
}

const DeviceOpener* EltHobbsDevice(int device) {
  // Only the panels 1001 to 1006 qualify. The bound is needed because 1035 to 1037 also have
  // opener rows and would otherwise be found. Every number inside the range has a row, so null
  // here means out of range.
  if (device < 1001 || device > 1006) return nullptr;
  return FindDeviceOpener(device);
}

// Openers for pages that do not belong to a row of DeviceOpeners. The gauge, radio and Bell206
// pages send no mode command, while the console, DA40 and DA42 pages do, with the same command for
// test and calibration.
const std::vector<GroupOpener>& GroupOpeners() {
  using namespace page;
  static const std::vector<GroupOpener> rows{
      {1418, kGaugeTest, kNone, false},
      {1419, kGaugeCal, kNone, false},
      {1420, kGaugeUpdate, kNone, false},
      {1561, kConsoleTest, MODE(SetConsoleMode), true},
      {1562, kConsoleCal, MODE(SetConsoleMode), true},
      {2029, kRadioMenu, kNone, false},
      {2187, kBell206Test, kNone, false},
      {1589, kBell206Cal, kNone, false},
      {2253, kDa40Test, MODE(SetDA40NGMode), false},
      {2254, kDa40Cal, MODE(SetDA40NGMode), false},
      {2256, kDa42Test, MODE(SetDA42NGMode), false},
      {2257, kDa42Cal, MODE(SetDA42NGMode), false},
  };
  return rows;
}

// Tells what leaving a page involves. A Device row repeats the mode command that its page was
// opened with, so a command changed in DeviceOpeners or GroupOpeners must be changed here too. The
// other kinds carry kNone. Of the names in WindowPages only kProtocolData has no row, so a lookup
// must allow for a miss.
const std::vector<BackRow>& BackRows() {
  using namespace page;
  static const std::vector<BackRow> rows{
      {kSwitchTest, BackKind::Device, MODE(SetSwitchPanelMode)},
      {kBreakerTest, BackKind::Device, MODE(SetBreakerPanelMode)},
      {kThrottleTest, BackKind::Device, MODE(SetThrottlePanelMode)},
      {kYokeTest, BackKind::Device, MODE(SetYokeMode)},
      {kRudderTest, BackKind::Device, MODE(SetRudderMode)},
      {kTrimTest, BackKind::Device, MODE(SetTrimMode)},
      {kThrottleCal, BackKind::Device, MODE(SetThrottlePanelMode)},
      {kYokeCal, BackKind::Device, MODE(SetYokeMode)},
      {kRudderCal, BackKind::Device, MODE(SetRudderMode)},
      {kTrimCal, BackKind::Device, MODE(SetTrimMode)},
      {kPfdTest, BackKind::Device, MODE(SetG1KPFDMode)},
      {kMfdTest, BackKind::Device, MODE(SetG1KMFDMode)},
      {kAudioTest, BackKind::Device, MODE(SetG1KAudioMode)},
      {kEltHobbs, BackKind::EltHobbs, kNone},
      {kPfdCal, BackKind::Device, MODE(SetG1KPFDMode)},
      {kMfdCal, BackKind::Device, MODE(SetG1KMFDMode)},
      {kAudioCal, BackKind::Device, MODE(SetG1KAudioMode)},
      {kSwitchCal, BackKind::Device, MODE(SetSwitchPanelMode)},
      {kBreakerCal, BackKind::Device, MODE(SetBreakerPanelMode)},
      {kRadioMenu, BackKind::SubMenu, kNone},
      {kBell206Test, BackKind::SubMenu, kNone},
      {kBell206Cal, BackKind::SubMenu, kNone},
      {kDa42Cal, BackKind::Device, MODE(SetDA42NGMode)},
      {kDa40Cal, BackKind::Device, MODE(SetDA40NGMode)},
      {kDa42Test, BackKind::Device, MODE(SetDA42NGMode)},
      {kDa40Test, BackKind::Device, MODE(SetDA40NGMode)},
      {kGaugeTest, BackKind::SubMenu, kNone},
      {kGaugeCal, BackKind::SubMenu, kNone},
      {kGaugeUpdate, BackKind::GaugeUpdate, kNone},
      {kConsoleTest, BackKind::Device, MODE(SetConsoleMode)},
      {kConsoleCal, BackKind::Device, MODE(SetConsoleMode)},
  };
  return rows;
}

// Covers the same nine blocks as DeviceOpeners, each with the number of its label and the text for
// it. The PFD text also carries the heading "Number of devices:".
const std::vector<CountLabel>& CountLabels() {
  static const std::vector<CountLabel> rows{
      {1001, 1400, "Switch"}, {1003, 1401, "Breaker"}, {1002, 1402, "Throttle"},
      {1004, 1403, "YOKE"},   {1005, 1404, "Rudder"},  {1006, 1405, "Trim"},
      {1035, 1397, "Number of devices:PFD"}, {1036, 1398, "MFD"}, {1037, 1399, "Audio"},
  };
  return rows;
}

// Each row joins the buttons of one group to the blocks behind them; the gauge buttons, for
// instance, stand for 17 blocks. Together with DeviceButtonRows these lists name each of the 39
// blocks of BlockPlaces exactly once, so a new block belongs in one of the two tables.
const std::vector<GroupButtons>& GroupButtonRows() {
  static const std::vector<GroupButtons> rows{
      {{2253, 2254, 2255}, {1038}},
      {{2256, 2257, 2258}, {1039}},
      {{1418, 1419, 1420},
       {1030, 1007, 1008, 1009, 1010, 1015, 1011, 1013, 1012, 1014, 1020, 1019, 1018, 1017, 1022, 1016, 1021}},
      {{2029, 2031}, {1023, 1024, 1025, 1026, 1027, 1028, 1029}},
      {{2187, 1589, 2223}, {1031, 1032, 1033}},
  };
  return rows;
}

// Buttons and pages run in the same order: for 1001, button 1072 goes with kSwitchTest and 1074
// with kSwitchCal. The console row has a third button, 1560, which is its update button and has no
// page.
const std::vector<DeviceButtons>& DeviceButtonRows() {
  using namespace page;
  static const std::vector<DeviceButtons> rows{
      {1034, {1561, 1562, 1560}, {kConsoleTest, kConsoleCal}},
      {1001, {1072, 1074}, {kSwitchTest, kSwitchCal}},
      {1003, {1124, 1125}, {kBreakerTest, kBreakerCal}},
      {1002, {1073, 1241}, {kThrottleTest, kThrottleCal}},
      {1004, {1075, 1242}, {kYokeTest, kYokeCal}},
      {1005, {1127, 1243}, {kRudderTest, kRudderCal}},
      {1006, {1077, 1244}, {kTrimTest, kTrimCal}},
      {1035, {1250, 1368}, {kPfdTest, kPfdCal}},
      {1036, {1251, 1410}, {kMfdTest, kMfdCal}},
      {1037, {1252, 1411}, {kAudioTest, kAudioCal}},
  };
  return rows;
}

// The three numbers are the test, calibration and update buttons of one line, followed by their
// texts in the same order. A 0 goes with a null text and means that the line has no such button,
// as for the radio's calibration. The doubled ampersand in the rudder text is how Qt button texts
// show a single one.
const std::vector<MenuRow>& MenuRows() {
  static const std::vector<MenuRow> rows{
      {1250, 1368, 1413, "Q.N1000 PFD", "Q.N1000 PFD", "Q.N1000 PFD"},
      {1251, 1410, 1415, "Q.N1000 MFD", "Q.N1000 MFD", "Q.N1000 MFD"},
      {1252, 1411, 1414, "Q.N1000 Audio", "Q.N1000 Audio", "Q.N1000 AUDIO"},
      {1072, 1074, 1076, "Switch Panel", "Switch Panel", "Switch Panel"},
      {1124, 1125, 1080, "Circuit Breaker Panel", "Circuit Breaker Panel", "Circuit Breaker Panel"},
      {1073, 1241, 1079, "Throttle Panel", "Throttle", "Throttle"},
      {1075, 1242, 1081, "YOKE", "YOKE", "YOKE"},
      {1127, 1243, 1082, "Rudder&&Parking Breaker", "Rudder", "Rudder"},
      {1077, 1244, 1083, "TRIM", "TRIM", "TRIM"},
      {1078, 0, 0, "ELT/HOBBS", nullptr, nullptr},
      {1418, 1419, 1420, "Gauge", "Gauge", "Gauge"},
      {1561, 1562, 1560, "console", "console", "console"},
      {2029, 0, 2031, "Radio", nullptr, "Radio"},
      {2187, 1589, 2223, "Bell206", "Bell206", "Bell206"},
      {2253, 2254, 2255, "DA40", "DA40", "DA40"},
      {2256, 2257, 2258, "DA42", "DA42", "DA42"},
  };
  return rows;
}

}  // namespace instruments
