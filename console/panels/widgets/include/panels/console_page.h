// The C172 control console test page: the console block live on a canvas
// of 1677 x 700 pixels in the page's scroll view, and the console's outputs
// (backlight, flaps pointer, gear lights, trim motor, percentages, Hobbs).
#pragma once
#include <QLineEdit>

#include "instruments/scroll_view.h"
#include "panels/console_tables.h"
#include "panels/widgets.h"


namespace panels {

// The canvas: every control at its fixed place.
class ConsoleCanvas final : public PanelPage {
  Q_OBJECT
 public:
  static constexpr int kWidth = 1677;
  static constexpr int kHeight = 700;

  explicit ConsoleCanvas(instruments::PageContext& context, QWidget* parent);
  // The opening: Reset, then the backlight sent once.
  void Initialise();
  void Refresh(const instruments::HardwareStatus& status);
  QLineEdit* Edit(int id) const { return Get<QLineEdit>(id); }
  bool HobbsOn() const { return hobbs_; }
  uint8_t GearByte() const { return gear_.Byte(); }

 private:
  void Build();
  // The initial ranges and positions, the gear-light counters, the caches
  // of the bars just reset.
  void Reset();
  void OnPercent(const PercentEdit& edit);
  void OnTargetPos();
  void OnTravelTime();
  void OnHobbs();
  void SendTrim(std::optional<int> position);
  void ShowHobbs();
  BlockView Kept() const { return BlockView(kept_, kConsoleBlock); }

  instruments::HostStatusRecord kept_;
  GearLights gear_;
  bool hobbs_ = false;
  int flapsCache_ = 0;
  int trimActualCache_ = -1;
  std::vector<int> barCaches_;  // ConsoleBars order (the axes)
  std::vector<int> fixedCaches_;
  std::vector<int> percentCaches_;
};

// The page the window shows: the canvas in the page's scroll view.
class ConsoleTestPage final : public instruments::Page {
  Q_OBJECT
 public:
  ConsoleTestPage(instruments::PageContext& context, QWidget* parent);
  void Initialise() override { canvas_->Initialise(); }
  void Refresh(const instruments::HardwareStatus& status) override;
  ConsoleCanvas* Canvas() const { return canvas_; }
  instruments::ScrollView* Scroll() const { return scroll_; }

  // What the arrows, page areas and wheel notches move, in pixels.
  static constexpr ScrollSteps kVerticalSteps{1, 1, 1, 1, 1};
  static constexpr ScrollSteps kHorizontalSteps{5, 5, 10, 10, 5};

 private:
  instruments::ScrollView* scroll_;
  ConsoleCanvas* canvas_;
};

// The hardware protocol data page: two text boxes and the device list, a
// frame without function of its own (no refresh, no calls). The window
// creates it hidden and keeps its button hidden.
class ProtocolDataPage final : public PanelPage {
  Q_OBJECT
 public:
  explicit ProtocolDataPage(instruments::PageContext& context, QWidget* parent);
};

}  // namespace panels
