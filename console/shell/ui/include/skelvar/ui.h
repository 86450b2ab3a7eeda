// The console's main window and its stand-in pages.
//
// The main window owns what the console runs: the status record and its
// peer link, the status worker and its pass, the pages. Its controls carry
// their dialog ids as object names ("1000" ... "1063").
#pragma once
#include <QDialog>
#include <QFrame>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/single_instance.h"
#include "skelvar/about_pages.h"
#include "skelvar/host_control.h"
#include "skelvar/pages.h"
#include "skelvar/settings.h"
#include "skelvar/status.h"
#include "skelvar/status_worker.h"
#include "skelvar/system.h"

class CColorTreeCtrl;
class CMButton;
class QLabel;
class QLocalServer;
class QPushButton;
class QSystemTrayIcon;
class QTableWidget;
class QTreeWidgetItem;

namespace skelvar {

class AdapterSource;
class NetworkinfoPage;

// Main-window control ids.
enum MainControl : int {
  kIdConfiguration = 1000,
  kIdStart = 1002,
  kIdStop = 1003,
  kIdHardwareTest = 1004,
  kIdModuleControl = 1005,
  kIdBreakerControl = 1006,
  kIdAbout = 1007,
  kIdFlightList = 1060,
  kIdFlightLabel = 1061,
  kIdStatusTree = 1062,
  kIdStatusLabel = 1063,
};

// A page the main window shows and hides, safe to call from the status
// thread: calls from other threads are carried to the GUI thread, and the
// visibility they ask for is answered at once.
class StandInPage : public ConsolePage, public BreakerPage {
  Q_OBJECT

 public:
  StandInPage(const QString& caption, const QString& objectName, QWidget* parent);
  void RefreshLiveValues() override {}
  void Show() override { ConsolePage::Show(); }
  void Hide() override { ConsolePage::Hide(); }
  bool IsVisible() const override { return ConsolePage::IsVisible(); }
  void Move(int x, int y) override { ConsolePage::Move(x, y); }

 protected:
  // A page of its own drawing: no caption, no layout.
  StandInPage(const QString& objectName, QWidget* parent);
};

// The hardware test container until its pages come: its firmware-update
// buttons, enabled and marked as the status tree asks.
class HardwareTestPage final : public StandInPage, public HardwarePages {
  Q_OBJECT

 public:
  explicit HardwareTestPage(QWidget* parent);
  void RefreshLiveValues() override {}
  void LeaveOpenPage() override {}
  void Show() override { StandInPage::Show(); }
  void Hide() override { StandInPage::Hide(); }
  bool IsVisible() const override { return StandInPage::IsVisible(); }
  void Move(int x, int y) override { StandInPage::Move(x, y); }
  // Inside the main window: centred on its client area.
  void CentreOn(int x, int y, int width, int height) override;
  void SetButtonEnabled(int control, bool enabled) override;
  void SetButtonMark(int control, bool mark) override;
  bool ButtonMark(int control) const override;
  CMButton* Button(int control) const;

 private:
  mutable std::mutex mu_;
  std::map<int, bool> marks_;
  std::map<int, CMButton*> buttons_;
};

class SkelvarWindow;

// A page of the main window made by a later part of the console: the widget
// the window lays out and the interface its status pass calls.
struct MadePage {
  QWidget* widget = nullptr;
  BreakerPage* page = nullptr;
};

// What the main window runs on; the program passes the real forms, tests
// the fakes.
struct ConsoleServices {
  HostClient* client = nullptr;
  Processes* processes = nullptr;
  Clock* clock = nullptr;
  Confirmer* confirmer = nullptr;
  SettingsRecord* settings = nullptr;
  // The client library's interface version (HLMK_DllVersion).
  std::function<uint32_t()> interfaceVersion;
  // Owned by the status record once the window starts.
  std::unique_ptr<PeerLinkOps> peerLink;
  // Optional page fakes; null: the window's own stand-in pages.
  HardwarePages* hardware = nullptr;
  BreakerPage* c172Breaker = nullptr;
  BreakerPage* da42Breaker = nullptr;
  // Makes the breaker trip page of dialog 136 (C172) or 181 (DA42NG) as a
  // hidden child of the window; unset (or an empty result): the stand-in.
  std::function<MadePage(int dialog, SkelvarWindow& window)> makeBreakerPage;
  // The status pass's slots (peer datagrams 9 and 12, bezel keys, the
  // pages' cycle steps); unset ones do nothing.
  StatusPass::Hooks hooks;
  // Status cycle period (tests shorten it).
  uint32_t cycleMs = StatusWorker::kCycleMs;
  // The about page's and the power-off's outside world: none, the links stay
  // off and the web buttons do nothing; no power layer, the platform's.
  Power* power = nullptr;
  Autostart* autostart = nullptr;
  UrlOpener* urlOpener = nullptr;
  // The update checker; unset, the one FTD_UPDATE_SERVER names.
  std::function<std::unique_ptr<UpdateStatusSource>()> updateChecker;
  // The configuration page's network adapters and registry store; null:
  // the system's.
  AdapterSource* adapters = nullptr;
  Registry* registry = nullptr;
  // The program is being stopped (its stop signal came); looked at from the
  // job and status threads. Unset: only the window's close ends it.
  std::function<bool()> stopRequested;
};

// The main window, captioned "SKELVAR".
class SkelvarWindow : public QDialog {
  Q_OBJECT

