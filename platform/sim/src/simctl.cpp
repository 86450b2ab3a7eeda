// simctl: sends one command to the stand-in simulator's control socket and
// prints the answer. Exit code 0 for OK or a list, 1 for an error answer,
// 2 when the simulator cannot be reached.
//   simctl set "PLANE ALTITUDE" feet 1500
//   simctl events
#include <cstdio>
#include <string>
#include <vector>

#include "sim_control.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: simctl COMMAND [ARGS...]\n");
    return 2;
  }
  std::string line;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (!line.empty()) line += ' ';
    if (a.empty() || a.find(' ') != std::string::npos) line += '"' + a + '"';
    else line += a;
  }
  simstandin::SimControl c;
  if (!c.Connect("", 3000)) {
    std::fprintf(stderr, "simctl: the simulator does not answer\n");
    return 2;
  }
  std::vector<std::string> items;
  std::string first = c.Command(line, &items);
  if (first.empty()) return 2;
  std::printf("%s\n", first.c_str());
  for (const auto& i : items) std::printf("%s\n", i.c_str());
  return first.rfind("ERR", 0) == 0 ? 1 : 0;
}
