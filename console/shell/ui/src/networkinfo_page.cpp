/*
 * Builds the network configuration page and the two software dialogs it opens. Build creates the
 * controls and files them by number; Attach then supplies the services and creates the model, and
 * until that has happened the handlers do nothing. Cycle or a handler changes the model, and Apply
 * copies the model's view into the widgets on the GUI thread. PostView sits between the two and
 * compares revision numbers, so that it does not apply an unchanged view again. The button
 * handlers open one dialog at a time, and its follow-up runs after the dialog was accepted.
 */
#include "skelvar/networkinfo_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QThread>
#include <QVBoxLayout>

#include "skelvar/network_config.h"
#include "skelvar/network_dialogs.h"

namespace skelvar {
namespace {

QString Id(int id) { return QString::number(id); }

// Shows folders, "*.exe" files and programs without a suffix.
class ProgramFilter final : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

 protected:
  // Judges a source row by its file. Setup.EXE passes whatever its case, a file named viewer
  // passes if it may be executed, and notes.txt does not. With a source other than a
  // QFileSystemModel there is no file to ask, so the row passes.
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (files == nullptr) return true;
    const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
    // Folders have to pass: the proxy hides everything below a row it rejects, so the user could
    // not get to the programs inside.
    if (info.isDir()) return true;
    return info.suffix().compare(QLatin1String("exe"), Qt::CaseInsensitive) == 0 ||
           (info.suffix().isEmpty() && info.isExecutable());
  }
};

// One row of a software page: radio, path edit and its "Open" button.
struct ProgramRow {
  QRadioButton* radio;
  QLineEdit* edit;
};

// The three widgets belong to page; the returned pointers merely refer to them. Radio buttons with
// the same parent exclude one another, so the rows added to one page form a single choice without
// a button group.
ProgramRow AddProgramRow(QGridLayout& grid, int row, QWidget* page, const QString& text, int radioId, int editId,
                         int openId, const QString& filter, const ProgramChooser& choose) {
  auto* radio = new QRadioButton(text, page);
  radio->setObjectName(Id(radioId));
  auto* edit = new QLineEdit(page);
  edit->setObjectName(Id(editId));
  edit->setMinimumWidth(330);
  auto* open = new QPushButton(QStringLiteral("Open"), page);
  open->setObjectName(Id(openId));
  open->setAutoDefault(false);
  grid.addWidget(radio, row, 0);
  grid.addWidget(edit, row, 1);
  grid.addWidget(open, row, 2);
  // The filter and the chooser are copied into the slot, since the references end with the
  // caller's arguments while the button lives on. An empty path, as from a cancelled dialog,
  // leaves the edit as it was.
  QObject::connect(open, &QPushButton::clicked, page, [page, edit, filter, choose] {
    const QString path = choose ? choose(page, filter) : QString();
    if (!path.isEmpty()) edit->setText(path);
  });
  return {radio, edit};
}

// "Finish" (OK, default) and "Back" (cancel): Back left of Finish.
void AddFinishRow(QVBoxLayout& layout, QDialog* dialog) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* back = new QPushButton(QStringLiteral("Back"), dialog);
  back->setObjectName(QStringLiteral("2"));
  back->setAutoDefault(false);
  auto* finish = new QPushButton(QStringLiteral("Finish"), dialog);
  finish->setObjectName(QStringLiteral("1"));
  finish->setDefault(true);
  row->addWidget(back);
  row->addSpacing(40);
  row->addWidget(finish);
  row->addStretch();
  layout.addLayout(row);
  QObject::connect(back, &QPushButton::clicked, dialog, &QDialog::reject);
  // accept is virtual, so Finish runs the dialog's own version, which may refuse to close.
  QObject::connect(finish, &QPushButton::clicked, dialog, &QDialog::accept);
}

QLabel* Heading(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

}  // namespace

