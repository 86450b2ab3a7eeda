/*
 * Reads and checks the bridge's own settings, finds the installed G1000 programs, and prepares
 * their configuration. The Read functions return 0 or -1 and leave the judgement of a value to
 * separate checks such as HostIpValid. AutoConfigureG1000 opens the configuration of both editions
 * and passes the raw text through EditIniText, which changes the wanted keys and keeps the other
 * lines. CopyJoystickMap puts the joystick map next to the program that will run.
 */
#include "bridge/bridge_config.h"

#include <arpa/inet.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "platform/folders.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/textfile.h"

namespace bridge {

namespace {

constexpr const char* kStudentKey = "Software\\Flight1 Aviation Technologies\\G1000 Student";
constexpr const char* kStudentProKey = "Software\\Flight1 Aviation Technologies\\G1000 Student Pro";
constexpr const char* kJoystickMap = "F1G1000_JOYSTICKMAP.ini";

std::string Trimmed(std::string s) {
  IniFile::Trim(s);
  return s;
}

// Returns an empty string when the registry has no usable folder, which ChooseFlight1Program takes
// as not installed. Adds the slash only if needed: "/opt/g" gives "/opt/g/G1000.exe". Whether the
// program file exists is not checked.
std::string InstalledProgram(const char* key, const char* program) {
  const auto folder = plat::RegReadString(plat::RegRoot::LocalMachine, key, "InstallPath");
  // The value is read into 260 bytes with its terminator.
  if (!folder || folder->empty() || folder->size() >= kPathField) return {};
  std::string path = *folder;
  if (path.back() != '/') path += '/';
  return path + program;
}

}  // namespace

int ReadHostIp(const IniFile& ini, std::string* hostIp) {
  int result = -1;
  *hostIp = ini.GetValue(kConfigSection, "HostIp", &result);
  return result == 0 ? 0 : -1;
}

bool HostIpValid(const std::string& hostIp) {
  if (hostIp.empty() || hostIp.size() >= kHostIpField) return false;
  in_addr addr{};
  if (inet_pton(AF_INET, hostIp.c_str(), &addr) != 1) return false;
  return addr.s_addr != htonl(INADDR_ANY) && addr.s_addr != htonl(INADDR_BROADCAST);
}

// atoll stops at the first character that is no digit: "80x" gives 80 and "abc" gives 0. The range
// is left to the caller to check.
int ReadPort(const IniFile& ini, long long* port) {
  int result = -1;
  const std::string text = ini.GetValue(kConfigSection, "Port", &result);
  if (result != 0) {
    *port = 0;
    return -1;
  }
  *port = std::atoll(text.c_str());
  return 0;
}

// A path that is too long comes back empty with tooLong set, yet the result is still 0 because the
// key was found. Callers need to look at both.
int ReadFlight1Path(const IniFile& ini, std::string* path, bool* tooLong) {
  int result = -1;
  *path = ini.GetValue(kConfigSection, "Path", &result);
  *tooLong = path->size() >= kPathField;
  if (*tooLong) path->clear();
  return result == 0 ? 0 : -1;
}

// Accepts "1" and "true" in any mix of upper and lower case. The length check comes first, so the
// loop stays within both strings.
bool AutoRunValue(const std::string& value) {
  if (value == "1") return true;
  if (value.size() != 4) return false;
  const char* t = "TRUE";
  for (size_t i = 0; i < 4; ++i) {
    char c = value[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != t[i]) return false;
  }
  return true;
}

int ReadAutoRun(const IniFile& ini, bool* autoRun) {
  int result = -1;
  const std::string value = ini.GetValue(kConfigSection, "AutoRun", &result);
  *autoRun = result == 0 && AutoRunValue(value);
  return result == 0 ? 0 : -1;
}

void WriteFlight1Path(IniFile& ini, const std::string& path) { ini.SetValue(kConfigSection, "Path", path, ""); }

Flight1Programs FindFlight1Programs() {
  return Flight1Programs{InstalledProgram(kStudentKey, "G1000.exe"), InstalledProgram(kStudentProKey, "G1000Pro.exe")};
}

// The Pro edition wins when both are installed; the result is empty when neither is.
std::string ChooseFlight1Program(const Flight1Programs& programs) {
  return !programs.studentPro.empty() ? programs.studentPro : programs.student;
}

std::string G1000ConfigPath(bool studentPro) {
  const std::string base = plat::RoamingAppDataDir();
  if (base.empty()) return {};
  return base + "/Flight1 Aviation Technologies/" + (studentPro ? "G1000 Student Pro" : "G1000 Student") +
         "/G1000_config.ini";
}

// The order matters for a file that lacks these sections: EditIniText appends them as they first
// appear here, Network first and MAIN last.
std::vector<IniSetting> G1000Settings(const std::string& hostIp) {
  return {
      {"Network", "IP", hostIp},      {"PFD", "Opened", "1"},           {"MFD", "Opened", "1"},
      {"MAIN", "Remember IP", "1"},   {"MAIN", "Autohide", "1"},        {"MAIN", "Save Window Pos", "1"},
      {"MAIN", "IP AUTO/MAN", "1"},   {"MAIN", "Border PFD", "1"},      {"MAIN", "Border MFD", "1"},
      {"MAIN", "PFD_Display", "2"},   {"MAIN", "MFD_Display", "3"},     {"MAIN", "PFD_Border", "0"},
      {"MAIN", "MFD_Border", "0"},
  };
}

// Works in two passes: the first splits the text and replaces values in place, the second writes
// it out with missing keys and sections added. Lines that match no setting keep their text,
// comments and blank lines included.
std::string EditIniText(const std::string& text, const std::vector<IniSetting>& settings) {
  struct Line {
    std::string body;
    std::string end;
  };
  std::vector<Line> lines;
  for (size_t from = 0; from < text.size();) {
    const size_t nl = text.find('\n', from);
    if (nl == std::string::npos) {
      lines.push_back({text.substr(from), ""});
      break;
    }
    size_t bodyEnd = nl;
    // The ending is kept apart from the body, so a file with mixed line ends keeps each one as it
    // was.
    if (bodyEnd > from && text[bodyEnd - 1] == '\r') --bodyEnd;
    lines.push_back({text.substr(from, bodyEnd - from), text.substr(bodyEnd, nl + 1 - bodyEnd)});
    from = nl + 1;
  }
  // Used for added lines only: CRLF if the text has one anywhere or has no line end at all,
  // otherwise LF.
  const std::string eol = text.find('\n') == std::string::npos || text.find("\r\n") != std::string::npos ? "\r\n" : "\n";

  std::vector<bool> done(settings.size(), false);
  std::vector<std::string> sectionOf(lines.size());
  std::string section;
  bool inSection = false;  // keys above the first header belong to no section
  std::set<std::string> seenSections;
  std::map<std::string, size_t> lastLine;  // section -> index of its last non-blank line
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string t = Trimmed(lines[i].body);
    if (!t.empty() && t[0] == '[') {
      const size_t close = t.find(']');
      if (close != std::string::npos) {
        section = t.substr(1, close - 1);
        inSection = true;
        // A repeated header does not move the insert position by itself, but non-blank lines under
        // it do.
        if (seenSections.insert(section).second) lastLine[section] = i;
        continue;
      }
    }
    if (!inSection || t.empty()) continue;
    // Blank lines were skipped above, so added keys land before the empty lines that close a
    // section. Comment lines do count.
    lastLine[section] = i;
    if (t[0] == ';' || t[0] == '#') continue;
    const size_t eq = lines[i].body.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = Trimmed(lines[i].body.substr(0, eq));
    for (size_t s = 0; s < settings.size(); ++s) {
      // Section and key must match exactly, case included. With a key that occurs twice, the first
      // one is changed and the later one stays.
      if (done[s] || settings[s].section != section || settings[s].key != key) continue;
      // Keeps the text up to the equals sign and replaces the rest of the line: "Autohide = 0"
      // becomes "Autohide =1".
      lines[i].body = lines[i].body.substr(0, eq + 1) + settings[s].value;
      done[s] = true;
      break;
    }
  }

