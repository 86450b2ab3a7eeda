/*
 * Parses a registry-like text file into a map of keys and values and answers typed lookups from
 * it. Parsing and lookup bring paths and names to the same form, with ASCII letters in upper case
 * and path segments trimmed, so matching ignores ASCII case. Text goes from the file chosen by
 * SettingPath through FromText into keys_, and Find serves both typed getters. The free RegRead
 * functions build a new store for each call, so they see later edits of the file at the price of a
 * full parse.
 */
#include "platform/registry.h"

#include <cstdlib>
#include <vector>

#include "platform/folders.h"
#include "platform/textfile.h"

namespace plat {

namespace {

// Changes ASCII letters only, whatever the locale, so names that differ in the case of a non-ASCII
// letter stay distinct.
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// The result is a view into the caller's buffer. A carriage return is cut at the end only, which
// lets CRLF files parse after a split at '\n'.
std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

const char* RootName(RegRoot r) {
  switch (r) {
    case RegRoot::ClassesRoot: return "HKEY_CLASSES_ROOT";
    case RegRoot::CurrentUser: return "HKEY_CURRENT_USER";
    case RegRoot::LocalMachine: return "HKEY_LOCAL_MACHINE";
    case RegRoot::Users: return "HKEY_USERS";
  }
  return "";
}

// Empty segments are dropped, so "\Software\\X\" and "software\x" both give SOFTWARE, X. The loop
// runs one step past the end to push a last segment that has no backslash after it.
std::vector<std::string> SplitPath(std::string_view path) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '\\') {
      std::string_view part = Trim(path.substr(start, i - start));
      if (!part.empty()) parts.push_back(Upper(part));
      start = i + 1;
    }
  }
  return parts;
}

// `from` is 1 when parts[0] is a root alias already replaced by `root`, and 0 when the root comes
// from the enum.
std::string Join(const std::string& root, const std::vector<std::string>& parts, size_t from) {
  std::string out = root;
  for (size_t i = from; i < parts.size(); ++i) out += "\\" + parts[i];
  return out;
}

// "[HKLM\Software\X]" -> "HKEY_LOCAL_MACHINE\SOFTWARE\X"; empty when the
// root is unknown.
std::string NormaliseSection(std::string_view section) {
  std::vector<std::string> parts = SplitPath(section);
  if (parts.empty()) return {};
  static const std::pair<const char*, const char*> kRoots[] = {
      {"HKEY_CLASSES_ROOT", "HKEY_CLASSES_ROOT"}, {"HKCR", "HKEY_CLASSES_ROOT"},
      {"HKEY_CURRENT_USER", "HKEY_CURRENT_USER"}, {"HKCU", "HKEY_CURRENT_USER"},
      {"HKEY_LOCAL_MACHINE", "HKEY_LOCAL_MACHINE"}, {"HKLM", "HKEY_LOCAL_MACHINE"},
      {"HKEY_USERS", "HKEY_USERS"}, {"HKU", "HKEY_USERS"},
  };
  for (const auto& [alias, root] : kRoots) {
    if (parts[0] == alias) return Join(root, parts, 1);
  }
  return {};
}

// The inner text of a double-quoted token with \\ and \" unescaped; the
// token as it stands when it is not quoted.
std::string Unquote(std::string_view s) {
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') return std::string(s);
  std::string out;
  std::string_view in = s.substr(1, s.size() - 2);
  for (size_t i = 0; i < in.size(); ++i) {
    // A backslash before any other character is kept as it is: C:\\temp\new becomes C:\temp\new.
    if (in[i] == '\\' && i + 1 < in.size() && (in[i + 1] == '\\' || in[i + 1] == '"')) ++i;
    out += in[i];
  }
  return out;
}

// Takes bare hex digits without a 0x prefix, and writes `out` only on success. The limit of eight
// digits keeps the shift from losing bits: "1F" gives (1 << 4) | 15 = 31.
bool ParseDword(std::string_view s, uint32_t& out) {
  if (s.empty() || s.size() > 8) return false;
  uint32_t v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = (v << 4) | static_cast<uint32_t>(d);
  }
  out = v;
  return true;
}

}  // namespace

