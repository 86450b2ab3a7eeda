// The link channel on its own: the packet ring (wrap, full, empty, bad
// packets), the link client's packets and record reads, and the window
// endpoint with the handshake.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/bytes.h"
#include "platform/clock.h"
#include "platform/named_sync.h"
#include "platform/runtime.h"
#include "vantor/a2a_gps_data.h"
#include "vantor/channel.h"
#include "vantor/endpoint.h"
#include "vantor/link_client.h"
#include <testsupport/cleanup.h>
#include <testsupport/env.h>
#include <testsupport/temp_folder.h>

namespace {

using namespace vantor;

// A private runtime folder and IPC namespace for every test.
class ChannelEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so the template has to be a modifiable
    // string.
    std::string tmpl = ftdtest::TempTemplate("ftd-vchan-XXXXXX");
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    env_.Set("FTD_RUNTIME_DIR", dir_);
    // Counts up across tests in one process, so named objects left by one test are not met by the
    // next.
    static int seq = 0;
    env_.Set("FTD_IPC_NAMESPACE", ftdtest::TestNamespace("vchan", "x" + std::to_string(seq++)));
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the teardown.
    std::filesystem::remove_all(dir_, ec);
  }
  ftdtest::ScopedEnv env_;
  std::string dir_;
};

// A ring in local memory with an in-process lock and no event.
struct LocalRing {
  // The header must be prepared before Init, which refuses the zero size of a freshly cleared
  // buffer. EXPECT is used because ASSERT cannot return from a constructor.
  LocalRing() {
    bytes.assign(kChannelMappingSize, 0);
    PrepareRingHeader(header());
    EXPECT_EQ(ring.Init(header(), kRingDataSize, &lock, nullptr), 0);
  }
  PacketRingHeader* header() { return reinterpret_cast<PacketRingHeader*>(bytes.data()); }
  uint8_t* data() { return bytes.data() + kRingHeaderSize; }
  // Writes the shared header directly, without the lock, to place the ring in a state that would
  // take many packets to reach. The read index is at byte 4 and the write index at byte 8, after
  // the size.
  void SetIndexes(uint32_t r, uint32_t w) {
    plat::StoreLE<uint32_t>(bytes.data() + 4, r);
    plat::StoreLE<uint32_t>(bytes.data() + 8, w);
  }
  uint32_t ReadIndex() { return plat::LoadLE<uint32_t>(bytes.data() + 4); }
  uint32_t WriteIndex() { return plat::LoadLE<uint32_t>(bytes.data() + 8); }
  // The ring works on this buffer in place, so it must not be resized after construction. Being
  // declared before the ring, it is also destroyed after it.
  std::vector<uint8_t> bytes;
  CCriticalSectionLock lock;
  CVantorInCB ring;
};

// Builds the 8-byte head (id, then length) and a payload filled with one value. The declared
// length is independent of the bytes really present, which lets a test make packets whose head
// lies.
std::vector<uint8_t> Packet(uint32_t id, uint32_t declaredLength, size_t payloadBytes, uint8_t fill) {
  std::vector<uint8_t> p(8 + payloadBytes, fill);
  plat::StoreLE<uint32_t>(p.data(), id);
  plat::StoreLE<uint32_t>(p.data() + 4, declaredLength);
  return p;
}

TEST(ChannelNames, AtomAndObjectNames) {
  EXPECT_EQ(AtomName(0x1a2b), "Vantor_{78247865-b2dc-44d5-8201-f30e4f43ae76}_1A2B");
  EXPECT_EQ(ChannelObjectName(AtomName(0x1a2b), kChannelMappingSuffix),
            "Vantor_{78247865-b2dc-44d5-8201-f30e4f43ae76}_1A2B__shared_name");
  // Different ids must give different names, or two clients would share one channel.
  EXPECT_NE(AtomName(100), AtomName(101));
  uint32_t msg = LinkConnectMessage();
  // 0xC000 to 0xFFFF is the range Windows uses for registered window messages. Registering the
  // same string again must return the same number, since both ends look it up separately.
  EXPECT_GE(msg, 0xC000u);
  EXPECT_LE(msg, 0xFFFFu);
  EXPECT_EQ(msg, RegisterLinkMessage("{dfba5f13-3643-4f1f-abd2-a9b1401d5fea}"));
}

