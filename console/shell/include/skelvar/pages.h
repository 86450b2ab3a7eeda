// The hardware test container and the two circuit-breaker pages as the
// console's shell calls them. The pages themselves are widgets of the
// instrument and panel folders; the shell holds them through these
// interfaces, so its status pass and main window are tested with the
// recording fakes.
#pragma once

namespace skelvar {

// Controls of the container's firmware-update buttons.
enum HardwareButton : int {
  kButtonG1000Pfd = 1413,
  kButtonG1000Audio = 1414,
  kButtonG1000Mfd = 1415,
  kButtonSwitchPanel = 1076,
  kButtonThrottlePanel = 1079,
  kButtonBreakerPanel = 1080,
  kButtonYoke = 1081,
  kButtonRudder = 1082,
  kButtonTrim = 1083,
  kButtonGauges = 1420,
  kButtonConsole = 1560,  // the plain console button
};
// The console's own mark, bound to no control.
inline constexpr int kConsoleMark = 0;

class HardwarePages {
 public:
  virtual ~HardwarePages() = default;
  // Once at the end of every status pass, after the device blocks were
  // refreshed: device counts, page buttons and the visible page.
  virtual void RefreshLiveValues() = 0;
  // Leaves the open device page: hides it, ends a running calibration and
  // puts the device back into simulation mode.
  virtual void LeaveOpenPage() = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual bool IsVisible() const = 0;
  virtual void Move(int x, int y) = 0;
  // Centres the window on the main window, whose frame (title bar and
  // borders included) is given in screen coordinates.
  virtual void CentreOn(int x, int y, int width, int height) = 0;
  virtual void SetButtonEnabled(int control, bool enabled) = 0;
  // `control` one of the firmware buttons, or kConsoleMark.
  virtual void SetButtonMark(int control, bool mark) = 0;
  virtual bool ButtonMark(int control) const = 0;
};

// The C172 page and the DA42NG page alike.
class BreakerPage {
 public:
  virtual ~BreakerPage() = default;
  // Rewrites the buttons whose breaker states changed (the DA42NG page only
  // while visible).
  virtual void RefreshLiveValues() = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual bool IsVisible() const = 0;
  virtual void Move(int x, int y) = 0;
};

}  // namespace skelvar
