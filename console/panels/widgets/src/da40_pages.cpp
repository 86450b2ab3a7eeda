/*
 * Lays out the DA40NG test page at fixed coordinates and keeps it in step with the hardware.
 * Refresh reads the DA40 block of the status record into the bars and state labels, while the
 * floodlight slider and the toggle buttons send commands the other way. Bars and toggles come from
 * tables and are placed by row index, so the order of the tables decides the layout. Opening the
 * page only marks the floodlight level as pending, and the next refresh sends it. Toggles that
 * carry a flaps bit share one byte of LED state.
 */
#include "panels/da40_pages.h"

#include <QGroupBox>
#include <QPushButton>
#include <QResizeEvent>

#include <map>

#include "instruments/window_tables.h"
#include "panels/test_pages.h"

namespace panels {

// ---- DA40NG test page ----------------------------------------------------------------

namespace {

// Used for the page base and for both scroll ranges, so the two stay equal. The lowest group ends
// at 498 + 146 = 644 and the widest at 8 + 834 = 842, both just inside.
const QSize kCanvas(850, 650);
const instruments::ValueCommand kFlood = PANELS_VALUE(SetDA40NGFloodLight, uint8_t);
const instruments::ValueCommand kEltLed = PANELS_VALUE(SetDA40NGEltLed, uint32_t);
const instruments::ValueCommand kHobbs = PANELS_VALUE(SetDA40NGHobbs, uint32_t);
const instruments::ValueCommand kFlapsLed = PANELS_VALUE(SetDA40NGFlapsLed, uint8_t);

}  // namespace

Da40TestPage::Da40TestPage(instruments::PageContext& context, QWidget* parent)
    : PanelPage(instruments::page::kDa40Test, context, kCanvas, parent) {
  // The rectangle is a placeholder. The labels must exist before cell() runs, because it looks
  // them up by id and moves them to their real places.
  BindLabels(Da40Labels(), [](int) { return QRect(0, 0, 80, 26); });
  auto caption = [this](const char* text, QRect at) {
    QLabel* l = AddCaption(0, text, at);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
  };
  // A status text below its two-line caption.
  auto cell = [&](int id, const char* text, int x, int y, int width = 82) {
    caption(text, QRect(x, y, width, 34));
    Control(id)->setGeometry(x + 1, y + 36, width - 2, 26);
  };
  auto bar = [&](const Da40Bar& b, int x, int y) {
    AddCaption(0, b.caption, QRect(x, y, 150, 16));
    PanelBar* p = AddBar(b.control, Qt::Horizontal, QRect(x, y + 17, 150, 14));
    p->SetBarRange(b.fixedLow, b.fixedHigh);
    p->SetPos(0);
  };
  auto button = [&](const Da40Toggle& t, int x, int y) {
    caption(t.label, QRect(x, y, 82, 34));
    // The click handler keeps a reference to the table row, not a copy, so the toggle table has to
    // outlive the page.
    AddButton(t.control, "OFF", QRect(x + 1, y + 36, 80, 26), [this, &t] { OnToggle(t); });
  };
  // Rows are picked by number below, bars 0 to 9 and toggles 0 to 4. Reordering a table moves its
  // controls into other groups, and a shorter table would be read past its end.
  const std::vector<Da40Bar>& bars = Da40Bars();
  const std::vector<Da40Toggle>& toggles = Da40Toggles();

  // Top: the floodlight slider.
  AddCaption(0, "Floodlight:", QRect(12, 8, 90, 24));
  auto* flood = AddSlider(2256, Qt::Horizontal, 1, 255, 0, QRect(104, 8, 320, 24));
  connect(flood, &QSlider::valueChanged, this, [this] { SendFlood(); });

  // Lights.
  AddGroup(2255, "", QRect(8, 36, 528, 108));
  AddGroup(2254, "LIGHTS", QRect(14, 42, 516, 98));
  bar(bars[0], 20, 62);
  bar(bars[1], 20, 100);
  int x = 180;
  for (int id : {2265, 1597, 2267, 1596, 2268}) {
    static const std::map<int, const char*> kCaptions{
        {2265, "LANDING"}, {1597, "TAXI"}, {2267, "POSITION"}, {1596, "STROBE"}, {2268, "EMERENCY"}};
    // at() throws for an id without a caption, so the id list and the map must change together.
    // Five cells 69 apart run from 180 to 456 + 68 = 524, inside the group's edge at 530.
    cell(id, kCaptions.at(id), x, 62, 68);
    x += 69;
  }
  // ELT.
  AddGroup(2257, "ELT", QRect(544, 38, 190, 104));
  cell(2271, "SWITCH", 554, 62);
  button(toggles[0], 642, 62);

  // Engine and electrics.
  AddGroup(2260, "", QRect(8, 148, 834, 96));
  x = 20;
  for (const auto& [id, text] : std::vector<std::pair<int, const char*>>{{2275, "ENGINE\nVOTER"},
                                                                        {2280, "ENGINE\nECU TEST"},
                                                                        {2281, "ENGINE\nMASTER"},
                                                                        {2282, "FUEL\nPUMBS"},
                                                                        {2270, "ESS\nBUS"},
                                                                        {2274, "AVOIONIC\nMASTER"},
                                                                        {2273, "ELECTRIC\nMASTER"},
                                                                        {2272, "FUEL\nTRANS"},
                                                                        {1599, "PITOT"}}) {
    cell(id, text, x, 166);
    x += 91;
  }

  // Flaps.
  AddGroup(2263, "FLAPS", QRect(8, 250, 560, 96));
  button(toggles[1], 20, 268);
  button(toggles[2], 110, 268);
  button(toggles[3], 200, 268);
  cell(2276, "SWITCH", 290, 268);
  cell(2277, "RESET", 380, 268);
  cell(2278, "PAUSE", 470, 268);

  // Controls.
  AddGroup(2261, "", QRect(8, 352, 834, 140));
  bar(bars[2], 20, 372);
  bar(bars[3], 20, 412);
  x = 196;
  for (const auto& [id, text] : std::vector<std::pair<int, const char*>>{
           {2286, "AP\nDISC"}, {1367, "TRIM\nLEFT"}, {2284, "TRIM\nRIGHT"}, {2283, "PTT"}}) {
    cell(id, text, x, 372);
    x += 91;
  }
  bar(bars[4], 580, 366);
  bar(bars[5], 580, 406);
  bar(bars[6], 580, 446);

  // Cabin and engine controls.
  AddGroup(2262, "", QRect(8, 498, 834, 146));
  bar(bars[7], 20, 516);
  bar(bars[8], 20, 556);
  bar(bars[9], 20, 596);
  x = 196;
  for (const auto& [id, text] : std::vector<std::pair<int, const char*>>{
           {2294, "PARKING\nBRAKE"}, {2293, "DEFROST\nFLOOR"}, {1178, "CABIN"}, {2291, "FUEL\nSELECOTTLE"}}) {
    cell(id, text, x, 530);
    x += 91;
  }
  // The loop has left x one step past its four cells, at 196 + 4 * 91 = 560. Adding a cell to the
  // list also shifts this button.
  button(toggles[4], x, 530);

  // Horizontal arrows move 2 pixels, page areas 1 leftwards and 2
  // rightwards; vertical ones 1; the wheel does not scroll the page.
  scroller_ = new instruments::ScrollView(
      this, {{ScrollSteps{2, 2, 1, 2}, kCanvas.width()}, {ScrollSteps{1, 1, 1, 1}, kCanvas.height()}});
  scroller_->AdoptOnCanvas();
  initialised_ = true;
}

void Da40TestPage::resizeEvent(QResizeEvent* event) {
  // The controls keep their places; the view returns to the origin.
  QWidget::resizeEvent(event);
}

void Da40TestPage::showEvent(QShowEvent* event) {
  PanelPage::showEvent(event);
  // Sent by the first refresh after the page opened (after the opener's
  // mode command).
  floodPending_ = true;
}

void Da40TestPage::SendFlood() {
  // Slider changes on a hidden page are not sent; showEvent marks the level as pending again, so
  // the current position goes out after reopening. A move made before the first refresh clears the
  // flag and replaces the pending send.
  if (!isVisible()) return;
  floodPending_ = false;
  Send(kFlood, Slider(2256)->value());
}

void Da40TestPage::OnToggle(const Da40Toggle& toggle) {
  QPushButton* b = Button(toggle.control);
  // The button's caption is the only record of its state here, so a change of wording must agree
  // with ToggleTurnsOn.
  const bool on = ToggleTurnsOn(b->text().toUtf8().constData());
  b->setText(on ? "On" : "Off");
  if (toggle.flapsBit != 0) {
    // The command carries the whole byte, so the other flaps bits are kept. With bits 1 and 4 lit
    // the byte is 5; switching bit 1 off leaves 4. The cast is needed because the bit operators
    // widen to int.
    flapsLeds_ = static_cast<uint8_t>(on ? (flapsLeds_ | toggle.flapsBit) : (flapsLeds_ & ~toggle.flapsBit));
    Send(kFlapsLed, flapsLeds_);
  } else {
    // Control 3 is the ELT button; any other toggle without a flaps bit goes out as Hobbs, so a
    // new row of that kind needs its own case.
    Send(toggle.control == 3 ? kEltLed : kHobbs, on ? 1 : 0);
  }
}

void Da40TestPage::Refresh(const instruments::HardwareStatus& status) {
  if (!isVisible()) return;
  if (floodPending_) SendFlood();
  const BlockView block(status.record, kDa40Block);
  for (const Da40Bar& b : Da40Bars()) ApplyBar(Bar(b.control), TargetOf(b, block), nullptr);
  RefreshLabels(status);
  const std::optional<int> fuel = ClassifyFuelSelector(block.U16(kFuelValue), block.U16(kFuelPointOff),
                                                       block.U16(kFuelPointCross), block.U16(kFuelPointOn));
  // No classification leaves the label with its last state instead of blanking it.
  if (fuel) ShowLabels(labels_.Update(kFuelSelectorLabel, *fuel));
}

}  // namespace panels
