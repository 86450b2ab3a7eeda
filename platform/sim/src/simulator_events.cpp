// The simulator events and the variables they drive.
#include "simulator_impl.h"

#include <algorithm>
#include <cmath>

namespace simstandin {

// Any non-zero value counts as on, so 1 and 0.5 both go to 0, and 0 goes to 1.
void Simulator::Impl::Toggle(const char* key) { SetVarIn(key, GetVar(key) != 0 ? 0 : 1); }

// The first value is saved before it is overwritten; without x both variables would end up with
// the value of b. Used for the active and standby frequency pairs, which must have matching units
// because the numbers are exchanged without one.
void Simulator::Impl::Swap(const char* a, const char* b) {
  double x = GetVar(a);
  SetVarIn(a, GetVar(b));
  SetVarIn(b, x);
}

// Reads the low four hex digits as decimal ones, highest first: 0x2345 runs through 2, 23, 234 to
// 2345. Higher bits are ignored, and digits A to F are not rejected but count as 10 to 15, so 0x1A
// gives 20. The result is a double so that the radio events can divide by 100 and keep the
// fraction.
double Simulator::Impl::Bcd(uint32_t v) {
  double r = 0;
  for (int shift = 12; shift >= 0; shift -= 4) r = r * 10 + ((v >> shift) & 0xF);
  return r;
}

// Positions are 0 off, 1 right, 2 left, 3 both and 4 start, which keeps both magnetos on and adds
// the starter. All three variables are written on each call, so moving from 4 to 3 also releases
// the starter. Only engine 1 is driven.
void Simulator::Impl::Magnetos(int pos) {
  SetVarIn("RECIP ENG LEFT MAGNETO:1", pos == 2 || pos >= 3);
  SetVarIn("RECIP ENG RIGHT MAGNETO:1", pos == 1 || pos >= 3);
  SetVarIn("GENERAL ENG STARTER:1", pos == 4);
}

void Simulator::Impl::Flaps(int n) {
  // The clamp lets FLAPS_INCR and FLAPS_DECR pass the current index plus or minus one without
  // checking the ends: 5 becomes 4 and -1 becomes 0.
  n = std::clamp(n, 0, 4);
  SetVarIn("FLAPS HANDLE INDEX", n);
  // Dividing by 4.0 rather than 4 avoids integer division, so index 3 gives 0.75. The unit is
  // passed along because the number is a fraction, not a percentage. Handle and surface take the
  // new position together, with no travel time.
  SetVarIn("FLAPS HANDLE PERCENT", n / 4.0, "percent over 100");
  SetVarIn("TRAILING EDGE FLAPS LEFT PERCENT", n / 4.0, "percent over 100");
}

// Sets the three legs to the same position at once, 0 for up and 100 for down, with no transit in
// between. GEAR_TOGGLE can therefore judge by the centre leg alone: above 50 counts as down and
// sends the gear up, anything else sends it down.
void Simulator::Impl::Gear(double pct) {
  for (const char* k : {"GEAR CENTER POSITION", "GEAR LEFT POSITION", "GEAR RIGHT POSITION"}) SetVarIn(k, pct, "percent");
}

// Restores number and text of each variable from its stored start values. It writes the entries
// directly instead of going through SetVarIn, and it removes none, so variables added while
// running stay in the store.
void Simulator::Impl::ResetVariables() {
  for (auto& [k, v] : vars) {
    v.value = v.start;
    v.str = v.startStr;
  }
}

// Applies a simulator event to the variables it drives.
void Simulator::Impl::ApplyEvent(const std::string& ev, uint32_t data) {
  // The payload travels as unsigned but many events mean a signed number: 0xFFFFC001 is -16383, a
  // full deflection of an axis. The BCD radio events use the unsigned data instead.
  const int32_t d = static_cast<int32_t>(data);
  // One row for each event that changes a single variable by a simple rule. kind picks the rule in
  // the switch below, and arg is the step for '+' and '-'; the other kinds ignore it, hence the
  // zeros. An event that needs scaling, or that drives several variables, belongs in the chain
  // after the loop.
  struct Simple {
    const char* event;
    char kind;  // t toggle, s set to data != 0, 1 on, 0 off, v set to data, + add arg, - sub arg
    const char* var;
    double arg;
  };
  // Static, so the table is built once and not on each event. Several rows may drive one variable,
  // as FUEL_PUMP and TOGGLE_ELECT_FUEL_PUMP1 do, but an event name should appear once, since the
  // first match ends the search.
  static const Simple kSimple[] = {
      {"TOGGLE_MASTER_ALTERNATOR", 't', "GENERAL ENG MASTER ALTERNATOR:1", 0},
      {"TOGGLE_MASTER_BATTERY", 't', "ELECTRICAL MASTER BATTERY", 0},
      {"TOGGLE_BEACON_LIGHTS", 't', "LIGHT BEACON", 0},
      {"TOGGLE_TAXI_LIGHTS", 't', "LIGHT TAXI", 0},
      {"TOGGLE_NAV_LIGHTS", 't', "LIGHT NAV", 0},
      {"TOGGLE_CABIN_LIGHTS", 't', "LIGHT CABIN", 0},
      {"LANDING_LIGHTS_TOGGLE", 't', "LIGHT LANDING", 0},
      {"STROBES_TOGGLE", 't', "LIGHT STROBE", 0},
      {"FUEL_PUMP", 't', "GENERAL ENG FUEL PUMP SWITCH:1", 0},
      {"TOGGLE_ELECT_FUEL_PUMP1", 't', "GENERAL ENG FUEL PUMP SWITCH:1", 0},
      {"TOGGLE_ELECT_FUEL_PUMP2", 't', "GENERAL ENG FUEL PUMP SWITCH:2", 0},
      {"PITOT_HEAT_TOGGLE", 't', "PITOT HEAT", 0},
      {"TOGGLE_ALTERNATE_STATIC", 't', "ALTERNATE STATIC SOURCE OPEN", 0},
      {"TOGGLE_ALTERNATOR1", 't', "GENERAL ENG GENERATOR SWITCH:1", 0},
      {"TOGGLE_ALTERNATOR2", 't', "GENERAL ENG GENERATOR SWITCH:2", 0},
      {"TOGGLE_AVIONICS_MASTER", 't', "AVIONICS MASTER SWITCH", 0},
      {"PARKING_BRAKES", 't', "BRAKE PARKING POSITION", 0},
      {"TOGGLE_PROPELLER_SYNC", 't', "PROP SYNC ACTIVE:1", 0},
      {"TOGGLE_FLIGHT_DIRECTOR", 't', "AUTOPILOT FLIGHT DIRECTOR ACTIVE", 0},
      {"TOGGLE_GPS_DRIVES_NAV1", 't', "GPS DRIVES NAV1", 0},
      {"COM_RECEIVE_ALL_TOGGLE", 't', "COM RECIEVE ALL", 0},
      {"MARKER_SOUND_TOGGLE", 't', "MARKER SOUND", 0},
      {"RADIO_DME1_IDENT_TOGGLE", 't', "DME SOUND", 0},
      {"RADIO_VOR1_IDENT_TOGGLE", 't', "NAV SOUND:1", 0},
      {"RADIO_VOR2_IDENT_TOGGLE", 't', "NAV SOUND:2", 0},
      {"AP_MASTER", 't', "AUTOPILOT MASTER", 0},
      {"AP_HDG_HOLD", 't', "AUTOPILOT HEADING LOCK", 0},
      {"AP_ALT_HOLD", 't', "AUTOPILOT ALTITUDE LOCK", 0},
      {"AP_APR_HOLD", 't', "AUTOPILOT APPROACH HOLD", 0},
      {"AP_ATT_HOLD", 't', "AUTOPILOT ATTITUDE HOLD", 0},
      {"AP_NAV1_HOLD", 't', "AUTOPILOT NAV1 LOCK", 0},
      {"AP_BC_HOLD", 't', "AUTOPILOT BACKCOURSE HOLD", 0},
      {"AVIONICS_MASTER_SET", 's', "AVIONICS MASTER SWITCH", 0},
      {"LANDING_LIGHTS_SET", 's', "LIGHT LANDING", 0},
      {"STROBES_SET", 's', "LIGHT STROBE", 0},
      {"PITOT_HEAT_SET", 's', "PITOT HEAT", 0},
      {"COM_RECEIVE_ALL_SET", 's', "COM RECIEVE ALL", 0},
      {"YAW_DAMPER_SET", 's', "AUTOPILOT YAW DAMPER", 0},
      {"RADIO_DME1_IDENT_SET", 's', "DME SOUND", 0},
      {"RADIO_VOR1_IDENT_SET", 's', "NAV SOUND:1", 0},
      {"RADIO_VOR2_IDENT_SET", 's', "NAV SOUND:2", 0},
      {"RADIO_ADF_IDENT_SET", 's', "ADF SOUND:1", 0},
      {"RADIO_ADF2_IDENT_SET", 's', "ADF SOUND:2", 0},
      {"COM1_TRANSMIT_SELECT", 's', "COM TRANSMIT:1", 0},
      {"COM2_TRANSMIT_SELECT", 's', "COM TRANSMIT:2", 0},
      {"AUTOPILOT_ON", '1', "AUTOPILOT MASTER", 0},
      {"AUTOPILOT_OFF", '0', "AUTOPILOT MASTER", 0},
      {"AP_HDG_HOLD_ON", '1', "AUTOPILOT HEADING LOCK", 0},
      {"AP_HDG_HOLD_OFF", '0', "AUTOPILOT HEADING LOCK", 0},
      {"AP_PANEL_HEADING_ON", '1', "AUTOPILOT HEADING LOCK", 0},
      {"AP_PANEL_HEADING_OFF", '0', "AUTOPILOT HEADING LOCK", 0},
      {"AP_ALT_HOLD_ON", '1', "AUTOPILOT ALTITUDE LOCK", 0},
      {"AP_ALT_HOLD_OFF", '0', "AUTOPILOT ALTITUDE LOCK", 0},
      {"AP_PANEL_ALTITUDE_ON", '1', "AUTOPILOT ALTITUDE LOCK", 0},
      {"AP_PANEL_ALTITUDE_OFF", '0', "AUTOPILOT ALTITUDE LOCK", 0},
      {"AP_ATT_HOLD_ON", '1', "AUTOPILOT ATTITUDE HOLD", 0},
      {"AP_ATT_HOLD_OFF", '0', "AUTOPILOT ATTITUDE HOLD", 0},
      {"AP_APR_HOLD_ON", '1', "AUTOPILOT APPROACH HOLD", 0},
      {"AP_APR_HOLD_OFF", '0', "AUTOPILOT APPROACH HOLD", 0},
      {"AP_BC_HOLD_ON", '1', "AUTOPILOT BACKCOURSE HOLD", 0},
      {"AP_BC_HOLD_OFF", '0', "AUTOPILOT BACKCOURSE HOLD", 0},
      {"AP_NAV1_HOLD_ON", '1', "AUTOPILOT NAV1 LOCK", 0},
      {"AP_NAV1_HOLD_OFF", '0', "AUTOPILOT NAV1 LOCK", 0},
      {"AP_WING_LEVELER_ON", '1', "AUTOPILOT WING LEVELER", 0},
      {"AP_WING_LEVELER_OFF", '0', "AUTOPILOT WING LEVELER", 0},
      {"AP_AIRSPEED_ON", '1', "AUTOPILOT AIRSPEED HOLD", 0},
      {"AP_AIRSPEED_OFF", '0', "AUTOPILOT AIRSPEED HOLD", 0},
      {"AP_MACH_ON", '1', "AUTOPILOT MACH HOLD", 0},
      {"AP_MACH_OFF", '0', "AUTOPILOT MACH HOLD", 0},
      {"RADIO_VOR1_IDENT_ENABLE", '1', "NAV SOUND:1", 0},
      {"RADIO_VOR1_IDENT_DISABLE", '0', "NAV SOUND:1", 0},
      {"RADIO_VOR2_IDENT_ENABLE", '1', "NAV SOUND:2", 0},
      {"RADIO_VOR2_IDENT_DISABLE", '0', "NAV SOUND:2", 0},
      {"RADIO_DME1_IDENT_ENABLE", '1', "DME SOUND", 0},
      {"RADIO_DME1_IDENT_DISABLE", '0', "DME SOUND", 0},
      {"RADIO_ADF_IDENT_ENABLE", '1', "ADF SOUND:1", 0},
      {"RADIO_ADF_IDENT_DISABLE", '0', "ADF SOUND:1", 0},
      {"HEADING_BUG_SET", 'v', "AUTOPILOT HEADING LOCK DIR", 0},
      {"VOR1_SET", 'v', "NAV OBS:1", 0},
      {"VOR2_SET", 'v', "NAV OBS:2", 0},
      {"AP_ALT_VAR_SET_ENGLISH", 'v', "AUTOPILOT ALTITUDE LOCK VAR", 0},
      {"AP_VS_VAR_SET_ENGLISH", 'v', "AUTOPILOT VERTICAL HOLD VAR", 0},
      {"AP_SPD_VAR_SET", 'v', "AUTOPILOT AIRSPEED HOLD VAR", 0},
      {"FUEL_SELECTOR_SET", 'v', "RECIP ENG FUEL TANK SELECTOR:1", 0},
      {"XPNDR_SET", 'v', "TRANSPONDER CODE:1", 0},
      {"COM1_RADIO_HZ_SET", 'v', "COM ACTIVE FREQUENCY:1", 0},
      {"COM2_RADIO_HZ_SET", 'v', "COM ACTIVE FREQUENCY:2", 0},
      {"COM1_STBY_RADIO_HZ_SET", 'v', "COM STANDBY FREQUENCY:1", 0},
      {"COM2_STBY_RADIO_HZ_SET", 'v', "COM STANDBY FREQUENCY:2", 0},
      {"HEADING_GYRO_SET", 'v', "PLANE HEADING DEGREES GYRO", 0},
      {"HEADING_BUG_INC", '+', "AUTOPILOT HEADING LOCK DIR", 1},
      {"HEADING_BUG_DEC", '-', "AUTOPILOT HEADING LOCK DIR", 1},
      {"VOR1_OBI_INC", '+', "NAV OBS:1", 1},
      {"VOR1_OBI_DEC", '-', "NAV OBS:1", 1},
      {"VOR2_OBI_INC", '+', "NAV OBS:2", 1},
      {"VOR2_OBI_DEC", '-', "NAV OBS:2", 1},
      {"AP_ALT_VAR_INC", '+', "AUTOPILOT ALTITUDE LOCK VAR", 100},
      {"AP_ALT_VAR_DEC", '-', "AUTOPILOT ALTITUDE LOCK VAR", 100},
      {"AP_VS_VAR_INC", '+', "AUTOPILOT VERTICAL HOLD VAR", 100},
      {"AP_VS_VAR_DEC", '-', "AUTOPILOT VERTICAL HOLD VAR", 100},
      {"AP_SPD_VAR_INC", '+', "AUTOPILOT AIRSPEED HOLD VAR", 1},
      {"AP_SPD_VAR_DEC", '-', "AUTOPILOT AIRSPEED HOLD VAR", 1},
      {"ELEV_TRIM_UP", '+', "ELEVATOR TRIM PCT", 1},
      {"ELEV_TRIM_DN", '-', "ELEVATOR TRIM PCT", 1},
      {"ADF_CARD_INC", '+', "ADF CARD", 1},
      {"ADF_CARD_DEC", '-', "ADF CARD", 1},
      {"ADF_CARD_SET", 'v', "ADF CARD", 0},
  };
  // Names are compared exactly, so the event must arrive in the table's upper-case spelling. The
  // table is searched before the chain below, so a row added here would hide a branch there with
  // the same name.
  for (const auto& e : kSimple) {
    if (ev != e.event) continue;
    switch (e.kind) {
      case 't': Toggle(e.var); break;
      // The payload is reduced to 0 or 1, so 5 switches on just as 1 does.
      case 's': SetVarIn(e.var, d != 0); break;
      case '1': SetVarIn(e.var, 1); break;
      case '0': SetVarIn(e.var, 0); break;
      // Stores the signed payload as it is, with no scaling or BCD decoding. Sign matters for
      // settings such as vertical speed, where 0xFFFFFE0C must become -500.
      case 'v': SetVarIn(e.var, d); break;
      // The step comes from the table and the payload is ignored: AP_ALT_VAR_INC takes 5000 to
      // 5100 whatever data holds. No limit is applied here.
      case '+': SetVarIn(e.var, GetVar(e.var) + e.arg); break;
      case '-': SetVarIn(e.var, GetVar(e.var) - e.arg); break;
    }
    // One transmitter is selected at a time, so both flags are rewritten from the event name. This
    // overrides what the 's' rule just stored: COM2_TRANSMIT_SELECT with data 0 still ends with
    // radio 2 on and radio 1 off.
    if (ev == "COM1_TRANSMIT_SELECT" || ev == "COM2_TRANSMIT_SELECT") {
      SetVarIn("COM TRANSMIT:1", ev == "COM1_TRANSMIT_SELECT");
      SetVarIn("COM TRANSMIT:2", ev == "COM2_TRANSMIT_SELECT");
    }
    return;
  }
  // Maps -16383 to 0, 0 to 0.5 and 16383 to 1 for the levers and brakes, whose variables have no
  // negative side. Adding a double also keeps a very large payload from overflowing the integer.
  // Values outside the range are not clamped here.
  const double centered = (d + 16383.0) / 32766.0;  // -16383..16383 -> 0..1
  // At most one branch runs, and a name that matches none changes nothing. Brakes scale the
  // fraction to 0..16384, so a centred axis is half pressed. Yoke, rudder and trim axes flip the
  // sign: trim at 16383 gives -100 percent. Cowl flaps and propeller count from 0, so 0 is 0
  // percent and 16383 is 100. Radio payloads omit the leading 1 of the frequency: 0x2345 gives 100
  // + 23.45 MHz, stored as 123450000. PAUSE_SET goes through SetPaused, so subscribers are told as
  // well.
  if (ev == "AXIS_THROTTLE1_SET") SetVarIn("GENERAL ENG THROTTLE LEVER POSITION:1", centered, "percent over 100");
  else if (ev == "AXIS_THROTTLE2_SET") SetVarIn("GENERAL ENG THROTTLE LEVER POSITION:2", centered, "percent over 100");
  else if (ev == "AXIS_MIXTURE1_SET") SetVarIn("GENERAL ENG MIXTURE LEVER POSITION:1", centered, "percent over 100");
  else if (ev == "AXIS_MIXTURE2_SET") SetVarIn("GENERAL ENG MIXTURE LEVER POSITION:2", centered, "percent over 100");
  else if (ev == "AXIS_LEFT_BRAKE_SET") SetVarIn("BRAKE LEFT POSITION", centered * 16384, "position");
  else if (ev == "AXIS_RIGHT_BRAKE_SET") SetVarIn("BRAKE RIGHT POSITION", centered * 16384, "position");
  else if (ev == "AXIS_ELEVATOR_SET") SetVarIn("YOKE Y POSITION", -d, "position");
  else if (ev == "AXIS_AILERONS_SET") SetVarIn("YOKE X POSITION", -d, "position");
  else if (ev == "AXIS_RUDDER_SET") SetVarIn("RUDDER POSITION", -d, "position");
  else if (ev == "AXIS_ELEV_TRIM_SET") SetVarIn("ELEVATOR TRIM PCT", -d / 16383.0 * 100, "percent");
  else if (ev == "COWLFLAP1_SET") SetVarIn("RECIP ENG COWL FLAP POSITION:1", d / 16383.0 * 100, "percent");
  else if (ev == "COWLFLAP2_SET") SetVarIn("RECIP ENG COWL FLAP POSITION:2", d / 16383.0 * 100, "percent");
  else if (ev == "PROP_PITCH_SET") SetVarIn("GENERAL ENG PROPELLER LEVER POSITION:1", d / 16383.0 * 100, "percent");
  else if (ev == "COM_RADIO_SET") SetVarIn("COM ACTIVE FREQUENCY:1", (100 + Bcd(data) / 100) * 1e6);
  else if (ev == "COM2_RADIO_SET") SetVarIn("COM ACTIVE FREQUENCY:2", (100 + Bcd(data) / 100) * 1e6);
  else if (ev == "COM_STBY_RADIO_SET") SetVarIn("COM STANDBY FREQUENCY:1", (100 + Bcd(data) / 100) * 1e6);
  else if (ev == "COM2_STBY_RADIO_SET") SetVarIn("COM STANDBY FREQUENCY:2", (100 + Bcd(data) / 100) * 1e6);
  else if (ev == "NAV1_RADIO_SET") SetVarIn("NAV ACTIVE FREQUENCY:1", (100 + Bcd(data) / 100) * 1e6);
  else if (ev == "NAV2_RADIO_SET") SetVarIn("NAV ACTIVE FREQUENCY:2", (100 + Bcd(data) / 100) * 1e6);
  else if (ev == "NAV1_STBY_SET") SetVarIn("NAV STANDBY FREQUENCY:1", (100 + Bcd(data) / 100) * 1e6);
  else if (ev == "NAV2_STBY_SET") SetVarIn("NAV STANDBY FREQUENCY:2", (100 + Bcd(data) / 100) * 1e6);
  else if (ev == "COM_STBY_RADIO_SWAP") Swap("COM ACTIVE FREQUENCY:1", "COM STANDBY FREQUENCY:1");
  else if (ev == "COM2_RADIO_SWAP") Swap("COM ACTIVE FREQUENCY:2", "COM STANDBY FREQUENCY:2");
  else if (ev == "NAV1_RADIO_SWAP") Swap("NAV ACTIVE FREQUENCY:1", "NAV STANDBY FREQUENCY:1");
  else if (ev == "NAV2_RADIO_SWAP") Swap("NAV ACTIVE FREQUENCY:2", "NAV STANDBY FREQUENCY:2");
  else if (ev == "ADF1_RADIO_SWAP") Swap("ADF ACTIVE FREQUENCY:1", "ADF STANDBY FREQUENCY:1");
  else if (ev == "KOHLSMAN_SET") {
    // The payload counts sixteenths of a millibar: 16212 gives 1013.25. Both variables describe
    // one setting, so they are written together from the same number, and the unit argument is
    // what makes the second write right for a variable kept in another unit.
    SetVarIn("KOHLSMAN SETTING MB", d / 16.0, "millibars");
    SetVarIn("KOHLSMAN SETTING HG", d / 16.0, "millibars");
  } else if (ev == "KOHLSMAN_INC" || ev == "KOHLSMAN_DEC") {
    // One step is a whole millibar, so 1013.25 becomes 1014.25 or 1012.25. The new value is worked
    // out once, from the millibar variable, and written to both, which keeps the pair from
    // drifting apart.
    double mb = GetVar("KOHLSMAN SETTING MB") + (ev == "KOHLSMAN_INC" ? 1 : -1);
    SetVarIn("KOHLSMAN SETTING MB", mb, "millibars");
    SetVarIn("KOHLSMAN SETTING HG", mb, "millibars");
  } else if (ev == "MAGNETO_OFF") Magnetos(0);
  else if (ev == "MAGNETO_RIGHT") Magnetos(1);
  else if (ev == "MAGNETO_LEFT") Magnetos(2);
  else if (ev == "MAGNETO_BOTH") Magnetos(3);
  else if (ev == "MAGNETO_START") Magnetos(4);
  else if (ev == "MAGNETO1_SET") Magnetos(std::clamp(d, 0, 4));
  else if (ev == "FLAPS_UP") Flaps(0);
  else if (ev == "FLAPS_1") Flaps(1);
  else if (ev == "FLAPS_2") Flaps(2);
  else if (ev == "FLAPS_3") Flaps(3);
  else if (ev == "FLAPS_DOWN") Flaps(4);
  else if (ev == "FLAPS_INCR") Flaps(static_cast<int>(GetVar("FLAPS HANDLE INDEX")) + 1);
  else if (ev == "FLAPS_DECR") Flaps(static_cast<int>(GetVar("FLAPS HANDLE INDEX")) - 1);
  else if (ev == "GEAR_UP") Gear(0);
  else if (ev == "GEAR_DOWN") Gear(100);
  else if (ev == "GEAR_TOGGLE") Gear(GetVar("GEAR CENTER POSITION") > 50 ? 0 : 100);
  else if (ev == "PAUSE_SET") SetPaused(d != 0);
  else if (ev == "SITUATION_RESET") ResetVariables();
  else if (ev == "ENGINE_AUTO_START") {
    // Position 3, not 4: the starter stays off because the engine is put straight to 800 rpm with
    // no cranking phase. Only engine 1 is started.
    Magnetos(3);
    SetVarIn("GENERAL ENG MIXTURE LEVER POSITION:1", 1);
    SetVarIn("GENERAL ENG RPM:1", 800);
  } else if (ev == "ENGINE_AUTO_SHUTDOWN") {
    // Position 0 clears the starter along with both magnetos. The mixture lever stays where it
    // was; a later auto start sets it again.
    Magnetos(0);
    SetVarIn("GENERAL ENG RPM:1", 0);
  }
}

}  // namespace simstandin
