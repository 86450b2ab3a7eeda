/*
 * Requests a shutdown once a configured key combination has been held long enough, and lets a page
 * edit that combination. AutoPowerOff works by polling: SetKeyHeld records key states, and each
 * CheckAutoPowerOff call compares them with the settings and moves the countdown on. ShortcutKeys
 * keeps a draft under a mutex: Load fills it, ClickSlot selects a slot, LearnKey puts a pressed
 * key there, and Save writes the draft to a settings record. A key value of 0 marks an empty slot
 * in both classes.
 */
#include "skelvar/power_off.h"

#include <algorithm>

#include "skelvar/settings.h"

namespace skelvar {

const char* G1000KeyName(int code) {
  static const char* const kNames[42] = {
      "",           "<=>",        "Nav 1-2",     "HDG Sync",  "AP",        "FD",       "HDG",  "ALT",
      "NAV",        "VNV",        "APR",         "BC",        "VS",        "UP",       "FLC",  "DN",
      "ALT PB",     "SK1",        "SK2",         "SK3",       "SK4",       "SK5",      "SK6",  "SK7",
      "SK8",        "SK9",        "SK10",        "SK11",      "SK12",      "COM Squelch", "<=>", "COM 1-2",
      "Center CDI", "Range Pan",  "=D=>",        "Menu",      "FPL",       "Proc",     "CLR",  "ENT",
      "FMS Cursor", "NAV ID"};
  // Codes out of range give an empty text, not null. Codes 1 and 30 share the label "<=>", so a
  // label does not identify a key.
  return code >= 1 && code <= 41 ? kNames[code] : "";
}

// ---- countdown -------------------------------------------------------------

AutoPowerOff::AutoPowerOff(const SettingsRecord& settings, Clock& clock, Power& power, PowerOffHintView& view)
    : settings_(settings), clock_(clock), power_(power), view_(view) {}

void AutoPowerOff::SetKeyHeld(int slot, uint8_t value) {
  if (slot >= 0 && slot < 4) keyHeld_[static_cast<size_t>(slot)] = value;
}

void AutoPowerOff::CheckAutoPowerOff() {
  // Without `any`, four empty slots would count as a combination that is fully held.
  bool any = false;
  bool met = true;
  for (size_t slot = 0; slot < 4; ++slot) {
    if (settings_.powerOffKey(slot) == 0) continue;
    any = true;
    if (keyHeld_[slot] != 1) met = false;
  }
  const uint32_t delay = settings_.powerOffDelay();
  // Letting go of one configured key drops the whole countdown, and clearing requested_ allows a
  // new request on the next hold.
  if (!any || !met) {
    counting_ = false;
    requested_ = false;
    if (view_.HintVisible()) view_.HideHint();
    secondsShown_ = static_cast<int>(delay);
    return;
  }
  if (!counting_) {
    secondsShown_ = static_cast<int>(delay);
    view_.ShowHint(secondsShown_);
    counting_ = true;
    lastClock_ = clock_.ProcessMs();
    // The extra second makes up for the truncation below. A delay of 5 starts at 6000 ms, shows 5
    // until 5000 ms are left, and reaches 0 just after 5 seconds of holding.
    remainingMs_ = (static_cast<double>(delay) + 1.0) * 1000.0;
    return;
  }
  const double now = clock_.ProcessMs();
  // Real elapsed time is subtracted, so the countdown does not depend on how often this is called.
  elapsed_ = now - lastClock_;
  lastClock_ = now;
  remainingMs_ -= elapsed_;
  const double seconds = remainingMs_ / 1000.0;
  // Converting a double outside the range of int is undefined, hence the clamp before the cast.
  secondsShown_ = static_cast<int>(std::clamp(seconds, -1e6, 1e6));
  if (secondsShown_ != lastSecondsShown_) {
    lastSecondsShown_ = secondsShown_;
    view_.ShowSeconds(secondsShown_);
  }
  // One request per hold of the combination; a refusal is reported without
  // holding up the status pass.
  if (secondsShown_ <= 0 && !requested_) {
    requested_ = true;
    if (!power_.PowerOff()) view_.PostFailure(" Shut down.Failed");
  }
}

// ---- shortcut page ---------------------------------------------------------

void ShortcutKeys::Load(const SettingsRecord& settings) {
  std::lock_guard<std::mutex> lk(mu_);
  for (size_t i = 0; i < 4; ++i) keys_[i] = settings.powerOffKey(i);
  delay_ = settings.powerOffDelay();
}

// Slots count from 1 here, and a selected_ of 0 means none. A click empties the slot in either
// case: on the selected slot it ends the selection, on another it moves the selection there.
void ShortcutKeys::ClickSlot(int slot) {
  if (slot < 1 || slot > 4) return;
  std::lock_guard<std::mutex> lk(mu_);
  keys_[static_cast<size_t>(slot - 1)] = 0;
  if (selected_ == slot) {
    selected_ = 0;
    return;
  }
  if (selected_ != 0) keys_[static_cast<size_t>(selected_ - 1)] = 0;
  selected_ = slot;
}

bool ShortcutKeys::LearnKey(int code, uint8_t value, bool visible) {
  // Only a press (value 1) while the page is visible is learned; a release must not fill the slot.
  if (!visible || value != 1) return false;
  std::lock_guard<std::mutex> lk(mu_);
  if (selected_ == 0) return false;
  keys_[static_cast<size_t>(selected_ - 1)] = static_cast<uint32_t>(code);
  selected_ = 0;
  return true;
}

void ShortcutKeys::ResetKeys(const SettingsRecord& settings) {
  {
    // The inner block frees the mutex before Load takes it again; std::mutex is not recursive, so
    // holding it across that call would deadlock.
    std::lock_guard<std::mutex> lk(mu_);
    if (selected_ != 0) keys_[static_cast<size_t>(selected_ - 1)] = 0;
    selected_ = 0;
  }
  Load(settings);
}

void ShortcutKeys::Save(std::string_view delayText, SettingsRecord& settings) {
  std::lock_guard<std::mutex> lk(mu_);
  for (size_t i = 0; i < 4; ++i) settings.setPowerOffKey(i, keys_[i]);
  delay_ = DelayFromText(delayText);
  settings.setPowerOffDelay(delay_);
}

std::array<uint32_t, 4> ShortcutKeys::Keys() const {
  std::lock_guard<std::mutex> lk(mu_);
  return keys_;
}

int ShortcutKeys::SelectedSlot() const {
  std::lock_guard<std::mutex> lk(mu_);
  return selected_;
}

uint32_t ShortcutKeys::Delay() const {
  std::lock_guard<std::mutex> lk(mu_);
  return delay_;
}

// Reads at most two leading digits and returns 2 to 99: "5x" gives 5, "123" gives 12, and an empty
// text or "1" gives 2.
uint32_t ShortcutKeys::DelayFromText(std::string_view text) {
  uint32_t v = 0;
  for (size_t i = 0; i < text.size() && i < 2; ++i) {
    if (text[i] < '0' || text[i] > '9') break;
    v = v * 10 + static_cast<uint32_t>(text[i] - '0');
  }
  return v < 2 ? 2 : v;
}

}  // namespace skelvar
