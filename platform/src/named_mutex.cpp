#include <atomic>
#include <cerrno>
#include <climits>
#include <pthread.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include "ipc_segment.h"
#include "platform/clock.h"
#include "platform/named_sync.h"
#include "platform/runtime.h"

namespace plat {

namespace {

// The calling thread's id, asked of the kernel once per thread: a wait and a
// release each need it, and the exchange threads lock every millisecond. A
// forked child (whose one thread is the forking one) asks again.
thread_local pid_t tThreadId = 0;
void ForgetThreadIdInChild() { tThreadId = 0; }

pid_t ThreadId() {
  static const bool registered = pthread_atfork(nullptr, nullptr, &ForgetThreadIdInChild) == 0;
  (void)registered;
  if (tThreadId == 0) tThreadId = gettid();
  return tThreadId;
}

constexpr uint32_t kMutexMagic = 0x4D545831;  // "MTX1"

struct MutexBlock {
  uint32_t magic;
  uint32_t reserved;
  pthread_mutex_t mutex;
};

bool InitMutexBlock(void* mem, bool fresh) {
  auto* b = static_cast<MutexBlock*>(mem);
  if (!fresh) {
    if (b->magic != kMutexMagic) {
      errno = EINVAL;
      return false;
    }
    return true;
  }
  pthread_mutexattr_t a;
  if (pthread_mutexattr_init(&a) != 0) return false;
  int rc = pthread_mutexattr_setpshared(&a, PTHREAD_PROCESS_SHARED);
  if (rc == 0) rc = pthread_mutexattr_setrobust(&a, PTHREAD_MUTEX_ROBUST);
  if (rc == 0) rc = pthread_mutexattr_settype(&a, PTHREAD_MUTEX_RECURSIVE);
  if (rc == 0) rc = pthread_mutex_init(&b->mutex, &a);
  pthread_mutexattr_destroy(&a);
  if (rc != 0) {
    errno = rc;
    return false;
  }
  b->magic = kMutexMagic;
  return true;
}


}  // namespace

// What this handle knows about its own holds, so that Close never unmaps a
// mutex that a thread of this process still owns (its robust list would
// point into the unmapped page).
struct NamedMutex::Held {
  std::atomic<pid_t> owner{0};
  std::atomic<int> depth{0};
};

NamedMutex::NamedMutex() : seg_(std::make_unique<detail::IpcSegment>()), held_(std::make_unique<Held>()) {}

NamedMutex::~NamedMutex() { Close(); }

bool NamedMutex::Create(std::string_view name, bool initialOwner) {
  Close();
  if (!seg_->Open(PosixObjectName("mtx", name), sizeof(MutexBlock), true, InitMutexBlock)) return false;
  if (initialOwner && !seg_->Existed()) {
    WaitResult r = Wait(0);
    (void)r;
  }
  return true;
}

bool NamedMutex::Open(std::string_view name) {
  Close();
  return seg_->Open(PosixObjectName("mtx", name), sizeof(MutexBlock), false, InitMutexBlock);
}

void NamedMutex::Close() {
  if (!seg_ || !seg_->IsOpen()) return;
  if (held_->depth.load() > 0) {
    if (held_->owner.load() == ThreadId()) {
      while (held_->depth.load() > 0 && Release()) {
      }
    } else if (syscall(SYS_tgkill, getpid(), held_->owner.load(), 0) == 0) {
      // Another live thread of this process owns it through this handle:
      // leave the mapping in place rather than break that thread's robust
      // list. (An owner thread that has ended took its list with it.)
      (void)seg_.release();
      seg_ = std::make_unique<detail::IpcSegment>();
      held_ = std::make_unique<Held>();
      return;
    }
  }
  seg_->Close();
}

bool NamedMutex::IsOpen() const { return seg_ && seg_->IsOpen(); }
bool NamedMutex::AlreadyExisted() const { return seg_ && seg_->Existed(); }

WaitResult NamedMutex::Wait(uint32_t timeoutMs) {
  if (!IsOpen()) {
    errno = EBADF;
    return WaitResult::Failed;
  }
  auto* m = &static_cast<MutexBlock*>(seg_->Data())->mutex;
  int rc;
  if (timeoutMs == 0) {
    rc = pthread_mutex_trylock(m);
  } else if (timeoutMs == kInfinite) {
    rc = pthread_mutex_lock(m);
  } else {
    timespec deadline = MonotonicDeadlineAfter(timeoutMs);
    rc = pthread_mutex_clocklock(m, CLOCK_MONOTONIC, &deadline);
  }
  WaitResult result;
  switch (rc) {
    case 0:
      result = WaitResult::Signaled;
      break;
    case EOWNERDEAD:
      pthread_mutex_consistent(m);
      result = WaitResult::Abandoned;
      break;
    case EBUSY:
    case ETIMEDOUT:
      return WaitResult::Timeout;
    default:
      errno = rc;
      return WaitResult::Failed;
  }
  if (held_->depth.load() == 0) held_->owner.store(ThreadId());
  held_->depth.fetch_add(1);
  return result;
}

bool NamedMutex::Release() {
  if (!IsOpen()) {
    errno = EBADF;
    return false;
  }
  auto* m = &static_cast<MutexBlock*>(seg_->Data())->mutex;
  int rc = pthread_mutex_unlock(m);
  if (rc != 0) {
    errno = rc;
    return false;
  }
  if (held_->owner.load() == ThreadId() && held_->depth.load() > 0) held_->depth.fetch_sub(1);
  return true;
}

}  // namespace plat
