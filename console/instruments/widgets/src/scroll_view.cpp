/*
 * Scrolls the children of a page widget by moving them under two scroll bars laid on the page
 * itself. Content is registered either as separate children or as one canvas, and each entry keeps
 * a home position, its place at scroll zero. Arrow clicks, wheel turns and programmed moves end in
 * a new bar value, whose change signal makes Follow place the content again. Page resizes come in
 * through an event filter and recompute ranges, bar visibility and bar geometry. Children must
 * exist before they are adopted, since the child list is read just once per call.
 */
#include "instruments/scroll_view.h"

#include <QEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <tuple>

namespace instruments {

namespace {

// The move of a bar's action; false for the thumb (it follows the drag).
bool MoveOf(int action, ScrollMove* move) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: *move = ScrollMove::LineBack; return true;
    case QAbstractSlider::SliderSingleStepAdd: *move = ScrollMove::LineForward; return true;
    case QAbstractSlider::SliderPageStepSub: *move = ScrollMove::PageBack; return true;
    case QAbstractSlider::SliderPageStepAdd: *move = ScrollMove::PageForward; return true;
    case QAbstractSlider::SliderToMinimum: *move = ScrollMove::Top; return true;
    case QAbstractSlider::SliderToMaximum: *move = ScrollMove::Bottom; return true;
    default: return false;
  }
}

bool Scrolls(const ScrollAxis& axis) { return axis.range > 0 || axis.extent > 0; }

}  // namespace

// The page is the parent of this object and of both bars, so Qt deletes them with it. Both bars
// must exist before Update, which reads and sets the two together.
ScrollView::ScrollView(QWidget* page, const ScrollConfig& config) : QObject(page), page_(page), config_(config) {
  h_ = MakeBar(Qt::Horizontal);
  v_ = MakeBar(Qt::Vertical);
  h_->setObjectName("hscroll");
  v_->setObjectName("vscroll");
  page->installEventFilter(this);
  Update();
}

QScrollBar* ScrollView::MakeBar(Qt::Orientation orientation) {
  auto* bar = new QScrollBar(orientation, page_);
  bar->setRange(0, 0);
  bar->setVisible(false);
  // The bar's own wheel handling would not keep the page's steps.
  bar->installEventFilter(this);
  // Qt emits actionTriggered after adjusting the slider position but before the value takes it
  // over, so setting the position here replaces Qt's own step with the configured one.
  connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar](int action) {
    ScrollMove move;
    if (!MoveOf(action, &move)) return;
    bar->setSliderPosition(Scroll(bar->value(), move, AxisOf(bar).steps, bar->maximum(), 0));
  });
  connect(bar, &QScrollBar::valueChanged, this, [this] { Follow(); });
  return bar;
}

const ScrollAxis& ScrollView::AxisOf(const QScrollBar* bar) const {
  return bar == h_ ? config_.horizontal : config_.vertical;
}

void ScrollView::Adopt() {
  for (QObject* o : page_->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (w == nullptr || w == h_ || w == v_ || w->isWindow()) continue;
    // The home undoes the current scroll, so adopting on a scrolled page moves nothing: with the
    // bar at 30 and no offset, a child at y 100 gets home 130, and Follow puts it back at 100.
    content_.emplace_back(w, w->pos() + Origin() - offset_);
  }
  Follow();
  h_->raise();
  v_->raise();
}

void ScrollView::AdoptOnCanvas() {
  auto* canvas = new QWidget(page_);
  canvas->setObjectName("canvas");
  canvas->resize(std::max(config_.horizontal.extent, 1), std::max(config_.vertical.extent, 1));
  for (QObject* o : page_->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (w == nullptr || w == canvas || w == h_ || w == v_ || w->isWindow()) continue;
    // Geometry and hidden state are read first because setParent moves the widget to (0, 0) and
    // hides it.
    const QRect at = w->geometry();
    const bool hidden = w->isHidden();
    w->setParent(canvas);
    w->setGeometry(at);
    w->setVisible(!hidden);
  }
  SetCanvas(canvas);
}

void ScrollView::SetCanvas(QWidget* canvas) {
  canvas_ = canvas;
  // (A wheel event sent to the canvas goes no further.)
  canvas->installEventFilter(this);
  content_.emplace_back(canvas, QPoint(0, 0));
  Follow();
  h_->raise();
  v_->raise();
}

