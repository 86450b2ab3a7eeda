// The link channel between the link library (Vantor, in the host server) and
// the in-simulator module (VantorIn, in the simulator's process): names of
// the shared objects, the packet ring in shared memory and its lock classes.
// One source, compiled into both sides; the link puts packets, the module
// takes them.
//
// Channel mapping (32012 bytes, little-endian):
//   0  u32 size         data bytes, 32000
//   4  u32 read index   written by the reader only
//   8  u32 write index  written by the writer only
//   12 data[size]       circular packet bytes; one byte always stays empty
// Packet: u32 id, u32 payload length, payload (at most 260 bytes).
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/named_sync.h"
#include "platform/shared_memory.h"

namespace vantor {

// ---- names ----------------------------------------------------------------
// Channel atom: names one link process (%X = its process id, upper-case hex).
inline constexpr char kAtomNameFormat[] = "Vantor_{78247865-b2dc-44d5-8201-f30e4f43ae76}_%X";
// Registered connect message and the module's hidden window class.
inline constexpr char kConnectMessageName[] = "{dfba5f13-3643-4f1f-abd2-a9b1401d5fea}";
inline constexpr uint32_t kConnectMessageFallback = 2524;
inline constexpr char kModuleWindowClass[] = "VantorInWnd";
// Suffixes of the three channel objects ("%s__%s" of atom name and suffix).
inline constexpr char kChannelMappingSuffix[] = "shared_name";
inline constexpr char kChannelMutexSuffix[] = "mutex_name";
inline constexpr char kChannelEventSuffix[] = "event_name";
// The module record's mapping and mutex.
inline constexpr char kModuleDataMappingName[] = "{91967415-d409-44d6-8f42-44cde944a50b}";
inline constexpr char kModuleDataMutexName[] = "{ee63b601-6fce-4634-871a-b508a3b95b77}";
inline constexpr uint32_t kModuleDataMappingSize = 32000;

// ---- ring and packets -----------------------------------------------------
inline constexpr uint32_t kRingHeaderSize = 12;
inline constexpr uint32_t kRingDataSize = 32000;
inline constexpr uint32_t kChannelMappingSize = kRingHeaderSize + kRingDataSize;  // 32012
inline constexpr uint32_t kPacketHeaderSize = 8;
inline constexpr uint32_t kMaxPacketPayload = 260;
inline constexpr uint32_t kTakeWaitMs = 100000;  // reader's wait for a packet

inline constexpr uint32_t kLinkKeepAlive = 0x10000000;
inline constexpr uint32_t kLinkSetA2AVariable = 0x10000001;  // u32 index, f64 value
inline constexpr uint32_t kLinkSetGpsNumber = 0x10000002;    // u32 index, f64 value
inline constexpr uint32_t kLinkSetGpsString = 0x10000003;    // u32 index, text, NUL
inline constexpr uint32_t kLinkKeyEvent = 0x10000004;        // u32 key id, u32 value (never sent)

inline constexpr uint32_t kA2AVariableCount = 169;
inline constexpr uint32_t kGpsPropertyCount = 384;
// Longest GPS text a packet carries: index (4) + text + NUL fits 260 bytes.
inline constexpr uint32_t kMaxGpsText = kMaxPacketPayload - 5;  // 255

// Result codes of the link's exports.
inline constexpr int kResultOk = 0;
inline constexpr int kResultInvalidParameter = 87;
inline constexpr int kResultNotConnected = 2250;

#pragma pack(push, 1)
struct PacketRingHeader {
  uint32_t size;
  uint32_t readIndex;
  uint32_t writeIndex;
};
#pragma pack(pop)
static_assert(sizeof(PacketRingHeader) == kRingHeaderSize);
static_assert(offsetof(PacketRingHeader, readIndex) == 4 && offsetof(PacketRingHeader, writeIndex) == 8);

// "Vantor_{...}_%X" of a process id.
std::string AtomName(uint32_t pid);
// "%s__%s" of the atom name and a suffix.
std::string ChannelObjectName(std::string_view atomName, std::string_view suffix);

// ---- lock classes ----------------------------------------------------------
class CCycleBufferLock {
 public:
  virtual ~CCycleBufferLock() = default;
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
};

// In-process lock (re-entrant, as a critical section).
class CCriticalSectionLock final : public CCycleBufferLock {
 public:
  void Lock() override { mu_.lock(); }
  void Unlock() override { mu_.unlock(); }

