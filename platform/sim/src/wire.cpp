#include "wire.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace simwire {

std::string RuntimeDir() {
  if (const char* d = std::getenv("FTD_RUNTIME_DIR"); d && *d) return d;
  if (const char* x = std::getenv("XDG_RUNTIME_DIR"); x && *x) return std::string(x) + "/ftd";
  return "/tmp/ftd-" + std::to_string(getuid());
}

static std::string FromEnv(const char* name, const char* file) {
  if (const char* p = std::getenv(name); p && *p) return p;
  return RuntimeDir() + "/" + file;
}

std::string SimSocketPath() { return FromEnv("FTD_SIM_SOCKET", "simconnect.sock"); }
std::string ControlSocketPath() { return FromEnv("FTD_SIM_CONTROL_SOCKET", "simcontrol.sock"); }

}  // namespace simwire
