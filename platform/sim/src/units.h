// Units of simulation variables and their conversions.
#pragma once
#include <string_view>

namespace simstandin {

enum class Dim { kNumber, kLength, kSpeed, kAccel, kAngle, kAngularRate, kPressure, kTemperature, kFraction,
                 kPosition, kRpm, kFlow, kVolume, kTime, kFrequency, kMach, kVoltage, kCurrent, kTorque, kMass };

struct Unit {
  const char* name;  // lower case
  Dim dim;
  double factor;  // base = value * factor + offset
  double offset;
};

// Case-insensitive look-up; null for an unknown unit name.
const Unit* FindUnit(std::string_view name);
// 1-based id of a unit for the gauge interface, -1 when unknown.
int UnitId(std::string_view name);
const Unit* UnitById(int id);

// Whether a value kept in `from` can be given in `to` (plain numbers go with
// every unit and are passed through unconverted).
bool Compatible(const Unit& from, const Unit& to);
double Convert(double value, const Unit& from, const Unit& to);

}  // namespace simstandin
