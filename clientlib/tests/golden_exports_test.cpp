// The golden table of the library's command exports: every export by its
// exact name with a sample argument, against the packets it must send (code
// and Value; Param1, Param2 and the payload are always 0 and empty), run
// against a host stand-in that plays every cockpit device. The same table
// then runs with no host, and its wait rows are checked against the right
// device block.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "codes/catalogue.h"
#include "helmark/helmark.h"
#include "hlmktest/host_stub.h"
#include "library_fixture.h"
#include "platform/clock.h"
#include "platform/event.h"

using hlmktest::HostStub;
using hlmktest::Received;
using hlmktest::WaitFor;

// Table rows leave the fields their shape does not use at their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// One sample argument for every value export: each row's width shows in the
// Value it sends (u8 0xEF, u16 0xCDEF, s16 0xFFFFCDEF, u32 0x89ABCDEF).
volatile uint32_t g_sample = 0x89ABCDEF;
// Reads the volatile on each call, so the argument is no compile-time constant and its narrowing
// to the export's parameter type happens at run time, without an overflow warning for the 8-bit
// and 16-bit exports.
uint32_t Sample() { return g_sample; }

// Bounds the Enter, Quit and Point calls. The Wait rows do not use it: their table call passes 0,
// and WaitExportsWatchTheirOwnDevice passes its own time-outs.
constexpr int kTimeout = 5000;  // polls of 1 ms; the stand-in answers at once

// Says which checks a row gets beyond its result and packets. Point rows have their status byte
// checked, and Wait and Clear rows are picked out by a test of their own; the other values only
// label the row and change nothing in the tests.
enum class Shape { Send, Point, Enter, Quit, Wait, Broadcast, Trip, Clear, Get, Unsupported };

// The part of a Received that a table row states. Commands() reduces the recorded packets to this
// form after it has checked that the remaining fields, apart from the arrival tick, are zero.
struct Packet {
  uint32_t code;
  uint32_t value;
  bool operator==(const Packet&) const = default;
};

// Plain members only, so that the table of several hundred rows is built
// without a constructor call each (which took the compiler minutes).
struct GoldenRow {
  // The export's name without the HLMK_ prefix, made by the row macros with #n. It must match the
  // name in helmark_rows.inc letter for letter, odd spellings included, because
  // CoversEveryRowOfTheExportTable compares the two as strings. It need not be unique: BreakerTrip
  // has four rows.
  const char* name;
  // Comes second in each row macro. The macros fill GoldenRow by position, so moving or inserting
  // a member here means changing each of them.
  Shape shape;
  // A captureless lambda turned into a plain function pointer, which is why the arguments of the
  // export are fixed inside the macros. The second parameter is where Point rows have the status
  // byte written; the other shapes ignore it, so the clear test can pass null.
  int (*call)(ControlClient*, uint8_t*);
  // In the order they must arrive. An initializer_list is only a view, so copying a row into
  // Table() copies no packets: the copies still refer to the arrays behind kTable. Rows that must
  // send nothing leave it empty.
  std::initializer_list<Packet> packets;  // sent while connected
  // Zero unless the row says otherwise; the rows that do are some of the Get shape, such as
  // GetConnectStatus with 1, and the Unsupported ones with 50.
  int online = 0;                         // result while connected
  // The default holds for the rows that need the host: Send, Point, Enter, Quit, Wait, Broadcast
  // and Trip. Clear, Get and Unsupported rows set their own value, since they are expected to give
  // a result of their own without a connection.
  int offline = 2250;                     // result with no connection
  // Clear rows fill this in too. It is the number that HLMK_GetHardwareData takes to choose a
  // record and that FindDeviceByHardwareDataType maps to a catalogue entry, so one value leads
  // both to the block to read and to the report group to send on.
  uint32_t type = 0;                      // wait rows: the block they watch
  // Byte range within the block that a Clear row must zero, as start and count. Offset 54 with
  // length 18 covers bytes 54 to 71, and byte 72 must stay as it was.
  uint32_t clearOffset = 0, clearLength = 0;
  // The same export as call, but with the time-out left open, so that the wait test can use a
  // short one where it expects a time-out and a long one where it expects success. It stays null
  // in the other shapes, so check the shape before calling it.
  int (*wait)(ControlClient*, int) = nullptr;  // wait rows with a time-out
};

