#include "ios/station.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include "consolecontrols/buttons.h"
#include "consolecontrols/color_tree.h"
#include "consolecontrols/qt_confirmer.h"
#include "ios/controls.h"
#include "skelvar/ports.h"

namespace ios {

namespace {

// The tree's colours (the COLORREFs 0xFF0000, 0x0000FF and 0x00FF00).
constexpr QRgb kRootBlue = 0xFF0000FFu;
constexpr QRgb kHostRed = 0xFFFF0000u;
constexpr QRgb kHostGreen = 0xFF00FF00u;

constexpr int kHostButtons[] = {1020, 1021, 1022, 1023, 1024, 1025};

}  // namespace

CIOSDlg::CIOSDlg(std::string listPath, skelvar::Confirmer* confirmer, QWidget* parent)
    : QDialog(parent), listPath_(std::move(listPath)), confirmer_(confirmer) {
  setObjectName(QStringLiteral("IDD_102"));
  setWindowTitle(QStringLiteral("IOS"));
  // An application window without a minimise box.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  QStyle* s = style();
  windowIcon_ = s->standardIcon(QStyle::SP_ComputerIcon);
  playIcon_ = s->standardIcon(QStyle::SP_MediaPlay);
  pauseIcon_ = s->standardIcon(QStyle::SP_MediaPause);
  resetIcon_ = s->standardIcon(QStyle::SP_MediaSkipBackward);
  restartIcon_ = s->standardIcon(QStyle::SP_BrowserReload);
  shutdownIcon_ = s->standardIcon(QStyle::SP_BrowserStop);
  monitor_ = std::make_unique<HostMonitor>(hostMap_, hostMapLock_, [this] {
    QMetaObject::invokeMethod(this, [this] { ApplySnapshot(); }, Qt::QueuedConnection);
  });
  BuildControls();
}

CIOSDlg::~CIOSDlg() { Shutdown(); }

QPushButton* CIOSDlg::AddButton(int id, const QString& text, const QIcon& icon) {
  QPushButton* b = id == 1022 ? new PLAYCButton(this) : new QPushButton(this);
  b->setText(text);
  b->setObjectName(QStringLiteral("IDC_%1").arg(id));
  if (!icon.isNull()) b->setIcon(icon);
  // Enter ends the window as the dialog's default OK; Space presses the
  // focused button.
  b->setAutoDefault(false);
  b->setMinimumHeight(30);
  buttons_[id] = b;
  return b;
}

QPushButton* CIOSDlg::Button(int id) const {
  const auto it = buttons_.find(id);
  return it == buttons_.end() ? nullptr : it->second;
}

void CIOSDlg::BuildControls() {
  auto* top = new QHBoxLayout(this);
  // The window keeps the size its controls need: it is not resized.
  top->setSizeConstraint(QLayout::SetFixedSize);
  top->setContentsMargins(12, 12, 12, 12);
  top->setSpacing(12);

  auto* left = new QVBoxLayout;
  left->addWidget(AddButton(1000, QStringLiteral("Simulator Configuration")));
  tree_ = new CColorTreeCtrl(this);
  tree_->setObjectName(QStringLiteral("IDC_1015"));
  tree_->setRootIsDecorated(true);
  tree_->setMinimumSize(260, 300);
  left->addWidget(tree_, 1);
  top->addLayout(left, 1);

  auto* right = new QVBoxLayout;
  right->setSpacing(8);
  right->addWidget(AddButton(1016, QStringLiteral("Start  All Simulation")));
  right->addWidget(AddButton(1017, QStringLiteral("Stop All Simulation")));
  auto* allGrid = new QGridLayout;
  allGrid->setSpacing(8);
  allGrid->addWidget(AddButton(1028, QStringLiteral("RELEASE ALL"), playIcon_), 0, 0);
  allGrid->addWidget(AddButton(1029, QStringLiteral("PAUSE ALL"), pauseIcon_), 0, 1);
  allGrid->addWidget(AddButton(1030, QStringLiteral("RESET ALL"), resetIcon_), 1, 0, 1, 2);
  allGrid->addWidget(AddButton(1026, QStringLiteral("Shutdown"), shutdownIcon_), 2, 0);
  allGrid->addWidget(AddButton(1027, QStringLiteral("ReStart"), restartIcon_), 2, 1);
  right->addLayout(allGrid);
  right->addSpacing(10);

  selector_ = new HostSelector(this);
  selector_->setObjectName(QStringLiteral("IDC_1018"));
  right->addWidget(selector_);
  auto* group = new QGroupBox(QStringLiteral("Now Host Control"), this);
  group->setObjectName(QStringLiteral("IDC_1019"));
  auto* hostGrid = new QGridLayout(group);
  hostGrid->setSpacing(8);
  hostGrid->addWidget(AddButton(1020, QStringLiteral("Start Simulation")), 0, 0);
  hostGrid->addWidget(AddButton(1021, QStringLiteral("Stop Simulation")), 0, 1);
  hostGrid->addWidget(AddButton(1022, QString()), 1, 0);
  hostGrid->addWidget(AddButton(1023, QStringLiteral("RESET"), resetIcon_), 1, 1);
  hostGrid->addWidget(AddButton(1024, QStringLiteral("Shutdown"), shutdownIcon_), 2, 0);
  hostGrid->addWidget(AddButton(1025, QStringLiteral("ReStart"), restartIcon_), 2, 1);
  right->addWidget(group);
  right->addStretch(1);
  top->addLayout(right);
  pauseButton_ = static_cast<PLAYCButton*>(buttons_[1022]);

  const std::pair<int, void (CIOSDlg::*)()> handlers[] = {
      {1000, &CIOSDlg::OnBnClickedSimulatorConfiguration},
      {1016, &CIOSDlg::OnBnClickedStartAll},
      {1017, &CIOSDlg::OnBnClickedStopAll},
      {1028, &CIOSDlg::OnBnClickedReleaseAll},
      {1029, &CIOSDlg::OnBnClickedPauseAll},
      {1030, &CIOSDlg::OnBnClickedResetAll},
      {1026, &CIOSDlg::OnBnClickedShutdownAll},
      {1027, &CIOSDlg::OnBnClickedRestartAll},
      {1020, &CIOSDlg::OnBnClickedStart},
      {1021, &CIOSDlg::OnBnClickedStop},
      {1022, &CIOSDlg::OnBnClickedPause},
      {1023, &CIOSDlg::OnBnClickedReset},
      {1024, &CIOSDlg::OnBnClickedShutdown},
      {1025, &CIOSDlg::OnBnClickedRestart},
  };
  for (const auto& [id, handler] : handlers) connect(buttons_[id], &QPushButton::clicked, this, handler);
  connect(selector_, &QComboBox::currentIndexChanged, this, [this] { SelectionChanged(); });
}

int CIOSDlg::OnInitDialog() {
  setWindowIcon(windowIcon_);
  pauseButton_->setIcon(pauseIcon_);
  pauseButton_->setText(QStringLiteral("PAUSE"));
  pauseButtonShowsPause_ = 1;

  treeRoot_ = new QTreeWidgetItem(tree_, QStringList{QStringLiteral("Host Computer")});
  tree_->SetItemColor(treeRoot_, kRootBlue);

  // The whole file is checked before any host is added.
  const HostListTokens tokens = ReadHostListTokens(listPath_);
  if (tokens.status == ReadStatus::Unreadable) {
    Ask(nullptr, QStringLiteral("%1 cannot be read").arg(QString::fromLatin1(kHostListFile)), QStringLiteral("error"),
        skelvar::MessageButtons::Ok);
    return exitCode_ = 1;
  }
  const StartPairs start = PairsForStart(tokens);
  if (start.error) {
    Ask(nullptr, *start.error, QStringLiteral("error"), skelvar::MessageButtons::Ok);
    return exitCode_ = 1;
  }
  // A name listed twice: the later pair is the host.
  std::vector<HostPair> pairs;
  for (std::size_t i = 0; i < start.pairs.size(); ++i) {
    bool later = false;
    for (std::size_t k = i + 1; k < start.pairs.size() && !later; ++k) later = start.pairs[k].name == start.pairs[i].name;
    if (!later) pairs.push_back(start.pairs[i]);
  }
  // Connections first: an address the library refuses ends the start
  // before anything is shown.
  std::vector<HostEntry> entries(pairs.size());
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const int r = OpenConnection(pairs[i].ip, entries[i]);
    if (r == 0) continue;
    const QString text = r == 87 ? BadPairMessage(pairs[i].name, pairs[i].ip, QStringLiteral("the address is not valid"))
                                 : QStringLiteral("HLMK_Open Error(%1),exit now!").arg(r);
    for (std::size_t k = 0; k < i; ++k) hostMap_.emplace(pairs[k].name, std::move(entries[k]));
    Shutdown();
    Ask(nullptr, text, QStringLiteral("error"), skelvar::MessageButtons::Ok);
    return exitCode_ = 1;
  }
  for (std::size_t i = 0; i < pairs.size(); ++i) AddToStation(pairs[i].name, std::move(entries[i]));

