// Waiting in tests for something another thread or process must do.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

namespace ftdtest {

// How long a test waits for something that must happen. Only a failing test
// waits this long; a loaded machine running the suite in parallel can hold a
// thread or a process back for a good while. Every wait helper of the tests
// counts milliseconds and, unless told, waits this long (the few that wait
// for a whole host to start wait longer).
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

// The tests' WaitFor (the network module's, the client library's and the
// host service's are this one; the host rig's polls every 20 ms): polls
// `cond` every `stepMs` until it holds or `timeoutMs` milliseconds pass, the
// long wait unless told.
inline bool WaitFor(const std::function<bool()>& cond, uint32_t timeoutMs = kLongWaitMs, uint32_t stepMs = 5) {
  return WaitUntil(cond, std::chrono::milliseconds(timeoutMs), std::chrono::milliseconds(stepMs));
}

}  // namespace ftdtest
