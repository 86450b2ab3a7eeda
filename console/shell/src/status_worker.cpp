/*
 * Runs a repeating status cycle on one thread and queued jobs on another, and reports the results
 * by signals. The queue, the pause count and the thread ids are kept under mu_, and one condition
 * variable wakes both loops and whoever waits in Pause. Pauses are counted: the cycle loop holds
 * between cycles while the count is above zero, so each Pause from another thread needs its own
 * Resume. Cycles, jobs and signals run with mu_ released, so they can call Pause, Resume or
 * RunJob.
 */
#include "skelvar/status_worker.h"

#include <chrono>

namespace skelvar {

namespace {
using SteadyClock = std::chrono::steady_clock;
}

StatusWorker::StatusWorker(CycleFn cycle, uint32_t cycleMs, QObject* parent)
    : QObject(parent), cycle_(std::move(cycle)), cycleMs_(cycleMs) {
  qRegisterMetaType<skelvar::SnapshotPtr>("skelvar::SnapshotPtr");
  qRegisterMetaType<skelvar::Notice>("skelvar::Notice");
}

StatusWorker::~StatusWorker() { Stop(); }

void StatusWorker::Start() {
  std::lock_guard lk(mu_);
  if (cycleThread_.joinable()) return;
  cycleRunning_ = true;
  // Both loops begin by taking mu_, which is held here, so the ids below are stored before a first
  // cycle or job can run.
  cycleThread_ = std::jthread([this](std::stop_token st) { CycleLoop(st); });
  jobThread_ = std::jthread([this](std::stop_token st) { JobLoop(st); });
  cycleId_ = cycleThread_.get_id();
  jobId_ = jobThread_.get_id();
}

void StatusWorker::Stop() {
  {
    std::lock_guard lk(mu_);
    if (cycleThread_.joinable()) cycleThread_.request_stop();
    if (jobThread_.joinable()) jobThread_.request_stop();
    // RunFirstJob counted a pause when it queued its job; a job dropped unrun gives it back here,
    // or the cycles of a later Start would stay held.
    for (const QueuedJob& dropped : jobs_) {
      if (dropped.resumeAfter) --pauseRequests_;
    }
    jobs_.clear();
  }
  cv_.notify_all();
  // The joins run without mu_, because both loops need it to leave.
  if (cycleThread_.joinable()) cycleThread_.join();
  if (jobThread_.joinable()) jobThread_.join();
  std::lock_guard lk(mu_);
  cycleThread_ = std::jthread();
  jobThread_ = std::jthread();
  cycleId_ = jobId_ = std::thread::id();
  jobsPending_ = 0;
  paused_ = false;
}

bool StatusWorker::OnCycleThread() const {
  std::lock_guard lk(mu_);
  return cycleId_ == std::this_thread::get_id();
}

bool StatusWorker::OnJobThread() const {
  std::lock_guard lk(mu_);
  return jobId_ == std::this_thread::get_id();
}

bool StatusWorker::Pause(uint32_t timeoutMs) {
  std::unique_lock lk(mu_);
  if (cycleId_ == std::this_thread::get_id()) return true;
  // The request stays counted when the wait below times out, so a false result still has to be
  // matched by a Resume.
  ++pauseRequests_;
  cv_.notify_all();
  // cycleRunning_ turns false when the loop ends, which frees a job waiting here during Stop.
  const auto ack = [&] { return paused_ || !cycleRunning_; };
  if (timeoutMs == 0xFFFFFFFFu) {
    cv_.wait(lk, ack);
    return true;
  }
  return cv_.wait_for(lk, std::chrono::milliseconds(timeoutMs), ack);
}

void StatusWorker::Resume() {
  {
    std::lock_guard lk(mu_);
    if (cycleId_ == std::this_thread::get_id() || pauseRequests_ == 0) return;
    --pauseRequests_;
  }
  cv_.notify_all();
}

bool StatusWorker::Paused() const {
  std::lock_guard lk(mu_);
  return paused_;
}

uint64_t StatusWorker::Cycles() const {
  std::lock_guard lk(mu_);
  return cycles_;
}

void StatusWorker::CycleLoop(std::stop_token stop) {
  auto next = SteadyClock::now();
  std::unique_lock lk(mu_);
  while (!stop.stop_requested()) {
    // Between cycles: acknowledge a pause and hold until the last Resume.
    if (pauseRequests_ > 0) {
      paused_ = true;
      cv_.notify_all();
      cv_.wait(lk, stop, [&] { return pauseRequests_ == 0; });
      paused_ = false;
      if (stop.stop_requested()) break;
      next = SteadyClock::now();
    }
    if (!cv_.wait_until(lk, stop, next, [&] { return pauseRequests_ > 0; })) {
      if (stop.stop_requested()) break;
      const uint64_t number = ++cycles_;
      lk.unlock();
      std::shared_ptr<StatusSnapshot> snapshot = cycle_ ? cycle_() : nullptr;
      if (snapshot) {
        snapshot->cycle = number;
        emit snapshotReady(SnapshotPtr(std::move(snapshot)));
      }
      lk.lock();
      // With cycleMs_ at 100, a cycle of 30 ms leaves 70 ms to wait, while after one of 250 ms the
      // next is due at once.
      next += std::chrono::milliseconds(cycleMs_);
      const auto now = SteadyClock::now();
      if (next < now) next = now;  // a slow cycle does not make the next ones hurry
    }
  }
  paused_ = false;
  cycleRunning_ = false;
  cv_.notify_all();
}

void StatusWorker::PostNotice(const QString& text, const QString& caption) {
  emit notice(Notice{text, caption});
}

void StatusWorker::RunJob(const QString& name, Job job, bool pauseStatus) {
  {
    std::lock_guard lk(mu_);
    jobs_.push_back(QueuedJob{name, std::move(job), pauseStatus});
    ++jobsPending_;
  }
  cv_.notify_all();
}

void StatusWorker::RunFirstJob(const QString& name, Job job) {
  {
    std::lock_guard lk(mu_);
    // The pause counts from now, not from when the job is reached, so no new cycle starts ahead of
    // the job.
    ++pauseRequests_;
    jobs_.push_front(QueuedJob{name, std::move(job), false, true});
    ++jobsPending_;
  }
  cv_.notify_all();
}

bool StatusWorker::JobBusy() const {
  std::lock_guard lk(mu_);
  return jobsPending_ > 0;
}

void StatusWorker::JobLoop(std::stop_token stop) {
  std::unique_lock lk(mu_);
  for (;;) {
    // Stop empties the queue under mu_, so this wait then returns false and the loop ends after
    // the job in hand.
    if (!cv_.wait(lk, stop, [&] { return !jobs_.empty(); })) break;
    QueuedJob job = std::move(jobs_.front());
    jobs_.pop_front();
    lk.unlock();
    if (job.pauseStatus) Pause();
    if (job.job) job.job();
    if (job.pauseStatus || job.resumeAfter) Resume();
    lk.lock();
    --jobsPending_;
    lk.unlock();
    emit jobFinished(job.name);
    lk.lock();
  }
}

}  // namespace skelvar
