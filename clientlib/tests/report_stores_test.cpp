// The receive dispatcher and the state table, driven directly through
// ControlClient::OnReceive without a connection.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "codes/catalogue.h"
#include "control_client.h"
#include "report_stores.h"

using namespace helmark;

namespace {

// Each test gets a new context that is never opened, so its table starts fresh and changes only
// through Rx or direct writes by the test.
class Dispatch : public ::testing::Test {
 protected:
  void Rx(uint32_t code, uint32_t value, const std::vector<uint8_t>& data = {}) {
    // A report without data goes in as a null pointer with length 0, and its content is then the
    // value alone.
    ctx.OnReceive(code, value, data.empty() ? nullptr : data.data(), static_cast<uint32_t>(data.size()));
  }
  StateTable& T() { return ctx.TableForTest(); }
  // The pointer leads into the live table, so one taken before an Rx shows the bytes stored by it.
  uint8_t* B(uint32_t type) { return T().Block(type); }

  ControlClient ctx;
};

std::vector<uint8_t> Pattern(size_t n, uint8_t start = 1) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(start + i);
  return v;
}

}  // namespace

// Compares in both directions: a catalogue code without a store fails, and so does a store for a
// code that is not expected.
TEST(ReportStores, HandlesTheHostsReportsLessTheUnsubscribedOnesPlusConsoleItem41) {
  std::set<uint32_t> expected;
  for (const auto& g : codes::kReportGroups) {
    g.items.ForEach([&](uint32_t item) { expected.insert(codes::CodeFromClassGroup(g.group, item)); });
  }
  // The library does not subscribe to the G1000 simulator data or the
  // add-on data; the console's item 041 is stored although the host's
  // catalogue ends at 040.
  expected.erase(0x60F001);
  expected.erase(0x611001);
  expected.erase(0x611002);
  expected.insert(0x616041);
  std::set<uint32_t> handled;
  for (const auto& [code, s] : ReportStores()) handled.insert(code);
  EXPECT_EQ(handled, expected);
  // The expected set is built from the catalogue, so a change there could move both sides alike.
  // The fixed count makes such a change show.
  EXPECT_EQ(handled.size(), 628u);
}

TEST(ReportStores, EveryStoreFitsItsArea) {
  for (const auto& [code, s] : ReportStores()) {
    const size_t area = AreaBytes(s);
    // `end` is the first byte after the store: a bit or byte at offset 52 ends at 53, a 16-bit
    // word there at 54. It may equal the area's size but not pass it, or a report would write over
    // neighbouring data.
    size_t end = 0;
    switch (s.kind) {
      case StoreKind::Bit:
      case StoreKind::U8:
      case StoreKind::SimStatus: end = s.offset + 1u; break;
      case StoreKind::U16:
      case StoreKind::SimBits: end = s.offset + 2u; break;
      case StoreKind::Bytes:
      case StoreKind::Record: end = s.offset + s.length; break;
      // The remaining kinds are left out of the range check.
      default: continue;
    }
    EXPECT_LE(end, area) << std::hex << code;
    if (s.kind == StoreKind::Bit) {
      EXPECT_LT(s.bit, 8) << std::hex << code;
    }
  }
}

TEST_F(Dispatch, WholeBlockNeedsItsExactLength) {
  Rx(0x612002, 0, Pattern(71));
  Rx(0x612002, 0, Pattern(73));
  // A block one byte short or long is dropped whole, with no part of it copied.
  for (int i = 0; i < 72; ++i) ASSERT_EQ(B(1007)[i], 0) << i;
  Rx(0x612002, 0, Pattern(72));
  EXPECT_EQ(std::vector<uint8_t>(B(1007), B(1007) + 72), Pattern(72));
  EXPECT_EQ(B(1007)[72], 0);  // nothing beyond the block
}