TEST(Ring, PacketWrapsAtTheEndOfTheDataArea) {
  LocalRing t;
  // Leaves 10 bytes before the end of the 32000-byte area, so a 20-byte packet splits in half and
  // the write index becomes (31990 + 20) % 32000 = 10.
  t.SetIndexes(31990, 31990);
  auto p = BuildNumberPacket(kLinkSetA2AVariable, 41, 1.5);
  ASSERT_EQ(p.size(), 20u);
  ASSERT_TRUE(t.ring.PutPacket(p.data(), 20));
  EXPECT_EQ(t.WriteIndex(), 10u);
  EXPECT_EQ(std::memcmp(t.data() + 31990, p.data(), 10), 0);
  EXPECT_EQ(std::memcmp(t.data(), p.data() + 10, 10), 0);

  // The length goes in as the capacity of the payload buffer and comes out as the payload size, so
  // it has to be set again before another take.
  uint32_t id = 0, len = 260;
  uint8_t payload[260];
  ASSERT_EQ(t.ring.TakePacket(&id, &len, payload), kTakeOk);
  EXPECT_EQ(id, kLinkSetA2AVariable);
  EXPECT_EQ(len, 12u);
  EXPECT_EQ(plat::LoadLE<uint32_t>(payload), 41u);
  EXPECT_EQ(plat::LoadLE<double>(payload + 4), 1.5);
  EXPECT_EQ(t.ReadIndex(), 10u);
}

TEST(Ring, PacketEndingExactlyAtTheEndLeavesWriteIndexZero) {
  LocalRing t;
  t.SetIndexes(31980, 31980);
  auto p = BuildNumberPacket(kLinkSetGpsNumber, 3, 2.0);
  ASSERT_TRUE(t.ring.PutPacket(p.data(), 20));
  // 31980 + 20 is exactly 32000, which must be stored as 0: an index equal to the size is refused
  // by Init.
  EXPECT_EQ(t.WriteIndex(), 0u);
}

TEST(Ring, FullCases) {
  struct Case {
    uint32_t freeBytes;
    bool stored;
  };
  for (Case c : {Case{19, false}, Case{20, true}}) {
    LocalRing t;
    // used = size - 1 - free, starting the used bytes at read index 100
    uint32_t used = kRingDataSize - 1 - c.freeBytes;
    // With 19 free, 31980 bytes are used and the write index is 32080 % 32000 = 80. With 20 free
    // it is 79, and the stored packet moves it to 99, just behind the read index. One byte stays
    // unused because equal indexes mean an empty ring.
    t.SetIndexes(100, (100 + used) % kRingDataSize);
    ASSERT_EQ(t.ring.Free(), c.freeBytes);
    auto p = BuildNumberPacket(kLinkSetA2AVariable, 1, 1.0);
    EXPECT_EQ(t.ring.PutPacket(p.data(), 20), c.stored) << c.freeBytes;
    EXPECT_EQ(t.ring.Free(), c.stored ? 0u : c.freeBytes);
  }
}

TEST(Ring, HoldsExactly1599NumberPackets) {
  LocalRing t;
  auto p = BuildNumberPacket(kLinkSetA2AVariable, 7, 7.0);
  int n = 0;
  while (t.ring.PutPacket(p.data(), 20)) ++n;
  // 1599 packets of 20 bytes take 31980 of the 31999 usable bytes, and the 19 left over are one
  // too few for another.
  EXPECT_EQ(n, 1599);
}

TEST(Ring, InitRefusesBadHeaders) {
  std::vector<uint8_t> bytes(kChannelMappingSize, 0);
  auto* h = reinterpret_cast<PacketRingHeader*>(bytes.data());
  CCriticalSectionLock lock;
  CVantorInCB ring;
  EXPECT_EQ(ring.Init(nullptr, kRingDataSize, &lock, nullptr), 87);
  struct Case {
    uint32_t size, r, w;
    int rc;
  };
  // A size must be at least 2 and no larger than the data area given to Init, and both indexes
  // must be below it. Size 1 fails because the byte kept free would leave no room at all, while
  // size 2 with both indexes at 1 is the smallest ring accepted.
  for (Case c : {Case{0, 0, 0, 87}, Case{1, 0, 0, 87}, Case{32000, 32000, 0, 87}, Case{32000, 0, 32000, 87},
                 Case{32001, 0, 0, 87}, Case{32000, 31999, 5, 0}, Case{2, 1, 1, 0}}) {
    plat::StoreLE<uint32_t>(bytes.data(), c.size);
    plat::StoreLE<uint32_t>(bytes.data() + 4, c.r);
    plat::StoreLE<uint32_t>(bytes.data() + 8, c.w);
    EXPECT_EQ(ring.Init(h, kRingDataSize, &lock, nullptr), c.rc) << c.size << " " << c.r << " " << c.w;
  }
}

