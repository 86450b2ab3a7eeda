#include "connect_runner.h"

#include <chrono>
#include <system_error>
#include <thread>

#include "platform/thread_name.h"

namespace kovra {
namespace {
// The runner whose job the calling thread runs, if any.
thread_local const ConnectRunner* tRunning = nullptr;
}  // namespace

void ConnectRunner::Start(uint32_t limit) {
  std::lock_guard<std::mutex> g(mu_);
  stopping_ = false;
  limit_ = limit == 0 ? 1 : limit;
}

bool ConnectRunner::Submit(std::function<void()> job) {
  std::lock_guard<std::mutex> g(mu_);
  if (stopping_) return false;
  jobs_.push_back(std::move(job));
  if (jobs_.size() > idle_ && threads_ < limit_) {
    // Every free thread has a job already: one more thread for this one
    // (at the limit it waits for a thread that ends its job).
    try {
      std::thread([this] { Run(); }).detach();
      ++threads_;
      ++idle_;
    } catch (const std::system_error&) {
      if (threads_ == 0) {
        jobs_.pop_back();
        return false;
      }
      // It starts when a running job ends.
    }
  }
  wake_.notify_one();
  return true;
}

void ConnectRunner::Stop() {
  std::deque<std::function<void()>> dropped;
  std::unique_lock<std::mutex> g(mu_);
  stopping_ = true;
  dropped.swap(jobs_);
  wake_.notify_all();
  const uint32_t self = tRunning == this ? 1 : 0;
  ended_.wait(g, [&] { return threads_ <= self; });
  g.unlock();
  // The dropped jobs (and what they hold) go without the lock.
}

void ConnectRunner::Run() {
  plat::NameThisThread("kovra-connect");
  tRunning = this;
  std::unique_lock<std::mutex> g(mu_);
  for (;;) {
    const bool woken =
        wake_.wait_for(g, std::chrono::milliseconds(kLingerMs), [&] { return stopping_ || !jobs_.empty(); });
    if (stopping_) break;
    if (!woken) {
      if (threads_ > 1) break;
      continue;
    }
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    --idle_;
    g.unlock();
    job();
    job = nullptr;
    g.lock();
    ++idle_;
  }
  --idle_;
  --threads_;
  tRunning = nullptr;
  // The last touch of the runner: Stop, which waits for the count under the
  // lock, can return (and the runner go) only once the lock is let go, and
  // this thread touches nothing of the runner after that.
  ended_.notify_all();
}

}  // namespace kovra
