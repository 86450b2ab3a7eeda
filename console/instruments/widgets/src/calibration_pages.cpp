/*
 * Runs the calibration pages of the gauges: a container shows a button per gauge, and each button
 * opens a page whose sections are driven by state machines. A Start click is passed to the
 * section's machine; Apply turns the outcome into locks, slider moves, texts and perhaps one
 * device call, whose result comes back through Finished to the machine and into Apply again.
 * Device calls run as page jobs, and while a page counts one as outstanding, Start presses and
 * live slider values are held back. Jobs carry their results in shared storage, so widgets and
 * machines are touched in the completion step and not in the work itself. Opening a page resets
 * its machines and enters calibrate mode; leaving it quits that mode.
 */
#include "instruments/calibration_pages.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QSlider>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "gaugecal/section_calls.h"
#include "instruments/gauge_rows.h"
#include "skelvar/host_client.h"

namespace instruments {

namespace {

using gaugecal::CalibrationPage;
using gaugecal::PageLayout;
using gaugecal::SectionDescriptor;
using gaugecal::SectionOutcome;

QString Id(int id) { return QString::number(id); }

// With a pitch of 160, groups 150 high leave a gap of 10 pixels between neighbours.
constexpr int kGroupHeight = 150;
constexpr int kGroupWidth = 490;
constexpr int kRowPitch = 160;   // groups stacked one below the other
constexpr int kScrollStep = 10;  // the altimeter's pixels per step and per wheel notch
constexpr int kNarrowestColumn = 380;  // two columns of sections at least this wide, or one

}  // namespace

// ---------------------------------------------------------------------------
// The page

GaugeCalibrationPage::GaugeCalibrationPage(const CalibrationPage& spec, PageContext& context, QWidget* parent)
    : Page(parent), spec_(spec), context_(context) {
  setObjectName(spec.name);
  // Build must come first: Initialise resets the machines and fills the controls that Build makes,
  // then lays them out. Until it has run, Layout returns at once.
  Build();
  Initialise();
  hide();
}

GaugeCalibrationPage::~GaugeCalibrationPage() = default;

void GaugeCalibrationPage::Build() {
  content_ = new QWidget(this);
  content_->setObjectName("sections");
  for (const SectionDescriptor& d : spec_.sections) {
    auto s = std::make_unique<Section>();
    // The click handlers below keep this reference. It stays valid because moving the unique_ptr
    // into sections_ moves the pointer and not the Section.
    Section& sec = *s;
    // Points into the page's spec, so the spec's section list must stay unchanged as long as the
    // page exists.
    sec.d = &d;
    sec.machine = std::make_unique<gaugecal::SectionMachine>(d);
    sec.cached = d.cacheStart;
    sec.group = new QGroupBox(QString::fromStdString(d.caption), content_);
    // A section without a group id is named after its Start id instead, for example "group"
    // followed by that number.
    sec.group->setObjectName(d.group != 0 ? Id(d.group) : "group" + Id(d.start));
    sec.prompt = new QLabel(sec.group);
    sec.prompt->setObjectName(Id(d.prompt));
    sec.prompt->setWordWrap(true);
    sec.prompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    sec.start = new QPushButton(gaugecal::kStart, sec.group);
    sec.start->setObjectName(Id(d.start));
    connect(sec.start, &QPushButton::clicked, this, [this, &sec] { OnStart(sec); });
    // A section whose slider id is 0 gets no value box, Set button or slider. The rest of the page
    // tests s.slider for null before touching any of them.
    if (d.slider != 0) {
      sec.valueLabel = new QLabel("Current Value:", sec.group);
      sec.edit = new LimitedEdit(d.editLimit, sec.group);
      sec.edit->setObjectName(Id(d.edit));
      if (d.digitsOnly) sec.edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), sec.edit));
      sec.set = new QPushButton("Set", sec.group);
      sec.set->setObjectName(Id(d.set));
      connect(sec.set, &QPushButton::clicked, this, [this, &sec] { OnSet(sec); });
      sec.sliderLabel = new QLabel(QString::fromStdString(d.sliderLabel), sec.group);
      sec.slider = new QSlider(Qt::Horizontal, sec.group);
      sec.slider->setObjectName(Id(d.slider));
    }
    // An inert section shows its texts but takes no presses: Initialise does not enable its Start
    // button, and OnStart refuses it as well.
    if (d.inert) {
      sec.start->hide();
      sec.start->setEnabled(false);
      if (sec.set != nullptr) sec.set->hide();
    }
    sections_.push_back(std::move(s));
  }
  if (spec_.layout == PageLayout::Scroll) {
    // Taller than its place: arrows, page areas and wheel notches move 10
    // pixels, the thumb follows its drag; a resize keeps the position.
    const int height = 10 + static_cast<int>(sections_.size()) * kRowPitch;
    // The content height leaves 10 pixels above the first group and one pitch per section: three
    // sections give 10 + 3 * 160 = 490.
    const ScrollSteps steps{kScrollStep, kScrollStep, kScrollStep, kScrollStep, kScrollStep};
    ScrollConfig config{{ScrollSteps{kScrollStep, kScrollStep, kScrollStep, kScrollStep}, kGroupWidth + 20},
                        {steps, height, 0, kScrollStep}};
    config.originOnResize = false;
    scroller_ = new ScrollView(this, config);
    content_->resize(kGroupWidth + 20, height);
    scroller_->SetCanvas(content_);
  }
}