TEST(Ring, NewMappingHeaderIsRewritten) {
  std::vector<uint8_t> bytes(kChannelMappingSize, 0);
  plat::StoreLE<uint32_t>(bytes.data() + 4, 77);  // stale index with a wrong size
  // The zero size marks the header as unusable, so the indexes are cleared along with it and the
  // stale 77 does not survive.
  PrepareRingHeader(reinterpret_cast<PacketRingHeader*>(bytes.data()));
  EXPECT_EQ(plat::LoadLE<uint32_t>(bytes.data()), 32000u);
  EXPECT_EQ(plat::LoadLE<uint32_t>(bytes.data() + 4), 0u);
  EXPECT_EQ(plat::LoadLE<uint32_t>(bytes.data() + 8), 0u);
  // A good header is left alone.
  plat::StoreLE<uint32_t>(bytes.data() + 4, 12);
  // Preparing twice must not lose the read position, since either end may open a channel that is
  // already in use.
  PrepareRingHeader(reinterpret_cast<PacketRingHeader*>(bytes.data()));
  EXPECT_EQ(plat::LoadLE<uint32_t>(bytes.data() + 4), 12u);
}

// An oversize packet is skipped whole: the next packet is read in step, also
// by a reader bound to the ring afresh.
TEST(Ring, OversizePacketIsSkippedWhole) {
  LocalRing t;
  // 261 is one byte more than the 260 the reader offers below, and with its head the packet takes
  // 269 bytes.
  auto big = Packet(kLinkSetGpsString, 261, 261, 0x10);  // payload bytes look like packet ids
  // Plants a real packet id where the payload begins. A reader that skipped just the head would
  // take these bytes for the next packet.
  plat::StoreLE<uint32_t>(big.data() + 8, kLinkKeyEvent);
  ASSERT_TRUE(t.ring.PutPacket(big.data(), static_cast<uint32_t>(big.size())));
  auto good = BuildNumberPacket(kLinkSetA2AVariable, 9, 3.0);
  ASSERT_TRUE(t.ring.PutPacket(good.data(), 20));

  uint32_t id = 0, len = 260;
  uint8_t payload[260];
  EXPECT_EQ(t.ring.TakePacket(&id, &len, payload), kTakeBad);
  EXPECT_EQ(t.ReadIndex(), 8u + 261u);

  // A new reader has no memory of the skipped packet, so it reads in step only if the shared read
  // index was already moved past the payload.
  CVantorInCB restarted;
  ASSERT_EQ(restarted.Init(t.header(), kRingDataSize, &t.lock, nullptr), 0);
  len = 260;
  ASSERT_EQ(restarted.TakePacket(&id, &len, payload), kTakeOk);
  EXPECT_EQ(id, kLinkSetA2AVariable);
  EXPECT_EQ(plat::LoadLE<uint32_t>(payload), 9u);
}

TEST(Ring, PacketsTheReaderCannotTake) {
  struct Case {
    const char* what;
    uint32_t declared;
    size_t present;
    uint32_t capacity;
    bool withBuffer;
    uint32_t readAfter;  // read index after the take
  };
  // A packet that is whole in the ring is skipped by head plus declared length: 8 + 40 = 48 and 8
  // + 12 = 20. The last one declares 200 bytes but has 20, so there is no trustworthy next packet
  // and the read index goes to the write index, 8 + 20 = 28.
  const Case cases[] = {
      {"above capacity", 40, 40, 32, true, 48},
      {"no buffer", 12, 12, 260, false, 20},
      {"runs past the used bytes", 200, 20, 260, true, 28},  // ring emptied
  };
  for (const Case& c : cases) {
    LocalRing t;
    auto p = Packet(kLinkSetA2AVariable, c.declared, c.present, 0x5A);
    ASSERT_TRUE(t.ring.PutPacket(p.data(), static_cast<uint32_t>(p.size()))) << c.what;
    // The id starts at 1 so that the 0 expected afterwards proves the failed take cleared it.
    uint32_t id = 1, len = c.capacity;
    uint8_t payload[260];
    EXPECT_EQ(t.ring.TakePacket(&id, &len, c.withBuffer ? payload : nullptr), kTakeBad) << c.what;
    EXPECT_EQ(id, 0u) << c.what;
    EXPECT_EQ(t.ReadIndex(), c.readAfter) << c.what;
    // The ring goes on working.
    auto good = BuildKeepAlivePacket();
    // A keep-alive is a bare 8-byte head, so taking it also shows that a packet without payload
    // succeeds with length 0.
    ASSERT_TRUE(t.ring.PutPacket(good.data(), 8));
    len = 260;
    EXPECT_EQ(t.ring.TakePacket(&id, &len, payload), kTakeOk) << c.what;
    EXPECT_EQ(id, kLinkKeepAlive);
    EXPECT_EQ(len, 0u);
  }
}

