#include "skelvar/udp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace skelvar {

SystemUdpSocket::~SystemUdpSocket() { Close(); }

void SystemUdpSocket::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool SystemUdpSocket::Bind(const std::string& address, uint16_t port) {
  Close();
  in_addr in{};
  if (inet_pton(AF_INET, address.c_str(), &in) != 1) return false;
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  const bool loopback = (ntohl(in.s_addr) >> 24) == 127;
  a.sin_addr.s_addr = loopback ? in.s_addr : htonl(INADDR_ANY);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

int SystemUdpSocket::SendTo(const uint8_t* data, size_t size, const std::string& address, uint16_t port) {
  if (fd_ < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  if (inet_pton(AF_INET, address.c_str(), &a.sin_addr) != 1) return -1;
  const ssize_t n = ::sendto(fd_, data, size, 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
  return n < 0 ? -1 : static_cast<int>(n);
}

bool SystemUdpSocket::Receive(std::vector<uint8_t>& data, std::string& sender, size_t max) {
  if (fd_ < 0) return false;
  data.assign(max, 0);
  sockaddr_in from{};
  socklen_t len = sizeof from;
  const ssize_t n = ::recvfrom(fd_, data.data(), max, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &len);
  if (n < 0) {
    data.clear();
    return false;
  }
  data.resize(static_cast<size_t>(n));
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
  sender = text;
  return true;
}

}  // namespace skelvar
