#include "skelvar/udp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace skelvar {

SystemUdpSocket::~SystemUdpSocket() { Close(); }

void SystemUdpSocket::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ifIndex_ = 0;
  broadcast_.clear();
}

namespace {

// The interface holding `address`: its index and its subnet's broadcast
// address. False when no interface holds it.
bool InterfaceOf(const in_addr& address, int& index, std::string& broadcast) {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (ifaddrs* i = list; i != nullptr && !found; i = i->ifa_next) {
    if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET || i->ifa_netmask == nullptr) continue;
    const auto* a = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
    if (a->sin_addr.s_addr != address.s_addr) continue;
    const auto* m = reinterpret_cast<const sockaddr_in*>(i->ifa_netmask);
    in_addr b{};
    b.s_addr = a->sin_addr.s_addr | ~m->sin_addr.s_addr;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &b, text, sizeof text);
    broadcast = text;
    index = static_cast<int>(if_nametoindex(i->ifa_name));
    found = index != 0;
  }
  freeifaddrs(list);
  return found;
}

}  // namespace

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
  int index = 0;
  std::string broadcast;
  if (!loopback && InterfaceOf(in, index, broadcast)) {
    ::setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
  }
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return false;
  }
  fd_ = fd;
  ifIndex_ = index;
  broadcast_ = broadcast;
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

int SystemUdpSocket::SendBroadcast(const uint8_t* data, size_t size, const std::string& fallback, uint16_t port) {
  return SendTo(data, size, broadcast_.empty() ? fallback : broadcast_, port);
}

bool SystemUdpSocket::Receive(std::vector<uint8_t>& data, std::string& sender, size_t max) {
  if (fd_ < 0) return false;
  sockaddr_in from{};
  while (true) {
    data.assign(max, 0);
    from = {};
    iovec io{data.data(), max};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr msg{};
    msg.msg_name = &from;
    msg.msg_namelen = sizeof from;
    msg.msg_iov = &io;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    const ssize_t n = ::recvmsg(fd_, &msg, MSG_DONTWAIT);
    if (n < 0) {
      data.clear();
      return false;
    }
    data.resize(static_cast<size_t>(n));
    if (ifIndex_ == 0) break;
    int arrivedOn = 0;
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c != nullptr; c = CMSG_NXTHDR(&msg, c)) {
      if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
        in_pktinfo info{};
        std::memcpy(&info, CMSG_DATA(c), sizeof info);
        arrivedOn = info.ipi_ifindex;
      }
    }
    if (arrivedOn == ifIndex_) break;
    // From another interface: not this network's; look at the next one.
  }
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
  sender = text;
  return true;
}

}  // namespace skelvar
