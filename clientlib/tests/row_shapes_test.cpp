// Every export shape, expanded from a row table of test exports exactly as
// the library expands its own, on a context connected to the stand-in.
#include <gtest/gtest.h>

#include <vector>

#include "export_shapes.h"
#include "hlmktest/host_stub.h"

// Test rows (names unique to this test).
HLMK_ROW_SEND(TRowSend, 0x40D003)
HLMK_ROW_SEND_CONST(TRowConst, 0x405008, 3)
HLMK_ROW_SEND_U8(TRowU8, 0x401002)
HLMK_ROW_SEND_U16(TRowU16, 0x40D008)
HLMK_ROW_SEND_S16(TRowS16, 0x40D008)
HLMK_ROW_SEND_U32(TRowU32, 0x403004)
HLMK_ROW_SEND_PICK(TRowPick, 0x401006, 0x401005)
HLMK_ROW_ENTER(TRowEnterYoke, 0x407003)
HLMK_ROW_QUIT(TRowQuitYoke, 0x407003)
HLMK_ROW_WAIT_CLEARED(TRowWaitClearedYoke, 1004)
HLMK_ROW_WAIT_SET(TRowWaitSetYoke, 1004)
HLMK_ROW_POINT_CONST(TRowYokePoint, 0x407004, 0x407006, 3)
HLMK_ROW_POINT_U8(TRowYokePointU8, 0x407004, 0x407005)
HLMK_ROW_CLEAR(TRowClearMfd, 1036, 54, 18)
HLMK_ROW_GET(TRowGetPause, P3dPauseStatus)
HLMK_ROW_GET(TRowGetEltSwitch, ArtexEltSwitch)
HLMK_ROW_GET_INTO(TRowGetFaults, uint16_t, FaultData)
HLMK_ROW_GET_INTO(TRowGetPower, uint8_t, PowerData)
#include "helmark/helmark_rows_undef.inc"

using hlmktest::HostStub;
using hlmktest::WaitFor;

namespace {

// Keeps only codes with code >> 20 equal to 4: 0x40D003 passes, while a report code such as
// 0x604002 gives 6 and is left out.
std::vector<std::pair<uint32_t, uint32_t>> Commands(HostStub& host) {
  std::vector<std::pair<uint32_t, uint32_t>> out;
  for (const auto& r : host.Packets()) {
    if ((r.code >> 20) == 4) out.emplace_back(r.code, r.value);
  }
  return out;
}

// Each test starts with a connected client and a cleared packet list, so the commands it compares
// come from its own calls.
class RowShapes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.Start());
    host.SetDevice(0x07, 0x609, false);  // the yoke: no backlight
    ASSERT_EQ(ctx.Open("127.0.0.1", host.port(), &ev), 0);
    ASSERT_TRUE(ev.Wait(15000));
    // Waits for the opening traffic, at least 50 packets, before the clear below; cleared sooner,
    // the list would pick up the remainder during the test.
    ASSERT_TRUE(WaitFor([&] { return host.Packets().size() >= 50; }));
    host.ClearPackets();
  }
  void TearDown() override {
    ctx.Close();
    host.Stop();
  }

  HostStub host;
  plat::Event ev{true, false};
  ControlClient ctx;
};

}  // namespace

// U16 and S16 differ in how they widen to the 32-bit value: 0xFFFF arrives as 0xFFFF, but -2 is
// sign-extended to 0xFFFFFFFE. The pick row sends value 0 and lets its argument choose the code: 5
// gives 0x401006, 0 gives 0x401005.
TEST_F(RowShapes, SendRowsCutTheValueToTheirWidth) {
  // The cast at the call keeps the low byte, so 0x102 goes out as 2.
  int wide = 0x102;
  EXPECT_EQ(HLMK_TRowSend(&ctx), 0);
  EXPECT_EQ(HLMK_TRowConst(&ctx), 0);
  EXPECT_EQ(HLMK_TRowU8(&ctx, static_cast<uint8_t>(wide)), 0);
  EXPECT_EQ(HLMK_TRowU16(&ctx, 0xFFFF), 0);
  EXPECT_EQ(HLMK_TRowS16(&ctx, -2), 0);
  EXPECT_EQ(HLMK_TRowU32(&ctx, 0xDEADBEEF), 0);
  EXPECT_EQ(HLMK_TRowPick(&ctx, 5), 0);
  EXPECT_EQ(HLMK_TRowPick(&ctx, 0), 0);
  EXPECT_EQ(HLMK_TRowSend(nullptr), 87);
  ASSERT_TRUE(WaitFor([&] { return Commands(host).size() >= 8; }));
  const std::vector<std::pair<uint32_t, uint32_t>> expected = {
      {0x40D003, 0},      {0x405008, 3},          {0x401002, 2},        {0x40D008, 0xFFFF},
      {0x40D008, 0xFFFFFFFE}, {0x403004, 0xDEADBEEF}, {0x401006, 0}, {0x401005, 0}};
  EXPECT_EQ(Commands(host), expected);
}

