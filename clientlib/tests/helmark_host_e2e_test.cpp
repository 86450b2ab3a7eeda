// The library against the real host: Helmark -> the host's network service
// on 127.0.0.1 -> the CAN driver -> the virtual cockpit's airspeed gauge,
// breaker panel and DA42NG board, and the devices' answers back through the
// host's reports.
#include <gtest/gtest.h>

#include <string>

#include "helmark_host.h"

namespace {

using helmarkhost::HelmarkHost;
using helmarkhost::kAirspeedBlock;
using helmarkhost::kAirspeedPointerQuery;
using hostrig::WaitFor;

class HelmarkWithHost : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(env.Start("2002,2007,2027")) << env.error;  // breaker panel, airspeed gauge, DA42NG board
    h = env.h;
  }

  HelmarkHost env{"hlmk_host"};
  hostrig::HostRig& rig = env.rig;
  ControlClient* h = nullptr;
};

TEST_F(HelmarkWithHost, CalibrationPointReturnsTheStatusTheGaugeAnswered) {
  ASSERT_TRUE(env.BlockReported(kAirspeedBlock)) << "the host published no airspeed gauge report\n" << rig.HostOutput();
  // Each status the gauge answers comes back as the point's response.
  for (const int status : {1, 2, 3}) {
    ASSERT_EQ(rig.Cockpit("answer 2007 " + std::to_string(status)).value_or(""), "OK");
    uint8_t response = 0xEE;
    EXPECT_EQ(HLMK_AirspeedGaugeCalibratePointer(h, 10000, &response, 1), 0) << "status " << status;
    EXPECT_EQ(response, status);
  }
}

TEST_F(HelmarkWithHost, GaugeThatDoesNotAnswerGives258AndClosedHostGives2250) {
  ASSERT_TRUE(env.BlockReported(kAirspeedBlock)) << "the host published no airspeed gauge report\n" << rig.HostOutput();
  ASSERT_EQ(rig.Cockpit("answer 2007 none").value_or(""), "OK");
  uint8_t response = 0xEE;
  EXPECT_EQ(HLMK_AirspeedGaugeCalibratePointer(h, 1500, &response, 1), 258);

  // The host goes away: nothing is sent any more.
  rig.EndHost();
  ASSERT_TRUE(WaitFor([&] { return HLMK_GetConnectStatus(h) == 0; }, 60000));
  EXPECT_EQ(HLMK_AirspeedGaugeCalibratePointer(h, 1500, &response, 1), 2250);
}

TEST_F(HelmarkWithHost, GaugePointerExportMovesTheVirtualGaugeInTestMode) {
  ASSERT_TRUE(env.BlockReported(kAirspeedBlock, 90000)) << rig.HostOutput();
  // DeviceMode 2 through its export makes the host pass pointer commands on.
  ASSERT_TRUE(env.AirspeedTestMode(1234, 90000))
      << rig.Cockpit(kAirspeedPointerQuery).value_or("no cockpit") << "\n" << rig.HostOutput();

  // The next position moves the recorded pointer again.
  ASSERT_EQ(HLMK_SetAirspeedGaugePointer(h, 65535), 0);
  EXPECT_TRUE(WaitFor([&] { return rig.Cockpit(kAirspeedPointerQuery).value_or("") == "OK 65535"; }, 30000))
      << rig.Cockpit(kAirspeedPointerQuery).value_or("no cockpit");
}

TEST_F(HelmarkWithHost, BreakerTripPopsTheBreakerOfTheVirtualBreakerPanel) {
  // Breaker id -> the panel that carries it and the breaker's input code: the
  // C172 breaker panel (0x2002; 2017 and 2018 are where the map leaves the
  // plain order) and the DA42NG cockpit board (0x2027).
  // The C172 panel reports a pulled breaker as 1, the DA42NG board a
  // pushed-in one.
  struct Case {
    int id;
    const char* panel;
    const char* input;
    const char* pushedIn;
    const char* pulled;
  };
  const Case cases[] = {{2000, "2002", "2500", "OK 0", "OK 1"}, {2017, "2002", "251E", "OK 0", "OK 1"},
                        {2018, "2002", "2511", "OK 0", "OK 1"}, {2034, "2002", "2522", "OK 0", "OK 1"},
                        {3000, "2027", "2523", "OK 1", "OK 0"}, {3044, "2027", "254F", "OK 1", "OK 0"}};
  const auto input = [&](const Case& c) {
    return rig.Cockpit(std::string("get ") + c.panel + " " + c.input).value_or("");
  };

  for (const Case& c : cases) {
    ASSERT_EQ(input(c), c.pushedIn) << c.id;  // breakers start pushed in
    // The trip is refused (1167) until the host reports the carrying panel online.
    int result = -1;
    ASSERT_TRUE(WaitFor([&] { return (result = HLMK_BreakerTrip(h, c.id)) != 1167; }, 90000))
        << c.id << rig.HostOutput();
    ASSERT_EQ(result, 0) << c.id;
    // The breaker pops out, and the panel took the trip.
    EXPECT_TRUE(WaitFor([&] { return input(c) == c.pulled; }, 30000)) << "breaker " << c.id << ": " << input(c);
    EXPECT_EQ(rig.Cockpit(std::string("last ") + c.panel + " " + c.input).value_or(""), "OK 01") << c.id;
  }
  // Ids outside the map are refused before anything is sent.
  EXPECT_EQ(HLMK_BreakerTrip(h, 2035), 87);
}

}  // namespace
