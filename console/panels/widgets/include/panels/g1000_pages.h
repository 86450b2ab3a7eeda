// The G1000 bezel test pages of the hardware test window: the PFD/MFD bezel
// page (one class, a PFD and an MFD instance) and the audio panel page. They
// show every key and knob of their bezel live, drive its backlight from the
// slider, switch the display's LCD, swap the PFD and MFD roles after two
// warnings, and light the audio panel's triangle LEDs one by one, all at once
// or in a running sequence.
#pragma once
#include "panels/g1000_tables.h"
#include "panels/test_pages.h"

class QFrame;

namespace panels {

// The PFD/MFD bezel page. Its controls sit at fixed pixel places: the twelve
// soft keys in one row at y 480 from x 100, 45 pixels apart, on a page at
// least 680 pixels wide (else at y 520 from x 5), the right-hand column at x
// 645 (else 425), the backlight slider across the top from x 120.
class CG1000PFDDialog final : public BacklightTestPage {
  Q_OBJECT
 public:
  static constexpr int kWideFrom = 680;

  CG1000PFDDialog(bool isPfdInstance, instruments::PageContext& context, QWidget* parent);
  // The instance's refresh (its own bezel record, 1035 or 1036): the knob
  // and key labels, then the backlight when the slider moved (the first
  // refresh after creation sends 255).
  void Refresh(const instruments::HardwareStatus& status) override;

  bool IsPfdInstance() const { return isPfdInstance_; }
  bool LcdOn() const { return lcdOn_; }
  // Where `id` sits on a page `width` pixels wide.
  static QRect PlaceOf(int id, int width);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void RefreshLiveValues(const instruments::HardwareStatus& status);
  void OnLcd();
  void OnSwitch();
  void Arrange();

  const bool isPfdInstance_;
  const BezelExports exports_;
  bool lcdOn_ = false;
  QFrame* display_ = nullptr;
};

// The audio panel page: the 21 keys, the volume selector and the display
// backup live; the triangle LEDs by button, all at once ("ALL ON"/"ALL OFF")
// or as the running sequence ("Cycal Run"), which steps with the status
// cycles' elapsed time while the page is shown and pauses while it is hidden.
class CG1000AudioDialog final : public BacklightTestPage {
  Q_OBJECT
 public:
  CG1000AudioDialog(instruments::PageContext& context, QWidget* parent);
  void Refresh(const instruments::HardwareStatus& status) override;

  uint32_t TriangleLedMaskValue() const { return triangleLedMask_.Mask(); }
  const ChaseSequencer& Chase() const { return chase_; }
  static QRect PlaceOf(int id, int width);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnLed(int control);
  void OnAll();
  void SendMask(uint32_t mask);
  void Arrange();

  TriangleLedMask triangleLedMask_;
  ChaseSequencer chase_;
};

}  // namespace panels
