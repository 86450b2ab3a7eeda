// The link library against the stand-in simulator: connection and
// reconnection, the records, simulation variable writes and events, the
// airspeed hold and the module record. Each test starts its own simulator
// on private sockets and a private runtime folder and ends it by its id.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/bytes.h"
#include "platform/shared_memory.h"
#include "sim_control.h"
#include "simtesting/standin_sim.h"
#include "testsupport/wait.h"
#include "vantor/vantor.h"

namespace {

using namespace std::chrono_literals;
using ftdtest::WaitUntil;
using simstandin::SimControl;
using vantor::G1000Data;
using vantor::SimData;

// One row of kSetCases. EverySimVarIdReachesTheSimulator passes id and value to TVLVANTOR_SetData,
// and kind decides which of the simulator's two logs must then show expect. Ids 100001 to 100382
// that have no row are the twelve guarded toggles, whose result depends on the switch state, and
// 100318 to 100333, which only store host values.
struct SetCase {
  uint32_t id;
  char kind;  // 'w' variable write "NAME|unit|value", 'e' event "EVENT|data"
  // Compared as a whole string with a log line from which Log() has removed the client name, so
  // the unit text and the number format must match the simulator's log exactly.
  const char* expect;
  // The argument of SetData, which is not always the number that arrives: 1.0 for 100217 is logged
  // as 100 percent, 1.0 for 100010 as -16383, and 2.7 for 100009 selects the event FLAPS_2 with
  // data 2.
  double value;
};

// Every SimVarId that writes or sends without a state test, with the write or
// event the simulator must see.
const SetCase kSetCases[] = {
    {100001, 'w', "ELECTRICAL MASTER BATTERY|bool|1", 1.0},
    {100002, 'w', "RECIP ENG LEFT MAGNETO:1|bool|1", 1.0},
    {100003, 'w', "RECIP ENG RIGHT MAGNETO:1|bool|1", 1.0},
    {100004, 'w', "GENERAL ENG STARTER:1|bool|1", 1.0},
    {100005, 'e', "AXIS_THROTTLE1_SET|16383", 1.0},
    {100006, 'e', "AXIS_THROTTLE2_SET|16383", 1.0},
    {100007, 'e', "AXIS_MIXTURE1_SET|16383", 1.0},
    {100008, 'e', "AXIS_MIXTURE2_SET|16383", 1.0},
    {100009, 'e', "FLAPS_2|2", 2.7},
    {100010, 'e', "AXIS_AILERONS_SET|-16383", 1.0},
    {100011, 'e', "AXIS_ELEVATOR_SET|-16383", 1.0},
    {100012, 'e', "AXIS_RUDDER_SET|-16383", 1.0},
    {100013, 'e', "AXIS_LEFT_BRAKE_SET|16383", 1.0},
    {100014, 'e', "AXIS_RIGHT_BRAKE_SET|16383", 1.0},
    {100015, 'w', "BRAKE PARKING POSITION|bool|1", 1.0},
    {100016, 'e', "COM1_TRANSMIT_SELECT|0", 0.0},
    {100017, 'e', "COM2_TRANSMIT_SELECT|0", 0.0},
    {100018, 'e', "COM_RECEIVE_ALL_TOGGLE|0", 0.0},
    {100019, 'e', "MARKER_SOUND_TOGGLE|0", 0.0},
    {100020, 'e', "RADIO_DME1_IDENT_TOGGLE|0", 0.0},
    {100021, 'e', "RADIO_VOR1_IDENT_TOGGLE|0", 0.0},
    {100022, 'e', "RADIO_VOR2_IDENT_TOGGLE|0", 0.0},
    {100024, 'e', "AVIONICS_MASTER_SET|0", 0.0},
    {100026, 'e', "LANDING_LIGHTS_SET|0", 0.0},
    {100029, 'e', "STROBES_SET|0", 0.0},
    {100031, 'e', "PITOT_HEAT_SET|0", 0.0},
    {100034, 'e', "AUTO_THROTTLE_TO_GA|0", 0.0},
    {100035, 'w', "AUTOPILOT MASTER|bool|1", 1.0},
    {100036, 'w', "ELEVATOR TRIM POSITION|degree|1", 1.0},
    {100037, 'w', "RECIP ENG FUEL TANK SELECTOR:1|enum|1", 1.0},
    {100038, 'w', "VELOCITY BODY Z|feet per second|1", 1.0},
    {100039, 'w', "VELOCITY BODY X|feet per second|1", 1.0},
    {100040, 'w', "VELOCITY BODY Y|feet per second|1", 1.0},
    {100041, 'w', "VELOCITY WORLD Z|feet per second|1", 1.0},
    {100042, 'w', "VELOCITY WORLD X|feet per second|1", 1.0},
    {100043, 'w', "VELOCITY WORLD Y|feet per second|1", 1.0},
    {100044, 'w', "ACCELERATION WORLD X|feet per second squared|1", 1.0},
    {100045, 'w', "ACCELERATION WORLD Y|feet per second squared|1", 1.0},
    {100046, 'w', "ACCELERATION WORLD Z|feet per second squared|1", 1.0},
    {100047, 'w', "ACCELERATION BODY X|feet per second squared|1", 1.0},
    {100048, 'w', "ACCELERATION BODY Y|feet per second squared|1", 1.0},
    {100049, 'w', "ACCELERATION BODY Z|feet per second squared|1", 1.0},
    {100050, 'w', "ROTATION VELOCITY BODY X|feet per second|1", 1.0},
    {100051, 'w', "ROTATION VELOCITY BODY Y|feet per second|1", 1.0},
    {100052, 'w', "ROTATION VELOCITY BODY Z|feet per second|1", 1.0},
    {100053, 'w', "PLANE ALT ABOVE GROUND|feet|1", 1.0},
    {100054, 'w', "PLANE LATITUDE|degrees|1", 1.0},
    {100055, 'w', "PLANE LONGITUDE|degrees|1", 1.0},
    {100056, 'w', "PLANE ALTITUDE|feet|1", 1.0},
    {100057, 'w', "PLANE PITCH DEGREES|degrees|1", 1.0},
    {100058, 'w', "PLANE BANK DEGREES|degrees|1", 1.0},
    {100059, 'w', "PLANE HEADING DEGREES TRUE|degrees|1", 1.0},
    {100060, 'w', "PLANE HEADING DEGREES MAGNETIC|degrees|1", 1.0},
    {100061, 'w', "AIRSPEED TRUE|knots|1", 1.0},
    {100062, 'w', "AIRSPEED INDICATED|knots|1", 1.0},
    {100063, 'w', "AIRSPEED TRUE CALIBRATE|degrees|1", 1.0},
    {100064, 'w', "VERTICAL SPEED|feet per second|1", 1.0},
    {100065, 'w', "INDICATED ALTITUDE|feet|1", 1.0},
    {100066, 'w', "KOHLSMAN SETTING MB|millibars|1", 1.0},
    {100067, 'w', "KOHLSMAN SETTING HG|inhg|1", 1.0},
    {100068, 'w', "WISKEY COMPASS INDICATION DEGREES|degrees|1", 1.0},
    {100069, 'w', "PLANE HEADING DEGREES GYRO|degrees|1", 1.0},
    {100070, 'w', "DELTA HEADING RATE|radians per second|1", 1.0},
    {100071, 'w', "GENERAL ENG STARTER:1|bool|1", 1.0},
    {100072, 'w', "GENERAL ENG STARTER:2|bool|1", 1.0},
    {100073, 'w', "GENERAL ENG EXHAUST GAS TEMPERATURE:1|celsius|1", 1.0},
    {100074, 'w', "GENERAL ENG EXHAUST GAS TEMPERATURE:2|celsius|1", 1.0},
    {100075, 'w', "GENERAL ENG OIL PRESSURE:1|psf|1", 1.0},
    {100076, 'w', "GENERAL ENG OIL PRESSURE:2|psf|1", 1.0},
    {100077, 'w', "GENERAL ENG OIL TEMPERATURE:1|celsius|1", 1.0},
    {100078, 'w', "GENERAL ENG OIL TEMPERATURE:2|celsius|1", 1.0},
    {100079, 'w', "GENERAL ENG FUEL PRESSURE:1|psi|1", 1.0},
    {100080, 'w', "GENERAL ENG FUEL PRESSURE:2|psi|1", 1.0},
    {100081, 'w', "RECIP ENG STARTER TORQUE:1|foot pound|1", 1.0},
    {100082, 'w', "RECIP ENG STARTER TORQUE:2|foot pound|1", 1.0},
    {100083, 'w', "RECIP ENG CYLINDER HEAD TEMPERATURE:1|celsius|1", 1.0},
    {100084, 'w', "RECIP ENG CYLINDER HEAD TEMPERATURE:2|celsius|1", 1.0},
    {100085, 'w', "RECIP ENG FUEL AVAILABLE:1|bool|1", 1.0},
    {100086, 'w', "RECIP ENG FUEL AVAILABLE:2|bool|1", 1.0},
    {100087, 'w', "RECIP ENG FUEL FLOW:1|pounds per hour|1", 1.0},
    {100088, 'w', "RECIP ENG FUEL FLOW:2|pounds per hour|1", 1.0},
    {100089, 'w', "RECIP ENG FUEL TANK SELECTOR:2|enum|1", 1.0},
    {100090, 'w', "RECIP ENG FUEL TANKS USED:1|mask|1", 1.0},
    {100091, 'w', "RECIP ENG FUEL TANKS USED:2|mask|1", 1.0},
    {100092, 'w', "AUTOPILOT HEADING LOCK DIR|degrees|1", 1.0},
    {100093, 'w', "AUTOPILOT ALTITUDE LOCK VAR|feet|1", 1.0},
    {100094, 'w', "AUTOPILOT VERTICAL HOLD VAR|feet/minute|1", 1.0},
    {100095, 'w', "NAV OBS:1|degrees|1", 1.0},
    {100096, 'w', "NAV OBS:2|degrees|1", 1.0},
    {100097, 'w', "MARKER BEACON STATE|enum|1", 1.0},
    {100098, 'e', "ENGINE_AUTO_START|0", 0.0},
    {100099, 'e', "ENGINE_AUTO_SHUTDOWN|0", 0.0},
    {100100, 'e', "AUTOPILOT_OFF|0", 0.0},
    {100101, 'e', "AUTOPILOT_ON|0", 0.0},
    {100102, 'e', "AP_ATT_HOLD_ON|0", 0.0},
    {100103, 'e', "AP_LOC_HOLD_ON|0", 0.0},
    {100104, 'e', "AP_APR_HOLD_ON|0", 0.0},
    {100105, 'e', "AP_HDG_HOLD_ON|0", 0.0},
    {100106, 'e', "AP_ALT_HOLD_ON|0", 0.0},
    {100107, 'e', "AP_WING_LEVELER_ON|0", 0.0},
    {100108, 'e', "AP_BC_HOLD_ON|0", 0.0},
    {100109, 'e', "AP_NAV1_HOLD_ON|0", 0.0},
    {100110, 'e', "AP_ATT_HOLD_OFF|0", 0.0},
    {100111, 'e', "AP_LOC_HOLD_OFF|0", 0.0},
    {100112, 'e', "AP_APR_HOLD_OFF|0", 0.0},
    {100113, 'e', "AP_HDG_HOLD_OFF|0", 0.0},
    {100114, 'e', "AP_ALT_HOLD_OFF|0", 0.0},
    {100115, 'e', "AP_WING_LEVELER_OFF|0", 0.0},
    {100116, 'e', "AP_BC_HOLD_OFF|0", 0.0},
    {100117, 'e', "AP_NAV1_HOLD_OFF|0", 0.0},
    {100118, 'e', "AP_AIRSPEED_ON|0", 0.0},
    {100119, 'e', "AP_AIRSPEED_OFF|0", 0.0},
    {100120, 'e', "AP_MACH_ON|0", 0.0},
    {100121, 'e', "AP_MACH_OFF|0", 0.0},
    {100122, 'e', "AUTO_THROTTLE_ARM|0", 0.0},
    {100123, 'e', "AP_PANEL_ALTITUDE_ON|0", 0.0},
    {100124, 'e', "AP_PANEL_ALTITUDE_OFF|0", 0.0},
    {100125, 'e', "AP_PANEL_HEADING_ON|0", 0.0},
    {100126, 'e', "AP_PANEL_HEADING_OFF|0", 0.0},
    {100127, 'e', "TOGGLE_FLIGHT_DIRECTOR|0", 0.0},
    {100128, 'e', "COM_RADIO_WHOLE_DEC|0", 0.0},
    {100129, 'e', "COM_RADIO_WHOLE_INC|0", 0.0},
    {100130, 'e', "COM_RADIO_FRACT_DEC|0", 0.0},
    {100131, 'e', "COM_RADIO_FRACT_INC|0", 0.0},
    {100132, 'e', "COM2_RADIO_WHOLE_DEC|0", 0.0},
    {100133, 'e', "COM2_RADIO_WHOLE_INC|0", 0.0},
    {100134, 'e', "COM2_RADIO_FRACT_DEC|0", 0.0},
    {100135, 'e', "COM2_RADIO_FRACT_INC|0", 0.0},
    {100136, 'e', "COM1_RADIO_HZ_SET|0", 0.0},
    {100137, 'e', "COM2_RADIO_HZ_SET|0", 0.0},
    {100138, 'e', "COM1_STBY_RADIO_HZ_SET|0", 0.0},
    {100139, 'e', "COM2_STBY_RADIO_HZ_SET|0", 0.0},
    {100140, 'e', "COM_STBY_RADIO_SWAP|0", 0.0},
    {100141, 'e', "COM2_RADIO_SWAP|0", 0.0},
    {100142, 'e', "NAV1_RADIO_WHOLE_DEC|0", 0.0},
    {100143, 'e', "NAV1_RADIO_WHOLE_INC|0", 0.0},
    {100144, 'e', "NAV1_RADIO_FRACT_DEC|0", 0.0},
    {100145, 'e', "NAV1_RADIO_FRACT_INC|0", 0.0},
    {100146, 'e', "NAV2_RADIO_WHOLE_DEC|0", 0.0},
    {100147, 'e', "NAV2_RADIO_WHOLE_INC|0", 0.0},
    {100148, 'e', "NAV2_RADIO_FRACT_DEC|0", 0.0},
    {100149, 'e', "NAV2_RADIO_FRACT_INC|0", 0.0},
    {100150, 'e', "NAV1_RADIO_SET|0", 0.0},
    {100151, 'e', "NAV2_RADIO_SET|0", 0.0},
    {100152, 'e', "NAV1_STBY_SET|0", 0.0},
    {100153, 'e', "NAV2_STBY_SET|0", 0.0},
    {100154, 'e', "NAV1_RADIO_SWAP|0", 0.0},
    {100155, 'e', "NAV2_RADIO_SWAP|0", 0.0},
    {100156, 'e', "XPNDR_1000_INC|0", 0.0},
    {100157, 'e', "XPNDR_100_INC|0", 0.0},
    {100158, 'e', "XPNDR_10_INC|0", 0.0},
    {100159, 'e', "XPNDR_1_INC|0", 0.0},
    {100160, 'e', "VOR1_OBI_DEC|0", 0.0},
    {100161, 'e', "VOR1_OBI_INC|0", 0.0},
    {100162, 'e', "VOR2_OBI_DEC|0", 0.0},
    {100163, 'e', "VOR2_OBI_INC|0", 0.0},
    {100164, 'e', "VOR1_SET|0", 0.0},
    {100165, 'e', "VOR2_SET|0", 0.0},
    {100166, 'e', "XPNDR_SET|0", 0.0},
    {100167, 'e', "DME1_TOGGLE|0", 0.0},
    {100168, 'e', "DME2_TOGGLE|0", 0.0},
    {100169, 'e', "RADIO_VOR1_IDENT_DISABLE|0", 0.0},
    {100170, 'e', "RADIO_VOR1_IDENT_ENABLE|0", 0.0},
    {100171, 'e', "RADIO_VOR2_IDENT_DISABLE|0", 0.0},
    {100172, 'e', "RADIO_VOR2_IDENT_ENABLE|0", 0.0},
    {100173, 'e', "HEADING_BUG_INC|0", 0.0},
    {100174, 'e', "HEADING_BUG_DEC|0", 0.0},
    {100175, 'e', "HEADING_BUG_SET|0", 0.0},
    {100176, 'e', "KOHLSMAN_SET|0", 0.0},
    {100177, 'e', "AP_MASTER|0", 0.0},
    {100178, 'e', "AP_HDG_HOLD|0", 0.0},
    {100179, 'e', "AP_ALT_HOLD|0", 0.0},
    {100180, 'e', "AP_APR_HOLD|0", 0.0},
    {100181, 'e', "AP_ATT_HOLD|0", 0.0},
    {100182, 'e', "AP_NAV1_HOLD|0", 0.0},
    {100183, 'e', "AP_BC_HOLD|0", 0.0},
    {100184, 'e', "AP_LOC_HOLD|0", 0.0},
    {100185, 'w', "INNER MARKER|bool|1", 1.0},
    {100186, 'w', "MIDDLE MARKER|bool|1", 1.0},
    {100187, 'w', "OUTER MARKER|bool|1", 1.0},
    {100188, 'w', "SIM ON GROUND|bool|1", 1.0},
    {100189, 'w', "ELECTRICAL GENALT BUS VOLTAGE:1|volts|1", 1.0},
    {100190, 'w', "ELECTRICAL GENALT BUS VOLTAGE:2|volts|1", 1.0},
    {100191, 'w', "ELECTRICAL GENALT BUS AMPS:1|amperes|1", 1.0},
    {100192, 'w', "ELECTRICAL GENALT BUS AMPS:2|amperes|1", 1.0},
    {100193, 'w', "ELECTRICAL TOTAL LOAD AMPS|amperes|1", 1.0},
    {100194, 'w', "ELECTRICAL BATTERY BUS VOLTAGE|volts|1", 1.0},
    {100195, 'w', "ELECTRICAL BATTERY LOAD|amperes|1", 1.0},
    {100196, 'w', "ELECTRICAL AVIONICS BUS VOLTAGE|volts|1", 1.0},
    {100197, 'w', "ELECTRICAL AVIONICS BUS AMPS|amperes|1", 1.0},
    {100198, 'w', "RECIP ENG MANIFOLD PRESSURE:1|psi|1", 1.0},
    {100199, 'w', "RECIP ENG MANIFOLD PRESSURE:2|psi|1", 1.0},
    {100200, 'w', "TURB ENG ITT:1|celsius|1", 1.0},
    {100201, 'w', "TURB ENG ITT:2|celsius|1", 1.0},
    {100202, 'w', "TURB ENG N1:1|percent|1", 1.0},
    {100203, 'w', "TURB ENG N1:2|percent|1", 1.0},
    {100204, 'w', "RECIP ENG TURBINE INLET TEMPERATURE:1|celsius|1", 1.0},
    {100205, 'w', "RECIP ENG TURBINE INLET TEMPERATURE:2|celsius|1", 1.0},
    {100206, 'w', "TURB ENG CORRECTED N1:1|percent|1", 1.0},
    {100207, 'w', "TURB ENG CORRECTED N1:2|percent|1", 1.0},
    {100208, 'w', "GENERAL ENG PROPELLER LEVER POSITION:1|percent|1", 1.0},
    {100209, 'w', "GENERAL ENG PROPELLER LEVER POSITION:2|percent|1", 1.0},
    {100210, 'w', "ENG ON FIRE:1|bool|1", 1.0},
    {100211, 'w', "ENG ON FIRE:2|bool|1", 1.0},
    {100212, 'w', "SUCTION PRESSURE|inhg|1", 1.0},
    {100213, 'w', "PROP RPM:1|rpm|1", 1.0},
    {100214, 'w', "PROP RPM:2|rpm|1", 1.0},
    {100215, 'w', "RECIP ENG LEFT MAGNETO:2|bool|1", 1.0},
    {100216, 'w', "RECIP ENG RIGHT MAGNETO:2|bool|1", 1.0},
    {100217, 'w', "AILERON TRIM PCT|percent|100", 1.0},
    {100218, 'w', "RUDDER TRIM PCT|percent|100", 1.0},
    {100219, 'w', "GEAR CENTER POSITION|percent|1", 1.0},
    {100220, 'w', "GEAR LEFT POSITION|percent|1", 1.0},
    {100221, 'w', "GEAR RIGHT POSITION|percent|1", 1.0},
    {100222, 'w', "SPOILERS HANDLE POSITION|percent|1", 1.0},
    {100223, 'w', "RECIP ENG COWL FLAP POSITION:1|percent|1", 1.0},
    {100224, 'w', "RECIP ENG COWL FLAP POSITION:2|percent|1", 1.0},
    {100225, 'w', "FUEL TANK LEFT MAIN LEVEL|percent|1", 1.0},
    {100226, 'w', "FUEL TANK RIGHT MAIN LEVEL|percent|1", 1.0},
    {100227, 'w', "FUEL TANK LEFT AUX LEVEL|percent|1", 1.0},
    {100228, 'w', "FUEL TANK RIGHT AUX LEVEL|percent|1", 1.0},
    {100229, 'w', "PARTIAL PANEL ADF|enum|1", 1.0},
    {100230, 'w', "PARTIAL PANEL AIRSPEED|enum|1", 1.0},
    {100231, 'w', "PARTIAL PANEL ALTIMETER|enum|1", 1.0},
    {100232, 'w', "PARTIAL PANEL ATTITUDE|enum|1", 1.0},
    {100233, 'w', "PARTIAL PANEL COMM|enum|1", 1.0},
    {100234, 'w', "PARTIAL PANEL COMPASS|enum|1", 1.0},
    {100235, 'w', "PARTIAL PANEL ELECTRICAL|enum|1", 1.0},
    {100236, 'w', "PARTIAL PANEL AVIONICS|enum|1", 1.0},
    {100237, 'w', "PARTIAL PANEL ENGINE|enum|1", 1.0},
    {100238, 'w', "PARTIAL PANEL FUEL INDICATOR|enum|1", 1.0},
    {100239, 'w', "PARTIAL PANEL HEADING|enum|1", 1.0},
    {100240, 'w', "PARTIAL PANEL VERTICAL VELOCITY|enum|1", 1.0},
    {100241, 'w', "PARTIAL PANEL TRANSPONDER|enum|1", 1.0},
    {100242, 'w', "PARTIAL PANEL NAV|enum|1", 1.0},
    {100243, 'w', "PARTIAL PANEL PITOT|enum|1", 1.0},
    {100244, 'w', "PARTIAL PANEL TURN COORDINATOR|enum|1", 1.0},
    {100245, 'w', "PARTIAL PANEL VACUUM|enum|1", 1.0},
    {100246, 'w', "IS SLEW ACTIVE|bool|1", 1.0},
    {100247, 'e', "COM_RADIO_SET|0", 0.0},
    {100248, 'e', "COM2_RADIO_SET|0", 0.0},
    {100249, 'e', "COM_STBY_RADIO_SET|0", 0.0},
    {100250, 'e', "COM2_STBY_RADIO_SET|0", 0.0},
    {100251, 'e', "COM_RECEIVE_ALL_SET|0", 0.0},
    {100252, 'e', "ADF_COMPLETE_SET|0", 0.0},
    {100253, 'e', "ADF2_COMPLETE_SET|0", 0.0},
    {100254, 'e', "ADF_100_DEC|0", 0.0},
    {100255, 'e', "ADF_100_INC|0", 0.0},
    {100256, 'e', "ADF_10_DEC|0", 0.0},
    {100257, 'e', "ADF_10_INC|0", 0.0},
    {100258, 'e', "ADF_1_DEC|0", 0.0},
    {100259, 'e', "ADF_1_INC|0", 0.0},
    {100260, 'e', "ADF1_RADIO_TENTHS_DEC|0", 0.0},
    {100261, 'e', "ADF1_RADIO_TENTHS_INC|0", 0.0},
    {100262, 'e', "ADF2_100_DEC|0", 0.0},
    {100263, 'e', "ADF2_100_INC|0", 0.0},
    {100264, 'e', "ADF2_10_DEC|0", 0.0},
    {100265, 'e', "ADF2_10_INC|0", 0.0},
    {100266, 'e', "ADF2_1_DEC|0", 0.0},
    {100267, 'e', "ADF2_1_INC|0", 0.0},
    {100268, 'e', "ADF2_RADIO_TENTHS_DEC|0", 0.0},
    {100269, 'e', "ADF2_RADIO_TENTHS_INC|0", 0.0},
    {100270, 'e', "RADIO_DME1_IDENT_SET|0", 0.0},
    {100271, 'e', "RADIO_DME2_IDENT_SET|0", 0.0},
    {100272, 'e', "RADIO_ADF_IDENT_SET|0", 0.0},
    {100273, 'e', "RADIO_ADF2_IDENT_SET|0", 0.0},
    {100274, 'e', "YAW_DAMPER_SET|0", 0.0},
    {100275, 'e', "SYNC_FLIGHT_DIRECTOR_PITCH|0", 0.0},
    {100276, 'e', "AP_PITCH_REF_INC_DN|0", 0.0},
    {100277, 'e', "AP_PITCH_REF_INC_UP|0", 0.0},
    {100278, 'e', "AP_ALT_VAR_SET_ENGLISH|0", 0.0},
    {100279, 'e', "AP_VS_VAR_SET_ENGLISH|0", 0.0},
    {100280, 'e', "AP_SPD_VAR_SET|0", 0.0},
    {100281, 'e', "AP_MACH_VAR_SET|0", 0.0},
    {100282, 'e', "AP_NAV_SELECT_SET|0", 0.0},
    {100283, 'e', "TOGGLE_GPS_DRIVES_NAV1|0", 0.0},
    {100284, 'e', "KOHLSMAN_DEC|0", 0.0},
    {100285, 'e', "KOHLSMAN_INC|0", 0.0},
    {100286, 'e', "AP_ALT_VAR_DEC|0", 0.0},
    {100287, 'e', "AP_ALT_VAR_INC|0", 0.0},
    {100288, 'e', "AP_SPD_VAR_DEC|0", 0.0},
    {100289, 'e', "AP_SPD_VAR_INC|0", 0.0},
    {100290, 'e', "AP_MACH_VAR_DEC|0", 0.0},
    {100291, 'e', "AP_MACH_VAR_INC|0", 0.0},
    {100292, 'e', "AP_VS_VAR_DEC|0", 0.0},
    {100293, 'e', "AP_VS_VAR_INC|0", 0.0},
    {100296, 'e', "TOGGLE_AVIONICS_MASTER|0", 0.0},
    {100297, 'e', "MAGNETO1_DECR|0", 0.0},
    {100298, 'e', "MAGNETO1_INCR|0", 0.0},
    {100299, 'e', "MAGNETO2_DECR|0", 0.0},
    {100300, 'e', "MAGNETO2_INCR|0", 0.0},
    {100301, 'e', "LANDING_LIGHTS_TOGGLE|0", 0.0},
    {100302, 'e', "STROBES_TOGGLE|0", 0.0},
    {100305, 'e', "PITOT_HEAT_TOGGLE|0", 0.0},
    {100306, 'e', "FUEL_SELECTOR_SET|0", 0.0},
    {100307, 'e', "GEAR_TOGGLE|0", 0.0},
    {100308, 'e', "GEAR_UP|0", 0.0},
    {100309, 'e', "GEAR_DOWN|0", 0.0},
    {100310, 'e', "FLAPS_INCR|0", 0.0},
    {100311, 'e', "FLAPS_DECR|0", 0.0},
    {100313, 'e', "COWLFLAP1_SET|16383", 1.0},
    {100314, 'e', "COWLFLAP2_SET|16383", 1.0},
    {100315, 'e', "AXIS_THROTTLE1_SET|16383", 1.0},
    {100316, 'e', "AXIS_MIXTURE1_SET|16383", 1.0},
    {100317, 'e', "HEADING_GYRO_SET|0", 0.0},
    {100334, 'e', "SITUATION_RESET|0", 0.0},
    {100335, 'e', "PAUSE_SET|0", 0.0},
    {100336, 'e', "ADF_CARD_INC|0", 0.0},
    {100337, 'e', "ADF_CARD_DEC|0", 0.0},
    {100338, 'e', "ELEV_TRIM_DN|0", 0.0},
    {100339, 'e', "ELEV_TRIM_UP|0", 0.0},
    {100340, 'e', "RADIO_DME1_IDENT_ENABLE|0", 0.0},
    {100341, 'e', "RADIO_DME1_IDENT_DISABLE|0", 0.0},
    {100342, 'e', "RADIO_ADF_IDENT_ENABLE|0", 0.0},
    {100343, 'e', "RADIO_ADF_IDENT_DISABLE|0", 0.0},
    {100344, 'e', "GPS_POWER_BUTTON|0", 0.0},
    {100345, 'e', "GPS_CLEAR_ALL_BUTTON|0", 0.0},
    {100346, 'e', "GPS_NEAREST_BUTTON|0", 0.0},
    {100347, 'e', "GPS_OBS_BUTTON|0", 0.0},
    {100348, 'e', "GPS_MSG_BUTTON|0", 0.0},
    {100349, 'e', "GPS_FLIGHTPLAN_BUTTON|0", 0.0},
    {100350, 'e', "GPS_TERRAIN_BUTTON|0", 0.0},
    {100351, 'e', "GPS_PROCEDURE_BUTTON|0", 0.0},
    {100352, 'e', "GPS_ZOOMOUT_BUTTON|0", 0.0},
    {100353, 'e', "GPS_ZOOMIN_BUTTON|0", 0.0},
    {100354, 'e', "GPS_DIRECTTO_BUTTON|0", 0.0},
    {100355, 'e', "GPS_MENU_BUTTON|0", 0.0},
    {100356, 'e', "GPS_CLEAR_BUTTON|0", 0.0},
    {100357, 'e', "GPS_ENTER_BUTTON|0", 0.0},
    {100358, 'e', "GPS_GROUP_KNOB_DEC|0", 0.0},
    {100359, 'e', "GPS_GROUP_KNOB_INC|0", 0.0},
    {100360, 'e', "GPS_PAGE_KNOB_DEC|0", 0.0},
    {100361, 'e', "GPS_PAGE_KNOB_INC|0", 0.0},
    {100362, 'e', "GPS_CURSOR_BUTTON|0", 0.0},
    {100363, 'e', "TOGGLE_AIRCRAFT_EXIT|0", 0.0},
    {100364, 'e', "SELECT_1|0", 0.0},
    {100365, 'e', "SELECT_2|0", 0.0},
    {100366, 'e', "AXIS_THROTTLE2_SET|16383", 1.0},
    {100367, 'e', "AXIS_MIXTURE2_SET|16383", 1.0},
    {100368, 'e', "MAGNETO1_SET|0", 0.0},
    {100369, 'e', "MAGNETO2_SET|0", 0.0},
    {100370, 'e', "MAGNETO3_SET|0", 0.0},
    {100371, 'e', "MAGNETO4_SET|0", 0.0},
    {100372, 'e', "MP_VOICE_CAPTURE_START|0", 0.0},
    {100373, 'e', "MP_VOICE_CAPTURE_STOP|0", 0.0},
    {100374, 'e', "ANTI_ICE_SET|0", 0.0},
    {100375, 'e', "AXIS_ELEV_TRIM_SET|-16383", 1.0},
    {100376, 'e', "RADIO_VOR1_IDENT_SET|0", 0.0},
    {100377, 'e', "RADIO_VOR2_IDENT_SET|0", 0.0},
    {100378, 'e', "GYRO_DRIFT_SET|0", 0.0},
    {100379, 'e', "ADF_CARD_SET|0", 0.0},
    {100380, 'e', "PROP_PITCH_SET|16383", 1.0},
    {100381, 'e', "ADF_SET|0", 0.0},
    {100382, 'e', "ADF1_RADIO_SWAP|0", 0.0},
};

// Fixture that gives each test its own simulator folder and IPC names, but not its own link
// library: the library stays loaded for the whole program, so its state passes from one test to
// the next. A test may start the link before or after the simulator. Checks go two ways, through
// the library's read exports and through the simulator's logs, which are asked for over the
// control connection.
class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Done before the first assertion, so a test whose set-up fails still counts as the first use.
    // std::exchange returns the old value and stores false in one step.
    firstUse_ = std::exchange(linkUnused_, false);
    ASSERT_TRUE(sim.Prepare(simtesting::MakeTempDir("ftd-linktest")));
    // Must follow Prepare, because the private names are tied to the folder that Prepare has just
    // set up, and must come before the link or the simulator is started.
    simtesting::UsePrivateIpc(env_, sim.dir(), "lt");
  }
  // Runs even when the test body was left by a failed assertion, so it may not assume how far the
  // test came. The link is stopped first, while its simulator is still there; the folder and the
  // IPC objects go last, when neither side uses them.
  void TearDown() override {
    // Skipped when the link is not running, since a stop with nothing to stop answers 6. A test
    // that stops the link itself therefore clears the flag.
    if (linkStarted_) TVLVANTOR_StopLink();
    sim.End();
    sim.RemoveDir();
    simtesting::RemovePrivateIpcObjects();
  }

  // The sockets on the command line as well as in the settings.
  bool StartSim() { return sim.Start(sim.SocketArgs(), false); }

  // A failed ASSERT_EQ returns from this helper before the flag is set, so TearDown stops the link
  // only after a start that succeeded. Tests that call the export directly leave the flag to their
  // own care.
  void StartLink() {
    ASSERT_EQ(TVLVANTOR_StartLink(), 0);
    linkStarted_ = true;
  }

  // Asks by reading the whole SimData record: 0 means connected, 2250 means no connection. The
  // contents are ignored. It is static and takes no arguments, so it can be handed to WaitUntil as
  // it stands.
  static bool Connected() {
    SimData d;
    return TVLVANTOR_ReadData(0, sizeof d, &d) == 0;
  }
  // Drops the result code. Without a connection the read fills the record with zeros, so every
  // status bit then looks switched off rather than stale.
  static SimData Sim() {
    SimData d{};
    TVLVANTOR_ReadData(0, sizeof d, &d);
    return d;
  }
  // Drops the result code too, but here the bytes can be old: this record is copied out even
  // without a connection and keeps earlier values until the next open attempt. A plausible value
  // from here is no proof of a live link.
  static G1000Data G() {
    G1000Data g{};
    TVLVANTOR_ReadG1000Data(0, sizeof g, &g);
    return g;
  }
  // Waits until the link holds the simulator's first values: the aircraft
  // parked at 47.449 N 122.309 W, 433 ft, 29.92 inHg, brake set, the flight
  // running. Each value comes in a message of its own, and the simulator's
  // first frames carry only the requests it has had by then, so every value
  // looked at is waited for; a failure names those not as expected.
  static testing::AssertionResult FirstValuesIn() {
    using Check = std::function<bool(const SimData&, const G1000Data&)>;
    // Pairs of a text for the failure message and a test on the two records. Each test looks at
    // one record only, so it does not matter that the two are read one after the other.
    static const std::pair<const char*, Check> kFirst[] = {
        {"status: connected, running, not paused",
         [](const SimData& s, const G1000Data&) {
           // The mask keeps the low five bits and the comparison is for equality, so the connected
           // and running bits must be set and the other three must be clear.
           return (s.simStatusBits & 0x1F) == (vantor::kStatusConnected | vantor::kStatusSimRunning);
         }},
        {"linkConnected 1, simRunning 1, simPaused 0",
         [](const SimData&, const G1000Data& g) {
           return g.linkConnected == 1 && g.simRunning == 1 && g.simPaused == 0;
         }},
        {"aircraft title", [](const SimData&, const G1000Data& g) { return g.title[0] != 0; }},
        {"parking brake set", [](const SimData& s, const G1000Data&) { return (s.engineSwitchBits & 0x20) != 0; }},
        {"latitude 47.449",
         [](const SimData&, const G1000Data& g) { return std::fabs(g.planeLatitude - 47.449) < 0.01; }},
        {"longitude -122.309",
         [](const SimData&, const G1000Data& g) { return std::fabs(g.planeLongitude + 122.309) < 0.01; }},
        {"altitude 433 ft", [](const SimData&, const G1000Data& g) { return g.planeAltitude == 433.0f; }},
        {"altimeter 29.92 inHg",
         [](const SimData&, const G1000Data& g) { return std::fabs(g.kohlsmanSettingHg - 29.92f) < 0.01f; }},
    };
    // Lives outside the polling lambda, so that after a timeout it still holds what the last poll
    // found wrong. Each poll clears it first, so a value that came late is not reported.
    std::string missing;
    const bool in = WaitUntil([&] {
      const SimData s = Sim();
      const G1000Data g = G();
      missing.clear();
      for (const auto& [what, ok] : kFirst)
        if (!ok(s, g)) missing += std::string(" [") + what + "]";
      return missing.empty();
    });
    if (in) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "not as expected:" << missing;
  }
  // Common start for tests that need a live link. It returns only when the simulator's first
  // values are in, because a test that changed a variable sooner could mistake the first arrival
  // of the old value for an answer to its change.
  void StartConnected() {
    ASSERT_TRUE(StartSim());
    StartLink();
    ASSERT_TRUE(WaitUntil(Connected)) << "link did not connect";
    ASSERT_TRUE(FirstValuesIn());
  }
  // Reads the simulator's frame counter out of its "state" reply. The 7 skips the text "frames=",
  // and atoi stops at the first character that is not a digit, so "frames=120 ..." gives 120. The
  // result is -1 when the reply has no such field, which callers must check.
  int Frames() {
    std::string s = control.Command("state");
    auto p = s.find("frames=");
    return p == std::string::npos ? -1 : std::atoi(s.c_str() + p + 7);
  }
  // Returns one of the simulator's logs, oldest entry first, without the client name. The rfind at
  // position 0 is a prefix test, and the prefix is 10 characters long: "TVLVantor|FLAPS_2|2"
  // becomes "FLAPS_2|2". Lines of other clients are left out, so counts and indexes refer to this
  // link alone.
  std::vector<std::string> Log(const std::string& which) {
    std::vector<std::string> out;
    for (auto& line : control.List(which)) {
      // "TVLVantor|..." from this link only.
      if (line.rfind("TVLVantor|", 0) == 0) out.push_back(line.substr(10));
    }
    return out;
  }

  // Declared before sim and so destroyed after it: the private settings outlast the simulator
  // object that was set up with them.
  ftdtest::ScopedEnv env_;
  simtesting::StandInSim sim;
  // Refers into sim, so it must stay declared below it; members are initialised in the order of
  // their declaration.
  SimControl& control = sim.control;
  bool linkStarted_ = false;
  // True in the first test of this program: it finds the library as loaded,
  // its records zero. Later tests (a whole-program run, --gtest_repeat) find
  // in G1000Data what earlier ones left there, which neither a stop nor a
  // failed open clears.
  bool firstUse_ = false;
  // Static because GoogleTest builds a new fixture object for each test. ModuleRecordTest derives
  // from this class and shares the same flag.
  static inline bool linkUnused_ = true;
};

