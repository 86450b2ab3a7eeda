/*
 * Builds the about and settings page, its power-off key window and the power-plan dialog, and
 * turns clicks into calls on the services handed in. The page is built in two stages: the
 * constructor makes the controls, then Init supplies the services, reads the stored state into the
 * controls and lays them out. Handlers check for services that are absent and then do nothing.
 * Page visibility, key and update calls may come from another thread, so they keep their state in
 * members and pass widget work through RunOnGui. Settings changes go through one shared settings
 * record, which is stored before the controls show them or the host restarts.
 */
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QThread>

#include <cstdio>

#include "consolecontrols/buttons.h"
#include "platform/power.h"
#include "skelvar/about_pages.h"
#include "skelvar/network_config.h"
#include "skelvar/peer_link_api.h"

namespace skelvar {

namespace {

// Dialog units of "MS Shell Dlg" 8 in pixels.
QRect Dlu(int x, int y, int w, int h) { return QRect(x * 3 / 2, y * 13 / 8, w * 3 / 2, h * 13 / 8); }

// Checks a radio of an exclusive group, or unchecks it.
void SetRadio(QRadioButton* radio, bool checked) {
  QButtonGroup* group = radio->group();
  // An exclusive group refuses to uncheck its checked button, so the rule is lifted for the moment
  // of the change. Checking a radio in that moment does not clear its partner either, which is why
  // callers set both radios of a pair.
  if (group != nullptr) group->setExclusive(false);
  radio->setChecked(checked);
  if (group != nullptr) group->setExclusive(true);
}

// "MS Shell Dlg" 8 of the dialogs: a narrow face of about its width.
QFont DialogFont(const QFont& base) {
  QFont f = base;
  f.setFamilies({QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans"),
                 QStringLiteral("WenQuanYi Micro Hei")});
  f.setPointSize(8);
  return f;
}

// Makes the web address without a closing slash, so that callers can append a path starting with
// one. A host containing a colon is an IPv6 literal and gets square brackets, or its colons would
// be read as the start of the port. Port 80 is the default of http and is left out; port 8080
// would add ":8080".
std::string SiteOf(const UpdateServer& s) {
  const bool v6 = s.host.find(':') != std::string::npos;
  std::string site = "http://" + (v6 ? "[" + s.host + "]" : s.host);
  if (s.port != 80) site += ":" + std::to_string(s.port);
  return site;
}

}  // namespace

void RunOnGui(QObject* object, std::function<void()> fn) {
  if (QThread::currentThread() == object->thread()) {
    fn();
  } else {
    // The queued call runs once the object's thread is back in its event loop, and Qt drops it if
    // the object is destroyed first. By then the caller has usually returned, so fn must capture
    // locals by value.
    QMetaObject::invokeMethod(object, std::move(fn), Qt::QueuedConnection);
  }
}

// ---- small controls ----------------------------------------------------------

ConsolePage::ConsolePage(QWidget* parent) : QFrame(parent) {
  // Pages of the main window may overlap: the one shown last covers the
  // others whole.
  setAutoFillBackground(true);
  // An explicit hide matches shown_ being false at the start, and keeps Qt from showing the page
  // together with its parent.
  QFrame::hide();
}

void ConsolePage::OnGui(std::function<void()> fn) { RunOnGui(this, std::move(fn)); }

void ConsolePage::Show() {
  // Set before the widget call is queued, so the caller's next IsVisible already agrees. Queued
  // calls from one thread run in their order, so the widget ends in the state that thread asked
  // for last.
  shown_ = true;
  OnGui([this] {
    QFrame::show();
    raise();
  });
}

void ConsolePage::Hide() {
  shown_ = false;
  OnGui([this] { QFrame::hide(); });
}

// Gives the state last asked for, not Qt's own isVisible(): it stays true while the main window
// itself is hidden.
bool ConsolePage::IsVisible() const { return shown_; }

void ConsolePage::Move(int x, int y) {
  OnGui([this, x, y] { QFrame::move(x, y); });
}

void ClickLabel::mousePressEvent(QMouseEvent* event) {
  // Reported on the press, without waiting for the release.
  if (event->button() == Qt::LeftButton) emit clicked();
  QLabel::mousePressEvent(event);
}

// ---- shortcut key page (160) -----------------------------------------------

CShortcutKey::CShortcutKey(Deps deps, QWidget* owner) : QDialog(owner), d_(std::move(deps)) {
  setObjectName(QStringLiteral("160"));
  setWindowTitle(QStringLiteral("Shortcut key Setting"));
  setFont(DialogFont(font()));
  setFixedSize(309 * 3 / 2, 178 * 13 / 8);
  auto label = [this](const char* text, int id, QRect at) {
    auto* l = new QLabel(QString::fromUtf8(text), this);
    // Id 0 marks plain decoration, such as the "+" signs, which gets no object name.
    if (id != 0) l->setObjectName(QString::number(id));
    l->setGeometry(at);
    return l;
  };
  label("1.Power off  Simulator", 1379, Dlu(7, 12, 130, 10));
  QLabel* hint = label("(Click to change the G1K shortcut keys.)", 1378, Dlu(140, 12, 165, 10));
  QPalette red = hint->palette();
  red.setColor(QPalette::WindowText, QColor(255, 0, 0));
  hint->setPalette(red);
  label("PFD&MFD:", 1407, Dlu(7, 31, 36, 10));
  const int slotX[4] = {43, 103, 163, 223};
  for (int i = 0; i < 4; ++i) {
    auto* slot = new ClickLabel(this);
    // The slots are named "1386" to "1389". The last name is also that of a download button on the
    // about page, this window's parent, so a search by name from there must tell the two apart.
    slot->setObjectName(QString::number(1386 + i));
    // Dialog units are cut to whole pixels: the first slot, Dlu(43, 25, 52, 19), lands at 64, 40
    // with a size of 78 by 30.
    slot->setGeometry(Dlu(slotX[i], 25, 52, 19));
    slot->setAlignment(Qt::AlignCenter);
    slot->setFrameStyle(QFrame::Panel | QFrame::Raised);
    slot->setLineWidth(2);
    slot->setAutoFillBackground(true);
    connect(slot, &ClickLabel::clicked, this, [this, i] { ClickSlot(i + 1); });
    slots_[static_cast<size_t>(i)] = slot;
    // Each sign sits in the gap after its slot: slot 1 ends at 43 + 52 = 95 units, its sign starts
    // at 96 and slot 2 at 103.
    if (i < 3) label("+", 0, Dlu(96 + 60 * i, 30, 6, 10));
  }
  label("Waiting time:", 1385, Dlu(44, 51, 48, 10));
  delay_ = new QLineEdit(this);
  delay_->setObjectName(QStringLiteral("1384"));
  delay_->setGeometry(Dlu(94, 49, 22, 13));
  delay_->setAlignment(Qt::AlignCenter);
  delay_->setMaxLength(2);
  // Typing is limited to 0 to 99, but an empty field passes too, so OnSave can hand an empty
  // string to the key model.
  delay_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), delay_));
  label("second", 1406, Dlu(120, 51, 40, 10));
  auto* save = new QPushButton(QStringLiteral("Save"), this);
  save->setObjectName(QStringLiteral("1"));
  save->setGeometry(Dlu(129, 157, 50, 14));
  save->setDefault(true);
  connect(save, &QPushButton::clicked, this, &CShortcutKey::OnSave);
  // Comes last because it fills the slots and the delay field, which must exist by then.
  ResetKeys();
}

