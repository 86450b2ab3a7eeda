#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry.h"

namespace navrell {
namespace {

struct CellCase {
  float lat, lon;
  int row, column;
};

TEST(NavaidCell, RowAndColumnWithEdgesClamped) {
  const CellCase cases[] = {
      {47.9f, 16.5f, 68, 98},
      {90.0f, 0.0f, 89, 90},
      {-90.0f, 0.0f, 0, 90},
      {0.0f, 180.0f, 45, 179},
      {0.0f, -180.0f, 45, 0},
      {89.99f, 179.99f, 89, 179},
      {-95.0f, -190.0f, 0, 0},
      {120.0f, 250.0f, 89, 179},
      {2.0f, 2.0f, 46, 91},      // on a border: the cell north and east of it
      {-0.0001f, -0.0001f, 44, 89},
  };
  for (const CellCase& c : cases) {
    const Cell cell = CellOfNavaid(c.lon, c.lat);
    EXPECT_EQ(cell.row, c.row) << c.lat << " " << c.lon;
    EXPECT_EQ(cell.column, c.column) << c.lat << " " << c.lon;
  }
  EXPECT_EQ(CellOfNavaid(16.5f, 47.9f).Number(), 12338);
}

TEST(NavaidCell, VisitedCellsWrapAroundTheGrid) {
  EXPECT_EQ(WrapCellNumber(10, -1), 10 * 180 + 179);
  EXPECT_EQ(WrapCellNumber(10, 180), 10 * 180 + 0);
  EXPECT_EQ(WrapCellNumber(-1, 5), 89 * 180 + 5);
  EXPECT_EQ(WrapCellNumber(90, 5), 5);
  EXPECT_EQ(WrapCellNumber(-1000, -1000), WrapCellNumber(-1000 + 90 * 12, -1000 + 180 * 6));
}

// Great-circle distance of the same sphere in double precision.
double Haversine(double lon1, double lat1, double lon2, double lat2) {
  const double d2r = M_PI / 180.0;
  const double dlat = (lat2 - lat1) * d2r, dlon = (lon2 - lon1) * d2r;
  const double a = std::pow(std::sin(dlat / 2), 2) +
                   std::cos(lat1 * d2r) * std::cos(lat2 * d2r) * std::pow(std::sin(dlon / 2), 2);
  return 2 * std::asin(std::sqrt(a)) * 6378137.0 / 1852.0;
}

TEST(NavaidGeometry, DistanceMatchesTheSphere) {
  const float pts[][4] = {
      {16.5f, 47.9f, 17.2f, 48.2f},   {0.0f, 0.0f, 0.0f, 1.0f},
      {-73.8f, 40.6f, -0.45f, 51.5f}, {179.5f, 10.0f, -179.8f, 10.0f},
      {10.0f, 89.0f, -170.0f, 89.0f}, {0.0f, 0.0f, 180.0f, 0.0f},
  };
  for (const auto& p : pts) {
    const double want = Haversine(p[0], p[1], p[2], p[3]);
    // Single precision loses a little: half a nautical mile at most here.
    EXPECT_NEAR(DistanceNm(p[0], p[1], p[2], p[3]), want, std::max(0.5, want * 1e-4))
        << p[0] << " " << p[1] << " " << p[2] << " " << p[3];
  }
}

TEST(NavaidGeometry, SamePositionIsZeroNotLost) {
  // Rounding puts the cosine ratio of a position with itself just above 1
  // for many positions; the distance must still be 0, never NaN.
  int checked = 0;
  for (float lat = -89.5f; lat < 90.0f; lat += 0.73f) {
    for (float lon = -179.5f; lon < 180.0f; lon += 1.37f) {
      const float d = DistanceNm(lon, lat, lon, lat);
      ASSERT_FALSE(std::isnan(d)) << lon << " " << lat;
      ASSERT_LT(d, 0.5f) << lon << " " << lat;
      const float b = BearingDeg(lon, lat, lon, lat);
      ASSERT_FALSE(std::isnan(b)) << lon << " " << lat;
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

// The bounds the search decides by without the arc cosine: every ratio
// below RatioBeyond(nm) gives a distance beyond nm, every ratio above
// RatioWithin(nm) one within, and neither lies far from nm.
TEST(NavaidGeometry, RatioBoundsTellTheSideOfADistance) {
  const float miles[] = {0.2f, 1.0f, 1.5f, 5.0f, 20.0f, 60.1f, 150.0f, 199.9f, 200.0f, 5000.0f, 10700.0f};
  for (const float nm : miles) {
    SCOPED_TRACE(nm);
    const float beyond = RatioBeyond(nm);
    float r = beyond;
    for (int i = 0; i < 200; ++i) {
      r = std::nextafter(r, -2.0f);
      ASSERT_GT(DistanceFromRatio(r), nm) << r;
    }
    // Near 0 a step of the ratio is about a nautical mile.
    if (nm >= 5.0f) {
      EXPECT_LT(DistanceFromRatio(beyond), nm + 1.5f);
    }
    const float within = RatioWithin(nm);
    if (nm <= 1.0f) {
      EXPECT_TRUE(std::isinf(within));
      continue;
    }
    r = within;
    for (int i = 0; i < 200 && r < 1.0f; ++i) {
      r = std::nextafter(r, 2.0f);
      ASSERT_LT(DistanceFromRatio(r), nm) << r;
    }
    if (nm >= 5.0f) {
      EXPECT_GT(DistanceFromRatio(within), nm - 1.5f);
    }
  }
  // Past half the earth's circumference no ratio is surely beyond.
  EXPECT_EQ(RatioBeyond(11000.0f), -std::numeric_limits<float>::infinity());
}

TEST(NavaidGeometry, BearingsOfTheFourDirections) {
  struct Case {
    float lon2, lat2, want;
  } cases[] = {
      {16.0f, 49.0f, 360.0f},  // north
      {16.0f, 47.0f, 180.0f},  // south
      {17.0f, 48.0f, 90.0f},   // east (a great circle bends north of the parallel)
      {15.0f, 48.0f, 270.0f},  // west
  };
  for (const Case& c : cases) {
    const float b = BearingDeg(16.0f, 48.0f, c.lon2, c.lat2);
    EXPECT_NEAR(b, c.want, 1.0) << c.lon2 << " " << c.lat2;
  }
  // On the equator east and west are exact.
  EXPECT_NEAR(BearingDeg(0.0f, 0.0f, 10.0f, 0.0f), 90.0f, 1e-3);
  EXPECT_NEAR(BearingDeg(0.0f, 0.0f, -10.0f, 0.0f), 270.0f, 1e-3);
}

TEST(NavaidGeometry, BearingAcrossTheDateLine) {
  // -179.8 lies 0.7 degrees east of 179.5.
  EXPECT_NEAR(BearingDeg(179.5f, 10.0f, -179.8f, 10.0f), 90.0f, 0.5);
  EXPECT_NEAR(BearingDeg(-179.8f, 10.0f, 179.5f, 10.0f), 270.0f, 0.5);
  EXPECT_NEAR(BearingDeg(179.5f, 10.0f, -179.8f, 11.0f), 35.0f, 2.0);
  EXPECT_NEAR(BearingDeg(-179.8f, 10.0f, 179.5f, 9.0f), 215.0f, 2.0);
}

}  // namespace
}  // namespace navrell
