/*
 * Builds the gauge test and update pages, the menus that lead to them, and simple titled pages. A
 * GaugeTestPage is generated from its GaugePage table entry: sliders, boxes and buttons change
 * only on-screen state, and the periodic Refresh compares each slider with its last sent position
 * and sends the difference. GaugeTestContainer opens one such page at a time, sends mode 2 on
 * opening and 1 on leaving, and closes a page whose gauge no longer answers exactly once.
 * GaugeUpdatePage starts update entries using the latest status handed to it. RunPageJob carries
 * page work to a job runner and its completion back to the GUI thread.
 */
#include "instruments/pages.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

#include "instruments/commands.h"
#include "instruments/window_tables.h"

namespace instruments {

namespace {

QString Id(int id) { return QString::number(id); }

// Initialise writes this over the prompt text given at construction, so this is the text a user
// sees.
constexpr const char* kPromptText = "Press 'Set' after the correct value selected";

}  // namespace

// Lays 120-pixel buttons in three columns, 160 pixels apart and centred. A width of 800 gives x
// positions 180, 340 and 500, with 180 pixels free on each side; a height of 600 puts the rows at
// 60, 140 and so on to 460. A 0 leaves the cell empty. Any other id must be in the map, because
// at() throws for a missing one.
void PlaceInGaugeGrid(const std::map<int, QPushButton*>& buttons, const int grid[6][3], QSize size) {
  const double half = 0.5 * size.width();
  const int xs[3] = {static_cast<int>(std::trunc(half - 220)), static_cast<int>(std::trunc(half - 60)),
                     static_cast<int>(std::trunc(half + 100))};
  for (int r = 0; r < 6; ++r) {
    const int y = static_cast<int>(std::trunc(0.1 * size.height() + 80 * r));
    for (int c = 0; c < 3; ++c)
      if (grid[r][c] != 0) buttons.at(grid[r][c])->setGeometry(xs[c], y, 120, 40);
  }
}

// Runs work and then done. Without a job runner both run at once in the caller; either function
// may be empty.
void RunPageJob(PageContext& context, QObject* gui, const QString& name, std::function<void()> work,
                std::function<void()> done) {
  if (!context.jobs) {
    if (work) work();
    if (done) done();
    return;
  }
  // `done` runs only while `gui` still exists: at once when the runner ran
  // the job on the GUI thread, else through the application object (which
  // outlives every page) on the GUI thread.
  QPointer<QObject> target(gui);
  // Read now, while gui certainly exists; by the time the job runs the page may be gone.
  const QThread* guiThread = gui->thread();
  context.RunJob(name, [target, guiThread, work = std::move(work), done = std::move(done)] {
    if (work) work();
    if (!done) return;
    if (QThread::currentThread() == guiThread) {
      if (!target.isNull()) done();
      return;
    }
    // The page is checked again inside the queued call, because it can be destroyed between the
    // posting and the call.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [target, done] {
          if (!target.isNull()) done();
        },
        Qt::QueuedConnection);
  });
}

// Refuses a key or paste that would make the text longer than the limit. Keys that add no
// printable text, such as Backspace, skip the check. Text set by code is not measured.
void LimitedEdit::keyPressEvent(QKeyEvent* event) {
  QString added;
  if (event->matches(QKeySequence::Paste)) {
    added = QApplication::clipboard()->text();
  } else if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
    added = event->text();
  }
  if (!added.isEmpty() && !isReadOnly()) {
    // Selected text will be replaced, so it does not count. With a limit of 5 and "345" selected
    // in "12345", 2 characters are kept and up to 3 more fit.
    const int kept = static_cast<int>(text().size() - selectedText().size());
    if (kept + added.size() > limit_) {
      // A paste that is too long is dropped whole, not shortened. Accepting the event keeps it
      // from travelling on to the parent widget.
      event->accept();
      return;
    }
  }
  QLineEdit::keyPressEvent(event);
}

