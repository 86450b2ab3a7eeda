// Random and malformed traffic on a running host's port, for memory checks
// under abuse (scripts/fuzz-host.sh). Loopback only: the address must be in
// 127.0.0.0/8.
//
//   host_port_fuzz [--host 127.x.y.z] [--port N] [--seconds S] [--connections K] [--seed X]
//
// Keeps K connections (default 8) open and sends on them, at random: whole
// packets with the host's marker and a code of the catalogue or a random one
// (random words, payloads of 0 to 4096 bytes), packets whose length field
// lies (too short, longer than what follows), bytes with no marker, a
// marker cut in the middle, and now and then drops a connection (with or
// without a half-sent packet) and opens a new one. Whatever the host sends
// back is read and dropped. Ends after S seconds (default 300) with one line:
// connections made, packets and bytes sent, bytes received, connects
// refused. Exit code 1 when the host could not be reached at all.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "codes/constants.h"
#include "platform/bytes.h"

namespace {

constexpr char kMarker[] = "KOVRA";
constexpr size_t kMarkerLen = 5;

struct Stats {
  unsigned long connects = 0, refused = 0, packets = 0, sent = 0, received = 0;
};

int Connect(const sockaddr_in& addr) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  return fd;
}

// Reads and drops what the host has sent.
void Drain(int fd, Stats& stats) {
  char buf[65536];
  for (;;) {
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return;
    stats.received += static_cast<unsigned long>(n);
  }
}

// Sends all of `bytes`, waiting up to a second for room; false when the
// connection is gone or stays full.
bool SendAll(int fd, const std::vector<uint8_t>& bytes, Stats& stats) {
  size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
    if (n > 0) {
      at += static_cast<size_t>(n);
      stats.sent += static_cast<unsigned long>(n);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      Drain(fd, stats);
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, 1000) <= 0) return false;
      continue;
    }
    return false;
  }
  return true;
}

class Fuzzer {
 public:
  explicit Fuzzer(uint32_t seed) : random_(seed) {}

  uint32_t Below(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(random_); }

  uint32_t Code() {
    switch (Below(4)) {
      case 0:
        return random_();
      case 1:
        return Below(0x1000000);
      default:
        return codes::kNamedCodes[Below(static_cast<uint32_t>(codes::kNamedCodeCount))].code;
    }
  }

  void Append(std::vector<uint8_t>& out, size_t n) {
    for (size_t i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(random_()));
  }

  // One piece of traffic.
  std::vector<uint8_t> Piece() {
    std::vector<uint8_t> out;
    const uint32_t kind = Below(10);
    if (kind == 0) {  // no marker at all
      Append(out, 1 + Below(512));
      return out;
    }
    if (kind == 1) {  // a marker cut short, then anything
      out.assign(kMarker, kMarker + 1 + Below(kMarkerLen - 1));
      Append(out, Below(64));
      return out;
    }
    const uint32_t payload = Below(8) == 0 ? Below(4097) : Below(65);
    out.assign(kMarker, kMarker + kMarkerLen);
    uint32_t length = static_cast<uint32_t>(kMarkerLen + 2 + 20 + payload);
    if (kind == 2) length = Below(kMarkerLen + 2 + 20);                    // shorter than the header
    if (kind == 3) length = length + 1 + Below(65535 - length);            // more than follows
    if (kind == 4) length = static_cast<uint32_t>(kMarkerLen + 2 + Below(20));  // words cut
    out.resize(out.size() + 2);
    plat::StoreBE16(out.data() + kMarkerLen, static_cast<uint16_t>(length));
    uint8_t words[20];
    plat::StoreBE32(words, Below(4) == 0 ? random_() : 0);
    plat::StoreBE32(words + 4, Code());
    for (int w = 2; w < 5; ++w) plat::StoreBE32(words + 4 * w, Below(2) == 0 ? Below(256) : random_());
    out.insert(out.end(), words, words + 20);
    Append(out, payload);
    return out;
  }

 private:
  std::mt19937 random_;
};

}  // namespace

int main(int argc, char** argv) {
  std::string host = "127.0.0.1";
  int port = 16236;
  double seconds = 300;
  int connections = 8;
  uint32_t seed = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string opt = argv[i];
    const char* v = argv[i + 1];
    if (opt == "--host") {
      host = v;
    } else if (opt == "--port") {
      port = std::atoi(v);
    } else if (opt == "--seconds") {
      seconds = std::atof(v);
    } else if (opt == "--connections") {
      connections = std::atoi(v);
    } else if (opt == "--seed") {
      seed = static_cast<uint32_t>(std::strtoul(v, nullptr, 10));
    } else {
      argc = -1;
      break;
    }
  }
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  const bool parsed = ::inet_pton(AF_INET, host.c_str(), &addr.sin_addr) == 1;
  if (argc < 0 || (argc % 2) == 0 || !parsed || (ntohl(addr.sin_addr.s_addr) >> 24) != 127 || port < 1 ||
      port > 65535 || connections < 1 || connections > 256) {
    std::fprintf(stderr,
                 "usage: host_port_fuzz [--host 127.x.y.z] [--port N] [--seconds S] [--connections K] [--seed X]\n");
    return 2;
  }
  Fuzzer fuzz(seed);
  Stats stats;
  std::vector<int> fds(static_cast<size_t>(connections), -1);
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    for (int& fd : fds) {
      if (fd < 0) {
        fd = Connect(addr);
        if (fd < 0) {
          ++stats.refused;
          ::usleep(20000);
          continue;
        }
        ++stats.connects;
      }
      Drain(fd, stats);
      std::vector<uint8_t> piece = fuzz.Piece();
      const uint32_t end = fuzz.Below(200);
      if (end == 0) piece.resize(fuzz.Below(static_cast<uint32_t>(piece.size()) + 1));  // cut, then gone
      const bool ok = SendAll(fd, piece, stats);
      ++stats.packets;
      if (!ok || end <= 1) {
        ::close(fd);
        fd = -1;
      }
    }
    ::usleep(200);
  }
  for (int fd : fds) {
    if (fd >= 0) ::close(fd);
  }
  std::printf("host_port_fuzz: %lu connections, %lu pieces, %lu bytes sent, %lu received, %lu connects refused\n",
              stats.connects, stats.packets, stats.sent, stats.received, stats.refused);
  return stats.connects == 0 ? 1 : 0;
}
