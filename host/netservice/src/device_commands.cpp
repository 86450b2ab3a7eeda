/*
 * Holds the table that tells the dispatcher what a device command code does: the kind of action,
 * the driver operations, the accepted values and whether test mode is needed. A builder adds the
 * rows device by device, the finished list is sorted by code once, and lookups search it by
 * halves. The rows only describe; the network service checks the mode and carries them out. A code
 * without a row finds nothing and is dropped.
 */
#include "hostnet/device_commands.h"

#include <algorithm>
#include <initializer_list>

#include "codes/catalogue.h"

namespace hostnet {
namespace {

using O = DriverOp;
using A = CommandAction;

constexpr bool T = true;   // test mode only
constexpr bool N = false;  // every mode

// Appends rows to a list owned by the caller, which must outlive the builder. Each helper fills in
// just the fields that the dispatcher reads for its kind of action.
class Builder {
 public:
  explicit Builder(std::vector<DeviceCommand>& rows) : rows_(rows) {}

  // Stays in force for every row added until the next call, so it must come before a device's
  // first row; otherwise the rows land in the previous device's group.
  void Group(uint32_t deviceId) { group_ = deviceId; }

  // The returned reference points into the vector and is good only until the next row is added,
  // which may move the storage. Finish one row before starting another.
  DeviceCommand& Add(uint32_t item, A action, bool testOnly) {
    DeviceCommand row;
    row.code = codes::MakeCode(codes::CodeClass::DeviceCommand, group_, item);
    row.action = action;
    row.testModeOnly = testOnly;
    rows_.push_back(row);
    return rows_.back();
  }
  // The dispatcher reshapes the client's value by `arg` before it calls the operation.
  void Call(uint32_t item, O op, bool testOnly, ArgForm arg = ArgForm::Value) {
    DeviceCommand& r = Add(item, A::Call, testOnly);
    r.op = op;
    r.arg = arg;
  }
  // The client's value is ignored and the operation is called with 0.
  void NoArg(uint32_t item, O op, bool testOnly) { Add(item, A::CallNoArg, testOnly).op = op; }
  // Stores no operation, because the dispatcher uses the same two for every device and passes them
  // the device code: value 0 calibrates the maximum backlight, 255 saves it, and other values do
  // nothing.
  void BlCal(uint32_t item, bool testOnly) { Add(item, A::BacklightCal, testOnly); }
  // Values 0 to maxPoint go to `op`, 255 calls `save` with 0, and the rest are ignored: with
  // maxPoint 10, 11 to 254 do nothing. With byLowByte only the low byte is compared, yet `op`
  // still receives the whole value, so 0x0103 passes as point 3 and arrives as 0x0103.
  void Points(uint32_t item, O op, O save, uint8_t maxPoint, bool testOnly, bool byLowByte = false) {
    DeviceCommand& r = Add(item, A::Points, testOnly);
    r.op = op;
    r.alt = save;
    r.maxPoint = maxPoint;
    r.pointByLowByte = byLowByte;
  }
  // The client's value is the index into `ops`, and 255 runs `save`; the operations get no
  // argument. The order of the list is therefore part of what clients send, and reordering it
  // changes the meaning of their values.
  void Choice(uint32_t item, std::initializer_list<O> ops, O save, bool testOnly) {
    DeviceCommand& r = Add(item, A::Choice, testOnly);
    // Nothing here checks the size of `choices`, so a longer list needs room in the row first; the
    // longest in this table has four operations.
    for (O op : ops) r.choices[r.choiceCount++] = op;
    r.alt = save;
  }
  // Needs test mode as well as the wanted state of the calibrate bit; in the other state the
  // command is dropped.
  void Calibrating(uint32_t item, O op, bool whenSet) {
    Add(item, whenSet ? A::IfCalibrating : A::IfNotCalibrating, T).op = op;
  }
  // One code with two operations: the device's calibrate bit, read when the command arrives, picks
  // `whenSet` or `whenClear`. Both get the same argument.
  void ByBit(uint32_t item, O whenSet, O whenClear) {
    DeviceCommand& r = Add(item, A::ByCalibrateBit, T);
    r.op = whenSet;
    r.alt = whenClear;
  }
  // The common items: mode, update mode, calibrate mode, reset answer.
  void Common(uint32_t firstItem) {
    // Must be open in every mode: a test-only row could never switch a device into the test mode
    // that it asks for.
    Add(firstItem, A::SetMode, N);
    Add(firstItem + 1, A::EnterUpdateMode, N);
    // No operation is stored: the dispatcher enters calibration on a nonzero value and quits it on
    // zero.
    Add(firstItem + 2, A::CalibrateMode, N).arg = ArgForm::Flag;
    Add(firstItem + 3, A::ResetAnswer, N).arg = ArgForm::LowByte;
  }
  // Goes out to every client under its own code instead of to the driver. The dispatcher handles
  // it before it looks at the device's mode, so there is no test-only choice here.
  void Relay(uint32_t item, ArgForm arg) { Add(item, A::BezelRelay, N).arg = arg; }

