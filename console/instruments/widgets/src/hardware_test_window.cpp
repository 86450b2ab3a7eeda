/*
 * Runs a window from which hardware panels are tested, calibrated and updated: a button menu, an
 * info box at the left, and hidden pages that cover the menu when opened. Tables such as
 * DeviceOpeners, GroupOpeners and BackRows say which button leads to which page and mode. An
 * opener sends its mode with 2, hides the menu and raises the page; Back sends the mode with 1 and
 * restores the menu. Status snapshots arrive through SetStatus, and RefreshPass turns them into
 * enabled buttons, conflict labels and page updates. OnGui lets methods such as Show and
 * SetButtonEnabled be called from another thread by queuing them.
 */
#include "instruments/hardware_test_window.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QThread>

#include <cmath>

#include "consolecontrols/buttons.h"
#include "consolecontrols/frame_centring.h"
#include "instruments/commands.h"
#include "instruments/window_tables.h"
#include "skelvar/host_client.h"

namespace instruments {

namespace {

constexpr int kBack = 1147;
constexpr int kProtocol = 1329;
constexpr int kEltButton = 1078;
// Index i means the same info row here, in the two caption arrays below, in FillInfo's texts and
// in Layout's row table, so all of them must be reordered together.
constexpr int kInfoValues[5] = {1137, 1138, 1143, 1139, 1140};
constexpr int kInfoCaptionIds[5] = {1130, 1131, 1133, 1134, 1019};
constexpr const char* kInfoCaptions[5] = {"Hardware ID", "Serial Number", "Firmware Version", "Status", "IP"};
// Menu ids built as CMButton. SetButtonMark can draw a mark on these only, because it casts the
// button to that type.
constexpr int kMarkButtons[] = {1413, 1414, 1415, 1076, 1079, 1080, 1081, 1083, 1082, 1420, 1560};

QString Id(int id) { return QString::number(id); }

bool IsMarkButton(int id) {
  for (int m : kMarkButtons)
    if (m == id) return true;
  return false;
}

// Truncates toward zero, so Layout turns 409.6 into 409 and not 410.
int T(double v) { return static_cast<int>(std::trunc(v)); }

// The titles of the stand-in pages.
QString StubTitle(const char* name) {
  static const std::map<std::string, QString> titles{
      {page::kSwitchTest, "Switch panel test"},
      {page::kBreakerTest, "Circuit breaker panel test"},
      {page::kThrottleTest, "Throttle panel test"},
      {page::kYokeTest, "Yoke test"},
      {page::kRudderTest, "Rudder pedals and parking brake test"},
      {page::kTrimTest, "Trim test"},
      {page::kThrottleCal, "Throttle panel calibration"},
      {page::kYokeCal, "Yoke calibration"},
      {page::kRudderCal, "Rudder and brakes calibration"},
      {page::kTrimCal, "Trim calibration"},
      {page::kPfdTest, "Q.N1000 PFD test"},
      {page::kMfdTest, "Q.N1000 MFD test"},
      {page::kAudioTest, "Q.N1000 audio panel test"},
      {page::kEltHobbs, "ELT and Hobbs test"},
      {page::kPfdCal, "Q.N1000 PFD backlight calibration"},
      {page::kMfdCal, "Q.N1000 MFD backlight calibration"},
      {page::kAudioCal, "Q.N1000 audio panel calibration"},
      {page::kSwitchCal, "Switch panel backlight calibration"},
      {page::kBreakerCal, "Breaker panel backlight calibration"},
      {page::kRadioMenu, "Radios"},
      {page::kBell206Test, "Bell 206 test"},
      {page::kBell206Cal, "Bell 206 calibration"},
      {page::kDa42Cal, "DA42NG calibration"},
      {page::kDa40Cal, "DA40NG calibration"},
      {page::kDa42Test, "DA42NG test"},
      {page::kDa40Test, "DA40NG test"},
      {page::kConsoleTest, "C172 console test"},
      {page::kConsoleCal, "C172 console calibration"},
      {page::kProtocolData, "Hardware protocol data"},
  };
  // A page name without a title is shown under its own name.
  auto it = titles.find(name);
  return it != titles.end() ? it->second : QString(name);
}

// Names whose built-in page must be a SubContainer: Back and RefreshPass find that out by a cast
// and then use LeaveOpenPage and RefreshMenu on it.
bool IsSubMenu(const std::string& name) {
  return name == page::kRadioMenu || name == page::kBell206Test || name == page::kBell206Cal;
}

}  // namespace

HardwareTestWindow::HardwareTestWindow(skelvar::HostClient& client, skelvar::Confirmer& confirmer,
                                       skelvar::Processes& processes, std::string programDir, QWidget* parent,
                                       PageFactory factory)
    : QWidget(parent, Qt::Window), context_{client, confirmer, processes, std::move(programDir)} {
  setObjectName("IDD_TEST_DIALOG");
  setWindowTitle("Hardware TEST");
  setMinimumSize(800, 600);
  centring_ = new FrameCentring(this);
  QFont small = font();
  small.setPointSize(8);
  setFont(small);
  // No ordinary count equals 0xFF, so the first refresh pass sees a difference and sets each
  // conflict label's text.
  cachedCounts_.fill(0xFF);
  // Created before the pages and never replaced by null (SetStatus drops null), so Status() can
  // dereference it without a check.
  status_ = std::make_shared<HardwareStatus>();
  BuildMenu();
  BuildPages(factory);
  // From here on resizeEvent may run Layout, which dereferences the buttons, labels and pages
  // built above.
  initialised_ = true;
  // The filter reaches only widgets that exist at this point, so it has to follow BuildMenu and
  // BuildPages. A widget added later does not get it.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  resize(1024, 720);
}

HardwareTestWindow::~HardwareTestWindow() = default;

// Creates the menu widgets and registers them by id, then connects them. The connections come last
// because buttons_[id] would insert a null entry for an id whose button does not exist yet.
void HardwareTestWindow::BuildMenu() {
  static const char* kColumnTitles[3] = {"TEST", "Calibration", "Firmware Updata"};
  static const int kColumnIds[3] = {1129, 1245, 1115};
  for (int c = 0; c < 3; ++c) {
    columns_[c] = new QGroupBox(kColumnTitles[c], this);
    columns_[c]->setObjectName(Id(kColumnIds[c]));
  }
  for (const CountLabel& c : CountLabels()) {
    auto* label = new QLabel(c.templateText, this);
    label->setObjectName(Id(c.label));
    label->setStyleSheet("color: rgb(255, 0, 0);");
    labels_[c.label] = label;
  }
  info_ = new QGroupBox(this);
  info_->setObjectName("1136");
  for (int i = 0; i < 5; ++i) {
    infoCaptions_[i] = new QLabel(kInfoCaptions[i], this);
    infoCaptions_[i]->setObjectName(Id(kInfoCaptionIds[i]));
    auto* value = new QLabel("/", this);
    value->setObjectName(Id(kInfoValues[i]));
    // The first value may wrap; Layout gives that row 30 pixels of height instead of 20 for the
    // second line.
    value->setWordWrap(i == 0);
    if (kInfoValues[i] == 1139) value->setStyleSheet("color: rgb(0, 255, 0);");
    labels_[kInfoValues[i]] = value;
  }
  for (const MenuRow& row : MenuRows()) {
    const int ids[3] = {row.test, row.calibration, row.update};
    const char* captions[3] = {row.testCaption, row.calibrationCaption, row.updateCaption};
    for (int c = 0; c < 3; ++c) {
      // An id of 0 marks an empty cell: this row has no button in that column.
      if (ids[c] == 0) continue;
      // A caption too long for the 100-pixel button takes a second line.
      QPushButton* b = IsMarkButton(ids[c]) ? new CMButton(captions[c], this) : new CaptionButton(captions[c], this);
      b->setObjectName(Id(ids[c]));
      buttons_[ids[c]] = b;
    }
  }
  // Back stays out of buttons_, so loops that hide or show the menu buttons leave it alone, and
  // ButtonById needs a special case for it.
  back_ = new QPushButton("Back", this);
  back_->setObjectName(Id(kBack));
  connect(back_, &QPushButton::clicked, this, [this] { Back(); });
  protocol_ = new QPushButton("Hardware Protocol Data", this);
  protocol_->setObjectName(Id(kProtocol));
  protocol_->hide();
  // Being in buttons_ means HideMenuButtons hides this button too, while ShowMenu skips it by id.
  buttons_[kProtocol] = protocol_;

  // The handlers keep a reference to the table row, so the table must outlive the window. The same
  // holds for the group openers below.
  for (const DeviceOpener& row : DeviceOpeners())
    connect(buttons_[row.button], &QPushButton::clicked, this, [this, &row] { OpenDevicePage(row); });
  for (const GroupOpener& row : GroupOpeners())
    connect(buttons_[row.button], &QPushButton::clicked, this, [this, &row] { OpenGroup(row); });
  connect(buttons_[kEltButton], &QPushButton::clicked, this, [this] { OpenEltHobbs(); });
  for (const UpdateButton& u : UpdateColumn())
    connect(buttons_[u.button], &QPushButton::clicked, this, [this, id = u.button] { OnUpdateButton(id); });
  // Toggles the page over whatever is open. It sends no mode and leaves the menu as it is.
  connect(protocol_, &QPushButton::clicked, this, [this] {
    Page* p = pages_[page::kProtocolData];
    p->setVisible(!p->isVisible());
  });
}

// Makes one hidden page per name in WindowPages. The factory is asked first; when there is none,
// or it returns null, a built-in page is chosen by name.
void HardwareTestWindow::BuildPages(const PageFactory& factory) {
  for (const char* name : WindowPages()) {
    const std::string key = name;
    Page* p = factory ? factory(key, context_, this) : nullptr;
    if (p != nullptr) {
      p->setObjectName(name);
    } else if (key == page::kGaugeTest) {
      p = gauges_ = new GaugeTestContainer(context_, this, factory);
      gauges_->setObjectName(name);
    } else if (key == page::kGaugeUpdate) {
      p = gaugeUpdate_ = new GaugeUpdatePage(context_, this);
    } else if (key == page::kGaugeCal) {
      p = gaugeCal_ = new GaugeCalibrationContainer(context_, this);
    } else if (IsSubMenu(key)) {
      p = new StubSubContainer(name, StubTitle(name), this);
    } else {
      // The built-in page gets a brightness slider only if an opener for it names a backlight
      // mode, since OpenDevicePage sends the slider's position with that mode.
      bool backlight = false;
      for (const DeviceOpener& row : DeviceOpeners())
        if (key == row.page && row.backlight.name != nullptr) backlight = true;
      p = new StubPage(name, StubTitle(name), backlight, this);
    }
    // Pages lie on top of the menu widgets, so they need an opaque background to cover them.
    p->setAutoFillBackground(true);
    p->hide();
    pages_[key] = p;
    // Back is created without being hidden, and this is the only place in construction that hides
    // it. The switch test page must therefore stay in WindowPages, or the menu would open with
    // Back showing.
    if (key == page::kSwitchTest) back_->hide();  // right after page 8
  }
}

const HardwareStatus& HardwareTestWindow::Status() const { return *status_; }

// A null snapshot keeps the previous one. The update page receives the same shared snapshot
// because it reads the role at the moment of a click.
void HardwareTestWindow::SetStatus(std::shared_ptr<const HardwareStatus> status) {
  if (status) status_ = std::move(status);
  gaugeUpdate_->status = status_;
}

void HardwareTestWindow::Refresh(std::shared_ptr<const HardwareStatus> status) {
  SetStatus(std::move(status));
  RefreshPass();
}

// Returns null for an unknown id. It uses find so that a lookup never adds an entry to the map.
QPushButton* HardwareTestWindow::ButtonById(int id) const {
  if (id == kBack) return back_;
  auto it = buttons_.find(id);
  return it != buttons_.end() ? it->second : nullptr;
}

QLabel* HardwareTestWindow::LabelById(int id) const {
  auto it = labels_.find(id);
  return it != labels_.end() ? it->second : nullptr;
}

QWidget* HardwareTestWindow::PageByName(const char* name) const {
  auto it = pages_.find(name);
  return it != pages_.end() ? it->second : nullptr;
}

// Returns true when the caller is already on the window's thread. Otherwise it queues fn there and
// returns false, and the caller must return at once. The queued function usually calls the same
// method again, which then passes this check and does the work.
bool HardwareTestWindow::OnGui(std::function<void()> fn) {
  if (QThread::currentThread() == thread()) return true;
  QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
  return false;
}

void HardwareTestWindow::Show() {
  // Set before the thread check, so the flag changes at the call and not only when the queued call
  // runs.
  visible_ = true;
  if (!OnGui([this] { Show(); })) return;
  // A minimised window comes back as it was before.
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

void HardwareTestWindow::Hide() {
  visible_ = false;
  if (!OnGui([this] { Hide(); })) return;
  hide();
}

void HardwareTestWindow::Move(int x, int y) {
  if (!OnGui([this, x, y] { Move(x, y); })) return;
  // The centring can act again after a window manager has framed the window, so it is stopped
  // before an explicit position is set.
  centring_->Stop();
  move(x, y);
}

void HardwareTestWindow::CentreOn(int x, int y, int width, int height) {
  if (!OnGui([this, x, y, width, height] { CentreOn(x, y, width, height); })) return;
  // The frames' centres meet, also once a window manager framed the window.
  centring_->CentreOn(QRect(x, y, width, height));
}

void HardwareTestWindow::LeaveOpenPage() {
  // Queues Back itself, which has no thread check of its own.
  if (!OnGui([this] { Back(); })) return;
  Back();
}

// Shown means on screen: a minimised window (the window system minimises it
// with the main window) counts as not shown, so the main window's button
// brings it back at the first click.
void HardwareTestWindow::FollowShownState() { visible_ = isVisible() && !isMinimized(); }

void HardwareTestWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FollowShownState();
}

void HardwareTestWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  FollowShownState();
}

void HardwareTestWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Qt still reports a minimised window as visible, so show and hide events alone would not keep
  // the flag right.
  if (event->type() == QEvent::WindowStateChange) FollowShownState();
}

// Ids without a button are ignored, and a button already in the wanted state is left untouched,
// which matters because every refresh pass calls this for many buttons.
void HardwareTestWindow::SetButtonEnabled(int control, bool enabled) {
  if (!OnGui([this, control, enabled] { SetButtonEnabled(control, enabled); })) return;
  if (QPushButton* b = ButtonById(control); b != nullptr && b->isEnabled() != enabled) b->setEnabled(enabled);
}

void HardwareTestWindow::SetButtonMark(int control, bool mark) {
  {
    // The mark is recorded on the calling thread, so ButtonMark returns it before the queued
    // repaint has run. The lock is released before the button is touched.
    std::lock_guard lk(marksMu_);
    marks_[control] = mark;
  }
  if (!OnGui([this, control, mark] { SetButtonMark(control, mark); })) return;
  // Ids that are not a CMButton keep their recorded mark but show nothing.
  if (auto* b = qobject_cast<CMButton*>(ButtonById(control))) b->SetMark(mark);
}

bool HardwareTestWindow::ButtonMark(int control) const {
  std::lock_guard lk(marksMu_);
  auto it = marks_.find(control);
  // An id that was never marked counts as unmarked.
  return it != marks_.end() && it->second;
}