// The steps depend on their order. A proxy model works only with Qt's own dialog, so the native
// one is switched off first, which also lets findChild reach the file model. The model's name
// filters are emptied last, because setNameFilter fills them.
void SetUpProgramDialog(QFileDialog& dialog, const QString& filter) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  dialog.setProxyModel(new ProgramFilter(&dialog));
  dialog.setNameFilter(filter);
  // The filter text stays as it is; which files show is the proxy's choice,
  // so that programs without ".exe" appear as well.
  if (auto* files = dialog.findChild<QFileSystemModel*>()) files->setNameFilters({});
}

// Returns an empty string when the dialog is cancelled, which the Open button of a program row
// takes as no change.
QString ChooseProgramFile(QWidget* parent, const QString& filter) {
  QFileDialog dialog(parent);
  SetUpProgramDialog(dialog, filter);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

// ---- 133 --------------------------------------------------------------------

SimSoftwareDialog::SimSoftwareDialog(const SimSoftwareForm& form, Actions actions, QWidget* parent)
    : QDialog(parent), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("IDD_DIALOG133"));
  setWindowTitle(QStringLiteral("Simulator Software"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Heading(QStringLiteral("Simulation Software select"), this));
  auto* grid = new QGridLayout;
  const QString filter = QStringLiteral("Prepar3D(*.exe)");
  // The constants kPrepar3dV2 and kPrepar3dV3 serve twice: as the radio button's object name and
  // as the value of form.checked.
  const ProgramRow v2 = AddProgramRow(*grid, 0, this, QStringLiteral("Prepar@3D v2"), kPrepar3dV2, 1057, 1056, filter,
                                      actions_.choose);
  const ProgramRow v3 = AddProgramRow(*grid, 1, this, QStringLiteral("Prepar@3D v3"), kPrepar3dV3, 1119, 1117, filter,
                                      actions_.choose);
  const ProgramRow fsx =
      AddProgramRow(*grid, 2, this, QStringLiteral("FSX"), 1049, 1116, 1118, filter, actions_.choose);
  v2_ = v2.radio;
  v3_ = v3.radio;
  fsx_ = fsx.radio;
  v2Path_ = v2.edit;
  v3Path_ = v3.edit;
  fsxPath_ = fsx.edit;
  // The FSX row is shown but cannot be used: its radio, path and Open button (1118, as passed
  // above) are switched off, and Form does not report it.
  for (QWidget* w : {static_cast<QWidget*>(fsx_), static_cast<QWidget*>(fsxPath_),
                     static_cast<QWidget*>(findChild<QPushButton*>(QStringLiteral("1118")))}) {
    w->setEnabled(false);
  }
  layout->addLayout(grid);
  auto* group = new QGroupBox(QStringLiteral("Aircraft Model select"), this);
  auto* groupLayout = new QVBoxLayout(group);
  elec_ = new QCheckBox(QStringLiteral("Cessna 172 aircraft system model"), group);
  elec_->setObjectName(QStringLiteral("1387"));
  groupLayout->addWidget(elec_);
  layout->addWidget(group);
  AddFinishRow(*layout, this);

  v2Path_->setText(QString::fromStdString(form.v2Path));
  v3Path_->setText(QString::fromStdString(form.v3Path));
  // If form.checked matches neither constant, both radios stay unchecked, and Form then gives back
  // kNoSoftware.
  v2_->setChecked(form.checked == kPrepar3dV2);
  v3_->setChecked(form.checked == kPrepar3dV3);
  elec_->setChecked(form.useElecModel);
  for (QLineEdit* e : {v2Path_, v3Path_}) e->setCursorPosition(0);  // long paths show their start
  // clicked comes from the user and not from setChecked, so filling in the form above does not
  // trigger the action. A click acts at once, without waiting for Finish.
  connect(elec_, &QCheckBox::clicked, this, [this](bool on) {
    if (actions_.useElecModel) actions_.useElecModel(on);
  });
  setMinimumSize(470, 290);
}

SimSoftwareForm SimSoftwareDialog::Form() const {
  SimSoftwareForm f;
  f.v2Path = v2Path_->text().toStdString();
  f.v3Path = v3Path_->text().toStdString();
  f.checked = v2_->isChecked() ? kPrepar3dV2 : v3_->isChecked() ? kPrepar3dV3 : kNoSoftware;
  f.useElecModel = elec_->isChecked();
  return f;
}