void CShortcutKey::ShowKeys() {
  const auto keys = keys_.Keys();
  // Slots count from 1 while the arrays count from 0: a selected slot 2 reddens slots_[1]. A value
  // outside 1 to 4 leaves the four slots grey.
  const int selected = keys_.SelectedSlot();
  for (int i = 0; i < 4; ++i) {
    QLabel* slot = slots_[static_cast<size_t>(i)];
    slot->setText(QString::fromUtf8(G1000KeyName(static_cast<int>(keys[static_cast<size_t>(i)]))));
    QPalette p = slot->palette();
    p.setColor(QPalette::Window, selected == i + 1 ? QColor(200, 50, 50) : QColor(175, 175, 175));
    slot->setPalette(p);
  }
}

void CShortcutKey::ResetKeys() {
  // Without a settings record the slots and the delay field stay blank.
  if (d_.settings == nullptr) return;
  keys_.ResetKeys(*d_.settings);
  ShowKeys();
  delay_->setText(QString::number(d_.settings->powerOffDelay()));
}

void CShortcutKey::ClickSlot(int slot) {
  keys_.ClickSlot(slot);
  ShowKeys();
}

void CShortcutKey::LearnKey(int code, uint8_t value) {
  // The key model is updated on the caller's thread and only the repaint is carried over. visible_
  // is an atomic copy kept by showEvent and hideEvent, because a widget must not be queried from
  // another thread.
  if (keys_.LearnKey(code, value, visible_.load())) RunOnGui(this, [this] { ShowKeys(); });
}