 private:
  std::recursive_mutex mu_;
};

// Named mutex shared with the other process; without a handle Lock and
// Unlock do nothing. An abandoned mutex counts as acquired.
class CMutexLock final : public CCycleBufferLock {
 public:
  // Opens or creates the mutex (not owned). False when it cannot.
  bool Create(std::string_view name);
  bool IsOpen() const { return mutex_.IsOpen(); }
  // Closes the handle (the name goes with the last one).
  void Close() { mutex_.Close(); }
  void Lock() override;
  void Unlock() override;
  // Waits at most `timeoutMs`; true when acquired (abandoned included).
  bool TryLockFor(uint32_t timeoutMs);

 private:
  plat::NamedMutex mutex_;
};

struct LockGuard {
  explicit LockGuard(CCycleBufferLock& l) : lock(l) { lock.Lock(); }
  ~LockGuard() { lock.Unlock(); }
  LockGuard(const LockGuard&) = delete;
  LockGuard& operator=(const LockGuard&) = delete;
  CCycleBufferLock& lock;
};

// A named shared mapping of the channel or the module record.
class SharedMemory {
 public:
  virtual ~SharedMemory() = default;
  // Opens or creates the mapping with `size` bytes and maps all of it.
  // Returns the view, or null after printing why.
  void* Create(std::string_view name, uint32_t size);
  void* View() const { return mem_.IsOpen() ? mem_.Data() : nullptr; }
  size_t Size() const { return mem_.IsOpen() ? mem_.Size() : 0; }
  void Close() { mem_.Close(); }

 private:
  plat::SharedMemory mem_;
};

// ---- the ring ----------------------------------------------------------------
// Results of TakePacket.
inline constexpr int kTakeOk = 0;       // a packet was taken
inline constexpr int kTakeNothing = 1;  // nothing to take
inline constexpr int kTakeBad = 2;      // a packet that cannot be taken

class CCycleBuffer {
 public:
  CCycleBuffer() = default;
  virtual ~CCycleBuffer();
  CCycleBuffer(const CCycleBuffer&) = delete;
  CCycleBuffer& operator=(const CCycleBuffer&) = delete;

  // Binds the ring to `header` (followed by `capacity` data bytes in the
  // same mapping) and `lock`; opens or creates the manual-reset event
  // `eventName` when one is given (a failed creation leaves no event).
  // 0, or 87 when the header is missing, its size is 1 or less or above the
  // capacity, or an index is not below the size.
  int Init(PacketRingHeader* header, uint32_t capacity, CCycleBufferLock* lock, const char* eventName);

  // Appends one whole packet (header and payload as one block) or nothing;
  // false when fewer than `count` bytes are free.
  bool PutPacket(const void* bytes, uint32_t count);

  // Takes the next packet. `length` holds the payload buffer's capacity and
  // receives the payload length. Waits up to `waitMs` for the event (when
  // there is one) before it looks; the wait ends early once `abort` is set.
  // A packet is taken only whole: one whose payload is above 260 bytes or
  // the capacity (or that has no buffer to go to) is skipped whole, and a
  // ring whose packet runs past its used bytes is emptied, so the read index
  // always stays on a packet boundary. Both give kTakeBad.
  int TakePacket(uint32_t* id, uint32_t* length, void* payload, uint32_t waitMs = kTakeWaitMs,
                 const std::atomic<bool>* abort = nullptr);

  // Used and free bytes (taking the lock).
  uint32_t Used();
  uint32_t Free();
  bool HasEvent() const { return event_.IsOpen(); }

 private:
  uint32_t UsedLocked(uint32_t r, uint32_t w) const { return (w + size_ - r) % size_; }
  // Reads the indexes; a header the other side left out of range is reset
  // (size rewritten, both indexes 0).
  void LoadIndexes(uint32_t& r, uint32_t& w);
  void CopyIn(uint32_t at, const uint8_t* src, uint32_t n);
  void CopyOut(uint32_t at, uint8_t* dst, uint32_t n) const;

  PacketRingHeader* header_ = nullptr;
  uint8_t* data_ = nullptr;
  uint32_t size_ = 0;
  CCycleBufferLock* lock_ = nullptr;
  plat::NamedEvent event_;
};

class CVantorInCB final : public CCycleBuffer {};

// Checks a channel mapping's header: when its size is not 32000 it writes
// 32000 and zeroes both indexes.
void PrepareRingHeader(PacketRingHeader* header);

}  // namespace vantor
