#include "panels/calibration_page.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QResizeEvent>

#include <algorithm>

#include "gaugecal/section_calls.h"
#include "panels/da42_pages.h"
#include "panels/g1000_calibration.h"
#include "skelvar/host_client.h"

namespace panels {

namespace {

constexpr int kGroupHeight = 112;
constexpr int kGroupHeightMost = 150;  // a group box is at most this high (less 8)
// The steps of a page that scrolls only when its place is smaller than its
// controls: 10 pixels an arrow, 50 a page area, 20 a wheel notch.
constexpr instruments::ScrollSteps kFreeSteps{10, 10, 50, 50, 20};

}  // namespace

PanelCalibrationWidget::PanelCalibrationWidget(const PanelCalibrationPage& spec, instruments::PageContext& context,
                                               QWidget* parent)
    : PanelPage(spec.name, context, QSize(800, 660), parent), spec_(spec) {
  setWindowTitle(spec.title);
  // The controls keep their designed places; a page smaller than them
  // scrolls. They are narrow enough that the window at its smallest shows
  // most of a section beside the bar (but on the pages set off the corner,
  // as the G1000 pages are).
  const bool narrow = spec.layoutLift == 0;
  int y = 10;
  if (spec.caution) {
    QLabel* caution =
        AddCaption(kCautionLabel, QString::fromUtf8(kCautionText), QRect(20, y, narrow ? 500 : 700, 24));
    caution->setStyleSheet("color: rgb(255, 0, 0);");
    y += 30;
  }
  const int step = spec.groupStep > 0 ? spec.groupStep : kGroupHeight;
  for (const gaugecal::SectionDescriptor& d : spec.sections) {
    const size_t index = sections_.size();
    const int height = index < spec.boxes.size() ? spec.boxes[index].height : std::min(step, kGroupHeightMost) - 8;
    if (index < spec.boxes.size()) y = spec.boxes[index].top;
    Section s;
    s.d = &d;
    s.machine = std::make_unique<gaugecal::SectionMachine>(d);
    s.cache = d.cacheStart;
    const int groupWidth = narrow ? 660 : 720;
    AddGroup(d.group, QString::fromStdString(d.caption), QRect(10, y, groupWidth, height));
    // (Three lines of the narrow pages' prompt beside the button.)
    s.prompt = AddCaption(d.prompt, QString(), narrow ? QRect(24, y + 20, 480, 54) : QRect(24, y + 22, 560, 46));
    s.button = AddButton(d.start, gaugecal::kStart, QRect(narrow ? 530 : 600, y + 28, 110, 32),
                         [this, index] { Press(index); });
    auto* current = new QLabel("Current value:", this);
    Place(current, QRect(24, y + 74, 100, 24));
    // A page with its own boxes: a slider on a line of its own at the foot
    // of the box, and a backlight box with "set" shows its edit as the value.
    const bool boxed = index < spec.boxes.size();
    const bool editIsValue = boxed && d.edit != 0 && spec.editSetButton != 0;
    if (!editIsValue) AddLabel(d.valueLabel, "0", QRect(128, y + 74, 70, 24))->SetColour(Colour::White);
    if (d.slider != 0) {
      auto* caption = new QLabel(QString::fromStdString(d.sliderLabel == "Current Value:" ? "" : d.sliderLabel), this);
      const int line = boxed ? y + height - 40 : y + 74;
      Place(caption, boxed ? QRect(24, line, 140, 24) : QRect(210, line, 140, 24));
      if (d.sliderLabel != "Current Value:" && d.group == kBacklightGroup) {
        caption->setObjectName(QString::number(kBacklightCaption));
      }
      s.slider = AddSlider(d.slider, Qt::Horizontal, d.sliderMin, d.sliderMax, d.sliderStart,
                           boxed ? QRect(170, line, 440, 26) : QRect(350, line, narrow ? 190 : 260, 26));
      s.slider->setEnabled(false);
    }
    if (d.edit != 0) {
      const QRect editAt = editIsValue ? QRect(128, y + 74, 70, 24) : QRect(narrow ? 560 : 624, y + 74, 60, 24);
      s.edit = Add(d.edit, new QLineEdit(this), editAt);
      s.edit->setMaxLength(d.editLimit);
      if (d.digitsOnly) s.edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), s.edit));
      s.edit->setEnabled(false);
      if (spec.editSetButton != 0) {
        QSlider* slider = s.slider;
        QLineEdit* edit = s.edit;
        AddButton(spec.editSetButton, "set", QRect(editAt.right() + 11, y + 74, 60, 24), [slider, edit] {
          if (slider != nullptr) slider->setValue(edit->text().toInt());  // the slider clamps
        });
      }
      if (d.editMovesSlider) {
        QSlider* slider = s.slider;
        const gaugecal::SectionDescriptor* desc = &d;
        connect(s.edit, &QLineEdit::textChanged, this, [slider, desc](const QString& text) {
          if (slider != nullptr) {
            slider->setValue(ClampedEditValue(text.toStdString(), desc->sliderMin, desc->sliderMax));
          }
        });
      }
    }
    sections_.push_back(std::move(s));
    y += step;
  }
  valueCache_.assign(spec.values.size(), 0);
  // As wide as its controls and, unless the page has its own height, as
  // tall: a smaller place scrolls.
  instruments::ScrollConfig config = spec.scroll;
  const QRect content = childrenRect();
  config.horizontal.extent = content.right() + 11;
  if (config.vertical.extent == 0 && config.vertical.range == 0) {
    config.vertical = {kFreeSteps, content.bottom() + 11};
  }
  view_ = new instruments::ScrollView(this, config);
  if (spec.onCanvas) {
    view_->AdoptOnCanvas();
  } else {
    view_->Adopt();
  }
  for (Section& s : sections_) Show(s);
  initialised_ = true;
}

