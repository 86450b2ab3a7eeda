// Device commands on a driver of their own, with the presence each case needs.
#include <bit>

#include "rig.h"

namespace qncan::test {
namespace {

// Each TEST_F gets a fresh Rig, opened in SetUp; if the open fails, the ASSERT ends SetUp and
// gtest skips the test body. A case announces the devices it needs, calls Sent() to throw away the
// connect traffic, runs a command and calls Sent() again to get that command's message.
struct Commands : ::testing::Test {
  Rig rig;
  void SetUp() override { ASSERT_EQ(rig.Open(), kOpenOk); }
  // The one command message queued since the last call, or nothing. The
  // queues are flushed first: whatever was queued has gone out.
  std::optional<vcan::Message> Sent() {
    rig.Flush();
    std::vector<vcan::Message> cmds;
    for (auto& m : rig.port.TakeMessages()) {
      if (m.messageId == kAllDevices || m.messageId == kMarkerId) continue;
      // The id limit keeps calibration commands with the same single byte: 0x2D06 with {0x02}
      // stays, 0x2007 with {0x02} is dropped.
      if (m.payload == Bytes{0x02} && m.messageId <= 0x20FE) continue;  // full-report requests at connect
      cmds.push_back(m);
    }
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void.
    // With two or more messages the test fails but goes on with the first.
    EXPECT_LE(cmds.size(), 1u);
    if (cmds.empty()) return std::nullopt;
    return cmds[0];
  }
};

// After a leading 0x00 the value goes out low byte first: 300 is 0x012C, so 0x2C 0x01. From
// 0x7FFE1234 the upper half 0x7FFE is dropped without a refusal, leaving 0x34 0x12.
TEST_F(Commands, PointerTakesTheLow16BitsAndNeedsItsGauge) {
  EXPECT_EQ(rig.Run("SetAirspeedGaugePointer", 300), 0);
  EXPECT_FALSE(Sent());
  rig.Announce(0x2007);
  Sent();
  EXPECT_EQ(rig.Run("SetAirspeedGaugePointer", 300), 1);
  auto m = Sent();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->messageId, 0x3101u);
  EXPECT_EQ(m->channel, 0);
  EXPECT_EQ(m->payload, (Bytes{0x00, 0x2C, 0x01}));
  auto frames = rig.bus->TakeSent();
  EXPECT_EQ(rig.Run("SetAirspeedGaugePointer", 0x7FFE1234), 1);
  m = Sent();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->payload, (Bytes{0x00, 0x34, 0x12}));
}

TEST_F(Commands, CalibrationPointIsTheIndexPlusOneModulo256) {
  rig.Announce(0x2015);
  rig.Announce(0x2008);
  Sent();
  // Index 255 is the wrap case: 255 + 1 is 0x100, and the one payload byte keeps 0x00.
  const std::pair<uint32_t, uint8_t> points[] = {{0, 0x01}, {4, 0x05}, {255, 0x00}};
  for (auto [index, byte] : points) {
    EXPECT_EQ(rig.Run("CalibrateVerticalSpeedGaugePointer", index), 1);
    auto m = Sent();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->messageId, 0x3116u);
    EXPECT_EQ(m->payload, Bytes{byte}) << index;
  }
  // This altimeter command ignores its argument: the byte is the fixed code 0x04, even for
  // 0xFFFFFFFF.
  for (uint32_t any : {0u, 7u, 0xFFFFFFFFu}) {
    EXPECT_EQ(rig.Run("CalibrateAltimeterGauge1000Pointer", any), 1);
    auto m = Sent();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->payload, Bytes{0x04});
  }
}

TEST_F(Commands, EltAndHobbsNeedAKnownCarrier) {
  EXPECT_EQ(rig.Run("SetArtexEltIndicator", 1), 0);
  EXPECT_EQ(rig.Run("SetHobbsMeter", 1), 0);
  EXPECT_FALSE(Sent());
  // Bytes 1 to 4 carry the carrier's device code low byte first: 03 20 00 00 is 0x2003. The
  // message is handled asynchronously, so the test waits for CarrierCode() before it runs a
  // command that needs it.
  ASSERT_TRUE(rig.port.SendMessage(0, 0x211A, {0x01, 0x03, 0x20, 0x00, 0x00}));
  ASSERT_TRUE(WaitUntil([&] { return rig.driver.CarrierCode() == 0x2003; }));
  EXPECT_EQ(rig.Run("SetArtexEltIndicator", 1), 1);
  auto m = Sent();
  auto frames = rig.bus->TakeSent();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->messageId, 0x2A01u);
  // The carrier code is repeated behind the value: 0x00, the value 1, then 03 20 00 00. The Hobbs
  // message below has no leading 0x00.
  EXPECT_EQ(m->payload, (Bytes{0x00, 0x01, 0x03, 0x20, 0x00, 0x00}));
  size_t eltFrames = 0;
  for (auto& [ch, f] : frames)
    if (f.id == 0x2A01 - kDriverIdOffset) {
      // The six payload bytes must fit one frame, whose data length is 7, one more than the
      // payload.
      ++eltFrames;
      EXPECT_EQ(f.dlc, 7);
    }
  EXPECT_EQ(eltFrames, 1u);
  EXPECT_EQ(rig.Run("SetHobbsMeter", 1), 1);
  m = Sent();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->messageId, 0x211Bu);
  EXPECT_EQ(m->payload, (Bytes{0x01, 0x03, 0x20, 0x00, 0x00}));
}