// Begins with the link running and no simulator, to pin down what each export answers then, and
// starts the simulator only halfway through. The second half shows the same link connecting by
// itself, without another StartLink.
TEST_F(LinkTest, ReadsAnswerNotConnectedWithZerosUntilTheSimulatorAnswers) {
  StartLink();
  // As long as G1000Data, the larger of the two records read here. The 0xAA filling makes sure
  // that zeros found later were written by the library.
  std::vector<uint8_t> buf(1464, 0xAA);
  EXPECT_EQ(TVLVANTOR_ReadData(0, 216, buf.data()), 2250);
  EXPECT_TRUE(std::all_of(buf.begin(), buf.begin() + 216, [](uint8_t b) { return b == 0; }));
  // G1000Data is copied all the same, whole: two reads into buffers filled
  // differently give the same bytes.
  std::fill(buf.begin(), buf.end(), 0xAA);
  EXPECT_EQ(TVLVANTOR_ReadG1000Data(0, 1464, buf.data()), 2250);
  std::vector<uint8_t> again(1464, 0x55);
  EXPECT_EQ(TVLVANTOR_ReadG1000Data(0, 1464, again.data()), 2250);
  EXPECT_EQ(buf, again);
  EXPECT_EQ(buf[81], 0);  // linkConnected
  if (firstUse_) {
    EXPECT_TRUE(std::all_of(buf.begin(), buf.end(), [](uint8_t b) { return b == 0; })) << "zero at load";
  }
  // 200 + 17 = 217 is one past the 216 bytes of SimData, yet the answer is 2250: this export looks
  // at the connection before the range. ReadG1000Data does it the other way round, so 1460 + 5 =
  // 1465 against 1464 bytes gives 87 even without a connection.
  EXPECT_EQ(TVLVANTOR_ReadData(200, 17, buf.data()), 2250);
  EXPECT_EQ(TVLVANTOR_ReadG1000Data(1460, 5, buf.data()), 87);
  // A null buffer is refused with 87 although the link is also not connected, so the pointer is
  // checked before the connection.
  EXPECT_EQ(TVLVANTOR_ReadData(0, 4, nullptr), 87);
  EXPECT_EQ(TVLVANTOR_SetData(100001, 1.0), 2250);
  // Compared with its earlier value and not with 0, because a previous test in the same process
  // may have left the hold engaged in this record.
  const uint8_t holdEngaged = G().airspeedHoldEngaged;
  EXPECT_EQ(TVLVANTOR_SetData(100118, 1.0), 2250);
  EXPECT_EQ(G().airspeedHoldEngaged, holdEngaged);  // not engaged by the refused event
  // Ids 100318 to 100333 map to hostValues by id - 100318, so 100320 lands in element 2. The
  // answer is 87 even though the value is kept, so 87 from SetData does not always mean that
  // nothing happened.
  EXPECT_EQ(TVLVANTOR_SetData(100320, 3.5), 87);  // a host value is stored all the same
  EXPECT_EQ(G().hostValues[2], 3.5);
  EXPECT_EQ(TVLVANTOR_FlightPlanLoad(nullptr), 87);
  // No connection: the client library's failure, and no file anywhere.
  const std::string plan = sim.dir() + "/plan.pln";
  // The client library reports failure as a negative number, unlike the positive codes 87 and 2250
  // used by the link itself. The path lies in the test's own folder, so a file created by mistake
  // would be found there.
  EXPECT_LT(TVLVANTOR_FlightPlanLoad(plan.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(plan));
  EXPECT_EQ(TVLVANTOR_GetDllVersion(), 0x01050701);

  // The simulator comes up: the link connects (it retries every 2000 ms) and
  // the records fill with the simulator's values.
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(StartSim());
  ASSERT_TRUE(WaitUntil(Connected));  // the simulator may start slowly on a loaded machine
  ASSERT_TRUE(FirstValuesIn());
  // The 3.5 stored above, before there was a connection, serves as the marker: it can only have
  // gone because connecting cleared the record.
  EXPECT_EQ(G().hostValues[2], 0.0);  // every connect zeroes both records
  // Bounds while connected.
  EXPECT_EQ(TVLVANTOR_ReadData(200, 17, buf.data()), 87);
  // 200 + 16 = 216 ends exactly at the end of SimData and is the longest read allowed from this
  // offset. One byte more answered 2250 before the connection and answers 87 now.
  EXPECT_EQ(TVLVANTOR_ReadData(200, 16, buf.data()), 0);
  EXPECT_EQ(TVLVANTOR_ReadG1000Data(1460, 5, buf.data()), 87);
  // In 32 bits 0xFFFFFFFF + 2 wraps round to 1, which would pass a plain comparison of the sum
  // with the record size.
  EXPECT_EQ(TVLVANTOR_ReadData(0xFFFFFFFFu, 2, buf.data()), 87);  // no overflow of offset + length
}

// A read with a length beyond the record writes nothing into the caller's
// buffer (the buffer may be only as long as the record).
TEST_F(LinkTest, ReadsOutOfRangeLeaveTheCallersBufferAlone) {
  StartConnected();
  std::vector<uint8_t> buf(64, 0xAA);
  // The sum is 0xFFFFFFC8, very large but not wrapped. The next call's sum is 0x800005B3, which
  // would be negative in a signed 32-bit comparison, and the third one, 1650 + 7 = 1657, misses
  // the end of a 1656-byte record by a single byte.
  EXPECT_EQ(TVLVANTOR_ReadData(200, 0xFFFFFF00u, buf.data()), 87);
  EXPECT_EQ(TVLVANTOR_ReadG1000Data(1460, 0x7FFFFFFFu, buf.data()), 87);
  EXPECT_EQ(TVLVANTOR_ReadA2AAndGPSData(1650, 7, buf.data()), 87);
  EXPECT_TRUE(std::all_of(buf.begin(), buf.end(), [](uint8_t b) { return b == 0xAA; }));
}

// Counted in the simulator's own frames, from the first frame that has both
// values to the frame in which the link has them: the count read just before
// each look at the link is at most one poll step behind the arrival, so a
// loaded machine stretching the test's own commands and polls does not count.
TEST_F(LinkTest, AChangedVariableArrivesWithTheNextFrames) {
  // The two variables go to different records, the altitude to G1000Data and the beacon light to a
  // bit of SimData, so the limit applies to both paths.
  StartConnected();
  ASSERT_TRUE(control.Ok("set \"PLANE ALTITUDE\" feet 1500"));
  ASSERT_TRUE(control.Ok("set \"LIGHT BEACON\" bool 1"));
  // Read after both commands have been acknowledged, so it cannot lie before the frame in which
  // the second value was set.
  const int applied = Frames();  // both values are in the simulator's frames from here on
  ASSERT_GE(applied, 0);
  int seen = -1;
  ASSERT_TRUE(WaitUntil([&] {
    // The counter must be read before the link. The other way round, frames passing between the
    // two calls would be added to the result. With applied at 100, a last reading of up to 105
    // passes.
    seen = Frames();
    return G().planeAltitude == 1500.0f && (Sim().audioElectricBits & 0x80);
  }, 10s));
  EXPECT_LE(seen - applied, 5) << "the values took " << seen - applied << " frames";
}

// Pause and the running flight are each kept twice, as a bit in SimData and as a byte in
// G1000Data, and the waits ask for both. Full screen is looked for in SimData alone.
TEST_F(LinkTest, SimulatorStatesPauseAndFullScreen) {
  StartConnected();
  ASSERT_TRUE(control.Ok("pause 1"));
  ASSERT_TRUE(WaitUntil([] { return (Sim().simStatusBits & vantor::kStatusPaused) && G().simPaused == 1; }));
  ASSERT_TRUE(control.Ok("pause 0"));
  ASSERT_TRUE(WaitUntil([] { return !(Sim().simStatusBits & vantor::kStatusPaused) && G().simPaused == 0; }));
  ASSERT_TRUE(control.Ok("fullscreen 1"));  // polled after 100 ms without messages
  ASSERT_TRUE(WaitUntil([] { return (Sim().simStatusBits & vantor::kStatusFullScreen) != 0; }));
  ASSERT_TRUE(control.Ok("sim stop"));
  ASSERT_TRUE(WaitUntil([] { return !(Sim().simStatusBits & vantor::kStatusSimRunning) && G().simRunning == 0; }));
}

TEST_F(LinkTest, QuitAndRestartReconnects) {
  StartConnected();
  // 2000 ft differs from the 433 ft of the parked aircraft, so the value can be recognised as a
  // leftover of this session after the simulator has gone.
  ASSERT_TRUE(control.Ok("set \"PLANE ALTITUDE\" feet 2000"));
  ASSERT_TRUE(WaitUntil([] { return G().planeAltitude == 2000.0f; }));
  ASSERT_TRUE(sim.Quit());
  // SimData reads as zeros at once; G1000Data keeps its last values until the
  // next open attempt.
  ASSERT_TRUE(WaitUntil([] { return !Connected(); }, 5s));
  // The answer says there is no connection while the data still holds the last altitude, so a host
  // has to go by the return code. The record's own linkConnected byte falls to 0 only later, with
  // the next open attempt.
  G1000Data g{};
  EXPECT_EQ(TVLVANTOR_ReadG1000Data(0, sizeof g, &g), 2250);
  EXPECT_EQ(g.planeAltitude, 2000.0f);
  ASSERT_TRUE(WaitUntil([] { return G().linkConnected == 0; }, 10s));

  ASSERT_TRUE(StartSim());
  auto t0 = std::chrono::steady_clock::now();
  ASSERT_TRUE(WaitUntil(Connected, 15s));
  // Open attempts every 2000 ms: the link is back within one period (with
  // room for a loaded machine).
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 6s);
  // Also shows that the values are new: the check wants 433 ft, and the record held 2000 ft when
  // the first simulator quit.
  EXPECT_TRUE(FirstValuesIn());  // the records as at the first connect
}

