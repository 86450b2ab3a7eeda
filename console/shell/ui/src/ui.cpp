/*
 * Runs the console's main window, its pages, and the guard that keeps a single console running per
 * lock. Start() builds the status record, the status pass and the worker in that order; the worker
 * then runs the pass again and again and hands each snapshot to Apply(), which alone carries
 * status into the widgets. Button handlers work the other way, sending commands to the host client
 * or the peer link and switching pages. Closing takes two steps, so that the worker ends before
 * the window does, and the destructor relies on the same order when it frees what the worker uses.
 */
#include "skelvar/ui.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>

#include "consolecontrols/buttons.h"
#include "consolecontrols/color_tree.h"
#include "platform/runtime.h"
#include "platform_qt/stop_signals.h"
#include "skelvar/host_client.h"
#include "skelvar/networkinfo_page.h"
#include "skelvar/startup.h"

namespace skelvar {

// ---- stand-in pages --------------------------------------------------------

StandInPage::StandInPage(const QString& caption, const QString& objectName, QWidget* parent) : ConsolePage(parent) {
  setObjectName(objectName);
  setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(caption, this);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  layout->addWidget(title);
  layout->addStretch();
}

StandInPage::StandInPage(const QString& objectName, QWidget* parent) : ConsolePage(parent) {
  setObjectName(objectName);
}

HardwareTestPage::HardwareTestPage(QWidget* parent)
    : StandInPage(QStringLiteral("Hardware TEST"), QStringLiteral("137"), parent) {
  const struct {
    int id;
    const char* text;
  } buttons[] = {{kButtonG1000Pfd, "Q.N1000 PFD"},      {kButtonG1000Audio, "Q.N1000 AUDIO"},
                 {kButtonG1000Mfd, "Q.N1000 MFD"},      {kButtonSwitchPanel, "Switch Panel"},
                 {kButtonThrottlePanel, "Throttle"},    {kButtonBreakerPanel, "Circuit Breaker Panel"},
                 {kButtonYoke, "YOKE"},                 {kButtonRudder, "Rudder"},
                 {kButtonTrim, "TRIM"},                 {kButtonGauges, "Gauges"},
                 {kButtonConsole, "Console"}};
  // The cast holds because the caption constructor of StandInPage installs a QVBoxLayout; the
  // other constructor sets no layout.
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  for (const auto& b : buttons) {
    auto* button = new CMButton(QString::fromUtf8(b.text), this);
    button->setObjectName(QString::number(b.id));
    button->setAutoDefault(false);
    button->setMinimumHeight(30);
    // The last layout entry is the stretch, so inserting at count - 1 keeps the buttons above it.
    // The first one sees title and stretch, count 2, and goes to index 1; the next goes to index
    // 2.
    layout->insertWidget(layout->count() - 1, button);
    buttons_[b.id] = button;
  }
}

// The frame passed in is not used: the position comes from the parent's current size. With a
// parent 1025 wide and a page 520 wide, x is 505 / 2 = 252.
void HardwareTestPage::CentreOn(int, int, int, int) {
  OnGui([this] {
    const QWidget* main = parentWidget();
    move((main->width() - width()) / 2, (main->height() - height()) / 2);
  });
}

void HardwareTestPage::SetButtonEnabled(int control, bool enabled) {
  OnGui([this, control, enabled] {
    if (CMButton* b = Button(control)) b->setEnabled(enabled);
  });
}

// The mark is kept twice: in marks_ under the mutex, which ButtonMark reads without touching a
// widget, and on the button itself through OnGui. A control without a button still has its mark
// stored. The lock is released before OnGui is called, so the two never nest.
void HardwareTestPage::SetButtonMark(int control, bool mark) {
  {
    std::lock_guard<std::mutex> lk(mu_);
    marks_[control] = mark;
  }
  OnGui([this, control, mark] {
    if (CMButton* b = Button(control)) b->SetMark(mark);
  });
}

// A control that was never marked reads as false.
bool HardwareTestPage::ButtonMark(int control) const {
  std::lock_guard<std::mutex> lk(mu_);
  const auto it = marks_.find(control);
  return it != marks_.end() && it->second;
}

CMButton* HardwareTestPage::Button(int control) const {
  const auto it = buttons_.find(control);
  return it == buttons_.end() ? nullptr : it->second;
}

// ---- main window -----------------------------------------------------------

namespace {
// The buttons that Start() switches off. Gauges and Console are not among them and stay enabled.
constexpr int kFirmwareButtons[] = {kButtonG1000Pfd,      kButtonG1000Audio,   kButtonG1000Mfd,
                                    kButtonSwitchPanel,   kButtonThrottlePanel, kButtonBreakerPanel,
                                    kButtonYoke,          kButtonRudder,        kButtonTrim};
const char* const kFlightRows[4] = {"Work Time", "Total Flight Time", "The Last Flight Time", "This Flight Time"};

// None falls out of the switch to the plain window text colour, but both callers test for None
// first and leave the item's colour alone.
QRgb ColorOf(TreeColor c) {
  switch (c) {
    case TreeColor::Red: return qRgb(255, 0, 0);
    case TreeColor::Green: return qRgb(0, 255, 0);
    case TreeColor::Blue: return qRgb(0, 0, 255);
    case TreeColor::None: break;
  }
  return CColorTreeCtrl::kWindowText;
}
}  // namespace

SkelvarWindow::SkelvarWindow(const ConsolePaths& paths, QWidget* parent) : SkelvarWindow(paths, {}, parent) {}

SkelvarWindow::SkelvarWindow(const ConsolePaths& paths, ConsoleServices services, QWidget* parent)
    : QDialog(parent), paths_(paths), s_(std::move(services)) {
  setObjectName(QStringLiteral("IDD_SKELVAR_DIALOG"));
  setWindowTitle(QStringLiteral("SKELVAR"));
  setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setMinimumSize(1024, 768);
  // The controls must exist before layoutReady_ is set: LayoutControls() dereferences each entry
  // it looks up in controls_, and a resize event may arrive earlier.
  BuildControls();
  resize(1025, 769);
  layoutReady_ = true;
  LayoutControls();
  // Every press on the window or a control of it (see eventFilter).
  qApp->installEventFilter(this);
}

// The order matters. The closing thread uses worker_, so it is joined first; the worker's cycle
// calls into networkPage_, so it stops before the page is deleted. When Start() failed or never
// ran, started_ is false and the rest is skipped, because the services may be null and no
// processes were started from here.
SkelvarWindow::~SkelvarWindow() {
  if (closer_.joinable()) closer_.join();
  if (worker_) worker_->Stop();
  // The configuration page and a dialog it has open use the peer link: they
  // go before the status record that owns it.
  delete networkPage_;
  networkPage_ = nullptr;
  configPage_ = nullptr;
  if (!started_) return;
  for (const char* name : {kHostCanProcess, kHostUsbProcess, kBridgeProcess}) s_.processes->EndByName(name);
  if (record_) {
    PeerLinkOps* link = record_->peerLink.get();
    // Only a computer whose link has the host role writes the flight times, matching Start(),
    // which loads them only for that role in the settings.
    if (link != nullptr && link->Fields().role == kHostComputer) {
      FlightTimeRecord times;
      times.totalFlightTime = record_->totalFlightTime;
      times.lastFlightTime = record_->lastFlightTime;
      SaveFlightTimes(times, paths_.File("Save/TimeData"));
    }
  }
  if (tray_ != nullptr) tray_->hide();
  s_.client->Close();
}

QWidget* SkelvarWindow::Control(int id) const {
  const auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second;
}

QTreeWidgetItem* SkelvarWindow::TreeItem(int index) const {
  return index >= 0 && static_cast<size_t>(index) < treeItems_.size() ? treeItems_[static_cast<size_t>(index)]
                                                                      : nullptr;
}

void SkelvarWindow::BuildControls() {
  const struct {
    int id;
    const char* text;
    void (SkelvarWindow::*handler)();
  } buttons[] = {{kIdConfiguration, "Simulator configuration", &SkelvarWindow::OnSimulatorConfiguration},
                 {kIdStart, "Start Simulation", &SkelvarWindow::OnStartSimulation},
                 {kIdStop, "Stop Simulation", &SkelvarWindow::OnStopSimulation},
                 {kIdHardwareTest, "Hardware Test&&Set", &SkelvarWindow::OnHardwareTest},
                 {kIdModuleControl, "Moduel Control", &SkelvarWindow::OnModuleControl},
                 {kIdBreakerControl, "Circuit Breaker Control", &SkelvarWindow::OnBreakerControl},
                 {kIdAbout, "About&&Updata&&Setting", &SkelvarWindow::OnAboutSetting}};
  for (const auto& b : buttons) {
    QPushButton* button;
    // These two need CMButton because Apply() sets a mark on them from each status; the others
    // take no mark.
    if (b.id == kIdAbout || b.id == kIdHardwareTest) {
      auto* marked = new CMButton(QString::fromUtf8(b.text), this);
      (b.id == kIdAbout ? aboutButton_ : hardwareButton_) = marked;
      button = marked;
    } else {
      button = new CaptionButton(QString::fromUtf8(b.text), this);
    }
    button->setObjectName(QString::number(b.id));
    // Qt makes buttons in a dialog auto-default, which would let the Return key press one of them.
    button->setAutoDefault(false);
    button->setDefault(false);
    connect(button, &QPushButton::clicked, this, b.handler);
    controls_[b.id] = button;
  }
  // Off until the first connected pass (and the simulator, for 1005).
  for (int id : {kIdStart, kIdStop, kIdBreakerControl, kIdModuleControl}) controls_[id]->setEnabled(false);

  list_ = new QTableWidget(4, 2, this);
  list_->setObjectName(QString::number(kIdFlightList));
  list_->setHorizontalHeaderLabels({QStringLiteral("Type"), QStringLiteral("Value")});
  list_->verticalHeader()->hide();
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setShowGrid(true);
  list_->setWordWrap(false);
  // The row names are longer than half the list: they get what they need.
  list_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  list_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 2; ++col) {
      auto* item = new QTableWidgetItem(col == 0 ? QString::fromUtf8(kFlightRows[row]) : QStringLiteral("00:00:00"));
      item->setTextAlignment(Qt::AlignCenter);
      list_->setItem(row, col, item);
    }
  }
  controls_[kIdFlightList] = list_;

  auto* flightLabel = new QLabel(QStringLiteral("Flight Record Book"), this);
  flightLabel->setObjectName(QString::number(kIdFlightLabel));
  controls_[kIdFlightLabel] = flightLabel;
  auto* statusLabel = new QLabel(QStringLiteral("System Status"), this);
  statusLabel->setObjectName(QString::number(kIdStatusLabel));
  controls_[kIdStatusLabel] = statusLabel;

  tree_ = new CColorTreeCtrl(this);
  tree_->setObjectName(QString::number(kIdStatusTree));
  tree_->setHeaderHidden(true);
  // The tree keeps its width of 250. Its names are in the hardware test
  // window's 8-point text beside a narrow indentation, and a name still too
  // long for the room takes a second line: every name reads whole without
  // scrolling sideways. The vertical bar always shows (the expanded tree is
  // longer than its height), so the room for the names never changes.
  QFont treeFont = tree_->font();
  treeFont.setPointSize(8);
  tree_->setFont(treeFont);
  tree_->setIndentation(10);
  tree_->setTextElideMode(Qt::ElideNone);
  tree_->setWordWrap(true);
  tree_->header()->setSectionResizeMode(QHeaderView::Stretch);
  tree_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tree_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QPalette palette = tree_->palette();
  palette.setColor(QPalette::Text, QColor(0, 0, 255));
  tree_->setPalette(palette);
  tree_->hide();
  controls_[kIdStatusTree] = tree_;

  aboutPage_ = new CAboutUpdata(this);
  BreakerPage* da42 = nullptr;
  BreakerPage* c172 = nullptr;
  auto breakerPage = [this](int dialog, const QString& caption, BreakerPage*& page) -> QWidget* {
    if (s_.makeBreakerPage) {
      const MadePage made = s_.makeBreakerPage(dialog, *this);
      if (made.widget != nullptr && made.page != nullptr) {
        page = made.page;
        return made.widget;
      }
    }
    auto* standIn = new StandInPage(caption, QString::number(dialog), this);
    page = standIn;
    return standIn;
  };
  da42Page_ = breakerPage(181, QStringLiteral("DA42NG Circuit Breaker"), da42);
  c172Page_ = breakerPage(136, QStringLiteral("C172 Circuit Breaker"), c172);
  hardwarePage_ = new HardwareTestPage(this);
  networkPage_ = new NetworkinfoPage(this);
  configPage_ = networkPage_;
  logoStrip_ = new CSPixel(this);
  instructorPage_ = new IOS_System(s_.client, nullptr);
  // The Qt::Window flag keeps the instructor page a window of its own although this window is its
  // parent. That is why OnModuleControl() places it in screen coordinates.
  instructorPage_->setParent(this, Qt::Window);
  for (QWidget* page : {da42Page_, c172Page_, static_cast<QWidget*>(hardwarePage_),
                        static_cast<QWidget*>(configPage_)}) {
    page->resize(520, 520);
  }
  // configPage_ is this same page, so this replaces the 520 by 520 size the loop has just given
  // it.
  networkPage_->resize(660, 340);
  // A page supplied with the services takes the place of the built-in one as the target of
  // commands, while the built-in widget is still created and laid out.
  hardware_ = s_.hardware != nullptr ? s_.hardware : hardwarePage_;
  c172_ = s_.c172Breaker != nullptr ? s_.c172Breaker : c172;
  da42_ = s_.da42Breaker != nullptr ? s_.da42Breaker : da42;
}

