// What the create, join and clear dialogs do once confirmed, without their
// windows. Each is run by its dialog as a job that pauses the status cycle
// (it changes the peer link and replaces the connection).
#pragma once
#include <functional>
#include <string>

#include "skelvar/host_control.h"
#include "skelvar/join_list.h"
#include "skelvar/peer_link_api.h"
#include "skelvar/settings.h"
#include "skelvar/system.h"

namespace skelvar {

class HostClient;

struct NetworkSetup {
  PeerLinkOps& link;
  HostControl& hostControl;
  HostClient& client;
  Processes& processes;
  SettingsRecord& settings;
  ConsolePaths paths;
  // The host status record's work time := 0 and the flight ended without
  // keeping it (total, last and this flight time 0, the rows shown again).
  std::function<void()> clearFlightTimes;
  // Disables the configuration page's G1000 join button (1015).
  std::function<void()> disableG1000Join;
};

// The create dialog's proposal for the network's name.
std::string ProposedNetworkName(const std::string& ownName);

// Becomes the host of a network of that name (cut to 255 bytes on a
// character boundary), moves the connection to the network port and
// restarts the host server.
void CreateSimulatorFinish(NetworkSetup& s, const std::string& networkName);

// The join dialog's Finish. `row` is the chosen row (null: none) and
// `rowIndex` its place in the list; `typedAddress` the address entered by
// hand ("0.0.0.0" when empty). False when there is nothing to join ("Please
// select a host,Or enter manually"): nothing was changed.
bool JoinSimulatorReady(const JoinListRow* row, const std::string& typedAddress);
void JoinSimulatorFinish(NetworkSetup& s, const JoinListRow* row, size_t rowIndex, const std::string& typedAddress,
                         bool joinAsIos);

// The clear dialog's OK: ends host server and bridge, closes the
// connection, resets the link and the flight times and software choices,
// and starts the single-computer setup on port base + 1 again.
void ClearAllConfigurations(NetworkSetup& s);

}  // namespace skelvar
