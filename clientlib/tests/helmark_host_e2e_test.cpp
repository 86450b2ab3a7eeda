// The library against the real host: Helmark -> the host's network service
// on 127.0.0.1 -> the CAN driver -> the virtual cockpit's airspeed gauge and
// breaker panel, and the devices' answers back through the host's reports.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "helmark/helmark.h"
#include "host_rig.h"
#include "platform/event.h"

namespace {

using hostrig::HostRig;
using hostrig::WaitFor;

constexpr int kAirspeedBlock = 1007;  // HardwareDataType of the airspeed gauge
// The airspeed gauge's pointer message as the virtual cockpit records it.
constexpr const char* kAirspeedPointerQuery = "pointer 2007 3101";

class HelmarkWithHost : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig.StartCockpit("2002,2007"));  // breaker panel, airspeed gauge
    ASSERT_TRUE(rig.StartSimulator());
    rig.StartHost();
    ASSERT_EQ(HLMK_Open(&h, "127.0.0.1", rig.Port(), &ev), 0);
    ASSERT_TRUE(ev.Wait(90000)) << rig.HostOutput();
  }
  void TearDown() override { HLMK_Close(&h); }

  // True once the host's reports have filled the gauge's block (its serial
  // text): the host publishes reports and the gauge is online.
  bool GaugeReported(int seconds) {
    return WaitFor([&] {
      uint8_t block[256] = {};
      if (HLMK_GetHardwareData(h, kAirspeedBlock, block, sizeof block) != 0) return false;
      for (std::size_t i = 0; i < sizeof block; ++i) {
        if (block[i] != 0) return true;
      }
      return false;
    }, seconds);
  }

  HostRig rig{"hlmk_host"};
  ControlClient* h = nullptr;
  plat::Event ev{true, false};
};

TEST_F(HelmarkWithHost, CalibrationPointReturnsTheStatusTheGaugeAnswered) {
  if (!GaugeReported(30)) GTEST_SKIP() << "this host program publishes no reports";
  // Each status the gauge answers comes back as the point's response.
  for (const int status : {1, 2, 3}) {
    ASSERT_EQ(rig.Cockpit("answer 2007 " + std::to_string(status)).value_or(""), "OK");
    uint8_t response = 0xEE;
    EXPECT_EQ(HLMK_AirspeedGaugeCalibratePointer(h, 10000, &response, 1), 0) << "status " << status;
    EXPECT_EQ(response, status);
  }
}

TEST_F(HelmarkWithHost, GaugeThatDoesNotAnswerGives258AndClosedHostGives2250) {
  GaugeReported(10);
  ASSERT_EQ(rig.Cockpit("answer 2007 none").value_or(""), "OK");
  uint8_t response = 0xEE;
  EXPECT_EQ(HLMK_AirspeedGaugeCalibratePointer(h, 1500, &response, 1), 258);

  // The host goes away: nothing is sent any more.
  rig.EndHost();
  ASSERT_TRUE(WaitFor([&] { return HLMK_GetConnectStatus(h) == 0; }, 60));
  EXPECT_EQ(HLMK_AirspeedGaugeCalibratePointer(h, 1500, &response, 1), 2250);
}

TEST_F(HelmarkWithHost, GaugePointerExportMovesTheVirtualGaugeInTestMode) {
  ASSERT_TRUE(GaugeReported(90)) << rig.HostOutput();
  // DeviceMode 2 (test mode) makes the host pass pointer commands on. The
  // mode is sent again until the host holds it (the gauge's block at the host
  // may come a moment after its first report).
  const bool reached = WaitFor([&] {
    if (HLMK_SetAirspeedGaugeMode(h, 2) != 0 || HLMK_SetAirspeedGaugePointer(h, 1234) != 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return rig.Cockpit(kAirspeedPointerQuery).value_or("") == "OK 1234";
  }, 90);
  ASSERT_TRUE(reached) << rig.Cockpit(kAirspeedPointerQuery).value_or("no cockpit") << "\n" << rig.HostOutput();

  // The next position moves the recorded pointer again; the Value is the
  // argument's low 16 bits.
  ASSERT_EQ(HLMK_SetAirspeedGaugePointer(h, 65535), 0);
  EXPECT_TRUE(WaitFor([&] { return rig.Cockpit(kAirspeedPointerQuery).value_or("") == "OK 65535"; }, 30))
      << rig.Cockpit(kAirspeedPointerQuery).value_or("no cockpit");
}

TEST_F(HelmarkWithHost, BreakerTripPopsTheBreakerOfTheVirtualBreakerPanel) {
  // Breaker id -> the breaker's input code on the C172 breaker panel (0x2002);
  // 2017 and 2018 are where the map leaves the plain order.
  struct Case {
    int id;
    const char* input;
  };
  const Case cases[] = {{2000, "2500"}, {2017, "251E"}, {2018, "2511"}, {2034, "2522"}};

  // The trip is refused (1167) until the host reports the breaker panel online.
  const auto getInput = [&](const char* input) { return rig.Cockpit(std::string("get 2002 ") + input).value_or(""); };
  ASSERT_EQ(getInput(cases[0].input), "OK 1");
  int result = -1;
  ASSERT_TRUE(WaitFor([&] { return (result = HLMK_BreakerTrip(h, cases[0].id)) != 1167; }, 90)) << rig.HostOutput();
  ASSERT_EQ(result, 0);

  for (const Case& c : cases) {
    if (c.id != cases[0].id) {
      ASSERT_EQ(getInput(c.input), "OK 1") << c.id;
      ASSERT_EQ(HLMK_BreakerTrip(h, c.id), 0) << c.id;
    }
    EXPECT_TRUE(WaitFor([&] { return getInput(c.input) == "OK 0"; }, 30)) << "breaker " << c.id << ": " << getInput(c.input);
    EXPECT_EQ(rig.Cockpit(std::string("last 2002 ") + c.input).value_or(""), "OK 01") << c.id;
  }
  // Ids outside the map are refused before anything is sent.
  EXPECT_EQ(HLMK_BreakerTrip(h, 2035), 87);
}

}  // namespace