// --- openers ----------------------------------------------------------------

void HardwareTestWindow::HideCountLabels() {
  for (const CountLabel& c : CountLabels()) labels_[c.label]->hide();
  columns_[1]->hide();
}

void HardwareTestWindow::HideMenuButtons() {
  for (auto& [id, b] : buttons_) b->hide();
  for (QGroupBox* g : columns_) g->hide();
}

// Brings back the labels, columns and buttons that the openers hid. Back goes away because the
// main menu has nothing to return to.
void HardwareTestWindow::ShowMenu() {
  for (const CountLabel& c : CountLabels()) labels_[c.label]->show();
  for (QGroupBox* g : columns_) g->show();
  for (auto& [id, b] : buttons_)
    if (id != kProtocol) b->show();
  back_->hide();
}

// Fills the five info values in the order of kInfoValues. The status text is fixed, and the last
// value is one of two addresses, chosen by the opener.
void HardwareTestWindow::FillInfo(int block, const char* name, bool g1000Address) {
  const HardwareStatus& s = Status();
  const std::string texts[5] = {name, s.record.SerialText(block), s.record.FirmwareText(block), "Running!",
                                g1000Address ? s.g1000Address : s.hostAddress};
  for (int i = 0; i < 5; ++i)
    labels_[kInfoValues[i]]->setText(QString::fromUtf8(CutTo20Characters(texts[i])).left(20));
}

