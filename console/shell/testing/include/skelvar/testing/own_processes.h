// Processes limited to the children of the calling process: a test that
// starts and ends programs by name finds and ends only the ones it started
// itself, never another test's or the machine's.
#pragma once
#include "skelvar/system.h"

namespace skelvar::testing {

class OwnChildProcesses final : public Processes {
 public:
  std::vector<uint32_t> FindByName(const std::string& name) override;
  void EndByName(const std::string& name) override;
  int Start(const std::string& path) override;
  int StartUnlessRunning(const std::string& path) override;
};

}  // namespace skelvar::testing
