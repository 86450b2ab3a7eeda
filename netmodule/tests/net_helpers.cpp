#include "net_helpers.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "packet.h"

namespace nettest {

std::vector<uint8_t> PacketBytes(uint32_t code, uint32_t value, uint32_t p1, uint32_t p2, const std::string& payload,
                                 uint32_t reserved) {
  std::vector<uint8_t> out;
  kovra::BuildPacket(kMarker, 5, kovra::PacketWords{reserved, code, value, p1, p2}, payload.data(),
                     static_cast<uint32_t>(payload.size()), out);
  return out;
}

std::vector<uint8_t> RawFrame(uint16_t len, size_t body) {
  std::vector<uint8_t> v(kMarker, kMarker + 5);
  v.push_back(static_cast<uint8_t>(len >> 8));
  v.push_back(static_cast<uint8_t>(len));
  v.resize(v.size() + body, 0x33);
  return v;
}

RawPeer::~RawPeer() { Close(); }

RawPeer& RawPeer::operator=(RawPeer&& o) noexcept {
  if (this != &o) {
    Close();
    fd_ = o.fd_;
    o.fd_ = -1;
  }
  return *this;
}

void RawPeer::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool RawPeer::Connect(uint16_t port) {
  Close();
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
}

bool RawPeer::Send(const std::vector<uint8_t>& bytes) {
  size_t off = 0;
  while (off < bytes.size()) {
    ssize_t n = ::send(fd_, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
    if (n <= 0) return false;
    off += static_cast<size_t>(n);
  }
  return true;
}

bool RawPeer::ReadExact(std::vector<uint8_t>& out, size_t n, uint32_t timeoutMs) {
  out.resize(n);
  size_t off = 0;
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (off < n) {
    int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
    if (left <= 0) return false;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, left) <= 0) return false;
    ssize_t r = ::recv(fd_, out.data() + off, n - off, 0);
    if (r <= 0) return false;
    off += static_cast<size_t>(r);
  }
  return true;
}

bool RawPeer::ReadPacket(std::vector<uint8_t>& out, uint32_t timeoutMs) {
  std::vector<uint8_t> head;
  if (!ReadExact(head, 7, timeoutMs)) return false;
  size_t len = (size_t{head[5]} << 8) | head[6];
  if (len < 7) return false;
  std::vector<uint8_t> rest;
  if (!ReadExact(rest, len - 7, timeoutMs)) return false;
  out = head;
  out.insert(out.end(), rest.begin(), rest.end());
  return true;
}

bool RawPeer::WaitClosed(uint32_t timeoutMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char buf[4096];
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    ssize_t r = ::recv(fd_, buf, sizeof buf, 0);
    if (r <= 0) return true;
  }
  return false;
}

bool RawPeer::Quiet(int ms) {
  pollfd p{fd_, POLLIN, 0};
  return ::poll(&p, 1, ms) == 0;
}

sockaddr_in RawPeer::LocalAddr() const {
  sockaddr_in a{};
  socklen_t l = sizeof a;
  ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &l);
  return a;
}

RawListener::RawListener(uint16_t port) {
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  int on = 1;
  ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::listen(fd_, 16);
  socklen_t l = sizeof a;
  ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &l);
  port_ = ntohs(a.sin_port);
}

RawListener::~RawListener() {
  if (fd_ >= 0) ::close(fd_);
}

RawPeer RawListener::Accept(int timeoutMs) {
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, timeoutMs) <= 0) return RawPeer();
  return RawPeer(::accept(fd_, nullptr, nullptr));
}

}  // namespace nettest
