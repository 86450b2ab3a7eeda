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
