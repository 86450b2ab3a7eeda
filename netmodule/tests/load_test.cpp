// Many clients at once, with slow readers on both sides: nothing may be lost,
// duplicated or reordered.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "cycle_buffer.h"
#include "net_helpers.h"
#include "netmodule/kovra_client.h"
#include "netmodule/kovra_server.h"
#include "server_fixture.h"

namespace {

using namespace nettest;

constexpr int kClients = 50;
constexpr uint32_t kPackets = 2000;

// Length and bytes follow from seq and idx alone, so each side can check a packet without a copy
// of what was sent. For client 0, seq 44 gives 1628 bytes, seq 45 wraps to 35, and seq 0 gives an
// empty payload.
uint32_t PayloadLen(uint32_t seq, uint32_t idx) { return (seq * 37 + idx * 11) % 1630; }  // 27..1656-byte packets
uint8_t PayloadByte(uint32_t seq, uint32_t idx, uint32_t i) { return static_cast<uint8_t>(seq * 7 + idx + i); }

bool PayloadOk(uint32_t seq, uint32_t idx, const uint8_t* d, uint32_t n) {
  // An empty payload must arrive as a null pointer, and a non-empty one must not.
  if (n != PayloadLen(seq, idx) || (n == 0) != (d == nullptr)) return false;
  for (uint32_t i = 0; i < n; ++i) {
    if (d[i] != PayloadByte(seq, idx, i)) return false;
  }
  return true;
}

// The library hands this object back through the user pointer. The map is guarded by mu; the
// counters are atomic because the test thread reads them while callbacks may still run.
struct ServerSide {
  std::mutex mu;
  std::map<KovraSocket, uint32_t> next;
  std::atomic<int> errors{0};
  std::atomic<int> disconnects{0};
  std::atomic<uint32_t> received{0};

  static void OnRecv(KovraServerHandle h, KovraSocket s, const sockaddr_in*, uint32_t, uint32_t code, uint32_t seq,
                     uint32_t idx, uint32_t, const uint8_t* d, uint32_t n, void* user) {
    auto* self = static_cast<ServerSide*>(user);
    {
      std::lock_guard<std::mutex> g(self->mu);
      // A socket seen for the first time gets 0 here, so its first packet must have seq 0 and
      // OnConn has nothing to register.
      uint32_t& want = self->next[s];
      if (code != 0x300001 || seq != want || !PayloadOk(seq, idx, d, n)) ++self->errors;
      // Following the received number instead of the expected one makes a single gap count once:
      // 0, 1, 3, 4 gives one error, at 3.
      want = seq + 1;
    }
    // Read slowly now and then, so that the clients' sends back up.
    if (++self->received % 400 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(3));
    // The echo repeats code, seq, idx and payload, which lets the client run the same checks. It
    // is sent after mu is released, so a slow send does not hold up another callback that needs
    // the map.
    if (KOVRA_SERVER_SendDataBySocket(h, s, 0, code, seq, idx, 0, d, n) != 0) ++self->errors;
  }
  static void OnConn(KovraServerHandle, KovraSocket, const sockaddr_in*, void*) {}
  static void OnDisc(KovraServerHandle, KovraSocket, const sockaddr_in*, uint32_t, void* user) {
    ++static_cast<ServerSide*>(user)->disconnects;
  }
};

// Each client has its own object, so a single expected number is enough and no map or lock is
// needed.
struct ClientSide {
  uint32_t idx = 0;
  std::atomic<uint32_t> next{0};
  std::atomic<int> errors{0};
  std::atomic<int> disconnects{0};

