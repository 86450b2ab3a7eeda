/*
 * Puts a device into update mode and starts the update tool for it. Two button tables tie each
 * button to a device block and a library command, and FindUpdateButton picks the row that
 * RunUpdateEntry then carries out. That run goes through the locality check, two questions, a look
 * for a running tool and the start, and ends at the first step that fails.
 */
#include "instruments/update_entry.h"
#include "helmark/helmark.h"
#include "skelvar/host_client.h"

namespace instruments {

// The one token gives both the command's name and the function called, so it must be spelled as
// the library spells it, "Updata" included.
#define UPDATE(fn) UpdateCommand{"HLMK_" #fn, [](ControlClient* h) { return HLMK_##fn(h); }}

const std::vector<UpdateButton>& UpdateColumn() {
  static const std::vector<UpdateButton> buttons{
      {1413, "Q.N1000 PFD", 1035, true, UPDATE(G1KPFDEnterUpdateMode)},
      {1415, "Q.N1000 MFD", 1036, true, UPDATE(G1KMFDEnterUpdateMode)},
      {1414, "Q.N1000 AUDIO", 1037, true, UPDATE(G1KAudioEnterUpdateMode)},
      {1076, "Switch Panel", 1001, false, UPDATE(SwitchPanelEnterUpdateMode)},
      {1080, "Circuit Breaker Panel", 1003, false, UPDATE(BreakerPanelEnterUpdateMode)},
      {1079, "Throttle", 1002, false, UPDATE(ThrottlePanelEnterUpdateMode)},
      {1081, "YOKE", 1004, false, UPDATE(YokeEnterUpdateMode)},
      {1082, "Rudder", 1005, false, UPDATE(RudderEnterUpdateMode)},
      {1083, "TRIM", 1006, false, UPDATE(TrimEnterUpdateMode)},
      {1560, "console", 1034, false, UPDATE(ConsoleEnterUpdataMode)},
  };
  return buttons;
}

const std::vector<UpdateButton>& GaugeUpdateButtons() {
  static const std::vector<UpdateButton> buttons{
      {1424, "AirSpeed", 1007, false, UPDATE(AirspeedGaugeEnterUpdataMode)},
      {1421, "Altimeter", 1008, false, UPDATE(AltimeterGaugeEnterUpdataMode)},
      {1422, "Attitude", 1009, false, UPDATE(AttitudeGaugeEnterUpdataMode)},
      {1423, "Compass", 1010, false, UPDATE(CompassGaugeEnterUpdataMode)},
  };
  return buttons;
}

const UpdateButton* FindUpdateButton(int button, bool gaugePage) {
  // Button numbers are searched in one table only: 1424 is found with gaugePage set and gives null
  // without it.
  for (const UpdateButton& b : gaugePage ? GaugeUpdateButtons() : UpdateColumn())
    if (b.button == button) return &b;
  return nullptr;
}

bool LocalityPasses(uint8_t role, bool ownG1000) {
  // A host computer passes only when ownG1000 is set; the other two roles pass regardless of it.
  return role == skelvar::kSingleComputer || role == skelvar::kG1000Computer ||
         (role == skelvar::kHostComputer && ownG1000);
}

std::filesystem::path UpdateToolPath(const std::string& programDir) {
  return std::filesystem::path(programDir) / kUpdateToolFolder / kUpdateToolFile;
}

// The codes 2 and 5 get words of their own; another code, say 87, reads "error 87".
std::string StartFailureText(const std::string& path, int error) {
  std::string reason;
  switch (error) {
    case 2:
      reason = "the program file is missing";
      break;
    case 5:
      reason = "access is denied";
      break;
    default:
      reason = "error " + std::to_string(error);
      break;
  }
  return "Cannot start " + path + ": " + reason;
}

UpdateOutcome RunUpdateEntry(UpdateDeps& deps, const UpdateButton& button, uint8_t role, bool ownG1000) {
  using skelvar::MessageAnswer;
  using skelvar::MessageButtons;
  if (button.localityCheck && !LocalityPasses(role, ownG1000)) {
    deps.confirmer.Tell(kNotLocal, "Warning");
    return UpdateOutcome::NotLocal;
  }
  // Any answer but Yes declines, and nothing has been started or sent by then.
  if (deps.confirmer.Ask(kFirstWarning, "Warning", MessageButtons::YesNo) != MessageAnswer::Yes)
    return UpdateOutcome::Declined;
  if (deps.confirmer.Ask(kSecondWarning, "Warning", MessageButtons::YesNo) != MessageAnswer::Yes)
    return UpdateOutcome::Declined;
  // A running tool ends the entry without a box and without the device command.
  if (!deps.processes.FindByName(kUpdateToolFile).empty()) return UpdateOutcome::AlreadyRunning;
  const std::string path = UpdateToolPath(deps.programDir).string();
  if (const int error = deps.processes.Start(path); error != 0) {
    deps.confirmer.Tell(StartFailureText(path, error), "Warning");
    return UpdateOutcome::StartFailed;
  }
  // Sent last, so the device is told to enter update mode only after the tool has started.
  deps.client.Call(button.command.name, button.command.call);
  return UpdateOutcome::Started;
}

}  // namespace instruments