// Brings the console up, or returns false when a service, the peer link or the interface version
// is not usable. The settings are loaded before anything reads the role, and the worker starts
// last, when all that its cycle touches exists. On failure started_ stays false, so neither
// closing nor the destructor waits for a running console.
bool SkelvarWindow::Start() {
  if (s_.client == nullptr || s_.settings == nullptr || s_.processes == nullptr || s_.clock == nullptr ||
      s_.confirmer == nullptr) {
    return false;
  }
  SettingsRecord& settings = *s_.settings;
  try {
    record_ = std::make_unique<HostStatusRecord>();
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The peer link and the files the status record starts from.
  record_->peerLink = std::move(s_.peerLink);
  if (!record_->peerLink || !record_->peerLink->InitPeerLink()) return false;
  LoadSettings(settings, paths_.File("Save/Data"));
  if (settings.networkRole() == kHostComputer) {
    FlightTimeRecord times;
    LoadFlightTimes(times, paths_.File("Save/TimeData"));
    record_->totalFlightTime = times.totalFlightTime;
    record_->lastFlightTime = times.lastFlightTime;
  }
  StartOwnPages();
  // The pass keeps working on this window's record, settings and pages, so these have to stay in
  // place for as long as the worker runs.
  pass_ = std::make_unique<StatusPass>(
      StatusPass::Deps{*s_.client, settings, *record_, *hardware_, *c172_, *da42_}, s_.hooks);
  pass_->SetMachineMode(ReadMachineMode(paths_.File("Save/PlaneMode.ini")));
  pass_->ShowStoredTimes();
  const auto rows = pass_->FlightRows();
  for (int row = 0; row < 4; ++row) list_->item(row, 1)->setText(QString::fromStdString(rows[static_cast<size_t>(row)]));

  // The status tree as the model builds it.
  for (const skelvar::TreeItem& item : pass_->Tree().Items()) {
    // A parent has to come before its children in the model's list, since its widget is looked up
    // by index here. Each widget gets the same index as its model item, and Apply() relies on that
    // to pair them.
    QTreeWidgetItem* parentItem = item.parent >= 0 ? treeItems_[static_cast<size_t>(item.parent)] : nullptr;
    auto* widgetItem = parentItem != nullptr ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(tree_);
    widgetItem->setText(0, QString::fromStdString(item.text));
    if (item.color != TreeColor::None) tree_->SetItemColor(widgetItem, ColorOf(item.color));
    treeItems_.push_back(widgetItem);
  }
  for (size_t i = 0; i < treeItems_.size(); ++i) treeItems_[i]->setExpanded(pass_->Tree().Items()[i].expanded);

  // Without a version source the value checked is 0. A refusal is shown to the user before Start()
  // gives up.
  const uint32_t version = s_.interfaceVersion ? s_.interfaceVersion() : 0;
  if (!InterfaceVersionOk(version)) {
    s_.confirmer->Tell(kVersionMessage, "error");
    return false;
  }
  for (int id : kFirmwareButtons) hardware_->SetButtonEnabled(id, false);

  // First layout: 1025 x 769, centred on the screen.
  layoutReady_ = true;
  const QRect screen = this->screen() != nullptr ? this->screen()->geometry() : QRect(0, 0, 1024, 768);
  // Half of 1024 by 768 is taken off the screen's middle: on a 1920 by 1080 screen the window goes
  // to 960 - 512 = 448 and 540 - 384 = 156.
  setGeometry(screen.width() / 2 - 512, screen.height() / 2 - 384, 1025, 769);

  PeerLinkOps* link = record_->peerLink.get();
  hostControl_ = std::make_unique<HostControl>(HostControl::Deps{
      *s_.client, *s_.processes, *s_.clock, *s_.confirmer, settings,
      [link] {
        return link->Fields().hostAddress.str();
      },
      paths_});
  // Lets a host start under way notice that the console is closing, through the flag closeEvent()
  // sets or the outside stop request.
  hostControl_->SetStopCheck([this] { return Ending(); });
  // One cycle, run by the worker: the status pass first, then the network page's own work, and the
  // snapshot of the pass is returned for display.
  worker_ = std::make_unique<StatusWorker>(
      [this] {
        std::shared_ptr<StatusSnapshot> status = pass_->Run();
        networkPage_->Cycle();
        return status;
      },
      s_.cycleMs);
  // The signal comes from another thread and this window is the receiver, so Qt queues the call
  // and Apply() runs in the window's thread. Snapshots of a type other than MainStatus are
  // ignored.
  connect(worker_.get(), &StatusWorker::snapshotReady, this, [this](const SnapshotPtr& snapshot) {
    if (const auto* status = dynamic_cast<const MainStatus*>(snapshot.get())) Apply(*status);
  });
  // Messages from worker threads (a refused peer power command) show here.
  connect(worker_.get(), &StatusWorker::notice, this, [this](const Notice& n) {
    s_.confirmer->Tell(n.text.toStdString(), n.caption.toStdString());
  });
  connect(worker_.get(), &StatusWorker::jobFinished, this, [this](const QString& name) {
    // The text has to match the name given to RunFirstJob below, or startFinished is never
    // emitted.
    if (name == QLatin1String("start by network role")) emit startFinished();
  });
  // The configuration page's initialisation, before the role table runs.
  NetworkinfoServices network;
  network.link = link;
  // Null when the link is of another class, as with PlaceholderPeerLink; the page then has only
  // the general interface in network.link.
  network.peerLink = dynamic_cast<PeerLink*>(link);
  network.settings = s_.settings;
  network.adapters = s_.adapters;
  network.confirmer = s_.confirmer;
  network.client = s_.client;
  network.clock = s_.clock;
  network.registry = s_.registry;
  network.processes = s_.processes;
  network.hostControl = hostControl_.get();
  network.worker = worker_.get();
  network.paths = paths_;
  // Sets the work time to zero before ending the flight, and both act on the same record that the
  // status pass uses.
  network.clearFlightTimes = [this] {
    record_->workTime = 0;
    pass_->EndFlight(false);
  };
  network.machineModeChanged = [this](int mode) { pass_->SetMachineMode(mode); };
  networkPage_->Attach(std::move(network));
  // From here closing must wait for the worker and the destructor must clean up fully, so the flag
  // is set before the worker is given its first job.
  started_ = true;
  // The role table blocks for seconds (host start): the window shows at
  // once, and the status passes begin once the table's work has ended.
  worker_->RunFirstJob(QStringLiteral("start by network role"),
                       [this, link] { StartByNetworkRole(*s_.settings, *link, *hostControl_); });
  worker_->Start();

  if (settings.autoStart() != 0 && settings.networkRole() != kIosComputer) setWindowState(Qt::WindowMinimized);
  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    tray_ = new QSystemTrayIcon(style()->standardIcon(QStyle::SP_ComputerIcon), this);
    tray_->setToolTip(QStringLiteral("Skelvar"));
    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("close"), this, [this] { close(); });
    tray_->setContextMenu(menu);
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
      if (reason == QSystemTrayIcon::DoubleClick) ShowAndRaise();
    });
    tray_->show();
  }
  return true;
}

