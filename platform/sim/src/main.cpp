// Stand-in for the flight simulator program ("Prepar3D").
//
//   Prepar3D [--socket PATH] [--control PATH] [--module PATH]... [--not-running]
//            [--end-delay MS] [-v]
//
// Settings (README): FTD_SIM_SOCKET, FTD_SIM_CONTROL_SOCKET, FTD_SIM_ADDONS,
// FTD_SIM_MODULES, FTD_SIM_FRAME_RATE, FTD_SIM_RECORD. Modules load in this order: the add-on list, then
// FTD_SIM_MODULES, then --module.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "addons.h"
#include "platform/process.h"
#include "programs/record.h"
#include "simulator.h"
#include "wire.h"

namespace simstandin {
extern std::atomic<bool> gTerminate;
}

namespace {

// Sets the flag and nothing more, as little else is allowed in a signal handler; the frame loop in
// Run acts on it.
void OnSignal(int) { simstandin::gTerminate = true; }

// A simulator already answers on this path.
bool InUse(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof(addr.sun_path)) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Only a connection that succeeds counts. A socket file left over from an ended run refuses it,
  // so it does not stop a new start.
  bool used = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  if (fd >= 0) ::close(fd);
  return used;
}

// With FTD_SIM_RECORD set, the record of this run in the file it names, in
// the stand-in programs' form: its start, the simulators of this system that
// were still running then ("alongside", their ids) and its end ("ended",
// the exit code).
const char* RecordFile() { return std::getenv("FTD_SIM_RECORD"); }

// Writes nothing when the setting is missing or empty. The ids are joined by commas, as in
// "812,977", and the second line is left out when no other simulator was found.
void RecordStart(int argc, char** argv) {
  if (RecordFile() == nullptr || *RecordFile() == '\0') return;
  const ftdprog::ProgramStart start = ftdprog::ThisStart(argc, argv);
  ftdprog::AppendRecordLineTo(RecordFile(), ftdprog::FormatStart(start));
  std::string others;
  for (uint32_t pid : plat::FindProcessesByName(plat::PathFileName(start.exe))) {
    others += (others.empty() ? "" : ",") + std::to_string(pid);
  }
  if (!others.empty()) {
    ftdprog::AppendRecordLineTo(RecordFile(), ftdprog::FormatEvent({"alongside", start.pid, others}));
  }
}

// Returns the code it was given, so every way out of main can record and exit in one expression.
int RecordEnd(int rc) {
  ftdprog::AppendRecordLineTo(RecordFile(), ftdprog::FormatEvent({"ended", ::getpid(), std::to_string(rc)}));
  return rc;
}

// Creates each directory above the path in turn. For /run/ftd/sim.sock it makes /run (i = 4), then
// /run/ftd (i = 8). Failures are ignored, the usual one being that the directory exists; a real
// one shows when the socket is opened. A bare file name has no parent and is left alone.
void MakeParent(const std::string& path) {
  std::string dir = path.substr(0, path.rfind('/'));
  if (dir.empty() || dir == path) return;
  std::string part;
  for (size_t i = 1; i <= dir.size(); ++i) {
    if (i == dir.size() || dir[i] == '/') ::mkdir(dir.substr(0, i).c_str(), 0700);
  }
}

}  // namespace

int main(int argc, char** argv) {
  RecordStart(argc, argv);
  simstandin::Options opt;
  opt.simSocket = simwire::SimSocketPath();
  opt.controlSocket = simwire::ControlSocketPath();
  std::string simDir = ".";
  {
    char exe[4096];
    // readlink adds no terminating zero, so the string is built from the returned length. If it
    // fails, the current directory serves as the simulator's.
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
      std::string p(exe, static_cast<size_t>(n));
      simDir = p.substr(0, p.rfind('/'));
    }
  }
  std::string addons = simDir + "/dll.xml";
  if (const char* a = std::getenv("FTD_SIM_ADDONS"); a && *a) addons = a;
  opt.modules = simstandin::ReadAddonModules(addons, simDir);
  if (const char* m = std::getenv("FTD_SIM_MODULES"); m && *m) {
    std::string all = m;
    size_t start = 0;
    // Splits at colons and skips empty pieces: "a.so::b.so" gives two modules. The last piece sets
    // start past the end of the text, which ends the loop.
    while (start <= all.size()) {
      size_t end = all.find(':', start);
      if (end == std::string::npos) end = all.size();
      if (end > start) opt.modules.push_back(all.substr(start, end - start));
      start = end + 1;
    }
  }
  if (const char* r = std::getenv("FTD_SIM_FRAME_RATE"); r && *r) {
    char* end = nullptr;
    const long rate = std::strtol(r, &end, 10);
    // The whole text must be a number, so "60x" is refused. The lower limit also keeps Run from
    // dividing by zero when it works out the frame time.
    if (*end == '\0' && rate >= 1 && rate <= 240) {
      opt.frameRate = static_cast<uint32_t>(rate);
    } else {
      std::fprintf(stderr, "FTD_SIM_FRAME_RATE \"%s\" is not 1-240 frames a second: 30 are used\n", r);
    }
  }
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the argument after the current one and moves i on, so that the loop does not read the
    // value as an option. A missing value ends the program with code 2.
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", a.c_str());
        std::exit(RecordEnd(2));
      }
      return argv[++i];
    };
    if (a == "--socket") opt.simSocket = next();
    else if (a == "--control") opt.controlSocket = next();
    else if (a == "--module") opt.modules.push_back(next());
    else if (a == "--not-running") opt.startRunning = false;
    else if (a == "--end-delay") {
      const std::string ms = next();
      char* end = nullptr;
      const unsigned long v = std::strtoul(ms.c_str(), &end, 10);
      // A negative text such as "-1" wraps to a huge unsigned value and fails the upper limit.
      if (ms.empty() || *end != '\0' || v > 600000) {
        std::fprintf(stderr, "--end-delay \"%s\" is not 0-600000 milliseconds\n", ms.c_str());
        return RecordEnd(2);
      }
      opt.endDelayMs = static_cast<uint32_t>(v);
    }
    else if (a == "-v") opt.verbose = true;
    // Anything else is a simulator command-line parameter we do not use.
  }
  MakeParent(opt.simSocket);
  MakeParent(opt.controlSocket);
  // Must come before Run, which deletes whatever socket file is at the path before it binds and
  // would cut a running simulator off from its controllers.
  if (InUse(opt.controlSocket)) {
    std::fprintf(stderr, "A simulator already runs on %s\n", opt.controlSocket.c_str());
    return RecordEnd(1);
  }
  // Writing to a peer that has gone then returns an error instead of ending the process.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGINT, OnSignal);
  // Line buffering makes each message appear at once, even when the output goes to a file or pipe.
  setvbuf(stdout, nullptr, _IOLBF, 0);
  std::printf("Simulator stand-in: clients on %s, control on %s\n", opt.simSocket.c_str(),
              opt.controlSocket.c_str());
  simstandin::Simulator sim(opt);
  int rc = sim.Run();
  std::printf("Simulator stand-in ended\n");
  return RecordEnd(rc);
}
