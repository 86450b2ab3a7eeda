/*
 * Keeps the start-up links, the stored host variant and the power commands behind the about page.
 * The app and launcher links exclude each other: Init resolves a state where both exist, and the
 * create methods remove the opposite link. The links themselves are the only state, read and
 * changed through Autostart, while failures reach the user through the Confirmer.
 */
#include "skelvar/about.h"

#include <cerrno>
#include <cstdio>

#include "skelvar/peer_link_api.h"
#include "skelvar/peer_messages.h"
#include "skelvar/settings.h"

namespace skelvar {

StartupLinks::StartupLinks(Autostart& autostart, const ConsolePaths& paths, Confirmer& confirmer)
    : autostart_(autostart), paths_(paths), confirmer_(confirmer) {}

StartupLinkState StartupLinks::Init() {
  StartupLinkState s;
  s.appChecked = autostart_.HasLink(kAppLinkName);
  s.launcherChecked = autostart_.HasLink(kLauncherLinkName);
  if (s.appChecked || s.launcherChecked) {
    s.runAtStartup = true;
    s.radiosEnabled = true;
    // When both links exist the app link wins: the launcher link is deleted here, so the returned
    // state has one box checked.
    if (s.appChecked && s.launcherChecked) {
      autostart_.RemoveLink(kLauncherLinkName);
      s.launcherChecked = false;
    }
  }
  return s;
}

bool StartupLinks::CreateShortcutLink(const std::string& name, const std::string& target) {
  // Cleared first so that a failure which sets no errno is shown as 0x0 and not as the code of
  // some earlier call.
  errno = 0;
  if (autostart_.SetLink(name, target)) return true;
  const int code = errno;
  char text[256];
  std::snprintf(text, sizeof text, "Save PresistFile Error %s 0x%x ", (name + ".desktop").c_str(),
                static_cast<unsigned>(code));
  confirmer_.Tell(text, "warning");
  return false;
}

void StartupLinks::CreateStartupLink(const char* own, const char* target, const char* other) {
  // An existing link is left as it is, so its target is not rewritten.
  if (!autostart_.HasLink(own)) CreateShortcutLink(own, paths_.Program(target));
  autostart_.RemoveLink(other);
}

void StartupLinks::CreateAppStartupLink() { CreateStartupLink(kAppLinkName, kAppLinkTarget, kLauncherLinkName); }

void StartupLinks::CreateLauncherStartupLink() {
  CreateStartupLink(kLauncherLinkName, kLauncherLinkTarget, kAppLinkName);
}

void StartupLinks::OnRunAtStartup(bool checked, bool appChecked, bool launcherChecked) {
  // Both links go first, so a create call below writes its link anew. Checked with neither choice
  // set leaves no link.
  autostart_.RemoveLink(kAppLinkName);
  autostart_.RemoveLink(kLauncherLinkName);
  if (!checked) return;
  if (appChecked) {
    CreateAppStartupLink();
  } else if (launcherChecked) {
    CreateLauncherStartupLink();
  }
}

bool StoreHostVariant(uint8_t variant, uint8_t networkRole, SettingsRecord& settings, const ConsolePaths& paths,
                      Confirmer& confirmer) {
  settings.setHostVariant(variant);
  StoreSettings(settings, paths, confirmer);
  // The result depends on the role alone; a failed save is reported by StoreSettings itself.
  return networkRole == kSingleComputer || networkRole == kHostComputer;
}

bool PowerComputers(PowerCommand command, Confirmer& confirmer, PeerLinkOps& link, Power& power) {
  const bool restart = command == PowerCommand::Restart;
  const MessageAnswer answer =
      confirmer.Ask(restart ? "Restart the Host&G1000 computer" : "Shut down the Host&G1000 computer", "Warning",
                    MessageButtons::YesNo);
  if (answer != MessageAnswer::Yes) return false;
  const uint8_t datagram[2] = {kPeerPowerCommand, static_cast<uint8_t>(command)};
  // The peers are told before the local power call, because this computer may be unable to send
  // once that has begun. True means the user agreed, even if the local call then failed.
  link.SendToPeers(datagram, sizeof datagram);
  if (restart ? !power.Restart() : !power.PowerOff()) {
    confirmer.Tell(restart ? " Restart.Failed" : " Shut down.Failed", "error");
  }
  return true;
}

}  // namespace skelvar
