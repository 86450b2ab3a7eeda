/*
 * Checks a ring buffer that cuts length-prefixed packets out of a byte stream, and the functions
 * that build and decode those packets. A built packet is a 5-byte marker, a 2-byte length that
 * counts the whole packet, five 32-bit words and the payload. Bytes enter through Write,
 * WritePartial or FreeSpans followed by Commit, and leave through Read, Skip or ExtractPacket.
 * ExtractPacket takes one step per call, such as dropping garbage, rejecting a length or handing
 * out a packet, so one packet may need several calls. SetPositionForTest chooses where an empty
 * ring's next write lands, which lets a test put the wrap inside a chosen field.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cycle_buffer.h"
#include "net_helpers.h"
#include "packet.h"

namespace {

using kovra::CCycleBuffer;
using kovra::ExtractResult;

using nettest::kMarker;
using nettest::RawFrame;  // marker, the given length field, then `body` bytes

// The words count up from code, so Packet(7) carries 0, 7, 8, 9, 10 and two swapped words would
// show in a byte comparison. EXPECT is used because the ASSERT macros return without a value,
// which does not compile in a function that returns a vector.
std::vector<uint8_t> Packet(uint32_t code, const std::string& payload = "") {
  std::vector<uint8_t> out;
  kovra::PacketWords w{0, code, code + 1, code + 2, code + 3};
  EXPECT_TRUE(kovra::BuildPacket(kMarker, 5, w, payload.data(), static_cast<uint32_t>(payload.size()), out));
  return out;
}

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

struct Step {
  ExtractResult result;
  std::vector<uint8_t> packet;  // expected output for PacketOut
};

struct ExtractCase {
  const char* name;
  std::vector<std::vector<uint8_t>> chunks;  // written before the extraction i-th... all at once
  uint32_t maximum;
  std::vector<ExtractResult> results;
  std::vector<std::vector<uint8_t>> packets;  // in order, for each PacketOut
};

// n must not exceed v.size(), or the end iterator passes the vector's end.
std::vector<uint8_t> Head(const std::vector<uint8_t>& v, size_t n) { return {v.begin(), v.begin() + static_cast<std::ptrdiff_t>(n)}; }

std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> v;
  for (auto& p : parts) v.insert(v.end(), p.begin(), p.end());
  return v;
}

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ExtractCase. A failing case is then shown by its name instead of a dump of its bytes.
void PrintTo(const ExtractCase& c, std::ostream* os) { *os << c.name; }

class ExtractTable : public ::testing::TestWithParam<ExtractCase> {};

// The chunks are all in the ring before the first extraction, so the results describe successive
// calls on the same content with nothing arriving in between. Several NeedMore in a row therefore
// prove that waiting consumes nothing.
TEST_P(ExtractTable, ResultsAndPackets) {
  const ExtractCase& c = GetParam();
  CCycleBuffer ring(4096);
  for (auto& ch : c.chunks) ASSERT_TRUE(ring.Write(ch.data(), static_cast<uint32_t>(ch.size())));
  // ExtractPacket is not told how large out is, so the buffer must hold the largest packet that
  // both the maximum and the ring's content allow.
  std::vector<uint8_t> out(8192);
  size_t nextPacket = 0;
  for (size_t i = 0; i < c.results.size(); ++i) {
    // A start value no case expects: a result other than PacketOut has to overwrite it with 0, and
    // PacketOut with the packet's size.
    uint32_t len = 999;
    ExtractResult r = ring.ExtractPacket(kMarker, 5, out.data(), &len, c.maximum);
    ASSERT_EQ(r, c.results[i]) << c.name << " step " << i;
    if (r == kovra::PacketOut) {
      ASSERT_LT(nextPacket, c.packets.size());
      const auto& want = c.packets[nextPacket++];
      ASSERT_EQ(len, want.size());
      EXPECT_EQ(0, std::memcmp(out.data(), want.data(), len)) << c.name;
    } else {
      EXPECT_EQ(len, 0u) << c.name << " step " << i;
    }
  }
  // Catches a case that lists more packets than its results hand out.
  EXPECT_EQ(nextPacket, c.packets.size());
}

// The name becomes part of the test's name, so it must be unique here and hold only letters,
// digits and underscores. RawFrame(n, n - 7) is a complete frame, since marker and length take 7
// bytes: RawFrame(40, 33) is exactly 40 long, while RawFrame(100, 50) holds 57 of its 100 bytes
// and waits. After BadLength only the marker is gone, so the two length bytes and the body become
// garbage, which costs one Resync before the next packet.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtractTable,
    ::testing::Values(
        ExtractCase{"empty", {}, 8192, {kovra::Empty}, {}},
        ExtractCase{"keep_alive", {Packet(0)}, 8192, {kovra::PacketOut, kovra::Empty}, {Packet(0)}},
        ExtractCase{"garbage_before_marker",
                    {Cat({Bytes("xyz123"), Packet(7, "abc")})},
                    8192,
                    {kovra::Resync, kovra::PacketOut, kovra::Empty},
                    {Packet(7, "abc")}},
        ExtractCase{"no_marker_dropped", {Bytes("garbage bytes here")}, 8192, {kovra::Resync, kovra::Empty}, {}},
        ExtractCase{"packet_then_partial",
                    {Cat({Packet(1, "p"), Head(Packet(2, "qq"), 12)})},
                    8192,
                    {kovra::PacketOut, kovra::NeedMore, kovra::NeedMore},
                    {Packet(1, "p")}},
        ExtractCase{"length_7_skips_marker",
                    {Cat({RawFrame(7, 0), Packet(3)})},
                    8192,
                    {kovra::BadLength, kovra::Resync, kovra::PacketOut},
                    {Packet(3)}},
        ExtractCase{"length_above_maximum_skips_marker",
                    {Cat({RawFrame(9000, 30), Packet(4)})},
                    8192,
                    {kovra::BadLength, kovra::Resync, kovra::PacketOut, kovra::Empty},
                    {Packet(4)}},
        ExtractCase{"length_equal_maximum_accepted", {RawFrame(40, 33)}, 40, {kovra::PacketOut}, {RawFrame(40, 33)}},
        ExtractCase{"short_packet_extracted", {RawFrame(12, 5)}, 8192, {kovra::PacketOut, kovra::Empty},
                    {RawFrame(12, 5)}},
        ExtractCase{"incomplete_waits", {RawFrame(100, 50)}, 8192, {kovra::NeedMore, kovra::NeedMore}, {}},
        ExtractCase{"marker_only_need_more", {Bytes("KOVRA")}, 8192, {kovra::NeedMore}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each call spoils one argument and leaves the others valid. Unlike the other results without a
// packet, BadArguments leaves len alone, so 77 survives, and the packet stays unread.
TEST(CycleBuffer, BadArgumentsChangeNothing) {
  CCycleBuffer ring(256);
  auto p = Packet(1);
  ring.Write(p.data(), static_cast<uint32_t>(p.size()));
  std::vector<uint8_t> out(256);
  uint32_t len = 77;
  EXPECT_EQ(ring.ExtractPacket(nullptr, 5, out.data(), &len, 8192), kovra::BadArguments);
  EXPECT_EQ(ring.ExtractPacket(kMarker, 0, out.data(), &len, 8192), kovra::BadArguments);
  EXPECT_EQ(ring.ExtractPacket(kMarker, 5, nullptr, &len, 8192), kovra::BadArguments);
  EXPECT_EQ(ring.ExtractPacket(kMarker, 5, out.data(), nullptr, 8192), kovra::BadArguments);
  EXPECT_EQ(ring.ExtractPacket(kMarker, 5, out.data(), &len, 1), kovra::BadArguments);
  EXPECT_EQ(len, 77u);
  EXPECT_EQ(ring.Unread(), p.size());
}

// Garbage can end in the first bytes of a marker. Resync must keep that tail: dropping all 8 bytes
// would lose "KOV", and the "RA" that arrives later could no longer be recognised.
TEST(CycleBuffer, MarkerSplitAcrossChunks) {
  CCycleBuffer ring(1024);
  auto p = Packet(9, "payload");
  auto first = Cat({Bytes("junk"), std::vector<uint8_t>(p.begin(), p.begin() + 3)});  // "junkKOV"
  first.insert(first.begin(), 'z');                                                  // 8 bytes
  ring.Write(first.data(), static_cast<uint32_t>(first.size()));
  std::vector<uint8_t> out(1024);
  uint32_t len = 0;
  EXPECT_EQ(ring.ExtractPacket(kMarker, 5, out.data(), &len, 8192), kovra::Resync);  // keeps "KOV"
  EXPECT_EQ(ring.Unread(), 3u);
  EXPECT_EQ(ring.ExtractPacket(kMarker, 5, out.data(), &len, 8192), kovra::NeedMore);
  ring.Write(p.data() + 3, static_cast<uint32_t>(p.size() - 3));
  EXPECT_EQ(ring.ExtractPacket(kMarker, 5, out.data(), &len, 8192), kovra::PacketOut);
  ASSERT_EQ(len, p.size());
  EXPECT_EQ(0, std::memcmp(out.data(), p.data(), len));
}

TEST(CycleBuffer, PacketEndingAtAndWrappingTheStorageEnd) {
  auto p = Packet(0x123456, std::string(40, 'w'));
  // The packet is 67 bytes. A room of 67 ends it on the last storage byte, 10 splits the words, 1
  // leaves only the 'K' before the end, and 6 splits the length field, with its high byte at index
  // 511 and its low byte at 0.
  for (uint32_t tailRoom : {static_cast<uint32_t>(p.size()), 10u, 1u, 6u}) {
    CCycleBuffer ring(512);
    ring.SetPositionForTest(512 - tailRoom);
    ASSERT_TRUE(ring.Write(p.data(), static_cast<uint32_t>(p.size())));
    std::vector<uint8_t> out(512);
    uint32_t len = 0;
    ASSERT_EQ(ring.ExtractPacket(kMarker, 5, out.data(), &len, 8192), kovra::PacketOut) << tailRoom;
    ASSERT_EQ(len, p.size());
    EXPECT_EQ(0, std::memcmp(out.data(), p.data(), len)) << tailRoom;
    EXPECT_EQ(ring.Unread(), 0u);
  }
}

TEST(CycleBuffer, GarbageWrappingBeforeMarker) {
  CCycleBuffer ring(64);
  // The garbage fills 60 to 63 and then 0 to 2, so the marker is found at index 3, below the read
  // index. The distance to drop is 7, which a plain subtraction of the two indices would not give.
  ring.SetPositionForTest(60);
  auto data = Cat({Bytes("abcdefg"), Packet(5)});
  ASSERT_TRUE(ring.Write(data.data(), static_cast<uint32_t>(data.size())));
  std::vector<uint8_t> out(64);
  uint32_t len = 0;
  EXPECT_EQ(ring.ExtractPacket(kMarker, 5, out.data(), &len, 8192), kovra::Resync);
  EXPECT_EQ(ring.ExtractPacket(kMarker, 5, out.data(), &len, 8192), kovra::PacketOut);
  EXPECT_EQ(len, 27u);
}

// One byte of storage stays unused, so a ring of 8192000 holds 8191999. Write is all or nothing
// and returns false when the bytes do not fit, while WritePartial returns how many it took. A
// write of zero bytes succeeds even on a full ring.
TEST(CycleBuffer, FullRingRefusesOneMoreByte) {
  CCycleBuffer ring;  // 8192000 bytes
  ASSERT_EQ(ring.Size(), 8192000u);
  std::vector<uint8_t> big(8191999, 0x5A);
  EXPECT_TRUE(ring.Write(big.data(), static_cast<uint32_t>(big.size())));
  EXPECT_EQ(ring.Unread(), 8191999u);
  uint8_t one = 1;
  EXPECT_FALSE(ring.Write(&one, 1));
  EXPECT_EQ(ring.Unread(), 8191999u);
  EXPECT_EQ(ring.WritePartial(&one, 1), 0u);
  EXPECT_TRUE(ring.Write(&one, 0));
}

TEST(CycleBuffer, WritePartialAndReadWrap) {
  CCycleBuffer ring(16);
  std::string s = "0123456789abcdefXYZ";
  // Only "0123456789abcde" is stored: 15 of the 19 bytes, one less than the size.
  EXPECT_EQ(ring.WritePartial(s.data(), static_cast<uint32_t>(s.size())), 15u);
  char out[32] = {};
  EXPECT_EQ(ring.Read(out, 10), 10u);
  EXPECT_EQ(std::string(out, 10), "0123456789");
  // Five bytes are left at 10 to 14, so 'W' goes to index 15 and "XYZ" to 0 to 2. The next Read
  // has to join both parts.
  EXPECT_TRUE(ring.Write("WXYZ", 4));  // wraps
  EXPECT_EQ(ring.Read(out, 32), 9u);
  EXPECT_EQ(std::string(out, 9), "abcdeWXYZ");
  EXPECT_EQ(ring.Read(out, 32), 0u);
  EXPECT_EQ(ring.Read(nullptr, 3), 0u);
  EXPECT_EQ(ring.WritePartial(nullptr, 3), 0u);
}

TEST(CycleBuffer, BytesStoredAndSentInPlaceAcrossTheStorageEnd) {
  CCycleBuffer ring(16);
  ring.SetPositionForTest(13);
  // Free space in place: three bytes up to the end, the rest from the start.
  uint8_t* free[2];
  uint32_t freeLen[2];
  // The order is FreeSpans, fill the spans, Commit. FreeSpans only hands out pointers and lengths,
  // and the bytes become readable when Commit advances the write position.
  ASSERT_EQ(ring.FreeSpans(free, freeLen, 8), 8u);
  EXPECT_EQ(freeLen[0], 3u);
  EXPECT_EQ(freeLen[1], 5u);
  std::memcpy(free[0], "abc", 3);
  std::memcpy(free[1], "defgh", 5);
  EXPECT_EQ(ring.Unread(), 0u);  // nothing is unread before the commit
  EXPECT_EQ(ring.Commit(8), 8u);
  const uint8_t* unread[2];
  uint32_t unreadLen[2];
  ASSERT_EQ(ring.UnreadSpans(unread, unreadLen, 100), 8u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(unread[0]), unreadLen[0]), "abc");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(unread[1]), unreadLen[1]), "defgh");
  // A limit that fits in the first span leaves the second with length 0, so a caller can handle
  // both spans without a special case.
  ASSERT_EQ(ring.UnreadSpans(unread, unreadLen, 2), 2u);  // limited
  EXPECT_EQ(unreadLen[1], 0u);
  EXPECT_EQ(ring.Skip(4), 4u);
  char out[16] = {};
  EXPECT_EQ(ring.Read(out, 16), 4u);
  EXPECT_EQ(std::string(out, 4), "efgh");
  // Never more than the free space (size - 1 - unread), also when committing.
  ring.Write("0123456789", 10);
  // The Read above emptied the ring, so 10 of its 15 usable bytes are now taken and 5 are free.
  // Commit cuts 9 down to 5, as accepting more would run over unread bytes.
  EXPECT_EQ(ring.FreeSpans(free, freeLen, 100), 5u);
  EXPECT_EQ(ring.Commit(9), 5u);
  EXPECT_EQ(ring.Unread(), 15u);
  EXPECT_EQ(ring.FreeSpans(free, freeLen, 100), 0u);
}

TEST(CycleBuffer, ADrainedRingStartsAgainAtTheBeginning) {
  // So that a ring drained as fast as it fills keeps to its first bytes
  // instead of walking through all of its storage.
  CCycleBuffer ring(64);
  char out[64];
  ring.Write("0123456789", 10);
  EXPECT_EQ(ring.Read(out, 4), 4u);
  EXPECT_EQ(ring.ReadIndex(), 4u);  // not drained: stays
  EXPECT_EQ(ring.Read(out, 64), 6u);
  EXPECT_EQ(ring.ReadIndex(), 0u);
  ring.Write("abcde", 5);
  EXPECT_EQ(ring.Skip(5), 5u);
  EXPECT_EQ(ring.ReadIndex(), 0u);
  auto p = Packet(9);
  // The 27 bytes take 50 to 63 and 0 to 12. Without the restart the read index would end at 13, so
  // the 0 below comes from the drained ring and not from the wrap.
  ring.SetPositionForTest(50);
  ASSERT_TRUE(ring.Write(p.data(), static_cast<uint32_t>(p.size())));  // wraps
  std::vector<uint8_t> pkt(64);
  uint32_t len = 0;
  ASSERT_EQ(ring.ExtractPacket(kMarker, 5, pkt.data(), &len, 8192), kovra::PacketOut);
  EXPECT_EQ(ring.ReadIndex(), 0u);
  uint8_t* free[2];
  uint32_t freeLen[2];
  EXPECT_EQ(ring.FreeSpans(free, freeLen, 10), 10u);
  EXPECT_EQ(freeLen[1], 0u);  // the free space starts at the beginning again
}

// The first write leaves 'R' at index 8 and 'A' at 9. The second puts "KOV" at 5 to 7, so storage
// reads "KOVRA" although only 8 bytes are valid. A search that looked past the write index would
// report a marker that never arrived.
TEST(CycleBuffer, FindHeaderIgnoresStaleBytesPastTheWriteIndex) {
  CCycleBuffer ring(64);
  // Leave "RA" as stale bytes where the next write lands after "KOV".
  ring.Write("zzzzzzzzRA", 10);
  char sink[16];
  ring.Read(sink, 10);
  ring.SetPositionForTest(0);
  ring.Write("xxxxxKOV", 8);
  EXPECT_EQ(ring.FindHeader(kMarker, 5), -1);
  std::vector<uint8_t> out(64);
  uint32_t len = 0;
  // Five 'x' are dropped and "KOV" is kept as a possible start, hence read index 5 and 3 unread
  // bytes.
  EXPECT_EQ(ring.ExtractPacket(kMarker, 5, out.data(), &len, 8192), kovra::Resync);
  EXPECT_EQ(ring.ReadIndex(), 5u);
  EXPECT_EQ(ring.Unread(), 3u);
}

TEST(Packet, BuildAndDecodeRoundTrip) {
  // Only the size is checked here, because this packet's words are 0, 0, 1, 2, 3. The byte
  // comparison below needs the packet built from all-zero words.
  auto ka = Packet(0);
  ASSERT_EQ(ka.size(), 27u);
  std::vector<uint8_t> want(kMarker, kMarker + 5);
  // The length is big-endian and includes marker and length field: 5 + 2 + 5 * 4 = 27, or 0x1B.
  want.push_back(0x00);
  want.push_back(0x1B);
  want.resize(27, 0);
  kovra::PacketWords zero{};
  std::vector<uint8_t> keepAlive;
  ASSERT_TRUE(kovra::BuildPacket(kMarker, 5, zero, nullptr, 0, keepAlive));
  EXPECT_EQ(keepAlive, want);

  kovra::DecodedPacket d;
  ASSERT_TRUE(kovra::DecodePacket(keepAlive.data(), 27, 5, d));
  EXPECT_EQ(d.words.code, 0u);
  EXPECT_EQ(d.data, nullptr);
  EXPECT_EQ(d.dataLen, 0u);

  std::vector<uint8_t> p;
  // Five different values, so a word decoded into the wrong field is noticed. The first word
  // starts at byte 7 and the second at byte 11, and with "hello" the length field is 27 + 5 = 32.
  kovra::PacketWords w{0x01020304, 0x00601003, 0x01000204, 0xA0B0C0D0, 0xFFFFFFFF};
  ASSERT_TRUE(kovra::BuildPacket(kMarker, 5, w, "hello", 5, p));
  EXPECT_EQ(p[5], 0);
  EXPECT_EQ(p[6], 32);
  EXPECT_EQ(p[7], 0x01);  // big-endian words
  EXPECT_EQ(p[11], 0x00);
  EXPECT_EQ(p[12], 0x60);
  ASSERT_TRUE(kovra::DecodePacket(p.data(), static_cast<uint32_t>(p.size()), 5, d));
  EXPECT_EQ(d.words.reserved, w.reserved);
  EXPECT_EQ(d.words.code, w.code);
  EXPECT_EQ(d.words.value, w.value);
  EXPECT_EQ(d.words.param1, w.param1);
  EXPECT_EQ(d.words.param2, w.param2);
  ASSERT_EQ(d.dataLen, 5u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.data), 5), "hello");
}

// The frames of 8 to 26 bytes carry a length that matches their size, so they are refused for
// being shorter than the 27-byte header alone. The ring may still extract such a frame, as
// short_packet_extracted shows, so a caller must check what DecodePacket returns.
TEST(Packet, ShortPacketsAreNotDecodedAndLongOnesNotBuilt) {
  for (uint32_t len = 8; len <= 26; ++len) {
    auto f = RawFrame(static_cast<uint16_t>(len), len - 7);
    kovra::DecodedPacket d;
    EXPECT_FALSE(kovra::DecodePacket(f.data(), len, 5, d)) << len;
  }
  std::vector<uint8_t> out;
  // The 16-bit length field ends at 65535, which leaves 65508 bytes for the payload. This vector
  // is one byte longer; the second build passes one byte less and fills the field exactly.
  std::vector<uint8_t> payload(65535 - 27 + 1);
  kovra::PacketWords w{};
  EXPECT_FALSE(kovra::BuildPacket(kMarker, 5, w, payload.data(), static_cast<uint32_t>(payload.size()), out));
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(kovra::BuildPacket(kMarker, 5, w, payload.data(), static_cast<uint32_t>(payload.size() - 1), out));
  EXPECT_EQ(out.size(), 65535u);
}

}  // namespace

namespace {

// However much has passed through it, an emptied ring takes the next bytes
// at its start: only as many pages are touched as it has held at once.
TEST(CycleBuffer, EmptiedRingStartsAgainAtTheBeginning) {
  std::vector<uint8_t> packet = {'K', 'O', 'V', 'R', 'A', 0, 27};
  packet.resize(27, 0);
  std::vector<uint8_t> out(256);
  uint32_t n = 0;
  // Three ways to empty a ring, each of which must reset the read index by itself. Read and Skip
  // are asked for more than the 27 bytes present and return what there was.
  const std::function<void(kovra::CCycleBuffer&)> empties[] = {
      [&](kovra::CCycleBuffer& r) { EXPECT_EQ(r.Read(out.data(), 256), 27u); },
      [&](kovra::CCycleBuffer& r) { EXPECT_EQ(r.Skip(100), 27u); },
      [&](kovra::CCycleBuffer& r) { EXPECT_EQ(r.ExtractPacket(kMarker, 5, out.data(), &n, 8192), kovra::PacketOut); },
  };
  for (const auto& empty : empties) {
    kovra::CCycleBuffer ring(256);
    ring.SetPositionForTest(200);
    ASSERT_TRUE(ring.Write(packet.data(), 27));
    empty(ring);
    EXPECT_EQ(ring.Unread(), 0u);
    EXPECT_EQ(ring.ReadIndex(), 0u);
    ASSERT_TRUE(ring.Write(packet.data(), 27));
    EXPECT_EQ(ring.ExtractPacket(kMarker, 5, out.data(), &n, 8192), kovra::PacketOut);
    EXPECT_EQ(n, 27u);
  }
  // Bytes with no marker are dropped the same way.
  kovra::CCycleBuffer ring(256);
  ring.SetPositionForTest(100);
  // The text does not end in the start of a marker, so Resync keeps nothing and the ring is empty.
  ASSERT_TRUE(ring.Write("no marker here", 14));
  EXPECT_EQ(ring.ExtractPacket(kMarker, 5, out.data(), &n, 8192), kovra::Resync);
  EXPECT_EQ(ring.ReadIndex(), 0u);
  // A part read leaves the index where it was.
  ASSERT_TRUE(ring.Write(packet.data(), 27));
  // 17 bytes remain after only 10 were read. Few bytes left is not enough for a move to the
  // beginning; the reader must also be far into the ring.
  EXPECT_EQ(ring.Read(out.data(), 10), 10u);
  EXPECT_EQ(ring.ReadIndex(), 10u);
}

// A reader far into the ring with only the start of a packet left moves
// that start to the beginning; with more left the bytes stay where they are.
TEST(CycleBuffer, FewBytesLeftFarIntoTheRingMoveToTheBeginning) {
  // 4096 is the largest rest that is moved and 4097 the first that stays, with the read index at
  // 71680. The move happens inside Read, so it is visible right after the call.
  for (const uint32_t left : {10u, 4096u, 4097u}) {
    SCOPED_TRACE(left);
    kovra::CCycleBuffer ring(256u << 10);
    std::vector<uint8_t> bytes((70u << 10) + left);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
    ASSERT_TRUE(ring.Write(bytes.data(), static_cast<uint32_t>(bytes.size())));
    std::vector<uint8_t> out(bytes.size());
    ASSERT_EQ(ring.Read(out.data(), 70u << 10), 70u << 10);
    EXPECT_EQ(ring.ReadIndex(), left <= 4096 ? 0u : 70u << 10);
    ASSERT_EQ(ring.Unread(), left);
    // Written after a possible move, this lands behind the remaining bytes only if the write
    // position moved along with them.
    ASSERT_TRUE(ring.Write("tail", 4));
    std::vector<uint8_t> rest(left + 4);
    ASSERT_EQ(ring.Read(rest.data(), left + 4), left + 4);
    EXPECT_TRUE(std::equal(bytes.end() - left, bytes.end(), rest.begin()));
    EXPECT_EQ(std::string(rest.end() - 4, rest.end()), "tail");
  }
}

TEST(CycleBuffer, BadLengthSkipsExactlyTheMarker) {
  // 0, 5 and 7 leave no room for anything after the length field, 8193 is one above the maximum
  // and 65535 is the largest value the field can hold.
  for (uint16_t len : {uint16_t{0}, uint16_t{5}, uint16_t{7}, uint16_t{8193}, uint16_t{65535}}) {
    kovra::CCycleBuffer ring(256);
    // The marker takes 250 to 254 and the length field is split over 255 and 0. Skipping 5 bytes
    // puts the read index at 255 for each length.
    ring.SetPositionForTest(250);  // the skip wraps for some lengths
    std::vector<uint8_t> v = {'K', 'O', 'V', 'R', 'A', static_cast<uint8_t>(len >> 8), static_cast<uint8_t>(len),
                              'K', 'O', 'V', 'R', 'A', 0, 27};
    v.resize(v.size() + 20, 0);
    ASSERT_TRUE(ring.Write(v.data(), static_cast<uint32_t>(v.size())));
    std::vector<uint8_t> out(256);
    uint32_t n = 1;
    ASSERT_EQ(ring.ExtractPacket(kMarker, 5, out.data(), &n, 8192), kovra::BadLength) << len;
    EXPECT_EQ(n, 0u);
    // Only the 5 marker bytes may go. The bad length cannot say where the next packet starts:
    // trusting 65535 would throw away the good packet that begins two bytes later.
    EXPECT_EQ(ring.Unread(), v.size() - 5) << len;
    EXPECT_EQ(ring.ReadIndex(), (250u + 5u) % 256u);
    EXPECT_EQ(ring.ExtractPacket(kMarker, 5, out.data(), &n, 8192), kovra::Resync);
    EXPECT_EQ(ring.ExtractPacket(kMarker, 5, out.data(), &n, 8192), kovra::PacketOut);
    EXPECT_EQ(n, 27u);
  }
}

}  // namespace
