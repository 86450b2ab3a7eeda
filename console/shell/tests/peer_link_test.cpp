// Peer links of several consoles on an in-memory hub, with one fake clock
// and recording fakes for the connection, the processes and the power layer.
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/ini_file.h"
#include "skelvar/network_config.h"
#include "skelvar/peer_link.h"
#include "skelvar/ports.h"
#include "skelvar/testing/fake_host_client.h"
#include "skelvar/testing/fakes.h"
#include "skelvar/testing/peer_hub.h"

namespace skelvar {
namespace {

namespace fs = std::filesystem;
using testing::FakeAdapters;
using testing::FakeClock;
using testing::FakeConfirmer;
using testing::FakeHostClient;
using testing::FakePower;
using testing::FakeProcesses;
using testing::HubSocket;
using testing::PeerHub;

using Console = testing::HubConsole;
using testing::Mac;

// Checks how consoles find, join, follow and drop one another, judged by their fields, settings
// and files and by the hub's record of datagrams. Nothing moves by itself: a test calls a link's
// method or injects a datagram, then advances the clock and polls, and the poll reads what is
// waiting. Flight times and power commands take a second step: the poll sets them aside,
// TakeStatusDatagrams hands them out, and HandlePeerStatusDatagram decides what they mean for that
// console. Much hangs on the sender's address, so a stranger is played by injecting from an
// address that belongs to no console in the test.
std::string IniText(const std::string& path, const std::string& section, const std::string& key) {
  IniFile ini;
  // A file that cannot be loaded gives a marker text, so a failed comparison shows that the file
  // was the trouble and not the value.
  if (ini.Load(path) != 0) return "(unreadable)";
  return ini.GetValue(section, key);
}

class PeerLinkTest : public ::testing::Test {
 protected:
  // The returned reference stays good while more consoles are added, because the vector holds
  // pointers and its growth does not move the consoles. It dies with consoles_.clear(). The
  // console binds its address while it is built, before any poll.
  Console& Add(const std::string& name, const std::string& address, uint8_t mac) {
    consoles_.push_back(std::make_unique<Console>(hub_, clock_, name, address, mac));
    return *consoles_.back();
  }
  // Service passes 100 ms apart, every console once per pass.
  void Run(int passes) {
    // Consoles are polled in the order they were added. What a later one sends to an earlier one
    // is therefore read in the next pass at the soonest, which is why exchanges are given a few
    // passes.
    for (int i = 0; i < passes; ++i) {
      clock_.Advance(100);
      for (auto& c : consoles_) c->link->PollPeerLink();
    }
  }
  // A host at 127.0.1.1 and its G1000 computer at 127.0.1.2, joined.
  std::pair<Console&, Console&> HostAndG1000() {
    // The host is added first, so it is consoles_[0] and the member consoles_[1]; tests that poll
    // the member alone rely on that index. Three passes are enough for the join and its answers to
    // cross, leaving the host's slot taken and the member connected.
    Console& h = Add("HOST", "127.0.1.1", 1);
    Console& g = Add("G", "127.0.1.2", 2);
    h.link->CreatePeerNetwork("N");
    g.link->JoinAsG1000Computer("HOST", "127.0.1.1", Mac(1), false);
    Run(3);
    return {h, g};
  }
  // Only the given consoles are serviced.
  void RunOnly(std::vector<Console*> which, int passes) {
    // Time passes for the others too, but they neither read nor send, so to the serviced consoles
    // they look silent.
    for (int i = 0; i < passes; ++i) {
      clock_.Advance(100);
      for (auto* c : which) c->link->PollPeerLink();
    }
  }