void SimSoftwareDialog::accept() {
  // finish does the work and decides: false keeps the dialog open with its entries, and so does a
  // missing finish.
  if (actions_.finish && actions_.finish(Form())) QDialog::accept();
}

// ---- 134 --------------------------------------------------------------------

G1000SoftwareDialog::G1000SoftwareDialog(const G1000SoftwareForm& form, Actions actions, QWidget* parent)
    : QDialog(parent), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("IDD_DIALOG134"));
  setWindowTitle(QStringLiteral("G1000 Software"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Heading(QStringLiteral("Step: Software select"), this));
  auto* grid = new QGridLayout;
  const ProgramRow display = AddProgramRow(*grid, 0, this, QStringLiteral("TVLG1000"), kDisplayProgram, 1060, 1061,
                                           QStringLiteral("Kindor(*.exe)"), actions_.choose);
  const ProgramRow pro = AddProgramRow(*grid, 1, this, QStringLiteral("Flight1 Student Pro"), kStudentPro, 1059, 1058,
                                       QStringLiteral("Flight1(*.exe)"), actions_.choose);
  const ProgramRow student = AddProgramRow(*grid, 2, this, QStringLiteral("Flight1 Student"), kStudent, 1122, 1117,
                                           QStringLiteral("Flight1(*.exe)"), actions_.choose);
  grid->setVerticalSpacing(18);
  layout->addLayout(grid);
  layout->addStretch();
  AddFinishRow(*layout, this);
  display_ = display.radio;
  pro_ = pro.radio;
  student_ = student.radio;
  displayPath_ = display.edit;
  proPath_ = pro.edit;
  studentPath_ = student.edit;
  displayPath_->setText(QString::fromStdString(form.displayPath));
  proPath_->setText(QString::fromStdString(form.studentProPath));
  studentPath_->setText(QString::fromStdString(form.studentPath));
  // The radios exclude one another, so at most one ends up checked; a value that matches none of
  // the three constants leaves them all unchecked.
  display_->setChecked(form.checked == kDisplayProgram);
  pro_->setChecked(form.checked == kStudentPro);
  student_->setChecked(form.checked == kStudent);
  for (QLineEdit* e : {displayPath_, proPath_, studentPath_}) e->setCursorPosition(0);
  setMinimumSize(470, 290);
}

G1000SoftwareForm G1000SoftwareDialog::Form() const {
  G1000SoftwareForm f;
  f.displayPath = displayPath_->text().toStdString();
  f.studentProPath = proPath_->text().toStdString();
  f.studentPath = studentPath_->text().toStdString();
  f.checked = pro_->isChecked()       ? kStudentPro
              : student_->isChecked() ? kStudent
              : display_->isChecked() ? kDisplayProgram
                                      : kNoG1000Software;
  return f;
}

void G1000SoftwareDialog::accept() {
  // Only Closed ends the dialog; with Stay, for example, it remains open for another try.
  if (actions_.finish && actions_.finish(Form()) == FinishResult::Closed) QDialog::accept();
}

// ---- 129 --------------------------------------------------------------------

NetworkinfoPage::NetworkinfoPage(QWidget* parent)
    : StandInPage(QStringLiteral("Simulator configuration"), QStringLiteral("129"), parent) {
  Build();
}

NetworkinfoPage::~NetworkinfoPage() = default;

