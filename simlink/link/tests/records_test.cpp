// Storing received values into the records, and the A2A override.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "channel_client.h"
#include "platform/bytes.h"
#include "records.h"
#include "testsupport/cleanup.h"

namespace vantor {
namespace {

// The library opens the module record's mutex when it is loaded, before any
// test can choose a namespace of its own; closing it when the tests end
// removes that object again.
class CloseModuleMutexAtEnd : public ::testing::Environment {
 public:
  void TearDown() override { ClientCloseModuleRecord(); }
};
[[maybe_unused]] ::testing::Environment* const kCloseModuleMutex =
    ::testing::AddGlobalTestEnvironment(new CloseModuleMutexAtEnd);

struct Records {
  SimData sim{};
  G1000Data g{};
  const uint8_t* SimBytes() const { return reinterpret_cast<const uint8_t*>(&sim); }
  const uint8_t* GBytes() const { return reinterpret_cast<const uint8_t*>(&g); }
  float GFloat(size_t off) const { return plat::LoadLE<float>(GBytes() + off); }
  double SimDouble(size_t off) const { return plat::LoadLE<double>(SimBytes() + off); }
};

TEST(Records, IgnitionPositionFollowsMagnetosAndStarter) {
  struct Case {
    double left, right, starter;
    uint8_t want;
  } cases[] = {
      {0, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 1}, {0, 1, 1, 1},
      {1, 0, 0, 2}, {1, 0, 1, 2}, {1, 1, 0, 3}, {1, 1, 1, 4},
  };
  for (const auto& c : cases) {
    Records r;
    StoreValue(r.sim, r.g, 20019, c.left);
    StoreValue(r.sim, r.g, 20020, c.right);
    StoreValue(r.sim, r.g, 20021, c.starter);
    EXPECT_EQ(r.SimBytes()[57], c.want) << c.left << c.right << c.starter;
  }
  // The starter alone after both magnetos were on, then off again.
  Records r;
  StoreValue(r.sim, r.g, 20019, 1);
  StoreValue(r.sim, r.g, 20020, 1);
  StoreValue(r.sim, r.g, 20021, 1);
  EXPECT_EQ(r.sim.ignitionPosition, 4);
  StoreValue(r.sim, r.g, 20020, 0);
  EXPECT_EQ(r.sim.ignitionPosition, 2);
}

TEST(Records, ConversionsByFieldType) {
  Records r;
  StoreValue(r.sim, r.g, 20290, 50.0);  // "ELEVATOR TRIM PCT"
  EXPECT_EQ(r.GFloat(932), 0.5f);
  EXPECT_EQ(r.SimDouble(208), 0.5);
  StoreValue(r.sim, r.g, 20183, -127.6);  // "NAV CDI:1", i8
  EXPECT_EQ(r.GBytes()[616], 0x81);
  StoreValue(r.sim, r.g, 20149, 118300000.0);  // "COM ACTIVE FREQUENCY:1", i32
  EXPECT_EQ(plat::LoadLE<int32_t>(r.GBytes() + 520), 118300000);
  StoreValue(r.sim, r.g, 20309, -1.9);  // "LOCAL TIME", i32 truncated toward zero
  EXPECT_EQ(plat::LoadLE<int32_t>(r.GBytes() + 1008), -1);
  StoreValue(r.sim, r.g, 20062, 47.449123456789);  // "PLANE LATITUDE", f64
  EXPECT_EQ(plat::LoadLE<double>(r.GBytes() + 184), 47.449123456789);
  StoreValue(r.sim, r.g, 20064, 433.3);  // "PLANE ALTITUDE", f32
  EXPECT_EQ(r.GFloat(200), 433.3f);
  StoreValue(r.sim, r.g, 20097, 2400.25);  // "GENERAL ENG RPM:1": f64 and f32
  EXPECT_EQ(r.SimDouble(160), 2400.25);
  EXPECT_EQ(r.GFloat(324), 2400.25f);
  StoreValue(r.sim, r.g, 20121, 3.0);  // fuel tank selector: two bytes
  EXPECT_EQ(r.SimBytes()[176], 3);
  EXPECT_EQ(r.GBytes()[428], 3);
}

TEST(Records, BoolsTruncateAndBitsLeaveTheirNeighbours) {
  Records r;
  StoreValue(r.sim, r.g, 20001, 0.7);  // "COM TRANSMIT:1": bit 5 of 52 and byte 85
  EXPECT_EQ(r.SimBytes()[52], 0);
  EXPECT_EQ(r.GBytes()[85], 0);
  StoreValue(r.sim, r.g, 20001, -1.0);
  EXPECT_EQ(r.SimBytes()[52], 0x20);
  EXPECT_EQ(r.GBytes()[85], 1);
  // Every bit of byte 54 on, then one off.
  for (uint32_t id : {20012u, 20013u, 20014u, 20015u, 20016u, 20286u, 20017u, 20018u}) StoreValue(r.sim, r.g, id, 1);
  EXPECT_EQ(r.SimBytes()[54], 0xFF);
  EXPECT_EQ(r.GBytes()[928], 1);  // 20286 also fills its G1000Data byte
  StoreValue(r.sim, r.g, 20014, 0);
  EXPECT_EQ(r.SimBytes()[54], 0xFB);
  // 20039 "AUTOPILOT MASTER": bit 6 of 55 and byte 456; 20240: bit 1 of 56 and 762.
  StoreValue(r.sim, r.g, 20039, 1);
  StoreValue(r.sim, r.g, 20240, 1);
  EXPECT_EQ(r.SimBytes()[55], 0x40);
  EXPECT_EQ(r.GBytes()[456], 1);
  EXPECT_EQ(r.SimBytes()[56], 0x02);
  EXPECT_EQ(r.GBytes()[762], 1);
}

TEST(Records, ValuesWithoutAFieldChangeNothing) {
  Records r;
  for (uint32_t id : {20143u, 20038u, 20344u, 20000u, 20353u, 0u}) StoreValue(r.sim, r.g, id, 1.0);
  EXPECT_EQ(r.g.airspeedHoldEngaged, 0);
  Records zero;
  EXPECT_EQ(std::memcmp(&r, &zero, sizeof r), 0);
}

TEST(Records, TitleIsCutTo255Characters) {
  Records r;
  std::string longTitle(300, 'x');
  std::memset(r.g.title, 'y', sizeof r.g.title);
  StoreTitle(r.g, longTitle.c_str(), longTitle.size() + 1);
  EXPECT_EQ(std::string(r.g.title), std::string(255, 'x'));
  StoreTitle(r.g, "Cessna Skyhawk", 15);
  EXPECT_STREQ(r.g.title, "Cessna Skyhawk");
  EXPECT_EQ(r.g.title[100], 0);  // the rest of the field is cleared
}

std::vector<uint8_t> A2ARecord(uint8_t a2a) {
  std::vector<uint8_t> m(kA2AAndGPSDataSize, 0);
  plat::StoreLE<uint32_t>(m.data(), 0x01000101);
  plat::StoreLE<uint32_t>(m.data() + 4, 0x47456415);
  m[12] = a2a;
  plat::StoreLE<double>(m.data() + 528, 95.5);    // AirspeedIndicatedNeedle
  plat::StoreLE<double>(m.data() + 640, 1300.0);  // Eng1_EGTGauge
  plat::StoreLE<double>(m.data() + 656, 8.5);     // Eng1_GPH
  plat::StoreLE<double>(m.data() + 664, 180.0);   // Eng1_OilTemp
  plat::StoreLE<double>(m.data() + 672, 60.0);    // Eng1_OilPressure
  plat::StoreLE<double>(m.data() + 688, 12.0);    // Ammeter1
  plat::StoreLE<double>(m.data() + 768, 2300.0);  // Eng1_RPM
  for (int i = 0; i < 5; ++i) plat::StoreLE<int32_t>(m.data() + 776 + 4 * i, i + 1);  // hour digits 1 2 3 4, tenths 5
  m[824] = 1;  // Eng1_GeneratorSwitch
  m[825] = 0;  // Battery1Switch
  return m;
}

TEST(Records, A2AOverrideWritesTheModuleValues) {
  // The override takes the module record's named mutex.
  ftdtest::ScopedIpcNamespace ns("recs");
  Records r;
  r.sim.simStatusBits = kStatusConnected;
  r.sim.audioElectricBits = 0x20;  // battery on, alternator off
  auto m = A2ARecord(1);
  ApplyA2AOverride(r.sim, r.g, m.data());
  EXPECT_EQ(r.GFloat(384), 1234.5f);
  EXPECT_EQ(r.GFloat(240), 95.5f);
  EXPECT_EQ(r.GFloat(344), 1300.0f);
  EXPECT_EQ(r.GFloat(420), 8.5f);
  EXPECT_EQ(r.GFloat(368), 180.0f);
  EXPECT_EQ(r.GFloat(360), 60.0f);
  EXPECT_EQ(r.GFloat(808), 12.0f);
  EXPECT_EQ(r.GFloat(324), 2300.0f);
  EXPECT_EQ(r.SimDouble(160), 2300.0);
  EXPECT_EQ(r.SimBytes()[53], 0x10);
}

TEST(Records, A2AOverrideNeedsMarksAnA2AAircraftAndAConnection) {
  auto check = [](std::vector<uint8_t> m, uint8_t status) {
    Records r;
    r.sim.simStatusBits = status;
    Records before = r;
    ApplyA2AOverride(r.sim, r.g, m.data());
    return std::memcmp(&r, &before, sizeof r) == 0;
  };
  EXPECT_TRUE(check(A2ARecord(0), kStatusConnected));
  EXPECT_TRUE(check(A2ARecord(1), 0));
  auto bad = A2ARecord(1);
  bad[7] ^= 1;
  EXPECT_TRUE(check(bad, kStatusConnected));
  EXPECT_FALSE(check(A2ARecord(1), kStatusConnected));
}

}  // namespace
}  // namespace vantor