  treeRoot_->setExpanded(true);
  if (selector_->currentIndex() < 0 && selector_->count() > 0) selector_->setCurrentIndex(0);
  SelectionChanged();
  monitor_->Start();
  return 0;
}

int CIOSDlg::OpenConnection(const QString& ip, HostEntry& entry) {
  entry.ip = ip;
  entry.connectionEvent = std::make_unique<plat::Event>(false, false);
  const std::string address = ip.toStdString();
  const int r = HLMK_Open(&entry.connection, address.c_str(), skelvar::NetworkHostPort(), entry.connectionEvent.get());
  if (r != 0) {
    entry.connection = nullptr;
    entry.connectionEvent.reset();
  }
  return r;
}

void CIOSDlg::AddToStation(const QString& name, HostEntry entry) {
  const QString text = DisplayText(name, entry.ip);
  entry.treeItem = new QTreeWidgetItem(treeRoot_, QStringList{text});
  tree_->SetItemColor(entry.treeItem, kHostRed);
  selector_->AddEntry(text);
  std::lock_guard<std::mutex> hold(hostMapLock_);
  hostMap_[name] = std::move(entry);
}

std::vector<HostPair> CIOSDlg::Pairs() const {
  std::vector<HostPair> pairs;
  for (const auto& [name, entry] : hostMap_) pairs.push_back({name, entry.ip});
  return pairs;
}

