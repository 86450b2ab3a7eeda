// The report publisher driven pass by pass over the service's own state,
// with recorded reports and simulator records set by the test.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <thread>

#include "codes/catalogue.h"
#include "doubles.h"
#include "platform/bytes.h"
#include "publisher_doubles.h"
#include "testsupport/cleanup.h"

namespace hostnet_test {
namespace {

using hostnet::ReportPublisher;

// Runs the report publisher by hand on the test's own thread: Pass() makes one publishing pass and
// returns just the reports which that pass sent. Subscriptions go in as client commands through
// the service, and the state to be reported comes from the shared state, the device blocks and the
// fake records. A usual test connects a socket, subscribes, takes the first answers with one pass,
// changes some state and checks the next pass for codes, order and payload. The publisher compares
// the state with what it held at the pass before, so the number of passes and the place of each
// change between them are part of every expectation.
class Publisher : public ServiceFixture {
 protected:
  Publisher() : publisher(*service, records, &reports) {}

  // The socket comes first here but last in Send, and the mode travels as the command's value. The
  // report group is not a fixed distance from the request group: 0x524 is answered as 0x624, but
  // 0x515 as 0x616.
  void Sub(uint32_t socket, uint32_t code, uint32_t mode, uint32_t param1 = 0) {
    Send(code, mode, param1, 0, std::string(), socket);
  }
  // Taking the reports empties the recorder, so a result never holds reports of an earlier pass.
  // Tests also call this and drop the result, just to get first answers out of the way.
  std::vector<Report> Pass() {
    publisher.Pass();
    return reports.Take();
  }
  std::vector<uint32_t> PassCodes() { return Codes(Pass()); }

  FakeRecords records;
  RecordingReports reports;
  // Declared last, so that the records and the recorder it is given are built before it and
  // destroyed after it.
  ReportPublisher publisher;
};

// ---------------------------------------------------------------------------
// Groups of no device.

TEST_F(Publisher, VersionIsAnsweredOncePerSubscription) {
  Connect(5);
  Sub(5, 0x500001, 1);
  std::vector<Report> got = Pass();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].socket, 5u);
  EXPECT_EQ(got[0].code, 0x601003u);
  EXPECT_EQ(got[0].value, 0x01000204u);
  EXPECT_TRUE(got[0].payload.empty());
  EXPECT_TRUE(Pass().empty());

  // Subscribing again makes the answer due again. Even in mode 2 it goes out once, because the
  // version never changes.
  Sub(5, 0x500001, 2);
  EXPECT_EQ(PassCodes(), std::vector<uint32_t>{0x601003});
  EXPECT_TRUE(Pass().empty());
}

TEST_F(Publisher, ModeZeroSpentModeOneAndSilentSimItemsSendNothing) {
  Connect(5);
  Sub(5, 0x50C001, 0);
  Sub(5, 0x501001, 1);
  Sub(5, 0x502002, 2);
  Sub(5, 0x502003, 1);
  Sub(5, 0x50E001, 7);  // stored unchecked, never served
  // Only the mode 1 subscription to 0x501001 is answered. Items 2 and 3 of group 0x502 stay silent
  // in either mode, and mode 0 and the unknown mode 7 ask for nothing.
  EXPECT_EQ(PassCodes(), std::vector<uint32_t>{0x601001});
  {
    std::lock_guard<std::recursive_mutex> hold(lock);
    // The fault word and useElecModel are what 0x50C001 and 0x50E001 report in mode 2. Here they
    // change under mode 0 and mode 7, so the passes below must stay empty.
    shared.faultWord = 0x3FF;
    shared.digest.bytes[57] = 1;
    shared.useElecModel = 1;
  }
  EXPECT_TRUE(Pass().empty());
  EXPECT_TRUE(Pass().empty());
}

