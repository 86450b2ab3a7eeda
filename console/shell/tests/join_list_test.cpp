// The join list without its dialog: rows by address, ageing, the host's row.
#include <gtest/gtest.h>

#include "skelvar/join_list.h"
#include "skelvar/testing/fakes.h"

namespace skelvar {
namespace {

using testing::FakeClock;

// Feeds encoded peer messages with a sender address into JoinListModel, moves a fake clock by hand
// and reads the rows after a pass. Which messages count depends on the flag given to the list and
// on the link's role. The same identity is used throughout, so rows can be told apart only by
// their address.
const HardwareAddress kId{1, 2, 3, 4, 5, 6, 0, 0};

PeerBuffer Buf(const PeerBytes& b) { return ToPeerBuffer(b.data(), b.size()); }

TEST(JoinList, HostsOfOneNameAtTwoAddressesAreTwoRowsThatAgeOut) {
  FakeClock clock;
  // The clock does not start at zero, so ages counted from zero would exceed the limit at the
  // first pass.
  clock.Advance(5000);
  PeerLinkFields link;
  JoinListModel list(clock, link, false);
  clock.Advance(50);
  list.Feed(Buf(EncodeHostCall(kPeerHostCallsG1000, "HOST", "SIM", kId)), "127.0.2.1");
  list.Feed(Buf(EncodeHostCall(kPeerHostCallsG1000, "HOST", "SIM", kId)), "127.0.2.2");
  list.Feed(Buf(EncodeHostCall(kPeerHostCallsIos, "HOST", "SIM", kId)), "127.0.2.3");  // not asked for
  // A hello makes no row here, because this link is not a host.
  list.Feed(Buf(EncodeHello("PC")), "127.0.2.4");
  EXPECT_TRUE(list.Pass());
  auto rows = list.Rows();
  ASSERT_EQ(rows.size(), 2u) << "the first pass measures from the list's start, so nothing is dropped at once";
  EXPECT_EQ(rows[0].computerAddress, "127.0.2.1");
  EXPECT_EQ(rows[1].computerAddress, "127.0.2.2");
  EXPECT_EQ(rows[0].simulatorId, "SIM");
  EXPECT_EQ(rows[0].identity, kId);
  // Row 2 keeps calling; row 1 falls silent and goes at 2000 ms.
  for (int t = 0; t < 1900; t += 50) {
    clock.Advance(50);
    // Row 2 is heard at 50 ms and 1050 ms. After 1900 ms row 1 is still under its limit of 2000,
    // so both rows remain.
    if (t % 1000 == 0) list.Feed(Buf(EncodeHostCall(kPeerHostCallsG1000, "HOST", "SIM", kId)), "127.0.2.2");
    list.Pass();
  }
  EXPECT_EQ(list.Rows().size(), 2u);
  // Goes on to 2100 ms: row 1 passes its limit, while row 2 was last heard 1050 ms ago.
  for (int t = 0; t < 200; t += 50) {
    clock.Advance(50);
    list.Pass();
  }
  rows = list.Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].computerAddress, "127.0.2.2");
}

TEST(JoinList, IosJoinListsIosCalls) {
  FakeClock clock;
  PeerLinkFields link;
  JoinListModel list(clock, link, true);
  list.Feed(Buf(EncodeHostCall(kPeerHostCallsG1000, "H", "S", kId)), "127.0.2.1");
  list.Feed(Buf(EncodeHostCall(kPeerHostCallsIos, "H", "S", kId)), "127.0.2.2");
  list.Pass();
  ASSERT_EQ(list.Rows().size(), 1u);
  EXPECT_EQ(list.Rows()[0].computerAddress, "127.0.2.2");
}

TEST(JoinList, HostListsHellosBelowItsOwnRowWhichStays) {
  FakeClock clock;
  PeerLinkFields link;
  // As a host, the list takes hellos and ignores the calls of other hosts.
  link.role = kHostComputer;
  link.networkName = "NET";
  link.hostName = "ME";
  link.hostAddress = "127.0.2.9";
  // A hello from this address gets no row, as that computer is already the link's IOS.
  link.iosAddress = "127.0.2.8";
  JoinListModel list(clock, link, false);
  list.Feed(Buf(EncodeHello("A")), "127.0.2.1");
  list.Feed(Buf(EncodeHello("B")), "127.0.2.2");
  list.Feed(Buf(EncodeHello("MYIOS")), "127.0.2.8");
  list.Feed(Buf(EncodeHostCall(kPeerHostCallsG1000, "H", "S", kId)), "127.0.2.3");
  list.Pass();
  auto rows = list.Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].computerId, "ME");
  EXPECT_EQ(rows[0].simulatorId, "NET");
  EXPECT_EQ(rows[1].computerId, "A");
  EXPECT_EQ(rows[1].simulatorId, "");
  // Both fall silent: both go after 1500 ms, the host's row stays.
  for (int t = 0; t < 1450; t += 50) {
    clock.Advance(50);
    list.Pass();
  }
  EXPECT_EQ(list.Rows().size(), 3u);
  clock.Advance(50);
  list.Pass();
  rows = list.Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].computerId, "ME");
}

}  // namespace
}  // namespace skelvar
