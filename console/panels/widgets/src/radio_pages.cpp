/*
 * Builds one test page per radio from its table, the menu that opens those pages, and the warning
 * panel page. The menu keeps the pages by block number; opening one sends a mode command with 2,
 * leaving it sends 1, and each refresh enables a radio's button by how often its block occurs in
 * the status record before passing the status on. A radio page reads its slider in Refresh and
 * sends only changes. The warning page sends lamp words at once on a press and recolours switch
 * labels when their status byte changes.
 */
#include "panels/radio_pages.h"

#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>

#include "instruments/commands.h"
#include "instruments/window_tables.h"
#include "skelvar/host_client.h"

namespace panels {

namespace {

const QSize kRadioDesign(720, 470);

// The first row of a control decides; a control without a row counts as no lamp.
bool IsLampRow(const RadioTable& t, int control) {
  for (const RadioRow& r : t.rows)
    if (r.control == control) return r.kind == RadioRowKind::Lamp;
  return false;
}

// The labels of a table, each once, in table order.
std::vector<int> LabelOrder(const RadioTable& t) {
  std::vector<int> out;
  for (const RadioRow& r : t.rows)
    if (std::find(out.begin(), out.end(), r.control) == out.end()) out.push_back(r.control);
  return out;
}

}  // namespace

// ---- radio page -----------------------------------------------------------------------

RadioPage::RadioPage(const RadioTable& table, instruments::PageContext& context, QWidget* parent)
    : PanelPage(table.pageName, context, kRadioDesign, parent), table_(table), panel_(table) {
  AddCaption(0, table.name, QRect(20, 8, 300, 28))->setStyleSheet("font-weight: bold");
  AddCaption(0, "Backlight:", QRect(20, 44, 90, 30));
  AddSlider(kRadioSlider, Qt::Horizontal, 0, 255, 255, QRect(110, 44, 330, 30));
  Add(table.edit, new instruments::LimitedEdit(table.editLimit > 0 ? table.editLimit : 32767, this),
      QRect(450, 44, 60, 30));
  AddButton(table.set, "SET", QRect(520, 44, 80, 30), [this] { OnSet(); });
  if (table.lcd.name != nullptr) {
    AddButton(kRadioLcdOnOff, "LCD ON/OFF", QRect(20, 86, 140, 34), [this] { OnLcd(LcdButton::OnOff); });
    AddButton(kRadioSelfCheck, "Self-Checking", QRect(170, 86, 140, 34), [this] { OnLcd(LcdButton::SelfCheck); });
    AddLabel(table.lcdLabel, QString::fromUtf8(lcd_.Text().c_str()), QRect(320, 86, 180, 34));
  }
  // The text and knob labels in a row of four, the lamps below in rows of
  // seven.
  int texts = 0, lamps = 0;
  const int textTop = 134;
  int textRows = 0;
  for (int control : LabelOrder(table))
    if (!IsLampRow(table, control)) ++textRows;
  // textRows counts labels, and adding 3 before dividing by 4 rounds up to whole rows. Five labels
  // need two rows, so the lamps start at 134 + 44 * 2 = 222.
  const int lampTop = textTop + 44 * ((textRows + 3) / 4);
  for (int control : LabelOrder(table)) {
    const RadioPanel::View v = panel_.ViewOf(control);
    QRect at;
    if (IsLampRow(table, control)) {
      at = QRect(20 + 98 * (lamps % 7), lampTop + 42 * (lamps / 7), 90, 34);
      ++lamps;
    } else {
      at = QRect(20 + 172 * (texts % 4), textTop + 44 * (texts / 4), 164, 36);
      ++texts;
    }
    AddLabel(control, QString::fromUtf8(v.text.c_str()), at)->SetColour(v.colour);
  }
  if (table.led.name != nullptr) {
    const int top = lampTop + 42 * ((lamps + 6) / 7) + 16;
    AddCaption(0, "LED:", QRect(20, top, 60, 30));
    int i = 0;
    for (const LedButton& led : Kma26LedButtons()) {
      // The handler keeps a reference to the table entry, so the list behind Kma26LedButtons() has
      // to outlive the page.
      AddButton(led.control, led.caption, QRect(80 + 84 * (i % 7), top + 40 * (i / 7), 78, 32),
                [this, &led] { OnLed(led); });
      ++i;
    }
  }
  initialised_ = true;
}

QSize RadioPage::sizeHint() const { return kRadioDesign; }

// No slider position is -1, so the next visible Refresh sends 255 even if the slider already stood
// there. Open calls this on every opening.
void RadioPage::Initialise() {
  Slider(kRadioSlider)->setValue(255);
  lastSent_ = -1;
}

int RadioPage::BacklightPosition() const { return Slider(kRadioSlider)->value(); }

void RadioPage::Refresh(const instruments::HardwareStatus& status) {
  if (!isVisible()) return;
  const int position = Slider(kRadioSlider)->value();
  // The edit is rewritten only when the slider has moved, so a number being typed survives the
  // refreshes in between.
  if (position != lastSent_) {
    lastSent_ = position;
    Send(table_.backlight, position);
    Edit()->setText(QString::number(position));
  }
  for (int control : panel_.Refresh(BlockView(status.record, table_.block))) {
    const RadioPanel::View v = panel_.ViewOf(control);
    Label(control)->Show(QString::fromUtf8(v.text.c_str()), v.colour);
  }
  // Knob labels whose marker fell back to 0 lose their colour.
  for (const KnobColours& k : table_.knobColours) Label(k.control)->SetColour(panel_.ViewOf(k.control).colour);
}

void RadioPage::OnSet() {
  // Moves only the slider; the next Refresh sends the position and writes it back to the edit. A
  // value equal to the last one sent causes no command.
  Slider(kRadioSlider)->setValue(ClampedEditValue(Edit()->text().toStdString(), 0, 255));
}

void RadioPage::OnLcd(LcdButton button) {
  const std::optional<uint8_t> value = lcd_.Command(button);
  if (!value) return;
  const std::string line = std::string(table_.lcd.name) + " " + std::to_string(*value);
  const instruments::ValueFn call = table_.lcd.call;
  const uint8_t v = *value;
  // Not connected: the client answers kNotConnected, shown as "Fail".
  const int result = context_.client.Call(line.c_str(), [call, v](ControlClient* h) { return call(h, v); });
  // The result has to reach lcd_ before ShowLcd, which takes text and colour from it.
  lcd_.Finish(button, result);
  ShowLcd();
}

void RadioPage::ShowLcd() {
  if (StateLabel* l = Label(table_.lcdLabel)) l->Show(QString::fromUtf8(lcd_.Text().c_str()), lcd_.LabelColour());
}

void RadioPage::OnLed(const LedButton& led) {
  // XOR flips one LED and keeps the rest, and the whole word is sent. With the word at 5, a bit of
  // 4 gives 1, and a second press gives 5 again.
  ledWord_ = static_cast<uint16_t>(ledWord_ ^ led.bit);
  Send(table_.led, ledWord_);
}

// ---- radio container ------------------------------------------------------------------

RadioContainer::RadioContainer(instruments::PageContext& context, QWidget* parent)
    : instruments::GaugeMenu(parent), context_(context) {
  setObjectName(instruments::page::kRadioMenu);
  for (const RadioTable& radio : RadioTables())
    connect(AddGaugeButton(radio.button, radio.buttonCaption), &QPushButton::clicked, this,
            [this, &radio] { Open(radio); });
  for (const RadioTable& radio : RadioTables()) {
    auto* page = new RadioPage(radio, context_, this);
    page->setAutoFillBackground(true);
    page->hide();
    pages_[radio.block] = page;
  }
  initialised_ = true;
  hide();
}

// Null for a block without a page. Open, LeaveOpenPage and RefreshMenu use the result directly, so
// they must work with entries of RadioTables(), for which the constructor made pages.
RadioPage* RadioContainer::PageOf(int block) const {
  auto it = pages_.find(block);
  return it != pages_.end() ? it->second : nullptr;
}

void RadioContainer::Open(const RadioTable& radio) {
  RadioPage* page = PageOf(radio.block);
  page->show();
  page->raise();
  page->Initialise();
  HideGaugeButtons();
  // Only while the client is open (SendMode sends nothing otherwise).
  instruments::SendMode(context_.client, radio.mode, 2);
}

// True says that a page was open and is now closed, so the menu is back; false says that none was
// visible.
bool RadioContainer::LeaveOpenPage() {
  for (const RadioTable& radio : RadioTables()) {
    RadioPage* page = PageOf(radio.block);
    if (!page->isVisible()) continue;
    page->hide();
    ShowGaugeButtons();
    instruments::SendMode(context_.client, radio.mode, 1);
    return true;
  }
  return false;
}

void RadioContainer::RefreshMenu(const instruments::HardwareStatus& status, QWidget* back) {
  for (const RadioTable& radio : RadioTables()) {
    QPushButton* b = buttons_[radio.button];
    if (status.record.Count(radio.block) == 1) {
      if (!b->isEnabled()) b->setEnabled(true);
      continue;
    }
    // Gone (or two of a kind): its page closes without a mode command.
    RadioPage* page = PageOf(radio.block);
    if (page->isVisible()) {
      page->hide();
      show();
      ShowGaugeButtons();
      if (back != nullptr) back->show();
    }
    if (b->isEnabled()) b->setEnabled(false);
  }
  // Runs last, so a page hidden above returns from its Refresh at once and sends nothing to a
  // radio that has gone.
  for (const RadioTable& radio : RadioTables()) PageOf(radio.block)->Refresh(status);
}

void RadioContainer::resizeEvent(QResizeEvent* event) {
  instruments::GaugeMenu::resizeEvent(event);
  if (!initialised_) return;
  const int w = event->size().width();
  const int h = event->size().height();
  static const int kColumn[] = {1588, 2032, 2033, 1560, 2034, 2035, 2036};
  for (size_t i = 0; i < std::size(kColumn); ++i)
    buttons_[kColumn[i]]->setGeometry(w / 2 - 60, h / 10 + 80 * static_cast<int>(i), 120, 40);
  for (auto& [block, page] : pages_) {
    // A page keeps its design size where it fits and shrinks to the window where it does not,
    // centred either way. In 800 by 600 the 720 by 470 page sits at x 40, y 65.
    const QSize size = page->sizeHint().boundedTo(event->size());
    page->setGeometry((w - size.width()) / 2, (h - size.height()) / 2, size.width(), size.height());
  }
  update();
}

// ---- warning panel ------------------------------------------------------------------------

namespace {
const instruments::ValueCommand kWarnLeds = PANELS_VALUE(SetWarnPanelLedStatus, uint16_t);
}

WarnPanelPage::WarnPanelPage(instruments::PageContext& context, QWidget* parent)
    : PanelPage("WarnLcdPage", context, QSize(640, 420), parent) {
  AddCaption(0, "Warning panel", QRect(20, 8, 300, 28))->setStyleSheet("font-weight: bold");
  // The lamps in the panel's order: low fuel, pitch trim, oil, vacuum,
  // volts, then NAV/ARM/GPS/ACTV.
  int i = 0;
  for (const WarnLampButton& b : WarnLampButtons()) {
    // One press can yield several words, sent in the order ToggleLamps gives them; it also
    // receives word_, the lamp state kept between presses.
    AddButton(b.control, b.caption, QRect(20 + 120 * (i % 5), 48 + 48 * (i / 5), 110, 38), [this, &b] {
      for (uint16_t word : ToggleLamps(word_, b)) Send(kWarnLeds, word);
    });
    ++i;
  }
  AddGroup(0, "Switches", QRect(10, 210, 620, 110));
  int j = 0;
  for (const WarnSwitchLabel& s : WarnSwitchLabels()) AddLabel(s.control, s.caption, QRect(30 + 118 * j++, 250, 106, 40));
  initialised_ = true;
}

void WarnPanelPage::Initialise() {
  cache_[0] = cache_[1] = cache_[2] = 0;
}

// Reads latest_, so Refresh has to store the new record before calling this. One byte can serve
// several labels: a label is green only while the byte equals its own green value.
void WarnPanelPage::Redraw(int control) {
  // The colour comes from the newest snapshot, as the page paints it.
  const BlockView block(latest_, kWarnPanelBlock);
  for (const WarnSwitchLabel& s : WarnSwitchLabels()) {
    if (s.control != control) continue;
    Label(control)->SetColour(block.U8(s.offset) == s.green ? Colour::Green : Colour::Default);
    Label(control)->update();
    redrawn_.push_back(control);
  }
}

void WarnPanelPage::Refresh(const instruments::HardwareStatus& status) {
  if (!isVisible()) return;
  redrawn_.clear();
  latest_ = status.record;
  const BlockView block(latest_, kWarnPanelBlock);
  // Watches bytes 49, 50 and 51 of the block. A changed byte redraws every label with that offset,
  // the one going green as well as the one losing it.
  for (int k = 0; k < 3; ++k) {
    const uint8_t value = block.U8(49 + k);
    if (value == cache_[k]) continue;
    cache_[k] = value;
    for (const WarnSwitchLabel& s : WarnSwitchLabels())
      if (s.offset == 49 + k) Redraw(s.control);
  }
}

}  // namespace panels
