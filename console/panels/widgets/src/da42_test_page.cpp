/*
 * Builds the DA42NG test page from tables and links it to the hardware both ways. The constructor
 * places the floodlight and dimmers, a grid of state labels, the LED buttons, the axis bars and
 * the elevator trim group, stacking the rows from shared offsets. Refresh then copies the DA42
 * block of each status record into these controls and sends the pending floodlight level once
 * after opening. Button and slider handlers send commands. Programmatic slider changes run the
 * same handlers as the user's, so Refresh and OnStop can also cause a trim position to be sent.
 */
#include <QEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QResizeEvent>

#include <algorithm>
#include <cstdlib>

#include "instruments/window_tables.h"
#include "panels/da42_pages.h"
#include "panels/test_pages.h"

namespace panels {

namespace {

const instruments::ValueCommand kFloodLight = PANELS_VALUE(SetDA42NGFloodLight, uint8_t);
const instruments::ValueCommand kEltLed = PANELS_VALUE(SetDA42NGEltLed, uint32_t);
const instruments::ValueCommand kHobbs = PANELS_VALUE(SetDA42NGHobbs, uint32_t);
const instruments::ValueCommand kDeIceLed = PANELS_VALUE(SetDA42NGDeIceLed, uint8_t);
const instruments::ValueCommand kGearLed = PANELS_VALUE(SetDA42NGLandingGearLed, uint8_t);
const instruments::ValueCommand kFlapsLed = PANELS_VALUE(SetDA42NGFlapsLed, uint8_t);
const instruments::ValueCommand kTrimPos = PANELS_VALUE(SetDA42NGTrimPos, uint16_t);
const instruments::ValueCommand kTrimMotor = PANELS_VALUE(SetDA42NGTrimMotorEnable, uint32_t);
const instruments::ValueCommand kTrimTime = PANELS_VALUE(SetDA42NGTrimControlTime, uint16_t);

// The switch table's captions under their labels.
const char* SwitchCaption(int control) {
  switch (control) {
    case 2307: return "ELT\nSWITCH";
    case 2302: return "LANDING";
    case 2303: return "TAXI";
    case 2304: return "POSITION";
    case 2305: return "STROBE";
    case 2306: return "EMERENCY";
    case 2309: return "LH ENGINE\nVOTER";
    case 2310: return "LH ENGINE\nECH TEST";
    case 2311: return "RH ENGINE\nECT TEST";
    case 2312: return "RH ENGINE\nVOTER";
    case 2313: return "LH\nALTERNATOR";
    case 2314: return "RH\nALTERNATOR";
    case 2315: return "MAX";
    case 2316: return "DE_ICE\nSWITCH";
    case 2298: return "WIND\nSHIELD";
    case 2320: return "ICE-LIGHT\nANNUN-TEST";
    case 2285: return "ALTERNATE";
    case 1370: return "PUMP\nSELECTOR";
    case 2299: return "PITOT\nHEAT";
    case 1605: return "LH ENGINE\nMASTER";
    case 1604: return "START";
    case 1610: return "RH ENHINE\nMASTER";
    case 1609: return "ELECT\nMASTER";
    case 1611: return "AV\nMASTER";
    case 1607: return "GEAR/FIRE\nTEST";
    case 1606: return "GEAR";
    case 1601: return "LH FUEL\nPUMP";
    case 1602: return "RH FUEL\nPUMP";
    case 1600: return "FLAPS\nSELECTOR";
    case 2324: return "TRIM\nLEFT";
    case 2325: return "TRIM\nRIGHT";
    case 2326: return "LH AP\nDISC";
    case 2327: return "LH PIT";
    case 2287: return "PH AP\nDISC";
    case 2289: return "PH PTT";
    case 2334: return "PARKING\nBRAKE";
    case 2335: return "DEFROST\nFLOOR";
    case 2336: return "CABIN";
    case 2295: return "RESET";
    case 2292: return "PAUSE";
  }
  // A control without a case gets an empty caption, so a label added to the table still appears in
  // the grid but has no text under it.
  return "";
}

// The canvas: a strip of the floodlight and the dimmers, a grid of the
// switch and fuel labels (eight columns) with their captions under them,
// the LED buttons in a row, the axis bars and the elevator trim group.
constexpr int kCellWidth = 135;
constexpr int kCellHeight = 70;
constexpr int kGridTop = 50;
// Fills rows of eight from left to right. Index 10 is column 2 of row 1, so x = 10 + 135 * 2 = 280
// and y = 50 + 70 = 120.
QRect Cell(int index) {
  const int x = 10 + kCellWidth * (index % 8);
  const int y = kGridTop + kCellHeight * (index / 8);
  return QRect(x, y, kCellWidth - 10, 26);
}
// The caption ends 27 + 36 = 63 pixels below the label's top, which leaves 7 before the next row
// at a pitch of 70.
QRect CaptionUnder(QRect label) { return QRect(label.x(), label.y() + 27, label.width(), 36); }

}  // namespace

// ---- DA42NG test page -----------------------------------------------------------------------

Da42TestPage::Da42TestPage(instruments::PageContext& context, QWidget* parent)
    : PanelPage(instruments::page::kDa42Test, context, QSize(kDa42TestWidth, kDa42TestHeight), parent) {
  // Floodlight and dimmers.
  AddCaption(2276, "Floodlight:", QRect(10, 12, 80, 24));
  PanelSlider* flood = AddSlider(2277, Qt::Horizontal, 1, 255, 1, QRect(90, 12, 250, 24));
  connect(flood, &QSlider::valueChanged, this, [this] { SendFloodLight(false); });
  int x = 380;
  // Each dimmer takes 290 of its 320 pixels. Two fit, at 380 and 700; a third would start at 1020
  // and run off the canvas of 1100.
  for (const Da42Dimmer& d : Da42Dimmers()) {
    AddCaption(0, d.caption, QRect(x, 12, 90, 24));
    PanelBar* bar = AddBar(d.control, Qt::Horizontal, QRect(x + 90, 14, 200, 20));
    bar->SetBarRange(0, 4096);
    bar->SetPos(0);
    x += 320;
  }

  // State labels and the two fuel selectors in one grid.
  std::vector<LabelBinding> labels = Da42TestLabels();
  std::map<int, int> cellOf;
  int cell = 0;
  // The cell numbers must be taken before the next statement moves the vector away. The counter
  // carries on afterwards, so the fuel selectors take the cells right behind the labels.
  for (const LabelBinding& b : labels) cellOf[b.control] = cell++;
  BindLabels(std::move(labels), [&](int id) { return Cell(cellOf[id]); });
  for (const LabelBinding& b : Labels().Bindings())
    AddCaption(0, SwitchCaption(b.control), CaptionUnder(Cell(cellOf[b.control])))->setAlignment(Qt::AlignHCenter);
  for (const Da42FuelSelector& f : Da42FuelSelectors()) {
    const QRect at = Cell(cell++);
    AddLabel(f.control, "OFF", at)->SetColour(FuelStateColour(kFuelOff));
    AddCaption(0, f.caption, CaptionUnder(at))->setAlignment(Qt::AlignHCenter);
  }

  // The LED buttons: ELT, de-ice, landing gear, flaps, Hobbs.
  const int ledTop = kGridTop + kCellHeight * 6 + 10;
  int i = 0;
  const char* groupCaption[] = {"ELT", "DE_ICE", "LANDING GEAR", "FLAPS", "HOBBS"};
  // A group caption is added when the group changes, and Hobbs stands for "none yet". The table
  // must therefore not begin with a Hobbs button, or that caption would be left out.
  Da42Led group = Da42Led::Hobbs;
  const std::vector<Da42LedButton>& leds = Da42LedButtons();
  for (const Da42LedButton& b : leds) {
    const int bx = 10 + 90 * i++;
    if (b.group != group) {
      group = b.group;
      // The group's caption over its buttons.
      const auto members =
          std::count_if(leds.begin(), leds.end(), [&](const Da42LedButton& o) { return o.group == group; });
      // The enum value indexes groupCaption, so both must keep the same order. The width spans the
      // whole group, for example 90 * 3 - 10 = 260 for three buttons, which is right only while a
      // group's rows are adjacent in the table.
      AddCaption(0, groupCaption[static_cast<int>(group)],
                 QRect(bx, ledTop, 90 * static_cast<int>(members) - 10, 18));
    }
    // b refers to the table row itself, and the handler holds on to that reference, so the table
    // must live as long as the page.
    AddButton(b.control, "Off", QRect(bx, ledTop + 20, 80, 26), [this, &b] { OnLed(b); });
    AddCaption(0, b.caption, QRect(bx, ledTop + 48, 80, 36))->setAlignment(Qt::AlignHCenter);
  }

  // The axes: eight in two rows of four, the elevator trim in its group.
  const int axisTop = ledTop + 92;
  i = 0;
  for (const Da42Axis& a : Da42Axes()) {
    // Skipping before i is advanced means the trim axis leaves no gap in the rows, wherever it
    // stands in the table.
    if (a.control == kDa42ElevatorTrimBar) continue;
    // The fourth column ends at 610 + 190 = 800, clear of the trim group that starts at 820.
    const int ax = 10 + 200 * (i % 4);
    const int ay = axisTop + 46 * (i / 4);
    AddCaption(0, a.caption, QRect(ax, ay, 190, 18));
    PanelBar* bar = AddBar(a.control, Qt::Horizontal, QRect(ax, ay + 20, 190, 18));
    bar->SetBarRange(0, 255);
    bar->SetPos(0);
    ++i;
  }
  const int gx = 820;
  const int gy = ledTop + 84;
  AddGroup(2340, "ELEVATOR TRIM", QRect(gx, gy, 270, 750 - gy - 6));
  PanelBar* trim = AddBar(kDa42ElevatorTrimBar, Qt::Horizontal, QRect(gx + 10, gy + 22, 250, 18));
  trim->SetBarRange(0, 255);
  trim->SetPos(0);
  PanelSlider* slider = AddSlider(kDa42TrimSlider, Qt::Horizontal, 0, 255, 0, QRect(gx + 10, gy + 44, 250, 24));
  connect(slider, &QSlider::valueChanged, this, [this](int v) {
    // The test is needed besides disabling the slider, because setRange in Refresh and setValue in
    // OnStop also raise valueChanged on a disabled slider.
    if (kDa42TrimCommandAvailable) Send(kTrimPos, v);
  });
  AddButton(2342, "ENABLE", QRect(gx + 10, gy + 72, 78, 26), [this] { Send(kTrimMotor, 1); });
  AddButton(2344, "DISABLE", QRect(gx + 96, gy + 72, 78, 26), [this] { Send(kTrimMotor, 0); });
  AddButton(2346, "STOP", QRect(gx + 182, gy + 72, 78, 26), [this] { OnStop(); });
  auto* edit = Add(2381, new QLineEdit(this), QRect(gx + 10, gy + 104, 78, 26));
  // Lets in digits only, but also an empty field and any number of digits, so TrimControlTime can
  // be handed either.
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
  AddButton(2343, "Time", QRect(gx + 96, gy + 104, 78, 26), [this] { OnTime(); });
  for (int id : {kDa42TrimSlider, 2342, 2344, 2346, 2381, 2343}) {
    Control(id)->setEnabled(kDa42TrimCommandAvailable);
    if (!kDa42TrimCommandAvailable) Control(id)->setToolTip(kDa42TrimTooltip);
  }
  // A canvas of 1100 x 750; the wheel does not scroll it.
  view_ = new instruments::ScrollView(
      this, {{kDa42TestHorizontal, kDa42TestWidth}, {kDa42TestVertical, kDa42TestHeight}});
  view_->Adopt();
  initialised_ = true;
}

void Da42TestPage::resizeEvent(QResizeEvent* event) {
  // The controls keep their places; the view returns to the origin.
  instruments::Page::resizeEvent(event);
}

int Da42TestPage::FuelState(int control) const {
  const std::vector<Da42FuelSelector>& rows = Da42FuelSelectors();
  // fuelStates_ runs parallel to the selector table, so both must keep the same order and length.
  // A control that is not in the table gives -1.
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].control == control) return fuelStates_[i];
  return -1;
}