TEST_F(Publisher, FaultAndPowerSendTheirWordFirstThenChangedBits) {
  Connect(5);
  shared.faultWord = 0x0201;
  shared.powerStateBits[0] = 0x80;
  Sub(5, 0x50C001, 2);
  Sub(5, 0x50D001, 2);
  Sub(5, 0x50E001, 2);
  std::vector<Report> got = Pass();
  ASSERT_EQ(Codes(got), (std::vector<uint32_t>{0x60C001, 0x60D001, 0x60E001}));
  EXPECT_EQ(got[0].payload, std::string("\x01\x02", 2));
  // The length is given explicitly because the payload contains zero bytes, at which a plain C
  // string would end.
  EXPECT_EQ(got[1].payload, std::string("\x80\0\0\0\0", 5));
  EXPECT_EQ(got[2].value, 0u);

  shared.faultWord = 0x0209;        // fault 3 (bit 3) on
  shared.powerStateBits[0] = 0x00;  // bit 7 off
  shared.powerStateBits[4] = 0x10;  // bit 36 on
  shared.useElecModel = 1;
  got = Pass();
  // A changed bit n is reported as item n + 2. Fault word 0x0201 to 0x0209 flips bit 3, giving
  // item 005; power bit 7 gives 009; bit 4 of byte 4 is bit 36, giving 38 = 0x26. The value is the
  // bit's new state.
  ASSERT_EQ(Codes(got), (std::vector<uint32_t>{0x60C005, 0x60D009, 0x60D026, 0x60E001}));
  EXPECT_EQ(got[0].value, 1u);
  EXPECT_EQ(got[1].value, 0u);
  EXPECT_EQ(got[2].value, 1u);
  EXPECT_EQ(got[3].value, 1u);
  EXPECT_TRUE(Pass().empty());
}

TEST_F(Publisher, SimulatorGroupItems) {
  Connect(5);
  for (uint32_t item = 1; item <= 0xA; ++item) Sub(5, 0x502000 + item, 2);
  // Bytes 52 to 56 get the values 1 to 5, so each report's value tells which byte it was read
  // from: item 001 takes byte 52, items 004 to 007 take bytes 53 to 56.
  for (int i = 52; i <= 56; ++i) shared.digest.bytes[i] = static_cast<uint8_t>(i - 51);
  records.simData[52] = 0xC0;  // COM TRANSMIT:1 off, :2 on, RECIEVE ALL on
  records.simData[53] = 0x09;  // MARKER SOUND, NAV SOUND:2
  plat::StoreLE<double>(records.simData.data() + 160, 2400.0);
  std::vector<Report> got = Pass();
  ASSERT_EQ(Codes(got), (std::vector<uint32_t>{0x602001, 0x602004, 0x602005, 0x602006, 0x602007, 0x602008,
                                               0x602009, 0x60200A}));
  EXPECT_EQ(got[0].value, 1u);
  EXPECT_EQ(got[1].value, 2u);
  EXPECT_EQ(got[4].value, 5u);
  // The audio flags are packed from two bytes: the top three bits of byte 52 (0xC0 >> 5 = 6) and,
  // above them, byte 53 shifted by 3 (9 << 3 = 72), together 78.
  EXPECT_EQ(got[5].value, 0x06u | (0x09u << 3));
  EXPECT_EQ(got[6].payload.size(), 8u);
  EXPECT_EQ(plat::LoadLE<double>(reinterpret_cast<const uint8_t*>(got[6].payload.data())), 2400.0);
  EXPECT_EQ(got[7].payload.size(), 216u);

  // 0xC2 >> 5 is still 6, so the packed flags of item 008 are unchanged while the raw record
  // differs.
  records.simData[52] = 0xC2;  // a bit outside the audio flags: only the record changes
  EXPECT_EQ(PassCodes(), std::vector<uint32_t>{0x60200A});

  shared.digest.bytes[55] = 0;
  EXPECT_EQ(PassCodes(), std::vector<uint32_t>{0x602006});

  plat::StoreLE<double>(records.simData.data() + 160, std::numeric_limits<double>::quiet_NaN());
  // A NaN is unequal even to itself, so item 009 is sent again on every pass. The record carries
  // the same NaN but goes out only once, since its bytes stay the same afterwards.
  EXPECT_EQ(PassCodes(), (std::vector<uint32_t>{0x602009, 0x60200A}));
  EXPECT_EQ(PassCodes(), std::vector<uint32_t>{0x602009});  // a NaN always counts as changed
}

