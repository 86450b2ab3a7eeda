// Runs the server's connected callbacks on a pool of at most `limit` threads
// (given to Start): a job goes to a free thread, or to a new one while the
// pool is below its limit; beyond that the jobs wait their turn in the order
// they were submitted. So one owner's slow connected callback holds up no
// other client's unless `limit` of them run at once, and a burst of clients
// whose callbacks wait costs no more than `limit` threads. A thread left
// without work for kLingerMs ends, except the last one.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace kovra {

class ConnectRunner {
 public:
  static constexpr uint32_t kLingerMs = 2000;

  ConnectRunner() = default;
  ~ConnectRunner() { Stop(); }
  ConnectRunner(const ConnectRunner&) = delete;
  ConnectRunner& operator=(const ConnectRunner&) = delete;

  // Takes jobs again after a Stop, on at most `limit` threads (1 at least).
  void Start(uint32_t limit);
  // False when the runner is stopped or no thread could take the job.
  bool Submit(std::function<void()> job);
  // Drops the jobs not begun and waits for the running ones to end (but not
  // for the job that called Stop, whose thread ends when it returns).
  void Stop();

 private:
  void Run();

  std::mutex mu_;
  std::condition_variable wake_;
  std::condition_variable ended_;
  std::deque<std::function<void()>> jobs_;
  uint32_t limit_ = 1;
  uint32_t threads_ = 0;
  uint32_t idle_ = 0;  // threads waiting for a job, and made but not yet waiting
  bool stopping_ = false;
};

}  // namespace kovra
