/*
 * Implements events shared between processes by name, kept as a small block in an IpcSegment.
 * Create and Open map the block and let InitEvent fill or check it; Set, Reset and Wait then work
 * on its atomics directly. Set stores the state, bumps the sequence and wakes the sleepers, and
 * Wait tests the state before it sleeps on the sequence.
 */
#include <atomic>
#include <cerrno>
#include <climits>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include "ipc_segment.h"
#include "platform/named_sync.h"
#include "platform/runtime.h"

namespace plat {

namespace {

constexpr uint32_t kEventMagic = 0x45565431;  // "EVT1"

// No lock inside: the state is one word and waiters sleep on a sequence
// word with a shared futex, so a process that dies at any point leaves the
// event usable.
struct EventBlock {
  uint32_t magic;
  uint32_t manualReset;
  std::atomic<uint32_t> state;  // 1 set, 0 not set
  std::atomic<uint32_t> seq;    // bumped by every Set
};
static_assert(std::atomic<uint32_t>::is_always_lock_free);
// The futex call works on a plain 32-bit word, so the atomic must have exactly that size.
static_assert(sizeof(std::atomic<uint32_t>) == 4);

uint64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

EventBlock* Block(const detail::IpcSegment& seg) { return static_cast<EventBlock*>(seg.Data()); }

auto InitEvent(bool manualReset, bool initiallySet, bool mayCreate) {
  return [=](void* mem, bool fresh) {
    auto* b = static_cast<EventBlock*>(mem);
    // An existing event keeps its own reset mode and state; the values passed to Create apply only
    // to a fresh block.
    if (fresh && mayCreate) {
      b->manualReset = manualReset ? 1u : 0u;
      new (&b->state) std::atomic<uint32_t>(initiallySet ? 1u : 0u);
      new (&b->seq) std::atomic<uint32_t>(0u);
      b->magic = kEventMagic;
      return true;
    }
    if (b->magic != kEventMagic) {
      errno = EINVAL;
      return false;
    }
    return true;
  };
}

}  // namespace

NamedEvent::NamedEvent() : seg_(std::make_unique<detail::IpcSegment>()) {}
NamedEvent::~NamedEvent() { Close(); }

bool NamedEvent::Create(std::string_view name, bool manualReset, bool initiallySet) {
  Close();
  return seg_->Open(PosixObjectName("evt", name), sizeof(EventBlock), true,
                    InitEvent(manualReset, initiallySet, true));
}

bool NamedEvent::Open(std::string_view name) {
  Close();
  return seg_->Open(PosixObjectName("evt", name), sizeof(EventBlock), false, InitEvent(false, false, false));
}

void NamedEvent::Close() { seg_->Close(); }

bool NamedEvent::IsOpen() const { return seg_->IsOpen(); }
bool NamedEvent::AlreadyExisted() const { return seg_->Existed(); }

bool NamedEvent::Set() {
  if (!IsOpen()) {
    errno = EBADF;
    return false;
  }
  EventBlock* b = Block(*seg_);
  // State before sequence: in the other order a waiter could read the new sequence with the old
  // state, then go to sleep after the wake had passed.
  b->state.store(1);
  b->seq.fetch_add(1);
  // Wakes all sleepers, for an automatic event too; one of them wins the exchange in Wait and the
  // rest sleep again.
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&b->seq), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
  return true;
}

bool NamedEvent::Reset() {
  if (!IsOpen()) {
    errno = EBADF;
    return false;
  }
  Block(*seg_)->state.store(0);
  return true;
}

WaitResult NamedEvent::Wait(uint32_t timeoutMs) {
  if (!IsOpen()) {
    errno = EBADF;
    return WaitResult::Failed;
  }
  EventBlock* b = Block(*seg_);
  const bool manual = b->manualReset != 0;
  const uint64_t start = NowMs();
  for (;;) {
    // Read the sequence before the state: a Set after the state test changes
    // the sequence, so the futex wait below returns at once.
    uint32_t seq = b->seq.load();
    if (manual) {
      if (b->state.load() != 0) return WaitResult::Signaled;
    } else {
      uint32_t expected = 1;
      // The exchange from 1 to 0 tests and consumes the event in one step, so two waiters cannot
      // both take the same Set.
      if (b->state.compare_exchange_strong(expected, 0)) return WaitResult::Signaled;
    }
    timespec rel{};
    timespec* relp = nullptr;
    if (timeoutMs != kInfinite) {
      uint64_t elapsed = NowMs() - start;
      // Comes after the state test, so a timeout of 0 still takes an event that is already set.
      if (elapsed >= timeoutMs) return WaitResult::Timeout;
      // Worked out anew in each round, so wake-ups do not extend the wait: 2500 with 1000 elapsed
      // leaves 1 s and 500000000 ns.
      uint64_t left = timeoutMs - elapsed;
      rel.tv_sec = static_cast<time_t>(left / 1000);
      rel.tv_nsec = static_cast<long>((left % 1000) * 1000000);
      relp = &rel;
    }
    long rc = syscall(SYS_futex, reinterpret_cast<uint32_t*>(&b->seq), FUTEX_WAIT, seq, relp, nullptr, 0);
    // EAGAIN means the sequence changed before the sleep. These three errors go round again, so
    // the state is tested once more even after a timeout.
    if (rc != 0 && errno != EAGAIN && errno != EINTR && errno != ETIMEDOUT) return WaitResult::Failed;
  }
}

}  // namespace plat