void SkelvarWindow::ShowAndRaise() {
  showNormal();
  raise();
  activateWindow();
}

// May be asked from the thread of the start job, which is why ending_ is read as an atomic.
bool SkelvarWindow::Ending() const { return ending_.load() || (s_.stopRequested && s_.stopRequested()); }

bool SkelvarWindow::ClientOpen() const { return s_.client != nullptr && s_.client->IsOpen(); }

// Carries one status snapshot into the widgets. Tree texts, tree colours and flight times are
// compared first and written only when they differ, so an unchanged cycle leaves those items
// alone. The shorter of the two tree lists sets the limit, so a snapshot of another length cannot
// run past the end.
void SkelvarWindow::Apply(const MainStatus& status) {
  for (size_t i = 0; i < status.tree.size() && i < treeItems_.size(); ++i) {
    const skelvar::TreeItem& item = status.tree[i];
    QTreeWidgetItem* w = treeItems_[i];
    const QRgb color = ColorOf(item.color);
    // None never takes a colour away: an item once coloured keeps its colour until a different one
    // arrives.
    const bool colorChanged = item.color != TreeColor::None &&
                              (!tree_->HasItemColor(w) || tree_->ItemColor(w) != color);
    if (colorChanged) tree_->SetItemColor(w, color);
    const QString text = QString::fromStdString(item.text);
    if (colorChanged || w->text(0) != text) tree_->SetItemText(w, text);
  }
  tree_->setVisible(status.treeVisible);
  controls_[kIdStart]->setEnabled(status.startEnabled);
  controls_[kIdStop]->setEnabled(status.stopEnabled);
  controls_[kIdBreakerControl]->setEnabled(status.breakerEnabled);
  controls_[kIdModuleControl]->setEnabled(status.moduleEnabled);
  if (status.hideInstructorPage && instructorPage_->IsVisible()) instructorPage_->Hide();
  instructorPage_->ShowRunning(status.simulationUnpaused);
  hardwareButton_->SetMark(status.hardwareMark);
  aboutButton_->SetMark(status.aboutMark);
  aboutPage_->SetDownloadMarks(status.aboutMark);
  for (int row = 0; row < 4; ++row) {
    const QString text = QString::fromStdString(status.flightRows[static_cast<size_t>(row)]);
    if (list_->item(row, 1)->text() != text) list_->item(row, 1)->setText(text);
  }
}

