// The radio container of the hardware test window (its "Radio" menu) with
// its seven radio pages, and the warning panel page of the gauge test
// container. Each page is drawn from its table (panels/radio_tables.h).
#pragma once
#include <QLineEdit>

#include <map>
#include <vector>

#include "panels/radio_tables.h"
#include "panels/widgets.h"

namespace panels {

// One radio's test page: lamps, texts and knob events, the backlight slider
// with its edit and "SET", the LCD buttons (or the KMA 26's LED buttons).
class RadioPage final : public PanelPage {
  Q_OBJECT
 public:
  RadioPage(const RadioTable& table, instruments::PageContext& context, QWidget* parent);
  // Each opening: the slider back to 255, the position last sent forgotten,
  // so that the next refresh sends 255.
  void Initialise() override;
  void Refresh(const instruments::HardwareStatus& status) override;
  int BacklightPosition() const override;

  const RadioTable& Table() const { return table_; }
  const RadioPanel& Panel() const { return panel_; }
  const LcdMachine& Lcd() const { return lcd_; }
  uint16_t LedWord() const { return ledWord_; }
  QLineEdit* Edit() const { return Get<QLineEdit>(table_.edit); }
  QSize sizeHint() const override;

 private:
  void OnSet();
  void OnLcd(LcdButton button);
  void OnLed(const LedButton& led);
  void ShowLcd();

  const RadioTable& table_;
  RadioPanel panel_;
  LcdMachine lcd_;
  uint16_t ledWord_ = 0;
  int lastSent_ = -1;
};

// The radio container: one button per radio and the radio's page (a menu
// of buttons like the gauge containers, in one column).
class RadioContainer final : public instruments::GaugeMenu {
  Q_OBJECT
 public:
  RadioContainer(instruments::PageContext& context, QWidget* parent);
  bool LeaveOpenPage() override;
  void RefreshMenu(const instruments::HardwareStatus& status, QWidget* back) override;

  RadioPage* PageOf(int block) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Open(const RadioTable& radio);

  instruments::PageContext& context_;
  std::map<int, RadioPage*> pages_;  // by block
  bool initialised_ = false;
};

// The warning panel page ("Warn LCD" of the gauge test container).
class WarnPanelPage final : public PanelPage {
  Q_OBJECT
 public:
  WarnPanelPage(instruments::PageContext& context, QWidget* parent);
  // Each opening zeroes the switch caches: the next refresh redraws every
  // switch label whose byte is not 0.
  void Initialise() override;
  void Refresh(const instruments::HardwareStatus& status) override;
  uint16_t LampWord() const { return word_; }
  // The labels the last refresh redrew (tests).
  const std::vector<int>& Redrawn() const { return redrawn_; }

 private:
  void Redraw(int control);

  uint16_t word_ = 0;
  uint8_t cache_[3] = {0, 0, 0};  // bytes 49, 50, 51
  instruments::HostStatusRecord latest_;
  std::vector<int> redrawn_;
};

}  // namespace panels