  // Members are destroyed in reverse order, so the consoles, which are built on the hub and the
  // clock, go before both. Keep consoles_ last.
  PeerHub hub_;
  FakeClock clock_;
  std::vector<std::unique_ptr<Console>> consoles_;
};

TEST_F(PeerLinkTest, SelectedAdapterBindsItsAddressAndTheBroadcastFollowsIt) {
  Console& a = Add("A", "127.0.7.5", 1);
  EXPECT_EQ(a.Address(), "127.0.7.5");
  EXPECT_EQ(a.F().broadcastAddress.str(), "127.0.7.255");
  EXPECT_NE(a.F().socket, 0);
  EXPECT_EQ(a.settings.adapterAddress(), Mac(1));
  EXPECT_EQ(a.socket.Binds(), 1u);
  Run(3);
  EXPECT_EQ(a.socket.Binds(), 1u) << "an unchanged address is not bound again";
  // The same adapter, by name and hardware address, now has another address. One poll must notice
  // it, bind again (the count goes from 1 to 2) and derive the broadcast address anew.
  a.adapters.Set({AdapterInfo{"eth0", Mac(1), "127.0.9.6"}});
  Run(1);
  EXPECT_EQ(a.Address(), "127.0.9.6");
  EXPECT_EQ(a.F().broadcastAddress.str(), "127.0.9.255");
  EXPECT_EQ(a.socket.Binds(), 2u);
  a.adapters.Set({AdapterInfo{"eth0", Mac(1), "0.0.0.0"}});
  Run(1);
  EXPECT_EQ(a.Address(), "127.0.0.1");
  EXPECT_EQ(a.socket.Address(), "127.0.0.1");
}

TEST_F(PeerLinkTest, AdapterWithoutAddressLeavesNoSocketAndBindReportsIt) {
  // Unlike a console that loses its address while running, one that starts without an address has
  // no socket, although its own address already reads as loopback.
  Console& a = Add("A", "0.0.0.0", 1);
  EXPECT_EQ(a.F().socket, 0);
  EXPECT_EQ(a.Address(), "127.0.0.1");
  EXPECT_FALSE(a.link->BindPeerSocket("0.0.0.0"));
  EXPECT_TRUE(a.link->BindPeerSocket("127.0.0.4"));
}

TEST_F(PeerLinkTest, PortTakenFailsAfterItsAttemptsWithTheBoxAndTheSameLineOnStandardError) {
  Console& a = Add("A", "127.0.7.5", 1);
  // From here on a bind to this address fails with EADDRINUSE until it is released further down.
  hub_.Take("127.0.0.4");
  // Count and time are taken as baselines, so that whatever building the console cost does not
  // enter the differences checked below.
  const int sleeps = clock_.Sleeps();
  const uint64_t start = clock_.NowMs();
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(a.link->BindPeerSocket("127.0.0.4"));
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(a.F().socket, 0);
  EXPECT_FALSE(a.socket.IsOpen());
  // The waits lie between the attempts and none follows the last: four attempts, for example,
  // would make three sleeps.
  EXPECT_EQ(clock_.Sleeps() - sleeps, PeerLink::kBindAttempts - 1);
  EXPECT_EQ(clock_.NowMs() - start, uint64_t{PeerLink::kBindRetryMs} * (PeerLink::kBindAttempts - 1));
  const std::string text = "port binding failed: " + std::to_string(EADDRINUSE) + " Host IP: 127.0.0.4";
  ASSERT_EQ(a.confirmer.Messages().size(), 1u);
  EXPECT_EQ(a.confirmer.Messages()[0].text, text);
  EXPECT_EQ(a.confirmer.Messages()[0].caption, "Error");
  EXPECT_EQ(log, "Skelvar: " + text + "\n");
  hub_.Take("127.0.0.4", false);
  EXPECT_TRUE(a.link->BindPeerSocket("127.0.0.4"));
  // The recorded messages add up, so a count still at 1 means the successful bind showed no box.
  EXPECT_EQ(a.confirmer.Messages().size(), 1u);
}

TEST_F(PeerLinkTest, RoleZeroSaysHelloAboutOnceASecond) {
  Console& a = Add("PC004", "127.0.1.1", 1);
  // Ten passes make exactly 1000 ms, and the hello needs more than that, so it leaves in the
  // eleventh pass, at 1100 ms.
  Run(10);
  EXPECT_EQ(hub_.Count(kPeerHello, "127.0.1.1", "broadcast"), 0u) << "1000 ms is not over 1000 ms";
  Run(1);
  EXPECT_EQ(hub_.Count(kPeerHello, "127.0.1.1", "broadcast"), 1u);
  // With a hello in each eleventh pass they fall at 1100, 2200 and 3300 ms; these 22 passes end at
  // 3300 ms, which makes three.
  Run(22);
  EXPECT_EQ(hub_.Count(kPeerHello, "127.0.1.1", "broadcast"), 3u);
  (void)a;
}

TEST_F(PeerLinkTest, HostCallsUntilBothSlotsAreTakenThenStops) {
  Console& h = Add("HOST", "127.0.1.1", 1);
  Console& g = Add("G1000", "127.0.1.2", 2);
  Console& i = Add("IOS", "127.0.1.3", 3);
  h.link->CreatePeerNetwork("HOST_Simulator");
  // Nobody has joined yet, so in these 1500 ms the host must call for both kinds of member, each
  // with its own datagram.
  Run(15);
  EXPECT_GE(hub_.Count(kPeerHostCallsG1000, "127.0.1.1"), 1u);
  EXPECT_GE(hub_.Count(kPeerHostCallsIos, "127.0.1.1"), 1u);
  g.link->JoinAsG1000Computer("HOST", "127.0.1.1", Mac(1), false);
  i.link->JoinAsIosComputer("HOST", "127.0.1.1", Mac(1));
  Run(5);
  EXPECT_TRUE(h.F().g1000Joined);
  EXPECT_TRUE(h.F().iosJoined);
  EXPECT_EQ(h.F().g1000Name.str(), "G1000");
  EXPECT_EQ(h.F().iosAddress.str(), "127.0.1.3");
  EXPECT_EQ(hub_.Count(kPeerJoinAccept, "127.0.1.1", "127.0.1.2"), 1u);
  // The calls made before the joins are forgotten here, so the zero counts below speak of the time
  // after them.
  hub_.ClearRecord();
  // Five seconds is also longer than the 3000 ms time-out, so the slots stay taken only if the
  // members' statuses keep arriving.
  Run(50);
  EXPECT_EQ(hub_.Count(kPeerHostCallsG1000, "127.0.1.1"), 0u);
  EXPECT_EQ(hub_.Count(kPeerHostCallsIos, "127.0.1.1"), 0u);
  // The members heard the host's statuses; each knows the other.
  EXPECT_TRUE(g.F().connected);
  // The join was given no network name, so the member can only have learned it from the host's
  // datagrams.
  EXPECT_EQ(g.F().networkName.str(), "HOST_Simulator");
  EXPECT_TRUE(g.F().iosJoined);
  EXPECT_EQ(g.F().iosName.str(), "IOS");
  EXPECT_TRUE(i.F().g1000Joined);
  EXPECT_EQ(i.F().g1000Address.str(), "127.0.1.2");
  // The join acceptance's identity reached the settings and "Save/Data".
  EXPECT_EQ(g.settings.hostIdentity(), Mac(1));
  EXPECT_EQ(g.settings.networkRole(), kG1000Computer);
  EXPECT_TRUE(fs::exists(g.File("Save/Data")));
}

TEST_F(PeerLinkTest, HostThatIsItsOwnG1000ComputerNeitherCallsNorDropsIt) {
  Console& h = Add("HOST", "127.0.1.1", 1);
  h.link->CreatePeerNetwork("N");
  h.link->JoinAsG1000Computer("HOST", "127.0.1.1", Mac(1), false);
  // No other computer sends a G1000 status during these 8 s, well past the 3000 ms time-out, so
  // the host's own slot must be exempt from being dropped.
  Run(80);
  EXPECT_EQ(hub_.Count(kPeerHostCallsG1000, "127.0.1.1"), 0u);
  // One call in each eleventh pass puts the seventh at 7700 ms, inside the 8000 ms run.
  EXPECT_GE(hub_.Count(kPeerHostCallsIos, "127.0.1.1"), 7u);
  EXPECT_TRUE(h.F().g1000Joined);
  EXPECT_TRUE(h.F().ownG1000Computer);
  EXPECT_EQ(hub_.Count(kPeerInvite, "127.0.1.1"), 0u);
}

TEST_F(PeerLinkTest, EmptySlotAdoptsAMemberStatusAndATakenSlotTakesNothingFromAnotherSender) {
  Console& h = Add("HOST", "127.0.1.1", 1);
  h.link->CreatePeerNetwork("N");
  Run(1);
  // No join came before this status. With the slot empty, the status alone is enough to fill it,
  // with the address taken from the sender and the name and software kind from the datagram.
  hub_.Inject("127.0.1.7", "127.0.1.1", EncodeMemberStatus(2, 0x20, "LATE"));
  Run(1);
  EXPECT_TRUE(h.F().g1000Joined);
  EXPECT_EQ(h.F().g1000Address.str(), "127.0.1.7");
  EXPECT_EQ(h.F().g1000Name.str(), "LATE");
  EXPECT_EQ(h.F().g1000SoftwareKind, 0x20);
  EXPECT_EQ(hub_.Count(kPeerStatus, "127.0.1.1", "127.0.1.7"), 1u) << "answered with the host form";
  // The same member form from a second address: the slot is held by address, so neither the
  // address nor the software kind may change.
  hub_.Inject("127.0.1.8", "127.0.1.1", EncodeMemberStatus(2, 0x30, "OTHER"));
  Run(1);
  EXPECT_EQ(h.F().g1000Address.str(), "127.0.1.7");
  EXPECT_EQ(h.F().g1000SoftwareKind, 0x20) << "a stranger chose the G1000 software";
  // Counted without a receiver, so an answer to any address at all would raise it above 1.
  EXPECT_EQ(hub_.Count(kPeerStatus, "127.0.1.1"), 1u) << "the stranger's status was answered";
  // The G1000 computer itself changes it.
  hub_.Inject("127.0.1.7", "127.0.1.1", EncodeMemberStatus(2, 0x10, "LATE"));
  Run(1);
  EXPECT_EQ(h.F().g1000SoftwareKind, 0x10);
  EXPECT_EQ(hub_.Count(kPeerStatus, "127.0.1.1", "127.0.1.7"), 2u);
}

// With both slots taken, statuses of any form from an address that is
// neither member change nothing and get no answer; the members' own are
// answered once a service, however many of them it takes.
TEST_F(PeerLinkTest, HostAnswersOnlyItsComputersAndOnceAService) {
  Console& h = Add("HOST", "127.0.1.1", 1);
  h.link->CreatePeerNetwork("N");
  hub_.Inject("127.0.1.2", "127.0.1.1", EncodeJoin(kPeerJoinG1000, "G"));
  hub_.Inject("127.0.1.3", "127.0.1.1", EncodeJoin(kPeerJoinIos, "I"));
  // All three datagrams wait for one poll and are handled in order: the join takes the slot, then
  // the status from the same address sets the software kind to 0x20.
  hub_.Inject("127.0.1.2", "127.0.1.1", EncodeMemberStatus(2, 0x20, "G"));
  Run(1);
  ASSERT_TRUE(h.F().g1000Joined && h.F().iosJoined);
  hub_.ClearRecord();
  const PeerLinkFields before = h.F();
  // Byte 1 tells the forms of a status apart. Both member forms, 2 and 3, are tried along with
  // other values; six values with 20 datagrams each leave 120 waiting for a single poll.
  for (uint8_t byte1 : {0, 1, 2, 3, 7, 0xFF}) {
    std::vector<uint8_t> junk = EncodeMemberStatus(2, 0x30, "STRANGER");
    junk[1] = byte1;
    for (int i = 0; i < 20; ++i) hub_.Inject("127.0.1.66", "127.0.1.1", junk);
  }
  Run(1);
  EXPECT_EQ(hub_.Count(kPeerStatus, "127.0.1.1"), 0u);
  EXPECT_EQ(h.F().g1000SoftwareKind, 0x20);
  EXPECT_EQ(h.F().g1000Address.str(), "127.0.1.2");
  EXPECT_EQ(h.F().iosAddress.str(), "127.0.1.3");
  EXPECT_EQ(h.F().g1000Name.str(), before.g1000Name.str());

  // Five statuses from each member and a sixth from the G1000 computer wait together, yet each
  // member is due one answer. The answers must therefore be sent after the waiting datagrams are
  // read, not while reading them.
  for (int i = 0; i < 5; ++i) {
    hub_.Inject("127.0.1.2", "127.0.1.1", EncodeMemberStatus(2, 0x20, "G"));
    hub_.Inject("127.0.1.3", "127.0.1.1", EncodeMemberStatus(3, 0, "I"));
  }
  hub_.Inject("127.0.1.2", "127.0.1.1", EncodeMemberStatus(2, 0x10, "G"));
  Run(1);
  EXPECT_EQ(hub_.Count(kPeerStatus, "127.0.1.1", "127.0.1.2"), 1u);
  EXPECT_EQ(hub_.Count(kPeerStatus, "127.0.1.1", "127.0.1.3"), 1u);
  // The one answer carries what the last of them said.
  const std::vector<testing::HubDatagram> sent = hub_.Sent();
  ASSERT_FALSE(sent.empty());
  // The last datagram sent is one of the two answers. It must carry 0x10 from the sixth status,
  // not the 0x20 of the five before it.
  const auto answer = ParseHostStatus(ToPeerBuffer(sent.back().bytes.data(), sent.back().bytes.size()));
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->g1000SoftwareKind, 0x10);
}

// Flight times count only from the host's address, in both member roles.
TEST_F(PeerLinkTest, MemberTakesFlightTimesOnlyFromItsHost) {
  Console& g = Add("G", "127.0.1.2", 2);
  Console& i = Add("I", "127.0.1.3", 3);
  g.link->JoinAsG1000Computer("HOST", "127.0.1.1", Mac(1), false);
  i.link->JoinAsIosComputer("HOST", "127.0.1.1", Mac(1));
  for (Console* c : {&g, &i}) {
    SCOPED_TRACE(c->name);
    // The stranger sends both before and after the host, so a link that simply kept the first or
    // the last flight time would be caught.
    hub_.Inject("127.0.1.66", c->Address(), EncodeFlightTime(PeerFlightTimes{99999, 99999, 99999, 99999}));
    hub_.Inject("127.0.1.1", c->Address(), EncodeFlightTime(PeerFlightTimes{10, 20, 5, 1}));
    hub_.Inject("127.0.1.66", c->Address(), EncodeFlightTime(PeerFlightTimes{77777, 0, 0, 0}));
    clock_.Advance(100);
    c->link->PollPeerLink();
    const std::vector<PeerDatagram> taken = c->link->TakeStatusDatagrams();
    // The poll itself already drops the stranger's two flight times; just the host's is set aside
    // for the status pass.
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].sender, "127.0.1.1");
    const PeerStatusDatagram part = HandlePeerStatusDatagram(*c->link, taken[0], c->power);
    ASSERT_TRUE(part.flightTimes.has_value());
    EXPECT_EQ(part.flightTimes->workTime, 10);
    // Handed a stranger's datagram directly, the status pass's part takes
    // nothing from it either.
    PeerDatagram stranger;
    stranger.bytes = ToPeerBuffer(EncodeFlightTime(PeerFlightTimes{5, 5, 5, 5}).data(), 33);
    stranger.sender = "127.0.1.66";
    EXPECT_FALSE(HandlePeerStatusDatagram(*c->link, stranger, c->power).flightTimes.has_value());
  }
}