void NetworkinfoPage::Build() {
  // A window over the main window's controls: it hides what lies beneath.
  setAutoFillBackground(true);
  setFrameShadow(QFrame::Raised);
  setLineWidth(2);
  auto* content = new QWidget(this);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  // Besides making the label, this files it in controls_ under its id, through which Apply later
  // finds the widget to fill.
  auto label = [this](int id, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(Id(id));
    controls_[id] = l;
    return l;
  };

  auto* top = new QGridLayout;
  top->addWidget(label(kIdCardsCaption, QStringLiteral("Netword Card:"), content), 0, 0);
  cards_ = new QComboBox(content);
  cards_->setObjectName(Id(kIdNetworkCards));
  cards_->setMinimumWidth(170);
  controls_[kIdNetworkCards] = cards_;
  top->addWidget(cards_, 0, 1);
  top->addWidget(label(kIdModeCaption, QStringLiteral("Machine mode selection:"), content), 0, 2);
  mode_ = new QComboBox(content);
  mode_->setObjectName(Id(kIdMachineMode));
  // The position in the list is the mode number itself: OnMachineModeChange hands the index on
  // unchanged, so the entries must be added in the order 0 to 3. No entry is current until a view
  // with a mode has been applied.
  for (int i = 0; i < 4; ++i) mode_->addItem(QString::fromLatin1(machine_mode::NameOf(i)));
  mode_->setCurrentIndex(-1);
  controls_[kIdMachineMode] = mode_;
  top->addWidget(mode_, 0, 3);
  top->addWidget(label(kIdSimulatorIdCaption, QStringLiteral("Simulator ID:"), content), 1, 0);
  top->addWidget(label(kIdSimulatorId, QString(), content), 1, 1);
  top->addWidget(label(kIdLocalIdCaption, QStringLiteral("Local ID:"), content), 1, 2);
  top->addWidget(label(kIdLocalId, QStringLiteral("Static"), content), 1, 3);
  top->setColumnStretch(1, 1);
  top->setColumnStretch(3, 1);
  layout->addLayout(top);

  // The three computers: caption ids, value ids.
  const struct {
    // The positions in captions and values go together, and with the caption texts below. A 0
    // means that the computer has no such row: the IOS group ends after its status and shows no
    // versions.
    int group;
    const char* title;
    int captions[4];
    int values[4];
  } groups[] = {
      {kIdHostGroup, "Host Computer", {1337, 1019, 1338, 1339}, {kIdHostName, kIdHostAddress, kIdHostState, kIdHostSoftware}},
      {kIdG1000Group, "G1000 Computer", {1346, 1020, 1347, 1348},
       {kIdG1000Name, kIdG1000Address, kIdG1000State, kIdG1000Software}},
      {kIdIosGroup, "IOS Computer", {1354, 1021, 1355, 0}, {kIdIosName, kIdIosAddress, kIdIosState, 0}},
  };
  const char* captions[4] = {"Computer ID:", "Computer IP:", "Status:", "Versions:"};
  auto* groupRow = new QHBoxLayout;
  for (const auto& g : groups) {
    auto* box = new QGroupBox(QString::fromLatin1(g.title), content);
    box->setObjectName(Id(g.group));
    controls_[g.group] = box;
    auto* grid = new QGridLayout(box);
    for (int row = 0; row < 4; ++row) {
      if (g.captions[row] == 0) continue;
      grid->addWidget(label(g.captions[row], QString::fromLatin1(captions[row]), box), row, 0);
      QLabel* value = label(g.values[row], QString(), box);
      value->setMinimumWidth(110);
      grid->addWidget(value, row, 1);
    }
    // Row 4 is empty and takes the spare height, which keeps the rows above it packed at the top.
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(1, 1);
    groupRow->addWidget(box, 1);
  }
  layout->addLayout(groupRow);

  const struct {
    int id;
    const char* text;
    void (NetworkinfoPage::*handler)();
  } buttons[] = {
      {kIdCreateButton, "Create Simulator", &NetworkinfoPage::OnCreate},
      {kIdSimulatorSoftwareButton, "Simulator Software", &NetworkinfoPage::OnSimulatorSoftware},
      {kIdJoinG1000Button, "Join Simulator", &NetworkinfoPage::OnJoinG1000},
      {kIdG1000SoftwareButton, "G1000 Software", &NetworkinfoPage::OnG1000Software},
      {kIdJoinIosButton, "Join Simulator", &NetworkinfoPage::OnJoinIos},
      {kIdResetAllButton, "Reset All", &NetworkinfoPage::OnResetAll},
  };
  auto* grid = new QGridLayout;
  int at = 0;
  for (const auto& b : buttons) {
    auto* button = new QPushButton(QString::fromLatin1(b.text), content);
    button->setObjectName(Id(b.id));
    button->setAutoDefault(false);
    button->setMinimumHeight(34);
    controls_[b.id] = button;
    // Two buttons to a row: the third one, with at = 2, goes to row 1, column 0.
    grid->addWidget(button, at / 2, at % 2);
    ++at;
    connect(button, &QPushButton::clicked, this, b.handler);
  }
  layout->addLayout(grid);
  auto* save = new QPushButton(QStringLiteral("Save Configuration"), content);
  save->setObjectName(Id(kIdSaveConfigurationButton));
  // The button is hidden here, yet it is wired up below; the dialogs' follow-ups call the same
  // SaveConfiguration directly.
  save->hide();
  controls_[kIdSaveConfigurationButton] = save;
  connect(save, &QPushButton::clicked, this, &NetworkinfoPage::SaveConfiguration);

  // activated reports the user's choice and not a change made by the program, so Apply can set the
  // index without calling back into the model.
  connect(cards_, &QComboBox::activated, this, [this](int index) {
    if (model_) model_->ChooseCard(index);
  });
  connect(mode_, &QComboBox::activated, this, &NetworkinfoPage::OnMachineModeChange);

  // The cast relies on the base class having installed a QVBoxLayout before Build is called.
  auto* outer = static_cast<QVBoxLayout*>(this->layout());
  outer->insertWidget(1, content);
}