TEST_F(Publisher, G1000DataCarriesTheHostFields) {
  Connect(5);
  records.g1000.fill(0xAB);
  shared.digest.bytes[54] = 1;
  // Read before the pass, so it is a lower bound for the host clock stored at offset 72 and for
  // the offset computed further down.
  const int32_t before = hostnet::ElapsedTicks();
  Sub(5, 0x50F001, 1, 0);
  std::vector<Report> got = Pass();
  ASSERT_EQ(Codes(got), std::vector<uint32_t>{0x60F001});
  const auto* p = reinterpret_cast<const uint8_t*>(got[0].payload.data());
  ASSERT_EQ(got[0].payload.size(), 1464u);
  EXPECT_EQ(plat::LoadLE<uint32_t>(p), 0x01000100u);
  // A client time of 0 leaves this field at 0; it does not become the host clock minus 0.
  EXPECT_EQ(plat::LoadLE<int32_t>(p + 68), 0);
  EXPECT_GE(plat::LoadLE<int32_t>(p + 72), before);
  EXPECT_EQ(p[80], 1);
  EXPECT_EQ(p[92], 0);
  // Bytes 4 and 1463 still hold the simulator's fill, which shows that the host overwrites only
  // its own fields.
  EXPECT_EQ(p[4], 0xAB);
  EXPECT_EQ(p[1463], 0xAB);
  EXPECT_TRUE(Pass().empty());  // mode 1

  // A client time: the slot keeps the host's clock minus it.
  Sub(5, 0x50F001, 1, 100);
  got = Pass();
  ASSERT_EQ(got.size(), 1u);
  const int32_t offset = plat::LoadLE<int32_t>(reinterpret_cast<const uint8_t*>(got[0].payload.data()) + 68);
  EXPECT_GE(offset, before - 100);
}

TEST_F(Publisher, SimulatorDataAndStopNoticeReachEveryClient) {
  Connect(4);
  Connect(9);
  Sub(4, 0x50F001, 2);
  Sub(9, 0x50F001, 2);
  EXPECT_EQ(Pass().size(), 2u);  // first answers
  for (int round = 0; round < 3; ++round) {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const std::vector<Report> got = Pass();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].socket, 4u);
    EXPECT_EQ(got[1].socket, 9u);
  }

  Send(0x100002, 0, 0, 0, std::string(), 4);  // simulator stop
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  std::vector<Report> got = Pass();
  ASSERT_EQ(got.size(), 2u);
  for (const Report& r : got) EXPECT_EQ(static_cast<uint8_t>(r.payload[92]), 1) << r.socket;
  // Once the pass has delivered the notice to both clients the shared flag is down again, so the
  // reports of the next pass carry 0.
  EXPECT_EQ(shared.simStopNotice, 0);

  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  got = Pass();
  ASSERT_EQ(got.size(), 2u);
  for (const Report& r : got) EXPECT_EQ(r.payload[92], 0) << r.socket;
}

TEST_F(Publisher, AddOnDataIsSentEveryPass) {
  Connect(5);
  Sub(5, 0x510001, 2);
  Sub(5, 0x510002, 2);
  // The records do not change between these passes, so a group sent only on change would fall
  // silent after the first one.
  for (int i = 0; i < 3; ++i) {
    const std::vector<Report> got = Pass();
    ASSERT_EQ(Codes(got), (std::vector<uint32_t>{0x611001, 0x611002}));
    EXPECT_EQ(got[0].payload.size(), 1656u);
    EXPECT_EQ(got[1].payload.size(), 448u);
  }
}

