/*
 * Drives the station window: it shows the hosts in a tree and a selector and passes button presses
 * to StationModel, which holds the connections and the list file. OnInitDialog loads the list,
 * shows the hosts, picks a selection and only then starts the monitor. After that, monitor results
 * arrive as queued ApplySnapshot calls, which recolour the tree and set the buttons of the
 * selected host. Joins and deletes go to the model first and are copied into the widgets
 * afterwards, with treeItems_ leading from a host's name to its tree row. Ending the dialog goes
 * through done(), which shuts the model down first.
 */
#include "ios/station.h"

#include <QAbstractItemView>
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
#include "skelvar/host_client.h"
#include "skelvar/helmark_client.h"

namespace ios {

namespace {

// The tree's colours (the COLORREFs 0xFF0000, 0x0000FF and 0x00FF00).
constexpr QRgb kRootBlue = 0xFF0000FFu;
// The colour of a host when it is listed and whenever a snapshot reports it as not connected.
constexpr QRgb kHostRed = 0xFFFF0000u;
constexpr QRgb kHostGreen = 0xFF00FF00u;

// The buttons that act on the selected host alone. ApplySnapshot enables and disables them
// together.
constexpr int kHostButtons[] = {1020, 1021, 1022, 1023, 1024, 1025};

}  // namespace

CIOSDlg::CIOSDlg(std::string listPath, skelvar::Confirmer* confirmer, QWidget* parent)
    : QDialog(parent),
      confirmer_(confirmer),
      model_(StationModel::Deps{std::move(listPath), [] { return std::make_unique<skelvar::HelmarkClient>(); },
                                [this] {
                                  // The queued call runs ApplySnapshot from the event loop of the
                                  // window's own thread, whichever thread reports the snapshot, so
                                  // the widgets and treeItems_ need no lock. Qt drops a call still
                                  // waiting when the window is destroyed.
                                  QMetaObject::invokeMethod(this, [this] { ApplySnapshot(); }, Qt::QueuedConnection);
                                }}) {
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
  BuildControls();
}

// Does nothing if done() already shut the model down. For a window destroyed without being ended,
// it stops the monitor while the members its callback reaches through this still exist.
CIOSDlg::~CIOSDlg() { model_.Shutdown(); }

// Creates a button and records it in buttons_, where BuildControls, ApplySnapshot and Button look
// it up by id. Id 1022 has to be a PLAYCButton because BuildControls casts it to that type.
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

// Looks up with find rather than operator[], so an unknown id gives null and leaves no empty entry
// in buttons_.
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
  // A long host text is painted cut in the middle (name start, ellipsis,
  // its end and the address), whole in its tooltip; the tree does not widen.
  tree_->setTextElideMode(Qt::ElideMiddle);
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
  // Each id in the table must have been through AddButton by now, since operator[] would insert a
  // null pointer for a missing one.
  for (const auto& [id, handler] : handlers) connect(buttons_[id], &QPushButton::clicked, this, handler);
  // The hosts' whole texts, within the screen however long.
  ScreenTips::Install({tree_->viewport(), selector_, selector_->view()->viewport()});
  // The index the signal carries is dropped, because SelectionChanged reads the selector itself.
  connect(selector_, &QComboBox::currentIndexChanged, this, [this] { SelectionChanged(); });
}

// Returns 0 when the window is ready, or 1, also kept in exitCode_, after a message box about a
// list that could not be loaded. In that case the tree holds only its root and the monitor is not
// started.
int CIOSDlg::OnInitDialog() {
  setWindowIcon(windowIcon_);
  pauseButton_->setIcon(pauseIcon_);
  pauseButton_->setText(QStringLiteral("PAUSE"));
  // 1 while the button reads PAUSE, 0 while it reads PLAY. It has to change together with the icon
  // and text, because ApplySnapshot compares against it to decide whether to repaint the button.
  pauseButtonShowsPause_ = 1;

  treeRoot_ = new QTreeWidgetItem(tree_, QStringList{QStringLiteral("Host Computer")});
  tree_->SetItemColor(treeRoot_, kRootBlue);

  // The whole file is checked and every connection opened before any host
  // is shown.
  const StationModel::Load load = model_.LoadHostList();
  if (load.error) {
    Ask(nullptr, QString::fromStdString(*load.error), QStringLiteral("error"), skelvar::MessageButtons::Ok);
    return exitCode_ = 1;
  }
  for (const HostPair& host : load.hosts) ShowHost(host.name, host.ip);

  treeRoot_->setExpanded(true);
  if (selector_->currentIndex() < 0 && selector_->count() > 0) selector_->setCurrentIndex(0);
  // Called directly as well, so that the model also learns of an empty selection, for which the
  // selector sends no signal.
  SelectionChanged();
  // Started last, so that the first snapshot finds the tree rows and the selection in place.
  model_.StartMonitor();
  return 0;
}

