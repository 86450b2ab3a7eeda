// Locked byte ring with packet extraction, used for the receive and send
// streams of the network libraries and for their log lines.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>

namespace kovra {

enum ExtractResult : int {
  Resync = 0,        // read index moved; call again
  BadArguments = 1,  // null pointer, empty marker or maximum below 2; nothing changed
  BadLength = 2,     // marker at the read index with an impossible length; marker skipped
  Empty = 3,         // nothing unread
  NeedMore = 4,      // too few bytes for a marker and length, or packet incomplete
  PacketOut = 5,     // one whole packet copied out and consumed
};

inline constexpr uint32_t kDefaultRingSize = 8192000;

class CCycleBuffer {
 public:
  explicit CCycleBuffer(uint32_t size = kDefaultRingSize);
  CCycleBuffer(const CCycleBuffer&) = delete;
  CCycleBuffer& operator=(const CCycleBuffer&) = delete;

  // All or nothing: false (and nothing written) when the bytes do not fit.
  bool Write(const void* bytes, uint32_t length);
  // As many bytes as fit; returns the count.
  uint32_t WritePartial(const void* bytes, uint32_t length);
  // Copies and consumes up to `length` unread bytes; returns the count.
  uint32_t Read(void* buffer, uint32_t length);
  // Copies up to `length` unread bytes without consuming them.
  uint32_t Peek(void* buffer, uint32_t length);
  // Consumes up to `length` unread bytes without copying them.
  uint32_t Skip(uint32_t length);
  // The unread bytes in place, as up to two pieces (the second when they
  // wrap), at most `max` in all; returns the count. They stay as they are
  // until consumed (Read, Skip, Clear), so only the one consumer may use this.
  uint32_t UnreadSpans(const uint8_t* ptr[2], uint32_t len[2], uint32_t max);
  // The free space in place, as up to two pieces, at most `max` in all;
  // returns the count. Bytes stored there become unread with Commit; only
  // the one writer may use this.
  uint32_t FreeSpans(uint8_t* ptr[2], uint32_t len[2], uint32_t max);
  // Makes `length` bytes stored through FreeSpans unread (at most the free
  // space); returns the count.
  uint32_t Commit(uint32_t length);
  // Index of the first whole marker within the unread bytes, or -1.
  int32_t FindHeader(const uint8_t* marker, uint32_t n);
  ExtractResult ExtractPacket(const uint8_t* marker, uint32_t n, uint8_t* out, uint32_t* outLen,
                              uint32_t maximum);
  void Clear();

  uint32_t Unread();
  uint32_t Free();
  uint32_t Size() const { return size_; }
  // For tests: place both indexes at `pos` (ring must be empty).
  void SetPositionForTest(uint32_t pos);
  uint32_t ReadIndex();

 private:
  uint32_t UnreadLocked() const { return (write_ + size_ - read_) % size_; }
  uint8_t At(uint32_t i) const { return data_[i % size_]; }
  // Whether the n bytes from index p (wrapping) are the marker; the caller
  // knows that n bytes are unread there.
  bool MarkerAt(uint32_t p, const uint8_t* marker, uint32_t n) const;
  void CopyIn(const uint8_t* bytes, uint32_t length);
  void CopyOut(uint8_t* buffer, uint32_t length) const;
  // Moves the read index (the lock held).
  void ReadTo(uint32_t index);

  // A ring of a connection is large and mostly untouched: from a megabyte
  // on it is a mapping of its own, so that the pages a connection wrote
  // into go back to the system when it ends. (The allocator keeps a freed
  // block that large for later blocks, at other places each time, and the
  // pages touched there would pile up with every connection.)
  struct Storage {
    uint32_t size;
    void operator()(uint8_t* p) const;
  };
  static uint8_t* Allocate(uint32_t size);

  std::recursive_mutex lock_;
  std::unique_ptr<uint8_t[], Storage> data_;
  uint32_t size_;
  uint32_t read_ = 0;
  uint32_t write_ = 0;
};

}  // namespace kovra