// Runs at creation and at each opening. The cached position is deliberately not touched here, so
// the next refresh sends the start position only where it differs from the cached one.
void GaugeCalibrationPage::Initialise() {
  for (auto& sp : sections_) {
    Section& s = *sp;
    const SectionDescriptor& d = *s.d;
    s.machine->Reset();
    if (s.slider != nullptr) {
      // The range goes first, because a slider cuts a new value to the range it has at that
      // moment.
      s.slider->setRange(0, d.sliderMax);
      s.slider->setValue(d.sliderStart);
      s.edit->SetLimit(d.editLimit);
      // Without a start text the box keeps what it showed before.
      if (!d.editStart.empty()) s.edit->setText(QString::fromStdString(d.editStart));
    }
    // Goes through EnableStart because a page may be reopened while an earlier call is still out;
    // the button then becomes usable when that call ends.
    if (!d.inert) EnableStart(s, true);
    ShowView(s);
  }
  initialised_ = true;
  Layout();
}

void GaugeCalibrationPage::JobQueued() {
  // Only the step from 0 to 1 saves the buttons. A second job saving them again would record the
  // disabled state, and they would stay disabled after both had ended.
  if (jobs_++ > 0) return;
  // The wizard buttons wait for the call; they show again as they were (or
  // as the page has set them meanwhile) when the last call has ended.
  for (auto& s : sections_) {
    s->startWanted = s->start->isEnabled();
    s->start->setEnabled(false);
  }
}

void GaugeCalibrationPage::JobEnded() {
  // With two jobs out, the first end takes the count from 2 to 1 and changes nothing; the second
  // reaches 0 and restores the buttons. The test for 0 keeps a surplus call from taking the count
  // below zero.
  if (jobs_ == 0 || --jobs_ > 0) return;
  for (auto& s : sections_) s->start->setEnabled(s->startWanted);
}

// All later changes to a Start button go through here: during a call the wish is only noted in
// startWanted, which JobEnded applies.
void GaugeCalibrationPage::EnableStart(Section& s, bool enabled) {
  if (Busy()) {
    s.startWanted = enabled;
  } else {
    s.start->setEnabled(enabled);
  }
}

