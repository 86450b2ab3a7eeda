// SIGTERM and SIGINT (a service manager, a terminal, a demo) as a request to
// stop in order: `handler` runs for either, with SA_RESTART. It must be
// async-signal-safe (store a lock-free flag that the program's loop reads).
#pragma once

namespace plat {

void OnStopSignals(void (*handler)(int));

}  // namespace plat