TEST_F(LinkTest, ACutConnectionIsNoticedAndRebuilt) {
  // Unlike a quit, the simulator process stays alive and still takes control commands; only its
  // client connections are lost. The link therefore has to notice the break by itself and then
  // keep trying until clients are let in again.
  StartConnected();
  ASSERT_TRUE(control.Ok("running 0"));  // clients cut without a quit message
  ASSERT_TRUE(WaitUntil([] { return !Connected(); }, 10s));
  ASSERT_TRUE(control.Ok("running 1"));
  ASSERT_TRUE(WaitUntil(Connected, 15s));
}

TEST_F(LinkTest, EverySimVarIdReachesTheSimulator) {
  StartConnected();
  ASSERT_TRUE(control.Ok("clear"));
  testing::internal::CaptureStdout();  // the link reports refused requests there
  std::vector<std::string> wantWrites, wantEvents;
  for (const auto& c : kSetCases) {
    // For a value of 1 or more the starter id sends this event ahead of its variable write. It is
    // not in the table, so it is added here, at the place where it falls among the other events.
    if (c.id == 100004) wantEvents.push_back("MAGNETO1_SET|4");
    (c.kind == 'w' ? wantWrites : wantEvents).push_back(c.expect);
    ASSERT_EQ(TVLVANTOR_SetData(c.id, c.value), 0) << c.id;
  }
  // The sixteen host values: each is stored and answered with 87. Id 100318 gets 318.0 and 100333
  // gets 333.0, which the loop further down expects in hostValues[0] to hostValues[15].
  for (uint32_t id = 100318; id <= 100333; ++id) EXPECT_EQ(TVLVANTOR_SetData(id, id - 100000.0), 87);
  // 100000 and 100383 are the neighbours just outside the id range, one below the first id and one
  // above the last.
  EXPECT_EQ(TVLVANTOR_SetData(100000, 1.0), 87);
  EXPECT_EQ(TVLVANTOR_SetData(100383, 1.0), 87);
  // Everything was sent in order on one connection; the simulator logs it in
  // that order (events of the airspeed hold may come in between).
  auto matchInOrder = [&](const std::vector<std::string>& want, const std::string& which) {
    std::vector<std::string> got;
    // An EXPECT and not an ASSERT, so that after a timeout the search below still runs and names
    // the first entry that is missing.
    EXPECT_TRUE(WaitUntil([&] {
      got = Log(which);
      return got.size() >= want.size();
    }));
    // One cursor moves forward through the log for all wanted entries, which enforces the order
    // while letting unrelated entries pass. It steps past each match, so an entry wanted twice
    // must be logged twice: AXIS_THROTTLE1_SET|16383 is expected for both 100005 and 100315.
    size_t j = 0;
    for (const auto& w : want) {
      while (j < got.size() && got[j] != w) ++j;
      if (j == got.size()) {
        ADD_FAILURE() << which << ": missing " << w;
        return;
      }
      ++j;
    }
  };
  matchInOrder(wantWrites, "writes");
  matchInOrder(wantEvents, "events");
  G1000Data g = G();
  for (int k = 0; k < 16; ++k) EXPECT_EQ(g.hostValues[k], 318.0 + k);
  // The simulator reports a refused request in a later message, so the output is captured a little
  // longer before it is searched.
  std::this_thread::sleep_for(200ms);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.find("EXCEPTION"), std::string::npos) << out;  // nothing was refused
  EXPECT_TRUE(Connected());
}

