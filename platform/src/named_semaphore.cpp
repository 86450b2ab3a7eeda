/*
 * Builds a counting semaphore shared by name between processes from two objects: a POSIX semaphore
 * that holds the count, and a small shared segment that holds the maximum. The segment leads: its
 * Open runs a callback that creates or opens the semaphore, and its Close runs one that closes it
 * and, for the last holder, removes its name. Wait and Release work on the semaphore itself and
 * need a successful Create or Open first; without one they fail with EBADF.
 */
#include <cerrno>
#include <fcntl.h>
#include <semaphore.h>
#include <string>
#include <time.h>

#include "ipc_segment.h"
#include "platform/clock.h"
#include "platform/named_sync.h"
#include "platform/runtime.h"

namespace plat {

namespace {

constexpr uint32_t kSemMagic = 0x53454D31;  // "SEM1"

// Beside the semaphore: its maximum, and the segment whose holders decide
// when the semaphore itself is removed.
struct SemBlock {
  uint32_t magic;
  int32_t maxCount;
};


}  // namespace

NamedSemaphore::NamedSemaphore() : seg_(std::make_unique<detail::IpcSegment>()) {}
NamedSemaphore::~NamedSemaphore() { Close(); }

bool NamedSemaphore::Create(std::string_view name, int32_t initialCount, int32_t maxCount) {
  Close();
  if (maxCount <= 0 || initialCount < 0 || initialCount > maxCount) {
    errno = EINVAL;
    return false;
  }
  std::string semName = PosixObjectName("sem", name);
  sem_t* sem = nullptr;
  // Run by seg_->Open. A fresh block gets a new semaphore; otherwise the existing one is opened,
  // and initialCount and maxCount are ignored in favour of what is already there.
  auto init = [&](void* mem, bool fresh) {
    auto* b = static_cast<SemBlock*>(mem);
    if (fresh) {
      // A semaphore left by processes that all died is not this one.
      sem_unlink(semName.c_str());
      sem = sem_open(semName.c_str(), O_CREAT | O_EXCL, 0600, static_cast<unsigned>(initialCount));
      if (sem == SEM_FAILED) return false;
      b->maxCount = maxCount;
      // Set last, so a block whose semaphore could not be created does not get the mark that later
      // openers check.
      b->magic = kSemMagic;
      return true;
    }
    if (b->magic != kSemMagic) {
      errno = EINVAL;
      return false;
    }
    sem = sem_open(semName.c_str(), 0);
    return sem != SEM_FAILED;
  };
  if (!seg_->Open(PosixObjectName("semctl", name), sizeof(SemBlock), true, init)) return false;
  sem_ = sem;
  semName_ = semName;
  return true;
}

bool NamedSemaphore::Open(std::string_view name) {
  Close();
  std::string semName = PosixObjectName("sem", name);
  sem_t* sem = nullptr;
  auto init = [&](void* mem, bool) {
    if (static_cast<SemBlock*>(mem)->magic != kSemMagic) {
      errno = EINVAL;
      return false;
    }
    sem = sem_open(semName.c_str(), 0);
    return sem != SEM_FAILED;
  };
  if (!seg_->Open(PosixObjectName("semctl", name), sizeof(SemBlock), false, init)) return false;
  sem_ = sem;
  semName_ = semName;
  return true;
}

void NamedSemaphore::Close() {
  if (!seg_->IsOpen()) return;
  sem_t* sem = static_cast<sem_t*>(sem_);
  seg_->Close([&](void*, bool last) {
    if (sem) sem_close(sem);
    // Needs semName_, which is therefore cleared only after the segment is closed.
    if (last) sem_unlink(semName_.c_str());
  });
  sem_ = nullptr;
  semName_.clear();
}

bool NamedSemaphore::IsOpen() const { return seg_->IsOpen() && sem_ != nullptr; }
bool NamedSemaphore::AlreadyExisted() const { return seg_->Existed(); }
int32_t NamedSemaphore::MaxCount() const {
  return IsOpen() ? static_cast<const SemBlock*>(seg_->Data())->maxCount : 0;
}

WaitResult NamedSemaphore::Wait(uint32_t timeoutMs) {
  if (!IsOpen()) {
    errno = EBADF;
    return WaitResult::Failed;
  }
  sem_t* sem = static_cast<sem_t*>(sem_);
  timespec deadline{};
  // Computed once, before the loop, so a wait that signals interrupt still ends at the same
  // moment.
  if (timeoutMs != 0 && timeoutMs != kInfinite) deadline = MonotonicDeadlineAfter(timeoutMs);
  for (;;) {
    int rc;
    if (timeoutMs == 0) rc = sem_trywait(sem);
    else if (timeoutMs == kInfinite) rc = sem_wait(sem);
    else rc = sem_clockwait(sem, CLOCK_MONOTONIC, &deadline);
    if (rc == 0) return WaitResult::Signaled;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == ETIMEDOUT) return WaitResult::Timeout;
    return WaitResult::Failed;
  }
}

bool NamedSemaphore::Release(int32_t count, int32_t* previous) {
  if (!IsOpen()) {
    errno = EBADF;
    return false;
  }
  if (count <= 0) {
    errno = EINVAL;
    return false;
  }
  sem_t* sem = static_cast<sem_t*>(sem_);
  int value = 0;
  if (sem_getvalue(sem, &value) != 0) return false;
  if (value < 0) value = 0;
  // Summed in 64 bits, so a large count cannot overflow. With a maximum of 5 and a value of 3, a
  // count of 2 passes, while 3 gives 6 and fails before anything is posted.
  if (static_cast<int64_t>(value) + count > MaxCount()) {
    errno = EOVERFLOW;
    return false;
  }
  for (int32_t i = 0; i < count; ++i) {
    if (sem_post(sem) != 0) return false;
  }
  if (previous) *previous = value;
  return true;
}

}  // namespace plat
