#include "common/process_functions.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "common/text_convert.h"
#include "platform/process.h"

namespace procfuncs {
namespace {

// Length of a terminated text, or `limit` + 1 when it is longer than that.
template <typename Ch>
size_t BoundedLength(const Ch* s, size_t limit) {
  size_t n = 0;
  while (n <= limit && s[n] != Ch{}) ++n;
  return n;
}

enum class Text { kOk, kTooLong, kInvalid };

// A narrow name or path as the functions take it: UTF-8 of at most 259
// UTF-16 characters.
Text FromNarrow(const char* in, bool limited, std::string& out) {
  out.clear();
  // 259 UTF-16 characters take at most 3 bytes each in UTF-8.
  size_t len = limited ? BoundedLength(in, kMaxText * 3) : std::strlen(in);
  if (limited && len > kMaxText * 3) return Text::kTooLong;
  std::string_view bytes(in, len);
  std::u16string wide;
  if (!textconv::Utf8ToUtf16(bytes, wide)) return Text::kInvalid;
  if (limited && wide.size() > static_cast<size_t>(kMaxText)) return Text::kTooLong;
  out.assign(bytes);
  return Text::kOk;
}

Text FromWide(const char16_t* in, bool limited, std::string& out) {
  out.clear();
  size_t len = limited ? BoundedLength(in, kMaxText) : std::char_traits<char16_t>::length(in);
  if (limited && len > static_cast<size_t>(kMaxText)) return Text::kTooLong;
  return textconv::Utf16ToUtf8(std::u16string_view(in, len), out) ? Text::kOk : Text::kInvalid;
}

int Run(const std::string& path, const std::string& params, int run_type) {
  if (run_type != kRunAlways && run_type != kRunUnlessRunning && run_type != kEndAllThenRun) {
    return kErrorInvalidParameter;
  }
  const std::string name = plat::PathFileName(path);
  if (run_type == kEndAllThenRun) plat::EndProcessesByName(name);
  // A copy that this process is ending (the ends just begun, or those of an
  // earlier end by name) is gone before the program is looked for or
  // started: the old and the new copy never run together, and a start is
  // not lost to a copy that was on its way out.
  plat::WaitForEndsOf(name, plat::kEndOverMs);
  if (run_type == kRunUnlessRunning && !plat::FindProcessesByName(name, 1).empty()) return 0;
  int err = plat::RunProgram(path, params);
  return err == 0 ? 0 : Win32ErrorFromErrno(err);
}

int Find(const std::string& name, uint32_t* ids, int capacity) {
  std::memset(ids, 0, sizeof(uint32_t) * static_cast<size_t>(capacity));
  std::vector<uint32_t> found = plat::FindProcessesByName(name, static_cast<size_t>(capacity));
  for (size_t i = 0; i < found.size(); ++i) ids[i] = found[i];
  return static_cast<int>(found.size());
}

void EndByName(const std::string& name) { plat::EndProcessesByName(name); }

}  // namespace

int Win32ErrorFromErrno(int err) {
  switch (err) {
    case 0: return 0;
    case ENOENT: return 2;          // ERROR_FILE_NOT_FOUND
    case ENOTDIR: return 3;         // ERROR_PATH_NOT_FOUND
    case EACCES:
    case EPERM: return 5;           // ERROR_ACCESS_DENIED
    case ENOMEM: return 8;          // ERROR_NOT_ENOUGH_MEMORY
    case ETXTBSY: return 32;        // ERROR_SHARING_VIOLATION
    case ENOEXEC: return 193;       // ERROR_BAD_EXE_FORMAT
    case ENAMETOOLONG: return 206;  // ERROR_FILENAME_EXCED_RANGE
    case E2BIG: return 87;          // ERROR_INVALID_PARAMETER
    default: return 31;             // ERROR_GEN_FAILURE
  }
}

int RunProcessA(const char* path, const char* params, int run_type, int /*show_mode*/) {
  if (!path) return kErrorInvalidParameter;
  std::string p, a;
  if (FromNarrow(path, true, p) == Text::kInvalid) return kErrorInvalidParameter;
  if (params && FromNarrow(params, true, a) == Text::kInvalid) return kErrorInvalidParameter;
  return Run(p, a, run_type);
}

int RunProcessW(const char16_t* path, const char16_t* params, int run_type, int /*show_mode*/) {
  if (!path) return kErrorInvalidParameter;
  std::string p, a;
  if (FromWide(path, true, p) == Text::kInvalid) return kErrorInvalidParameter;
  if (params && FromWide(params, false, a) == Text::kInvalid) return kErrorInvalidParameter;
  return Run(p, a, run_type);
}

int FindProcessA(const char* name, uint32_t* ids, int capacity) {
  if (!name || !ids || capacity <= 0) return 0;
  std::string n;
  FromNarrow(name, true, n);
  return Find(n, ids, capacity);
}

int FindProcessW(const char16_t* name, uint32_t* ids, int capacity) {
  if (!name || !ids || capacity <= 0) return 0;
  std::string n;
  FromWide(name, true, n);
  return Find(n, ids, capacity);
}

void EndProcessByPID(uint32_t pid) { plat::EndProcess(pid); }

void EndProcessByProcessNameA(const char* name) {
  if (!name) return;
  std::string n;
  FromNarrow(name, true, n);
  EndByName(n);
}

void EndProcessByProcessNameW(const char16_t* name) {
  if (!name) return;
  std::string n;
  FromWide(name, true, n);
  EndByName(n);
}

int MByteToWChar(const char* in, char16_t* out, int capacity) {
  if (!in || !out || capacity <= 0) return 0;
  std::u16string wide;
  if (!textconv::Utf8ToUtf16(in, wide)) return 0;
  if (wide.size() + 1 > static_cast<size_t>(capacity)) return 0;
  std::copy(wide.begin(), wide.end(), out);
  out[wide.size()] = u'\0';
  return 1;
}

int WCharToMByte(const char16_t* in, char* out, int capacity) {
  if (!in || !out || capacity <= 0) return 0;
  std::string narrow;
  if (!textconv::Utf16ToUtf8(in, narrow)) return 0;
  if (narrow.size() + 1 > static_cast<size_t>(capacity)) return 0;
  std::memcpy(out, narrow.data(), narrow.size());
  out[narrow.size()] = '\0';
  return 1;
}

}  // namespace procfuncs