void CShortcutKey::OnSave() {
  if (d_.settings == nullptr || d_.confirmer == nullptr) return;
  // Puts the choice and the delay text into the settings record first, since both ways of storing
  // below work from that record.
  keys_.Save(delay_->text().toStdString(), *d_.settings);
  PeerLinkOps* link = d_.peerLink ? d_.peerLink() : nullptr;
  // With a peer link its current fields are stored along with the settings; otherwise the settings
  // record is stored alone.
  if (link != nullptr) {
    SaveConfiguration(link->Fields(), *d_.settings, d_.paths, *d_.confirmer);
  } else {
    StoreSettings(*d_.settings, d_.paths, *d_.confirmer);
  }
  // Reloads from the record, so the next opening starts from what the record holds and not from
  // the typed text.
  ResetKeys();
  accept();
}

void CShortcutKey::closeEvent(QCloseEvent* event) {
  // A plain hide() does not pass through here, so code that hides the page and wants the choice
  // dropped must call ResetKeys itself, as OnShortcutKeySetting does.
  ResetKeys();
  QDialog::closeEvent(event);
}

void CShortcutKey::showEvent(QShowEvent* event) {
  visible_ = true;
  QDialog::showEvent(event);
}

void CShortcutKey::hideEvent(QHideEvent* event) {
  visible_ = false;
  QDialog::hideEvent(event);
}

// ---- power-plan suggestion (155) -------------------------------------------

COptimization::COptimization(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("155"));
  setWindowTitle(QStringLiteral("Windows enviroment setting suggestion:"));
  setFixedSize(313 * 3 / 2, 178 * 13 / 8);
  auto* text = new QLabel(
      QStringLiteral("Follow setting will make your flight more successful, click \"APPLY\" to continue, or "
                     "\"CANCEL\"  back to SKELVAR."),
      this);
  text->setWordWrap(true);
  text->setGeometry(Dlu(10, 10, 293, 36));
  check_ = new QCheckBox(QStringLiteral("Select Windows power plan as \"high performance\""), this);
  check_->setObjectName(QStringLiteral("1373"));
  check_->setGeometry(Dlu(10, 60, 293, 14));
  // Checked from the start, and APPLY is the default button, so pressing Enter straight away makes
  // the display request.
  check_->setChecked(true);
  auto* apply = new QPushButton(QStringLiteral("APPLY"), this);
  apply->setObjectName(QStringLiteral("1"));
  apply->setGeometry(Dlu(190, 152, 50, 16));
  apply->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("CANCEL"), this);
  cancel->setObjectName(QStringLiteral("2"));
  cancel->setGeometry(Dlu(250, 152, 50, 16));
  connect(apply, &QPushButton::clicked, this, &COptimization::accept);
  connect(cancel, &QPushButton::clicked, this, &COptimization::reject);
}

void COptimization::accept() {
  // The display is never to be turned off; the result is not looked at.
  if (check_->isChecked()) plat::RequestDisplayNeverOff();
  // The result is Accepted even with the box clear, so the caller learns that APPLY was pressed
  // but not whether the request was made.
  QDialog::accept();
}

// ---- about page (135) ------------------------------------------------------