void HardwareTestWindow::ResetInfo() {
  for (int id : kInfoValues) labels_[id]->setText("/");
}

// Opens a single device's page, or just hides it if it is already showing. Mode value 2 goes out
// on opening; Back later sends 1 for the same mode.
void HardwareTestWindow::OpenDevicePage(const DeviceOpener& row) {
  Page* p = pages_[row.page];
  if (p->isVisible()) {
    p->hide();
    return;
  }
  SendMode(context_.client, row.mode, 2);
  HideCountLabels();
  HideMenuButtons();
  back_->show();
  p->show();
  p->raise();
  FillInfo(row.block, row.displayName, row.g1000Address);
  // A negative position means the page has no slider. StubPage's slider runs from 0 to 255, so its
  // value fits the byte; untouched, it sends 255.
  if (row.backlight.name != nullptr && p->BacklightPosition() >= 0) {
    SendMode(context_.client, row.backlight, static_cast<uint8_t>(p->BacklightPosition()));
  }
}

void HardwareTestWindow::OpenEltHobbs() {
  Page* p = pages_[page::kEltHobbs];
  if (p->isVisible()) {
    p->hide();
    return;
  }
  // The device found now is remembered, so Back sends the leaving mode to the one that was opened
  // even if the client would report another by then. 0 stands for none, and then no mode is sent.
  eltDevice_ = EltHobbsDevice(context_.client);
  if (const DeviceOpener* row = EltHobbsDevice(eltDevice_)) {
    SendMode(context_.client, row->mode, 2);
    FillInfo(row->block, row->displayName, false);
  }
  HideCountLabels();
  HideMenuButtons();
  back_->show();
  p->show();
  p->raise();
}

