/*
 * Blocks threads on a flag guarded by a mutex: a manual event stays set until Reset, while an
 * automatic one is cleared by the Wait that sees it.
 */
#include "platform/event.h"

#include <chrono>

namespace plat {

void Event::Set() {
  {
    std::lock_guard lk(mu_);
    set_ = true;
  }
  if (manual_) cv_.notify_all(); else cv_.notify_one();
}

void Event::Reset() {
  std::lock_guard lk(mu_);
  set_ = false;
}

bool Event::IsSet() const {
  std::lock_guard lk(mu_);
  return set_;
}

bool Event::Wait(uint32_t timeoutMs) {
  std::unique_lock lk(mu_);
  auto ready = [this] { return set_; };
  if (timeoutMs == kInfinite) {
    cv_.wait(lk, ready);
  } else if (!cv_.wait_for(lk, std::chrono::milliseconds(timeoutMs), ready)) {
    return false;
  }
  // Still under the lock, so one Set releases one waiter.
  if (!manual_) set_ = false;
  return true;
}

}  // namespace plat
