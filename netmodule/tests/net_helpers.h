// Loopback helpers for the network module's tests: free ports, a raw TCP
// peer, packet bytes, and waiting with generous time-outs.
#pragma once
#include <netinet/in.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/loopback.h"
#include "testsupport/wait.h"

namespace nettest {

inline const uint8_t kMarker[] = {'K', 'O', 'V', 'R', 'A'};

using ftdtest::FreePort;

// Calls init(port) with fresh free ports while it reports the port in use.
template <typename F>
int InitOnFreePort(F init, uint16_t& port) {
  return ftdtest::StartOnFreePort(init, port);
}

std::vector<uint8_t> PacketBytes(uint32_t code, uint32_t value, uint32_t p1, uint32_t p2,
                                 const std::string& payload = "", uint32_t reserved = 0);
// Marker, a chosen length field and `body` filler bytes.
std::vector<uint8_t> RawFrame(uint16_t len, size_t body);

using ftdtest::WaitFor;

// A blocking TCP socket to 127.0.0.1 (or one accepted by RawListener).
class RawPeer {
 public:
  RawPeer() = default;
  explicit RawPeer(int fd) : fd_(fd) {}
  ~RawPeer();
  RawPeer(RawPeer&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  RawPeer& operator=(RawPeer&& o) noexcept;
  bool Connect(uint16_t port);
  bool Send(const std::vector<uint8_t>& bytes);
  // Reads exactly n bytes (false on close, error or time-out).
  bool ReadExact(std::vector<uint8_t>& out, size_t n, uint32_t timeoutMs = ftdtest::kLongWaitMs);
  // Reads one whole packet (marker, length, rest).
  bool ReadPacket(std::vector<uint8_t>& out, uint32_t timeoutMs = ftdtest::kLongWaitMs);
  // True when the peer closed the connection within the time.
  bool WaitClosed(uint32_t timeoutMs = ftdtest::kLongWaitMs);
  // True when nothing arrives within the time.
  bool Quiet(int ms);
  sockaddr_in LocalAddr() const;
  void Close();
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// A child process that dials `count` connections to 127.0.0.1, none
// waiting for another, and then does what the test asks of them: the
// sockets, and any wait of a dial that the server's backlog holds up, are
// not the test's.
class Dialler {
 public:
  Dialler() = default;
  ~Dialler() { End(); }
  Dialler(const Dialler&) = delete;
  Dialler& operator=(const Dialler&) = delete;

  // Forks the child, which dials one connection after another, each as soon
  // as the one before is connected or 50 ms went by (once three in a row
  // were not connected in that time the server's backlog is full: the rest
  // follow without a wait); or with a `window`, keeps that many dials under
  // way that have not had an answer (the first bytes from the server) yet.
  // Either way no handshake overtakes another, which the kernel's backlog
  // could leave half done for seconds. Each dial's packet, which Sort sends,
  // has code `code` and the dial's index as value.
  bool Start(uint16_t port, size_t count, uint32_t code, size_t window = 0);
  struct Progress {
    size_t connected = 0;  // answered ones included
    size_t answered = 0;
    size_t refused = 0;
  };
  // Waits until at least `n` dials are connected (or refused), or `ms` pass.
  Progress WaitConnected(size_t n, uint32_t ms);
  // Waits until at least `n` dials are answered (or refused), or `ms` pass.
  Progress WaitAnswered(size_t n, uint32_t ms);
  // The dials connected now stay, but every `leaveEvery`-th of them in dial
  // order (none for 0), which closes; dials not connected are given up
  // (closed). Each one that stays sends its packet.
  struct Sorted {
    std::vector<uint32_t> stay;  // their dial indices
    size_t left = 0;
    std::vector<uint32_t> ports;  // each dial's own port (0: none)
  };
  Sorted Sort(uint32_t leaveEvery);
  // Closes every socket and waits for the child to end.
  void End();

 private:
  Progress Wait(uint32_t what, size_t n, uint32_t ms);
  bool Ask(const uint32_t* words, size_t count);
  bool Answer(uint32_t* words, size_t count, uint32_t timeoutMs);
  int pid_ = -1;
  size_t count_ = 0;
  int ask_ = -1;
  int answer_ = -1;
};

class RawListener {
 public:
  explicit RawListener(uint16_t port = 0);
  ~RawListener();
  uint16_t port() const { return port_; }
  RawPeer Accept(int timeoutMs = 10000);

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

}  // namespace nettest
