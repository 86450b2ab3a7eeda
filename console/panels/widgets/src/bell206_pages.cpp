/*
 * Runs a menu of three device pages and the test pages that show the pedals, cyclic and collective
 * live. A click opens a page and sends its mode command with 2; leaving it sends 1. Each status
 * refresh first enables or closes pages by their block's count, then passes the status on to the
 * pages. A test page draws only while visible, and its Initialise clears the bar caches so that
 * the next refresh draws afresh.
 */
#include "panels/bell206_pages.h"

#include <QPushButton>
#include <QResizeEvent>

#include <cmath>

#include "instruments/commands.h"
#include "panels/test_pages.h"

namespace panels {

namespace {

// Cuts toward zero, also below it: 340.5 gives 340 and -9.5 gives -9.
int T(double v) { return static_cast<int>(std::trunc(v)); }

// Bars back to 0..4095 at their start position.
void StartBar(PanelBar* bar, int position) {
  // The range goes first because a bar clamps its position: on a new bar of 0..100, a start of
  // 2000 would end up as 100.
  bar->SetBarRange(0, 4095);
  bar->SetPos(position);
}

}  // namespace

// ---- page base -------------------------------------------------------------------------------

BellPanelPage::BellPanelPage(const char* name, instruments::PageContext& context, QWidget* parent)
    : PanelPage(name, context, QSize(800, 600), parent) {}

void BellPanelPage::resizeEvent(QResizeEvent* event) {
  // Goes past PanelPage's handler on purpose of layout: LayOut places these controls by its own
  // fractions, not by scaling the 800 x 600 design. Until initialised_ is set the controls LayOut
  // looks up may not exist yet.
  instruments::Page::resizeEvent(event);
  if (initialised_) LayOut(event->size().width(), event->size().height());
}

// ---- menu --------------------------------------------------------------------------------------

BellMenu::BellMenu(const std::vector<BellMenuRow>& rows, instruments::PageContext& context, QWidget* parent)
    : SubContainer(parent), context_(context), rows_(rows) {
  for (const BellMenuRow& row : rows_) {
    auto* b = new QPushButton(row.caption, this);
    b->setObjectName(QString::number(row.button));
    if (row.page == BellPage::Cyclic) b->setDefault(true);
    buttons_[row.button] = b;
    // The handler keeps a reference to its row, so the elements of rows_ must not move while the
    // buttons live.
    connect(b, &QPushButton::clicked, this, [this, &row] { Open(row); });
  }
}

// Called from the derived constructors, since MakePage is virtual. `creation` must name each page
// once: pages are stored by enum value, whatever the order, and later code uses every slot without
// a null check.
void BellMenu::Build(const std::array<BellPage, 3>& creation) {
  for (BellPage which : creation) {
    instruments::Page* p = MakePage(which);
    p->setAutoFillBackground(true);
    p->hide();
    pages_[static_cast<size_t>(which)] = p;
  }
  initialised_ = true;
  hide();
}

QPushButton* BellMenu::ButtonById(int id) const {
  auto it = buttons_.find(id);
  return it != buttons_.end() ? it->second : nullptr;
}

void BellMenu::SetButtonsVisible(bool visible) {
  for (auto& [id, b] : buttons_) b->setVisible(visible);
}

void BellMenu::ShowMenu() { SetButtonsVisible(true); }

void BellMenu::Open(const BellMenuRow& row) {
  instruments::Page* page = PageOf(row.page);
  page->show();
  page->raise();
  // Runs before the mode is sent, so that any jobs the page queues here come ahead of the mode job
  // below.
  page->Initialise();
  SetButtonsVisible(false);
  if (Opened(page)) {
    // The job may run after this call returns, so it carries its own copy of the mode.
    context_.RunJob(QString::fromUtf8(row.mode.name),
                    [this, mode = row.mode] { instruments::SendMode(context_.client, mode, 2); });
  } else {
    instruments::SendMode(context_.client, row.mode, 2);
  }
}

bool BellMenu::LeaveOpenPage() {
  for (const BellMenuRow& row : rows_) {
    instruments::Page* page = PageOf(row.page);
    // isVisible is also false when the menu itself is hidden; then no page counts as open, nothing
    // is sent and the result is false.
    if (!page->isVisible()) continue;
    page->hide();
    SetButtonsVisible(true);
    // A true result from Leave sends the mode through the job queue, a false one sends it at once.
    if (page->Leave()) {
      context_.RunJob(QString::fromUtf8(row.mode.name),
                      [this, mode = row.mode] { instruments::SendMode(context_.client, mode, 1); });
    } else {
      instruments::SendMode(context_.client, row.mode, 1);
    }
    return true;
  }
  return false;
}

void BellMenu::RefreshMenu(const instruments::HardwareStatus& status, QWidget* back) {
  for (const BellMenuRow& row : rows_) {
    // Exactly one block is required: a count of 0 or of 2 both disable the button and close the
    // page.
    const bool wanted = status.record.Count(row.block) == 1;
    if (!wanted) {
      instruments::Page* page = PageOf(row.page);
      if (page->isVisible()) {
        // Unlike LeaveOpenPage, this path neither calls Leave nor sends a mode command.
        page->hide();
        show();
        SetButtonsVisible(true);
        if (back != nullptr) back->show();
      }
    }
    QPushButton* b = buttons_[row.button];
    if (b->isEnabled() != wanted) b->setEnabled(wanted);
  }
  // Hidden pages get the status too; the test pages return at once in that case.
  for (instruments::Page* p : pages_) p->Refresh(status);
}

void BellMenu::resizeEvent(QResizeEvent* event) {
  SubContainer::resizeEvent(event);
  // A resize before Build has finished would meet empty page slots.
  if (!initialised_) return;
  const int w = event->size().width();
  const int h = event->size().height();
  // Centres a button 120 wide: at a width of 800 it starts at 340 and ends at 460.
  for (const BellMenuRow& row : rows_) buttons_[row.button]->setGeometry(T(0.5 * w - 60), BellMenuButtonY(row.page, h), 120, 40);
  for (instruments::Page* p : pages_) p->setGeometry(0, 0, w, h);
  update();
}

// ---- test menu ------------------------------------------------------------------------------------

BellTestMenu::BellTestMenu(instruments::PageContext& context, QWidget* parent)
    : BellMenu(BellTestMenuRows(), context, parent) {
  Build({BellPage::Pedals, BellPage::Collective, BellPage::Cyclic});
}

instruments::Page* BellTestMenu::MakePage(BellPage page) {
  switch (page) {
    case BellPage::Pedals: return new BellPedalsTestPage(context_, this);
    case BellPage::Cyclic: return new BellCyclicTestPage(context_, this);
    case BellPage::Collective: return new BellCollectiveTestPage(context_, this);
  }
  return nullptr;
}

// ---- pedals ----------------------------------------------------------------------------------------

BellPedalsTestPage::BellPedalsTestPage(instruments::PageContext& context, QWidget* parent)
    : BellPanelPage("Bell206PedalsTestPage", context, parent) {
  AddCaption(2205, "Rudder Pedal", QRect(160, 36, 100, 20));
  AddBar(2201, Qt::Horizontal, QRect(160, 60, 400, 40));
  // Comes last, as it needs the bar and also opens the way for LayOut.
  Initialise();
}

void BellPedalsTestPage::Initialise() {
  StartBar(Bar(2201), 2000);
  cache_ = -1;  // the next refresh shows the block
  initialised_ = true;
}

void BellPedalsTestPage::LayOut(int w, int h) {
  // At 800 x 600 this gives x 160 and y 36 and 60, the constructor's places. Below a width of
  // about 267 x turns negative: 200 gives -20.
  const int x = T(0.3 * w) - 80;
  Control(2205)->setGeometry(x, T(0.06 * h), 100, 20);
  Control(2201)->setGeometry(x, T(0.1 * h), 400, 40);
}

void BellPedalsTestPage::Refresh(const instruments::HardwareStatus& status) {
  if (!isVisible()) return;
  // The cache holds the last value shown, so an unchanged position is not set again.
  ApplyBar(Bar(2201), TargetOf(BellPedalBar(), BlockView(status.record, kBellPedalsBlock)), &cache_);
}

// ---- cyclic -----------------------------------------------------------------------------------------

BellCyclicTestPage::BellCyclicTestPage(instruments::PageContext& context, QWidget* parent)
    : BellPanelPage("Bell206CyclicTestPage", context, parent) {
  // All labels start on one rectangle; LayOut spreads them at the first resize. Its ids must match
  // those of the table, as it uses each control without a null check.
  BindLabels(BellCyclicLabels(), [](int) { return QRect(100, 60, 150, 30); });
  AddCaption(2216, "Roll", QRect(300, 300, 30, 30));
  AddBar(2208, Qt::Horizontal, QRect(330, 300, 150, 30));
  AddCaption(2217, "Pitch", QRect(405, 60, 30, 30));
  AddBar(2209, Qt::Vertical, QRect(400, 90, 30, 150));
  Initialise();
}

void BellCyclicTestPage::Initialise() {
  StartBar(Bar(2208), 2000);
  StartBar(Bar(2209), 1000);
  pitchCache_ = -1;
  rollCache_ = -1;
  initialised_ = true;
}

void BellCyclicTestPage::LayOut(int w, int h) {
  // Tops as fractions of the height: at 600 they are 60, 120, 180, 240 and 300. The labels are 30
  // high, so below a height of 300 they overlap.
  static const std::pair<int, double> kLabels[] = {{2210, 0.1}, {2215, 0.2}, {2212, 0.3}, {2213, 0.4}, {2214, 0.5}};
  for (const auto& [id, f] : kLabels) Control(id)->setGeometry(100, T(f * h), 150, 30);
  Control(2216)->setGeometry(300, T(0.5 * h), 30, 30);
  Control(2208)->setGeometry(330, T(0.5 * h), 150, 30);
  Control(2217)->setGeometry(405, T(0.1 * h), 30, 30);
  Control(2209)->setGeometry(400, T(0.1 * h + 30), 30, 150);
  update();
}

void BellCyclicTestPage::Refresh(const instruments::HardwareStatus& status) {
  // The caches stay untouched while hidden. The menu shows a page before it calls Initialise, so
  // the first refresh after opening draws both bars.
  if (!isVisible()) return;
  const BlockView b(status.record, kBellCyclicBlock);
  ApplyBar(Bar(2209), TargetOf(BellPitchBar(), b), &pitchCache_);
  ApplyBar(Bar(2208), TargetOf(BellRollBar(), b), &rollCache_);
  RefreshLabels(status);
}

// ---- collective ---------------------------------------------------------------------------------------

BellCollectiveTestPage::BellCollectiveTestPage(instruments::PageContext& context, QWidget* parent)
    : BellPanelPage("Bell206CollectiveTestPage", context, parent) {
  BindLabels(BellCollectiveLabels(), [](int) { return QRect(100, 60, 200, 30); });
  // The captions reach down behind their bars: their text stands at the top.
  AddCaption(2219, "Prop Pitch Value", QRect(400, 100, 100, 30))->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  AddBar(2220, Qt::Horizontal, QRect(400, 120, 150, 30));
  AddCaption(2221, "Throttle Value", QRect(400, 220, 100, 30))->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The cyclic page uses 2209 for its pitch bar; ids need to be unique only within a page.
  AddBar(2209, Qt::Horizontal, QRect(400, 240, 150, 30));
  Initialise();
}

void BellCollectiveTestPage::Initialise() {
  StartBar(Bar(2220), 1000);
  StartBar(Bar(2209), 2000);
  // Each bar has its own cache, so a change in one does not redraw the other.
  propPitchCache_ = -1;
  throttleCache_ = -1;
  initialised_ = true;
}

void BellCollectiveTestPage::LayOut(int w, int h) {
  static const std::pair<int, double> kLabels[] = {{2218, 0.1}, {2211, 0.3}, {2212, 0.5}};
  for (const auto& [id, f] : kLabels) Control(id)->setGeometry(100, T(f * h), 200, 30);
  Control(2219)->setGeometry(400, T(0.17 * h), 100, 30);
  // The bar starts 20 below its caption's top: at a height of 600 the caption spans 102 to 132 and
  // the bar starts at 122, covering the caption's last 10 pixels.
  Control(2220)->setGeometry(400, T(0.17 * h + 20), 150, 30);
  Control(2221)->setGeometry(400, T(0.37 * h), 100, 30);
  Control(2209)->setGeometry(400, T(0.37 * h + 20), 150, 30);
}

void BellCollectiveTestPage::Refresh(const instruments::HardwareStatus& status) {
  if (!isVisible()) return;
  const BlockView b(status.record, kBellCollectiveBlock);
  ApplyBar(Bar(2220), TargetOf(BellPropPitchBar(), b), &propPitchCache_);
  ApplyBar(Bar(2209), TargetOf(BellThrottleBar(), b), &throttleCache_);
  RefreshLabels(status);
}

}  // namespace panels
