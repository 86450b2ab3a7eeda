// The DA40NG test page and the scrolled canvas the DA40NG pages are drawn
// on.
#pragma once
#include <QObject>

#include "panels/da40_tables.h"
#include "panels/widgets.h"

class QScrollBar;
class QWheelEvent;

namespace panels {

// A page's controls on a canvas of fixed size, scrolled by the page's own
// scroll bars (steps of a few pixels, as the pages were designed).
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
};

class Da40TestPage final : public PanelPage {
  Q_OBJECT
 public:
  Da40TestPage(instruments::PageContext& context, QWidget* parent);
  void Refresh(const instruments::HardwareStatus& status) override;
  uint8_t FlapsLeds() const { return flapsLeds_; }
  int FuelState() const { return labels_.Cache(kFuelSelectorLabel); }
  const CanvasScroller& Scroller() const { return *scroller_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void OnToggle(const Da40Toggle& toggle);
  void SendFlood();

  CanvasScroller* scroller_ = nullptr;
  uint8_t flapsLeds_ = 0;
  bool floodPending_ = false;
};

}  // namespace panels
