// The DA40NG test page.
#pragma once
#include "instruments/scroll_view.h"
#include "panels/da40_tables.h"
#include "panels/widgets.h"

namespace panels {

// The flaps LED byte starts at 0 with no floodlight send pending.
class Da40TestPage final : public PanelPage {
  Q_OBJECT
 public:
  Da40TestPage(instruments::PageContext& context, QWidget* parent);
  void Refresh(const instruments::HardwareStatus& status) override;
  uint8_t FlapsLeds() const { return flapsLeds_; }
  // Keeps no copy of its own: the answer is what the label set has cached for the fuel selector's
  // label.
  int FuelState() const { return labels_.Cache(kFuelSelectorLabel); }
  // Dereferences scroller_, which starts null, so call it only once the view has been created.
  const instruments::ScrollView& Scroller() const { return *scroller_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void OnToggle(const Da40Toggle& toggle);
  void SendFlood();

  instruments::ScrollView* scroller_ = nullptr;
  uint8_t flapsLeds_ = 0;
  bool floodPending_ = false;
};

}  // namespace panels