  static void OnRecv(KovraClientHandle, uint32_t, uint32_t code, uint32_t seq, uint32_t idx, uint32_t,
                     const uint8_t* d, uint32_t n, void* user) {
    auto* self = static_cast<ClientSide*>(user);
    // Comparing idx with the client's own catches an echo that was delivered to the wrong
    // connection.
    if (code != 0x300001 || idx != self->idx || seq != self->next.load() || !PayloadOk(seq, idx, d, n)) {
      ++self->errors;
    }
    // Stored after the checks, so once a waiting test sees the final number, the last packet's
    // errors are already counted. Seq 1999 stores 2000, which equals kPackets.
    self->next = seq + 1;
    // A slow reader: the server's sends to this client back up.
    if (seq % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  static void OnDisc(KovraClientHandle, void* user) { ++static_cast<ClientSide*>(user)->disconnects; }
};

TEST(Load, FiftyClientsTwoThousandPacketsEachWithSlowReaders) {
  ServerSide srv;
  // The idle time-out is far beyond the run: a client whose last packet the
  // server has read waits idle until every other client is done, which on a
  // loaded machine with sanitizers can be well over a minute. Time-outs have
  // their own tests.
  constexpr uint32_t kIdleTimeOutSec = 3600;
  uint16_t port = 0;
  KovraServerHandle h = StartServerFor(srv, kIdleTimeOutSec, 819200, port);
  ASSERT_NE(h, nullptr);

  // The callbacks keep a raw pointer to each ClientSide, so the objects are held by pointer and
  // stay in place when the vector grows.
  std::vector<std::unique_ptr<ClientSide>> sides;
  std::vector<KovraClientHandle> clients;
  for (int i = 0; i < kClients; ++i) {
    sides.push_back(std::make_unique<ClientSide>());
    sides.back()->idx = static_cast<uint32_t>(i);
    KovraClientHandle c = KOVRA_CLIENT_Create();
    ASSERT_EQ(KOVRA_CLIENT_Init_ExA(c, "127.0.0.1", port, &ClientSide::OnRecv, &ClientSide::OnDisc, nullptr, kMarker,
                                    5, 8192, sides.back().get()),
              0);
    ASSERT_EQ(KOVRA_CLIENT_Connect(c), 0);
    clients.push_back(c);
  }
  // Sending starts only once the server counts every client, so that all connections carry load
  // together.
  ASSERT_TRUE(WaitFor([&] { return KOVRA_SERVER_GetCurClientNum(h) == kClients; }, 60000));

  std::atomic<int> sendErrors{0};
  std::vector<std::thread> senders;
  for (int i = 0; i < kClients; ++i) {
    // The index is captured by value because the loop changes it while the thread runs. The
    // clients vector is captured by reference and no longer grows.
    senders.emplace_back([&, i] {
      std::vector<uint8_t> payload;
      for (uint32_t seq = 0; seq < kPackets; ++seq) {
        uint32_t idx = static_cast<uint32_t>(i);
        payload.resize(PayloadLen(seq, idx));
        for (uint32_t k = 0; k < payload.size(); ++k) payload[k] = PayloadByte(seq, idx, k);
        // Nothing is retried here: each non-zero result counts as a failed send, a full ring
        // included.
        if (KOVRA_CLIENT_SendData(clients[static_cast<size_t>(i)], 0, 0x300001, seq, idx, 0, payload.data(),
                                  static_cast<uint32_t>(payload.size())) != 0) {
          ++sendErrors;
        }
      }
    });
  }
  for (auto& t : senders) t.join();
  // The last sends can return long before their echoes arrive, so joining the threads is not
  // enough; each client must have seen its final packet.
  bool all = WaitFor(
      [&] {
        for (auto& s : sides) {
          if (s->next.load() != kPackets) return false;
        }
        return true;
      },
      240000);
  // These are EXPECTs so that after a time-out the counters below still show which side fell short
  // and the handles still get closed.
  EXPECT_TRUE(all);
  EXPECT_EQ(sendErrors.load(), 0);
  EXPECT_EQ(srv.errors.load(), 0);
  EXPECT_EQ(srv.disconnects.load(), 0);
  // Exactly 50 x 2000 = 100000 packets: fewer means loss, more means duplicates.
  EXPECT_EQ(srv.received.load(), kClients * kPackets);
  for (auto& s : sides) {
    EXPECT_EQ(s->errors.load(), 0) << s->idx;
    EXPECT_EQ(s->disconnects.load(), 0) << s->idx;
    EXPECT_EQ(s->next.load(), kPackets) << s->idx;
  }
  {
    std::lock_guard<std::mutex> g(srv.mu);
    EXPECT_EQ(srv.next.size(), static_cast<size_t>(kClients));
    for (auto& [sock, n] : srv.next) EXPECT_EQ(n, kPackets) << sock;
  }
  // Closing comes after the disconnect checks, since a close may itself be reported as one. The
  // objects behind the user pointers outlive these calls.
  for (auto c : clients) KOVRA_CLIENT_Close(c);
  KOVRA_SERVER_Close(h);
}

TEST(Load, OneStreamLongerThanTheRings) {
  // More bytes than a ring holds pass each way through one connection, with
  // slow readers on both sides: nothing is lost, duplicated or reordered.
  constexpr uint32_t kLong = 10500;
  constexpr uint32_t kIdx = 7;
  uint64_t bytes = 0;
  for (uint32_t seq = 0; seq < kLong; ++seq) bytes += 27 + PayloadLen(seq, kIdx);
  // Guards the test's premise: if the default ring size grows past this stream, kLong has to grow
  // too, or the rings would never have to wrap.
  ASSERT_GT(bytes, uint64_t{kovra::kDefaultRingSize} + 65536);

  ServerSide srv;
  uint16_t port = 0;
  KovraServerHandle h = StartServerFor(srv, 3600, 819200, port);
  ASSERT_NE(h, nullptr);
  ClientSide side;
  side.idx = kIdx;
  KovraClientHandle c = KOVRA_CLIENT_Create();
  ASSERT_EQ(KOVRA_CLIENT_Init_ExA(c, "127.0.0.1", port, &ClientSide::OnRecv, &ClientSide::OnDisc, nullptr, kMarker, 5,
                                  8192, &side),
            0);
  ASSERT_EQ(KOVRA_CLIENT_Connect(c), 0);
  std::vector<uint8_t> payload;
  int sendErrors = 0;
  for (uint32_t seq = 0; seq < kLong; ++seq) {
    payload.resize(PayloadLen(seq, kIdx));
    for (uint32_t k = 0; k < payload.size(); ++k) payload[k] = PayloadByte(seq, kIdx, k);
    int rc;
    // A full send ring (54) only asks to wait for the slow peer.
    while ((rc = KOVRA_CLIENT_SendData(c, 0, 0x300001, seq, kIdx, 0, payload.data(),
                                       static_cast<uint32_t>(payload.size()))) == 54) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Any result but 0 and 54 ends the retries for this packet and counts once; the loop then goes
    // on to the next one.
    if (rc != 0) ++sendErrors;
  }
  EXPECT_TRUE(WaitFor([&] { return side.next.load() == kLong; }, 120000));
  EXPECT_EQ(sendErrors, 0);
  EXPECT_EQ(srv.errors.load(), 0);
  EXPECT_EQ(srv.received.load(), kLong);
  EXPECT_EQ(side.errors.load(), 0);
  EXPECT_EQ(side.disconnects.load(), 0);
  EXPECT_EQ(srv.disconnects.load(), 0);
  KOVRA_CLIENT_Close(c);
  KOVRA_SERVER_Close(h);
}

TEST(Load, ConnectionNumbersAreNeverReused) {
  TestServer s;
  std::vector<KovraSocket> seen;
  for (int i = 0; i < 20; ++i) {
    RawPeer c;
    ASSERT_TRUE(c.Connect(s.port));
    // ConnectedSocket(i) below reads the i-th connect event, so that event must have been recorded
    // first.
    ASSERT_TRUE(WaitFor([&] { return s.rec.Count(ServerEvent::Connected) == static_cast<size_t>(i + 1); }));
    KovraSocket sock = s.rec.ConnectedSocket(static_cast<size_t>(i));
    for (KovraSocket old : seen) {
      EXPECT_NE(old, sock);
      // A late close for an earlier client never touches the current one.
      EXPECT_EQ(KOVRA_SERVER_CloseClientSocketBySocket(s.h, old, nullptr), 0);
    }
    // Shows that the closes aimed at the earlier numbers left the current connection alone.
    EXPECT_EQ(KOVRA_SERVER_IsValidSocket(s.h, sock), 1);
    seen.push_back(sock);
    c.Close();
    // The client must be gone on the server before the next round, which expects a close by its
    // number to return 0.
    ASSERT_TRUE(WaitFor([&] { return s.rec.Count(ServerEvent::Disconnected) == static_cast<size_t>(i + 1); }));
  }
  // A client that simply closes its connection is reported with reason 0.
  for (auto& e : s.rec.Of(ServerEvent::Disconnected)) EXPECT_EQ(e.reason, 0u);
}

TEST(Load, ManyClientsConnectAndLeaveAtOnce) {
  TestServer s;
  constexpr int kN = 60;
  std::vector<std::thread> ts;
  for (int i = 0; i < kN; ++i) {
    ts.emplace_back([&] {
      RawPeer c;
      // A failed connect needs no report of its own: the count of 60 disconnects is then never
      // reached and the wait below fails.
      if (!c.Connect(s.port)) return;
      c.Send(PacketBytes(0, 0, 0, 0));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    });
  }
  for (auto& t : ts) t.join();
  ASSERT_TRUE(WaitFor([&] { return s.rec.Count(ServerEvent::Disconnected) == kN; }, 30000));
  // Gives surplus events time to show up; the exact counts below would otherwise pass before a
  // second disconnect arrived.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(s.rec.Count(ServerEvent::Connected), static_cast<size_t>(kN));
  EXPECT_EQ(s.rec.Count(ServerEvent::Disconnected), static_cast<size_t>(kN));
  EXPECT_EQ(KOVRA_SERVER_GetCurClientNum(s.h), 0u);
  // Exactly one disconnect per client, and only after its connect.
  std::map<KovraSocket, int> state;
  // Each number may only go from 0 to 1 on connect and from 1 to 2 on disconnect. A reused number
  // would fail too, as its state is already 2 when it connects again.
  for (auto& e : s.rec.Snapshot()) {
    if (e.kind == ServerEvent::Connected) {
      EXPECT_EQ(state[e.socket], 0);
      state[e.socket] = 1;
    } else if (e.kind == ServerEvent::Disconnected) {
      EXPECT_EQ(state[e.socket], 1);
      state[e.socket] = 2;
    }
  }
}

}  // namespace
