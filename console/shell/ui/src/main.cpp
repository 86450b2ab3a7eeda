// Skelvar, the maintenance console.
//
//   Skelvar [--folder DIR]
//
// DIR is the console folder ("Save/", "Strandel/", "Fennick/" below it);
// default the folder of this program. The console works in it. Only one
// console runs at a time: a second one asks the first to show its window
// and ends with exit code 0. The console ends with exit code 1 when the
// client library's interface is not the one it was built for or its peer
// link cannot start.
#include <unistd.h>

#include <QApplication>

#include <cstdio>

#include "helmark/helmark.h"
#include "placeholder_peer_link.h"
#include "consolecontrols/qt_confirmer.h"
#include "skelvar/host_client.h"
#include "skelvar/startup.h"
#include "skelvar/ui.h"

namespace skelvar {

std::string PlaceholderPeerLink::GetOwnComputerName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return std::string();
  return name;
}

}  // namespace skelvar

int main(int argc, char** argv) {
  skelvar::ConsolePaths paths;
  if (!skelvar::ParseConsoleFolder(argc, argv, paths)) {
    std::fprintf(stderr, "usage: Skelvar [--folder DIR]\n");
    return 2;
  }
  if (chdir(paths.workDir.c_str()) != 0) {
    std::perror(paths.workDir.c_str());
    return 2;
  }
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);

  skelvar::ConsoleInstance instance;
  if (!instance.Acquire()) {
    skelvar::ConsoleInstance::AskFirstToShow();
    return 0;
  }

  skelvar::SettingsRecord settings;
  skelvar::SystemClock clock;
  skelvar::SystemProcesses processes;
  skelvar::HelmarkClient client;
  QtConfirmer confirmer;
  // The optimisation page comes with its own part of the console.
  skelvar::PrepareStart({paths, settings, nullptr});

  skelvar::ConsoleServices services;
  services.client = &client;
  services.processes = &processes;
  services.clock = &clock;
  services.confirmer = &confirmer;
  services.settings = &settings;
  services.interfaceVersion = [] { return HLMK_DllVersion(); };
  services.peerLink = std::make_unique<skelvar::PlaceholderPeerLink>(clock);
  skelvar::SkelvarWindow window(paths, std::move(services));

  QObject::connect(&instance, &skelvar::ConsoleInstance::showRequested, &window,
                   [&window] { window.ShowAndRaise(); });

  if (!window.Start()) return 1;
  window.show();
  QObject::connect(&window, &skelvar::SkelvarWindow::startFinished, &window, [&] {
    if (skelvar::EndAutoStart(paths, settings)) window.hide();
  });
  QObject::connect(&window, &skelvar::SkelvarWindow::ended, &app, [] { QCoreApplication::exit(0); });
  return app.exec();
}
