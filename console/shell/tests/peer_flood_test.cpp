// A host console and its G1000 computer on loopback addresses (127.46.0.1
// and 127.46.0.2), each on real sockets with the status cycle's 100 ms
// services, under a flood of 10,000 junk datagrams a second to each from a
// stranger at 127.46.0.9, which also sends host calls carrying the host's
// identity: the host answers a join at once, the member keeps its host
// through the flood and follows the stranger neither during nor after it.
//
// Then a host with its G1000 (127.46.0.2) and IOS computer (127.46.0.3),
// each running its whole status pass: a stranger's flight times, member
// statuses and floods of both change nothing on either side, and the host
// answers only its own computers.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "skelvar/ports.h"
#include "testsupport/env.h"
#include "testsupport/wait.h"
#include "thread_console.h"
#include "testsupport/files.h"

namespace skelvar {
namespace {

using namespace skelvar::testing;
using Clock = std::chrono::steady_clock;

constexpr const char* kHost = "127.46.0.1";
constexpr const char* kMember = "127.46.0.2";
constexpr const char* kIos = "127.46.0.3";
constexpr const char* kStranger = "127.46.0.9";
constexpr int kJunkPerSecond = 10000;  // to each console
constexpr auto kFlood = std::chrono::seconds(10);

// The consoles' peer port: one that is free on every address this program
// binds, so that its tests (separate processes under ctest) and other test
// programs run side by side. Taken before any console is made.
uint16_t FreePeerPortOnEveryAddress() {
  for (int attempt = 0; attempt < 50; ++attempt) {
    std::vector<int> held;
    uint16_t port = 0;
    bool ok = true;
    for (const char* address : {kHost, kMember, kIos, kStranger}) {
      const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(port);
      ::inet_pton(AF_INET, address, &a.sin_addr);
      if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        if (fd >= 0) ::close(fd);
        ok = false;
        break;
      }
      held.push_back(fd);
      if (port == 0) {
        socklen_t l = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &l);
        port = ntohs(a.sin_port);
      }
    }
    for (int fd : held) ::close(fd);
    if (ok && port != 0 && port <= 65533) return port;
  }
  return 0;
}

class PeerPortEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    const uint16_t port = FreePeerPortOnEveryAddress();
    ASSERT_NE(port, 0) << "no UDP port free on every test address";
    env_.Set("FTD_PORT_BASE", std::to_string(port));
  }
  void TearDown() override { env_.Restore(); }

 private:
  ftdtest::ScopedEnv env_;
};
const ::testing::Environment* const kPeerPort = ::testing::AddGlobalTestEnvironment(new PeerPortEnvironment);