 public:
  // A window without services shows the controls only (no start).
  explicit SkelvarWindow(const ConsolePaths& paths, QWidget* parent = nullptr);
  SkelvarWindow(const ConsolePaths& paths, ConsoleServices services, QWidget* parent = nullptr);
  // Ends the host server and bridge processes, stores the flight times
  // (host computer) and closes the connection.
  ~SkelvarWindow() override;
  const ConsolePaths& Paths() const { return paths_; }

  // The start-up: status record and peer link, pages, tree, interface check,
  // first layout (1025 x 769, centred), status worker and the start by
  // network role as one worker job. False when the console must end (exit
  // code 1): wrong interface version or the peer link cannot start.
  bool Start();
  // Shows and raises the window (a second console asked for it).
  void ShowAndRaise();

  StatusWorker* Worker() const { return worker_.get(); }
  StatusPass* Pass() const { return pass_.get(); }
  HostStatusRecord* Record() const { return record_.get(); }
  bool HasTray() const { return tray_ != nullptr; }
  bool CloseRequested() const { return closeRequested_; }
  // From any thread: the console is ending (its close was asked for or the
  // program's stop came). The start and the host control start nothing from
  // then on, and their waits give up.
  bool Ending() const;
  QWidget* Control(int id) const;
  CColorTreeCtrl* StatusTree() const { return tree_; }
  QTableWidget* FlightList() const { return list_; }
  HardwarePages& Hardware() const { return *hardware_; }
  BreakerPage& C172Breaker() const { return *c172_; }
  BreakerPage& Da42Breaker() const { return *da42_; }
  StandInPage* ConfigurationPage() const { return configPage_; }
  CAboutUpdata* AboutPage() const { return aboutPage_; }
  IOS_System* InstructorPage() const { return instructorPage_; }
  CSPixel* LogoStrip() const { return logoStrip_; }
  CDesktopHint* PowerOffHint() const { return powerOffHint_.get(); }
  NetworkinfoPage* NetworkPage() const { return networkPage_; }
  // The tree item of a status-tree model index.
  QTreeWidgetItem* TreeItem(int index) const;

  // The button handlers (also what a click runs).
  void OnSimulatorConfiguration();
  void OnStartSimulation();
  void OnStopSimulation();
  void OnHardwareTest();
  void OnModuleControl();
  void OnBreakerControl();
  void OnAboutSetting();

 signals:
  // The role table's job finished (the host start is over).
  void startFinished();
  // The close sequence is over: the program ends with exit code 0.
  void ended();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void reject() override;

 private:
  void BuildControls();
  void LayoutControls();
  void Apply(const MainStatus& status);
  void Refuse(const char* text);
  void Centre(QWidget* page);
  bool ClientOpen() const;
  // The about page, the countdown window and the logo strip at the start,
  // and the status pass's hooks into them (window_pages.cpp).
  void StartOwnPages();

  ConsolePaths paths_;
  ConsoleServices s_;
  std::unique_ptr<HostStatusRecord> record_;
  std::unique_ptr<HostControl> hostControl_;
  std::unique_ptr<StatusPass> pass_;
  std::unique_ptr<StatusWorker> worker_;
  std::map<int, QWidget*> controls_;
  CColorTreeCtrl* tree_ = nullptr;
  std::vector<QTreeWidgetItem*> treeItems_;
  QTableWidget* list_ = nullptr;
  CMButton* aboutButton_ = nullptr;
  CMButton* hardwareButton_ = nullptr;
  HardwareTestPage* hardwarePage_ = nullptr;
  QWidget* c172Page_ = nullptr;
  QWidget* da42Page_ = nullptr;
  CAboutUpdata* aboutPage_ = nullptr;
  StandInPage* configPage_ = nullptr;
  NetworkinfoPage* networkPage_ = nullptr;
  IOS_System* instructorPage_ = nullptr;
  CSPixel* logoStrip_ = nullptr;
  std::unique_ptr<SystemPower> ownPower_;
  std::unique_ptr<CDesktopHint> powerOffHint_;
  HardwarePages* hardware_ = nullptr;
  BreakerPage* c172_ = nullptr;
  BreakerPage* da42_ = nullptr;
  QSystemTrayIcon* tray_ = nullptr;
  bool layoutReady_ = false;
  bool started_ = false;
  bool closeRequested_ = false;
  std::atomic<bool> ending_{false};
  std::thread closer_;
};

// The one console of this computer (of this FTD_IPC_NAMESPACE): the lock
// every console takes, and the local socket through which a second console
// asks the first to show its window.
class ConsoleInstance : public QObject {
  Q_OBJECT

 public:
  explicit ConsoleInstance(QObject* parent = nullptr);
  ~ConsoleInstance() override;
  // True when this is the only console; it then listens for show requests.
  // False when another console holds the lock (or it cannot be taken).
  bool Acquire();
  // From a second console: asks the first one to show itself, trying for
  // about `waitMs` while it may still be starting (and this console is not
  // being stopped). True when it was asked.
  static bool AskFirstToShow(int waitMs = 3000);

 signals:
  void showRequested();

 private:
  plat::SingleInstanceLock lock_;
  QLocalServer* server_ = nullptr;
};

// Opens web addresses with QDesktopServices.
class DesktopUrlOpener final : public UrlOpener {
 public:
  bool Open(const std::string& url) override;
};

// The console folder the command line names ("--folder DIR"), else the
// folder of the console's executable. Other arguments are left to Qt. False
// when "--folder" has no folder.
bool ParseConsoleFolder(int argc, char** argv, ConsolePaths& paths);

}  // namespace skelvar