TEST(AddOnGpsRecord, Layout) {
  std::array<uint8_t, hostnet::kA2AAndGPSDataBytes> a{};
  // Neighbouring bytes differ by 7, and since 7 is odd any 256 bytes in a row are all different,
  // so a field copied from a slightly wrong offset shows up. The 0xEE fill of the output likewise
  // exposes bytes that were never written.
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<uint8_t>(i * 7 + 3);
  std::array<uint8_t, hostnet::kAddOnGpsRecordBytes> out{};
  out.fill(0xEE);
  hostnet::BuildAddOnGpsRecord(a.data(), out.data());

  // Inclusive ranges in source offsets, not output offsets: 1233 to 1235 are output bytes 25 to
  // 27.
  const std::set<std::pair<int, int>> cleared = {{1233, 1235}, {1249, 1251}, {1356, 1359},
                                                 {1377, 1379}, {1390, 1391}, {1404, 1407},
                                                 {1436, 1439}, {1532, 1535}, {1572, 1575}};
  auto isCleared = [&](int source) {
    for (const auto& r : cleared) {
      if (source >= r.first && source <= r.second) return true;
    }
    return false;
  };
  EXPECT_EQ(plat::LoadLE<uint32_t>(out.data()), 0x01010000u);
  EXPECT_EQ(plat::LoadLE<uint32_t>(out.data() + 16), 0x01010000u);
  for (int i = 4; i <= 12; ++i) EXPECT_EQ(out[i], a[i]) << i;
  for (int i = 13; i <= 15; ++i) EXPECT_EQ(out[i], 0) << i;
  for (int i = 20; i <= 415; ++i) {
    // Output bytes 20 to 415 come from source bytes 1228 to 1623.
    const int source = i + 1208;
    EXPECT_EQ(out[i], isCleared(source) ? 0 : a[source]) << i;
  }
  for (int i = 416; i < 448; ++i) EXPECT_EQ(out[i], 0) << i;
}

// ---------------------------------------------------------------------------
// Device groups.

TEST(ReportItems, TablesCoverEveryReportItemOnce) {
  const auto& groups = hostnet::DeviceReportGroups();
  ASSERT_EQ(groups.size(), 39u);
  for (const hostnet::DeviceReportGroup& g : groups) {
    const codes::ReportGroupInfo* info = codes::FindReportGroup(g.reportGroup);
    ASSERT_NE(info, nullptr) << std::hex << g.reportGroup;
    // The online and block items are entered up front and skipped in the loop, where inserting
    // them would count as duplicates.
    std::set<uint32_t> items = {0x001, 0x002};
    std::size_t listed = 0;
    for (const hostnet::ReportItem& it : g.changes) {
      if (it.item == codes::kReportItemOnline || it.item == codes::kReportItemBlock) continue;
      ++listed;
      EXPECT_TRUE(items.insert(it.item).second) << std::hex << g.reportGroup << " item " << it.item;
      const std::size_t width = codes::ReportFieldBytes(it.field);
      EXPECT_LE(it.offset + width, g.blockBytes) << std::hex << g.reportGroup << " item " << it.item;
    }
    std::set<uint32_t> expected;
    info->items.ForEach([&](uint32_t item) { expected.insert(item); });
    // Comparing whole sets catches both a catalogue item missing from the table and a table item
    // unknown to the catalogue.
    EXPECT_EQ(items, expected) << std::hex << g.reportGroup;
    for (const hostnet::BlockField& f : g.identity) EXPECT_LE(f.offset + f.length, g.blockBytes);
  }
}

TEST_F(Publisher, AirspeedGoingOfflineReportsInTheSharedOrder) {
  Connect(5);
  uint8_t* b = Block(0x2007);
  b[0] = 0x07;
  b[1] = 0x20;
  std::memcpy(b + 4, "0123456789", 11);
  b[44] = 2;
  b[45] = 2;
  b[46] = 3;
  b[48] = 0x07;  // online, status 254, calibrate mode
  Sub(5, 0x511002, 2);
  std::vector<Report> got = Pass();
  ASSERT_EQ(Codes(got), std::vector<uint32_t>{0x612002});
  EXPECT_EQ(got[0].payload.substr(4, 10), "0123456789");

  std::memset(b, 0, 72);
  got = Pass();
  // Item 002 is the only subscription, yet it brings the change reports of the whole group, 001
  // among them.
  ASSERT_EQ(Codes(got), (std::vector<uint32_t>{0x612003, 0x612004, 0x612005, 0x612002, 0x612001, 0x612007,
                                               0x612008}));
  for (const Report& r : got) EXPECT_EQ(r.value, 0u);
  EXPECT_EQ(got[3].payload, std::string(72, '\0'));
  EXPECT_TRUE(Pass().empty());
}

