// A KOVRASERVER on 127.0.0.1 with callbacks that record every event.
#pragma once
#include <arpa/inet.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <cstring>

#include <gtest/gtest.h>

#include "net_helpers.h"
#include "packet.h"
#include "netmodule/kovra_server.h"

namespace nettest {

struct ServerEvent {
  enum Kind { Connected, Received, Disconnected } kind = Connected;
  KovraSocket socket = 0;
  sockaddr_in peer{};
  uint32_t reason = 0;
  uint32_t words[5] = {};
  bool dataNull = true;
  std::string data;
};

class ServerRecorder {
 public:
  std::mutex mu;
  std::vector<ServerEvent> events;
  // Optional reaction to each received packet (runs on the worker thread).
  std::function<void(KovraServerHandle, KovraSocket, const ServerEvent&)> onRecv;
  // When set, every callback checks from another thread that the server's
  // exports answer while the callback runs (no server lock is held).
  bool probeLocks = false;
  std::atomic<int> lockProbeFailures{0};

  std::vector<ServerEvent> Snapshot() {
    std::lock_guard<std::mutex> g(mu);
    return events;
  }
  size_t Count(ServerEvent::Kind k, KovraSocket s = 0) {
    std::lock_guard<std::mutex> g(mu);
    size_t n = 0;
    for (auto& e : events) n += (e.kind == k && (s == 0 || e.socket == s));
    return n;
  }
  // The socket of the n-th connected event (0 when none yet).
  KovraSocket ConnectedSocket(size_t n = 0) {
    std::lock_guard<std::mutex> g(mu);
    for (auto& e : events) {
      if (e.kind == ServerEvent::Connected && n-- == 0) return e.socket;
    }
    return 0;
  }
  std::vector<ServerEvent> Of(ServerEvent::Kind k) {
    std::lock_guard<std::mutex> g(mu);
    std::vector<ServerEvent> v;
    for (auto& e : events) {
      if (e.kind == k) v.push_back(e);
    }
    return v;
  }

  void Probe(KovraServerHandle h) {
    if (!probeLocks) return;
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread([h, done] {
      KOVRA_SERVER_GetCurClientNum(h);
      *done = true;
    }).detach();
    if (!WaitFor([&] { return done->load(); }, 5000)) ++lockProbeFailures;
  }

  static void OnRecv(KovraServerHandle h, KovraSocket s, const sockaddr_in* peer, uint32_t r, uint32_t c, uint32_t v,
                     uint32_t p1, uint32_t p2, const uint8_t* d, uint32_t n, void* user) {
    auto* self = static_cast<ServerRecorder*>(user);
    ServerEvent e;
    e.kind = ServerEvent::Received;
    e.socket = s;
    e.peer = *peer;
    e.words[0] = r;
    e.words[1] = c;
    e.words[2] = v;
    e.words[3] = p1;
    e.words[4] = p2;
    e.dataNull = d == nullptr;
    if (d) e.data.assign(reinterpret_cast<const char*>(d), n);
    self->Probe(h);
    if (self->onRecv) self->onRecv(h, s, e);
    std::lock_guard<std::mutex> g(self->mu);
    self->events.push_back(std::move(e));
  }
  static void OnConn(KovraServerHandle h, KovraSocket s, const sockaddr_in* peer, void* user) {
    auto* self = static_cast<ServerRecorder*>(user);
    self->Probe(h);
    std::lock_guard<std::mutex> g(self->mu);
    ServerEvent e;
    e.kind = ServerEvent::Connected;
    e.socket = s;
    e.peer = *peer;
    self->events.push_back(e);
  }
  static void OnDisc(KovraServerHandle h, KovraSocket s, const sockaddr_in* peer, uint32_t reason, void* user) {
    auto* self = static_cast<ServerRecorder*>(user);
    self->Probe(h);
    std::lock_guard<std::mutex> g(self->mu);
    ServerEvent e;
    e.kind = ServerEvent::Disconnected;
    e.socket = s;
    e.peer = *peer;
    e.reason = reason;
    self->events.push_back(e);
  }
};

// The code word of the next packet `c` reads; 0 when none comes in time.
inline uint32_t ReadCode(RawPeer& c, uint32_t timeoutMs = ftdtest::kLongWaitMs) {
  std::vector<uint8_t> p;
  if (!c.ReadPacket(p, timeoutMs)) return 0;
  kovra::DecodedPacket d;
  if (!kovra::DecodePacket(p.data(), static_cast<uint32_t>(p.size()), 5, d)) return 0;
  return d.words.code;
}

// The server's last error line.
inline std::string ServerLastLine(KovraServerHandle h) {
  char buf[1024] = {0};
  KOVRA_SERVER_GetLastErrorDetailsA(h, buf, sizeof buf);
  return buf;
}

// A started server on 127.0.0.1 whose extended callbacks are Side's OnRecv,
// OnConn and OnDisc with `side` as the user value, logging to `logFile` when
// given; null when it fails.
template <typename Side>
KovraServerHandle StartServerFor(Side& side, uint32_t timeOutSec, uint32_t maxPacketLen, uint16_t& port,
                                 const char* logFile = nullptr) {
  KovraServerHandle h = KOVRA_SERVER_Create();
  int rc = InitOnFreePort(
      [&](uint16_t p) {
        return KOVRA_SERVER_Init_ExA(h, "127.0.0.1", p, &Side::OnRecv, &Side::OnConn, &Side::OnDisc, logFile,
                                     timeOutSec, kMarker, 5, maxPacketLen, &side);
      },
      port);
  if (rc == 0) rc = KOVRA_SERVER_Start(h);
  if (rc != 0) {
    KOVRA_SERVER_Close(h);
    return nullptr;
  }
  return h;
}

class TestServer {
 public:
  explicit TestServer(uint32_t timeOutSec = 30, const char* logFile = nullptr, bool start = true) {
    h = KOVRA_SERVER_Create();
    initResult = InitOnFreePort(
        [&](uint16_t p) {
          return KOVRA_SERVER_Init_ExA(h, "127.0.0.1", p, &ServerRecorder::OnRecv, &ServerRecorder::OnConn,
                                       &ServerRecorder::OnDisc, logFile, timeOutSec, kMarker, 5, 819200, &rec);
        },
        port);
    if (start && initResult == 0) KOVRA_SERVER_Start(h);
  }
  ~TestServer() { KOVRA_SERVER_Close(h); }
  // Connects `peer` as the server's first client; `sock` is the server's
  // socket for it.
  void ConnectFirst(RawPeer& peer, KovraSocket& sock) {
    ASSERT_TRUE(peer.Connect(port));
    ASSERT_TRUE(WaitFor([&] { return rec.Count(ServerEvent::Connected) == 1; }));
    sock = rec.ConnectedSocket();
  }
  std::string LastLine() { return ServerLastLine(h); }

  KovraServerHandle h = nullptr;
  uint16_t port = 0;
  int initResult = -1;
  ServerRecorder rec;
};

}  // namespace nettest
