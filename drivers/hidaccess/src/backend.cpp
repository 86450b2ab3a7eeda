/*
 * Chooses the backend that device calls go through: an override wins while set, otherwise the
 * environment is read once, on first use, and that choice stays for the process.
 */
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "hidaccess/backend.h"

namespace hidaccess {

namespace {

std::atomic<Backend*> g_override{nullptr};

}  // namespace

Backend& ActiveBackend() {
  if (Backend* chosen = g_override.load()) return *chosen;
  static const std::unique_ptr<Backend> backend = [] {
    const char* name = std::getenv("FTD_HID_BACKEND");
    return name && std::strcmp(name, "hub") == 0 ? MakeHubBackend() : MakeHidrawBackend();
  }();
  return *backend;
}

void SetActiveBackend(Backend* backend) { g_override.store(backend); }

}  // namespace hidaccess