// Opens a page that covers several devices, so no single device is written to the info box.
void HardwareTestWindow::OpenGroup(const GroupOpener& row) {
  back_->show();
  Page* p = pages_[row.page];
  if (row.reinitialise && std::string(row.page) == page::kConsoleTest) p->Initialise();
  p->show();
  p->raise();
  // A sub container opens on its own menu, not on a page left open inside it.
  if (auto* sub = qobject_cast<SubContainer*>(p)) sub->ShowMenu();
  HideMenuButtons();
  if (row.reinitialise && std::string(row.page) == page::kConsoleCal) p->Initialise();
  SendMode(context_.client, row.mode, 2);
}

// An id missing from the table is ignored. Role and ownership come from the latest snapshot at the
// click, not from when the button was built.
void HardwareTestWindow::OnUpdateButton(int id) {
  const UpdateButton* entry = FindUpdateButton(id, false);
  if (entry == nullptr) return;
  UpdateDeps deps{context_.client, context_.confirmer, context_.processes, context_.programDir};
  RunUpdateEntry(deps, *entry, Status().role, Status().ownG1000);
}

// --- Back -------------------------------------------------------------------

void HardwareTestWindow::Back() {
  bool returnedToSubMenu = false;
  for (const BackRow& row : BackRows()) {
    Page* p = pages_[row.page];
    if (!p->isVisible()) continue;
    switch (row.kind) {
      case BackKind::Device:
        p->hide();
        // Leave decides how the mode is sent: on true it goes through the job runner, otherwise
        // straight away. The job copies the mode because it may run after this loop has ended.
        if (p->Leave()) {
          context_.RunJob(QString::fromUtf8(row.mode.name), [this, mode = row.mode] { SendMode(context_.client, mode, 1); });
        } else {
          SendMode(context_.client, row.mode, 1);
        }
        break;
      case BackKind::EltHobbs:
        p->hide();
        if (const DeviceOpener* device = EltHobbsDevice(eltDevice_)) SendMode(context_.client, device->mode, 1);
        // Cleared so that a later Back cannot address a device that is no longer open.
        eltDevice_ = 0;
        break;
      case BackKind::SubMenu: {
        auto* sub = qobject_cast<SubContainer*>(p);
        if (sub != nullptr && sub->LeaveOpenPage()) {
          back_->show();
          // Once one sub container has gone back to its menu, a sub container further down the
          // table is not hidden in the same step.
          returnedToSubMenu = true;
        } else if (!returnedToSubMenu) {
          p->hide();
        }
        break;
      }
      case BackKind::GaugeUpdate:
        p->hide();
        break;
    }
  }
  if (!returnedToSubMenu) ShowMenu();
  ResetInfo();
}

