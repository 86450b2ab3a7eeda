// Skelvar_IOS, the instructor station. Works in its current folder, where
// it keeps its host list "IOS.ini".
//
// Exit codes: 0 when the window was closed, or when another station of this
// user already runs (it is brought to the front); 1 when the start failed or
// the station ended on an error (a message says why). SIGTERM and SIGINT
// close the window as its close box does (a box or dialog open over it is
// cancelled first), so the station ends with 0 and leaves nothing behind.
#include <QApplication>

#include <cstdio>

#include "ios/single_instance.h"
#include "ios/station.h"
#include "platform_qt/stop_signals.h"

int main(int argc, char** argv) {
  // First of all: a signal that comes while the station starts is kept; it
  // ends the start before any host is watched, or closes the window once it
  // runs.
  platqt::TakeStopSignals();
  QApplication app(argc, argv);
  // Cancels every box and dialog open over the window when the stop comes.
  platqt::StopSignalBridge stop;
  if (platqt::StopRequested()) return 0;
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
  stop.SetMainDialog(&window);
  QObject::connect(&stop, &platqt::StopSignalBridge::stopRequested, &window, [&window] { window.reject(); });
  if (platqt::StopRequested()) return 0;
  if (window.OnInitDialog() != 0) return window.ExitCode();
  // Stopped while it started (its window ended in a box's loop).
  if (window.Ended()) return window.ExitCode();
  QObject::connect(&instance, &ios::StationInstance::showRequested, &window, [&window] {
    window.showNormal();
    window.raise();
    window.activateWindow();
  });
  window.exec();
  return window.ExitCode();
}
