// The hub backend: every channel is one connection to the virtual HID hub.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "hidaccess/backend.h"
#include "platform/clock.h"
#include "wide.h"
#include "vhid/wire.h"

namespace hidaccess {

namespace {

namespace wire = vhid::wire;

// One request and its answer on a new connection's first exchange.
bool Exchange(int fd, const std::string& request, uint8_t answerType, std::string* answer) {
  if (!wire::Send(fd, request)) return false;
  // Waits up to 10 seconds. The message must be known to hold a byte before its type is read, and
  // an answer of another type fails the exchange.
  return wire::Receive(fd, answer, 10000) > 0 && !answer->empty() && static_cast<uint8_t>((*answer)[0]) == answerType;
}

// Owns the watching connection and closes it at the end.
class HubNotices : public NoticeSource {
 public:
  explicit HubNotices(int fd) : fd_(fd) {}
  ~HubNotices() override { ::close(fd_); }
  int Fd() const override { return fd_; }
  bool Take(std::vector<Notice>* out) override {
    std::string msg;
    for (;;) {
      const int r = wire::Receive(fd_, &msg, 0);
      // -2 means nothing more is waiting and the watch goes on. Other results of 0 or less mean
      // that the channel ended; notices gathered before that stay in *out for the caller.
      if (r == -2) return true;
      if (r <= 0) return false;
      wire::Reader rd(msg);
      uint8_t type = 0, kind = 0;
      std::string path;
      // A message that is not a well-formed notice is dropped and the loop goes on to the next.
      if (!rd.U8(&type) || type != wire::kNotice || !rd.U8(&kind) || !rd.Text(&path)) continue;
      if (kind != wire::kArrival && kind != wire::kRemoval) continue;
      out->push_back({kind == wire::kArrival ? Notice::kArrival : Notice::kRemoval, Wide(path)});
    }
  }

 private:
  int fd_;
};

// Waits up to timeoutMs for a message that `wanted` takes, passing over
// others: 1 with it in *msg, 0 on time-out, -1 when the channel ended.
template <typename Wanted>
int ReceiveUntil(int fd, uint32_t timeoutMs, std::string* msg, Wanted wanted) {
  const uint32_t start = plat::TickCount();
  for (;;) {
    // One time limit covers all messages, so unwanted ones use it up too: with 1000 ms allowed and
    // 400 spent, the next wait is 600.
    const uint32_t spent = plat::TicksSince(start);
    const int r = wire::Receive(fd, msg, spent >= timeoutMs ? 0 : timeoutMs - spent);
    if (r == -2) return 0;
    if (r <= 0) return -1;
    if (wanted(*msg)) return 1;
  }
}

// Keeps no state of its own: listing uses a short-lived connection, while Open returns a
// connection that stays up as the channel until Close.
class HubBackend : public Backend {
 public:
  std::vector<InterfaceInfo> Enumerate(size_t limit) override {
    std::vector<InterfaceInfo> out;
    const int fd = wire::Connect(wire::DefaultHubPath());
    if (fd < 0) return out;
    std::string answer;
    // No connection, a failed exchange and an unreadable list all give an empty result, just like
    // a hub without devices.
    if (Exchange(fd, std::string(1, static_cast<char>(wire::kList)), wire::kAnswer | wire::kList, &answer)) {
      if (auto list = wire::ParseList(answer)) {
        for (const auto& i : *list) {
          if (out.size() >= limit) break;
          InterfaceInfo info;
          info.path = Wide(i.path);
          info.probeable = i.probeable;
          info.vendorId = i.vendorId;
          info.productId = i.productId;
          info.version = i.version;
          info.manufacturer = Wide(i.manufacturer);
          info.product = Wide(i.product);
          info.serial = Wide(i.serial);
          out.push_back(std::move(info));
        }
      }
    }
    ::close(fd);
    return out;
  }

  int Open(const std::u16string& path, bool write, uint32_t* error) override {
    const int fd = wire::Connect(wire::DefaultHubPath());
    if (fd < 0) {
      *error = kHidErrorDeviceGone;
      return -1;
    }
    // The request is a type byte, a mode byte and the path. The answer is a type byte and a 32-bit
    // code, where 0 means opened.
    std::string req(1, static_cast<char>(wire::kOpen));
    req.push_back(static_cast<char>(write ? wire::kModeWrite : wire::kModeRead));
    wire::PutText(req, Narrow(path));
    std::string answer;
    // Starts as a failure, so an exchange that breaks down cannot pass for a successful open.
    uint32_t code = kHidErrorDeviceGone;
    if (Exchange(fd, req, wire::kAnswer | wire::kOpen, &answer)) {
      wire::Reader r(answer);
      uint8_t type;
      if (!r.U8(&type) || !r.U32(&code)) code = kHidErrorDeviceGone;
    }
    if (code != 0) {
      ::close(fd);
      *error = code;
      return -1;
    }
    return fd;
  }