// A point row sends two commands, 0x407004 with 0 and then its point code with the constant 3 or
// the argument. The wait rows send none.
TEST_F(RowShapes, HandshakeRowsOfADeviceWithoutBacklight) {
  EXPECT_EQ(HLMK_TRowEnterYoke(&ctx, 2000), 0);
  host.SetPointAnswer(3);
  uint8_t status = 0;
  EXPECT_EQ(HLMK_TRowYokePoint(&ctx, 2000, &status), 0);
  EXPECT_EQ(status, 3);
  // The answer 3 to the point before still stands, so a short timeout is enough.
  EXPECT_EQ(HLMK_TRowWaitSetYoke(&ctx, 10), 0);
  EXPECT_EQ(HLMK_TRowYokePointU8(&ctx, 2000, &status, 9), 0);
  EXPECT_EQ(HLMK_TRowQuitYoke(&ctx, 2000), 0);
  host.SetPointAnswer(0);
  // With an answer of 0 the wait runs out and gives 258, yet both commands of this point have gone
  // out and end the expected list.
  EXPECT_EQ(HLMK_TRowYokePointU8(&ctx, 20, &status, 1), 258);
  EXPECT_EQ(HLMK_TRowWaitClearedYoke(&ctx, 20), 0);
  EXPECT_EQ(HLMK_TRowWaitSetYoke(&ctx, 20), 258);
  const auto cmds = Commands(host);
  const std::vector<std::pair<uint32_t, uint32_t>> expected = {
      {0x407003, 1}, {0x407004, 0}, {0x407006, 3}, {0x407004, 0}, {0x407005, 9},
      {0x407003, 0}, {0x407004, 0}, {0x407005, 1}};
  EXPECT_EQ(cmds, expected);
}

TEST_F(RowShapes, ClearAndGetRows) {
  std::vector<uint8_t> mfd(72, 0x5A);
  host.Report(0x604002, 0, mfd.data(), 72);
  // Two bytes, low one first: 03 01 reads back as 0x0103 below.
  host.Report(0x60C001, 0, "\x03\x01", 2);
  host.Report(0x60D001, 0, "\x01\x02\x03\x04\x05", 5);
  host.Report(0x602006, 1);
  std::vector<uint8_t> trim(70, 0);
  trim[48] = 0x20 | 0x40;  // carrier and ELT switch
  host.Report(0x60B002, 0, trim.data(), 70);
  ASSERT_TRUE(WaitFor([&] { return HLMK_TRowGetEltSwitch(&ctx) == 1 && HLMK_TRowGetPause(&ctx) == 1; }));
  uint16_t faults = 0;
  ASSERT_TRUE(WaitFor([&] { return HLMK_TRowGetFaults(&ctx, &faults) == 0 && faults == 0x0103; }));
  // The sixth byte is a guard: the report carries five bytes, so 0xEE must survive the copy.
  uint8_t power[6] = {0, 0, 0, 0, 0, 0xEE};
  EXPECT_EQ(HLMK_TRowGetPower(&ctx, power), 0);
  EXPECT_EQ(std::vector<uint8_t>(power, power + 6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 0xEE}));
  EXPECT_EQ(HLMK_TRowGetPower(&ctx, nullptr), 87);
  EXPECT_EQ(HLMK_TRowGetFaults(&ctx, nullptr), 87);

  std::vector<uint8_t> out(72);
  // The block must be in before the clear; a report stored afterwards would put 0x5A back into the
  // cleared bytes.
  ASSERT_TRUE(WaitFor([&] { return ctx.CopyDeviceBlock(1036, out.data(), 72) == 0 && out[0] == 0x5A; }));
  EXPECT_EQ(HLMK_TRowClearMfd(&ctx), 0);
  ASSERT_EQ(ctx.CopyDeviceBlock(1036, out.data(), 72), 0);
  for (int i = 0; i < 72; ++i) EXPECT_EQ(out[i], i >= 54 ? 0 : 0x5A) << i;
}