int64_t Ms(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

// A computer that never joined: junk to the consoles' peer port in batches
// every 10 ms while the flood is on, and a host call every 200 ms while the
// calls are on.
class Stranger {
 public:
  // `junk`: the datagrams of one batch, sent to each target in turn (empty:
  // types no console handles, of every length).
  Stranger(std::vector<std::string> targets, std::vector<uint8_t> call, const std::string& callTo,
           std::vector<std::vector<uint8_t>> junk = {})
      : call_(std::move(call)), junk_(std::move(junk)) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in own{};
    own.sin_family = AF_INET;
    ::inet_pton(AF_INET, kStranger, &own.sin_addr);
    bound_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&own), sizeof own) == 0;
    for (const std::string& t : targets) targets_.push_back(To(t));
    callTo_ = To(callTo);
    // Types no console handles, and of every length.
    const uint8_t types[] = {0x03, 0x07, 0x0A, 0xFF};
    for (size_t i = 0; junk_.empty() && i < kBatch; ++i) {
      std::vector<uint8_t> d(1 + (i * 37) % 256, static_cast<uint8_t>(i));
      d[0] = types[i % 4];
      junk_.push_back(std::move(d));
    }
    junk_.resize(kBatch);
    thread_ = std::thread([this] { Run(); });
  }
  ~Stranger() {
    stop_ = true;
    thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  bool Bound() const { return bound_; }
  void Flood(bool on) { flood_ = on; }
  void Calls(bool on) { calls_ = on; }
  size_t JunkSent() const { return junkSent_; }
  size_t CallsSent() const { return callsSent_; }
  // One datagram to `to`, now.
  bool Send(const std::vector<uint8_t>& bytes, const std::string& to) {
    const sockaddr_in a = To(to);
    return ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&a), sizeof a) ==
           static_cast<ssize_t>(bytes.size());
  }

  static constexpr size_t kBatch = kJunkPerSecond / 100;

 private:

  static sockaddr_in To(const std::string& address) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(PeerPort());
    ::inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    return a;
  }
  void Run() {
    std::vector<iovec> io(kBatch);
    std::vector<mmsghdr> msgs(kBatch);
    auto next = Clock::now();
    for (int tick = 0; !stop_; ++tick) {
      if (flood_) {
        for (sockaddr_in& to : targets_) {
          for (size_t i = 0; i < kBatch; ++i) {
            io[i] = iovec{junk_[i].data(), junk_[i].size()};
            msgs[i] = mmsghdr{};
            msgs[i].msg_hdr.msg_name = &to;
            msgs[i].msg_hdr.msg_namelen = sizeof to;
            msgs[i].msg_hdr.msg_iov = &io[i];
            msgs[i].msg_hdr.msg_iovlen = 1;
          }
          const int n = ::sendmmsg(fd_, msgs.data(), static_cast<unsigned>(kBatch), 0);
          if (n > 0) junkSent_ += static_cast<size_t>(n);
        }
      }
      if (calls_ && tick % 20 == 0) {
        const auto* to = reinterpret_cast<const sockaddr*>(&callTo_);
        if (::sendto(fd_, call_.data(), call_.size(), 0, to, sizeof callTo_) > 0) ++callsSent_;
      }
      // Deadlines, not sleeps: a late tick catches up.
      next += std::chrono::milliseconds(10);
      std::this_thread::sleep_until(next);
    }
  }

  int fd_ = -1;
  bool bound_ = false;
  std::vector<sockaddr_in> targets_;
  sockaddr_in callTo_{};
  std::vector<uint8_t> call_;
  std::vector<std::vector<uint8_t>> junk_;
  std::atomic<bool> stop_{false}, flood_{false}, calls_{false};
  std::atomic<size_t> junkSent_{0}, callsSent_{0};
  std::thread thread_;
};

