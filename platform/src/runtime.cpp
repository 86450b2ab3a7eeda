/*
 * Chooses the folder for runtime files and turns Windows object names into names that POSIX calls
 * and file systems accept. The environment is read again on each call, so processes find each
 * other's objects only while their settings agree. PosixObjectName does the mapping, and
 * RuntimeFileName reuses it for plain file names.
 */
#include "platform/runtime.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

constexpr size_t kMaxNameChars = 120;
constexpr size_t kMaxNamespaceChars = 32;

bool IsKept(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// FNV-1a over unsigned bytes, so the result does not depend on whether char is signed.
uint64_t Fnv1a64(std::string_view s) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

std::string Getenv(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// mkdir -p with mode 0700 for every folder it makes.
bool MakeDirs(const std::string& path) {
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  // Starts at 1 to step over a leading slash: "/a/b" makes "/a", then "/a/b".
  for (size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos != path.size() && path[pos] != '/') continue;
    std::string part = path.substr(0, pos);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

}  // namespace

std::string RuntimeDir() {
  std::string dir = Getenv("FTD_RUNTIME_DIR");
  if (!dir.empty()) return dir;
  std::string xdg = Getenv("XDG_RUNTIME_DIR");
  if (!xdg.empty()) return xdg + "/ftd";
  return "/tmp/ftd-" + std::to_string(static_cast<unsigned long>(geteuid()));
}

bool EnsureRuntimeDir() {
  std::string dir = RuntimeDir();
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (!MakeDirs(dir)) return false;
  struct stat st {};
  // lstat reports a link as a link, so it fails the folder test. The trailing slashes had to go
  // first, because with one the link would be followed.
  if (lstat(dir.c_str(), &st) != 0) return false;
  // A folder that someone else made (or a link planted in /tmp) is not ours
  // to keep lock files in.
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid()) {
    errno = EACCES;
    return false;
  }
  return true;
}

std::string SanitizeIpcNamespace(std::string_view raw) {
  std::string ns;
  for (char c : raw) {
    if (IsKept(c) && ns.size() < kMaxNamespaceChars) ns += c;
  }
  return ns;
}

std::string IpcNamespace() { return SanitizeIpcNamespace(Getenv("FTD_IPC_NAMESPACE")); }

std::string PosixObjectName(std::string_view kind, std::string_view windowsName) {
  std::string out = "/ftd.";
  std::string ns = IpcNamespace();
  if (!ns.empty()) out += ns + ".";
  out += kind;
  out += '.';
  // Replaced or cut names get a hash of the whole original. "A b" and "A_b" both map to A_b, but
  // only the first gains a hash, which keeps them apart.
  bool changed = windowsName.size() > kMaxNameChars;
  size_t n = changed ? kMaxNameChars : windowsName.size();
  for (size_t i = 0; i < n; ++i) {
    char c = windowsName[i];
    if (IsKept(c)) {
      out += c;
    } else {
      out += '_';
      changed = true;
    }
  }
  if (changed) {
    // Needs 18 bytes: the tilde, 16 hex digits and the terminator.
    char hash[24];
    std::snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(Fnv1a64(windowsName)));
    out += hash;
  }
  return out;
}

std::string RuntimeFileName(std::string_view kind, std::string_view windowsName, std::string_view suffix) {
  std::string name = PosixObjectName(kind, windowsName).substr(1);
  name += suffix;
  return name;
}

}  // namespace plat
