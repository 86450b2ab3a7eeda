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

// A sleep as the Windows programs' Sleep(ms) behaves with a 1 ms timer
// period: at least `ms`, ending on the next whole millisecond of the
// monotonic clock after that (so ms..ms+1). The exchange passes' 1 ms
// sleeps use it: every sleeping pass wakes on the same tick, and a pass
// runs about every 1.5 ms instead of every 1.1 ms.
void SleepTicks(uint32_t ms);

// Absolute CLOCK_MONOTONIC time `ms` milliseconds from now, for timed waits
// that take a deadline (pthread_mutex_clocklock, sem_clockwait).
timespec MonotonicDeadlineAfter(uint32_t ms);

inline uint32_t TicksSince(uint32_t then) { return TickCount() - then; }

}  // namespace plat