TEST(Ring, IndexesLeftOutOfRangeAreReset) {
  LocalRing t;
  // 40000 lies outside the 32000-byte area. The take must reset both indexes and report nothing,
  // not read from beyond the data.
  t.SetIndexes(40000, 5);
  uint32_t id = 0, len = 260;
  uint8_t payload[260];
  EXPECT_EQ(t.ring.TakePacket(&id, &len, payload), kTakeNothing);
  EXPECT_EQ(t.ReadIndex(), 0u);
  EXPECT_EQ(t.WriteIndex(), 0u);
  t.SetIndexes(3, 99999);
  auto p = BuildKeepAlivePacket();
  EXPECT_TRUE(t.ring.PutPacket(p.data(), 8));
  // 8 and not 3 + 8 = 11: the put reset both indexes before storing, although only the write index
  // was out of range.
  EXPECT_EQ(t.WriteIndex(), 8u);
  EXPECT_EQ(t.ring.TakePacket(&id, &len, payload), kTakeOk);
}

TEST(Ring, MissingArgumentsTakeNothing) {
  LocalRing t;
  uint32_t id = 0, len = 260;
  // Both the id and the length pointer are needed to hand back a packet, so a null one is answered
  // and not written through.
  EXPECT_EQ(t.ring.TakePacket(nullptr, &len, nullptr), kTakeNothing);
  EXPECT_EQ(t.ring.TakePacket(&id, nullptr, nullptr), kTakeNothing);
}

TEST_F(ChannelEnv, EmptyRingWaitsForTheEventAndLeavesItReset) {
  SharedMemory mem;
  auto* h = static_cast<PacketRingHeader*>(mem.Create("ring-test", kChannelMappingSize));
  ASSERT_NE(h, nullptr);
  PrepareRingHeader(h);
  // Equal indexes mean empty wherever they stand, so the test uses 5 to avoid relying on zero.
  plat::StoreLE<uint32_t>(&h->readIndex, 5);
  plat::StoreLE<uint32_t>(&h->writeIndex, 5);
  CMutexLock lock;
  ASSERT_TRUE(lock.Create("ring-test-mutex"));
  CVantorInCB ring;
  ASSERT_EQ(ring.Init(h, kRingDataSize, &lock, "ring-test-event"), 0);
  ASSERT_TRUE(ring.HasEvent());

  plat::NamedEvent ev;
  // A second handle to the ring's own event, found by name, lets the test signal it and look at
  // its state from outside.
  ASSERT_TRUE(ev.Create("ring-test-event", true, false));
  ev.Set();  // a stale signal: the take finds nothing and resets it
  uint32_t id = 0, len = 260;
  uint8_t payload[260];
  EXPECT_EQ(ring.TakePacket(&id, &len, payload, 300), kTakeNothing);
  EXPECT_EQ(ev.Wait(0), plat::WaitResult::Timeout);

  uint32_t start = plat::TickCount();
  // With the stale signal gone, this take has to wait out its 300 ms. The check asks for 250 to
  // allow for coarse timers.
  EXPECT_EQ(ring.TakePacket(&id, &len, payload, 300), kTakeNothing);
  EXPECT_GE(plat::TicksSince(start), 250u);

  // A put signals the event and wakes a waiting reader long before its wait ends.
  std::thread writer([&] {
    // The delay gives the reader time to be waiting already, so the put has to wake it.
    plat::SleepMs(100);
    auto p = BuildNumberPacket(kLinkSetGpsNumber, 7, 8.0);
    ring.PutPacket(p.data(), 20);
  });
  start = plat::TickCount();
  EXPECT_EQ(ring.TakePacket(&id, &len, payload, 60000), kTakeOk);
  // Half of the 60-second wait is a loose bound: it tells a wake-up from a timeout even on a slow
  // machine.
  EXPECT_LT(plat::TicksSince(start), 30000u);
  writer.join();
  EXPECT_EQ(ev.Wait(0), plat::WaitResult::Timeout);  // emptied: reset

  // A stop request ends the wait early.
  std::atomic<bool> abort{true};
  start = plat::TickCount();
  EXPECT_EQ(ring.TakePacket(&id, &len, payload, 60000, &abort), kTakeNothing);
  EXPECT_LT(plat::TicksSince(start), 30000u);
}