TEST_F(PeerLinkTest, SecondJoinGetsNoAnswer) {
  Console& h = Add("HOST", "127.0.1.1", 1);
  h.link->CreatePeerNetwork("N");
  Run(1);
  hub_.Inject("127.0.1.2", "127.0.1.1", EncodeJoin(kPeerJoinG1000, "FIRST"));
  Run(1);
  // The slot went to the first join. A later one for the same slot changes nothing, and its sender
  // gets no acceptance.
  hub_.Inject("127.0.1.9", "127.0.1.1", EncodeJoin(kPeerJoinG1000, "SECOND"));
  Run(1);
  EXPECT_EQ(h.F().g1000Name.str(), "FIRST");
  EXPECT_EQ(hub_.Count(kPeerJoinAccept, "127.0.1.1", "127.0.1.2"), 1u);
  EXPECT_EQ(hub_.Count(kPeerJoinAccept, "127.0.1.1", "127.0.1.9"), 0u);
}

TEST_F(PeerLinkTest, TimeOutsComeAfterMoreThan3000Ms) {
  struct Case {
    const char* what;
    int silentMs;
    bool dropped;
  };
  // The limit is exclusive: 30 polls reach 3000 ms and keep both sides, the 31st reaches 3100 ms
  // and drops them.
  for (const Case c : {Case{"3000 ms", 3000, false}, Case{"3100 ms", 3100, true}}) {
    // The second case uses the same addresses again, so the consoles of the first must be gone
    // before new ones are added.
    consoles_.clear();
    Console& h = Add("HOST", "127.0.1.1", 1);
    Console& g = Add("G", "127.0.1.2", 2);
    h.link->CreatePeerNetwork("N");
    g.link->JoinAsG1000Computer("HOST", "127.0.1.1", Mac(1), false);
    Run(3);
    ASSERT_TRUE(h.F().g1000Joined);
    ASSERT_TRUE(g.F().connected);
    // Both fall silent, each as if it had just heard the other.
    hub_.Silence("127.0.1.1");
    hub_.Silence("127.0.1.2");
    // The silence counters are set to zero by hand, so that the measured time starts here and not
    // at whatever the joining passes left in them.
    h.F().g1000Silence = 0;
    g.F().hostSilence = 0;
    // Called for its effect: changes noted while joining are discarded, so the check below sees
    // just a drop from the silent stretch.
    h.link->TakePageChanges();
    for (int t = 0; t < c.silentMs; t += 100) {
      clock_.Advance(100);
      h.link->PollPeerLink();
      g.link->PollPeerLink();
    }
    EXPECT_EQ(h.F().g1000Joined, !c.dropped) << c.what;
    EXPECT_EQ(g.F().connected, !c.dropped) << c.what;
    EXPECT_EQ(h.link->TakePageChanges().g1000Dropped, c.dropped) << c.what;
    // The hub outlives the consoles of one case. Left silenced, these addresses could not join in
    // the next.
    hub_.Silence("127.0.1.1", false);
    hub_.Silence("127.0.1.2", false);
  }
}