TEST_F(Publisher, ThrottleComingOnlineFollowsItsOwnOrder) {
  Connect(5);
  Sub(5, 0x507002, 2);
  Sub(5, 0x507001, 2);
  EXPECT_EQ(PassCodes(), (std::vector<uint32_t>{0x607001, 0x607002}));  // slot order: 001 first

  uint8_t* b = Block(0x2003);
  b[0] = 0x03;
  b[1] = 0x20;
  b[44] = 1;
  b[45] = 1;
  b[48] = 0x81;                         // online and bit 7
  plat::StoreLE<uint16_t>(b + 70, 900);  // flaps point 1
  std::vector<Report> got = Pass();
  // 0x607001 appears twice because both items are subscribed: the first comes from 001's own
  // subscription, the second from the change list of 002.
  EXPECT_EQ(Codes(got), (std::vector<uint32_t>{0x607001, 0x607003, 0x607002, 0x607001, 0x607004, 0x607011,
                                               0x60700D}));
  ASSERT_EQ(got.size(), 7u);
  EXPECT_EQ(got[5].payload.size(), 12u);
  EXPECT_EQ(plat::LoadLE<uint16_t>(reinterpret_cast<const uint8_t*>(got[5].payload.data()) + 4), 900);
}

TEST_F(Publisher, RecordItemChangesInItsMarkerOnly) {
  Connect(5);
  Sub(5, 0x509002, 2);
  Pass();
  uint8_t* b = Block(0x2004);
  b[55] = 0x55;  // the spare byte after the marker is not compared
  EXPECT_TRUE(Pass().empty());
  b[54] = 4;  // pitch set's marker
  const std::vector<Report> got = Pass();
  ASSERT_EQ(Codes(got), std::vector<uint32_t>{0x60900E});
  ASSERT_EQ(got[0].payload.size(), 12u);
  EXPECT_EQ(got[0].payload[2], 4);
  // The spare byte goes out as 0 although the block holds 0x55 there.
  EXPECT_EQ(got[0].payload[3], 0);
}

TEST_F(Publisher, RadioInputsTravelInTheWholeBlock) {
  Connect(5);
  Sub(5, 0x524002, 2);
  Pass();
  uint8_t* b = Block(0x2018);
  b[57] = 1;  // not part of the whole-block test
  EXPECT_TRUE(Pass().empty());
  b[59] = 2;
  const std::vector<Report> got = Pass();
  ASSERT_EQ(Codes(got), std::vector<uint32_t>{0x624002});
  ASSERT_EQ(got[0].payload.size(), 142u);
  // The earlier change to byte 57 triggered nothing, but it reaches the client now because the
  // block is sent in full.
  EXPECT_EQ(got[0].payload[57], 1);
  EXPECT_EQ(got[0].payload[59], 2);
}

TEST_F(Publisher, TrimBitSevenResendsTheBlock) {
  Connect(5);
  Sub(5, 0x50B002, 2);
  Pass();
  Block(0x2006)[48] = 0x80;
  EXPECT_EQ(PassCodes(), std::vector<uint32_t>{0x60B002});
}

TEST_F(Publisher, ConsoleThatCannotBeReadAnswersZerosAndNeverChanges) {
  Connect(5);
  Sub(5, 0x515001, 2);
  Sub(5, 0x515002, 2);
  std::vector<Report> got = Pass();
  // The first answers are owed even without a readable console, and they are zeros.
  ASSERT_EQ(Codes(got), (std::vector<uint32_t>{0x616001, 0x616002}));
  EXPECT_EQ(got[0].value, 0u);
  EXPECT_EQ(got[1].payload, std::string(184, '\0'));
  {
    std::lock_guard<std::recursive_mutex> hold(lock);
    blocks.Console().header.DeviceMode = 2;
    blocks.Console().header.statusFlags = 1;
    blocks.Console().aileronTrimPercent = 40;
  }
  EXPECT_TRUE(Pass().empty());
}