// ---- link client --------------------------------------------------------------
class ClientTest : public ChannelEnv {
 protected:
  // The channel's ring as the module sees it.
  struct ModuleSide {
    // Opens the mapping, mutex and event under the names the client derives from the same atom. It
    // does not prepare the header, so it must be built after the client's OpenChannel, or Init
    // would find a zero size and fail.
    explicit ModuleSide(const std::string& atom) {
      header = static_cast<PacketRingHeader*>(
          mem.Create(ChannelObjectName(atom, kChannelMappingSuffix), kChannelMappingSize));
      EXPECT_NE(header, nullptr);
      EXPECT_TRUE(lock.Create(ChannelObjectName(atom, kChannelMutexSuffix)));
      EXPECT_EQ(ring.Init(header, kRingDataSize, &lock, ChannelObjectName(atom, kChannelEventSuffix).c_str()), 0);
    }
    // Does not wait, so an empty ring answers at once. The payload is cut to the length taken and
    // is empty for every result but kTakeOk, which keeps bytes of a failed take out of the checks.
    int Take(uint32_t& id, std::vector<uint8_t>& payload) {
      payload.assign(260, 0);
      uint32_t len = 260;
      int rc = ring.TakePacket(&id, &len, payload.data(), 0);
      payload.resize(rc == kTakeOk ? len : 0);
      return rc;
    }
    SharedMemory mem;
    PacketRingHeader* header = nullptr;
    CMutexLock lock;
    CVantorInCB ring;
  };
};

TEST_F(ClientTest, WithoutChannelSetsAnswerNotConnected) {
  LinkChannelClient c(4242);
  EXPECT_FALSE(c.HasChannel());
  // 2250 means the packet could not be queued. A full ring gives the same result, so callers
  // cannot tell the two apart by it.
  EXPECT_EQ(c.SetA2AData(1, 1.0), 2250);
  EXPECT_EQ(c.SetGPSDataF(1, 1.0), 2250);
  EXPECT_EQ(c.SetGPSDataS(1, "X"), 2250);
  EXPECT_FALSE(c.PutKeepAlive());
}

TEST_F(ClientTest, ArgumentChecks) {
  LinkChannelClient c(4243);
  ASSERT_TRUE(c.OpenChannel());
  // 255 characters is the limit because the text travels with its NUL after a 4-byte index: 4 +
  // 255 + 1 = 260, the payload capacity the readers in these tests use.
  std::string t255(255, 'A'), t256(256, 'A');
  struct Case {
    const char* what;
    int rc;
  };
  const Case cases[] = {
      {"a2a 169", c.SetA2AData(169, 1)},
      {"a2a 168", c.SetA2AData(168, 1)},
      {"gps number 384", c.SetGPSDataF(384, 1)},
      {"gps number 383", c.SetGPSDataF(383, 1)},
      {"gps text 384", c.SetGPSDataS(384, "A")},
      {"gps text null", c.SetGPSDataS(1, nullptr)},
      {"gps text 256 chars", c.SetGPSDataS(1, t256.c_str())},
      {"gps text 255 chars", c.SetGPSDataS(1, t255.c_str())},
      {"gps text empty", c.SetGPSDataS(1, "")},
  };
  // Matched to the cases by position, so the two lists must be changed together. The highest
  // accepted indexes are 168 for A2A and 383 for GPS.
  const int expected[] = {87, 0, 87, 0, 87, 87, 87, 0, 0};
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].rc, expected[i]) << cases[i].what;
  // These checks need no client or channel and must agree with the results of the setters above.
  EXPECT_EQ(CheckA2AIndex(168), 0);
  EXPECT_EQ(CheckGpsIndex(384), 87);
  EXPECT_EQ(CheckGpsText(5, t256.c_str()), 87);
}