TEST_F(PeerLinkTest, MemberFollowsItsHostToANewAddressOnlyAfterSilence) {
  auto [h, g] = HostAndG1000();
  // An open connection and a running bridge are set up here so that the later move has something
  // to close and something to start again.
  g.client.Open("127.0.1.1", NetworkHostPort());
  g.processes.AddRunning("Fennick.exe");

  // A foreign identity calling from elsewhere is ignored.
  hub_.Silence("127.0.1.1");
  // 40 passes are 4000 ms, past the time-out. The member is no longer connected but still
  // remembers its host's address and identity.
  RunOnly({consoles_[1].get()}, 40);
  ASSERT_FALSE(g.F().connected);
  // The caller's identity is Mac(9), while the member joined Mac(1). Being disconnected does not
  // make it accept another host.
  hub_.Inject("127.0.1.66", "127.0.1.2", EncodeHostCall(kPeerHostCallsG1000, "X", "N", Mac(9)));
  RunOnly({consoles_[1].get()}, 1);
  EXPECT_EQ(g.F().hostAddress.str(), "127.0.1.1");

  // The own host at a new address while the old one is still alive: ignored.
  hub_.Silence("127.0.1.1", false);
  // The same host heard again at the old address reconnects the member without a new join.
  Run(3);
  ASSERT_TRUE(g.F().connected);
  // This time the identity is right, but the old address still answers. Moving now would let a
  // second sender pull a connected member away.
  hub_.Inject("127.0.1.50", "127.0.1.2", EncodeHostCall(kPeerHostCallsG1000, "HOST", "N", Mac(1)));
  RunOnly({consoles_[1].get()}, 1);
  EXPECT_EQ(g.F().hostAddress.str(), "127.0.1.1");
  EXPECT_EQ(g.client.Count("Close"), 0u);

  // The old address falls silent; the host calls from its new address.
  hub_.Silence("127.0.1.1");
  RunOnly({consoles_[1].get()}, 40);
  ASSERT_FALSE(g.F().connected);
  hub_.ClearRecord();
  h.adapters.Set({AdapterInfo{"eth0", Mac(1), "127.0.1.50"}});
  hub_.Silence("127.0.1.1", false);
  h.link->Fields().g1000Joined = false;  // its slot emptied meanwhile
  Run(12);
  EXPECT_EQ(g.F().hostAddress.str(), "127.0.1.50");
  EXPECT_EQ(g.client.Count("Close"), 1u);
  // The move reaches all that used the old address: the client is closed and opened again, the
  // bridge's file is rewritten, and the bridge is started.
  EXPECT_TRUE(g.client.Has("Open 127.0.1.50 " + std::to_string(NetworkHostPort())));
  EXPECT_GE(g.processes.Started().size(), 1u);
  EXPECT_EQ(IniText(g.File("Fennick/F1_CFG.ini"), "Flight1", "HostIp"), "127.0.1.50");
  EXPECT_GE(hub_.Count(kPeerStatus, "127.0.1.2", "127.0.1.50"), 1u);
  EXPECT_TRUE(g.F().connected);
  EXPECT_TRUE(h.F().g1000Joined);
}

