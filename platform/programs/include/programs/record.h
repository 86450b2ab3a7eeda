// The lines the stand-in programs write to the record file that
// FTD_PROGRAM_RECORD names, and their readers for tests and rigs.
//
// Every line is tab-separated. A start line: "start", process id, the name
// it was started under, its executable's path, its working folder, then each
// argument. An event line: its kind ("role", "released", "error"), process
// id and one value. Tabs, line ends and backslashes inside a field are
// written as \t, \n, \r and \\, so a line always reads back into the same
// fields.
#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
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

inline std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  size_t from = 0;
  for (;;) {
    const size_t tab = line.find('\t', from);
    fields.push_back(UnescapeField(line.substr(from, tab == std::string::npos ? tab : tab - from)));
    if (tab == std::string::npos) break;
    from = tab + 1;
  }
  return fields;
}

inline bool ParsePid(const std::string& field, pid_t& out) {
  try {
    size_t used = 0;
    const long v = std::stol(field, &used);
    if (used != field.size() || v <= 0) return false;
    out = static_cast<pid_t>(v);
    return true;
  } catch (...) {
    return false;
  }
}

// Parses one line; false when it is not a start line.
inline bool ParseStart(const std::string& line, ProgramStart& out) {
  const std::vector<std::string> fields = SplitFields(line);
  if (fields.size() < 5 || fields[0] != "start") return false;
  if (!ParsePid(fields[1], out.pid)) return false;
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

// Something a stand-in did after its start, for example the display role it
// read ("role", "0") or that it answered its starter ("released", "0").
struct ProgramEvent {
  std::string kind;
  pid_t pid = 0;
  std::string value;
};

inline std::string FormatEvent(const ProgramEvent& e) {
  return EscapeField(e.kind) + "\t" + std::to_string(e.pid) + "\t" + EscapeField(e.value) + "\n";
}

// Every event of that kind recorded in `path` so far, oldest first.
inline std::vector<ProgramEvent> ReadEvents(const std::string& path, const std::string& kind) {
  std::vector<ProgramEvent> events;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const std::vector<std::string> fields = SplitFields(line);
    ProgramEvent e;
    if (fields.size() != 3 || fields[0] != kind || !ParsePid(fields[1], e.pid)) continue;
    e.kind = fields[0];
    e.value = fields[2];
    events.push_back(std::move(e));
  }
  return events;
}

// Where in `path` the first line of that kind ("start", or an event's kind)
// and process stands: its index among the file's lines, or -1 when there is
// none. Lines of several programs keep the order they were written in.
inline long LineIndex(const std::string& path, const std::string& kind, pid_t pid) {
  std::ifstream in(path);
  long index = 0;
  for (std::string line; std::getline(in, line); ++index) {
    const std::vector<std::string> fields = SplitFields(line);
    if (fields.size() >= 2 && fields[0] == kind && fields[1] == std::to_string(pid)) return index;
  }
  return -1;
}

// Appends `line` to the record file `path` (nothing when it is null or
// empty), or to the one FTD_PROGRAM_RECORD names. One write with O_APPEND,
// so lines of programs starting together never mix.
inline void AppendRecordLineTo(const char* path, const std::string& line) {
  if (path == nullptr || *path == '\0') return;
  const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = write(fd, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
}
inline void AppendRecordLine(const std::string& line) { AppendRecordLineTo(std::getenv("FTD_PROGRAM_RECORD"), line); }

// How this process was started: its id, the name it was started under
// (argv[0]'s file name), /proc/self/exe, its working folder and arguments.
inline ProgramStart ThisStart(int argc, char** argv) {
  auto text = [](ssize_t n, const char* buf) {
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
  };
  char buf[4096];
  ProgramStart start;
  start.pid = getpid();
  start.exe = text(readlink("/proc/self/exe", buf, sizeof buf - 1), buf);
  start.folder = getcwd(buf, sizeof buf) != nullptr ? std::string(buf) : std::string();
  start.name = argc > 0 ? argv[0] : start.exe;
  if (const auto slash = start.name.rfind('/'); slash != std::string::npos) start.name.erase(0, slash + 1);
  for (int i = 1; i < argc; ++i) start.args.emplace_back(argv[i]);
  return start;
}

}  // namespace ftdprog
