// Millisecond clock and sleeps.
#pragma once
#include <cstdint>
#include <time.h>

namespace plat {

// Monotonic milliseconds since an arbitrary start, wrapping at 2^32 like the
// system tick count the programs were written against. Compare ticks only by
// unsigned difference: (now - then) >= interval.
uint32_t TickCount();

// Milliseconds since the process's first call, as the C run-time clock() with
// CLOCKS_PER_SEC 1000 counts wall time. Never CPU time.
int32_t ClockMs();

void SleepMs(uint32_t ms);

// Absolute CLOCK_MONOTONIC time `ms` milliseconds from now, for timed waits
// that take a deadline (pthread_mutex_clocklock, sem_clockwait).
timespec MonotonicDeadlineAfter(uint32_t ms);

inline uint32_t TicksSince(uint32_t then) { return TickCount() - then; }

}  // namespace plat