// Presence and channel are decided separately. The pitch unit alone is enough for the command to
// be accepted, but the channel comes from the yoke's record, 0x2004, and not from the unit that
// answered.
TEST_F(Commands, FlightControlCalibrationFollowsTheYokesChannel) {
  EXPECT_EQ(rig.Run("CalibratePitchMin"), 0);
  rig.Announce(0x201E, 1);  // only the pitch unit
  Sent();
  EXPECT_EQ(rig.Run("CalibratePitchMin"), 1);
  auto m = Sent();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->messageId, 0x2D06u);
  EXPECT_EQ(m->channel, 0) << "no yoke record: channel 0";
  EXPECT_EQ(m->payload, Bytes{0x01});
  EXPECT_EQ(rig.Run("CalibrateRollMin"), 0) << "roll needs the yoke or the roll unit";
  rig.Announce(0x2004, 1);  // the yoke on channel 1
  Sent();
  EXPECT_EQ(rig.Run("CalibratePitchSave"), 1);
  m = Sent();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->channel, 1);
  EXPECT_EQ(m->payload, Bytes{0xFF});
  // The yoke does not count for the rudder commands; they are refused until 0x2020 is announced.
  EXPECT_EQ(rig.Run("CalibrateRudderMin"), 0);
  rig.Announce(0x2020, 1);
  Sent();
  EXPECT_EQ(rig.Run("CalibrateLeftBrakeMax"), 1);
  m = Sent();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->messageId, 0x2D08u);
  EXPECT_EQ(m->channel, 0) << "brakes follow the pedals' channel, which has no record";
}

TEST_F(Commands, LoadUnitsAlwaysUseChannel1) {
  EXPECT_EQ(rig.Run("SetElecLoadTrimStatus", 5), 0);
  rig.Announce(0x201E, 0);  // even when the unit answers on channel 0
  Sent();
  EXPECT_EQ(rig.Run("SetElecLoadTrimStatus", 0x01020304), 1);
  auto m = Sent();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->messageId, 0x3307u);
  EXPECT_EQ(m->channel, 1);
  EXPECT_EQ(m->payload, (Bytes{0x04, 0x03, 0x02, 0x01}));
  // The float's bits travel in the integer argument: -12.5f is 0xC1480000, sent below as 0x00 and
  // then 00 00 48 C1. The pitch unit announced above does not open the roll commands.
  EXPECT_EQ(rig.Run("SetElecLaodRollForce", std::bit_cast<uint32_t>(-12.5f)), 0) << "roll unit absent";
  rig.Announce(0x201F, 1);
  Sent();
  EXPECT_EQ(rig.Run("SetElecLaodRollForce", std::bit_cast<uint32_t>(-12.5f)), 1);
  m = Sent();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->channel, 1);
  EXPECT_EQ(m->payload, (Bytes{0x00, 0x00, 0x00, 0x48, 0xC1}));
}

// The width of the second argument depends on the command: one byte for the nav status, two bytes
// low byte first for A3, where 0x1234 becomes 34 12.
TEST_F(Commands, TwoArgumentCommands) {
  rig.Announce(0x2018);
  rig.Announce(0x201A);
  Sent();
  EXPECT_EQ(rig.Run("SetKX155ARadioLcdNavStatus", 2, 1), 1);
  auto m = Sent();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->payload, (Bytes{0x07, 0x02, 0x01}));
  EXPECT_EQ(rig.Run("SetKAP140RadioLcdA3", 1, 0x1234), 1);
  m = Sent();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->payload, (Bytes{0x03, 0x01, 0x34, 0x12}));
}

