// Random and malformed traffic on a running host's port, for memory checks
// under abuse (scripts/fuzz-host.sh), and a steady client that times the
// host's answers meanwhile. Loopback only: the address must be in
// 127.0.0.0/8.
//
//   host_port_fuzz [--host 127.x.y.z] [--port N] [--seconds S] [--connections K] [--seed X]
//                  [--short | --probe [--flight-plan-ms M]]
//
// By default it keeps K connections (default 8) open and sends on them, at
// random: whole packets with the host's marker and a code of the catalogue
// or a random one (random words, payloads of 0 to 4096 bytes), packets whose
// length field lies (too short, longer than what follows), bytes with no
// marker, a marker cut in the middle, and now and then drops a connection
// (with or without a half-sent packet) and opens a new one. Whatever the
// host sends back is read and dropped. Ends after S seconds (default 300)
// with one line: connections made, packets and bytes sent, bytes received,
// connects refused. Exit code 1 when the host could not be reached at all.
//
// --short: short connections, one after the other as fast as it can:
// connect, send one to three such pieces, close (K is not used).
//
// --probe: the steady client. One connection sends the version check (the
// subscription 0x500001, value 1) every second and counts the checks the
// host answered (0x601003) within that second; a dropped connection is made
// again, and the checks it missed meanwhile count as unanswered. With M
// above 0 a second connection sends a 2 KB flight plan (0x40B001) every M
// ms (each one the host writes to its disk). Ends with one line: checks
// answered of those sent (the share in percent), the answers' median and
// longest time, flight plans sent, connections made again. Exit code 1
// when the host could not be reached at all.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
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

// The codes of the whole packets in what a connection received; what is
// left of a packet cut short stays in `pending`.
std::vector<uint32_t> ReceivedCodes(std::string& pending) {
  std::vector<uint32_t> codes;
  constexpr size_t kHeader = kMarkerLen + 2 + 20;
  for (;;) {
    const size_t at = pending.find(kMarker);
    if (at == std::string::npos) {
      // Keep a marker's first bytes, which the next read may complete.
      if (pending.size() >= kMarkerLen) pending.erase(0, pending.size() - (kMarkerLen - 1));
      return codes;
    }
    pending.erase(0, at);
    if (pending.size() < kHeader) return codes;
    const auto* p = reinterpret_cast<const uint8_t*>(pending.data());
    const uint32_t length = plat::LoadBE16(p + kMarkerLen);
    if (length < kHeader) {
      pending.erase(0, 1);  // not a packet: look for the next marker
      continue;
    }
    if (pending.size() < length) return codes;
    codes.push_back(plat::LoadBE32(p + kMarkerLen + 2 + 4));
    pending.erase(0, length);
  }
}

