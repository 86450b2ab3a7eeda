/*
 * Cuts payloads into CAN frames of up to seven bytes behind a header byte, and joins received
 * frames into messages again per channel and identifier. MessagePort ties both to a bus: its frame
 * handler feeds the reassembler, stores each finished message, wakes waiters and then calls the
 * user's handler. Sending goes straight to the bus without taking the port's locks.
 */
#include "vcan/messages.h"

#include <algorithm>
#include <cstring>

namespace vcan {

std::vector<Frame> SegmentMessage(uint32_t canId, const uint8_t* payload, size_t len, uint8_t sendType) {
  std::vector<Frame> out;
  if (len == 0 || len > kMaxMessageBytes || !payload) return out;
  // Rounds up: 20 bytes give 19 / 7 + 1 = 3 frames carrying 7, 7 and 6 bytes.
  size_t count = (len - 1) / 7 + 1;
  for (size_t n = 1; n <= count; ++n) {
    Frame f;
    f.id = canId;
    f.ext = true;
    f.sendType = sendType;
    size_t from = (n - 1) * 7;
    size_t take = std::min<size_t>(7, len - from);
    f.dlc = static_cast<uint8_t>(take + 1);
    // Count in the high four bits, number from 1 in the low four: 0x31, 0x32, 0x33 for three
    // frames. Four bits stop at 15 frames, or 105 bytes.
    f.data[0] = static_cast<uint8_t>(count * 16 + n);
    std::memcpy(&f.data[1], payload + from, take);
    out.push_back(f);
  }
  return out;
}

std::optional<Message> Reassembler::Add(int channel, const Frame& frame) {
  if (frame.dlc < 1 || frame.dlc > 8) return std::nullopt;
  uint8_t count = frame.data[0] >> 4;
  uint8_t number = frame.data[0] & 0x0F;
  if (count == 0 || number == 0 || number > count) return std::nullopt;
  auto key = std::make_pair(channel, frame.id);
  Entry& e = entries_[key];
  // Segment 1 or a changed count starts afresh and drops what was gathered, so later segments may
  // swap places but the first must lead.
  if (number == 1 || e.count != count) e = Entry{count};
  size_t at = (number - 1) * 7u;
  for (size_t k = 0; k + 1 < frame.dlc; ++k) {
    e.bytes[at + k] = frame.data[1 + k];
    e.highest = std::max(e.highest, static_cast<int>(at + k));
  }
  e.have |= static_cast<uint16_t>(1u << (number - 1));
  // One bit per segment: a count of 3 is complete at binary 111. A repeated segment sets the same
  // bit again.
  if (e.have != static_cast<uint16_t>((1u << count) - 1)) return std::nullopt;
  Message m;
  m.channel = channel;
  m.canId = frame.id;
  m.messageId = frame.id + kDriverIdOffset;
  m.sendType = frame.sendType;
  m.payload.assign(e.bytes, e.bytes + (e.highest + 1));
  entries_.erase(key);
  return m;
}

// The bus must outlive the port, whose destructor detaches the handler.
MessagePort::MessagePort(VirtualBus& bus) : bus_(bus) {
  bus_.SetFrameHandler([this](int channel, const Frame& f) {
    std::optional<Message> m;
    {
      std::lock_guard lk(mu_);
      m = reassembler_.Add(channel, f);
      if (!m) return;
      messages_.push_back(*m);
    }
    cv_.notify_all();
    std::lock_guard hl(handlerMu_);
    // The user's handler runs after mu_ is released, so it may read the stored messages, but
    // handlerMu_ is still held and it must not call SetHandler.
    if (handler_) handler_(*m);
  });
}

MessagePort::~MessagePort() { bus_.SetFrameHandler(nullptr); }

void MessagePort::SetHandler(MessageHandler handler) {
  std::lock_guard lk(handlerMu_);
  handler_ = std::move(handler);
}

bool MessagePort::SendMessage(int channel, uint32_t messageId, const std::vector<uint8_t>& payload) {
  auto frames = SegmentMessage(messageId, payload.data(), payload.size(), 1);
  if (frames.empty()) return false;
  return bus_.Send(channel, frames);
}

std::vector<Message> MessagePort::Messages() const {
  std::lock_guard lk(mu_);
  return messages_;
}

std::vector<Message> MessagePort::TakeMessages() {
  std::lock_guard lk(mu_);
  std::vector<Message> out;
  out.swap(messages_);
  return out;
}

// Messages already stored count too, and the match is left in place. The predicate runs under mu_,
// so it must not call back into methods that lock it.
std::optional<Message> MessagePort::WaitFor(const std::function<bool(const Message&)>& pred, uint32_t timeoutMs) {
  std::unique_lock lk(mu_);
  std::optional<Message> found;
  cv_.wait_for(lk, std::chrono::milliseconds(timeoutMs), [&] {
    for (const Message& m : messages_)
      if (pred(m)) {
        found = m;
        return true;
      }
    return false;
  });
  return found;
}

size_t MessagePort::Count(const std::function<bool(const Message&)>& pred) const {
  std::lock_guard lk(mu_);
  return static_cast<size_t>(std::count_if(messages_.begin(), messages_.end(), pred));
}

}  // namespace vcan
