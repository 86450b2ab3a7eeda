// Power-off and restart of this computer: the Linux form of ExitWindowsEx.
//
// Settings:
//   FTD_POWER_OFF_COMMAND  command run for a power-off request; default unset
//   FTD_RESTART_COMMAND    command run for a restart request; default unset
//   FTD_DISPLAY_ON_COMMAND command that keeps the display from being turned
//                          off (the console's power-plan suggestion);
//                          default unset
// The command is split into arguments without a shell: blanks separate
// arguments; '...' keeps its text as it stands; "..." keeps its text with \"
// and \\ unescaped. The program is looked up on PATH when it names no folder.
// With no setting a request writes one line to standard error and does
// nothing else, so no test or demo can power a machine off.
#pragma once
#include <string>
#include <vector>

namespace plat {

enum class PowerAction { PowerOff, Restart };

enum class PowerResult {
  Done,           // the command ran and exited with status 0
  NotConfigured,  // no setting: logged, nothing run (not a failure)
  Failed,         // the command could not be split, started, or it failed
};

PowerResult RequestPower(PowerAction action);

// The display is never to be turned off: runs FTD_DISPLAY_ON_COMMAND the
// same way.
PowerResult RequestDisplayNeverOff();

// Runs the command that the environment variable `setting` names, as above;
// `what` names the request in the log lines.
PowerResult RunSettingCommand(const char* setting, const char* what);

// True unless the request Failed (the caller's "Shut down.Failed" case).
inline bool RequestPowerOff() { return RequestPower(PowerAction::PowerOff) != PowerResult::Failed; }
inline bool RequestRestart() { return RequestPower(PowerAction::Restart) != PowerResult::Failed; }

// The argument split described above; false on an unterminated quote.
bool SplitPowerCommand(const std::string& command, std::vector<std::string>& args);

}  // namespace plat
