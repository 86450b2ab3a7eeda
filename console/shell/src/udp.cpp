/*
 * Carries datagrams over one IPv4 socket, with a reader thread that empties it into a bounded
 * queue. Bind opens the socket, looks up the interface and starts the reader; Read filters what
 * arrives and hands it to Keep, and Receive takes the oldest entry or returns false at once. mu_
 * guards the queue and the per-sender counts, which both sides use. The reader works on copies of
 * the descriptors, so Close ends it before closing them, and Bind calls Close first.
 */
#include "skelvar/udp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace skelvar {

SystemUdpSocket::~SystemUdpSocket() { Close(); }

void SystemUdpSocket::Close() {
  if (reader_.joinable()) {
    const uint64_t one = 1;
    // An eventfd takes writes of 8 bytes. This one makes wake_ readable, which ends the poll
    // without timeout in Read.
    [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
    reader_.join();
  }
  if (wake_ >= 0) ::close(wake_);
  wake_ = -1;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  broadcast_.clear();
  std::lock_guard lock(mu_);
  queue_.clear();
  queuedFrom_.clear();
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
    // Both values are in network order, so no swap is needed: a mask of 24 set bits keeps the
    // first three bytes and turns the last into 255.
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

// The interface a datagram arrived on (its IP_PKTINFO), 0 when not given.
int ArrivedOn(msghdr& msg) {
  int index = 0;
  for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c != nullptr; c = CMSG_NXTHDR(&msg, c)) {
    if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
      in_pktinfo info{};
      std::memcpy(&info, CMSG_DATA(c), sizeof info);
      index = info.ipi_ifindex;
    }
  }
  return index;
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
  // A socket bound to one unicast address would not get the subnet's broadcasts on Linux, so
  // outside loopback it listens on every interface and Read sorts out the rest by interface index.
  a.sin_addr.s_addr = loopback ? in.s_addr : htonl(INADDR_ANY);
  int index = 0;
  std::string broadcast;
  // When no interface holds the address, index stays 0, which turns the filter in Read off, and
  // broadcast stays empty or unused as a filter.
  if (!loopback && InterfaceOf(in, index, broadcast)) {
    ::setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
  }
  int wake = -1;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || (wake = ::eventfd(0, EFD_CLOEXEC)) < 0) {
    // close can overwrite errno, so the cause is saved for the caller.
    const int error = errno;
    ::close(fd);
    errno = error;
    return false;
  }
  try {
    reader_ = std::thread([this, fd, wake, index] { Read(fd, wake, index); });
  } catch (const std::system_error& e) {
    ::close(wake);
    ::close(fd);
    // A thread that cannot be started is reported like the other failures, by false and errno.
    errno = e.code().value();
    return false;
  }
  fd_ = fd;
  wake_ = wake;
  broadcast_ = broadcast;
  return true;
}

void SystemUdpSocket::Read(int fd, int wake, int ifIndex) {
  constexpr unsigned kBatch = 64;
  struct Slot {
    Waiting kept;
    sockaddr_in from;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
    iovec io;
  };
  std::vector<Slot> slots(kBatch);
  std::vector<mmsghdr> msgs(kBatch);
  pollfd waits[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
  while (true) {
    if (::poll(waits, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (waits[1].revents != 0) return;
    // Everything that is waiting, a batch at a time.
    while (true) {
      for (unsigned i = 0; i < kBatch; ++i) {
        Slot& s = slots[i];
        s.io = iovec{s.kept.bytes.data(), s.kept.bytes.size()};
        // recvmmsg writes the real name and control lengths back into the headers, so they are
        // rebuilt before each batch.
        msghdr& m = msgs[i].msg_hdr;
        m = msghdr{};
        m.msg_name = &s.from;
        m.msg_namelen = sizeof s.from;
        m.msg_iov = &s.io;
        m.msg_iovlen = 1;
        m.msg_control = s.control;
        m.msg_controllen = sizeof s.control;
      }
      const int n = ::recvmmsg(fd, msgs.data(), kBatch, MSG_DONTWAIT, nullptr);
      // On an emptied socket the call returns -1 instead of waiting, which leads back to poll.
      if (n <= 0) break;
      std::lock_guard lock(mu_);
      for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
        // From another interface: not this network's.
        if (ifIndex != 0 && ArrivedOn(msgs[i].msg_hdr) != ifIndex) continue;
        Waiting& w = slots[i].kept;
        w.size = static_cast<uint16_t>(std::min<size_t>(msgs[i].msg_len, kKeptBytes));
        w.from = slots[i].from.sin_addr.s_addr;
        Keep(w);
      }
    }
  }
}

void SystemUdpSocket::Keep(const Waiting& w) {
  // Runs with mu_ held by Read. A full queue drops the newcomer, and testing this first avoids
  // leaving a count of 0 in the map.
  if (queue_.size() >= kQueueLimit) return;
  size_t& queued = queuedFrom_[w.from];
  // Caps how much of the queue a single sender can hold.
  if (queued >= kSenderLimit) return;
  ++queued;
  queue_.push_back(w);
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
  // broadcast_ is empty after a loopback Bind, and then the caller's fallback is used.
  return SendTo(data, size, broadcast_.empty() ? fallback : broadcast_, port);
}

bool SystemUdpSocket::Receive(std::vector<uint8_t>& data, std::string& sender, size_t max) {
  Waiting w{};
  {
    std::lock_guard lock(mu_);
    if (queue_.empty()) {
      // With nothing queued data is emptied, but sender keeps its old value.
      data.clear();
      return false;
    }
    w = queue_.front();
    queue_.pop_front();
    const auto it = queuedFrom_.find(w.from);
    // A sender's entry goes with its last queued datagram, so the map does not grow with senders
    // long gone.
    if (it != queuedFrom_.end() && --it->second == 0) queuedFrom_.erase(it);
  }
  // Bytes beyond max are lost, since the datagram has already left the queue.
  data.assign(w.bytes.begin(), w.bytes.begin() + std::min<size_t>(w.size, max));
  in_addr from{};
  from.s_addr = w.from;
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &from, text, sizeof text);
  sender = text;
  return true;
}

}  // namespace skelvar
