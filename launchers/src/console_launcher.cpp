/*
 * The launcher asks the kernel for its own executable through /proc/self/exe, cuts that path after
 * its last slash and appends the console's name, so the current working folder plays no part in
 * finding the console.
 */
#include "launchers/console_launcher.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/process_functions.h"

namespace dravnik {

namespace {
constexpr int kShowNormal = 1;
}

std::string LauncherFolder(std::string_view exePath) {
  const size_t slash = exePath.rfind('/');
  // The slash is kept, so "/Dravnik" gives "/", which stays distinct from the empty result for a
  // bare "Dravnik".
  return slash == std::string_view::npos ? std::string() : std::string(exePath.substr(0, slash + 1));
}

int StartConsoleBeside(const std::string& exePath, std::ostream& err) {
  const std::string folder = LauncherFolder(exePath);
  if (folder.empty()) {
    err << "Dravnik: no folder in the launcher's path \"" << exePath << "\"\n";
    return 1;
  }
  const std::string console = folder + kConsoleProgram;
  const int rc = procfuncs::RunProcessA(console.c_str(), nullptr, procfuncs::kRunAlways, kShowNormal);
  if (rc != 0) {
    err << "Dravnik: cannot start \"" << console << "\" (error " << rc << ")\n";
    return 1;
  }
  return 0;
}

int StartConsole(std::ostream& err) {
  char buf[PATH_MAX];
  // readlink writes no terminating null, hence the string below is built from the length n.
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) {
    const int error = errno;
    err << "Dravnik: cannot read the launcher's own path: " << std::strerror(error) << "\n";
    return 1;
  }
  return StartConsoleBeside(std::string(buf, static_cast<size_t>(n)), err);
}

}  // namespace dravnik
