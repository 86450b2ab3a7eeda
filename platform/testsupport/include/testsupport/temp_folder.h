// A test's private folders lie in the temporary folder the run was given
// (TMPDIR, else /tmp), so a test run leaves nothing outside it.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace ftdtest {

// The mkdtemp() template for `name` (ending in "XXXXXX") in the temporary
// folder.
inline std::string TempTemplate(std::string_view name) {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  return (base / std::string(name)).string();
}

// A fresh folder `prefix` + six random characters in the temporary folder;
// "" when it cannot be made.
inline std::string MakeTempFolder(std::string_view prefix) {
  std::string path = TempTemplate(prefix);
  path.append(6, 'X');
  return ::mkdtemp(path.data()) != nullptr ? path : std::string();
}

}  // namespace ftdtest
