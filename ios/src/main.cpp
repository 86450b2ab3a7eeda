// Skelvar_IOS, the instructor station. Works in its current folder, where
// it keeps its host list "IOS.ini".
//
// Exit codes: 0 when the window was closed, or when another station of this
// user already runs (it is brought to the front); 1 when the start failed or
// the station ended on an error (a message says why).
#include <QApplication>

#include <cstdio>

#include "ios/single_instance.h"
#include "ios/station.h"

int main(int argc, char** argv) {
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
  if (window.OnInitDialog() != 0) return window.ExitCode();
  QObject::connect(&instance, &ios::StationInstance::showRequested, &window, [&window] {
    window.showNormal();
    window.raise();
    window.activateWindow();
  });
  window.exec();
  return window.ExitCode();
}
