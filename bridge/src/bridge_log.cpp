/*
 * Formats printf-style messages, stamps them with local time to the millisecond and appends them
 * to a log file that is rotated by size. The variadic functions pass their arguments to
 * WriteLogLine, which opens and closes the file for each entry. Formatting happens before the lock
 * is taken and only the append and rotation are serialised, so entries from concurrent threads can
 * land slightly out of stamp order.
 */
#include "bridge/bridge_log.h"

#include <sys/time.h>

#include <cstdio>
#include <ctime>
#include <vector>

#include "platform/textfile.h"

namespace bridge {

BridgeLog::BridgeLog(std::string folder) : folder_(std::move(folder)) {}

void BridgeLog::LogMessage(const char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteLogLine(format, args);
  va_end(args);
}

void BridgeLog::WriteLogLine(const char* format, va_list args) {
  if (format == nullptr || *format == '\0') return;
  // The extra byte holds the terminator; vsnprintf cuts longer text.
  std::vector<char> message(kLogMessageMax + 1);
  std::vsnprintf(message.data(), message.size(), format, args);

  timeval tv{};
  gettimeofday(&tv, nullptr);
  tm local{};
  const time_t seconds = tv.tv_sec;
  localtime_r(&seconds, &local);
  char stamp[64];
  std::snprintf(stamp, sizeof(stamp), "%04d-%02d-%02d %02d:%02d:%02d.%03d ", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(tv.tv_usec / 1000));
  const std::string entry = plat::ToCrlf(std::string(stamp) + message.data());

  std::lock_guard lock(lock_);
  // Close-on-exec: a program started while the entry is written does not
  // inherit the file.
  std::FILE* file = std::fopen(CurrentPath().c_str(), "abe");
  if (file == nullptr) return;
  std::fwrite(entry.data(), 1, entry.size(), file);
  const long end = std::ftell(file);
  std::fclose(file);
  // After an append the position is the file's size, so the entry that crosses the limit still
  // lands in the old file.
  if (end < 0 || static_cast<uint64_t>(end) <= kLogRotateBytes) return;
  if (std::rename(CurrentPath().c_str(), PreviousPath().c_str()) != 0) {
    std::remove(PreviousPath().c_str());
    std::rename(CurrentPath().c_str(), PreviousPath().c_str());
  }
}

BridgeLog& ProgramLog() {
  static BridgeLog log;
  return log;
}

void LogMessage(const char* format, ...) {
  va_list args;
  va_start(args, format);
  ProgramLog().WriteLogLine(format, args);
  va_end(args);
}

void LogAndPrint(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  // WriteLogLine uses up args, so printing needs its own copy.
  va_copy(again, args);
  ProgramLog().WriteLogLine(format, args);
  std::vfprintf(stdout, format, again);
  std::fflush(stdout);
  va_end(again);
  va_end(args);
}

}  // namespace bridge
