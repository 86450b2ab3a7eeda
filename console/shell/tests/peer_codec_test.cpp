// The peer datagrams byte for byte, and reading them back within the
// 256-byte buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skelvar/peer_messages.h"

namespace skelvar {
namespace {

using Bytes = std::vector<uint8_t>;

// Takes ints so that hex values, counts and characters such as 'G' mix in one list; each is
// narrowed to a byte.
Bytes B(std::initializer_list<int> v) {
  Bytes out;
  for (int x : v) out.push_back(static_cast<uint8_t>(x));
  return out;
}

Bytes Cat(std::vector<Bytes> parts) {
  Bytes out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Adds no terminator: where a text ends in a zero byte on the wire, the expected bytes spell it
// out as B({0}).
Bytes T(const std::string& s) { return Bytes(s.begin(), s.end()); }

const HardwareAddress kId{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0x00, 0x00};

struct Golden {
  const char* name;
  Bytes built;
  Bytes expected;
};

TEST(PeerCodec, GoldenBytesOfEveryType) {
  PeerHostStatus none;
  none.hostName = "HOST";
  none.simulatorSoftware = 1;
  none.g1000SoftwareKind = 0x30;
  none.networkName = "NET";
  // Each status copies the one before and adds a joined computer, so the expected datagrams differ
  // only in the flag bytes and the added name and address.
  PeerHostStatus g1000 = none;
  g1000.g1000Joined = true;
  g1000.g1000Name = "G";
  g1000.g1000Address = "127.0.0.2";
  PeerHostStatus both = g1000;
  both.iosJoined = true;
  both.iosName = "I";
  both.iosAddress = "127.0.0.3";
  // Sent as little-endian doubles: 1.0 is 0x3FF0000000000000, hence six zero bytes, then F0 3F.
  // Four different values make swapped fields fail too.
  PeerFlightTimes times{1.0, 2.0, -0.5, 0.0};

  // The text closing a hello, join or member status has no terminator; host calls, invites and
  // host statuses end each text with a zero. An empty network name is just that zero, which gives
  // the IOS call its B({0, 0}).
  const std::vector<Golden> cases = {
      {"hello", EncodeHello("PC004"), Cat({B({0x00}), T("PC004")})},
      {"calls G1000", EncodeHostCall(kPeerHostCallsG1000, "PC1", "SIM", kId),
       Cat({B({0x01}), T("PC1"), B({0}), T("SIM"), B({0}), B({0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0x00, 0x00})})},
      {"calls IOS", EncodeHostCall(kPeerHostCallsIos, "PC1", "", kId),
       Cat({B({0x02}), T("PC1"), B({0, 0}), B({0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0x00, 0x00})})},
      {"join G1000", EncodeJoin(kPeerJoinG1000, "G"), B({0x04, 'G'})},
      {"join IOS", EncodeJoin(kPeerJoinIos, "IOS"), Cat({B({0x05}), T("IOS")})},
      {"invite", EncodeInvite("H", kId), Cat({B({0x06, 'H', 0}), B({0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0, 0})})},
      {"member status", EncodeMemberStatus(2, 0x20, "G1"), B({0x08, 2, 0x20, 'G', '1'})},
      {"host status (0,0)", EncodeHostStatus(none),
       Cat({B({0x08, 0x01, 0, 0}), T("HOST"), B({0, 1, 0x30}), T("NET"), B({0})})},
      {"host status (1,0)", EncodeHostStatus(g1000),
       Cat({B({0x08, 0x01, 1, 0}), T("G"), B({0}), T("127.0.0.2"), B({0}), T("HOST"), B({0, 1, 0x30}), T("NET"),
            B({0})})},
      {"host status (1,1)", EncodeHostStatus(both),
       Cat({B({0x08, 0x01, 1, 1}), T("G"), B({0}), T("127.0.0.2"), B({0}), T("I"), B({0}), T("127.0.0.3"), B({0}),
            T("HOST"), B({0, 1, 0x30}), T("NET"), B({0})})},
      {"flight time", EncodeFlightTime(times),
       B({0x09, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0xE0, 0xBF, 0, 0, 0, 0, 0,
          0, 0, 0})},
      {"join accept", EncodeJoinAccept(kId), B({0x0B, 0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0, 0})},
      {"power off", EncodePowerCommand(kPeerShutDown), B({0x0C, 1})},
      {"restart", EncodePowerCommand(kPeerRestart), B({0x0C, 2})},
      {"stop", EncodeStopSimulation(), B({0x0D})},
  };
  for (const auto& c : cases) EXPECT_EQ(c.built, c.expected) << c.name;
}

TEST(PeerCodec, HostStatusWithLongNamesFitsAndReadsBack) {
  PeerHostStatus s;
  // With both computers joined, every optional field is sent. Four leading bytes, 2 software
  // bytes, 6 terminators and two 15-character addresses take 42 bytes, leaving 214 of 256 for the
  // four names: about 53 each instead of 255.
  s.g1000Joined = s.iosJoined = true;
  s.g1000Name = std::string(255, 'g');
  s.iosName = std::string(255, 'i');
  s.hostName = std::string(255, 'h');
  s.networkName = std::string(255, 'n');
  s.g1000Address = "127.100.100.100";
  s.iosAddress = "127.100.100.101";
  s.simulatorSoftware = 2;
  s.g1000SoftwareKind = 0x10;
  const Bytes out = EncodeHostStatus(s);
  ASSERT_LE(out.size(), kPeerDatagramMax);
  // This is the network name's terminator; trimming the finished datagram to size would lose it.
  EXPECT_EQ(out.back(), 0);
  const auto back = ParseHostStatus(ToPeerBuffer(out.data(), out.size()));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->g1000Address, s.g1000Address);
  EXPECT_EQ(back->iosAddress, s.iosAddress);
  EXPECT_EQ(back->simulatorSoftware, 2);
  EXPECT_EQ(back->g1000SoftwareKind, 0x10);
  // One cap for every name: all four cut to the same length, not one starved.
  EXPECT_EQ(back->g1000Name.size(), back->networkName.size());
  EXPECT_EQ(back->hostName.size(), back->iosName.size());
  EXPECT_GT(back->networkName.size(), 40u);

  // UTF-8 names are never cut inside a character.
  PeerHostStatus u;
  u.hostName = u.networkName = std::string(200, 'x');
  for (int i = 0; i < 40; ++i) u.networkName += "\xC3\xA9";
  const Bytes uo = EncodeHostStatus(u);
  ASSERT_LE(uo.size(), kPeerDatagramMax);
  const auto ub = ParseHostStatus(ToPeerBuffer(uo.data(), uo.size()));
  ASSERT_TRUE(ub.has_value());
  const std::string& net = ub->networkName;
  ASSERT_FALSE(net.empty());
  EXPECT_NE(static_cast<unsigned char>(net.back()), 0xC3);
}

TEST(PeerCodec, ShortAndUnterminatedDatagramsReadWithinTheBuffer) {
  // A 256-byte host call whose identity and texts run to the end.
  Bytes full(256, 'a');
  full[0] = kPeerHostCallsG1000;
  PeerBuffer b = ToPeerBuffer(full.data(), full.size());
  PeerHostCall call = ParseHostCall(b);
  // 256 bytes less the type byte. With no zero to end it, the name takes the rest of the buffer
  // and leaves nothing for the network name or identity.
  EXPECT_EQ(call.hostName.size(), 255u);
  EXPECT_EQ(call.networkName, "");
  EXPECT_EQ(call.identity, HardwareAddress{});

  // The host form: a 256-byte run without any zero byte.
  Bytes status(256, 'z');
  status[0] = kPeerStatus;
  status[1] = 1;
  // With both joined flags zero, no address is read that could get the status dropped. The host
  // name starts at byte 4: 256 - 4 = 252.
  status[2] = 0;
  status[3] = 0;
  const auto s = ParseHostStatus(ToPeerBuffer(status.data(), status.size()));
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->hostName.size(), 252u);
  EXPECT_EQ(s->networkName, "");