// Shows a title and, on request, a brightness slider. Without the slider backlight_ stays null,
// which BacklightPosition relies on.
StubPage::StubPage(const QString& objectName, const QString& title, bool backlight, QWidget* parent) : Page(parent) {
  setObjectName(objectName);
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(title, this);
  label->setObjectName("title");
  QFont f = label->font();
  f.setBold(true);
  label->setFont(f);
  layout->addWidget(label);
  if (backlight) {
    auto* box = new QGroupBox("Back Light ", this);
    auto* row = new QHBoxLayout(box);
    backlight_ = new QSlider(Qt::Horizontal, box);
    backlight_->setObjectName("1145");
    // The range matches one byte, which is how the window sends the position.
    backlight_->setRange(0, 255);
    backlight_->setValue(255);
    row->addWidget(backlight_);
    layout->addWidget(box);
  }
  layout->addStretch(1);
  hide();
}

// -1 lies outside the slider's range and tells the window to send no backlight mode.
int StubPage::BacklightPosition() const { return backlight_ != nullptr ? backlight_->value() : -1; }

// Adds only a title; the menu behaviour comes from SubContainer.
StubSubContainer::StubSubContainer(const QString& objectName, const QString& title, QWidget* parent)
    : SubContainer(parent) {
  setObjectName(objectName);
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(title, this);
  label->setObjectName("title");
  layout->addWidget(label);
  layout->addStretch(1);
  hide();
}

// ---------------------------------------------------------------------------