TEST(PeerFlood, HostAnswersAJoinAndItsMemberKeepsItAndFollowsNoStranger) {
  ThreadConsole host("", "HOSTPC", LoopbackAdapter(kHost, 1), "eth0");
  ThreadConsole member("", "G1000PC", LoopbackAdapter(kMember, 2), "eth0");
  ASSERT_TRUE(host.Ready() && member.Ready()) << "a console could not bind its loopback address";
  host.Do([&] { CreateSimulatorFinish(host.Setup(), "HOSTPC_Simulator"); });
  const HardwareAddress identity = host.Fields().hardwareAddress;

  std::atomic<int64_t> acceptedAt{0};
  std::atomic<size_t> strangerCalls{0};
  member.Watch([&](const PeerBuffer& b, const std::string& sender) {
    if (b[0] == kPeerJoinAccept && sender == kHost && acceptedAt == 0) acceptedAt = Ms(Clock::now());
    if (b[0] == kPeerHostCallsG1000 && sender == kStranger) ++strangerCalls;
  });

  Stranger stranger({kHost, kMember}, EncodeHostCall(kPeerHostCallsG1000, "HOSTPC", "HOSTPC_Simulator", identity),
                    kMember);
  ASSERT_TRUE(stranger.Bound());
  const auto floodStart = Clock::now();
  stranger.Flood(true);
  std::this_thread::sleep_for(std::chrono::seconds(1));  // the queues are full by now

  // A join during the flood is answered within a second.
  const JoinListRow row{"HOSTPC_Simulator", "HOSTPC", kHost, identity, 0};
  const int64_t joinedAt = Ms(Clock::now());
  member.Do([&] { JoinSimulatorFinish(member.Setup(), &row, 0, "0.0.0.0", false); });
  ASSERT_TRUE(ftdtest::WaitUntil([&] { return acceptedAt != 0; }, 5000)) << "the join was not answered";
  EXPECT_LE(acceptedAt - joinedAt, 1000);
  ASSERT_TRUE(ftdtest::WaitUntil([&] { return host.Fields().g1000Joined; }, 5000));
  const std::string bridgeConfig = ftdtest::ReadFile(member.File("Fennick/F1_CFG.ini"));
  ASSERT_NE(bridgeConfig.find(kHost), std::string::npos);
  const std::vector<std::string> clientCalls = member.Client().Calls();
  const std::vector<std::string> started = member.Processes().Started();

  // The stranger calls with the host's identity during the rest of the flood
  // and after it; neither side may lose the other meanwhile.
  stranger.Calls(true);
  bool memberLapsed = false, hostLapsed = false;
  std::string followed;
  auto watchUntil = [&](Clock::time_point end) {
    while (Clock::now() < end) {
      const PeerLinkFields m = member.Fields();
      memberLapsed = memberLapsed || !m.connected;
      if (m.hostAddress.str() != kHost) followed = m.hostAddress.str();
      hostLapsed = hostLapsed || !host.Fields().g1000Joined;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  };
  watchUntil(floodStart + kFlood);
  stranger.Flood(false);
  const size_t junk = stranger.JunkSent();
  watchUntil(Clock::now() + std::chrono::milliseconds(2500));
  stranger.Calls(false);

  EXPECT_GE(junk, static_cast<size_t>(2 * kJunkPerSecond * 9)) << "the flood fell short of its rate";
  // The calls share the flooder's part of the queue, so on a busy machine
  // only some come through during the flood; those after it all do.
  EXPECT_GE(strangerCalls, 5u) << "the stranger's calls reached the member";
  EXPECT_FALSE(memberLapsed) << "the member lost its host";
  EXPECT_FALSE(hostLapsed) << "the host lost its member";
  EXPECT_EQ(followed, "") << "the member followed the stranger";
  EXPECT_EQ(ftdtest::ReadFile(member.File("Fennick/F1_CFG.ini")), bridgeConfig);
  EXPECT_EQ(member.Client().Calls(), clientCalls) << "the connection was not restarted";
  EXPECT_EQ(member.Processes().Started(), started) << "the bridge was not restarted";
  EXPECT_EQ(member.Processes().Count(std::string("EndByName ") + kBridgeProcess), 0u);
}

// ---- A host, its G1000 and its IOS computer, each with its status pass ----

constexpr uint8_t kG1000Kind = 0x20;      // the G1000 computer's software
constexpr uint8_t kStrangerKind = 0x30;   // what the stranger claims
constexpr double kStrangerTime = 500000;  // the stranger's times start here

std::vector<uint8_t> StrangerFlightTime(size_t i) {
  const double t = kStrangerTime + static_cast<double>(i);
  return EncodeFlightTime(PeerFlightTimes{t, t, t, t});
}

std::vector<uint8_t> StrangerStatus(uint8_t byte1) {
  std::vector<uint8_t> d = EncodeMemberStatus(kG1000Computer, kStrangerKind, "STRANGER");
  d[1] = byte1;
  return d;
}

// The host-form statuses and the flight times one console sent to `to`.
size_t StatusesSent(ThreadConsole& c, const std::string& to) {
  size_t n = 0;
  for (const auto& d : c.SentDatagrams()) n += d.to == to && d.bytes[0] == kPeerStatus && d.bytes[1] == 0x01 ? 1 : 0;
  return n;
}
std::vector<PeerFlightTimes> FlightTimesSent(ThreadConsole& c, const std::string& to) {
  std::vector<PeerFlightTimes> out;
  for (const auto& d : c.SentDatagrams()) {
    if (d.to == to && d.bytes[0] == kPeerFlightTime) out.push_back(ParseFlightTime(ToPeerBuffer(d.bytes.data(), d.bytes.size())));
  }
  return out;
}
bool SameTimes(const PeerFlightTimes& a, const PeerFlightTimes& b) {
  return a.workTime == b.workTime && a.totalFlightTime == b.totalFlightTime && a.lastFlightTime == b.lastFlightTime &&
         a.thisFlightTime == b.thisFlightTime;
}
bool OneOf(const PeerFlightTimes& t, const std::vector<PeerFlightTimes>& list) {
  for (const PeerFlightTimes& l : list) {
    if (SameTimes(t, l)) return true;
  }
  return false;
}

class PeerNetwork : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.Ready() && g1000.Ready() && ios.Ready()) << "a console could not bind its loopback address";
    // What each link takes from the stranger, counted on its own thread, and
    // the members' statuses the host took.
    for (auto* c : {&host, &g1000, &ios}) {
      std::atomic<size_t>* seen = c == &host ? &hostSeen : c == &g1000 ? &g1000Seen : &iosSeen;
      c->Watch([seen](const PeerBuffer&, const std::string& sender) {
        if (sender == kStranger) ++*seen;
      });
    }
    host.Watch([this](const PeerBuffer& b, const std::string& sender) {
      if (b[0] == kPeerStatus && sender == kMember) ++hostFromG1000;
      if (b[0] == kPeerStatus && sender == kIos) ++hostFromIos;
    });
    host.Do([&] { CreateSimulatorFinish(host.Setup(), "HOSTPC_Simulator"); });
    host.StoreConfiguration();
    const HardwareAddress identity = host.Fields().hardwareAddress;
    g1000.Do([&] { g1000.Link().Fields().g1000SoftwareKind = kG1000Kind; });
    const JoinListRow row{"HOSTPC_Simulator", "HOSTPC", kHost, identity, 0};
    g1000.Do([&] { JoinSimulatorFinish(g1000.Setup(), &row, 0, "0.0.0.0", false); });
    ios.Do([&] { JoinSimulatorFinish(ios.Setup(), &row, 0, "0.0.0.0", true); });
    g1000.StoreConfiguration();
    ios.StoreConfiguration();
    ASSERT_TRUE(ftdtest::WaitUntil([&] {
      const PeerLinkFields h = host.Fields();
      return h.g1000Joined && h.iosJoined && h.g1000SoftwareKind == kG1000Kind && g1000.Fields().iosJoined &&
             ios.Fields().g1000Joined;
    })) << "the network did not form";
    // The host's work time reached both members.
    ASSERT_TRUE(ftdtest::WaitUntil([&] { return !g1000.TakenFlightTimes().empty() && !ios.TakenFlightTimes().empty(); }))
        << "no flight times came from the host";
    ASSERT_TRUE(stranger.Bound());
  }

  // Waits until `c` took `count` datagrams of the stranger's and ended the
  // service that took the last.
  static bool Took(ThreadConsole& c, std::atomic<size_t>& seen, size_t count) {
    if (!ftdtest::WaitUntil([&] { return seen >= count; })) return false;
    c.Do([] {});
    return true;
  }
  // The members' statuses sent to the host so far.
  static size_t MemberStatusesSent(ThreadConsole& member) {
    size_t n = 0;
    for (const auto& d : member.SentDatagrams()) n += d.to == kHost && d.bytes[0] == kPeerStatus ? 1 : 0;
    return n;
  }

  ThreadConsole host{"", "HOSTPC", LoopbackAdapter(kHost, 1), "eth0", true};
  ThreadConsole g1000{"", "G1000PC", LoopbackAdapter(kMember, 2), "eth0", true};
  ThreadConsole ios{"", "IOSPC", LoopbackAdapter(kIos, 3), "eth0", true};
  std::atomic<size_t> hostSeen{0}, g1000Seen{0}, iosSeen{0};
  std::atomic<size_t> hostFromG1000{0}, hostFromIos{0};
  Stranger stranger{{}, {}, kHost};
};

