// Stand-in for an outside program the system starts by name (the G1000
// programs, the display program, the firmware update tool, the USB host
// variant, ...). It appends one line saying how it was started to the file
// that FTD_PROGRAM_RECORD names (nothing when it is unset) and then runs until
// it is ended.
//
// The line is tab-separated: "start", process id, the name it was started
// under, its executable's path, its working folder, then each argument.
// Tabs, line ends and backslashes inside a field are written as \t, \n, \r
// and \\, so a line always reads back into the same fields.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "programs/record.h"

namespace {

std::string ReadLink(const char* path) {
  char buf[PATH_MAX];
  const ssize_t n = readlink(path, buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

std::string CurrentFolder() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) != nullptr ? std::string(buf) : std::string();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string exe = ReadLink("/proc/self/exe");
  std::string name = argc > 0 ? argv[0] : exe;
  if (const auto slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);

  ftdprog::ProgramStart start;
  start.pid = getpid();
  start.name = name;
  start.exe = exe;
  start.folder = CurrentFolder();
  for (int i = 1; i < argc; ++i) start.args.emplace_back(argv[i]);

  if (const char* path = std::getenv("FTD_PROGRAM_RECORD"); path != nullptr && *path != '\0') {
    // One write with O_APPEND, so lines of programs starting together never mix.
    const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
      const std::string line = ftdprog::FormatStart(start);
      ssize_t done = 0;
      while (done < static_cast<ssize_t>(line.size())) {
        const ssize_t n = write(fd, line.data() + done, line.size() - static_cast<size_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
      }
      close(fd);
    }
  }
  for (;;) pause();
}
