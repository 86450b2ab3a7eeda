// INI files read whole, changed in memory and written back whole.
//
// Sections of key=value items; lines beginning with "#" or ";" are comments
// and stay with the section header or item below them. Sections are kept,
// and saved, in byte-wise order of their names (the unnamed section holding
// keys above the first header comes first); items keep their file order.
// Texts are bytes; nothing is converted. One object belongs to one thread.
#pragma once
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct IniItem {
  std::string key;
  std::string value;
  std::string comment;  // comment lines above the key, joined by "\n"
};

struct IniSection {
  std::string name;     // empty for the unnamed section
  std::string comment;  // comment lines above the header, joined by "\n"
  std::vector<IniItem> items;
};

class IniFile;

// One value to store with UpdateIniFile.
struct IniValue {
  std::string section;
  std::string key;
  std::string value;
};

enum class IniUpdate {
  Saved,        // the file holds the values (a missing file was created)
  Unreadable,   // the file exists but could not be read: left untouched
  WriteFailed,  // the file could not be written: the old one is untouched
};

// Loads `path`, sets the values (empty comments) and saves it through a
// temporary file renamed over the old one. A missing file is created. A file
// that exists but cannot be read or parsed is never rewritten: one line on
// standard error says why, and so does a failed write.
IniUpdate UpdateIniFile(const std::string& path, const std::vector<IniValue>& values);

class IniFile {
 public:
  IniFile();
  ~IniFile();
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  // 0 loaded; -1 when the file cannot be opened or a section header is
  // broken or repeated (the sections read so far are kept).
  int Load(const std::string& file_name);

  // Writes the whole content (CRLF line ends) through a temporary file that
  // replaces the old one. 0 written, -1 not (the old file is untouched).
  int Save(const std::string& file_name);
  // Saves to the file of the last Load.
  int Save();

  // 0 with both outputs set when the section holds the key, else -1 with the
  // outputs unchanged. The first item with the key answers.
  int GetValue(const std::string& section, const std::string& key, std::string* value,
               std::string* comment) const;
  // The value, or "" when missing; *result (when given) receives 0 or -1.
  std::string GetValue(const std::string& section, const std::string& key,
                       int* result = nullptr) const;
  // The value read as a C decimal integer (0 when missing or not a number).
  int GetIntValue(const std::string& section, const std::string& key,
                  int* result = nullptr) const;
  // The value read as a C floating-point number (0.0 when missing).
  double GetDoubleValue(const std::string& section, const std::string& key,
                        int* result = nullptr) const;

  // Sets the first item with the key (appends one when there is none),
  // creating the section when missing. A non-empty comment is stored behind
  // the first comment prefix; an empty one erases the item's comment.
  // Always 0; the file changes only with a later Save.
  int SetValue(const std::string& section, const std::string& key, const std::string& value,
               const std::string& comment = std::string());

  // Forgets the file name and every section.
  void Release();
  bool IsComment(const std::string& line) const;

  // Removes every trailing `c`.
  static void TrimRight(std::string& text, char c);
  // Removes leading and trailing C white space.
  static void Trim(std::string& text);
  // Splits at the first "=": false when there is none.
  static bool ParseKeyValue(const std::string& line, std::string& key, std::string& value);
  // Reads one whole line, its "\n" included, of any length. Its length, or 0
  // at end of file.
  static int ReadLine(std::string& text, std::FILE* file);

  const std::string& FileName() const { return file_name_; }
  // Sections in name order (for callers that list a whole file).
  const std::map<std::string, std::unique_ptr<IniSection>>& Sections() const { return sections_; }

 private:
  const IniItem* FindItem(const std::string& section, const std::string& key) const;

  std::map<std::string, std::unique_ptr<IniSection>> sections_;
  std::string file_name_;
  std::vector<std::string> comment_prefixes_;
};