CAboutUpdata::CAboutUpdata(QWidget* parent) : ConsolePage(parent) {
  setObjectName(QStringLiteral("135"));
  setFont(DialogFont(font()));
  // Until Init runs, d_ holds null pointers and empty functions, so the handlers connected in
  // Build must test what they use.
  Build();
}

CAboutUpdata::~CAboutUpdata() {
  // The checker's thread ends before the page's controls go.
  d_.updateChecker.reset();
}

QWidget* CAboutUpdata::Control(int id) const {
  const auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second;
}

void CAboutUpdata::Build() {
  // Gives a control its id as object name and enters it in controls_, where Control, Init and
  // LayoutControls look it up.
  auto add = [this](QWidget* w, int id) {
    w->setObjectName(QString::number(id));
    controls_[id] = w;
    return w;
  };
  add(new QGroupBox(QStringLiteral("About:"), this), 1114);
  add(new QGroupBox(QStringLiteral("Program Setting:"), this), 1116);
  add(new QLabel(QStringLiteral("Version:V.2.0.0.5"), this), 1066);
  for (int id : {1392, 1393}) {
    auto* link = static_cast<QLabel*>(add(new QLabel(this), id));
    link->setTextFormat(Qt::RichText);
    // QLabel reports link clicks here because it does not open external links itself by default.
    // The opener is tested at click time, as it arrives only with Init.
    connect(link, &QLabel::linkActivated, this, [this](const QString& url) {
      if (d_.urlOpener != nullptr) d_.urlOpener->Open(url.toStdString());
    });
  }
  newRelease_ = static_cast<QLabel*>(add(new QLabel(QStringLiteral("Updata"), this), 1388));
  download_ = static_cast<CMButton*>(add(new CMButton(QStringLiteral("Download"), this), 1389));
  downloadCn_ = static_cast<CMButton*>(add(new CMButton(QString::fromUtf8("\xE4\xB8\x8B\xE8\xBD\xBD"), this), 1390));
  connect(download_, &QPushButton::clicked, this, [this] { OnDownload(false); });
  connect(downloadCn_, &QPushButton::clicked, this, [this] { OnDownload(true); });

  runAtStartup_ = static_cast<QCheckBox*>(add(new QCheckBox(QStringLiteral("Run when windows start"), this), 1369));
  // Connected to clicked, not toggled: clicked is not sent by setChecked, so showing the stored
  // state in ApplyLinkState or Init does not run the handlers.
  connect(runAtStartup_, &QCheckBox::clicked, this, &CAboutUpdata::OnRunAtStartup);
  appRadio_ = static_cast<QRadioButton*>(add(new QRadioButton(QStringLiteral("Skelvar.exe"), this), 1047));
  launcherRadio_ = static_cast<QRadioButton*>(add(new QRadioButton(QStringLiteral("Simulation.exe"), this), 1048));
  canRadio_ = static_cast<QRadioButton*>(add(new QRadioButton(QStringLiteral("Strandel_CAN"), this), 1049));
  usbRadio_ = static_cast<QRadioButton*>(add(new QRadioButton(QStringLiteral("Strandel_USB"), this), 1050));
  // Radios with the same parent would otherwise exclude one another as one set of four. Two groups
  // let a start-up program and a host variant be chosen independently.
  for (auto pair : {std::pair{appRadio_, launcherRadio_}, std::pair{canRadio_, usbRadio_}}) {
    auto* group = new QButtonGroup(this);
    group->addButton(pair.first);
    group->addButton(pair.second);
  }
  connect(appRadio_, &QRadioButton::clicked, this, &CAboutUpdata::CreateAppStartupLink);
  connect(launcherRadio_, &QRadioButton::clicked, this, &CAboutUpdata::CreateLauncherStartupLink);
  // CAN is variant 1 and USB variant 0, the same mapping Init uses to check the radios.
  connect(canRadio_, &QRadioButton::clicked, this, [this] { SelectHostVariant(1); });
  connect(usbRadio_, &QRadioButton::clicked, this, [this] { SelectHostVariant(0); });

  auto* environment = add(new CaptionButton(QStringLiteral("Windows enviroment setting"), this), 1079);
  auto* shortcut = add(new CaptionButton(QStringLiteral("Shortcut key setting"), this), 1080);
  connect(static_cast<QPushButton*>(environment), &QPushButton::clicked, this, &CAboutUpdata::OnWindowsEnvironment);
  connect(static_cast<QPushButton*>(shortcut), &QPushButton::clicked, this, &CAboutUpdata::OnShortcutKeySetting);
  const struct {
    int id;
    const char* text;
    bool restart;
  } power[] = {{1374, "Shutdown Computer", false}, {1375, "RESTART", true}};
  for (const auto& b : power) {
    auto* button = static_cast<CMButton*>(add(new CMButton(this), b.id));
    button->setIcon(PowerIcon(b.restart));
    button->setIconSize(QSize(32, 32));
    button->setToolTip(QString::fromUtf8(b.text));
    // The button shows only an icon, so screen readers need the name given here.
    button->setAccessibleName(QString::fromUtf8(b.text));
    connect(button, &QPushButton::clicked, this,
            b.restart ? &CAboutUpdata::OnRestartComputers : &CAboutUpdata::OnShutdownComputers);
  }
  for (auto& [id, w] : controls_) {
    // Push buttons inside a QDialog, as the main window is, are auto-default and can be pressed by
    // Enter. Turning this off keeps Enter from setting off a shutdown, for example.
    if (auto* button = qobject_cast<QPushButton*>(w)) button->setAutoDefault(false);
  }
}

