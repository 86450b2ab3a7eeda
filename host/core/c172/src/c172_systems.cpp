/*
 * Dispatches the steps of a cockpit pass to the functions that carry them out, using the services
 * held in b_. ElectricalModel gathers its two settings under the lock before stepping the model,
 * while Run maps one step to one call and passes along the driver, the link or both. A binding
 * that is not set makes the step that needs it do nothing.
 */
#include "hostcore/c172_systems.h"

namespace hostcore::c172 {

void C172Systems::ElectricalModel(C172Pass& p, std::recursive_mutex& lock) {
  if (b_.model == nullptr || b_.powerStateBits == nullptr) return;
  uint16_t faultWord = 0;
  bool useElecModel = false;
  {
    // The lock covers only these two reads and is released before ElecModelStep, which receives
    // the lock itself. An unset callback leaves no faults and the model off.
    std::lock_guard<std::recursive_mutex> g(lock);
    if (b_.faultWord) faultWord = b_.faultWord();
    if (b_.useElecModel) useElecModel = b_.useElecModel();
  }
  ElecModelStep(p, faultWord, useElecModel, *b_.model, lock, b_.powerStateBits);
}

void C172Systems::Run(C172Step step, C172Pass& p, std::recursive_mutex& lock) {
  if (b_.driver == nullptr || b_.link == nullptr) return;
  C172Driver& d = *b_.driver;
  C172Link& l = *b_.link;
  switch (step) {
    case C172Step::Da40ngPauseReset: Da40ngButtons(p, l); break;
    case C172Step::StandbyBatteryIndicator: StandbyBatteryLamp(p, d); break;
    case C172Step::SwitchPanelToSim: PanelSwitches(p, l); break;
    case C172Step::PanelBacklights: c172::PanelBacklights(p, d); break;
    case C172Step::ThrottleButtons: c172::ThrottleButtons(p, l); break;
    case C172Step::EltIndicator: c172::EltIndicator(p, d); break;
    case C172Step::ThrottleMixtureFlaps: Levers(p, l); break;
    // inputs_ is a member that PushToTalk also receives, so what either step stores there outlives
    // the pass.
    case C172Step::IgnitionKey: c172::IgnitionKey(p, l, inputs_); break;
    case C172Step::AutopilotDisconnect: c172::AutopilotDisconnect(p, l, d); break;
    case C172Step::ElectricPitchTrim: ElectricTrim(p, d); break;
    case C172Step::YokeRudderBrakes: YokeRudder(p, l); break;
    case C172Step::FuelSelector: c172::FuelSelector(p, l); break;
    case C172Step::PushToTalk: c172::PushToTalk(p, l, inputs_); break;
    case C172Step::FuelShutoff: c172::FuelShutoff(p, l); break;
    case C172Step::WarningAnnunciators:
      // Both the lamps and the warning state are required. A missing clock is tolerated and gives
      // time 0.
      if (b_.lamps != nullptr && b_.warnState != nullptr) {
        WarningPanel(p, d, *b_.warnState, *b_.lamps, b_.clock ? b_.clock() : 0);
      }
      break;
    case C172Step::GaugePointers: c172::GaugePointers(p, d, l); break;
    case C172Step::Bell206Controls: c172::Bell206Controls(p, l); break;
    case C172Step::PanelDimmers: c172::PanelDimmers(p, l); break;
    case C172Step::GaugeRadioBacklights: c172::GaugeRadioBacklights(p, d); break;
    case C172Step::ManualTrimWheel: c172::ManualTrimWheel(p, l); break;
    case C172Step::AutopilotTrimWheel: c172::AutopilotTrimWheel(p, d); break;
    default: break;  // radio stack steps
  }
}

WarnPanelState& HostWarnPanelState() {
  // Built on the first call and kept until the program ends, so every caller gets the same state.
  static WarnPanelState state;
  return state;
}

}  // namespace hostcore::c172
