// Cockpit inputs to the simulator: the steps of the C172R cockpit reading
// thread that write switches, buttons, levers, axes and knobs into simulator
// variables, events and A2A variables. Most values come from the electrical
// model's output record, so the simulator sees what the model passes on.
#pragma once

#include <cstdint>

#include "hostcore/c172_pass.h"

namespace hostcore::c172 {

// State of the writes that are sent on change of a value that two devices
// may supply (kept by the thread; a new thread starts with a fresh one).
struct InputState {
  int magneto = -1;      // last MAGNETO1_SET value sent, -1 none
  int pushToTalk = -1;   // last push-to-talk event sent (1 start, 0 stop), -1 none
};

// DA40NG pause and reset buttons: PAUSE_SET on a forced pass or a change of
// the pause button; SITUATION_RESET (1) only when the reset button of a panel
// that was already ready goes from released to pressed.
void Da40ngButtons(const C172Pass& p, C172Link& link);
// Panel switches through the model's output, then the DA40NG rudder trim knob.
void PanelSwitches(const C172Pass& p, C172Link& link);
// Alternate static source and go-around.
void ThrottleButtons(const C172Pass& p, C172Link& link);
// Throttles, mixtures and flaps.
void Levers(const C172Pass& p, C172Link& link);
// Ignition key: the DA40NG's key when it is ready, else the breaker panel's;
// sent when its source is forced or the value changed.
void IgnitionKey(const C172Pass& p, C172Link& link, InputState& state);
// Autopilot disconnect: switches the autopilot, the trim wheel motor and the
// load units off, and clears AUTOPILOT MASTER in the pass's SimData copy.
void AutopilotDisconnect(C172Pass& p, C172Link& link, C172Driver& driver);
// Yoke axes, parking brake, rudder and toe brakes.
void YokeRudder(const C172Pass& p, C172Link& link);
// Fuel selector to both tanks' selector variables.
void FuelSelector(const C172Pass& p, C172Link& link);
// Push-to-talk: start while the yoke's or the DA40NG's button is held, else
// stop; sent when a source is forced or the state changed.
void PushToTalk(const C172Pass& p, C172Link& link, InputState& state);
// Fuel shut-off from the trim unit to the A2A aircraft.
void FuelShutoff(const C172Pass& p, C172Link& link);
// Bell 206 yoke, rudder and pitch lever.
void Bell206Controls(const C172Pass& p, C172Link& link);
// Panel light dimmers to the A2A aircraft's knobs.
void PanelDimmers(const C172Pass& p, C172Link& link);
// Manual elevator trim wheel, while the autopilot is off.
void ManualTrimWheel(const C172Pass& p, C172Link& link);

// The DA40NG rudder trim knob's value in percent (-100 .. +100 across the
// calibrated range, 0 at its middle).
double RudderTrimPercent(int reading, int low, int high);
// Fuel selector output -> simulator selector value; -1 for no write.
int FuelSelectorValue(unsigned output);

}  // namespace hostcore::c172
