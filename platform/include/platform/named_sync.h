// Named mutex, semaphore and event shared between processes: the Linux forms
// of the Windows named synchronisation objects.
//
// Names are Windows object names, mapped with PosixObjectName (runtime.h):
// kinds "mtx" (mutex), "evt" (event), "sem" and "semctl" (semaphore). All are
// owner-only and live, as on Windows, while any process has them open (see
// shared_memory.h for the rules on the runtime folder, the namespace and
// fork()).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/event.h"  // kInfinite

namespace plat {

namespace detail {
class IpcSegment;
}

// Outcome of a wait, numbered as the Windows wait results.
enum class WaitResult : uint32_t {
  Signaled = 0,          // WAIT_OBJECT_0
  Abandoned = 0x80,      // WAIT_ABANDONED: acquired; the last owner died holding it
  Timeout = 0x102,       // WAIT_TIMEOUT
  Failed = 0xFFFFFFFFu,  // WAIT_FAILED (errno set)
};

// A mutex that other processes see under the same name: a robust,
// process-shared pthread mutex in a small shared segment. Ownership is per
// thread and recursive as a Windows mutex's: the owning thread may take it
// again and must release it as often. When the owner ends (thread or process)
// without releasing it, the next wait acquires it and reports Abandoned.
class NamedMutex {
 public:
  NamedMutex();
  ~NamedMutex();
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

  // Opens or creates the mutex. With `initialOwner` a newly created mutex is
  // owned by the calling thread (an existing one is not taken, as on
  // Windows). False with errno set on failure.
  bool Create(std::string_view name, bool initialOwner = false);
  // Opens an existing mutex only (ENOENT when there is none).
  bool Open(std::string_view name);
  // Closes the handle. Levels the calling thread still holds through this
  // handle are released first.
  void Close();

  bool IsOpen() const;
  bool AlreadyExisted() const;

  // Waits up to `timeoutMs` (0 tests once, kInfinite waits for ever).
  WaitResult Wait(uint32_t timeoutMs = kInfinite);
  // Releases one level of ownership; false (EPERM) when the calling thread
  // does not own the mutex.
  bool Release();

 private:
  std::unique_ptr<detail::IpcSegment> seg_;
  struct Held;
  std::unique_ptr<Held> held_;
};

// A counting semaphore over sem_open with a maximum count. The maximum is
// the one given by the process that created the semaphore.
class NamedSemaphore {
 public:
  NamedSemaphore();
  ~NamedSemaphore();
  NamedSemaphore(const NamedSemaphore&) = delete;
  NamedSemaphore& operator=(const NamedSemaphore&) = delete;

  // Opens or creates; on creation the count is `initialCount`
  // (0 <= initialCount <= maxCount, maxCount > 0, else EINVAL).
  bool Create(std::string_view name, int32_t initialCount, int32_t maxCount);
  bool Open(std::string_view name);
  void Close();

  bool IsOpen() const;
  bool AlreadyExisted() const;
  int32_t MaxCount() const;

  // Takes one count, waiting up to `timeoutMs`.
  WaitResult Wait(uint32_t timeoutMs = kInfinite);
  // Adds `count` (> 0); false (EOVERFLOW) when it would pass the maximum, in
  // which case nothing is added. `previous` receives the count before.
  // Releases racing from several processes near the maximum are checked one
  // at a time, not as one atomic step.
  bool Release(int32_t count = 1, int32_t* previous = nullptr);

 private:
  std::unique_ptr<detail::IpcSegment> seg_;
  void* sem_ = nullptr;
  std::string semName_;
};

// An event in shared memory, manual or automatic reset, that processes wait
// for by name. A process that dies while waiting leaves the event intact.
class NamedEvent {
 public:
  NamedEvent();
  ~NamedEvent();
  NamedEvent(const NamedEvent&) = delete;
  NamedEvent& operator=(const NamedEvent&) = delete;

  // Opens or creates. The reset kind and initial state apply only when this
  // call creates the event.
  bool Create(std::string_view name, bool manualReset, bool initiallySet);
  bool Open(std::string_view name);
  void Close();

  bool IsOpen() const;
  bool AlreadyExisted() const;

  bool Set();
  bool Reset();
  // Signaled when the event is (or becomes) set within the time-out; an
  // automatic-reset event is reset by the one wait that takes it.
  WaitResult Wait(uint32_t timeoutMs = kInfinite);

 private:
  std::unique_ptr<detail::IpcSegment> seg_;
};

}  // namespace plat