QSize ScrollView::ViewSize() const {
  return QSize(page_->width() - (v_->isVisibleTo(page_) ? kBarThickness : 0),
               page_->height() - (h_->isVisibleTo(page_) ? kBarThickness : 0));
}

QPoint ScrollView::Origin() const { return QPoint(h_->value(), v_->value()); }

void ScrollView::Update() {
  const ScrollAxis& ha = config_.horizontal;
  const ScrollAxis& va = config_.vertical;
  // A bar takes room from the other direction, which may then need its bar.
  int width = page_->width();
  int height = page_->height();
  bool needH = false;
  bool needV = false;
  // The second pass catches a bar needed only because of the other: on a 100 by 100 page with
  // extents 100 and 120, the first pass wants the vertical bar, and the narrowed width then calls
  // for the horizontal one.
  for (int pass = 0; pass < 2; ++pass) {
    needH = ha.range > 0 || (ha.extent > 0 && ha.extent > width);
    needV = va.range > 0 || (va.extent > 0 && va.extent > height);
    width = page_->width() - (needV ? kBarThickness : 0);
    height = page_->height() - (needH ? kBarThickness : 0);
  }
  // Blocked signals keep Follow from running with one bar updated and the other still old; the
  // call below places the content once.
  const QSignalBlocker hb(h_);
  const QSignalBlocker vb(v_);
  const auto set = [this](QScrollBar* bar, const ScrollAxis& axis, bool need, int view) {
    // A fixed range wins over an extent. If the limit drops from 80 to 50, a value of 80 becomes
    // 50, or 0 with originOnResize.
    const int limit = !Scrolls(axis) ? 0 : axis.range > 0 ? axis.range : ScrollLimit(axis.extent, view);
    const int keep = config_.originOnResize ? 0 : std::clamp(bar->value(), 0, limit);
    bar->setRange(0, limit);
    bar->setPageStep(axis.page > 0 ? axis.page : std::max(1, view));
    bar->setSingleStep(std::max(1, axis.steps.lineForward));
    bar->setValue(keep);
    bar->setVisible(need);
  };
  set(h_, ha, needH, width);
  set(v_, va, needV, height);
  h_->setGeometry(0, page_->height() - kBarThickness, std::max(0, width), kBarThickness);
  v_->setGeometry(page_->width() - kBarThickness, 0, kBarThickness, std::max(0, height));
  Follow();
  h_->raise();
  v_->raise();
}

void ScrollView::Move(Qt::Orientation orientation, ScrollMove move) {
  QScrollBar* bar = orientation == Qt::Horizontal ? h_ : v_;
  bar->setValue(Scroll(bar->value(), move, AxisOf(bar).steps, bar->maximum(), 0));
}

// Returns true once either axis has a wheel step, even if nothing moved, so a partial turn or a
// turn at the end of the range is still consumed.
bool ScrollView::Wheel(QWheelEvent* event) {
  bool scrolled = false;
  for (auto [bar, notches, delta] : {std::tuple{v_, &wheelV_, event->angleDelta().y()},
                                     std::tuple{h_, &wheelH_, event->angleDelta().x()}}) {
    const int step = AxisOf(bar).steps.wheelNotch;
    if (step == 0) continue;
    scrolled = true;
    const int turned = notches->Take(delta);
    // A positive turn scrolls back: from 30 with step 20, one notch gives 10 and two give 0, not
    // -10.
    if (turned != 0) bar->setValue(std::clamp(bar->value() - turned * step, 0, bar->maximum()));
  }
  return scrolled;
}

void ScrollView::SetExtent(QSize extent) {
  config_.horizontal.extent = extent.width();
  config_.vertical.extent = extent.height();
  Update();
}

void ScrollView::SetOffset(QPoint offset) {
  offset_ = offset;
  Follow();
}

// Positions come from the homes, not from where widgets stand now, so repeated calls cannot add up
// errors.
void ScrollView::Follow() {
  const QPoint origin = Origin() - offset_;
  for (auto& [w, home] : content_) {
    if (w != nullptr) w->move(home - origin);
  }
}

bool ScrollView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == page_ && event->type() == QEvent::Resize) {
    Update();
  } else if (event->type() == QEvent::Wheel &&
             (watched == page_ || watched == h_ || watched == v_ || (watched == canvas_ && canvas_ != nullptr))) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (Wheel(wheel)) {
      wheel->accept();
      return true;
    }
    // A page whose wheel does not scroll leaves the turn to what is around it
    // (not to its bars).
    wheel->ignore();
    return watched == h_ || watched == v_;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace instruments
