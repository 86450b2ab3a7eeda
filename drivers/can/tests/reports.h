// The report callback's side of a test: what the driver handed on.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/clock.h"

namespace qncan::test {

using Bytes = std::vector<uint8_t>;

// How long a test waits for something that must happen. Only a failing test
// waits this long; a loaded machine running the suite in parallel can hold a
// thread back for a good while.
inline constexpr uint32_t kLongWaitMs = 30000;

struct Report {
  uint32_t id = 0;
  Bytes payload;
  void* user = nullptr;
};

// What the report callback received.
class Reports {
 public:
  static void Callback(uint32_t id, const uint8_t* payload, uint32_t length, void* user) {
    auto* self = static_cast<Reports*>(user);
    Report r{id, Bytes(payload, payload + length), user};
    std::function<void(const Report&)> hook;
    {
      std::lock_guard lk(self->mu_);
      self->reports_.push_back(r);
      hook = self->hook_;
    }
    self->cv_.notify_all();
    if (hook) hook(r);
  }
  void SetHook(std::function<void(const Report&)> hook) {
    std::lock_guard lk(mu_);
    hook_ = std::move(hook);
  }
  std::vector<Report> All() const {
    std::lock_guard lk(mu_);
    return reports_;
  }
  void Clear() {
    std::lock_guard lk(mu_);
    reports_.clear();
  }
  size_t Count(const std::function<bool(const Report&)>& pred) const {
    std::lock_guard lk(mu_);
    size_t n = 0;
    for (const Report& r : reports_) n += pred(r) ? 1 : 0;
    return n;
  }
  bool WaitFor(const std::function<bool(const Report&)>& pred, uint32_t timeoutMs = kLongWaitMs) {
    std::unique_lock lk(mu_);
    return cv_.wait_for(lk, std::chrono::milliseconds(timeoutMs), [&] {
      for (const Report& r : reports_)
        if (pred(r)) return true;
      return false;
    });
  }

 private:
  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::vector<Report> reports_;
  std::function<void(const Report&)> hook_;
};

inline auto IdIs(uint32_t id, Bytes payload) {
  return [id, payload](const Report& r) { return r.id == id && r.payload == payload; };
}

inline bool WaitUntil(const std::function<bool()>& cond, uint32_t timeoutMs = kLongWaitMs) {
  uint32_t t0 = plat::TickCount();
  while (!cond()) {
    if (plat::TicksSince(t0) > timeoutMs) return false;
    plat::SleepMs(2);
  }
  return true;
}

}  // namespace qncan::test
