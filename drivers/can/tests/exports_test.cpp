// Every command export of the library, found by its exported name: what it
// sends (message id, channel, payload) with its device present, and that it
// refuses and sends nothing with the device absent. The table below is the
// command set as the devices expect it, with these arguments: one-argument
// commands 0x44332211 (4 for a calibration point), the second argument
// 0x0000BBAA, forces -12.5; the ELT and Hobbs carrier is the throttle panel.
#include <dlfcn.h>

#include <bit>

#include "qncanhid/qncanhid.h"
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "testsupport/report_log.h"
#include "vcan/bus.h"
#include "vcan/messages.h"

namespace {

using ftdtest::Bytes;
using ftdtest::ReportLog;
using ftdtest::WaitUntil;

// Selects the function signature that Call casts an export to before calling it. kFloat needs its
// own form because common calling conventions pass a float in a different register from an
// integer, so a cast to the wrong type would hand the export an unrelated value.
enum Form { kNone, kOne, kTwo, kFloat };

// One row of the command table: the first three fields say how to call the export, the last three
// what must then appear on the bus. The rows fill the fields by position, so the order here is
// part of the table's format, and swapping messageId and channel would still compile for many
// rows.
struct Golden {
  const char* name;
  Form form;
  // A double holds every 32-bit integer and -12.5f exactly, so one field serves the integer and
  // the float forms; Call converts it back to the type the form needs. Rows with kNone carry a
  // value too, but it is not passed on.
  double arg;
  uint32_t messageId;
  int channel;
  // Compared as a whole, so a missing, extra or reordered byte fails the row. A trailing 0x00, as
  // in the last byte of SetKX155ARadioLcdStatus, is part of what is expected.
  Bytes payload;
};

// The argument 0x44332211 has four different bytes, so each payload shows how much of it is used
// and in which order: {0x00, 0x11} keeps the low byte, {0x00, 0x11, 0x22} the low 16 bits, and
// {0x11, 0x22, 0x33, 0x44} all 32, low byte first. Calibration points go out as index plus one, so
// 4 gives 0x05. Message ids are not unique: CalibrateThrottleMin and CalibrateDA40NGThrottle both
// use 0x2D05, so a row is identified by its name. The ELT and Hobbs rows end in 03 20 00 00, the
// carrier code 0x2003 low byte first.
const Golden kGolden[] = {
    {"SetStandbyBatteryIndicator", kOne, 0x44332211, 0x2A00, 0, {0x00, 0x11}},
    {"SetSwitchPanleBackLight", kOne, 0x44332211, 0x2A02, 0, {0x00, 0x11}},
    {"SetBreakerPanleBackLight", kOne, 0x44332211, 0x2A04, 0, {0x00, 0x11}},
    {"SetThrottlePanleBackLight", kOne, 0x44332211, 0x2A03, 0, {0x00, 0x11}},
    {"SetTrimBackLight", kOne, 0x44332211, 0x2A05, 0, {0x00, 0x11}},
    {"SetTrimBackLightColorTemperature", kOne, 0x44332211, 0x2A06, 0, {0x00, 0x11}},
    {"SaveTrimBackLightColorTemperature", kNone, 0x44332211, 0x2A06, 0, {0x01}},
    {"SetTrimWheelMotorEnable", kOne, 0x44332211, 0x2119, 0, {0x11}},
    {"SetAirspeedGaugeBackLight", kOne, 0x44332211, 0x2A07, 0, {0x00, 0x11}},
    {"SetAltimeterGaugeBackLight", kOne, 0x44332211, 0x2A08, 0, {0x00, 0x11}},
    {"SetAttitudeGaugeBackLight", kOne, 0x44332211, 0x2A09, 0, {0x00, 0x11}},
    {"SetCompassGaugeBackLight", kOne, 0x44332211, 0x2A0A, 0, {0x00, 0x11}},
    {"SetDigitalClockBacklight", kOne, 0x44332211, 0x2A0B, 0, {0x00, 0x11}},
    {"SetFuelGaugeBacklight", kOne, 0x44332211, 0x2A0C, 0, {0x00, 0x11}},
    {"SetFuelFlowGaugeBacklight", kOne, 0x44332211, 0x2A0D, 0, {0x00, 0x11}},
    {"SetTempPressureGaugeBacklight", kOne, 0x44332211, 0x2A0E, 0, {0x00, 0x11}},
    {"SetPullAmmeterGaugeBacklight", kOne, 0x44332211, 0x2A0F, 0, {0x00, 0x11}},
    {"SetTurnCoordinatorGaugeBacklight", kOne, 0x44332211, 0x2A10, 0, {0x00, 0x11}},
    {"SetHeadingIndicatorGaugeBacklight", kOne, 0x44332211, 0x2A11, 0, {0x00, 0x11}},
    {"SetVor1IndicatorGaugeBacklight", kOne, 0x44332211, 0x2A12, 0, {0x00, 0x11}},
    {"SetVor1IndicatorGaugeStatus", kOne, 0x44332211, 0x3303, 0, {0x11}},
    {"SetVor2IndicatorGaugeBacklight", kOne, 0x44332211, 0x2A13, 0, {0x00, 0x11}},
    {"SetVor2IndicatorGaugeStatus", kOne, 0x44332211, 0x3304, 0, {0x11}},
    {"SetAdfIndicatorGaugeBacklight", kOne, 0x44332211, 0x2A14, 0, {0x00, 0x11}},
    {"SetVerticalSpeedGaugeBacklight", kOne, 0x44332211, 0x2A15, 0, {0x00, 0x11}},
    {"SetTachmeterGaugeBacklight", kOne, 0x44332211, 0x2A16, 0, {0x00, 0x11}},
    {"SetKMA26RadioBackLight", kOne, 0x44332211, 0x2A17, 0, {0x00, 0x11}},
    {"SetKMA26RadioLedStatus", kOne, 0x44332211, 0x2A18, 0, {0x11, 0x22}},
    {"SetKX155ARadioBackLight", kOne, 0x44332211, 0x2A19, 0, {0x00, 0x11}},
    {"SetKX155ARadio2BackLight", kOne, 0x44332211, 0x2A1B, 0, {0x00, 0x11}},
    {"SetKAP140RadioBacklight", kOne, 0x44332211, 0x2A1D, 0, {0x00, 0x11}},
    {"SetKR87RadioBackLight", kOne, 0x44332211, 0x2A1F, 0, {0x00, 0x11}},
    {"SetKN62ARadioBacklight", kOne, 0x44332211, 0x2A21, 0, {0x00, 0x11}},
    {"SetKT76CRadioBackLight", kOne, 0x44332211, 0x2A23, 0, {0x00, 0x11}},
    {"SetWarnPanelLedStatus", kOne, 0x44332211, 0x2A25, 0, {0x11, 0x22}},
    {"SetArtexEltIndicator", kOne, 0x44332211, 0x2A01, 0, {0x00, 0x11, 0x03, 0x20, 0x00, 0x00}},
    {"SetHobbsMeter", kOne, 0x44332211, 0x211B, 0, {0x11, 0x03, 0x20, 0x00, 0x00}},
    {"SetDA40NGEltLed", kOne, 0x44332211, 0x2A01, 0, {0x00, 0x11}},
    {"SetDA40NGFloodLight", kOne, 0x44332211, 0x2A02, 0, {0x00, 0x11}},
    {"CalibrateDA40NGFloodLight", kOne, 4, 0x2A02, 0, {0x05}},
    {"CalibrateDA40NGFloodLightSave", kNone, 0x44332211, 0x2A02, 0, {0x01}},
    {"SetDA40NGFlapsLed", kOne, 0x44332211, 0x2A29, 0, {0x00, 0x11}},
    {"SetDA40NGHobbs", kOne, 0x44332211, 0x211B, 0, {0x00, 0x11}},
    {"SetDA42NGEltLed", kOne, 0x44332211, 0x2A2A, 0, {0x00, 0x11}},
    {"SetDA42NGFloodLight", kOne, 0x44332211, 0x2A2B, 0, {0x00, 0x11}},
    {"CalibrateDA42NGFloodLight", kOne, 4, 0x2A2B, 0, {0x05}},
    {"CalibrateDA42NGFloodLightSave", kNone, 0x44332211, 0x2A2B, 0, {0x01}},
    {"SetDA42NGFlapsLed", kOne, 0x44332211, 0x2A2C, 0, {0x00, 0x11}},
    {"SetDA42NGLandingGearLed", kOne, 0x44332211, 0x2A2D, 0, {0x00, 0x11}},
    {"SetDA42NGDeIceLed", kOne, 0x44332211, 0x2A2E, 0, {0x00, 0x11}},
    {"SetDA42NGHobbs", kOne, 0x44332211, 0x2165, 0, {0x00, 0x11}},
    {"SetDA42NGTrimWheelMotorEnable", kOne, 0x44332211, 0x2166, 0, {0x00, 0x11}},
    {"SetDA42NGTrimWheelControlTime", kOne, 0x44332211, 0x2166, 0, {0x00, 0x11, 0x22}},
    {"SetDA42NGTrimWheelPos", kOne, 0x44332211, 0x311D, 0, {0x00, 0x11}},
    {"SetTrimWheelPos", kOne, 0x44332211, 0x2AFF, 0, {0x00, 0x11, 0x22}},
    {"SetTrimWheelControlTime", kOne, 0x44332211, 0x2AFF, 0, {0x01, 0x11, 0x22}},
    {"SetDigitalClockVoltage", kOne, 0x44332211, 0x32FF, 0, {0x11, 0x22, 0x33, 0x44}},
    {"SetDigitalClockTemperature", kOne, 0x44332211, 0x3300, 0, {0x11, 0x22, 0x33, 0x44}},
    {"SetDigitalClockZuluTime", kOne, 0x44332211, 0x3301, 0, {0x11, 0x22, 0x33, 0x44}},
    {"SetDigitalClockLocalTime", kOne, 0x44332211, 0x3302, 0, {0x11, 0x22, 0x33, 0x44}},
    {"SetTachmeterGaugeTime", kOne, 0x44332211, 0x3305, 0, {0x11, 0x22, 0x33, 0x44}},
    {"SetAirspeedGaugePointer", kOne, 0x44332211, 0x3101, 0, {0x00, 0x11, 0x22}},
    {"CalibrateAirspeedGaugePointer", kOne, 4, 0x3101, 0, {0x05}},
    {"CalibrateAirspeedGaugePointerSave", kNone, 0x44332211, 0x3101, 0, {0xFF}},
    {"SetAttitudeGaugeRoll", kOne, 0x44332211, 0x3103, 0, {0x00, 0x11, 0x22}},
    {"CalibrateAttitudeGaugeRoll", kOne, 4, 0x3103, 0, {0x05}},
    {"CalibrateAttitudeGaugeRollSave", kNone, 0x44332211, 0x3103, 0, {0xFF}},
    {"SetAttitudeGaugePitch", kOne, 0x44332211, 0x3104, 0, {0x00, 0x11, 0x22}},
    {"CalibrateAttitudeGaugePitch", kOne, 4, 0x3104, 0, {0x05}},
    {"CalibrateAttitudeGaugePitchSave", kNone, 0x44332211, 0x3104, 0, {0xFF}},
    {"SetCompassGaugePointer", kOne, 0x44332211, 0x3105, 0, {0x00, 0x11, 0x22}},
    {"CalibrateCompassGaugePointer", kOne, 4, 0x3105, 0, {0x05}},
    {"CalibrateCompassGaugePointerSave", kNone, 0x44332211, 0x3105, 0, {0xFF}},
    {"SetFuelGaugeLeftFuelPointer", kOne, 0x44332211, 0x3106, 0, {0x00, 0x11, 0x22}},
    {"CalibrateFuelGaugeLeftFuelPointer", kOne, 4, 0x3106, 0, {0x05}},
    {"CalibrateFuelGaugeLeftFuelPointerSave", kNone, 0x44332211, 0x3106, 0, {0xFF}},
    {"SetFuelGaugeRightFuelPointer", kOne, 0x44332211, 0x3107, 0, {0x00, 0x11, 0x22}},
    {"CalibrateFuelGaugeRightFuelPointer", kOne, 4, 0x3107, 0, {0x05}},
    {"CalibrateFuelGaugeRightFuelPointerSave", kNone, 0x44332211, 0x3107, 0, {0xFF}},
    {"SetFuelFlowGaugeGasTemperaturePointer", kOne, 0x44332211, 0x3108, 0, {0x00, 0x11, 0x22}},
    {"CalibrateFuelFlowGaugeGasTemperaturePointer", kOne, 4, 0x3108, 0, {0x05}},
    {"CalibrateFuelFlowGaugeGasTemperaturePointerSave", kNone, 0x44332211, 0x3108, 0, {0xFF}},
    {"SetFuelFlowGaugeFuelFlowPointer", kOne, 0x44332211, 0x3109, 0, {0x00, 0x11, 0x22}},
    {"CalibrateFuelFlowGaugeFuelFlowPointer", kOne, 4, 0x3109, 0, {0x05}},
    {"CalibrateFuelFlowGaugeFuelFlowPointerSave", kNone, 0x44332211, 0x3109, 0, {0xFF}},
    {"SetTempPressureGaugeTemperaturePointer", kOne, 0x44332211, 0x310A, 0, {0x00, 0x11, 0x22}},
    {"CalibrateTempPressureGaugeTemperaturePointer", kOne, 4, 0x310A, 0, {0x05}},
    {"CalibrateTempPressureGaugeTemperaturePointerSave", kNone, 0x44332211, 0x310A, 0, {0xFF}},
    {"SetTempPressureGaugePressurePointer", kOne, 0x44332211, 0x310B, 0, {0x00, 0x11, 0x22}},
    {"CalibrateTempPressureGaugePressurePointer", kOne, 4, 0x310B, 0, {0x05}},
    {"CalibrateTempPressureGaugePressurePointerSave", kNone, 0x44332211, 0x310B, 0, {0xFF}},
    {"SetPullAmmeterGaugeSuctionPointer", kOne, 0x44332211, 0x310C, 0, {0x00, 0x11, 0x22}},
    {"CalibratePullAmmeterGaugeSuctionPointer", kOne, 4, 0x310C, 0, {0x05}},
    {"CalibratePullAmmeterGaugeSuctionPointerSave", kNone, 0x44332211, 0x310C, 0, {0xFF}},
    {"SetPullAmmeterGaugeAmmeterPointer", kOne, 0x44332211, 0x310D, 0, {0x00, 0x11, 0x22}},
    {"CalibratePullAmmeterGaugeAmmeterPointer", kOne, 4, 0x310D, 0, {0x05}},
    {"CalibratePullAmmeterGaugeAmmeterPointerSave", kNone, 0x44332211, 0x310D, 0, {0xFF}},
    {"SetTurnCoordinatorGaugeTurnSpeedPointer", kOne, 0x44332211, 0x310E, 0, {0x00, 0x11, 0x22}},
    {"CalibrateTurnCoordinatorGaugeTurnSpeedPointer", kOne, 4, 0x310E, 0, {0x05}},
    {"CalibrateTurnCoordinatorGaugeTurnSpeedPointerSave", kNone, 0x44332211, 0x310E, 0, {0xFF}},
    {"SetTurnCoordinatorGaugeTurnCoordinatorPointer", kOne, 0x44332211, 0x310F, 0, {0x00, 0x11, 0x22}},
    {"SetHeadingIndicatorGaugeHeadingGyroPointer", kOne, 0x44332211, 0x3110, 0, {0x00, 0x11, 0x22}},
    {"CalibrateHeadingIndicatorGaugeHeadingGyroPointer", kOne, 4, 0x3110, 0, {0x05}},
    {"CalibrateHeadingIndicatorGaugeHeadingGyroPointerSave", kNone, 0x44332211, 0x3110, 0, {0xFF}},
    {"SetHeadingIndicatorGaugeAutoPilotHeadingBugPointer", kOne, 0x44332211, 0x3111, 0, {0x00, 0x11, 0x22}},
    {"CalibrateHeadingIndicatorGaugeAutoPilotHeadingBugPointer", kOne, 4, 0x3111, 0, {0x05}},
    {"CalibrateHeadingIndicatorGaugeAutoPilotHeadingBugPointerSave", kNone, 0x44332211, 0x3111, 0, {0xFF}},
    {"SetVor1IndicatorGaugeNavPointer", kOne, 0x44332211, 0x3112, 0, {0x00, 0x11, 0x22}},
    {"CalibrateVor1IndicatorGaugeNavPointer", kOne, 4, 0x3112, 0, {0x05}},
    {"CalibrateVor1IndicatorGaugeNavPointerSave", kNone, 0x44332211, 0x3112, 0, {0xFF}},
    {"SetVor1IndicatorGaugeGsPointer", kOne, 0x44332211, 0x3113, 0, {0x00, 0x11, 0x22}},
    {"CalibrateVor1IndicatorGaugeGsPointer", kOne, 4, 0x3113, 0, {0x05}},
    {"CalibrateVor1IndicatorGaugeGsPointerSave", kNone, 0x44332211, 0x3113, 0, {0xFF}},
    {"SetVor1IndicatorGaugeStatusPointer", kOne, 0x44332211, 0x3118, 0, {0x00, 0x11, 0x22}},
    {"CalibrateVor1IndicatorGaugeStatusPointer", kOne, 4, 0x3118, 0, {0x05}},
    {"CalibrateVor1IndicatorGaugeStatusPointerSave", kNone, 0x44332211, 0x3118, 0, {0xFF}},
    {"SetVor2IndicatorGaugeNavPointer", kOne, 0x44332211, 0x3114, 0, {0x00, 0x11, 0x22}},
    {"CalibrateVor2IndicatorGaugeNavPointer", kOne, 4, 0x3114, 0, {0x05}},
    {"CalibrateVor2IndicatorGaugeNavPointerSave", kNone, 0x44332211, 0x3114, 0, {0xFF}},
    {"SetVor2IndicatorGaugeStatusPointer", kOne, 0x44332211, 0x3119, 0, {0x00, 0x11, 0x22}},
    {"CalibrateVor2IndicatorGaugeStatusPointer", kOne, 4, 0x3119, 0, {0x05}},
    {"CalibrateVor2IndicatorGaugeStatusPointerSave", kNone, 0x44332211, 0x3119, 0, {0xFF}},
    {"SetAdfIndicatorGaugePointer", kOne, 0x44332211, 0x3115, 0, {0x00, 0x11, 0x22}},
    {"CalibrateAdfIndicatorGaugePointer", kOne, 4, 0x3115, 0, {0x05}},
    {"CalibrateAdfIndicatorGaugePointerSave", kNone, 0x44332211, 0x3115, 0, {0xFF}},
    {"SetVerticalSpeedGaugePointer", kOne, 0x44332211, 0x3116, 0, {0x00, 0x11, 0x22}},
    {"CalibrateVerticalSpeedGaugePointer", kOne, 4, 0x3116, 0, {0x05}},
    {"CalibrateVerticalSpeedGaugePointerSave", kNone, 0x44332211, 0x3116, 0, {0xFF}},
    {"SetTachmeterGaugePointer", kOne, 0x44332211, 0x3117, 0, {0x00, 0x11, 0x22}},
    {"CalibrateTachmeterGaugePointer", kOne, 4, 0x3117, 0, {0x05}},
    {"CalibrateTachmeterGaugePointerSave", kNone, 0x44332211, 0x3117, 0, {0xFF}},
    {"SetAttitudeGaugeRollAngle", kOne, 0x44332211, 0x3103, 0, {0x00, 0x11, 0x22, 0x33, 0x44}},
    {"SetAttitudeGaugePitchAngle", kOne, 0x44332211, 0x3104, 0, {0x00, 0x11, 0x22, 0x33, 0x44}},
    {"SetAltimeterGaugePointers", kOne, 0x44332211, 0x3102, 0, {0x00, 0x11, 0x22, 0x33, 0x44}},
    {"SetAltimeterGauge100Pointer", kOne, 0x44332211, 0x3102, 0, {0x01, 0x11, 0x22}},
    {"SetAltimeterGauge1000Pointer", kOne, 0x44332211, 0x3102, 0, {0x03, 0x11, 0x22}},
    {"SetAltimeterGauge10000Pointer", kOne, 0x44332211, 0x3102, 0, {0x05, 0x11, 0x22}},
    {"CalibrateAltimeterGauge100Pointer", kOne, 0x44332211, 0x3102, 0, {0x02}},
    {"CalibrateAltimeterGauge1000Pointer", kOne, 0x44332211, 0x3102, 0, {0x04}},
    {"CalibrateAltimeterGauge10000Pointer", kOne, 0x44332211, 0x3102, 0, {0x06}},
    {"CalibrateAltimeterGauge100PointerSave", kNone, 0x44332211, 0x3102, 0, {0xFF}},
    {"CalibrateAltimeterGauge1000PointerSave", kNone, 0x44332211, 0x3102, 0, {0xFE}},
    {"CalibrateAltimeterGauge10000PointerSave", kNone, 0x44332211, 0x3102, 0, {0xFD}},
    {"SetFlapsPointer", kOne, 0x44332211, 0x30FF, 0, {0x00, 0x11, 0x22}},
    {"CalibrateFlapsPointerUp", kNone, 0x44332211, 0x30FF, 0, {0x01}},
    {"CalibrateFlapsPointerDown", kNone, 0x44332211, 0x30FF, 0, {0x02}},
    {"CalibrateFlapsPointerSave", kNone, 0x44332211, 0x30FF, 0, {0xFF}},
    {"SetTrimPointer", kOne, 0x44332211, 0x3100, 0, {0x00, 0x11, 0x22}},
    {"CalibrateTrimPointerNoseUp", kNone, 0x44332211, 0x3100, 0, {0x01}},
    {"CalibrateTrimPointerNoseDown", kNone, 0x44332211, 0x3100, 0, {0x02}},
    {"CalibrateTrimPointerSave", kNone, 0x44332211, 0x3100, 0, {0xFF}},
    {"CalibrateFlapsUp", kNone, 0x44332211, 0x2D03, 0, {0x01}},
    {"CalibrateFlapsDown", kNone, 0x44332211, 0x2D03, 0, {0x02}},
    {"CalibrateFlaps10", kNone, 0x44332211, 0x2D03, 0, {0x03}},
    {"CalibrateFlaps20", kNone, 0x44332211, 0x2D03, 0, {0x04}},
    {"CalibrateFlapsSave", kNone, 0x44332211, 0x2D03, 0, {0xFF}},
    {"CalibrateMixtureMin", kNone, 0x44332211, 0x2D04, 0, {0x01}},
    {"CalibrateMixtureMax", kNone, 0x44332211, 0x2D04, 0, {0x02}},
    {"CalibrateMixtureSave", kNone, 0x44332211, 0x2D04, 0, {0xFF}},
    {"CalibrateThrottleMin", kNone, 0x44332211, 0x2D05, 0, {0x01}},
    {"CalibrateThrottleMax", kNone, 0x44332211, 0x2D05, 0, {0x02}},
    {"CalibrateThrottleSave", kNone, 0x44332211, 0x2D05, 0, {0xFF}},
    {"CalibratePitchMin", kNone, 0x44332211, 0x2D06, 0, {0x01}},
    {"CalibratePitchMax", kNone, 0x44332211, 0x2D06, 0, {0x02}},
    {"CalibratePitchCenterNoneLow", kNone, 0x44332211, 0x2D06, 0, {0x03}},
    {"CalibratePitchCenterNoneHigh", kNone, 0x44332211, 0x2D06, 0, {0x04}},
    {"CalibratePitchSave", kNone, 0x44332211, 0x2D06, 0, {0xFF}},
    {"CalibrateRollMin", kNone, 0x44332211, 0x2D07, 0, {0x01}},
    {"CalibrateRollMax", kNone, 0x44332211, 0x2D07, 0, {0x02}},
    {"CalibrateRollNoneLow", kNone, 0x44332211, 0x2D07, 0, {0x03}},
    {"CalibrateRollNoneHigh", kNone, 0x44332211, 0x2D07, 0, {0x04}},
    {"CalibrateRollSave", kNone, 0x44332211, 0x2D07, 0, {0xFF}},
    {"CalibrateRudderMin", kNone, 0x44332211, 0x2D0A, 0, {0x01}},
    {"CalibrateRudderMax", kNone, 0x44332211, 0x2D0A, 0, {0x02}},
    {"CalibrateRudderNoneLow", kNone, 0x44332211, 0x2D0A, 0, {0x03}},
    {"CalibrateRudderNoneHigh", kNone, 0x44332211, 0x2D0A, 0, {0x04}},
    {"CalibrateRudderSave", kNone, 0x44332211, 0x2D0A, 0, {0xFF}},
    {"CalibrateLeftBrakeMin", kNone, 0x44332211, 0x2D08, 0, {0x01}},
    {"CalibrateLeftBrakeMax", kNone, 0x44332211, 0x2D08, 0, {0x02}},
    {"CalibrateLeftBrakeSave", kNone, 0x44332211, 0x2D08, 0, {0xFF}},
    {"CalibrateRightBrakeMin", kNone, 0x44332211, 0x2D09, 0, {0x01}},
    {"CalibrateRightBrakeMax", kNone, 0x44332211, 0x2D09, 0, {0x02}},
    {"CalibrateRightBrakeSave", kNone, 0x44332211, 0x2D09, 0, {0xFF}},
    {"CalibrateAltimeterGaugeAtmosphericPressure", kOne, 4, 0x2D0B, 0, {0x05}},
    {"CalibrateAltimeterGaugeAtmosphericPressureSave", kNone, 0x44332211, 0x2D0B, 0, {0xFF}},
    {"CalibrateVor1IndicatorGaugePotential", kOne, 4, 0x2D0C, 0, {0x05}},
    {"CalibrateVor1IndicatorGaugePotentialSave", kNone, 0x44332211, 0x2D0C, 0, {0xFF}},
    {"CalibrateVor2IndicatorGaugePotential", kOne, 4, 0x2D0D, 0, {0x05}},
    {"CalibrateVor2IndicatorGaugePotentialSave", kNone, 0x44332211, 0x2D0D, 0, {0xFF}},
    {"CalibrateAdfIndicatorGaugePotential", kOne, 4, 0x2D0E, 0, {0x05}},
    {"CalibrateAdfIndicatorGaugePotentialSave", kNone, 0x44332211, 0x2D0E, 0, {0xFF}},
    {"CalibrateBell206Rudder", kOne, 4, 0x2D0F, 0, {0x05}},
    {"CalibrateBell206RudderSave", kNone, 0x44332211, 0x2D0F, 0, {0xFF}},
    {"CalibrateBell206YokeElevators", kOne, 4, 0x2D10, 0, {0x05}},
    {"CalibrateBell206YokeElevatorsSave", kNone, 0x44332211, 0x2D10, 0, {0xFF}},
    {"CalibrateBell206YokeAileron", kOne, 4, 0x2D11, 0, {0x05}},
    {"CalibrateBell206YokeAileronSave", kNone, 0x44332211, 0x2D11, 0, {0xFF}},
    {"CalibrateBell206PitchLeverPropPitch", kOne, 4, 0x2D12, 0, {0x05}},
    {"CalibrateBell206PitchLeverPropPitchSave", kNone, 0x44332211, 0x2D12, 0, {0xFF}},
    {"CalibrateBell206PitchLeverThrottle", kOne, 4, 0x2D13, 0, {0x05}},
    {"CalibrateBell206PitchLeverThrottleSave", kNone, 0x44332211, 0x2D13, 0, {0xFF}},
    {"CalibrateDA40NGThrottle", kOne, 4, 0x2D05, 0, {0x05}},
    {"CalibrateDA40NGThrottleSave", kNone, 0x44332211, 0x2D05, 0, {0xFF}},
    {"CalibrateDA40NGPitchElevators", kOne, 4, 0x2D06, 0, {0x05}},
    {"CalibrateDA40NGPitchElevatorsSave", kNone, 0x44332211, 0x2D06, 0, {0xFF}},
    {"CalibrateDA40NGRollAilerons", kOne, 4, 0x2D07, 0, {0x05}},
    {"CalibrateDA40NGRollAileronsSave", kNone, 0x44332211, 0x2D07, 0, {0xFF}},
    {"CalibrateDA40NGRudderBrakeLeft", kOne, 4, 0x2D08, 0, {0x05}},
    {"CalibrateDA40NGRudderBrakeLeftSave", kNone, 0x44332211, 0x2D08, 0, {0xFF}},
    {"CalibrateDA40NGRudderBrakeRight", kOne, 4, 0x2D09, 0, {0x05}},
    {"CalibrateDA40NGRudderBrakeRightSave", kNone, 0x44332211, 0x2D09, 0, {0xFF}},
    {"CalibrateDA40NGRudder", kOne, 4, 0x2D0A, 0, {0x05}},
    {"CalibrateDA40NGRudderSave", kNone, 0x44332211, 0x2D0A, 0, {0xFF}},
    {"CalibrateDA40NGRudderTrim", kOne, 4, 0x2D14, 0, {0x05}},
    {"CalibrateDA40NGRudderTrimSave", kNone, 0x44332211, 0x2D14, 0, {0xFF}},
    {"CalibrateDA40NGFuelSelector", kOne, 4, 0x2D15, 0, {0x05}},
    {"CalibrateDA40NGFuelSelectorSave", kNone, 0x44332211, 0x2D15, 0, {0xFF}},
    {"CalibrateDA42NGPitchElevators", kOne, 4, 0x2D18, 0, {0x05}},
    {"CalibrateDA42NGPitchElevatorsSave", kNone, 0x44332211, 0x2D18, 0, {0xFF}},
    {"CalibrateDA42NGRollAilerons", kOne, 4, 0x2D19, 0, {0x05}},
    {"CalibrateDA42NGRollAileronsSave", kNone, 0x44332211, 0x2D19, 0, {0xFF}},
    {"CalibrateDA42NGRudderBrakeLeft", kOne, 4, 0x2D1A, 0, {0x05}},
    {"CalibrateDA42NGRudderBrakeLeftSave", kNone, 0x44332211, 0x2D1A, 0, {0xFF}},
    {"CalibrateDA42NGRudderBrakeRight", kOne, 4, 0x2D1B, 0, {0x05}},
    {"CalibrateDA42NGRudderBrakeRightSave", kNone, 0x44332211, 0x2D1B, 0, {0xFF}},
    {"CalibrateDA42NGRudder", kOne, 4, 0x2D1C, 0, {0x05}},
    {"CalibrateDA42NGRudderSave", kNone, 0x44332211, 0x2D1C, 0, {0xFF}},
    {"CalibrateDA42NGRudderTrim", kOne, 4, 0x2D1D, 0, {0x05}},
    {"CalibrateDA42NGRudderTrimSave", kNone, 0x44332211, 0x2D1D, 0, {0xFF}},
    {"CalibrateDA42NGLhThrottle", kOne, 4, 0x2D1E, 0, {0x05}},
    {"CalibrateDA42NGLhThrottleSave", kNone, 0x44332211, 0x2D1E, 0, {0xFF}},
    {"CalibrateDA42NGRhThrottle", kOne, 4, 0x2D1F, 0, {0x05}},
    {"CalibrateDA42NGRhThrottleSave", kNone, 0x44332211, 0x2D1F, 0, {0xFF}},
    {"CalibrateDA42NGLhFuelSelector", kOne, 4, 0x2D20, 0, {0x05}},
    {"CalibrateDA42NGLhFuelSelectorSave", kNone, 0x44332211, 0x2D20, 0, {0xFF}},
    {"CalibrateDA42NGRhFuelSelector", kOne, 4, 0x2D21, 0, {0x05}},
    {"CalibrateDA42NGRhFuelSelectorSave", kNone, 0x44332211, 0x2D21, 0, {0xFF}},
    {"SetElecLaodPitchEnable", kOne, 0x44332211, 0x2126, 1, {0x11}},
    {"SetElecLaodPitchPosition", kOne, 0x44332211, 0x2D06, 1, {0x00, 0x11, 0x22}},
    {"SetElecLaodPitchForce", kFloat, -12.5f, 0x311A, 1, {0x00, 0x00, 0x00, 0x48, 0xC1}},
    {"SetElecLaodRollEnable", kOne, 0x44332211, 0x2127, 1, {0x11}},
    {"SetElecLaodRollPosition", kOne, 0x44332211, 0x2D07, 1, {0x00, 0x11, 0x22}},
    {"SetElecLaodRollForce", kFloat, -12.5f, 0x311B, 1, {0x00, 0x00, 0x00, 0x48, 0xC1}},
    {"SetElecLaodRudderEnable", kOne, 0x44332211, 0x2128, 1, {0x11}},
    {"SetElecLaodRudderPosition", kOne, 0x44332211, 0x2D0A, 1, {0x00, 0x11, 0x22}},
    {"SetElecLaodRudderForce", kFloat, -12.5f, 0x311C, 1, {0x00, 0x00, 0x00, 0x48, 0xC1}},
    {"SetElecLoadAirspeedStatus", kOne, 0x44332211, 0x3306, 1, {0x11, 0x22, 0x33, 0x44}},
    {"SetElecLoadTrimStatus", kOne, 0x44332211, 0x3307, 1, {0x11, 0x22, 0x33, 0x44}},
    {"SetDA42NGElecLaodPitchEnable", kOne, 0x44332211, 0x2161, 1, {0x11}},
    {"SetDA42NGElecLaodRollEnable", kOne, 0x44332211, 0x2162, 1, {0x11}},
    {"SetDA42NGElecLaodRudderEnable", kOne, 0x44332211, 0x2163, 1, {0x11}},
    {"SetDA42NGElecLaodPitchPosition", kOne, 0x44332211, 0x2D18, 1, {0x00, 0x11, 0x22}},
    {"SetDA42NGElecLaodRollPosition", kOne, 0x44332211, 0x2D19, 1, {0x00, 0x11, 0x22}},
    {"SetDA42NGElecLaodRudderPosition", kOne, 0x44332211, 0x2D1C, 1, {0x00, 0x11, 0x22}},
    {"SetDA42NGElecLoadAirspeedStatus", kOne, 0x44332211, 0x3308, 1, {0x11, 0x22, 0x33, 0x44}},
    {"SetDA42NGElecLoadTrimStatus", kOne, 0x44332211, 0x3309, 1, {0x11, 0x22, 0x33, 0x44}},
    {"SetKX155ARadioLcdStatus", kOne, 0x44332211, 0x2A1A, 0, {0x00, 0x11, 0x00}},
    {"SetKX155ARadioLcdComCurrentFrequency", kOne, 0x44332211, 0x2A1A, 0, {0x01, 0x11, 0x22}},
    {"SetKX155ARadioLcdComReserveFrequency", kOne, 0x44332211, 0x2A1A, 0, {0x02, 0x11, 0x22}},
    {"SetKX155ARadioLcdNavCurrentFrequency", kOne, 0x44332211, 0x2A1A, 0, {0x03, 0x11, 0x22}},
    {"SetKX155ARadioLcdNavReserveFrequency", kOne, 0x44332211, 0x2A1A, 0, {0x04, 0x11, 0x22}},
    {"SetKX155ARadioLcdComChannel", kOne, 0x44332211, 0x2A1A, 0, {0x05, 0x11}},
    {"SetKX155ARadioLcdPointStatus", kOne, 0x44332211, 0x2A1A, 0, {0x06, 0x11, 0x22}},
    {"SetKX155ARadioLcdNavStatus", kTwo, 0x44332211, 0x2A1A, 0, {0x07, 0x11, 0xAA}},
    {"SetKX155ARadioLcdNavTime", kOne, 0x44332211, 0x2A1A, 0, {0x08, 0x11, 0x22}},
    {"SetKX155ARadioLcdComLine", kNone, 0x44332211, 0x2A1A, 0, {0x09}},
    {"SetKX155ARadioLcdNavLine", kNone, 0x44332211, 0x2A1A, 0, {0x0A}},
    {"SetKX155ARadioLcdNavLoc", kNone, 0x44332211, 0x2A1A, 0, {0x0B}},
    {"SetKX155ARadioLcdNavNumber", kOne, 0x44332211, 0x2A1A, 0, {0x0C, 0x11, 0x22}},
    {"SetKAP140RadioLcdStatus", kOne, 0x44332211, 0x2A1E, 0, {0x00, 0x11}},
    {"SetKAP140RadioLcdA1", kOne, 0x44332211, 0x2A1E, 0, {0x01, 0x11}},
    {"SetKAP140RadioLcdA2", kOne, 0x44332211, 0x2A1E, 0, {0x02, 0x11}},
    {"SetKAP140RadioLcdA3", kTwo, 0x44332211, 0x2A1E, 0, {0x03, 0x11, 0xAA, 0xBB}},
    {"SetKAP140RadioLcdA4", kOne, 0x44332211, 0x2A1E, 0, {0x04, 0x11}},
    {"SetKAP140RadioLcdA5", kOne, 0x44332211, 0x2A1E, 0, {0x05, 0x11}},
    {"SetKAP140RadioLcdPointStatus", kOne, 0x44332211, 0x2A1E, 0, {0x06, 0x11, 0x22}},
    {"SetKR87RadioLcdStatus", kOne, 0x44332211, 0x2A20, 0, {0x00, 0x11}},
    {"SetKR87RadioLcdActiveFrequency", kOne, 0x44332211, 0x2A20, 0, {0x01, 0x01, 0x11, 0x22}},
    {"SetKR87RadioLcdStandbyFrequency", kOne, 0x44332211, 0x2A20, 0, {0x02, 0x01, 0x11, 0x22}},
    {"SetKR87RadioLcdTime", kOne, 0x44332211, 0x2A20, 0, {0x02, 0x02, 0x11, 0x22}},
    {"SetKR87RadioLcdPointStatus", kOne, 0x44332211, 0x2A20, 0, {0x03, 0x11}},
    {"SetKN62ARadioLcdStatus", kOne, 0x44332211, 0x2A22, 0, {0x00, 0x11}},
    {"SetKN62ARadioLcdA1", kTwo, 0x44332211, 0x2A22, 0, {0x01, 0x11, 0xAA, 0xBB}},
    {"SetKN62ARadioLcdFrq", kTwo, 0x44332211, 0x2A22, 0, {0x02, 0x11, 0xAA, 0xBB}},
    {"SetKN62ARadioLcdA2", kOne, 0x44332211, 0x2A22, 0, {0x03, 0x11, 0x22}},
    {"SetKN62ARadioLcdA3", kOne, 0x44332211, 0x2A22, 0, {0x04, 0x11}},
    {"SetKN62ARadioLcdPointStatus", kOne, 0x44332211, 0x2A22, 0, {0x05, 0x11}},
    {"SetKT76CRadioLcdStatus", kOne, 0x44332211, 0x2A24, 0, {0x00, 0x11}},
    {"SetKT76CRadioLcdA1", kTwo, 0x44332211, 0x2A24, 0, {0x01, 0x11, 0xAA, 0xBB}},
    {"SetKT76CRadioLcdA2", kOne, 0x44332211, 0x2A24, 0, {0x02, 0x11, 0x22, 0x00}},
    {"SetKT76CRadioLcdPointStatus", kOne, 0x44332211, 0x2A24, 0, {0x03, 0x11}},
    {"SetKX155ARadio2LcdStatus", kOne, 0x44332211, 0x2A1C, 0, {0x00, 0x11, 0x00}},
    {"SetKX155ARadio2LcdComCurrentFrequency", kOne, 0x44332211, 0x2A1C, 0, {0x01, 0x11, 0x22}},
    {"SetKX155ARadio2LcdComReserveFrequency", kOne, 0x44332211, 0x2A1C, 0, {0x02, 0x11, 0x22}},
    {"SetKX155ARadio2LcdNavCurrentFrequency", kOne, 0x44332211, 0x2A1C, 0, {0x03, 0x11, 0x22}},
    {"SetKX155ARadio2LcdNavReserveFrequency", kOne, 0x44332211, 0x2A1C, 0, {0x04, 0x11, 0x22}},
    {"SetKX155ARadio2LcdComChannel", kOne, 0x44332211, 0x2A1C, 0, {0x05, 0x11}},
    {"SetKX155ARadio2LcdPointStatus", kOne, 0x44332211, 0x2A1C, 0, {0x06, 0x11, 0x22}},
    {"SetKX155ARadio2LcdNavStatus", kTwo, 0x44332211, 0x2A1C, 0, {0x07, 0x11, 0xAA}},
    {"SetKX155ARadio2LcdNavTime", kOne, 0x44332211, 0x2A1C, 0, {0x08, 0x11, 0x22}},
    {"SetKX155ARadio2LcdComLine", kNone, 0x44332211, 0x2A1C, 0, {0x09}},
    {"SetKX155ARadio2LcdNavLine", kNone, 0x44332211, 0x2A1C, 0, {0x0A}},
    {"SetKX155ARadio2LcdNavLoc", kNone, 0x44332211, 0x2A1C, 0, {0x0B}},
    {"SetKX155ARadio2LcdNavNumber", kOne, 0x44332211, 0x2A1C, 0, {0x0C, 0x11, 0x22}},
};

// Commands to a device as a whole (argument: the device code or breaker id).
struct WholeDevice {
  // Names repeat in this table, because one export is tried on several devices:
  // QNDeviceEnterCalibrateMode appears for 0x2007 on channel 0 and for 0x201E on channel 1.
  const char* name;
  uint32_t arg;
  // Equal to arg where the command is addressed to the device or breaker itself, and a separate id
  // for the backlight commands.
  uint32_t messageId;
  // Has to agree with the channel AllDevices() gives the same device code, since the command goes
  // where the device answered.
  int channel;
  Bytes payload;
};
// The backlight ids can't be computed from the device code by one rule: 0x2007 gives 0x2A07 and
// 0x2016 gives 0x2A16, but 0x2001 gives 0x2A02, 0x2002 gives 0x2A04 and 0x2006 gives 0x2A05. The
// two breaker rows take one id from each cockpit's range, 0x2510 and 0x2540, and both are accepted
// because both cockpits are present by then. CalibrateMaxBackLightSave is expected to send the
// same single 0x01 as CalibrateMaxBackLight.
const WholeDevice kWhole[] = {
    {"QNDeviceEnterCalibrateMode", 0x2007, 0x2007, 0, {0x08, 0x01}},
    {"QNDeviceQuitCalibrateMode", 0x2007, 0x2007, 0, {0x08, 0x00}},
    {"QNDeviceEnterCalibrateMode", 0x201E, 0x201E, 1, {0x08, 0x01}},
    {"RequestFullReport", 0x2016, 0x2016, 0, {0x02}},
    {"RequestFullReport", 0x2020, 0x2020, 1, {0x02}},
    {"CircuitBreakerTrip", 0x2510, 0x2510, 0, {0x01}},
    {"CircuitBreakerTrip", 0x2540, 0x2540, 0, {0x01}},
    {"CalibrateMaxBackLight", 0x2001, 0x2A02, 0, {0x01}},
    {"CalibrateMaxBackLight", 0x2002, 0x2A04, 0, {0x01}},
    {"CalibrateMaxBackLight", 0x2003, 0x2A03, 0, {0x01}},
    {"CalibrateMaxBackLight", 0x2006, 0x2A05, 0, {0x01}},
    {"CalibrateMaxBackLightSave", 0x2007, 0x2A07, 0, {0x01}},
    {"CalibrateMaxBackLight", 0x2016, 0x2A16, 0, {0x01}},
};

// Looks an export up by its name at run time, so a renamed or dropped export shows up as a null
// pointer and a failed assertion instead of a link error for the whole test.
void* Symbol(const char* name) {
  // RTLD_NOLOAD gives a handle only if the library is already in the process, so the commands
  // found by name run in the same copy, with the same state, as the functions this test calls
  // directly, such as OpenAllQNDevice. The static is filled on the first call and kept; if the
  // library isn't loaded at that moment it stays null and each later lookup returns null as well.
  static void* lib = dlopen("libQNCANHID.so", RTLD_NOW | RTLD_NOLOAD);
  return lib ? dlsym(lib, name) : nullptr;
}

// Returns what the export returns, which the test reads as 1 for sent and 0 for refused. The
// symbol is called without a null check, so the test must assert that every name resolves before
// the first Call. Each cast must match the real signature of the export, as the compiler can't
// check it: a wrong form in the table is undefined behaviour, not a failed comparison.
int32_t Call(const Golden& g) {
  void* f = Symbol(g.name);
  switch (g.form) {
    case kNone: return reinterpret_cast<int32_t (*)()>(f)();
    // The argument must fit an int32_t: 0x44332211 does, but a table value of 0x80000000 or more
    // would make this conversion from double undefined.
    case kOne: return reinterpret_cast<int32_t (*)(int32_t)>(f)(static_cast<int32_t>(g.arg));
    // The second argument is the same for all two-argument rows. Its two low bytes differ, so a
    // one-byte field shows 0xAA and a two-byte field 0xAA 0xBB, low byte first.
    case kTwo: return reinterpret_cast<int32_t (*)(int32_t, int32_t)>(f)(static_cast<int32_t>(g.arg), 0x0000BBAA);
    // The value goes back to float without loss. -12.5f has the bits 0xC1480000, which is why the
    // force rows end in 00 00 48 C1.
    case kFloat: return reinterpret_cast<int32_t (*)(float)>(f)(static_cast<float>(g.arg));
  }
  // Reached only for a form outside the enum. -1 is neither 0 nor 1, so such a row fails the check
  // with its device absent as well as the one with it present.
  return -1;
}

// All exports named in kWhole take one unsigned 32-bit code, so a single cast is enough here. As
// above, the name must have been resolved before.
int32_t Call(const WholeDevice& w) { return reinterpret_cast<int32_t (*)(uint32_t)>(Symbol(w.name))(w.arg); }

// Device codes on the bus and the channel each answers on.
std::vector<std::pair<uint32_t, int>> AllDevices() {
  std::vector<std::pair<uint32_t, int>> out;
  // The range holds 39 codes, 0x2001 to 0x2027, and one is skipped, which leaves the 38 devices
  // the test later waits for in GetQNDeviceCount(). A change to the range or the gap has to change
  // that number too.
  for (uint32_t code = 0x2001; code <= 0x2027; ++code) {
    // 0x2022 is left out, and the test uses it afterwards as the device that never connected.
    if (code == 0x2022) continue;
    // The three codes 0x201E to 0x2020 answer on channel 1, the rest on channel 0. The expected
    // channels of the load rows and of the whole-device rows follow from this.
    out.emplace_back(code, (code >= 0x201E && code <= 0x2020) ? 1 : 0);
  }
  return out;
}

// The watch's polls; once every device is in, nothing else comes unasked.
bool IsRequest(const vcan::Message& m) { return m.messageId == 0x2000; }

// One long test, because its phases build on each other: all names resolve, every command but
// RequestFullReport is refused with no device there, all devices connect, each command sends
// exactly its row, the table queries answer, and the library closes. The refusals have to come
// first, since nothing here takes a device away again once it has been announced.
TEST(QncanExports, GoldenCommandTable) {
  // ASSERT rather than EXPECT: Call would jump through a null pointer if a name were missing, so
  // the test must end here.
  for (const Golden& g : kGolden) ASSERT_NE(Symbol(g.name), nullptr) << g.name << " is not exported";
  for (const WholeDevice& w : kWhole) ASSERT_NE(Symbol(w.name), nullptr) << w.name;
  for (const char* name : {"OpenAllQNDevice", "CloseAllQNDevice", "GetQNDeviceSerialNumber", "GetQNDeviceVersion",
                           "GetQNDllVersion", "IsQNDeviceConnected", "GetQNDeviceCount", "GetSameQNDeviceNumber",
                           "QNDeviceEnterUpdateMode", "SetLandingGearIndicator", "CalibrateAirspeedGaugeTemperature",
                           "CalibrateAirspeedGaugeTemperatureSave"})
    ASSERT_NE(Symbol(name), nullptr) << name;
  EXPECT_EQ(GetQNDllVersion(), 0x02000000u);

  // The bus and the port exist before the library is opened, so the port sees what the library
  // sends from the start, and the check for stray messages further down covers the open as well.
  auto bus = vcan::VirtualBus::InProcess();
  vcan::MessagePort port(*bus);
  ReportLog reports;
  // Closes the library on the early returns of the ASSERT macros too. It is declared after bus,
  // port and reports, and locals are destroyed in reverse order, so the close runs while the
  // report log that the callback writes to is still alive. Declared earlier, it would leave an
  // open library with a pointer to a dead log. On the normal path the explicit close at the end
  // comes first and this one runs second.
  struct CloseAtEnd {
    ~CloseAtEnd() { CloseAllQNDevice(); }
  } closeAtEnd;
  ASSERT_EQ(OpenAllQNDevice(&ReportLog::Callback, &reports, 3, nullptr), 0);

  // Nothing present: every command refuses and sends nothing.
  for (const Golden& g : kGolden) EXPECT_EQ(Call(g), 0) << g.name << " with its device absent";
  // RequestFullReport is left out of this check, so the test fixes no result for it with an absent
  // device. The other rows must return 0.
  for (const WholeDevice& w : kWhole)
    if (std::string(w.name) != "RequestFullReport") {
      EXPECT_EQ(Call(w), 0) << w.name << " with its device absent";
    }
  // These four are checked twice: here with no device, and again after the command tables with
  // everything connected. They must return 0 both times, which shows that their refusal does not
  // depend on presence.
  EXPECT_EQ(QNDeviceEnterUpdateMode(0x2007), 0);
  EXPECT_EQ(SetLandingGearIndicator(1), 0);
  EXPECT_EQ(CalibrateAirspeedGaugeTemperature(1), 0);
  EXPECT_EQ(CalibrateAirspeedGaugeTemperatureSave(), 0);
  // There is no event to wait for when nothing should be sent, so the test gives a wrongly queued
  // message 200 ms to reach the port. The library's own polls, 0x2000, are the one id allowed in
  // that time.
  plat::SleepMs(200);
  for (const vcan::Message& m : port.Messages())
    EXPECT_EQ(m.messageId, 0x2000u) << "sent with no device present: " << std::hex << m.messageId;

  // Every device comes, answering the polls from now on.
  port.SetHandler([&port](const vcan::Message& m) {
    // Answers nothing but a poll, which is id 0x2000 with the payload {0x00}. Commands reach this
    // handler as well, and a reply to them would add traffic that the checks below don't expect.
    if (m.messageId != 0x2000 || m.payload != Bytes{0x00}) return;
    // A poll on one channel is answered only by the devices of that channel. The answers keep the
    // devices present through the whole run of the tables, which takes several seconds because
    // each command is followed by a pause.
    for (auto [code, ch] : AllDevices())
      if (ch == m.channel) port.SendMessage(ch, code, {0x00});
  });
  // The devices also announce themselves once here, so the test needn't wait for the next poll to
  // come round.
  for (auto [code, ch] : AllDevices()) ASSERT_TRUE(port.SendMessage(ch, code, {0x00}));
  // Names the throttle panel, 0x2003, as the carrier in bytes 1 to 4. Without it
  // SetArtexEltIndicator and SetHobbsMeter would be refused, although all the devices are
  // connected.
  ASSERT_TRUE(port.SendMessage(0, 0x211A, {0x00, 0x03, 0x20, 0x00, 0x00}));
  ASSERT_TRUE(WaitUntil([] { return GetQNDeviceCount() == 38; }));
  // The report arriving at the callback shows that the library has received the carrier message,
  // which the device count alone would not tell.
  ASSERT_TRUE(reports.WaitFor(ftdtest::IdIs(0x211A, {0x00, 0x03, 0x20, 0x00, 0x00})));
  // 0x2022 was never announced and must stay unknown even with its neighbours connected. 0x201F
  // shows that a device on channel 1 is found as well.
  EXPECT_EQ(IsQNDeviceConnected(0x2022), 0);
  EXPECT_EQ(IsQNDeviceConnected(0x201F), 1);
  // Each connect asked its device for a full report: all of them are out
  // before the commands are checked one by one.
  ASSERT_TRUE(WaitUntil([&port] {
    // All three parts have to match for each device: its own id, its own channel and the payload
    // {0x02}. One missing request makes the whole condition false, and WaitUntil tries again until
    // its time runs out.
    for (auto [code, ch] : AllDevices()) {
      // The init-captures copy code and ch into new variables, since before C++20 a structured
      // binding could not be captured by its name.
      auto asked = [code = code, ch = ch](const vcan::Message& m) {
        return m.messageId == code && m.channel == ch && m.payload == Bytes{0x02};
      };
      if (port.Count(asked) == 0) return false;
    }
    return true;
  })) << "a connect asked for no full report";
  // Starts the commands from an empty list. A full-report request left in it would be taken for
  // the message of the first command.
  port.TakeMessages();

  // Checks the one message a command may cause. The list must be empty but for polls on entry, and
  // the last step empties it again for the next command. Since it takes the first message that
  // isn't a poll, the commands have to run strictly one after the other; two calls before one
  // check would fail on the count.
  auto expectSent = [&](const std::string& what, uint32_t messageId, int channel, const Bytes& payload) {
    auto found = port.WaitFor([](const vcan::Message& m) { return !IsRequest(m); }, ftdtest::kLongWaitMs);
    // Inside a lambda this ASSERT leaves only the lambda, so the test goes on with the next row.
    // It also keeps the lines below from reading an empty result.
    ASSERT_TRUE(found) << what << " sent nothing";
    EXPECT_EQ(found->messageId, messageId) << what;
    EXPECT_EQ(found->channel, channel) << what;
    EXPECT_EQ(found->payload, payload) << what;
    // A short pause lets a wrong second message arrive before the count is taken. It runs once per
    // row, so a longer one would slow the whole table noticeably.
    plat::SleepMs(10);
    size_t others = 0;
    // WaitFor leaves the message it found in the list, so the right total here is one and not
    // zero.
    for (const vcan::Message& m : port.TakeMessages()) others += IsRequest(m) ? 0 : 1;
    EXPECT_EQ(others, 1u) << what << " sent more than one message";
  };
  for (const Golden& g : kGolden) {
    // A refused command ends the test at once, because expectSent would otherwise wait its full
    // time for a message that can't come. A wrong id, channel or payload is only recorded, so one
    // run can show several bad rows.
    ASSERT_EQ(Call(g), 1) << g.name;
    expectSent(g.name, g.messageId, g.channel, g.payload);
  }
  // Runs after the golden table with every device still present. The calibrate-mode rows for
  // 0x2007 come in the order enter, then quit, while 0x201E is only entered.
  for (const WholeDevice& w : kWhole) {
    ASSERT_EQ(Call(w), 1) << w.name;
    expectSent(w.name, w.messageId, w.channel, w.payload);
  }
  // The device is present, but these commands do not exist on the bus.
  EXPECT_EQ(QNDeviceEnterUpdateMode(0x2007), 0);
  EXPECT_EQ(SetLandingGearIndicator(1), 0);
  EXPECT_EQ(CalibrateAirspeedGaugeTemperature(1), 0);
  EXPECT_EQ(CalibrateAirspeedGaugeTemperatureSave(), 0);
  // Both cockpits are connected, so this refusal comes from the id alone: 0x2A02 is a valid
  // message id but lies outside the breaker ranges.
  EXPECT_EQ(CircuitBreakerTrip(0x2A02), 0);

  // Device table queries.
  ASSERT_TRUE(port.SendMessage(0, 0x2007, {0x03, 0x12, 0xAB, 0x00, 0x9F, 0x05}));
  // After 0x05 the version comes high byte first: 01 23 is read as 0x0123, the reverse of the byte
  // order used for command arguments.
  ASSERT_TRUE(port.SendMessage(0, 0x2007, {0x05, 0x01, 0x23}));
  // Waits for the second message only. It was sent after the serial number, so the queries below
  // rely on the two being handled in the order they were sent.
  ASSERT_TRUE(reports.WaitFor(ftdtest::IdIs(0x2007, {0x05, 0x01, 0x23})));
  // Ten digits and the terminating null need 11 bytes, so 20 leaves room to spare.
  char serial[20] = {};
  EXPECT_EQ(GetQNDeviceSerialNumber(0x2007, serial), 1);
  EXPECT_STREQ(serial, "12AB009F05");
  uint16_t version = 0;
  EXPECT_EQ(GetQNDeviceVersion(0x2007, &version), 1);
  EXPECT_EQ(version, 0x0123);
  // A failed query must leave the caller's buffer as it was, so the array starts with a known text
  // instead of zeros.
  char untouched[20] = "untouched";
  EXPECT_EQ(GetQNDeviceSerialNumber(0x2022, untouched), 0);
  EXPECT_STREQ(untouched, "untouched");
  EXPECT_EQ(GetQNDeviceVersion(0x2022, &version), 0);
  // The yoke is present together with the pitch and roll units, which also count as a yoke, and
  // the answer is still 1 and not 2.
  EXPECT_EQ(GetSameQNDeviceNumber(0x2004), 1);

  // The handler holds a reference to port and would go on answering polls. It is removed before
  // the close so that no device traffic runs into the shutdown.
  port.SetHandler(nullptr);
  EXPECT_EQ(CloseAllQNDevice(), 0);
  // The close has to take the adapter off the bus as well as return 0. The wait allows for a
  // departure that becomes visible a little after the call returns.
  EXPECT_TRUE(bus->WaitForAdapter(false, ftdtest::kLongWaitMs));
}

}  // namespace