void CAboutUpdata::Init(Deps deps) {
  // Taken over first because the steps below read d_. Call Init once: each call makes another
  // shortcut page.
  d_ = std::move(deps);
  static_cast<QLabel*>(controls_[1066])->setText(QStringLiteral("Version:V.") + QString::fromUtf8(kConsoleVersion));

  if (d_.autostart != nullptr && d_.confirmer != nullptr) {
    links_ = std::make_unique<StartupLinks>(*d_.autostart, d_.paths, *d_.confirmer);
    ApplyLinkState(links_->Init());
  } else {
    // links_ stays null on this path, and the start-up handlers test it before use.
    ApplyLinkState({});
  }
  // 0xFF stands in when there is no settings record. Any value other than 0 and 1 leaves both
  // variant radios unchecked, as they were built.
  const uint8_t variant = d_.settings != nullptr ? d_.settings->hostVariant() : 0xFF;
  if (variant == 0 || variant == 1) {
    SetRadio(usbRadio_, variant == 0);
    SetRadio(canRadio_, variant == 1);
  }

  // Only the PageContext part is copied: Deps as a whole holds a unique_ptr and cannot be. The
  // copy points to the same settings record, and the page owns the window as its parent.
  shortcut_ = new CShortcutKey(static_cast<const PageContext&>(d_), this);
  shortcut_->hide();

  // With no server configured site_ and siteCn_ stay empty, which leaves the two link labels blank
  // and makes OnDownload return at once.
  if (const auto server = UpdateServerFromSetting()) {
    site_ = SiteOf(*server);
    siteCn_ = site_ + "/cn";
  }
  for (auto [id, site] : {std::pair{1392, site_}, std::pair{1393, siteCn_}}) {
    // The label is rich text, so characters with a meaning in HTML must be escaped. The single
    // arg() below fills both %1 places, the target and the visible text.
    const QString url = QString::fromStdString(site).toHtmlEscaped();
    static_cast<QLabel*>(controls_[id])->setText(site.empty() ? QString()
                                                              : QStringLiteral("<a href=\"%1/\">%1/</a>").arg(url));
  }
  // A checker passed in Deps wins over the one from the setting. The result can still be null,
  // which counts as no new release.
  if (!d_.updateChecker) d_.updateChecker = UpdateChecker::FromSetting();
  if (d_.updateChecker) layoutReady_ = true;
  ShowUpdateStatus();
  LayoutControls();
}