void PanelCalibrationWidget::Initialise() {
  if (spec_.open == OpenPolicy::ResetSections) {
    ResetSections();
    return;
  }
  if (spec_.open != OpenPolicy::Reinitialise) return;
  for (Section& s : sections_) {
    s.machine->Reset();
    ++s.ticket;
    // The sliders start again where initialisation puts them; the next
    // refresh sends a position that differs from the last one sent.
    if (s.slider != nullptr) s.slider->setValue(s.d->sliderStart);
    Show(s);
  }
}

void PanelCalibrationWidget::Show(Section& s) {
  const gaugecal::SectionView& v = s.machine->View();
  s.prompt->setText(QString::fromStdString(v.prompt));
  s.button->setText(QString::fromStdString(v.caption));
  if (s.slider != nullptr) s.slider->setEnabled(v.sliderEnabled);
  if (s.edit != nullptr) s.edit->setEnabled(v.editEnabled);
}

void PanelCalibrationWidget::SendValue(const char* name, gaugecal::LiveFn fn, int value) {
  if (fn == nullptr || !context_.client.IsOpen()) return;
  const std::string line = std::string(name) + " " + std::to_string(value);
  context_.client.Call(line.c_str(), [fn, value](ControlClient* h) { return fn(h, value); });
}

void PanelCalibrationWidget::SendLive(Section& s, int position) {
  const gaugecal::LiveSetter& live = s.d->live;
  SendValue(live.name, live.call, gaugecal::LiveValue(live, position));
}

void PanelCalibrationWidget::SendLamp(Section& s, gaugecal::Lamp lamp) {
  if (lamp == gaugecal::Lamp::Keep) return;
  const gaugecal::UnitLamp& l = s.d->lamp;
  SendValue(l.name, l.call, lamp == gaugecal::Lamp::On ? l.on : 0);
}