  // Missing keys of existing sections, after the section's last line;
  // missing sections at the end, in the order of the settings.
  std::map<size_t, std::vector<std::string>> insertAfter;
  std::vector<std::string> newSections;
  std::map<std::string, std::vector<std::string>> newItems;
  for (size_t s = 0; s < settings.size(); ++s) {
    if (done[s]) continue;
    const std::string item = settings[s].key + "=" + settings[s].value;
    const auto it = lastLine.find(settings[s].section);
    if (it != lastLine.end()) {
      insertAfter[it->second].push_back(item);
    } else {
      // newSections keeps the order of first use, which the sorted map newItems would lose.
      if (newItems.find(settings[s].section) == newItems.end()) newSections.push_back(settings[s].section);
      newItems[settings[s].section].push_back(item);
    }
  }
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto ins = insertAfter.find(i);
    const bool last = i + 1 == lines.size();
    std::string end = lines[i].end;
    // A last line without a line end gets one when something follows it; otherwise the added text
    // would run on in the same line.
    if (end.empty() && (ins != insertAfter.end() || (last && !newSections.empty()))) end = eol;
    out += lines[i].body + end;
    if (ins != insertAfter.end()) {
      for (const std::string& item : ins->second) out += item + eol;
    }
  }
  for (const std::string& name : newSections) {
    out += "[" + name + "]" + eol;
    for (const std::string& item : newItems[name]) out += item + eol;
  }
  return out;
}

