/*
 * Finds, ends and starts programs by name, limited to direct children of the calling process. A
 * name search supplies the candidates and the parent id read from /proc filters them, so a program
 * of the same name with another parent is neither ended nor counted as already running.
 */
#include "skelvar/testing/own_processes.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "common/process_functions.h"
#include "platform/process.h"

namespace skelvar::testing {

namespace {

// The parent's id from /proc/<pid>/stat (the field after the state, which
// follows the last ')').
pid_t ParentOf(uint32_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The program name in parentheses may itself hold spaces or ')': for "7 (a) b) S 42" the rest is
  // " S 42" and the parent 42. A process that has just ended gives an empty text and so -1.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(stat.substr(close + 1));
  std::string state;
  long parent = -1;
  rest >> state >> parent;
  return static_cast<pid_t>(parent);
}

}  // namespace

std::vector<uint32_t> OwnChildProcesses::FindByName(const std::string& name) {
  std::vector<uint32_t> own;
  for (uint32_t pid : plat::FindProcessesByName(name, 256)) {
    if (ParentOf(pid) == getpid()) own.push_back(pid);
  }
  return own;
}

void OwnChildProcesses::EndByName(const std::string& name) {
  for (uint32_t pid : FindByName(name)) plat::EndProcess(pid);
}

int OwnChildProcesses::Start(const std::string& path) {
  return procfuncs::RunProcessA(path.c_str(), nullptr, procfuncs::kRunAlways, 1);
}

int OwnChildProcesses::StartUnlessRunning(const std::string& path) {
  if (!FindByName(plat::PathFileName(path)).empty()) return 0;
  return Start(path);
}

}  // namespace skelvar::testing