// Gives nullptr for an id that Build did not file.
QWidget* NetworkinfoPage::Control(int id) const {
  const auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second;
}

// Call this on the GUI thread, since it ends by writing to the widgets. link, settings, confirmer,
// hostControl, client and processes are dereferenced here and must be set; adapters and registry,
// when null, are replaced by system objects that this page owns. The services are completed before
// the model and the setup are built from them.
void NetworkinfoPage::Attach(NetworkinfoServices services) {
  s_ = std::move(services);
  if (s_.adapters == nullptr) {
    ownAdapters_ = std::make_unique<SystemAdapters>();
    s_.adapters = ownAdapters_.get();
  }
  if (s_.registry == nullptr) {
    ownRegistry_ = std::make_unique<SystemRegistry>();
    s_.registry = ownRegistry_.get();
  }
  if (s_.addonList.empty()) s_.addonList = AddonListPath();
  model_ = std::make_unique<NetworkinfoModel>(
      NetworkinfoModel::Deps{*s_.link, *s_.settings, *s_.adapters, *s_.confirmer, s_.paths});
  setup_ = std::make_unique<NetworkSetup>(NetworkSetup{
      *s_.link, *s_.hostControl, *s_.client, *s_.processes, *s_.settings, s_.paths, s_.clearFlightTimes, [this] {
        // This callback belongs to setup_, which is handed to the dialogs' jobs, so it may run off
        // the GUI thread: it changes the model and leaves the widgets to PostView.
        model_->SetEnabled(kIdJoinG1000Button, false);
        PostView();
      }});
  model_->Initialise();
  ApplyNow();
}

void NetworkinfoPage::Cycle() {
  if (!model_) return;
  // Without a peer link an empty set of changes is passed, so the model is still refreshed.
  model_->Refresh(s_.peerLink != nullptr ? s_.peerLink->TakePageChanges() : PeerPageChanges{});
  PostView();
}

NetworkinfoView NetworkinfoPage::View() const { return model_ ? model_->View() : NetworkinfoView{}; }

void NetworkinfoPage::PostView() {
  const uint64_t revision = model_->View().revision;
  // exchange stores the revision and returns the former one in a single step. With 7 posted, a
  // view at 7 ends here, while one at 8 is recorded and goes on, once even if two threads bring it
  // together.
  if (posted_.exchange(revision) == revision) return;
  if (QThread::currentThread() == thread()) {
    ApplyNow();
  } else {
    // The view as it is when the GUI thread gets to it: a copy taken here
    // could arrive after a dialog's follow-up and undo it.
    QMetaObject::invokeMethod(this, [this] { ApplyNow(); }, Qt::QueuedConnection);
  }
}

