// A disk that takes its time, for tests: while a SlowDisk lives, every
// plat::WriteFileAtomic of the process (every file the host writes: its
// "cfg.ini", a flight plan) waits before it writes, as a sync does while
// another program keeps the disk busy. The writes are recorded, in one list
// of events with whatever else the test notes, so that a test can tell what
// happened while a write was under way and in which order.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/textfile.h"

namespace ftdtest {

class SlowDisk {
 public:
  explicit SlowDisk(std::chrono::milliseconds delay) : delay_(delay) {
    before_ = plat::SetFileWriteSeam(
        [this](const std::string& path, std::string_view bytes, const std::function<bool()>& write) {
          return Write(path, bytes, write);
        });
  }
  ~SlowDisk() {
    plat::SetFileWriteSeam(before_);
    // A write that began before the seam went back ends first.
    std::unique_lock<std::mutex> hold(mu_);
    changed_.wait(hold, [&] { return busy_ == 0; });
  }
  SlowDisk(const SlowDisk&) = delete;
  SlowDisk& operator=(const SlowDisk&) = delete;

  void SetDelay(std::chrono::milliseconds delay) {
    std::lock_guard<std::mutex> hold(mu_);
    delay_ = delay;
  }

  // "begin <path>", "end <path>" of each write (its bytes: Bytes), and the
  // test's own notes, in the order they happened.
  std::vector<std::string> Events() const {
    std::lock_guard<std::mutex> hold(mu_);
    return events_;
  }
  void Note(const std::string& event) {
    std::lock_guard<std::mutex> hold(mu_);
    events_.push_back(event);
    changed_.notify_all();
  }
  // The bytes of every write that has ended, in the order they ended.
  std::vector<std::string> Bytes() const {
    std::lock_guard<std::mutex> hold(mu_);
    return written_;
  }
  // Writes begun and not ended.
  int Busy() const {
    std::lock_guard<std::mutex> hold(mu_);
    return busy_;
  }
  // Waits until `count` writes have begun, at most `timeout`.
  bool WaitBegun(std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> hold(mu_);
    return changed_.wait_for(hold, timeout, [&] { return begun_ >= count; });
  }
  // Waits until `count` writes have ended, at most `timeout`.
  bool WaitEnded(std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> hold(mu_);
    return changed_.wait_for(hold, timeout, [&] { return written_.size() >= count; });
  }

 private:
  bool Write(const std::string& path, std::string_view bytes, const std::function<bool()>& write) {
    std::chrono::milliseconds delay{};
    {
      std::lock_guard<std::mutex> hold(mu_);
      delay = delay_;
      ++begun_;
      ++busy_;
      events_.push_back("begin " + path);
      changed_.notify_all();
    }
    std::this_thread::sleep_for(delay);
    const bool ok = write();
    std::lock_guard<std::mutex> hold(mu_);
    --busy_;
    events_.push_back("end " + path);
    written_.emplace_back(bytes);
    changed_.notify_all();
    return ok;
  }

  plat::FileWriteSeam before_;
  mutable std::mutex mu_;
  std::condition_variable changed_;
  std::chrono::milliseconds delay_;
  std::vector<std::string> events_;
  std::vector<std::string> written_;
  std::size_t begun_ = 0;
  int busy_ = 0;
};

}  // namespace ftdtest
