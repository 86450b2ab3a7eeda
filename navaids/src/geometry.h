// Positions on the earth as the navaid database computes with them: single
// precision throughout, the transcendental functions evaluated in double
// precision and rounded to single.
#pragma once
#include <cstddef>
#include <cstdint>

namespace navrell {

inline constexpr float kDegToRad = 0.017453292f;
inline constexpr float kRadToDeg = 57.295776f;
inline constexpr float kEarthRadiusM = 6378137.0f;
inline constexpr float kMetresPerNm = 1852.0f;
inline constexpr float kSearchLimitNm = 200.0f;
inline constexpr size_t kNearestMax = 25;

inline constexpr int kGridRows = 90;     // 2 degrees of latitude each
inline constexpr int kGridColumns = 180; // 2 degrees of longitude each
inline constexpr int kGridCells = kGridRows * kGridColumns;

// The unit vector of a position and its length as computed (not exactly 1).
struct EarthVector {
  float x, y, z;
  float norm;
};

EarthVector ToVector(float longitude, float latitude);

// Great-circle distance in nautical miles between two positions. The cosine
// ratio is kept within [-1, 1], so two equal positions are 0 apart.
float DistanceNm(const EarthVector& a, const EarthVector& b);
float DistanceNm(float lon1, float lat1, float lon2, float lat2);

// The distance in two steps: the cosine ratio of the two vectors, then the
// distance it gives (DistanceNm is the one after the other).
inline float CosineRatio(const EarthVector& a, const EarthVector& b) {
  const float dot = a.x * b.x + a.y * b.y + a.z * b.z;
  return dot / (a.norm * b.norm);
}
float DistanceFromRatio(float ratio);

// Bounds that tell from the ratio alone, without the arc cosine, on which
// side of `nm` a distance lies: DistanceFromRatio of a ratio below
// RatioBeyond(nm) is more than `nm`, of a ratio above RatioWithin(nm) less
// than `nm`. They keep a nautical mile from `nm`, far more than the
// single-precision steps lose; between them only the distance tells.
float RatioBeyond(float nm);
float RatioWithin(float nm);

// Bearing in degrees (0 < b <= 360; due north is 360) from position 1 to
// position 2, from the normals of the great circle through both and of the
// meridian through position 1. The longitude difference is taken across the
// shorter way round. Where no direction exists (equal positions, or position
// 1 at a pole) the bearing is 0.
float BearingDeg(float lon1, float lat1, float lon2, float lat2);
// The same from the positions' vectors as ToVector gives them.
float BearingDeg(const EarthVector& p1, float lon1, const EarthVector& p2, float lon2);

// Position 1 of many bearings: its vector, longitude and the length of its
// meridian plane's normal, which every bearing from it needs.
struct BearingOrigin {
  EarthVector p;
  float lon;
  float meridianLength;
};
BearingOrigin BearingFrom(const EarthVector& p1, float lon1);
float BearingDeg(const BearingOrigin& from, const EarthVector& p2, float lon2);

// Grid cell of a stored navaid: row from latitude, column from longitude,
// values beyond the earth clamped to the edge rows and columns.
struct Cell {
  int row;
  int column;
  int Number() const { return row * kGridColumns + column; }
};
Cell CellOfNavaid(float longitude, float latitude);

// A visited grid position (row, column) wrapped onto the grid: columns
// around the earth, rows likewise past either pole.
inline int WrapCellNumber(int64_t row, int64_t column) {
  const int64_t r = ((row % kGridRows) + kGridRows) % kGridRows;
  const int64_t c = ((column % kGridColumns) + kGridColumns) % kGridColumns;
  return static_cast<int>(r * kGridColumns + c);
}

}  // namespace navrell