void Da42TestPage::SendFloodLight(bool always) {
  const int position = Slider(2277)->value();
  // Drops repeats of the level last sent. The first refresh after opening passes true, since the
  // level must go out again even if the slider has not moved.
  if (!always && position == floodSent_) return;
  floodSent_ = position;
  Send(kFloodLight, position);
}

void Da42TestPage::showEvent(QShowEvent* event) {
  PanelPage::showEvent(event);
  floodPending_ = true;  // sent by the first refresh, after the opener's test mode
}

void Da42TestPage::OnLed(const Da42LedButton& button) {
  QPushButton* b = Button(button.control);
  // The caption holds the button's state: ToggleLed reads the present text and yields both the new
  // state and the new text. Captions set elsewhere must be ones it understands.
  const LedToggle t = ToggleLed(b->text().toStdString());
  b->setText(t.caption);
  // Set returns the bits to send, and the button's group decides which command carries them. A new
  // group needs a case below, or its buttons would change caption without sending anything.
  const uint8_t bits = leds_.Set(button.control, t.on);
  switch (button.group) {
    case Da42Led::Elt: Send(kEltLed, bits); break;
    case Da42Led::Hobbs: Send(kHobbs, bits); break;
    case Da42Led::DeIce: Send(kDeIceLed, bits); break;
    case Da42Led::Gear: Send(kGearLed, bits); break;
    case Da42Led::Flaps: Send(kFlapsLed, bits); break;
  }
}

