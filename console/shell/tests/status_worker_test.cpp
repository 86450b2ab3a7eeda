// The status worker: snapshots, the pause handshake, notices and jobs.
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "skelvar/status_worker.h"

namespace skelvar {
namespace {

using Clock = std::chrono::steady_clock;

// A snapshot that says which thread made it.
class TestSnapshot : public StatusSnapshot {
 public:
  // Filled in by the cycle function itself, so a reader can compare it with the thread that the
  // snapshot is delivered on.
  Qt::HANDLE thread = nullptr;
};

// What a cycle does, with a way to hold one in its middle.
struct CycleProbe {
  // Is 1 only between the start and the end of a cycle, so a Pause that returned too early would
  // find 1 here.
  std::atomic<int> running{0};
  // Counts cycles begun, not ended: one that is held in its middle is already in the number.
  std::atomic<int> started{0};
  std::atomic<bool> hold{false};
  std::atomic<bool> inside{false};

  // The returned function keeps a pointer to this probe, so the probe must outlive the worker. The
  // tests declare it first for that reason.
  StatusWorker::CycleFn Fn() {
    return [this]() -> std::shared_ptr<StatusSnapshot> {
      ++started;
      running = 1;
      inside = true;
      while (hold) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      inside = false;
      running = 0;
      auto s = std::make_shared<TestSnapshot>();
      s->thread = QThread::currentThreadId();
      return s;
    };
  }
};

TEST(StatusWorker, CyclesHandImmutableSnapshotsToTheGuiThreadAboutEvery100Ms) {
  CycleProbe probe;
  StatusWorker worker(probe.Fn());
  std::vector<SnapshotPtr> got;
  std::vector<Qt::HANDLE> receivedOn;
  // Made on the test's thread, so Qt queues a signal emitted from another thread and runs the
  // lambda here, while qWaitFor handles events. That is why the vectors need no lock.
  QObject receiver;
  QObject::connect(&worker, &StatusWorker::snapshotReady, &receiver, [&](SnapshotPtr s) {
    got.push_back(s);
    receivedOn.push_back(QThread::currentThreadId());
  });
  const auto start = Clock::now();
  worker.Start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return got.size() >= 5; }, 30000));
  const auto took = Clock::now() - start;
  worker.Stop();
  // Five snapshots have four gaps between them, so 4 x 100 ms is the least they can take even when
  // the first cycle runs at once.
  EXPECT_GE(took, std::chrono::milliseconds(400)) << "cycles came faster than every 100 ms";
  for (size_t i = 0; i < got.size(); ++i) {
    // Cycle numbers start at 1 and have no gaps: got[0] carries 1, got[4] carries 5. A snapshot
    // lost or delivered out of order would break the match.
    EXPECT_EQ(got[i]->cycle, i + 1);
    EXPECT_EQ(receivedOn[i], QThread::currentThreadId()) << "delivered off the GUI thread";
    // The downcast holds because the probe's function makes nothing but TestSnapshot.
    EXPECT_NE(static_cast<const TestSnapshot&>(*got[i]).thread, QThread::currentThreadId())
        << "the cycle ran on the GUI thread";
  }
}

