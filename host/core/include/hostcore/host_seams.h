// Where the host program binds parts that come with their own libraries:
// the network service, and the exchange threads that are not built here yet
// (the simulator reading thread, the control-loading thread, the DA42NG
// thread). Until a part lands, its seam keeps the host running without it.
#pragma once

#include <cstdint>

namespace hostcore {

// Starts the host's network service on `port`: 0, or an error code (the host
// prints "Network initialization failed! Error code:%d.\n" and goes on).
// Until the network service is linked in it answers 1062 (server not
// started).
int StartHostNetService(uint16_t port);

// Body of an exchange thread that has nothing to do yet: it runs while its
// set is the wanted one (`da42ngSet` true: while the model is the DA42NG)
// and ends on the quit flag, like the real thread does.
void IdleExchangeThread(bool da42ngSet);

}  // namespace hostcore
