// What a report callback received, for tests that play the host.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/clock.h"

namespace cockpit::test {

using Bytes = std::vector<uint8_t>;

struct Report {
  uint32_t id = 0;
  Bytes payload;
};

class ReportLog {
 public:
  // `user` must point to a ReportLog that outlives the callback's registration, since it is cast
  // back without a check.
  static void Callback(uint32_t id, const uint8_t* payload, uint32_t length, void* user) {
    auto* self = static_cast<ReportLog*>(user);
    Report r{id, Bytes(payload, payload + length)};
    std::function<void(const Report&)> hook;
    {
      std::lock_guard lk(self->mu_);
      self->reports_.push_back(r);
      // The hook is copied under the lock and called after it is released, so it can use Count,
      // All or SetHook without deadlocking on `mu_`.
      hook = self->hook_;
    }
    self->cv_.notify_all();
    if (hook) hook(r);
  }
  // Runs on the callback's thread after each report is kept.
  void SetHook(std::function<void(const Report&)> hook) {
    std::lock_guard lk(mu_);
    hook_ = std::move(hook);
  }
  // `pred` runs with `mu_` held, so it must not call back into this log.
  size_t Count(const std::function<bool(const Report&)>& pred) const {
    std::lock_guard lk(mu_);
    size_t n = 0;
    for (const Report& r : reports_) n += pred(r) ? 1 : 0;
    return n;
  }
  std::vector<Report> All() const {
    std::lock_guard lk(mu_);
    return reports_;
  }
  void Clear() {
    std::lock_guard lk(mu_);
    reports_.clear();
  }
  // Counts the whole log on each wake, so reports kept before the call also match; with atLeast 2,
  // one earlier match and one new one suffice. Clear first to wait for fresh reports only.
  bool WaitFor(const std::function<bool(const Report&)>& pred, uint32_t timeoutMs = 10000, size_t atLeast = 1) {
    std::unique_lock lk(mu_);
    return cv_.wait_for(lk, std::chrono::milliseconds(timeoutMs), [&] {
      size_t n = 0;
      for (const Report& r : reports_) n += pred(r) ? 1 : 0;
      return n >= atLeast;
    });
  }

 private:
  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::vector<Report> reports_;
  std::function<void(const Report&)> hook_;
};

inline auto Is(uint32_t id, Bytes payload) {
  return [id, payload](const Report& r) { return r.id == id && r.payload == payload; };
}
// The empty check comes first because payload[0] needs at least one byte.
inline auto IdAndFirst(uint32_t id, uint8_t first) {
  return [id, first](const Report& r) { return r.id == id && !r.payload.empty() && r.payload[0] == first; };
}

// Polls every 5 ms; `cond` is tested before the clock, so it runs at least once even with a
// timeout of 0.
inline bool WaitUntil(const std::function<bool()>& cond, uint32_t timeoutMs = 10000) {
  const uint32_t t0 = plat::TickCount();
  while (!cond()) {
    if (plat::TicksSince(t0) > timeoutMs) return false;
    plat::SleepMs(5);
  }
  return true;
}

}  // namespace cockpit::test
