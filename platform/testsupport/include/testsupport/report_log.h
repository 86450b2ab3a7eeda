// What a CAN report callback received, for tests that play the host.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "testsupport/wait.h"

namespace ftdtest {

using Bytes = std::vector<uint8_t>;

struct Report {
  uint32_t id = 0;
  Bytes payload;
  void* user = nullptr;
};

class ReportLog {
 public:
  // The report callback; `user` is the log.
  static void Callback(uint32_t id, const uint8_t* payload, uint32_t length, void* user) {
    auto* self = static_cast<ReportLog*>(user);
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
  // Runs on the callback's thread after each report is kept.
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
    return CountLocked(pred);
  }
  // Waits until at least `atLeast` kept reports match `pred`.
  bool WaitFor(const std::function<bool(const Report&)>& pred, uint32_t timeoutMs = kLongWaitMs,
               size_t atLeast = 1) {
    std::unique_lock lk(mu_);
    return cv_.wait_for(lk, std::chrono::milliseconds(timeoutMs), [&] { return CountLocked(pred) >= atLeast; });
  }

 private:
  size_t CountLocked(const std::function<bool(const Report&)>& pred) const {
    size_t n = 0;
    for (const Report& r : reports_) n += pred(r) ? 1 : 0;
    return n;
  }

  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::vector<Report> reports_;
  std::function<void(const Report&)> hook_;
};

// A report with this id and exactly this payload.
inline auto IdIs(uint32_t id, Bytes payload) {
  return [id, payload](const Report& r) { return r.id == id && r.payload == payload; };
}
// A report with this id whose payload starts with `first`.
inline auto IdAndFirst(uint32_t id, uint8_t first) {
  return [id, first](const Report& r) { return r.id == id && !r.payload.empty() && r.payload[0] == first; };
}

}  // namespace ftdtest