std::vector<uint8_t> Packet(uint32_t code, uint32_t value, const std::string& payload) {
  std::vector<uint8_t> out(kMarker, kMarker + kMarkerLen);
  out.resize(kMarkerLen + 2 + 20);
  plat::StoreBE16(out.data() + kMarkerLen, static_cast<uint16_t>(out.size() + payload.size()));
  plat::StoreBE32(out.data() + kMarkerLen + 2, 0);
  plat::StoreBE32(out.data() + kMarkerLen + 6, code);
  plat::StoreBE32(out.data() + kMarkerLen + 10, value);
  plat::StoreBE32(out.data() + kMarkerLen + 14, 0);
  plat::StoreBE32(out.data() + kMarkerLen + 18, 0);
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The steady client (--probe).
int Probe(const sockaddr_in& addr, double seconds, int flightPlanMs) {
  Stats stats;
  const auto start = Clock::now();
  const auto until = start + std::chrono::duration<double>(seconds);
  int fd = -1;
  int planner = -1;
  std::string pending;
  unsigned long checks = 0, answered = 0, reconnects = 0, plans = 0, made = 0;
  std::vector<double> times;
  const std::vector<uint8_t> check = Packet(codes::SUB_VERSION_001, 1, "");
  std::string planText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<SimBase.Document Type=\"AceXML\">";
  planText += std::string(2048 - planText.size() - 20, 'x');
  planText += "</SimBase.Document>";
  const std::vector<uint8_t> plan = Packet(codes::DEV_FLIGHT_PLAN_001, 0, planText);
  auto nextPlan = start;

  for (int second = 0; Clock::now() < until; ++second) {
    const auto sentAt = start + std::chrono::seconds(second);
    const auto deadline = sentAt + std::chrono::seconds(1);
    while (Clock::now() < sentAt) ::usleep(1000);
    ++checks;
    if (fd < 0) {
      fd = Connect(addr);
      if (fd >= 0) {
        ++stats.connects;
        if (made++ > 0) ++reconnects;
        pending.clear();
      }
    }
    bool ok = fd >= 0 && SendAll(fd, check, stats);
    bool answer = false;
    while (ok && !answer && Clock::now() < deadline) {
      if (flightPlanMs > 0 && Clock::now() >= nextPlan) {
        if (planner < 0) planner = Connect(addr);
        if (planner >= 0) {
          Drain(planner, stats);
          if (SendAll(planner, plan, stats)) {
            ++plans;
          } else {
            ::close(planner);
            planner = -1;
          }
        }
        nextPlan += std::chrono::milliseconds(flightPlanMs);
      }
      pollfd p{fd, POLLIN, 0};
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (::poll(&p, 1, static_cast<int>(std::max<long long>(1, std::min<long long>(left, 20)))) <= 0) continue;
      char buf[65536];
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        ok = false;
        break;
      }
      if (n < 0) continue;
      stats.received += static_cast<unsigned long>(n);
      pending.append(buf, static_cast<size_t>(n));
      for (uint32_t code : ReceivedCodes(pending)) {
        if (code == codes::RPT_HOST_003 && !answer) {
          answer = true;
          ++answered;
          times.push_back(Ms(Clock::now() - sentAt));
        }
      }
    }
    if (!ok && fd >= 0) {
      ::close(fd);
      fd = -1;
    }
  }
  if (fd >= 0) ::close(fd);
  if (planner >= 0) ::close(planner);
  std::sort(times.begin(), times.end());
  std::printf("host_port_fuzz probe: version checks answered %lu of %lu (%.1f %%), answers median %.0f ms, "
              "longest %.0f ms; %lu flight plans sent; %lu connections made again\n",
              answered, checks, checks > 0 ? 100.0 * static_cast<double>(answered) / static_cast<double>(checks) : 0.0,
              times.empty() ? 0.0 : times[times.size() / 2], times.empty() ? 0.0 : times.back(), plans, reconnects);
  return made == 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string host = "127.0.0.1";
  int port = 16236;
  double seconds = 300;
  int connections = 8;
  uint32_t seed = 1;
  bool shortOnes = false;
  bool probe = false;
  int flightPlanMs = 0;
  bool bad = false;
  for (int i = 1; i < argc; ++i) {
    const std::string opt = argv[i];
    if (opt == "--short") {
      shortOnes = true;
      continue;
    }
    if (opt == "--probe") {
      probe = true;
      continue;
    }
    if (i + 1 >= argc) {
      bad = true;
      break;
    }
    const char* v = argv[++i];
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
    } else if (opt == "--flight-plan-ms") {
      flightPlanMs = std::atoi(v);
    } else {
      bad = true;
      break;
    }
  }
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  const bool parsed = ::inet_pton(AF_INET, host.c_str(), &addr.sin_addr) == 1;
  if (bad || !parsed || (ntohl(addr.sin_addr.s_addr) >> 24) != 127 || port < 1 || port > 65535 ||
      connections < 1 || connections > 256 || (shortOnes && probe) || flightPlanMs < 0) {
    std::fprintf(stderr,
                 "usage: host_port_fuzz [--host 127.x.y.z] [--port N] [--seconds S] [--connections K] [--seed X]\n"
                 "                      [--short | --probe [--flight-plan-ms M]]\n");
    return 2;
  }
  if (probe) return Probe(addr, seconds, flightPlanMs);
  // Short connections: one at a time, each gone after its pieces.
  if (shortOnes) connections = 1;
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
      if (shortOnes) {
        // One to three pieces, then gone (now and then in the middle of one).
        const uint32_t pieces = 1 + fuzz.Below(3);
        for (uint32_t n = 0; n < pieces; ++n) {
          std::vector<uint8_t> piece = fuzz.Piece();
          if (n + 1 == pieces && fuzz.Below(4) == 0) piece.resize(fuzz.Below(static_cast<uint32_t>(piece.size()) + 1));
          ++stats.packets;
          if (!SendAll(fd, piece, stats)) break;
        }
        ::close(fd);
        fd = -1;
        continue;
      }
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
    if (!shortOnes) ::usleep(200);
  }
  for (int fd : fds) {
    if (fd >= 0) ::close(fd);
  }
  std::printf("host_port_fuzz: %lu connections, %lu pieces, %lu bytes sent, %lu received, %lu connects refused\n",
              stats.connects, stats.packets, stats.sent, stats.received, stats.refused);
  return stats.connects == 0 ? 1 : 0;
}
