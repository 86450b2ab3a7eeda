// The gauges link stand-ins record what happens to them, one line per event,
// in the file that FTD_DIALCREST_LOG names (nothing when it is unset).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace dialcrest {

inline void Log(const std::string& line) {
  const char* path = std::getenv("FTD_DIALCREST_LOG");
  if (path == nullptr || *path == '\0') return;
  if (std::FILE* f = std::fopen(path, "ae")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

}  // namespace dialcrest
