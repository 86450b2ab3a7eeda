// Event log of a network object: the last line stays readable by the owner,
// and when a file is configured every line is queued into a ring that a log
// thread drains into the file (CRLF line ends), so loggers never wait for
// the disk.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cycle_buffer.h"
#include "platform/event.h"

namespace kovra {

class NetLog {
 public:
  // lineCap: characters of the line buffer (terminator included).
  // partial: queue as much of a line as fits (server) or all or nothing (client).
  // The log thread sleeps until a line is queued or the log stops.
  NetLog(uint32_t lineCap, bool partial);
  ~NetLog();
  NetLog(const NetLog&) = delete;
  NetLog& operator=(const NetLog&) = delete;

  enum class StartResult { Ok, FileFailed, ThreadFailed };
  // Opens the file for appending and starts the log thread.
  StartResult Start(const std::string& path);
  // Stops the log thread; later lines reach only the line buffer.
  void Stop();
  bool Active() const { return active_.load(); }

  void Line(const std::string& text);
  void Error(const std::string& text, int code);

  // Copies the last line into `out` (at most len - 1 characters, always
  // terminated) and clears it. With nothing stored, `out` is left untouched
  // unless `writeEmpty` is set.
  void TakeLast(char* out, uint32_t len, bool writeEmpty);
  // For tests and the W forms.
  std::string TakeLastString();
  std::string PeekLast();

 private:
  void Emit(const char* formatted);
  void ThreadMain();
  void Drain();

  const uint32_t lineCap_;
  const bool partial_;
  std::mutex mu_;
  std::string last_;
  CCycleBuffer ring_;
  std::vector<uint8_t> chunk_;  // the log thread's copy buffer
  FILE* file_ = nullptr;
  plat::Event event_{true, false};
  std::thread thread_;
  std::atomic<bool> active_{false};
};

}  // namespace kovra
