/*
 * Builds the console test canvas, sends the operator's settings to the hardware and shows the
 * values the hardware reports. Build() creates the widgets by control number, and later code finds
 * them again by the same numbers. Buttons send at once, using limits from the record that
 * Refresh() last kept, whereas a moved flaps slider is noticed and sent by Refresh() itself.
 * Caches hold what was last shown, so most widgets are written on a change alone; Reset()
 * invalidates the bar caches so that the block is shown afresh. ConsoleTestPage wraps the canvas
 * in a scroll view, and ProtocolDataPage is a separate, simple form.
 */
#include "panels/console_page.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <algorithm>

#include "instruments/window_tables.h"
#include "panels/test_pages.h"

namespace panels {

namespace {

// The type beside each name is the width of the value: flaps and trim positions are cast to
// uint16_t before they are sent.
const instruments::ValueCommand kBacklight = PANELS_VALUE(SetConsoleBacklight, uint8_t);
const instruments::ValueCommand kFlaps = PANELS_VALUE(SetConsoleFlaps, uint16_t);
const instruments::ValueCommand kGear = PANELS_VALUE(SetConsoleLandingGearIndicator, uint8_t);
const instruments::ValueCommand kTrimPos = PANELS_VALUE(SetConsolePos, uint16_t);
const instruments::ValueCommand kMotor = PANELS_VALUE(SetConsoleMotorEnable, uint32_t);
const instruments::ValueCommand kTravelTime = PANELS_VALUE(ConsoleSetTrimWheelControlTime, uint16_t);
const instruments::ValueCommand kHobbs = PANELS_VALUE(SetHobbs, uint32_t);
const instruments::ValueCommand kAileronPercent = PANELS_VALUE(ConsoleSetAileronTrimPercent, uint8_t);
const instruments::ValueCommand kRudderTrimPercent = PANELS_VALUE(ConsoleSetRudderTrimPercent, uint8_t);
const instruments::ValueCommand kRudderPercent = PANELS_VALUE(ConsoleSetRudderValuePercent, uint8_t);

// Every button but 1677 and 1679 falls through to the rudder value, so a new percent row needs its
// own case here.
const instruments::ValueCommand& PercentCommand(int button) {
  if (button == 1677) return kAileronPercent;
  if (button == 1679) return kRudderTrimPercent;
  return kRudderPercent;
}

// Where each state label sits on the canvas.
QRect LabelPlace(int id) {
  switch (id) {
    // Power
    case 1615: return {25, 75, 52, 28};
    case 1616: return {82, 75, 52, 28};
    case 1617: return {139, 75, 52, 28};
    case 1169: return {196, 75, 45, 28};
    case 1613: return {25, 150, 100, 28};
    case 1632: return {135, 150, 100, 28};
    // Yoke
    case 1370: return {265, 245, 115, 28};
    case 1371: return {385, 245, 115, 28};
    case 1369: return {265, 280, 115, 28};
    case 1367: return {265, 315, 115, 28};
    case 1368: return {385, 315, 115, 28};
    // Rudder
    case 1620: return {560, 315, 90, 28};
    // Gear lever
    case 1619: return {770, 230, 100, 28};
    // Alternate air, fuel, cabin heat, tank
    case 1622: return {525, 420, 60, 28};
    case 1623: return {590, 420, 60, 28};
    case 1624: return {655, 420, 55, 28};
    case 1625: return {525, 510, 60, 28};
    case 1626: return {590, 510, 60, 28};
    // PROP SYNC
    case 1627: return {1540, 420, 110, 28};
    default: break;
  }
  // The light switches: a row along the bottom left.
  static const int kLights[] = {1595, 1291, 1596, 1597, 1598, 1599, 1600};
  // Light switches stand 68 pixels apart, the same spacing Build() uses for the captions below
  // them: 1596 has index 2 and so x = 28 + 136 = 164. Change both together.
  for (int i = 0; i < 7; ++i)
    if (kLights[i] == id) return {28 + 68 * i, 540, 62, 28};
  // An id without a place lands in the top left corner, over the backlight row.
  return {0, 0, 60, 28};
}

}  // namespace

ConsoleCanvas::ConsoleCanvas(instruments::PageContext& context, QWidget* parent)
    : PanelPage("ConsoleCanvas", context, QSize(kWidth, kHeight), parent) {
  setFixedSize(kWidth, kHeight);
  // Build() has to come first, as Reset() looks up the sliders, bars and edits it creates.
  Build();
  Reset();  // created hidden: nothing sent until the page opens
  initialised_ = true;
}

void ConsoleCanvas::Build() {
  auto caption = [this](int id, const char* text, QRect at, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    AddCaption(id, QString::fromUtf8(text), at)->setAlignment(align);
  };
  // A limit of 0 leaves the length open. The pattern also accepts empty text, so whatever reads
  // these edits has to cope with an empty string.
  auto digits = [this](int id, QRect at, int limit) {
    auto* e = Add(id, new QLineEdit(this), at);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
    if (limit > 0) e->setMaxLength(limit);
    return e;
  };
  const Qt::Alignment centre = Qt::AlignCenter;

  // Top line.
  caption(1675, "BackLight:", {15, 10, 80, 24});
  PanelSlider* backlight = AddSlider(1674, Qt::Horizontal, 0, 255, 255, {100, 10, 300, 24});
  // Every change of value sends, including one made by code; Reset() blocks the slider's signals
  // for that reason.
  connect(backlight, &QSlider::valueChanged, this, [this](int v) { Send(kBacklight, v); });

  // Power.
  AddGroup(1645, "Power", {15, 45, 232, 170});
  caption(1648, "BAT", {25, 106, 52, 20}, centre);
  caption(1649, "LALT", {82, 106, 52, 20}, centre);
  caption(1650, "RALT", {139, 106, 52, 20}, centre);
  caption(1651, "AVI", {196, 106, 45, 20}, centre);
  caption(1689, "L-MAGNETO", {25, 181, 100, 20}, centre);
  caption(1690, "R-MAGNETO", {135, 181, 100, 20}, centre);

  // Panel lights and the two trims.
  AddGroup(1667, "", {255, 45, 255, 170});
  caption(1601, "Panels:", {265, 65, 90, 20});
  caption(1603, "Aileron Trim:", {265, 92, 90, 20});
  caption(1602, "Rudder Trim:", {265, 152, 90, 20});
  for (auto [id, y] : {std::pair{1633, 67}, std::pair{1634, 94}, std::pair{1635, 154}}) AddBar(id, Qt::Horizontal, {360, y, 140, 16});
  auto percentRow = [&](int rangeId, int editId, int pctId, int buttonId, int x, int y) {
    caption(rangeId, "Range:", {x, y, 48, 24});
    digits(editId, {x + 50, y, 45, 24}, 3);
    caption(pctId, "%", {x + 98, y, 15, 24});
    // The row is looked up once and its address kept by the click handler. The button must
    // therefore be in ConsolePercentEdits(), and that table must stay in place as long as the page
    // lives.
    const PercentEdit* row = nullptr;
    for (const PercentEdit& p : ConsolePercentEdits())
      if (p.button == buttonId) row = &p;
    AddButton(buttonId, "Set", {x + 116, y, 55, 24}, [this, row] { OnPercent(*row); });
  };
  percentRow(1682, 1684, 1683, 1677, 265, 118);
  percentRow(1685, 1678, 1686, 1679, 265, 178);

  // Yoke.
  AddGroup(1668, "YOKE", {255, 220, 255, 265});
  AddBar(1216, Qt::Horizontal, {265, 355, 190, 18});
  caption(1218, "Roll", {265, 375, 60, 20});
  AddBar(1217, Qt::Vertical, {475, 350, 20, 125});
  caption(1219, "Pitch", {425, 440, 45, 20}, Qt::AlignRight | Qt::AlignVCenter);

  // Light switches.
  AddGroup(1646, "", {15, 500, 495, 120});
  AddGroup(1647, "", {20, 515, 485, 100});
  static const std::pair<int, const char*> kLightCaptions[] = {{1652, "push to release"}, {1653, "NAV"},
                                                              {1654, "STROBE"},         {1655, "TAXI"},
                                                              {1656, "LGD"},            {1657, "PITOT"},
                                                              {1658, "ANTI ICE"}};
  for (int i = 0; i < 7; ++i) caption(kLightCaptions[i].first, kLightCaptions[i].second, {28 + 68 * i, 570, 62, 40}, centre);

  // Rudder.
  AddGroup(1268, "RUDDER", {515, 45, 200, 310});
  caption(1365, "Rudder Pedal", {525, 65, 180, 20});
  AddBar(1220, Qt::Horizontal, {525, 87, 180, 18});
  percentRow(1687, 1680, 1688, 1681, 525, 112);
  caption(1223, "Brake Left", {525, 145, 85, 20}, centre);
  caption(1225, "Brake Right", {615, 145, 90, 20}, centre);
  AddBar(1221, Qt::Vertical, {557, 168, 20, 135});
  AddBar(1222, Qt::Vertical, {650, 168, 20, 135});

  // Alternate air, fuel, cabin heat, tank.
  AddGroup(1665, "", {515, 395, 200, 190});
  caption(1659, "ALT AIR", {525, 450, 60, 40}, centre);
  caption(1660, "FUEL LEFT", {590, 450, 60, 40}, centre);
  caption(1661, "FUEL RIGHT", {655, 450, 55, 40}, centre);
  caption(1662, "CABIN  HT", {525, 540, 60, 40}, centre);
  caption(1663, "TANK", {590, 540, 60, 40}, centre);

  // Landing gear.
  AddGroup(1666, "LDG GEAR", {720, 45, 200, 250});
  caption(1673, "Gear State Light", {730, 65, 180, 20}, centre);
  // The three gear buttons go through the one gear_ object, which turns a press into the value to
  // send and which Reset() reopens.
  AddButton(1636, "", {790, 95, 60, 40}, [this] { Send(kGear, *gear_.Click(1636)); });
  AddButton(1637, "", {735, 150, 60, 40}, [this] { Send(kGear, *gear_.Click(1637)); });
  AddButton(1560, "", {845, 150, 60, 40}, [this] { Send(kGear, *gear_.Click(1560)); });
  caption(1669, "UP/DOWN", {770, 260, 100, 20}, centre);

  // Flaps.
  AddGroup(1670, "", {930, 45, 200, 390});
  int i = 0;
  for (const FlapsButton& b : ConsoleFlapsButtons()) {
    // Each handler needs its own copy, because i has moved on by the time a button is pressed.
    const int index = i;
    AddButton(b.control, QString::fromUtf8(b.caption), {945, 70 + 80 * i, 75, 30}, [this, index] {
      // Read at the click, so the preset follows the pointer limits of the last refresh rather
      // than those at construction.
      const BlockView k = Kept();
      const int position = ConsoleFlapsPreset(index, k.U16(kConsoleFlapsPointerUp), k.U16(kConsoleFlapsPointerFull));
      // The slider moves along with the command. flapsCache_ is not updated here, so the next
      // Refresh() sees the move and sends the slider's position too.
      Slider(1360)->setValue(position);
      Send(kFlaps, static_cast<uint16_t>(position));
    });
    ++i;
  }
  // The range 0 to 100 holds until the first Refresh() puts in the limits from the block.
  AddSlider(1360, Qt::Vertical, 0, 100, 0, {1050, 70, 30, 280});
  caption(1179, "Flaps", {1035, 355, 60, 20}, centre);
  AddLabel(1210, QString::fromUtf8(kConsoleFlapsStartText), {945, 390, 110, 30});

  // Elevator trim.
  AddGroup(1644, "Elevator Trim", {1135, 45, 310, 400});
  caption(1231, "Max", {1145, 70, 50, 20});
  caption(1237, "Actual", {1145, 200, 50, 20});
  caption(1230, "Min", {1145, 330, 50, 20});
  for (auto [id, text, y] : {std::tuple{1227, "7450", 92}, std::tuple{1228, "0", 222}, std::tuple{1226, "0", 352}})
    AddLabel(id, text, {1145, y, 60, 22})->SetColour(Colour::White);
  PanelBar* trim = AddBar(1213, Qt::Vertical, {1220, 70, 24, 300});
  trim->setInvertedAppearance(true);  // drawn from the top
  // The handlers copy this lambda, not its result: it holds just the page pointer and reads the
  // limits anew at each press.
  auto range = [this] { return std::pair<int, int>(Kept().U16(kConsoleTrimMinimum), Kept().U16(kConsoleTrimMaximum)); };
  AddButton(1232, "Nose Down", {1260, 70, 100, 28}, [this, range] { SendTrim(TrimNoseDown(range().first, range().second)); });
  AddButton(1234, "Center", {1260, 105, 100, 28}, [this, range] { SendTrim(TrimCenter(range().first, range().second)); });
  AddButton(1233, "Nose Up", {1260, 140, 100, 28}, [this, range] { SendTrim(TrimNoseUp(range().first, range().second)); });
  // Stopping is a position command as well, worked out from the actual position last reported
  // together with the limits.
  AddButton(1235, "Stop", {1260, 175, 100, 28}, [this, range] {
    SendTrim(TrimStop(Kept().U16(kConsoleTrimActual), range().first, range().second));
  });
  AddButton(1238, "Enable", {1260, 225, 100, 28}, [this] { Send(kMotor, 1); });
  AddButton(1239, "Disable", {1260, 260, 100, 28}, [this] { Send(kMotor, 0); });
  AddButton(1408, "Travel Time", {1260, 320, 100, 28}, [this] { OnTravelTime(); });
  Add(1409, new QLineEdit("10", this), {1365, 320, 70, 28});
  AddButton(1236, "Target Pos", {1260, 360, 100, 28}, [this] { OnTargetPos(); });
  digits(1240, {1365, 360, 70, 28}, 0);

  // Cowl flaps, throttle and mixture.
  AddGroup(1672, "COWL--FLAPS", {1450, 45, 110, 300});
  caption(1628, "LEFT", {1458, 70, 45, 20}, centre);
  caption(1629, "RIGHT", {1505, 70, 50, 20}, centre);
  AddBar(1639, Qt::Vertical, {1470, 95, 20, 230});
  AddBar(1642, Qt::Vertical, {1520, 95, 20, 230});
  AddGroup(1630, "Thtottle Mixture", {1565, 45, 108, 300});
  caption(1214, "Throttle", {1568, 70, 55, 20}, centre);
  caption(1215, "Mxture", {1623, 70, 48, 20}, centre);
  AddBar(1211, Qt::Vertical, {1585, 95, 20, 230});
  AddBar(1212, Qt::Vertical, {1635, 95, 20, 230});

  // Hobbs and PROP SYNC.
  AddButton(1640, "HOBBS", {1540, 370, 110, 36}, [this] { OnHobbs(); });
  caption(1671, "PROP SYNC", {1540, 450, 110, 20}, centre);

  // Creates the state labels listed in ConsoleLabels() and asks LabelPlace() where each one goes,
  // so a label added to that table needs a case there.
  BindLabels(ConsoleLabels(), LabelPlace);
  ShowHobbs();
}

// Reset() moves the backlight slider silently, so the value has to be sent explicitly here.
void ConsoleCanvas::Initialise() {
  Reset();
  Send(kBacklight, 255);  // once on opening; then on every change
}

// Returns the bars, backlight, travel time and gear buttons to their starting values. The Hobbs
// switch, the flaps slider and the percent edits are left as they are and survive a reopening.
void ConsoleCanvas::Reset() {
  QSlider* backlight = Slider(1674);
  {
    // Lives just for this inner block: the slider jumps to 255 without a command going out, and
    // later moves by the user send again.
    const QSignalBlocker quiet(backlight);
    backlight->setValue(255);
  }
  for (auto [id, position] : {std::pair{1216, 1000}, std::pair{1217, 1000}, std::pair{1211, 1000}, std::pair{1212, 500}}) {
    Bar(id)->SetBarRange(0, 4095);
    Bar(id)->SetPos(position);
  }
  Bar(1213)->SetBarRange(0, 2800);
  Bar(1213)->SetPos(0);
  for (int id : {1633, 1634, 1635, 1639, 1642}) {
    Bar(id)->SetBarRange(0, 4095);
    Bar(id)->SetPos(0);
  }
  Edit(1409)->setText("10");
  gear_.Reopen();
  // The bars just reset show the block again at the next refresh.
  barCaches_.assign(ConsoleBars().size(), -1);
  fixedCaches_.assign(ConsoleFixedBars().size(), -1);
  // No unsigned 16-bit value equals -1, so the next Refresh() is certain to see a difference.
  trimActualCache_ = -1;
}

// An empty position means there is nothing to send, which lets callers pass on a calculation's
// result unchecked.
void ConsoleCanvas::SendTrim(std::optional<int> position) {
  if (position) Send(kTrimPos, static_cast<uint16_t>(*position));
}

// The edit is rewritten with the entry as it was understood, so the text shown and the value sent
// come from the same PercentEntry.
void ConsoleCanvas::OnPercent(const PercentEdit& row) {
  QLineEdit* edit = Edit(row.edit);
  const PercentEntry e = PercentEntryOf(edit->text().toStdString());
  edit->setText(QString::fromStdString(e.shown));
  Send(PercentCommand(row.button), e.value);
}

void ConsoleCanvas::OnTargetPos() {
  SendTrim(ApplyTrimTarget(Edit(1240), Kept().U16(kConsoleTrimMinimum), Kept().U16(kConsoleTrimMaximum)));
}

void ConsoleCanvas::OnTravelTime() { Send(kTravelTime, ApplyTravelTime(Edit(1409))); }

// The state is kept here and not read back from the block: the button's colour shows what was last
// requested.
void ConsoleCanvas::OnHobbs() {
  hobbs_ = !hobbs_;
  Send(kHobbs, hobbs_ ? 1 : 0);
  ShowHobbs();
}

void ConsoleCanvas::ShowHobbs() {
  const Rgb c = ColourRgb(hobbs_ ? Colour::Green : Colour::Grey);
  Button(1640)->setStyleSheet(QString("background-color: rgb(%1, %2, %3);").arg(c.r).arg(c.g).arg(c.b));
}

void ConsoleCanvas::Refresh(const instruments::HardwareStatus& status) {
  // Stored before anything else, since the button handlers take their trim and flaps limits from
  // it between refreshes.
  kept_ = status.record;
  const BlockView b(status.record, kConsoleBlock);

  // 1. Elevator trim: range and limits, then the actual position.
  PanelBar* trim = Bar(1213);
  const int lo = b.U16(kConsoleTrimMinimum);
  const int hi = b.U16(kConsoleTrimMaximum);
  if (trim->Lower() != lo || trim->Upper() != hi) {
    trim->SetBarRange(lo, hi);
    Label(1226)->setText(QString::number(lo));
    Label(1227)->setText(QString::number(hi));
    // Forces the position to be set again under the new limits, even when the actual value itself
    // has not changed.
    trimActualCache_ = -1;
  }
  const int actual = b.U16(kConsoleTrimActual);
  if (actual != trimActualCache_) {
    trimActualCache_ = actual;
    trim->SetPos(actual);
    Label(1228)->setText(QString::number(actual));
  }

  // Labels (fuel tank, yoke, parking brake, on/off texts, magnetos).
  RefreshLabels(status);

  // Bars with ranges in the block.
  const std::vector<BarBinding>& bars = ConsoleBars();
  for (size_t i = 0; i < bars.size(); ++i) {
    // barCaches_ runs parallel to ConsoleBars(), entry for entry. A binding that is not cached
    // passes null instead of a cache entry.
    ApplyBar(Bar(bars[i].control), TargetOf(bars[i], b), bars[i].cached ? &barCaches_[i] : nullptr);
  }

  // 4. Flaps lever text, compared with what it shows.
  const std::optional<int> band = SelectFlapsBand(b.U16(kConsoleFlapsLever), b.U16(kConsoleFlapsPointUp),
                                                  b.U16(kConsoleFlapsPoint10), b.U16(kConsoleFlapsPoint20),
                                                  b.U16(kConsoleFlapsPointFull));
  // An empty band leaves the last text standing. The label's own text serves as the cache here.
  if (band && Label(1210)->text() != QString::fromUtf8(FlapsBandText(*band)))
    Label(1210)->Show(QString::fromUtf8(FlapsBandText(*band)), Colour::Default);

  // 5. Flaps pointer: limits from the block, the slider's position sent when
  // it moved.
  QSlider* pointer = Slider(1360);
  // QSlider pulls its value inside new limits. From 0 to 100 at position 0, a minimum of 200 moves
  // both the value and the maximum to 200, and a maximum of 900 then opens the range upwards. The
  // check below sends the resulting 200 like a move by hand, so it has to follow both limits.
  if (pointer->minimum() != b.U16(kConsoleFlapsPointerUp)) pointer->setMinimum(b.U16(kConsoleFlapsPointerUp));
  if (pointer->maximum() != b.U16(kConsoleFlapsPointerFull)) pointer->setMaximum(b.U16(kConsoleFlapsPointerFull));
  if (pointer->value() != flapsCache_) {
    // Stored before sending, so an unchanged position is not sent again on the next refresh.
    flapsCache_ = pointer->value();
    Send(kFlaps, static_cast<uint16_t>(flapsCache_));
  }

  // 13. Cowl flaps on every refresh.
  for (const CowlBar& c : ConsoleCowlBars()) Bar(c.control)->SetPos(CowlBarPosition(b.U16(c.offset)));

  // 14. Panel lights and the two trims on their fixed range.
  const std::vector<FixedBar>& fixed = ConsoleFixedBars();
  for (size_t i = 0; i < fixed.size(); ++i) {
    const int v = b.U16(fixed[i].offset);
    if (v == fixedCaches_[i]) continue;
    fixedCaches_[i] = v;
    Bar(fixed[i].control)->SetPos(v);
  }

  // 15. Percent edits.
  const std::vector<PercentEdit>& percents = ConsolePercentEdits();
  // Entries are added on the first refresh and start at 0; after that the size stays the same and
  // the values are kept.
  percentCaches_.resize(percents.size(), 0);
  for (size_t i = 0; i < percents.size(); ++i) {
    const int v = b.U8(percents[i].offset);
    // Compares with the last reported value, not with the edit's text, so digits being typed stay
    // in place until the hardware reports a different percentage.
    if (v == percentCaches_[i]) continue;
    percentCaches_[i] = v;
    Edit(percents[i].edit)->setText(QString::number(v));
  }
}

// ---- the page ----------------------------------------------------------------------------

ConsoleTestPage::ConsoleTestPage(instruments::PageContext& context, QWidget* parent) : instruments::Page(parent) {
  setObjectName(instruments::page::kConsoleTest);
  canvas_ = new ConsoleCanvas(context, this);
  // Vertical arrows, page areas and wheel notches move 1 pixel; horizontal
  // arrows and notches 5, page areas 10. A new size shows the canvas from
  // its origin again.
  scroll_ = new instruments::ScrollView(
      this, {{kHorizontalSteps, ConsoleCanvas::kWidth}, {kVerticalSteps, ConsoleCanvas::kHeight}});
  scroll_->SetCanvas(canvas_);
}

void ConsoleTestPage::Refresh(const instruments::HardwareStatus& status) {
  // While the page is hidden the canvas keeps its old record, and a moved flaps slider is not sent
  // until the page is visible again.
  if (!isVisible()) return;
  canvas_->Refresh(status);
}

ProtocolDataPage::ProtocolDataPage(instruments::PageContext& context, QWidget* parent)
    : PanelPage(instruments::page::kProtocolData, context, QSize(800, 600), parent) {
  setWindowTitle("Hardware Protocol Data");
  Add(1023, new QPlainTextEdit(this), QRect(10, 10, 600, 380));
  Add(1022, new QPlainTextEdit(this), QRect(10, 400, 600, 190));
  auto* devices = Add(1334, new QComboBox(this), QRect(620, 10, 170, 28));
  for (const char* name : kProtocolDataDevices) devices->addItem(QString::fromUtf8(name));
  // Has to follow the loop, because adding the first item to an empty combo box selects it.
  devices->setCurrentIndex(-1);  // nothing chosen
}

}  // namespace panels