void CIOSDlg::SaveList() {
  std::string why;
  if (SaveHostList(listPath_, Pairs(), &why)) return;
  Ask(this,
      QStringLiteral("Cannot save %1: %2").arg(QString::fromLatin1(kHostListFile), QString::fromStdString(why)),
      QStringLiteral("Warning"), skelvar::MessageButtons::Ok);
}

JoinResult CIOSDlg::JoinHostFinish(QString& name, const QString& ip, CSimulatorConfiguration* list) {
  name = HostNameFromEntry(name);
  if (const auto problem = NameProblem(name)) {
    Ask(nullptr, *problem, QStringLiteral("error"), skelvar::MessageButtons::Ok);
    return JoinResult::Refused;
  }
  if (hostMap_.count(name) != 0) {
    Ask(nullptr, QStringLiteral("Host Name conflict"), QStringLiteral("error"), skelvar::MessageButtons::Ok);
    return JoinResult::Refused;
  }
  if (ip == QLatin1String("0.0.0.0")) {
    Ask(nullptr, QStringLiteral("Cannot is IP 0.0.0.0"), QStringLiteral("error"), skelvar::MessageButtons::Ok);
    return JoinResult::Refused;
  }
  // The connection is opened before anything is shown, so an address the
  // library refuses leaves the station as it was.
  HostEntry entry;
  const int r = OpenConnection(ip, entry);
  if (r == 87) {
    Ask(nullptr, QStringLiteral("HLMK_Open Error(%1)").arg(r), QStringLiteral("error"), skelvar::MessageButtons::Ok);
    return JoinResult::Refused;
  }
  if (r != 0) {
    Fatal(QStringLiteral("HLMK_Open Error(%1),exit now!").arg(r));
    return JoinResult::Fatal;
  }
  if (list != nullptr) list->InsertRow(name, ip);
  AddToStation(name, std::move(entry));
  if (selector_->currentIndex() < 0 && selector_->count() > 0) selector_->setCurrentIndex(0);
  treeRoot_->setExpanded(true);
  SelectionChanged();
  SaveList();
  return JoinResult::Added;
}