TEST(CommandsBreakers, BreakerTripsOnlyBreakersOfAPresentCockpit) {
  struct Case {
    uint32_t id;
    int32_t withC172Panel;
    int32_t withDA42NG;
  };
  // The rows sit on both edges of each cockpit's range, 0x2500 to 0x2522 and 0x2523 to 0x254F, and
  // just outside them. 0x12500 is accepted like 0x2500, since the upper 16 bits of the id are
  // ignored.
  const Case cases[] = {
      {0x2500, 1, 0}, {0x2522, 1, 0}, {0x2523, 0, 1}, {0x254F, 0, 1},
      {0x24FF, 0, 0}, {0x2550, 0, 0}, {0x2A02, 0, 0}, {0x3101, 0, 0}, {0x12500, 1, 0},
  };
  // One adapter per process: one cockpit after the other.
  for (uint32_t cockpit : {0x2002u, 0x2027u}) {
    // The Rig lives inside the loop body, so the first adapter is gone before the second cockpit
    // opens its own.
    Rig rig;
    ASSERT_EQ(rig.Open(), kOpenOk);
    for (const Case& c : cases) EXPECT_EQ(rig.driver.CircuitBreakerTrip(c.id), 0) << std::hex << c.id;
    rig.Announce(cockpit);
    rig.Flush();
    rig.port.TakeMessages();
    for (const Case& c : cases) {
      const int32_t want = cockpit == 0x2002 ? c.withC172Panel : c.withDA42NG;
      EXPECT_EQ(rig.driver.CircuitBreakerTrip(c.id), want) << std::hex << c.id;
      if (want) {
        auto m = rig.Next(c.id & 0xFFFF);
        ASSERT_TRUE(m) << std::hex << c.id;
        EXPECT_EQ(m->payload, Bytes{0x01});
        EXPECT_EQ(m->channel, 0);
      }
    }
    rig.Flush();  // 0x12500 trips 0x2500 again: Next found the first one
    // Three for 0x2002, namely 0x2500, 0x2522 and 0x2500 again from 0x12500; two for 0x2027.
    size_t sent = 0;
    for (auto& m : rig.Commands()) sent += (m.messageId >= 0x2500 && m.messageId <= 0x254F) ? 1 : 0;
    EXPECT_EQ(sent, cockpit == 0x2002 ? 3u : 2u) << "refused trips sent nothing";
  }
}

// The pitch and roll units count as one yoke, and only when both are there; the rudder unit 0x2020
// alone counts as the pedals, 0x2005. A gauge such as 0x2007 counts by its own presence.
TEST_F(Commands, SameDeviceNumberCountsTheUnitsForTheControls) {
  EXPECT_EQ(rig.driver.SameDeviceNumber(0x2004), 0);
  rig.Announce(0x201E, 1);
  EXPECT_EQ(rig.driver.SameDeviceNumber(0x2004), 0) << "pitch unit alone";
  rig.Announce(0x201F, 1);
  EXPECT_EQ(rig.driver.SameDeviceNumber(0x2004), 1);
  EXPECT_EQ(rig.driver.SameDeviceNumber(0x2005), 0);
  rig.Announce(0x2020, 1);
  EXPECT_EQ(rig.driver.SameDeviceNumber(0x2005), 1);
  EXPECT_EQ(rig.driver.SameDeviceNumber(0x2007), 0);
  rig.Announce(0x2007);
  EXPECT_EQ(rig.driver.SameDeviceNumber(0x2007), 1);
}

TEST_F(Commands, MaxBacklightAndCalibrateModeAddressTheDevice) {
  rig.Announce(0x2010);
  rig.Announce(0x2004);
  rig.Announce(0x201F, 1);
  Sent();
  EXPECT_EQ(rig.driver.CalibrateMaxBackLight(0x2010), 1);
  auto m = Sent();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->messageId, 0x2A10u);
  EXPECT_EQ(m->payload, Bytes{0x01});
  // A refusal has two causes here: a device that is present but has no such message, and one that
  // is absent. Neither may send anything.
  EXPECT_EQ(rig.driver.CalibrateMaxBackLight(0x2004), 0) << "the yoke has no backlight message";
  EXPECT_EQ(rig.driver.CalibrateMaxBackLight(0x2011), 0) << "absent";
  EXPECT_FALSE(Sent());
  // Calibrate mode is addressed to the device's own id on the channel it answered on, with the
  // flag as the second byte, while the backlight command above uses a separate message id.
  EXPECT_EQ(rig.driver.CalibrateMode(0x201F, true), 1);
  m = Sent();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->messageId, 0x201Fu);
  EXPECT_EQ(m->channel, 1);
  EXPECT_EQ(m->payload, (Bytes{0x08, 0x01}));
  EXPECT_EQ(m->sendType, 0);
  EXPECT_EQ(rig.driver.CalibrateMode(0x2010, false), 1);
  m = Sent();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->payload, (Bytes{0x08, 0x00}));
  EXPECT_EQ(rig.driver.CalibrateMode(0x2011, true), 0);
}

}  // namespace
}  // namespace qncan::test