TEST(StatusWorker, PauseIsAcknowledgedAtTheEndOfACycleAndHoldsUntilResume) {
  CycleProbe probe;
  StatusWorker worker(probe.Fn(), 20);
  worker.Start();
  probe.hold = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return probe.inside.load(); }, 30000));
  // Asked mid-cycle, the pause is not acknowledged before the cycle ends.
  std::atomic<bool> acknowledged{false};
  std::atomic<int> runningAtAck{-1};
  // Pause blocks until the cycle ends, and this cycle ends only when the test clears `hold`.
  // Called on the test's own thread, it would wait for something that thread could no longer do.
  std::thread pauser([&] {
    worker.Pause();
    // Read before `acknowledged` is set and as soon as Pause returns, so it shows whether a cycle
    // was still under way at that moment.
    runningAtAck = probe.running.load();
    acknowledged = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_FALSE(acknowledged) << "acknowledged in the middle of a cycle";
  probe.hold = false;
  pauser.join();
  EXPECT_TRUE(acknowledged);
  EXPECT_EQ(runningAtAck, 0);
  EXPECT_TRUE(worker.Paused());
  // Taken after the acknowledgement, when no cycle is in progress, so any later rise means a cycle
  // began during the pause.
  const int cyclesAtPause = probe.started;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(probe.started, cyclesAtPause) << "a cycle ran while paused";
  // Nested pauses: the cycle waits for the last Resume.
  EXPECT_TRUE(worker.Pause(1000));
  // Two pauses are outstanding here, the pauser thread's and the one just above. This takes back
  // one, so the worker has to stay paused.
  worker.Resume();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(probe.started, cyclesAtPause);
  worker.Resume();
  ASSERT_TRUE(QTest::qWaitFor([&] { return probe.started > cyclesAtPause; }, 30000));
  EXPECT_FALSE(worker.Paused());
  worker.Stop();
}

TEST(StatusWorker, PauseFromTheCycleItselfReturnsAtOnce) {
  // The cycle function needs the worker it is being passed to, which does not exist yet. The
  // pointer is set before Start, so no cycle sees it null.
  StatusWorker* self = nullptr;
  std::atomic<int> answers{0};
  StatusWorker worker(
      [&]() -> std::shared_ptr<StatusSnapshot> {
        // The calling cycle cannot end while it waits here, so a Pause that waited for the end of
        // the cycle would run into its timeout and not be counted.
        if (self->Pause(1000)) ++answers;  // the peer link re-connecting from the cycle
        // Balances the Pause above. Without it the worker would stay paused after this cycle and
        // `answers` would stop at 1.
        self->Resume();
        return nullptr;
      },
      10);
  self = &worker;
  worker.Start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return answers >= 3; }, 30000));
  worker.Stop();
}

TEST(StatusWorker, NoticeFromAWorkerReachesTheGuiThread) {
  // This worker is not started: a notice has to arrive without any cycle running.
  StatusWorker worker([] { return std::shared_ptr<StatusSnapshot>(); });
  QObject receiver;
  std::vector<Notice> notices;
  Qt::HANDLE on = nullptr;
  QObject::connect(&worker, &StatusWorker::notice, &receiver, [&](const Notice& n) {
    notices.push_back(n);
    on = QThread::currentThreadId();
  });
  // The posting thread has ended before the test handles events, so the notice must not depend on
  // that thread or its strings still being there.
  std::thread poster([&] { worker.PostNotice(QStringLiteral("Shut down.Failed"), QStringLiteral("error")); });
  poster.join();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !notices.empty(); }, 30000));
  EXPECT_EQ(notices[0].text, QStringLiteral("Shut down.Failed"));
  EXPECT_EQ(notices[0].caption, QStringLiteral("error"));
  EXPECT_EQ(on, QThread::currentThreadId());
}

