// cockpitctl: one control command to a running VirtualCockpit, for scripts.
//   cockpitctl [--control PATH] COMMAND WORDS...
// Prints the answer; exit code 0 for OK or LIST, 1 for ERR, 2 when the
// cockpit cannot be reached.
#include <cstdio>
#include <string>

#include "cockpit/control.h"

int main(int argc, char** argv) {
  std::string path = cockpit::DefaultControlPath();
  int i = 1;
  if (i + 1 < argc && std::string(argv[i]) == "--control") {
    path = argv[i + 1];
    i += 2;
  }
  std::string line;
  for (; i < argc; ++i) {
    if (!line.empty()) line += ' ';
    line += argv[i];
  }
  if (line.empty()) {
    std::fprintf(stderr, "usage: cockpitctl [--control PATH] COMMAND...\n");
    return 2;
  }
  const auto answer = cockpit::SendControl(path, line);
  if (!answer) {
    std::fprintf(stderr, "cockpitctl: no virtual cockpit at %s\n", path.c_str());
    return 2;
  }
  std::printf("%s\n", answer->c_str());
  return answer->rfind("ERR", 0) == 0 ? 1 : 0;
}
