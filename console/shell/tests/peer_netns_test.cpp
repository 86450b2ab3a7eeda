// Three consoles' peer links (host, G1000 computer, IOS computer) on real
// sockets, each in a network namespace of its own, joined by a bridge in a
// fourth namespace. The namespaces, named after this test's process id, are
// made and removed by the test; where they cannot be made (no privileges, no
// "ip") the test is skipped. The addresses (198.18.31.0/24, the
// benchmarking range) exist only inside these namespaces.
#include <fcntl.h>
#include <sched.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "testsupport/wait.h"

#include "skelvar/join_list.h"
#include "skelvar/network_setup.h"
#include "skelvar/peer_link.h"
#include "skelvar/ports.h"
#include "skelvar/testing/fakes.h"

namespace skelvar {
namespace {

namespace fs = std::filesystem;
using namespace skelvar::testing;

constexpr const char* kInterface = "ftd0";

bool Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// One console whose link lives on a thread inside its namespace: the socket
// and the adapter look-ups are made there, and every service runs there.
class NsConsole {
 public:
  NsConsole(const std::string& ns, const std::string& name) : name_(name) {
    char tmpl[] = "/tmp/ftd_skelvar_nsXXXXXX";
    root_ = mkdtemp(tmpl);
    for (const char* dir : {"/Save", "/Strandel", "/Fennick"}) fs::create_directories(root_ + dir);
    settings_.setHostVariant(1);
    FakeHostClient::State up;
    up.connected = 1;  // the host server "comes up" at once
    client_.SetState(up);
    thread_ = std::thread([this, ns] { Main(ns); });
  }
  ~NsConsole() {
    {
      std::lock_guard lock(mu_);
      stop_ = true;
    }
    cv_.notify_all();
    thread_.join();
    fs::remove_all(root_);
  }

  bool Ready() {
    std::unique_lock lock(mu_);
    cv_.wait(lock, [this] { return started_; });
    return ok_;
  }
  // Runs `fn` on the console's thread, between services, and waits for it.
  void Do(std::function<void()> fn) {
    std::unique_lock lock(mu_);
    bool done = false;
    tasks_.push_back([&] {
      fn();
      std::lock_guard l(mu_);
      done = true;
    });
    cv_.notify_all();
    cv_.wait(lock, [&] { return done; });
  }
  void Pause(bool paused) { paused_ = paused; }
  PeerLinkFields Fields() { return link_->Snapshot(); }
  PeerLink& Link() { return *link_; }
  NetworkSetup& Setup() { return *setup_; }
  JoinListModel& List() { return *list_; }
  FakeHostClient& Client() { return client_; }

 private:
  void Main(const std::string& ns) {
    const int fd = ::open(("/var/run/netns/" + ns).c_str(), O_RDONLY | O_CLOEXEC);
    const bool entered = fd >= 0 && ::setns(fd, CLONE_NEWNET) == 0;
    if (fd >= 0) ::close(fd);
    if (entered) {
      control_ = std::make_unique<HostControl>(
          HostControl::Deps{client_, processes_, clock_, confirmer_, settings_,
                            [this] { return link_->Fields().hostAddress.str(); }, ConsolePaths::At(root_)});
      link_ = std::make_unique<PeerLink>(PeerLink::Deps{socket_, clock_, adapters_, confirmer_, settings_, client_,
                                                        *control_, processes_, ConsolePaths::At(root_),
                                                        [this] { return name_; }});
      link_->InitPeerLink();
      link_->SelectPeerAdapter(kInterface);
      setup_ = std::make_unique<NetworkSetup>(NetworkSetup{*link_, *control_, client_, processes_, settings_,
                                                           ConsolePaths::At(root_), nullptr, nullptr});
    }
    {
      std::lock_guard lock(mu_);
      started_ = true;
      ok_ = entered && link_->Fields().socket != 0;
    }
    cv_.notify_all();
    if (!ok_) return;
    std::unique_lock lock(mu_);
    while (!stop_) {
      while (!tasks_.empty()) {
        auto task = std::move(tasks_.front());
        tasks_.pop_front();
        lock.unlock();
        task();
        cv_.notify_all();
        lock.lock();
      }
      lock.unlock();
      if (!paused_) {
        link_->PollPeerLink();
        if (list_) list_->Pass();
      }
      lock.lock();
      cv_.wait_for(lock, std::chrono::milliseconds(100), [this] { return stop_ || !tasks_.empty(); });
    }
    lock.unlock();
    link_.reset();
  }

 public:
  // The join list, fed by the link (made on the console's thread).
  void OpenJoinList(bool joinAsIos) {
    Do([this, joinAsIos] {
      list_ = std::make_unique<JoinListModel>(clock_, link_->Snapshot(), joinAsIos);
      JoinListModel* list = list_.get();
      link_->AddDatagramObserver([list](const PeerBuffer& b, const std::string& s) { list->Feed(b, s); });
    });
  }

 private:
  std::string name_;
  std::string root_;
  SystemUdpSocket socket_;
  SystemClock clock_;
  SystemAdapters adapters_;
  FakeConfirmer confirmer_;
  SettingsRecord settings_;
  FakeHostClient client_;
  FakeProcesses processes_;
  std::unique_ptr<HostControl> control_;
  std::unique_ptr<PeerLink> link_;
  std::unique_ptr<NetworkSetup> setup_;
  std::unique_ptr<JoinListModel> list_;

  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> tasks_;
  bool started_ = false;
  bool ok_ = false;
  bool stop_ = false;
  std::atomic<bool> paused_{false};
  std::thread thread_;
};

class PeerNamespaces : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("FTD_NETWORK_ADAPTERS", kInterface, 1);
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
    unsetenv("FTD_NETWORK_ADAPTERS");
  }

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
  // Several services later (each takes one datagram) it is still not adopted.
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
