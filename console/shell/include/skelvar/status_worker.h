// The console's status cycle and job thread.
//
// The cycle runs on a thread of its own every 100 ms and ends each cycle by
// handing the GUI thread one immutable snapshot (the queued signal
// snapshotReady). Code that replaces the host connection or resets the peer
// link pauses the cycle first: Pause returns once the worker has
// acknowledged at the end of a cycle, and the cycle stays paused until the
// last Resume. Messages from worker threads are notices posted to the GUI
// thread. Jobs (a host start, a calibration step: anything that blocks for
// seconds) run one at a time on the job thread, so the window keeps painting
// and the cycles go on; each reports its end to the GUI thread.
//
// Only the GUI thread touches widgets: connect the signals to objects of the
// GUI thread (they arrive queued, as they are emitted from the worker's
// threads).
#pragma once
#include <QObject>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace skelvar {

// What one cycle found; later pages derive their own. Never changed once
// handed over.
class StatusSnapshot {
 public:
  virtual ~StatusSnapshot() = default;
  uint64_t cycle = 0;  // 1 for the first cycle
};
using SnapshotPtr = std::shared_ptr<const StatusSnapshot>;

struct Notice {
  QString text;
  QString caption;
};

class StatusWorker : public QObject {
  Q_OBJECT

 public:
  // One status pass; runs on the worker's thread. Returns the snapshot to
  // hand over (null: none this cycle). The worker sets its cycle number.
  using CycleFn = std::function<std::shared_ptr<StatusSnapshot>()>;
  using Job = std::function<void()>;

  static constexpr uint32_t kCycleMs = 100;

  explicit StatusWorker(CycleFn cycle, uint32_t cycleMs = kCycleMs, QObject* parent = nullptr);
  ~StatusWorker() override;  // stops both threads

  void Start();
  // Ends the cycle and the job thread after what runs now (queued jobs are
  // dropped). Must not be called from a job.
  void Stop();

  // Asks the cycle to pause and waits until it acknowledges at the end of a
  // cycle (at once when it is between cycles or already paused). Called on
  // the cycle's own thread it returns true at once: that caller is the only
  // user then. False on time-out (the request stays: call Resume).
  bool Pause(uint32_t timeoutMs = 0xFFFFFFFFu);
  // Ends one Pause; the cycle runs again after the last one.
  void Resume();
  bool Paused() const;
  uint64_t Cycles() const;

  // From any thread: the notice reaches the GUI thread (signal notice).
  void PostNotice(const QString& text, const QString& caption);

  // Queues a job; `pauseStatus`: the job replaces the connection or resets
  // the peer link, so the cycle is paused (handshake) while it runs.
  void RunJob(const QString& name, Job job, bool pauseStatus = false);
  // Called before Start: the job runs first, and the cycle's first pass
  // waits until it has ended (the start-up's work that the status passes
  // build on). The cycle counts as paused meanwhile.
  void RunFirstJob(const QString& name, Job job);
  // True from RunJob until the job's jobFinished was emitted.
  bool JobBusy() const;
  bool OnJobThread() const;
  bool OnCycleThread() const;

 signals:
  void snapshotReady(skelvar::SnapshotPtr snapshot);
  void notice(skelvar::Notice notice);
  void jobFinished(QString name);

 private:
  void CycleLoop(std::stop_token stop);
  void JobLoop(std::stop_token stop);

  CycleFn cycle_;
  const uint32_t cycleMs_;

  mutable std::mutex mu_;
  std::condition_variable_any cv_;
  int pauseRequests_ = 0;
  bool paused_ = false;  // acknowledged
  bool cycleRunning_ = false;
  uint64_t cycles_ = 0;

  struct QueuedJob {
    QString name;
    Job job;
    bool pauseStatus;
    bool resumeAfter = false;  // ends the pause RunFirstJob took
  };
  std::deque<QueuedJob> jobs_;
  int jobsPending_ = 0;

  std::jthread cycleThread_;
  std::jthread jobThread_;
  std::thread::id cycleId_;
  std::thread::id jobId_;
};

}  // namespace skelvar

Q_DECLARE_METATYPE(skelvar::SnapshotPtr)
Q_DECLARE_METATYPE(skelvar::Notice)
