/*
 * Ties the shell to the running system: it finds the program's folder, forwards process, clock,
 * power and registry calls to the plat and procfuncs layers, and manages autostart entries as
 * .desktop files. The forwarding methods keep no state here. XdgAutostart holds the folder settled
 * in its constructor, and LinkPath derives from it the one file that setting, removing and testing
 * a link share. StoreSettings saves a record below the console folder and tells the user when that
 * fails.
 */
#include "skelvar/system.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "common/process_functions.h"
#include "platform/clock.h"
#include "platform/power.h"
#include "platform/process.h"
#include "platform/textfile.h"
#include "skelvar/settings.h"

namespace skelvar {

namespace {

// "/a//" becomes "/a", while the root "/" stays as it is.
std::string NoTrailingSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

ConsolePaths ConsolePaths::At(const std::string& folder) {
  const std::string f = NoTrailingSlash(folder);
  return ConsolePaths{f, f};
}

ConsolePaths ConsolePaths::OfThisProgram() {
  char buf[PATH_MAX];
  // readlink adds no terminating null, so the string is built from the returned length. A failure
  // or an empty result falls back to ".".
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  const std::string exe = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string(".");
  return At(plat::PathFolder(exe));
}

std::vector<uint32_t> SystemProcesses::FindByName(const std::string& name) {
  return plat::FindProcessesByName(name, 256);
}

void SystemProcesses::EndByName(const std::string& name) { plat::EndProcessesByName(name); }

int SystemProcesses::Start(const std::string& path) {
  return procfuncs::RunProcessA(path.c_str(), nullptr, procfuncs::kRunAlways, 1);
}

int SystemProcesses::StartUnlessRunning(const std::string& path) {
  return procfuncs::RunProcessA(path.c_str(), nullptr, procfuncs::kRunUnlessRunning, 1);
}

uint32_t SystemClock::TickCount() { return plat::TickCount(); }
double SystemClock::ProcessMs() { return static_cast<double>(plat::ClockMs()); }
void SystemClock::SleepMs(uint32_t ms) { plat::SleepMs(ms); }

bool SystemPower::PowerOff() { return plat::RequestPowerOff(); }
bool SystemPower::Restart() { return plat::RequestRestart(); }

XdgAutostart::XdgAutostart(std::string folder) : folder_(std::move(folder)) {
  if (folder_.empty()) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // The variable counts just when it holds an absolute path; a relative one is passed over in
    // favour of .config under HOME.
    if (config != nullptr && *config == '/') {
      folder_ = std::string(config) + "/autostart";
    } else {
      folder_ = std::string(home != nullptr ? home : "") + "/.config/autostart";
    }
  }
}

std::string XdgAutostart::LinkPath(const std::string& name) const { return folder_ + "/" + name + ".desktop"; }

bool XdgAutostart::SetLink(const std::string& name, const std::string& program) {
  // LinkPath simply joins folder and name, so a slash in the name would put the file outside
  // folder_.
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return false;
  // The file holds one key per line, so a line break in the path would begin a further key.
  for (char c : program) {
    if (c == '\n' || c == '\r') return false;
  }
  std::error_code ec;
  // The error is not examined here: the write at the end decides the result the caller gets.
  std::filesystem::create_directories(folder_, ec);
  // Exec= quoting: the whole path in double quotes, with \ " ` $ escaped.
  std::string exec = "\"";
  for (char c : program) {
    if (c == '\\' || c == '"' || c == '`' || c == '$') exec += '\\';
    exec += c;
  }
  exec += "\"";
  // Path is the working directory the program starts in, here its own folder.
  const std::string text = "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec +
                           "\nPath=" + plat::PathFolder(program) + "\nX-GNOME-Autostart-enabled=true\n";
  return plat::WriteFileAtomic(LinkPath(name), text);
}

bool XdgAutostart::RemoveLink(const std::string& name) {
  // An entry that does not exist counts as removed, so the call can be repeated. errno is read
  // just after remove has failed, when it is meaningful.
  return std::remove(LinkPath(name).c_str()) == 0 || errno == ENOENT;
}

bool XdgAutostart::HasLink(const std::string& name) { return access(LinkPath(name).c_str(), F_OK) == 0; }

std::optional<std::string> SystemRegistry::GetString(plat::RegRoot root, const std::string& subKey,
                                                     const std::string& name) {
  return plat::RegReadString(root, subKey, name);
}

std::optional<uint32_t> SystemRegistry::GetDword(plat::RegRoot root, const std::string& subKey,
                                                 const std::string& name) {
  return plat::RegReadDword(root, subKey, name);
}

bool SystemRegistry::KeyExists(plat::RegRoot root, const std::string& subKey) {
  return plat::RegistryStore::FromSetting().KeyExists(root, subKey);
}

bool StoreSettings(const SettingsRecord& record, const ConsolePaths& paths, Confirmer& confirmer) {
  // The user has been told by the time false is returned, so the caller needs no message of its
  // own.
  if (SaveSettings(record, paths.File("Save/Data"))) return true;
  confirmer.Tell("Save failed", "error");
  return false;
}

}  // namespace skelvar
