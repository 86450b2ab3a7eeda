#include <gtest/gtest.h>

#include <mutex>

#include "c172_test_support.h"
#include "hostcore/c172_elec.h"

namespace c172test {
namespace {

constexpr uint8_t kFaultFields[10] = {0, 1, 28, 3, 16, 17, 18, 19, 24, 31};

class FakeModel : public C172Model {
 public:
  void ClearAllFault(uint8_t* in) override {
    ++clears;
    for (uint8_t f : kFaultFields) in[f] = 0;
  }
  void Calculate(const uint8_t* in, uint8_t* out) override {
    std::memcpy(seen.data(), in, seen.size());
    std::memcpy(out, result.data(), result.size());
    ++calls;
  }
  int clears = 0, calls = 0;
  std::array<uint8_t, kElecInputBytes> seen{};
  std::array<uint8_t, kElecOutputBytes> result{};
};

std::array<uint8_t, kElecInputBytes> Build(Copies& c, uint16_t faultWord = 0, bool useElec = true) {
  std::array<uint8_t, kElecInputBytes> in{};
  BuildElecInput(c.View(), faultWord, useElec, in.data());
  return in;
}

TEST(C172ElecInput, NoDeviceTakesTheSimulatorsSwitchesAndFaultWord) {
  Copies c;
  c.sim[53] = 0xF0;  // alternator, battery, avionics, beacon
  c.sim[54] = 0xDF;  // every light and pump bit but fuel pump 2
  c.sim[55] = 1u << 6;
  Put<double>(c.sim, 160, 2300.0);
  const auto in = Build(c, 0x0205);
  // Switch fields (field, expected).
  const std::pair<int, int> switches[] = {{20, 1}, {29, 1}, {33, 1}, {35, 1}, {37, 1}, {39, 1},
                                          {41, 1}, {43, 1}, {49, 1}, {51, 1}, {53, 1}, {55, 1}};
  for (auto [field, v] : switches) EXPECT_EQ(in[field], v) << "field " << field;
  EXPECT_EQ(in[75], 1);  // no breaker panel
  EXPECT_EQ(in[2], 0);
  EXPECT_EQ(in[57], 1);
  EXPECT_EQ(in[158], 1);
  EXPECT_EQ(Get<double>(in, 8), 2300.0);
  EXPECT_EQ(Get<double>(in, 80), 0.0);
  EXPECT_EQ(Get<uint16_t>(in, 162), 0);
  // FaultWord 0x0205: bits 0, 2, 9 -> fields 0, 28, 31.
  for (int n = 0; n < 10; ++n) {
    EXPECT_EQ(in[kFaultFields[n]], (0x0205 >> n) & 1) << "fault bit " << n;
  }
}

TEST(C172ElecInput, PresentSourcesInOrderDa40ngThenSwitchPanelThenSimulator) {
  Copies c;
  c.sim[53] = 0xF0;
  // Switch panel present (test mode still counts as present): battery off,
  // alternator on, beacon on, landing on.
  c.Cur(0x2001)[44] = 2;
  c.Cur(0x2001)[45] = 2;
  c.Cur(0x2001)[48] = 1 | (1u << 3) | (1u << 7);
  c.Cur(0x2001)[49] = 1;
  Put<uint16_t>(c.Cur(0x2001), 52, 0x0FF0);
  auto in = Build(c);
  EXPECT_EQ(in[20], 0);
  EXPECT_EQ(in[29], 1);
  EXPECT_EQ(in[37], 1);
  EXPECT_EQ(in[39], 1);
  EXPECT_EQ(Get<uint16_t>(in, 162), 0x00FF);
  // With a full-report count of 1 the panel is not present: simulator bits.
  c.Cur(0x2001)[45] = 1;
  in = Build(c);
  EXPECT_EQ(in[20], 1);
  EXPECT_EQ(in[29], 1);
  // DA40NG present beside the switch panel: the DA40NG supplies everything.
  c.Cur(0x2001)[45] = 2;
  c.Ready(0x2026);
  c.Cur(0x2026)[50] = (1u << 3);  // battery, alternator, standby switch
  c.Cur(0x2026)[52] = (1u << 1);  // landing light
  in = Build(c);
  EXPECT_EQ(in[20], 1);
  EXPECT_EQ(in[29], 1);
  EXPECT_EQ(in[26], 1);
  EXPECT_EQ(in[37], 0);  // the DA40NG has no beacon switch
  EXPECT_EQ(in[39], 1);
  EXPECT_EQ(in[43], 0);
  EXPECT_EQ(Get<uint16_t>(in, 162), 0);
}

TEST(C172ElecInput, AvionicsEitherSwitchBitAndTrimRockerHalves) {
  Copies c;
  c.Ready(0x2001);
  c.Cur(0x2001)[48] |= 1u << 5;
  auto in = Build(c);
  EXPECT_EQ(in[33], 1);
  EXPECT_EQ(in[35], 1);

  struct Case {
    uint8_t a, b;
    uint16_t expected;
  } cases[] = {{1, 1, 1}, {2, 2, 2}, {1, 2, 0}, {0, 0, 0}, {3, 3, 0}};
  c.Ready(0x2004);
  for (const Case& k : cases) {
    c.Cur(0x2004)[50] = k.a;
    c.Cur(0x2004)[51] = k.b;
    in = Build(c);
    EXPECT_EQ(Get<uint16_t>(in, 156), k.expected) << int(k.a) << "," << int(k.b);
  }
}

TEST(C172ElecInput, FlapDetentAndDa40ngSelector) {
  struct Case {
    uint16_t reading, detent;
  } flaps[] = {{199, 0}, {200, 1}, {399, 1}, {400, 2}, {600, 3}, {50, 0}};
  Copies c;
  c.Ready(0x2003);
  for (const Case& k : flaps) {
    // UP 100, FULL 700, 10 at 300, 20 at 500.
    PointSetAt(c.Cur(0x2003), 66, k.reading, 4, {100, 700, 300, 500});
    EXPECT_EQ(Get<uint16_t>(Build(c), 46), k.detent) << k.reading;
  }
  PointSetAt(c.Cur(0x2003), 66, 600, 3, {100, 700, 300, 500});  // wrong marker
  EXPECT_EQ(Get<uint16_t>(Build(c), 46), 0);

  Copies d;
  d.Ready(0x2026);
  struct Sel {
    uint16_t reading, position;
  } sels[] = {{50, 0}, {250, 1}, {450, 2}, {900, 2}};
  for (const Sel& k : sels) {
    PointSetAt(d.Cur(0x2026), 62, k.reading, 3, {100, 300, 500});
    EXPECT_EQ(Get<uint16_t>(Build(d), 160), k.position) << k.reading;
  }
}

TEST(C172ElecInput, AxesBreakersAndEltSwitch) {
  Copies c;
  c.Ready(0x2002);
  c.Cur(0x2002)[48] |= (1u << 4) | (1u << 7);  // WARN, NAV 1 ENG (essential)
  c.Cur(0x2002)[51] = (1u << 4) | (1u << 3);   // AVN 2, PANEL LTS
  c.Cur(0x2002)[52] = 1u << 2;                 // AUTO PILOT
  c.Cur(0x2002)[54] = 3;                       // ignition both
  c.Ready(0x2004);
  c.Cur(0x2004)[48] |= (1u << 6) | (1u << 7);  // ELT switch on the yoke
  PointSetAt(c.Cur(0x2004), 52, 700, 4, {100, 900, 400, 600});  // pitch
  auto in = Build(c);
  EXPECT_EQ(in[75], 0);
  EXPECT_EQ(in[2], 1);
  EXPECT_EQ(in[60], 1);
  EXPECT_EQ(in[32], 1);
  EXPECT_EQ(in[56], 1);
  EXPECT_EQ(in[73], 1);
  EXPECT_EQ(in[30], 0);
  EXPECT_EQ(Get<uint16_t>(in, 22), 3);
  EXPECT_DOUBLE_EQ(Get<double>(in, 120), 100.0 / 300.0);
  EXPECT_EQ(in[170], 0);  // no throttle panel and no DA40NG: not filled
  c.Ready(0x2003);
  in = Build(c);
  EXPECT_EQ(in[170], 1);
  // UseElecModel off: ideal electrics even with the breaker panel.
  EXPECT_EQ(Build(c, 0, false)[75], 1);
}

TEST(C172ElecStep, ModelOffClearsFaultsAndPublishesPowerBits) {
  Copies c;
  FakeModel model;
  std::recursive_mutex lock;
  uint8_t bits[5] = {0, 0, 0, 0, 0xE0};  // bits 37-39 stay
  model.result[1] = 1;    // bit 0
  model.result[56] = 1;   // bit 4
  model.result[44] = 1;   // bit 31
  model.result[55] = 1;   // bit 36
  model.result[2] = 1;    // not published
  C172Pass p = c.View();
  ElecModelStep(p, 0x03FF, false, model, lock, bits);
  EXPECT_EQ(model.clears, 1);
  EXPECT_EQ(model.calls, 1);
  for (uint8_t f : kFaultFields) EXPECT_EQ(model.seen[f], 0);
  EXPECT_EQ(model.seen[75], 1);
  EXPECT_EQ(c.out[56], 1);  // the output went into the pass's record
  EXPECT_EQ(bits[0], 0x11);
  EXPECT_EQ(bits[1], 0);
  EXPECT_EQ(bits[3], 0x80);
  EXPECT_EQ(bits[4], 0xE0 | 0x10);

  // With the model on the faults reach it.
  ElecModelStep(p, 0x0001, true, model, lock, bits);
  EXPECT_EQ(model.clears, 1);
  EXPECT_EQ(model.seen[0], 1);
}

TEST(C172PowerStateBits, EveryBitFollowsItsOutputByte) {
  const uint8_t order[37] = {1,  3,  5,  6,  56, 7,  8,  9,  11, 10, 25, 26, 41, 45, 51, 27, 39, 28, 40,
                             29, 37, 30, 38, 48, 31, 32, 50, 33, 34, 35, 36, 44, 47, 52, 53, 54, 55};
  for (int k = 0; k < 37; ++k) {
    uint8_t out[kElecOutputBytes] = {};
    out[order[k]] = 1;
    uint8_t bits[5] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    WritePowerStateBits(out, bits);
    for (int b = 0; b < 40; ++b) {
      const bool on = (bits[b / 8] >> (b % 8)) & 1;
      EXPECT_EQ(on, b == k || b >= 37) << "output " << int(order[k]) << " bit " << b;
    }
  }
}

}  // namespace
}  // namespace c172test
