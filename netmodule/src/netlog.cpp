/*
 * Turns messages into time-stamped lines and passes them through a byte ring to one thread that
 * appends them to a file, so logging callers do no file writing. Emit first keeps the newest line
 * under mu_, where the Take and Peek methods find it even while no thread runs. Stop wakes the
 * thread, which empties the ring and closes the file before the join returns.
 */
#include "netlog.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

namespace kovra {

NetLog::NetLog(uint32_t lineCap, bool partial)
    : lineCap_(lineCap), partial_(partial), ring_(kDefaultRingSize), chunk_(65536) {}

NetLog::~NetLog() { Stop(); }

NetLog::StartResult NetLog::Start(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "abe");
  if (f == nullptr) return StartResult::FileFailed;
  {
    std::lock_guard<std::mutex> g(mu_);
    file_ = f;
  }
  // Set before the thread exists: ThreadMain tests it first and would otherwise go straight to
  // closing the file.
  active_ = true;
  try {
    thread_ = std::thread([this] { ThreadMain(); });
  } catch (...) {
    active_ = false;
    std::fclose(f);
    file_ = nullptr;
    return StartResult::ThreadFailed;
  }
  Line("Log thread started successfully.");
  return StartResult::Ok;
}

void NetLog::Stop() {
  active_ = false;
  event_.Set();
  if (thread_.joinable()) thread_.join();
}

void NetLog::Drain() {
  bool wrote = false;
  for (;;) {
    uint32_t n = ring_.Read(chunk_.data(), static_cast<uint32_t>(chunk_.size()));
    if (n == 0) break;
    std::fwrite(chunk_.data(), 1, n, file_);
    wrote = true;
  }
  if (wrote) std::fflush(file_);
}

void NetLog::ThreadMain() {
  // Every queued line and the stop set the event: the thread sleeps until
  // there is something to write.
  while (active_.load()) {
    event_.Wait(plat::kInfinite);
    // Reset comes before Drain, so a line queued during the drain sets the event again and the
    // next Wait returns at once.
    event_.Reset();
    Drain();
  }
  // Lines queued just before the stop still reach the file.
  Drain();
  std::lock_guard<std::mutex> g(mu_);
  std::fclose(file_);
  file_ = nullptr;
}

void NetLog::Emit(const char* formatted) {
  std::lock_guard<std::mutex> g(mu_);
  last_.assign(formatted, std::min<size_t>(std::strlen(formatted), lineCap_ - 1));
  if (!active_.load()) return;
  // The file is written in text mode: each line ends with CR LF.
  std::string bytes;
  bytes.reserve(last_.size() + 1);
  for (char c : last_) {
    if (c == '\n') bytes.push_back('\r');
    bytes.push_back(c);
  }
  // Neither way waits for room: a nearly full ring takes the start of the line if partial_, else
  // none of it.
  if (partial_) {
    ring_.WritePartial(bytes.data(), static_cast<uint32_t>(bytes.size()));
  } else {
    ring_.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  }
  event_.Set();
}

static void Stamp(char* buf, size_t cap) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  std::snprintf(buf, cap, "%4d/%02d/%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                tm.tm_min, tm.tm_sec);
}

void NetLog::Line(const std::string& text) {
  char stamp[64];
  Stamp(stamp, sizeof stamp);
  std::vector<char> buf(lineCap_);
  // With a lineCap_ of 32, the 19-character stamp and the separator leave 9 characters for the
  // text and its newline.
  std::snprintf(buf.data(), buf.size(), "%s : %s\n", stamp, text.c_str());
  Emit(buf.data());
}

void NetLog::Error(const std::string& text, int code) {
  char stamp[64];
  Stamp(stamp, sizeof stamp);
  std::vector<char> buf(lineCap_);
  std::snprintf(buf.data(), buf.size(), "%s : %s, ErrorCode: %d.\n", stamp, text.c_str(), code);
  Emit(buf.data());
}

void NetLog::TakeLast(char* out, uint32_t len, bool writeEmpty) {
  if (out == nullptr || len == 0) return;
  std::lock_guard<std::mutex> g(mu_);
  if (last_.empty()) {
    if (writeEmpty) out[0] = '\0';
    return;
  }
  // One byte is kept for the terminator: a len of 8 takes 7 characters, and the rest is dropped by
  // the clear.
  size_t n = std::min<size_t>(last_.size(), len - 1);
  std::memcpy(out, last_.data(), n);
  out[n] = '\0';
  last_.clear();
}

std::string NetLog::TakeLastString() {
  std::lock_guard<std::mutex> g(mu_);
  std::string s;
  s.swap(last_);
  return s;
}

std::string NetLog::PeekLast() {
  std::lock_guard<std::mutex> g(mu_);
  return last_;
}

}  // namespace kovra