// Pins down how values turn into event data. Flap positions lose their fraction and are held to 0
// to 4, with NaN counted as 0. Axes run from 0..1 to -16383..16383, so 0.5 gives 0, and some are
// reversed: 1.0 on the ailerons gives -16383. Radio frequencies and the pause value pass through
// unchanged, negative numbers included.
TEST_F(LinkTest, EventConversions) {
  StartConnected();
  struct Case {
    uint32_t id;
    double value;
    const char* expect;
  } cases[] = {
      {100009, 2.7, "FLAPS_2|2"},     {100009, -1, "FLAPS_UP|0"},          {100009, 9, "FLAPS_DOWN|4"},
      {100009, NAN, "FLAPS_UP|0"},    {100005, 0.0, "AXIS_THROTTLE1_SET|-16383"},
      {100005, 0.5, "AXIS_THROTTLE1_SET|0"}, {100005, 1.0, "AXIS_THROTTLE1_SET|16383"},
      {100010, 1.0, "AXIS_AILERONS_SET|-16383"}, {100313, 1.0, "COWLFLAP1_SET|16383"},
      {100375, 0.0, "AXIS_ELEV_TRIM_SET|16383"}, {100136, 124850000.0, "COM1_RADIO_HZ_SET|124850000"},
      {100335, -1.0, "PAUSE_SET|-1"},  {100335, 0.0, "PAUSE_SET|0"},
  };
  ASSERT_TRUE(control.Ok("clear"));
  for (const auto& c : cases) ASSERT_EQ(TVLVANTOR_SetData(c.id, c.value), 0) << c.id;
  std::vector<std::string> got;
  ASSERT_TRUE(WaitUntil([&] {
    got = Log("events");
    return got.size() >= std::size(cases);
  }));
  // Compared index by index, without skipping entries, because nothing in this test engages the
  // airspeed hold that could add events of its own.
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(got[i], cases[i].expect) << i;
  // Starter: "MAGNETO1_SET" 4 first only for a value of 1 or more.
  ASSERT_TRUE(control.Ok("clear"));
  EXPECT_EQ(TVLVANTOR_SetData(100004, 0.0), 0);
  EXPECT_EQ(TVLVANTOR_SetData(100004, 1.0), 0);
  // Waiting for the two writes is enough: the magneto event goes out before the second write on
  // the same connection, so it is already logged when that write appears.
  ASSERT_TRUE(WaitUntil([&] { return Log("writes").size() >= 2; }));
  EXPECT_EQ(Log("events"), std::vector<std::string>{"MAGNETO1_SET|4"});
  EXPECT_EQ(Log("writes"), (std::vector<std::string>{"GENERAL ENG STARTER:1|bool|0", "GENERAL ENG STARTER:1|bool|1"}));
}

