// TVLVANTOR_SetData: one table entry per simulation variable id turns the
// host's value into a simulation variable write, a client event, or one of
// the host's own values in G1000Data.
#include <cstring>
#include <iterator>

#include "SimConnect.h"
#include "link_state.h"
#include "module_link.h"
#include "platform/clock.h"
#include "platform/export.h"
#include "platform/numeric.h"
#include "records.h"
#include "tables.h"
#include "vantor/vantor.h"

namespace vantor {
namespace {

enum class Kind : uint8_t { kDefinition, kEvent, kHostValue };

enum class Extra : uint8_t {
  kNone,
  // Definitions.
  kBatteryA2A,      // A2A "Battery1Switch" := value
  kStarterMagneto,  // value >= 1: "MAGNETO1_SET" 4 first
  kFuelTankA2A,     // A2A "FSelC172State" from the tank
  kTimes100,        // write value x 100
  // Events.
  kAxisCentered,    // (value - 0.5) x 16383 x 2
  kAxisNegative,    // value x -16383
  kElevTrimAxis,    // (value - 0.5) x -16383 x 2
  kScale16383,      // value x 16383
  kFlaps,           // FLAPS_UP .. FLAPS_DOWN by the value 0..4
  kCom1Select,      // A2A "kma26SelectorKnob_pos" := 1
  kCom2Select,      // A2A "kma26SelectorKnob_pos" := 2
  kVor1Ident,       // A2A "kma26Nav1Switch" := 0
  kVor2Ident,       // A2A "kma26Nav2Switch" := 0
  kFuelCutOff,      // A2A "Eng1_FuelCutOffSwitch" := value >= 1
  kAirspeedOn,      // airspeed hold engaged
  kAirspeedOff,     // airspeed hold released
  kGuard,           // sent only when the switch bit differs from the request
  kAlternatorGuard, // the same, after refreshing the bit from the module record
  kGuardByte,       // the same against a G1000Data byte (on when 1)
};

struct SetEntry {
  uint32_t id;
  Kind kind;
  uint32_t target;  // definition id, client event id, or host value index
  Extra extra;
  Target state;     // mirrored switch state of guarded toggles
};

constexpr SetEntry kEntries[] = {
    {100001, Kind::kDefinition, 20009, Extra::kBatteryA2A, {}},  // "ELECTRICAL MASTER BATTERY"
    {100002, Kind::kDefinition, 20019, Extra::kNone, {}},  // "RECIP ENG LEFT MAGNETO:1"
    {100003, Kind::kDefinition, 20020, Extra::kNone, {}},  // "RECIP ENG RIGHT MAGNETO:1"
    {100004, Kind::kDefinition, 20021, Extra::kStarterMagneto, {}},  // "GENERAL ENG STARTER:1"
    {100005, Kind::kEvent, 30188, Extra::kAxisCentered, {}},  // "AXIS_THROTTLE1_SET"
    {100006, Kind::kEvent, 30189, Extra::kAxisCentered, {}},  // "AXIS_THROTTLE2_SET"
    {100007, Kind::kEvent, 30190, Extra::kAxisCentered, {}},  // "AXIS_MIXTURE1_SET"
    {100008, Kind::kEvent, 30191, Extra::kAxisCentered, {}},  // "AXIS_MIXTURE2_SET"
    {100009, Kind::kEvent, 30195, Extra::kFlaps, {}},  // "FLAPS_UP"
    {100010, Kind::kEvent, 30201, Extra::kAxisNegative, {}},  // "AXIS_AILERONS_SET"
    {100011, Kind::kEvent, 30200, Extra::kAxisNegative, {}},  // "AXIS_ELEVATOR_SET"
    {100012, Kind::kEvent, 30202, Extra::kAxisNegative, {}},  // "AXIS_RUDDER_SET"
    {100013, Kind::kEvent, 30233, Extra::kAxisCentered, {}},  // "AXIS_LEFT_BRAKE_SET"
    {100014, Kind::kEvent, 30234, Extra::kAxisCentered, {}},  // "AXIS_RIGHT_BRAKE_SET"
    {100015, Kind::kDefinition, 20037, Extra::kNone, {}},  // "BRAKE PARKING POSITION"
    {100016, Kind::kEvent, 30007, Extra::kCom1Select, {}},  // "COM1_TRANSMIT_SELECT"
    {100017, Kind::kEvent, 30008, Extra::kCom2Select, {}},  // "COM2_TRANSMIT_SELECT"
    {100018, Kind::kEvent, 30009, Extra::kNone, {}},  // "COM_RECEIVE_ALL_TOGGLE"
    {100019, Kind::kEvent, 30010, Extra::kNone, {}},  // "MARKER_SOUND_TOGGLE"
    {100020, Kind::kEvent, 30011, Extra::kNone, {}},  // "RADIO_DME1_IDENT_TOGGLE"
    {100021, Kind::kEvent, 30012, Extra::kVor1Ident, {}},  // "RADIO_VOR1_IDENT_TOGGLE"
    {100022, Kind::kEvent, 30013, Extra::kVor2Ident, {}},  // "RADIO_VOR2_IDENT_TOGGLE"
    {100023, Kind::kEvent, 30014, Extra::kAlternatorGuard, {Rec::kSim, 53, Store::kBit, 4}},  // "TOGGLE_MASTER_ALTERNATOR"
    {100024, Kind::kEvent, 30016, Extra::kNone, {}},  // "AVIONICS_MASTER_SET"
    {100025, Kind::kEvent, 30017, Extra::kGuard, {Rec::kSim, 53, Store::kBit, 7}},  // "TOGGLE_BEACON_LIGHTS"
    {100026, Kind::kEvent, 30018, Extra::kNone, {}},  // "LANDING_LIGHTS_SET"
    {100027, Kind::kEvent, 30019, Extra::kGuard, {Rec::kSim, 54, Store::kBit, 1}},  // "TOGGLE_TAXI_LIGHTS"
    {100028, Kind::kEvent, 30020, Extra::kGuard, {Rec::kSim, 54, Store::kBit, 2}},  // "TOGGLE_NAV_LIGHTS"
    {100029, Kind::kEvent, 30021, Extra::kNone, {}},  // "STROBES_SET"
    {100030, Kind::kEvent, 30022, Extra::kGuard, {Rec::kSim, 54, Store::kBit, 4}},  // "FUEL_PUMP"
    {100031, Kind::kEvent, 30023, Extra::kNone, {}},  // "PITOT_HEAT_SET"
    {100032, Kind::kEvent, 30024, Extra::kGuard, {Rec::kSim, 54, Store::kBit, 7}},  // "TOGGLE_CABIN_LIGHTS"
    {100033, Kind::kEvent, 30030, Extra::kGuard, {Rec::kSim, 55, Store::kBit, 3}},  // "TOGGLE_ALTERNATE_STATIC"
    {100034, Kind::kEvent, 30031, Extra::kNone, {}},  // "AUTO_THROTTLE_TO_GA"
    {100035, Kind::kDefinition, 20039, Extra::kNone, {}},  // "AUTOPILOT MASTER"
    {100036, Kind::kDefinition, 20040, Extra::kNone, {}},  // "ELEVATOR TRIM POSITION"
    {100037, Kind::kDefinition, 20121, Extra::kFuelTankA2A, {}},  // "RECIP ENG FUEL TANK SELECTOR:1"
    {100038, Kind::kDefinition, 20043, Extra::kNone, {}},  // "VELOCITY BODY Z"
    {100039, Kind::kDefinition, 20044, Extra::kNone, {}},  // "VELOCITY BODY X"
    {100040, Kind::kDefinition, 20045, Extra::kNone, {}},  // "VELOCITY BODY Y"
    {100041, Kind::kDefinition, 20046, Extra::kNone, {}},  // "VELOCITY WORLD Z"
    {100042, Kind::kDefinition, 20047, Extra::kNone, {}},  // "VELOCITY WORLD X"
    {100043, Kind::kDefinition, 20048, Extra::kNone, {}},  // "VELOCITY WORLD Y"
    {100044, Kind::kDefinition, 20049, Extra::kNone, {}},  // "ACCELERATION WORLD X"
    {100045, Kind::kDefinition, 20050, Extra::kNone, {}},  // "ACCELERATION WORLD Y"
    {100046, Kind::kDefinition, 20051, Extra::kNone, {}},  // "ACCELERATION WORLD Z"
    {100047, Kind::kDefinition, 20052, Extra::kNone, {}},  // "ACCELERATION BODY X"
    {100048, Kind::kDefinition, 20053, Extra::kNone, {}},  // "ACCELERATION BODY Y"
    {100049, Kind::kDefinition, 20054, Extra::kNone, {}},  // "ACCELERATION BODY Z"
    {100050, Kind::kDefinition, 20055, Extra::kNone, {}},  // "ROTATION VELOCITY BODY X"
    {100051, Kind::kDefinition, 20056, Extra::kNone, {}},  // "ROTATION VELOCITY BODY Y"
    {100052, Kind::kDefinition, 20057, Extra::kNone, {}},  // "ROTATION VELOCITY BODY Z"
    {100053, Kind::kDefinition, 20061, Extra::kNone, {}},  // "PLANE ALT ABOVE GROUND"
    {100054, Kind::kDefinition, 20062, Extra::kNone, {}},  // "PLANE LATITUDE"
    {100055, Kind::kDefinition, 20063, Extra::kNone, {}},  // "PLANE LONGITUDE"
    {100056, Kind::kDefinition, 20064, Extra::kNone, {}},  // "PLANE ALTITUDE"
    {100057, Kind::kDefinition, 20065, Extra::kNone, {}},  // "PLANE PITCH DEGREES"
    {100058, Kind::kDefinition, 20066, Extra::kNone, {}},  // "PLANE BANK DEGREES"
    {100059, Kind::kDefinition, 20067, Extra::kNone, {}},  // "PLANE HEADING DEGREES TRUE"
    {100060, Kind::kDefinition, 20068, Extra::kNone, {}},  // "PLANE HEADING DEGREES MAGNETIC"
    {100061, Kind::kDefinition, 20073, Extra::kNone, {}},  // "AIRSPEED TRUE"
    {100062, Kind::kDefinition, 20074, Extra::kNone, {}},  // "AIRSPEED INDICATED"
    {100063, Kind::kDefinition, 20075, Extra::kNone, {}},  // "AIRSPEED TRUE CALIBRATE"
    {100064, Kind::kDefinition, 20078, Extra::kNone, {}},  // "VERTICAL SPEED"
    {100065, Kind::kDefinition, 20083, Extra::kNone, {}},  // "INDICATED ALTITUDE"
    {100066, Kind::kDefinition, 20084, Extra::kNone, {}},  // "KOHLSMAN SETTING MB"
    {100067, Kind::kDefinition, 20085, Extra::kNone, {}},  // "KOHLSMAN SETTING HG"
    {100068, Kind::kDefinition, 20090, Extra::kNone, {}},  // "WISKEY COMPASS INDICATION DEGREES"
    {100069, Kind::kDefinition, 20091, Extra::kNone, {}},  // "PLANE HEADING DEGREES GYRO"
    {100070, Kind::kDefinition, 20093, Extra::kNone, {}},  // "DELTA HEADING RATE"
    {100071, Kind::kDefinition, 20101, Extra::kNone, {}},  // "GENERAL ENG STARTER:1"
    {100072, Kind::kDefinition, 20102, Extra::kNone, {}},  // "GENERAL ENG STARTER:2"
    {100073, Kind::kDefinition, 20103, Extra::kNone, {}},  // "GENERAL ENG EXHAUST GAS TEMPERATURE:1"
    {100074, Kind::kDefinition, 20104, Extra::kNone, {}},  // "GENERAL ENG EXHAUST GAS TEMPERATURE:2"
    {100075, Kind::kDefinition, 20105, Extra::kNone, {}},  // "GENERAL ENG OIL PRESSURE:1"
    {100076, Kind::kDefinition, 20106, Extra::kNone, {}},  // "GENERAL ENG OIL PRESSURE:2"
    {100077, Kind::kDefinition, 20107, Extra::kNone, {}},  // "GENERAL ENG OIL TEMPERATURE:1"
    {100078, Kind::kDefinition, 20108, Extra::kNone, {}},  // "GENERAL ENG OIL TEMPERATURE:2"
    {100079, Kind::kDefinition, 20109, Extra::kNone, {}},  // "GENERAL ENG FUEL PRESSURE:1"
    {100080, Kind::kDefinition, 20110, Extra::kNone, {}},  // "GENERAL ENG FUEL PRESSURE:2"
    {100081, Kind::kDefinition, 20113, Extra::kNone, {}},  // "RECIP ENG STARTER TORQUE:1"
    {100082, Kind::kDefinition, 20114, Extra::kNone, {}},  // "RECIP ENG STARTER TORQUE:2"
    {100083, Kind::kDefinition, 20115, Extra::kNone, {}},  // "RECIP ENG CYLINDER HEAD TEMPERATURE:1"
    {100084, Kind::kDefinition, 20116, Extra::kNone, {}},  // "RECIP ENG CYLINDER HEAD TEMPERATURE:2"
    {100085, Kind::kDefinition, 20117, Extra::kNone, {}},  // "RECIP ENG FUEL AVAILABLE:1"
    {100086, Kind::kDefinition, 20118, Extra::kNone, {}},  // "RECIP ENG FUEL AVAILABLE:2"
    {100087, Kind::kDefinition, 20119, Extra::kNone, {}},  // "RECIP ENG FUEL FLOW:1"
    {100088, Kind::kDefinition, 20120, Extra::kNone, {}},  // "RECIP ENG FUEL FLOW:2"
    {100089, Kind::kDefinition, 20122, Extra::kNone, {}},  // "RECIP ENG FUEL TANK SELECTOR:2"
    {100090, Kind::kDefinition, 20123, Extra::kNone, {}},  // "RECIP ENG FUEL TANKS USED:1"
    {100091, Kind::kDefinition, 20124, Extra::kNone, {}},  // "RECIP ENG FUEL TANKS USED:2"
    {100092, Kind::kDefinition, 20130, Extra::kNone, {}},  // "AUTOPILOT HEADING LOCK DIR"
    {100093, Kind::kDefinition, 20132, Extra::kNone, {}},  // "AUTOPILOT ALTITUDE LOCK VAR"
    {100094, Kind::kDefinition, 20138, Extra::kNone, {}},  // "AUTOPILOT VERTICAL HOLD VAR"
    {100095, Kind::kDefinition, 20191, Extra::kNone, {}},  // "NAV OBS:1"
    {100096, Kind::kDefinition, 20192, Extra::kNone, {}},  // "NAV OBS:2"
    {100097, Kind::kDefinition, 20207, Extra::kNone, {}},  // "MARKER BEACON STATE"
    {100098, Kind::kEvent, 30033, Extra::kNone, {}},  // "ENGINE_AUTO_START"
    {100099, Kind::kEvent, 30034, Extra::kNone, {}},  // "ENGINE_AUTO_SHUTDOWN"
    {100100, Kind::kEvent, 30035, Extra::kNone, {}},  // "AUTOPILOT_OFF"
    {100101, Kind::kEvent, 30036, Extra::kNone, {}},  // "AUTOPILOT_ON"
    {100102, Kind::kEvent, 30037, Extra::kNone, {}},  // "AP_ATT_HOLD_ON"
    {100103, Kind::kEvent, 30038, Extra::kNone, {}},  // "AP_LOC_HOLD_ON"
    {100104, Kind::kEvent, 30039, Extra::kNone, {}},  // "AP_APR_HOLD_ON"
    {100105, Kind::kEvent, 30040, Extra::kNone, {}},  // "AP_HDG_HOLD_ON"
    {100106, Kind::kEvent, 30041, Extra::kNone, {}},  // "AP_ALT_HOLD_ON"
    {100107, Kind::kEvent, 30042, Extra::kNone, {}},  // "AP_WING_LEVELER_ON"
    {100108, Kind::kEvent, 30043, Extra::kNone, {}},  // "AP_BC_HOLD_ON"
    {100109, Kind::kEvent, 30044, Extra::kNone, {}},  // "AP_NAV1_HOLD_ON"
    {100110, Kind::kEvent, 30045, Extra::kNone, {}},  // "AP_ATT_HOLD_OFF"
    {100111, Kind::kEvent, 30046, Extra::kNone, {}},  // "AP_LOC_HOLD_OFF"
    {100112, Kind::kEvent, 30047, Extra::kNone, {}},  // "AP_APR_HOLD_OFF"
    {100113, Kind::kEvent, 30048, Extra::kNone, {}},  // "AP_HDG_HOLD_OFF"
    {100114, Kind::kEvent, 30049, Extra::kNone, {}},  // "AP_ALT_HOLD_OFF"
    {100115, Kind::kEvent, 30050, Extra::kNone, {}},  // "AP_WING_LEVELER_OFF"
    {100116, Kind::kEvent, 30051, Extra::kNone, {}},  // "AP_BC_HOLD_OFF"
    {100117, Kind::kEvent, 30052, Extra::kNone, {}},  // "AP_NAV1_HOLD_OFF"
    {100118, Kind::kEvent, 30053, Extra::kAirspeedOn, {}},  // "AP_AIRSPEED_ON"
    {100119, Kind::kEvent, 30054, Extra::kAirspeedOff, {}},  // "AP_AIRSPEED_OFF"
    {100120, Kind::kEvent, 30055, Extra::kNone, {}},  // "AP_MACH_ON"
    {100121, Kind::kEvent, 30056, Extra::kNone, {}},  // "AP_MACH_OFF"
    {100122, Kind::kEvent, 30057, Extra::kNone, {}},  // "AUTO_THROTTLE_ARM"
    {100123, Kind::kEvent, 30058, Extra::kNone, {}},  // "AP_PANEL_ALTITUDE_ON"
    {100124, Kind::kEvent, 30059, Extra::kNone, {}},  // "AP_PANEL_ALTITUDE_OFF"
    {100125, Kind::kEvent, 30060, Extra::kNone, {}},  // "AP_PANEL_HEADING_ON"
    {100126, Kind::kEvent, 30061, Extra::kNone, {}},  // "AP_PANEL_HEADING_OFF"
    {100127, Kind::kEvent, 30062, Extra::kNone, {}},  // "TOGGLE_FLIGHT_DIRECTOR"
    {100128, Kind::kEvent, 30063, Extra::kNone, {}},  // "COM_RADIO_WHOLE_DEC"
    {100129, Kind::kEvent, 30064, Extra::kNone, {}},  // "COM_RADIO_WHOLE_INC"
    {100130, Kind::kEvent, 30065, Extra::kNone, {}},  // "COM_RADIO_FRACT_DEC"
    {100131, Kind::kEvent, 30066, Extra::kNone, {}},  // "COM_RADIO_FRACT_INC"
    {100132, Kind::kEvent, 30067, Extra::kNone, {}},  // "COM2_RADIO_WHOLE_DEC"
    {100133, Kind::kEvent, 30068, Extra::kNone, {}},  // "COM2_RADIO_WHOLE_INC"
    {100134, Kind::kEvent, 30069, Extra::kNone, {}},  // "COM2_RADIO_FRACT_DEC"
    {100135, Kind::kEvent, 30070, Extra::kNone, {}},  // "COM2_RADIO_FRACT_INC"
    {100136, Kind::kEvent, 30071, Extra::kNone, {}},  // "COM1_RADIO_HZ_SET"
    {100137, Kind::kEvent, 30072, Extra::kNone, {}},  // "COM2_RADIO_HZ_SET"
    {100138, Kind::kEvent, 30073, Extra::kNone, {}},  // "COM1_STBY_RADIO_HZ_SET"
    {100139, Kind::kEvent, 30074, Extra::kNone, {}},  // "COM2_STBY_RADIO_HZ_SET"
    {100140, Kind::kEvent, 30075, Extra::kNone, {}},  // "COM_STBY_RADIO_SWAP"
    {100141, Kind::kEvent, 30076, Extra::kNone, {}},  // "COM2_RADIO_SWAP"
    {100142, Kind::kEvent, 30077, Extra::kNone, {}},  // "NAV1_RADIO_WHOLE_DEC"
    {100143, Kind::kEvent, 30078, Extra::kNone, {}},  // "NAV1_RADIO_WHOLE_INC"
    {100144, Kind::kEvent, 30079, Extra::kNone, {}},  // "NAV1_RADIO_FRACT_DEC"
    {100145, Kind::kEvent, 30080, Extra::kNone, {}},  // "NAV1_RADIO_FRACT_INC"
    {100146, Kind::kEvent, 30081, Extra::kNone, {}},  // "NAV2_RADIO_WHOLE_DEC"
    {100147, Kind::kEvent, 30082, Extra::kNone, {}},  // "NAV2_RADIO_WHOLE_INC"
    {100148, Kind::kEvent, 30083, Extra::kNone, {}},  // "NAV2_RADIO_FRACT_DEC"
    {100149, Kind::kEvent, 30084, Extra::kNone, {}},  // "NAV2_RADIO_FRACT_INC"
    {100150, Kind::kEvent, 30085, Extra::kNone, {}},  // "NAV1_RADIO_SET"
    {100151, Kind::kEvent, 30086, Extra::kNone, {}},  // "NAV2_RADIO_SET"
    {100152, Kind::kEvent, 30087, Extra::kNone, {}},  // "NAV1_STBY_SET"
    {100153, Kind::kEvent, 30088, Extra::kNone, {}},  // "NAV2_STBY_SET"
    {100154, Kind::kEvent, 30089, Extra::kNone, {}},  // "NAV1_RADIO_SWAP"
    {100155, Kind::kEvent, 30090, Extra::kNone, {}},  // "NAV2_RADIO_SWAP"
    {100156, Kind::kEvent, 30091, Extra::kNone, {}},  // "XPNDR_1000_INC"
    {100157, Kind::kEvent, 30092, Extra::kNone, {}},  // "XPNDR_100_INC"
    {100158, Kind::kEvent, 30093, Extra::kNone, {}},  // "XPNDR_10_INC"
    {100159, Kind::kEvent, 30094, Extra::kNone, {}},  // "XPNDR_1_INC"
    {100160, Kind::kEvent, 30095, Extra::kNone, {}},  // "VOR1_OBI_DEC"
    {100161, Kind::kEvent, 30096, Extra::kNone, {}},  // "VOR1_OBI_INC"
    {100162, Kind::kEvent, 30097, Extra::kNone, {}},  // "VOR2_OBI_DEC"
    {100163, Kind::kEvent, 30098, Extra::kNone, {}},  // "VOR2_OBI_INC"
    {100164, Kind::kEvent, 30099, Extra::kNone, {}},  // "VOR1_SET"
    {100165, Kind::kEvent, 30100, Extra::kNone, {}},  // "VOR2_SET"
    {100166, Kind::kEvent, 30101, Extra::kNone, {}},  // "XPNDR_SET"
    {100167, Kind::kEvent, 30102, Extra::kNone, {}},  // "DME1_TOGGLE"
    {100168, Kind::kEvent, 30103, Extra::kNone, {}},  // "DME2_TOGGLE"
    {100169, Kind::kEvent, 30104, Extra::kVor1Ident, {}},  // "RADIO_VOR1_IDENT_DISABLE"
    {100170, Kind::kEvent, 30105, Extra::kVor1Ident, {}},  // "RADIO_VOR1_IDENT_ENABLE"
    {100171, Kind::kEvent, 30106, Extra::kVor2Ident, {}},  // "RADIO_VOR2_IDENT_DISABLE"
    {100172, Kind::kEvent, 30107, Extra::kVor2Ident, {}},  // "RADIO_VOR2_IDENT_ENABLE"
    {100173, Kind::kEvent, 30108, Extra::kNone, {}},  // "HEADING_BUG_INC"
    {100174, Kind::kEvent, 30109, Extra::kNone, {}},  // "HEADING_BUG_DEC"
    {100175, Kind::kEvent, 30110, Extra::kNone, {}},  // "HEADING_BUG_SET"
    {100176, Kind::kEvent, 30111, Extra::kNone, {}},  // "KOHLSMAN_SET"
    {100177, Kind::kEvent, 30112, Extra::kNone, {}},  // "AP_MASTER"
    {100178, Kind::kEvent, 30113, Extra::kNone, {}},  // "AP_HDG_HOLD"
    {100179, Kind::kEvent, 30114, Extra::kNone, {}},  // "AP_ALT_HOLD"
    {100180, Kind::kEvent, 30115, Extra::kNone, {}},  // "AP_APR_HOLD"
    {100181, Kind::kEvent, 30116, Extra::kNone, {}},  // "AP_ATT_HOLD"
    {100182, Kind::kEvent, 30117, Extra::kNone, {}},  // "AP_NAV1_HOLD"
    {100183, Kind::kEvent, 30118, Extra::kNone, {}},  // "AP_BC_HOLD"
    {100184, Kind::kEvent, 30119, Extra::kNone, {}},  // "AP_LOC_HOLD"
    {100185, Kind::kDefinition, 20244, Extra::kNone, {}},  // "INNER MARKER"
    {100186, Kind::kDefinition, 20245, Extra::kNone, {}},  // "MIDDLE MARKER"
    {100187, Kind::kDefinition, 20246, Extra::kNone, {}},  // "OUTER MARKER"
    {100188, Kind::kDefinition, 20247, Extra::kNone, {}},  // "SIM ON GROUND"
    {100189, Kind::kDefinition, 20253, Extra::kNone, {}},  // "ELECTRICAL GENALT BUS VOLTAGE:1"
    {100190, Kind::kDefinition, 20254, Extra::kNone, {}},  // "ELECTRICAL GENALT BUS VOLTAGE:2"
    {100191, Kind::kDefinition, 20255, Extra::kNone, {}},  // "ELECTRICAL GENALT BUS AMPS:1"
    {100192, Kind::kDefinition, 20256, Extra::kNone, {}},  // "ELECTRICAL GENALT BUS AMPS:2"
    {100193, Kind::kDefinition, 20257, Extra::kNone, {}},  // "ELECTRICAL TOTAL LOAD AMPS"
    {100194, Kind::kDefinition, 20258, Extra::kNone, {}},  // "ELECTRICAL BATTERY BUS VOLTAGE"
    {100195, Kind::kDefinition, 20259, Extra::kNone, {}},  // "ELECTRICAL BATTERY LOAD"
    {100196, Kind::kDefinition, 20260, Extra::kNone, {}},  // "ELECTRICAL AVIONICS BUS VOLTAGE"
    {100197, Kind::kDefinition, 20261, Extra::kNone, {}},  // "ELECTRICAL AVIONICS BUS AMPS"
    {100198, Kind::kDefinition, 20263, Extra::kNone, {}},  // "RECIP ENG MANIFOLD PRESSURE:1"
    {100199, Kind::kDefinition, 20264, Extra::kNone, {}},  // "RECIP ENG MANIFOLD PRESSURE:2"
    {100200, Kind::kDefinition, 20267, Extra::kNone, {}},  // "TURB ENG ITT:1"
    {100201, Kind::kDefinition, 20268, Extra::kNone, {}},  // "TURB ENG ITT:2"
    {100202, Kind::kDefinition, 20269, Extra::kNone, {}},  // "TURB ENG N1:1"
    {100203, Kind::kDefinition, 20270, Extra::kNone, {}},  // "TURB ENG N1:2"
    {100204, Kind::kDefinition, 20273, Extra::kNone, {}},  // "RECIP ENG TURBINE INLET TEMPERATURE:1"
    {100205, Kind::kDefinition, 20274, Extra::kNone, {}},  // "RECIP ENG TURBINE INLET TEMPERATURE:2"
    {100206, Kind::kDefinition, 20275, Extra::kNone, {}},  // "TURB ENG CORRECTED N1:1"
    {100207, Kind::kDefinition, 20276, Extra::kNone, {}},  // "TURB ENG CORRECTED N1:2"
    {100208, Kind::kDefinition, 20279, Extra::kNone, {}},  // "GENERAL ENG PROPELLER LEVER POSITION:1"
    {100209, Kind::kDefinition, 20280, Extra::kNone, {}},  // "GENERAL ENG PROPELLER LEVER POSITION:2"
    {100210, Kind::kDefinition, 20281, Extra::kNone, {}},  // "ENG ON FIRE:1"
    {100211, Kind::kDefinition, 20282, Extra::kNone, {}},  // "ENG ON FIRE:2"
    {100212, Kind::kDefinition, 20283, Extra::kNone, {}},  // "SUCTION PRESSURE"
    {100213, Kind::kDefinition, 20284, Extra::kNone, {}},  // "PROP RPM:1"
    {100214, Kind::kDefinition, 20285, Extra::kNone, {}},  // "PROP RPM:2"
    {100215, Kind::kDefinition, 20287, Extra::kNone, {}},  // "RECIP ENG LEFT MAGNETO:2"
    {100216, Kind::kDefinition, 20288, Extra::kNone, {}},  // "RECIP ENG RIGHT MAGNETO:2"
    {100217, Kind::kDefinition, 20291, Extra::kTimes100, {}},  // "AILERON TRIM PCT"
    {100218, Kind::kDefinition, 20292, Extra::kTimes100, {}},  // "RUDDER TRIM PCT"
    {100219, Kind::kDefinition, 20293, Extra::kNone, {}},  // "GEAR CENTER POSITION"
    {100220, Kind::kDefinition, 20294, Extra::kNone, {}},  // "GEAR LEFT POSITION"
    {100221, Kind::kDefinition, 20295, Extra::kNone, {}},  // "GEAR RIGHT POSITION"
    {100222, Kind::kDefinition, 20297, Extra::kNone, {}},  // "SPOILERS HANDLE POSITION"
    {100223, Kind::kDefinition, 20298, Extra::kNone, {}},  // "RECIP ENG COWL FLAP POSITION:1"
    {100224, Kind::kDefinition, 20299, Extra::kNone, {}},  // "RECIP ENG COWL FLAP POSITION:2"
    {100225, Kind::kDefinition, 20300, Extra::kNone, {}},  // "FUEL TANK LEFT MAIN LEVEL"
    {100226, Kind::kDefinition, 20302, Extra::kNone, {}},  // "FUEL TANK RIGHT MAIN LEVEL"
    {100227, Kind::kDefinition, 20304, Extra::kNone, {}},  // "FUEL TANK LEFT AUX LEVEL"
    {100228, Kind::kDefinition, 20306, Extra::kNone, {}},  // "FUEL TANK RIGHT AUX LEVEL"
    {100229, Kind::kDefinition, 20320, Extra::kNone, {}},  // "PARTIAL PANEL ADF"
    {100230, Kind::kDefinition, 20321, Extra::kNone, {}},  // "PARTIAL PANEL AIRSPEED"
    {100231, Kind::kDefinition, 20322, Extra::kNone, {}},  // "PARTIAL PANEL ALTIMETER"
    {100232, Kind::kDefinition, 20323, Extra::kNone, {}},  // "PARTIAL PANEL ATTITUDE"
    {100233, Kind::kDefinition, 20324, Extra::kNone, {}},  // "PARTIAL PANEL COMM"
    {100234, Kind::kDefinition, 20325, Extra::kNone, {}},  // "PARTIAL PANEL COMPASS"
    {100235, Kind::kDefinition, 20326, Extra::kNone, {}},  // "PARTIAL PANEL ELECTRICAL"
    {100236, Kind::kDefinition, 20327, Extra::kNone, {}},  // "PARTIAL PANEL AVIONICS"
    {100237, Kind::kDefinition, 20328, Extra::kNone, {}},  // "PARTIAL PANEL ENGINE"
    {100238, Kind::kDefinition, 20329, Extra::kNone, {}},  // "PARTIAL PANEL FUEL INDICATOR"
    {100239, Kind::kDefinition, 20330, Extra::kNone, {}},  // "PARTIAL PANEL HEADING"
    {100240, Kind::kDefinition, 20331, Extra::kNone, {}},  // "PARTIAL PANEL VERTICAL VELOCITY"
    {100241, Kind::kDefinition, 20332, Extra::kNone, {}},  // "PARTIAL PANEL TRANSPONDER"
    {100242, Kind::kDefinition, 20333, Extra::kNone, {}},  // "PARTIAL PANEL NAV"
    {100243, Kind::kDefinition, 20334, Extra::kNone, {}},  // "PARTIAL PANEL PITOT"
    {100244, Kind::kDefinition, 20335, Extra::kNone, {}},  // "PARTIAL PANEL TURN COORDINATOR"
    {100245, Kind::kDefinition, 20336, Extra::kNone, {}},  // "PARTIAL PANEL VACUUM"
    {100246, Kind::kDefinition, 20337, Extra::kNone, {}},  // "IS SLEW ACTIVE"
    {100247, Kind::kEvent, 30120, Extra::kNone, {}},  // "COM_RADIO_SET"
    {100248, Kind::kEvent, 30121, Extra::kNone, {}},  // "COM2_RADIO_SET"
    {100249, Kind::kEvent, 30122, Extra::kNone, {}},  // "COM_STBY_RADIO_SET"
    {100250, Kind::kEvent, 30123, Extra::kNone, {}},  // "COM2_STBY_RADIO_SET"
    {100251, Kind::kEvent, 30124, Extra::kNone, {}},  // "COM_RECEIVE_ALL_SET"
    {100252, Kind::kEvent, 30125, Extra::kNone, {}},  // "ADF_COMPLETE_SET"
    {100253, Kind::kEvent, 30126, Extra::kNone, {}},  // "ADF2_COMPLETE_SET"
    {100254, Kind::kEvent, 30127, Extra::kNone, {}},  // "ADF_100_DEC"
    {100255, Kind::kEvent, 30128, Extra::kNone, {}},  // "ADF_100_INC"
    {100256, Kind::kEvent, 30129, Extra::kNone, {}},  // "ADF_10_DEC"
    {100257, Kind::kEvent, 30130, Extra::kNone, {}},  // "ADF_10_INC"
    {100258, Kind::kEvent, 30131, Extra::kNone, {}},  // "ADF_1_DEC"
    {100259, Kind::kEvent, 30132, Extra::kNone, {}},  // "ADF_1_INC"
    {100260, Kind::kEvent, 30133, Extra::kNone, {}},  // "ADF1_RADIO_TENTHS_DEC"
    {100261, Kind::kEvent, 30134, Extra::kNone, {}},  // "ADF1_RADIO_TENTHS_INC"
    {100262, Kind::kEvent, 30135, Extra::kNone, {}},  // "ADF2_100_DEC"
    {100263, Kind::kEvent, 30136, Extra::kNone, {}},  // "ADF2_100_INC"
    {100264, Kind::kEvent, 30137, Extra::kNone, {}},  // "ADF2_10_DEC"
    {100265, Kind::kEvent, 30138, Extra::kNone, {}},  // "ADF2_10_INC"
    {100266, Kind::kEvent, 30139, Extra::kNone, {}},  // "ADF2_1_DEC"
    {100267, Kind::kEvent, 30140, Extra::kNone, {}},  // "ADF2_1_INC"
    {100268, Kind::kEvent, 30141, Extra::kNone, {}},  // "ADF2_RADIO_TENTHS_DEC"
    {100269, Kind::kEvent, 30142, Extra::kNone, {}},  // "ADF2_RADIO_TENTHS_INC"
    {100270, Kind::kEvent, 30143, Extra::kNone, {}},  // "RADIO_DME1_IDENT_SET"
    {100271, Kind::kEvent, 30144, Extra::kNone, {}},  // "RADIO_DME2_IDENT_SET"
    {100272, Kind::kEvent, 30145, Extra::kNone, {}},  // "RADIO_ADF_IDENT_SET"
    {100273, Kind::kEvent, 30146, Extra::kNone, {}},  // "RADIO_ADF2_IDENT_SET"
    {100274, Kind::kEvent, 30147, Extra::kNone, {}},  // "YAW_DAMPER_SET"
    {100275, Kind::kEvent, 30148, Extra::kNone, {}},  // "SYNC_FLIGHT_DIRECTOR_PITCH"
    {100276, Kind::kEvent, 30149, Extra::kNone, {}},  // "AP_PITCH_REF_INC_DN"
    {100277, Kind::kEvent, 30150, Extra::kNone, {}},  // "AP_PITCH_REF_INC_UP"
    {100278, Kind::kEvent, 30151, Extra::kNone, {}},  // "AP_ALT_VAR_SET_ENGLISH"
    {100279, Kind::kEvent, 30152, Extra::kNone, {}},  // "AP_VS_VAR_SET_ENGLISH"
    {100280, Kind::kEvent, 30153, Extra::kNone, {}},  // "AP_SPD_VAR_SET"
    {100281, Kind::kEvent, 30154, Extra::kNone, {}},  // "AP_MACH_VAR_SET"
    {100282, Kind::kEvent, 30155, Extra::kNone, {}},  // "AP_NAV_SELECT_SET"
    {100283, Kind::kEvent, 30156, Extra::kNone, {}},  // "TOGGLE_GPS_DRIVES_NAV1"
    {100284, Kind::kEvent, 30157, Extra::kNone, {}},  // "KOHLSMAN_DEC"
    {100285, Kind::kEvent, 30158, Extra::kNone, {}},  // "KOHLSMAN_INC"
    {100286, Kind::kEvent, 30159, Extra::kNone, {}},  // "AP_ALT_VAR_DEC"
    {100287, Kind::kEvent, 30160, Extra::kNone, {}},  // "AP_ALT_VAR_INC"
    {100288, Kind::kEvent, 30161, Extra::kNone, {}},  // "AP_SPD_VAR_DEC"
    {100289, Kind::kEvent, 30162, Extra::kNone, {}},  // "AP_SPD_VAR_INC"
    {100290, Kind::kEvent, 30163, Extra::kNone, {}},  // "AP_MACH_VAR_DEC"
    {100291, Kind::kEvent, 30164, Extra::kNone, {}},  // "AP_MACH_VAR_INC"
    {100292, Kind::kEvent, 30165, Extra::kNone, {}},  // "AP_VS_VAR_DEC"
    {100293, Kind::kEvent, 30166, Extra::kNone, {}},  // "AP_VS_VAR_INC"
    {100294, Kind::kEvent, 30167, Extra::kGuard, {Rec::kSim, 55, Store::kBit, 7}},  // "TOGGLE_ALTERNATOR1"
    {100295, Kind::kEvent, 30168, Extra::kGuard, {Rec::kSim, 56, Store::kBit, 0}},  // "TOGGLE_ALTERNATOR2"
    {100296, Kind::kEvent, 30169, Extra::kNone, {}},  // "TOGGLE_AVIONICS_MASTER"
    {100297, Kind::kEvent, 30170, Extra::kNone, {}},  // "MAGNETO1_DECR"
    {100298, Kind::kEvent, 30171, Extra::kNone, {}},  // "MAGNETO1_INCR"
    {100299, Kind::kEvent, 30172, Extra::kNone, {}},  // "MAGNETO2_DECR"
    {100300, Kind::kEvent, 30173, Extra::kNone, {}},  // "MAGNETO2_INCR"
    {100301, Kind::kEvent, 30174, Extra::kNone, {}},  // "LANDING_LIGHTS_TOGGLE"
    {100302, Kind::kEvent, 30175, Extra::kNone, {}},  // "STROBES_TOGGLE"
    {100303, Kind::kEvent, 30176, Extra::kGuard, {Rec::kSim, 54, Store::kBit, 4}},  // "TOGGLE_ELECT_FUEL_PUMP1"
    {100304, Kind::kEvent, 30177, Extra::kGuard, {Rec::kSim, 54, Store::kBit, 5}},  // "TOGGLE_ELECT_FUEL_PUMP2"
    {100305, Kind::kEvent, 30178, Extra::kNone, {}},  // "PITOT_HEAT_TOGGLE"
    {100306, Kind::kEvent, 30179, Extra::kFuelCutOff, {}},  // "FUEL_SELECTOR_SET"
    {100307, Kind::kEvent, 30180, Extra::kNone, {}},  // "GEAR_TOGGLE"
    {100308, Kind::kEvent, 30181, Extra::kNone, {}},  // "GEAR_UP"
    {100309, Kind::kEvent, 30182, Extra::kNone, {}},  // "GEAR_DOWN"
    {100310, Kind::kEvent, 30183, Extra::kNone, {}},  // "FLAPS_INCR"
    {100311, Kind::kEvent, 30184, Extra::kNone, {}},  // "FLAPS_DECR"
    {100312, Kind::kEvent, 30185, Extra::kGuardByte, {Rec::kG, 931, Store::kBit, 0}},  // "TOGGLE_PROPELLER_SYNC"
    {100313, Kind::kEvent, 30186, Extra::kScale16383, {}},  // "COWLFLAP1_SET"
    {100314, Kind::kEvent, 30187, Extra::kScale16383, {}},  // "COWLFLAP2_SET"
    {100315, Kind::kEvent, 30188, Extra::kAxisCentered, {}},  // "AXIS_THROTTLE1_SET"
    {100316, Kind::kEvent, 30190, Extra::kAxisCentered, {}},  // "AXIS_MIXTURE1_SET"
    {100317, Kind::kEvent, 30192, Extra::kNone, {}},  // "HEADING_GYRO_SET"
    {100318, Kind::kHostValue, 0, Extra::kNone, {}},
    {100319, Kind::kHostValue, 1, Extra::kNone, {}},
    {100320, Kind::kHostValue, 2, Extra::kNone, {}},
    {100321, Kind::kHostValue, 3, Extra::kNone, {}},
    {100322, Kind::kHostValue, 4, Extra::kNone, {}},
    {100323, Kind::kHostValue, 5, Extra::kNone, {}},
    {100324, Kind::kHostValue, 6, Extra::kNone, {}},
    {100325, Kind::kHostValue, 7, Extra::kNone, {}},
    {100326, Kind::kHostValue, 8, Extra::kNone, {}},
    {100327, Kind::kHostValue, 9, Extra::kNone, {}},
    {100328, Kind::kHostValue, 10, Extra::kNone, {}},
    {100329, Kind::kHostValue, 11, Extra::kNone, {}},
    {100330, Kind::kHostValue, 12, Extra::kNone, {}},
    {100331, Kind::kHostValue, 13, Extra::kNone, {}},
    {100332, Kind::kHostValue, 14, Extra::kNone, {}},
    {100333, Kind::kHostValue, 15, Extra::kNone, {}},
    {100334, Kind::kEvent, 30193, Extra::kNone, {}},  // "SITUATION_RESET"
    {100335, Kind::kEvent, 30194, Extra::kNone, {}},  // "PAUSE_SET"
    {100336, Kind::kEvent, 30203, Extra::kNone, {}},  // "ADF_CARD_INC"
    {100337, Kind::kEvent, 30204, Extra::kNone, {}},  // "ADF_CARD_DEC"
    {100338, Kind::kEvent, 30205, Extra::kNone, {}},  // "ELEV_TRIM_DN"
    {100339, Kind::kEvent, 30206, Extra::kNone, {}},  // "ELEV_TRIM_UP"
    {100340, Kind::kEvent, 30207, Extra::kNone, {}},  // "RADIO_DME1_IDENT_ENABLE"
    {100341, Kind::kEvent, 30208, Extra::kNone, {}},  // "RADIO_DME1_IDENT_DISABLE"
    {100342, Kind::kEvent, 30209, Extra::kNone, {}},  // "RADIO_ADF_IDENT_ENABLE"
    {100343, Kind::kEvent, 30210, Extra::kNone, {}},  // "RADIO_ADF_IDENT_DISABLE"
    {100344, Kind::kEvent, 30211, Extra::kNone, {}},  // "GPS_POWER_BUTTON"
    {100345, Kind::kEvent, 30212, Extra::kNone, {}},  // "GPS_CLEAR_ALL_BUTTON"
    {100346, Kind::kEvent, 30213, Extra::kNone, {}},  // "GPS_NEAREST_BUTTON"
    {100347, Kind::kEvent, 30214, Extra::kNone, {}},  // "GPS_OBS_BUTTON"
    {100348, Kind::kEvent, 30215, Extra::kNone, {}},  // "GPS_MSG_BUTTON"
    {100349, Kind::kEvent, 30216, Extra::kNone, {}},  // "GPS_FLIGHTPLAN_BUTTON"
    {100350, Kind::kEvent, 30217, Extra::kNone, {}},  // "GPS_TERRAIN_BUTTON"
    {100351, Kind::kEvent, 30218, Extra::kNone, {}},  // "GPS_PROCEDURE_BUTTON"
    {100352, Kind::kEvent, 30219, Extra::kNone, {}},  // "GPS_ZOOMOUT_BUTTON"
    {100353, Kind::kEvent, 30220, Extra::kNone, {}},  // "GPS_ZOOMIN_BUTTON"
    {100354, Kind::kEvent, 30221, Extra::kNone, {}},  // "GPS_DIRECTTO_BUTTON"
    {100355, Kind::kEvent, 30222, Extra::kNone, {}},  // "GPS_MENU_BUTTON"
    {100356, Kind::kEvent, 30223, Extra::kNone, {}},  // "GPS_CLEAR_BUTTON"
    {100357, Kind::kEvent, 30224, Extra::kNone, {}},  // "GPS_ENTER_BUTTON"
    {100358, Kind::kEvent, 30225, Extra::kNone, {}},  // "GPS_GROUP_KNOB_DEC"
    {100359, Kind::kEvent, 30226, Extra::kNone, {}},  // "GPS_GROUP_KNOB_INC"
    {100360, Kind::kEvent, 30227, Extra::kNone, {}},  // "GPS_PAGE_KNOB_DEC"
    {100361, Kind::kEvent, 30228, Extra::kNone, {}},  // "GPS_PAGE_KNOB_INC"
    {100362, Kind::kEvent, 30229, Extra::kNone, {}},  // "GPS_CURSOR_BUTTON"
    {100363, Kind::kEvent, 30230, Extra::kNone, {}},  // "TOGGLE_AIRCRAFT_EXIT"
    {100364, Kind::kEvent, 30231, Extra::kNone, {}},  // "SELECT_1"
    {100365, Kind::kEvent, 30232, Extra::kNone, {}},  // "SELECT_2"
    {100366, Kind::kEvent, 30189, Extra::kAxisCentered, {}},  // "AXIS_THROTTLE2_SET"
    {100367, Kind::kEvent, 30191, Extra::kAxisCentered, {}},  // "AXIS_MIXTURE2_SET"
    {100368, Kind::kEvent, 30235, Extra::kNone, {}},  // "MAGNETO1_SET"
    {100369, Kind::kEvent, 30236, Extra::kNone, {}},  // "MAGNETO2_SET"
    {100370, Kind::kEvent, 30237, Extra::kNone, {}},  // "MAGNETO3_SET"
    {100371, Kind::kEvent, 30238, Extra::kNone, {}},  // "MAGNETO4_SET"
    {100372, Kind::kEvent, 30239, Extra::kNone, {}},  // "MP_VOICE_CAPTURE_START"
    {100373, Kind::kEvent, 30240, Extra::kNone, {}},  // "MP_VOICE_CAPTURE_STOP"
    {100374, Kind::kEvent, 30241, Extra::kNone, {}},  // "ANTI_ICE_SET"
    {100375, Kind::kEvent, 30242, Extra::kElevTrimAxis, {}},  // "AXIS_ELEV_TRIM_SET"
    {100376, Kind::kEvent, 30243, Extra::kVor1Ident, {}},  // "RADIO_VOR1_IDENT_SET"
    {100377, Kind::kEvent, 30244, Extra::kVor2Ident, {}},  // "RADIO_VOR2_IDENT_SET"
    {100378, Kind::kEvent, 30245, Extra::kNone, {}},  // "GYRO_DRIFT_SET"
    {100379, Kind::kEvent, 30246, Extra::kNone, {}},  // "ADF_CARD_SET"
    {100380, Kind::kEvent, 30247, Extra::kScale16383, {}},  // "PROP_PITCH_SET"
    {100381, Kind::kEvent, 30248, Extra::kNone, {}},  // "ADF_SET"
    {100382, Kind::kEvent, 30249, Extra::kNone, {}},  // "ADF1_RADIO_SWAP"
};
static_assert(std::size(kEntries) == kLastSimVarId - kFirstSimVarId + 1);

constexpr bool EntriesInIdOrder() {
  for (size_t i = 0; i < std::size(kEntries); ++i)
    if (kEntries[i].id != kFirstSimVarId + i) return false;
  return true;
}
static_assert(EntriesInIdOrder());

constexpr uint32_t kMagneto1Set = 100368;
constexpr uint32_t kFlapEvents[5] = {30195, 30196, 30197, 30198, 30199};  // FLAPS_UP, _1, _2, _3, FLAPS_DOWN

int64_t Trunc(double v) { return plat::TruncToInt64(v); }

// Refreshes "GENERAL ENG MASTER ALTERNATOR:1" from the A2A aircraft's
// generator switch in the module record.
void RefreshAlternator(LinkState& s) {
  uint8_t module[kA2AAndGPSDataSize];
  if (!SnapshotModuleRecord(module) || !ModuleRecordValid(module) || module[kModuleA2AFlag] == 0) return;
  bool on = module[kModuleGeneratorSwitch] & 1;
  std::lock_guard<std::mutex> lock(s.stateLock);
  s.simData.audioElectricBits = static_cast<uint8_t>((s.simData.audioElectricBits & ~0x10u) | (on ? 0x10u : 0));
}

// The mirrored state of a guarded toggle (caller holds stateLock).
bool MirroredState(const LinkState& s, const SetEntry& e) {
  const uint8_t* rec = e.state.rec == Rec::kSim ? reinterpret_cast<const uint8_t*>(&s.simData)
                                                : reinterpret_cast<const uint8_t*>(&s.g1000Data);
  uint8_t b = rec[e.state.offset];
  if (e.extra == Extra::kGuardByte) return b == 1;
  return (b >> e.state.bit) & 1;
}

int WriteDefinition(LinkState& s, const SetEntry& e, double value) {
  double v = value;
  switch (e.extra) {
    case Extra::kBatteryA2A:
      TVLVANTOR_SetA2AData(41, value);
      break;
    case Extra::kStarterMagneto:
      if (Trunc(value) >= 1) TVLVANTOR_SetData(kMagneto1Set, 4.0);
      break;
    case Extra::kFuelTankA2A: {
      int64_t tank = Trunc(value);
      if (tank == 2) TVLVANTOR_SetA2AData(43, 0.0);
      if (tank == 3) TVLVANTOR_SetA2AData(43, 2.0);
      if (tank == 16) TVLVANTOR_SetA2AData(43, 1.0);
      break;
    }
    case Extra::kTimes100:
      v = value * 100.0;
      break;
    default:
      break;
  }
  if (!IsConnected()) return kNotConnected;
  std::lock_guard<std::mutex> lock(s.simConnectLock);
  return SimConnect_SetDataOnSimObject(s.simConnect, e.target, SIMCONNECT_OBJECT_ID_USER, 0, 0, sizeof v, &v);
}

int SendEvent(LinkState& s, const SetEntry& e, double value) {
  uint32_t event = e.target;
  double data = value;
  switch (e.extra) {
    case Extra::kAxisCentered:
      data = (value - 0.5) * 16383.0 * 2.0;
      break;
    case Extra::kAxisNegative:
      data = value * -16383.0;
      break;
    case Extra::kElevTrimAxis:
      data = (value - 0.5) * -16383.0 * 2.0;
      break;
    case Extra::kScale16383:
      data = value * 16383.0;
      break;
    case Extra::kFlaps: {
      double c = value < 0.0 ? 0.0 : value > 4.0 ? 4.0 : value;
      int64_t n = Trunc(c);
      if (n < 0 || n > 4) n = 0;  // not a number
      event = kFlapEvents[n];
      data = static_cast<double>(n);
      break;
    }
    case Extra::kCom1Select:
      TVLVANTOR_SetA2AData(57, 1.0);
      break;
    case Extra::kCom2Select:
      TVLVANTOR_SetA2AData(57, 2.0);
      break;
    case Extra::kVor1Ident:
      TVLVANTOR_SetA2AData(58, 0.0);
      break;
    case Extra::kVor2Ident:
      TVLVANTOR_SetA2AData(59, 0.0);
      break;
    case Extra::kFuelCutOff:
      TVLVANTOR_SetA2AData(44, Trunc(value) >= 1 ? 1.0 : 0.0);
      break;
    case Extra::kGuard:
    case Extra::kAlternatorGuard:
    case Extra::kGuardByte: {
      plat::SleepMs(10);
      if (e.extra == Extra::kAlternatorGuard) RefreshAlternator(s);
      std::lock_guard<std::mutex> lock(s.stateLock);
      if (MirroredState(s, e) == (value > 0.0)) return kNotConnected;  // already in position
      break;
    }
    default:
      break;
  }
  {
    std::lock_guard<std::mutex> lock(s.stateLock);
    if (!s.connected) return kNotConnected;
    if (e.extra == Extra::kAirspeedOn) s.g1000Data.airspeedHoldEngaged = 1;
    if (e.extra == Extra::kAirspeedOff) s.g1000Data.airspeedHoldEngaged = 0;
  }
  DWORD word = static_cast<DWORD>(static_cast<uint64_t>(Trunc(data)));
  std::lock_guard<std::mutex> lock(s.simConnectLock);
  return SimConnect_TransmitClientEvent(s.simConnect, SIMCONNECT_OBJECT_ID_USER, event, word,
                                        SIMCONNECT_GROUP_PRIORITY_HIGHEST, SIMCONNECT_EVENT_FLAG_GROUPID_IS_PRIORITY);
}

}  // namespace
}  // namespace vantor

using namespace vantor;

FTD_API int TVLVANTOR_SetData(uint32_t simVarId, double value) {
  if (simVarId < kFirstSimVarId || simVarId > kLastSimVarId) return kInvalidArgument;
  const SetEntry& e = kEntries[simVarId - kFirstSimVarId];
  LinkState& s = State();
  switch (e.kind) {
    case Kind::kHostValue: {
      std::lock_guard<std::mutex> lock(s.stateLock);
      s.g1000Data.hostValues[e.target] = value;
      return kInvalidArgument;  // stored; a host value never reaches the simulator
    }
    case Kind::kDefinition:
      return WriteDefinition(s, e, value);
    case Kind::kEvent:
      return SendEvent(s, e, value);
  }
  return kInvalidArgument;
}