// Adds one host to the tree, to treeItems_ and to the selector, with the same text in both
// widgets. The tree root owns the item. The model reports only changes of connection, so the red
// set here stays until the first one.
void CIOSDlg::ShowHost(const std::u16string& name, const std::u16string& ip) {
  const QString text = ToQString(DisplayText(name, ip));
  auto* item = new QTreeWidgetItem(treeRoot_, QStringList{text});
  item->setToolTip(0, text);
  tree_->SetItemColor(item, kHostRed);
  treeItems_[name] = item;
  selector_->AddEntry(text);
}

void CIOSDlg::WarnUnsaved(const std::optional<std::string>& warning) {
  if (warning) Ask(this, QString::fromStdString(*warning), QStringLiteral("Warning"), skelvar::MessageButtons::Ok);
}

// Joins a host through the model and shows it only if it was added. The name is also an output: it
// comes back cut at its colon even when the join is refused, so "Sim1:extra" returns as "Sim1". A
// refusal leaves the window as it was, while a fatal result ends it. The list may be null.
JoinResult CIOSDlg::JoinHostFinish(QString& name, const QString& ip, CSimulatorConfiguration* list) {
  const StationModel::Join join = model_.JoinHost(ToWide(name), ToWide(ip));
  name = ToQString(join.name);
  if (join.result == JoinResult::Fatal) {
    Fatal(QString::fromStdString(join.error.value_or("")));
    return join.result;
  }
  if (join.result == JoinResult::Refused) {
    Ask(nullptr, QString::fromStdString(join.error.value_or("")), QStringLiteral("error"), skelvar::MessageButtons::Ok);
    return join.result;
  }
  if (list != nullptr) list->ShowJoined(name, ip);
  ShowHost(join.name, ToWide(ip));
  // The first host joined to an empty station becomes the selected one; a later join leaves the
  // selection alone. After joining B and then A, B is still selected.
  if (selector_->currentIndex() < 0 && selector_->count() > 0) selector_->setCurrentIndex(0);
  treeRoot_->setExpanded(true);
  SelectionChanged();
  // Comes last because a failed save does not undo the join: the host stays listed and connected,
  // and only the file lacks it.
  WarnUnsaved(join.saveWarning);
  return join.result;
}

bool CIOSDlg::DeleteHost(const QString& name) {
  const std::u16string wide = ToWide(name);
  return ShowDeleted(wide, model_.DeleteHost(wide));
}

// Takes the address too, because a host and the address-less last name of the file can share one
// name and still be two rows. The result is true only if a host was removed, so it is false for
// the address-less row even though that row is gone from the file.
bool CIOSDlg::DeleteRow(const QString& name, const QString& ip) {
  const std::u16string wide = ToWide(name);
  return ShowDeleted(wide, model_.DeleteRow({wide, ToWide(ip)}));
}

bool CIOSDlg::ShowDeleted(const std::u16string& name, const StationModel::Delete& removed) {
  if (removed.found) {
    const auto item = treeItems_.find(name);
    if (item != treeItems_.end()) {
      // Deleting the item also takes it out of the tree. The map entry must go with it, or a later
      // snapshot would colour a freed item.
      delete item->second;
      treeItems_.erase(item);
    }
    // The selector removes by exact text, so the text is built again from the name and the removed
    // address, just as ShowHost built it.
    selector_->RemoveEntry(ToQString(DisplayText(name, removed.ip)));
    SelectionChanged();
  }
  // Outside the block above, because the model also saves, and can fail to, when no host was
  // found.
  WarnUnsaved(removed.saveWarning);
  return removed.found;
}

// Puts a question to the confirmer given at construction, or to a message box if there was none.
// The owner matters only for the message box.
skelvar::MessageAnswer CIOSDlg::Ask(QWidget* owner, const QString& text, const QString& caption,
                                    skelvar::MessageButtons buttons) {
  if (confirmer_ != nullptr) return confirmer_->Ask(text.toStdString(), caption.toStdString(), buttons);
  QtConfirmer boxes(owner);
  return boxes.Ask(text.toStdString(), caption.toStdString(), buttons);
}

void CIOSDlg::Fatal(const QString& text) {
  Ask(nullptr, text, QStringLiteral("error"), skelvar::MessageButtons::Ok);
  // Set before done(), so that the exit code is already right when the dialog ends.
  exitCode_ = 1;
  done(QDialog::Rejected);
}

// QDialog's accept() and reject() both arrive here, so Enter, Escape and Fatal share this path.
// Shutdown returns once the connections' Close calls have finished, and a second call has no
// effect.
void CIOSDlg::done(int result) {
  ended_ = true;
  model_.Shutdown();
  QDialog::done(result);
}

