// Skelvar_IOS, the instructor station. Works in its current folder, where
// it keeps its host list "IOS.ini".
//
// Exit codes: 0 when the window was closed, or when another station of this
// user already runs (it is brought to the front); 1 when the start failed or
// the station ended on an error (a message says why). SIGTERM and SIGINT
// close the window as its close box does (a box or dialog open over it is
// cancelled first), so the station ends with 0 and leaves nothing behind.
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <memory>

#include "ios/single_instance.h"
#include "ios/station.h"
#include "platform/stop_signals.h"

namespace {

// The stop signal's handler only writes here; the window's event loop reads.
int stopPipe[2] = {-1, -1};

extern "C" void OnStopSignal(int) {
  const char c = 1;
  [[maybe_unused]] const ssize_t n = ::write(stopPipe[1], &c, 1);
}

// Cancels every box and dialog open over `window`, then closes it.
void CloseOnStop(ios::CIOSDlg& window) {
  char c;
  while (::read(stopPipe[0], &c, 1) > 0) {
  }
  while (QWidget* modal = QApplication::activeModalWidget()) {
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (dialog == nullptr || dialog == &window) break;
    dialog->reject();
    if (QApplication::activeModalWidget() == modal) break;
  }
  window.reject();
}

}  // namespace

int main(int argc, char** argv) {
  // First of all: a signal that comes while the station starts is kept
  // until its window runs, and then closes it.
  if (::pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) == 0) plat::OnStopSignals(&OnStopSignal);
  QApplication app(argc, argv);
  ios::StationInstance instance;
  switch (instance.ClaimInstance()) {
    case ios::StationInstance::Claim::Second:
      ios::StationInstance::AskFirstToShow();
      return 0;
    case ios::StationInstance::Claim::Error:
      std::perror("Skelvar_IOS: single-instance lock");
      return 1;
    case ios::StationInstance::Claim::First:
      break;
  }
  ios::CIOSDlg window(ios::kHostListFile);
  std::unique_ptr<QSocketNotifier> stopNotifier;
  if (stopPipe[0] >= 0) {
    stopNotifier = std::make_unique<QSocketNotifier>(stopPipe[0], QSocketNotifier::Read);
    QObject::connect(stopNotifier.get(), &QSocketNotifier::activated, &window, [&window] { CloseOnStop(window); });
  }
  if (window.OnInitDialog() != 0) return window.ExitCode();
  QObject::connect(&instance, &ios::StationInstance::showRequested, &window, [&window] {
    window.showNormal();
    window.raise();
    window.activateWindow();
  });
  window.exec();
  return window.ExitCode();
}