 private:
  std::vector<DeviceCommand>& rows_;
  // Part of every code that Add makes.
  uint32_t group_ = 0;
};

// Calibration rows shared by the panels and the console.
void ThrottleCal(Builder& b, uint32_t item) {
  // Value 0 runs the Min step, 1 the Max step and 255 the save.
  b.Choice(item, {O::CalibrateThrottleMin, O::CalibrateThrottleMax}, O::CalibrateThrottleSave, N);
}
void MixtureCal(Builder& b, uint32_t item) {
  b.Choice(item, {O::CalibrateMixtureMin, O::CalibrateMixtureMax}, O::CalibrateMixtureSave, N);
}
void FlapsCal(Builder& b, uint32_t item) {
  // Values 0 to 3 stand for up, down, 10 and 20, in that order.
  b.Choice(item, {O::CalibrateFlapsUp, O::CalibrateFlapsDown, O::CalibrateFlaps10, O::CalibrateFlaps20},
           O::CalibrateFlapsSave, N);
}
void FlapsPointerCal(Builder& b, uint32_t item) {
  b.Choice(item, {O::CalibrateFlapsPointerUp, O::CalibrateFlapsPointerDown}, O::CalibrateFlapsPointerSave, N);
}
void PitchCal(Builder& b, uint32_t item) {
  // Roll and rudder list their steps in the same order, Min, Max, NoneLow, NoneHigh, so a value
  // from 0 to 3 picks the matching step on all three axes.
  b.Choice(item,
           {O::CalibratePitchMin, O::CalibratePitchMax, O::CalibratePitchCenterNoneLow,
            O::CalibratePitchCenterNoneHigh},
           O::CalibratePitchSave, N);
}
void RollCal(Builder& b, uint32_t item) {
  b.Choice(item, {O::CalibrateRollMin, O::CalibrateRollMax, O::CalibrateRollNoneLow, O::CalibrateRollNoneHigh},
           O::CalibrateRollSave, N);
}
void RudderCal(Builder& b, uint32_t item) {
  b.Choice(item,
           {O::CalibrateRudderMin, O::CalibrateRudderMax, O::CalibrateRudderNoneLow, O::CalibrateRudderNoneHigh},
           O::CalibrateRudderSave, N);
}
void LeftBrakeCal(Builder& b, uint32_t item) {
  b.Choice(item, {O::CalibrateLeftBrakeMin, O::CalibrateLeftBrakeMax}, O::CalibrateLeftBrakeSave, N);
}
void RightBrakeCal(Builder& b, uint32_t item) {
  b.Choice(item, {O::CalibrateRightBrakeMin, O::CalibrateRightBrakeMax}, O::CalibrateRightBrakeSave, N);
}
// Takes two items in a row, eltItem and the one after it, so the caller's next free item is
// eltItem + 2.
void EltHobbs(Builder& b, uint32_t eltItem) {
  b.Call(eltItem, O::SetArtexEltIndicator, T, ArgForm::Flag);
  b.Call(eltItem + 1, O::SetHobbsMeter, T, ArgForm::Flag);
}

// Fits groups 0x01 and 0x02, which share one item layout. The dispatcher finds the bezel's record
// as group - 1, so BezelMode rows belong in groups 0x01 to 0x03 only.
void DisplayBezel(Builder& b, uint32_t id) {
  b.Group(id);
  b.Relay(0x001, ArgForm::Value);    // backlight
  b.Add(0x002, A::BezelMode, N);     // mode: stored, not relayed
  b.Relay(0x003, ArgForm::Zero);     // firmware update mode
  b.Relay(0x004, ArgForm::Zero);     // display swap
  b.Relay(0x005, ArgForm::Zero);     // LCD off
  b.Relay(0x006, ArgForm::Zero);     // LCD on
  b.Relay(0x007, ArgForm::Zero);     // LCD trigger
  b.Relay(0x008, ArgForm::LowByte);  // maximum backlight
  b.Relay(0x009, ArgForm::Zero);     // save maximum backlight
}

// A gauge with backlight item 001 and the common items 002-005.
void Gauge(Builder& b, uint32_t id, O backlight) {
  // Leaves the builder on this group, so the caller adds the device's other rows without naming it
  // again; the first free item is 006.
  b.Group(id);
  b.Call(0x001, backlight, T);
  b.Common(0x002);
}

// A radio: backlight 001, common items, BL cal 006, display or lamp state 007.
void Radio(Builder& b, uint32_t id, O backlight, O status) {
  // Uses up items 001 to 007, with both the backlight calibration and the status item limited to
  // test mode.
  Gauge(b, id, backlight);
  b.BlCal(0x006, T);
  b.Call(0x007, status, T);
}

// Item numbers are part of the message code, so moving a row to another item changes what clients
// have to send. Each code may appear once only, because a lookup returns a single row.
std::vector<DeviceCommand> BuildTable() {
  std::vector<DeviceCommand> rows;
  Builder b(rows);

  // G1000 bezels: relayed to the bridge, the mode item stored.
  DisplayBezel(b, 0x01);
  DisplayBezel(b, 0x02);
  // Written out because its items differ from the display bezels' from 004 on: 004 carries a value
  // here, where theirs is relayed as zero.
  b.Group(0x03);
  b.Relay(0x001, ArgForm::Value);    // backlight
  b.Add(0x002, A::BezelMode, N);
  b.Relay(0x003, ArgForm::Zero);     // firmware update mode
  b.Relay(0x004, ArgForm::Value);    // triangle LEDs
  b.Relay(0x005, ArgForm::LowByte);  // maximum backlight
  b.Relay(0x006, ArgForm::Zero);     // save maximum backlight
  b.Relay(0x007, ArgForm::LowByte);  // triangle LED brightness
  b.Relay(0x008, ArgForm::Zero);     // save triangle LED brightness

  // Switch panel.
  Gauge(b, 0x04, O::SetSwitchPanleBackLight);
  // Open in every mode, as on the other devices up to group 0x12; from 0x13 on this calibration
  // needs test mode.
  b.BlCal(0x006, N);
  b.Call(0x007, O::SetStandbyBatteryIndicator, T);
  EltHobbs(b, 0x008);

  // Throttle panel.
  Gauge(b, 0x05, O::SetThrottlePanleBackLight);
  ThrottleCal(b, 0x006);
  MixtureCal(b, 0x007);
  FlapsCal(b, 0x008);
  FlapsPointerCal(b, 0x009);
  b.BlCal(0x00A, N);
  b.Call(0x00B, O::SetFlapsPointer, T);
  EltHobbs(b, 0x00C);

  // Breaker panel.
  Gauge(b, 0x06, O::SetBreakerPanleBackLight);
  b.BlCal(0x006, N);
  // Works in every mode, unlike the indicator calls around it, which need test mode.
  b.Call(0x007, O::CircuitBreakerTrip, N);
  EltHobbs(b, 0x008);

  // Yoke.
  b.Group(0x07);
  // There is no backlight row, so the common items start at 001 instead of 002.
  b.Common(0x001);
  PitchCal(b, 0x005);
  RollCal(b, 0x006);
  EltHobbs(b, 0x007);

  // Rudder (and its load unit, see the dispatcher).
  b.Group(0x08);
  // When the rudder block says that its load unit is present, the dispatcher repeats mode,
  // calibrate mode and reset answer on that unit; update mode goes to the rudder alone.
  b.Common(0x001);
  RudderCal(b, 0x005);
  LeftBrakeCal(b, 0x006);
  RightBrakeCal(b, 0x007);
  EltHobbs(b, 0x008);

  // Trim (no item 009).
  Gauge(b, 0x09, O::SetTrimBackLight);
  b.Choice(0x006, {O::CalibrateTrimPointerNoseUp, O::CalibrateTrimPointerNoseDown}, O::CalibrateTrimPointerSave,
           N);
  b.BlCal(0x007, N);
  b.Call(0x008, O::SetTrimPointer, T);
  b.Call(0x00A, O::SetTrimWheelPos, T);
  b.Call(0x00B, O::SetTrimWheelMotorEnable, T, ArgForm::Flag);
  b.Call(0x00C, O::SetTrimBackLightColorTemperature, T);
  b.NoArg(0x00D, O::SaveTrimBackLightColorTemperature, T);
  EltHobbs(b, 0x00E);
  // Continues at 010 because the pair above took 00E and 00F.
  b.Call(0x010, O::SetTrimWheelControlTime, T);

  // Simulator groups.
  b.Group(0x0A);
  // The client's value names the variable and the number comes from the payload or Param1. The
  // dispatcher drops these rows too unless the device catalogue knows their group.
  b.Add(0x000, A::SimSetData, N);
  b.Group(0x0B);
  // Writes a file, so it is queued for the simulator commands' thread and not run on the network
  // worker that received it.
  b.Add(0x001, A::FlightPlan, N);
  b.Group(0x0C);
  b.Add(0x000, A::SimSetA2A, N);
  b.Add(0x001, A::SimSetGpsF, N);
  // Takes its text from the payload up to the first zero byte; an empty payload sets nothing.
  b.Add(0x002, A::SimSetGpsS, N);

  // Airspeed.
  Gauge(b, 0x0D, O::SetAirspeedGaugeBackLight);
  // Eleven points, 0 to 10.
  b.Points(0x006, O::CalibrateAirspeedGaugePointer, O::CalibrateAirspeedGaugePointerSave, 10, N);
  b.BlCal(0x007, N);
  b.Call(0x008, O::SetAirspeedGaugePointer, T);

  // Altimeter.
  Gauge(b, 0x0E, O::SetAltimeterGaugeBackLight);
  // With maxPoint 0 the only useful values are 0, which calibrates, and 255, which saves.
  b.Points(0x006, O::CalibrateAltimeterGauge100Pointer, O::CalibrateAltimeterGauge100PointerSave, 0, N);
  b.Points(0x007, O::CalibrateAltimeterGauge1000Pointer, O::CalibrateAltimeterGauge1000PointerSave, 0, N);
  b.Points(0x008, O::CalibrateAltimeterGauge10000Pointer, O::CalibrateAltimeterGauge10000PointerSave, 0, N);
  b.Points(0x009, O::CalibrateAltimeterGaugeAtmosphericPressure,
           O::CalibrateAltimeterGaugeAtmosphericPressureSave, 15, N);
  b.BlCal(0x00A, N);
  b.Call(0x00B, O::SetAltimeterGaugePointers, T);
  // The three single-pointer items act only while the device is calibrating; item 00B above has no
  // such condition.
  b.Calibrating(0x00C, O::SetAltimeterGauge100Pointer, true);
  b.Calibrating(0x00D, O::SetAltimeterGauge1000Pointer, true);
  b.Calibrating(0x00E, O::SetAltimeterGauge10000Pointer, true);

  // Attitude.
  Gauge(b, 0x0F, O::SetAttitudeGaugeBackLight);
  b.Points(0x006, O::CalibrateAttitudeGaugeRoll, O::CalibrateAttitudeGaugeRollSave, 0, N);
  b.Points(0x007, O::CalibrateAttitudeGaugePitch, O::CalibrateAttitudeGaugePitchSave, 12, N);
  b.BlCal(0x008, N);
  // While calibrating the value goes to the plain roll operation, otherwise to the angle one, so a
  // client must know the calibrate state to send the right kind of number.
  b.ByBit(0x009, O::SetAttitudeGaugeRoll, O::SetAttitudeGaugeRollAngle);
  b.ByBit(0x00A, O::SetAttitudeGaugePitch, O::SetAttitudeGaugePitchAngle);

  // Compass.
  Gauge(b, 0x10, O::SetCompassGaugeBackLight);
  b.Points(0x006, O::CalibrateCompassGaugePointer, O::CalibrateCompassGaugePointerSave, 0, N);
  b.BlCal(0x007, N);
  b.Call(0x008, O::SetCompassGaugePointer, T);

  // Console.
  Gauge(b, 0x11, O::SetSwitchPanleBackLight);
  b.BlCal(0x006, N);
  ThrottleCal(b, 0x007);
  MixtureCal(b, 0x008);
  FlapsCal(b, 0x009);
  FlapsPointerCal(b, 0x00A);
  b.Call(0x00B, O::SetFlapsPointer, T);
  PitchCal(b, 0x00C);
  RollCal(b, 0x00D);
  RudderCal(b, 0x00E);
  LeftBrakeCal(b, 0x00F);
  RightBrakeCal(b, 0x010);
  b.Call(0x011, O::SetTrimWheelPos, T);
  b.Call(0x012, O::SetTrimWheelMotorEnable, T, ArgForm::Flag);
  b.Call(0x013, O::SetTrimBackLightColorTemperature, T);
  b.NoArg(0x014, O::SaveTrimBackLightColorTemperature, T);
  EltHobbs(b, 0x015);
  b.Call(0x017, O::SetTrimWheelControlTime, T);
  b.Call(0x018, O::SetLandingGearIndicator, T);
  // Items 019 to 01B get indexes 0 to 2, which the network service uses to pick aileron trim,
  // rudder trim and rudder value in its own arrays; the two orders must stay the same.
  for (uint8_t i = 0; i < 3; ++i) {
    DeviceCommand& r = b.Add(0x019 + i, A::ConsolePercent, T);
    r.arg = ArgForm::LowByte;
    r.percentIndex = i;
  }

  // Digital clock.
  Gauge(b, 0x12, O::SetDigitalClockBacklight);
  b.BlCal(0x006, N);
  b.Call(0x007, O::SetDigitalClockLocalTime, T);
  b.Call(0x008, O::SetDigitalClockZuluTime, T);
  b.Call(0x009, O::SetDigitalClockVoltage, T);
  b.Call(0x00A, O::SetDigitalClockTemperature, T);

  // From here on every gauge item runs in test mode only.
  Gauge(b, 0x13, O::SetFuelGaugeBacklight);
  b.BlCal(0x006, T);
  b.Points(0x007, O::CalibrateFuelGaugeLeftFuelPointer, O::CalibrateFuelGaugeLeftFuelPointerSave, 1, T);
  b.Points(0x008, O::CalibrateFuelGaugeRightFuelPointer, O::CalibrateFuelGaugeRightFuelPointerSave, 1, T);
  b.Call(0x009, O::SetFuelGaugeLeftFuelPointer, T);
  b.Call(0x00A, O::SetFuelGaugeRightFuelPointer, T);

  Gauge(b, 0x14, O::SetFuelFlowGaugeBacklight);
  b.BlCal(0x006, T);
  // Five points, 0 to 4, for this pointer, but only 0 and 1 for the next one.
  b.Points(0x007, O::CalibrateFuelFlowGaugeFuelFlowPointer, O::CalibrateFuelFlowGaugeFuelFlowPointerSave, 4, T);
  b.Points(0x008, O::CalibrateFuelFlowGaugeGasTemperaturePointer,
           O::CalibrateFuelFlowGaugeGasTemperaturePointerSave, 1, T);
  b.Call(0x009, O::SetFuelFlowGaugeFuelFlowPointer, T);
  b.Call(0x00A, O::SetFuelFlowGaugeGasTemperaturePointer, T);

  Gauge(b, 0x15, O::SetTempPressureGaugeBacklight);
  b.BlCal(0x006, T);
  b.Points(0x007, O::CalibrateTempPressureGaugeTemperaturePointer,
           O::CalibrateTempPressureGaugeTemperaturePointerSave, 1, T);
  b.Points(0x008, O::CalibrateTempPressureGaugePressurePointer, O::CalibrateTempPressureGaugePressurePointerSave,
           4, T);
  b.Call(0x009, O::SetTempPressureGaugeTemperaturePointer, T);
  b.Call(0x00A, O::SetTempPressureGaugePressurePointer, T);

  Gauge(b, 0x16, O::SetPullAmmeterGaugeBacklight);
  b.BlCal(0x006, T);
  b.Points(0x007, O::CalibratePullAmmeterGaugeSuctionPointer, O::CalibratePullAmmeterGaugeSuctionPointerSave, 1, T);
  b.Points(0x008, O::CalibratePullAmmeterGaugeAmmeterPointer, O::CalibratePullAmmeterGaugeAmmeterPointerSave, 1, T);
  b.Call(0x009, O::SetPullAmmeterGaugeSuctionPointer, T);
  b.Call(0x00A, O::SetPullAmmeterGaugeAmmeterPointer, T);

  Gauge(b, 0x17, O::SetTurnCoordinatorGaugeBacklight);
  b.BlCal(0x006, T);
  b.Points(0x007, O::CalibrateTurnCoordinatorGaugeTurnSpeedPointer,
           O::CalibrateTurnCoordinatorGaugeTurnSpeedPointerSave, 0, T);
  b.Call(0x008, O::SetTurnCoordinatorGaugeTurnSpeedPointer, T);
  b.Call(0x009, O::SetTurnCoordinatorGaugeTurnCoordinatorPointer, T);

  Gauge(b, 0x18, O::SetHeadingIndicatorGaugeBacklight);
  b.BlCal(0x006, T);
  b.Points(0x007, O::CalibrateHeadingIndicatorGaugeHeadingGyroPointer,
           O::CalibrateHeadingIndicatorGaugeHeadingGyroPointerSave, 0, T);
  b.Points(0x008, O::CalibrateHeadingIndicatorGaugeAutoPilotHeadingBugPointer,
           O::CalibrateHeadingIndicatorGaugeAutoPilotHeadingBugPointerSave, 0, T);
  b.Call(0x009, O::SetHeadingIndicatorGaugeHeadingGyroPointer, T);
  b.Call(0x00A, O::SetHeadingIndicatorGaugeAutoPilotHeadingBugPointer, T);

  Gauge(b, 0x19, O::SetVor1IndicatorGaugeBacklight);
  b.BlCal(0x006, T);
  b.Points(0x007, O::CalibrateVor1IndicatorGaugeNavPointer, O::CalibrateVor1IndicatorGaugeNavPointerSave, 1, T);
  b.Points(0x008, O::CalibrateVor1IndicatorGaugeGsPointer, O::CalibrateVor1IndicatorGaugeGsPointerSave, 1, T);
  // Twelve points, 0 to 11, as for the potential rows of the two gauges that follow.
  b.Points(0x009, O::CalibrateVor1IndicatorGaugePotential, O::CalibrateVor1IndicatorGaugePotentialSave, 11, T);
  b.Points(0x00A, O::CalibrateVor1IndicatorGaugeStatusPointer, O::CalibrateVor1IndicatorGaugeStatusPointerSave, 0,
           T);
  b.Call(0x00B, O::SetVor1IndicatorGaugeNavPointer, T);
  b.Call(0x00C, O::SetVor1IndicatorGaugeGsPointer, T);
  // This item and the next exclude each other: in test mode the status runs with the calibrate bit
  // clear, the status pointer with it set.
  b.Calibrating(0x00D, O::SetVor1IndicatorGaugeStatus, false);
  b.Calibrating(0x00E, O::SetVor1IndicatorGaugeStatusPointer, true);

  Gauge(b, 0x1A, O::SetVor2IndicatorGaugeBacklight);
  b.BlCal(0x006, T);
  b.Points(0x007, O::CalibrateVor2IndicatorGaugeNavPointer, O::CalibrateVor2IndicatorGaugeNavPointerSave, 1, T);
  b.Points(0x008, O::CalibrateVor2IndicatorGaugePotential, O::CalibrateVor2IndicatorGaugePotentialSave, 11, T);
  b.Points(0x009, O::CalibrateVor2IndicatorGaugeStatusPointer, O::CalibrateVor2IndicatorGaugeStatusPointerSave, 0,
           T);
  b.Call(0x00A, O::SetVor2IndicatorGaugeNavPointer, T);
  b.Calibrating(0x00B, O::SetVor2IndicatorGaugeStatus, false);
  b.Calibrating(0x00C, O::SetVor2IndicatorGaugeStatusPointer, true);

  Gauge(b, 0x1B, O::SetAdfIndicatorGaugeBacklight);
  b.BlCal(0x006, T);
  b.Points(0x007, O::CalibrateAdfIndicatorGaugePointer, O::CalibrateAdfIndicatorGaugePointerSave, 0, T);
  b.Points(0x008, O::CalibrateAdfIndicatorGaugePotential, O::CalibrateAdfIndicatorGaugePotentialSave, 11, T);
  b.Call(0x009, O::SetAdfIndicatorGaugePointer, T);

  Gauge(b, 0x1C, O::SetVerticalSpeedGaugeBacklight);
  b.BlCal(0x006, T);
  b.Points(0x007, O::CalibrateVerticalSpeedGaugePointer, O::CalibrateVerticalSpeedGaugePointerSave, 0, T);
  b.Call(0x008, O::SetVerticalSpeedGaugePointer, T);

  Gauge(b, 0x1D, O::SetTachmeterGaugeBacklight);
  b.BlCal(0x006, T);
  b.Points(0x007, O::CalibrateTachmeterGaugePointer, O::CalibrateTachmeterGaugePointerSave, 1, T);
  b.Call(0x008, O::SetTachmeterGaugePointer, T);
  b.Call(0x009, O::SetTachmeterGaugeTime, T);

  // Radios.
  Radio(b, 0x1E, O::SetKMA26RadioBackLight, O::SetKMA26RadioLedStatus);
  Radio(b, 0x1F, O::SetKX155ARadioBackLight, O::SetKX155ARadioLcdStatus);
  Radio(b, 0x20, O::SetKX155ARadio2BackLight, O::SetKX155ARadio2LcdStatus);
  Radio(b, 0x21, O::SetKR87RadioBackLight, O::SetKR87RadioLcdStatus);
  Radio(b, 0x22, O::SetKT76CRadioBackLight, O::SetKT76CRadioLcdStatus);
  Radio(b, 0x23, O::SetKAP140RadioBacklight, O::SetKAP140RadioLcdStatus);
  Radio(b, 0x24, O::SetKN62ARadioBacklight, O::SetKN62ARadioLcdStatus);

  // Warning panel: mode, update mode and its lamps only.
  b.Group(0x25);
  // Common is not used because it would also add calibrate mode and reset answer at 004 and 005,
  // which have no row for this group.
  b.Add(0x002, A::SetMode, N);
  b.Add(0x003, A::EnterUpdateMode, N);
  b.Call(0x007, O::SetWarnPanelLedStatus, T);

  // Bell 206: calibration items compare the low byte.
  constexpr bool kLow = true;
  b.Group(0x26);
  b.Common(0x001);
  b.Points(0x005, O::CalibrateBell206YokeElevators, O::CalibrateBell206YokeElevatorsSave, 3, T, kLow);
  b.Points(0x006, O::CalibrateBell206YokeAileron, O::CalibrateBell206YokeAileronSave, 3, T, kLow);
  b.Group(0x27);
  b.Common(0x001);
  b.Points(0x005, O::CalibrateBell206Rudder, O::CalibrateBell206RudderSave, 3, T, kLow);
  b.Group(0x28);
  b.Common(0x001);
  b.Points(0x005, O::CalibrateBell206PitchLeverThrottle, O::CalibrateBell206PitchLeverThrottleSave, 3, T, kLow);
  b.Points(0x006, O::CalibrateBell206PitchLeverPropPitch, O::CalibrateBell206PitchLeverPropPitchSave, 3, T, kLow);

  // DA40NG.
  b.Group(0x29);
  b.Common(0x001);
  b.Call(0x005, O::SetDA40NGFloodLight, T);
  // This and the next item pass the low byte on, while the matching DA42NG rows use the flag form.
  b.Call(0x006, O::SetDA40NGEltLed, T, ArgForm::LowByte);
  b.Call(0x007, O::SetDA40NGHobbs, T, ArgForm::LowByte);
  b.Call(0x008, O::SetDA40NGFlapsLed, T);
  b.Points(0x009, O::CalibrateDA40NGFloodLight, O::CalibrateDA40NGFloodLightSave, 0, T, kLow);
  b.Points(0x00A, O::CalibrateDA40NGFuelSelector, O::CalibrateDA40NGFuelSelectorSave, 2, T, kLow);
  b.Points(0x00B, O::CalibrateDA40NGPitchElevators, O::CalibrateDA40NGPitchElevatorsSave, 3, T, kLow);
  b.Points(0x00C, O::CalibrateDA40NGRollAilerons, O::CalibrateDA40NGRollAileronsSave, 3, T, kLow);
  b.Points(0x00D, O::CalibrateDA40NGRudder, O::CalibrateDA40NGRudderSave, 3, T, kLow);
  b.Points(0x00E, O::CalibrateDA40NGRudderBrakeLeft, O::CalibrateDA40NGRudderBrakeLeftSave, 1, T, kLow);
  b.Points(0x00F, O::CalibrateDA40NGRudderBrakeRight, O::CalibrateDA40NGRudderBrakeRightSave, 1, T, kLow);
  b.Points(0x010, O::CalibrateDA40NGRudderTrim, O::CalibrateDA40NGRudderTrimSave, 1, T, kLow);
  b.Points(0x011, O::CalibrateDA40NGThrottle, O::CalibrateDA40NGThrottleSave, 1, T, kLow);

  // DA42NG (no items 00B-00D).
  b.Group(0x2A);
  b.Common(0x001);
  b.Call(0x005, O::SetDA42NGFloodLight, T);
  b.Call(0x006, O::SetDA42NGEltLed, T, ArgForm::Flag);
  b.Call(0x007, O::SetDA42NGHobbs, T, ArgForm::Flag);
  b.Call(0x008, O::SetDA42NGDeIceLed, T);
  b.Call(0x009, O::SetDA42NGFlapsLed, T);
  b.Call(0x00A, O::SetDA42NGLandingGearLed, T);
  // Resumes at 00E, so codes with items 00B to 00D find no row and are ignored.
  b.Points(0x00E, O::CalibrateDA42NGFloodLight, O::CalibrateDA42NGFloodLightSave, 0, T, kLow);
  b.Points(0x00F, O::CalibrateDA42NGLhFuelSelector, O::CalibrateDA42NGLhFuelSelectorSave, 2, T, kLow);
  b.Points(0x010, O::CalibrateDA42NGRhFuelSelector, O::CalibrateDA42NGRhFuelSelectorSave, 2, T, kLow);
  b.Points(0x011, O::CalibrateDA42NGPitchElevators, O::CalibrateDA42NGPitchElevatorsSave, 3, T, kLow);
  b.Points(0x012, O::CalibrateDA42NGRollAilerons, O::CalibrateDA42NGRollAileronsSave, 3, T, kLow);
  b.Points(0x013, O::CalibrateDA42NGRudder, O::CalibrateDA42NGRudderSave, 3, T, kLow);
  b.Points(0x014, O::CalibrateDA42NGRudderBrakeLeft, O::CalibrateDA42NGRudderBrakeLeftSave, 1, T, kLow);
  b.Points(0x015, O::CalibrateDA42NGRudderBrakeRight, O::CalibrateDA42NGRudderBrakeRightSave, 1, T, kLow);
  b.Points(0x016, O::CalibrateDA42NGRudderTrim, O::CalibrateDA42NGRudderTrimSave, 1, T, kLow);
  b.Points(0x017, O::CalibrateDA42NGLhThrottle, O::CalibrateDA42NGLhThrottleSave, 1, T, kLow);
  b.Points(0x018, O::CalibrateDA42NGRhThrottle, O::CalibrateDA42NGRhThrottleSave, 1, T, kLow);

  // FindDeviceCommand's binary search depends on this order, while the rows above are grouped by
  // device and may be added in any order.
  std::sort(rows.begin(), rows.end(),
            [](const DeviceCommand& a, const DeviceCommand& b) { return a.code < b.code; });
  return rows;
}

}  // namespace

// Built on first use. The language makes that first call thread-safe, and the list is const
// afterwards, which matters because the network callbacks and the simulator commands' thread both
// look codes up.
const std::vector<DeviceCommand>& DeviceCommandTable() {
  static const std::vector<DeviceCommand> table = BuildTable();
  return table;
}

// lower_bound gives the first row not below `code`, which may be a different one, hence the
// equality test. The pointer refers to the static table, so callers may keep it but do not own it.
const DeviceCommand* FindDeviceCommand(codes::MessageCode code) {
  const std::vector<DeviceCommand>& table = DeviceCommandTable();
  auto it = std::lower_bound(table.begin(), table.end(), code,
                             [](const DeviceCommand& row, codes::MessageCode c) { return row.code < c; });
  return (it != table.end() && it->code == code) ? &*it : nullptr;
}

}  // namespace hostnet