void CIOSDlg::keyPressEvent(QKeyEvent* event) {
  // Enter is the dialog's default OK: it ends the window. Escape (Cancel)
  // is QDialog's own.
  if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
    // Enter on the number pad arrives with KeypadModifier set, which is why that modifier is let
    // through as well. Enter with any other modifier goes to QDialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      accept();
      return;
    }
  }
  QDialog::keyPressEvent(event);
}

std::optional<std::u16string> CIOSDlg::SelectedName() const {
  const int index = selector_->currentIndex();
  if (index < 0) return std::nullopt;
  return HostNameFromEntry(ToWide(selector_->itemText(index)));
}

void CIOSDlg::SelectionChanged() { model_.SetSelected(SelectedName()); }

// Applies the latest monitor result to the widgets. There may be none to take, for instance when
// the model was shut down while this call was queued.
void CIOSDlg::ApplySnapshot() {
  const std::optional<StationModel::Shown> shown = model_.TakeSnapshot();
  if (!shown) return;
  ++snapshots_;
  bool recolored = false;
  for (const auto& [name, connected] : shown->recolored) {
    const auto item = treeItems_.find(name);
    // The model knows the host but the tree has no row for it, so there is nothing to colour.
    if (item == treeItems_.end()) continue;
    tree_->SetItemColor(item->second, connected ? kHostGreen : kHostRed);
    recolored = true;
  }
  if (recolored) tree_->viewport()->update();

  if (shown->selectedFound) {
    // The face changes only when the paused state differs from what the button shows, not on each
    // pass. If the selected host was not found, the button keeps its last face.
    if (shown->selectedPaused && pauseButtonShowsPause_ == 1) {
      pauseButton_->setIcon(playIcon_);
      pauseButton_->setText(QStringLiteral("PLAY"));
      pauseButtonShowsPause_ = 0;
    } else if (!shown->selectedPaused && pauseButtonShowsPause_ == 0) {
      pauseButton_->setIcon(pauseIcon_);
      pauseButton_->setText(QStringLiteral("PAUSE"));
      pauseButtonShowsPause_ = 1;
    }
  }
  const bool enable = shown->selectedFound && shown->selectedConnected;
  for (int id : kHostButtons) {
    if (buttons_[id]->isEnabled() != enable) buttons_[id]->setEnabled(enable);
  }
}

// Only an explicit Yes counts; any other answer leaves the command unsent.
bool CIOSDlg::Confirm(const QString& text) {
  return Ask(this, text, QStringLiteral("Warning"), skelvar::MessageButtons::YesNo) == skelvar::MessageAnswer::Yes;
}

void CIOSDlg::OnBnClickedSimulatorConfiguration() {
  CSimulatorConfiguration dialog(this);
  // Runs its own event loop, so queued snapshots go on updating this window while the dialog is
  // open.
  dialog.exec();
}

void CIOSDlg::OnBnClickedStartAll() { model_.SendToAll(StationCommand::Start); }
void CIOSDlg::OnBnClickedStopAll() { model_.SendToAll(StationCommand::Stop); }
void CIOSDlg::OnBnClickedReleaseAll() { model_.SendToAll(StationCommand::Release); }
void CIOSDlg::OnBnClickedPauseAll() { model_.SendToAll(StationCommand::Pause); }
void CIOSDlg::OnBnClickedResetAll() { model_.SendToAll(StationCommand::Reset); }

void CIOSDlg::OnBnClickedShutdownAll() {
  if (Confirm(QStringLiteral("Shut down the ALL Host&G1000 computer"))) model_.SendToAll(StationCommand::Shutdown);
}

void CIOSDlg::OnBnClickedRestartAll() {
  if (Confirm(QStringLiteral("Restart the ALL Host&G1000 computer"))) model_.SendToAll(StationCommand::Restart);
}

// With nothing selected, SelectedName gives no name and SendToHost sends nothing. The same holds
// for the other single-host commands below.
void CIOSDlg::OnBnClickedStart() { model_.SendToHost(SelectedName(), StationCommand::Start); }
void CIOSDlg::OnBnClickedStop() { model_.SendToHost(SelectedName(), StationCommand::Stop); }
// Whether this pauses or releases is decided by the status read from the connection when sending,
// not by the button's text.
void CIOSDlg::OnBnClickedPause() { model_.SendToHost(SelectedName(), StationCommand::TogglePause); }
void CIOSDlg::OnBnClickedReset() { model_.SendToHost(SelectedName(), StationCommand::Reset); }

void CIOSDlg::OnBnClickedShutdown() {
  if (Confirm(QStringLiteral("Shut down the Host&G1000 computer"))) {
    model_.SendToHost(SelectedName(), StationCommand::Shutdown);
  }
}

void CIOSDlg::OnBnClickedRestart() {
  if (Confirm(QStringLiteral("Restart the Host&G1000 computer"))) {
    model_.SendToHost(SelectedName(), StationCommand::Restart);
  }
}

}  // namespace ios
