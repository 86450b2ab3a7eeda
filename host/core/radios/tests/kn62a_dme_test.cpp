/*
 * Checks the DME radio at two levels: the tuning and figure functions are called directly with
 * numbers worked out by hand, and the whole radio is run inside a rig that stands in for the
 * simulator, the panel and the navaid search. In the rig tests, knob and switch bytes go into the
 * radio's block and simulator values go in beside them. Run then lets time pass, and the results
 * are read back from the block and from the recorded display calls.
 */
#include "hostcore/kn62a_dme.h"

#include <gtest/gtest.h>

#include "radio_test_rig.h"

namespace {

using hostcore::RadioCmd;
using radiotest::Rig;
namespace g1k = hostcore::g1k;
namespace kn = hostcore::kn62a;

// Frequencies are whole hundredths of a megahertz, so 11795 is 117.95 MHz. The outer knob moves
// the megahertz within 108 to 117 and leaves the fraction alone, the inner knob moves the tenths
// without a carry, and the pull decides the last digit: with both knobs still, 11290 not pulled
// becomes 11295.
TEST(Kn62aTune, KnobsAndWraps) {
  struct Case {
    uint16_t f;
    bool pulled;
    int inner, outer;
    uint16_t result;
  };
  const Case cases[] = {
      {11795, false, 0, 1, 10895},    // outer up from 117: 108
      {10800, true, 0, -1, 11700},    // outer down from 108: 117
      {10800, false, 0, -1, 11705},   // not pulled: the half step
      {10800, true, 0, 255, 11700},   // counter 0 to 255: up by 255 is a wrap down
      {11290, false, 0, 0, 11295},
      {11290, false, 1, 0, 11205},    // inner up wraps within the megahertz
      {11205, false, -1, 0, 11295},   // and back down
      {11340, true, 1, 0, 11350},
      {11340, true, 60, 0, 11330},    // up by 50 or more: a wrap down
      {11340, true, -200, 0, 11350},  // down by 50 or more: a wrap up
      {10850, true, 0, 1, 10950},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hostcore::Kn62aTune(c.f, c.pulled, c.inner, c.outer), c.result)
        << c.f << " " << c.pulled << " " << c.inner << " " << c.outer;
  }
}

TEST(Kn62aFigures, DistanceSpeedAndTime) {
  // The station lies 12 nm away on bearing 90, straight ahead on heading 90. Closure is 120 * |cos
  // 0| = 120 knots and 12 / 120 h is 6 minutes; the distance is kept in tenths, hence 120.
  hostcore::NavaidAnswer vor{11350, 12.0f, 90.0f};
  auto f = hostcore::Kn62aFigures(vor, 120.0f, 90.0f);
  EXPECT_EQ(f.distance, 120);
  EXPECT_EQ(f.speed, 120);
  EXPECT_EQ(f.time, 6);
  // Going away counts as closure too (the cosine's sign is dropped).
  f = hostcore::Kn62aFigures(vor, 120.0f, 270.0f);
  EXPECT_EQ(f.speed, 120);
  // Abeam: no closure, no time.
  f = hostcore::Kn62aFigures(vor, 120.0f, 0.0f);
  EXPECT_EQ(f.speed, 0);
  EXPECT_EQ(f.time, 0);
  // 123.4 nm: 1000 tenths or more is stored as 0.
  vor.distance = 123.4f;
  f = hostcore::Kn62aFigures(vor, 120.0f, 90.0f);
  EXPECT_EQ(f.distance, 0);
  // Long times stop at 99.
  vor.distance = 99.0f;
  f = hostcore::Kn62aFigures(vor, 30.0f, 90.0f);
  // 99 nm at 30 knots takes 198 minutes, which is cut to the two-digit limit.
  EXPECT_EQ(f.time, 99);
  // Nothing found.
  f = hostcore::Kn62aFigures(hostcore::NavaidAnswer{}, 120.0f, 90.0f);
  EXPECT_EQ(f.distance, 0);
  EXPECT_EQ(f.speed, 0);
}

struct Kn62aTest : ::testing::Test {
  Rig rig{0x201C, 64};
  // The function byte is not written here, so a test that never calls Function runs in remote.
  void SetUp() override {
    rig.SetBlock<uint8_t>(kn::kOnOff, 1);
    rig.PowerOn(hostcore::elec::kDmeAdf);
    rig.SetG<double>(g1k::kPlaneLatitude, 47.5);
    rig.SetG<double>(g1k::kPlaneLongitude, -122.3);
    rig.SetG<float>(g1k::kGroundVelocity, 120.0f);
    rig.SetG<float>(g1k::kHeadingIndicator, 90.0f);
  }
  void Function(uint8_t fn) {
    rig.SetBlock<uint8_t>(kn::kFunction, fn);
    rig.Run(300);
  }
};