void NetworkinfoPage::ApplyNow() {
  NetworkinfoView view = model_->View();
  // Recording the revision about to be shown spares a later PostView from applying the same view
  // again.
  posted_ = view.revision;
  Apply(view);
}

void NetworkinfoPage::Apply(const NetworkinfoView& v) {
  // The card list: rewritten only when its entries changed.
  QStringList entries;
  for (const std::string& e : v.cards.entries) entries << QString::fromStdString(e);
  QStringList shown;
  for (int i = 0; i < cards_->count(); ++i) shown << cards_->itemText(i);
  {
    // Blocking the signals keeps listeners from seeing the passing states while the list is
    // emptied and refilled.
    const QSignalBlocker block(cards_);
    if (shown != entries) {
      cards_->clear();
      cards_->addItems(entries);
    }
    // Set after the refill, because adding entries to an empty box makes the first one current
    // even when the view wants another or none.
    if (cards_->currentIndex() != v.cards.selection) cards_->setCurrentIndex(v.cards.selection);
  }
  cards_->setEnabled(v.cardsEnabled);
  {
    const QSignalBlocker block(mode_);
    if (mode_->currentIndex() != v.machineMode) mode_->setCurrentIndex(v.machineMode);
  }
  for (const auto& [id, text] : v.texts) {
    const QString t = QString::fromStdString(text);
    // An id may name a label or a button; ids with neither are passed over. Text is written only
    // when it differs, which avoids needless updates on each cycle.
    if (auto* l = qobject_cast<QLabel*>(Control(id))) {
      if (l->text() != t) l->setText(t);
    } else if (auto* b = qobject_cast<QPushButton*>(Control(id))) {
      if (b->text() != t) b->setText(t);
    }
  }
  for (const auto& [id, on] : v.enabled) {
    if (QWidget* w = Control(id)) w->setEnabled(on);
  }
  // States: pure green while joined or connected, pure red otherwise.
  const std::pair<int, bool> states[] = {
      {kIdHostState, v.hostConnected}, {kIdG1000State, v.g1000Joined}, {kIdIosState, v.iosJoined}};
  for (const auto& [id, on] : states) {
    // Build makes the three state labels, so Control finds them.
    QWidget* w = Control(id);
    QPalette p = w->palette();
    const QColor color = on ? QColor(0, 255, 0) : QColor(255, 0, 0);
    if (p.color(QPalette::WindowText) != color) {
      p.setColor(QPalette::WindowText, color);
      w->setPalette(p);
    }
  }
  // Comes last, so a receiver finds the widgets in step with the view.
  emit viewApplied();
}

// Holds the worker while fn runs. On the cycle thread itself, or without a worker, fn runs without
// a pause. It has finished when this returns, so callers may let fn write to their local
// variables.
void NetworkinfoPage::Paused(const std::function<void()>& fn) {
  const bool pause = s_.worker != nullptr && !s_.worker->OnCycleThread();
  if (pause) s_.worker->Pause();
  fn();
  if (pause) s_.worker->Resume();
}

void NetworkinfoPage::SaveConfiguration() {
  if (!model_) return;
  // The qualifier is needed: the bare name would find this member function instead of the free
  // one.
  Paused([this] { skelvar::SaveConfiguration(s_.link->Fields(), *s_.settings, s_.paths, *s_.confirmer); });
}

// Returns as soon as the dialog is open; the result comes later through finished. The dialog
// deletes itself on closing, so dialog_ is cleared first, which also lets the handlers open the
// next one. ok runs only after acceptance, and ApplyNow then shows what it changed in the model.
void NetworkinfoPage::Open(QDialog* dialog, std::function<void()> ok) {
  dialog_ = dialog;
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  connect(dialog, &QDialog::finished, this, [this, dialog, ok = std::move(ok)](int result) {
    if (dialog_ == dialog) dialog_ = nullptr;
    if (result != QDialog::Accepted) return;
    if (ok) ok();
    ApplyNow();
  });
  dialog->open();
}

