// The client-library calls a recording fake saw, as the window tests compare
// them: "Call " dropped, the refresh pass's ELT/Hobbs queries left out.
#pragma once
#include <string>
#include <vector>

#include "skelvar/testing/fake_host_client.h"
#include "skelvar/testing/fakes.h"

namespace instruments::testing {

inline std::vector<std::string> LibraryCalls(const skelvar::testing::FakeHostClient& client) {
  std::vector<std::string> out;
  for (const std::string& c : client.Calls()) {
    if (c.rfind("Call ", 0) != 0 || c == "Call HLMK_GetEltHobbsDevice") continue;
    out.push_back(c.substr(5));
  }
  return out;
}

}  // namespace instruments::testing