GaugeTestPage::GaugeTestPage(const GaugePage& spec, PageContext& context, QWidget* parent)
    : Page(parent), spec_(spec), context_(context) {
  const Gauge* gauge = FindGauge(spec.block);
  setObjectName(gauge != nullptr ? gauge->name : spec.title);
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(QString::fromUtf8(spec.title), this);
  QFont f = title->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 2);
  title->setFont(f);
  layout->addWidget(title);

  for (const ReadBackRow& rb : spec.readBacks) {
    auto* group = new QGroupBox(spec.block == 1008 ? "Pressure" : "Aspect", this);
    auto* row = new QHBoxLayout(group);
    row->addWidget(new QLabel(spec.block == 1008 ? "Pressure Value:" : "Angle Value:", group));
    auto* box = new LimitedEdit(5, group);
    box->setObjectName(Id(rb.box));
    box->setReadOnly(true);
    box->setMaximumWidth(120);
    row->addWidget(box);
    row->addStretch(1);
    layout->addWidget(group);
    readBacks_.push_back({&rb, box});
  }
  // No unsigned 16-bit reading can equal -1, so the first Refresh writes every read-back box.
  readBackCache_.assign(readBacks_.size(), -1);

  rows_.reserve(spec.rows.size());
  for (const GaugeRow& r : spec.rows) {
    auto* group = new QGroupBox(QString::fromUtf8(r.caption), this);
    auto* grid = new QGridLayout(group);
    QLabel* prompt = nullptr;
    if (r.prompt != 0) {
      prompt = new QLabel("Press 'Start' for text", group);
      prompt->setObjectName(Id(r.prompt));
      grid->addWidget(prompt, 0, 0, 1, 4);
    }
    auto* hint = new QLabel(QString("(%1~%2)").arg(r.min).arg(r.max), group);
    grid->addWidget(hint, 1, 0);
    auto* slider = new QSlider(Qt::Horizontal, group);
    slider->setObjectName(Id(r.slider));
    slider->setTickPosition(QSlider::NoTicks);
    slider->setMinimumWidth(220);
    grid->addWidget(slider, 1, 1);
    // The box limits typing to the row's own length; the slider's range is set later, by
    // Initialise.
    auto* box = new LimitedEdit(r.limit, group);
    box->setObjectName(Id(r.box));
    box->setMinimumWidth(90);
    grid->addWidget(box, 1, 2);
    LimitedEdit* second = nullptr;
    if (r.secondBox != 0) {
      second = new LimitedEdit(10, group);
      second->setObjectName(Id(r.secondBox));
      second->setReadOnly(true);
      second->setMinimumWidth(90);
      grid->addWidget(second, 2, 2);
    }
    QPushButton* set = nullptr;
    if (r.set != 0) {
      set = new QPushButton("Set", group);
      set->setObjectName(Id(r.set));
      grid->addWidget(set, 1, 3);
    }
    grid->setColumnStretch(1, 1);
    layout->addWidget(group);
    rows_.push_back(RowControls{&r, slider, box, second, prompt, r.startCached});
    if (set != nullptr) {
      // The handler keeps an index and not a reference, so it stays valid however the vector
      // stores its elements.
      const size_t index = rows_.size() - 1;
      connect(set, &QPushButton::clicked, this, [this, index] { OnSet(rows_[index]); });
    }
  }

  // Wrapping makes a step past the top start again at 0, for example from 23 to 0 in the hour box.
  auto makeSpin = [](int id, int max, QWidget* parent) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(Id(id));
    s->setRange(0, max);
    s->setWrapping(true);
    s->setDisplayIntegerBase(10);
    return s;
  };
  if (spec.extra == Extra::ClockTime) {
    auto* group = new QGroupBox("TIME", this);
    auto* row = new QHBoxLayout(group);
    row->addWidget(makeSpin(2025, 23, group));
    row->addWidget(new QLabel(":", group));
    row->addWidget(makeSpin(2024, 59, group));
    auto* local = new QRadioButton("Local Time", group);
    local->setObjectName("1047");
    auto* zulu = new QRadioButton("Zulu Time", group);
    zulu->setObjectName("2026");
    row->addWidget(local);
    row->addWidget(zulu);
    auto* enter = new QPushButton("Enter", group);
    enter->setObjectName("1869");
    row->addWidget(enter);
    row->addStretch(1);
    connect(enter, &QPushButton::clicked, this, [this] { OnClockEnter(); });
    layout->addWidget(group);
  } else if (spec.extra == Extra::TachoHour) {
    auto* group = new QGroupBox("HOUR", this);
    auto* row = new QHBoxLayout(group);
    // Five single-digit boxes from left to right; Initialise and OnHourSet depend on their ids
    // being consecutive.
    for (int id = 2028; id <= 2032; ++id) row->addWidget(makeSpin(id, 9, group));
    auto* set = new QPushButton("Set", group);
    set->setObjectName("1732");
    row->addWidget(set);
    row->addStretch(1);
    connect(set, &QPushButton::clicked, this, [this] { OnHourSet(); });
    layout->addWidget(group);
  } else if (spec.extra == Extra::Vor1Status || spec.extra == Extra::Vor2Status) {
    auto* group = new QGroupBox("Status", this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel("Lighting equipment by screening", group), 0, 0, 1, 4);
    // A button group is exclusive, so at most one status can be chosen.
    auto* radios = new QButtonGroup(group);
    int i = 0;
    for (const VorRadio& r : VorRadios(spec.extra == Extra::Vor1Status ? 1 : 2)) {
      auto* radio = new QRadioButton(r.caption, group);
      radio->setObjectName(Id(r.id));
      radios->addButton(radio);
      // Four to a line below the heading: the sixth radio, i = 5, lands in row 2, column 1. Rows 1
      // and 2 hold eight before the Set button's row is reached.
      grid->addWidget(radio, 1 + i / 4, i % 4);
      ++i;
    }
    auto* set = new QPushButton("Set", group);
    set->setObjectName("2172");
    grid->addWidget(set, 3, 3);
    connect(set, &QPushButton::clicked, this, [this] { OnStatusSet(); });
    layout->addWidget(group);
  }
  layout->addStretch(1);
  // Looked up only now because the button must already exist.
  if (spec.focus != 0) focus_ = findChild<QPushButton*>(Id(spec.focus));
  hide();
  // Must be last, since it looks up the spin boxes and radios made above and dereferences them
  // unchecked.
  Initialise();
}

// These five lookups search by object name and widget type, and give null when the page has no
// such control.
QSlider* GaugeTestPage::Slider(int id) const { return findChild<QSlider*>(Id(id)); }
QLineEdit* GaugeTestPage::Box(int id) const { return findChild<QLineEdit*>(Id(id)); }
QPushButton* GaugeTestPage::ButtonById(int id) const { return findChild<QPushButton*>(Id(id)); }
QSpinBox* GaugeTestPage::UpDown(int id) const { return findChild<QSpinBox*>(Id(id)); }
QRadioButton* GaugeTestPage::Radio(int id) const { return findChild<QRadioButton*>(Id(id)); }

