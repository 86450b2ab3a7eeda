// Stand-in for the gauges link library: StartDialcrestN starts the program
// "DialcrestN" from the library's own folder and returns 1 (0 when it cannot
// be started); StopDialcrestN ends the program it started, by process id.
#include <dlfcn.h>

#include <cstdint>
#include <mutex>
#include <string>

#include "dialcrest_log.h"
#include "platform/export.h"
#include "platform/process.h"

namespace {

std::mutex g_lock;
uint32_t g_pids[2] = {0, 0};

std::string OwnFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&OwnFolder), &info) == 0 || info.dli_fname == nullptr) return ".";
  const std::string folder = plat::PathFolder(info.dli_fname);
  return folder.empty() ? "." : folder;
}

int Start(int index) {
  std::lock_guard<std::mutex> hold(g_lock);
  const std::string name = "Dialcrest" + std::to_string(index + 1);
  dialcrest::Log("Start" + name);
  if (g_pids[index] != 0) return 1;
  uint32_t pid = 0;
  if (plat::RunProgram(OwnFolder() + "/" + name + ".exe", "", &pid) != 0) return 0;
  g_pids[index] = pid;
  return 1;
}

int Stop(int index) {
  std::lock_guard<std::mutex> hold(g_lock);
  dialcrest::Log("StopDialcrest" + std::to_string(index + 1));
  if (g_pids[index] != 0) plat::EndProcess(g_pids[index]);
  g_pids[index] = 0;
  return 1;
}

}  // namespace

FTD_API int StartDialcrest1() { return Start(0); }
FTD_API int StartDialcrest2() { return Start(1); }
FTD_API int StopDialcrest1() { return Stop(0); }
FTD_API int StopDialcrest2() { return Stop(1); }