RegistryStore RegistryStore::FromText(std::string_view text) {
  RegistryStore store;
  // With the byte order mark left in, a section header on the first line would not start with '['
  // and its values would be dropped.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  Key* current = nullptr;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    std::string_view line = Trim(text.substr(pos, nl - pos));
    pos = nl + 1;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      // Cleared before the checks, so values below a malformed header or an unknown root are
      // skipped and not filed under the previous key.
      current = nullptr;
      if (line.back() != ']') continue;
      std::string key = NormaliseSection(line.substr(1, line.size() - 2));
      // The key is made even if no value follows, so KeyExists finds an empty section. A repeated
      // section adds to the same key.
      if (!key.empty()) current = &store.keys_[key];
      continue;
    }
    if (!current) continue;
    // A quoted name may hold '=': split after its closing quote.
    size_t eq;
    if (line[0] == '"') {
      // Starts behind the opening quote. For "a=b"=c, `close` stops at 4 and `eq` at 5; without a
      // closing quote no '=' is found and the line is skipped.
      size_t close = 1;
      while (close < line.size() && line[close] != '"') close += (line[close] == '\\' && close + 1 < line.size()) ? 2 : 1;
      eq = line.find('=', close);
    } else {
      eq = line.find('=');
    }
    if (eq == std::string_view::npos) continue;
    std::string_view rawName = Trim(line.substr(0, eq));
    std::string_view rawValue = Trim(line.substr(eq + 1));
    // The default value is stored under the empty name, while a quoted "@" stays a value named @.
    std::string name = rawName == "@" ? std::string() : Upper(Unquote(rawName));
    Value v;
    // Tested on the raw text, so a quoted "dword:1" stays a string. A bad number skips the line
    // and leaves an earlier value of that name in place.
    if (rawValue.size() >= 6 && Upper(rawValue.substr(0, 6)) == "DWORD:") {
      if (!ParseDword(Trim(rawValue.substr(6)), v.dword)) continue;
      v.isDword = true;
    } else {
      v.text = Unquote(rawValue);
    }
    (*current)[name] = std::move(v);
  }
  return store;
}

// An unreadable file gives an empty store, which callers cannot tell from a file without keys.
RegistryStore RegistryStore::FromFile(const std::string& path) {
  std::string text;
  if (!ReadWholeFile(path, text)) return RegistryStore();
  return FromText(text);
}

std::string RegistryStore::SettingPath() {
  const char* file = std::getenv("FTD_REGISTRY_FILE");
  if (file && *file) return file;
  const std::string config = RoamingAppDataDir();
  return config.empty() ? std::string() : config + "/ftd/registry.ini";
}

RegistryStore RegistryStore::FromSetting() {
  std::string path = SettingPath();
  return path.empty() ? RegistryStore() : FromFile(path);
}

bool RegistryStore::KeyExists(RegRoot root, std::string_view subKey) const {
  // Only keys with a section of their own count: [HKLM\A\B] does not make HKLM\A exist.
  return keys_.count(Join(RootName(root), SplitPath(subKey), 0)) != 0;
}

// The pointer leads into keys_, so it must not outlive the store.
const RegistryStore::Value* RegistryStore::Find(RegRoot root, std::string_view subKey, std::string_view name) const {
  auto k = keys_.find(Join(RootName(root), SplitPath(subKey), 0));
  if (k == keys_.end()) return nullptr;
  auto v = k->second.find(Upper(name));
  return v == k->second.end() ? nullptr : &v->second;
}

std::optional<std::string> RegistryStore::GetString(RegRoot root, std::string_view subKey, std::string_view name) const {
  const Value* v = Find(root, subKey, name);
  // A value of the other type counts as absent; nothing is converted.
  if (!v || v->isDword) return std::nullopt;
  return v->text;
}

std::optional<uint32_t> RegistryStore::GetDword(RegRoot root, std::string_view subKey, std::string_view name) const {
  const Value* v = Find(root, subKey, name);
  if (!v || !v->isDword) return std::nullopt;
  return v->dword;
}

std::optional<std::string> RegReadString(RegRoot root, std::string_view subKey, std::string_view name) {
  return RegistryStore::FromSetting().GetString(root, subKey, name);
}

std::optional<uint32_t> RegReadDword(RegRoot root, std::string_view subKey, std::string_view name) {
  return RegistryStore::FromSetting().GetDword(root, subKey, name);
}

}  // namespace plat