// The twelve guarded toggles send only when the switch is not already in the
// wanted position.
TEST_F(LinkTest, GuardedTogglesSendOnlyToChangeTheSwitch) {
  StartConnected();
  // Where the link keeps the state that decides about each toggle: a byte offset into SimData with
  // a bit number, or for the propeller synchronisation a whole byte of G1000Data, where bit is not
  // used.
  struct Guard {
    uint32_t id;
    const char* event;
    bool g1000;  // the state is a G1000Data byte
    size_t offset;
    int bit;
  } guards[] = {
      {100023, "TOGGLE_MASTER_ALTERNATOR", false, 53, 4}, {100025, "TOGGLE_BEACON_LIGHTS", false, 53, 7},
      {100027, "TOGGLE_TAXI_LIGHTS", false, 54, 1},       {100028, "TOGGLE_NAV_LIGHTS", false, 54, 2},
      {100030, "FUEL_PUMP", false, 54, 4},                {100303, "TOGGLE_ELECT_FUEL_PUMP1", false, 54, 4},
      {100304, "TOGGLE_ELECT_FUEL_PUMP2", false, 54, 5},  {100032, "TOGGLE_CABIN_LIGHTS", false, 54, 7},
      {100033, "TOGGLE_ALTERNATE_STATIC", false, 55, 3},  {100294, "TOGGLE_ALTERNATOR1", false, 55, 7},
      {100295, "TOGGLE_ALTERNATOR2", false, 56, 0},       {100312, "TOGGLE_PROPELLER_SYNC", true, 931, 0},
  };
  auto state = [](const Guard& g) {
    if (g.g1000) {
      G1000Data d = G();
      return reinterpret_cast<const uint8_t*>(&d)[g.offset] == 1;
    }
    SimData d = Sim();
    return ((reinterpret_cast<const uint8_t*>(&d)[g.offset] >> g.bit) & 1) != 0;
  };
  for (const auto& g : guards) {
    SCOPED_TRACE(g.event);
    ASSERT_TRUE(control.Ok("clear"));
    // Read afresh for each entry, because entries can share a switch: 100030 and 100303 both look
    // at byte 54, bit 4, so the second one starts from the position in which the first left it.
    bool was = state(g);
    // The opposite of the present position, so exactly one call per entry has something to change.
    // If the switch is off, 0.0 is refused and 1.0 is sent.
    double want = was ? 0.0 : 1.0;
    // Already in position: nothing is sent.
    EXPECT_EQ(TVLVANTOR_SetData(g.id, was ? 1.0 : 0.0), 2250);
    // Tried only with the switch off. A negative value asks for off, so with the switch on it
    // would send the toggle and upset the single event expected below.
    if (!was) {
      EXPECT_EQ(TVLVANTOR_SetData(g.id, -1.0), 2250);  // negative means off
    }
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(TVLVANTOR_SetData(g.id, want), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 9ms);  // the toggle waits 10 ms first
    // The new position has to come back from the simulator into the link's record first. Before
    // that, the repeated call below would still see the old position and toggle the switch back.
    ASSERT_TRUE(WaitUntil([&] { return state(g) != was; }, 10s));
    EXPECT_EQ(TVLVANTOR_SetData(g.id, want), 2250);
    // One event for all the calls of this entry, its data being 1 for on and 0 for off. This is
    // also what tells the refusals apart: 2250 is the answer for a missing connection as well, so
    // only the log proves that they sent nothing.
    EXPECT_EQ(Log("events"), std::vector<std::string>{std::string(g.event) + "|" + (want > 0 ? "1" : "0")});
  }
}

