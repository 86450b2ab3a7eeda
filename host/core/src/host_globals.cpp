/*
 * Holds the host's one globals object, built on first use.
 */
#include "hostcore/host_globals.h"

namespace hostcore {

HostGlobals& Host() {
  static HostGlobals globals;
  return globals;
}

}  // namespace hostcore
