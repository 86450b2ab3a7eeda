#include "cockpit/models.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "platform/bytes.h"

namespace cockpit {

namespace {

using K = InputKind;

void Bytes(std::vector<InputSpec>& v, uint16_t first, uint16_t last) {
  for (uint32_t id = first; id <= last; ++id) v.push_back({static_cast<uint16_t>(id), K::Byte});
}
InputSpec Pts(uint16_t id, uint8_t n) { return {id, K::Points, n}; }
InputSpec Val(uint16_t id) { return {id, K::Points, 1}; }  // [0, lo, hi]: a value without calibration points
InputSpec B(uint16_t id) { return {id, K::Byte}; }
InputSpec Enc(uint16_t id) { return {id, K::Encoder}; }
constexpr InputSpec kElt{0x211A, K::Elt};

std::vector<InputSpec> Inputs(uint32_t code) {
  std::vector<InputSpec> v;
  switch (code) {
    case 0x2001:  // switch panel
      Bytes(v, 0x2100, 0x210C);
      v.push_back(kElt);
      for (uint16_t id : {0x2CFF, 0x2D00, 0x2D01, 0x2D02}) v.push_back(Val(id));
      break;
    case 0x2002:  // breaker panel: 35 breakers and the avionics switch
      Bytes(v, 0x2500, 0x2522);
      v.push_back(B(0x210D));
      v.push_back(kElt);
      break;
    case 0x2003:  // throttle panel
      Bytes(v, 0x210E, 0x2111);
      v.push_back(kElt);
      v.insert(v.end(), {Pts(0x2D05, 3), Pts(0x2D04, 3), Pts(0x2D03, 5), Pts(0x30FF, 3)});
      break;
    case 0x2004:  // yoke
      Bytes(v, 0x2112, 0x2116);
      v.push_back(kElt);
      v.insert(v.end(), {Pts(0x2D06, 5), Pts(0x2D07, 5)});
      break;
    case 0x2005:  // rudder pedals
      v.push_back(B(0x2117));
      v.push_back(kElt);
      v.insert(v.end(), {Pts(0x2D0A, 5), Pts(0x2D08, 3), Pts(0x2D09, 3)});
      break;
    case 0x2006:  // trim panel
      v.insert(v.end(), {B(0x2118), B(0x2119), B(0x212A), kElt, Pts(0x3100, 3), Pts(0x2AFF, 3)});
      break;
    case 0x2008: v.push_back(Val(0x2D0B)); break;
    case 0x200B: Bytes(v, 0x211C, 0x211E); break;
    case 0x2011: v.insert(v.end(), {{0x2B00, K::Word16}, {0x2B01, K::Word16}}); break;
    case 0x2012: v.push_back(Val(0x2D0C)); break;
    case 0x2013: v.push_back(Val(0x2D0D)); break;
    case 0x2014: v.push_back(Val(0x2D0E)); break;
    case 0x2017: v.insert(v.end(), {{0x211F, K::Word32}, Enc(0x2B02), Enc(0x2B03)}); break;
    case 0x2018: v.insert(v.end(), {B(0x2120), Enc(0x2B04), Enc(0x2B05), Enc(0x2B06), Enc(0x2B07)}); break;
    case 0x2019: v.insert(v.end(), {B(0x2121), Enc(0x2B08), Enc(0x2B09), Enc(0x2B0A), Enc(0x2B0B)}); break;
    case 0x201A: v.insert(v.end(), {{0x2122, K::Word16}, Enc(0x2B0C), Enc(0x2B0D)}); break;
    case 0x201B: v.insert(v.end(), {B(0x2123), Enc(0x2B0E), Enc(0x2B0F)}); break;
    case 0x201C: v.insert(v.end(), {{0x2124, K::Word16}, Enc(0x2B10), Enc(0x2B11)}); break;
    case 0x201D: v.push_back({0x2125, K::Word16}); break;
    case 0x201E:  // pitch unit: the yoke's keys and the pitch axis
      Bytes(v, 0x2112, 0x2116);
      v.push_back(Pts(0x2D06, 5));
      v.push_back({0x2126, K::Byte, 0, true});
      break;
    case 0x201F:  // roll unit
      v.push_back(Pts(0x2D07, 5));
      v.push_back({0x2127, K::Byte, 0, true});
      break;
    case 0x2020:  // rudder unit: the pedals' key, rudder and brakes
      v.push_back(B(0x2117));
      v.insert(v.end(), {Pts(0x2D0A, 5), Pts(0x2D08, 3), Pts(0x2D09, 3)});
      v.push_back({0x2128, K::Byte, 0, true});
      break;
    case 0x2021: v.push_back(B(0x2129)); break;
    case 0x2023: v.push_back(Pts(0x2D0F, 5)); break;
    case 0x2024: v.insert(v.end(), {{0x212D, K::Word32}, Pts(0x2D12, 3), Pts(0x2D13, 3)}); break;
    case 0x2025: v.insert(v.end(), {{0x212C, K::Word32}, Pts(0x2D11, 5), Pts(0x2D10, 5)}); break;
    case 0x2026:  // DA40NG cockpit board: most keys under the C172 ids
      for (uint16_t id : {0x2103, 0x2106, 0x2107, 0x2108, 0x2109, 0x210A, 0x210B, 0x2110, 0x2112, 0x2113, 0x2115,
                          0x2116, 0x2117, 0x212E, 0x212F, 0x2130, 0x2131, 0x2133, 0x2134, 0x2135, 0x2136, 0x2137,
                          0x2138, 0x2139})
        v.push_back(B(id));
      v.push_back(kElt);
      v.insert(v.end(), {Val(0x2CFF), Val(0x2D00), Pts(0x2D15, 4), Pts(0x2D06, 5), Pts(0x2D07, 5), Pts(0x2D0A, 5),
                         Pts(0x2D08, 3), Pts(0x2D09, 3), Pts(0x2D14, 3), Pts(0x2D05, 3), Val(0x2AFF)});
      break;
    case 0x2027:  // DA42NG cockpit board
      Bytes(v, 0x213A, 0x2160);
      v.push_back(B(0x2164));
      v.push_back(B(0x2166));
      Bytes(v, 0x2523, 0x254F);
      v.insert(v.end(), {Val(0x2D16), Val(0x2D17), Pts(0x2D20, 4), Pts(0x2D21, 4), Pts(0x2D18, 5), Pts(0x2D19, 5),
                         Pts(0x2D1C, 5), Pts(0x2D1A, 3), Pts(0x2D1B, 3), Pts(0x2D1D, 3), Pts(0x2D1E, 3),
                         Pts(0x2D1F, 3), Pts(0x311D, 3)});
      break;
    default:  // gauges with pointers only
      break;
  }
  return v;
}

// ---- what each device takes from the host ----

struct Takes {
  std::vector<Receive>& v;