TEST_F(PeerLinkTest, InviteIsTakenOnlyFromAHostThatJustCalled) {
  Console& h = Add("HOST", "127.0.1.1", 1);
  Console& c = Add("PC2", "127.0.1.2", 2);
  h.link->CreatePeerNetwork("N");
  Run(12);
  // A stranger's invitation: no call from it.
  hub_.Inject("127.0.1.66", "127.0.1.2", EncodeInvite("EVIL", Mac(1)));
  Run(1);
  EXPECT_EQ(c.F().role, kSingleComputer);
  // The host's with another identity than it called with.
  hub_.Inject("127.0.1.1", "127.0.1.2", EncodeInvite("HOST", Mac(5)));
  Run(1);
  EXPECT_EQ(c.F().role, kSingleComputer);

  // Called on the host with the other computer's address, this ends with PC2 as the member: PC2
  // accepts because the address and the identity both match the call it heard.
  h.link->JoinAsG1000Computer("PC2", "127.0.1.2", {}, true);
  Run(3);
  EXPECT_EQ(c.F().role, kG1000Computer);
  EXPECT_EQ(c.F().hostAddress.str(), "127.0.1.1");
  EXPECT_EQ(c.F().hostIdentity, Mac(1));
  EXPECT_TRUE(h.F().g1000Joined);
  EXPECT_EQ(h.F().g1000Name.str(), "PC2");
  EXPECT_TRUE(c.client.Has("Open 127.0.1.1 " + std::to_string(NetworkHostPort())));
  EXPECT_EQ(IniText(c.File("Fennick/F1_CFG.ini"), "Flight1", "HostIp"), "127.0.1.1");
  EXPECT_EQ(c.settings.networkRole(), kG1000Computer);
  EXPECT_TRUE(c.link->TakePageChanges().inviteAccepted);

  // A stale call (over 2 s old) does not make a later invitation good.
  consoles_.clear();
  Console& h2 = Add("HOST", "127.0.1.1", 1);
  Console& c2 = Add("PC2", "127.0.1.2", 2);
  h2.link->CreatePeerNetwork("N");
  Run(12);
  h2.link->Fields().g1000Joined = true;  // stops its calls
  // 2500 ms is past the 2 s for which a call counts, but short of the 3000 ms after which the host
  // would empty the slot set by hand and call for a G1000 computer again.
  Run(25);
  hub_.Inject("127.0.1.1", "127.0.1.2", EncodeInvite("HOST", Mac(1)));
  Run(1);
  EXPECT_EQ(c2.F().role, kSingleComputer);
}

