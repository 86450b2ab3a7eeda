/*
 * Gives hostnet access to the shared state that hostcore holds.
 */
#include "hostnet/host_shared.h"

namespace hostnet {

HostShared& HostSharedState() { return hostcore::Host(); }

}  // namespace hostnet