// Drives the hold through its cases: too slow steps the vertical speed setting down, too fast
// steps it up, and a setting of 2200 stops the upward steps. The test changes the simulator's
// variables and reads the resulting events; the aircraft itself does not have to react.
TEST_F(LinkTest, AirspeedHoldStepsTheVerticalSpeedSetting) {
  StartConnected();
  ASSERT_TRUE(control.Ok("set \"AIRSPEED INDICATED\" knots 90"));
  ASSERT_TRUE(control.Ok("set \"AUTOPILOT AIRSPEED HOLD VAR\" knots 100"));
  ASSERT_TRUE(control.Ok("set \"VERTICAL SPEED\" \"feet per second\" 0"));
  ASSERT_TRUE(control.Ok("set \"AUTOPILOT VERTICAL HOLD VAR\" \"feet/minute\" 0"));
  // The hold decides from the values in the link's records, so both speeds must have arrived
  // before it is engaged, or its first steps could rest on older numbers.
  ASSERT_TRUE(WaitUntil([] { return G().airspeedIndicated == 90.0f && G().autopilotAirspeedHoldVar == 100.0f; }));
  ASSERT_TRUE(control.Ok("clear"));
  ASSERT_EQ(TVLVANTOR_SetData(100118, 1.0), 0);  // "AP_AIRSPEED_ON" engages the hold
  // Read without waiting: the flag is already set when SetData returns, and does not depend on an
  // answer from the simulator.
  EXPECT_EQ(G().airspeedHoldEngaged, 1);
  // Below the target speed: the setting is stepped down, once per 100 ms.
  ASSERT_TRUE(WaitUntil([&] { return Log("events").size() >= 4; }, 10s));
  auto ev = Log("events");
  EXPECT_EQ(ev[0], "AP_AIRSPEED_ON|1");
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(ev[i], "AP_VS_VAR_DEC|0") << i;
  ASSERT_EQ(TVLVANTOR_SetData(100119, 0.0), 0);  // released
  EXPECT_EQ(G().airspeedHoldEngaged, 0);
  // The hold sends only while engaged, so every step it made went out before
  // "AP_AIRSPEED_OFF" on the same connection; after that, nothing more.
  std::vector<std::string> released;
  // Waits until the release is the newest entry. The sleep that follows covers about five step
  // periods of 100 ms, so a hold that was still running would add entries to the log.
  ASSERT_TRUE(WaitUntil([&] {
    released = Log("events");
    return !released.empty() && released.back() == "AP_AIRSPEED_OFF|0";
  }));
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(Log("events"), released);

  // Above the target with the setting at its upper limit: no step.
  ASSERT_TRUE(control.Ok("set \"AIRSPEED INDICATED\" knots 150"));
  ASSERT_TRUE(control.Ok("set \"AUTOPILOT VERTICAL HOLD VAR\" \"feet/minute\" 2200"));
  ASSERT_TRUE(WaitUntil([] { return G().airspeedIndicated == 150.0f && G().autopilotVerticalHoldVar == 2200.0f; }));
  ASSERT_TRUE(control.Ok("clear"));
  ASSERT_EQ(TVLVANTOR_SetData(100118, 1.0), 0);
  ASSERT_TRUE(WaitUntil([&] { return !Log("events").empty(); }));
  // About eight step periods. At 150 knots against a target of 100 the hold wants to climb, so
  // only the limit of 2200 keeps the log down to the single engaging event.
  std::this_thread::sleep_for(800ms);
  EXPECT_EQ(Log("events"), std::vector<std::string>{"AP_AIRSPEED_ON|1"});
  // Below 2200 it climbs.
  ASSERT_TRUE(control.Ok("set \"AUTOPILOT VERTICAL HOLD VAR\" \"feet/minute\" 0"));
  // The hold has stayed engaged since the check at the limit, so lowering the setting is enough to
  // bring on the upward steps. Entry 0 is still AP_AIRSPEED_ON, hence the look at entry 1.
  ASSERT_TRUE(WaitUntil([&] {
    auto e = Log("events");
    return e.size() >= 2 && e[1] == "AP_VS_VAR_INC|0";
  }));
}