// Returns null for an unknown Start id; the accessors below pass that on as null.
GaugeCalibrationPage::Section* GaugeCalibrationPage::Find(int startId) const {
  for (const auto& s : sections_)
    if (s->d->start == startId) return s.get();
  return nullptr;
}

QPushButton* GaugeCalibrationPage::ButtonById(int id) const {
  for (const auto& s : sections_) {
    if (s->d->start == id) return s->start;
    if (s->set != nullptr && s->d->set == id) return s->set;
  }
  return nullptr;
}

QLabel* GaugeCalibrationPage::Prompt(int startId) const {
  Section* s = Find(startId);
  return s != nullptr ? s->prompt : nullptr;
}
QSlider* GaugeCalibrationPage::Slider(int startId) const {
  Section* s = Find(startId);
  return s != nullptr ? s->slider : nullptr;
}
LimitedEdit* GaugeCalibrationPage::Edit(int startId) const {
  Section* s = Find(startId);
  return s != nullptr ? s->edit : nullptr;
}
QPushButton* GaugeCalibrationPage::SetButton(int startId) const {
  Section* s = Find(startId);
  return s != nullptr ? s->set : nullptr;
}
QGroupBox* GaugeCalibrationPage::Group(int startId) const {
  Section* s = Find(startId);
  return s != nullptr ? s->group : nullptr;
}
const gaugecal::SectionMachine* GaugeCalibrationPage::Machine(int startId) const {
  Section* s = Find(startId);
  return s != nullptr ? s->machine.get() : nullptr;
}
// Gives 0 for an unknown section too, which is also a possible slider position.
int GaugeCalibrationPage::Cached(int startId) const {
  Section* s = Find(startId);
  return s != nullptr ? s->cached : 0;
}

// The view covers texts and the slider's and box's state. Whether Start is enabled is not part of
// it; that follows from the locks in Apply and from running jobs.
void GaugeCalibrationPage::ShowView(Section& s) {
  const gaugecal::SectionView& v = s.machine->View();
  s.prompt->setText(QString::fromStdString(v.prompt));
  s.start->setText(QString::fromStdString(v.caption));
  if (s.slider != nullptr) {
    s.slider->setEnabled(v.sliderEnabled);
    s.edit->setEnabled(v.editEnabled);
  }
}

// A press during a call is dropped, not kept for later. The machine is given the result of
// entering calibrate mode with each press.
void GaugeCalibrationPage::OnStart(Section& s) {
  if (Busy() || s.d->inert) return;
  Apply(s, s.machine->Press(enterModeResult_));
}

// Handles the outcome of a press and of a finished call alike, so one finished call may lead
// straight to another. An outcome that was not accepted changes nothing.
void GaugeCalibrationPage::Apply(Section& s, const SectionOutcome& out) {
  if (!out.accepted) return;
  if (out.locks != gaugecal::Locks::Keep) {
    // Free enables the Start buttons of the listed sections and the other setting disables them;
    // ids without a section on this page are skipped.
    const bool enable = out.locks == gaugecal::Locks::Free;
    for (int id : s.d->locks)
      if (Section* locked = Find(id)) EnableStart(*locked, enable);
  }
  if (s.slider != nullptr) {
    // Negative sliderTo or send values mean no move and no send. The cache decides what follows:
    // if it differs from the slider, the next refresh sends the position; if it is equal, the
    // refresh stays quiet.
    const gaugecal::StartEffect e =
        gaugecal::StartEffectOf(out.startAction, s.slider->value(), s.slider->maximum(), s.cached);
    if (e.sliderTo >= 0) s.slider->setValue(e.sliderTo);
    s.cached = e.cache;
    if (e.send >= 0) gaugecal::SendLive(context_.client, s.d->live, e.send);
  } else if (out.startAction == gaugecal::StartAction::ForgetBacklight) {
    s.cached = -1;
  }
  ShowView(s);
  if (out.call.kind == gaugecal::CallKind::None) return;

  // Must come before RunPageJob: without a job runner the work and Finished both run inside that
  // call, and JobEnded needs a count to take down. For the same reason nothing follows RunPageJob
  // here.
  JobQueued();
  // Copied because the outcome belongs to the caller and may be gone by the time the job runs.
  const gaugecal::SectionCall call = out.call;
  const SectionDescriptor* d = s.d;
  Section* target = &s;
  skelvar::HostClient& client = context_.client;
  // The name labels the job. Any kind other than save, enter and quit takes the point name if the
  // section has a point export, otherwise the step name.
  const char* name = call.kind == gaugecal::CallKind::Save                 ? d->exports.saveName
                     : call.kind == gaugecal::CallKind::EnterCalibrateMode ? d->exports.enterName
                     : call.kind == gaugecal::CallKind::QuitCalibrateMode  ? d->exports.quitName
                     : d->exports.point != nullptr                        ? d->exports.pointName
                                                                          : d->exports.stepName;
  // Shared by both steps: the work writes the return code and status, and the completion reads
  // them afterwards, so no lock is needed.
  auto result = std::make_shared<std::pair<int, uint8_t>>(0, 0);
  RunPageJob(
      context_, this, QString::fromUtf8(name != nullptr ? name : "calibration step"),
      [&client, d, call, result] { result->first = gaugecal::RunSectionCall(client, *d, call, &result->second); },
      [this, target, result] { Finished(*target, result->first, result->second); });
}

