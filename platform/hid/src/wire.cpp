/*
 * Builds, parses and carries the messages that the hub and its clients exchange over a Unix
 * socket. Senders append little-endian fields to a string and pass it to Send; receivers fill a
 * string with Receive and take it apart front to back with a Reader, whose position moves only
 * past what was read. The socket keeps packet boundaries, so one send is one message and no total
 * length is written.
 */
#include "vhid/wire.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/bytes.h"
#include "platform/clock.h"
#include "platform/event.h"
#include "platform/runtime.h"

namespace vhid::wire {

void PutU16(std::string& out, uint16_t v) {
  char b[2];
  plat::StoreLE<uint16_t>(b, v);
  out.append(b, 2);
}

void PutU32(std::string& out, uint32_t v) {
  char b[4];
  plat::StoreLE<uint32_t>(b, v);
  out.append(b, 4);
}

// The length prefix has 16 bits, so a longer text is cut to 65535 bytes; otherwise the prefix
// would disagree with the bytes after it.
void PutText(std::string& out, std::string_view s) {
  if (s.size() > 0xFFFF) s = s.substr(0, 0xFFFF);
  PutU16(out, static_cast<uint16_t>(s.size()));
  out.append(s);
}

void PutInterface(std::string& out, const Interface& i) {
  out.push_back(static_cast<char>(i.probeable ? 1 : 0));
  PutU16(out, i.vendorId);
  PutU16(out, i.productId);
  PutU16(out, i.version);
  PutText(out, i.path);
  PutText(out, i.manufacturer);
  PutText(out, i.product);
  PutText(out, i.serial);
}

bool Reader::U8(uint8_t* v) {
  if (Left() < 1) return false;
  *v = static_cast<uint8_t>(m_[at_++]);
  return true;
}

bool Reader::U16(uint16_t* v) {
  if (Left() < 2) return false;
  *v = plat::LoadLE<uint16_t>(m_.data() + at_);
  at_ += 2;
  return true;
}

bool Reader::U32(uint32_t* v) {
  if (Left() < 4) return false;
  *v = plat::LoadLE<uint32_t>(m_.data() + at_);
  at_ += 4;
  return true;
}

bool Reader::Text(std::string* s) {
  if (Left() < 2) return false;
  const uint16_t n = plat::LoadLE<uint16_t>(m_.data() + at_);
  // Nothing is consumed unless the whole text is there: a prefix of FF FF at the end of a message
  // asks for 65537 bytes with 2 left and fails.
  if (Left() < 2u + n) return false;
  s->assign(m_.substr(at_ + 2, n));
  at_ += 2u + n;
  return true;
}

bool Reader::Rest(std::string* s) {
  s->assign(m_.substr(at_));
  at_ = m_.size();
  return true;
}

bool Reader::Interface(wire::Interface* i) {
  uint8_t flags = 0;
  // The order must match PutInterface. A failure midway leaves the earlier fields already
  // overwritten.
  if (!U8(&flags) || !U16(&i->vendorId) || !U16(&i->productId) || !U16(&i->version) || !Text(&i->path) ||
      !Text(&i->manufacturer) || !Text(&i->product) || !Text(&i->serial))
    return false;
  i->probeable = (flags & 1) != 0;
  return true;
}

std::optional<std::vector<Interface>> ParseList(std::string_view msg) {
  Reader r(msg);
  uint8_t type = 0;
  uint16_t n = 0;
  if (!r.U8(&type) || type != (kAnswer | kList) || !r.U16(&n)) return std::nullopt;
  std::vector<Interface> out(n);
  // One short entry rejects the whole list, while a count of 0 gives an empty list rather than
  // nullopt.
  for (auto& i : out)
    if (!r.Interface(&i)) return std::nullopt;
  return out;
}

bool Send(int fd, std::string_view msg) {
  for (;;) {
    // MSG_NOSIGNAL turns a write to a closed peer into a false return instead of SIGPIPE.
    const ssize_t s = ::send(fd, msg.data(), msg.size(), MSG_NOSIGNAL);
    if (s < 0 && errno == EINTR) continue;
    return s == static_cast<ssize_t>(msg.size());
  }
}

// Returns the message's size, 0 at the channel's end, -1 on an error and -2 when the time runs
// out.
int Receive(int fd, std::string* msg, uint32_t timeoutMs) {
  const uint32_t start = plat::TickCount();
  for (;;) {
    int wait = -1;
    if (timeoutMs != plat::kInfinite) {
      // The wait is recomputed from the start time, so retries after a signal do not lengthen the
      // timeout.
      const uint32_t spent = plat::TicksSince(start);
      wait = spent >= timeoutMs ? 0 : static_cast<int>(timeoutMs - spent);
    }
    pollfd p{fd, POLLIN, 0};
    const int pr = ::poll(&p, 1, wait);
    if (pr < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (pr == 0) return -2;
    msg->resize(kMaxMessage);
    const ssize_t r = ::recv(fd, msg->data(), msg->size(), MSG_DONTWAIT);
    if (r < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      msg->clear();
      return -1;
    }
    msg->resize(static_cast<size_t>(r));
    // A seqpacket socket gives an empty read only at its end: the hub sends
    // no empty message.
    return r == 0 ? 0 : static_cast<int>(r);
  }
}

int Connect(const std::string& path) {
  sockaddr_un addr{};
  if (path.empty() || path.size() >= sizeof(addr.sun_path)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
    // close may change errno, so the reason connect failed is kept for the caller.
    const int e = errno;
    ::close(fd);
    errno = e;
    return -1;
  }
  return fd;
}

std::string DefaultHubPath() {
  if (const char* p = std::getenv("FTD_HID_HUB"); p && *p) return p;
  return plat::RuntimeDir() + "/hidhub.sock";
}

}  // namespace vhid::wire
