/*
 * Installs one handler for SIGTERM and SIGINT, with SA_RESTART so that many interrupted system
 * calls resume.
 */
#include "platform/stop_signals.h"

#include <signal.h>

namespace plat {

void OnStopSignals(void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}

}  // namespace plat