TEST(ReportItems, ConsoleRecordAt156TakesItsByteFrom159) {
  const hostnet::DeviceReportGroup* g = hostnet::FindDeviceReportGroup(0x616);
  ASSERT_NE(g, nullptr);
  const hostnet::ReportItem* item = nullptr;
  for (const hostnet::ReportItem& it : g->changes) {
    if (it.item == 0x039) item = &it;
  }
  ASSERT_NE(item, nullptr);
  std::array<uint8_t, 184> block{};
  // Each byte holds its own offset, so the built record reads as a list of the source offsets it
  // was taken from.
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i);
  uint8_t out[12];
  hostnet::BuildRecord(*item, block.data(), out);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 12),
            (std::vector<uint8_t>{156, 157, 159, 0, 160, 161, 162, 163, 164, 165, 166, 167}));
  std::array<uint8_t, 184> other = block;
  other[158] = 0;  // not a field of the record
  EXPECT_FALSE(hostnet::ItemChanged(*item, other.data(), block.data()));
  other[159] = 0;
  EXPECT_TRUE(hostnet::ItemChanged(*item, other.data(), block.data()));
}

TEST_F(Publisher, BezelGroupOrderAndItems) {
  Connect(5);
  Sub(5, 0x503002, 2);
  EXPECT_EQ(PassCodes(), std::vector<uint32_t>{0x603002});
  shared.pfd.DeviceMode = 2;
  shared.pfd.flags = 0x03;       // connected, key bit 1
  shared.pfd.encoders[0] = 0x1234;
  std::vector<Report> got = Pass();
  ASSERT_EQ(Codes(got), (std::vector<uint32_t>{0x603003, 0x603002, 0x603001, 0x603005, 0x603026}));
  EXPECT_EQ(got[4].value, 0x1234u);

  shared.pfd.reserved46 = 1;  // part of a bezel record's identity
  EXPECT_EQ(PassCodes(), std::vector<uint32_t>{0x603002});
  shared.audio.selector = 3;
  Sub(5, 0x505002, 2);
  // Takes the audio group's first answer, with selector 3 already in it, so that the next pass
  // holds changes only.
  Pass();
  shared.audio.selector = 4;
  shared.audio.keys51 = 0x02;
  EXPECT_EQ(PassCodes(), (std::vector<uint32_t>{0x60501D, 0x60501E}));
}

TEST_F(Publisher, ChangeAndChangeBackBetweenPassesIsNotReported) {
  Connect(5);
  Sub(5, 0x506002, 2);
  Pass();
  uint8_t* b = Block(0x2001);
  // Only the state found at a pass is compared with that of the pass before; a value restored in
  // between leaves no trace.
  b[49] = 0x01;
  b[49] = 0x00;
  EXPECT_TRUE(Pass().empty());
  b[49] = 0x01;
  const std::vector<Report> got = Pass();
  ASSERT_EQ(Codes(got), std::vector<uint32_t>{0x60600E});
  EXPECT_EQ(got[0].value, 1u);
  EXPECT_TRUE(Pass().empty());
}

TEST_F(Publisher, ClientsGetTheSameChangesLowerSocketFirst) {
  Connect(9);
  Connect(4);
  for (uint32_t s : {9u, 4u}) {
    Sub(s, 0x506001, 2);
    Sub(s, 0x506002, 2);
  }
  Pass();
  Block(0x2001)[48] = 0x01;  // comes online
  const std::vector<Report> got = Pass();
  // As both items are subscribed, 001 is sent by its own subscription and once more after the
  // block by that of 002.
  const std::vector<uint32_t> each = {0x606001, 0x606002, 0x606001};
  EXPECT_EQ(Codes(got, 4), each);
  EXPECT_EQ(Codes(got, 9), each);
  ASSERT_EQ(got.size(), 6u);
  // Socket 4 connected second but is served first, and all three of its reports precede those of
  // socket 9.
  EXPECT_EQ(got[0].socket, 4u);
  EXPECT_EQ(got[5].socket, 9u);
}

