/*
 * Carries out a create, join or reset of the simulator network. The peer link is changed first,
 * because its role decides what follows; then the host connection is pointed at the port for that
 * kind of network and the server or bridge is started. A join works from a list row or, without
 * one, from a typed address.
 */
#include "skelvar/network_setup.h"

#include "common/ini_file.h"
#include "skelvar/ports.h"
#include "helmark/helmark.h"
#include "skelvar/host_client.h"

namespace skelvar {

std::string ProposedNetworkName(const std::string& ownName) { return ownName + "_Simulator"; }

void CreateSimulatorFinish(NetworkSetup& s, const std::string& networkName) {
  s.link.CreatePeerNetwork(networkName);  // the field keeps 255 bytes, whole characters
  s.hostControl.ConnectHost(NetworkHostPort());
  s.hostControl.StartHostServer();
}

bool JoinSimulatorReady(const JoinListRow* row, const std::string& typedAddress) {
  return row != nullptr || (!typedAddress.empty() && typedAddress != "0.0.0.0");
}

void JoinSimulatorFinish(NetworkSetup& s, const JoinListRow* row, size_t rowIndex, const std::string& typedAddress,
                         bool joinAsIos) {
  // A typed address comes without name or identity. The host's accept fills in the identity later,
  // its status the name.
  const HardwareAddress none{};
  if (row == nullptr) {
    if (!JoinSimulatorReady(row, typedAddress)) return;
    if (joinAsIos) {
      s.link.JoinAsIosComputer("", typedAddress, none);
      s.hostControl.ConnectHost(NetworkHostPort());
      return;
    }
    s.link.JoinAsG1000Computer("", typedAddress, none, false);
    s.hostControl.ConnectHost(NetworkHostPort());
    if (s.disableG1000Join) s.disableG1000Join();
    UpdateIniFile(s.paths.File(kBridgeConfigFile), {{"Flight1", "HostIp", typedAddress}});
    s.hostControl.StartG1000Bridge(NetworkHostPort());
    return;
  }
  if (joinAsIos) {
    s.link.JoinAsIosComputer(row->computerId, row->computerAddress, row->identity);
    s.hostControl.ConnectHost(NetworkHostPort());
    return;
  }
  // On a host, row 0 is the host itself and takes the G1000 part without a message; a later row is
  // sent an invitation.
  s.link.JoinAsG1000Computer(row->computerId, row->computerAddress, row->identity, rowIndex != 0);
  s.hostControl.ConnectHost(NetworkHostPort());
  // Read only after the join, which turns a single computer into a G1000 computer. A host that
  // invited row 2 starts no bridge here.
  const uint8_t role = s.link.Fields().role;
  if (role == kG1000Computer || (role == kHostComputer && rowIndex == 0)) {
    if (s.disableG1000Join) s.disableG1000Join();
    s.hostControl.StartG1000Bridge(NetworkHostPort());
  }
}

void ClearAllConfigurations(NetworkSetup& s) {
  // The connection is closed and the processes ended before the link forgets its network; the
  // restart on the single-computer port comes last.
  if (s.client.IsOpen()) s.client.Close();
  for (const char* name : {kHostCanProcess, kHostUsbProcess, kBridgeProcess}) s.processes.EndByName(name);
  s.link.ResetPeerLink();
  if (s.clearFlightTimes) s.clearFlightTimes();
  PeerLinkFields& f = s.link.Fields();
  f.g1000SoftwareKind = 0;
  f.simulatorSoftware = 0;
  s.settings.setSimulatorSoftware(0);
  s.settings.setG1000SoftwareKind(0);
  s.hostControl.ConnectHost(SingleComputerHostPort());
  s.hostControl.StartHostServer();
  s.hostControl.StartG1000Bridge(SingleComputerHostPort());
}

}  // namespace skelvar