void NetworkinfoPage::OnCreate() {
  if (!model_ || dialog_ != nullptr) return;
  // The job is over by the time the follow-up runs, as the dialog is accepted only when its job
  // has finished. The model catches up first, then the configuration is saved.
  Open(new CreateSimulatorDialog(*s_.link, *setup_, *s_.worker, this), [this] {
    model_->AfterCreate();
    SaveConfiguration();
  });
}

void NetworkinfoPage::OnJoinG1000() {
  if (!model_ || dialog_ != nullptr || s_.peerLink == nullptr) return;
  // The false here and the true in OnJoinIos are joinAsIos, which tells the shared dialog what
  // kind of join it serves.
  Open(new JoinSimulatorDialog(*s_.peerLink, *s_.clock, *setup_, *s_.worker, *s_.confirmer, false, this), [this] {
    model_->AfterJoinG1000();
    SaveConfiguration();
  });
}

void NetworkinfoPage::OnJoinIos() {
  if (!model_ || dialog_ != nullptr || s_.peerLink == nullptr) return;
  // The link saves once the host's identity has come.
  Open(new JoinSimulatorDialog(*s_.peerLink, *s_.clock, *setup_, *s_.worker, *s_.confirmer, true, this),
       [this] { model_->AfterJoinIos(); });
}

void NetworkinfoPage::OnResetAll() {
  if (!model_ || dialog_ != nullptr) return;
  Open(new ClearWarningDialog(*setup_, *s_.worker, this), [this] {
    model_->AfterReset();
    SaveConfiguration();
  });
}

void NetworkinfoPage::OnSimulatorSoftware() {
  if (!model_ || dialog_ != nullptr) return;
  SimSoftwareDialog::Actions actions;
  // This runs while the dialog is still open, and its result decides whether the dialog closes.
  // The dependencies are put together inside Paused, so the link's fields are fetched while the
  // worker is held.
  actions.finish = [this](const SimSoftwareForm& form) {
    bool closes = false;
    Paused([&] {
      SimSoftwareFinishDeps deps{s_.link->Fields(), *s_.settings, s_.paths, *s_.registry, *s_.confirmer,
                                 s_.addonList};
      closes = SimSoftwareFinish(form, deps);
    });
    return closes;
  };
  actions.useElecModel = [this](bool on) { SetUseElecModel(on, s_.paths, *s_.client); };
  actions.choose = s_.choose;
  // The form is read anew for each opening, and saving waits until the dialog was accepted.
  Open(new SimSoftwareDialog(ReadSimSoftwareForm(*s_.registry, s_.paths), std::move(actions), this),
       [this] { SaveConfiguration(); });
}

void NetworkinfoPage::OnG1000Software() {
  if (!model_ || dialog_ != nullptr) return;
  G1000SoftwareDialog::Actions actions;
  actions.finish = [this](const G1000SoftwareForm& form) {
    // Paused runs its function before it returns, so result holds the real answer by the time it
    // is handed back; Stay is just the starting value.
    FinishResult result = FinishResult::Stay;
    Paused([&] { result = G1000SoftwareFinish(form, s_.link->Fields(), *s_.settings, s_.paths, *s_.confirmer); });
    return result;
  };
  actions.choose = s_.choose;
  Open(new G1000SoftwareDialog(ReadG1000SoftwareForm(*s_.registry), std::move(actions), this),
       [this] { SaveConfiguration(); });
}

void NetworkinfoPage::OnMachineModeChange(int index) {
  // The range matches the four entries made in Build; -1, a box without a choice, is turned away
  // too.
  if (!model_ || index < 0 || index > 3) return;
  model_->SetMachineMode(index);
  SwitchMachineMode(index, s_.paths, *s_.client, *s_.confirmer);
  // The listener is optional and is told after the model and SwitchMachineMode have dealt with the
  // new mode.
  if (s_.machineModeChanged) s_.machineModeChanged(index);
  ApplyNow();
}

}  // namespace skelvar