void SkelvarWindow::Refuse(const char* text) { s_.confirmer->Tell(text, "Warning"); }

// The result is relative to this window, so it suits child pages only. In a window of 1025 by 769,
// a page of 660 by 340 goes to 182, 214.
void SkelvarWindow::Centre(QWidget* page) {
  page->move((width() - page->width()) / 2, (height() - page->height()) / 2);
}

// Works as a switch: a second press hides the page. The hardware test page has to be closed first,
// and that check comes before the others.
void SkelvarWindow::OnSimulatorConfiguration() {
  if (hardware_->IsVisible()) {
    Refuse("Please turn off the Hardware TEST window, and then click Network Working Group");
  } else if (configPage_->IsVisible()) {
    configPage_->Hide();
  } else {
    Centre(configPage_);
    configPage_->Show();
  }
}

// The checks run in order and only the first that fails is reported. The G1000 software matters
// only once a G1000 computer has joined. When all pass but the client is not open, the press does
// nothing.
void SkelvarWindow::OnStartSimulation() {
  const PeerLinkFields& f = record_->peerLink->Fields();
  if (f.simulatorSoftware == 0) {
    Refuse("Set Simulator software first: Host Computer >> Simulator configuration >> Simulator Software >> "
           "Software select");
  } else if (f.g1000Joined && f.g1000SoftwareKind == 0) {
    Refuse("Set Simulator software first: G1000 Computer >> Simulator configuration >> G1000 Software >> "
           "Software select");
  } else if (hardware_->IsVisible()) {
    Refuse("Please turn off the Hardware TEST window, and then click Start P3D");
  } else if (ClientOpen()) {
    s_.client->SimulatorStart();
  }
}