  // Truncated datagrams of each kind: the missing bytes read as zero.
  const Bytes shortCall = B({0x01, 'H'});
  call = ParseHostCall(ToPeerBuffer(shortCall.data(), shortCall.size()));
  EXPECT_EQ(call.hostName, "H");
  EXPECT_EQ(call.identity, HardwareAddress{});
  // Holds the type and seven bytes of the first double, whose F0 makes it nonzero. The check is
  // therefore on a later time, which is missing entirely.
  const Bytes shortTime = B({0x09, 0, 0, 0, 0, 0, 0, 0xF0});
  EXPECT_EQ(ParseFlightTime(ToPeerBuffer(shortTime.data(), shortTime.size())).totalFlightTime, 0.0);
  const Bytes shortAccept = B({0x0B, 7});
  EXPECT_EQ(ParseJoinAccept(ToPeerBuffer(shortAccept.data(), shortAccept.size()))[0], 7);
  // Length 1 passes on the type byte alone, so the 7 is left out and the name is empty.
  EXPECT_EQ(ParseMemberStatus(ToPeerBuffer(shortAccept.data(), 1)).name, "");

  // More than 256 bytes are cut to the buffer.
  Bytes longer(300, 'q');
  EXPECT_EQ(ParseName(ToPeerBuffer(longer.data(), longer.size())).size(), 255u);
}

TEST(PeerCodec, AHostStatusWithABadAddressIsDropped) {
  struct Case {
    const char* address;
    bool kept;
  };
  // Four parts of at most 255 are needed. "0127.0.0.1" fails although its first part equals 127,
  // as that part has four digits.
  const Case cases[] = {{"127.0.0.1", true},   {"255.255.255.255", true}, {"", false},
                        {"127.0.0", false},    {"127.0.0.1.5", false},    {"127.0.0.256", false},
                        {"127.0.0.x", false},  {"0127.0.0.1", false},     {"1..2.3", false},
                        {"127.000.000.0001", false}};
  for (const auto& c : cases) {
    // Only the G1000 flag is set and the other fields are well formed, so the address alone
    // decides whether the status is kept.
    Bytes d = Cat({B({0x08, 1, 1, 0}), T("G"), B({0}), T(c.address), B({0}), T("H"), B({0, 0, 0}), T("N"), B({0})});
    EXPECT_EQ(ParseHostStatus(ToPeerBuffer(d.data(), d.size())).has_value(), c.kept) << c.address;
  }
}

TEST(PeerCodec, SendersTextsAreCutToFit) {
  const std::string big(400, 'b');
  EXPECT_EQ(EncodeHello(big).size(), 256u);
  EXPECT_EQ(EncodeMemberStatus(2, 0, big).size(), 256u);
  EXPECT_EQ(EncodeInvite(big, kId).size(), 256u);
  // Type, two terminators and the 8-byte identity take 11 bytes, so two 400-byte texts must share
  // 245. The identity comes last, and reading it back whole shows that the texts gave way, not the
  // identity.
  const Bytes call = EncodeHostCall(kPeerHostCallsIos, big, big, kId);
  EXPECT_EQ(call.size(), 256u);
  const PeerHostCall back = ParseHostCall(ToPeerBuffer(call.data(), call.size()));
  EXPECT_EQ(back.identity, kId);
}

}  // namespace
}  // namespace skelvar