// Covers the life cycle of the link: a second start is harmless and answers 0, a stop ends the
// connection on both sides, a second stop answers 6, and the link can be started again repeatedly
// in one process.
TEST_F(LinkTest, StartTwiceStopStartAgain) {
  ASSERT_TRUE(StartSim());
  StartLink();
  EXPECT_EQ(TVLVANTOR_StartLink(), 0);  // already running: nothing restarts
  ASSERT_TRUE(WaitUntil(Connected));
  EXPECT_EQ(TVLVANTOR_StopLink(), 0);
  EXPECT_FALSE(Connected());
  EXPECT_EQ(TVLVANTOR_SetData(100335, 0.0), 2250);
  // The old connection is gone from the simulator.
  EXPECT_TRUE(WaitUntil([&] { return control.List("clients").empty(); }, 10s));
  EXPECT_EQ(TVLVANTOR_StopLink(), 6);  // nothing left to wait for
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(TVLVANTOR_StartLink(), 0);
    ASSERT_TRUE(WaitUntil(Connected));
    // Exactly one client is expected. A connection left open by an earlier round, or a link
    // running twice, would show up as a second entry.
    EXPECT_EQ(control.List("clients"), std::vector<std::string>{"TVLVantor"});
    ASSERT_EQ(TVLVANTOR_StopLink(), 0);
  }
  // Cleared only at the end. The loop calls the exports directly, so if one of its assertions
  // fails, the flag is still set and TearDown stops the link.
  linkStarted_ = false;
}