// Returns the page to its starting state, both at construction and each time the container opens
// it. It sends nothing itself.
void GaugeTestPage::Initialise() {
  for (RowControls& r : rows_) {
    r.slider->setRange(r.row->min, r.row->max);
    r.slider->setValue(r.row->start);  // the slider clamps a start below its range
    r.box->SetLimit(r.row->limit);
    if (r.row->boxStartsZero) r.box->setText("0");
    if (r.prompt != nullptr) r.prompt->setText(kPromptText);
    // Decides whether opening the page sends a command: if the slider's position differs from this
    // value the next Refresh sends it, and if they are equal nothing goes out until the slider
    // moves.
    r.cached = r.row->startCached;
  }
  for (auto& [rb, box] : readBacks_) box->setText("0");
  // Forgetting the last reading makes the next Refresh replace the "0" above even if the gauge's
  // value has not changed.
  readBackCache_.assign(readBacks_.size(), -1);
  if (spec_.extra == Extra::ClockTime) {
    UpDown(2025)->setValue(0);
    UpDown(2024)->setValue(0);
    Radio(1047)->setChecked(true);
  } else if (spec_.extra == Extra::TachoHour) {
    for (int id = 2028; id <= 2032; ++id) UpDown(id)->setValue(0);
  }
  if (focus_ != nullptr) focus_->setFocus();
}

// Polls the sliders instead of reacting to their signals, so several moves between two passes
// produce one command with the last position. A hidden page sends nothing and shows no new
// readings.
void GaugeTestPage::Refresh(const HardwareStatus& status) {
  if (!isVisible()) return;
  for (RowControls& r : rows_) {
    const int p = r.slider->value();
    if (p == r.cached) continue;
    // Remembered before sending, so the same position is not sent again on the next pass.
    r.cached = p;
    r.box->setText(QString::fromStdString(ShownText(*r.row, p)));
    if (r.second != nullptr) r.second->setText(QString::fromStdString(CelsiusText(p)));
    SendValue(context_.client, r.row->command, CommandValue(*r.row, p));
  }
  for (size_t i = 0; i < readBacks_.size(); ++i) {
    const int value = status.record.U16(spec_.block, readBacks_[i].first->offset);
    // The text is rebuilt only when the reading has changed.
    if (value == readBackCache_[i]) continue;
    readBackCache_[i] = value;
    readBacks_[i].second->setText(QString::fromStdString(ReadBackText(*readBacks_[i].first, value)));
  }
}

// Checks the typed text and moves the slider; the command itself goes out in the next Refresh,
// which also rewrites the box in its display form. If the slider already stands at that position,
// nothing is sent.
void GaugeTestPage::OnSet(RowControls& row) {
  const SetOutcome outcome = ApplySet(*row.row, row.box->text().toStdString());
  if (!outcome.accepted) {
    context_.confirmer.Tell(outcome.message, "Skelvar");
    // A rejected entry resets the box only. The slider stays put, so the gauge keeps its last
    // value.
    row.box->setText("0");
    return;
  }
  row.slider->setValue(outcome.position);
}

void GaugeTestPage::OnClockEnter() {
  const int minutes = ClockMinutes(UpDown(2025)->value(), UpDown(2024)->value());
  // The two time modes are separate commands; the radio picks one and the minutes are the same for
  // both.
  SendValue(context_.client, Radio(1047)->isChecked() ? kClockLocalTime : kClockZuluTime, minutes);
}

void GaugeTestPage::OnHourSet() {
  int digits[5];
  // Collected left to right, so digits[0] is the leftmost box.
  for (int i = 0; i < 5; ++i) digits[i] = UpDown(2028 + i)->value();
  SendValue(context_.client, kTachoTime, HourCounter(digits));
}

void GaugeTestPage::OnStatusSet() {
  const int vor = spec_.extra == Extra::Vor1Status ? 1 : 2;
  for (const VorRadio& r : VorRadios(vor)) {
    // If no radio is checked, nothing is sent.
    if (Radio(r.id)->isChecked()) SendValue(context_.client, vor == 1 ? kVor1Status : kVor2Status, r.value);
  }
}

// ---------------------------------------------------------------------------

