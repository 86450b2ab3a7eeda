// The bridge's log: "Log/Fennick1.log" under the working folder (the folder
// is not created: without it nothing is logged), CRLF line ends, each entry
// "YYYY-MM-DD HH:MM:SS.mmm message" with the message's own line end. Past
// 20000000 bytes the file becomes "Log/Fennick2.log", replacing the older
// one, and the next entry starts a new "Log/Fennick1.log".
#pragma once
#include <cstdarg>
#include <cstdint>
#include <mutex>
#include <string>

namespace bridge {

inline constexpr uint64_t kLogRotateBytes = 20000000;
inline constexpr size_t kLogMessageMax = 16000;  // characters of one formatted message

class BridgeLog {
 public:
  explicit BridgeLog(std::string folder = "Log");

  // Formats and appends one entry under the log's lock (LogLock); an empty
  // or missing format writes nothing.
  void LogMessage(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void WriteLogLine(const char* format, va_list args);

  std::string CurrentPath() const { return folder_ + "/Fennick1.log"; }
  std::string PreviousPath() const { return folder_ + "/Fennick2.log"; }

 private:
  std::mutex lock_;
  std::string folder_;
};

// The program's log ("Log" under the working folder).
BridgeLog& ProgramLog();
// An entry in the program's log.
void LogMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// An entry in the program's log, also printed on standard output.
void LogAndPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace bridge
