// The C172R systems steps of the cockpit reading thread in one object: the
// electrical model exchange, the inputs to the simulator, the lamps and
// annunciators and the gauge pointers, each run on a view of the pass
// (`C172Pass`, see ViewOf) with the bindings below.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

#include "hostcore/c172_elec.h"
#include "hostcore/cockpit_reader.h"
#include "hostcore/c172_gauges.h"
#include "hostcore/c172_inputs.h"
#include "hostcore/c172_lamps.h"

namespace hostcore::c172 {

// The exchange steps after the electrical model, in the frame's pass order.
// The radio steps belong elsewhere; Run does nothing for them.
using C172Step = hostcore::CockpitStep;

struct C172Bindings {
  C172Driver* driver = nullptr;
  C172Link* link = nullptr;
  C172Model* model = nullptr;
  LampWordStore* lamps = nullptr;
  WarnPanelState* warnState = nullptr;      // lives for the process
  std::function<uint32_t()> clock;          // milliseconds, wrapping
  // Read under the lock that the step is given.
  std::function<uint16_t()> faultWord;
  std::function<bool()> useElecModel;
  uint8_t* powerStateBits = nullptr;        // 5 bytes, written under the lock
};

class C172Systems {
 public:
  explicit C172Systems(const C172Bindings& bindings) : b_(bindings) {}

  // The electrical model exchange (before the pass flags).
  void ElectricalModel(C172Pass& p, std::recursive_mutex& lock);
  // One exchange step.
  void Run(C172Step step, C172Pass& p, std::recursive_mutex& lock);

  // The same on a cockpit frame (see ViewOf). The view of the frame is made
  // again at the first step of every pass and kept for the pass's later
  // steps, which change the frame's records through it.
  template <class Frame>
  void ElectricalModelOn(Frame& f, std::recursive_mutex& lock) {
    C172Pass p = ViewOf(f);
    ElectricalModel(p, lock);
  }
  template <class Frame>
  void RunOn(C172Step step, Frame& f, std::recursive_mutex& lock) {
    if (step == C172Step::Da40ngPauseReset || viewOf_ != static_cast<const void*>(&f)) {
      view_ = ViewOf(f);
      viewOf_ = &f;
    }
    Run(step, view_, lock);
  }

 private:
  C172Bindings b_;
  InputState inputs_;
  C172Pass view_;
  const void* viewOf_ = nullptr;
};

// The host's warning panel state (process-wide).
WarnPanelState& HostWarnPanelState();

}  // namespace hostcore::c172
