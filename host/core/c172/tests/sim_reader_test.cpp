/*
 * Checks the simulator reader from its smallest parts upward: bit helpers, the model's input
 * record, single steps, and last the whole thread body. The step tests fill a Copies object, call
 * a step on its view and read the commands from a Recorder. Advance separates one pass from the
 * next, so it has to come before the new values are set.
 */
#include <gtest/gtest.h>

#include <map>

#include "c172_test_support.h"
#include "hostcore/sim_reader.h"

namespace c172test {
namespace {

TEST(SimReaderBits, SetAndGet) {
  EXPECT_EQ(SetBit16(0, 3, 1), 8);
  EXPECT_EQ(SetBit16(0xFFFF, 15, 0), 0x7FFF);
  EXPECT_EQ(SetBit8(0x80, 7, 0), 0);
  EXPECT_EQ(SetBit8(0, 33, 1), 2);  // shift count modulo 32
  EXPECT_EQ(GetBit16(0x0400, 10), 1);
  EXPECT_EQ(GetBit16(0x0400, 9), 0);
}

TEST(SimReaderInput, SwitchPanelNeedsItsFullReport) {
  Copies c;
  c.sim[53] = 1u << 5;  // simulator battery on
  c.Cur(0x2001)[48] = 1 | (1u << 3);  // panel online, battery off, alternator on
  // While the report count is 1 the panel's own switches are ignored, and the battery input comes
  // from simulator byte 53, bit 5. With count 2 the panel decides: battery off and alternator on,
  // so inputs 20 and 29 swap values.
  c.Cur(0x2001)[45] = 1;
  std::array<uint8_t, kElecInputBytes> in{};
  BuildSimReaderInput(c.View(), 0, in.data());
  EXPECT_EQ(in[20], 1);
  EXPECT_EQ(in[29], 0);
  EXPECT_EQ(in[75], 1);
  c.Cur(0x2001)[45] = 2;
  BuildSimReaderInput(c.View(), 0x0100, in.data());
  EXPECT_EQ(in[20], 0);
  EXPECT_EQ(in[29], 1);
  EXPECT_EQ(in[24], 1);  // FaultWord bit 8
  EXPECT_EQ(Get<double>(in, 80), 0.0);
}

TEST(SimReaderSteps, HobbsFollowsEngineAndPause) {
  Copies c;
  c.firstPass = true;
  Put<double>(c.sim, 160, 99.9);
  Recorder r;
  HobbsMeter(c.View(), r);
  EXPECT_TRUE(r.calls.empty());  // no carrier panel ready, nothing changed
  c.Advance();
  // 99.9 does not count as running but 100.0 does, so this pass sends 1. The pause that follows
  // sends 0.
  Put<double>(c.sim, 160, 100.0);
  HobbsMeter(c.View(), r);
  c.Advance();
  c.sim[52] = 1u << 3;  // paused
  HobbsMeter(c.View(), r);
  EXPECT_EQ(r.Driver(Out::SetHobbsMeter), (std::vector<double>{1, 0}));
  // A carrier panel that becomes ready gets the state.
  c.Advance();
  r.Clear();
  c.sim[52] = 0;
  // The earlier pause bit is cleared as well, so pausing shows no change and the command can only
  // come from the panel becoming ready.
  c.simPrev[52] = 0;
  c.Ready(0x2004, false);
  c.Cur(0x2004)[48] |= 1u << 6;
  HobbsMeter(c.View(), r);
  EXPECT_EQ(r.Driver(Out::SetHobbsMeter), std::vector<double>{1});
}

TEST(SimReaderSteps, GearValue) {
  Copies c;
  SimReaderState s;
  Put<double>(c.sim, 200, 100.0);
  Put<double>(c.sim, 192, 100.0);
  Recorder r;
  GearIndicator(c.View(), s, r);
  GearIndicator(c.View(), s, r);
  // Two calls with the same values give one command. The value 20 needs both fields at 100; the
  // thread test below sets only offset 200 and gets 16.
  EXPECT_EQ(r.Driver(Out::SetLandingGearIndicator), std::vector<double>{20});
}

TEST(SimReaderSteps, FlapsPointerValues) {
  EXPECT_EQ(FlapsPointerValue(0.5, 1000, 3000), 2240);
  EXPECT_EQ(FlapsPointerValue(1.2, 1000, 3000), 3000);
  EXPECT_EQ(FlapsPointerValue(-0.1, 1000, 3000), 1000);
  EXPECT_EQ(FlapsPointerValue(0.0, 1000, 3000), 1000);
  // A NaN ends at the low point, as values below 0 do, while values above 1 stop at the high
  // point.
  EXPECT_EQ(FlapsPointerValue(std::nan(""), 1000, 3000), 1000);
}

Copies FlapsRig() {
  Copies c;
  c.Ready(0x2003);
  c.Running(true);
  // Both passes get the same calibration, so only flap movement can look like a change.
  for (auto* b : {&c.Cur(0x2003), &c.Prev(0x2003)}) {
    (*b)[80] = 2;
    Put<uint16_t>(*b, 82, 1000);
    Put<uint16_t>(*b, 84, 3000);
  }
  return c;
}

TEST(SimReaderSteps, FlapsPointerInitialThenOnMovement) {
  Copies c = FlapsRig();
  SimReaderState s;
  Put<double>(c.sim, 112, 0.5);
  Recorder r;
  FlapsPointer(c.View(), s, false, r);  // first pass
  EXPECT_FALSE(s.firstPass);
  c.Advance();
  // The move of 0.0009 must send nothing, which is why the expected list has two values for three
  // calls.
  Put<double>(c.sim, 112, 0.5009);  // less than a thousandth
  FlapsPointer(c.View(), s, false, r);
  c.Advance();
  Put<double>(c.sim, 112, 1.0);
  FlapsPointer(c.View(), s, false, r);
  EXPECT_EQ(r.Driver(Out::SetFlapsPointer), (std::vector<double>{2240, 3000}));
  // The model says the indicator has no power.
  c.Advance();
  Put<double>(c.sim, 112, 0.0);
  r.Clear();
  // With the third argument true, byte 153 of the model's output decides. While it is 0 even a
  // move from 1.0 to 0.0 sends nothing.
  FlapsPointer(c.View(), s, true, r);
  EXPECT_TRUE(r.calls.empty());
  c.out[153] = 1;
  c.Advance();
  Put<double>(c.sim, 112, 0.5);
  FlapsPointer(c.View(), s, true, r);
  EXPECT_EQ(r.Driver(Out::SetFlapsPointer), std::vector<double>{2240});
}

class RecordingModel : public C172Model {
 public:
  void ClearAllFault(uint8_t*) override {}
  void Calculate(const uint8_t* in, uint8_t* out) override {
    ++calls;
    lastBattery = in[20];
    out[153] = 1;
  }
  int calls = 0;
  uint8_t lastBattery = 0;
};

TEST(SimReaderThread, PassesCopyCallTheModelAndDriveTheOutputs) {
  std::recursive_mutex lock;
  std::map<uint32_t, std::vector<uint8_t>> blocks;
  std::array<uint8_t, kSimDataBytes> sim{};
  sim[53] = 1u << 5;
  Put<double>(sim, 200, 100.0);
  bool keep = true;
  RecordingModel model;
  Recorder rec;
  int sleeps = 0;
  SimReaderSources src;
  src.lock = &lock;
  src.keepRunning = [&] { return keep; };
  src.getDeviceBlock = [&](uint32_t code, uint32_t size, void* dest, uint8_t* online) {
    auto it = blocks.find(code);
    // No blocks are stored, so every device request fails with 87. The battery input of 1 must
    // therefore come from the simulator byte.
    if (it == blocks.end()) return 87;
    std::memcpy(dest, it->second.data(), size);
    *online = it->second[48] & 1;
    return 0;
  };
  src.readSimData = [&](uint8_t* d) { std::memcpy(d, sim.data(), sim.size()); };
  src.faultWord = [] { return uint16_t{0}; };
  src.useElecModel = [] { return true; };
  src.model = &model;
  src.driver = &rec;
  src.sleep = [&](uint32_t) {
    // The third sleep ends the loop. That gives exactly three model calls, and without it the
    // thread body would not return.
    if (++sleeps == 3) keep = false;
  };
  EXPECT_EQ(P3DReadThread(src), 0);
  EXPECT_EQ(model.calls, 3);
  EXPECT_EQ(model.lastBattery, 1);
  EXPECT_EQ(rec.Driver(Out::SetLandingGearIndicator), std::vector<double>{16});
}

}  // namespace
}  // namespace c172test