TEST_F(Dispatch, CommonItemsOfADevice) {
  Rx(0x612001, 1);
  Rx(0x612003, 0x102);
  Rx(0x612004, 7);
  Rx(0x612005, 3);
  Rx(0x612006, 2);
  Rx(0x612007, 9);
  Rx(0x612008, 1);
  // Items 001, 007 and 008 share byte 48 as its bits 0 to 2, which gives 0x07. The value 9 sets
  // its bit just as 1 does, since any value but 0 counts as on.
  EXPECT_EQ(B(1007)[48], 0x07);
  // Only the low byte of 0x102 is kept.
  EXPECT_EQ(B(1007)[44], 0x02);
  EXPECT_EQ(B(1007)[45], 7);
  EXPECT_EQ(B(1007)[46], 3);
  EXPECT_EQ(B(1007)[47], 2);
  Rx(0x612001, 0);
  EXPECT_EQ(B(1007)[48], 0x06);
}

TEST_F(Dispatch, FaultWordWholeAndBits) {
  Rx(0x60C001, 0, {0x01, 0x02});
  EXPECT_EQ(T().faultWord[0], 0x01);
  EXPECT_EQ(T().faultWord[1], 0x02);
  Rx(0x60C001, 0, {0x05});  // wrong length: dropped
  EXPECT_EQ(T().faultWord[0], 0x01);
  // Item 002 is bit 0, so item 0x0B is bit 9, which is bit 1 of the second byte.
  Rx(0x60C00B, 1);  // bit 9
  EXPECT_EQ(T().faultWord[1], 0x02 | 0x02);
  Rx(0x60C002, 0);  // bit 0
  EXPECT_EQ(T().faultWord[0], 0x00);
}

TEST_F(Dispatch, PowerBits) {
  Rx(0x60D001, 0, {1, 2, 3, 4, 5});
  EXPECT_EQ(T().powerBits[4], 5);
  // 0x26 - 0x02 = 36, and 36 = 4 * 8 + 4. The other bits of the byte stay, so 5 becomes 0x15.
  Rx(0x60D026, 1);  // bit 36: byte 4 bit 4
  EXPECT_EQ(T().powerBits[4], 5 | 0x10);
  Rx(0x60D002, 0);  // bit 0
  EXPECT_EQ(T().powerBits[0], 0);
}

// Item 008 spreads the seven bits of its value over two bytes: three go to bits 5 to 7 of byte 52
// and four to bits 0 to 3 of byte 53. The preset 0x1F and 0xF0 are exactly the bits it must leave
// alone.
TEST_F(Dispatch, SimulatorStatusBits) {
  T().simData[52] = 0x1F;
  T().simData[53] = 0xF0;
  Rx(0x602008, 0x7F);
  EXPECT_EQ(T().simData[52], 0xFF);
  EXPECT_EQ(T().simData[53], 0xFF);
  Rx(0x602008, 0x00);
  EXPECT_EQ(T().simData[52], 0x1F);
  EXPECT_EQ(T().simData[53], 0xF0);

  T().simData[52] = 0;
  Rx(0x602001, 5);
  Rx(0x602004, 1);
  Rx(0x602006, 1);
  // The three single items set bits 0, 1 and 3, which make 0x0B. The run state and the connection
  // state are also kept as 0 or 1 in fields of their own, so the value 5 reads back as 1.
  EXPECT_EQ(T().simData[52], 0x0B);
  EXPECT_EQ(T().p3dRunStatus, 1);
  EXPECT_EQ(T().simConnectStatus, 1);
  Rx(0x602001, 0);
  EXPECT_EQ(T().p3dRunStatus, 0);
  Rx(0x601001, 9);
  EXPECT_EQ(T().f1G1000RunStatus, 1);
  Rx(0x60E001, 0);
  EXPECT_EQ(T().useElecModel, 0);
  Rx(0x602009, 0, Pattern(8));
  EXPECT_EQ(T().simData[160], 1);
  EXPECT_EQ(T().simData[167], 8);
}

