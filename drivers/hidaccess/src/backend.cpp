#include <cstdlib>
#include <cstring>

#include "hidaccess/backend.h"

namespace hidaccess {

Backend& ActiveBackend() {
  static const std::unique_ptr<Backend> backend = [] {
    const char* name = std::getenv("FTD_HID_BACKEND");
    return name && std::strcmp(name, "hub") == 0 ? MakeHubBackend() : MakeHidrawBackend();
  }();
  return *backend;
}

}  // namespace hidaccess