TEST_F(ClientTest, PacketsReachTheModuleSideInOrder) {
  LinkChannelClient c(4244);
  ASSERT_TRUE(c.OpenChannel());
  // Built before anything is queued, yet it reads the same ring, so each packet below crosses
  // between two separate mappings of it.
  ModuleSide m(c.AtomName());
  EXPECT_EQ(c.SetA2AData(168, 2.5), 0);
  EXPECT_EQ(c.SetGPSDataF(383, -7.25), 0);
  EXPECT_EQ(c.SetGPSDataS(5, "KSEA"), 0);
  EXPECT_TRUE(c.PutKeepAlive());
  EXPECT_EQ(c.RingFree(), 31999u - 20 - 20 - 17 - 8);  // the text packet: 4 + 13 bytes

  uint32_t id;
  std::vector<uint8_t> p;
  ASSERT_EQ(m.Take(id, p), kTakeOk);
  EXPECT_EQ(id, kLinkSetA2AVariable);
  ASSERT_EQ(p.size(), 12u);
  EXPECT_EQ(plat::LoadLE<uint32_t>(p.data()), 168u);
  EXPECT_EQ(plat::LoadLE<double>(p.data() + 4), 2.5);
  ASSERT_EQ(m.Take(id, p), kTakeOk);
  EXPECT_EQ(id, kLinkSetGpsNumber);
  EXPECT_EQ(plat::LoadLE<uint32_t>(p.data()), 383u);
  EXPECT_EQ(plat::LoadLE<double>(p.data() + 4), -7.25);
  ASSERT_EQ(m.Take(id, p), kTakeOk);
  EXPECT_EQ(id, kLinkSetGpsString);
  ASSERT_EQ(p.size(), 9u);
  EXPECT_EQ(plat::LoadLE<uint32_t>(p.data()), 5u);
  // The terminating NUL is part of the payload, hence 4 + 5 = 9 bytes. The explicit length 5 keeps
  // it in the expected string too.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(p.data() + 4), 5), std::string("KSEA\0", 5));
  ASSERT_EQ(m.Take(id, p), kTakeOk);
  EXPECT_EQ(id, kLinkKeepAlive);
  EXPECT_TRUE(p.empty());
  EXPECT_EQ(m.Take(id, p), kTakeNothing);
}

TEST_F(ClientTest, FullRingIsReportedAndNothingIsQueued) {
  LinkChannelClient c(4245);
  ASSERT_TRUE(c.OpenChannel());
  ModuleSide m(c.AtomName());
  {
    // The indexes are shared with the client, so they are changed under the channel's mutex as a
    // real reader would do.
    LockGuard g(m.lock);
    plat::StoreLE<uint32_t>(&m.header->readIndex, 1000);
    // Gives (1000 + 31980) % 32000 = 980, which leaves 19 bytes free, one fewer than a number
    // packet needs.
    plat::StoreLE<uint32_t>(&m.header->writeIndex, (1000 + 31999 - 19) % 32000);
  }
  EXPECT_EQ(c.RingFree(), 19u);
  EXPECT_EQ(c.SetA2AData(0, 1.0), 2250);
  // Unchanged free space shows that the refused packet was not partly written.
  EXPECT_EQ(c.RingFree(), 19u);
  {
    LockGuard g(m.lock);
    // One byte lower, at 979, exactly 20 bytes are free and the same call succeeds, filling the
    // ring to 0.
    plat::StoreLE<uint32_t>(&m.header->writeIndex, (1000 + 31999 - 20) % 32000);
  }
  EXPECT_EQ(c.SetA2AData(0, 1.0), 0);
  EXPECT_EQ(c.RingFree(), 0u);
}

TEST_F(ClientTest, ReopenedChannelKeepsTheRingAndFixesAForeignSize) {
  LinkChannelClient c(4246);
  ASSERT_TRUE(c.OpenChannel());
  EXPECT_EQ(c.SetA2AData(3, 1.0), 0);
  // Same names: the queued packet stays, even with no reader holding the
  // channel's objects meanwhile.
  ASSERT_TRUE(c.OpenChannel());
  EXPECT_EQ(c.RingFree(), 31999u - 20);
  ModuleSide m(c.AtomName());
  uint32_t id = 0;
  std::vector<uint8_t> p;
  ASSERT_EQ(m.Take(id, p), kTakeOk);
  EXPECT_EQ(id, kLinkSetA2AVariable);
  // Queues a packet again so that the full 31999 free bytes at the end can come only from a header
  // reset, not from a ring that was empty anyway.
  EXPECT_EQ(c.SetA2AData(3, 1.0), 0);
  {
    LockGuard g(m.lock);
    // A size other than 32000 makes the next OpenChannel rewrite the header, which also drops
    // whatever was queued.
    plat::StoreLE<uint32_t>(&m.header->size, 5);
  }
  ASSERT_TRUE(c.OpenChannel());
  EXPECT_EQ(plat::LoadLE<uint32_t>(&m.header->size), 32000u);
  EXPECT_EQ(c.RingFree(), 31999u);
}

