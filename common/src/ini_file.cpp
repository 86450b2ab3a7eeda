/*
 * Reads an INI file into memory, answers and changes values there, and writes the whole text back.
 * Load splits lines into a map of sections with lists of items, holding comment lines until the
 * next header or item takes them; Save walks the same map to rebuild the text. The getters share
 * one lookup, which returns the first item with a key. SetValue changes memory only, so a Save
 * must follow. UpdateIniFile runs load, set and save in one call and stops before the save when an
 * existing file could not be loaded.
 */
#include "common/ini_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <new>
#include <string_view>

#include "platform/textfile.h"

namespace {

// The load messages are GBK text and go out as those bytes.
constexpr std::string_view kMsgNoClosingBracket =
    "\xC3\xBB\xD3\xD0\xD5\xD2\xB5\xBD\xC6\xA5\xC5\xE4\xB5\xC4]\n";  // 没有找到匹配的]
constexpr std::string_view kMsgEmptySection = "\xB6\xCE\xCE\xAA\xBF\xD5\n";  // 段为空
constexpr std::string_view kMsgSectionExists =
    "\xB4\xCB\xB6\xCE\xD2\xD1\xB4\xE6\xD4\xDA:";  // 此段已存在:
constexpr std::string_view kMsgParseFailed =
    "\xBD\xE2\xCE\xF6\xB2\xCE\xCA\xFD\xCA\xA7\xB0\xDC[";  // 解析参数失败[

void WriteStderr(std::string_view a, std::string_view b = {}, std::string_view c = {}) {
  std::string all;
  all.reserve(a.size() + b.size() + c.size());
  all.append(a).append(b).append(c);
  std::fwrite(all.data(), 1, all.size(), stderr);
  std::fflush(stderr);
}

// The six characters are spelled out, so the result does not depend on the locale and bytes above
// 0x7F count as text.
bool IsCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

IniFile::IniFile() : comment_prefixes_{"#", ";"} {}

IniFile::~IniFile() { Release(); }

void IniFile::Release() {
  file_name_.clear();
  sections_.clear();
}

bool IniFile::IsComment(const std::string& line) const {
  for (const std::string& prefix : comment_prefixes_) {
    if (line.compare(0, prefix.size(), prefix) == 0) return true;
  }
  return false;
}

void IniFile::TrimRight(std::string& text, char c) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == c) --end;
  text.resize(end);
}

void IniFile::Trim(std::string& text) {
  size_t end = text.size();
  while (end > 0 && IsCSpace(text[end - 1])) --end;
  size_t begin = 0;
  while (begin < end && IsCSpace(text[begin])) ++begin;
  text = text.substr(begin, end - begin);
}

// Later equals signs stay in the value: "a=b=c" gives "a" and "b=c". Without any, the outputs are
// untouched.
bool IniFile::ParseKeyValue(const std::string& line, std::string& key, std::string& value) {
  size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  key = line.substr(0, eq);
  value = line.substr(eq + 1);
  return true;
}

int IniFile::ReadLine(std::string& text, std::FILE* file) {
  text.clear();
  try {
    char chunk[2048];
    size_t used = 0;
    for (;;) {
      int c = std::getc(file);
      if (c == EOF) break;
      chunk[used++] = static_cast<char>(c);
      // A full chunk is moved out before the newline test, so there is room for the next byte and
      // a newline in the last place still ends the line.
      if (used == sizeof chunk) {
        text.append(chunk, used);
        used = 0;
      }
      if (c == '\n') break;
    }
    text.append(chunk, used);
  } catch (const std::bad_alloc&) {
    WriteStderr("no enough memory!exit!\n");
    std::exit(-1);
  }
  // Capped, so a huge line cannot turn into a negative length and end Load's loop.
  return text.size() > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(text.size());
}

int IniFile::Load(const std::string& file_name) {
  Release();
  // Kept even when the open fails, so a later Save() without a name writes to this path.
  file_name_ = file_name;
  std::FILE* file = std::fopen(file_name.c_str(), "rbe");
  if (!file) return -1;

  IniSection* current = new IniSection();
  // The map owns the section; current only points at it, and stays valid as the map grows because
  // the section itself does not move.
  sections_[std::string()].reset(current);
  std::string comment;
  std::string line;
  while (ReadLine(line, file) > 0) {
    TrimRight(line, '\n');
    TrimRight(line, '\r');
    Trim(line);
    if (line.empty()) continue;

    if (line[0] == '[') {
      // The first bracket closes the name, which is not trimmed: "[ a ]x" gives " a ".
      size_t close = line.find(']');
      if (close == std::string::npos) {
        std::fclose(file);
        WriteStderr(kMsgNoClosingBracket);
        return -1;
      }
      if (close == 1) {
        WriteStderr(kMsgEmptySection);
        continue;
      }
      std::string name = line.substr(1, close - 1);
      if (sections_.count(name) != 0) {
        std::fclose(file);
        WriteStderr(kMsgSectionExists, name, "\n");
        return -1;
      }
      auto section = std::make_unique<IniSection>();
      section->name = name;
      section->comment = std::move(comment);
      comment.clear();
      current = section.get();
      sections_[name] = std::move(section);
      continue;
    }

    if (IsComment(line)) {
      if (comment.empty()) {
        comment = line;
      } else {
        comment += "\n";
        comment += line;
      }
      continue;
    }

    IniItem item;
    if (ParseKeyValue(line, item.key, item.value)) {
      // Hand-edited files often put blanks around "=": "Port = 16236" is
      // the key "Port" with the value "16236".
      Trim(item.key);
      Trim(item.value);
      item.comment = std::move(comment);
      current->items.push_back(std::move(item));
    } else {
      WriteStderr(kMsgParseFailed, line, "]\n");
    }
    // Also drops the comment above a line that failed to parse, so it does not slip onto the next
    // item.
    comment.clear();
  }
  // A file that is there but cannot be read is not an empty file: callers
  // must not go on to write defaults over it.
  bool read_error = std::ferror(file) != 0;
  std::fclose(file);
  return read_error ? -1 : 0;
}