TEST_F(PeerNetwork, StrangersFlightTimesAndStatusesChangeNothingAndGetNoAnswer) {
  // Flight times from the stranger: neither member takes them.
  for (ThreadConsole* m : {&g1000, &ios}) {
    SCOPED_TRACE(m == &g1000 ? "G1000 computer" : "IOS computer");
    std::atomic<size_t>& seen = m == &g1000 ? g1000Seen : iosSeen;
    const size_t before = seen;
    const size_t taken = m->TakenFlightTimes().size();
    const std::string to = m == &g1000 ? kMember : kIos;
    for (size_t i = 0; i < 5; ++i) ASSERT_TRUE(stranger.Send(StrangerFlightTime(i), to));
    ASSERT_TRUE(Took(*m, seen, before + 5));
    // Read in this order: whatever was taken or shown was sent before.
    const std::vector<PeerFlightTimes> takenNow = m->TakenFlightTimes();
    const PeerFlightTimes shown = m->Times();
    const std::vector<PeerFlightTimes> sent = FlightTimesSent(host, to);
    for (const PeerFlightTimes& t : takenNow) EXPECT_TRUE(OneOf(t, sent)) << t.workTime;
    EXPECT_TRUE(OneOf(shown, sent)) << shown.workTime;
    // The host's own still come.
    EXPECT_TRUE(ftdtest::WaitUntil([&] { return m->TakenFlightTimes().size() > taken; }));
    const PeerFlightTimes latest = m->TakenFlightTimes().back();
    EXPECT_TRUE(OneOf(latest, FlightTimesSent(host, to))) << latest.workTime;
  }

  // The stranger's G1000 status, while the G1000 slot is taken, leaves the
  // host's G1000 software; no status of the stranger's, whatever its role
  // byte, makes the host send its own. The members are held meanwhile, so
  // that their statuses draw no answers.
  g1000.Pause(true);
  ios.Pause(true);
  g1000.Do([] {});  // a service under way has ended
  ios.Do([] {});
  // The host has taken (and answered) every status they sent.
  const size_t fromG1000 = MemberStatusesSent(g1000), fromIos = MemberStatusesSent(ios);
  ASSERT_TRUE(ftdtest::WaitUntil([&] { return hostFromG1000 >= fromG1000 && hostFromIos >= fromIos; }));
  host.Do([] {});
  const size_t toG1000 = StatusesSent(host, kMember);
  const size_t toIos = StatusesSent(host, kIos);
  const size_t before = hostSeen;
  const uint8_t roles[] = {kG1000Computer, kIosComputer, 0, 1, 7, 0xFF};
  for (uint8_t role : roles) ASSERT_TRUE(stranger.Send(StrangerStatus(role), kHost));
  ASSERT_TRUE(Took(host, hostSeen, before + std::size(roles)));
  const PeerLinkFields h = host.Fields();
  g1000.Pause(false);
  ios.Pause(false);
  EXPECT_EQ(h.g1000SoftwareKind, kG1000Kind);
  EXPECT_EQ(h.g1000Address.str(), kMember);
  EXPECT_EQ(h.iosAddress.str(), kIos);
  EXPECT_EQ(StatusesSent(host, kMember), toG1000) << "the stranger's status was answered to the G1000 computer";
  EXPECT_EQ(StatusesSent(host, kIos), toIos) << "the stranger's status was answered to the IOS computer";
  for (const auto& d : host.SentDatagrams()) EXPECT_NE(d.to, kStranger) << "type " << int(d.bytes[0]);
  // The members' own statuses are answered again.
  EXPECT_TRUE(ftdtest::WaitUntil([&] { return StatusesSent(host, kMember) > toG1000; }));
}