TEST_F(Kn62aTest, RemoteShowsTheSimulatorsDme) {
  rig.SetG<float>(g1k::kNavDme1, 5.0f);
  rig.SetG<float>(g1k::kNavDmeSpeed1, 0.5f);
  rig.Run(600);
  EXPECT_EQ(rig.HostBlock<uint8_t>(kn::kPoint), 0x17);
  const auto a1 = rig.driver.Of(RadioCmd::Kn62aA1);
  ASSERT_FALSE(a1.empty());
  EXPECT_EQ(a1.back().a, 2);
  EXPECT_EQ(a1.back().b, 50);
  EXPECT_EQ(rig.driver.Of(RadioCmd::Kn62aFrq).back().a, 1);
  // At 0.5 knots neither speed nor time is sent. At 150 knots both are, and 5 / 150 h gives 2
  // minutes.
  EXPECT_EQ(rig.driver.Count(RadioCmd::Kn62aA2), 0);
  EXPECT_EQ(rig.driver.Count(RadioCmd::Kn62aA3), 0);
  // Remote takes its distance from the simulator, so the navaid search has to stay idle.
  EXPECT_EQ(rig.navaids.queries, 0);
  rig.SetG<float>(g1k::kNavDmeSpeed1, 150.0f);
  rig.Run(100);
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kn62aA2), 150);
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kn62aA3), 2);
}

TEST_F(Kn62aTest, FrequencyFunctionQueriesOnceASecondAndTunes) {
  rig.navaids.answer = {10800, 12.0f, 90.0f};
  rig.Run(500);
  Function(1);
  EXPECT_EQ(rig.HostBlock<uint16_t>(kn::kFrequency), 10800);
  EXPECT_EQ(rig.HostBlock<uint8_t>(kn::kPoint), 0x09);
  rig.Run(1000);
  EXPECT_EQ(rig.navaids.lastFrequency, 10800);
  EXPECT_FLOAT_EQ(rig.navaids.lastLon, -122.3f);
  EXPECT_FLOAT_EQ(rig.navaids.lastLat, 47.5f);
  EXPECT_EQ(rig.HostBlock<uint16_t>(kn::kDistance), 120);
  EXPECT_EQ(rig.HostBlock<uint16_t>(kn::kSpeed), 120);
  EXPECT_EQ(rig.HostBlock<uint16_t>(kn::kTime), 6);
  const auto a1 = rig.driver.Of(RadioCmd::Kn62aA1);
  ASSERT_FALSE(a1.empty());
  EXPECT_EQ(a1.back().b, 120);
  EXPECT_EQ(rig.driver.Of(RadioCmd::Kn62aFrq).back().b, 10800);
  const int queries = rig.navaids.queries;
  rig.Run(5000);
  // Five seconds at one query a second hold 4 or 5 queries, depending on where the interval falls.
  EXPECT_GE(rig.navaids.queries - queries, 4);
  EXPECT_LE(rig.navaids.queries - queries, 5);
  // Outer knob down, not pulled: 117.05.
  rig.SetBlock<uint8_t>(kn::kOuter, 0xFF);
  rig.Run(300);
  EXPECT_EQ(rig.HostBlock<uint16_t>(kn::kFrequency), 11705);
  // The new frequency is in the block at once, but its distance changes only after the next query,
  // up to a second later.
  rig.Run(1200);
  EXPECT_EQ(rig.driver.Of(RadioCmd::Kn62aFrq).back().b, 11705);
  // Nothing on that frequency: dashes.
  EXPECT_EQ(rig.HostBlock<uint16_t>(kn::kDistance), 0);
  EXPECT_EQ(rig.driver.Of(RadioCmd::Kn62aA1).back().a, 1);
}

TEST_F(Kn62aTest, GroundSpeedFunctionShowsSpeedAndTime) {
  rig.navaids.answer = {10800, 12.0f, 90.0f};
  rig.Run(500);
  Function(2);
  rig.Run(1500);
  EXPECT_EQ(rig.HostBlock<uint8_t>(kn::kPoint), 0x15);
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kn62aA2), 120);
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kn62aA3), 6);
}

TEST_F(Kn62aTest, SwitchedOffBlanksTheDisplay) {
  rig.Run(500);
  // Drops the calls of normal running, so the status read below comes from the switch-off.
  rig.Clear();
  rig.SetBlock<uint8_t>(kn::kOnOff, 0);
  rig.Run(300);
  EXPECT_EQ(rig.driver.Last(RadioCmd::Kn62aStatus), 0);
  EXPECT_EQ(rig.HostBlock<uint8_t>(kn::kPoint), 0);
  EXPECT_EQ(rig.A2A<uint8_t>(1128), 0);
}

}  // namespace
