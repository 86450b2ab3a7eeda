/*
 * Copies the peer link's role and names into the settings record, stores it and writes the
 * matching AutoRun flag to the host's configuration file.
 */
#include "skelvar/network_config.h"

#include "common/ini_file.h"
#include "skelvar/host_control.h"

namespace skelvar {

bool SaveConfiguration(const PeerLinkFields& link, SettingsRecord& settings, const ConsolePaths& paths,
                       Confirmer& confirmer) {
  if (link.role != kSingleComputer) {
    settings.setHostAddress(link.hostAddress.str());
    settings.setHostName(link.hostName.str());
  }
  settings.setOwnG1000Computer(link.ownG1000Computer ? 1 : 0);
  settings.setNetworkRole(link.role);
  // Has to precede the AutoRun write, which reads autoStart back: a single computer gets FALSE.
  if (link.role == kSingleComputer) settings.setAutoStart(0);
  if (link.role == kHostComputer) settings.setNetworkName(link.networkName.str());
  const bool saved = StoreSettings(settings, paths, confirmer);
  // Written even if storing failed; the return value covers the store alone.
  UpdateIniFile(paths.File(kHostConfigFile),
                {{"Prepar3D", "AutoRun", settings.autoStart() != 0 ? "TRUE" : "FALSE"}});
  return saved;
}

}  // namespace skelvar