void GaugeCalibrationPage::Finished(Section& s, int rc, uint8_t status) {
  // Counted off first, so the buttons are back in their saved state before the outcome applies its
  // locks. A follow-up call then starts a new count and saves the current state.
  JobEnded();
  Apply(s, s.machine->Finish(rc, status));
}

void GaugeCalibrationPage::OnSet(Section& s) {
  // Set is never disabled and never waits: it only moves the slider. While a
  // call is out the position goes to the gauge with the first refresh after
  // it, as the click once waited behind the call.
  if (s.slider == nullptr) return;
  // The clamp happens before the cast, so a number too large for an int ends at the maximum. With
  // a maximum of 100, typing 250 sets 100 and typing 40 sets 40.
  const long long typed = DecimalPrefix(s.edit->text().toStdString());
  s.slider->setValue(static_cast<int>(std::clamp<long long>(typed, 0, s.d->sliderMax)));
}

void GaugeCalibrationPage::Refresh(const HardwareStatus& /*status*/) { RefreshLiveValues(); }

// Sends slider positions by polling: a drag from 10 to 25 between two refreshes sends 25 once. On
// a hidden or busy page the difference from the cache remains and is picked up by a later refresh.
void GaugeCalibrationPage::RefreshLiveValues() {
  if (!isVisible() || Busy()) return;
  for (auto& sp : sections_) {
    Section& s = *sp;
    if (s.slider == nullptr) continue;
    const int position = s.slider->value();
    if (position == s.cached) continue;
    s.cached = position;
    gaugecal::SendLive(context_.client, s.d->live, position);
    // The box is rewritten only after a move, so a number being typed is not overwritten while the
    // slider rests.
    s.edit->setText(QString::number(position));
  }
}

void GaugeCalibrationPage::PlaceGroup(Section& s, int x, int y, int width) {
  s.group->setGeometry(x, y, width, kGroupHeight);
  // At the full width of 490 this is 360: the prompt ends at 345, the value box spans 240 to 300,
  // and Start and Set begin at 360.
  const int right = width - 130;  // Start and Set
  // The prompt wraps well clear of the Start button beside it.
  s.prompt->setGeometry(10, 22, right - 25, 48);
  s.start->setGeometry(right, 25, 60, 22);
  if (s.slider == nullptr) return;
  s.valueLabel->setGeometry(10, 80, 80, 20);
  s.edit->setGeometry(right - 120, 80, 60, 20);
  s.set->setGeometry(right, 80, 60, 22);
  // The slider's label keeps its whole caption; the slider starts after it.
  const int labelWidth = std::max(100, QFontMetrics(s.sliderLabel->font()).horizontalAdvance(s.sliderLabel->text()) + 4);
  s.sliderLabel->setGeometry(10, 115, labelWidth, 20);
  // With the smallest label width of 100 and a group 490 wide, the slider starts at 115 and is 320
  // wide, ending at 435. A longer caption moves the start right and shortens the slider, down to
  // 60.
  const int sliderX = std::max(105, 15 + labelWidth);
  s.slider->setGeometry(sliderX, 115, std::max(60, right + 75 - sliderX), 30);
}

