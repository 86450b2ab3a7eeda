/*
 * Passes packets from one process to another through a circular buffer in shared memory, and
 * supplies the names, mapping and mutex this needs. PrepareRingHeader has to run on a new mapping
 * before Init, which refuses a header whose size is still zero. After that, putting and taking
 * both lock, reload the indexes from the shared header, copy bytes and only then store the index
 * they moved. The event tells the reader that bytes are waiting, and it is set and reset under the
 * same lock.
 */
#include "vantor/channel.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/bytes.h"
#include "platform/clock.h"

namespace vantor {

// The result ends in the process id without padding: 6699 gives "_1A2B". With eight hex digits the
// name has 54 characters, well inside the buffer.
std::string AtomName(uint32_t pid) {
  char buf[96];
  std::snprintf(buf, sizeof buf, kAtomNameFormat, pid);
  return buf;
}

std::string ChannelObjectName(std::string_view atomName, std::string_view suffix) {
  std::string out(atomName);
  out += "__";
  out += suffix;
  return out;
}

// ---- CMutexLock ----------------------------------------------------------------
bool CMutexLock::Create(std::string_view name) { return mutex_.Create(name, false); }

void CMutexLock::Lock() {
  if (mutex_.IsOpen()) mutex_.Wait(plat::kInfinite);
}

void CMutexLock::Unlock() {
  if (mutex_.IsOpen()) mutex_.Release();
}

// Unlike Lock, a missing handle counts as failure here, so true means the mutex is really held and
// has to be released with Unlock. That includes the abandoned case, where the last owner ended
// while holding it.
bool CMutexLock::TryLockFor(uint32_t timeoutMs) {
  if (!mutex_.IsOpen()) return false;
  plat::WaitResult r = mutex_.Wait(timeoutMs);
  return r == plat::WaitResult::Signaled || r == plat::WaitResult::Abandoned;
}

// ---- SharedMemory ----------------------------------------------------------------
void* SharedMemory::Create(std::string_view name, uint32_t size) {
  // Drops any earlier mapping first, so pointers from a previous Create or View are no longer
  // valid.
  mem_.Close();
  if (!mem_.Create(name, size)) {
    std::printf("Could not create file mapping object (%d).\n", errno);
    std::fflush(stdout);
    return nullptr;
  }
  // A mapping that already exists under the name may be smaller than asked for; using it would
  // read and write past its end.
  if (!mem_.Data() || mem_.Size() < size) {
    std::printf("Could not map view of file (%d).\n", errno);
    std::fflush(stdout);
    mem_.Close();
    return nullptr;
  }
  return mem_.Data();
}

// A header that already says 32000 keeps its indexes, so packets waiting in the ring survive when
// a second process opens it.
void PrepareRingHeader(PacketRingHeader* header) {
  if (plat::LoadLE<uint32_t>(&header->size) != kRingDataSize) {
    plat::StoreLE<uint32_t>(&header->size, kRingDataSize);
    plat::StoreLE<uint32_t>(&header->readIndex, 0);
    plat::StoreLE<uint32_t>(&header->writeIndex, 0);
  }
}

// ---- CCycleBuffer ---------------------------------------------------------------
CCycleBuffer::~CCycleBuffer() {
  event_.Close();
  header_ = nullptr;
  data_ = nullptr;
  lock_ = nullptr;
}

int CCycleBuffer::Init(PacketRingHeader* header, uint32_t capacity, CCycleBufferLock* lock, const char* eventName) {
  if (!header) return kResultInvalidParameter;
  uint32_t size = plat::LoadLE<uint32_t>(&header->size);
  uint32_t r = plat::LoadLE<uint32_t>(&header->readIndex);
  uint32_t w = plat::LoadLE<uint32_t>(&header->writeIndex);
  // Checked before any member changes, so a refused header leaves an earlier binding as it was. A
  // size of 1 is useless because one byte always stays empty.
  if (size <= 1 || size > capacity || r >= size || w >= size) return kResultInvalidParameter;
  header_ = header;
  data_ = reinterpret_cast<uint8_t*>(header) + kRingHeaderSize;
  size_ = size;
  lock_ = lock;
  event_.Close();
  if (eventName) event_.Create(eventName, true, false);
  return kResultOk;
}

// Call with the lock held. A reset drops whatever was queued, but it keeps both indexes below
// size_, which the copies rely on to stay inside the data.
void CCycleBuffer::LoadIndexes(uint32_t& r, uint32_t& w) {
  uint32_t size = plat::LoadLE<uint32_t>(&header_->size);
  r = plat::LoadLE<uint32_t>(&header_->readIndex);
  w = plat::LoadLE<uint32_t>(&header_->writeIndex);
  if (size != size_ || r >= size_ || w >= size_) {
    plat::StoreLE<uint32_t>(&header_->size, size_);
    plat::StoreLE<uint32_t>(&header_->readIndex, 0);
    plat::StoreLE<uint32_t>(&header_->writeIndex, 0);
    r = w = 0;
  }
}

// Needs at below size_ and n no larger than size_. With size 32000, 20 bytes at 31990 go as 10 to
// the end and 10 to the start.
void CCycleBuffer::CopyIn(uint32_t at, const uint8_t* src, uint32_t n) {
  uint32_t first = n < size_ - at ? n : size_ - at;
  std::memcpy(data_ + at, src, first);
  if (n > first) std::memcpy(data_, src + first, n - first);
}

void CCycleBuffer::CopyOut(uint32_t at, uint8_t* dst, uint32_t n) const {
  uint32_t first = n < size_ - at ? n : size_ - at;
  std::memcpy(dst, data_ + at, first);
  if (n > first) std::memcpy(dst + first, data_, n - first);
}

uint32_t CCycleBuffer::Used() {
  if (!header_) return 0;
  LockGuard g(*lock_);
  uint32_t r, w;
  LoadIndexes(r, w);
  // Adding the size first keeps the difference from going negative: read 31990 and write 10 give
  // 20 used bytes.
  return UsedLocked(r, w);
}

uint32_t CCycleBuffer::Free() {
  if (!header_) return 0;
  // Used takes the lock itself. An empty ring of 32000 has 31999 bytes free.
  return size_ - Used() - 1;
}

bool CCycleBuffer::PutPacket(const void* bytes, uint32_t count) {
  if (!header_ || !lock_ || (!bytes && count)) return false;
  LockGuard g(*lock_);
  uint32_t r, w;
  LoadIndexes(r, w);
  // One byte is held back because a completely full ring would have equal indexes and look empty.
  uint32_t freeBytes = size_ - UsedLocked(r, w) - 1;
  if (freeBytes < count) return false;
  CopyIn(w, static_cast<const uint8_t*>(bytes), count);
  plat::StoreLE<uint32_t>(&header_->writeIndex, (w + count) % size_);
  // Set while the lock is still held, so the reader cannot reset the event between the new index
  // and this signal.
  if (event_.IsOpen()) event_.Set();
  return true;
}

// Waits before taking the lock, since holding it would keep the writer out. The ring is then
// checked however the wait ended. Unless a packet is taken, *id is 0 and *length keeps the
// capacity passed in.
int CCycleBuffer::TakePacket(uint32_t* id, uint32_t* length, void* payload, uint32_t waitMs,
                             const std::atomic<bool>* abort) {
  if (!id || !length) return kTakeNothing;
  uint32_t capacity = *length;
  *id = 0;
  if (!header_ || !lock_) return kTakeNothing;
  if (event_.IsOpen()) {
    // Waits in slices so that a stop request ends the wait early.
    uint32_t start = plat::TickCount();
    for (;;) {
      if (abort && abort->load()) break;
      uint32_t spent = plat::TicksSince(start);
      if (spent >= waitMs) break;
      // A wait of 250 ms runs as 100, 100 and 50, so abort is noticed after about 100 ms at most.
      // A wait of 0 goes straight to the ring.
      uint32_t slice = waitMs - spent < 100 ? waitMs - spent : 100;
      if (event_.Wait(slice) == plat::WaitResult::Signaled) break;
    }
  }

  LockGuard g(*lock_);
  uint32_t r, w;
  LoadIndexes(r, w);
  uint32_t used = UsedLocked(r, w);
  int result = kTakeNothing;
  uint32_t packetId = 0, packetLen = 0;
  if (used >= kPacketHeaderSize) {
    uint8_t head[kPacketHeaderSize];
    CopyOut(r, head, kPacketHeaderSize);
    packetId = plat::LoadLE<uint32_t>(head);
    packetLen = plat::LoadLE<uint32_t>(head + 4);
    // Subtracting is fine because used is at least 8 here, while adding 8 to a huge length could
    // overflow. With 20 bytes used, a length of 12 is whole and 13 is not.
    bool whole = packetLen <= used - kPacketHeaderSize;
    if (!whole) {
      // The ring is out of step (the writer puts whole packets only): empty
      // it rather than read payload bytes as packet headers.
      r = w;
      result = kTakeBad;
    } else if (packetLen > kMaxPacketPayload || packetLen > capacity || (packetLen > 0 && !payload)) {
      // Moves past the refused packet so that it cannot block the ones behind it.
      r = (r + kPacketHeaderSize + packetLen) % size_;  // skipped whole
      result = kTakeBad;
    } else {
      // The header itself may cross the end: one at 31995 has its payload at 3.
      if (packetLen > 0) CopyOut((r + kPacketHeaderSize) % size_, static_cast<uint8_t*>(payload), packetLen);
      r = (r + kPacketHeaderSize + packetLen) % size_;
      result = kTakeOk;
    }
    plat::StoreLE<uint32_t>(&header_->readIndex, r);
  }
  if (event_.IsOpen()) {
    // Stays set while bytes remain, so the next call does not wait for a packet that is already
    // there.
    if (UsedLocked(r, w) > 0) event_.Set();
    else event_.Reset();
  }
  if (result == kTakeOk) {
    *id = packetId;
    *length = packetLen;
  }
  return result;
}

}  // namespace vantor
