// Waiting in tests for something another thread or process must do.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

namespace ftdtest {

// How long a test waits for something that must happen. Only a failing test
// waits this long; a loaded machine running the suite in parallel can hold a
// thread or a process back for a good while.
inline constexpr uint32_t kLongWaitMs = 30000;

// Polls `cond` until it holds or `timeout` passes, with one last look at the
// end.
inline bool WaitUntil(const std::function<bool()>& cond,
                      std::chrono::milliseconds timeout = std::chrono::milliseconds(kLongWaitMs),
                      std::chrono::milliseconds step = std::chrono::milliseconds(5)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (cond()) return true;
    std::this_thread::sleep_for(step);
  }
  return cond();
}
inline bool WaitUntil(const std::function<bool()>& cond, uint32_t timeoutMs) {
  return WaitUntil(cond, std::chrono::milliseconds(timeoutMs));
}

}  // namespace ftdtest
