// Messages between the adapter library and the virtual bus: one
// SOCK_SEQPACKET message each, little-endian fields.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vcan::wire {

enum : uint8_t {
  kOpen = 0x01,      // [type][u32 devType][u32 devIndex]
  kInit = 0x02,      // [type][u8 channel][16-byte channel configuration]
  kStart = 0x03,     // [type][u8 channel]
  kTransmit = 0x04,  // [type][u8 channel][u16 count][count frames]
  kFrames = 0x10,    // bus to adapter: [type][u8 channel][u16 count][count frames]
  kReply = 0x80,     // [type][u8 request type][u8 ok][u8 0][u32 value]
};

inline constexpr size_t kFrameBytes = 16;   // u32 id, dlc, send type, remote, extended, data[8]
inline constexpr size_t kBatchHeader = 4;
inline constexpr size_t kMaxBatch = 1000;   // frames per message
inline constexpr size_t kMaxMessage = kBatchHeader + kMaxBatch * kFrameBytes;
inline constexpr size_t kReplyBytes = 8;
inline constexpr size_t kOpenBytes = 9;
inline constexpr size_t kInitBytes = 18;
inline constexpr size_t kStartBytes = 2;
inline constexpr uint32_t kChannels = 2;

struct WireFrame {
  uint32_t id = 0;
  uint8_t dlc = 0;
  uint8_t sendType = 0;
  uint8_t remote = 0;
  uint8_t ext = 0;
  uint8_t data[8] = {};
};

// A frame the bus carries: data length at most 8, identifier inside 29 bits
// (11 for a standard frame).
bool FrameValid(const WireFrame& f);

std::vector<uint8_t> EncodeBatch(uint8_t type, uint8_t channel, const WireFrame* frames, size_t count);
// Checks the length against the count and every frame; nullopt when bad.
struct Batch {
  uint8_t channel = 0;
  std::vector<WireFrame> frames;
};
std::optional<Batch> DecodeBatch(const uint8_t* msg, size_t len);

std::vector<uint8_t> EncodeReply(uint8_t request, bool ok, uint32_t value);

// Path of the bus socket of an adapter: FTD_CAN_BUS for adapter 0 (with
// ".<index>" appended for others), else <runtime folder>/vcan<index>.sock.
std::string BusPath(uint32_t devIndex);

// Sends one message; false on any failure (never raises SIGPIPE).
bool SendMessage(int fd, const void* data, size_t len);

}  // namespace vcan::wire