TEST_F(PeerLinkTest, MemberTakesHostStatusAndAcceptOnlyFromItsHost) {
  Console& g = Add("G", "127.0.1.2", 2);
  g.link->JoinAsG1000Computer("HOST", "127.0.1.1", Mac(1), false);
  PeerHostStatus s;
  s.iosJoined = true;
  s.iosName = "FAKE";
  s.iosAddress = "127.0.1.99";
  s.hostName = "IMPOSTOR";
  s.networkName = "X";
  // No host console exists in this test, so all that the member hears is injected. The sender's
  // address alone separates this status from the one taken at the end.
  hub_.Inject("127.0.1.66", "127.0.1.2", EncodeHostStatus(s));
  Run(1);
  EXPECT_FALSE(g.F().iosJoined);
  EXPECT_EQ(g.F().hostName.str(), "HOST");
  // Were this taken, the member would hold Mac(9) as its host's identity and would later follow
  // the wrong computer to a new address.
  hub_.Inject("127.0.1.66", "127.0.1.2", EncodeJoinAccept(Mac(9)));
  Run(1);
  EXPECT_EQ(g.F().hostIdentity, Mac(1));
  s.hostName = "HOST2";
  hub_.Inject("127.0.1.1", "127.0.1.2", EncodeHostStatus(s));
  Run(1);
  EXPECT_TRUE(g.F().iosJoined);
  EXPECT_EQ(g.F().hostName.str(), "HOST2");
}

// The status pass's part of what one service of `c` took.
std::vector<PeerStatusDatagram> StatusPart(Console& c) {
  std::vector<PeerStatusDatagram> out;
  // Handling is not a mere look: a power command from a joined peer is carried out on c.power
  // right here, so each datagram must be handled once.
  for (const PeerDatagram& d : c.link->TakeStatusDatagrams()) out.push_back(HandlePeerStatusDatagram(*c.link, d, c.power));
  return out;
}

