// A stand-in program for the process tests. Copies of it run under names
// unique to one test run.
//   (no arguments)            sleep until killed
//   --exit                    end at once
//   --record FILE [ARG ...]   write the working folder and every argument,
//                             one per line, to FILE, then sleep until killed
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--exit") == 0) return 0;
  if (argc >= 3 && std::strcmp(argv[1], "--record") == 0) {
    std::string file = argv[2];
    std::string tmp = file + ".part";
    if (FILE* f = std::fopen(tmp.c_str(), "wbe")) {
      char cwd[4096];
      std::fprintf(f, "%s\n", getcwd(cwd, sizeof cwd) ? cwd : "?");
      for (int i = 3; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
      std::fclose(f);
      std::rename(tmp.c_str(), file.c_str());
    }
  }
  for (;;) pause();
}
