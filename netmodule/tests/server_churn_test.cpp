// Clients that come and go: a client whose send failed costs the senders
// nothing more and is reported once, by a worker; many clients whose
// connected callbacks wait hold a bounded number of threads and sockets and
// are announced in the order they came; a burst of clients at an owner that
// keeps up is taken on at once; an accept without descriptors pauses and
// goes on; and two server objects in one process keep their clients apart.
#include <arpa/inet.h>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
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
    uint16_t port;  // the client's own
  };
  struct Packet {
    KovraSocket socket;
    uint32_t code;
    uint32_t value;
  };
  Gate gate;
  std::atomic<bool> greet{false};  // the connected callback answers its client
  std::mutex mu;
  std::vector<Event> connected, disconnected;
  std::vector<Packet> received;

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
  std::vector<Packet> Received() {
    std::lock_guard<std::mutex> g(mu);
    return received;
  }
  static void OnRecv(KovraServerHandle, KovraSocket s, const sockaddr_in*, uint32_t, uint32_t code, uint32_t value,
                     uint32_t, uint32_t, const uint8_t*, uint32_t, void* user) {
    auto* self = static_cast<GatedSide*>(user);
    std::lock_guard<std::mutex> g(self->mu);
    self->received.push_back({s, code, value});
  }
  static void OnConn(KovraServerHandle h, KovraSocket s, const sockaddr_in* peer, void* user) {
    auto* self = static_cast<GatedSide*>(user);
    {
      std::lock_guard<std::mutex> g(self->mu);
      self->connected.push_back({s, 0, std::this_thread::get_id(), self->connected.size(), ntohs(peer->sin_port)});
    }
    self->gate.Pass();
    if (self->greet) KOVRA_SERVER_SendDataBySocket(h, s, 0, 1, 0, 0, 0, nullptr, 0);
  }
  static void OnDisc(KovraServerHandle, KovraSocket s, const sockaddr_in* peer, uint32_t reason, void* user) {
    auto* self = static_cast<GatedSide*>(user);
    std::lock_guard<std::mutex> g(self->mu);
    self->disconnected.push_back({s, reason, std::this_thread::get_id(), 0, ntohs(peer->sin_port)});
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

// A started server on 127.0.0.1 whose callbacks are `side`'s, logging into a
// folder of its own, with its gate shut from the start when asked. On every
// way out, also a failed assertion, the connected callbacks that wait are
// let go before the server closes.
struct GatedServer {
  explicit GatedServer(bool shut = false) {
    if (shut) side.gate.Shut();
    if (!dir.path.empty()) h = StartServerFor(side, 30, 819200, port, dir.File().c_str());
  }
  ~GatedServer() { Close(); }
  // Closes the server now: its log is whole from then on.
  void Close() {
    side.gate.Open();
    if (h) KOVRA_SERVER_Close(h);
    h = nullptr;
  }
  std::string Log() const { return ftdtest::ReadFile(dir.File()); }

  LogFolder dir;
  GatedSide side;
  uint16_t port = 0;
  KovraServerHandle h = nullptr;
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
  GatedServer server;
  ASSERT_NE(server.h, nullptr);
  GatedSide& side = server.side;
  const uint16_t port = server.port;
  KovraServerHandle h = server.h;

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

  server.Close();
  const std::string log = server.Log();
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

// Sockets this process holds.
size_t OpenSockets() {
  size_t n = 0;
  DIR* d = ::opendir("/proc/self/fd");
  if (d == nullptr) return 0;
  while (dirent* e = ::readdir(d)) {
    char target[64] = {0};
    const std::string link = std::string("/proc/self/fd/") + e->d_name;
    const ssize_t len = ::readlink(link.c_str(), target, sizeof target - 1);
    n += len > 0 && std::strncmp(target, "socket:", 7) == 0;
  }
  ::closedir(d);
  return n;
}

constexpr uint32_t kDialCode = 0x77;
constexpr size_t kOwnersBound = 64;  // accepted clients that wait for their connected callback

// 300 dials from another process while every connected callback waits, as
// the host's wait for its lock does when its disk is busy: the server takes
// on no more than its bound of clients for the owner, and its sockets stay
// within those and its own; the kernel's backlog holds the rest. Once the
// callbacks return, every client still connected is announced once, begun
// in the order the clients were accepted, and served; each that left
// meanwhile is dropped once; no more connect threads than the pool's bound.
TEST(ServerChurn, ManyDialsWhileTheConnectedCallbackWaits) {
  const uint32_t pool = kovra::ServerWorkerCount(std::thread::hardware_concurrency());
  constexpr size_t kDials = 300;
  GatedServer server(true);
  ASSERT_NE(server.h, nullptr);
  GatedSide& side = server.side;
  const uint16_t port = server.port;
  KovraServerHandle h = server.h;
  const size_t ownSockets = OpenSockets();

  Dialler dials;
  ASSERT_TRUE(dials.Start(port, kDials, kDialCode));
  ASSERT_TRUE(WaitFor([&] { return KOVRA_SERVER_GetCurClientNum(h) == kOwnersBound && side.Connected() == pool; }))
      << KOVRA_SERVER_GetCurClientNum(h) << " accepted, " << side.Connected() << " announced";
  // The kernel's backlog (64, and one more) fills behind the bound; the
  // dials after it wait in the kernel.
  const Dialler::Progress dialled = dials.WaitConnected(2 * kOwnersBound + 1, 5000);
  EXPECT_EQ(dialled.connected, 2 * kOwnersBound + 1);
  EXPECT_EQ(dialled.refused, 0u);
  size_t mostSockets = 0;
  for (int i = 0; i < 5; ++i) {
    mostSockets = std::max(mostSockets, OpenSockets());
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
  EXPECT_LE(mostSockets, ownSockets + kOwnersBound);
  EXPECT_EQ(KOVRA_SERVER_GetCurClientNum(h), kOwnersBound);
  EXPECT_EQ(side.Connected(), pool);   // the rest wait their turn
  EXPECT_EQ(side.Disconnected(), 0u);  // nobody is reported gone before it was announced
  EXPECT_LE(ThreadsNamed("kovra-connect"), pool);

  // Every third client connected now leaves, the others send a packet; the
  // dials still waiting in the kernel give up.
  const Dialler::Sorted parted = dials.Sort(3);
  ASSERT_FALSE(parted.stay.empty());
  side.gate.Open();
  const std::set<uint32_t> stay(parted.stay.begin(), parted.stay.end());
  // The dialler's clients; a stranger's connection (another program on this
  // machine dialling the port) is not the test's.
  const std::set<uint32_t> ours(parted.ports.begin(), parted.ports.end());
  std::vector<GatedSide::Event> connected, disconnected;
  std::vector<GatedSide::Packet> received;
  auto take = [&] {
    std::lock_guard<std::mutex> g(side.mu);
    connected.clear();
    disconnected.clear();
    for (const auto& e : side.connected) {
      if (ours.count(e.port)) connected.push_back(e);
    }
    for (const auto& e : side.disconnected) {
      if (ours.count(e.port)) disconnected.push_back(e);
    }
    received.clear();
    for (const auto& r : side.received) {
      if (r.code == kDialCode) received.push_back(r);
    }
  };
  ASSERT_TRUE(WaitFor(
      [&] {
        take();
        std::set<uint32_t> served;
        for (const auto& r : received) served.insert(r.value);
        return served == stay && disconnected.size() == parted.left;
      },
      30000))
      << received.size() << " of " << stay.size() << " served, " << connected.size() << " announced, "
      << disconnected.size() << " dropped";
  EXPECT_LE(ThreadsNamed("kovra-connect"), pool);
  take();
  // Sockets are numbered in accept order. A callback begins only once every
  // earlier client's callback was taken up by a thread, and at most
  // pool - 1 of those may not have begun yet.
  std::vector<KovraSocket> inAcceptOrder;
  for (const auto& e : connected) inAcceptOrder.push_back(e.socket);
  std::sort(inAcceptOrder.begin(), inAcceptOrder.end());
  ASSERT_EQ(std::set<KovraSocket>(inAcceptOrder.begin(), inAcceptOrder.end()).size(), connected.size())
      << "a client announced twice";
  for (const auto& e : connected) {
    const size_t rank =
        static_cast<size_t>(std::lower_bound(inAcceptOrder.begin(), inAcceptOrder.end(), e.socket) -
                            inAcceptOrder.begin());
    EXPECT_GT(e.begunBefore + pool, rank) << "socket " << e.socket << " began after " << e.begunBefore;
  }
  // Each client that stayed sent one packet, after its announcement, and
  // the dials were accepted in the order they were made; the others were
  // dropped once each, with reason 0.
  std::set<KovraSocket> stayed;
  std::map<uint32_t, KovraSocket> byDial;
  for (const auto& r : received) {
    EXPECT_TRUE(stayed.insert(r.socket).second) << "socket " << r.socket << " served twice";
    byDial[r.value] = r.socket;
  }
  for (auto it = byDial.begin(); it != byDial.end() && std::next(it) != byDial.end(); ++it) {
    EXPECT_LT(it->second, std::next(it)->second) << "dial " << std::next(it)->first << " accepted before dial "
                                                 << it->first;
  }
  std::set<KovraSocket> dropped;
  for (const auto& e : disconnected) {
    EXPECT_TRUE(dropped.insert(e.socket).second) << "socket " << e.socket << " dropped twice";
    EXPECT_EQ(stayed.count(e.socket), 0u) << "socket " << e.socket << " stayed but was dropped";
    EXPECT_EQ(e.reason, 0u);
  }
  EXPECT_EQ(stayed.size(), stay.size());
  EXPECT_EQ(dropped.size(), parted.left);
  EXPECT_EQ(connected.size(), stay.size() + parted.left);

  // Those still there are dropped once each when they leave.
  dials.End();
  ASSERT_TRUE(WaitFor([&] {
    take();
    return disconnected.size() == connected.size();
  })) << disconnected.size() << " of " << connected.size() << " dropped";
}

// 500 clients dial at once at an owner whose connected callback answers at
// once: every one is taken on and answered, none is refused, and all within
// 3 s. The dialler keeps up to 64 dials under way that have no answer yet,
// so that the kernel's backlog holds them all even while the listen thread
// lags: dials beyond it would wait for the kernel's retransmission, 1 s and
// more, whatever the server did.
TEST(ServerChurn, FiveHundredDialsAtOnceAreTakenOnAtOnce) {
  constexpr size_t kDials = 500;
  GatedServer server;
  ASSERT_NE(server.h, nullptr);
  GatedSide& side = server.side;
  side.greet = true;
  const uint16_t port = server.port;
  KovraServerHandle h = server.h;
  const auto began = std::chrono::steady_clock::now();
  Dialler dials;
  ASSERT_TRUE(dials.Start(port, kDials, kDialCode, kOwnersBound));
  const Dialler::Progress dialled = dials.WaitAnswered(kDials, 3000);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
  EXPECT_EQ(dialled.refused, 0u);
  EXPECT_EQ(dialled.answered, kDials);
  EXPECT_LT(took.count(), 3000) << took.count() << " ms";
  EXPECT_EQ(side.Connected(), kDials);
  EXPECT_EQ(KOVRA_SERVER_GetCurClientNum(h), kDials);
  dials.End();
  ASSERT_TRUE(WaitFor([&] { return side.Disconnected() == kDials; })) << side.Disconnected();
}

// In a process of its own whose descriptors run out: the failed accept is
// logged once when the pause begins and once when accepting goes on, and a
// client waiting meanwhile, and a later one, are served once descriptors
// are free again.
void AcceptPausesWithoutDescriptorsAndGoesOn() {
  GatedServer server;
  ASSERT_NE(server.h, nullptr);
  GatedSide& side = server.side;
  const uint16_t port = server.port;
  KovraServerHandle h = server.h;
  // A client served from its accept to its first packet before the
  // descriptors run out: the sanitizers' first look at each type on that way
  // opens a pipe, which they could not do later.
  RawPeer first;
  ASSERT_TRUE(first.Connect(port));
  ASSERT_TRUE(first.Send(PacketBytes(kDialCode, 1, 0, 0)));
  ASSERT_TRUE(WaitFor([&] { return side.Received().size() == 1; }));

  // Every descriptor but one is taken; the waiting client takes that one.
  rlimit was{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &was), 0);
  rlimit low = was;
  low.rlim_cur = 256;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> fillers;
  for (int fd; (fd = ::dup(0)) >= 0;) fillers.push_back(fd);
  ASSERT_EQ(errno, EMFILE);
  ::close(fillers.back());
  fillers.pop_back();
  RawPeer waiting;
  ASSERT_TRUE(waiting.Connect(port));  // in the kernel's backlog
  ASSERT_TRUE(WaitFor([&] { return ServerLastLine(h).find("AcceptEx failed") != std::string::npos; }));
  // Several tries of 100 ms each fail meanwhile.
  std::this_thread::sleep_for(std::chrono::milliseconds(450));
  EXPECT_EQ(side.Connected(), 1u);

  for (int i = 0; i < 4; ++i) {
    ::close(fillers.back());
    fillers.pop_back();
  }
  EXPECT_TRUE(WaitFor([&] { return side.Connected() == 2; }));
  RawPeer later;
  ASSERT_TRUE(later.Connect(port));
  EXPECT_TRUE(WaitFor([&] { return side.Connected() == 3; }));
  ASSERT_TRUE(waiting.Send(PacketBytes(kDialCode, 2, 0, 0)));
  ASSERT_TRUE(later.Send(PacketBytes(kDialCode, 3, 0, 0)));
  EXPECT_TRUE(WaitFor([&] { return side.Received().size() == 3; }));
  for (int fd : fillers) ::close(fd);
  ::setrlimit(RLIMIT_NOFILE, &was);

  server.Close();
  const std::string log = server.Log();
  EXPECT_EQ(CountOf(log, "Error! PostAcceptOperation()->AcceptEx failed,incorrect AcceptEx operation., ErrorCode: 10024."),
            1u)
      << log;
  EXPECT_EQ(CountOf(log, "AcceptEx failed"), 1u) << log;
  const std::string again = "Clients are accepted again after ";
  EXPECT_EQ(CountOf(log, again), 1u) << log;
  const size_t at = log.find(again);
  ASSERT_NE(at, std::string::npos);
  EXPECT_GE(std::atoi(log.c_str() + at + again.size()), 3) << log;  // tries, one line
}

TEST(ServerChurn, AcceptPausesWithoutDescriptorsAndGoesOn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        AcceptPausesWithoutDescriptorsAndGoesOn();
        std::fflush(nullptr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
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
