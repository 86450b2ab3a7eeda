/*
 * Finds the flight plan folder, joins a checked file name to it and writes the plan; `path` is set
 * only when the name is accepted.
 */
#include "hostnet/flight_plan.h"

#include <cstdlib>
#include <string_view>

#include "platform/textfile.h"

namespace hostnet {

std::string FlightPlanFolder() {
  const char* folder = std::getenv("FTD_FLIGHT_PLAN_DIR");
  return (folder != nullptr && *folder != '\0') ? std::string(folder) : std::string(".");
}

bool FlightPlanPath(const std::string& folder, const std::string& name, std::string& path) {
  if (name.empty() || name == "." || name.find("..") != std::string::npos) return false;
  // The explicit length 3 keeps the zero byte in the set; a plain literal would end before it.
  if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) return false;
  std::string joined = folder.empty() ? std::string(".") : folder;
  if (joined.back() != '/') joined += '/';
  path = joined + name;
  return true;
}

int WriteFlightPlanFile(const uint8_t* data, uint32_t length, const std::string& path) {
  if (data == nullptr || length == 0) return 87;
  const std::string_view bytes(reinterpret_cast<const char*>(data), length);
  // Replaces the file atomically, so a reader never meets half a plan.
  return plat::WriteFileAtomic(path, bytes) ? 0 : 110;
}

}  // namespace hostnet
