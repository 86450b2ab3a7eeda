// Clients that come and go: a client whose send failed costs the senders
// nothing more and is reported once, by a worker; many clients whose
// connected callbacks wait hold a bounded number of threads and are
// announced in the order they came; and two server objects in one process
// keep their clients apart.
#include <dirent.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server_fixture.h"
#include "server_internal.h"
#include "testsupport/files.h"
#include "testsupport/temp_folder.h"

namespace {

using namespace nettest;

// Connected callbacks wait here while the gate is shut (a minute at most,
// so that a failed test still ends).
class Gate {
 public:
  void Shut() {
    std::lock_guard<std::mutex> g(mu_);
    open_ = false;
  }
  void Open() {
    std::lock_guard<std::mutex> g(mu_);
    open_ = true;
    cv_.notify_all();
  }
  void Pass() {
    std::unique_lock<std::mutex> g(mu_);
    cv_.wait_for(g, std::chrono::minutes(1), [&] { return open_; });
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool open_ = true;
};

// Records every callback (with the thread it ran on and, for a connected
// callback, how many had begun before it); connected callbacks pass the
// gate after they are recorded.
struct GatedSide {
  struct Event {
    KovraSocket socket;
    uint32_t reason;
    std::thread::id thread;
    size_t begunBefore;
  };
  Gate gate;
  std::mutex mu;
  std::vector<Event> connected, disconnected;