QPushButton* GaugeMenu::AddGaugeButton(int id, const char* caption) {
  auto* b = new QPushButton(caption, this);
  b->setObjectName(Id(id));
  buttons_[id] = b;
  return b;
}

QPushButton* GaugeMenu::ButtonById(int id) const {
  auto it = buttons_.find(id);
  return it != buttons_.end() ? it->second : nullptr;
}

void GaugeMenu::HideGaugeButtons() {
  for (auto& [id, b] : buttons_) b->hide();
}
void GaugeMenu::ShowGaugeButtons() {
  for (auto& [id, b] : buttons_) b->show();
}

// Makes a button for each gauge and a page for each block. The handlers keep references to the
// gauge table, so it must outlive this container.
GaugeTestContainer::GaugeTestContainer(PageContext& context, QWidget* parent, const PageFactory& factory)
    : GaugeMenu(parent), context_(context) {
  for (const Gauge& g : Gauges())
    connect(AddGaugeButton(g.button, g.caption), &QPushButton::clicked, this, [this, &g] { Open(g); });
  // Creation order: airspeed first, then the warning panel and the rest.
  static const int kCreation[] = {1007, 1030, 1008, 1009, 1010, 1011, 1018, 1012, 1013,
                                  1016, 1017, 1021, 1019, 1014, 1015, 1022, 1020};
  // Every block in Gauges() needs a page from this list, because the methods below use PageOf's
  // result unchecked. Each block other than 1030 also needs an entry that FindGaugePage can
  // return.
  for (int block : kCreation) {
    if (block == 1030) {
      // The warning panel has no GaugePage entry; it comes from the factory or falls back to a
      // page with only a title.
      Page* warn = factory ? factory(page::kWarnLcd, context_, this) : nullptr;
      if (warn == nullptr) warn = new StubPage(page::kWarnLcd, "Warning panel (Warn LCD)", false, this);
      warn->setObjectName(page::kWarnLcd);
      warn->hide();
      pages_[block] = warn;
    } else {
      pages_[block] = new GaugeTestPage(*FindGaugePage(block), context_, this);
    }
  }
  initialised_ = true;
  hide();
}

Page* GaugeTestContainer::PageOf(int block) const {
  auto it = pages_.find(block);
  return it != pages_.end() ? it->second : nullptr;
}

// Null for an unknown block and for a page of another type, such as the warning panel's fallback.
GaugeTestPage* GaugeTestContainer::GaugePageOf(int block) const { return qobject_cast<GaugeTestPage*>(PageOf(block)); }


void GaugeTestContainer::Open(const Gauge& gauge) {
  Page* page = PageOf(gauge.block);
  page->show();
  page->raise();
  // The page is shown first, so Initialise can give the focus to a button that is already visible.
  page->Initialise();
  HideGaugeButtons();
  SendMode(context_.client, gauge.mode, 2);
}

// Closes the open gauge page and returns true, which tells the window's Back to stop at this menu.
// False means no inner page was open, so the container itself can be left.
bool GaugeTestContainer::LeaveOpenPage() {
  for (const Gauge& g : Gauges()) {
    Page* page = PageOf(g.block);
    if (!page->isVisible()) continue;
    page->hide();
    ShowGaugeButtons();
    SendMode(context_.client, g.mode, 1);
    return true;
  }
  return false;
}

// Enables each gauge's button only when exactly one device answers for it, then refreshes the
// pages.
void GaugeTestContainer::RefreshMenu(const HardwareStatus& status, QWidget* back) {
  for (const Gauge& g : Gauges()) {
    const bool wanted = status.record.Count(g.block) == 1;
    if (!wanted) {
      Page* page = PageOf(g.block);
      if (page->isVisible()) {
        // The gauge is missing or in conflict, so its page closes without the leaving mode that
        // LeaveOpenPage would send, and the user lands in the gauge menu.
        page->hide();
        show();
        ShowGaugeButtons();
        if (back != nullptr) back->show();
      }
    }
    QPushButton* b = buttons_[g.button];
    if (b->isEnabled() != wanted) b->setEnabled(wanted);
  }
  // Holds the same blocks as the creation list; one without a page would be a null dereference
  // below.
  static const int kOrder[] = {1007, 1008, 1009, 1010, 1020, 1022, 1015, 1014, 1019,
                               1011, 1018, 1012, 1013, 1016, 1017, 1021, 1030};
  for (int block : kOrder) PageOf(block)->Refresh(status);
}