void CAboutUpdata::ApplyLinkState(const StartupLinkState& s) {
  runAtStartup_->setChecked(s.runAtStartup);
  SetRadio(appRadio_, s.appChecked);
  SetRadio(launcherRadio_, s.launcherChecked);
  appRadio_->setEnabled(s.radiosEnabled);
  launcherRadio_->setEnabled(s.radiosEnabled);
}

void CAboutUpdata::resizeEvent(QResizeEvent* event) {
  ConsolePage::resizeEvent(event);
  // Sizes that arrive before Init are skipped, as Init lays the controls out itself at its end.
  if (layoutReady_) LayoutControls();
}

void CAboutUpdata::LayoutControls() {
  const int w = width();
  const int h = height();
  const int a = static_cast<int>(w * 0.02);
  const int g = static_cast<int>(w * 0.02);
  // Only the two group boxes scale with the page; other controls keep their size and shift. At
  // 1000 by 800, a and g are 20 and m is 480: the settings box starts at y 500, is 960 wide and
  // 280 high and ends at 780, and the shutdown button lands at 540, 630.
  const int m = static_cast<int>(h * 0.6);
  const struct {
    int id, x, y, cw, ch;
  } table[] = {{1066, 25 + a, 75, 200, 15},
               {1392, 25 + a, 95, 200, 17},
               {1393, 25 + a, 115, 200, 17},
               {1388, 150 + a, 75, 200, 20},
               {1389, 350 + a, 70, 100, 20},
               {1390, 470 + a, 70, 100, 20},
               {1114, g, 10, static_cast<int>(w * 0.96), 125},
               {1116, g, 20 + m, static_cast<int>(w * 0.96), static_cast<int>(h * 0.35)},
               {1369, 20 + a, 50 + m, 250, 30},
               {1047, 30 + a, 75 + m, 250, 30},
               {1048, 30 + a, 100 + m, 250, 30},
               {1049, 20 + a, 150 + m, 150, 30},
               {1050, 20 + a, 175 + m, 150, 30},
               {1079, 520 + a, 50 + m, 150, 50},
               {1080, 520 + a, 100 + m, 150, 50},
               {1374, 520 + a, 150 + m, 50, 50},
               {1375, 620 + a, 150 + m, 50, 50}};
  // Every id in the table must have been added by Build: for an unknown one, operator[] would
  // insert a null pointer and the call through it would crash.
  for (const auto& c : table) controls_[c.id]->setGeometry(c.x, c.y, c.cw, c.ch);
  update();
}

void CAboutUpdata::ShowUpdateStatus() {
  UpdateStatusSource* checker = d_.updateChecker.get();
  const bool flag = checker != nullptr && checker->NewRelease();
  std::string line;
  if (flag) line = "New release:SKELVAR VERSION " + checker->ConsoleWebVersion().substr(0, 7);
  newReleaseShown_ = flag;
  {
    // Only a change reaches the GUI thread.
    std::lock_guard<std::mutex> lk(statusMu_);
    // A first result of false with an empty line equals the members' initial values. statusPosted_
    // lets it through all the same, so that the download buttons do get disabled.
    if (statusPosted_ && postedFlag_ == flag && postedLine_ == line) return;
    statusPosted_ = true;
    postedFlag_ = flag;
    postedLine_ = line;
  }
  // flag and line are captured by value because the queued call may run after this method has
  // returned. The lock is already released here.
  OnGui([this, flag, line] {
    download_->setEnabled(flag);
    downloadCn_->setEnabled(flag);
    newRelease_->setText(QString::fromStdString(line));
    QPalette p = newRelease_->palette();
    p.setColor(QPalette::WindowText, flag ? QColor(0, 255, 0) : QColor(0, 0, 255));
    newRelease_->setPalette(p);
  });
}

bool CAboutUpdata::NewRelease() const { return d_.updateChecker && d_.updateChecker->NewRelease(); }

FirmwareVersions CAboutUpdata::WebFirmware() const {
  return d_.updateChecker ? d_.updateChecker->WebFirmware() : FirmwareVersions{};
}

void CAboutUpdata::SetDownloadMarks(bool mark) {
  download_->SetMark(mark);
  downloadCn_->SetMark(mark);
}