void PanelCalibrationWidget::Apply(Section& s, const gaugecal::SectionOutcome& outcome) {
  if (!outcome.accepted) return;
  if (outcome.locks != gaugecal::Locks::Keep) {
    for (int id : s.d->locks)
      if (QPushButton* b = Button(id)) b->setEnabled(outcome.locks == gaugecal::Locks::Free);
  }
  if (s.slider != nullptr) {
    const gaugecal::StartEffect e =
        gaugecal::StartEffectOf(outcome.startAction, s.slider->value(), s.slider->maximum(), s.cache);
    if (e.sliderTo >= 0) s.slider->setValue(e.sliderTo);
    s.cache = e.cache;
    if (e.send >= 0) SendLive(s, e.send);
  }
  SendLamp(s, outcome.lamp);
  Show(s);
  const gaugecal::SectionCall call = outcome.call;
  if (call.kind == gaugecal::CallKind::None) return;
  // The handshake blocks for seconds: it runs on the job thread, and its
  // result comes back here.
  const int ticket = ++s.ticket;
  const size_t index = static_cast<size_t>(&s - sections_.data());
  ++busy_;
  auto result = std::make_shared<std::pair<int, uint8_t>>(0, 0);
  const gaugecal::SectionDescriptor* d = s.d;
  skelvar::HostClient* client = &context_.client;
  const char* name = call.kind == gaugecal::CallKind::EnterCalibrateMode ? d->exports.enterName
                     : call.kind == gaugecal::CallKind::QuitCalibrateMode  ? d->exports.quitName
                                                                            : d->caption.c_str();
  instruments::RunPageJob(
      context_, this, QString::fromUtf8(name), [client, d, call, result] { result->first = gaugecal::RunSectionCall(*client, *d, call, &result->second); },
      [this, index, ticket, result, call] {
        --busy_;
        Section& section = sections_[index];
        if (section.ticket != ticket) return;  // reset meanwhile
        int rc = result->first;
        // A plain save is only queued by the host: it counts while the unit
        // is there to take it.
        if (rc == 0 && call.kind == gaugecal::CallKind::Save && spec_.saveNeedsOnlineUnit && !unitOnline_) {
          rc = gaugecal::kNotConnected;
        }
        Apply(section, section.machine->Finish(rc, result->second));
      });
}

void PanelCalibrationWidget::Press(size_t section) {
  if (section >= sections_.size() || busy_ > 0) return;
  Section& s = sections_[section];
  Apply(s, s.machine->Press(0));
}

bool PanelCalibrationWidget::Leave() {
  if (spec_.leave == LeavePolicy::KeepSections) return false;
  const bool queued = ResetSections(spec_.leave == LeavePolicy::ResetRunning);
  return queued || spec_.leave == LeavePolicy::ResetSections;
}

bool PanelCalibrationWidget::ResetSections(bool runningOnly) {
  bool queued = false;
  for (int i : spec_.resetOrder) {
    Section& s = sections_[static_cast<size_t>(i)];
    if (runningOnly && s.machine->Idle()) continue;
    queued = true;
    ++s.ticket;  // an outstanding result is dropped
    Apply(s, s.machine->Abort());
  }
  return queued;
}

void PanelCalibrationWidget::Refresh(const instruments::HardwareStatus& status) {
  if (spec_.saveNeedsOnlineUnit) unitOnline_ = BezelOnline(status.record, spec_.block);
  if (!isVisible()) return;
  const BlockView block(status.record, spec_.block);
  for (size_t i = 0; i < spec_.values.size(); ++i) {
    const int v = block.U16(spec_.values[i].offset);
    if (v == valueCache_[i]) continue;
    valueCache_[i] = v;
    if (StateLabel* l = Label(spec_.values[i].label)) l->setText(QString::number(v));
  }
  // Live sliders wait while a handshake is out.
  if (busy_ > 0) return;
  for (Section& s : sections_) {
    if (s.slider == nullptr || s.d->live.call == nullptr) continue;
    const int position = s.slider->value();
    if (position == s.cache) continue;
    s.cache = position;
    SendLive(s, position);
    bool blockFed = false;
    for (const ValueLabel& v : spec_.values) blockFed = blockFed || v.label == s.d->valueLabel;
    if (!blockFed) {
      if (StateLabel* l = Label(s.d->valueLabel)) l->setText(QString::number(position));
    }
    if (spec_.editSetButton != 0 && s.edit != nullptr) s.edit->setText(QString::number(position));
  }
}

void PanelCalibrationWidget::resizeEvent(QResizeEvent* event) {
  // The controls keep their places; the view follows the page's size.
  instruments::Page::resizeEvent(event);
  if (spec_.layoutLift != 0) {
    // Moved right by 5 % of the width and down by 30 % of the height less
    // the lift, as far as the page has room beside them.
    const instruments::ScrollConfig& c = view_->Config();
    const QPoint want(width() * 5 / 100, height() * 30 / 100 - spec_.layoutLift);
    const QPoint room(std::max(0, width() - c.horizontal.extent), std::max(0, height() - c.vertical.extent));
    view_->SetOffset(QPoint(std::clamp(want.x(), 0, room.x()), std::clamp(want.y(), 0, room.y())));
  }
}

}  // namespace panels
