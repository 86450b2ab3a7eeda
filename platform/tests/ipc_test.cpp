/*
 * Checks the named objects that processes share (memory, mutex, semaphore, event) and the
 * single-instance lock, using several handles in one process, threads and child processes. In the
 * tests with a second process, a Child typically opens the object by name and calls Signal, and
 * the parent's AwaitSignal holds the parent back until that point. The child then reports through
 * its exit code: 0 when it got what it expected, another number for the step that stopped it. A
 * killed child is seen as 128 + SIGKILL. Memory and semaphores are also checked to vanish with
 * their last handle, so which side still holds one open matters to the result.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <spawn.h>
#include <sys/stat.h>
#include <thread>

#include "platform/clock.h"
#include "platform/named_sync.h"
#include "platform/runtime.h"
#include "platform/shared_memory.h"
#include "platform/single_instance.h"
#include "test_env.h"

// POSIX leaves the declaration of environ to the program; posix_spawnp below needs it to pass the
// environment on.
extern char** environ;

namespace {

using ftdtest::Child;
using plat::WaitResult;

// One empty subclass for each kind of object gives it a suite name of its own, which a test filter
// can select, while the set-up stays shared.
class SharedMemoryTest : public ftdtest::IsolatedIpcTest {};
class NamedMutexTest : public ftdtest::IsolatedIpcTest {};
class NamedSemaphoreTest : public ftdtest::IsolatedIpcTest {};
class NamedEventTest : public ftdtest::IsolatedIpcTest {};
class SingleInstanceTest : public ftdtest::IsolatedIpcTest {};

constexpr const char* kMapName = "Global\\{7c12f546-6f31-41d5-bf82-dd55c336739f}";

// An empty range counts as all zero, so a test that relies on the length has to check Size() as
// well.
bool AllZero(const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (p[i] != 0) return false;
  return true;
}

// A missing object gives 0, so comparing with 0600 fails for an absent object as well as for wrong
// permissions. The name must begin with a slash, because it is appended directly to "/dev/shm".
mode_t ShmMode(const std::string& posixName) {
  struct stat st {};
  if (stat(("/dev/shm" + posixName).c_str(), &st) != 0) return 0;
  return st.st_mode & 0777;
}

// --- shared memory ---------------------------------------------------------

TEST_F(SharedMemoryTest, CreateZeroFilledThenSecondHandleSeesItExisted) {
  plat::SharedMemory a;
  ASSERT_TRUE(a.Create(kMapName, 100)) << strerror(errno);
  EXPECT_FALSE(a.AlreadyExisted());
  ASSERT_EQ(a.Size(), 100u);
  EXPECT_TRUE(AllZero(a.Bytes(), 100));
  EXPECT_EQ(ShmMode(plat::PosixObjectName("map", kMapName)), 0600u);
  // The last of the 100 bytes is marked here and the first one further down, through the other
  // handle, so both ends of the mapping are shown to be shared in both directions.
  a.Bytes()[99] = 0x5A;

  plat::SharedMemory b;
  ASSERT_TRUE(b.Create(kMapName, 100));
  EXPECT_TRUE(b.AlreadyExisted());
  EXPECT_EQ(b.Bytes()[99], 0x5A);
  b.Bytes()[0] = 7;
  EXPECT_EQ(a.Bytes()[0], 7);

  // Another name must lead to another object: it is new and zero although the first one has been
  // written to.
  plat::SharedMemory other;
  ASSERT_TRUE(other.Create("_ElecLoadShareMemory_", 1024));
  EXPECT_FALSE(other.AlreadyExisted());
  EXPECT_TRUE(AllZero(other.Bytes(), 1024));
}

TEST_F(SharedMemoryTest, OpenOnlyAndSizes) {
  plat::SharedMemory m;
  // Cleared first, so that the value checked afterwards can only come from this call.
  errno = 0;
  EXPECT_FALSE(m.Open("SKELVAR_START_SHARE_DATA"));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(m.Create("zero", 0));

  plat::SharedMemory owner;
  ASSERT_TRUE(owner.Create("SKELVAR_START_SHARE_DATA", 256));
  // Without a size, Open takes that of the existing object, here 256.
  ASSERT_TRUE(m.Open("SKELVAR_START_SHARE_DATA"));
  EXPECT_EQ(m.Size(), 256u);
  EXPECT_TRUE(m.AlreadyExisted());
  m.Close();
  // A smaller size is allowed and Size() then reports the 16 bytes asked for, not the object's
  // 256.
  ASSERT_TRUE(m.Open("SKELVAR_START_SHARE_DATA", 16));
  EXPECT_EQ(m.Size(), 16u);
  errno = 0;
  // Open does not grow an object: 4096 is more than the 256 there are, so it is refused with
  // ERANGE. Create, below, does grow it.
  EXPECT_FALSE(m.Open("SKELVAR_START_SHARE_DATA", 4096));
  EXPECT_EQ(errno, ERANGE);

  // Create over a smaller existing object grows it for this handle.
  plat::SharedMemory big;
  ASSERT_TRUE(big.Create("SKELVAR_START_SHARE_DATA", 512));
  EXPECT_TRUE(big.AlreadyExisted());
  EXPECT_EQ(big.Size(), 512u);
  EXPECT_TRUE(AllZero(big.Bytes(), 512));
}

TEST_F(SharedMemoryTest, GoneWhenLastHandleClosesFreshAfterwards) {
  {
    // The handle closes at the end of this block. The 0xFF fill makes any contents that outlived
    // it visible in the zero check below.
    plat::SharedMemory a;
    ASSERT_TRUE(a.Create("digest", 64));
    std::memset(a.Data(), 0xFF, 64);
  }
  plat::SharedMemory b;
  errno = 0;
  EXPECT_FALSE(b.Open("digest"));
  EXPECT_EQ(errno, ENOENT);
  ASSERT_TRUE(b.Create("digest", 64));
  EXPECT_FALSE(b.AlreadyExisted());
  EXPECT_TRUE(AllZero(b.Bytes(), 64));
}

TEST_F(SharedMemoryTest, WrittenByOneProcessReadByAnother) {
  plat::SharedMemory parent;
  ASSERT_TRUE(parent.Create(kMapName, 100));
  Child child([](Child& self) {
    plat::SharedMemory m;
    if (!m.Open(kMapName, 100)) return 10;
    if (!m.AlreadyExisted()) return 11;
    // The value depends on the position, so shifted or missing bytes would show. It wraps at 256:
    // i = 85 gives 256, stored as 0, and i = 99 gives 298, stored as 42. The parent's check needs
    // the same cast for that reason.
    for (int i = 0; i < 100; ++i) m.Bytes()[i] = static_cast<uint8_t>(i * 3 + 1);
    return 0;
  });
  ASSERT_EQ(child.Wait(), 0);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(parent.Bytes()[i], static_cast<uint8_t>(i * 3 + 1)) << i;

  // And the other way: the parent writes, a new child reads.
  std::memset(parent.Data(), 0x42, 100);
  // This child does not signal, so the parent has to fill the memory before starting it.
  Child reader([](Child&) {
    plat::SharedMemory m;
    if (!m.Open(kMapName)) return 10;
    for (size_t i = 0; i < m.Size(); ++i)
      if (m.Bytes()[i] != 0x42) return 12;
    return 0;
  });
  EXPECT_EQ(reader.Wait(), 0);
}

TEST_F(SharedMemoryTest, KilledLastHolderLeavesNothingBehind) {
  // The child must be the only holder, so the parent opens nothing until the child is dead.
  // SIGKILL runs no destructors, which means the child cannot tidy up after itself.
  Child child([](Child& self) {
    plat::SharedMemory m;
    if (!m.Create("_ElecLoadShareMemory_", 1024)) return 10;
    std::memset(m.Data(), 0x13, 1024);
    // Sent only after the fill, so the kill cannot come before the object exists with its
    // contents.
    self.Signal();
    for (;;) pause();
  });
  ASSERT_TRUE(child.AwaitSignal());
  child.Kill();
  // Waiting here also makes sure the process has ended before the name is looked up again.
  EXPECT_EQ(child.Wait(), 128 + SIGKILL);
  // As with a page-file mapping whose last handle went with its process:
  // opening finds nothing, creating gives fresh zeros.
  plat::SharedMemory m;
  EXPECT_FALSE(m.Open("_ElecLoadShareMemory_"));
  ASSERT_TRUE(m.Create("_ElecLoadShareMemory_", 1024));
  EXPECT_FALSE(m.AlreadyExisted());
  EXPECT_TRUE(AllZero(m.Bytes(), 1024));
}

// --- named mutex -----------------------------------------------------------

TEST_F(NamedMutexTest, RecursiveOwnershipPerThread) {
  plat::NamedMutex m;
  ASSERT_TRUE(m.Create("_ElecLoadMutex_"));
  EXPECT_FALSE(m.AlreadyExisted());
  EXPECT_EQ(ShmMode(plat::PosixObjectName("mtx", "_ElecLoadMutex_")), 0600u);
  EXPECT_EQ(m.Wait(0), WaitResult::Signaled);
  EXPECT_EQ(m.Wait(0), WaitResult::Signaled);  // same thread again

  plat::NamedMutex other;  // a second handle, as another thread would open it
  ASSERT_TRUE(other.Create("_ElecLoadMutex_"));
  EXPECT_TRUE(other.AlreadyExisted());
  // Ownership belongs to the thread: a Wait on the main thread would succeed as one more level
  // even through the other handle, so the attempt needs its own thread. That thread releases what
  // it got, leaving the mutex as it was, and the join comes before r is read.
  auto tryFromThread = [&](uint32_t timeout) {
    WaitResult r{};
    std::thread t([&] {
      r = other.Wait(timeout);
      if (r == WaitResult::Signaled) other.Release();
    });
    t.join();
    return r;
  };
  EXPECT_EQ(tryFromThread(0), WaitResult::Timeout);
  std::thread([&] { EXPECT_FALSE(other.Release()); }).join();  // not the owner
  // Two waits succeeded above, so this release only goes from two levels to one; the second one
  // frees the mutex.
  ASSERT_TRUE(m.Release());
  EXPECT_EQ(tryFromThread(0), WaitResult::Timeout);  // still held once
  ASSERT_TRUE(m.Release());
  EXPECT_FALSE(m.Release());  // nothing left to release
  EXPECT_EQ(tryFromThread(0), WaitResult::Signaled);
}

TEST_F(NamedMutexTest, TimedWaitTimesOutWhileHeld) {
  plat::NamedMutex m, other;
  ASSERT_TRUE(m.Create("timed"));
  ASSERT_TRUE(other.Open("timed"));
  ASSERT_EQ(m.Wait(plat::kInfinite), WaitResult::Signaled);
  std::thread t([&] {
    uint32_t t0 = plat::TickCount();
    EXPECT_EQ(other.Wait(150), WaitResult::Timeout);
    // The limit is 10 ms below the 150 asked for, which leaves room for coarse ticks.
    EXPECT_GE(plat::TicksSince(t0), 140u);
    // An infinite wait returns once the owner lets go.
    EXPECT_EQ(other.Wait(plat::kInfinite), WaitResult::Signaled);
    EXPECT_TRUE(other.Release());
  });
  // Holding on for 300 ms outlasts the 150 ms wait, so that one has to time out, and the infinite
  // wait normally starts while the mutex is still held.
  plat::SleepMs(300);
  EXPECT_TRUE(m.Release());
  t.join();
}

TEST_F(NamedMutexTest, HeldByKilledProcessIsAcquiredAsAbandoned) {
  plat::NamedMutex m;
  ASSERT_TRUE(m.Create("__StrandelMutex_"));
  Child child([](Child& self) {
    plat::NamedMutex cm;
    if (!cm.Open("__StrandelMutex_")) return 10;
    if (cm.Wait(plat::kInfinite) != WaitResult::Signaled) return 11;
    // The signal means the mutex is owned, not merely opened; the parent's two timeouts below
    // depend on that.
    self.Signal();
    for (;;) pause();
  });
  ASSERT_TRUE(child.AwaitSignal());
  EXPECT_EQ(m.Wait(0), WaitResult::Timeout);
  EXPECT_EQ(m.Wait(50), WaitResult::Timeout);
  child.Kill();
  EXPECT_EQ(child.Wait(), 128 + SIGKILL);
  // Abandoned still gives ownership to the caller, so it has to be released like an ordinary wait.
  EXPECT_EQ(m.Wait(10000), WaitResult::Abandoned);
  ASSERT_TRUE(m.Release());
  // Taken over cleanly: the next wait is an ordinary one.
  EXPECT_EQ(m.Wait(0), WaitResult::Signaled);
  EXPECT_TRUE(m.Release());
}

TEST_F(NamedMutexTest, KilledWhileAnotherProcessWaitsHandsItOver) {
  plat::NamedMutex m;
  ASSERT_TRUE(m.Create("handover"));
  ASSERT_EQ(m.Wait(0), WaitResult::Signaled);
  Child waiter([](Child& self) {
    plat::NamedMutex cm;
    if (!cm.Open("handover")) return 10;
    self.Signal();
    // The parent gives the mutex up with an ordinary Release while it is alive, so the child must
    // see Signaled and not Abandoned.
    WaitResult r = cm.Wait(20000);
    if (r != WaitResult::Signaled) return 11;
    return cm.Release() ? 0 : 12;
  });
  ASSERT_TRUE(waiter.AwaitSignal());
  // The child signals before it waits, so this pause gives it time to block. If it is late it
  // finds the mutex free, and the test still passes.
  plat::SleepMs(50);
  ASSERT_TRUE(m.Release());
  EXPECT_EQ(waiter.Wait(), 0);
}

TEST_F(NamedMutexTest, ExcludesAcrossProcesses) {
  plat::SharedMemory mem;
  ASSERT_TRUE(mem.Create("counter", 8));
  plat::NamedMutex m;
  // The same name as the memory above: each kind of object has its own names, so the two do not
  // clash.
  ASSERT_TRUE(m.Create("counter"));
  auto body = [](Child& self) {
    plat::SharedMemory cmem;
    plat::NamedMutex cm;
    if (!cmem.Open("counter", 8) || !cm.Open("counter")) return 10;
    // volatile makes each round really read and write the memory; keeping the two processes apart
    // is the mutex's work alone.
    volatile uint32_t* counter = reinterpret_cast<volatile uint32_t*>(cmem.Data());
    self.Signal();
    if (!self.AwaitSignal()) return 13;  // both start together
    for (int i = 0; i < 20000; ++i) {
      if (cm.Wait(20000) != WaitResult::Signaled) return 11;
      uint32_t v = *counter;
      // Yielding between the read and the write, once in 100 rounds, widens the gap in which a
      // second process inside the lock would cause a lost update.
      if (i % 100 == 0) sched_yield();
      *counter = v + 1;
      if (!cm.Release()) return 12;
    }
    return 0;
  };
  Child a(body), b(body);
  // Both children must be ready before either is let go, so that their loops overlap.
  ASSERT_TRUE(a.AwaitSignal());
  ASSERT_TRUE(b.AwaitSignal());
  a.Signal();
  b.Signal();
  EXPECT_EQ(a.Wait(), 0);
  EXPECT_EQ(b.Wait(), 0);
  // Two children add 20000 each; a single lost update would leave the total below 40000.
  EXPECT_EQ(*reinterpret_cast<uint32_t*>(mem.Data()), 40000u);
}

TEST_F(NamedMutexTest, ThreadEndingWhileOwningAbandonsIt) {
  plat::NamedMutex m;
  ASSERT_TRUE(m.Create("thread"));
  plat::NamedMutex h;
  ASSERT_TRUE(h.Open("thread"));
  // The thread ends without releasing, and the join makes sure it has ended before the next wait.
  // Handle h stays open, so it is the end of the thread, not a close, that abandons the mutex.
  std::thread([&] { EXPECT_EQ(h.Wait(0), WaitResult::Signaled); }).join();
  EXPECT_EQ(m.Wait(5000), WaitResult::Abandoned);
  EXPECT_TRUE(m.Release());
}

TEST_F(NamedMutexTest, InitialOwnerOnlyWhenCreatedAndCloseReleases) {
  plat::NamedMutex first;
  ASSERT_TRUE(first.Create("init", true));
  plat::NamedMutex second;
  ASSERT_TRUE(second.Create("init", true));  // exists: not taken
  EXPECT_TRUE(second.AlreadyExisted());
  WaitResult r{};
  // Tried from another thread because this one already owns the mutex and would be let in again.
  std::thread([&] { r = second.Wait(0); }).join();
  EXPECT_EQ(r, WaitResult::Timeout);
  first.Wait(0);   // owned twice now
  first.Close();   // both levels let go
  std::thread([&] {
    r = second.Wait(0);
    // Released by the thread that took it, which would otherwise abandon the mutex on ending.
    if (r == WaitResult::Signaled) second.Release();
  }).join();
  EXPECT_EQ(r, WaitResult::Signaled);
}

TEST_F(NamedMutexTest, OpenOnlyOfMissingFails) {
  plat::NamedMutex m;
  errno = 0;
  EXPECT_FALSE(m.Open("nobody"));
  EXPECT_EQ(errno, ENOENT);
  // A handle that never opened anything reports Failed, which callers can tell from a timeout.
  EXPECT_EQ(m.Wait(0), WaitResult::Failed);
  // A mapping of the same Windows name is a different object.
  plat::SharedMemory sm;
  ASSERT_TRUE(sm.Create("nobody", 8));
  EXPECT_FALSE(m.Open("nobody"));
}

// --- named semaphore -------------------------------------------------------

TEST_F(NamedSemaphoreTest, CountsUpToItsMaximum) {
  plat::NamedSemaphore s;
  ASSERT_TRUE(s.Create("accept", 1, 2)) << strerror(errno);
  EXPECT_FALSE(s.AlreadyExisted());
  EXPECT_EQ(s.MaxCount(), 2);
  EXPECT_EQ(s.Wait(0), WaitResult::Signaled);
  EXPECT_EQ(s.Wait(0), WaitResult::Timeout);
  EXPECT_EQ(s.Wait(60), WaitResult::Timeout);
  int32_t prev = -1;
  // The count goes from 0 to its maximum of 2, and prev receives the count before the release. One
  // more would make 3, so it is refused whole: exactly two waits succeed afterwards.
  EXPECT_TRUE(s.Release(2, &prev));
  EXPECT_EQ(prev, 0);
  errno = 0;
  EXPECT_FALSE(s.Release(1, &prev));
  EXPECT_EQ(errno, EOVERFLOW);
  EXPECT_TRUE(s.Wait(0) == WaitResult::Signaled && s.Wait(0) == WaitResult::Signaled);
  EXPECT_EQ(s.Wait(0), WaitResult::Timeout);
  EXPECT_FALSE(s.Release(0));

  plat::NamedSemaphore again;  // an existing one keeps its own count and maximum
  ASSERT_TRUE(again.Create("accept", 5, 9));
  EXPECT_TRUE(again.AlreadyExisted());
  EXPECT_EQ(again.MaxCount(), 2);
  EXPECT_EQ(again.Wait(0), WaitResult::Timeout);
}

TEST_F(NamedSemaphoreTest, RefusesBadCounts) {
  // The maximum must be at least 1 and the initial count must lie between 0 and the maximum; each
  // pair breaks one of these limits.
  struct {
    int32_t initial, max;
  } cases[] = {{0, 0}, {-1, 5}, {6, 5}, {0, -3}};
  for (auto c : cases) {
    plat::NamedSemaphore s;
    errno = 0;
    EXPECT_FALSE(s.Create("bad", c.initial, c.max)) << c.initial << "/" << c.max;
    EXPECT_EQ(errno, EINVAL);
  }
  plat::NamedSemaphore s;
  // A refused Create leaves no object behind under that name.
  EXPECT_FALSE(s.Open("bad"));
}

TEST_F(NamedSemaphoreTest, ReleasedByOneProcessWakesAnother) {
  plat::NamedSemaphore s;
  ASSERT_TRUE(s.Create("cross", 0, 64));
  Child child([](Child& self) {
    plat::NamedSemaphore cs;
    if (!cs.Open("cross")) return 10;
    self.Signal();
    return cs.Wait(20000) == WaitResult::Signaled ? 0 : 11;
  });
  ASSERT_TRUE(child.AwaitSignal());
  plat::SleepMs(50);
  ASSERT_TRUE(s.Release());
  EXPECT_EQ(child.Wait(), 0);
  // The one unit released went to the child, so none is left for the parent.
  EXPECT_EQ(s.Wait(0), WaitResult::Timeout);
}

TEST_F(NamedSemaphoreTest, FreshCountAfterLastClose) {
  {
    plat::NamedSemaphore s;
    // The count is 3 when the handle closes. Had the object survived, the wait below would succeed
    // instead of timing out.
    ASSERT_TRUE(s.Create("fresh", 3, 3));
  }
  plat::NamedSemaphore s;
  ASSERT_TRUE(s.Create("fresh", 0, 3));
  EXPECT_FALSE(s.AlreadyExisted());
  EXPECT_EQ(s.Wait(0), WaitResult::Timeout);
}

// --- named event -----------------------------------------------------------

TEST_F(NamedEventTest, ManualAndAutomaticReset) {
  plat::NamedEvent manual, automatic;
  // The first flag selects manual reset, the second the initial state.
  ASSERT_TRUE(manual.Create("ring__event_name", true, false));
  ASSERT_TRUE(automatic.Create("auto", false, true));
  EXPECT_EQ(ShmMode(plat::PosixObjectName("evt", "auto")), 0600u);

  EXPECT_EQ(manual.Wait(0), WaitResult::Timeout);
  manual.Set();
  EXPECT_EQ(manual.Wait(0), WaitResult::Signaled);
  EXPECT_EQ(manual.Wait(10), WaitResult::Signaled);
  manual.Reset();
  EXPECT_EQ(manual.Wait(30), WaitResult::Timeout);

  EXPECT_EQ(automatic.Wait(0), WaitResult::Signaled);  // initially set
  EXPECT_EQ(automatic.Wait(0), WaitResult::Timeout);
  // Setting an event that is already set adds nothing, unlike releasing a semaphore: of the two
  // waits that follow, only the first succeeds.
  automatic.Set();
  automatic.Set();
  EXPECT_EQ(automatic.Wait(0), WaitResult::Signaled);
  EXPECT_EQ(automatic.Wait(20), WaitResult::Timeout);

  // The kind stays with the event, whatever a later opener asks for.
  plat::NamedEvent again;
  ASSERT_TRUE(again.Create("ring__event_name", false, true));
  EXPECT_TRUE(again.AlreadyExisted());
  EXPECT_EQ(again.Wait(0), WaitResult::Timeout);
  manual.Set();
  EXPECT_EQ(again.Wait(0), WaitResult::Signaled);
  EXPECT_EQ(again.Wait(0), WaitResult::Signaled);
}

TEST_F(NamedEventTest, ThreadWaitingIsWoken) {
  plat::NamedEvent e;
  ASSERT_TRUE(e.Create("wake", false, false));
  WaitResult r{};
  std::thread t([&] { r = e.Wait(20000); });
  // Gives the thread time to block. If it has not yet done so, the event stays set until its wait
  // takes it, so the result is the same.
  plat::SleepMs(50);
  e.Set();
  t.join();
  EXPECT_EQ(r, WaitResult::Signaled);
  EXPECT_EQ(e.Wait(0), WaitResult::Timeout);  // taken by the waiter
}

TEST_F(NamedEventTest, SetByOneProcessWakesAnotherAndSurvivesAKilledWaiter) {
  plat::NamedEvent e;
  ASSERT_TRUE(e.Create("cross", true, false));
  Child victim([](Child& self) {
    plat::NamedEvent ce;
    if (!ce.Open("cross")) return 10;
    self.Signal();
    ce.Wait(plat::kInfinite);
    return 11;
  });
  ASSERT_TRUE(victim.AwaitSignal());
  plat::SleepMs(30);
  // The victim dies inside its wait. The next child shows that this does not keep later waits and
  // sets on the same event from working.
  victim.Kill();
  EXPECT_EQ(victim.Wait(), 128 + SIGKILL);

  Child waiter([](Child& self) {
    plat::NamedEvent ce;
    if (!ce.Open("cross")) return 10;
    self.Signal();
    return ce.Wait(20000) == WaitResult::Signaled ? 0 : 12;
  });
  ASSERT_TRUE(waiter.AwaitSignal());
  plat::SleepMs(50);
  ASSERT_TRUE(e.Set());
  EXPECT_EQ(waiter.Wait(), 0);
}

TEST_F(NamedEventTest, AutomaticResetWakesOneProcessPerSet) {
  plat::NamedEvent e;
  ASSERT_TRUE(e.Create("one", false, false));
  auto body = [](Child& self) {
    plat::NamedEvent ce;
    if (!ce.Open("one")) return 10;
    self.Signal();
    // One of the two children is meant to time out, so the limit is short and 1 is an expected
    // result here.
    return ce.Wait(3000) == WaitResult::Signaled ? 0 : 1;
  };
  Child a(body), b(body);
  ASSERT_TRUE(a.AwaitSignal());
  ASSERT_TRUE(b.AwaitSignal());
  plat::SleepMs(50);
  ASSERT_TRUE(e.Set());
  int ra = a.Wait(), rb = b.Wait();
  // The sum is 0 if both were woken and 2 if neither was.
  EXPECT_EQ(ra + rb, 1) << ra << " " << rb;  // one took it, the other timed out
  EXPECT_EQ(e.Wait(0), WaitResult::Timeout);
}

TEST_F(NamedEventTest, OpenOnlyOfMissingFails) {
  plat::NamedEvent e;
  EXPECT_FALSE(e.Open("none"));
  EXPECT_FALSE(e.Set());
  EXPECT_EQ(e.Wait(0), WaitResult::Failed);
}

// --- single-instance lock --------------------------------------------------

TEST_F(SingleInstanceTest, SecondHolderRefusedUntilReleased) {
  using R = plat::SingleInstanceLock::Result;
  plat::SingleInstanceLock a, b;
  // The lock belongs to the object, not to the process: a second one in the same process is
  // refused too.
  EXPECT_EQ(a.Acquire("__FennickMutex_"), R::Acquired);
  EXPECT_EQ(b.Acquire("__FennickMutex_"), R::AlreadyHeld);
  EXPECT_FALSE(b.Held());
  plat::SingleInstanceLock other;
  EXPECT_EQ(other.Acquire("__StrandelMutex_"), R::Acquired);
  struct stat st {};
  std::string path = plat::SingleInstanceLock::LockFilePath("__FennickMutex_");
  // Searching backwards from position 0 can only match at the start, so this tests for a prefix.
  EXPECT_EQ(path.rfind(dir_ + "/run/", 0), 0u) << path;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  a.Release();
  EXPECT_NE(stat(path.c_str(), &st), 0);  // an orderly release leaves no file
  EXPECT_EQ(b.Acquire("__FennickMutex_"), R::Acquired);
  EXPECT_EQ(stat(path.c_str(), &st), 0);
}

TEST_F(SingleInstanceTest, SecondProcessRefusedUntilFirstIsKilled) {
  using R = plat::SingleInstanceLock::Result;
  Child first([](Child& self) {
    plat::SingleInstanceLock l;
    if (l.Acquire("__StrandelMutex_") != R::Acquired) return 10;
    self.Signal();
    for (;;) pause();
  });
  ASSERT_TRUE(first.AwaitSignal());
  Child second([](Child&) {
    plat::SingleInstanceLock l;
    return l.Acquire("__StrandelMutex_") == R::AlreadyHeld ? 0 : 10;
  });
  EXPECT_EQ(second.Wait(), 0);
  plat::SingleInstanceLock mine;
  EXPECT_EQ(mine.Acquire("__StrandelMutex_"), R::AlreadyHeld);
  first.Kill();
  // The holder has to be gone before the next attempt. It never called Release, so its death alone
  // must free the lock.
  EXPECT_EQ(first.Wait(), 128 + SIGKILL);
  EXPECT_EQ(mine.Acquire("__StrandelMutex_"), R::Acquired);
}

TEST_F(SingleInstanceTest, ProgramsStartedByTheHolderDoNotKeepIt) {
  using R = plat::SingleInstanceLock::Result;
  plat::SingleInstanceLock l;
  ASSERT_EQ(l.Acquire("__StrandelMutex_"), R::Acquired);
  pid_t pid = 0;
  char arg0[] = "sleep", arg1[] = "30";
  char* argv[] = {arg0, arg1, nullptr};
  // The program starts while the lock is held and outlives the release below. If it had inherited
  // the lock's open file, it could keep the lock taken for its 30 seconds.
  ASSERT_EQ(posix_spawnp(&pid, "sleep", nullptr, nullptr, argv, environ), 0);
  l.Release();
  plat::SingleInstanceLock next;
  EXPECT_EQ(next.Acquire("__StrandelMutex_"), R::Acquired);
  kill(pid, SIGKILL);
  int st;
  // Reaps the killed program so that no zombie remains.
  waitpid(pid, &st, 0);
}

TEST_F(SingleInstanceTest, UnusableRuntimeFolderIsAnError) {
  // A plain file where a folder is expected fails for every user, root included, which a folder
  // without permissions would not.
  std::string file = dir_ + "/plainfile";
  FILE* f = fopen(file.c_str(), "we");
  ASSERT_NE(f, nullptr);
  fclose(f);
  env_.Set("FTD_RUNTIME_DIR", file);
  plat::SingleInstanceLock l;
  EXPECT_EQ(l.Acquire("x"), plat::SingleInstanceLock::Result::Error);
}

}  // namespace
