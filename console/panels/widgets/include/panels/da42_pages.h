// The DA42NG pages of the hardware test window: the test page (every switch,
// selector, lever and axis of the panel, and its LED, floodlight and Hobbs
// outputs) and the calibration page (ten sections). Both scroll their
// content rather than scaling it.
#pragma once
#include <QLineEdit>
#include <QScrollBar>

#include "panels/canvas.h"
#include "panels/da42_tables.h"
#include "panels/widgets.h"

namespace panels {

// A page whose controls keep their designed places and sizes on a canvas
// that its scroll bars move (the page of a bar is the client size it leaves
// to the content). A resize scrolls back to the origin.
class ScrolledPanelPage : public PanelPage {
  Q_OBJECT
 public:
  ScrolledPanelPage(const char* name, instruments::PageContext& context, QSize canvas, ScrollSteps horizontal,
                    ScrollSteps vertical, QWidget* parent);
  QScrollBar* HorizontalBar() const { return horizontal_; }
  QScrollBar* VerticalBar() const { return vertical_; }
  QPoint Origin() const { return origin_; }
  // Moves the content as a scroll-bar action would (tests; the bars call it).
  void ScrollBy(Qt::Orientation orientation, ScrollAction action);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static constexpr int kBarExtent = 16;
  void Moved();
  QScrollBar* MakeBar(Qt::Orientation orientation);
  // The client area the bars leave to the content.
  QSize Visible() const;
  QSize canvas_;
  ScrollSteps hSteps_, vSteps_;
  QScrollBar* horizontal_ = nullptr;  // null: the page does not scroll that way
  QScrollBar* vertical_ = nullptr;
  QPoint origin_;
  WheelNotches wheel_;
};

class Da42TestPage final : public ScrolledPanelPage {
  Q_OBJECT
 public:
  Da42TestPage(instruments::PageContext& context, QWidget* parent);
  void Refresh(const instruments::HardwareStatus& status) override;
  int FuelState(int control) const;
  QLineEdit* TimeEdit() const { return Get<QLineEdit>(2381); }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void OnLed(const Da42LedButton& button);
  void SendFloodLight(bool always);
  void OnStop();
  void OnTime();

  Da42LedBits leds_;
  int fuelStates_[2] = {0, 0};
  int floodSent_ = -1;
  bool floodPending_ = false;
};

}  // namespace panels