TEST_F(Dispatch, WordItemsKeepTheLow16Bits) {
  Rx(0x606016, 0x12345678);
  // 0x12345678 is cut to 0x5678 and stored low byte first. Byte 54 shows that the upper half does
  // not spill over.
  EXPECT_EQ(B(1001)[52], 0x78);
  EXPECT_EQ(B(1001)[53], 0x56);
  EXPECT_EQ(B(1001)[54], 0x00);
}

struct BitCase {
  uint32_t code;
  uint32_t type;
  int byte;
  int bit;
};

// The positions do not always follow the item numbers: on block 1003, item 0x2A is bit 7 of byte
// 52 but 0x2F is bit 6. The table must therefore list each place rather than compute it.
TEST_F(Dispatch, BitItemsLandOnTheirBits) {
  const BitCase cases[] = {
      {0x606007, 1001, 48, 1}, {0x606014, 1001, 49, 6}, {0x60601A, 1001, 49, 7}, {0x60601B, 1001, 50, 0},
      {0x608028, 1003, 52, 2}, {0x60802A, 1003, 52, 7}, {0x60802B, 1003, 53, 0}, {0x60802F, 1003, 52, 6},
      {0x603025, 1035, 52, 1}, {0x605005, 1037, 48, 1}, {0x60501D, 1037, 51, 1}, {0x607007, 1002, 48, 1},
      {0x60700E, 1002, 49, 0}, {0x609011, 1004, 48, 7}, {0x60A00E, 1005, 48, 5}, {0x60B010, 1006, 48, 6},
      {0x617009, 1011, 48, 3}, {0x61700B, 1011, 48, 5}, {0x616009, 1034, 48, 6}, {0x616017, 1034, 50, 1},
      {0x61602C, 1034, 49, 3}, {0x616031, 1034, 48, 4}, {0x62F008, 1039, 48, 2},
  };
  for (const BitCase& c : cases) {
    uint8_t* b = B(c.type);
    // Setting the bit in a zero byte and clearing it in 0xFF shows both that the right bit changes
    // and that the other seven do not.
    b[c.byte] = 0;
    Rx(c.code, 1);
    EXPECT_EQ(b[c.byte], 1 << c.bit) << std::hex << c.code;
    b[c.byte] = 0xFF;
    Rx(c.code, 0);
    EXPECT_EQ(b[c.byte], 0xFF & ~(1 << c.bit)) << std::hex << c.code;
  }
}

TEST_F(Dispatch, RecordItemsKeepThePaddingByte) {
  uint8_t* thr = B(1002);
  // The filler makes an untouched byte visible: the fourth byte of the report, 4, falls on the
  // padding at 53 and must not replace the 0xEE.
  std::fill(thr + 50, thr + 58, 0xEE);
  Rx(0x60700F, 0, Pattern(8));  // 8-byte record at 50, padding at 53
  EXPECT_EQ(std::vector<uint8_t>(thr + 50, thr + 58), (std::vector<uint8_t>{1, 2, 3, 0xEE, 5, 6, 7, 8}));
  Rx(0x607012, 0, Pattern(10, 0x20));  // 10-byte record at 80, padding at 81
  EXPECT_EQ(thr[80], 0x20);
  EXPECT_EQ(thr[81], 0);
  EXPECT_EQ(thr[89], 0x29);
  Rx(0x607011, 0, Pattern(11));  // wrong length
  EXPECT_EQ(thr[66], 0);

  uint8_t* con = B(1034);
  con[158] = 0x77;
  // The third byte of the report goes to 159, not 158, and its fourth byte, 4, is stored nowhere.
  // Byte 158 belongs to item 041, so a plain copy of 12 bytes would destroy that item's value.
  Rx(0x616039, 0, Pattern(12));  // u16 -> 156, u8 -> 159, four u16 -> 160..167
  EXPECT_EQ(con[156], 1);
  EXPECT_EQ(con[157], 2);
  EXPECT_EQ(con[158], 0x77);
  EXPECT_EQ(con[159], 3);
  EXPECT_EQ(con[160], 5);
  EXPECT_EQ(con[167], 12);
  Rx(0x616041, 0x1AB);
  EXPECT_EQ(con[158], 0xAB);
}

