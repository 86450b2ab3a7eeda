/*
 * Reads the host's settings from its ini file and writes single values back. Loading and saving go
 * through IniFile; a failed load sends a fixed message to `log`, and the full file name with the
 * reason to `err`. FindPrepar3dCandidates supplies the simulator paths that ReadHostSettings falls
 * back on when Path is empty. ReadHostSettings takes ConfigFileLock() itself, while the saving
 * functions lock the mutex they are given, so writers exclude each other only when they are passed
 * that same mutex.
 */
#include "hostcore/host_config.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "common/ini_file.h"
#include "platform/registry.h"

namespace hostcore {
namespace {

// "Com Read　failed!\n": the blank is the ideographic space, written as its
// GBK bytes like the INI class's own messages.
constexpr const char kMsgComReadFailed[] = "Com Read\xA1\xA1" "failed!\n";

constexpr const char* kSectionCom = "Com";
constexpr const char* kSectionPrepar3d = "Prepar3D";
constexpr const char* kSectionConsole = "Console";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A token read as the C run-time's atoi does (leading white space, sign,
// digits), with out-of-range numbers stopped at the int limits.
int TokenToInt(const std::string& token) {
  // Stopping at the limits keeps a huge number from wrapping into a small one: with a 64-bit long,
  // 4294967297 cast straight to int would become 1, here it becomes INT_MAX. A token without
  // digits gives 0.
  errno = 0;
  long v = std::strtol(token.c_str(), nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// Each token takes one slot even when it is refused: an out-of-range number is stored as 0, so the
// presets after it keep their positions. Surplus tokens are ignored, and slots without a token
// keep their old value.
void FillPresets(const std::string& text, ComPresetList& list) {
  std::size_t slot = 0;
  std::size_t i = 0;
  while (slot < list.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i >= text.size()) break;
    std::size_t end = i;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    const int v = TokenToInt(text.substr(i, end - i));
    list[slot++] = (v >= kComPresetMin && v <= kComPresetMax) ? static_cast<uint16_t>(v) : 0;
    i = end;
  }
}

// Writes zeros too, because FillPresets goes by position. The blank after the last number does no
// harm, as the reader skips blanks.
std::string PresetText(const ComPresetList& list) {
  std::string text;
  for (uint16_t v : list) {
    text += std::to_string(v);
    text += ' ';
  }
  return text;
}

bool EqualsTrue(const std::string& value) { return strcasecmp(value.c_str(), "TRUE") == 0; }

// Writes the text as data, not as a format string, so a '%' in a path is printed unchanged.
void Print(std::FILE* log, const std::string& text) {
  if (!log) return;
  std::fwrite(text.data(), 1, text.size(), log);
  std::fflush(log);
}

// The file as the operator finds it: relative names with the working folder.
std::string FullName(const std::string& file) {
  if (!file.empty() && file.front() == '/') return file;
  char cwd[PATH_MAX];
  // If the working folder cannot be found, the message still goes out with the name as given.
  if (getcwd(cwd, sizeof cwd) == nullptr) return file;
  return std::string(cwd) + "/" + file;
}

void Complain(std::FILE* err, const std::string& file, const std::string& reason) {
  if (!err) return;
  std::fprintf(err, "%s: %s\n", FullName(file).c_str(), reason.c_str());
  std::fflush(err);
}

// Why the port setting was refused.
std::string PortProblem(const IniFile& ini) {
  // Looks the key up again as text, to tell a missing key from an unusable value and to quote what
  // was written.
  int found = -1;
  const std::string text = ini.GetValue(kSectionPrepar3d, "Port", &found);
  if (found != 0) return "no [Prepar3D] Port key";
  return "[Prepar3D] Port \"" + text + "\" is not a port number (1-65535)";
}

}  // namespace

// Meant to be called after IniFile::Load has failed: it opens the file again and rules out causes
// one by one. A file that opens and can be read, even an empty one, leaves only the section header
// as the answer, so a good file would get that text too.
std::string ConfigLoadProblem(const std::string& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::string("cannot be read: ") + std::strerror(errno);
  struct stat st {};
  std::string problem;
  if (::fstat(fd, &st) != 0) {
    // The folder test is needed because opening a folder read-only succeeds on POSIX systems. The
    // error texts are built before close, which may change errno.
    problem = std::string("cannot be read: ") + std::strerror(errno);
  } else if (S_ISDIR(st.st_mode)) {
    problem = "cannot be read: it is a folder";
  } else {
    char byte;
    if (::read(fd, &byte, 1) < 0) {
      problem = std::string("cannot be read: ") + std::strerror(errno);
    } else {
      problem = "broken section header (no closing bracket, or a section given twice)";
    }
  }
  ::close(fd);
  return problem;
}

// Keeps the result within 1 to 100, so the cast cannot lose anything: 0 becomes 1 and 250 becomes
// 100.
uint8_t LimitPercent(int value) {
  if (value < 1) return 1;
  if (value > 100) return 100;
  return static_cast<uint8_t>(value);
}

bool LoadComPresets(ComPresetLists& lists, const std::string& file, std::FILE* log, std::FILE* err) {
  IniFile ini;
  // On a failed load the lists stay untouched.
  if (ini.Load(file) != 0) {
    Print(log, kMsgComReadFailed);
    Complain(err, file, ConfigLoadProblem(file));
    return false;
  }
  FillPresets(ini.GetValue(kSectionCom, "Com1"), lists.com1);
  FillPresets(ini.GetValue(kSectionCom, "Com2"), lists.com2);
  return true;
}

// Made on the first call, which C++ guarantees to be thread-safe. The mutex is not recursive: a
// thread that holds it must not call ReadHostSettings.
std::mutex& ConfigFileLock() {
  static std::mutex lock;
  return lock;
}

// The lock covers load, change and save together; otherwise two writers could load the same text
// and the later save would drop the earlier one's change. `change` runs with the lock held, so it
// must not take it again, and returning false leaves the file unwritten.
bool EditConfigFile(const std::string& file, std::mutex& fileLock, const std::function<bool(IniFile&)>& change) {
  std::lock_guard<std::mutex> hold(fileLock);
  IniFile ini;
  if (ini.Load(file) != 0) return false;
  if (!change(ini)) return false;
  return ini.Save(file) == 0;
}

bool SaveComPresets(const ComPresetLists& lists, std::recursive_mutex& stateLock, std::mutex& fileLock,
                    const std::string& file) {
  return EditConfigFile(file, fileLock, [&](IniFile& ini) {
    ComPresetLists now;
    {
      // The state lock is taken inside the file lock and only for the copy, so no disk work holds
      // it. A caller that already holds `stateLock` reverses this order and can deadlock with
      // another save.
      std::lock_guard<std::recursive_mutex> hold(stateLock);
      now = lists;
    }
    ini.SetValue(kSectionCom, "Com1", PresetText(now.com1), "");
    ini.SetValue(kSectionCom, "Com2", PresetText(now.com2), "");
    return true;
  });
}

Prepar3dCandidates FindPrepar3dCandidates(const plat::RegistryStore& registry) {
  // The value is read into a buffer of 260 bytes, its NUL included.
  constexpr std::size_t kMaxSetupPath = 259;
  auto candidate = [&](const char* key) {
    const std::optional<std::string> setup =
        registry.GetString(plat::RegRoot::LocalMachine, key, "SetupPath");
    // The limit is on the value before the program name is added: 259 characters pass, 260 count
    // as not found. The value is joined as it stands, without adding a separator.
    if (!setup || setup->size() > kMaxSetupPath) return std::string();
    return *setup + "Prepar3D.exe";
  };
  Prepar3dCandidates c;
  c.v2 = candidate("Software\\Lockheed Martin\\Prepar3D v2");
  c.v3 = candidate("Software\\Lockheed Martin\\Prepar3D v3");
  return c;
}

// Stores the value as given; the limit of 1 to 100 is applied by ReadHostSettings when it is read.
bool SaveConsolePercent(const std::string& key, int value, std::mutex& fileLock, const std::string& file) {
  return EditConfigFile(file, fileLock, [&](IniFile& ini) {
    ini.SetValue(kSectionConsole, key, std::to_string(value), "");
    return true;
  });
}

ConfigReadResult ReadHostSettings(HostSettings& settings, const Prepar3dCandidates& candidates,
                                  const std::string& file, std::FILE* log, std::FILE* err) {
  // It may write the Path back: a writer like the others.
  std::lock_guard<std::mutex> writing(ConfigFileLock());
  IniFile ini;
  if (ini.Load(file) != 0) {
    Print(log, "Can not open cfg.ini file!\n");
    Complain(err, file, ConfigLoadProblem(file));
    return ConfigReadResult::CannotOpen;
  }

  struct PercentKey {
    const char* key;
    uint8_t* target;
  };
  const PercentKey percents[] = {
      {"AileronTrimPercent", &settings.aileronTrimPercent},
      {"RudderTrimPercent", &settings.rudderTrimPercent},
      {"RudderValuePercent", &settings.rudderValuePercent},
  };
  for (const PercentKey& p : percents) {
    int found = -1;
    const int v = ini.GetIntValue(kSectionConsole, p.key, &found);
    // A missing key leaves the value the caller had set. These percentages are stored before the
    // port is checked, so they are changed even when the result is BadPort.
    if (found == 0) *p.target = LimitPercent(v);
  }

  int found = -1;
  const int port = ini.GetIntValue(kSectionPrepar3d, "Port", &found);
  if (found != 0 || port < 1 || port > 65535) {
    Print(log, "Port configuration is not correct!\n");
    Complain(err, file, PortProblem(ini));
    return ConfigReadResult::BadPort;
  }
  settings.port = static_cast<uint16_t>(port);

  std::string path;
  std::string comment;
  if (ini.GetValue(kSectionPrepar3d, "Path", &path, &comment) != 0) {
    // Without a Path key nothing else of [Prepar3D] is taken.
    return ConfigReadResult::Ok;
  }
  // An empty Path is filled from the candidates, v3 before v2, and written to the file so that the
  // next start can read it directly.
  if (path.empty()) {
    if (!candidates.v3.empty()) {
      path = candidates.v3;
      Print(log, "Find the P3D V3 path:" + path + "\n");
    } else if (!candidates.v2.empty()) {
      path = candidates.v2;
      Print(log, "Find the P3D V2 path:" + path + "\n");
    } else {
      Print(log, "Not find the P3D path:\n");
    }
    ini.SetValue(kSectionPrepar3d, "Path", path, "");
    // Saved directly rather than through EditConfigFile, which would wait forever if handed the
    // lock this function already holds.
    ini.Save(file);
  }
  settings.path = path;
  settings.param = ini.GetValue(kSectionPrepar3d, "Param");
  int has = -1;
  const std::string autoRun = ini.GetValue(kSectionPrepar3d, "AutoRun", &has);
  // Only the word TRUE, in either case, switches the option on; a missing key or a value such as
  // "1" means off.
  settings.autoRun = has == 0 && EqualsTrue(autoRun);
  const std::string elec = ini.GetValue(kSectionPrepar3d, "UseElecModel", &has);
  settings.useElecModel = (has == 0 && EqualsTrue(elec)) ? 1 : 0;
  return ConfigReadResult::Ok;
}

}  // namespace hostcore