void SkelvarWindow::OnStopSimulation() {
  if (ClientOpen()) s_.client->SimulatorStop();
  PeerLinkOps& link = *record_->peerLink;
  const uint8_t stop = kPeerStopSimulation;
  // The peer is told to stop even when the local client is closed, and the result of the send is
  // not looked at.
  link.SendToPeer(&stop, 1, link.Fields().g1000Address.str());
}

void SkelvarWindow::OnHardwareTest() {
  // An open page is hidden before the simulator is checked, so it can be closed even while
  // Prepar3D runs; only opening it is refused.
  if (hardware_->IsVisible()) {
    hardware_->Hide();
    return;
  }
  if (ClientOpen() && s_.client->P3DRunStatus() != 0) {
    Refuse("Shut down the Prepar3D, then click on the Hardware TEST");
    return;
  }
  da42_->Hide();
  c172_->Hide();
  aboutPage_->Hide();
  const QRect frame = frameGeometry();
  hardware_->CentreOn(frame.x(), frame.y(), frame.width(), frame.height());
  hardware_->Show();
}

void SkelvarWindow::OnModuleControl() {
  if (instructorPage_->IsVisible()) {
    instructorPage_->Hide();
  } else {
    // The page is a window of its own, so the centre of this window is converted to screen
    // coordinates.
    const QPoint at = mapToGlobal(QPoint((width() - instructorPage_->width()) / 2,
                                         (height() - instructorPage_->height()) / 2));
    instructorPage_->Move(at.x(), at.y());
    instructorPage_->Show();
  }
}

