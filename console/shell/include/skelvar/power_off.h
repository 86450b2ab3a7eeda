// The automatic power-off without its windows: the G1000 key names, the
// shortcut page's key choice and the countdown that powers this computer
// off while a combination of bezel keys is held.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "skelvar/system.h"

namespace skelvar {

class SettingsRecord;

// The name of a bezel key code 1 to 41; "" for any other code.
const char* G1000KeyName(int code);

// The countdown window as the check drives it. Called on the status thread.
class PowerOffHintView {
 public:
  virtual ~PowerOffHintView() = default;
  // Shows the window (if hidden) with that number and puts it on top again.
  virtual void ShowHint(int seconds) = 0;
  virtual void HideHint() = 0;
  virtual bool HintVisible() const = 0;
  // The number to show changed: repaint.
  virtual void ShowSeconds(int seconds) = 0;
  // A refused power-off: a message, without waiting for it.
  virtual void PostFailure(const std::string& text) = 0;
};

// CheckAutoPowerOff and the held flags of the four power-off slots.
class AutoPowerOff {
 public:
  AutoPowerOff(const SettingsRecord& settings, Clock& clock, Power& power, PowerOffHintView& view);

  // A slot's key went down (1) or up (0): from the bezel key scan.
  void SetKeyHeld(int slot, uint8_t value);
  // Once per status pass.
  void CheckAutoPowerOff();

  int SecondsShown() const { return secondsShown_.load(); }
  bool Counting() const { return counting_.load(); }

 private:
  const SettingsRecord& settings_;
  Clock& clock_;
  Power& power_;
  PowerOffHintView& view_;
  std::array<std::atomic<uint8_t>, 4> keyHeld_{};
  std::atomic<bool> counting_{false};
  std::atomic<int> secondsShown_{0};
  double lastClock_ = 0;
  double elapsed_ = 0;
  double remainingMs_ = 0;
  int lastSecondsShown_ = 0;
  // The power-off was requested for this hold of the combination.
  bool requested_ = false;
};

// The shortcut page's state: the four keys being edited and the slot that
// waits for a key press (0 none, 1 to 4). Clicks and Save come from the GUI
// thread, LearnKey from the status thread.
class ShortcutKeys {
 public:
  // The stored combination and delay (ResetKeys without a selection).
  void Load(const SettingsRecord& settings);
  // A click on slot 1 to 4.
  void ClickSlot(int slot);
  // A key change while the page is `visible`; true when a slot took it.
  bool LearnKey(int code, uint8_t value, bool visible);
  // Drops an unsaved choice and takes the stored combination again.
  void ResetKeys(const SettingsRecord& settings);
  // Stores the keys and the waiting time (the edit's text) in the record.
  void Save(std::string_view delayText, SettingsRecord& settings);

  std::array<uint32_t, 4> Keys() const;
  int SelectedSlot() const;
  uint32_t Delay() const;

  // The waiting time an edit text stands for: its decimal value (at most two
  // digits), 2 when below 2, empty or not a number.
  static uint32_t DelayFromText(std::string_view text);

 private:
  mutable std::mutex mu_;
  std::array<uint32_t, 4> keys_{};
  int selected_ = 0;
  uint32_t delay_ = 0;
};

}  // namespace skelvar
