/*
 * Reads the monotonic clock for tick counts and absolute deadlines, and offers a plain sleep
 * beside one aligned to millisecond boundaries.
 */
#include "platform/clock.h"

#include <cerrno>
#include <chrono>
#include <thread>
#include <time.h>

namespace plat {

uint32_t TickCount() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  // Wraps to 0 after 2^32 ms, about 49.7 days; unsigned subtraction still gives the right span
  // across one wrap.
  return static_cast<uint32_t>(ms);
}

int32_t ClockMs() {
  static const uint32_t start = TickCount();
  return static_cast<int32_t>(TickCount() - start);
}

timespec MonotonicDeadlineAfter(uint32_t ms) {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // With ms 1500 and tv_nsec 600000000, ns is 1100000000: tv_sec grows by 1 + 1 and tv_nsec
  // becomes 100000000.
  int64_t ns = static_cast<int64_t>(ts.tv_nsec) + static_cast<int64_t>(ms % 1000) * 1000000;
  ts.tv_sec += static_cast<time_t>(ms / 1000) + static_cast<time_t>(ns / 1000000000);
  ts.tv_nsec = static_cast<long>(ns % 1000000000);
  return ts;
}

void SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void SleepTicks(uint32_t ms) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // The millisecond boundary `ms` + 1 whole milliseconds after the current
  // millisecond began.
  const int64_t wholeMs = static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000 + ms + 1;
  timespec until{};
  until.tv_sec = static_cast<time_t>(wholeMs / 1000);
  until.tv_nsec = static_cast<long>((wholeMs % 1000) * 1000000);
  // The deadline is absolute, so a retry after a signal does not lengthen the sleep.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

}  // namespace plat
