// The library against the real host: Helmark -> the host's network service
// on 127.0.0.1 -> the CAN driver -> the virtual cockpit's airspeed gauge, and
// the gauge's answer back through the host's reports.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "helmark/helmark.h"
#include "host_rig.h"
#include "platform/event.h"

namespace {

using hostrig::HostRig;
using hostrig::WaitFor;

constexpr int kAirspeedBlock = 1007;  // HardwareDataType of the airspeed gauge

class HelmarkWithHost : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig.StartCockpit("2007"));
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

}  // namespace
