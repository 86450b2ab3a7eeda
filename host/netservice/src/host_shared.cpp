#include "hostnet/host_shared.h"

namespace hostnet {

uint8_t* HostShared::BezelBytes(int unit) {
  switch (unit) {
    case 0: return reinterpret_cast<uint8_t*>(&pfd);
    case 1: return reinterpret_cast<uint8_t*>(&mfd);
    case 2: return reinterpret_cast<uint8_t*>(&audio);
    default: return nullptr;
  }
}

HostShared& HostSharedState() {
  static HostShared shared;
  return shared;
}

}  // namespace hostnet