TEST_F(Publisher, LateClientSeesChangesOnlyAfterItsFirstAnswer) {
  Block(0x2001)[52] = 7;
  Pass();  // no client: the previous copies advance all the same
  Connect(5);
  Sub(5, 0x506002, 2);
  // Had the pass without clients not advanced the copies, the 7 would also be reported here as a
  // change, in item 016.
  EXPECT_EQ(PassCodes(), std::vector<uint32_t>{0x606002});
  EXPECT_TRUE(Pass().empty());
  Block(0x2001)[52] = 8;
  EXPECT_EQ(PassCodes(), std::vector<uint32_t>{0x606016});
}

TEST_F(Publisher, FailedReportsStayOwed) {
  Connect(4);
  Connect(9);
  for (uint32_t s : {4u, 9u}) {
    Sub(s, 0x500001, 1);
    Sub(s, 0x506002, 2);
    Sub(s, 0x50F001, 2);
  }
  reports.Fail(4, true);
  EXPECT_EQ(Codes(Pass()), (std::vector<uint32_t>{0x601003, 0x606002, 0x60F001}));  // client 9 only
  reports.Fail(4, false);
  // The mode 1 version request is answered now: a refused send does not use up the subscription.
  EXPECT_EQ(Codes(Pass(), 4), (std::vector<uint32_t>{0x601003, 0x606002, 0x60F001}));

  // A lost change report brings the whole first answer again, with the state
  // as it is then.
  reports.Fail(4, true);
  Block(0x2001)[49] = 0x01;
  Send(0x100002, 0, 0, 0, std::string(), 9);  // stop notice
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  std::vector<Report> got = Pass();
  EXPECT_EQ(Codes(got, 4), std::vector<uint32_t>{});
  EXPECT_EQ(Codes(got, 9), (std::vector<uint32_t>{0x60600E, 0x60F001}));
  reports.Fail(4, false);
  Block(0x2001)[49] = 0x03;
  got = Pass();
  // Client 4 gets no separate report for the bit it missed or for the one just set; the new block,
  // with byte 49 = 0x03, covers both.
  ASSERT_EQ(Codes(got, 4), (std::vector<uint32_t>{0x606002, 0x60F001}));
  EXPECT_EQ(got[0].payload[49], 0x03);
  EXPECT_EQ(got[1].payload[92], 1);  // the stop notice was still owed to client 4
}

}  // namespace
}  // namespace hostnet_test

namespace hostnet_test {
namespace {

// The production reader over the link library, with no simulator connected:
// the records read as zeros (G1000Data: as the library holds it) and
// nothing breaks.
TEST(VantorRecordReader, ReadsWhileTheLinkIsDown) {
  // The link's reads take the module record's named mutex.
  ftdtest::ScopedIpcNamespace ns("vrr");
  hostnet::SimRecordReader& reader = hostnet::VantorRecordReader();
  std::array<uint8_t, hostnet::kSimDataBytes> sim;
  // The fill makes sure that the zeros checked below were written by the reader, which clears the
  // buffer even when it returns an error.
  sim.fill(0xCC);
  EXPECT_NE(reader.ReadData(0, hostnet::kSimDataBytes, sim.data()), 0);
  EXPECT_EQ(sim, (std::array<uint8_t, hostnet::kSimDataBytes>{}));
  std::array<uint8_t, hostnet::kA2AAndGPSDataBytes> a2a;
  a2a.fill(0xCC);
  reader.ReadA2AAndGPSData(0, hostnet::kA2AAndGPSDataBytes, a2a.data());
  EXPECT_EQ(a2a, (std::array<uint8_t, hostnet::kA2AAndGPSDataBytes>{}));
  std::array<uint8_t, hostnet::kG1000DataBytes> g;
  reader.ReadG1000Data(0, hostnet::kG1000DataBytes, g.data());
  // Offset 1 with the full length ends one byte past the record, so the read must report an error.
  EXPECT_EQ(reader.ReadData(1, hostnet::kSimDataBytes, sim.data()) == 0, false);
}

}  // namespace
}  // namespace hostnet_test
