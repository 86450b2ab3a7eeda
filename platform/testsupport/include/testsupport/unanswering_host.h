// A host that never answers a connect, as a switched-off computer does, on a
// loopback address: a listener that never accepts, its accept queue filled by
// one connection of its own, so that the kernel drops every further SYN and
// a connect to it stays pending until the connecting side gives up.
//
//   ftdtest::UnansweringHost silent("127.0.0.54");
//   ASSERT_TRUE(silent.Listening());
//   if (!silent.Hangs()) GTEST_SKIP() << ftdtest::UnansweringHost::kNoHang;
//   ... a program connects to silent.Address():silent.Port() ...
//   WaitFor([&] { return silent.ConnectPendingFrom(pid); });
#pragma once
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace ftdtest {

class UnansweringHost {
 public:
  static constexpr const char* kNoHang = "this kernel answers connects beyond a listener's full accept queue";

  // Listens on `address` (127.0.0.0/8) and `port` (0: any free one).
  explicit UnansweringHost(const std::string& address, uint16_t port = 0) : address_(address) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    if (listener_ < 0 || ::inet_pton(AF_INET, address.c_str(), &a.sin_addr) != 1 ||
        ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 0) != 0) {
      return;
    }
    socklen_t l = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &l);
    to_ = a;
    // A backlog of 0 queues one connection: this one, never accepted.
    filler_ = StartConnect();
    ok_ = filler_ >= 0 && Writable(filler_, 10000);
  }
  ~UnansweringHost() {
    if (filler_ >= 0) ::close(filler_);
    if (listener_ >= 0) ::close(listener_);
  }
  UnansweringHost(const UnansweringHost&) = delete;
  UnansweringHost& operator=(const UnansweringHost&) = delete;

  // Listening, its queue filled (false: the address or port was not free).
  bool Listening() const { return ok_; }
  const std::string& Address() const { return address_; }
  uint16_t Port() const { return ntohs(to_.sin_port); }

  // Listening with its queue full, and a connect to it is still unanswered
  // after `ms` (a kernel that answered would do so at once).
  bool Hangs(int ms = 300) const {
    if (!ok_) return false;
    const int probe = StartConnect();
    if (probe < 0) return false;
    const bool hangs = !Writable(probe, ms);
    ::close(probe);
    return hangs;
  }

  // Process `pid` holds a socket whose connect to this host is pending.
  bool ConnectPendingFrom(pid_t pid) const {
    const std::set<std::string> pending = PendingInodes(pid);
    if (pending.empty()) return false;
    const std::string fdDir = "/proc/" + std::to_string(pid) + "/fd";
    DIR* d = ::opendir(fdDir.c_str());
    if (d == nullptr) return false;
    bool found = false;
    while (dirent* e = ::readdir(d)) {
      char target[64] = {};
      const std::string link = fdDir + "/" + e->d_name;
      const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
      if (n <= 0) continue;
      const std::string t(target, static_cast<size_t>(n));
      // "socket:[inode]"
      if (t.rfind("socket:[", 0) == 0 && t.back() == ']' && pending.count(t.substr(8, t.size() - 9)) != 0) {
        found = true;
        break;
      }
    }
    ::closedir(d);
    return found;
  }

 private:
  int StartConnect() const {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&to_), sizeof to_) != 0 && errno != EINPROGRESS) {
      ::close(fd);
      return -1;
    }
    return fd;
  }
  static bool Writable(int fd, int ms) {
    pollfd p{fd, POLLOUT, 0};
    int r;
    do {
      r = ::poll(&p, 1, ms);
    } while (r < 0 && errno == EINTR);
    return r > 0 && (p.revents & POLLOUT) != 0;
  }
  // The inodes of the sockets of `pid`'s network namespace that have sent a
  // SYN to this host and had no answer (state 02 of /proc/<pid>/net/tcp).
  std::set<std::string> PendingInodes(pid_t pid) const {
    char remote[32];
    std::snprintf(remote, sizeof remote, "%08X:%04X", to_.sin_addr.s_addr, ntohs(to_.sin_port));
    std::set<std::string> inodes;
    std::ifstream in("/proc/" + std::to_string(pid) + "/net/tcp");
    std::string line;
    std::getline(in, line);  // the heading
    while (std::getline(in, line)) {
      std::istringstream w(line);
      std::string slot, local, rem, state, queues, timer, retransmits, uid, timeout, inode;
      if (!(w >> slot >> local >> rem >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode)) continue;
      if (rem == remote && state == "02") inodes.insert(inode);
    }
    return inodes;
  }

  std::string address_;
  sockaddr_in to_{};
  int listener_ = -1;
  int filler_ = -1;
  bool ok_ = false;
};

}  // namespace ftdtest