void CAboutUpdata::OnRunAtStartup() {
  // Qt has already switched the box when clicked arrives, so this is the new state.
  const bool checked = runAtStartup_->isChecked();
  appRadio_->setEnabled(checked);
  launcherRadio_->setEnabled(checked);
  // The radios' choice goes along, since it names the program the start-up link is for.
  if (links_) links_->OnRunAtStartup(checked, appRadio_->isChecked(), launcherRadio_->isChecked());
}

void CAboutUpdata::CreateAppStartupLink() {
  if (links_) links_->CreateAppStartupLink();
}

void CAboutUpdata::CreateLauncherStartupLink() {
  if (links_) links_->CreateLauncherStartupLink();
}

void CAboutUpdata::SelectHostVariant(uint8_t variant) {
  // The busy test also covers direct calls, which the disabled radios would not stop.
  if (d_.settings == nullptr || d_.confirmer == nullptr || busy_) return;
  PeerLinkOps* link = d_.peerLink ? d_.peerLink() : nullptr;
  // The role in the live link takes precedence; the stored one serves only when there is no link.
  const uint8_t role = link != nullptr ? link->Fields().role : d_.settings->networkRole();
  // The variant is stored before restartHost is looked at, so it is kept even where no restart is
  // possible. If storing reports false, the host is left running as it is.
  if (!StoreHostVariant(variant, role, *d_.settings, d_.paths, *d_.confirmer) || !d_.restartHost) return;
  // The host start waits for the connection: a job, the radios busy.
  busy_ = true;
  canRadio_->setEnabled(false);
  usbRadio_->setEnabled(false);
  // Both radios stay disabled until done is called, so restartHost must call it on failure too. It
  // captures this, so the page must still exist then.
  d_.restartHost([this] {
    busy_ = false;
    canRadio_->setEnabled(true);
    usbRadio_->setEnabled(true);
  });
}

void CAboutUpdata::OnWindowsEnvironment() {
  COptimization dialog(this);
  // runOptimization, when set, answers in place of the modal exec(), which otherwise blocks this
  // handler until the dialog closes.
  const int result = runOptimization ? runOptimization(dialog) : dialog.exec();
  if (result == QDialog::Accepted && shortcut_ != nullptr) shortcut_->hide();
}

void CAboutUpdata::OnShortcutKeySetting() {
  if (shortcut_ == nullptr) return;
  // The button works as a switch: a second click hides the window and drops what was not saved.
  if (shortcut_->isVisible()) {
    shortcut_->hide();
    shortcut_->ResetKeys();
    return;
  }
  const QPoint origin = mapToGlobal(QPoint(0, 0));
  // The shortcut page is a window of its own, so it is placed in screen coordinates. For a 1000 by
  // 700 page at 100, 50 the 463 by 289 window goes to x = 100 + 500 - 231 = 369 and y = 50 + 350 -
  // 144 = 256.
  shortcut_->move(origin.x() + width() / 2 - shortcut_->width() / 2,
                  origin.y() + height() / 2 - shortcut_->height() / 2);
  shortcut_->show();
}

void CAboutUpdata::OnDownload(bool chinese) {
  // Testing site_ covers both buttons, because Init sets siteCn_ from it in the same step.
  if (d_.urlOpener == nullptr || site_.empty()) return;
  d_.urlOpener->Open(chinese ? siteCn_ + "/Single/downloads.html" : site_ + kDownloadPagePath);
}

void CAboutUpdata::RunPowerCommand(PowerCommand command) {
  PeerLinkOps* link = d_.peerLink ? d_.peerLink() : nullptr;
  // Link, confirmer and power layer are all needed; if one is absent the click has no effect and
  // shows no message.
  if (link == nullptr || d_.confirmer == nullptr || d_.power == nullptr) return;
  PowerComputers(command, *d_.confirmer, *link, *d_.power);
}

void CAboutUpdata::OnShutdownComputers() { RunPowerCommand(PowerCommand::ShutDown); }
void CAboutUpdata::OnRestartComputers() { RunPowerCommand(PowerCommand::Restart); }

}  // namespace skelvar