TEST_F(ClientTest, ReadsOfTheModuleRecord) {
  LinkChannelClient c(4247);
  uint8_t buf[1656];
  std::memset(buf, 0xEE, sizeof buf);
  // Not open: zeros, result 0.
  EXPECT_EQ(c.ReadA2AAndGPSData(0, 8, buf), 0);
  EXPECT_EQ(plat::LoadLE<uint64_t>(buf), 0u);
  // Succeeds although the mapping is created further down, so a client may start before the module
  // and find the record at a later read.
  ASSERT_TRUE(c.OpenModuleRecord());

  SharedMemory mem;
  auto* rec = static_cast<uint8_t*>(mem.Create(kModuleDataMappingName, kModuleDataMappingSize));
  ASSERT_NE(rec, nullptr);
  // Neighbouring bytes differ, so a read shifted by one would be noticed. The pattern also covers
  // the magic words, which makes the record invalid until they are stored below.
  for (uint32_t i = 0; i < 1656; ++i) rec[i] = static_cast<uint8_t>(i * 7 + 1);
  // Wrong magic: absent.
  std::memset(buf, 0xEE, sizeof buf);
  EXPECT_EQ(c.ReadA2AAndGPSData(1650, 6, buf), 0);
  EXPECT_EQ(std::vector<uint8_t>(buf, buf + 6), std::vector<uint8_t>(6, 0));

  plat::StoreLE<uint32_t>(rec, kA2AGpsMagic1);
  plat::StoreLE<uint32_t>(rec + 4, kA2AGpsMagic2);
  // 1650 + 6 = 1656 ends exactly at the end of the record and is allowed.
  EXPECT_EQ(c.ReadA2AAndGPSData(1650, 6, buf), 0);
  EXPECT_EQ(std::memcmp(buf, rec + 1650, 6), 0);

  std::memset(buf, 0xEE, sizeof buf);
  // One byte more reaches 1657 and is refused, but the buffer is still zeroed, so a caller that
  // ignores the result does not see old contents.
  EXPECT_EQ(c.ReadA2AAndGPSData(1650, 7, buf), 87);
  EXPECT_EQ(std::vector<uint8_t>(buf, buf + 7), std::vector<uint8_t>(7, 0));
  // In 32 bits this offset and length add up to 0x10, which would pass a plain end check.
  EXPECT_EQ(c.ReadA2AAndGPSData(0xFFFFFFF0u, 0x20, buf), 87);  // no wrap-around
  EXPECT_EQ(c.ReadA2AAndGPSData(0, 8, nullptr), 87);
  EXPECT_EQ(c.ReadA2AAndGPSData(0, 1656, buf), 0);
  EXPECT_EQ(std::memcmp(buf, rec, 1656), 0);
}

TEST_F(ClientTest, RecordReadWaitIsBounded) {
  LinkChannelClient c(4248);
  ASSERT_TRUE(c.OpenModuleRecord());
  SharedMemory mem;
  auto* rec = static_cast<uint8_t*>(mem.Create(kModuleDataMappingName, kModuleDataMappingSize));
  ASSERT_NE(rec, nullptr);
  plat::StoreLE<uint32_t>(rec, kA2AGpsMagic1);
  plat::StoreLE<uint32_t>(rec + 4, kA2AGpsMagic2);
  rec[20] = 9;

  std::atomic<bool> held{false}, release{false};
  std::thread holder([&] {
    // The mutex is held by another thread because one that lets its owner in again would not make
    // a read on the same thread wait.
    CMutexLock m;
    ASSERT_TRUE(m.Create(kModuleDataMutexName));
    m.Lock();
    // Set after the lock is taken, so the timed read cannot start while the mutex is still free.
    held = true;
    while (!release) plat::SleepMs(10);
    m.Unlock();
  });
  while (!held) plat::SleepMs(5);
  uint8_t b = 0xEE;
  uint32_t start = plat::TickCount();
  // A timeout still returns 0, so the result alone does not tell missing data from a record byte
  // that is zero.
  EXPECT_EQ(c.ReadA2AAndGPSData(20, 1, &b, 300), 0);
  EXPECT_EQ(b, 0);  // not had in time: zeros
  EXPECT_GE(plat::TicksSince(start), 250u);
  release = true;
  holder.join();
  EXPECT_EQ(c.ReadA2AAndGPSData(20, 1, &b, 300), 0);
  EXPECT_EQ(b, 9);
}

