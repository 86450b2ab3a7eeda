// The radio stack bound to the host: the CAN driver's setters, the link
// library's writes, the host's device blocks under HostStateLock with the
// COM preset lists and "cfg.ini", and the navaid database.
#pragma once

#include <cstdint>

#include "hostcore/radio_stack.h"

namespace hostcore {

// The host's bindings (one set per process).
RadioEnv& HostRadioEnv();

// The radio stack's private state (host globals: they survive a restart of
// the cockpit reading thread).
RadioStack& HostRadioStack();

// One radio step of the cockpit reading thread, on the host's bindings.
void HostRadioStep(uint32_t deviceCode, const RadioPass& pass, const RadioUnit& unit);

}  // namespace hostcore
