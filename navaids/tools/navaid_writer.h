// Writes navaid files ("Navaids.data") from a list of navaids: for tests,
// the benchmark and the demo data.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace navrell {

struct NavaidEntry {
  std::string ident;  // up to 7 characters
  std::string name;   // up to 39 characters
  float latitude = 0.0f;
  float longitude = 0.0f;
  int32_t frequency = 0;  // 10 kHz units
  char type = '1';        // '3', '5' and '7' are not VORs
  std::optional<uint32_t> recordIndex;  // default: the position in the list
};

// The bytes of a navaid file holding the navaids in list order. Longer
// idents and names are cut to fit their fields.
std::string BuildNavaidFile(const std::vector<NavaidEntry>& navaids);

// BuildNavaidFile written to `path` (replacing it atomically).
bool WriteNavaidFile(const std::string& path, const std::vector<NavaidEntry>& navaids);

// Parses a navaid list: one navaid per line,
//   ident,type,latitude,longitude,frequency,name
// with the frequency in 10 kHz units (11350) or in MHz with a point
// (113.50). Empty lines and lines starting with '#' are skipped. On a bad
// line returns false and names it in `error`.
bool ParseNavaidList(std::string_view text, std::vector<NavaidEntry>& out, std::string& error);

}  // namespace navrell