void GaugeCalibrationPage::Layout() {
  // Resize events can arrive before Initialise has run; there is nothing to place yet.
  if (!initialised_) return;
  const int cx = width();
  const int cy = height();
  const int n = static_cast<int>(sections_.size());
  switch (spec_.layout) {
    case PageLayout::Formula: {
      content_->setGeometry(0, 0, cx, cy);
      // Rows are fractions of the page height, cut to whole pixels. A page of 990 by 710 puts the
      // groups at x 49 and y 35, 234 and 433. The table serves three sections at most.
      static const double kRows[3] = {0.05, 0.33, 0.61};
      for (int i = 0; i < n && i < 3; ++i) {
        PlaceGroup(*sections_[i], static_cast<int>(std::trunc(0.05 * cx)), static_cast<int>(std::trunc(kRows[i] * cy)),
                   kGroupWidth);
      }
      break;
    }
    case PageLayout::Scroll: {
      // Positions are inside the content widget, which keeps the size Build gave it; the scroll
      // view moves that widget as a whole.
      for (int i = 0; i < n; ++i) PlaceGroup(*sections_[i], 10, 10 + i * kRowPitch, kGroupWidth);
      break;
    }
    case PageLayout::Dialog: {
      content_->setGeometry(0, 0, cx, cy);
      // A page 650 high fits (650 - 10) / 160 = 4 groups in one column. At least one always counts
      // as fitting, however low the page is.
      const int fit = std::max(1, (cy - 10) / kRowPitch);
      if (n <= fit) {
        const int w = std::min(kGroupWidth, std::max(300, cx - 20));
        for (int i = 0; i < n; ++i) PlaceGroup(*sections_[i], 10, 10 + i * kRowPitch, w);
      } else if ((cx - 30) / 2 >= kNarrowestColumn) {
        // Fills the left column first, and an odd section goes there too. With six sections on a
        // page 900 wide, rows is 3 and w is 435, so index 4 lands in the second column, second
        // row, at x 455, y 170.
        const int rows = (n + 1) / 2;
        const int w = std::min(kGroupWidth, (cx - 30) / 2);
        for (int i = 0; i < n; ++i) PlaceGroup(*sections_[i], 10 + (i / rows) * (w + 10), 10 + (i % rows) * kRowPitch, w);
      } else {
        // Too narrow for two columns: one column that scrolls.
        if (scroller_ == nullptr) {
          const ScrollSteps steps{kScrollStep, kScrollStep, 5 * kScrollStep, 5 * kScrollStep, 2 * kScrollStep};
          scroller_ = new ScrollView(this, {{steps}, {steps}});
          scroller_->SetCanvas(content_);
        }
        // Leaves room for the vertical bar: at a page width of 500, w is 464 and the content 484,
        // exactly what remains beside a bar of 16. Below a width of 336 the groups stay at 300 and
        // the content becomes wider than the view.
        const int w = std::min(kGroupWidth, std::max(300, cx - 20 - ScrollView::kBarThickness));
        for (int i = 0; i < n; ++i) PlaceGroup(*sections_[i], 10, 10 + i * kRowPitch, w);
        content_->resize(w + 20, 10 + n * kRowPitch);
        scroller_->SetExtent(content_->size());
        // Leaves the switch here, so that the extent just set is not cleared by the line after the
        // branches.
        break;
      }
      // Once made, the scroll view stays. When the sections fit again it gets an empty extent, so
      // no scrolling from the narrow layout is left over.
      if (scroller_ != nullptr) scroller_->SetExtent(QSize());
      break;
    }
  }
  update();
}

