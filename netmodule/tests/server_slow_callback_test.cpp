// A callback of the owner that takes its time (3 s here) holds up no other
// client: not its accept, not its connected callback, and not an answer that
// was sent before the slow callback began.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "server_fixture.h"
#include "server_internal.h"

namespace {

using namespace nettest;
using Clock = std::chrono::steady_clock;

constexpr auto kSlowCallback = std::chrono::seconds(3);
constexpr auto kMostDelay = std::chrono::milliseconds(100);

// Slow callbacks wait here until the test opens the gate (3 s at most).
class Gate {
 public:
  void Hold() {
    std::unique_lock<std::mutex> g(mu_);
    ++inside;
    cv_.wait_for(g, kSlowCallback, [&] { return open_; });
    --inside;
  }
  void Open() {
    std::lock_guard<std::mutex> g(mu_);
    open_ = true;
    cv_.notify_all();
  }
  std::atomic<int> inside{0};

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool open_ = false;
};

// Packets of code 1 take a slow receive callback; the first connected
// callback is slow when holdFirstConnect is set.
struct SlowSide {
  Gate gate;
  bool holdFirstConnect = false;
  std::mutex mu;
  std::vector<Clock::time_point> connectedAt;

  size_t Connected() {
    std::lock_guard<std::mutex> g(mu);
    return connectedAt.size();
  }
  static void OnRecv(KovraServerHandle, KovraSocket, const sockaddr_in*, uint32_t, uint32_t code, uint32_t, uint32_t,
                     uint32_t, const uint8_t*, uint32_t, void* user) {
    if (code == 1) static_cast<SlowSide*>(user)->gate.Hold();
  }
  static void OnConn(KovraServerHandle, KovraSocket, const sockaddr_in*, void* user) {
    auto* self = static_cast<SlowSide*>(user);
    bool first;
    {
      std::lock_guard<std::mutex> g(self->mu);
      self->connectedAt.push_back(Clock::now());
      first = self->connectedAt.size() == 1;
    }
    if (first && self->holdFirstConnect) self->gate.Hold();
  }
  static void OnDisc(KovraServerHandle, KovraSocket, const sockaddr_in*, uint32_t, void*) {}
};

TEST(ServerSlowCallback, NewClientIsAcceptedAndAnnouncedAtOnce) {
  const uint32_t workers = kovra::ServerWorkerCount(std::thread::hardware_concurrency());
  const struct Case {
    const char* name;
    bool slowConnect;   // else a slow receive callback
    uint32_t slowOnes;  // clients held up in a slow callback
  } cases[] = {
      {"one client's receive callback", false, 1},
      // Every worker is held up, so the new client is bound to the worker of
      // a slow client.
      {"a receive callback on every worker", false, workers},
      {"one client's connected callback", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SlowSide side;
    side.holdFirstConnect = c.slowConnect;
    uint16_t port = 0;
    KovraServerHandle h = StartServerFor(side, 30, 819200, port);
    ASSERT_NE(h, nullptr);
    // On every way out, also a failed assertion: the slow callbacks end
    // before the server and `side` go.
    struct Closer {
      Gate& gate;
      KovraServerHandle h;
      ~Closer() {
        gate.Open();
        KOVRA_SERVER_Close(h);
      }
    } closer{side.gate, h};
    std::vector<RawPeer> slow(c.slowOnes);
    for (size_t i = 0; i < slow.size(); ++i) {
      ASSERT_TRUE(slow[i].Connect(port));
      ASSERT_TRUE(WaitFor([&] { return side.Connected() == i + 1; }));
      if (!c.slowConnect) {
        ASSERT_TRUE(slow[i].Send(PacketBytes(1, 0, 0, 0)));
      }
    }
    // All of them in their callbacks at once: the clients were spread over
    // the workers.
    ASSERT_TRUE(WaitFor([&] { return side.gate.inside.load() == static_cast<int>(c.slowOnes); }))
        << side.gate.inside.load() << " of " << c.slowOnes << " slow callbacks run at once";

    RawPeer late;
    const Clock::time_point dialled = Clock::now();
    ASSERT_TRUE(late.Connect(port));
    ASSERT_TRUE(WaitFor([&] { return side.Connected() == c.slowOnes + 1; }));
    Clock::time_point announced;
    {
      std::lock_guard<std::mutex> g(side.mu);
      announced = side.connectedAt.back();
    }
    const auto delay = announced - dialled;
    EXPECT_LT(delay, kMostDelay) << std::chrono::duration_cast<std::chrono::milliseconds>(delay).count()
                                 << " ms from dial to connected callback";
    EXPECT_EQ(side.gate.inside.load(), static_cast<int>(c.slowOnes));  // still held up meanwhile
  }
}

// The owner may stop the server from inside a connected callback: the stop
// does not wait for that callback, and the client is closed.
struct StoppingSide {
  std::atomic<int> stopResult{-1};
  static void OnRecv(KovraServerHandle, KovraSocket, const sockaddr_in*, uint32_t, uint32_t, uint32_t, uint32_t,
                     uint32_t, const uint8_t*, uint32_t, void*) {}
  static void OnConn(KovraServerHandle h, KovraSocket, const sockaddr_in*, void* user) {
    static_cast<StoppingSide*>(user)->stopResult = KOVRA_SERVER_Stop(h);
  }
  static void OnDisc(KovraServerHandle, KovraSocket, const sockaddr_in*, uint32_t, void*) {}
};

TEST(ServerSlowCallback, StopFromAConnectedCallback) {
  StoppingSide side;
  uint16_t port = 0;
  KovraServerHandle h = StartServerFor(side, 30, 819200, port);
  ASSERT_NE(h, nullptr);
  RawPeer c;
  ASSERT_TRUE(c.Connect(port));
  ASSERT_TRUE(WaitFor([&] { return side.stopResult.load() != -1; }));
  EXPECT_EQ(side.stopResult.load(), 0);
  EXPECT_TRUE(c.WaitClosed());
  EXPECT_EQ(KOVRA_SERVER_GetCurClientNum(h), 0u);
  KOVRA_SERVER_Close(h);
}

TEST(ServerSlowCallback, AnswerLeavesWhileTheNextPacketsCallbackRuns) {
  // One segment holds packet 2, answered at once, then packet 1, whose
  // callback takes its time before it answers.
  Gate gate;
  std::atomic<bool> slowDone{false};
  TestServer s;  // closed first: its callbacks end before what they use goes
  s.rec.onRecv = [&](KovraServerHandle h, KovraSocket sock, const ServerEvent& e) {
    if (e.words[1] == 1) {
      gate.Hold();
      slowDone = true;
    }
    EXPECT_EQ(KOVRA_SERVER_SendDataBySocket(h, sock, 0, e.words[1] + 100, 0, 0, 0, nullptr, 0), 0);
  };
  RawPeer c;
  KovraSocket sock = 0;
  ASSERT_NO_FATAL_FAILURE(s.ConnectFirst(c, sock));
  std::vector<uint8_t> segment = PacketBytes(2, 0, 0, 0);
  auto slow = PacketBytes(1, 0, 0, 0);
  segment.insert(segment.end(), slow.begin(), slow.end());
  ASSERT_TRUE(c.Send(segment));
  EXPECT_EQ(ReadCode(c, 1000), 102u);
  EXPECT_FALSE(slowDone.load());  // packet 1's callback has not returned
  gate.Open();
  EXPECT_EQ(ReadCode(c, 10000), 101u);
}

}  // namespace
