/*
 * Builds the test pages for the switch, breaker, ELT/Hobbs, throttle, yoke, rudder and trim
 * hardware. Each constructor places the controls and sets start values; Refresh then shows a
 * status block on bars or labels, except on the ELT page, which asks the device itself. Commands
 * leave in two ways: button handlers send at once, while sliders are compared with a cached value
 * in Refresh and sent when they differ. Four pages call Keep before the visibility check; on the
 * throttle and trim pages the button handlers read their limits from that kept status.
 */
#include "panels/test_pages.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QResizeEvent>

#include "instruments/window_tables.h"
#include "panels/test_tables.h"
#include "helmark/helmark.h"
#include "skelvar/host_client.h"

namespace panels {

namespace {

const QSize kDesign(800, 660);

const instruments::ValueCommand kSwitchBacklight = PANELS_VALUE(SetSwitchPanelBacklight, uint8_t);
const instruments::ValueCommand kBreakerBacklight = PANELS_VALUE(SetBreakerPanelBacklight, uint8_t);
const instruments::ValueCommand kThrottleBacklight = PANELS_VALUE(SetThrottlePanelBacklight, uint8_t);
const instruments::ValueCommand kTrimBacklight = PANELS_VALUE(SetTrimBacklight, uint8_t);
const instruments::ValueCommand kStandbyIndicator = PANELS_VALUE(SetSwitchPanelStandbyBatteryIndicator, uint32_t);
const instruments::ValueCommand kEltLed = PANELS_VALUE(SetArtexEltLed, uint32_t);
const instruments::ValueCommand kHobbs = PANELS_VALUE(SetHobbs, uint32_t);
const instruments::ValueCommand kFlaps = PANELS_VALUE(SetThrottlePanelFlaps, uint16_t);
const instruments::ValueCommand kTrimPos = PANELS_VALUE(SetTrimPos, uint16_t);
const instruments::ValueCommand kTrimMotor = PANELS_VALUE(SetTrimMotorEnable, uint32_t);
const instruments::ValueCommand kColourTemperature = PANELS_VALUE(SetTrimBacklightColorTemperature, uint8_t);
const instruments::ValueCommand kTravelTime = PANELS_VALUE(TrimSetTrimWheelControlTime, uint16_t);

}  // namespace

// Brings a bar to its target range and position, touching it only on a difference. The range goes
// first so that the new position meets the limits it belongs to. With a cache the position is
// compared with the last one applied, without it with the bar itself.
void ApplyBar(PanelBar* bar, const BarTarget& target, int* cache) {
  if (bar->Lower() != target.min || bar->Upper() != target.max) bar->SetBarRange(target.min, target.max);
  // If the cache holds 1200 and the target is 1200 again, the position is not set, even if the
  // range has just changed; a new value is stored and then shown.
  if (cache != nullptr) {
    if (target.value == *cache) return;
    *cache = target.value;
    bar->SetPos(target.value);
  } else if (bar->Pos() != target.value) {
    bar->SetPos(target.value);
  }
}

// ---- backlight pages ----------------------------------------------------------------

BacklightTestPage::BacklightTestPage(const char* name, instruments::PageContext& context, QSize design,
                                     instruments::ValueCommand setter, const char* caption, QRect at,
                                     QWidget* parent)
    : PanelPage(name, context, design, parent), setter_(setter) {
  // The caption starts 130 pixels left of the slider and is 125 wide, leaving a gap of 5. The
  // breaker page looks it up as 1146 when it is resized.
  AddCaption(1146, caption, QRect(at.x() - 130, at.y(), 125, at.height()));
  backlight_ = AddSlider(1145, Qt::Horizontal, 0, 255, 255, at);
}

int BacklightTestPage::BacklightPosition() const { return backlight_->value(); }

// Polling the slider here instead of sending on each movement means one command per refresh at
// most, however far it was dragged. The slider runs from 0 to 255, so a position fits the one-byte
// cache.
void BacklightTestPage::RefreshBacklight() {
  const int position = backlight_->value();
  if (position == backlightCache_) return;
  backlightCache_ = static_cast<uint8_t>(position);
  Send(setter_, position);
}

// ---- switch panel ------------------------------------------------------------------------

SwitchPanelTestPage::SwitchPanelTestPage(instruments::PageContext& context, QWidget* parent)
    : BacklightTestPage(instruments::page::kSwitchTest, context, kDesign, kSwitchBacklight, "Bank Light Test",
                        QRect(480, 20, 280, 30), parent) {
  AddGroup(1172, "Swith/LED/Rotary Test", QRect(10, 70, 780, 580));
  // The four switches are tall narrow labels, the standby battery switch and
  // its test beside them, the lamps in a row below, the knobs at the bottom.
  BindLabels(SwitchPanelLabels(), [](int id) {
    switch (id) {
      // 44 pixels: each word of the texts on a line of its own.
      case 1148: return QRect(40, 100, 44, 120);
      case 1152: return QRect(120, 100, 44, 120);
      case 1153: return QRect(200, 100, 44, 120);
      case 1155: return QRect(280, 100, 44, 120);
      case 1150: return QRect(380, 100, 110, 40);
      default: {
        // Id 1158 gives i = 2 and x 216; the last, 1163, gives x 681. The ids handled above have
        // to stay out of this branch, as they lie below 1156 and would give a negative i.
        const int i = id - 1156;  // 1156 to 1163
        return QRect(30 + 93 * i, 260, 85, 40);
      }
    }
  });
  StateLabel* pull = AddLabel(1151, "Pull for Test", QRect(380, 170, 110, 40));
  pull->SetColour(Colour::Grey);
  connect(pull, &StateLabel::clicked, this, [this] { OnPullForTest(); });
  int i = 0;
  for (const KnobBar& k : SwitchPanelKnobs()) {
    const int x = 60 + 180 * i++;
    PanelBar* bar = AddBar(k.control, Qt::Vertical, QRect(x + 40, 340, 30, 220));
    bar->SetBarRange(0, 4095);
    bar->SetPos(k.start);
    AddCaption(k.captionControl, k.caption, QRect(x, 570, 120, 30))->setAlignment(Qt::AlignCenter);
  }
  initialised_ = true;
}

void SwitchPanelTestPage::OnPullForTest() {
  standbyToggle_ ^= 1;
  Send(kStandbyIndicator, standbyToggle_);
  Label(1151)->Show("Pull for Test", standbyToggle_ != 0 ? Colour::Green : Colour::Grey);
}

void SwitchPanelTestPage::Refresh(const instruments::HardwareStatus& status) {
  Keep(status);
  if (!isVisible()) return;
  RefreshLabels(status);
  const BlockView block(status.record, kSwitchBlock);
  for (const KnobBar& k : SwitchPanelKnobs()) {
    PanelBar* bar = Bar(k.control);
    if (bar->Pos() != block.U16(k.offset)) bar->SetPos(block.U16(k.offset));
  }
  RefreshBacklight();
}

// ---- circuit-breaker panel -------------------------------------------------------------

BreakerPanelTestPage::BreakerPanelTestPage(instruments::PageContext& context, QWidget* parent)
    : BacklightTestPage(instruments::page::kBreakerTest, context, kDesign, kBreakerBacklight, "Back Light Test",
                        QRect(480, 20, 280, 30), parent) {
  AddGroup(1204, "Magneto Start Test", QRect(10, 40, 300, 70));
  // The breakers all start at one rectangle in the corner; PlaceBreakers, called below, spreads
  // them out. It looks the labels up, so it has to come after this.
  BindLabels(BreakerPanelLabels(), [](int id) {
    if (id == 1150) return QRect(30, 66, 120, 30);
    return QRect(0, 0, 90, 30);  // PlaceBreakers
  });
  initialised_ = true;
  PlaceBreakers();
}

void BreakerPanelTestPage::PlaceBreakers() {
  // Rows at 30 % to 90 % of the height, 90 pixels apart; the PFD/ADC AHRS
  // and MFD rows move to a second column on a page at least 1150 wide.
  static const std::vector<std::vector<int>> kRows{
      {2000, 2001},
      {2008, 2009, 2010, 2011, 2012, 2013},
      {2019, 2020, 2021, 2022, 2023, 2024},
      {2002, 2003, 2004, 2005, 2006, 2007},
      {2014, 2015, 2016, 2017, 2018},
      {2025, 2026, 2027, 2028, 2029, 2030},
      {2031, 2032, 2034, 2033},
  };
  const bool wide = width() >= 1150;
  const std::vector<C172Breaker>& all = C172Breakers();
  const int x0 = static_cast<int>(0.01 * width());
  for (size_t r = 0; r < kRows.size(); ++r) {
    // On a wide page rows 3, 4 and 5 of kRows become rows 0, 1 and 2 of the second column, and row
    // 6 moves up to row 3 of the first; on a narrower one each keeps its own number.
    const bool second = wide && (r == 3 || r == 4 || r == 5);
    const size_t row = second ? r - 3 : (wide && r == 6 ? 3 : r);
    // Seven steps lead from 0.3 to 0.9 of the height, cut to whole pixels: with a height of 660,
    // row 0 is at y 198 and each further row about 66 lower.
    const int y = static_cast<int>((0.3 + 0.6 * static_cast<double>(row) / 6.0) * height());
    for (size_t c = 0; c < kRows[r].size(); ++c) {
      // The entries of kRows become indexes by taking off 2000, so C172Breakers() has to be in
      // that number order and hold at least 35 entries, the highest being 2034. On a page 1200
      // wide x0 is 12; the third breaker of a second-column row lands at 12 + 600 + 190 = 802.
      const C172Breaker& b = all[static_cast<size_t>(kRows[r][c] - 2000)];
      Control(b.testControl)->setGeometry(x0 + (second ? 600 : 0) + 95 * static_cast<int>(c), y, 90, 30);
    }
  }
}

void BreakerPanelTestPage::resizeEvent(QResizeEvent* event) {
  BacklightTestPage::resizeEvent(event);
  if (!initialised_) return;
  // The magneto group at 10 % of the height, below the backlight caption
  // on a low page.
  const int top = std::max(Control(1146)->geometry().bottom() + 3, static_cast<int>(0.1 * height()) - 26);
  // Taking 26 off the top puts the label itself, not the group frame, at 10 % of the height. With
  // the caption's last pixel at 49, a height of 660 would give a top of 40 and is raised to 52; a
  // height of 900 gives 64 and the label at 90.
  Control(1150)->setGeometry(30, top + 26, 120, 30);
  Control(1204)->setGeometry(10, top, 300, 70);
  PlaceBreakers();
}

void BreakerPanelTestPage::Refresh(const instruments::HardwareStatus& status) {
  Keep(status);
  if (!isVisible()) return;
  RefreshLabels(status);
  RefreshBacklight();
}

// ---- ELT / Hobbs ----------------------------------------------------------------------

EltHobbsPage::EltHobbsPage(instruments::PageContext& context, QWidget* parent)
    : PanelPage(instruments::page::kEltHobbs, context, kDesign, parent) {
  AddButton(1368, "ELT LED", QRect(100, 100, 160, 50), [this] {
    led_ ^= 1;
    Send(kEltLed, led_);
  });
  AddButton(1369, "HOBBS", QRect(100, 200, 160, 50), [this] {
    hobbs_ ^= 1;
    Send(kHobbs, hobbs_);
  });
  BindLabels(EltLabels(), [](int) { return QRect(360, 100, 160, 50); });
  initialised_ = true;
}

void EltHobbsPage::Refresh(const instruments::HardwareStatus& /*status*/) {
  // This page takes nothing from the status record: while visible and connected, it makes one call
  // to the device per refresh. Without an open client the label keeps its last state.
  if (!isVisible() || !context_.client.IsOpen()) return;
  const int answer = context_.client.Call("HLMK_GetArtexEltSwitch", [](ControlClient* h) {
    return HLMK_GetArtexEltSwitch(h);
  });
  ShowLabels(labels_.Update(1357, answer));
}

// ---- throttle panel --------------------------------------------------------------------

ThrottlePanelTestPage::ThrottlePanelTestPage(instruments::PageContext& context, QWidget* parent)
    : BacklightTestPage(instruments::page::kThrottleTest, context, kDesign, kThrottleBacklight, "Back Light Test",
                        QRect(480, 20, 280, 30), parent) {
  BindLabels(ThrottlePanelLabels(), [](int id) { return QRect(30 + 140 * (id - 1206), 80, 130, 40); });
  PanelBar* throttle = AddBar(1211, Qt::Vertical, QRect(70, 180, 40, 330));
  PanelBar* mixture = AddBar(1212, Qt::Vertical, QRect(200, 180, 40, 330));
  throttle->SetBarRange(0, 4095);
  throttle->SetPos(1000);
  mixture->SetBarRange(0, 4095);
  mixture->SetPos(500);
  AddCaption(1214, "Throttle", QRect(50, 520, 90, 25))->setAlignment(Qt::AlignCenter);
  AddCaption(1215, "Mxture", QRect(180, 520, 90, 25))->setAlignment(Qt::AlignCenter);
  StateLabel* band = AddLabel(1210, "20°", QRect(330, 180, 100, 40));
  band->SetColour(FlapsBandColour(kFlapsUp));
  // The limits 0 to 100 are only a start; Refresh replaces them with the pointer limits from the
  // status.
  AddSlider(1360, Qt::Vertical, 0, 100, 0, QRect(480, 180, 40, 330));
  AddCaption(1179, "Flaps", QRect(460, 520, 80, 25))->setAlignment(Qt::AlignCenter);
  // The handlers read the kept status at the press, not when the page is built, so a preset
  // follows limits that have changed since.
  AddButton(1368, "UP", QRect(560, 180, 100, 36), [this] { Preset(Kept(kThrottleBlock).U16(kFlapsPointerUp)); });
  AddButton(1369, "10°", QRect(560, 270, 100, 36), [this] {
    const BlockView b = Kept(kThrottleBlock);
    Preset(FlapsPreset(b.U16(kFlapsPointerUp), b.U16(kFlapsPointerFull), kFlaps10Factor));
  });
  AddButton(1370, "20°", QRect(560, 360, 100, 36), [this] {
    const BlockView b = Kept(kThrottleBlock);
    Preset(FlapsPreset(b.U16(kFlapsPointerUp), b.U16(kFlapsPointerFull), kFlaps20Factor));
  });
  AddButton(1371, "FULL", QRect(560, 450, 100, 36),
            [this] { Preset(Kept(kThrottleBlock).U16(kFlapsPointerFull)); });
  initialised_ = true;
}

// The slider moves and the position is sent at once. flapsCache_ is left alone, so if the slider
// now differs from it, the next Refresh sends the slider's value too. QSlider holds setValue to
// its range, while Send gets the position as given.
void ThrottlePanelTestPage::Preset(int position) {
  Slider(1360)->setValue(position);
  Send(kFlaps, position);
}

void ThrottlePanelTestPage::Refresh(const instruments::HardwareStatus& status) {
  // Stored before the visibility check, so the preset buttons have a current status as soon as the
  // page is shown.
  Keep(status);
  if (!isVisible()) return;
  RefreshLabels(status);
  const BlockView b(status.record, kThrottleBlock);
  ApplyBar(Bar(1211), TargetOf(ThrottleBar(), b), nullptr);
  ApplyBar(Bar(1212), TargetOf(MixtureBar(), b), nullptr);
  // The flaps band: changed only when the label's text is not the band's.
  const std::optional<int> band = SelectFlapsBand(b.U16(kFlapsLever), b.U16(kFlapsPointUp), b.U16(kFlapsPoint10),
                                                  b.U16(kFlapsPoint20), b.U16(kFlapsPointFull));
  StateLabel* label = Label(1210);
  // Without a band the label keeps its last text and colour. Comparing texts rather than
  // flapsBand_ also replaces the start text set in the constructor.
  if (band && label->text() != QString::fromUtf8(FlapsBandText(*band))) {
    flapsBand_ = *band;
    label->Show(QString::fromUtf8(FlapsBandText(*band)), FlapsBandColour(*band));
  }
  QSlider* pointer = Slider(1360);
  // The limits come before the comparison with flapsCache_, because QSlider pulls its value inside
  // new limits. A slider at 0 whose lower limit is raised to 500 jumps to 500, and that value is
  // then sent.
  if (pointer->minimum() != b.U16(kFlapsPointerUp)) pointer->setMinimum(b.U16(kFlapsPointerUp));
  if (pointer->maximum() != b.U16(kFlapsPointerFull)) pointer->setMaximum(b.U16(kFlapsPointerFull));
  if (pointer->value() != flapsCache_) {
    flapsCache_ = static_cast<uint16_t>(pointer->value());
    Send(kFlaps, flapsCache_);
  }
  RefreshBacklight();
}

// ---- yoke ------------------------------------------------------------------------------------

YokeTestPage::YokeTestPage(instruments::PageContext& context, QWidget* parent)
    : PanelPage(instruments::page::kYokeTest, context, kDesign, parent) {
  PanelBar* roll = AddBar(1216, Qt::Horizontal, QRect(200, 80, 400, 36));
  AddCaption(1218, "Roll", QRect(370, 50, 60, 25))->setAlignment(Qt::AlignCenter);
  PanelBar* pitch = AddBar(1217, Qt::Vertical, QRect(380, 150, 40, 300));
  AddCaption(1515, "Pitch", QRect(440, 290, 60, 25));
  roll->SetBarRange(0, 4095);
  roll->SetPos(2000);
  pitch->SetBarRange(0, 4095);
  pitch->SetPos(1000);
  BindLabels(YokeLabels(), [](int id) {
    switch (id) {
      case 1367: return QRect(60, 480, 130, 40);
      case 1368: return QRect(610, 480, 130, 40);
      case 1369: return QRect(335, 480, 130, 40);
      case 1370: return QRect(60, 560, 130, 40);
      default: return QRect(610, 560, 130, 40);  // 1371
    }
  });
  initialised_ = true;
}

void YokeTestPage::Refresh(const instruments::HardwareStatus& status) {
  if (!isVisible()) return;
  const BlockView b(status.record, kYokeBlock);
  // Each bar has its own cache, so the position is set only when the reading changes. No Keep is
  // needed: this page has no button that reads the status later.
  ApplyBar(Bar(1217), TargetOf(PitchBar(), b), &pitchCache_);
  ApplyBar(Bar(1216), TargetOf(RollBar(), b), &rollCache_);
  RefreshLabels(status);
}

// ---- rudder -------------------------------------------------------------------------------------

RudderTestPage::RudderTestPage(instruments::PageContext& context, QWidget* parent)
    : PanelPage(instruments::page::kRudderTest, context, kDesign, parent) {
  // This bar gets no range here; ApplyBar in the first visible refresh sets it from the rudder
  // target.
  AddBar(1220, Qt::Horizontal, QRect(200, 80, 400, 36));
  AddCaption(1365, "Rudder Pedal", QRect(340, 50, 120, 25))->setAlignment(Qt::AlignCenter);
  PanelBar* left = AddBar(1221, Qt::Vertical, QRect(200, 180, 40, 300));
  PanelBar* right = AddBar(1222, Qt::Vertical, QRect(560, 180, 40, 300));
  AddCaption(1223, "Brake Left", QRect(170, 490, 100, 25))->setAlignment(Qt::AlignCenter);
  AddCaption(1225, "Brake Right", QRect(530, 490, 100, 25))->setAlignment(Qt::AlignCenter);
  left->SetBarRange(0, 4095);
  left->SetPos(2000);
  right->SetBarRange(0, 4095);
  right->SetPos(200);
  BindLabels(RudderLabels(), [](int) { return QRect(330, 560, 140, 40); });
  initialised_ = true;
}

void RudderTestPage::Refresh(const instruments::HardwareStatus& status) {
  if (!isVisible()) return;
  const BlockView b(status.record, kRudderBlock);
  ApplyBar(Bar(1220), TargetOf(RudderBar(), b), &rudderCache_);
  ApplyBar(Bar(1221), TargetOf(LeftBrakeBar(), b), nullptr);
  ApplyBar(Bar(1222), TargetOf(RightBrakeBar(), b), nullptr);
  RefreshLabels(status);
}

// ---- trim -------------------------------------------------------------------------------------------

TrimTestPage::TrimTestPage(instruments::PageContext& context, QWidget* parent)
    : BacklightTestPage(instruments::page::kTrimTest, context, kDesign, kTrimBacklight, "Back Light Test",
                        QRect(170, 20, 260, 30), parent) {
  AddCaption(1148, "Color Temperature", QRect(440, 20, 125, 30));
  AddSlider(1147, Qt::Horizontal, 0, 255, 255, QRect(570, 20, 200, 30));
  AddButton(1368, "Save Color Temperature", QRect(570, 60, 200, 30), [this] {
    SendPlain("HLMK_SaveTrimBacklightColorTemperature", HLMK_SaveTrimBacklightColorTemperature);
  });
  PanelBar* bar = AddBar(1211, Qt::Vertical, QRect(120, 130, 40, 380));
  bar->SetBarRange(0, 5000);
  bar->SetPos(100);
  AddCaption(1231, "Max", QRect(40, 130, 60, 22));
  AddCaption(1237, "Actual", QRect(40, 310, 60, 22));
  AddCaption(1230, "Min", QRect(40, 490, 60, 22));
  for (auto [id, text, y] : {std::tuple{1227, "7450", 155}, std::tuple{1228, "0", 335}, std::tuple{1226, "0", 515}}) {
    AddLabel(id, text, QRect(35, y, 70, 22))->SetColour(Colour::White);
  }
  // Copied into three handlers and run at each press, so they work with the limits of the newest
  // kept status.
  auto range = [this] {
    const BlockView b = Kept(kTrimBlock);
    return std::pair<int, int>(b.U16(kTrimMinimum), b.U16(kTrimMaximum));
  };
  AddButton(1232, "Nose Down", QRect(220, 130, 120, 32), [this, range] {
    const auto [lo, hi] = range();
    SendPosition(TrimNoseDown(lo, hi));
  });
  AddButton(1233, "Nose Up", QRect(220, 175, 120, 32), [this, range] {
    const auto [lo, hi] = range();
    SendPosition(TrimNoseUp(lo, hi));
  });
  AddButton(1234, "Center", QRect(220, 220, 120, 32), [this, range] {
    const auto [lo, hi] = range();
    SendPosition(TrimCenter(lo, hi));
  });
  AddButton(1238, "Enable", QRect(220, 290, 120, 32), [this] { Send(kTrimMotor, 1); });
  AddButton(1235, "Stop", QRect(220, 335, 120, 32), [this] { Send(kTrimMotor, 0); });
  AddButton(1239, "Disable", QRect(220, 380, 120, 32), [this] { Send(kTrimMotor, 0); });
  AddButton(1236, "Target Pos", QRect(220, 450, 120, 32), [this] { OnTargetPos(); });
  auto* target = Add(1240, new QLineEdit(this), QRect(350, 450, 100, 32));
  // Accepts digits only, and also an empty text, which the handler passes on to TrimTargetOf. The
  // line edit is the validator's parent and deletes it.
  target->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), target));
  AddButton(1408, "Travel Time", QRect(220, 500, 120, 32), [this] { OnTravelTime(); });
  Add(1409, new QLineEdit("10", this), QRect(350, 500, 100, 32));
  BindLabels(TrimLabels(), [](int id) {
    return id == 1361 ? QRect(520, 200, 200, 40) : QRect(520, 270, 200, 40);
  });
  initialised_ = true;
}