int IniFile::Save() { return Save(file_name_); }

int IniFile::Save(const std::string& file_name) {
  if (file_name.empty()) return -1;
  std::string text;
  // The unnamed section's empty name sorts first in the map. Its keys must come before any header,
  // or the next Load would put them in another section.
  for (const auto& [name, section] : sections_) {
    if (!section->comment.empty()) text.append(section->comment).append("\n");
    if (!section->name.empty()) text.append("[").append(section->name).append("]\n");
    for (const IniItem& item : section->items) {
      if (!item.comment.empty()) text.append(item.comment).append("\n");
      text.append(item.key).append("=").append(item.value).append("\n");
    }
  }
  return plat::WriteTextFileCrlf(file_name, text) ? 0 : -1;
}

// The pointer reaches into the section's item list, so it holds only until that list changes.
const IniItem* IniFile::FindItem(const std::string& section, const std::string& key) const {
  auto it = sections_.find(section);
  if (it == sections_.end()) return nullptr;
  for (const IniItem& item : it->second->items) {
    if (item.key == key) return &item;
  }
  return nullptr;
}

int IniFile::GetValue(const std::string& section, const std::string& key, std::string* value,
                      std::string* comment) const {
  const IniItem* item = FindItem(section, key);
  if (!item) return -1;
  if (value) *value = item->value;
  if (comment) *comment = item->comment;
  return 0;
}

std::string IniFile::GetValue(const std::string& section, const std::string& key,
                              int* result) const {
  const IniItem* item = FindItem(section, key);
  if (result) *result = item ? 0 : -1;
  return item ? item->value : std::string();
}

int IniFile::GetIntValue(const std::string& section, const std::string& key, int* result) const {
  const IniItem* item = FindItem(section, key);
  if (result) *result = item ? 0 : -1;
  if (!item) return 0;
  // Digits are read up to the first other character, so "12abc" gives 12; text with no number
  // gives 0 while *result still says 0.
  long v = std::strtol(item->value.c_str(), nullptr, 10);
  // Out of range numbers stop at the int limits, as the C run-time's atoi.
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

double IniFile::GetDoubleValue(const std::string& section, const std::string& key,
                               int* result) const {
  const IniItem* item = FindItem(section, key);
  if (result) *result = item ? 0 : -1;
  if (!item) return 0.0;
  return std::strtod(item->value.c_str(), nullptr);
}

int IniFile::SetValue(const std::string& section, const std::string& key,
                      const std::string& value, const std::string& comment) {
  std::string stored_comment;
  // Load stores comments with their prefix, so one read by GetValue and passed back here gains a
  // second prefix.
  if (!comment.empty()) stored_comment = comment_prefixes_.front() + comment;

  // The lookup itself inserts an empty slot for a new section; it must be filled, as Save and
  // FindItem dereference it unchecked.
  std::unique_ptr<IniSection>& slot = sections_[section];
  if (!slot) {
    try {
      slot = std::make_unique<IniSection>();
    } catch (const std::bad_alloc&) {
      WriteStderr("no enough memory!\n");
      std::exit(-1);
    }
    // Save writes the header from this field, not from the map key.
    slot->name = section;
  }
  for (IniItem& item : slot->items) {
    if (item.key == key) {
      item.value = value;
      item.comment = std::move(stored_comment);
      return 0;
    }
  }
  slot->items.push_back(IniItem{key, value, std::move(stored_comment)});
  return 0;
}

IniUpdate UpdateIniFile(const std::string& path, const std::vector<IniValue>& values) {
  IniFile ini;
  if (ini.Load(path) != 0) {
    struct stat st {};
    // Load gives -1 both for a missing file and for a bad one. Only ENOENT lets the update go on
    // with a new file; errno is looked at only when stat has failed.
    if (::stat(path.c_str(), &st) == 0 || errno != ENOENT) {
      std::fprintf(stderr, "%s: cannot be read, left as it is\n", path.c_str());
      return IniUpdate::Unreadable;
    }
    ini.Release();
  }
  for (const IniValue& v : values) ini.SetValue(v.section, v.key, v.value, std::string());
  if (ini.Save(path) != 0) {
    std::fprintf(stderr, "%s: cannot be written (%s)\n", path.c_str(), std::strerror(errno));
    return IniUpdate::WriteFailed;
  }
  return IniUpdate::Saved;
}
