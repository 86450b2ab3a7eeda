// Every command export of libQNPellham.so, found by its exported name
// through the library's own handle (the names are those of libQNCANHID.so as
// well): the exact report each writes and the unit that takes it with every
// device present; for "X, else Y" commands also with Y alone; and 0 with
// nothing written when the target is absent or the driver is closed.
// Arguments: value commands 0x44332211, product-id commands the product id,
// the breaker trip breaker 18. Then the eleven types of the VirtualHidHub
// program with hidhubctl.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "hub_env.h"
#include "platform/line_control.h"
#include "qnpellham/qnpellham.h"
#include "testsupport/wait.h"
#include "vhid/cockpit.h"
#include <testsupport/temp_folder.h>

// Checks the built driver library from outside, calling it only through symbols looked up at run
// time. One test runs a hub inside the process, sends each row of a table of expected reports and
// compares what the hub recorded, while devices are plugged and unplugged around it. The other
// starts the hub program as a child and checks through its control socket that reports arrive in
// both directions. Both share one loaded library, and so one driver with whatever it has learnt,
// which is why each closes the driver at its end and waits for states rather than assuming them.
extern char** environ;

namespace {

using Bytes = std::vector<uint8_t>;
using ftdtest::WaitUntil;

// Tells Call which function type to cast the symbol to: no parameter, or one int32_t.
enum Form { kNone, kOne };
// Four different bytes, so a report shows which argument byte landed where. The lowest goes first:
// SetTrimWheelPos carries 0x11 0x22, and SetAltimeterGaugePointers carries 0x11 0x22 0x33 0x44.
constexpr uint32_t kArg = 0x44332211;

// One expected command. The same name may appear in several rows with different arguments, as
// QNDeviceEnterUpdateMode does, because there the argument chooses both the unit and the report
// bytes.
struct Golden {
  const char* name;
  Form form;
  // Ignored for kNone rows, which call the export without an argument.
  uint32_t arg;
  std::vector<uint16_t> to;  // the units that take it, in order (all devices present)
  // The whole report of eleven bytes, starting with 3. It is compared in full, so the trailing
  // zeros count too.
  Bytes report;
  uint16_t alone = 0;  // "X, else Y": Y, which takes it when X is absent
};

constexpr uint16_t kThr = kUsbThrottlePanel, kCbp = kUsbBreakerPanel, kSwp = kUsbSwitchPanel, kYok = kUsbYoke,
                   kRud = kUsbRudderPedals, kTrm = kUsbTrimWheel, kAsi = kUsbAirspeedGauge, kAlt = kUsbAltimeter,
                   kAtt = kUsbAttitudeGauge, kCmp = kUsbCompass, kCkb = kUsbCombinedBoard;

// The yoke and the trim wheel unit carry the Hobbs meter and ELT indicator
// in this test (they describe one), so the fan-outs reach them.
const Golden kGolden[] = {
    {"SetStandbyBatteryIndicator", kOne, kArg, {kSwp}, {3, 0x07, 0x00, 0x4E, 0x00, 0x11, 0, 0, 0, 0, 0}},
    {"SetArtexEltIndicator", kOne, kArg, {kThr, kYok, kTrm}, {3, 0x07, 0x00, 0x52, 0x00, 0x11, 0, 0, 0, 0, 0}},
    {"SetLandingGearIndicator", kOne, kArg, {kCkb}, {3, 0x07, 0x00, 0x01, 0x00, 0x11, 0, 0, 0, 0, 0}},
    {"SetHobbsMeter", kOne, kArg, {kThr, kCkb, kYok, kTrm}, {3, 0x09, 0x00, 0x03, 0x00, 0x11, 0, 0, 0, 0, 0}},
    {"SetSwitchPanleBackLight", kOne, kArg, {kCkb}, {3, 0x08, 0x01, 0x01, 0x00, 0x11, 0, 0, 0, 0, 0}, kSwp},
    {"SetThrottlePanleBackLight", kOne, kArg, {kThr}, {3, 0x08, 0x01, 0x01, 0x00, 0x11, 0, 0, 0, 0, 0}},
    {"SetBreakerPanleBackLight", kOne, kArg, {kCbp}, {3, 0x08, 0x01, 0x01, 0x00, 0x11, 0, 0, 0, 0, 0}},
    {"SetAirspeedGaugeBackLight", kOne, kArg, {kAsi}, {3, 0x08, 0x02, 0x01, 0x00, 0x11, 0, 0, 0, 0, 0}},
    {"SetAltimeterGaugeBackLight", kOne, kArg, {kAlt}, {3, 0x08, 0x02, 0x01, 0x00, 0x11, 0, 0, 0, 0, 0}},
    {"SetAttitudeGaugeBackLight", kOne, kArg, {kAtt}, {3, 0x08, 0x02, 0x01, 0x00, 0x11, 0, 0, 0, 0, 0}},
    {"SetCompassGaugeBackLight", kOne, kArg, {kCmp}, {3, 0x08, 0x02, 0x01, 0x00, 0x11, 0, 0, 0, 0, 0}},
    {"SetTrimBackLight", kOne, kArg, {kTrm}, {3, 0x08, 0x03, 0x01, 0x00, 0x11, 0, 0, 0, 0, 0}},
    {"SetTrimBackLightColorTemperature", kOne, kArg, {kTrm}, {3, 0x08, 0x03, 0x09, 0x00, 0x11, 0, 0, 0, 0, 0}},
    {"SaveTrimBackLightColorTemperature", kNone, 0, {kTrm}, {3, 0x08, 0x83, 0x09, 0x00, 0x00, 0, 0, 0, 0, 0}},
    {"SetTrimWheelMotorEnable", kOne, kArg, {kCkb}, {3, 0x08, 0x00, 0x06, 0x00, 0x11, 0, 0, 0, 0, 0}, kTrm},
    {"SetTrimWheelPos", kOne, kArg, {kCkb}, {3, 0x09, 0x00, 0x02, 0x00, 0x11, 0x22, 0, 0, 0, 0}, kTrm},
    {"SetTrimWheelControlTime", kOne, kArg, {kCkb}, {3, 0xFF, 0x11, 0x11, 0x22, 0x11, 0, 0, 0, 0, 0}, kTrm},
    {"SetFlapsPointer", kOne, kArg, {kCkb}, {3, 0x0B, 0x00, 0x01, 0x00, 0x11, 0x22, 0, 0, 0, 0}, kThr},
    {"SetTrimPointer", kOne, kArg, {kTrm}, {3, 0x0B, 0x00, 0x03, 0x00, 0x11, 0x22, 0, 0, 0, 0}},
    {"SetAirspeedGaugePointer", kOne, kArg, {kAsi}, {3, 0x0B, 0x00, 0x04, 0x00, 0x11, 0x22, 0, 0, 0, 0}},
    {"SetAltimeterGaugePointers", kOne, kArg, {kAlt}, {3, 0x0B, 0x00, 0x05, 0x00, 0x11, 0x22, 0x33, 0x44, 0, 0}},
    {"SetAltimeterGauge100Pointer", kOne, kArg, {kAlt}, {3, 0x0B, 0x00, 0x06, 0x00, 0x11, 0x22, 0, 0, 0, 0}},
    {"SetAltimeterGauge1000Pointer", kOne, kArg, {kAlt}, {3, 0x0B, 0x00, 0x07, 0x00, 0x11, 0x22, 0, 0, 0, 0}},
    {"SetAltimeterGauge10000Pointer", kOne, kArg, {kAlt}, {3, 0x0B, 0x00, 0x08, 0x00, 0x11, 0x22, 0, 0, 0, 0}},
    {"SetAttitudeGaugeRoll", kOne, 0xFFFFFFFF, {kAtt}, {3, 0x0B, 0x00, 0x09, 0x00, 0xFF, 0xFF, 0, 0, 0, 0}},
    {"SetAttitudeGaugeRollAngle", kOne, 0xFFFFFFFF, {kAtt}, {3, 0x0B, 0x00, 0x09, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}},
    {"SetAttitudeGaugePitch", kOne, kArg, {kAtt}, {3, 0x0B, 0x00, 0x0A, 0x00, 0x11, 0x22, 0, 0, 0, 0}},
    {"SetAttitudeGaugePitchAngle", kOne, kArg, {kAtt}, {3, 0x0B, 0x00, 0x0A, 0x00, 0x11, 0x22, 0x33, 0x44, 0, 0}},
    {"SetCompassGaugePointer", kOne, kArg, {kCmp}, {3, 0x0B, 0x00, 0x0B, 0x00, 0x11, 0x22, 0, 0, 0, 0}},
    {"CircuitBreakerTrip", kOne, 18, {kCbp}, {3, 0x0A, 0x00, 0x12, 0x00, 0x01, 0, 0, 0, 0, 0}},
    {"QNDeviceEnterUpdateMode", kOne, kAsi, {kAsi}, {3, 0xFF, 0x0F, 0x89, 0x06, 0x3A, 0xD0, 0, 0, 0, 0}},
    {"QNDeviceEnterUpdateMode", kOne, kCkb, {kCkb}, {3, 0xFF, 0x0F, 0x89, 0x06, 0x21, 0xD0, 0, 0, 0, 0}},
    {"RequestFullReport", kOne, kRud, {kRud}, {3, 0xFF, 0x02, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"CalibrateThrottleMin", kNone, 0, {kCkb}, {3, 0xFE, 0x00, 0x3D, 0x00, 0x00, 0, 0, 0, 0, 0}, kThr},
    {"CalibrateThrottleMax", kNone, 0, {kCkb}, {3, 0xFE, 0x00, 0x3D, 0x00, 0x01, 0, 0, 0, 0, 0}, kThr},
    {"CalibrateThrottleSave", kNone, 0, {kCkb}, {3, 0xFE, 0x00, 0x3D, 0x00, 0xFF, 0, 0, 0, 0, 0}, kThr},
    {"CalibrateMixtureMin", kNone, 0, {kCkb}, {3, 0xFE, 0x00, 0x3F, 0x00, 0x00, 0, 0, 0, 0, 0}, kThr},
    {"CalibrateMixtureMax", kNone, 0, {kCkb}, {3, 0xFE, 0x00, 0x3F, 0x00, 0x01, 0, 0, 0, 0, 0}, kThr},
    {"CalibrateMixtureSave", kNone, 0, {kCkb}, {3, 0xFE, 0x00, 0x3F, 0x00, 0xFF, 0, 0, 0, 0, 0}, kThr},
    {"CalibrateFlapsUp", kNone, 0, {kCkb}, {3, 0xFE, 0x00, 0x44, 0x00, 0x00, 0, 0, 0, 0, 0}, kThr},
    {"CalibrateFlapsDown", kNone, 0, {kCkb}, {3, 0xFE, 0x00, 0x44, 0x00, 0x01, 0, 0, 0, 0, 0}, kThr},
    {"CalibrateFlaps10", kNone, 0, {kCkb}, {3, 0xFE, 0x00, 0x44, 0x00, 0x02, 0, 0, 0, 0, 0}, kThr},
    {"CalibrateFlaps20", kNone, 0, {kCkb}, {3, 0xFE, 0x00, 0x44, 0x00, 0x03, 0, 0, 0, 0, 0}, kThr},
    {"CalibrateFlapsSave", kNone, 0, {kCkb}, {3, 0xFE, 0x00, 0x44, 0x00, 0xFF, 0, 0, 0, 0, 0}, kThr},
    {"CalibrateFlapsPointerUp", kNone, 0, {kCkb}, {3, 0xFE, 0x00, 0x46, 0x00, 0x00, 0, 0, 0, 0, 0}, kThr},
    {"CalibrateFlapsPointerDown", kNone, 0, {kCkb}, {3, 0xFE, 0x00, 0x46, 0x00, 0x01, 0, 0, 0, 0, 0}, kThr},
    {"CalibrateFlapsPointerSave", kNone, 0, {kCkb}, {3, 0xFE, 0x00, 0x46, 0x00, 0xFF, 0, 0, 0, 0, 0}, kThr},
    {"CalibratePitchMin", kNone, 0, {kCkb}, {3, 0xFE, 0x00, 0x42, 0x00, 0x00, 0, 0, 0, 0, 0}, kYok},
    {"CalibratePitchMax", kNone, 0, {kCkb}, {3, 0xFE, 0x00, 0x42, 0x00, 0x01, 0, 0, 0, 0, 0}, kYok},
    {"CalibratePitchCenterNoneLow", kNone, 0, {kCkb}, {3, 0xFE, 0x00, 0x42, 0x00, 0x02, 0, 0, 0, 0, 0}, kYok},
    {"CalibratePitchCenterNoneHigh", kNone, 0, {kCkb}, {3, 0xFE, 0x00, 0x42, 0x00, 0x03, 0, 0, 0, 0, 0}, kYok},
    {"CalibratePitchSave", kNone, 0, {kCkb}, {3, 0xFE, 0x00, 0x42, 0x00, 0xFF, 0, 0, 0, 0, 0}, kYok},
    {"CalibrateRollMin", kNone, 0, {kCkb}, {3, 0xFE, 0x00, 0x41, 0x00, 0x00, 0, 0, 0, 0, 0}, kYok},
    {"CalibrateRollMax", kNone, 0, {kCkb}, {3, 0xFE, 0x00, 0x41, 0x00, 0x01, 0, 0, 0, 0, 0}, kYok},
    {"CalibrateRollNoneLow", kNone, 0, {kCkb}, {3, 0xFE, 0x00, 0x41, 0x00, 0x02, 0, 0, 0, 0, 0}, kYok},
    {"CalibrateRollNoneHigh", kNone, 0, {kCkb}, {3, 0xFE, 0x00, 0x41, 0x00, 0x03, 0, 0, 0, 0, 0}, kYok},
    {"CalibrateRollSave", kNone, 0, {kCkb}, {3, 0xFE, 0x00, 0x41, 0x00, 0xFF, 0, 0, 0, 0, 0}, kYok},
    {"CalibrateRudderMin", kNone, 0, {kCkb}, {3, 0xFE, 0x00, 0x3B, 0x00, 0x00, 0, 0, 0, 0, 0}, kRud},
    {"CalibrateRudderMax", kNone, 0, {kCkb}, {3, 0xFE, 0x00, 0x3B, 0x00, 0x01, 0, 0, 0, 0, 0}, kRud},
    {"CalibrateRudderNoneLow", kNone, 0, {kCkb}, {3, 0xFE, 0x00, 0x3B, 0x00, 0x02, 0, 0, 0, 0, 0}, kRud},
    {"CalibrateRudderNoneHigh", kNone, 0, {kCkb}, {3, 0xFE, 0x00, 0x3B, 0x00, 0x03, 0, 0, 0, 0, 0}, kRud},
    {"CalibrateRudderSave", kNone, 0, {kCkb}, {3, 0xFE, 0x00, 0x3B, 0x00, 0xFF, 0, 0, 0, 0, 0}, kRud},
    {"CalibrateLeftBrakeMin", kNone, 0, {kCkb}, {3, 0xFE, 0x00, 0x3C, 0x00, 0x00, 0, 0, 0, 0, 0}, kRud},
    {"CalibrateLeftBrakeMax", kNone, 0, {kCkb}, {3, 0xFE, 0x00, 0x3C, 0x00, 0x01, 0, 0, 0, 0, 0}, kRud},
    {"CalibrateLeftBrakeSave", kNone, 0, {kCkb}, {3, 0xFE, 0x00, 0x3C, 0x00, 0xFF, 0, 0, 0, 0, 0}, kRud},
    {"CalibrateRightBrakeMin", kNone, 0, {kCkb}, {3, 0xFE, 0x01, 0x3C, 0x00, 0x00, 0, 0, 0, 0, 0}, kRud},
    {"CalibrateRightBrakeMax", kNone, 0, {kCkb}, {3, 0xFE, 0x01, 0x3C, 0x00, 0x01, 0, 0, 0, 0, 0}, kRud},
    {"CalibrateRightBrakeSave", kNone, 0, {kCkb}, {3, 0xFE, 0x01, 0x3C, 0x00, 0xFF, 0, 0, 0, 0, 0}, kRud},
    {"CalibrateTrimPointerNoseUp", kNone, 0, {kTrm}, {3, 0xFE, 0x00, 0x45, 0x00, 0x00, 0, 0, 0, 0, 0}},
    {"CalibrateTrimPointerNoseDown", kNone, 0, {kTrm}, {3, 0xFE, 0x00, 0x45, 0x00, 0x01, 0, 0, 0, 0, 0}},
    {"CalibrateTrimPointerSave", kNone, 0, {kTrm}, {3, 0xFE, 0x00, 0x45, 0x00, 0xFF, 0, 0, 0, 0, 0}},
    {"CalibrateAirspeedGaugePointer", kOne, kArg, {kAsi}, {3, 0xFE, 0x00, 0x47, 0x00, 0x11, 0, 0, 0, 0, 0}},
    {"CalibrateAirspeedGaugePointerSave", kNone, 0, {kAsi}, {3, 0xFE, 0x00, 0x47, 0x00, 0xFF, 0, 0, 0, 0, 0}},
    {"CalibrateAirspeedGaugeTemperature", kOne, kArg, {kAsi}, {3, 0xFE, 0x00, 0x48, 0x00, 0x11, 0, 0, 0, 0, 0}},
    {"CalibrateAirspeedGaugeTemperatureSave", kNone, 0, {kAsi}, {3, 0xFE, 0x00, 0x48, 0x00, 0xFF, 0, 0, 0, 0, 0}},
    {"CalibrateAltimeterGauge100Pointer", kOne, kArg, {kAlt}, {3, 0xFE, 0x00, 0x49, 0x00, 0x11, 0, 0, 0, 0, 0}},
    {"CalibrateAltimeterGauge100PointerSave", kNone, 0, {kAlt}, {3, 0xFE, 0x00, 0x49, 0x00, 0xFF, 0, 0, 0, 0, 0}},
    {"CalibrateAltimeterGauge1000Pointer", kOne, kArg, {kAlt}, {3, 0xFE, 0x00, 0x4A, 0x00, 0x11, 0, 0, 0, 0, 0}},
    {"CalibrateAltimeterGauge1000PointerSave", kNone, 0, {kAlt}, {3, 0xFE, 0x00, 0x4A, 0x00, 0xFF, 0, 0, 0, 0, 0}},
    {"CalibrateAltimeterGauge10000Pointer", kOne, kArg, {kAlt}, {3, 0xFE, 0x00, 0x4B, 0x00, 0x11, 0, 0, 0, 0, 0}},
    {"CalibrateAltimeterGauge10000PointerSave", kNone, 0, {kAlt}, {3, 0xFE, 0x00, 0x4B, 0x00, 0xFF, 0, 0, 0, 0, 0}},
    {"CalibrateAltimeterGaugeAtmosphericPressure", kOne, kArg, {kAlt}, {3, 0xFE, 0x00, 0x4C, 0x00, 0x11, 0, 0, 0, 0, 0}},
    {"CalibrateAltimeterGaugeAtmosphericPressureSave", kNone, 0, {kAlt}, {3, 0xFE, 0x00, 0x4C, 0x00, 0xFF, 0, 0, 0, 0, 0}},
    {"CalibrateAttitudeGaugeRoll", kOne, kArg, {kAtt}, {3, 0xFE, 0x00, 0x4D, 0x00, 0x11, 0, 0, 0, 0, 0}},
    {"CalibrateAttitudeGaugeRollSave", kNone, 0, {kAtt}, {3, 0xFE, 0x00, 0x4D, 0x00, 0xFF, 0, 0, 0, 0, 0}},
    {"CalibrateAttitudeGaugePitch", kOne, kArg, {kAtt}, {3, 0xFE, 0x00, 0x4E, 0x00, 0x11, 0, 0, 0, 0, 0}},
    {"CalibrateAttitudeGaugePitchSave", kNone, 0, {kAtt}, {3, 0xFE, 0x00, 0x4E, 0x00, 0xFF, 0, 0, 0, 0, 0}},
    {"CalibrateCompassGaugePointer", kOne, kArg, {kCmp}, {3, 0xFE, 0x00, 0x4F, 0x00, 0x11, 0, 0, 0, 0, 0}},
    {"CalibrateCompassGaugePointerSave", kNone, 0, {kCmp}, {3, 0xFE, 0x00, 0x4F, 0x00, 0xFF, 0, 0, 0, 0, 0}},
    {"CalibrateMaxBackLight", kOne, kSwp, {kSwp}, {3, 0xFE, 0x00, 0x43, 0x00, 0x00, 0, 0, 0, 0, 0}},
    {"CalibrateMaxBackLightSave", kOne, kSwp, {kSwp}, {3, 0xFE, 0x00, 0x43, 0x00, 0xFF, 0, 0, 0, 0, 0}},
    {"QNDeviceEnterCalibrateMode", kOne, kYok, {kYok}, {3, 0xFE, 0x00, 0x02, 0x00, 0x01, 0, 0, 0, 0, 0}},
    {"QNDeviceQuitCalibrateMode", kOne, kYok, {kYok}, {3, 0xFE, 0x00, 0x02, 0x00, 0x00, 0, 0, 0, 0, 0}},
};

// The handle is opened once and never closed, so the library's driver lives on from one test to
// the next. RTLD_NOW makes an unresolved function fail here instead of at its first call, and
// RTLD_LOCAL keeps the symbols out of the global scope, so they are reached through this handle.
void* Library() {
  static void* lib = ::dlopen(FTD_TEST_LIB_DIR "/libQNPellham.so", RTLD_NOW | RTLD_LOCAL);
  return lib;
}
// The cast is unchecked: F has to repeat the export's real signature, and a missing name gives a
// null pointer that must not be called.
template <typename F>
F Fn(const char* name) {
  return reinterpret_cast<F>(::dlsym(Library(), name));
}

// The HID access library's last error, as the driver's library left it.
uint32_t HidLastError() {
  // RTLD_NOLOAD returns a handle only when the library is already in the process, so this reads
  // the copy the driver uses and never loads one. The first call fixes the result, null included,
  // so it has to come after Library(), as it does in Call.
  static void* lib = ::dlopen(FTD_TEST_LIB_DIR "/libPellham.so", RTLD_NOW | RTLD_NOLOAD);
  return lib ? reinterpret_cast<uint32_t (*)()>(::dlsym(lib, "HidGetLastError"))() : 0;
}

// A command that meets the driver's own full-report request is refused (a
// unit takes one write at a time, error 1120): it is sent again.
int32_t Call(const Golden& g) {
  // Looking the symbol up first also makes sure the driver's library is loaded before HidLastError
  // asks for the one below it.
  void* f = ::dlsym(Library(), g.name);
  for (int attempt = 0;; ++attempt) {
    // The value is dropped here; the read after the command is the one that decides on another
    // attempt.
    HidLastError();
    // Converting the argument to int32_t keeps its bits, so 0xFFFFFFFF is passed as -1.
    const int32_t r = g.form == kNone ? reinterpret_cast<int32_t (*)()>(f)()
                                      : reinterpret_cast<int32_t (*)(int32_t)>(f)(static_cast<int32_t>(g.arg));
    // Only a 0 together with error 1120 is tried again. A command with no target returns its 0 at
    // once, which keeps the checks for absent devices quick. Attempts run from 0 to 20, so a
    // command is sent at most 21 times with 20 pauses of 5 ms between, about 100 ms in all.
    if (r != 0 || attempt == 20 || HidLastError() != 1120) return r;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Collects what the report callback delivers while the test thread polls it, so both sides take mu
// before touching the containers. The driver keeps a plain pointer to it as user data, so it must
// outlive the time the driver is open.
struct Seen {
  std::mutex mu;
  std::set<uint32_t> complete;  // product ids whose 0xFF 0x02 came
  std::vector<Bytes> switches;
  // Static, so that it fits the plain function pointer OpenAllQNDevice takes; the object comes
  // back through user.
  static void OnReport(uint32_t pid, uint32_t head, const uint8_t* payload, void* user) {
    auto* s = static_cast<Seen*>(user);
    std::lock_guard lk(s->mu);
    // The low byte of head is the report's first payload byte and the next one its second, so 0xFF
    // 0x02 reads as 0x02FF. The upper half of head is masked away.
    if ((head & 0xFFFF) == 0x02FF) s->complete.insert(pid);
    // Copies the 20 payload bytes, so the test can decode them after the callback has returned.
    if (payload[0] == 0x02) s->switches.emplace_back(payload, payload + 20);
  }
  // Counts distinct product ids, so a type that answers twice still counts once.
  bool Complete(size_t n) {
    std::lock_guard lk(mu);
    return complete.size() == n;
  }
};

// Closes the driver of the library at the end of a test, whatever its outcome.
struct CloseAtEnd {
  // When a test runs to its end it has already closed the driver itself, so this is a second close
  // and its result is dropped.
  ~CloseAtEnd() { reinterpret_cast<int32_t (*)()>(::dlsym(Library(), "CloseAllQNDevice"))(); }
};

// Gives the tests typed access to the exports they use most. The driver belongs to the library,
// not to the fixture, so a new fixture object does not mean a fresh driver.
class Exports : public ::testing::Test {
 protected:
  // Runs ahead of the first SetUp, so HubPath has been called before the driver's library is
  // loaded.
  static void SetUpTestSuite() { hidtest::HubPath(); }
  // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to call
  // through a null handle.
  void SetUp() override { ASSERT_NE(Library(), nullptr) << ::dlerror(); }

  using Open = int32_t (*)(UsbReportCallback, UsbUnitCallback, void*);
  // No unit callback is passed: the tests learn of plugged and unplugged units by polling the
  // count and connection exports.
  int32_t OpenDriver(Seen* seen) { return Fn<Open>("OpenAllQNDevice")(&Seen::OnReport, nullptr, seen); }
  int32_t CloseDriver() { return Fn<int32_t (*)()>("CloseAllQNDevice")(); }
  // For exports that take one value. It need not be a product id; the breaker check passes a
  // breaker number through it.
  int32_t ByPid(const char* name, uint32_t pid) { return Fn<int32_t (*)(uint32_t)>(name)(pid); }
};

// Goes through the driver's states in order: closed, open without devices, all eleven present, the
// combined board gone, and all gone. The order matters, since each stage starts from the devices
// and the learnt flags the one before it left.
TEST_F(Exports, GoldenCommandTable) {
  // Checked before anything is called, because Call jumps to the symbol without testing it for
  // null.
  for (const Golden& g : kGolden) ASSERT_NE(::dlsym(Library(), g.name), nullptr) << g.name << " is not exported";
  for (const char* name :
       {"OpenAllQNDevice", "CloseAllQNDevice", "GetQNDllVersion", "GetQNDeviceVersion", "GetQNDeviceSerialNumber",
        "GetQNDevicePath", "IsQNDeviceConnected", "GetQNDeviceCount", "GetSameQNDeviceNumber", "IsUseEltHobbs",
        "GetFlapsPointerRange", "GetTrimPointerRange", "GetAnalogControlChange", "GetDigitalControlChange",
        "GetDigitalEncoderChange", "GetCircuitBreakerChange", "GetCalibrationStatusChange", "WriteRawDataToQNDevice"})
    ASSERT_NE(::dlsym(Library(), name), nullptr) << name;
  EXPECT_EQ(Fn<uint32_t (*)()>("GetQNDllVersion")(), 0x02000601u);

  auto hub = hidtest::StartHub();
  ASSERT_NE(hub, nullptr);
  std::map<uint16_t, uint32_t> device;  // product id -> hub device
  // The devices are registered with the hub but stay absent until they are plugged in below, which
  // leaves room for the check of an open driver with no device.
  for (const auto& t : vhid::CockpitTypes()) device[t.productId] = *vhid::AddCockpitDevice(*hub, t.productId, false);
  // Expects 0 from each row and an empty record at the end. It clears nothing, so the hub's record
  // has to be empty when it is called.
  auto expectNothing = [&](const std::string& when) {
    for (const Golden& g : kGolden) EXPECT_EQ(Call(g), 0) << g.name << " " << when;
    EXPECT_TRUE(hub->Outputs().empty()) << when;
  };
  // Closed: every command refuses.
  expectNothing("with the driver closed");

  Seen seen;
  // Open and Close report success with 0, whereas the commands report it with 1.
  ASSERT_EQ(OpenDriver(&seen), 0);
  // Declared after seen and therefore destroyed before it, so the driver is closed while the
  // object its callback writes to still exists, even when an ASSERT ends the test early.
  const CloseAtEnd closeAtEnd;
  expectNothing("with no device present");

  for (const auto& [pid, dev] : device) hub->Plug(dev);
  // The units were plugged in after Open, and the driver notices them on its own time, so the
  // count has to be polled.
  ASSERT_TRUE(WaitUntil([&] { return Fn<int32_t (*)()>("GetQNDeviceCount")() == 11; }));
  // The driver stops asking a type for its full report once that type has answered. Waiting for
  // all eleven keeps its own requests out of the records compared below.
  ASSERT_TRUE(WaitUntil([&] { return seen.Complete(11); })) << "a full report did not complete";
  // The yoke and the trim wheel unit describe an ELT indicator.
  for (uint16_t pid : {kYok, kTrm}) hub->SetInput(device[pid], vhid::DescriptionReport({0x07, 0x52, 0, 0}));
  // The flag is set when the driver handles the description report, some time after SetInput
  // returns. Without the wait the fan-out rows could miss the yoke or the trim wheel.
  ASSERT_TRUE(WaitUntil([&] { return ByPid("IsUseEltHobbs", kYok) == 1 && ByPid("IsUseEltHobbs", kTrm) == 1; }));
  // The rudder pedals described no indicator, so 0 here shows that the flag is kept per type.
  EXPECT_EQ(ByPid("IsUseEltHobbs", kRud), 0);
  // Throws away the full-report requests recorded so far, since the next check counts records
  // exactly.
  hub->ClearOutputs();

  // Compares the hub's records with one row: the same number, the same units in the same order,
  // and the same bytes in each. It then empties the record for the next command.
  auto expectSent = [&](const Golden& g, const std::vector<uint16_t>& to, const std::string& when) {
    const auto records = hub->Outputs();
    // The loop below indexes records by the expected list, so the sizes must agree first. A
    // failing ASSERT leaves only this lambda, and the test itself carries on.
    ASSERT_EQ(records.size(), to.size()) << g.name << " " << when;
    for (size_t i = 0; i < to.size(); ++i) {
      EXPECT_EQ(records[i].device, device[to[i]]) << g.name << " " << when << " unit " << i;
      EXPECT_EQ(records[i].report, g.report) << g.name << " " << when;
    }
    hub->ClearOutputs();
  };
  for (const Golden& g : kGolden) {
    // The result does not count units: SetHobbsMeter reaches four of them here and still returns
    // 1.
    EXPECT_EQ(Call(g), 1) << g.name;
    expectSent(g, g.to, "with every device present");
  }
  // Breakers the panel does not have, and values that name no type.
  EXPECT_EQ(ByPid("CircuitBreakerTrip", 19), 0);
  EXPECT_EQ(ByPid("QNDeviceEnterUpdateMode", 0x2007), 0);
  EXPECT_EQ(ByPid("CalibrateMaxBackLight", 0), 0);
  EXPECT_TRUE(hub->Outputs().empty());
  // The second byte, 0x55, starts no report in the table, and the bytes after it all differ, so a
  // report that was rebuilt or reordered on the way would show.
  const uint8_t raw[11] = {3, 0x55, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  using Raw = int32_t (*)(uint32_t, const uint8_t*);
  EXPECT_EQ(Fn<Raw>("WriteRawDataToQNDevice")(kCmp, raw), 1);
  EXPECT_EQ(Fn<Raw>("WriteRawDataToQNDevice")(0xD000, raw), 0);
  // One record after two calls proves that the write to 0xD000 sent nothing. It also guards the
  // indexing below.
  ASSERT_EQ(hub->Outputs().size(), 1u);
  EXPECT_EQ(hub->Outputs()[0].report, Bytes(raw, raw + 11));
  EXPECT_EQ(hub->Outputs()[0].device, device[kCmp]);
  hub->ClearOutputs();

  // "X, else Y" with Y alone.
  hub->Unplug(device[kCkb]);
  // Until the driver has noticed the loss, these commands would still be aimed at the combined
  // board instead of their second choice.
  ASSERT_TRUE(WaitUntil([&] { return ByPid("IsQNDeviceConnected", kCkb) == 0; }));
  for (const Golden& g : kGolden) {
    // Rows with 0 in alone name no second unit, so they are left out of this stage.
    if (!g.alone) continue;
    EXPECT_EQ(Call(g), 1) << g.name;
    expectSent(g, {g.alone}, "with the combined board absent");
  }
  // The Hobbs meter without the combined board.
  const Golden& hobbs = kGolden[3];
  ASSERT_STREQ(hobbs.name, "SetHobbsMeter");
  EXPECT_EQ(Call(hobbs), 1);
  // The row's own list without the combined board: a fan-out skips the absent unit and keeps the
  // order of the rest.
  expectSent(hobbs, {kThr, kYok, kTrm}, "with the combined board absent");

  // Every unit gone: every command refuses.
  for (const auto& [pid, dev] : device) hub->Unplug(dev);
  ASSERT_TRUE(WaitUntil([&] { return Fn<int32_t (*)()>("GetQNDeviceCount")() == 0; }));
  expectNothing("with every device absent");
  // The answer does not depend on the board being present: it is still 1 after the unplugging.
  EXPECT_EQ(ByPid("IsUseEltHobbs", kCkb), 1);
  EXPECT_EQ(CloseDriver(), 0);
}

// Runs the hub in a process of its own, so reports cross a process boundary. The test steers and
// inspects that process through its control socket only.
TEST_F(Exports, EveryTypeOfTheVirtualHidHubProgram) {
  std::string tmpl = ftdtest::TempTemplate("qnpellham-prog-XXXXXX");
  // mkdtemp replaces the X characters in place, so the path is copied to dir only afterwards.
  ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
  const std::string dir = tmpl;
  const std::string control = dir + "/control.sock";
  const std::string program = FTD_TEST_DEPLOY_DIR "/standins/VirtualHidHub/VirtualHidHub";
  std::vector<std::string> args{program, "--devices", "usb-cockpit", "--hub", hidtest::HubPath(), "--control", control};
  std::vector<char*> argv;
  // These pointers lead into the strings of args, which must stay unchanged until the spawn has
  // returned.
  for (std::string& a : args) argv.push_back(a.data());
  // posix_spawn finds the end of the arguments by this null pointer.
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn returns an error number rather than setting errno. A 0 means the child was
  // started, not that it is ready, hence the polling of its socket below.
  ASSERT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
  // Stops the child even when an ASSERT leaves the test early. It is declared before seen and
  // closeAtEnd, so it is destroyed after them and the driver closes while the hub program is still
  // running.
  struct End {
    pid_t pid;
    std::string dir;
    ~End() {
      ::kill(pid, SIGTERM);
      int status = 0;
      ::waitpid(pid, &status, 0);
      // Comes after waitpid, so the child has gone and no longer uses the directory that holds its
      // socket.
      std::filesystem::remove_all(dir);
    }
  } end{pid, dir};
  ASSERT_TRUE(WaitUntil([&] { return plat::SendLine(control, "devices", 1000).has_value(); }, 20000));

  Seen seen;
  ASSERT_EQ(OpenDriver(&seen), 0);
  const CloseAtEnd closeAtEnd;
  // Needs no polling, unlike the first test: the devices were present before Open, and the test
  // expects Open to have found them by the time it returns.
  EXPECT_EQ(Fn<int32_t (*)()>("GetQNDeviceCount")(), 11);
  // The driver asks each type until it answers once while the library is
  // loaded; in a process where that happened before, the test asks (a request
  // that meets the driver's own write is refused and asked again).
  ASSERT_TRUE(WaitUntil(
      [&] {
        for (const auto& t : vhid::CockpitTypes()) {
          // The lock covers only the lookup. Holding it during the request would block OnReport,
          // which needs the same mutex to record the answer.
          std::unique_lock lk(seen.mu);
          if (seen.complete.count(t.productId)) continue;
          lk.unlock();
          // The result is dropped because a refused request is simply made again in the next
          // round, 200 ms later, for the types still missing.
          ByPid("RequestFullReport", t.productId);
        }
        return seen.Complete(11);
      },
      std::chrono::milliseconds(ftdtest::kLongWaitMs), std::chrono::milliseconds(200)))
      << "a full report did not complete";
  uint16_t low = 0, high = 0;
  // The pointer ranges are learnt from the devices' status reports, so they are asked for only
  // after the full reports. Just the success is checked, and the second call overwrites low and
  // high.
  EXPECT_EQ(Fn<int32_t (*)(uint16_t*, uint16_t*)>("GetFlapsPointerRange")(&low, &high), 1);
  EXPECT_EQ(Fn<int32_t (*)(uint16_t*, uint16_t*)>("GetTrimPointerRange")(&low, &high), 1);
  char serial[20] = {};
  EXPECT_EQ(Fn<int32_t (*)(uint32_t, char*)>("GetQNDeviceSerialNumber")(kAsi, serial), 1);
  EXPECT_STREQ(serial, "ASI0001");

  // One command to each type, as the program records it.
  for (size_t n = 0; n < vhid::CockpitTypes().size(); ++n) {
    const uint16_t pid = vhid::CockpitTypes()[n].productId;
    EXPECT_EQ(ByPid("CalibrateMaxBackLightSave", pid), 1) << std::hex << pid;
    // The 22 hex digits are the eleven report bytes, the same as in the table's
    // CalibrateMaxBackLightSave row. The 0 beside them is the control command's result.
    EXPECT_EQ(hidtest::HubCtl(control, "last " + std::to_string(n)),
              (std::pair<std::string, int>{"OK 03FE004300FF0000000000", 0}))
        << std::hex << pid;
  }
  // A typed input from hidhubctl reaches the callback and decodes.
  EXPECT_EQ(hidtest::HubCtl(control, "switch 2 0 0x4E 1").second, 0);
  // The input passes through the hub program and the driver before it reaches the callback, so it
  // is not there yet when the control command returns.
  ASSERT_TRUE(WaitUntil([&] {
    std::lock_guard lk(seen.mu);
    return !seen.switches.empty();
  }));
  // Starts at 9 because the expected value is 0: only a decoder that really writes it can pass.
  // The other two expect values other than their starting 0.
  uint8_t sub = 9;
  uint16_t item = 0, state = 0;
  {
    std::lock_guard lk(seen.mu);
    using Decode = int32_t (*)(const uint8_t*, uint8_t*, uint16_t*, uint16_t*);
    EXPECT_EQ(Fn<Decode>("GetDigitalControlChange")(seen.switches[0].data(), &sub, &item, &state), 0);
  }
  EXPECT_EQ(sub, 0);
  EXPECT_EQ(item, 0x4E);
  EXPECT_EQ(state, 1);
  // A refused control command gives 1 where the accepted ones above gave 0.
  EXPECT_EQ(hidtest::HubCtl(control, "encoder 99 0 1 1").second, 1);
  // Closed explicitly to check the result, which the closing guard would drop.
  EXPECT_EQ(CloseDriver(), 0);
}

}  // namespace