void Da42TestPage::OnStop() {
  // Switches the motor off and on again, so STOP leaves it enabled. The slider is then set to the
  // measured position: with the bar at 120 and the slider at 200 it goes to 120, and its handler
  // sends 120 as the new trim position. If both already agree, no position is sent.
  Send(kTrimMotor, 0);
  Send(kTrimMotor, 1);
  Slider(kDa42TrimSlider)->setValue(Bar(kDa42ElevatorTrimBar)->Pos());
}

void Da42TestPage::OnTime() { Send(kTrimTime, TrimControlTime(TimeEdit()->text().toStdString())); }

void Da42TestPage::Refresh(const instruments::HardwareStatus& status) {
  if (!isVisible()) return;
  if (floodPending_) {
    floodPending_ = false;
    SendFloodLight(true);
  }
  const BlockView b(status.record, kDa42Block);
  for (const Da42Dimmer& d : Da42Dimmers()) {
    PanelBar* bar = Bar(d.control);
    // The comparison spares the bar an update when the reading has not changed.
    if (bar->Pos() != b.U16(d.offset)) bar->SetPos(b.U16(d.offset));
  }
  for (const Da42Axis& a : Da42Axes()) {
    const BarTarget target{b.U16(a.minimum), b.U16(a.maximum), b.U16(a.position)};
    PanelBar* bar = Bar(a.control);
    // Compare the limits before ApplyBar brings the bar to the target, or the difference would be
    // gone. A narrower range also moves the slider: from 0 to 255 with the value at 0, limits of
    // 100 to 200 push it to 100, which runs the slider's handler.
    if (a.control == kDa42ElevatorTrimBar && (bar->Lower() != target.min || bar->Upper() != target.max)) {
      Slider(kDa42TrimSlider)->setRange(target.min, target.max);
    }
    ApplyBar(bar, target, nullptr);
  }
  RefreshLabels(status);
  const std::vector<Da42FuelSelector>& rows = Da42FuelSelectors();
  for (size_t i = 0; i < rows.size(); ++i) {
    const Da42FuelSelector& f = rows[i];
    const std::optional<int> state = ClassifyFuel(b.U16(f.position), b.U16(f.off), b.U16(f.cross), b.U16(f.on));
    // Readings that match no state leave the label and the stored state as they were.
    if (!state) continue;
    StateLabel* label = Label(f.control);
    const QString text = FuelStateText(*state);
    // Both must match before the update is skipped. The constructor puts "OFF" on the label
    // without writing fuelStates_, so the stored state alone does not prove what is shown.
    if (*state == fuelStates_[i] && label->text() == text) continue;
    fuelStates_[i] = *state;
    label->Show(text, FuelStateColour(*state));
  }
}

}  // namespace panels