void GaugeTestContainer::resizeEvent(QResizeEvent* event) {
  GaugeMenu::resizeEvent(event);
  // Before construction ends the maps are incomplete, and the grid's at() lookup would throw.
  if (!initialised_) return;
  const int w = event->size().width();
  const int h = event->size().height();
  static const int kGrid[6][3] = {{1695, 1424, 1691}, {1698, 1421, 1701}, {1700, 1422, 1368},
                                  {1699, 1423, 1560}, {1692, 1306, 1693}, {1694, 2144, 0}};
  PlaceInGaugeGrid(buttons_, kGrid, event->size());
  for (auto& [block, page] : pages_) {
    // The preferred size is raised to at least 560 by 420 and then capped to the container. In a
    // container of 809 by 710, a hint of 500 by 300 becomes 560 by 420, placed at 124, 145.
    const QSize size = page->sizeHint().expandedTo(QSize(560, 420)).boundedTo(event->size());
    page->setGeometry((w - size.width()) / 2, (h - size.height()) / 2, size.width(), size.height());
  }
}

// ---------------------------------------------------------------------------

GaugeUpdatePage::GaugeUpdatePage(PageContext& context, QWidget* parent) : Page(parent), context_(context) {
  setObjectName("GaugeUpdatePage");
  static const struct {
    int id;
    const char* caption;
  } kButtons[] = {{1695, "VerticalSpeed"}, {1424, "AirSpeed"}, {1368, "CVAI"},     {1698, "EOTPG"},
                  {1421, "Altimeter"},     {1691, "CDVASI"},   {1700, "Tacho"},    {1422, "Attitude"},
                  {1692, "FuelGauge"},     {1699, "POVAm"},    {1423, "Compass"},  {1560, "FFEGM"},
                  {1701, "CDI"},           {1306, "ADF"},      {1693, "TSI"},      {1694, "Heading"}};
  for (const auto& k : kButtons) {
    auto* b = new QPushButton(k.caption, this);
    b->setObjectName(Id(k.id));
    buttons_[k.id] = b;
    // A button without an entry in the gauge update table stays unconnected and does nothing when
    // clicked.
    if (const UpdateButton* entry = FindUpdateButton(k.id, true)) {
      connect(b, &QPushButton::clicked, this, [this, entry] {
        UpdateDeps deps{context_.client, context_.confirmer, context_.processes, context_.programDir};
        // Read at the click, so the newest snapshot counts. Until one has been handed over, the
        // role is 0 and the unit is not treated as owned.
        const uint8_t role = status ? status->role : 0;
        const bool own = status ? status->ownG1000 : false;
        RunUpdateEntry(deps, *entry, role, own);
      });
    }
  }
  initialised_ = true;
  hide();
}

QPushButton* GaugeUpdatePage::ButtonById(int id) const {
  auto it = buttons_.find(id);
  return it != buttons_.end() ? it->second : nullptr;
}

// Has no visibility check, unlike the gauge test pages, so the buttons are already in the right
// state when the page opens. Every button in the table must be among those created above.
void GaugeUpdatePage::Refresh(const HardwareStatus& s) {
  for (const UpdateButton& b : GaugeUpdateButtons()) {
    const bool wanted = s.record.Count(b.block) == 1;
    QPushButton* button = buttons_[b.button];
    if (button->isEnabled() != wanted) button->setEnabled(wanted);
  }
}

void GaugeUpdatePage::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  if (!initialised_) return;
  // Covers the same sixteen ids as the constructor's list; a button added there needs a cell here
  // to be placed.
  static const int kGrid[6][3] = {{1695, 1424, 1368}, {1698, 1421, 1691}, {1700, 1422, 1692},
                                  {1699, 1423, 1560}, {1701, 1306, 1693}, {1694, 0, 0}};
  PlaceInGaugeGrid(buttons_, kGrid, event->size());
}

}  // namespace instruments