// Host threads keep reading and writing while the link is stopped and
// started again.
TEST_F(LinkTest, CallsDuringStopAndStartAreSafe) {
  // The simulator runs through the whole test, so the only thing that changes under the calling
  // threads is the link itself.
  ASSERT_TRUE(StartSim());
  std::atomic<bool> done{false};
  std::atomic<int> calls{0};
  // Return codes are ignored on purpose, since each call may find the link connected, connecting
  // or stopped. The three SetData calls take different paths: a plain variable write, a toggle
  // that first looks at the switch state, and a value stored inside the library.
  auto hammer = [&] {
    SimData d;
    G1000Data g;
    while (!done) {
      TVLVANTOR_ReadData(0, sizeof d, &d);
      TVLVANTOR_ReadG1000Data(0, sizeof g, &g);
      TVLVANTOR_SetData(100061, 80.0);   // "AIRSPEED TRUE"
      TVLVANTOR_SetData(100025, 0.0);    // guarded toggle
      TVLVANTOR_SetData(100320, 1.0);    // host value
      ++calls;
    }
  };
  // Started before the first StartLink, so the calls also meet a link that is not running yet and
  // its first connection.
  std::thread a(hammer), b(hammer);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(TVLVANTOR_StartLink(), 0);
    ASSERT_TRUE(WaitUntil(Connected));
    std::this_thread::sleep_for(100ms);
    ASSERT_EQ(TVLVANTOR_StopLink(), 0);
  }
  // Both threads use done and calls by reference and must be joined before these go out of scope.
  done = true;
  a.join();
  b.join();
  // Shows that the threads got through whole rounds of calls and were not held up for the length
  // of the test.
  EXPECT_GT(calls.load(), 10);
  EXPECT_TRUE(WaitUntil([&] { return control.List("clients").empty(); }, 10s));
}

TEST_F(LinkTest, StopWhileTheSimulatorIsMissingIsQuick) {
  StartLink();
  std::this_thread::sleep_for(200ms);
  auto t0 = std::chrono::steady_clock::now();
  // Answers 0 although no connection was ever made: what counts is that the link was running. The
  // limit of 3 s leaves room for little more than one 2000 ms pause between open attempts.
  EXPECT_EQ(TVLVANTOR_StopLink(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 3s);
  linkStarted_ = false;
}

TEST_F(LinkTest, FlightPlanLoadReachesTheSimulator) {
  StartConnected();
  // The path is passed on as text and must arrive unchanged, backslashes included; no such file is
  // needed for the call to succeed.
  EXPECT_EQ(TVLVANTOR_FlightPlanLoad("C:\\plans\\KSEA-KPDX.pln"), 0);
  ASSERT_TRUE(WaitUntil([&] { return !Log("flightplans").empty(); }));
  EXPECT_EQ(Log("flightplans"), std::vector<std::string>{"C:\\plans\\KSEA-KPDX.pln"});
  // A negative answer on a live connection, so a negative code from this export does not by itself
  // mean that the simulator is missing.
  EXPECT_LT(TVLVANTOR_FlightPlanLoad(std::string(300, 'p').c_str()), 0);  // too long for the request
}

// The module record: the A2A override in the reads and the A2A/GPS read. (A
// module that holds the record's mutex too long: link_channel_test.cpp, whose
// settings are in place when the library opens that mutex at load.)
class ModuleRecordTest : public LinkTest {
 protected:
  // Plays the part of the in-simulator module by filling the shared record that the link looks up
  // by name. The argument becomes byte 12, which decides whether the link lets the record's values
  // override the simulator's. Call it after StartConnected, when the simulator's own values are
  // already in.
  void WriteRecord(uint8_t a2a) {
    ASSERT_TRUE(mem.Create("{91967415-d409-44d6-8f42-44cde944a50b}", 32000));
    uint8_t* m = mem.Bytes();
    plat::StoreLE<uint32_t>(m, 0x01000101);
    plat::StoreLE<uint32_t>(m + 4, 0x47456415);
    m[12] = a2a;
    plat::StoreLE<double>(m + 528, 77.0);  // AirspeedIndicatedNeedle
    // Five counter digits, the numbers 1 to 5 at offsets 776, 780, 784, 788 and 792. The link
    // joins them into one engine time with the last digit as tenths, which the test below reads as
    // 1234.5.
    for (int i = 0; i < 5; ++i) plat::StoreLE<int32_t>(m + 776 + 4 * i, i + 1);
    m[824] = 1;  // generator switch on
    // The last byte of the 1656-byte record, so that a read ending exactly at the limit can be
    // checked.
    m[1655] = 0x5A;
  }
  // A member and not a local variable, so that the record stays in place after WriteRecord returns
  // and through TearDown, in which the link is stopped.
  plat::SharedMemory mem;
};

TEST_F(ModuleRecordTest, A2AAircraftValuesOverrideTheRecords) {
  StartConnected();
  WriteRecord(1);
  // There is no wait after WriteRecord: the very next read must already show the module's values.
  G1000Data g = G();
  EXPECT_EQ(g.airspeedIndicated, 77.0f);
  EXPECT_EQ(g.generalEngElapsedTime1, 1234.5f);
  // Bit 4 of this field is the master alternator, the same bit that the guard of 100023 tests.
  // Here it comes from the generator switch at offset 824 of the module record.
  EXPECT_EQ(Sim().audioElectricBits & 0x10, 0x10);
  uint8_t tail[6] = {};
  EXPECT_EQ(TVLVANTOR_ReadA2AAndGPSData(1650, 6, tail), 0);
  EXPECT_EQ(tail[5], 0x5A);
  uint32_t head[2] = {};
  EXPECT_EQ(TVLVANTOR_ReadA2AAndGPSData(0, 8, head), 0);
  EXPECT_EQ(head[1], 0x47456415u);
  // The master alternator toggle first refreshes its bit from the module
  // record: already on, nothing is sent.
  ASSERT_TRUE(control.Ok("clear"));
  EXPECT_EQ(TVLVANTOR_SetData(100023, 1.0), 2250);
  EXPECT_TRUE(Log("events").empty());
  // The channel to the module is not there: its writes answer 2250; bad
  // indexes 87.
  EXPECT_EQ(TVLVANTOR_SetA2AData(168, 1.0), 2250);
  // 168 is the last valid index and 169 the first invalid one. The invalid index answers 87
  // although the channel is missing too, so arguments are checked first. The same holds for GPS
  // index 384, for a null text and for a text of 256 characters.
  EXPECT_EQ(TVLVANTOR_SetA2AData(169, 1.0), 87);
  EXPECT_EQ(TVLVANTOR_SetGPSDataF(384, 1.0), 87);
  EXPECT_EQ(TVLVANTOR_SetGPSDataS(5, nullptr), 87);
  EXPECT_EQ(TVLVANTOR_SetGPSDataS(5, "KSEA"), 2250);
  EXPECT_EQ(TVLVANTOR_SetGPSDataS(5, std::string(256, 'x').c_str()), 87);
}

// The counterpart of the test above: the record is present and filled in the same way, but byte 12
// is 0, so the 77.0 in it must not reach the reads.
TEST_F(ModuleRecordTest, NotAnA2AAircraftLeavesTheRecords) {
  StartConnected();
  WriteRecord(0);
  ASSERT_TRUE(control.Ok("set \"AIRSPEED INDICATED\" knots 55"));
  ASSERT_TRUE(WaitUntil([] { return G().airspeedIndicated == 55.0f; }));
  // The simulator's value has arrived by now. Looking again a little later would catch an override
  // that set in after it.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(G().airspeedIndicated, 55.0f);
}

// Needs neither the simulator nor a running link, so it does without the fixture. No existing
// process is named in it, and nothing is ended.
TEST(ProcessExports, FindRunAndEndByName) {
  // Filled with numbers other than zero, so that the check of ids[0] shows that a search without a
  // match clears the result.
  uint32_t ids[4] = {1, 2, 3, 4};
  EXPECT_EQ(TVLVANTOR_FindProcess(nullptr, ids, 4), 0);
  EXPECT_EQ(TVLVANTOR_FindProcess("no-such-program-xyz.exe", ids, 4), 0);
  EXPECT_EQ(ids[0], 0u);
  EXPECT_EQ(TVLVANTOR_RunProcess(nullptr, nullptr, 0, 1), 87);
  // The same kind of call with a program that exists, so the 87 can only come from the third
  // argument, where 3 is not accepted. In the next call the arguments are valid and the program is
  // missing, which answers 2.
  EXPECT_EQ(TVLVANTOR_RunProcess("/bin/true", nullptr, 3, 1), 87);
  EXPECT_EQ(TVLVANTOR_RunProcess("/no/such/program", nullptr, 0, 1), 2);
  // Process id 0 and a null name must be ignored. There is no result to check; the test passes if
  // both calls return.
  TVLVANTOR_EndProcessByPID(0);
  TVLVANTOR_EndProcessByProcessName(nullptr);
}

}  // namespace
