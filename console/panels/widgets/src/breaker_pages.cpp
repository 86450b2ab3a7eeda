/*
 * Shows the circuit breakers of two aircraft as clickable captions and asks the host to trip the
 * one clicked. Control and state take separate paths: Trip() sends a command, while
 * RefreshLiveValues() takes the page's block from the status record and hands a copy to the
 * subclass's Apply(). Apply() compares that block with states_ and recolours the captions that
 * differ. Both maps are filled by AddCaption() in the subclass constructors, which therefore has
 * to happen before a block is applied. MakeBreakerPage() chooses the page by dialog number and
 * ties it to the window's record.
 */
#include "panels/breaker_pages.h"
#include "helmark/helmark.h"
#include "skelvar/host_client.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <vector>

namespace panels {

// ---- common ------------------------------------------------------------------------

BreakerTripPage::BreakerTripPage(skelvar::HostClient& client, RecordGetter record, int blockType, QWidget* parent)
    : skelvar::StandInPage(QString::number(blockType == kDa42Block ? 181 : 136), parent),
      client_(client),
      record_(std::move(record)),
      blockType_(blockType) {}

void BreakerTripPage::RefreshLiveValues() {
  // The status pass refills the record on its own thread before it calls:
  // the block is copied there and applied on the GUI thread.
  const skelvar::HostStatusRecord* record = record_ ? record_() : nullptr;
  // Without a getter, a record or a block of this type the captions keep their last colours.
  if (record == nullptr) return;
  const uint8_t* block = record->Block(blockType_);
  if (block == nullptr) return;
  // The lambda shares ownership of the copy, so the bytes outlive this call and stay valid until
  // Apply() has returned, even if the record is refilled in between.
  auto copy = std::make_shared<std::vector<uint8_t>>(block, block + skelvar::HostStatusRecord::BlockSize(blockType_));
  OnGui([this, copy] { Apply(BlockView(copy->data(), copy->size())); });
}

StateLabel* BreakerTripPage::Caption(int control) const {
  auto it = captions_.find(control);
  return it != captions_.end() ? it->second : nullptr;
}

// An unknown id reads as 0, the same as a breaker whose caption is green.
uint8_t BreakerTripPage::State(int id) const {
  auto it = states_.find(id);
  return it != states_.end() ? it->second : 0;
}

// Two keys are in use: captions are found by control number, states by breaker id. Apply() needs
// both, so each table row has to be registered here once.
void BreakerTripPage::AddCaption(int id, int control, const QString& text) {
  auto* label = new StateLabel(text, this);
  label->setObjectName(QString::number(control));
  label->SetColour(Colour::Green);  // every state starts at 0
  connect(label, &StateLabel::clicked, this, [this, id] { Trip(id); });
  captions_[control] = label;
  states_[id] = 0;
}

void BreakerTripPage::Trip(int id) {
  // The caption follows the host's report, not the click.
  if (!client_.IsOpen()) return;
  const std::string line = "HLMK_BreakerTrip " + std::to_string(id);
  client_.Call(line.c_str(), [id](ControlClient* h) { return HLMK_BreakerTrip(h, id); });
}

// ---- C172 ------------------------------------------------------------------------------

C172BreakerPage::C172BreakerPage(skelvar::HostClient& client, RecordGetter record, QWidget* parent)
    : BreakerTripPage(client, std::move(record), kBreakerPanelBlock, parent) {
  auto* title = new QLabel("Breaker Control Dialog", this);
  title->setObjectName("1120");
  QFont f("Arial");
  f.setPixelSize(16);
  f.setBold(true);
  f.setItalic(true);
  title->setFont(f);
  // As wide as the title needs (the template's 150 pixels cut it).
  title->setGeometry(20, 20, std::max(150, QFontMetrics(f).horizontalAdvance(title->text()) + 8), 22);
  for (const C172Breaker& b : C172Breakers()) {
    AddCaption(b.id, b.tripControl, b.tripCaption);
    // The captions touch their neighbours in a row: their texts keep apart.
    captions_[b.tripControl]->setContentsMargins(3, 0, 3, 0);
  }
  // Set after the loop because Layout() reads captions_ with [], which would insert a null pointer
  // for a caption not yet made; resizeEvent() checks this flag first.
  initialised_ = true;
  Layout();
}

void C172BreakerPage::Apply(const BlockView& block) {
  // The block holds one bit per breaker, here reduced to 0 or 1 so that it compares directly with
  // states_. Unchanged breakers are skipped and their labels are not touched.
  for (const C172Breaker& b : C172Breakers()) {
    const BitPlace at = *C172BreakerBit(b.id);
    const uint8_t state = block.Bit(at.byte, at.bit) ? 1 : 0;
    if (state == states_[b.id]) continue;
    states_[b.id] = state;
    captions_[b.tripControl]->Show(b.tripCaption, state == 0 ? Colour::Green : Colour::Grey);
  }
}

void C172BreakerPage::Layout() {
  const int w = width();
  const int h = height();
  const int x0 = static_cast<int>(std::trunc(0.01 * w));
  auto row = [&](std::initializer_list<int> ids, double at, int dx) {
    int c = 0;
    for (int id : ids) {
      // The id serves as an index, 2000 being entry 0, so the table must stay sorted by id without
      // gaps: 2034 has to be entry 34.
      const C172Breaker& b = C172Breakers()[static_cast<size_t>(id - 2000)];
      captions_[b.tripControl]->setGeometry(x0 + dx + 75 * c++, static_cast<int>(std::trunc(at * h)), 75, 40);
    }
  };
  // 1060 is the width at which the right-hand rows just fit: x0 is 10, they start at 610, and six
  // captions of 75 end at 1060. Below that they move under the left-hand rows, at 0.4 to 0.6 of
  // the height.
  const bool wide = w >= 1060;
  row({2000, 2001}, wide ? 0.4 : 0.1, 0);
  row({2008, 2009, 2010, 2011, 2012, 2013}, wide ? 0.5 : 0.2, 0);
  row({2019, 2020, 2021, 2022, 2023, 2024}, wide ? 0.6 : 0.3, 0);
  row({2002, 2003, 2004, 2005, 2006, 2007}, wide ? 0.4 : 0.4, wide ? 600 : 0);
  row({2014, 2015, 2016, 2017, 2018}, wide ? 0.5 : 0.5, wide ? 600 : 0);
  row({2025, 2026, 2027, 2028, 2029, 2030}, wide ? 0.6 : 0.6, wide ? 600 : 0);
  row({2031, 2032, 2034, 2033}, 0.7, 0);
}

void C172BreakerPage::resizeEvent(QResizeEvent* event) {
  skelvar::StandInPage::resizeEvent(event);
  if (!initialised_) return;
  Layout();
  update();
}

// ---- DA42NG ------------------------------------------------------------------------------

Da42BreakerPage::Da42BreakerPage(skelvar::HostClient& client, RecordGetter record, QWidget* parent)
    : BreakerTripPage(client, std::move(record), kDa42Block, parent) {
  auto* title = new QLabel("DA42NG Breaker", this);
  QFont f = title->font();
  f.setPixelSize(16);
  f.setBold(true);
  title->setFont(f);
  title->setGeometry(20, 8, 200, 24);
  // The template's group boxes: three rows of boxes, the captions 62 x 38 in
  // each box's rows of up to nine.
  // The two-column boxes of the top row are 172 pixels wide, so that the
  // fuel pump boxes' titles fit; their captions stand in the middle.
  struct Box {
    int x, y, columns, rows;
  };
  static const Box kBoxes[9] = {
      {10, 40, 2, 1},  {188, 40, 2, 1},  {10, 122, 9, 2}, {10, 246, 9, 1}, {10, 328, 9, 1},
      {10, 410, 3, 1}, {366, 40, 2, 1},  {544, 40, 2, 1}, {234, 410, 3, 1},
  };
  // Gives 172 for two columns, 214 for three and 610 for nine.
  auto widthOf = [](const Box& b) { return b.columns == 2 ? 172 : 16 + 66 * b.columns; };
  std::vector<int> filled(9, 0);
  for (int i = 0; i < 9; ++i) {
    const Box& b = kBoxes[i];
    auto* g = new QGroupBox(Da42Groups()[static_cast<size_t>(i)], this);
    g->setGeometry(b.x, b.y, widthOf(b), 30 + 42 * b.rows);
  }
  for (const Da42Breaker& b : Da42Breakers()) {
    AddCaption(b.id, b.control, QString::fromUtf8(b.caption));
    const Box& box = kBoxes[b.box];
    const int n = filled[static_cast<size_t>(b.box)]++;
    // Centres the columns: the 4 makes up for the gap counted after the last caption. Two columns
    // give (172 - 132 + 4) / 2 = 22, nine give 10. The eleventh caption of the nine-column box at
    // 10, 122 has n = 10, so it lands in column 1 of row 1, at 86, 186.
    const int left = box.x + (widthOf(box) - 66 * box.columns + 4) / 2;
    captions_[b.control]->setGeometry(left + 66 * (n % box.columns), box.y + 22 + 42 * (n / box.columns), 62, 38);
    captions_[b.control]->raise();
  }
}

void Da42BreakerPage::Apply(const BlockView& block) {
  // Returning before states_ is touched keeps a change pending: the first block applied once the
  // page is visible still finds the difference and recolours the caption.
  if (!isVisible()) return;
  for (const Da42Breaker& b : Da42Breakers()) {
    // A whole byte per breaker here, kept as it comes; any value but 0 shows grey.
    const uint8_t state = block.U8(*Da42BreakerByte(b.id));
    if (state == states_[b.id]) continue;
    states_[b.id] = state;
    StateLabel* caption = captions_[b.control];
    caption->SetColour(state == 0 ? Colour::Green : Colour::Grey);
    caption->repaint();
  }
}

// ---- the main window's maker ------------------------------------------------------------

skelvar::MadePage MakeBreakerPage(int dialog, skelvar::SkelvarWindow& window, skelvar::HostClient& client) {
  // Asks the window for its record at each call, so the page keeps no record pointer of its own.
  // The window is held by reference and must outlive the getter.
  RecordGetter record = [&window]() -> const skelvar::HostStatusRecord* { return window.Record(); };
  BreakerTripPage* page = nullptr;
  if (dialog == 136) {
    page = new C172BreakerPage(client, std::move(record), &window);
  } else if (dialog == 181) {
    page = new Da42BreakerPage(client, std::move(record), &window);
  }
  // Both members refer to the same page, and both are null for a dialog number other than 136 and
  // 181.
  return {page, page};
}

}  // namespace panels