void SkelvarWindow::OnBreakerControl() {
  // Hiding comes before the machine mode is read, so a page opened under one mode can still be
  // closed after the mode has changed.
  if (c172_->IsVisible()) {
    c172_->Hide();
    return;
  }
  if (da42_->IsVisible()) {
    da42_->Hide();
    return;
  }
  // Modes 0 and 1 open the C172 page and mode 3 the DA42 page. Another value, including the -1
  // used before the pass exists, opens nothing.
  const int mode = pass_ ? pass_->MachineMode() : -1;
  if (mode == 0 || mode == 1 || mode == 3) {
    aboutPage_->Hide();
    configPage_->Hide();
    hardware_->Hide();
    (mode == 3 ? da42_ : c172_)->Show();
  }
}

void SkelvarWindow::OnAboutSetting() {
  if (aboutPage_->IsVisible()) {
    aboutPage_->Hide();
    return;
  }
  da42_->Hide();
  c172_->Hide();
  hardware_->Hide();
  aboutPage_->Show();
}

void SkelvarWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (layoutReady_) LayoutControls();
}

// Places the controls from the window's current size; b is a gap that grows by one pixel for each
// 800 of width. At 1025 by 769, b is 1, Start sits at x 303 and Stop at 404. The tree runs from y
// 153 for 269 pixels and ends at 422, above the flight label at 446 and the list at 461.
void SkelvarWindow::LayoutControls() {
  const int w = width();
  const int h = height();
  const int b = w / 800;
  auto place = [&](int id, int x, int y, int cw, int ch) { controls_[id]->setGeometry(x, y, cw, ch); };
  place(kIdConfiguration, b, 5, 150, 50);
  place(kIdStart, 3 * b + 300, 5, 100, 50);
  place(kIdStop, 4 * b + 400, 5, 100, 50);
  place(kIdHardwareTest, b, 55, 150, 50);
  place(kIdModuleControl, 2 * b + 150, 55, 150, 50);
  place(kIdBreakerControl, 3 * b + 300, 55, 150, 50);
  place(kIdAbout, 4 * b + 450, 55, 150, 50);
  place(kIdFlightList, static_cast<int>(w * 0.002), static_cast<int>(h * 0.6), 250, static_cast<int>(h * 0.39));
  place(kIdFlightLabel, static_cast<int>(w * 0.01), static_cast<int>(h * 0.58), 150, 15);
  place(kIdStatusLabel, static_cast<int>(w * 0.01), static_cast<int>(h * 0.18), 150, 15);
  place(kIdStatusTree, static_cast<int>(w * 0.002), static_cast<int>(h * 0.2), 250, static_cast<int>(h * 0.35));
  logoStrip_->setGeometry(w - 400, 10, 400, 130);
  // The three pages share one area to the right of the 250 wide lists, which is why the handlers
  // hide the others before showing one.
  for (QWidget* page : {static_cast<QWidget*>(aboutPage_), da42Page_, c172Page_}) {
    page->setGeometry(255, static_cast<int>(h * 0.2), w - 262, static_cast<int>(h * 0.79));
  }
}