// ---- window endpoint and handshake -----------------------------------------------
TEST_F(ChannelEnv, NoWindowThenConnectMessageReachesTheWindowProcedure) {
  // Without a window the send reports it and does not wait for one to appear.
  EXPECT_EQ(SendWindowMessage(LinkConnectMessage(), "x", 0, 500), SendResult::kNoWindow);

  HiddenWindow w;
  ASSERT_TRUE(w.Create());
  struct stat st {};
  ASSERT_EQ(::stat(WindowPath().c_str(), &st), 0);
  // The socket file must be open to its owner alone, which keeps other users from sending window
  // messages.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  std::atomic<bool> run{true};
  std::vector<std::pair<uint32_t, std::string>> seen;
  // The send waits for the procedure's answer, so the window has to be pumped on another thread or
  // the test would wait for itself.
  std::thread pump([&] {
    // The 50 ms limit lets the loop notice that run was cleared even when no message comes.
    while (run) w.PumpOne(50, [&](uint32_t m, std::string_view atom, uint32_t) -> int64_t {
        // Copies the atom, since the view is only lent to the callback. The list is read after the
        // join, so it needs no lock.
        seen.emplace_back(m, std::string(atom));
        return 5;
      });
  });
  int64_t result = 0;
  EXPECT_EQ(SendWindowMessage(LinkConnectMessage(), AtomName(77), 0, 2000, &result), SendResult::kDone);
  EXPECT_EQ(result, 5);

  LinkChannelClient c(0xABC);
  EXPECT_TRUE(c.Handshake([] { return false; }));
  run = false;
  pump.join();
  // One message from the direct send and one from the handshake, which therefore stops after its
  // first answer.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].first, LinkConnectMessage());
  EXPECT_EQ(seen[0].second, AtomName(77));
  EXPECT_EQ(seen[1].second, AtomName(0xABC));

  // A second window of the class is refused while the first one lives.
  HiddenWindow second;
  EXPECT_FALSE(second.Create());
}

TEST_F(ChannelEnv, WindowLeftByADeadModuleIsReplaced) {
  {
    // A bound socket file that nobody listens on.
    ASSERT_TRUE(plat::EnsureRuntimeDir());
    // Binding creates the socket file and closing the descriptor does not remove it, which leaves
    // what a crashed process would leave.
    int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strcpy(a.sun_path, WindowPath().c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::close(fd);
  }
  EXPECT_EQ(SendWindowMessage(LinkConnectMessage(), "x", 0, 500), SendResult::kNoWindow);
  HiddenWindow w;
  // Creation must take over a path with no listener, whereas a live window makes it fail, as the
  // test before this one shows.
  EXPECT_TRUE(w.Create());
}

TEST_F(ChannelEnv, MalformedMessagesAreDropped) {
  HiddenWindow w;
  ASSERT_TRUE(w.Create());
  int calls = 0;
  auto proc = [&](uint32_t, std::string_view, uint32_t) -> int64_t {
    ++calls;
    return 0;
  };
  // The name length is at byte 8, low byte first. The second message claims 5 bytes but carries
  // one, and the third has its full 2 bytes, so just the NUL can cause it to be dropped.
  const std::vector<std::vector<uint8_t>> bad = {
      {1, 2, 3},                                   // shorter than the head
      {0, 0xC0, 0, 0, 0, 0, 0, 0, 5, 0, 'a'},      // name shorter than its length
      {0, 0xC0, 0, 0, 0, 0, 0, 0, 2, 0, 'a', 0},   // NUL in the name
  };
  for (const auto& m : bad) {
    int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strcpy(a.sun_path, WindowPath().c_str());
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::send(fd, m.data(), m.size(), 0), static_cast<ssize_t>(m.size()));
    // Connecting and sending complete before the window accepts, so one thread can do both sides.
    // The pump returns false because the message never reached the procedure.
    EXPECT_FALSE(w.PumpOne(2000, proc));
    ::close(fd);
  }
  EXPECT_EQ(calls, 0);
}

TEST_F(ChannelEnv, HandshakeEndsOnStopRequest) {
  LinkChannelClient c(0x55);
  int polls = 0;
  // No window exists, so the handshake keeps trying until the callback says stop. It answers false
  // three times and true on the fourth, and the count of 4 shows it is not asked again after that.
  EXPECT_FALSE(c.Handshake([&] { return ++polls > 3; }));
  EXPECT_EQ(polls, 4);
}

}  // namespace
