// The DA42NG pages of the hardware test window: the test page (every switch,
// selector, lever and axis of the panel, and its LED, floodlight and Hobbs
// outputs) and the calibration page (ten sections). Both scroll their
// content rather than scaling it.
#pragma once
#include <QLineEdit>
#include <QScrollBar>

#include "instruments/scroll_view.h"
#include "panels/da42_tables.h"
#include "panels/widgets.h"

namespace panels {

// The controls keep their designed places and sizes; the page's scroll view
// moves them.
class Da42TestPage final : public PanelPage {
  Q_OBJECT
 public:
  Da42TestPage(instruments::PageContext& context, QWidget* parent);
  QScrollBar* HorizontalBar() const { return view_->Horizontal(); }
  QScrollBar* VerticalBar() const { return view_->Vertical(); }
  QPoint Origin() const { return view_->Origin(); }
  // Moves the content as a scroll-bar action would (tests; the bars call it).
  void ScrollBy(Qt::Orientation orientation, ScrollMove move) { view_->Move(orientation, move); }
  void Refresh(const instruments::HardwareStatus& status) override;
  int FuelState(int control) const;
  QLineEdit* TimeEdit() const { return Get<QLineEdit>(2381); }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void OnLed(const Da42LedButton& button);
  void SendFloodLight(bool always);
  void OnStop();
  void OnTime();

  instruments::ScrollView* view_ = nullptr;
  Da42LedBits leds_;
  int fuelStates_[2] = {0, 0};
  int floodSent_ = -1;
  bool floodPending_ = false;
};

}  // namespace panels