// For exports that take nothing but the client. The name is used twice, as #n for the row's name
// and as HLMK_##n for the function called, so the two cannot drift apart. A misspelt name fails to
// compile.
#define G_SEND(n, code, v) \
  GoldenRow{#n, Shape::Send, [](ControlClient* h, uint8_t*) { return HLMK_##n(h); }, {{code, v}}}
// Here v is the sample after narrowing and widening again, not the sample itself. It therefore
// pins the parameter's width and sign: an export taking 16 bits unsigned must send 0xCDEF, while
// the signed SetTurnCoordinatorGaugeTurnSpeedPointer must send 0xFFFFCDEF, because bit 15 of
// 0xCDEF is set.
#define G_ARG(n, code, v) \
  GoldenRow{#n, Shape::Send, [](ControlClient* h, uint8_t*) { return HLMK_##n(h, Sample()); }, {{code, v}}}
// One row makes two calls, because the argument selects the code and the Value stays 0.
// SetG1KPFDLCD must send 0x401006 for 5 and then 0x401005 for 0; using 5 rather than 1 shows that
// the choice is not tied to the value 1. A failing first call ends the row with its result, which
// is how the offline run sees 2250.
#define G_PICK(n, codeSet, codeClear)                                                         \
  GoldenRow{#n, Shape::Send,                                                                     \
         [](ControlClient* h, uint8_t*) {                                                     \
           const int r = HLMK_##n(h, 5);                                                      \
           return r != 0 ? r : HLMK_##n(h, 0);                                               \
         },                                                                                   \
         {{codeSet, 0}, {codeClear, 0}}}
#define G_ENTER(n, code) \
  GoldenRow{#n, Shape::Enter, [](ControlClient* h, uint8_t*) { return HLMK_##n(h, kTimeout); }, {{code, 1}}}
// Uses the same code as the matching Enter row and differs only in the Value, 0 instead of 1. For
// the switch panel both are 0x404004.
#define G_QUIT(n, code) \
  GoldenRow{#n, Shape::Quit, [](ControlClient* h, uint8_t*) { return HLMK_##n(h, kTimeout); }, {{code, 0}}}
// The table call passes a time-out of 0 and expects result 0 with no packet while connected. The
// literals after the empty packet list are, in order, online, offline, type and the two clear
// fields, which are spelled out only to reach the last member, wait.
#define G_WAIT_CLEARED(n, t)                                                                      \
  GoldenRow{#n, Shape::Wait, [](ControlClient* h, uint8_t*) { return HLMK_##n(h, 0); }, {}, 0, 2250, t, 0, 0, \
            [](ControlClient* h, int timeout) { return HLMK_##n(h, timeout); }}
// Builds exactly the same row, so nothing in it records which state the export waits for; the wait
// test works that out from the name. In the table run both kinds are expected to return 0 for a
// time-out of 0, even directly after one another, as with the two rows for type 1007.
#define G_WAIT_SET(n, t) G_WAIT_CLEARED(n, t)
// For calibration points whose value the caller supplies. The export must send two packets, first
// the reset of the response byte with Value 0 and then the point itself, and store the device's
// answer through st. The reset code is item 005 on devices with a backlight item and 004 on the
// others.
#define G_POINT(n, reset, point, v)                                                                       \
  GoldenRow{#n, Shape::Point, [](ControlClient* h, uint8_t* st) { return HLMK_##n(h, kTimeout, st, Sample()); }, \
         {{reset, 0}, {point, v}}}
// For points whose value is built into the export, so there is no sample argument and v is what
// the export must add by itself. ThrottlePanelCalibrateFlaps20 must send 3 to item 008, and
// ThrottlePanelCalibrateFlapsSave must send 255 to the same item.
#define G_POINT_CONST(n, reset, point, v) \
  GoldenRow{#n, Shape::Point, [](ControlClient* h, uint8_t* st) { return HLMK_##n(h, kTimeout, st); }, {{reset, 0}, {point, v}}}
// One call must send the same full 32-bit value to seven devices. The codes are compared by
// position, so their sequence in the row is part of what is checked: SetHobbs has to start with
// 0x404009 and end with 0x411016.
#define G_BROADCAST(n, c1, c2, c3, c4, c5, c6, c7)                                            \
  GoldenRow{#n, Shape::Broadcast, [](ControlClient* h, uint8_t*) { return HLMK_##n(h, Sample()); }, \
         {{c1, 0x89ABCDEF}, {c2, 0x89ABCDEF}, {c3, 0x89ABCDEF}, {c4, 0x89ABCDEF},            \
          {c5, 0x89ABCDEF}, {c6, 0x89ABCDEF}, {c7, 0x89ABCDEF}}}
// Here the argument and the Value sent differ: id is the breaker number passed in, and input is
// the number it must be turned into. Ids 3000 and 3044 lie 44 apart, as do 0x2523 and 0x254F, but
// ids 2017 and 2034 lie 17 apart while 0x251E and 0x2522 lie only 4 apart, so one fixed offset
// cannot replace the mapping.
#define G_TRIP(n, id, input) \
  GoldenRow{#n, Shape::Trip, [](ControlClient* h, uint8_t*) { return HLMK_##n(h, id); }, {{0x406007, input}}}
// Expects result 0 both with and without a connection, and no packet either way, since these
// exports work on the client's own copy of a record. The type and the range are not used by the
// table runs but by ClearExportsZeroTheirBytesOnly.
#define G_CLEAR(n, t, off, len) \
  GoldenRow{#n, Shape::Clear, [](ControlClient* h, uint8_t*) { return HLMK_##n(h); }, {}, 0, 0, t, off, len}
// Takes both results because a getter answers without the host and may differ between the two
// runs: GetConnectStatus gives 1 and 0, while GetUseElecModel gives 1 in both.
#define G_GET(n, on, off) \
  GoldenRow{#n, Shape::Get, [](ControlClient* h, uint8_t*) { return HLMK_##n(h); }, {}, on, off}
// For getters that fill a buffer. Only the result is checked; the eight elements of type T give
// the export somewhere to write and are then dropped.
#define G_GET_INTO(n, T)                                                 \
  GoldenRow{#n, Shape::Get,                                                 \
         [](ControlClient* h, uint8_t*) {                                \
           T out[8] = {};                                                \
           return HLMK_##n(h, out);                                      \
         },                                                              \
         {}, 0, 0}
// The export must refuse with 50 in both runs and send nothing. Its empty packet list matters as
// much as the result, because a packet sent here would shift the rows after it in the comparison.
#define G_UNSUPPORTED(n) \
  GoldenRow{#n, Shape::Unsupported, [](ControlClient* h, uint8_t*) { return HLMK_##n(h, Sample()); }, {}, 50, 50}

// Order matters. The connected run calls the rows from top to bottom on one client and compares
// all packets by position, and what a row changes stays in force for the rows below it. Getters
// that expect a starting state therefore come before the setters that could change it:
// GetUseElecModel stands above SetUseElecModel, and GetP3DPauseStatus above SetP3DPauseStatus. A
// new row also needs its entry in helmark_rows.inc, or the coverage test fails.
const GoldenRow kTable[] = {
    // Connection state and simulation start and stop
    G_GET(GetConnectStatus, 1, 0),
    G_GET(GetP3DRunStatus, 0, 0),
    G_GET(GetF1G1000RunStatus, 0, 0),
    G_GET(GetSimConnectStatus, 0, 0),
    G_SEND(SimulatorStart, 0x100001, 0),
    G_SEND(SimulatorStop, 0x100002, 0),
    // G1000 bezel command exports
    G_ARG(SetG1KPFDMode, 0x401002, 0xEF),
    G_CLEAR(ResSetG1KPFDEncoderData, 1035, 54, 18),
    G_ARG(SetG1KPFDBacklight, 0x401001, 0xEF),
    G_SEND(G1KPFDEnterUpdateMode, 0x401003, 0),
    G_SEND(PFD2MFD, 0x401004, 0),
    G_PICK(SetG1KPFDLCD, 0x401006, 0x401005),
    G_SEND(TriggG1KPFDLCD, 0x401007, 0),
    G_ARG(SetG1KMFDMode, 0x402002, 0xEF),
    G_CLEAR(ResSetG1KMFDEncoderData, 1036, 54, 18),
    G_ARG(SetG1KMFDBacklight, 0x402001, 0xEF),
    G_SEND(G1KMFDEnterUpdateMode, 0x402003, 0),
    G_SEND(MFD2PFD, 0x402004, 0),
    G_PICK(SetG1KMFDLCD, 0x402006, 0x402005),
    G_SEND(TriggG1KMFDLCD, 0x402007, 0),
    G_ARG(SetG1KAudioMode, 0x403002, 0xEF),
    G_CLEAR(ResSetG1KAudioEncoderData, 1037, 52, 2),
    G_ARG(SetG1KAudioBacklight, 0x403001, 0xEF),
    G_SEND(G1KAudioEnterUpdateMode, 0x403003, 0),
    G_ARG(SetG1KAudioTriangleLED, 0x403004, 0x89ABCDEF),
    // Switch, throttle and breaker panel command exports
    G_ARG(SetSwitchPanelMode, 0x404002, 0xEF),
    G_ARG(SetSwitchPanelBacklight, 0x404001, 0xEF),
    G_SEND(SwitchPanelEnterUpdateMode, 0x404003, 0),
    G_ENTER(SwitchPanelEnterCalibrateMode, 0x404004),
    G_QUIT(SwitchPanelQuitCalibrateMode, 0x404004),
    G_ARG(SetSwitchPanelStandbyBatteryIndicator, 0x404007, 0x89ABCDEF),
    G_ARG(SetThrottlePanelMode, 0x405002, 0xEF),
    G_ARG(SetThrottlePanelBacklight, 0x405001, 0xEF),
    G_SEND(ThrottlePanelEnterUpdateMode, 0x405003, 0),
    G_ENTER(ThrottlePanelEnterCalibrateMode, 0x405004),
    G_QUIT(ThrottlePanelQuitCalibrateMode, 0x405004),
    G_POINT_CONST(ThrottlePanelCalibrateThrottleMin, 0x405005, 0x405006, 0),
    G_POINT_CONST(ThrottlePanelCalibrateThrottleMax, 0x405005, 0x405006, 1),
    G_POINT_CONST(ThrottlePanelCalibrateThrottleSave, 0x405005, 0x405006, 255),
    G_POINT_CONST(ThrottlePanelCalibrateMixtureMin, 0x405005, 0x405007, 0),
    G_POINT_CONST(ThrottlePanelCalibrateMixtureMax, 0x405005, 0x405007, 1),
    G_POINT_CONST(ThrottlePanelCalibrateMixtureSave, 0x405005, 0x405007, 255),
    G_POINT_CONST(ThrottlePanelCalibrateFlapsUp, 0x405005, 0x405008, 0),
    G_POINT_CONST(ThrottlePanelCalibrateFlapsFull, 0x405005, 0x405008, 1),
    G_POINT_CONST(ThrottlePanelCalibrateFlaps10, 0x405005, 0x405008, 2),
    G_POINT_CONST(ThrottlePanelCalibrateFlaps20, 0x405005, 0x405008, 3),
    G_POINT_CONST(ThrottlePanelCalibrateFlapsSave, 0x405005, 0x405008, 255),
    G_POINT_CONST(ThrottlePanelCalibrateFlapsPointerUp, 0x405005, 0x405009, 0),
    G_POINT_CONST(ThrottlePanelCalibrateFlapsPointerFull, 0x405005, 0x405009, 1),
    G_POINT_CONST(ThrottlePanelCalibrateFlapsPointerSave, 0x405005, 0x405009, 255),
    G_ARG(SetThrottlePanelFlaps, 0x40500B, 0xCDEF),
    G_BROADCAST(SetArtexEltLed, 0x404008, 0x40500C, 0x406008, 0x407007, 0x408008, 0x40900E, 0x411015),
    G_BROADCAST(SetHobbs, 0x404009, 0x40500D, 0x406009, 0x407008, 0x408009, 0x40900F, 0x411016),
    G_ARG(SetBreakerPanelMode, 0x406002, 0xEF),
    G_ARG(SetBreakerPanelBacklight, 0x406001, 0xEF),
    G_SEND(BreakerPanelEnterUpdateMode, 0x406003, 0),
    G_ENTER(BreakerPanelEnterCalibrateMode, 0x406004),
    G_QUIT(BreakerPanelQuitCalibrateMode, 0x406004),
    G_TRIP(BreakerTrip, 2017, 0x251E),
    G_TRIP(BreakerTrip, 2034, 0x2522),
    G_TRIP(BreakerTrip, 3000, 0x2523),
    G_TRIP(BreakerTrip, 3044, 0x254F),
    // Yoke, rudder and trim command exports
    G_ARG(SetYokeMode, 0x407001, 0xEF),
    G_SEND(YokeEnterUpdateMode, 0x407002, 0),
    G_ENTER(YokeEnterCalibrateMode, 0x407003),
    G_QUIT(YokeQuitCalibrateMode, 0x407003),
    G_POINT_CONST(YokeCalibrateElevatorsMin, 0x407004, 0x407005, 0),
    G_POINT_CONST(YokeCalibrateElevatorsMax, 0x407004, 0x407005, 1),
    G_POINT_CONST(YokeCalibrateElevatorsCenterNoneLow, 0x407004, 0x407005, 2),
    G_POINT_CONST(YokeCalibrateElevatorsCenterNoneHigh, 0x407004, 0x407005, 3),
    G_POINT_CONST(YokeCalibrateElevatorsSave, 0x407004, 0x407005, 255),
    G_POINT_CONST(YokeCalibrateAileronsMin, 0x407004, 0x407006, 0),
    G_POINT_CONST(YokeCalibrateAileronsMax, 0x407004, 0x407006, 1),
    G_POINT_CONST(YokeCalibrateAileronsCenterNoneLow, 0x407004, 0x407006, 2),
    G_POINT_CONST(YokeCalibrateAileronsCenterNoneHigh, 0x407004, 0x407006, 3),
    G_POINT_CONST(YokeCalibrateAileronsSave, 0x407004, 0x407006, 255),
    G_ARG(SetRudderMode, 0x408001, 0xEF),
    G_SEND(RudderEnterUpdateMode, 0x408002, 0),
    G_ENTER(RudderEnterCalibrateMode, 0x408003),
    G_QUIT(RudderQuitCalibrateMode, 0x408003),
    G_POINT_CONST(RudderCalibrateRudderMin, 0x408004, 0x408005, 0),
    G_POINT_CONST(RudderCalibrateRudderMax, 0x408004, 0x408005, 1),
    G_POINT_CONST(RudderCalibrateRudderCenterNoneLow, 0x408004, 0x408005, 2),
    G_POINT_CONST(RudderCalibrateRudderCenterNoneHight, 0x408004, 0x408005, 3),
    G_POINT_CONST(RudderCalibrateRudderSave, 0x408004, 0x408005, 255),
    G_POINT_CONST(RudderCalibrateLeftBrakeMin, 0x408004, 0x408006, 0),
    G_POINT_CONST(RudderCalibrateLeftBrakeMax, 0x408004, 0x408006, 1),
    G_POINT_CONST(RudderCalibrateLeftBrakeSave, 0x408004, 0x408006, 255),
    G_POINT_CONST(RudderCalibrateRightBrakeMin, 0x408004, 0x408007, 0),
    G_POINT_CONST(RudderCalibrateRightBrakeMax, 0x408004, 0x408007, 1),
    G_POINT_CONST(RudderCalibrateRightBrakeSave, 0x408004, 0x408007, 255),
    G_ARG(SetTrimMode, 0x409002, 0xEF),
    G_ARG(SetTrimBacklight, 0x409001, 0xEF),
    G_SEND(TrimEnterUpdateMode, 0x409003, 0),
    G_ENTER(TrimEnterCalibrateMode, 0x409004),
    G_QUIT(TrimQuitCalibrateMode, 0x409004),
    G_POINT_CONST(TrimCalibrateTrimPointerNoseUp, 0x409005, 0x409006, 0),
    G_POINT_CONST(TrimCalibrateTrimPointerNoseDown, 0x409005, 0x409006, 1),
    G_POINT_CONST(TrimCalibrateTrimPointerSave, 0x409005, 0x409006, 255),
    G_ARG(SetTrimPointer, 0x409008, 0xCDEF),
    G_ARG(SetTrimPos, 0x40900A, 0xCDEF),
    G_ARG(SetTrimMotorEnable, 0x40900B, 0x89ABCDEF),
    G_ARG(SetTrimBacklightColorTemperature, 0x40900C, 0xEF),
    G_SEND(SaveTrimBacklightColorTemperature, 0x40900D, 0),
    // Airspeed, altimeter, attitude and compass gauge command exports
    G_ARG(SetAirspeedGaugeMode, 0x40D002, 0xEF),
    G_ARG(SetAirspeedGaugeBacklight, 0x40D001, 0xEF),
    G_SEND(AirspeedGaugeEnterUpdataMode, 0x40D003, 0),
    G_ENTER(AirspeedGaugeEnterCalibrateMode, 0x40D004),
    G_QUIT(AirspeedGaugeQuitCalibrateMode, 0x40D004),
    G_SEND(AirspeedGaugeResetCalibrateResponse, 0x40D005, 0),
    G_WAIT_CLEARED(WaitAirspeedGaugeResetCalibrateResponseSuccess, 1007),
    G_WAIT_SET(WaitAirspeedGaugeCalibrateResponseSuccess, 1007),
    G_POINT(AirspeedGaugeCalibratePointer, 0x40D005, 0x40D006, 0xEF),
    G_POINT_CONST(AirspeedGaugeCalibratePointerSave, 0x40D005, 0x40D006, 255),
    G_ARG(SetAirspeedGaugePointer, 0x40D008, 0xCDEF),
    G_ARG(SetAltimeterGaugeMode, 0x40E002, 0xEF),
    G_ARG(SetAltimeterGaugeBacklight, 0x40E001, 0xEF),
    G_SEND(AltimeterGaugeEnterUpdataMode, 0x40E003, 0),
    G_ENTER(AltimeterGaugeEnterCalibrateMode, 0x40E004),
    G_QUIT(AltimeterGaugeQuitCalibrateMode, 0x40E004),
    G_SEND(AltimeterGaugeResetCalibrateResponse, 0x40E005, 0),
    G_WAIT_CLEARED(WaitAltimeterGaugeResetCalibrateResponseSuccess, 1008),
    G_WAIT_SET(WaitAltimeterGaugeCalibrateResponseSuccess, 1008),
    G_POINT(AltimeterGaugeCalibrate100Pointer, 0x40E005, 0x40E006, 0xEF),
    G_POINT_CONST(AltimeterGaugeCalibrate100PointerSave, 0x40E005, 0x40E006, 255),
    G_POINT(AltimeterGaugeCalibrate1000Pointer, 0x40E005, 0x40E007, 0xEF),
    G_POINT_CONST(AltimeterGaugeCalibrate1000PointerSave, 0x40E005, 0x40E007, 255),
    G_POINT(AltimeterGaugeCalibrate10000Pointer, 0x40E005, 0x40E008, 0xEF),
    G_POINT_CONST(AltimeterGaugeCalibrate10000PointerSave, 0x40E005, 0x40E008, 255),
    G_POINT(AltimeterGaugeCalibrateAirPressure, 0x40E005, 0x40E009, 0xEF),
    G_POINT_CONST(AltimeterGaugeCalibrateAirPressureSave, 0x40E005, 0x40E009, 255),
    G_ARG(SetAltimeterGaugePointers, 0x40E00B, 0x89ABCDEF),
    G_ARG(SetAltimeterGauge100Pointer, 0x40E00C, 0xCDEF),
    G_ARG(SetAltimeterGauge1000Pointer, 0x40E00D, 0xCDEF),
    G_ARG(SetAltimeterGauge10000Pointer, 0x40E00E, 0xCDEF),
    G_ARG(SetAttitudeGaugeMode, 0x40F002, 0xEF),
    G_ARG(SetAttitudeGaugeBacklight, 0x40F001, 0xEF),
    G_SEND(AttitudeGaugeEnterUpdataMode, 0x40F003, 0),
    G_ENTER(AttitudeGaugeEnterCalibrateMode, 0x40F004),
    G_QUIT(AttitudeGaugeQuitCalibrateMode, 0x40F004),
    G_SEND(AttitudeGaugeResetCalibrateResponse, 0x40F005, 0),
    G_WAIT_CLEARED(WaitAttitudeGaugeResetCalibrateResponseSuccess, 1009),
    G_WAIT_SET(WaitAttitudeGaugeCalibrateResponseSuccess, 1009),
    G_POINT(AttitudeGaugeCalibrateRoll, 0x40F005, 0x40F006, 0xEF),
    G_POINT_CONST(AttitudeGaugeCalibrateRollSave, 0x40F005, 0x40F006, 255),
    G_POINT(AttitudeGaugeCalibratePitch, 0x40F005, 0x40F007, 0xEF),
    G_POINT_CONST(AttitudeGaugeCalibratePitchSave, 0x40F005, 0x40F007, 255),
    G_ARG(SetAttitudeGaugeRoll, 0x40F009, 0xCDEF),
    G_ARG(SetAttitudeGaugeRollAngle, 0x40F009, 0x89ABCDEF),
    G_ARG(SetAttitudeGaugePitch, 0x40F00A, 0xCDEF),
    G_ARG(SetAttitudeGaugePitchAngle, 0x40F00A, 0x89ABCDEF),
    G_ARG(SetCompassGaugeMode, 0x410002, 0xEF),
    G_ARG(SetCompassGaugeBacklight, 0x410001, 0xEF),
    G_SEND(CompassGaugeEnterUpdataMode, 0x410003, 0),
    G_ENTER(CompassGaugeEnterCalibrateMode, 0x410004),
    G_QUIT(CompassGaugeQuitCalibrateMode, 0x410004),
    G_SEND(CompassGaugeResetCalibrateResponse, 0x410005, 0),
    G_WAIT_CLEARED(WaitCompassGaugeResetCalibrateResponseSuccess, 1010),
    G_WAIT_SET(WaitCompassGaugeCalibrateResponseSuccess, 1010),
    G_POINT(CompassGaugeCalibratePointer, 0x410005, 0x410006, 0xEF),
    G_POINT_CONST(CompassGaugeCalibratePointerSave, 0x410005, 0x410006, 255),
    G_ARG(SetCompassGaugePointer, 0x410008, 0xCDEF),
    // Clock, fuel, fuel flow, temperature/pressure and pull ammeter command exports
    G_ARG(SetDigitalClockMode, 0x412002, 0xEF),
    G_ARG(SetDigitalClockBacklight, 0x412001, 0xEF),
    G_POINT_CONST(DigitalClockCalibrateBackLight, 0x412005, 0x412006, 0),
    G_POINT_CONST(DigitalClockCalibrateBackLightSave, 0x412005, 0x412006, 255),
    G_SEND(DigitalClockEnterUpdataMode, 0x412003, 0),
    G_ENTER(DigitalClockEnterCalibrateMode, 0x412004),
    G_QUIT(DigitalClockQuitCalibrateMode, 0x412004),
    G_SEND(DigitalClockResetCalibrateResponse, 0x412005, 0),
    G_WAIT_CLEARED(WaitDigitalClockResetCalibrateResponseSuccess, 1011),
    G_WAIT_SET(WaitDigitalClockCalibrateResponseSuccess, 1011),
    G_ARG(SetDigitalClockLocalTime, 0x412007, 0x89ABCDEF),
    G_ARG(SetDigitalClockZuluTime, 0x412008, 0x89ABCDEF),
    G_ARG(SetDigitalClockVoltage, 0x412009, 0x89ABCDEF),
    G_ARG(SetDigitalClockTemperature, 0x41200A, 0x89ABCDEF),
    G_ARG(SetFuelGaugeMode, 0x413002, 0xEF),
    G_ARG(SetFuelGaugeBacklight, 0x413001, 0xEF),
    G_POINT_CONST(FuelGaugeCalibrateBackLight, 0x413005, 0x413006, 0),
    G_POINT_CONST(FuelGaugeCalibrateBackLightSave, 0x413005, 0x413006, 255),
    G_SEND(FuelGaugeEnterUpdataMode, 0x413003, 0),
    G_ENTER(FuelGaugeEnterCalibrateMode, 0x413004),
    G_QUIT(FuelGaugeQuitCalibrateMode, 0x413004),
    G_SEND(FuelGaugeResetCalibrateResponse, 0x413005, 0),
    G_WAIT_CLEARED(WaitFuelGaugeResetCalibrateResponseSuccess, 1012),
    G_WAIT_SET(WaitFuelGaugeCalibrateResponseSuccess, 1012),
    G_POINT(CalibrateFuelGaugeLeftFuelPointer, 0x413005, 0x413007, 0xEF),
    G_POINT_CONST(CalibrateFuelGaugeLeftFuelPointerSave, 0x413005, 0x413007, 255),
    G_POINT(CalibrateFuelGaugeRightFuelPointer, 0x413005, 0x413008, 0xEF),
    G_POINT_CONST(CalibrateFuelGaugeRightFuelPointerSave, 0x413005, 0x413008, 255),
    G_ARG(SetFuelGaugeLeftFuelPointer, 0x413009, 0xCDEF),
    G_ARG(SetFuelGaugeRightFuelPointer, 0x41300A, 0xCDEF),
    G_ARG(SetFuelFlowGaugeMode, 0x414002, 0xEF),
    G_ARG(SetFuelFlowGaugeBacklight, 0x414001, 0xEF),
    G_POINT_CONST(FuelFlowGaugeCalibrateBackLight, 0x414005, 0x414006, 0),
    G_POINT_CONST(FuelFlowGaugeCalibrateBackLightSave, 0x414005, 0x414006, 255),
    G_SEND(FuelFlowGaugeEnterUpdataMode, 0x414003, 0),
    G_ENTER(FuelFlowGaugeEnterCalibrateMode, 0x414004),
    G_QUIT(FuelFlowGaugeQuitCalibrateMode, 0x414004),
    G_SEND(FuelFlowGaugeResetCalibrateResponse, 0x414005, 0),
    G_WAIT_CLEARED(WaitFuelFlowGaugeResetCalibrateResponseSuccess, 1013),
    G_WAIT_SET(WaitFuelFlowGaugeCalibrateResponseSuccess, 1013),
    G_POINT(CalibrateFuelFlowGaugeFuelFlowPointer, 0x414005, 0x414007, 0xEF),
    G_POINT_CONST(CalibrateFuelFlowGaugeFuelFlowPointerSave, 0x414005, 0x414007, 255),
    G_POINT(CalibrateFuelFlowGaugeGasTemperaturePointer, 0x414005, 0x414008, 0xEF),
    G_POINT_CONST(CalibrateFuelFlowGaugeGasTemperaturePointerSave, 0x414005, 0x414008, 255),
    G_ARG(SetFuelFlowGaugeFuelFlowPointer, 0x414009, 0xCDEF),
    G_ARG(SetFuelFlowGaugeGasTemperaturePointer, 0x41400A, 0xCDEF),
    G_ARG(SetTempPressureGaugeMode, 0x415002, 0xEF),
    G_ARG(SetTempPressureGaugeBacklight, 0x415001, 0xEF),
    G_POINT_CONST(TempPressureGaugeCalibrateBackLight, 0x415005, 0x415006, 0),
    G_POINT_CONST(TempPressureGaugeCalibrateBackLightSave, 0x415005, 0x415006, 255),
    G_SEND(TempPressureGaugeEnterUpdataMode, 0x415003, 0),
    G_ENTER(TempPressureGaugeEnterCalibrateMode, 0x415004),
    G_QUIT(TempPressureGaugeQuitCalibrateMode, 0x415004),
    G_SEND(TempPressureGaugeResetCalibrateResponse, 0x415005, 0),
    G_WAIT_CLEARED(WaitTempPressureGaugeResetCalibrateResponseSuccess, 1014),
    G_WAIT_SET(WaitTempPressureGaugeCalibrateResponseSuccess, 1014),
    G_POINT(CalibrateTempPressureGaugeTemperaturePointer, 0x415005, 0x415007, 0xEF),
    G_POINT_CONST(CalibrateTempPressureGaugeTemperaturePointerSave, 0x415005, 0x415007, 255),
    G_POINT(CalibrateTempPressureGaugePressurePointer, 0x415005, 0x415008, 0xEF),
    G_POINT_CONST(CalibrateTempPressureGaugePressurePointerSave, 0x415005, 0x415008, 255),
    G_ARG(SetTempPressureGaugeTemperaturePointer, 0x415009, 0xCDEF),
    G_ARG(SetTempPressureGaugePressurePointer, 0x41500A, 0xCDEF),
    G_ARG(SetPullAmmeterGaugeMode, 0x416002, 0xEF),
    G_ARG(SetPullAmmeterGaugeBacklight, 0x416001, 0xEF),
    G_POINT_CONST(PullAmmeterGaugeCalibrateBackLight, 0x416005, 0x416006, 0),
    G_POINT_CONST(PullAmmeterGaugeCalibrateBackLightSave, 0x416005, 0x416006, 255),
    G_SEND(PullAmmeterGaugeEnterUpdataMode, 0x416003, 0),
    G_ENTER(PullAmmeterGaugeEnterCalibrateMode, 0x416004),
    G_QUIT(PullAmmeterGaugeQuitCalibrateMode, 0x416004),
    G_SEND(PullAmmeterGaugeResetCalibrateResponse, 0x416005, 0),
    G_WAIT_CLEARED(WaitPullAmmeterGaugeResetCalibrateResponseSuccess, 1015),
    G_WAIT_SET(WaitPullAmmeterGaugeCalibrateResponseSuccess, 1015),
    G_POINT(CalibratePullAmmeterGaugeSuctionPointer, 0x416005, 0x416007, 0xEF),
    G_POINT_CONST(CalibratePullAmmeterGaugeSuctionPointerSave, 0x416005, 0x416007, 255),
    G_POINT(CalibratePullAmmeterGaugeAmmeterPointer, 0x416005, 0x416008, 0xEF),
    G_POINT_CONST(CalibratePullAmmeterGaugeAmmeterPointerSave, 0x416005, 0x416008, 255),
    G_ARG(SetPullAmmeterGaugeSuctionPointer, 0x416009, 0xCDEF),
    G_ARG(SetPullAmmeterGaugeAmmeterPointer, 0x41600A, 0xCDEF),
    // Gauge command exports, turn coordinator to tachometer
    G_ARG(SetTurnCoordinatorGaugeMode, 0x417002, 0xEF),
    G_ARG(SetTurnCoordinatorGaugeBacklight, 0x417001, 0xEF),
    G_POINT_CONST(TurnCoordinatorGaugeCalibrateBackLight, 0x417005, 0x417006, 0),
    G_POINT_CONST(TurnCoordinatorGaugeCalibrateBackLightSave, 0x417005, 0x417006, 255),
    G_SEND(TurnCoordinatorGaugeEnterUpdataMode, 0x417003, 0),
    G_ENTER(TurnCoordinatorGaugeEnterCalibrateMode, 0x417004),
    G_QUIT(TurnCoordinatorGaugeQuitCalibrateMode, 0x417004),
    G_SEND(TurnCoordinatorGaugeResetCalibrateResponse, 0x417005, 0),
    G_WAIT_CLEARED(WaitTurnCoordinatorGaugeResetCalibrateResponseSuccess, 1016),
    G_WAIT_SET(WaitTurnCoordinatorGaugeCalibrateResponseSuccess, 1016),
    G_POINT(CalibrateTurnCoordinatorGaugeTurnSpeedPointer, 0x417005, 0x417007, 0xEF),
    G_POINT_CONST(CalibrateTurnCoordinatorGaugeTurnSpeedPointerSave, 0x417005, 0x417007, 255),
    G_ARG(SetTurnCoordinatorGaugeTurnSpeedPointer, 0x417008, 0xFFFFCDEF),
    G_ARG(SetTurnCoordinatorGaugeTurnCoordinatorPointer, 0x417009, 0xFFFFCDEF),
    G_ARG(SetHeadingIndicatorGaugeMode, 0x418002, 0xEF),
    G_ARG(SetHeadingIndicatorGaugeBacklight, 0x418001, 0xEF),
    G_POINT_CONST(HeadingIndicatorGaugeCalibrateBackLight, 0x418005, 0x418006, 0),
    G_POINT_CONST(HeadingIndicatorGaugeCalibrateBackLightSave, 0x418005, 0x418006, 255),
    G_SEND(HeadingIndicatorGaugeEnterUpdataMode, 0x418003, 0),
    G_ENTER(HeadingIndicatorGaugeEnterCalibrateMode, 0x418004),
    G_QUIT(HeadingIndicatorGaugeQuitCalibrateMode, 0x418004),
    G_SEND(HeadingIndicatorGaugeResetCalibrateResponse, 0x418005, 0),
    G_WAIT_CLEARED(WaitHeadingIndicatorGaugeResetCalibrateResponseSuccess, 1017),
    G_WAIT_SET(WaitHeadingIndicatorGaugeCalibrateResponseSuccess, 1017),
    G_POINT(CalibrateHeadingIndicatorGaugeHeadingGyroPointer, 0x418005, 0x418007, 0xEF),
    G_POINT_CONST(CalibrateHeadingIndicatorGaugeHeadingGyroPointerSave, 0x418005, 0x418007, 255),
    G_POINT(CalibrateHeadingIndicatorGaugeAutoPilotHeadingBugPointer, 0x418005, 0x418008, 0xEF),
    G_POINT_CONST(CalibrateHeadingIndicatorGaugeAutoPilotHeadingBugPointerSave, 0x418005, 0x418008, 255),
    G_ARG(SetHeadingIndicatorGaugeHeadingGyroPointer, 0x418009, 0xCDEF),
    G_ARG(SetHeadingIndicatorGaugeAutoPilotHeadingBugPointer, 0x41800A, 0xCDEF),
    G_ARG(SetVor1IndicatorGaugeMode, 0x419002, 0xEF),
    G_ARG(SetVor1IndicatorGaugeBacklight, 0x419001, 0xEF),
    G_POINT_CONST(Vor1IndicatorGaugeCalibrateBackLight, 0x419005, 0x419006, 0),
    G_POINT_CONST(Vor1IndicatorGaugeCalibrateBackLightSave, 0x419005, 0x419006, 255),
    G_SEND(Vor1IndicatorGaugeEnterUpdataMode, 0x419003, 0),
    G_ENTER(Vor1IndicatorGaugeEnterCalibrateMode, 0x419004),
    G_QUIT(Vor1IndicatorGaugeQuitCalibrateMode, 0x419004),
    G_SEND(Vor1IndicatorGaugeResetCalibrateResponse, 0x419005, 0),
    G_WAIT_CLEARED(WaitVor1IndicatorGaugeResetCalibrateResponseSuccess, 1018),
    G_WAIT_SET(WaitVor1IndicatorGaugeCalibrateResponseSuccess, 1018),
    G_POINT(CalibrateVor1IndicatorGaugeStatusPointer, 0x419005, 0x41900A, 0xEF),
    G_POINT_CONST(CalibrateVor1IndicatorGaugeStatusPointerSave, 0x419005, 0x41900A, 255),
    G_POINT(CalibrateVor1IndicatorGaugeNavPointer, 0x419005, 0x419007, 0xEF),
    G_POINT_CONST(CalibrateVor1IndicatorGaugeNavPointerSave, 0x419005, 0x419007, 255),
    G_POINT(CalibrateVor1IndicatorGaugeGsPointer, 0x419005, 0x419008, 0xEF),
    G_POINT_CONST(CalibrateVor1IndicatorGaugeGsPointerSave, 0x419005, 0x419008, 255),
    G_POINT(CalibrateVor1IndicatorGaugePotential, 0x419005, 0x419009, 0xEF),
    G_POINT_CONST(CalibrateVor1IndicatorGaugePotentialSave, 0x419005, 0x419009, 255),
    G_ARG(SetVor1IndicatorGaugeNavPointer, 0x41900B, 0xCDEF),
    G_ARG(SetVor1IndicatorGaugeGsPointer, 0x41900C, 0xCDEF),
    G_ARG(SetVor1IndicatorGaugeStatus, 0x41900D, 0xEF),
    G_ARG(SetVor1IndicatorGaugeStatusPointer, 0x41900E, 0xCDEF),
    G_ARG(SetVor2IndicatorGaugeMode, 0x41A002, 0xEF),
    G_ARG(SetVor2IndicatorGaugeBacklight, 0x41A001, 0xEF),
    G_POINT_CONST(Vor2IndicatorGaugeCalibrateBackLight, 0x41A005, 0x41A006, 0),
    G_POINT_CONST(Vor2IndicatorGaugeCalibrateBackLightSave, 0x41A005, 0x41A006, 255),
    G_SEND(Vor2IndicatorGaugeEnterUpdataMode, 0x41A003, 0),
    G_ENTER(Vor2IndicatorGaugeEnterCalibrateMode, 0x41A004),
    G_QUIT(Vor2IndicatorGaugeQuitCalibrateMode, 0x41A004),
    G_SEND(Vor2IndicatorGaugeResetCalibrateResponse, 0x41A005, 0),
    G_WAIT_CLEARED(WaitVor2IndicatorGaugeResetCalibrateResponseSuccess, 1019),
    G_WAIT_SET(WaitVor2IndicatorGaugeCalibrateResponseSuccess, 1019),
    G_POINT(CalibrateVor2IndicatorGaugeStatusPointer, 0x41A005, 0x41A009, 0xEF),
    G_POINT_CONST(CalibrateVor2IndicatorGaugeStatusPointerSave, 0x41A005, 0x41A009, 255),
    G_POINT(CalibrateVor2IndicatorGaugeNavPointer, 0x41A005, 0x41A007, 0xEF),
    G_POINT_CONST(CalibrateVor2IndicatorGaugeNavPointerSave, 0x41A005, 0x41A007, 255),
    G_POINT(CalibrateVor2IndicatorGaugePotential, 0x41A005, 0x41A008, 0xEF),
    G_POINT_CONST(CalibrateVor2IndicatorGaugePotentialSave, 0x41A005, 0x41A008, 255),
    G_ARG(SetVor2IndicatorGaugeNavPointer, 0x41A00A, 0xCDEF),
    G_ARG(SetVor2IndicatorGaugeStatus, 0x41A00B, 0xEF),
    G_ARG(SetVor2IndicatorGaugeStatusPointer, 0x41A00C, 0xCDEF),
    G_ARG(SetAdfIndicatorGaugeMode, 0x41B002, 0xEF),
    G_ARG(SetAdfIndicatorGaugeBacklight, 0x41B001, 0xEF),
    G_POINT_CONST(AdfIndicatorGaugeCalibrateBackLight, 0x41B005, 0x41B006, 0),
    G_POINT_CONST(AdfIndicatorGaugeCalibrateBackLightSave, 0x41B005, 0x41B006, 255),
    G_SEND(AdfIndicatorGaugeEnterUpdataMode, 0x41B003, 0),
    G_ENTER(AdfIndicatorGaugeEnterCalibrateMode, 0x41B004),
    G_QUIT(AdfIndicatorGaugeQuitCalibrateMode, 0x41B004),
    G_SEND(AdfIndicatorGaugeResetCalibrateResponse, 0x41B005, 0),
    G_WAIT_CLEARED(WaitAdfIndicatorGaugeResetCalibrateResponseSuccess, 1020),
    G_WAIT_SET(WaitAdfIndicatorGaugeCalibrateResponseSuccess, 1020),
    G_POINT(CalibrateAdfIndicatorGaugePointer, 0x41B005, 0x41B007, 0xEF),
    G_POINT_CONST(CalibrateAdfIndicatorGaugePointerSave, 0x41B005, 0x41B007, 255),
    G_POINT(CalibrateAdfIndicatorGaugePotential, 0x41B005, 0x41B008, 0xEF),
    G_POINT_CONST(CalibrateAdfIndicatorGaugePotentialSave, 0x41B005, 0x41B008, 255),
    G_ARG(SetAdfIndicatorGaugePointer, 0x41B009, 0xCDEF),
    G_ARG(SetVerticalSpeedGaugeMode, 0x41C002, 0xEF),
    G_ARG(SetVerticalSpeedGaugeBacklight, 0x41C001, 0xEF),
    G_POINT_CONST(VerticalSpeedGaugeCalibrateBackLight, 0x41C005, 0x41C006, 0),
    G_POINT_CONST(VerticalSpeedGaugeCalibrateBackLightSave, 0x41C005, 0x41C006, 255),
    G_SEND(VerticalSpeedGaugeEnterUpdataMode, 0x41C003, 0),
    G_ENTER(VerticalSpeedGaugeEnterCalibrateMode, 0x41C004),
    G_QUIT(VerticalSpeedGaugeQuitCalibrateMode, 0x41C004),
    G_SEND(VerticalSpeedGaugeResetCalibrateResponse, 0x41C005, 0),
    G_WAIT_CLEARED(WaitVerticalSpeedGaugeResetCalibrateResponseSuccess, 1021),
    G_WAIT_SET(WaitVerticalSpeedGaugeCalibrateResponseSuccess, 1021),
    G_POINT(CalibrateVerticalSpeedGaugePointer, 0x41C005, 0x41C007, 0xEF),
    G_POINT_CONST(CalibrateVerticalSpeedGaugePointerSave, 0x41C005, 0x41C007, 255),
    G_ARG(SetVerticalSpeedGaugePointer, 0x41C008, 0xCDEF),
    G_ARG(SetTachmeterGaugeMode, 0x41D002, 0xEF),
    G_ARG(SetTachmeterGaugeBacklight, 0x41D001, 0xEF),
    G_POINT_CONST(TachmeterGaugeCalibrateBackLight, 0x41D005, 0x41D006, 0),
    G_POINT_CONST(TachmeterGaugeCalibrateBackLightSave, 0x41D005, 0x41D006, 255),
    G_SEND(TachmeterGaugeEnterUpdataMode, 0x41D003, 0),
    G_ENTER(TachmeterGaugeEnterCalibrateMode, 0x41D004),
    G_QUIT(TachmeterGaugeQuitCalibrateMode, 0x41D004),
    G_SEND(TachmeterGaugeResetCalibrateResponse, 0x41D005, 0),
    G_WAIT_CLEARED(WaitTachmeterGaugeResetCalibrateResponseSuccess, 1022),
    G_WAIT_SET(WaitTachmeterGaugeCalibrateResponseSuccess, 1022),
    G_POINT(CalibrateTachmeterGaugePointer, 0x41D005, 0x41D007, 0xEF),
    G_POINT_CONST(CalibrateTachmeterGaugePointerSave, 0x41D005, 0x41D007, 255),
    G_ARG(SetTachmeterGaugePointer, 0x41D008, 0xCDEF),
    G_ARG(SetTachmeterGaugeTime, 0x41D009, 0x89ABCDEF),
    // Radio stack and warning panel command exports
    G_ARG(SetKma26RadioMode, 0x41E002, 0xEF),
    G_ARG(SetKma26RadioBacklight, 0x41E001, 0xEF),
    G_POINT_CONST(Kma26RadioCalibrateBackLight, 0x41E005, 0x41E006, 0),
    G_POINT_CONST(Kma26RadioCalibrateBackLightSave, 0x41E005, 0x41E006, 255),
    G_SEND(Kma26RadioEnterUpdataMode, 0x41E003, 0),
    G_ENTER(Kma26RadioEnterCalibrateMode, 0x41E004),
    G_QUIT(Kma26RadioQuitCalibrateMode, 0x41E004),
    G_SEND(Kma26RadioResetCalibrateResponse, 0x41E005, 0),
    G_WAIT_CLEARED(WaitKma26RadioResetCalibrateResponseSuccess, 1023),
    G_WAIT_SET(WaitKma26RadioCalibrateResponseSuccess, 1023),
    G_ARG(SetKma26RadioLedStatus, 0x41E007, 0xCDEF),
    G_ARG(SetKx155aRadioMode, 0x41F002, 0xEF),
    G_ARG(SetKx155aRadioBacklight, 0x41F001, 0xEF),
    G_POINT_CONST(Kx155aRadioCalibrateBackLight, 0x41F005, 0x41F006, 0),
    G_POINT_CONST(Kx155aRadioCalibrateBackLightSave, 0x41F005, 0x41F006, 255),
    G_SEND(Kx155aRadioEnterUpdataMode, 0x41F003, 0),
    G_ENTER(Kx155aRadioEnterCalibrateMode, 0x41F004),
    G_QUIT(Kx155aRadioQuitCalibrateMode, 0x41F004),
    G_SEND(Kx155aRadioResetCalibrateResponse, 0x41F005, 0),
    G_WAIT_CLEARED(WaitKx155aRadioResetCalibrateResponseSuccess, 1024),
    G_WAIT_SET(WaitKx155aRadioCalibrateResponseSuccess, 1024),
    G_ARG(SetKx155aRadioLcdStatus, 0x41F007, 0xEF),
    G_ARG(SetKx155aRadio2Mode, 0x420002, 0xEF),
    G_ARG(SetKx155aRadio2Backlight, 0x420001, 0xEF),
    G_POINT_CONST(Kx155aRadio2CalibrateBackLight, 0x420005, 0x420006, 0),
    G_POINT_CONST(Kx155aRadio2CalibrateBackLightSave, 0x420005, 0x420006, 255),
    G_SEND(Kx155aRadio2EnterUpdataMode, 0x420003, 0),
    G_ENTER(Kx155aRadio2EnterCalibrateMode, 0x420004),
    G_QUIT(Kx155aRadio2QuitCalibrateMode, 0x420004),
    G_SEND(Kx155aRadio2ResetCalibrateResponse, 0x420005, 0),
    G_WAIT_CLEARED(WaitKx155aRadio2ResetCalibrateResponseSuccess, 1025),
    G_WAIT_SET(WaitKx155aRadio2CalibrateResponseSuccess, 1025),
    G_ARG(SetKx155aRadio2LcdStatus, 0x420007, 0xEF),
    G_ARG(SetKr87RadioMode, 0x421002, 0xEF),
    G_ARG(SetKr87RadioBacklight, 0x421001, 0xEF),
    G_POINT_CONST(Kr87RadioCalibrateBackLight, 0x421005, 0x421006, 0),
    G_POINT_CONST(Kr87RadioCalibrateBackLightSave, 0x421005, 0x421006, 255),
    G_SEND(Kr87RadioEnterUpdataMode, 0x421003, 0),
    G_ENTER(Kr87RadioEnterCalibrateMode, 0x421004),
    G_QUIT(Kr87RadioQuitCalibrateMode, 0x421004),
    G_SEND(Kr87RadioResetCalibrateResponse, 0x421005, 0),
    G_WAIT_CLEARED(WaitKr87RadioResetCalibrateResponseSuccess, 1026),
    G_WAIT_SET(WaitKr87RadioCalibrateResponseSuccess, 1026),
    G_ARG(SetKr87RadioLcdStatus, 0x421007, 0xEF),
    G_ARG(SetKt76cRadioMode, 0x422002, 0xEF),
    G_ARG(SetKt76cRadioBacklight, 0x422001, 0xEF),
    G_POINT_CONST(Kt76cRadioCalibrateBackLight, 0x422005, 0x422006, 0),
    G_POINT_CONST(Kt76cRadioCalibrateBackLightSave, 0x422005, 0x422006, 255),
    G_SEND(Kt76cRadioEnterUpdataMode, 0x422003, 0),
    G_ENTER(Kt76cRadioEnterCalibrateMode, 0x422004),
    G_QUIT(Kt76cRadioQuitCalibrateMode, 0x422004),
    G_SEND(Kt76cRadioResetCalibrateResponse, 0x422005, 0),
    G_WAIT_CLEARED(WaitKt76cRadioResetCalibrateResponseSuccess, 1027),
    G_WAIT_SET(WaitKt76cRadioCalibrateResponseSuccess, 1027),
    G_ARG(SetKt76cRadioLcdStatus, 0x422007, 0xEF),
    G_ARG(SetKap140RadioMode, 0x423002, 0xEF),
    G_ARG(SetKap140RadioBacklight, 0x423001, 0xEF),
    G_POINT_CONST(Kap140RadioCalibrateBackLight, 0x423005, 0x423006, 0),
    G_POINT_CONST(Kap140RadioCalibrateBackLightSave, 0x423005, 0x423006, 255),
    G_SEND(Kap140RadioEnterUpdataMode, 0x423003, 0),
    G_ENTER(Kap140RadioEnterCalibrateMode, 0x423004),
    G_QUIT(Kap140RadioQuitCalibrateMode, 0x423004),
    G_SEND(Kap140RadioResetCalibrateResponse, 0x423005, 0),
    G_WAIT_CLEARED(WaitKap140RadioResetCalibrateResponseSuccess, 1028),
    G_WAIT_SET(WaitKap140RadioCalibrateResponseSuccess, 1028),
    G_ARG(SetKap140RadioLcdStatus, 0x423007, 0xEF),
    G_ARG(SetKn62aRadioMode, 0x424002, 0xEF),
    G_ARG(SetKn62aRadioBacklight, 0x424001, 0xEF),
    G_POINT_CONST(Kn62aRadioCalibrateBackLight, 0x424005, 0x424006, 0),
    G_POINT_CONST(Kn62aRadioCalibrateBackLightSave, 0x424005, 0x424006, 255),
    G_SEND(Kn62aRadioEnterUpdataMode, 0x424003, 0),
    G_ENTER(Kn62aRadioEnterCalibrateMode, 0x424004),
    G_QUIT(Kn62aRadioQuitCalibrateMode, 0x424004),
    G_SEND(Kn62aRadioResetCalibrateResponse, 0x424005, 0),
    G_WAIT_CLEARED(WaitKn62aRadioResetCalibrateResponseSuccess, 1029),
    G_WAIT_SET(WaitKn62aRadioCalibrateResponseSuccess, 1029),
    G_ARG(SetKn62aRadioLcdStatus, 0x424007, 0xEF),
    G_ARG(SetWarnPanelMode, 0x425002, 0xEF),
    G_SEND(WarnPanelEnterUpdataMode, 0x425003, 0),
    G_ARG(SetWarnPanelLedStatus, 0x425007, 0xCDEF),
    // C172 console command exports
    G_ARG(SetConsoleMode, 0x411002, 0xEF),
    G_ARG(SetConsoleBacklight, 0x411001, 0xEF),
    G_SEND(ConsoleEnterUpdataMode, 0x411003, 0),
    G_ENTER(ConsoleEnterCalibrateMode, 0x411004),
    G_QUIT(ConsoleQuitCalibrateMode, 0x411004),
    G_SEND(ConsoleResetCalibrateResponse, 0x411005, 0),
    G_WAIT_CLEARED(WaitConsoleResetCalibrateResponseSuccess, 1034),
    G_WAIT_SET(WaitConsoleCalibrateResponseSuccess, 1034),
    G_ARG(SetConsoleFlaps, 0x41100B, 0xCDEF),
    G_ARG(SetConsolePos, 0x411011, 0xCDEF),
    G_ARG(SetConsoleMotorEnable, 0x411012, 0x89ABCDEF),
    G_ARG(SetConsoleBacklightColorTemperature, 0x411013, 0xEF),
    G_SEND(SaveConsoleBacklightColorTemperature, 0x411014, 0),
    G_ARG(SetConsoleLandingGearIndicator, 0x411018, 0xEF),
    G_ARG(ConsoleSetTrimWheelControlTime, 0x411017, 0xCDEF),
    G_ARG(ConsoleSetAileronTrimPercent, 0x411019, 0xEF),
    G_ARG(ConsoleSetRudderTrimPercent, 0x41101A, 0xEF),
    G_ARG(ConsoleSetRudderValuePercent, 0x41101B, 0xEF),
    G_POINT_CONST(ConsoleCalibrateThrottleMin, 0x411005, 0x411007, 0),
    G_POINT_CONST(ConsoleCalibrateThrottleMax, 0x411005, 0x411007, 1),
    G_POINT_CONST(ConsoleCalibrateThrottleSave, 0x411005, 0x411007, 255),
    G_POINT_CONST(ConsoleCalibrateMixtureMin, 0x411005, 0x411008, 0),
    G_POINT_CONST(ConsoleCalibrateMixtureMax, 0x411005, 0x411008, 1),
    G_POINT_CONST(ConsoleCalibrateMixtureSave, 0x411005, 0x411008, 255),
    G_POINT_CONST(ConsoleCalibrateFlapsUp, 0x411005, 0x411009, 0),
    G_POINT_CONST(ConsolelCalibrateFlapsFull, 0x411005, 0x411009, 1),
    G_POINT_CONST(ConsoleCalibrateFlaps10, 0x411005, 0x411009, 2),
    G_POINT_CONST(ConsoleCalibrateFlaps20, 0x411005, 0x411009, 3),
    G_POINT_CONST(ConsoleCalibrateFlapsSave, 0x411005, 0x411009, 255),
    G_POINT_CONST(ConsoleCalibrateFlapsPointerUp, 0x411005, 0x41100A, 0),
    G_POINT_CONST(ConsoleCalibrateFlapsPointerFull, 0x411005, 0x41100A, 1),
    G_POINT_CONST(ConsoleCalibrateFlapsPointerSave, 0x411005, 0x41100A, 255),
    G_POINT_CONST(ConsoleCalibrateElevatorsMin, 0x411005, 0x41100C, 0),
    G_POINT_CONST(ConsoleCalibrateElevatorsMax, 0x411005, 0x41100C, 1),
    G_POINT_CONST(ConsoleCalibrateElevatorsCenterNoneLow, 0x411005, 0x41100C, 2),
    G_POINT_CONST(ConsoleCalibrateElevatorsCenterNoneHigh, 0x411005, 0x41100C, 3),
    G_POINT_CONST(ConsoleCalibrateElevatorsSave, 0x411005, 0x41100C, 255),
    G_POINT_CONST(ConsoleCalibrateAileronsMin, 0x411005, 0x41100D, 0),
    G_POINT_CONST(ConsoleCalibrateAileronsMax, 0x411005, 0x41100D, 1),
    G_POINT_CONST(ConsoleCalibrateAileronsCenterNoneLow, 0x411005, 0x41100D, 2),
    G_POINT_CONST(ConsoleCalibrateAileronsCenterNoneHigh, 0x411005, 0x41100D, 3),
    G_POINT_CONST(ConsoleCalibrateAileronsSave, 0x411005, 0x41100D, 255),
    G_POINT_CONST(ConsoleCalibrateRudderMin, 0x411005, 0x41100E, 0),
    G_POINT_CONST(ConsoleCalibrateRudderMax, 0x411005, 0x41100E, 1),
    G_POINT_CONST(ConsoleCalibrateRudderCenterNoneLow, 0x411005, 0x41100E, 2),
    G_POINT_CONST(ConsoleCalibrateRudderCenterNoneHight, 0x411005, 0x41100E, 3),
    G_POINT_CONST(ConsoleCalibrateRudderSave, 0x411005, 0x41100E, 255),
    G_POINT_CONST(ConsoleCalibrateLeftBrakeMin, 0x411005, 0x41100F, 0),
    G_POINT_CONST(ConsoleCalibrateLeftBrakeMax, 0x411005, 0x41100F, 1),
    G_POINT_CONST(ConsoleCalibrateLeftBrakeSave, 0x411005, 0x41100F, 255),
    G_POINT_CONST(ConsoleCalibrateRightBrakeMin, 0x411005, 0x411010, 0),
    G_POINT_CONST(ConsoleCalibrateRightBrakeMax, 0x411005, 0x411010, 1),
    G_POINT_CONST(ConsoleCalibrateRightBrakeSave, 0x411005, 0x411010, 255),
    // Bell 206 control command exports
    G_ARG(SetBell206YokeMode, 0x426001, 0xEF),
    G_SEND(Bell206YokeEnterUpdataMode, 0x426002, 0),
    G_ENTER(Bell206YokeEnterCalibrateMode, 0x426003),
    G_QUIT(Bell206YokeQuitCalibrateMode, 0x426003),
    G_SEND(Bell206YokeResetCalibrateResponse, 0x426004, 0),
    G_WAIT_CLEARED(WaitBell206YokeResetCalibrateResponseSuccess, 1031),
    G_WAIT_SET(WaitBell206YokeCalibrateResponseSuccess, 1031),
    // Cyclic: elevators (pitch) on item 005, aileron (roll) on 006.
    G_POINT(CalibrateBell206YokeElevators, 0x426004, 0x426005, 0xEF),
    G_POINT_CONST(CalibrateBell206YokeElevatorsSave, 0x426004, 0x426005, 255),
    G_POINT(CalibrateBell206YokeAileron, 0x426004, 0x426006, 0xEF),
    G_POINT_CONST(CalibrateBell206YokeAileronSave, 0x426004, 0x426006, 255),
    G_ARG(SetBell206RudderMode, 0x427001, 0xEF),
    G_SEND(Bell206RudderEnterUpdataMode, 0x427002, 0),
    G_ENTER(Bell206RudderEnterCalibrateMode, 0x427003),
    G_QUIT(Bell206RudderQuitCalibrateMode, 0x427003),
    G_SEND(Bell206RudderResetCalibrateResponse, 0x427004, 0),
    G_WAIT_CLEARED(WaitBell206RudderResetCalibrateResponseSuccess, 1032),
    G_WAIT_SET(WaitBell206RudderCalibrateResponseSuccess, 1032),
    G_POINT(CalibrateBell206Rudder, 0x427004, 0x427005, 0xEF),
    G_POINT_CONST(CalibrateBell206RudderSave, 0x427004, 0x427005, 255),
    G_ARG(SetBell206PitchLeverMode, 0x428001, 0xEF),
    G_SEND(Bell206PitchLeverEnterUpdataMode, 0x428002, 0),
    G_ENTER(Bell206PitchLeverEnterCalibrateMode, 0x428003),
    G_QUIT(Bell206PitchLeverQuitCalibrateMode, 0x428003),
    G_SEND(Bell206PitchLeverResetCalibrateResponse, 0x428004, 0),
    G_WAIT_CLEARED(WaitBell206PitchLeverResetCalibrateResponseSuccess, 1033),
    G_WAIT_SET(WaitBell206PitchLeverCalibrateResponseSuccess, 1033),
    G_POINT(CalibrateBell206PitchLeverThrottle, 0x428004, 0x428005, 0xEF),
    G_POINT_CONST(CalibrateBell206PitchLeverThrottleSave, 0x428004, 0x428005, 255),
    G_POINT(CalibrateBell206PitchLeverPropPitch, 0x428004, 0x428006, 0xEF),
    G_POINT_CONST(CalibrateBell206PitchLeverPropPitchSave, 0x428004, 0x428006, 255),
    // Fault, electrical-model, power, ELT and simulator-control exports
    G_GET(GetUseElecModel, 1, 1),
    G_GET_INTO(GetFaultData, uint16_t),
    G_GET_INTO(GetPowerData, uint8_t),
    G_GET(GetArtexEltSwitch, 0, 0),
    G_GET(GetEltHobbsDevice, 0, 0),
    G_GET(GetP3DPauseStatus, 0, 0),
    G_ARG(SetUseElecModel, 0x305001, 0x89ABCDEF),
    G_SEND(ClearALLFault, 0x304001, 0),
    G_ARG(SetAlternatorFault, 0x304002, 0x89ABCDEF),
    G_ARG(SetBus1FuseFault, 0x304003, 0x89ABCDEF),
    G_ARG(SetBus2FuseFault, 0x304004, 0x89ABCDEF),
    G_ARG(SetHobbsFault, 0x304005, 0x89ABCDEF),
    G_ARG(SetAutopilotAudioPWRFault, 0x304006, 0x89ABCDEF),
    G_ARG(SetEltPWRFault, 0x304007, 0x89ABCDEF),
    G_ARG(SetMagnetoFault, 0x304008, 0x89ABCDEF),
    G_ARG(SetBatteryFault, 0x304009, 0x89ABCDEF),
    G_ARG(SetStandbyBatteryFault, 0x30400A, 0x89ABCDEF),
    G_ARG(SetWarnSysPWRFault, 0x30400B, 0x89ABCDEF),
    G_ARG(SetP3DPauseStatus, 0x100005, 0x89ABCDEF),
    G_SEND(SetP3DReload, 0x100006, 0),
    G_SEND(SetSimulatorShutdown, 0x100007, 0),
    G_SEND(SetSimulatorRestart, 0x100008, 0),
    G_ARG(SetSimulatorAircraftModel, 0x100009, 0xEF),
    // Maximum backlight, triangle LED, backlight calibration and trim-time exports
    G_ARG(SetPFDMaxBacklight, 0x401008, 0xEF),
    G_SEND(SavePFDMaxBacklight, 0x401009, 0),
    G_ARG(SetMFDMaxBacklight, 0x402008, 0xEF),
    G_SEND(SaveMFDMaxBacklight, 0x402009, 0),
    G_ARG(SetAudioMaxBacklight, 0x403005, 0xEF),
    G_SEND(SaveAudioMaxBacklight, 0x403006, 0),
    G_ARG(SetAudioTriangleLedBrightness, 0x403007, 0xEF),
    G_SEND(SaveAudioTriangleLedBrightness, 0x403008, 0),
    G_POINT_CONST(SwitchPanelCalibrateBackLight, 0x404005, 0x404006, 0),
    G_POINT_CONST(SwitchPanelCalibrateBackLightSave, 0x404005, 0x404006, 255),
    G_POINT_CONST(ThrottlePanelCalibrateBackLight, 0x405005, 0x40500A, 0),
    G_POINT_CONST(ThrottlePanelCalibrateBackLightSave, 0x405005, 0x40500A, 255),
    G_POINT_CONST(BreakerPanelCalibrateBackLight, 0x406005, 0x406006, 0),
    G_POINT_CONST(BreakerPanelCalibrateBackLightSave, 0x406005, 0x406006, 255),
    G_POINT_CONST(TrimCalibrateBackLight, 0x409005, 0x409007, 0),
    G_POINT_CONST(TrimCalibrateBackLightSave, 0x409005, 0x409007, 255),
    G_POINT_CONST(AirspeedGaugeCalibrateBackLight, 0x40D005, 0x40D007, 0),
    G_POINT_CONST(AirspeedGaugeCalibrateBackLightSave, 0x40D005, 0x40D007, 255),
    G_POINT_CONST(AltimeterGaugeCalibrateBackLight, 0x40E005, 0x40E00A, 0),
    G_POINT_CONST(AltimeterGaugeCalibrateBackLightSave, 0x40E005, 0x40E00A, 255),
    G_POINT_CONST(AttitudeGaugeCalibrateBackLight, 0x40F005, 0x40F008, 0),
    G_POINT_CONST(AttitudeGaugeCalibrateBackLightSave, 0x40F005, 0x40F008, 255),
    G_POINT_CONST(CompassGaugeCalibrateBackLight, 0x410005, 0x410007, 0),
    G_POINT_CONST(CompassGaugeCalibrateBackLightSave, 0x410005, 0x410007, 255),
    G_POINT_CONST(ConsoleGaugeCalibrateBackLight, 0x411005, 0x411006, 0),
    G_POINT_CONST(ConsoleGaugeCalibrateBackLightSave, 0x411005, 0x411006, 255),
    G_ARG(TrimSetTrimWheelControlTime, 0x409010, 0xCDEF),
    // DA40NG and DA42NG cockpit command exports
    G_ARG(SetDA40NGMode, 0x429001, 0xEF),
    G_SEND(DA40NGEnterUpdataMode, 0x429002, 0),
    G_ENTER(DA40NGEnterCalibrateMode, 0x429003),
    G_QUIT(DA40NGQuitCalibrateMode, 0x429003),
    G_SEND(DA40NGResetCalibrateResponse, 0x429004, 0),
    G_WAIT_CLEARED(WaitDA40NGResetCalibrateResponseSuccess, 1038),
    G_WAIT_SET(WaitDA40NGCalibrateResponseSuccess, 1038),
    G_ARG(SetDA40NGFloodLight, 0x429005, 0xEF),
    G_ARG(SetDA40NGEltLed, 0x429006, 0x89ABCDEF),
    G_ARG(SetDA40NGHobbs, 0x429007, 0x89ABCDEF),
    G_ARG(SetDA40NGFlapsLed, 0x429008, 0xEF),
    G_POINT(CalibrateDA40NGFloodLight, 0x429004, 0x429009, 0xEF),
    G_POINT_CONST(CalibrateDA40NGFloodLightSave, 0x429004, 0x429009, 255),
    G_POINT(CalibrateDA40NGFuelSelector, 0x429004, 0x42900A, 0xEF),
    G_POINT_CONST(CalibrateDA40NGFuelSelectorSave, 0x429004, 0x42900A, 255),
    G_POINT(CalibrateDA40NGPitchElevators, 0x429004, 0x42900B, 0xEF),
    G_POINT_CONST(CalibrateDA40NGPitchElevatorsSave, 0x429004, 0x42900B, 255),
    G_POINT(CalibrateDA40NGRollAilerons, 0x429004, 0x42900C, 0xEF),
    G_POINT_CONST(CalibrateDA40NGRollAileronsSave, 0x429004, 0x42900C, 255),
    G_POINT(CalibrateDA40NGRudder, 0x429004, 0x42900D, 0xEF),
    G_POINT_CONST(CalibrateDA40NGRudderSave, 0x429004, 0x42900D, 255),
    G_POINT(CalibrateDA40NGRudderBrakeLeft, 0x429004, 0x42900E, 0xEF),
    G_POINT_CONST(CalibrateDA40NGRudderBrakeLeftSave, 0x429004, 0x42900E, 255),
    G_POINT(CalibrateDA40NGRudderBrakeRight, 0x429004, 0x42900F, 0xEF),
    G_POINT_CONST(CalibrateDA40NGRudderBrakeRightSave, 0x429004, 0x42900F, 255),
    G_POINT(CalibrateDA40NGRudderTrim, 0x429004, 0x429010, 0xEF),
    G_POINT_CONST(CalibrateDA40NGRudderTrimSave, 0x429004, 0x429010, 255),
    G_POINT(CalibrateDA40NGThrottle, 0x429004, 0x429011, 0xEF),
    G_POINT_CONST(CalibrateDA40NGThrottleSave, 0x429004, 0x429011, 255),
    G_ARG(SetDA42NGMode, 0x42A001, 0xEF),
    G_SEND(DA42NGEnterUpdataMode, 0x42A002, 0),
    G_ENTER(DA42NGEnterCalibrateMode, 0x42A003),
    G_QUIT(DA42NGQuitCalibrateMode, 0x42A003),
    G_SEND(DA42NGResetCalibrateResponse, 0x42A004, 0),
    G_WAIT_CLEARED(WaitDA42NGResetCalibrateResponseSuccess, 1039),
    G_WAIT_SET(WaitDA42NGCalibrateResponseSuccess, 1039),
    G_ARG(SetDA42NGFloodLight, 0x42A005, 0xEF),
    G_ARG(SetDA42NGEltLed, 0x42A006, 0x89ABCDEF),
    G_ARG(SetDA42NGHobbs, 0x42A007, 0x89ABCDEF),
    G_ARG(SetDA42NGDeIceLed, 0x42A008, 0xEF),
    G_ARG(SetDA42NGFlapsLed, 0x42A009, 0xEF),
    G_ARG(SetDA42NGLandingGearLed, 0x42A00A, 0xEF),
    G_UNSUPPORTED(SetDA42NGTrimPos),
    G_UNSUPPORTED(SetDA42NGTrimControlTime),
    G_UNSUPPORTED(SetDA42NGTrimMotorEnable),
    G_POINT(CalibrateDA42NGFloodLight, 0x42A004, 0x42A00E, 0xEF),
    G_POINT_CONST(CalibrateDA42NGFloodLightSave, 0x42A004, 0x42A00E, 255),
    G_POINT(CalibrateDA42NGLhFuelSelector, 0x42A004, 0x42A00F, 0xEF),
    G_POINT_CONST(CalibrateDA42NGLhFuelSelectorSave, 0x42A004, 0x42A00F, 255),
    G_POINT(CalibrateDA42NGRhFuelSelector, 0x42A004, 0x42A010, 0xEF),
    G_POINT_CONST(CalibrateDA42NGRhFuelSelectorSave, 0x42A004, 0x42A010, 255),
    G_POINT(CalibrateDA42NGPitchElevators, 0x42A004, 0x42A011, 0xEF),
    G_POINT_CONST(CalibrateDA42NGPitchElevatorsSave, 0x42A004, 0x42A011, 255),
    G_POINT(CalibrateDA42NGRollAilerons, 0x42A004, 0x42A012, 0xEF),
    G_POINT_CONST(CalibrateDA42NGRollAileronsSave, 0x42A004, 0x42A012, 255),
    G_POINT(CalibrateDA42NGRudder, 0x42A004, 0x42A013, 0xEF),
    G_POINT_CONST(CalibrateDA42NGRudderSave, 0x42A004, 0x42A013, 255),
    G_POINT(CalibrateDA42NGRudderBrakeLeft, 0x42A004, 0x42A014, 0xEF),
    G_POINT_CONST(CalibrateDA42NGRudderBrakeLeftSave, 0x42A004, 0x42A014, 255),
    G_POINT(CalibrateDA42NGRudderBrakeRight, 0x42A004, 0x42A015, 0xEF),
    G_POINT_CONST(CalibrateDA42NGRudderBrakeRightSave, 0x42A004, 0x42A015, 255),
    G_POINT(CalibrateDA42NGRudderTrim, 0x42A004, 0x42A016, 0xEF),
    G_POINT_CONST(CalibrateDA42NGRudderTrimSave, 0x42A004, 0x42A016, 255),
    G_POINT(CalibrateDA42NGLhThrottle, 0x42A004, 0x42A017, 0xEF),
    G_POINT_CONST(CalibrateDA42NGLhThrottleSave, 0x42A004, 0x42A017, 255),
    G_POINT(CalibrateDA42NGRhThrottle, 0x42A004, 0x42A018, 0xEF),
    G_POINT_CONST(CalibrateDA42NGRhThrottleSave, 0x42A004, 0x42A018, 255),

};

// The tests read the rows through this function. The vector is built on the first call and lives
// until the program ends, so references to rows, and the name pointers taken from them, stay valid
// throughout a test.
const std::vector<GoldenRow>& Table() {
  static const std::vector<GoldenRow> table(std::begin(kTable), std::end(kTable));
  return table;
}

// Every row of the library's export table, by name.
std::set<std::string> RowNames() {
  // A set, since only the presence of a name counts; neither the order of the rows nor a repeated
  // name affects the comparison.
  std::set<std::string> names;
// Keeps the first argument of a row as a string and drops the rest. Being variadic, it fits row
// kinds with different numbers of arguments, and because the arguments are dropped unread, types
// and codes in them need no meaning here.
#define N(name, ...) names.insert(#name);
// Each row macro is made another name for N, so a row such as HLMK_ROW_SEND(a, b) expands to N(a,
// b) and becomes one insert statement when the row file is included below. A kind of row added to
// that file needs a line of its own here.
#define HLMK_ROW_SEND N
#define HLMK_ROW_SEND_CONST N
#define HLMK_ROW_SEND_U8 N
#define HLMK_ROW_SEND_U16 N
#define HLMK_ROW_SEND_S16 N
#define HLMK_ROW_SEND_U32 N
// A single export name, although its golden row makes two calls and expects two packets.
#define HLMK_ROW_SEND_PICK N
#define HLMK_ROW_ENTER N
#define HLMK_ROW_QUIT N
// Both wait kinds end up as bare names. The difference between waiting for a cleared and for a set
// byte, which the row kinds do express, is lost here as it is in the golden rows.
#define HLMK_ROW_WAIT_CLEARED N
#define HLMK_ROW_WAIT_SET N
#define HLMK_ROW_POINT_U8 N
#define HLMK_ROW_POINT_CONST N
#define HLMK_ROW_BROADCAST N
// Adds the name BreakerTrip once, and the golden side comes to one name as well, because its four
// rows fall together in a set.
#define HLMK_ROW_TRIP N
#define HLMK_ROW_CLEAR N
#define HLMK_ROW_GET N
#define HLMK_ROW_GET_INTO N
// Unsupported exports are included, so they too must have a golden row even though they send
// nothing.
#define HLMK_ROW_UNSUPPORTED N
#include "helmark/helmark_rows.inc"
#include "helmark/helmark_rows_undef.inc"
#undef N
  return names;
}

// Turns the recorded packets into the form the table uses, keeping their order of arrival. It only
// ever lowers *clean and never raises it, so the caller must set it to true first. Besides code 0
// nothing is left out: a subscription such as 0x500001 would count as a packet and upset the
// comparison.
std::vector<Packet> Commands(const std::vector<Received>& all, bool* clean) {
  std::vector<Packet> out;
  for (const Received& r : all) {
    // Skipped before the check below, so whatever a keep-alive carries cannot lower *clean. These
    // packets come at times of their own and would otherwise make the count unpredictable.
    if (r.code == 0) continue;  // keep-alive
    // Such a packet is still added to the result. The stray field is thus reported once, through
    // clean, and does not also appear as a missing packet.
    if (r.param1 != 0 || r.param2 != 0 || r.dataLen != 0) *clean = false;
    out.push_back({r.code, r.value});
  }
  return out;
}

// Returns 0 for a type the catalogue does not know. Shifting that left by 12 still gives 0, so the
// caller can test the finished code prefix instead of the group.
uint32_t ReportGroupOf(uint32_t type) {
  const codes::DeviceInfo* d = codes::FindDeviceByHardwareDataType(type);
  return d == nullptr ? 0 : d->reportGroup;
}

// Every device of the catalogue answers, and answers calibration points.
class GoldenExports : public hlmktest::LibraryOnStub {
 protected:
  void Connect() {
    // Handle then looks up the device in each command's code, instead of answering only for the
    // one device that SetDevice names.
    host.SetAllDevices(true);
    host.SetPointAnswer(1);
    LibraryOnStub::Connect();
  }
};

}  // namespace

// The golden table and the export table name the same exports.
TEST(GoldenTable, CoversEveryRowOfTheExportTable) {
  // Repeated names fall together here, so the check is about exports and not about rows: several
  // rows for one export are allowed, but each export needs at least one.
  std::set<std::string> golden;
  for (const auto& g : Table()) golden.insert(g.name);
  const std::set<std::string> rows = RowNames();
  // Two loops, one in each direction, so that a failure tells which side lacks the name. This one
  // finds exports that were added to the library without an expected result here.
  for (const auto& n : rows) EXPECT_TRUE(golden.count(n)) << "row without golden entry: HLMK_" << n;
  // Finds the opposite case, a golden row whose export has left the row file or is spelled
  // differently there.
  for (const auto& n : golden) EXPECT_TRUE(rows.count(n)) << "golden entry without row: HLMK_" << n;
}

// Runs the whole table over one connection. It first collects the expected packets from the rows
// while calling them, then waits until that many have arrived, and finally compares the two lists
// position by position.
TEST_F(GoldenExports, EveryExportSendsItsPackets) {
  Connect();
  // Both breaker boards online, so that trips go out.
  host.Report(0x608001, 1);
  // The second of the two boards. Both reports only set a state; whether it has reached the client
  // is checked next.
  host.Report(0x62F001, 1);
  // Reports travel over the socket and are taken in on another thread, so the records do not show
  // them at once. Starting the table before both are in place could let a BreakerTrip row run
  // while its board still counts as offline.
  ASSERT_TRUE(WaitFor([&] {
    // Sized for the larger of the two records: 56 bytes are read for type 1003 and 222 for type
    // 1039, one after the other into the same buffer.
    uint8_t b[222];
    // Both conditions must hold in the same poll: each read succeeds and bit 0 of byte 48 is set.
    // Testing the result first keeps an unfilled buffer from being read, because && stops at the
    // first failure.
    return HLMK_GetHardwareData(h, 1003, b, 56) == 0 && (b[48] & 1) && HLMK_GetHardwareData(h, 1039, b, 222) == 0 &&
           (b[48] & 1);
  }));

  std::vector<Packet> expected;
  // Runs parallel to expected, with one entry for each packet, so a mismatch at index i can be
  // traced to the export that should have sent it. The pointers refer to string literals from the
  // row macros and stay valid.
  std::vector<const char*> owner;
  for (const auto& g : Table()) {
    // Neither 0 nor 1, the two values the table runs expect. If an export leaves the byte alone,
    // the check sees 0xAA and fails, where a start value of 1 would hide it.
    uint8_t status = 0xAA;
    // The call comes before the row's packets are added, but that order does not matter: nothing
    // is compared until the loop is done. A wrong result is noted and the loop goes on, so one run
    // can report several faulty exports.
    EXPECT_EQ(g.call(h, &status), g.online) << "HLMK_" << g.name;
    if (g.shape == Shape::Point) {
      EXPECT_EQ(status, 1) << "HLMK_" << g.name;
    }
    for (const Packet& p : g.packets) {
      // Rows with two or more packets add them in the order listed. A Point row such as
      // AirspeedGaugeCalibratePointer adds 0x40D005 with 0 and then 0x40D006 with 0xEF.
      expected.push_back(p);
      owner.push_back(g.name);
    }
  }
  // The last calls can return before the server has recorded their packets, so the list is polled.
  // The test is for at least the expected number; with an exact match a surplus packet could make
  // the poll run out instead of reaching the clearer size check below.
  ASSERT_TRUE(WaitFor([&] {
    // Needed only because Commands takes the pointer. The value is dropped here, and the fields
    // are judged on the final list.
    bool clean = true;
    return Commands(host.Packets(), &clean).size() >= expected.size();
  }));
  // The poll above ends as soon as the expected number is there, so without this pause a surplus
  // packet could arrive just after the check.
  plat::SleepMs(200);  // anything extra would arrive by now
  // Starts as true because Commands only lowers it.
  bool clean = true;
  // Taken anew after the pause, since Packets() returns a copy and the lists used while polling
  // would lack late arrivals.
  const std::vector<Packet> got = Commands(host.Packets(), &clean);
  EXPECT_TRUE(clean) << "a packet carried parameters or a payload";
  // Has to stop the test, not just report: the loop below uses the same index for got, expected
  // and owner, and would run past the end of the latter two if got were longer.
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    // Position decides which export a packet is held against. If one packet is missing and another
    // is surplus, the sizes still agree and all positions in between are reported, so the first
    // mismatch is the one to look at.
    EXPECT_EQ(got[i].code, expected[i].code) << "HLMK_" << owner[i] << " packet " << i;
    // Checked apart from the code, so that a message shows whether the wrong item was addressed or
    // the right one got a value of the wrong width.
    EXPECT_EQ(got[i].value, expected[i].value) << "HLMK_" << owner[i] << " packet " << i;
  }
}

// Goes through the same table with a client that has no host, and holds each result against the
// offline column. It bypasses the fixture's Connect, which would bring up a connection.
TEST_F(GoldenExports, WithoutAConnectionNothingIsSent) {
  // Started only to learn a port that can be bound on this machine; no client connects to it.
  ASSERT_TRUE(host.Start());
  // Read before the Stop so that the number is plainly that of the running server. It is then the
  // one the client is pointed at.
  const uint16_t port = host.port();
  host.Stop();  // nobody listens there now
  // Opening must succeed although no server answers, because the later calls need a valid client.
  // The lack of a connection is to show in their results, not here.
  ASSERT_EQ(HLMK_Open(&h, "127.0.0.1", port, &ev), 0);
  for (const auto& g : Table()) {
    // The same marker as in the connected run; here it proves that an export writes the status
    // even when it cannot reach the device.
    uint8_t status = 0xAA;
    // Wait rows pass through here as well, by way of call and its time-out of 0, and must report
    // 2250 rather than the 0 they give while connected.
    EXPECT_EQ(g.call(h, &status), g.offline) << "HLMK_" << g.name;
    if (g.shape == Shape::Point) {
      // Zero means that no answer came; the 0xAA from above must be gone, so a caller never finds
      // its own old value there after a failure.
      EXPECT_EQ(status, 0) << "HLMK_" << g.name;
    }
  }
}

// Each wait export watches its own device's response byte: it runs into its
// time-out while that byte is in the other state and succeeds once it is in
// its own.
TEST_F(GoldenExports, WaitExportsWatchTheirOwnDevice) {
  Connect();
  // From here on the response bytes are to change only through the reports sent below. Connect()
  // has to come first because it switches all devices on; calling it later would undo this line.
  host.SetAllDevices(false);
  for (const auto& g : Table()) {
    if (g.shape != Shape::Wait) continue;
    // The row does not store the state, so the name decides.
    // WaitFuelGaugeResetCalibrateResponseSuccess contains the text and waits for 0, whereas
    // WaitFuelGaugeCalibrateResponseSuccess does not and waits for a nonzero byte. A wait export
    // named against this pattern would be tested the wrong way round.
    const bool waitsForSet = std::string(g.name).find("ResetCalibrate") == std::string::npos;
    // Puts the group above the 12 item bits, so that an item can be added with |. A group of 0x612
    // gives 0x612000, and with item 005 the code 0x612005.
    const uint32_t rpt = ReportGroupOf(g.type) << 12;
    // Stops the test for a type without a catalogue entry or report group. Going on would send the
    // reports below on code 0x005, which belongs to no device.
    ASSERT_NE(rpt, 0u) << g.name;
    // Reads the byte afresh on each call, so that the poll below sees the report once it has been
    // taken in. It captures g by reference and is used only within the same pass of the loop.
    const auto response = [&] {
      // Zeroed, so a read that fills nothing counts as a cleared byte instead of returning
      // whatever was on the stack.
      uint8_t b[222] = {};
      HLMK_GetHardwareData(h, static_cast<int>(g.type), b, sizeof b);
      return b[46];
    };
    host.Report(rpt | 0x005, waitsForSet ? 0 : 7);
    // Waits until the opposite state can be read back. With waitsForSet true the condition holds
    // when the byte is 0, with false when it is not. Without this step the export could still find
    // the state left by an earlier report and succeed too early.
    ASSERT_TRUE(WaitFor([&] { return (response() != 0) != waitsForSet; })) << g.name;
    // Must run into its 20 ms time-out and return 258. An export that watched another device's
    // byte could find that one in the wanted state and return 0 instead. The short time-out keeps
    // the loop quick, as each Wait row spends it in full.
    EXPECT_EQ(g.wait(h, 20), 258) << g.name;
    // Now the state the export waits for. There is deliberately no poll after this one: the report
    // may still be under way when the wait begins, so the export has to notice the change by
    // itself.
    host.Report(rpt | 0x005, waitsForSet ? 7 : 0);
    // The long time-out is only an upper limit for a slow machine, since the wait should end as
    // soon as the report is in. It leaves the byte at 0 after a reset row, which is already the
    // opening state for the set row of the same device that follows it.
    EXPECT_EQ(g.wait(h, 15000), 0) << g.name;
  }
}

// The bezel clears zero only their own bytes of their own record, with or
// without a connection.
TEST_F(GoldenExports, ClearExportsZeroTheirBytesOnly) {
  Connect();
  for (const auto& g : Table()) {
    if (g.shape != Shape::Clear) continue;
    // The same type number leads to the catalogue entry here and to the record in the calls below,
    // so the size, the report group and the block read belong to one device.
    const codes::DeviceInfo* d = codes::FindDeviceByHardwareDataType(g.type);
    // An assertion that ends the test, because d is used without a further check from the next
    // line on.
    ASSERT_NE(d, nullptr);
    // Filled with a nonzero byte over the whole block, so that each byte the export zeroes stands
    // out, inside its range or not.
    std::vector<uint8_t> pattern(d->blockBytes, 0x5A);
    // Item 002 carries the whole block as payload, unlike the response reports, which use only the
    // Value. The length is that of the catalogue, so the client's record is overwritten from end
    // to end.
    host.Report((d->reportGroup << 12) | 0x002, 0, pattern.data(), d->blockBytes);
    // Starts out as zeros, so the poll below cannot take an unfilled buffer for the pattern.
    std::vector<uint8_t> b(d->blockBytes);
    ASSERT_TRUE(WaitFor([&] {
      // Byte 0 is enough to show that the report has arrived, and it lies outside the ranges to be
      // cleared, which start at 54 or 52. The record is read again after the clear, so b serves
      // here only to mark the arrival.
      return HLMK_GetHardwareData(h, static_cast<int>(g.type), b.data(), d->blockBytes) == 0 && b[0] == 0x5A;
    }));
    // Null is fine for the status here, because the lambda of G_CLEAR does not use its second
    // parameter. The result is compared with 0 directly, which is also what both columns of these
    // rows hold.
    EXPECT_EQ(g.call(h, nullptr), 0);
    // Read once and without polling: the clear acts on the client's own copy, so its effect must
    // be visible as soon as the call has returned.
    ASSERT_EQ(HLMK_GetHardwareData(h, static_cast<int>(g.type), b.data(), d->blockBytes), 0);
    // Goes over the whole block and not just the cleared part, since a clear that reaches too far
    // is as wrong as one that stops short.
    for (uint32_t i = 0; i < d->blockBytes; ++i) {
      // The end is exclusive. For type 1035, with offset 54 and length 18, bytes 54 to 71 must be
      // 0 while 53 and 72 keep the pattern; for type 1037, with 52 and 2, only bytes 52 and 53 are
      // cleared.
      const bool cleared = i >= g.clearOffset && i < g.clearOffset + g.clearLength;
      // Reported byte by byte, so a range that is off by a few bytes can be read straight from the
      // list of failures.
      EXPECT_EQ(b[i], cleared ? 0 : 0x5A) << g.name << " byte " << i;
    }
  }
}
