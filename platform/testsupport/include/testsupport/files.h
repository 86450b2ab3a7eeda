// Reading what a test's program wrote.
#pragma once
#include <string>
#include <string_view>

#include "platform/textfile.h"

namespace ftdtest {

// A whole file's bytes; `missing` when it cannot be read.
inline std::string ReadFile(const std::string& path, std::string_view missing = {}) {
  std::string text;
  return plat::ReadWholeFile(path, text) ? text : std::string(missing);
}

}  // namespace ftdtest
