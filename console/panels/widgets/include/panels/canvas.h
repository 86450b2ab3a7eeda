// A page's controls on a canvas of fixed size, scrolled by the page's own
// scroll bars (the DA40NG pages).
#pragma once
#include <QObject>
#include <QSize>

#include "panels/da40_tables.h"

class QScrollBar;
class QWheelEvent;
class QWidget;

namespace panels {

// The scroll action of a scroll bar's action (QAbstractSlider::SliderAction);
// false for a thumb move or no move.
bool ScrollActionOf(int sliderAction, ScrollAction* action);

// A scroll bar whose arrows, page areas and ends move by `steps` (the thumb
// follows a drag); its page may stay the size of the view.
void SteerScrollBar(QScrollBar* bar, const ScrollSteps& steps);

// A wheel turn of `notches` (positive: away from the user, moving back) on
// `bar`: `step` pixels a notch, inside 0..limit (-1: the bar's maximum).
void WheelScroll(QScrollBar* bar, int notches, int step, int limit = -1);

// The canvas and the two scroll bars of a page; steps of a few pixels, as
// the pages were designed.
class CanvasScroller : public QObject {
  Q_OBJECT
 public:
  // `horizontal`: the page also scrolls sideways.
  CanvasScroller(QWidget* page, QSize extent, bool horizontal, ScrollSteps h, ScrollSteps v);
  // Moves every control of the page made so far onto the canvas.
  void Adopt();
  // A resize: the view back to the origin, the ranges from the page's size.
  void Reset();
  // One pixel per wheel notch, down moves forward.
  void Wheel(QWheelEvent* event);
  QWidget* Canvas() const { return canvas_; }
  QScrollBar* Horizontal() const { return h_; }
  QScrollBar* Vertical() const { return v_; }

 private:
  void Follow();

  QWidget* page_;
  QWidget* canvas_;
  QScrollBar* h_;
  QScrollBar* v_;
  QSize extent_;
  bool horizontal_;
  WheelNotches wheel_;
};

}  // namespace panels