TEST_F(Dispatch, IgnoredCodesChangeNothing) {
  const StateTable before = T();
  // 0x01612001 differs from the handled 0x612001 only above the low 24 bits, so the lookup must
  // use the whole code and not mask it.
  for (uint32_t code : {0x610000u, 0x610001u, 0x60F001u, 0x611001u, 0x611002u, 0x000000u, 0x612009u, 0x603005u + 0x100u,
                        0x01612001u, 0x63F001u}) {
    Rx(code, 1, Pattern(72));
  }
  EXPECT_EQ(before.blocks, T().blocks);
  EXPECT_EQ(before.simData, T().simData);
  EXPECT_EQ(before.faultWord, T().faultWord);
  EXPECT_EQ(before.powerBits, T().powerBits);
  EXPECT_EQ(before.useElecModel, T().useElecModel);
  EXPECT_EQ(before.p3dRunStatus + before.f1G1000RunStatus + before.simConnectStatus,
            T().p3dRunStatus + T().f1G1000RunStatus + T().simConnectStatus);
}

TEST_F(Dispatch, ConnectionStateClearKeepsConsoleFaultsPowerAndModelFlag) {
  Rx(0x612001, 1);
  Rx(0x616002, 0, Pattern(184));
  Rx(0x603002, 0, Pattern(72));
  Rx(0x60C001, 0, {3, 0});
  Rx(0x60D001, 0, {1, 1, 1, 1, 1});
  Rx(0x60E001, 0);
  Rx(0x602001, 1);
  // What belongs to the connection goes back to zero, while the console block 1034, the fault
  // word, the power bits and the model flag keep their last values.
  T().ClearConnectionState();
  EXPECT_EQ(B(1007)[48], 0);
  EXPECT_EQ(B(1035)[0], 0);
  EXPECT_EQ(T().p3dRunStatus, 0);
  EXPECT_EQ(T().simData[52], 0);
  EXPECT_EQ(std::vector<uint8_t>(B(1034), B(1034) + 184), Pattern(184));
  EXPECT_EQ(T().faultWord[0], 3);
  EXPECT_EQ(T().powerBits[4], 1);
  EXPECT_EQ(T().useElecModel, 0);
}

// ---------------------------------------------------------------------------
// Protocol version check.

namespace {
struct HookRecord {
  int calls = 0;
  std::string text, caption;
};
void RecordHook(const char* text, const char* caption, void* user) {
  auto* r = static_cast<HookRecord*>(user);
  ++r->calls;
  r->text = text;
  r->caption = caption;
}
}  // namespace

TEST_F(Dispatch, AcceptedVersionsDoNothingOthersGoToTheHook) {
  HookRecord rec;
  SetProtocolMismatchHook(RecordHook, &rec);
  Rx(0x601003, 0x01000203);
  Rx(0x601003, 0x01000204);
  EXPECT_EQ(rec.calls, 0);
  Rx(0x601003, 0x01000205);
  // The hook is not tied to a context and holds a pointer to `rec`, so it is removed before an
  // assertion can leave the test.
  SetProtocolMismatchHook(nullptr, nullptr);
  ASSERT_EQ(rec.calls, 1);
  EXPECT_EQ(rec.caption, "Helmark.dll version does not match");
  EXPECT_EQ(rec.text,
            "Helmark.dll communication protocol version does not match, current version : V1.0.2.4, need version : "
            "V1.0.2.5.");
}

TEST(DispatchDeathTest, DefaultHookLogsAndEndsTheProgramWithMinusOne) {
  // In this style the child process starts the test program anew instead of going on from a fork,
  // which matters if threads are running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // An exit status keeps only 8 bits, so -1 arrives as 255. The empty pattern matches any output,
  // so the logged text is not checked here.
  EXPECT_EXIT(
      {
        ControlClient ctx;
        ctx.OnReceive(0x601003, 0x02000000, nullptr, 0);
      },
      ::testing::ExitedWithCode(255), "");
}