void GaugeCalibrationPage::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  Layout();
}

// ---------------------------------------------------------------------------
// The container

const std::vector<GaugeCalibrationContainer::Row>& GaugeCalibrationContainer::Rows() {
  // Static because the button handlers keep references to single rows. Each block listed here
  // needs a calibration page, since opening, leaving and refreshing use the page without a null
  // test.
  static const std::vector<Row> rows{
      {1424, "AirSpeed", 1007},  {1421, "Altimeter", 1008}, {1422, "Attitude", 1009}, {1423, "Compass", 1010},
      {1695, "VerticalSpeed", 1021}, {1698, "EOTPG", 1014}, {1700, "RPM", 1022},       {1699, "POVAm", 1015},
      {1701, "VOR 2", 1019},     {1694, "Heading", 1017},   {1306, "ADF", 1020},       {1368, "CVAI", 1011},
      {1691, "VOR 1", 1018},     {1692, "FuelGauge", 1012}, {1560, "FFEGM", 1013},     {1693, "TSI", 1016},
  };
  return rows;
}

GaugeCalibrationContainer::GaugeCalibrationContainer(PageContext& context, QWidget* parent)
    : GaugeMenu(parent), context_(context) {
  setObjectName("GaugeCalibrationMenu");
  for (const Row& row : Rows())
    connect(AddGaugeButton(row.button, row.caption), &QPushButton::clicked, this, [this, &row] { Open(row); });
  // Creation order, by dialog.
  static const int kCreation[] = {219, 218, 217, 216, 214, 212, 211, 186, 187, 188, 189, 208, 209, 210, 213, 215};
  for (int dialog : kCreation) {
    for (const CalibrationPage& spec : gaugecal::CalibrationPages()) {
      // A page is made only if its dialog number is in the list above, so a new calibration page
      // needs an entry there as well.
      if (spec.dialog != dialog) continue;
      auto* page = new GaugeCalibrationPage(spec, context_, this);
      // Child widgets are transparent by default; the page must cover the menu it opens over.
      page->setAutoFillBackground(true);
      pages_[spec.block] = page;
    }
  }
  log_ = [](const std::string& line) { std::fprintf(stderr, "Skelvar: %s\n", line.c_str()); };
  // From here on resize events may place the buttons and pages, which now all exist.
  initialised_ = true;
  hide();
}

GaugeCalibrationPage* GaugeCalibrationContainer::PageOf(int block) const {
  auto it = pages_.find(block);
  return it != pages_.end() ? it->second : nullptr;
}

void GaugeCalibrationContainer::Open(const Row& row) {
  GaugeCalibrationPage* page = PageOf(row.block);
  const CalibrationPage& spec = page->Spec();
  page->show();
  page->raise();
  page->Initialise();
  HideGaugeButtons();
  // Without a connection no job is queued. The page keeps the not-connected result and hands it to
  // the machine at the next press.
  if (!context_.client.IsOpen()) {
    page->SetEnterModeResult(gaugecal::kNotConnected);
    return;
  }
  // Test mode, then calibrate mode; the page waits for the result.
  page->JobQueued();
  skelvar::HostClient& client = context_.client;
  auto rc = std::make_shared<int>(0);
  RunPageJob(
      context_, page, QString::fromUtf8(spec.enterName),
      [&client, &spec, rc] {
        client.Call(spec.modeName, [&spec](ControlClient* h) { return spec.mode(h, 2); });
        *rc = client.Call(spec.enterName, [&spec](ControlClient* h) { return spec.enter(h, gaugecal::kCallTimeoutMs); });
      },
      [page, rc] {
        // Stored before the buttons return, so a press cannot reach the machine with the previous
        // opening's result.
        page->SetEnterModeResult(*rc);
        page->JobEnded();
      });
}

