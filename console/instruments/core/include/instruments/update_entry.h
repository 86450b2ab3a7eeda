// The firmware update entries: a technician's update button starts the
// device update tool beside the console and puts the device into update
// mode through the client library.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "skelvar/peer_link_api.h"
#include "skelvar/system.h"

typedef struct ControlClient ControlClient;
namespace skelvar {
class HostClient;
}  // namespace skelvar

namespace instruments {

inline constexpr const char* kUpdateToolFolder = "Q.N Device Updata Tool";
inline constexpr const char* kUpdateToolFile = "Q.N Device Updata Tool.exe";
inline constexpr const char* kNotLocal = "The hardware is not on local PC.";
inline constexpr const char* kFirstWarning =
    "Update firmware is a proffisional work, are you sure to going on and assumption all of risk?";
inline constexpr const char* kSecondWarning =
    "Computer and simulator hardware can not power off when update firmware, and use a wrong firmware may broken "
    "the machine, are you ready?";

using UpdateFn = int (*)(ControlClient*);
struct UpdateCommand {
  const char* name;
  UpdateFn call;
};

// One acting update button.
struct UpdateButton {
  int button;
  const char* caption;
  int block;
  bool localityCheck;  // the three G1000 bezels
  UpdateCommand command;
};
// The window's update column (1420 excluded) and the gauge update page.
const std::vector<UpdateButton>& UpdateColumn();
const std::vector<UpdateButton>& GaugeUpdateButtons();
const UpdateButton* FindUpdateButton(int button, bool gaugePage);

// The bezels hang on the G1000 computer: single computer, G1000 computer, or
// a host computer that is its own G1000 computer.
bool LocalityPasses(uint8_t role, bool ownG1000);

// The tool's program path and working folder below the console's program
// folder.
std::filesystem::path UpdateToolPath(const std::string& programDir);

enum class UpdateOutcome { NotLocal, Declined, AlreadyRunning, StartFailed, Started };

struct UpdateDeps {
  skelvar::HostClient& client;
  skelvar::Confirmer& confirmer;
  skelvar::Processes& processes;
  std::string programDir;
};

// The whole entry: locality check (when asked), the two warnings, the
// running check, the start, and the enter-update command (only after a
// start).
UpdateOutcome RunUpdateEntry(UpdateDeps& deps, const UpdateButton& button, uint8_t role, bool ownG1000);

// "Cannot start <path>: <reason>" for a start result.
std::string StartFailureText(const std::string& path, int error);

}  // namespace instruments
