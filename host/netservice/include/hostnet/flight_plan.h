// The flight plan file that a client's flight plan command fills, and the
// rule that keeps every flight plan file inside the flight plan folder.
//
// Setting: FTD_FLIGHT_PLAN_DIR, the flight plan folder; default: the host's
// working folder.
#pragma once

#include <cstdint>
#include <string>

namespace hostnet {

// The name the link library loads after a flight plan command ("_ptmp"),
// and the extension of the file written for it.
inline constexpr const char* kFlightPlanName = "_ptmp";
inline constexpr const char* kFlightPlanExtension = ".PLN";

std::string FlightPlanFolder();

// The path of the flight plan `name` (without extension) in `folder`. False,
// and nothing set, when the name is empty, holds a path separator ('/' or
// '\\'), a NUL or "..", or is "." - a name may never leave the folder.
bool FlightPlanPath(const std::string& folder, const std::string& name, std::string& path);

// Writes the bytes to `path` (created anew, raw bytes). 87 for null data or
// length 0; 110 when the file cannot be created or written; else 0.
int WriteFlightPlanFile(const uint8_t* data, uint32_t length, const std::string& path);

}  // namespace hostnet