TEST_F(PeerLinkTest, PowerCommandOnlyFromAJoinedPeer) {
  auto [h, g] = HostAndG1000();
  // Polls the receiver alone and returns its last result, or an empty one if the poll set nothing
  // aside. The sender may be an address without a console.
  auto deliverTo = [&](Console& c, const std::string& from, uint8_t command) {
    hub_.Inject(from, c.Address(), EncodePowerCommand(command));
    clock_.Advance(100);
    c.link->PollPeerLink();
    const std::vector<PeerStatusDatagram> got = StatusPart(c);
    return got.empty() ? PeerStatusDatagram{} : got.back();
  };
  deliverTo(h, "127.0.1.66", kPeerShutDown);
  deliverTo(g, "127.0.1.66", kPeerRestart);
  EXPECT_TRUE(h.power.Calls().empty());
  EXPECT_TRUE(g.power.Calls().empty());

  // Commands work in both directions: the host obeys its joined G1000 computer, and further down
  // the member obeys its host.
  deliverTo(h, "127.0.1.2", kPeerShutDown);
  EXPECT_EQ(h.power.Calls().size(), 1u);
  // The fake now refuses. The call is still recorded, and the failure comes back as text in the
  // result.
  g.power.result = false;
  const PeerStatusDatagram refused = deliverTo(g, "127.0.1.1", kPeerRestart);
  EXPECT_EQ(g.power.Calls().size(), 1u);
  EXPECT_EQ(refused.powerFailure.value_or(""), " Restart.Failed");
  // The host itself sends this one, but 7 is no command the console carries out, so the number of
  // calls stays at 1.
  deliverTo(g, "127.0.1.1", 7);
  EXPECT_EQ(g.power.Calls().size(), 1u);

  // Flight times: taken by a member, not by the host.
  PeerFlightTimes t{10, 20, 5, 1};
  hub_.Inject("127.0.1.1", "127.0.1.2", EncodeFlightTime(t));
  clock_.Advance(100);
  g.link->PollPeerLink();
  const std::vector<PeerStatusDatagram> got = StatusPart(g);
  ASSERT_EQ(got.size(), 1u);
  ASSERT_TRUE(got[0].flightTimes.has_value());
  EXPECT_EQ(got[0].flightTimes->totalFlightTime, 20);
  hub_.Inject("127.0.1.2", "127.0.1.1", EncodeFlightTime(t));
  clock_.Advance(100);
  h.link->PollPeerLink();
  // The poll sets nothing aside for a host, so there is not even an empty result to hand on.
  EXPECT_TRUE(StatusPart(h).empty()) << "a host takes no flight times";
}

// A burst of a stranger's junk in front of the host's own datagrams: one
// service takes them all, and each of the host's is handled as it would be
// alone (its status keeps the member, its flight times and power command
// reach the status pass with their sender).
TEST_F(PeerLinkTest, OneServiceTakesEveryWaitingDatagramAndHandlesEach) {
  auto [h, g] = HostAndG1000();
  ASSERT_TRUE(h.F().g1000Joined);
  size_t seen = 0;
  // The observer sees each datagram the poll reads, junk included, so its count shows whether any
  // was left waiting.
  g.link->AddDatagramObserver([&](const PeerBuffer&, const std::string&) { ++seen; });

  const std::vector<uint8_t> junk{0x07, 0xEE, 0xEE};
  for (int i = 0; i < 300; ++i) hub_.Inject("127.0.1.66", "127.0.1.2", junk);
  PeerHostStatus s;
  s.hostName = "HOST";
  s.networkName = "N";
  hub_.Inject("127.0.1.1", "127.0.1.2", EncodeHostStatus(s));
  hub_.Inject("127.0.1.1", "127.0.1.2", EncodeFlightTime(PeerFlightTimes{10, 20, 5, 1}));
  hub_.Inject("127.0.1.66", "127.0.1.2", EncodePowerCommand(kPeerShutDown));
  hub_.Inject("127.0.1.1", "127.0.1.2", EncodePowerCommand(kPeerRestart));
  for (int i = 0; i < 300; ++i) hub_.Inject("127.0.1.66", "127.0.1.2", junk);
  hub_.Inject("127.0.1.1", "127.0.1.2", EncodeFlightTime(PeerFlightTimes{11, 21, 6, 2}));
  // With the 100 ms of the next pass this would make 3050 ms, over the limit. The member stays
  // connected only if the host's status, queued behind 300 junk datagrams, is read before the
  // time-out is judged.
  g.F().hostSilence = 2950;  // one more silent pass drops the host

  clock_.Advance(100);
  g.link->PollPeerLink();
  // 300 junk, then a status, a flight time and two power commands, then 300 junk and a last flight
  // time: 605.
  EXPECT_EQ(seen, 605u);
  EXPECT_TRUE(g.F().connected) << "the host's status was taken behind the junk";
  EXPECT_LE(g.F().hostSilence, 100);
  const std::vector<PeerDatagram> taken = g.link->TakeStatusDatagrams();
  // Two flight times and two power commands. The host's status was used up in the poll, while the
  // stranger's power command does get this far with its sender and is refused when handled.
  ASSERT_EQ(taken.size(), 4u);
  EXPECT_EQ(taken[0].sender, "127.0.1.1");
  EXPECT_EQ(taken[1].sender, "127.0.1.66");
  EXPECT_EQ(taken[2].sender, "127.0.1.1");
  std::vector<double> works;
  for (const PeerDatagram& d : taken) {
    const PeerStatusDatagram part = HandlePeerStatusDatagram(*g.link, d, g.power);
    if (part.flightTimes) works.push_back(part.flightTimes->workTime);
  }
  EXPECT_EQ(works, (std::vector<double>{10, 11})) << "no flight time lost to a later one";
  EXPECT_EQ(g.power.Calls(), (std::vector<std::string>{"Restart"})) << "the host's command, not the stranger's";
  EXPECT_TRUE(g.link->TakeStatusDatagrams().empty()) << "handed out once";

  // A join behind junk is answered in the same service.
  for (int i = 0; i < 300; ++i) hub_.Inject("127.0.1.66", "127.0.1.1", junk);
  hub_.Inject("127.0.1.3", "127.0.1.1", EncodeJoin(kPeerJoinIos, "IOS"));
  for (int i = 0; i < 300; ++i) hub_.Inject("127.0.1.66", "127.0.1.1", junk);
  clock_.Advance(100);
  h.link->PollPeerLink();
  EXPECT_TRUE(h.F().iosJoined);
  EXPECT_EQ(hub_.Count(kPeerJoinAccept, "127.0.1.1", "127.0.1.3"), 1u);
}