bool SkelvarWindow::eventFilter(QObject* watched, QEvent* event) {
  // A press on the window comes to the front, as a window manager brings a
  // clicked window forward. Where none runs, the hardware test window,
  // centred over this one, covers "Hardware Test&&Set", the only way to
  // close it there: a press on what shows of this window uncovers it.
  if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this) {
    raise();
    // The window's own pages that are windows of their own (the instructor
    // page) stay over it, as a window manager keeps them.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (w->isWindow() && w->isVisible()) w->raise();
    }
  }
  return QDialog::eventFilter(watched, event);
}

void SkelvarWindow::keyPressEvent(QKeyEvent* event) {
  // Return and Escape never close the console or act in its pages.
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      event->accept();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

void SkelvarWindow::reject() {
  // The dialog's own cancel paths go through the close sequence.
  close();
}

void SkelvarWindow::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Minimised, the console lives on in the notification area; without one
  // it stays minimised, reachable from the task bar.
  if (event->type() == QEvent::WindowStateChange && isMinimized() && tray_ != nullptr) {
    // Hiding is put off until the event loop runs again, so the state change is fully handled
    // before the window disappears.
    QTimer::singleShot(0, this, [this] { hide(); });
  }
}

// Runs twice for a started console. The first pass ignores the event and leaves the waiting to a
// thread, so the window keeps responding; that thread queues a second close, which finds
// closeRequested_ set, accepts, and emits ended. A console that was never started closes on the
// first pass.
void SkelvarWindow::closeEvent(QCloseEvent* event) {
  // A start still under way (the host being started) gives up now.
  ending_ = true;
  if (started_ && !closeRequested_) {
    // The first request lets the status cycle end (a paused one first
    // resumes); its end closes the window again.
    closeRequested_ = true;
    event->ignore();
    QPointer<SkelvarWindow> self(this);
    closer_ = std::thread([this, self] {
      while (worker_->Paused()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      worker_->Stop();
      // Queued, because widgets may only be used in the window's own thread; the guarded pointer
      // covers a window already gone when the call is delivered.
      QMetaObject::invokeMethod(this, [self] {
        if (self) self->close();
      }, Qt::QueuedConnection);
    });
    return;
  }
  closeRequested_ = true;
  event->accept();
  hide();
  emit ended();
}

ConsoleInstance::ConsoleInstance(QObject* parent) : QObject(parent) {}
ConsoleInstance::~ConsoleInstance() = default;

// False means the lock was not obtained. A failed listen is only reported and still returns true:
// this console runs on, but another one's AskFirstToShow() cannot reach it.
bool ConsoleInstance::Acquire() {
  plat::EnsureRuntimeDir();
  if (lock_.Acquire(kConsoleInstanceName) != plat::SingleInstanceLock::Result::Acquired) return false;
  // The lock is ours, so a socket file left there is a dead console's.
  const QString path = QString::fromStdString(ConsoleShowSocketPath());
  QLocalServer::removeServer(path);
  server_ = new QLocalServer(this);
  // Has to be set before listen(), which applies it when it creates the socket; it limits access
  // to the same user.
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, [this] {
    // One signal may stand for several waiting connections, so all are taken. Connecting is itself
    // the request: what the other side writes is not read.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      socket->deleteLater();
      emit showRequested();
    }
  });
  if (!server_->listen(path)) {
    std::fprintf(stderr, "Skelvar: cannot listen on %s: %s\n", qPrintable(path), qPrintable(server_->errorString()));
  }
  return true;
}

