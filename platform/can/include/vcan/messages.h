// The devices' side of the cockpit's message layer on the virtual bus: a
// message of 1 to 105 bytes travels in up to 15 frames whose first data byte
// holds the segment count (high nibble) and the segment number (low nibble,
// from 1); the driver sends on CAN identifier = message id - 0x1F00 and the
// devices answer on identifier = message id.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "vcan/bus.h"

namespace vcan {

inline constexpr uint32_t kDriverIdOffset = 0x1F00;
inline constexpr size_t kMaxMessageBytes = 105;

// Frames of one message (extended identifier); empty when len is 0 or above 105.
std::vector<Frame> SegmentMessage(uint32_t canId, const uint8_t* payload, size_t len, uint8_t sendType = 1);

struct Message {
  int channel = 0;
  uint32_t canId = 0;
  uint32_t messageId = 0;  // canId + 0x1F00: the message id the driver sent
  uint8_t sendType = 0;    // of the message's last frame
  std::vector<uint8_t> payload;
};

// Puts frames back into messages, per channel and identifier. A message
// starts again at segment 1 or when the segment count changes; a header with
// count or number 0, or a number above the count, is dropped; a message is
// complete when every segment is in.
class Reassembler {
 public:
  std::optional<Message> Add(int channel, const Frame& frame);

 private:
  struct Entry {
    uint8_t count = 0;
    uint16_t have = 0;
    int highest = -1;
    uint8_t bytes[kMaxMessageBytes] = {};
  };
  std::map<std::pair<int, uint32_t>, Entry> entries_;
};

// A device-side view of the bus at message level: every message the driver
// sends is reassembled and kept (and handed to an optional handler on the
// bus thread); devices send whole messages.
class MessagePort {
 public:
  using MessageHandler = std::function<void(const Message&)>;

  explicit MessagePort(VirtualBus& bus);
  ~MessagePort();

  // Replacing the handler waits until a call of the old one has returned.
  void SetHandler(MessageHandler handler);
  // Sends a message from a device: CAN identifier = messageId.
  bool SendMessage(int channel, uint32_t messageId, const std::vector<uint8_t>& payload);

  std::vector<Message> Messages() const;
  std::vector<Message> TakeMessages();
  // Waits until a kept message satisfies pred; returns it.
  std::optional<Message> WaitFor(const std::function<bool(const Message&)>& pred, uint32_t timeoutMs);
  // Count of kept messages that satisfy pred.
  size_t Count(const std::function<bool(const Message&)>& pred) const;

 private:
  VirtualBus& bus_;
  mutable std::mutex mu_;
  std::condition_variable cv_;
  Reassembler reassembler_;
  std::vector<Message> messages_;
  std::recursive_mutex handlerMu_;  // held while the handler runs
  MessageHandler handler_;
};

}  // namespace vcan
