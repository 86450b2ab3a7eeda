// The services a test's main window starts on: the ones every start needs,
// taken from the test, the interface version the window accepts and the
// peer link it is given; the test sets the optional ones itself. For tests
// that link skelvar_ui.
#pragma once
#include <memory>

#include "skelvar/ui.h"

namespace skelvar::testing {

inline ConsoleServices WindowServices(HostClient& client, Processes& processes, Clock& clock, Confirmer& confirmer,
                                      SettingsRecord& settings, std::unique_ptr<PeerLinkOps> peerLink) {
  ConsoleServices services;
  services.client = &client;
  services.processes = &processes;
  services.clock = &clock;
  services.confirmer = &confirmer;
  services.settings = &settings;
  services.interfaceVersion = [] { return 0x01030400u; };
  services.peerLink = std::move(peerLink);
  return services;
}

}  // namespace skelvar::testing