// Tries at least once, even with a wait of 0. With waitMs 300 the count goes 0, 100, 200, 300,
// giving four tries. Each may wait up to 100 ms for the connection and then sleeps 100 ms more, so
// the real time can be about twice the number given. A stop request ends the tries with false.
bool ConsoleInstance::AskFirstToShow(int waitMs) {
  const QString path = QString::fromStdString(ConsoleShowSocketPath());
  for (int waited = 0; waited <= waitMs && !platqt::StopRequested(); waited += 100) {
    QLocalSocket socket;
    socket.connectToServer(path);
    if (socket.waitForConnected(100)) {
      socket.write("show\n");
      socket.waitForBytesWritten(1000);
      socket.disconnectFromServer();
      return true;
    }
    QThread::msleep(100);
  }
  return false;
}

bool DesktopUrlOpener::Open(const std::string& url) {
  return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

// Starts from the program's own folder and lets --folder replace it, in either form; when given
// more than once, the last one counts. A missing or empty value returns false, and other arguments
// are passed over.
bool ParseConsoleFolder(int argc, char** argv, ConsolePaths& paths) {
  paths = ConsolePaths::OfThisProgram();
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--folder") == 0) {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') return false;
      paths = ConsolePaths::At(argv[++i]);
    } else if (std::strncmp(argv[i], "--folder=", 9) == 0) {
      if (argv[i][9] == '\0') return false;
      // The prefix "--folder=" is 9 characters long, so the value begins at index 9.
      paths = ConsolePaths::At(argv[i] + 9);
    }
  }
  return true;
}

}  // namespace skelvar
