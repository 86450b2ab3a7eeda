#include "cycle_buffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace kovra {

namespace {

constexpr uint32_t kOwnMappingFrom = 1u << 20;
// A read index this far on with at most this much unread brings the unread
// bytes back to the start.
constexpr uint32_t kRewindFrom = 64u << 10;
constexpr uint32_t kRewindCarry = 4u << 10;

uint32_t RingSize(uint32_t asked) { return asked < 2 ? 2 : asked; }

}  // namespace

uint8_t* CCycleBuffer::Allocate(uint32_t size) {
  if (size < kOwnMappingFrom) return new uint8_t[size];
  void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  return static_cast<uint8_t*>(p);
}

void CCycleBuffer::Storage::operator()(uint8_t* p) const {
  if (size < kOwnMappingFrom) {
    delete[] p;
  } else {
    ::munmap(p, size);
  }
}

CCycleBuffer::CCycleBuffer(uint32_t size)
    : data_(Allocate(RingSize(size)), Storage{RingSize(size)}), size_(RingSize(size)) {}

void CCycleBuffer::CopyIn(const uint8_t* bytes, uint32_t length) {
  uint32_t first = std::min(length, size_ - write_);
  std::memcpy(data_.get() + write_, bytes, first);
  if (length > first) std::memcpy(data_.get(), bytes + first, length - first);
  write_ = (write_ + length) % size_;
}

void CCycleBuffer::CopyOut(uint8_t* buffer, uint32_t length) const {
  uint32_t first = std::min(length, size_ - read_);
  std::memcpy(buffer, data_.get() + read_, first);
  if (length > first) std::memcpy(buffer + first, data_.get(), length - first);
}

bool CCycleBuffer::Write(const void* bytes, uint32_t length) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  if (length == 0) return true;
  if (bytes == nullptr) return false;
  if (length > size_ - UnreadLocked() - 1) return false;
  CopyIn(static_cast<const uint8_t*>(bytes), length);
  return true;
}

uint32_t CCycleBuffer::WritePartial(const void* bytes, uint32_t length) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  if (bytes == nullptr) return 0;
  uint32_t n = std::min(length, size_ - UnreadLocked() - 1);
  if (n) CopyIn(static_cast<const uint8_t*>(bytes), n);
  return n;
}

uint32_t CCycleBuffer::Read(void* buffer, uint32_t length) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  if (buffer == nullptr) return 0;
  uint32_t n = std::min(length, UnreadLocked());
  if (n == 0) return 0;
  CopyOut(static_cast<uint8_t*>(buffer), n);
  ReadTo((read_ + n) % size_);
  return n;
}

uint32_t CCycleBuffer::Peek(void* buffer, uint32_t length) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  if (buffer == nullptr) return 0;
  uint32_t n = std::min(length, UnreadLocked());
  if (n) CopyOut(static_cast<uint8_t*>(buffer), n);
  return n;
}

uint32_t CCycleBuffer::Skip(uint32_t length) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  uint32_t n = std::min(length, UnreadLocked());
  ReadTo((read_ + n) % size_);
  return n;
}

uint32_t CCycleBuffer::UnreadSpans(const uint8_t* ptr[2], uint32_t len[2], uint32_t max) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  uint32_t n = std::min(max, UnreadLocked());
  len[0] = std::min(n, size_ - read_);
  len[1] = n - len[0];
  ptr[0] = data_.get() + read_;
  ptr[1] = data_.get();
  return n;
}

uint32_t CCycleBuffer::FreeSpans(uint8_t* ptr[2], uint32_t len[2], uint32_t max) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  uint32_t n = std::min(max, size_ - UnreadLocked() - 1);
  len[0] = std::min(n, size_ - write_);
  len[1] = n - len[0];
  ptr[0] = data_.get() + write_;
  ptr[1] = data_.get();
  return n;
}

uint32_t CCycleBuffer::Commit(uint32_t length) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  uint32_t n = std::min(length, size_ - UnreadLocked() - 1);
  write_ = (write_ + n) % size_;
  return n;
}