bool CIOSDlg::DeleteHost(const QString& name) {
  const auto it = hostMap_.find(name);
  if (it == hostMap_.end()) {
    SaveList();
    return false;
  }
  HostEntry entry;
  {
    std::lock_guard<std::mutex> hold(hostMapLock_);
    entry = std::move(it->second);
    hostMap_.erase(it);
  }
  // Out of the map and outside the lock: the monitor no longer sees it.
  if (entry.connectionEvent) {
    HLMK_Close(&entry.connection);
    entry.connectionEvent.reset();
  }
  delete entry.treeItem;
  selector_->RemoveEntry(DisplayText(name, entry.ip));
  SelectionChanged();
  SaveList();
  return true;
}

skelvar::MessageAnswer CIOSDlg::Ask(QWidget* owner, const QString& text, const QString& caption,
                                    skelvar::MessageButtons buttons) {
  if (confirmer_ != nullptr) return confirmer_->Ask(text.toStdString(), caption.toStdString(), buttons);
  QtConfirmer boxes(owner);
  return boxes.Ask(text.toStdString(), caption.toStdString(), buttons);
}

void CIOSDlg::Fatal(const QString& text) {
  Ask(nullptr, text, QStringLiteral("error"), skelvar::MessageButtons::Ok);
  exitCode_ = 1;
  done(QDialog::Rejected);
}

void CIOSDlg::done(int result) {
  ended_ = true;
  Shutdown();
  QDialog::done(result);
}

void CIOSDlg::keyPressEvent(QKeyEvent* event) {
  // Enter is the dialog's default OK: it ends the window. Escape (Cancel)
  // is QDialog's own.
  if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      accept();
      return;
    }
  }
  QDialog::keyPressEvent(event);
}

void CIOSDlg::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  monitor_->Stop();
  // Every connection at once: a close can wait for a connect attempt in
  // progress, and hosts that do not answer should not add up.
  std::vector<std::thread> closing;
  {
    std::lock_guard<std::mutex> hold(hostMapLock_);
    for (auto& [name, entry] : hostMap_) {
      if (!entry.connectionEvent) continue;
      ControlClient** handle = &entry.connection;
      try {
        closing.emplace_back([handle] { HLMK_Close(handle); });
      } catch (const std::system_error&) {
        HLMK_Close(handle);
      }
    }
  }
  for (std::thread& t : closing) t.join();
  std::lock_guard<std::mutex> hold(hostMapLock_);
  for (auto& [name, entry] : hostMap_) entry.connectionEvent.reset();
}

void CIOSDlg::SelectionChanged() {
  const int index = selector_->currentIndex();
  monitor_->SetSelected(index < 0 ? std::nullopt : std::optional<QString>(HostNameFromEntry(selector_->itemText(index))));
}

ControlClient* CIOSDlg::SelectedConnection() const {
  const int index = selector_->currentIndex();
  if (index < 0) return nullptr;
  const auto it = hostMap_.find(HostNameFromEntry(selector_->itemText(index)));
  return it == hostMap_.end() ? nullptr : it->second.connection;
}

