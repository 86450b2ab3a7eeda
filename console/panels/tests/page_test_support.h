// What the panel page tests share: writing block words and the page
// commands the recording fake saw.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "skelvar/testing/fakes.h"

namespace panels::testing {

inline void Put16(uint8_t* block, int offset, uint16_t v) {
  block[offset] = static_cast<uint8_t>(v & 0xFF);
  block[offset + 1] = static_cast<uint8_t>(v >> 8);
}

// The page commands since the last Clear ("Call " dropped, the refresh
// pass's ELT/Hobbs queries left out).
inline std::vector<std::string> PageCommands(const skelvar::testing::FakeHostClient& client) {
  std::vector<std::string> out;
  for (const std::string& c : client.Calls()) {
    if (c.rfind("Call ", 0) != 0 || c == "Call HLMK_GetEltHobbsDevice") continue;
    out.push_back(c.substr(5));
  }
  return out;
}

}  // namespace panels::testing