bool GaugeCalibrationContainer::LeaveOpenPage() {
  for (const Row& row : Rows()) {
    GaugeCalibrationPage* page = PageOf(row.block);
    // A widget counts as visible only while its parents are too, so this must be called before the
    // container or the window is hidden.
    if (!page->isVisible()) continue;
    page->hide();
    ShowGaugeButtons();
    // Simulation mode, then out of calibrate mode; a failed quit is logged
    // (the gauge may still be in calibrate mode).
    const CalibrationPage& spec = page->Spec();
    skelvar::HostClient& client = context_.client;
    auto rc = std::make_shared<int>(0);
    // This job is not counted on the page, which can be reopened at once. A job runner keeps the
    // order, so the quit still runs before the calls of the new opening.
    RunPageJob(
        context_, this, QString::fromUtf8(spec.quitName),
        [&client, &spec, rc] {
          client.Call(spec.modeName, [&spec](ControlClient* h) { return spec.mode(h, 1); });
          *rc = client.Call(spec.quitName, [&spec](ControlClient* h) { return spec.quit(h, gaugecal::kCallTimeoutMs); });
        },
        [this, &spec, rc] {
          if (*rc == 0 || !log_) return;
          log_(std::string(spec.quitName) + " failed (" + std::to_string(*rc) + "): the " + spec.title +
               " gauge may still be in calibrate mode");
        });
    return true;
  }
  return false;
}

void GaugeCalibrationContainer::RefreshMenu(const HardwareStatus& status, QWidget* back) {
  static const int kButtonOrder[] = {1016, 1013, 1012, 1018, 1011, 1020, 1017, 1019,
                                     1015, 1022, 1007, 1008, 1009, 1010, 1021, 1014};
  for (int block : kButtonOrder) {
    // Each block in the order list must also be in Rows, because the row found is used without a
    // test.
    const Row* row = nullptr;
    for (const Row& r : Rows())
      if (r.block == block) row = &r;
    QPushButton* b = buttons_.at(row->button);
    // Exactly one device must be counted: a count of 0 and a count of 2 both disable the button.
    const bool present = status.record.Count(block) == 1;
    if (!present) {
      // The gauge went away while its page was open. The page is closed without mode commands,
      // unlike in LeaveOpenPage, and the menu and Back button return.
      GaugeCalibrationPage* page = PageOf(block);
      if (page->isVisible()) {
        page->hide();
        show();
        ShowGaugeButtons();
        if (back != nullptr) back->show();
      }
    }
    if (b->isEnabled() != present) b->setEnabled(present);
  }
  static const int kPageOrder[] = {1007, 1008, 1009, 1010, 1016, 1013, 1012, 1018,
                                   1021, 1014, 1022, 1015, 1019, 1017, 1020, 1011};
  // Runs after the presence check, so a page closed just above is hidden by now and sends nothing.
  for (int block : kPageOrder) PageOf(block)->RefreshLiveValues();
}

void GaugeCalibrationContainer::resizeEvent(QResizeEvent* event) {
  GaugeMenu::resizeEvent(event);
  if (!initialised_) return;
  static const int kGrid[6][3] = {{1695, 1424, 1691}, {1698, 1421, 1701}, {1700, 1422, 1368},
                                  {1699, 1423, 1560}, {1692, 1306, 1693}, {1694, 0, 0}};
  PlaceInGaugeGrid(buttons_, kGrid, event->size());
  // Pages fill the whole container, open or not, so a page opened later already has the right
  // size.
  for (auto& [block, page] : pages_) page->setGeometry(0, 0, event->size().width(), event->size().height());
}

}  // namespace instruments