void CIOSDlg::ApplySnapshot() {
  std::optional<MonitorSnapshot> snap = monitor_->Take();
  if (!snap || shutDown_) return;
  ++snapshots_;
  bool recolored = false;
  for (const MonitorSnapshot::Host& h : snap->hosts) {
    const auto it = hostMap_.find(h.name);
    if (it == hostMap_.end() || it->second.connection != h.connection) continue;
    const uint8_t connected = h.connected ? 1 : 0;
    if (connected == it->second.connected) continue;
    it->second.connected = connected;
    tree_->SetItemColor(it->second.treeItem, connected ? kHostGreen : kHostRed);
    recolored = true;
  }
  if (recolored) tree_->viewport()->update();

  if (snap->selectedFound) {
    if (snap->selectedPaused && pauseButtonShowsPause_ == 1) {
      pauseButton_->setIcon(playIcon_);
      pauseButton_->setText(QStringLiteral("PLAY"));
      pauseButtonShowsPause_ = 0;
    } else if (!snap->selectedPaused && pauseButtonShowsPause_ == 0) {
      pauseButton_->setIcon(pauseIcon_);
      pauseButton_->setText(QStringLiteral("PAUSE"));
      pauseButtonShowsPause_ = 1;
    }
  }
  const bool enable = snap->selectedFound && snap->selectedConnected;
  for (int id : kHostButtons) {
    if (buttons_[id]->isEnabled() != enable) buttons_[id]->setEnabled(enable);
  }
}

void CIOSDlg::ForEachHost(int (*command)(ControlClient*)) {
  for (auto& [name, entry] : hostMap_) {
    if (entry.connection != nullptr) command(entry.connection);
  }
}

bool CIOSDlg::Confirm(const QString& text) {
  return Ask(this, text, QStringLiteral("Warning"), skelvar::MessageButtons::YesNo) == skelvar::MessageAnswer::Yes;
}

void CIOSDlg::OnBnClickedSimulatorConfiguration() {
  CSimulatorConfiguration dialog(this);
  dialog.exec();
}

void CIOSDlg::OnBnClickedStartAll() { ForEachHost(&HLMK_SimulatorStart); }
void CIOSDlg::OnBnClickedStopAll() { ForEachHost(&HLMK_SimulatorStop); }
void CIOSDlg::OnBnClickedReleaseAll() { ForEachHost([](ControlClient* c) { return HLMK_SetP3DPauseStatus(c, 0); }); }
void CIOSDlg::OnBnClickedPauseAll() { ForEachHost([](ControlClient* c) { return HLMK_SetP3DPauseStatus(c, 1); }); }
void CIOSDlg::OnBnClickedResetAll() { ForEachHost(&HLMK_SetP3DReload); }

void CIOSDlg::OnBnClickedShutdownAll() {
  if (Confirm(QStringLiteral("Shut down the ALL Host&G1000 computer"))) ForEachHost(&HLMK_SetSimulatorShutdown);
}

void CIOSDlg::OnBnClickedRestartAll() {
  if (Confirm(QStringLiteral("Restart the ALL Host&G1000 computer"))) ForEachHost(&HLMK_SetSimulatorRestart);
}

void CIOSDlg::OnBnClickedStart() {
  if (ControlClient* c = SelectedConnection()) HLMK_SimulatorStart(c);
}

void CIOSDlg::OnBnClickedStop() {
  if (ControlClient* c = SelectedConnection()) HLMK_SimulatorStop(c);
}

void CIOSDlg::OnBnClickedPause() {
  if (ControlClient* c = SelectedConnection()) HLMK_SetP3DPauseStatus(c, HLMK_GetP3DPauseStatus(c) == 0 ? 1 : 0);
}

void CIOSDlg::OnBnClickedReset() {
  if (ControlClient* c = SelectedConnection()) HLMK_SetP3DReload(c);
}

void CIOSDlg::OnBnClickedShutdown() {
  if (!Confirm(QStringLiteral("Shut down the Host&G1000 computer"))) return;
  if (ControlClient* c = SelectedConnection()) HLMK_SetSimulatorShutdown(c);
}

void CIOSDlg::OnBnClickedRestart() {
  if (!Confirm(QStringLiteral("Restart the Host&G1000 computer"))) return;
  if (ControlClient* c = SelectedConnection()) HLMK_SetSimulatorRestart(c);
}

}  // namespace ios