TEST(StatusWorker, JobsRunOneAtATimeBetweenCyclesWhileTheCyclesGoOn) {
  CycleProbe probe;
  StatusWorker worker(probe.Fn(), 20);
  std::vector<QString> finished;
  QObject receiver;
  QObject::connect(&worker, &StatusWorker::jobFinished, &receiver, [&](const QString& n) { finished.push_back(n); });
  worker.Start();

  // A slow job (a host start): the cycles go on while it runs.
  std::atomic<bool> release{false};
  std::atomic<int> concurrent{0}, maxConcurrent{0};
  std::atomic<bool> onJobThread{false};
  auto slow = [&] {
    // `++concurrent` yields the new count, so two overlapping jobs would record 2 and fail the
    // check for 1 below.
    maxConcurrent = std::max(maxConcurrent.load(), ++concurrent);
    onJobThread = worker.OnJobThread();
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    --concurrent;
  };
  worker.RunJob(QStringLiteral("start host"), slow);
  worker.RunJob(QStringLiteral("second"), [&] { maxConcurrent = std::max(maxConcurrent.load(), ++concurrent); --concurrent; });
  EXPECT_TRUE(worker.JobBusy());
  const int before = probe.started;
  ASSERT_TRUE(QTest::qWaitFor([&] { return probe.started >= before + 3; }, 30000)) << "cycles stopped for a job";
  // The wait above handled events, so a jobFinished emitted by then could have been delivered. An
  // empty list shows that the second job did not overtake the held one.
  EXPECT_TRUE(finished.empty());
  release = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 2; }, 30000));
  EXPECT_EQ(finished, (std::vector<QString>{QStringLiteral("start host"), QStringLiteral("second")}));
  EXPECT_EQ(maxConcurrent, 1);
  EXPECT_TRUE(onJobThread);
  EXPECT_FALSE(worker.JobBusy());

  // A job that replaces the connection runs with the cycle paused, between
  // two cycles, and the cycles come back after it.
  std::atomic<int> runningDuringJob{-1};
  std::atomic<bool> pausedDuringJob{false};
  // The last argument, true, asks for the cycle to be paused around the job. The two jobs above
  // leave it out, and cycles went on beside them.
  worker.RunJob(
      QStringLiteral("connect"),
      [&] {
        runningDuringJob = probe.running.load();
        pausedDuringJob = worker.Paused();
        const int n = probe.started;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Paused() alone could be true while a cycle still ran, so a count that moves during the
        // 100 ms also clears the flag.
        if (probe.started != n) pausedDuringJob = false;
      },
      true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 3; }, 30000));
  EXPECT_EQ(runningDuringJob, 0);
  EXPECT_TRUE(pausedDuringJob);
  const int after = probe.started;
  ASSERT_TRUE(QTest::qWaitFor([&] { return probe.started > after; }, 30000));
  worker.Stop();
}

// The start-up's job runs before the first status pass: no cycle starts
// until it has ended, however long it takes; jobs queued meanwhile wait
// behind it, and the cycles then run as usual.
TEST(StatusWorker, FirstJobEndsBeforeTheFirstCycle) {
  CycleProbe probe;
  StatusWorker worker(probe.Fn(), 10);
  std::vector<QString> finished;
  QObject receiver;
  QObject::connect(&worker, &StatusWorker::jobFinished, &receiver, [&](const QString& n) { finished.push_back(n); });
  std::atomic<bool> release{false};
  std::atomic<int> cyclesDuringJob{-1};
  // Queued ahead of the first job, yet expected to finish after it: RunFirstJob goes in front of
  // what is already waiting.
  worker.RunJob(QStringLiteral("queued before"), [] {});
  worker.RunFirstJob(QStringLiteral("start by network role"), [&] {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The job's last act, so it covers its whole run. The initial -1 tells "no cycle" (0) from
    // "the job never ran".
    cyclesDuringJob = probe.started.load();
  });
  worker.Start();
  worker.RunJob(QStringLiteral("queued after"), [] {});
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(probe.started, 0) << "a status pass ran before the start-up's job ended";
  EXPECT_TRUE(worker.Paused());
  release = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 3 && probe.started >= 3; }, 30000));
  EXPECT_EQ(cyclesDuringJob, 0);
  EXPECT_EQ(finished, (std::vector<QString>{QStringLiteral("start by network role"), QStringLiteral("queued before"),
                                            QStringLiteral("queued after")}));
  EXPECT_FALSE(worker.Paused());
  worker.Stop();

  // Stopped before it ran, the first job is dropped and holds nothing back:
  // started again, the worker cycles.
  StatusWorker stopped(probe.Fn(), 10);
  stopped.RunFirstJob(QStringLiteral("never"), [] { ADD_FAILURE() << "a dropped job ran"; });
  stopped.Stop();
  // The probe is shared with the first worker, which is stopped by now, so only the restarted one
  // can raise this count.
  const int before = probe.started;
  stopped.Start();
  EXPECT_TRUE(QTest::qWaitFor([&] { return probe.started > before; }, 30000));
  stopped.Stop();
}

}  // namespace
}  // namespace skelvar