  size_t Connected() {
    std::lock_guard<std::mutex> g(mu);
    return connected.size();
  }
  size_t Disconnected() {
    std::lock_guard<std::mutex> g(mu);
    return disconnected.size();
  }
  std::vector<Event> DisconnectedEvents() {
    std::lock_guard<std::mutex> g(mu);
    return disconnected;
  }
  static void OnRecv(KovraServerHandle, KovraSocket, const sockaddr_in*, uint32_t, uint32_t, uint32_t, uint32_t,
                     uint32_t, const uint8_t*, uint32_t, void*) {}
  static void OnConn(KovraServerHandle, KovraSocket s, const sockaddr_in*, void* user) {
    auto* self = static_cast<GatedSide*>(user);
    {
      std::lock_guard<std::mutex> g(self->mu);
      self->connected.push_back({s, 0, std::this_thread::get_id(), self->connected.size()});
    }
    self->gate.Pass();
  }
  static void OnDisc(KovraServerHandle, KovraSocket s, const sockaddr_in*, uint32_t reason, void* user) {
    auto* self = static_cast<GatedSide*>(user);
    std::lock_guard<std::mutex> g(self->mu);
    self->disconnected.push_back({s, reason, std::this_thread::get_id(), 0});
  }
};

// On every way out, also a failed assertion: the connected callbacks that
// wait are let go before the server closes (unless the test closed it).
struct Closer {
  GatedSide& side;
  KovraServerHandle h;
  ~Closer() {
    side.gate.Open();
    if (h) KOVRA_SERVER_Close(h);
  }
};

// The server's log folder, removed with everything in it at the end.
struct LogFolder {
  std::string path = ftdtest::MakeTempFolder("kovra_churn_");
  std::string File() const { return path + "/NetLog.log"; }
  ~LogFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

size_t CountOf(const std::string& text, const std::string& needle) {
  size_t n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

// Threads of this process named `name`.
size_t ThreadsNamed(const std::string& name) {
  size_t n = 0;
  DIR* d = ::opendir("/proc/self/task");
  if (d == nullptr) return 0;
  while (dirent* e = ::readdir(d)) {
    if (e->d_name[0] == '.') continue;
    std::string comm = ftdtest::ReadFile(std::string("/proc/self/task/") + e->d_name + "/comm");
    if (!comm.empty() && comm.back() == '\n') comm.pop_back();
    n += comm == name;
  }
  ::closedir(d);
  return n;
}

// A client reset while its connected callback waits: the first broadcast
// that meets it fails (logged once), later broadcasts pass it over without
// a word, a direct send to it returns 87, and it stays a client until its
// drop is reported, once, with reason 1 and the send's error, on a thread
// of the server.
TEST(ServerChurn, ClientWhoseSendFailedCostsNothingAndIsDroppedOnce) {
  LogFolder dir;
  ASSERT_FALSE(dir.path.empty());
  GatedSide side;
  uint16_t port = 0;
  KovraServerHandle h = StartServerFor(side, 30, 819200, port, dir.File().c_str());
  ASSERT_NE(h, nullptr);
  Closer closer{side, h};

  RawPeer live;
  ASSERT_TRUE(live.Connect(port));
  ASSERT_TRUE(WaitFor([&] { return side.Connected() == 1; }));
  side.gate.Shut();
  RawPeer gone;
  ASSERT_TRUE(gone.Connect(port));
  ASSERT_TRUE(WaitFor([&] { return side.Connected() == 2; }));
  const KovraSocket goneSocket = side.connected[1].socket;
  const linger hard{1, 0};
  ASSERT_EQ(::setsockopt(gone.fd(), SOL_SOCKET, SO_LINGER, &hard, sizeof hard), 0);
  gone.Close();

  constexpr int kBroadcasts = 20;
  for (int i = 0; i < kBroadcasts; ++i) {
    ASSERT_EQ(KOVRA_SERVER_SendDataToAllClient(h, 0, 0x610000, static_cast<uint32_t>(i), 0, 0, "relay", 5), 1);
    ASSERT_EQ(KOVRA_SERVER_SendDataToExcludeClient(h, 0xFFFF, 0, 0x610001, 0, 0, 0, nullptr, 0), 1);
  }
  for (int i = 0; i < 2 * kBroadcasts; ++i) EXPECT_NE(ReadCode(live), 0u) << i;
  EXPECT_EQ(KOVRA_SERVER_SendDataBySocket(h, goneSocket, 0, 1, 0, 0, 0, nullptr, 0), 87);
  EXPECT_NE(ServerLastLine(h).find("Error! SendData failed,Invalid socket handle or this socket disconnected."),
            std::string::npos)
      << ServerLastLine(h);
  // Still a client: its drop has not been reported yet.
  EXPECT_EQ(KOVRA_SERVER_IsValidSocket(h, goneSocket), 1);
  EXPECT_EQ(side.Disconnected(), 0u);

  side.gate.Open();
  ASSERT_TRUE(WaitFor([&] { return side.Disconnected() == 1; }));
  const GatedSide::Event drop = side.DisconnectedEvents()[0];
  EXPECT_EQ(drop.socket, goneSocket);
  EXPECT_EQ(drop.reason, 1u);
  EXPECT_NE(drop.thread, std::this_thread::get_id());
  EXPECT_EQ(KOVRA_SERVER_IsValidSocket(h, goneSocket), 0);
  EXPECT_EQ(KOVRA_SERVER_SendDataBySocket(h, goneSocket, 0, 1, 0, 0, 0, nullptr, 0), 87);
  // The live client is still served, and was never dropped.
  EXPECT_EQ(KOVRA_SERVER_SendDataBySocket(h, side.connected[0].socket, 0, 2, 0, 0, 0, nullptr, 0), 0);
  EXPECT_EQ(ReadCode(live), 2u);
  EXPECT_TRUE(live.Quiet(300));
  EXPECT_EQ(side.Disconnected(), 1u);

  KOVRA_SERVER_Close(h);
  closer.h = nullptr;
  const std::string log = ftdtest::ReadFile(dir.File());
  EXPECT_EQ(CountOf(log, "IssueSendOperation->WSASend() occured a error"), 1u) << log;
  const std::string failed = "IssueSendOperation->WSASend() occured a error., ErrorCode: ";
  const size_t at = log.find(failed);
  ASSERT_NE(at, std::string::npos) << log;
  const std::string code = log.substr(at + failed.size(), log.find('.', at + failed.size()) - at - failed.size());
  EXPECT_EQ(CountOf(log, ",socket:" + std::to_string(goneSocket) + ",Non-normal exit,Disconnected,ErrorCode:" +
                             code + "\r\n"),
            1u)
      << log;
  EXPECT_EQ(CountOf(log, "Disconnected"), 1u) << log;
}

// 300 dials while the connected callback waits: no more connect threads
// than the bound, each client announced once, begun in the order the
// clients were accepted once the wait ends, and each client that left
// meanwhile dropped once.
TEST(ServerChurn, ManyDialsWhileTheConnectedCallbackWaits) {
  const uint32_t bound = kovra::ServerWorkerCount(std::thread::hardware_concurrency());
  constexpr size_t kDials = 300;
  LogFolder dir;
  ASSERT_FALSE(dir.path.empty());
  GatedSide side;
  uint16_t port = 0;
  side.gate.Shut();
  KovraServerHandle h = StartServerFor(side, 30, 819200, port, dir.File().c_str());
  ASSERT_NE(h, nullptr);
  Closer closer{side, h};

  std::vector<RawPeer> peers(kDials);
  size_t mostThreads = 0;
  for (size_t i = 0; i < kDials; ++i) {
    ASSERT_TRUE(peers[i].Connect(port)) << i;
    // Every third one leaves at once, before its connected callback could run.
    if (i % 3 == 2) peers[i].Close();
    if (i % 20 == 0) mostThreads = std::max(mostThreads, ThreadsNamed("kovra-connect"));
  }
  ASSERT_TRUE(WaitFor([&] { return KOVRA_SERVER_GetCurClientNum(h) == kDials; }))
      << KOVRA_SERVER_GetCurClientNum(h) << " of " << kDials << " accepted";
  ASSERT_TRUE(WaitFor([&] { return side.Connected() == bound; }));
  mostThreads = std::max(mostThreads, ThreadsNamed("kovra-connect"));
  EXPECT_LE(mostThreads, bound);
  EXPECT_EQ(side.Connected(), bound);  // the rest wait their turn
  EXPECT_EQ(side.Disconnected(), 0u);  // nobody is reported gone before it was announced

  side.gate.Open();
  ASSERT_TRUE(WaitFor([&] { return side.Connected() == kDials; })) << side.Connected();
  ASSERT_TRUE(WaitFor([&] { return side.Disconnected() == kDials / 3; })) << side.Disconnected();
  EXPECT_LE(ThreadsNamed("kovra-connect"), bound);

  std::vector<GatedSide::Event> connected, disconnected;
  {
    std::lock_guard<std::mutex> g(side.mu);
    connected = side.connected;
    disconnected = side.disconnected;
  }
  // Sockets are numbered in accept order. A callback begins only once every
  // earlier client's callback was taken up by a thread, and at most
  // bound - 1 of those may not have begun yet.
  std::vector<KovraSocket> sockets;
  for (const auto& e : connected) sockets.push_back(e.socket);
  std::vector<KovraSocket> sorted = sockets;
  std::sort(sorted.begin(), sorted.end());
  ASSERT_EQ(std::set<KovraSocket>(sorted.begin(), sorted.end()).size(), kDials);  // one callback each
  for (const auto& e : connected) {
    const size_t rank = static_cast<size_t>(std::lower_bound(sorted.begin(), sorted.end(), e.socket) - sorted.begin());
    EXPECT_GT(e.begunBefore + bound, rank) << "socket " << e.socket << " began after " << e.begunBefore;
  }
  // The clients that left are those dropped, once each, with reason 0.
  std::set<KovraSocket> left;
  for (size_t i = 2; i < kDials; i += 3) left.insert(sorted[i]);
  std::set<KovraSocket> dropped;
  for (const auto& e : disconnected) {
    EXPECT_TRUE(dropped.insert(e.socket).second) << "socket " << e.socket << " dropped twice";
    EXPECT_EQ(e.reason, 0u);
  }
  EXPECT_EQ(dropped, left);
  EXPECT_EQ(KOVRA_SERVER_GetCurClientNum(h), kDials - kDials / 3);

  // Those still there are dropped once each when they leave.
  for (auto& p : peers) p.Close();
  ASSERT_TRUE(WaitFor([&] { return side.Disconnected() == kDials; })) << side.Disconnected();
}

// A send from server A's receive callback to server B's client of the same
// number reaches B's client, not A's.
TEST(ServerChurn, SendFromOneServersCallbackToAnothersClient) {
  TestServer b;
  TestServer a;  // closed first: its callback uses b
  std::atomic<int> result{-1};
  a.rec.onRecv = [&](KovraServerHandle, KovraSocket, const ServerEvent& e) {
    if (e.words[1] == 5) result = KOVRA_SERVER_SendDataBySocket(b.h, b.rec.ConnectedSocket(), 0, 6, 0, 0, 0, "b", 1);
  };
  RawPeer toA, toB;
  KovraSocket sockA = 0, sockB = 0;
  ASSERT_NO_FATAL_FAILURE(a.ConnectFirst(toA, sockA));
  ASSERT_NO_FATAL_FAILURE(b.ConnectFirst(toB, sockB));
  ASSERT_EQ(sockA, sockB);  // each server's first client
  ASSERT_TRUE(toA.Send(PacketBytes(5, 0, 0, 0)));
  EXPECT_EQ(ReadCode(toB), 6u);
  ASSERT_TRUE(WaitFor([&] { return result.load() != -1; }));
  EXPECT_EQ(result.load(), 0);
  EXPECT_TRUE(toA.Quiet(300));
}

}  // namespace
