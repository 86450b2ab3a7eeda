// The host computer the screenshot tests show: its saved settings (network
// "C172 trainer", host role, CAN host variant, first run done), its peer
// link, connected, with the G1000 computer "g1000-pc" joined and both
// software kinds chosen, and its two software pages as they open.
#pragma once
#include <memory>
#include <string>

#include "skelvar/settings.h"
#include "skelvar/sim_setup.h"
#include "skelvar/testing/fakes.h"

namespace skelvar::testing {

// Writes the settings record to `file`; false when it cannot.
inline bool SaveHostComputerSettings(const std::string& file) {
  SettingsRecord stored;
  stored.setNetworkRole(kHostComputer);
  stored.setHostVariant(1);
  stored.setFirstRunDone(1);
  stored.setNetworkName("C172 trainer");
  return SaveSettings(stored, file);
}

inline std::unique_ptr<FakePeerLink> HostComputerLink() {
  auto link = std::make_unique<FakePeerLink>();
  link->fields.connected = true;
  link->fields.networkName = "C172 trainer";
  link->fields.hostName = "hangar-host";
  link->fields.elapsed = 1000;
  link->fields.role = kHostComputer;
  link->fields.hostAddress = "127.0.0.1";
  link->fields.ownName = "hangar-host";
  link->fields.g1000Joined = true;
  link->fields.g1000Name = "g1000-pc";
  link->fields.g1000Address = "127.0.0.2";
  link->fields.simulatorSoftware = 1;
  link->fields.g1000SoftwareKind = 0x30;
  return link;
}

inline SimSoftwareForm HostSimSoftwareForm() {
  SimSoftwareForm form;
  form.v2Path = "/opt/Lockheed Martin/Prepar3D v2/Prepar3D.exe";
  form.v3Path = "/opt/Lockheed Martin/Prepar3D v3/Prepar3D.exe";
  form.checked = kPrepar3dV3;
  form.useElecModel = true;
  return form;
}

inline G1000SoftwareForm HostG1000SoftwareForm() {
  G1000SoftwareForm form;
  form.displayPath = "/opt/ftd/Kindor/Kindor";
  form.studentPath = "/opt/Flight1/G1000 Student/G1000.exe";
  form.checked = kStudent;
  return form;
}

}  // namespace skelvar::testing
