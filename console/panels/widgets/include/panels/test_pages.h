// The C172 panel and control test pages of the hardware test window: switch
// panel, circuit-breaker panel, ELT/Hobbs, throttle quadrant, yoke, rudder
// pedals and trim. Each shows its device's block while it is visible and
// sends its outputs while the device is in test mode.
#pragma once
#include <QLineEdit>

#include "panels/widgets.h"

namespace panels {

// A page with the backlight slider 1145 that its refresh sends on change
// (cache starts at 0, so the first visible refresh sends 255).
class BacklightTestPage : public PanelPage {
  Q_OBJECT
 public:
  BacklightTestPage(const char* name, instruments::PageContext& context, QSize design,
                    instruments::ValueCommand setter, const char* caption, QRect at, QWidget* parent);
  int BacklightPosition() const override;

 protected:
  void RefreshBacklight();
  // The latest blocks (kept on every refresh, also while hidden): what the
  // buttons read at the moment of a click.
  void Keep(const instruments::HardwareStatus& status) { kept_ = status.record; }
  BlockView Kept(int type) const { return BlockView(kept_, type); }

  PanelSlider* backlight_ = nullptr;
  uint8_t backlightCache_ = 0;

 private:
  instruments::ValueCommand setter_;
  instruments::HostStatusRecord kept_;
};

class SwitchPanelTestPage final : public BacklightTestPage {
  Q_OBJECT
 public:
  SwitchPanelTestPage(instruments::PageContext& context, QWidget* parent);
  void Refresh(const instruments::HardwareStatus& status) override;
  uint8_t StandbyToggle() const { return standbyToggle_; }

 private:
  void OnPullForTest();
  uint8_t standbyToggle_ = 0;
};

class BreakerPanelTestPage final : public BacklightTestPage {
  Q_OBJECT
 public:
  BreakerPanelTestPage(instruments::PageContext& context, QWidget* parent);
  void Refresh(const instruments::HardwareStatus& status) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlaceBreakers();
};

class EltHobbsPage final : public PanelPage {
  Q_OBJECT
 public:
  EltHobbsPage(instruments::PageContext& context, QWidget* parent);
  void Refresh(const instruments::HardwareStatus& status) override;

 private:
  uint8_t led_ = 0;
  uint8_t hobbs_ = 0;
};

class ThrottlePanelTestPage final : public BacklightTestPage {
  Q_OBJECT
 public:
  ThrottlePanelTestPage(instruments::PageContext& context, QWidget* parent);
  void Refresh(const instruments::HardwareStatus& status) override;
  int FlapsBand() const { return flapsBand_; }

 private:
  void Preset(int position);
  int flapsBand_ = kFlapsUp;
  uint16_t flapsCache_ = 0;
};

class YokeTestPage final : public PanelPage {
  Q_OBJECT
 public:
  YokeTestPage(instruments::PageContext& context, QWidget* parent);
  void Refresh(const instruments::HardwareStatus& status) override;

 private:
  int pitchCache_ = 0;
  int rollCache_ = 0;
};

class RudderTestPage final : public PanelPage {
  Q_OBJECT
 public:
  RudderTestPage(instruments::PageContext& context, QWidget* parent);
  void Refresh(const instruments::HardwareStatus& status) override;

 private:
  int rudderCache_ = 0;
};

class TrimTestPage final : public BacklightTestPage {
  Q_OBJECT
 public:
  TrimTestPage(instruments::PageContext& context, QWidget* parent);
  void Refresh(const instruments::HardwareStatus& status) override;
  QLineEdit* Edit(int id) const { return Get<QLineEdit>(id); }

 private:
  void SendPosition(std::optional<int> position);
  void OnTargetPos();
  void OnTravelTime();
  uint8_t colourCache_ = 255;
};

// Sets a bar's range from the target when it differs, then its position
// when the shown value differs from `cache` (cached bars) or from the bar's
// own position.
void ApplyBar(PanelBar* bar, const BarTarget& target, int* cache);

// The trim motor's edits: "Target Pos" (the position to send, the edit
// corrected when clamped) and "Travel Time" (the hundredths to send, the
// edit showing the clamped time).
std::optional<int> ApplyTrimTarget(QLineEdit* edit, int minimum, int maximum);
int ApplyTravelTime(QLineEdit* edit);

}  // namespace panels
