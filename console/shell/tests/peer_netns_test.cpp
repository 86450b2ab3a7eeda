// Three consoles' peer links (host, G1000 computer, IOS computer) on real
// sockets, each in a network namespace of its own, joined by a bridge in a
// fourth namespace. The namespaces, named after this test's process id, are
// made and removed by the test; where they cannot be made (no privileges, no
// "ip") the test is skipped. The addresses (198.18.31.0/24, the
// benchmarking range) exist only inside these namespaces.
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "testsupport/env.h"
#include "testsupport/wait.h"

#include "skelvar/ports.h"
#include "thread_console.h"

namespace skelvar {
namespace {

using namespace skelvar::testing;

constexpr const char* kInterface = "ftd0";

bool Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// A console in one of the namespaces, on the system's adapter there.
class NsConsole : public ThreadConsole {
 public:
  NsConsole(const std::string& ns, const std::string& name)
      : ThreadConsole(ns, name, std::make_unique<SystemAdapters>(), kInterface) {}
};

class PeerNamespaces : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.Set("FTD_NETWORK_ADAPTERS", kInterface);
    const std::string tag = "ftd31_" + std::to_string(::getpid());
    bridge_ = tag + "_br";
    if (::geteuid() != 0 || !Shell("ip netns add " + bridge_)) GTEST_SKIP() << "network namespaces cannot be made here";
    made_.push_back(bridge_);
    bool ok = Shell("ip -n " + bridge_ + " link add br0 type bridge") && Shell("ip -n " + bridge_ + " link set br0 up");
    const char* roles[] = {"h", "g", "i"};
    for (int n = 0; n < 3 && ok; ++n) {
      const std::string ns = tag + "_" + roles[n];
      const std::string veth = std::string("v") + roles[n];
      ok = Shell("ip netns add " + ns);
      if (ok) made_.push_back(ns);
      ok = ok && Shell("ip -n " + bridge_ + " link add " + veth + " type veth peer name " + kInterface + " netns " + ns) &&
           Shell("ip -n " + bridge_ + " link set " + veth + " master br0") &&
           Shell("ip -n " + bridge_ + " link set " + veth + " up") &&
           Shell("ip -n " + ns + " addr add 198.18.31." + std::to_string(n + 1) + "/24 dev " + kInterface) &&
           Shell("ip -n " + ns + " link set " + kInterface + " up") && Shell("ip -n " + ns + " link set lo up");
      names_[n] = ns;
    }
    if (!ok) GTEST_SKIP() << "the bridged namespaces cannot be set up here";
  }
  void TearDown() override {
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) Shell("ip netns del " + *it);
  }

  ftdtest::ScopedEnv env_;
  std::string bridge_;
  std::string names_[3];
  std::vector<std::string> made_;
};

TEST_F(PeerNamespaces, MembersFindAndJoinTheHostAndASilencedOneIsDropped) {
  NsConsole host(names_[0], "HOSTPC");
  NsConsole g1000(names_[1], "G1000PC");
  NsConsole ios(names_[2], "IOSPC");
  ASSERT_TRUE(host.Ready() && g1000.Ready() && ios.Ready()) << "a console could not bind in its namespace";
  EXPECT_EQ(host.Fields().ownAddress.str(), "198.18.31.1");

  host.Do([&] { CreateSimulatorFinish(host.Setup(), "HOSTPC_Simulator"); });

  // A join that arrives on another interface (here the host's own loopback)
  // is not the peer network's: the socket does not take it.
  host.Do([&] {
    SystemUdpSocket other;
    ASSERT_TRUE(other.Bind("127.0.0.1", 0));
    const PeerBytes join = EncodeJoin(kPeerJoinIos, "LOOP");
    EXPECT_EQ(other.SendTo(join.data(), join.size(), "127.0.0.1", PeerPort()), static_cast<int>(join.size()));
  });
  // Several services later it is still not adopted.
  const double sent = host.Fields().lastClock;
  ASSERT_TRUE(ftdtest::WaitUntil([&] { return host.Fields().lastClock > sent + 500; }, 5000));
  EXPECT_FALSE(host.Fields().iosJoined);
  g1000.OpenJoinList(false);
  ios.OpenJoinList(true);
  // The host's calls (broadcast on the subnet) list it on both members.
  ASSERT_TRUE(ftdtest::WaitUntil([&] { return !g1000.List().Rows().empty(); }, 10000));
  ASSERT_TRUE(ftdtest::WaitUntil([&] { return !ios.List().Rows().empty(); }, 10000));
  const JoinListRow g1000Row = g1000.List().Rows()[0];
  const JoinListRow iosRow = ios.List().Rows()[0];
  EXPECT_EQ(g1000Row.computerAddress, "198.18.31.1");
  EXPECT_EQ(g1000Row.simulatorId, "HOSTPC_Simulator");
  EXPECT_EQ(g1000Row.identity, host.Fields().hardwareAddress);
  g1000.Do([&] { JoinSimulatorFinish(g1000.Setup(), &g1000Row, 0, "0.0.0.0", false); });
  ios.Do([&] { JoinSimulatorFinish(ios.Setup(), &iosRow, 0, "0.0.0.0", true); });

  ASSERT_TRUE(ftdtest::WaitUntil(
      [&] {
        const PeerLinkFields h = host.Fields();
        return h.g1000Joined && h.iosJoined;
      },
      10000));
  const PeerLinkFields h = host.Fields();
  EXPECT_EQ(h.g1000Address.str(), "198.18.31.2");
  EXPECT_EQ(h.g1000Name.str(), "G1000PC");
  EXPECT_EQ(h.iosAddress.str(), "198.18.31.3");
  EXPECT_EQ(h.iosName.str(), "IOSPC");
  ASSERT_TRUE(ftdtest::WaitUntil(
      [&] { return ios.Fields().g1000Joined && g1000.Fields().iosJoined; }, 10000));
  EXPECT_EQ(g1000.Fields().hostIdentity, h.hardwareAddress);
  EXPECT_TRUE(g1000.Client().Has("Open 198.18.31.1 " + std::to_string(NetworkHostPort())));

  // The IOS computer falls silent: the host drops it after 3 s, keeps the G1000.
  ios.Pause(true);
  ASSERT_TRUE(ftdtest::WaitUntil([&] { return !host.Fields().iosJoined; }, 10000));
  EXPECT_TRUE(host.Fields().g1000Joined);
}

}  // namespace
}  // namespace skelvar
