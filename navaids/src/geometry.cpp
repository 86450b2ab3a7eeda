#include "geometry.h"

#include <cmath>
#include <limits>

namespace navrell {

namespace {

float Cos(float a) { return static_cast<float>(std::cos(static_cast<double>(a))); }
float Sin(float a) { return static_cast<float>(std::sin(static_cast<double>(a))); }
float Sqrt(float a) { return static_cast<float>(std::sqrt(static_cast<double>(a))); }

// Arc cosine of a cosine ratio that rounding may have pushed just past +-1.
// A ratio that is not a number stays one.
float AcosClamped(float ratio) {
  if (ratio > 1.0f) ratio = 1.0f;
  if (ratio < -1.0f) ratio = -1.0f;
  return static_cast<float>(std::acos(static_cast<double>(ratio)));
}

}  // namespace

EarthVector ToVector(float longitude, float latitude) {
  const float lam = longitude * kDegToRad;
  const float phi = latitude * kDegToRad;
  const float cphi = Cos(phi);
  EarthVector v;
  v.x = cphi * Cos(lam);
  v.y = cphi * Sin(lam);
  v.z = Sin(phi);
  v.norm = Sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return v;
}

float DistanceFromRatio(float ratio) { return AcosClamped(ratio) * kEarthRadiusM / kMetresPerNm; }

float DistanceNm(const EarthVector& a, const EarthVector& b) { return DistanceFromRatio(CosineRatio(a, b)); }

float DistanceNm(float lon1, float lat1, float lon2, float lat2) {
  return DistanceNm(ToVector(lon1, lat1), ToVector(lon2, lat2));
}

namespace {

constexpr double kBoundMarginNm = 1.0;

double AngleOf(double nm) { return nm * kMetresPerNm / kEarthRadiusM; }

}  // namespace

float RatioBeyond(float nm) {
  const double angle = AngleOf(static_cast<double>(nm) + kBoundMarginNm);
  // Half the earth's circumference and more: nothing is surely beyond.
  if (!(angle < 3.14159265358979323846)) return -std::numeric_limits<float>::infinity();
  const double ratio = std::cos(angle);
  float f = static_cast<float>(ratio);
  if (static_cast<double>(f) > ratio) f = std::nextafter(f, -2.0f);
  return f;
}

float RatioWithin(float nm) {
  const double angle = AngleOf(static_cast<double>(nm) - kBoundMarginNm);
  if (!(angle > 0.0)) return std::numeric_limits<float>::infinity();
  const double ratio = std::cos(angle);
  float f = static_cast<float>(ratio);
  if (static_cast<double>(f) < ratio) f = std::nextafter(f, 2.0f);
  return f;
}

float BearingDeg(float lon1, float lat1, float lon2, float lat2) {
  return BearingDeg(ToVector(lon1, lat1), lon1, ToVector(lon2, lat2), lon2);
}

float BearingDeg(const EarthVector& p1, float lon1, const EarthVector& p2, float lon2) {
  return BearingDeg(BearingFrom(p1, lon1), p2, lon2);
}

BearingOrigin BearingFrom(const EarthVector& p1, float lon1) {
  // B = (-y1, x1, 0), the normal of the meridian plane through position 1.
  const float bx = -p1.y;
  const float by = p1.x;
  const float bz = 0.0f;
  return {p1, lon1, Sqrt(bx * bx + by * by + bz * bz)};
}

float BearingDeg(const BearingOrigin& from, const EarthVector& p2, float lon2) {
  const EarthVector& p1 = from.p;
  // A = P2 x P1, the normal of the great circle through both positions.
  const float ax = p2.y * p1.z - p2.z * p1.y;
  const float ay = p2.z * p1.x - p2.x * p1.z;
  const float az = p2.x * p1.y - p2.y * p1.x;
  const float bx = -p1.y;
  const float by = p1.x;
  const float bz = 0.0f;
  const float dot = ax * bx + ay * by + az * bz;
  const float lengths = Sqrt(ax * ax + ay * ay + az * az) * from.meridianLength;
  if (lengths == 0.0f) return 0.0f;
  const float theta = AcosClamped(dot / lengths) * kRadToDeg;
  // East of position 1 the other way round the earth counts as east.
  float dlon = lon2 - from.lon;
  if (dlon > 180.0f || dlon <= -180.0f) {
    dlon = std::fmod(dlon, 360.0f);
    if (dlon > 180.0f) dlon -= 360.0f;
    if (dlon <= -180.0f) dlon += 360.0f;
  }
  return (dlon > 0.0f && dlon < 180.0f) ? theta : 360.0f - theta;
}

Cell CellOfNavaid(float longitude, float latitude) {
  Cell c;
  // The sums are exact in double precision, so a navaid on a cell border
  // goes into the cell north or east of it.
  if (!(latitude >= -90.0f)) {
    c.row = 0;
  } else if (latitude >= 90.0f) {
    c.row = kGridRows - 1;
  } else {
    c.row = static_cast<int>((static_cast<double>(latitude) + 90.0) / 2.0);
  }
  if (!(longitude >= -180.0f)) {
    c.column = 0;
  } else if (longitude >= 180.0f) {
    c.column = kGridColumns - 1;
  } else {
    c.column = static_cast<int>((static_cast<double>(longitude) + 180.0) / 2.0);
  }
  return c;
}

}  // namespace navrell
