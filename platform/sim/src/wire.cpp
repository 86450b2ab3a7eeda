/*
 * Works out where the two simulator sockets lie: a non-empty environment variable gives the whole
 * path, otherwise a fixed file name in the runtime folder.
 */
#include "wire.h"

#include "platform/runtime.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace simwire {

static std::string FromEnv(const char* name, const char* file) {
  if (const char* p = std::getenv(name); p && *p) return p;
  return plat::RuntimeDir() + "/" + file;
}

std::string SimSocketPath() { return FromEnv("FTD_SIM_SOCKET", "simconnect.sock"); }
std::string ControlSocketPath() { return FromEnv("FTD_SIM_CONTROL_SOCKET", "simcontrol.sock"); }

}  // namespace simwire