// --- refresh pass -------------------------------------------------------------

void HardwareTestWindow::RefreshLiveValues() {
  if (QThread::currentThread() == thread()) {
    RefreshPass();
    return;
  }
  std::shared_ptr<const HardwareStatus> status = source_ ? source_() : nullptr;
  QMetaObject::invokeMethod(this, [this, status] { Refresh(status); }, Qt::QueuedConnection);
}

void HardwareTestWindow::RefreshPass() {
  const std::shared_ptr<const HardwareStatus> hold = status_;  // kept across a Back
  const HardwareStatus& s = *hold;
  // 1. count labels
  const std::vector<CountLabel>& counts = CountLabels();
  for (size_t i = 0; i < counts.size(); ++i) {
    const uint8_t count = s.record.Count(counts[i].block);
    if (count == cachedCounts_[i]) continue;
    cachedCounts_[i] = count;
    // More than one device answering for a block is a conflict: counts 0 and 1 clear the label, 2
    // and above show the text.
    labels_[counts[i].label]->setText(count < 2 ? QString() : QString("hardware conflict:"));
  }
  // 2. page refreshes (the stand-in pages have nothing to refresh)
  for (const char* name : WindowPages()) {
    Page* p = pages_[name];
    if (auto* sub = qobject_cast<SubContainer*>(p)) {
      // The container receives the Back button because it may have to show it again after closing
      // an inner page.
      sub->RefreshMenu(s, back_);
    } else if (std::string(name) != page::kProtocolData) {
      p->Refresh(s);
    }
  }
  // 3. group buttons
  for (const GroupButtons& g : GroupButtonRows()) {
    bool any = false;
    // One device of any listed block is enough for a group, and a conflicting count still
    // qualifies. With a count of 2, the group button is enabled while the device's own button
    // below is not.
    for (int block : g.blocks) any = any || s.record.Count(block) != 0;
    for (int id : g.buttons) SetButtonEnabled(id, any);
  }
  // 4. device buttons
  for (const DeviceButtons& d : DeviceButtonRows()) {
    const bool wanted = s.record.Count(d.block) == 1;
    for (int id : d.buttons) SetButtonEnabled(id, wanted);
    // If the device vanishes or conflicts while its page is open, the page is left through Back,
    // so the leaving mode is sent and the menu returns.
    if (!wanted) {
      for (const char* name : d.pages)
        if (pages_[name]->isVisible()) Back();
    }
  }
  // 5. ELT/HOBBS
  const bool elt = context_.client.IsOpen() && EltHobbsDevice(context_.client) != 0;
  // The lookup ran only if the client is open, since && stops at the first false.
  SetButtonEnabled(kEltButton, elt);
  if (!elt && pages_[page::kEltHobbs]->isVisible()) Back();
}