// A clock that moves 1 ms each time it is read.
class TickingClock final : public Clock {
 public:
  // Both readings advance the same now_, so time cannot stand still for code that uses just one of
  // them.
  uint32_t TickCount() override { return static_cast<uint32_t>(ProcessMs()); }
  double ProcessMs() override { return now_ += 1; }
  void SleepMs(uint32_t ms) override { now_ += ms; }

 private:
  double now_ = 0;
};

TEST_F(PeerLinkTest, ServiceStopsAtItsBudgetAndWhatIsLeftWaitsForTheNext) {
  TickingClock ticking;
  // Built on the ticking clock and kept out of consoles_, so Run and the fixture's clock have no
  // part in this test.
  Console c(hub_, ticking, "C", "127.0.1.2", 2);
  std::vector<uint8_t> order;
  c.link->AddDatagramObserver([&](const PeerBuffer& b, const std::string&) { order.push_back(b[1]); });
  // The second byte carries the datagram's number, which the observer above collects to show the
  // order of reading.
  for (uint8_t i = 0; i < 40; ++i) hub_.Inject("127.0.1.66", "127.0.1.2", {0x07, i});
  c.link->PollPeerLink();
  EXPECT_GT(order.size(), 0u);
  // If the clock is read at least once for each datagram, each costs 1 ms or more, so one pass can
  // take no more than the budget in milliseconds, plus one that was begun as it ran out.
  EXPECT_LE(order.size(), static_cast<size_t>(PeerLink::kServiceBudgetMs) + 1) << "the pass was stretched";
  // 40 passes suffice even if each takes a single datagram; the bound keeps a link that reads
  // nothing from looping for ever.
  for (int pass = 0; pass < 40 && order.size() < 40; ++pass) c.link->PollPeerLink();
  ASSERT_EQ(order.size(), 40u);
  // Matching numbers in all 40 places show that stopping at the budget lost, repeated and
  // reordered nothing.
  for (uint8_t i = 0; i < 40; ++i) EXPECT_EQ(order[i], i);
}

TEST_F(PeerLinkTest, ResetClearsTheNetworkButKeepsAdapterAndSocket) {
  Console& h = Add("HOST", "127.0.1.1", 1);
  h.link->CreatePeerNetwork("N");
  h.link->JoinAsG1000Computer("HOST", "127.0.1.1", Mac(1), false);
  // Given a value other than 0, so that the check for 0 below proves the reset cleared it.
  h.F().simulatorSoftware = 1;
  h.link->ResetPeerLink();
  const PeerLinkFields& f = h.F();
  EXPECT_EQ(f.role, kSingleComputer);
  EXPECT_FALSE(f.connected || f.g1000Joined || f.ownG1000Computer);
  EXPECT_TRUE(f.hostAddress.empty() && f.networkName.empty() && f.hostName.empty());
  EXPECT_EQ(f.simulatorSoftware, 0);
  // Address and socket survive, so the console can go on as a single computer without binding
  // again.
  EXPECT_EQ(f.ownAddress.str(), "127.0.1.1");
  EXPECT_NE(f.socket, 0);
}

TEST_F(PeerLinkTest, SaveConfigurationCopiesTheRoleAndWritesAutoRun) {
  Console& h = Add("HOST", "127.0.1.1", 1);
  // Auto start is switched on first, so that both outcomes show: a host keeps it and AutoRun
  // becomes TRUE, while role 0 sets it back to 0 and writes FALSE.
  h.settings.setAutoStart(1);
  h.link->CreatePeerNetwork("MySim");
  EXPECT_TRUE(SaveConfiguration(h.F(), h.settings, ConsolePaths::At(h.root), h.confirmer));
  EXPECT_EQ(h.settings.networkRole(), kHostComputer);
  EXPECT_EQ(h.settings.networkName(), "MySim");
  EXPECT_EQ(h.settings.hostAddress(), "127.0.1.1");
  EXPECT_EQ(IniText(h.File("Strandel/cfg.ini"), "Prepar3D", "AutoRun"), "TRUE");
  h.link->ResetPeerLink();
  // After the reset the link's network name is empty. Saving role 0 must not copy that over the
  // stored name, which therefore still reads MySim.
  EXPECT_TRUE(SaveConfiguration(h.F(), h.settings, ConsolePaths::At(h.root), h.confirmer));
  EXPECT_EQ(h.settings.networkRole(), kSingleComputer);
  EXPECT_EQ(h.settings.autoStart(), 0);
  EXPECT_EQ(h.settings.networkName(), "MySim") << "role 0 keeps the earlier values";
  EXPECT_EQ(IniText(h.File("Strandel/cfg.ini"), "Prepar3D", "AutoRun"), "FALSE");
}

}  // namespace
}  // namespace skelvar