void TrimTestPage::SendPosition(std::optional<int> position) {
  if (position) Send(kTrimPos, *position);
}

// Reads at most 255 characters, hands them to TrimTargetOf with the limits and returns its
// position, which may be empty; SendPosition then sends nothing. The edit is rewritten only if a
// text to show comes back, so otherwise the user's input stays.
std::optional<int> ApplyTrimTarget(QLineEdit* edit, int minimum, int maximum) {
  const TrimTarget t = TrimTargetOf(edit->text().left(255).toStdString(), minimum, maximum);
  if (t.shown) edit->setText(QString::fromStdString(*t.shown));
  return t.position;
}

// Unlike the trim target, this always rewrites the edit and always yields a value to send, in the
// hundredths TravelTimeOf works out.
int ApplyTravelTime(QLineEdit* edit) {
  const TravelTime t = TravelTimeOf(edit->text().left(255).toStdString());
  edit->setText(QString::fromStdString(t.shown));
  return t.hundredths;
}

void TrimTestPage::OnTargetPos() {
  const BlockView b = Kept(kTrimBlock);
  SendPosition(ApplyTrimTarget(Edit(1240), b.U16(kTrimMinimum), b.U16(kTrimMaximum)));
}

void TrimTestPage::OnTravelTime() { Send(kTravelTime, ApplyTravelTime(Edit(1409))); }

void TrimTestPage::Refresh(const instruments::HardwareStatus& status) {
  Keep(status);
  if (!isVisible()) return;
  const BlockView b(status.record, kTrimBlock);
  PanelBar* bar = Bar(1211);
  const int actual = b.U16(kTrimActual);
  if (bar->Pos() != actual) {
    bar->SetPos(actual);
    Label(1228)->setText(QString::number(actual));
  }
  const int lo = b.U16(kTrimMinimum);
  const int hi = b.U16(kTrimMaximum);
  if (bar->Lower() != lo || bar->Upper() != hi) {
    bar->SetBarRange(lo, hi);
    Label(1226)->setText(QString::number(lo));
    Label(1227)->setText(QString::number(hi));
  }
  RefreshLabels(status);
  RefreshBacklight();
  const int colour = Slider(1147)->value();
  // The colour slider is polled in the same way as the backlight, with a cache of its own; its
  // range of 0 to 255 fits the byte.
  if (colour != colourCache_) {
    colourCache_ = static_cast<uint8_t>(colour);
    Send(kColourTemperature, colour);
  }
}

}  // namespace panels
