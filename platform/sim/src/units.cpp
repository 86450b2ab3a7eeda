/*
 * Converts values between units of measure, using one constant table that is searched by name or
 * indexed by id. A name is turned into an id and the id into a table entry, so an unknown name
 * ends as a null pointer. Conversion goes through a base unit for each dimension. Callers should
 * ask Compatible first, because Convert reports no error and hands back the value unchanged when
 * dimensions differ.
 */
#include "units.h"

#include <cctype>
#include <string>

namespace simstandin {
namespace {

constexpr double kDegPerRad = 57.29577951308232;

// Each row gives base = value * factor + offset, and a row with factor 1 and offset 0 is its
// dimension's base unit. For 212 fahrenheit that is 212 * 5/9 - 160/9 = 100 celsius. Names must be
// in lower case, factors must not be 0, and a row inserted in the middle shifts the ids of those
// after it.
const Unit kUnits[] = {
    {"number", Dim::kNumber, 1, 0},           {"numbers", Dim::kNumber, 1, 0},
    {"enum", Dim::kNumber, 1, 0},             {"mask", Dim::kNumber, 1, 0},
    {"flags", Dim::kNumber, 1, 0},            {"bool", Dim::kNumber, 1, 0},
    {"boolean", Dim::kNumber, 1, 0},          {"keyframe", Dim::kNumber, 1, 0},
    {"bco16", Dim::kNumber, 1, 0},            {"bcd16", Dim::kNumber, 1, 0},
    {"frequency bcd16", Dim::kNumber, 1, 0},  {"feet", Dim::kLength, 1, 0},
    {"foot", Dim::kLength, 1, 0},             {"ft", Dim::kLength, 1, 0},
    {"meters", Dim::kLength, 3.280839895, 0}, {"meter", Dim::kLength, 3.280839895, 0},
    {"nautical miles", Dim::kLength, 6076.115486, 0}, {"nautical mile", Dim::kLength, 6076.115486, 0},
    {"miles", Dim::kLength, 5280, 0},         {"kilometers", Dim::kLength, 3280.839895, 0},
    {"knots", Dim::kSpeed, 1.687809857, 0},   {"knot", Dim::kSpeed, 1.687809857, 0},
    {"feet per second", Dim::kSpeed, 1, 0},   {"feet/second", Dim::kSpeed, 1, 0},
    {"feet per minute", Dim::kSpeed, 1.0 / 60, 0}, {"feet/minute", Dim::kSpeed, 1.0 / 60, 0},
    {"meters per second", Dim::kSpeed, 3.280839895, 0}, {"kilometers per hour", Dim::kSpeed, 0.911344415, 0},
    {"feet per second squared", Dim::kAccel, 1, 0}, {"meters per second squared", Dim::kAccel, 3.280839895, 0},
    {"degrees", Dim::kAngle, 1, 0},           {"degree", Dim::kAngle, 1, 0},
    {"radians", Dim::kAngle, kDegPerRad, 0},  {"radian", Dim::kAngle, kDegPerRad, 0},
    {"degrees per second", Dim::kAngularRate, 1, 0}, {"radians per second", Dim::kAngularRate, kDegPerRad, 0},
    {"psf", Dim::kPressure, 1, 0},            {"psi", Dim::kPressure, 144, 0},
    {"inhg", Dim::kPressure, 70.72619, 0},    {"millibars", Dim::kPressure, 2.0885434, 0},
    {"millibar", Dim::kPressure, 2.0885434, 0}, {"hectopascals", Dim::kPressure, 2.0885434, 0},
    {"hectopascal", Dim::kPressure, 2.0885434, 0}, {"pascals", Dim::kPressure, 0.020885434, 0},
    {"celsius", Dim::kTemperature, 1, 0},     {"fahrenheit", Dim::kTemperature, 5.0 / 9, -160.0 / 9},
    {"kelvin", Dim::kTemperature, 1, -273.15}, {"rankine", Dim::kTemperature, 5.0 / 9, -273.15},
    {"percent over 100", Dim::kFraction, 1, 0}, {"percent", Dim::kFraction, 0.01, 0},
    {"position", Dim::kPosition, 1.0 / 16384, 0}, {"position 16k", Dim::kPosition, 1.0 / 16384, 0},
    {"position 32k", Dim::kPosition, 1.0 / 32768, 0}, {"position 128", Dim::kPosition, 1.0 / 128, 0},
    {"rpm", Dim::kRpm, 1, 0},                 {"rpms", Dim::kRpm, 1, 0},
    {"pounds per hour", Dim::kFlow, 1, 0},    {"gallons", Dim::kVolume, 1, 0},
    {"gallon", Dim::kVolume, 1, 0},           {"liters", Dim::kVolume, 0.264172052, 0},
    {"seconds", Dim::kTime, 1, 0},            {"second", Dim::kTime, 1, 0},
    {"minutes", Dim::kTime, 60, 0},           {"hours", Dim::kTime, 3600, 0},
    {"hour", Dim::kTime, 3600, 0},            {"hz", Dim::kFrequency, 1, 0},
    {"khz", Dim::kFrequency, 1e3, 0},         {"mhz", Dim::kFrequency, 1e6, 0},
    {"mach", Dim::kMach, 1, 0},               {"volts", Dim::kVoltage, 1, 0},
    {"amperes", Dim::kCurrent, 1, 0},         {"amps", Dim::kCurrent, 1, 0},
    {"foot pound", Dim::kTorque, 1, 0},       {"foot pounds", Dim::kTorque, 1, 0},
    {"foot-pounds", Dim::kTorque, 1, 0},      {"pounds", Dim::kMass, 1, 0},
    {"pound", Dim::kMass, 1, 0},              {"kilograms", Dim::kMass, 2.20462262, 0},
};
constexpr int kUnitCount = static_cast<int>(sizeof(kUnits) / sizeof(kUnits[0]));

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char matters: std::tolower is undefined for negative values other than
  // EOF, which a plain char can hold.
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// The whole name has to match apart from case; spaces are not trimmed. Ids start at 1.
int UnitId(std::string_view name) {
  std::string key = Lower(name);
  for (int i = 0; i < kUnitCount; ++i)
    if (key == kUnits[i].name) return i + 1;
  return -1;
}

const Unit* FindUnit(std::string_view name) { return UnitById(UnitId(name)); }

// The pointer leads into the static table, so it stays valid and must not be freed.
const Unit* UnitById(int id) { return id >= 1 && id <= kUnitCount ? &kUnits[id - 1] : nullptr; }

bool Compatible(const Unit& from, const Unit& to) {
  // A plain number goes with any dimension, in either direction.
  return from.dim == to.dim || from.dim == Dim::kNumber || to.dim == Dim::kNumber;
}

double Convert(double value, const Unit& from, const Unit& to) {
  // This is also the path for plain numbers: 5 "number" to "feet" stays 5.
  if (from.dim != to.dim) return value;
  // Into the base unit, then out by the inverse: 50 fahrenheit is 10 celsius, and (10 + 273.15) /
  // 1 = 283.15 kelvin.
  double base = value * from.factor + from.offset;
  return (base - to.offset) / to.factor;
}

}  // namespace simstandin
