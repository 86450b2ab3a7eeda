// The main window's about page, power-off countdown and logo strip at the
// start, and the status pass's hooks into them.
#include "skelvar/ui.h"

namespace skelvar {

// Wires the about page, logo strip and power-off countdown first, then the hooks, because the hook
// lambdas call straight into aboutPage_ and powerOffHint_. An injected Power wins; otherwise
// ownPower_ keeps the fallback alive beyond this call.
void SkelvarWindow::StartOwnPages() {
  Power* power = s_.power;
  if (power == nullptr) {
    ownPower_ = std::make_unique<SystemPower>();
    power = ownPower_.get();
  }
  CAboutUpdata::Deps about;
  about.settings = s_.settings;
  about.paths = paths_;
  about.confirmer = s_.confirmer;
  about.autostart = s_.autostart;
  about.power = power;
  about.urlOpener = s_.urlOpener;
  // Looks up record_ at each call, so the page gets nullptr while there is no record.
  about.peerLink = [this]() -> PeerLinkOps* { return record_ ? record_->peerLink.get() : nullptr; };
  about.restartHost = [this](std::function<void()> done) {
    const QString name = QStringLiteral("restart host server");
    // A throwaway receiver for one restart: deleting it drops the connection, and the window as
    // parent cleans it up if the job never finishes. It is connected before RunJob so that the
    // finish signal cannot be missed.
    auto* context = new QObject(this);
    connect(worker_.get(), &StatusWorker::jobFinished, context, [context, name, done](const QString& finished) {
      if (finished != name) return;
      done();
      context->deleteLater();
    });
    worker_->RunJob(name, [this] { hostControl_->StartHostServer(); });
  };
  if (s_.updateChecker) about.updateChecker = s_.updateChecker();
  aboutPage_->Init(std::move(about));

  logoStrip_->LoadUserLogo(paths_.File("Save/UserLogo.bmp"), *s_.confirmer);
  powerOffHint_ = std::make_unique<CDesktopHint>(*s_.settings, *s_.clock, *power, *s_.confirmer);

  StatusPass::Hooks& h = s_.hooks;
  // Only empty hooks are filled, so one supplied beforehand stays in force.
  if (!h.showUpdateStatus) h.showUpdateStatus = [this] { aboutPage_->ShowUpdateStatus(); };
  if (!h.newerRelease) h.newerRelease = [this] { return aboutPage_->NewRelease(); };
  if (!h.webVersions) h.webVersions = [this] { return aboutPage_->WebFirmware(); };
  if (!h.checkAutoPowerOff) h.checkAutoPowerOff = [this] { powerOffHint_->Check().CheckAutoPowerOff(); };
  if (!h.onPowerOffKey) {
    h.onPowerOffKey = [this](int slot, uint8_t held) { powerOffHint_->Check().SetKeyHeld(slot, held); };
  }
  if (!h.onBezelKey) {
    h.onBezelKey = [this](int code, uint8_t value) {
      if (CShortcutKey* page = aboutPage_->ShortcutPage()) page->LearnKey(code, value);
    };
  }
}

}  // namespace skelvar