bool CCycleBuffer::MarkerAt(uint32_t p, const uint8_t* marker, uint32_t n) const {
  if (p + n <= size_) return std::memcmp(data_.get() + p, marker, n) == 0;
  for (uint32_t k = 0; k < n; ++k) {
    if (At(p + k) != marker[k]) return false;
  }
  return true;
}

int32_t CCycleBuffer::FindHeader(const uint8_t* marker, uint32_t n) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  uint32_t unread = UnreadLocked();
  if (marker == nullptr || n == 0 || unread == 0 || unread <= n + 2) return -1;
  // Only start positions whose whole marker lies in the unread bytes: bytes
  // beyond the write index are stale and must not take part in a match. A
  // marker that is cut off at the end is handled by the caller as a prefix.
  for (uint32_t off = 0; off + n <= unread; ++off) {
    uint32_t p = (read_ + off) % size_;
    uint32_t k = 0;
    while (k < n && At(p + k) == marker[k]) ++k;
    if (k == n) return static_cast<int32_t>(p);
  }
  return -1;
}

ExtractResult CCycleBuffer::ExtractPacket(const uint8_t* marker, uint32_t n, uint8_t* out, uint32_t* outLen,
                                          uint32_t maximum) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  if (marker == nullptr || out == nullptr || outLen == nullptr || n == 0 || maximum < 2) return BadArguments;
  uint32_t unread = UnreadLocked();
  *outLen = 0;
  if (unread == 0) return Empty;
  if (unread <= n + 2) return NeedMore;
  // A marker at the read index is the first one FindHeader would find; the
  // usual case is checked directly.
  int32_t found = MarkerAt(read_, marker, n) ? static_cast<int32_t>(read_) : FindHeader(marker, n);
  if (found >= 0 && static_cast<uint32_t>(found) == read_) {
    uint32_t p = read_;
    uint32_t len = uint32_t{At(p + n)} * 256u + At(p + n + 1);
    if (len > maximum || len <= n + 2) {
      ReadTo((read_ + n) % size_);
      return BadLength;
    }
    if (len > unread) return NeedMore;
    CopyOut(out, len);
    ReadTo((read_ + len) % size_);
    *outLen = len;
    return PacketOut;
  }
  if (found >= 0) {
    read_ = static_cast<uint32_t>(found);
    return Resync;
  }
  // No whole marker: keep a marker prefix standing at the very end.
  for (uint32_t i = 0; i + 1 < n; ++i) {
    uint32_t k = i + 1;
    if (k > unread) break;
    uint32_t start = (write_ + size_ - k) % size_;
    uint32_t j = 0;
    while (j < k && At(start + j) == marker[j]) ++j;
    if (j == k) {
      read_ = start;
      return Resync;
    }
  }
  ReadTo(write_);
  return Resync;
}

void CCycleBuffer::ReadTo(uint32_t index) {
  read_ = index;
  // The next bytes go to the start again once the ring is empty, or once
  // the reader has come some way and only a few bytes (a packet's start)
  // are left, which move to the start: only as many pages are ever touched
  // as the ring has held at once, not all of it over time.
  if (read_ == write_) {
    read_ = write_ = 0;
  } else if (read_ >= kRewindFrom && read_ < write_ && write_ - read_ <= kRewindCarry) {
    std::memmove(data_.get(), data_.get() + read_, write_ - read_);
    write_ -= read_;
    read_ = 0;
  }
}

void CCycleBuffer::Clear() {
  std::lock_guard<std::recursive_mutex> g(lock_);
  read_ = write_ = 0;
}

uint32_t CCycleBuffer::Unread() {
  std::lock_guard<std::recursive_mutex> g(lock_);
  return UnreadLocked();
}

uint32_t CCycleBuffer::Free() {
  std::lock_guard<std::recursive_mutex> g(lock_);
  return size_ - UnreadLocked() - 1;
}

void CCycleBuffer::SetPositionForTest(uint32_t pos) {
  std::lock_guard<std::recursive_mutex> g(lock_);
  read_ = write_ = pos % size_;
}

uint32_t CCycleBuffer::ReadIndex() {
  std::lock_guard<std::recursive_mutex> g(lock_);
  return read_;
}

}  // namespace kovra
