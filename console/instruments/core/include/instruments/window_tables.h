// The hardware test window as tables: its device page openers, its group
// openers, the rows Back walks and the refresh pass's count labels, groups
// and device buttons. The widget walks them; tests read them.
#pragma once
#include <vector>

#include "instruments/gauge_rows.h"

namespace instruments {

// Object names of the window's pages.
namespace page {
inline constexpr const char* kSwitchTest = "SwitchPanelTestPage";
inline constexpr const char* kBreakerTest = "BreakerPanelTestPage";
inline constexpr const char* kThrottleTest = "ThrottlePanelTestPage";
inline constexpr const char* kYokeTest = "YokeTestPage";
inline constexpr const char* kRudderTest = "RudderTestPage";
inline constexpr const char* kTrimTest = "TrimTestPage";
inline constexpr const char* kThrottleCal = "ThrottleCalibrationPage";
inline constexpr const char* kYokeCal = "YokeCalibrationPage";
inline constexpr const char* kRudderCal = "RudderCalibrationPage";
inline constexpr const char* kTrimCal = "TrimCalibrationPage";
inline constexpr const char* kPfdTest = "PfdTestPage";
inline constexpr const char* kMfdTest = "MfdTestPage";
inline constexpr const char* kAudioTest = "AudioTestPage";
inline constexpr const char* kEltHobbs = "EltHobbsPage";
inline constexpr const char* kPfdCal = "PfdCalibrationPage";
inline constexpr const char* kMfdCal = "MfdCalibrationPage";
inline constexpr const char* kAudioCal = "AudioCalibrationPage";
inline constexpr const char* kSwitchCal = "SwitchCalibrationPage";
inline constexpr const char* kBreakerCal = "BreakerCalibrationPage";
inline constexpr const char* kRadioMenu = "RadioMenu";
inline constexpr const char* kBell206Test = "Bell206TestMenu";
inline constexpr const char* kBell206Cal = "Bell206CalibrationMenu";
inline constexpr const char* kDa42Cal = "DA42NGCalibrationPage";
inline constexpr const char* kDa40Cal = "DA40NGCalibrationPage";
inline constexpr const char* kDa42Test = "DA42NGTestPage";
inline constexpr const char* kDa40Test = "DA40NGTestPage";
inline constexpr const char* kGaugeTest = "GaugeTestMenu";
inline constexpr const char* kGaugeCal = "GaugeCalibrationMenu";
inline constexpr const char* kGaugeUpdate = "GaugeUpdatePage";
inline constexpr const char* kConsoleTest = "ConsoleTestPage";
inline constexpr const char* kConsoleCal = "ConsoleCalibrationPage";
inline constexpr const char* kProtocolData = "HardwareProtocolDataPage";
// The gauge test container's warning panel page.
inline constexpr const char* kWarnLcd = "WarnLcdPage";
}  // namespace page

// Every page the window creates, in creation order.
const std::vector<const char*>& WindowPages();

struct DeviceOpener {
  int button;
  const char* page;
  ModeCommand mode;
  const char* displayName;
  int block;
  ModeCommand backlight;  // name null: none
  bool g1000Address;      // the IP shown is the G1000 computer's
};
// The eighteen device buttons.
const std::vector<DeviceOpener>& DeviceOpeners();
const DeviceOpener* FindDeviceOpener(int block);  // the test page's row

enum class SubMenu { None, Gauges, GaugeCalibration, Radio, Bell206Test, Bell206Calibration };
struct GroupOpener {
  int button;
  const char* page;
  ModeCommand mode;  // name null: none
  bool reinitialise;
};
const std::vector<GroupOpener>& GroupOpeners();

enum class BackKind { Device, EltHobbs, SubMenu, GaugeUpdate };
struct BackRow {
  const char* page;
  BackKind kind;
  ModeCommand mode;  // Device rows; name null: none
};
// The 31 rows Back walks, in order.
const std::vector<BackRow>& BackRows();

struct CountLabel {
  int block;
  int label;
  const char* templateText;
};
// The nine count labels in the refresh pass's order.
const std::vector<CountLabel>& CountLabels();

struct GroupButtons {
  std::vector<int> buttons;
  std::vector<int> blocks;
};
const std::vector<GroupButtons>& GroupButtonRows();

struct DeviceButtons {
  int block;
  std::vector<int> buttons;
  std::vector<const char*> pages;  // closed through Back
};
const std::vector<DeviceButtons>& DeviceButtonRows();

// The menu, row by row: TEST, Calibration and update column (0: none).
struct MenuRow {
  int test, calibration, update;
  const char* testCaption;
  const char* calibrationCaption;
  const char* updateCaption;
};
const std::vector<MenuRow>& MenuRows();

// The ELT/Hobbs host devices and their mode commands.
const DeviceOpener* EltHobbsDevice(int device);

}  // namespace instruments