// --- window -------------------------------------------------------------------

void HardwareTestWindow::Layout() {
  const int cx = width();
  const int cy = height();
  const float fx = static_cast<float>(cx);
  const float fy = static_cast<float>(cy);
  const int x0 = T(0.4f * fx);
  const int x1 = T(0.005f * fx);
  // Each count label sits beside its own device's row of the menu, so a
  // conflict is never read as the neighbouring row's.
  static const float kCountRows[9] = {0.100f, 0.155f, 0.210f, 0.265f, 0.320f, 0.375f, 0.430f, 0.485f, 0.540f};
  // Relies on the labels having the consecutive ids 1397 to 1405. The extra 8 pixels centre a
  // 15-pixel label against the 32-pixel button of its row.
  for (int i = 0; i < 9; ++i) labels_[1397 + i]->setGeometry(x0 - 100, 8 + T(kCountRows[i] * fy), 120, 15);
  for (int c = 0; c < 3; ++c) columns_[c]->setGeometry(x0 + 25 + 150 * c, T(0.05f * fy), 150, 30 + T(0.9f * fy));
  // Holds sixteen rows, so MenuRows may not have more without an extension here.
  static const float kMenuRows[16] = {0.100f, 0.155f, 0.210f, 0.265f, 0.320f, 0.375f, 0.430f, 0.485f,
                                      0.540f, 0.595f, 0.650f, 0.705f, 0.760f, 0.815f, 0.870f, 0.925f};
  const std::vector<MenuRow>& rows = MenuRows();
  for (size_t r = 0; r < rows.size(); ++r) {
    const int y = T(kMenuRows[r] * fy);
    const int ids[3] = {rows[r].test, rows[r].calibration, rows[r].update};
    for (int c = 0; c < 3; ++c)
      if (ids[c] != 0) buttons_[ids[c]]->setGeometry(x0 + 50 + 150 * c, y, 100, 32);
  }
  info_->setGeometry(T(0.005f * fx), T(0.01f * fy), 200, T(0.99f * fy));
  static const float kInfoRows[5] = {0.05f, 0.10f, 0.15f, 0.20f, 0.25f};
  for (int i = 0; i < 5; ++i) {
    const int y = T(kInfoRows[i] * fy);
    infoCaptions_[i]->setGeometry(x1 + 10, y, 100, 20);
    labels_[kInfoValues[i]]->setGeometry(x1 + 110, y, 85, i == 0 ? 30 : 20);
  }
  back_->setGeometry(x1 + 70, T(0.7f * fy), 100, 40);
  protocol_->setGeometry(cx - 130, cy - 100, 130, 50);
  for (auto& [name, p] : pages_)
    if (name != page::kProtocolData) p->setGeometry(x1 + 205, 5, cx - 215, cy - 10);
}

void HardwareTestWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!initialised_) return;
  Layout();
  update();
}

void HardwareTestWindow::closeEvent(QCloseEvent* event) {
  // Must come before hide(): isVisible() is false for children of a hidden window, so Back would
  // pass over the open page and send no leaving mode.
  Back();
  hide();
  // Refusing the event stops Qt from closing the window; it is only hidden and can be shown again.
  event->ignore();
}

// Return, keypad Enter and Escape are dropped on press and release alike, so they cannot trigger a
// focused button or an edit box's return handling.
static bool Swallowed(QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

bool HardwareTestWindow::eventFilter(QObject* watched, QEvent* event) {
  if (Swallowed(event)) return true;
  return QWidget::eventFilter(watched, event);
}

// The event filter sits on the children only, so keys sent to the window itself are checked here.
void HardwareTestWindow::keyPressEvent(QKeyEvent* event) {
  if (Swallowed(event)) return;
  QWidget::keyPressEvent(event);
}

}  // namespace instruments
