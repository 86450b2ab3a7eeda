// Driver timing for tests: short waits, and a watch period that only the
// tests of the watch make short. The cockpit's tests use it as well.
#pragma once
#include <cstdint>

#include "driver.h"

namespace qncan::test {

inline Timing FastTiming(uint32_t watchPeriodMs = 600000) {
  Timing t;
  t.watchPeriodMs = watchPeriodMs;
  t.stopWaitMs = 10;
  t.closeWaitMs = 10;
  t.stepWaitMs = 10;
  return t;
}

}  // namespace qncan::test