// Junk of every type the consoles handle, to each of the three, 10,000 a
// second for 10 s: the host keeps answering each member about as often as
// before, and the members keep their host and take every flight time it
// sends and none of the stranger's.
TEST_F(PeerNetwork, FloodOfStatusesAndFlightTimesChangesNoRates) {
  std::vector<std::vector<uint8_t>> junk;
  const uint8_t statusRoles[] = {kG1000Computer, kIosComputer, 0, 1, 0xFF};
  for (size_t i = 0; i < Stranger::kBatch; ++i) {
    switch (i % 5) {
      case 0:
      case 1: junk.push_back(StrangerStatus(statusRoles[(i / 5) % 5])); break;
      case 2: junk.push_back(StrangerFlightTime(i)); break;
      case 3: junk.push_back(EncodeJoin(i % 2 == 0 ? kPeerJoinG1000 : kPeerJoinIos, "STRANGER")); break;
      default: junk.push_back(std::vector<uint8_t>(1 + i, 0x0A)); break;
    }
  }
  Stranger flooder({kHost, kMember, kIos}, {}, kHost, junk);
  ASSERT_TRUE(flooder.Bound());

  // The rates without the flood, over 3 s.
  auto rates = [&](Clock::duration span, auto during) {
    const size_t g0 = StatusesSent(host, kMember), i0 = StatusesSent(host, kIos);
    const auto start = Clock::now();
    while (Clock::now() - start < span) during();
    const double s = std::chrono::duration<double>(Clock::now() - start).count();
    return std::pair<double, double>{(StatusesSent(host, kMember) - g0) / s, (StatusesSent(host, kIos) - i0) / s};
  };
  const auto idle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };
  const auto [g1000Before, iosBefore] = rates(std::chrono::seconds(3), idle);

  const size_t sentBefore = FlightTimesSent(host, kMember).size();
  bool lapsed = false, kindChanged = false;
  std::string g1000Host;
  const auto watch = [&] {
    const PeerLinkFields h = host.Fields(), g = g1000.Fields(), i = ios.Fields();
    lapsed = lapsed || !h.g1000Joined || !h.iosJoined || !g.connected || !i.connected;
    kindChanged = kindChanged || h.g1000SoftwareKind != kG1000Kind;
    if (g.hostAddress.str() != kHost) g1000Host = g.hostAddress.str();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  };
  flooder.Flood(true);
  const auto [g1000During, iosDuring] = rates(kFlood, watch);
  flooder.Flood(false);
  const size_t junkSent = flooder.JunkSent();

  EXPECT_GE(junkSent, static_cast<size_t>(3 * kJunkPerSecond * 9)) << "the flood fell short of its rate";
  EXPECT_GT(g1000Seen + iosSeen + hostSeen, 3000u) << "the junk did not reach the consoles";
  // About one status a second to each, with the flood as without it (the
  // two members' statuses make up to two a second; a stranger's drew
  // hundreds). A busy machine stretches the one-second pass: two statuses
  // in the three seconds before the flood still count as about one a second.
  for (const double rate : {g1000Before, iosBefore, g1000During, iosDuring}) {
    EXPECT_GE(rate, 0.5) << "before " << g1000Before << " " << iosBefore << ", during " << g1000During << " "
                         << iosDuring;
    EXPECT_LE(rate, 2.5) << "before " << g1000Before << " " << iosBefore << ", during " << g1000During << " "
                         << iosDuring;
  }
  EXPECT_FALSE(lapsed) << "a computer lost its host or the host a computer";
  EXPECT_FALSE(kindChanged) << "the stranger chose the G1000 software";
  EXPECT_EQ(g1000Host, "") << "the G1000 computer followed another host";

  // Every flight time the host sent the G1000 computer since it joined, the
  // flood's among them, was taken, in order, and nothing else.
  const std::vector<PeerFlightTimes> sent = FlightTimesSent(host, kMember);
  ASSERT_GE(sent.size(), sentBefore + 8) << "the host's work time stood still";
  EXPECT_TRUE(ftdtest::WaitUntil([&] { return g1000.TakenFlightTimes().size() >= sent.size(); }))
      << "the G1000 computer lost some of the host's flight times";
  const std::vector<PeerFlightTimes> taken = g1000.TakenFlightTimes();
  const std::vector<PeerFlightTimes> sentNow = FlightTimesSent(host, kMember);  // read after: holds all taken
  for (size_t k = 0; k < taken.size(); ++k) {
    ASSERT_LT(k, sentNow.size()) << "taken but never sent: " << taken[k].workTime;
    EXPECT_TRUE(SameTimes(taken[k], sentNow[k])) << "flight time " << k << ": " << taken[k].workTime;
  }
  const PeerFlightTimes shown = g1000.Times();
  EXPECT_TRUE(OneOf(shown, FlightTimesSent(host, kMember))) << shown.workTime;
}

}  // namespace
}  // namespace skelvar
