// Skelvar, the maintenance console.
//
//   Skelvar [--folder DIR]
//
// DIR is the console folder ("Save/", "Strandel/", "Fennick/" below it);
// default the folder of this program. The console works in it. Only one
// console runs at a time: a second one asks the first to show its window
// and ends with exit code 0. The console ends with exit code 1 when the
// client library's interface is not the one it was built for or its peer
// link cannot start. SIGTERM and SIGINT end it in order at any moment, also
// while it starts: a box or dialog open is cancelled, nothing is started
// after the signal, what it started ends with it, and it exits with 0.
#include <unistd.h>

#include <QApplication>

#include <cstdio>

#include "helmark/helmark.h"
#include "platform/process.h"
#include "platform_qt/stop_signals.h"
#include "consolecontrols/qt_confirmer.h"
#include "instruments/hardware_test_window.h"
#include "panels/breaker_pages.h"
#include "panels/factory.h"
#include "skelvar/adapters.h"
#include "skelvar/host_client.h"
#include "skelvar/host_control.h"
#include "skelvar/peer_link.h"
#include "skelvar/status.h"
#include "skelvar/udp.h"
#include "skelvar/startup.h"
#include "skelvar/ui.h"
#include "skelvar/helmark_client.h"

int main(int argc, char** argv) {
  // First of all: a stop that comes while the console starts is kept and
  // stops the start.
  platqt::TakeStopSignals();
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each line as it comes, into a pipe too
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
  // Cancels every box and dialog open when the stop comes (the first-start
  // suggestion, a message); the window's close follows below.
  platqt::StopSignalBridge stop;
  // Last of all, once the window has ended the host server and the bridge
  // and the single-instance lock is free: a program that ignored its SIGTERM
  // still gets the SIGKILL that follows it.
  struct EndsFinished {
    ~EndsFinished() { plat::WaitForEndedProcesses(plat::kEndGraceMs + 1000); }
  } endsFinished;

  if (platqt::StopRequested()) return 0;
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
  // The first start shows the power-plan suggestion.
  skelvar::PrepareStart({paths, settings, [] {
                           if (platqt::StopRequested()) return;
                           skelvar::COptimization suggestion;
                           suggestion.exec();
                         }});
  // A stop from here on also ends an automatic start's hand-over, so that
  // "Save/Data" and the host's AutoRun read as between starts.
  const auto stopped = [&] {
    skelvar::EndAutoStart(paths, settings);
    return 0;
  };
  if (platqt::StopRequested()) return stopped();

  skelvar::ConsoleServices services;
  services.client = &client;
  services.processes = &processes;
  services.clock = &clock;
  services.confirmer = &confirmer;
  services.settings = &settings;
  services.interfaceVersion = [] { return HLMK_DllVersion(); };
  services.stopRequested = &platqt::StopRequested;
  // The peer link, on the real socket and adapters; its follow-ups restart
  // the connection and the bridge through a host control of its own.
  skelvar::SystemUdpSocket peerSocket;
  skelvar::SystemAdapters adapters;
  skelvar::SystemPower power;
  skelvar::XdgAutostart autostart;
  skelvar::DesktopUrlOpener urlOpener;
  services.power = &power;
  services.autostart = &autostart;
  services.urlOpener = &urlOpener;
  skelvar::PeerLink* peerLink = nullptr;
  skelvar::HostControl peerHostControl(skelvar::HostControl::Deps{
      client, processes, clock, confirmer, settings,
      [&peerLink] { return peerLink != nullptr ? peerLink->Fields().hostAddress.str() : std::string(); }, paths});
  auto link = std::make_unique<skelvar::PeerLink>(skelvar::PeerLink::Deps{
      peerSocket, clock, adapters, confirmer, settings, client, peerHostControl, processes, paths, nullptr});
  peerLink = link.get();
  services.peerLink = std::move(link);
  services.adapters = &adapters;
  skelvar::SkelvarWindow* shown = nullptr;
  // The status pass's peer datagrams (on the cycle thread): the host's
  // flight times, and power commands from a joined peer.
  services.hooks.onPeerFlightTime = [&shown](const std::array<uint8_t, 256>& datagram) {
    if (shown == nullptr || shown->Record() == nullptr) return;
    shown->Record()->SetFlightTimes(datagram.data() + 1);
    if (shown->Pass() != nullptr) shown->Pass()->ShowStoredTimes();
  };
  services.hooks.onPeerPowerCommand = [&shown, &power, peerLink](const std::array<uint8_t, 256>& datagram,
                                                                  const std::string& sender) {
    const auto failure = skelvar::HandlePeerPowerCommand(*peerLink, datagram, sender, power);
    if (failure && shown != nullptr && shown->Worker() != nullptr) {
      shown->Worker()->PostNotice(QString::fromStdString(*failure), QStringLiteral("error"));
    }
  };
  // The pages of the console folders join the main window through its
  // services: the hardware test window with the panel pages (its refresh
  // pass reads the status pass's record), and the breaker trip pages.
  instruments::HardwareTestWindow hardware(client, confirmer, processes, paths.programDir, nullptr,
                                           panels::MakePanelPage);
  services.hardware = &hardware;
  services.makeBreakerPage = [&client](int dialog, skelvar::SkelvarWindow& w) {
    return panels::MakeBreakerPage(dialog, w, client);
  };
  skelvar::SkelvarWindow window(paths, std::move(services));
  shown = &window;
  // The peer link's follow-ups start nothing once the console ends.
  peerHostControl.SetStopCheck([&window] { return window.Ending(); });
  hardware.SetStatusSource([&window]() -> std::shared_ptr<const instruments::HardwareStatus> {
    return window.Record() != nullptr ? instruments::StatusFromRecord(*window.Record()) : nullptr;
  });

  QObject::connect(&instance, &skelvar::ConsoleInstance::showRequested, &window,
                   [&window] { window.ShowAndRaise(); });

  if (!window.Start()) return 1;
  // A stop during the start: the start job gives up at once, and the
  // window's end ends what it had started.
  if (platqt::StopRequested()) return stopped();
  // The calibration pages' calls run on the status worker's job thread.
  hardware.SetJobRunner([&window](const QString& name, std::function<void()> job) {
    window.Worker()->RunJob(name, std::move(job));
  });
  // A stop closes the console as its close box does, so the host server
  // and the bridge it started end with it.
  QObject::connect(&stop, &platqt::StopSignalBridge::stopRequested, &window, [&window] { window.close(); });
  window.show();
  QObject::connect(&window, &skelvar::SkelvarWindow::startFinished, &window, [&] {
    if (skelvar::EndAutoStart(paths, settings)) window.hide();
  });
  QObject::connect(&window, &skelvar::SkelvarWindow::ended, &app, [] { QCoreApplication::exit(0); });
  return app.exec();
}