// Fails unless the file exists, is writable and loads, so a missing edition is passed over and no
// file is created for it.
int OpenG1000Config(IniFile& ini, bool studentPro) {
  const std::string path = G1000ConfigPath(studentPro);
  if (path.empty() || access(path.c_str(), F_OK) != 0 || access(path.c_str(), W_OK) != 0) return -1;
  return ini.Load(path) == 0 ? 0 : -1;
}

// Tries both editions, and one written file is enough for true. The IniFile serves to check the
// file and supply its name; the edit works on the raw text.
bool AutoConfigureG1000(const std::string& hostIp) {
  bool any = false;
  IniFile ini;
  for (const bool pro : {true, false}) {
    if (OpenG1000Config(ini, pro) != 0) continue;
    std::string text;
    if (!plat::ReadWholeFile(ini.FileName(), text)) continue;
    if (plat::WriteFileAtomic(ini.FileName(), EditIniText(text, G1000Settings(hostIp)))) any = true;
  }
  return any;
}

bool CopyJoystickMap(const std::string& g1000Path, const std::string& workingFolder) {
  if (g1000Path.empty()) return false;
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path work = fs::absolute(fs::path(workingFolder), ec).lexically_normal();
  if (ec) return false;
  // A trailing slash leaves the path without a file name, and one parent step would only remove
  // the slash. So "/a/b" and "/a/b/" both give "/a".
  fs::path parent = work.has_filename() ? work.parent_path() : work.parent_path().parent_path();
  const std::string source = (parent / kJoystickMap).string();
  if (!fs::is_regular_file(source, ec)) return false;
  const std::string folder = plat::PathFolder(g1000Path);
  std::string bytes;
  if (!plat::ReadWholeFile(source, bytes)) return false;
  // A program path without a folder puts the map into the current folder.
  return plat::WriteFileAtomic(((folder.empty() ? fs::path(".") : fs::path(folder)) / kJoystickMap).string(), bytes);
}

}  // namespace bridge
