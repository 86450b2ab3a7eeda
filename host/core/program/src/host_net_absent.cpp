// The host program built without the network service.
#include "hostcore/host_seams.h"

namespace hostcore {

int StartHostNetService(uint16_t) { return 1062; }  // server not started

void StopHostNetService() {}

}  // namespace hostcore
