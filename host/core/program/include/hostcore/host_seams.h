// Where the host program binds parts that come with their own libraries:
// the network service, and the control-loading thread over the CAN driver
// and the simulator link.
#pragma once

#include <cstdint>

namespace hostcore {

// Starts the host's network service on `port` (the host globals' port when
// 0): binds the simulator link, the report publisher and the allow-list of
// "cfg.ini", then starts the server. 0, or an error code (the host prints
// "Network initialization failed! Error code:%d.\n" and goes on). A program
// built without the network service answers 1062 (server not started).
// Part of the host program, not of the hostcore library.
int StartHostNetService(uint16_t port);
// Closes the network service (orderly stop: before the host's objects go).
void StopHostNetService();

// The control-loading thread of the host program: ElecLoadThread over the
// host's quit flag and aircraft model byte, the CAN driver's control-loading
// commands and the simulator link's records and autopilot write. Part of the
// host program, not of the hostcore library.
void HostElecLoadThread();

}  // namespace hostcore