  int Read(int fd, HidRequest& request, uint8_t* buf, uint32_t len, uint32_t timeoutMs, uint32_t* count,
           uint32_t* error) override {
    std::string msg;
    ++request.sequence;
    request.bytes = 0;
    request.status = 0;
    // Messages of other types that arrive during the wait are read and dropped.
    const int r = ReceiveUntil(fd, timeoutMs, &msg, [](const std::string& m) {
      return static_cast<uint8_t>(m[0]) == wire::kInput;
    });
    if (r <= 0) {
      // A time-out returns 0 and leaves status and *error alone; only a lost channel sets them.
      if (r < 0) request.status = *error = kHidErrorDeviceGone;
      return r;
    }
    // A report longer than the buffer fails the read, as the original
    // platform's class driver fails it; nothing of it is kept.
    const size_t n = msg.size() - 1;
    if (n > len) {
      request.status = *error = kHidErrorUserBuffer;
      return -1;
    }
    // The first byte of the message is its type, so a 9-byte message holds an 8-byte report. It is
    // copied as it came; no id byte is added, unlike in the hidraw backend.
    std::memcpy(buf, msg.data() + 1, n);
    request.bytes = *count = static_cast<uint32_t>(n);
    return 1;
  }

  int Write(int fd, HidRequest& request, const uint8_t* buf, uint32_t len, uint32_t timeoutMs,
            uint32_t* error) override {
    // The number travels with the request and comes back in the answer, which ties the two
    // together.
    const uint32_t seq = ++request.sequence;
    request.bytes = 0;
    request.status = 0;
    // Checked before sending, so a report that is too long leaves the channel untouched.
    if (len > wire::kMaxReport) {
      request.status = *error = kErrorInvalidLength;
      return -1;
    }
    std::string req(1, static_cast<char>(wire::kWrite));
    wire::PutU32(req, seq);
    req.append(reinterpret_cast<const char*>(buf), len);
    if (!wire::Send(fd, req)) {
      request.status = *error = kHidErrorDeviceGone;
      return -1;
    }
    // Answers to earlier writes that ran out of time are passed over.
    std::string msg;
    uint32_t code = 0;
    // If write 4 timed out and its answer arrives during write 5, it is read and dropped. It may
    // still set code on the way, but a match needs code read anew from its own message, so the
    // value left is that of write 5.
    const int r = ReceiveUntil(fd, timeoutMs, &msg, [seq, &code](const std::string& m) {
      wire::Reader rd(m);
      uint8_t type = 0;
      uint32_t answerSeq = 0;
      return rd.U8(&type) && type == (wire::kAnswer | wire::kWrite) && rd.U32(&answerSeq) && rd.U32(&code) &&
             answerSeq == seq;
    });
    // After a time-out the hub may still carry out the write; its late answer is dropped by a
    // later one.
    if (r <= 0) {
      if (r < 0) request.status = *error = kHidErrorDeviceGone;
      return r;
    }
    // The hub's own code is passed on unchanged.
    if (code != 0) {
      request.status = *error = code;
      return -1;
    }
    request.bytes = len;
    return 1;
  }

  void Close(int fd) override { ::close(fd); }

  std::unique_ptr<NoticeSource> Watch(uint32_t* error) override {
    const int fd = wire::Connect(wire::DefaultHubPath());
    std::string answer;
    // The descriptor is tested first, so no exchange is tried without a connection. On success
    // HubNotices takes the connection over.
    if (fd < 0 || !Exchange(fd, std::string(1, static_cast<char>(wire::kWatch)), wire::kAnswer | wire::kWatch, &answer)) {
      if (fd >= 0) ::close(fd);
      *error = kHidErrorDeviceGone;
      return nullptr;
    }
    return std::make_unique<HubNotices>(fd);
  }

 private:
  static constexpr uint32_t kErrorInvalidLength = 24;  // a report the hub cannot carry
};

}  // namespace

std::unique_ptr<Backend> MakeHubBackend() { return std::make_unique<HubBackend>(); }

}  // namespace hidaccess