  void Row(uint16_t id, const char* layout, Role role, Bus bus = Bus::Own) { v.push_back({id, id, layout, role, bus}); }
  // A lamp, LED or backlight level, a display field, a value: [selector, value...].
  void Out(uint16_t id, const char* layout, Bus bus = Bus::Own) { Row(id, layout, Role::Output, bus); }
  // A backlight: its level, and [0x01] that stores the level as its maximum.
  void Backlight(uint16_t id) {
    Out(id, "00 v");
    Row(id, "01", Role::Store);
  }
  // Calibration points (point number + 1) and their save.
  void PointCal(uint16_t id, Bus bus = Bus::Own) {
    Row(id, "p", Role::Point, bus);
    Row(id, "FF", Role::Save, bus);
  }
  // A pointer: its position and its calibration points.
  void Pointer(uint16_t id) {
    Out(id, "00 v v");
    PointCal(id);
  }
  // Fixed calibration steps 0x01 to `steps` and their save.
  void Steps(uint16_t id, uint8_t steps, Bus bus = Bus::Own) {
    static const char* const kStep[] = {"01", "02", "03", "04"};
    for (uint8_t s = 0; s < steps; ++s) Row(id, kStep[s], Role::Step, bus);
    Row(id, "FF", Role::Save, bus);
  }
  // The ELT lamp and the Hobbs meter of the panel that carries them: the
  // messages carry that panel's code.
  void EltAndHobbs() {
    Out(0x2A01, "00 v c c c c");
    Out(0x211B, "v c c c c");
  }
  // A radio display: one layout per field.
  void Display(uint16_t id, std::initializer_list<const char*> fields) {
    for (const char* f : fields) Out(id, f);
  }
  // What a control-loading unit takes on its bus: its enable, position,
  // force and the two values all units share. The calibration steps of its
  // control reach it where the driver sends them for a missing yoke or
  // pedals: on channel 0 (the unit listens on both).
  void LoadUnit(uint16_t enable, uint16_t position, uint16_t force) {
    Out(enable, "v");
    Out(position, "00 v v");
    Out(force, "00 v v v v");
    Out(0x3306, "v v v v");
    Out(0x3307, "v v v v");
  }
};

std::vector<Receive> Receives(uint32_t code) {
  std::vector<Receive> v;
  Takes t{v};
  // Every device: the presence poll and the full-report request to all
  // devices, the full-report request to it, and calibrate mode.
  t.Row(kAllDevices, "00", Role::Presence);
  t.Row(kAllDevices, "02", Role::FullReport);
  t.Row(kOwnCode, "02", Role::FullReport);
  t.Row(kOwnCode, "08 v", Role::CalibrateMode);
  if (code >= 0x2001 && code <= 0x2006) t.EltAndHobbs();
  if (code >= 0x2007 && code <= 0x2016) t.Backlight(static_cast<uint16_t>(code + 0x0A00));
  switch (code) {
    case 0x2001:  // switch panel: standby battery lamp
      t.Out(0x2A00, "00 v");
      t.Backlight(0x2A02);
      break;
    case 0x2002:  // breaker panel: a trip pops a breaker out
      t.Backlight(0x2A04);
      v.push_back({0x2500, 0x2522, "01", Role::Trip});
      break;
    case 0x2003:  // throttle panel: flaps lever (four detents), mixture, throttle, flaps indicator
      t.Backlight(0x2A03);
      t.Steps(0x2D03, 4);
      t.Steps(0x2D04, 2);
      t.Steps(0x2D05, 2);
      t.Out(0x30FF, "00 v v");
      t.Steps(0x30FF, 2);
      break;
    case 0x2004:  // yoke: pitch and roll, each with minimum, maximum and the centre band's edges
      t.Steps(0x2D06, 4);
      t.Steps(0x2D07, 4);
      break;
    case 0x2005:  // rudder pedals: rudder, left and right brake
      t.Steps(0x2D0A, 4);
      t.Steps(0x2D08, 2);
      t.Steps(0x2D09, 2);
      break;
    case 0x2006:  // trim panel: backlight and its colour temperature, wheel, motor, indicator
      t.Backlight(0x2A05);
      t.Out(0x2A06, "00 v");
      t.Row(0x2A06, "01", Role::Store);
      t.Out(0x2AFF, "00 v v");  // wheel position
      t.Out(0x2AFF, "01 v v");  // wheel control time
      t.Out(0x2119, "v");
      t.Out(0x3100, "00 v v");
      t.Steps(0x3100, 2);
      break;
    case 0x2007: t.Pointer(0x3101); break;
    case 0x2008:  // altimeter: three pointers under one id, and the pressure setting
      t.Out(0x3102, "00 v v v v");
      t.Out(0x3102, "01 v v");
      t.Out(0x3102, "03 v v");
      t.Out(0x3102, "05 v v");
      for (const char* step : {"02", "04", "06"}) t.Row(0x3102, step, Role::Step);
      for (const char* save : {"FF", "FE", "FD"}) t.Row(0x3102, save, Role::Save);
      t.PointCal(0x2D0B);
      break;
    case 0x2009:  // attitude: roll and pitch as positions or angles
      t.Pointer(0x3103);
      t.Out(0x3103, "00 v v v v");
      t.Pointer(0x3104);
      t.Out(0x3104, "00 v v v v");
      break;
    case 0x200A: t.Pointer(0x3105); break;
    case 0x200B:  // digital clock: voltage, temperature, universal and local time
      for (uint16_t id : {0x32FF, 0x3300, 0x3301, 0x3302}) t.Out(id, "v v v v");
      break;
    case 0x200C: t.Pointer(0x3106); t.Pointer(0x3107); break;
    case 0x200D: t.Pointer(0x3108); t.Pointer(0x3109); break;
    case 0x200E: t.Pointer(0x310A); t.Pointer(0x310B); break;
    case 0x200F: t.Pointer(0x310C); t.Pointer(0x310D); break;
    case 0x2010:  // turn coordinator: the ball has no calibration
      t.Pointer(0x310E);
      t.Out(0x310F, "00 v v");
      break;
    case 0x2011: t.Pointer(0x3110); t.Pointer(0x3111); break;
    case 0x2012:  // VOR 1: navigation, glide slope, status pointer, course knob, status
      t.Pointer(0x3112);
      t.Pointer(0x3113);
      t.Pointer(0x3118);
      t.PointCal(0x2D0C);
      t.Out(0x3303, "v");
      break;
    case 0x2013:
      t.Pointer(0x3114);
      t.Pointer(0x3119);
      t.PointCal(0x2D0D);
      t.Out(0x3304, "v");
      break;
    case 0x2014: t.Pointer(0x3115); t.PointCal(0x2D0E); break;
    case 0x2015: t.Pointer(0x3116); break;
    case 0x2016:  // tachometer: pointer and time counter
      t.Pointer(0x3117);
      t.Out(0x3305, "v v v v");
      break;
    case 0x2017:  // KMA 26: backlight and the LED word
      t.Out(0x2A17, "00 v");
      t.Out(0x2A18, "v v");
      break;
    case 0x2018:
    case 0x2019: {  // KX 155A: backlight and display fields 0x00 to 0x0C
      const uint16_t backlight = code == 0x2018 ? 0x2A19 : 0x2A1B;
      t.Out(backlight, "00 v");
      t.Display(static_cast<uint16_t>(backlight + 1),
                {"00 v 00", "01 v v", "02 v v", "03 v v", "04 v v", "05 v", "06 v v", "07 v v", "08 v v", "09",
                 "0A", "0B", "0C v v"});
      break;
    }
    case 0x201A:  // KAP 140
      t.Out(0x2A1D, "00 v");
      t.Display(0x2A1E, {"00 v", "01 v", "02 v", "03 v v v", "04 v", "05 v", "06 v v"});
      break;
    case 0x201B:  // KR 87: frequencies and the timer share field 0x02 by a second selector
      t.Out(0x2A1F, "00 v");
      t.Display(0x2A20, {"00 v", "01 01 v v", "02 01 v v", "02 02 v v", "03 v"});
      break;
    case 0x201C:  // KN 62A
      t.Out(0x2A21, "00 v");
      t.Display(0x2A22, {"00 v", "01 v v v", "02 v v v", "03 v v", "04 v", "05 v"});
      break;
    case 0x201D:  // KT 76C
      t.Out(0x2A23, "00 v");
      t.Display(0x2A24, {"00 v", "01 v v v", "02 v v 00", "03 v"});
      break;
    case 0x201E:  // pitch unit
      t.LoadUnit(0x2126, 0x2D06, 0x311A);
      t.Steps(0x2D06, 4, Bus::Both);
      break;
    case 0x201F:  // roll unit
      t.LoadUnit(0x2127, 0x2D07, 0x311B);
      t.Steps(0x2D07, 4, Bus::Both);
      break;
    case 0x2020:  // rudder unit, with the brakes
      t.LoadUnit(0x2128, 0x2D0A, 0x311C);
      t.Steps(0x2D0A, 4, Bus::Both);
      t.Steps(0x2D08, 2, Bus::Both);
      t.Steps(0x2D09, 2, Bus::Both);
      break;
    case 0x2021: t.Out(0x2A25, "v v"); break;  // warning panel LED word
    // Bell 206: each control takes the calibration of the axes it reports.
    case 0x2023: t.PointCal(0x2D0F); break;  // pedals
    case 0x2024:                              // collective: pitch and throttle
      t.PointCal(0x2D12);
      t.PointCal(0x2D13);
      break;
    case 0x2025:  // cyclic: elevator and aileron
      t.PointCal(0x2D10);
      t.PointCal(0x2D11);
      break;
    case 0x2026:  // DA40NG board
      t.Out(0x2A01, "00 v");  // ELT lamp
      t.Out(0x2A02, "00 v");  // flood light, calibrated by its points; [0x01] keeps them
      t.Row(0x2A02, "p", Role::Point);
      t.Row(0x2A02, "01", Role::Store);
      t.Out(0x2A29, "00 v");
      t.Out(0x211B, "00 v");  // Hobbs
      for (uint16_t id : {0x2D05, 0x2D06, 0x2D07, 0x2D08, 0x2D09, 0x2D0A, 0x2D14, 0x2D15}) t.PointCal(id);
      break;
    case 0x2027:  // DA42NG board; its control-loading part listens on channel 1
      t.Out(0x2A2A, "00 v");
      t.Out(0x2A2B, "00 v");
      t.Row(0x2A2B, "p", Role::Point);
      t.Row(0x2A2B, "01", Role::Store);
      for (uint16_t id : {0x2A2C, 0x2A2D, 0x2A2E, 0x2165}) t.Out(id, "00 v");
      t.Out(0x2166, "00 v");    // trim motor enable
      t.Out(0x2166, "00 v v");  // trim motor control time
      t.Out(0x311D, "00 v");    // trim wheel position
      for (uint16_t id = 0x2D18; id <= 0x2D21; ++id) t.PointCal(id);
      for (uint16_t id : {0x2161, 0x2162, 0x2163}) t.Out(id, "v", Bus::One);
      for (uint16_t id : {0x2D18, 0x2D19, 0x2D1C}) t.Out(id, "00 v v", Bus::One);
      t.Out(0x3308, "v v v v", Bus::One);
      t.Out(0x3309, "v v v v", Bus::One);
      v.push_back({0x2523, kLastBreaker, "01", Role::Trip});
      break;
    default: break;
  }
  return v;
}

struct TypeName {
  uint16_t code;
  const char* name;
};
constexpr TypeName kTypes[] = {
    {0x2001, "C172 switch panel"},
    {0x2002, "C172 circuit-breaker panel"},
    {0x2003, "C172 throttle panel"},
    {0x2004, "C172 yoke"},
    {0x2005, "C172 rudder pedals and toe brakes"},
    {0x2006, "C172 trim panel"},
    {0x2007, "airspeed indicator"},
    {0x2008, "altimeter"},
    {0x2009, "attitude indicator"},
    {0x200A, "magnetic compass"},
    {0x200B, "digital clock"},
    {0x200C, "fuel quantity gauge"},
    {0x200D, "fuel flow and gas temperature gauge"},
    {0x200E, "temperature and pressure gauge"},
    {0x200F, "suction and ammeter gauge"},
    {0x2010, "turn coordinator"},
    {0x2011, "heading indicator"},
    {0x2012, "VOR 1 indicator"},
    {0x2013, "VOR 2 indicator"},
    {0x2014, "ADF indicator"},
    {0x2015, "vertical speed indicator"},
    {0x2016, "tachometer"},
    {0x2017, "KMA 26 audio panel"},
    {0x2018, "KX 155A nav/com radio 1"},
    {0x2019, "KX 155A nav/com radio 2"},
    {0x201A, "KAP 140 autopilot"},
    {0x201B, "KR 87 ADF receiver"},
    {0x201C, "KN 62A DME"},
    {0x201D, "KT 76C transponder"},
    {0x201E, "pitch control-loading unit"},
    {0x201F, "roll control-loading unit"},
    {0x2020, "rudder control-loading unit"},
    {0x2021, "C172 warning panel"},
    {0x2023, "Bell 206 rudder pedals"},
    {0x2024, "Bell 206 pitch lever"},
    {0x2025, "Bell 206 yoke"},
    {0x2026, "DA40NG cockpit board"},
    {0x2027, "DA42NG cockpit board"},
};

std::vector<DeviceType> BuildTypes() {
  std::vector<DeviceType> out;
  for (const TypeName& t : kTypes) {
    const bool loadUnit = t.code >= 0x201E && t.code <= 0x2020;
    out.push_back(DeviceType{t.code, t.name, static_cast<uint8_t>(loadUnit ? 1 : 0),
                             t.code >= 0x2001 && t.code <= 0x2006, Inputs(t.code), Receives(t.code)});
  }
  return out;
}

// One byte of a layout: true when it fits; a carrier byte is collected.
bool FitsByte(std::string_view token, uint8_t b, std::vector<uint8_t>& carrier) {
  if (token == "v") return true;
  if (token == "p") return b >= 0x01 && b <= 0xFC;
  if (token == "c") {
    carrier.push_back(b);
    return true;
  }
  return token.size() == 2 && std::strtoul(std::string(token).c_str(), nullptr, 16) == b;
}

bool AllFixed(const Receive& row) {
  return row.layout.find_first_of("vpc") == std::string::npos;
}

const std::vector<DeviceType>& Types() {
  static const std::vector<DeviceType> types = BuildTypes();
  return types;
}

std::vector<uint32_t> Range(uint32_t first, uint32_t last) {
  std::vector<uint32_t> v;
  for (uint32_t c = first; c <= last; ++c) v.push_back(c);
  return v;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::span<const DeviceType> DeviceTypes() { return Types(); }

const DeviceType* FindDeviceType(uint32_t code) {
  for (const DeviceType& t : Types())
    if (t.code == code) return &t;
  return nullptr;
}

const InputSpec* FindInput(const DeviceType& type, uint32_t id) {
  for (const InputSpec& i : type.inputs)
    if (i.id == id) return &i;
  return nullptr;
}

bool IsCalibrationStep(Role role) {
  return role == Role::Point || role == Role::Step || role == Role::Save || role == Role::Store;
}

const char* RoleName(Role role) {
  switch (role) {
    case Role::Presence: return "presence";
    case Role::FullReport: return "full report";
    case Role::CalibrateMode: return "calibrate mode";
    case Role::Output: return "output";
    case Role::Point: return "point";
    case Role::Step: return "step";
    case Role::Save: return "save";
    case Role::Store: return "store";
    case Role::Trip: return "trip";
  }
  return "?";
}

bool Hears(const DeviceType& type, const Receive& row, int channel) {
  switch (row.bus) {
    case Bus::Own: return channel == type.channel;
    case Bus::Zero: return channel == 0;
    case Bus::One: return channel == 1;
    case Bus::Both: return channel == 0 || channel == 1;
  }
  return false;
}

bool Fits(const Receive& row, const std::vector<uint8_t>& payload, uint32_t code) {
  std::vector<uint8_t> carrier;
  size_t i = 0;
  std::string_view rest = row.layout;
  while (!rest.empty()) {
    const size_t space = rest.find(' ');
    const std::string_view token = rest.substr(0, space);
    rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    if (token.empty()) continue;
    if (i >= payload.size() || !FitsByte(token, payload[i], carrier)) return false;
    ++i;
  }
  if (i != payload.size()) return false;
  return carrier.empty() || (carrier.size() == 4 && plat::LoadLE<uint32_t>(carrier.data()) == code);
}

const Receive* FindReceive(const DeviceType& type, int channel, uint32_t messageId,
                           const std::vector<uint8_t>& payload, bool carrier) {
  const Receive* withValues = nullptr;
  for (const Receive& row : type.receives) {
    const bool id = row.first == kOwnCode ? messageId == type.code : messageId >= row.first && messageId <= row.last;
    if (!id || !Hears(type, row, channel)) continue;
    if (!carrier && row.layout.find('c') != std::string::npos) continue;
    if (!Fits(row, payload, type.code)) continue;
    if (AllFixed(row)) return &row;
    if (!withValues) withValues = &row;
  }
  return withValues;
}

std::optional<std::vector<uint32_t>> CockpitDevices(std::string_view spec) {
  const std::string s = Lower(spec);
  std::vector<uint32_t> c172 = Range(0x2001, 0x201D);
  c172.push_back(0x2021);
  if (s == "c172") return c172;
  if (s == "c172cl") {
    std::erase_if(c172, [](uint32_t c) { return c == 0x2004 || c == 0x2005; });
    for (uint32_t c : {0x201E, 0x201F, 0x2020}) c172.push_back(c);
    std::sort(c172.begin(), c172.end());
    return c172;
  }
  if (s == "da40ng") return std::vector<uint32_t>{0x2026};
  if (s == "da42ng") return std::vector<uint32_t>{0x2027};
  if (s == "bell206") return std::vector<uint32_t>{0x2023, 0x2024, 0x2025};
  if (s == "all") {
    std::vector<uint32_t> all;
    for (const DeviceType& t : Types()) all.push_back(t.code);
    return all;
  }
  // A list of codes, hexadecimal with or without 0x, separated by commas or blanks.
  std::vector<uint32_t> codes;
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == ',' || s[i] == ' ' || s[i] == '\t') {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < s.size() && s[j] != ',' && s[j] != ' ' && s[j] != '\t') ++j;
    std::string word = s.substr(i, j - i);
    if (word.rfind("0x", 0) == 0) word = word.substr(2);
    if (word.empty() || word.size() > 4 ||
        !std::all_of(word.begin(), word.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
      return std::nullopt;
    const uint32_t code = static_cast<uint32_t>(std::strtoul(word.c_str(), nullptr, 16));
    if (!FindDeviceType(code)) return std::nullopt;
    if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
    i = j;
  }
  if (codes.empty()) return std::nullopt;
  return codes;
}

std::vector<uint8_t> DefaultSerial(uint32_t code) {
  // 16 05 00 20 xx: the type's code in the last two bytes.
  return {0x16, 0x05, 0x00, static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code)};
}

}  // namespace cockpit
