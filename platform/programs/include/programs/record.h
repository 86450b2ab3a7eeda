// The line the recording stand-in program writes when it starts, and its
// reader for tests and rigs.
#pragma once

#include <sys/types.h>

#include <fstream>
#include <string>
#include <vector>

namespace ftdprog {

struct ProgramStart {
  pid_t pid = 0;
  std::string name;    // the name it was started under (argv[0]'s file name)
  std::string exe;     // /proc/self/exe
  std::string folder;  // working folder
  std::vector<std::string> args;
};

inline std::string EscapeField(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

inline std::string UnescapeField(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const char c = s[++i];
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

inline std::string FormatStart(const ProgramStart& s) {
  std::string line = "start\t" + std::to_string(s.pid) + "\t" + EscapeField(s.name) + "\t" +
                     EscapeField(s.exe) + "\t" + EscapeField(s.folder);
  for (const auto& a : s.args) line += "\t" + EscapeField(a);
  return line + "\n";
}

// Parses one line; false when it is not a start line.
inline bool ParseStart(const std::string& line, ProgramStart& out) {
  std::vector<std::string> fields;
  size_t from = 0;
  for (;;) {
    const size_t tab = line.find('\t', from);
    fields.push_back(UnescapeField(line.substr(from, tab == std::string::npos ? tab : tab - from)));
    if (tab == std::string::npos) break;
    from = tab + 1;
  }
  if (fields.size() < 5 || fields[0] != "start") return false;
  try {
    out.pid = static_cast<pid_t>(std::stol(fields[1]));
  } catch (...) {
    return false;
  }
  out.name = fields[2];
  out.exe = fields[3];
  out.folder = fields[4];
  out.args.assign(fields.begin() + 5, fields.end());
  return true;
}

// Every start recorded in `path` so far, oldest first (none when it is missing).
inline std::vector<ProgramStart> ReadStarts(const std::string& path) {
  std::vector<ProgramStart> starts;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    ProgramStart s;
    if (ParseStart(line, s)) starts.push_back(std::move(s));
  }
  return starts;
}

}  // namespace ftdprog
