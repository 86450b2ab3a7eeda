/*
 * Lets a page show a canvas larger than itself by moving the canvas under two scroll bars. Arrow
 * and page-area actions are translated by ScrollActionOf() and stepped by Scroll() in the caller's
 * sizes, and every change of a bar's value reaches the canvas through Follow(). Adopt() takes over
 * the widgets the page has at that moment, so it belongs after their creation; Reset() fits the
 * bars to the page's current size.
 */
#include "panels/canvas.h"

#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>

namespace panels {

// When it returns false, *action is left unset, so callers must test the result first.
bool ScrollActionOf(int sliderAction, ScrollAction* action) {
  switch (sliderAction) {
    case QAbstractSlider::SliderSingleStepSub: *action = ScrollAction::LineBack; return true;
    case QAbstractSlider::SliderSingleStepAdd: *action = ScrollAction::LineForward; return true;
    case QAbstractSlider::SliderPageStepSub: *action = ScrollAction::PageBack; return true;
    case QAbstractSlider::SliderPageStepAdd: *action = ScrollAction::PageForward; return true;
    case QAbstractSlider::SliderToMinimum: *action = ScrollAction::Top; return true;
    case QAbstractSlider::SliderToMaximum: *action = ScrollAction::Bottom; return true;
    default: return false;
  }
}

void SteerScrollBar(QScrollBar* bar, const ScrollSteps& steps) {
  QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [bar, steps](int action) {
    ScrollAction a;
    if (!ScrollActionOf(action, &a)) return;  // the thumb follows the drag
    // Qt emits actionTriggered before it takes over the new value: value() is still the old
    // position, and the slider position set here replaces Qt's own step.
    bar->setSliderPosition(Scroll(bar->value(), a, steps, bar->maximum(), 0));
  });
}

// Positive notches move back towards 0: from 5, one notch with step 1 gives 4. A negative limit
// stands for the bar's own maximum.
void WheelScroll(QScrollBar* bar, int notches, int step, int limit) {
  if (notches == 0) return;
  if (limit < 0) limit = bar->maximum();
  bar->setValue(std::clamp(bar->value() - notches * step, 0, std::max(0, limit)));
}

CanvasScroller::CanvasScroller(QWidget* page, QSize extent, bool horizontal, ScrollSteps h, ScrollSteps v)
    : QObject(page), page_(page), extent_(extent), horizontal_(horizontal) {
  canvas_ = new QWidget(page);
  canvas_->setObjectName("canvas");
  canvas_->setGeometry(0, 0, extent.width(), extent.height());
  h_ = new QScrollBar(Qt::Horizontal, page);
  v_ = new QScrollBar(Qt::Vertical, page);
  h_->setObjectName("hscroll");
  v_->setObjectName("vscroll");
  SteerScrollBar(h_, h);
  SteerScrollBar(v_, v);
  connect(h_, &QScrollBar::valueChanged, this, [this] { Follow(); });
  connect(v_, &QScrollBar::valueChanged, this, [this] { Follow(); });
  h_->setVisible(false);
  v_->setVisible(false);
}

void CanvasScroller::Adopt() {
  for (QObject* o : page_->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (w == nullptr || w == canvas_ || w == h_ || w == v_) continue;
    const QRect at = w->geometry();
    // setParent() hides a widget, so its own hidden flag is saved first. isVisible() would not do,
    // as it is also false while the page itself is not shown.
    const bool hidden = w->isHidden();
    w->setParent(canvas_);
    w->setGeometry(at);
    w->setVisible(!hidden);
  }
  h_->raise();
  v_->raise();
}

void CanvasScroller::Reset() {
  const int thickness = v_->sizeHint().width();
  int cw = page_->width();
  int ch = page_->height();
  bool needH = horizontal_ && cw < extent_.width();
  bool needV = ch < extent_.height();
  if (needV) cw -= thickness;
  if (needH) ch -= thickness;
  needH = horizontal_ && cw < extent_.width();
  needV = ch < extent_.height();
  h_->setVisible(needH);
  v_->setVisible(needV);
  h_->setGeometry(0, page_->height() - thickness, cw, thickness);
  v_->setGeometry(page_->width() - thickness, 0, thickness, ch);
  h_->setRange(0, horizontal_ ? ScrollMaximum(extent_.width(), cw) : 0);
  h_->setPageStep(std::max(1, cw));
  v_->setRange(0, ScrollMaximum(extent_.height(), ch));
  v_->setPageStep(std::max(1, ch));
  h_->setValue(0);
  v_->setValue(0);
  // Called directly because a bar already at 0 emits no valueChanged.
  Follow();
}

void CanvasScroller::Follow() { canvas_->move(-h_->value(), -v_->value()); }

void CanvasScroller::Wheel(QWheelEvent* event) {
  WheelScroll(v_, wheel_.Take(event->angleDelta().y()), 1);
  event->accept();
}

}  // namespace panels
