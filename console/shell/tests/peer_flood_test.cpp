// A host console and its G1000 computer on loopback addresses (127.46.0.1
// and 127.46.0.2), each on real sockets with the status cycle's 100 ms
// services, under a flood of 10,000 junk datagrams a second to each from a
// stranger at 127.46.0.9, which also sends host calls carrying the host's
// identity: the host answers a join at once, the member keeps its host
// through the flood and follows the stranger neither during nor after it.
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
#include "testsupport/wait.h"
#include "thread_console.h"
#include "testsupport/files.h"

namespace skelvar {
namespace {

using namespace skelvar::testing;
using Clock = std::chrono::steady_clock;

constexpr const char* kHost = "127.46.0.1";
constexpr const char* kMember = "127.46.0.2";
constexpr const char* kStranger = "127.46.0.9";
constexpr int kJunkPerSecond = 10000;  // to each console
constexpr auto kFlood = std::chrono::seconds(10);

int64_t Ms(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

// A computer that never joined: junk to the consoles' peer port in batches
// every 10 ms while the flood is on, and a host call every 200 ms while the
// calls are on.
class Stranger {
 public:
  Stranger(std::vector<std::string> targets, std::vector<uint8_t> call, const std::string& callTo)
      : call_(std::move(call)) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in own{};
    own.sin_family = AF_INET;
    ::inet_pton(AF_INET, kStranger, &own.sin_addr);
    bound_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&own), sizeof own) == 0;
    for (const std::string& t : targets) targets_.push_back(To(t));
    callTo_ = To(callTo);
    // Types no console handles, and of every length.
    const uint8_t types[] = {0x03, 0x07, 0x0A, 0xFF};
    for (size_t i = 0; i < kBatch; ++i) {
      std::vector<uint8_t> d(1 + (i * 37) % 256, static_cast<uint8_t>(i));
      d[0] = types[i % 4];
      junk_.push_back(std::move(d));
    }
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

 private:
  static constexpr size_t kBatch = kJunkPerSecond / 100;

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

}  // namespace
}  // namespace skelvar
