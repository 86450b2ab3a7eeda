/*
 * Lays out and runs two hardware test pages: a bezel page that serves either the PFD or the MFD,
 * chosen by a constructor flag, and an audio panel page. On both, a static PlaceOf turns a control
 * id and a page width into a rectangle; the constructor uses it at the start width and Arrange
 * again after a resize. Resize events are ignored until initialised_ is set, because Arrange looks
 * up controls that the constructor is still adding. LCD and LED buttons send at once, while label
 * updates, backlight changes and the running LED sequence wait for a Refresh on a visible page.
 */
#include "panels/g1000_pages.h"

#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>

#include "instruments/window_tables.h"

namespace panels {

namespace {

// The width the pages are laid out for before their first resize (the
// window's page area at its start size).
constexpr int kStartWidth = 809;
constexpr int kRow = 28;  // label height

const instruments::ValueCommand kPfdBacklight = PANELS_VALUE(SetG1KPFDBacklight, uint8_t);
const instruments::ValueCommand kMfdBacklight = PANELS_VALUE(SetG1KMFDBacklight, uint8_t);
const instruments::ValueCommand kPfdLcd = PANELS_VALUE(SetG1KPFDLCD, int);
const instruments::ValueCommand kMfdLcd = PANELS_VALUE(SetG1KMFDLCD, int);
const instruments::ValueCommand kAudioBacklight = PANELS_VALUE(SetG1KAudioBacklight, uint8_t);
const instruments::ValueCommand kTriangleLed = PANELS_VALUE(SetG1KAudioTriangleLED, uint32_t);

constexpr int kLcdButton = 1287;
constexpr int kSwitchButton = 1288;
constexpr int kBacklightCaption = 1146;
constexpr int kBacklightSlider = 1145;
constexpr int kTriangleGroup = 1307;
constexpr int kKeyGroup = 1328;

// The slider row both pages share: the caption, then the slider from x 120
// across the page less 150 pixels.
QRect SliderRow(int id, int width) {
  // At the start width of 809 the slider is 659 wide and ends 30 pixels before the right edge. The
  // lower bound of 20 keeps the width positive on a page narrower than 170.
  if (id == kBacklightCaption) return {5, 10, 110, 24};
  return {120, 10, std::max(20, width - 150), 24};
}

// What each bezel label is, as its tooltip (the key labels are empty while
// their key is up).
const char* BezelLabelName(int id) {
  switch (id) {
    case 1289: return "NAV VOL/ID knob";
    case 1291: return "NAV knob";
    case 1290: return "NAV frequency transfer key";
    case 1293: return "HDG knob";
    case 1148: return "ALT knob";
    case 1153: return "COM VOL/SQ knob";
    case 1152: return "COM knob";
    case 1292: return "COM frequency transfer key";
    case 1151: return "CRS/BARO knob";
    case 1150: return "RANGE knob";
    case 1149: return "FMS knob";
    case 1306: return "Direct-to key";
    default: return nullptr;
  }
}

}  // namespace

// ---- PFD/MFD bezel page ------------------------------------------------------------------

QRect CG1000PFDDialog::PlaceOf(int id, int width) {
  // The wide layout moves the right column from x 425 to x 645 and lifts the soft keys from y 520
  // to y 480. In it the last soft key ends at x 635, just short of the right column.
  const bool wide = width >= kWideFrom;
  const int right = wide ? 645 : 425;
  constexpr int kLeft = 10;
  constexpr int kColumn = 130;
  constexpr int kHalf = 62;  // a key in a two-key row
  if (id == kBacklightCaption || id == kBacklightSlider) return SliderRow(id, width);
  // Soft keys SK1..SK12 in one row.
  if (id >= 1307 && id <= 1318) return {(wide ? 100 : 5) + 45 * (id - 1307), wide ? 480 : 520, 40, kRow};
  // The autopilot keys in pairs, as on the bezel.
  if (id >= 1294 && id <= 1305) {
    // Even offsets go left, odd ones right. Id 1297 is offset 3, so pair 1, right half: x 78, y
    // 225. Two halves and the 6 pixel gap add up to the full column of 130.
    const int pair = (id - 1294) / 2;
    return {kLeft + ((id - 1294) % 2) * (kHalf + 6), 190 + 35 * pair, kHalf, kRow};
  }
  switch (id) {
    // Left column: NAV, heading, altitude.
    case 1289: return {kLeft, 45, kColumn, kRow};
    case 1291: return {kLeft, 80, kColumn, kRow};
    case 1290: return {kLeft, 115, kColumn, kRow};
    case 1293: return {kLeft, 150, kColumn, kRow};
    case 1148: return {kLeft, 405, kColumn, kRow};
    // Right column: COM, course/baro, range, the flight plan keys, FMS.
    case 1153: return {right, 45, kColumn, kRow};
    case 1152: return {right, 80, kColumn, kRow};
    case 1292: return {right, 115, kColumn, kRow};
    case 1151: return {right, 150, kColumn, kRow};
    case 1150: return {right, 190, kColumn, kRow};
    case 1306: return {right, 230, kHalf, kRow};
    case 1319: return {right + kHalf + 6, 230, kHalf, kRow};
    case 1320: return {right, 265, kHalf, kRow};
    case 1321: return {right + kHalf + 6, 265, kHalf, kRow};
    case 1322: return {right, 300, kHalf, kRow};
    case 1323: return {right + kHalf + 6, 300, kHalf, kRow};
    case 1149: return {right, 340, kColumn, kRow};
    default: break;
  }
  // The two buttons in the middle, between the columns.
  const int middle = (kLeft + kColumn + right) / 2;
  if (id == kLcdButton) return {middle - 65, 200, 130, 32};
  if (id == kSwitchButton) return {middle - 65, 245, 130, 32};
  return {0, 0, 0, 0};
}

CG1000PFDDialog::CG1000PFDDialog(bool isPfdInstance, instruments::PageContext& context, QWidget* parent)
    : BacklightTestPage(isPfdInstance ? instruments::page::kPfdTest : instruments::page::kMfdTest, context,
                        QSize(kStartWidth, 600), isPfdInstance ? kPfdBacklight : kMfdBacklight, "Back Light Test",
                        SliderRow(kBacklightSlider, kStartWidth), parent),
      isPfdInstance_(isPfdInstance),
      exports_(BezelExportsOf(isPfdInstance)) {
  // The display's place between the two columns (no control of its own).
  display_ = new QFrame(this);
  display_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  display_->lower();
  AddButton(kLcdButton, "ON/OFF LCD", PlaceOf(kLcdButton, kStartWidth), [this] { OnLcd(); });
  AddButton(kSwitchButton, "PFD/MFD Switch", PlaceOf(kSwitchButton, kStartWidth), [this] { OnSwitch(); });
  BindLabels(BezelLabels(exports_.block), [](int id) { return PlaceOf(id, kStartWidth); });
  for (const LabelBinding& b : Labels().Bindings()) {
    StateLabel* l = Label(b.control);
    // A fixed name wins. Otherwise the second state's text becomes the tooltip, and a label with
    // one state, or with no text in its second, gets none.
    if (const char* name = BezelLabelName(b.control)) {
      l->setToolTip(name);
    } else if (b.states.size() > 1 && b.states[1].text != nullptr) {
      l->setToolTip(QString::fromUtf8(b.states[1].text) + " key");
    }
  }
  // The two transfer keys start with a blank.
  Label(1290)->setText(" ");
  Label(1292)->setText(" ");
  // From here on a resize may call Arrange. The direct call follows because a resize event that
  // came earlier was passed over.
  initialised_ = true;
  Arrange();
}

void CG1000PFDDialog::Arrange() {
  const int w = width() > 1 ? width() : kStartWidth;
  for (int id : {kBacklightCaption, kBacklightSlider, kLcdButton, kSwitchButton}) Control(id)->setGeometry(PlaceOf(id, w));
  for (const LabelBinding& b : Labels().Bindings()) Control(b.control)->setGeometry(PlaceOf(b.control, w));
  const QRect left = PlaceOf(1289, w);
  const QRect right = PlaceOf(1153, w);
  const QRect softKeys = PlaceOf(1307, w);
  // right() in Qt is the last pixel inside, 139 for the left column. In the wide layout the frame
  // thus starts at x 149, is 486 wide and, ending 10 pixels above the soft keys, 425 high.
  display_->setGeometry(left.right() + 10, left.top(), right.left() - left.right() - 20, softKeys.top() - 10 - left.top());
}

void CG1000PFDDialog::resizeEvent(QResizeEvent* event) {
  instruments::Page::resizeEvent(event);
  if (initialised_) Arrange();
}

void CG1000PFDDialog::Refresh(const instruments::HardwareStatus& status) { RefreshLiveValues(status); }

void CG1000PFDDialog::RefreshLiveValues(const instruments::HardwareStatus& status) {
  // A hidden page neither updates its labels nor sends, so a changed slider position goes out on
  // the first refresh after the page is shown.
  if (!isVisible()) return;
  RefreshLabels(status);
  RefreshBacklight();
}

void CG1000PFDDialog::OnLcd() {
  // The page keeps the LCD state itself and flips it before sending, so the command carries the
  // new state, 1 for on.
  lcdOn_ = !lcdOn_;
  Send(isPfdInstance_ ? kPfdLcd : kMfdLcd, lcdOn_ ? 1 : 0);
}

void CG1000PFDDialog::OnSwitch() {
  using skelvar::MessageAnswer;
  using skelvar::MessageButtons;
  // Any answer but Yes to either question ends the handler with nothing sent. The second question
  // is asked only after a Yes to the first.
  if (context_.confirmer.Ask(kSwapQuestion1, kSwapCaption, MessageButtons::YesNo) != MessageAnswer::Yes) return;
  if (context_.confirmer.Ask(kSwapQuestion2, kSwapCaption, MessageButtons::YesNo) != MessageAnswer::Yes) return;
  SendPlain(exports_.swap, isPfdInstance_ ? HLMK_PFD2MFD : HLMK_MFD2PFD);
}

// ---- audio panel page ----------------------------------------------------------------------

namespace {

// The 21 LED buttons and the 21 key labels each in a grid of three columns
// and seven rows, in bit order; the two groups side by side.
int GroupWidth(int width) { return std::max(240, (width - 30) / 2); }

// The 40 pixels taken off are two margins and two gaps of 10 each. At page width 809 a group is
// 389 wide and a cell (389 - 40) / 3 = 116; index 4 is column 1, row 1, so in the LED group, with
// top 70, it lands at x 146, y 155.
QRect GridCell(QRect group, int index, int top) {
  const int cell = (group.width() - 40) / 3;
  return {group.x() + 10 + (index % 3) * (cell + 10), group.y() + top + (index / 3) * 40, cell, 30};
}

// The position in this array is the grid cell. The run of ids breaks at index 15, which holds
// 1200; 1328 is the id of the group box around the keys.
const int kAudioKeyLabels[21] = {1313, 1314, 1315, 1316, 1317, 1318, 1319, 1320, 1321, 1322, 1323,
                                 1324, 1325, 1326, 1327, 1200, 1329, 1330, 1331, 1332, 1333};

}  // namespace

QRect CG1000AudioDialog::PlaceOf(int id, int width) {
  if (id == kBacklightCaption || id == kBacklightSlider) return SliderRow(id, width);
  const int gw = GroupWidth(width);
  const QRect leds(10, 45, gw, 400);
  const QRect keys(20 + gw, 45, gw, 400);
  if (id == kTriangleGroup) return leds;
  if (id == kKeyGroup) return keys;
  if (id == kAllOnButton) return {leds.x() + 10, leds.y() + 25, 100, 30};
  if (id == kChaseButton) return {leds.x() + 120, leds.y() + 25, 100, 30};
  // The cell comes from the LED's bit, not from its place in the table, so reordering the table
  // moves no button. The rows start 70 down to leave room for the two buttons above them.
  for (const TriangleLed& led : TriangleLeds())
    if (led.control == id) return GridCell(leds, led.bit, 70);
  for (int i = 0; i < 21; ++i)
    if (kAudioKeyLabels[i] == id) return GridCell(keys, i, 25);
  if (id == 1334) return {keys.x() + 10, keys.y() + 310, keys.width() - 20, 30};
  if (id == 1336) return {keys.x() + 10, keys.y() + 350, keys.width() - 20, 30};
  return {0, 0, 0, 0};
}

CG1000AudioDialog::CG1000AudioDialog(instruments::PageContext& context, QWidget* parent)
    : BacklightTestPage(instruments::page::kAudioTest, context, QSize(kStartWidth, 600), kAudioBacklight,
                        "Back Light Test", SliderRow(kBacklightSlider, kStartWidth), parent) {
  // The group boxes go in before the controls that lie over them, since Qt stacks later siblings
  // on top.
  AddGroup(kTriangleGroup, "Triangle Indicator", PlaceOf(kTriangleGroup, kStartWidth));
  AddGroup(kKeyGroup, "Button/Rotary Test", PlaceOf(kKeyGroup, kStartWidth));
  AddButton(kAllOnButton, triangleLedMask_.AllCaption(), PlaceOf(kAllOnButton, kStartWidth), [this] { OnAll(); });
  AddButton(kChaseButton, "Cycal Run", PlaceOf(kChaseButton, kStartWidth), [this] { chase_.Start(); });
  for (const TriangleLed& led : TriangleLeds()) {
    AddButton(led.control, QString::fromUtf8(led.caption), PlaceOf(led.control, kStartWidth),
              [this, id = led.control] { OnLed(id); });
  }
  BindLabels(AudioPanelLabels(), [](int id) { return PlaceOf(id, kStartWidth); });
  Label(1334)->setToolTip("Volume/squelch knob");
  initialised_ = true;
  Arrange();
}

void CG1000AudioDialog::Arrange() {
  const int w = width() > 1 ? width() : kStartWidth;
  for (int id : {kBacklightCaption, kBacklightSlider, kTriangleGroup, kKeyGroup, kAllOnButton, kChaseButton})
    Control(id)->setGeometry(PlaceOf(id, w));
  for (const TriangleLed& led : TriangleLeds()) Control(led.control)->setGeometry(PlaceOf(led.control, w));
  for (const LabelBinding& b : Labels().Bindings()) Control(b.control)->setGeometry(PlaceOf(b.control, w));
}

void CG1000AudioDialog::resizeEvent(QResizeEvent* event) {
  instruments::Page::resizeEvent(event);
  if (initialised_) Arrange();
}

// Sends a whole LED word and then renews the button caption, which depends on the mask; callers
// change triangleLedMask_ first.
void CG1000AudioDialog::SendMask(uint32_t mask) {
  Send(kTriangleLed, mask);
  Button(kAllOnButton)->setText(triangleLedMask_.AllCaption());
}

void CG1000AudioDialog::OnLed(int control) {
  if (const std::optional<uint32_t> mask = triangleLedMask_.Toggle(control)) SendMask(*mask);
}

void CG1000AudioDialog::OnAll() { SendMask(triangleLedMask_.AllButton()); }

void CG1000AudioDialog::Refresh(const instruments::HardwareStatus& status) {
  if (!isVisible()) return;
  RefreshLabels(status);
  RefreshBacklight();
  // The running sequence steps only on the refreshes of a shown page.
  if (const std::optional<uint32_t> step = chase_.Cycle(status.elapsedMs)) {
    // A step of 0 also clears the stored mask, so the next LED press starts from all off and the
    // caption agrees. Other steps bypass the mask: they light LEDs without touching the user's
    // selection.
    if (*step == 0) {
      triangleLedMask_.Clear();
      SendMask(0);
    } else {
      Send(kTriangleLed, *step);
    }
  }
}

}  // namespace panels
