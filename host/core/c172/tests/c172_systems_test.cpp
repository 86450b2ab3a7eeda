// The systems steps over a frame shaped like the cockpit reading thread's,
// with the real C172R electrical model.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "c172_test_support.h"
#include "hostcore/c172_systems.h"
#include "models/ampford.h"

namespace c172test {
namespace {

// Passes on to the real model, so switch bits turn into outputs as they do in the host.
class AmpfordModel : public C172Model {
 public:
  void ClearAllFault(uint8_t* in) override { AMPFORD_ClearAllFault(in); }
  void Calculate(const uint8_t* in, uint8_t* out) override { AMPFORD_Calculate(in, out); }
};

class FakeLamps : public LampWordStore {
 public:
  void Update(const std::function<void(uint16_t&)>& change) override { change(word); }
  uint16_t word = 0;
};

// Wires one C172Systems to the recorder, the model and a counted clock. The bindings point to
// members of the rig, so it must stay where it was built.
struct Rig {
  Rig() {
    bindings.driver = &rec;
    bindings.link = &rec;
    bindings.model = &model;
    bindings.lamps = &lamps;
    bindings.warnState = &warn;
    bindings.clock = [this] { return now; };
    bindings.faultWord = [] { return uint16_t{0}; };
    bindings.useElecModel = [] { return true; };
    bindings.powerStateBits = power;
  }
  // The model runs first because the steps use its outputs in the same pass. The copies are made
  // equal only at the end, after every step has seen the changes.
  void Pass() {
    C172Systems& s = systems();
    s.ElectricalModelOn(frame, lock);
    for (int step = 0; step <= static_cast<int>(C172Step::AutopilotTrimWheel); ++step) {
      s.RunOn(static_cast<C172Step>(step), frame, lock);
    }
    frame.EndOfPass();
    now += 1;
  }
  C172Systems& systems() {
    // Built at the first use, when the constructor has filled the bindings.
    if (!sys) sys = std::make_unique<C172Systems>(bindings);
    return *sys;
  }
  Frame frame;
  Recorder rec;
  AmpfordModel model;
  FakeLamps lamps;
  WarnPanelState warn;
  std::recursive_mutex lock;
  uint8_t power[5] = {};
  uint32_t now = 0;
  C172Bindings bindings;
  std::unique_ptr<C172Systems> sys;
};

TEST(C172Systems, PanelSwitchReachesTheSimulatorAndPoweredGaugesFollow) {
  Rig r;
  r.frame.Add(0x2001);
  r.frame.Add(0x2007);
  r.frame.simData[52] = 4;  // running
  // The first pass is forced and sends a lot; its calls are cleared so that only the battery
  // switch counts.
  r.Pass();
  r.rec.Clear();
  r.frame.devices[0x2001].current[48] |= 1u << 4;  // battery master on
  r.Pass();
  EXPECT_EQ(r.rec.Data(100001), std::vector<double>{1.0});
  EXPECT_NE(r.power[0] & 0x02, 0);  // battery available (output 3)
  // Gauge power is on: the airspeed follows the simulator.
  r.rec.Clear();
  Put<float>(r.frame.g1000Data, 240, 95.5f);
  r.Pass();
  // The pointer takes hundredths: 95.5 becomes 9550.
  EXPECT_EQ(r.rec.Driver(Out::SetAirspeedGaugePointer), std::vector<double>{9550});
}

TEST(C172Systems, ViewComputesFlagsFromTheCopies) {
  Frame f;
  f.firstPass = false;
  f.Add(0x2004);
  // Equal copies make this device ready without force. The next one keeps a zeroed previous copy
  // and is forced.
  f.devices[0x2004].previous = f.devices[0x2004].current;
  f.Add(0x2005);  // became ready
  f.simData[52] = 4;
  f.simDataPrev[52] = 4;
  C172Pass p = ViewOf(f);
  EXPECT_TRUE(p.running);
  EXPECT_FALSE(p.forceAll);
  EXPECT_TRUE(p.D(0x2004).ready);
  EXPECT_FALSE(p.D(0x2004).force);
  EXPECT_TRUE(p.D(0x2005).force);
  EXPECT_FALSE(p.D(0x2006).ready);
  p.simCur[55] = 0x40;
  EXPECT_EQ(f.simData[55], 0x40);  // the view writes into the frame
}

}  // namespace
}  // namespace c172test
