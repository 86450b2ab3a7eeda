/*
 * Carries out power and display requests by running a command line taken from an environment
 * variable. Each request function picks the variable and a label for the messages;
 * RunSettingCommand splits the value, starts the program without a shell and blocks until it ends.
 * When the variable is unset or empty, that is reported and nothing is run.
 */
#include "platform/power.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace plat {

// Splits on whitespace outside quotes; adjacent pieces join, so a'b c'd gives the single argument
// "ab cd". On false, args may already hold the arguments before the unclosed quote.
bool SplitPowerCommand(const std::string& command, std::vector<std::string>& args) {
  args.clear();
  std::string cur;
  bool inArg = false;
  for (size_t i = 0; i < command.size(); ++i) {
    char c = command[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      if (inArg) args.push_back(std::move(cur));
      cur.clear();
      inArg = false;
    } else if (c == '\'') {
      size_t end = command.find('\'', i + 1);
      if (end == std::string::npos) return false;
      cur.append(command, i + 1, end - i - 1);
      i = end;
      // Set even when nothing stands between the quotes, so '' yields an empty argument.
      inArg = true;
    } else if (c == '"') {
      size_t j = i + 1;
      for (; j < command.size() && command[j] != '"'; ++j) {
        // Inside double quotes a backslash escapes only a double quote or another backslash;
        // before other characters it is kept.
        if (command[j] == '\\' && j + 1 < command.size() && (command[j + 1] == '"' || command[j + 1] == '\\')) ++j;
        cur += command[j];
      }
      if (j >= command.size()) return false;
      i = j;
      inArg = true;
    } else {
      cur += c;
      inArg = true;
    }
  }
  if (inArg) args.push_back(std::move(cur));
  return true;
}

PowerResult RunSettingCommand(const char* setting, const char* what) {
  const char* command = std::getenv(setting);
  if (!command || !*command) {
    std::fprintf(stderr, "%s requested: %s is not set, nothing done\n", what, setting);
    return PowerResult::NotConfigured;
  }
  std::vector<std::string> args;
  // A value of blanks alone splits without error but gives no arguments, so it ends here too.
  if (!SplitPowerCommand(command, args) || args.empty()) {
    std::fprintf(stderr, "%s requested: %s cannot be split into arguments\n", what, setting);
    return PowerResult::Failed;
  }
  std::vector<char*> argv;
  // These pointers lead into the strings of args, which must stay unchanged while argv is in use.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    std::fprintf(stderr, "%s requested: cannot start %s: %s\n", what, argv[0], std::strerror(rc));
    return PowerResult::Failed;
  }
  std::fprintf(stderr, "%s requested: running %s\n", what, command);
  int status = 0;
  pid_t w;
  do {
    w = waitpid(pid, &status, 0);
  } while (w < 0 && errno == EINTR);
  if (w < 0) return PowerResult::Done;  // reaped elsewhere; it was started
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return PowerResult::Done;
  std::fprintf(stderr, "%s requested: %s failed (status %d)\n", what, argv[0], status);
  return PowerResult::Failed;
}

PowerResult RequestPower(PowerAction action) {
  const bool off = action == PowerAction::PowerOff;
  return RunSettingCommand(off ? "FTD_POWER_OFF_COMMAND" : "FTD_RESTART_COMMAND", off ? "power off" : "restart");
}

PowerResult RequestDisplayNeverOff() {
  return RunSettingCommand("FTD_DISPLAY_ON_COMMAND", "display never off");
}

}  // namespace plat
