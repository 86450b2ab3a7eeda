// Shapes and copies of a context that has never connected: argument checks,
// 2250 without sending, the breaker map, the carrier order and the block copy.
#include <gtest/gtest.h>

#include <vector>

#include "control_client.h"

using namespace helmark;

// 2250 is the Windows error for no connection; the waits give it rather than a timeout even when
// the timeout is 0. CalibratePoint still sets the response to 0 before it returns.
TEST(Shapes, NothingIsSentWhileNotConnected) {
  ControlClient ctx;
  uint8_t resp = 0xAA;
  EXPECT_EQ(ctx.Send(0x100001, 0), 2250);
  EXPECT_EQ(ctx.CalibratePoint(1007, 0x40D005, 0x40D006, 3, 10, &resp), 2250);
  EXPECT_EQ(resp, 0);
  EXPECT_EQ(ctx.WaitResponseCleared(1007, 0), 2250);
  EXPECT_EQ(ctx.WaitResponseSet(1007, 0), 2250);
  EXPECT_EQ(ctx.EnterCalibrateMode(1007, 0x40D004, 0), 2250);
  EXPECT_EQ(ctx.QuitCalibrateMode(1007, 0x40D004, 0), 2250);
  EXPECT_EQ(ctx.Broadcast(1, 5), 2250);
  EXPECT_EQ(ctx.TripBreaker(2000), 2250);
}

// The same unconnected context gives 87 here instead of 2250, so arguments are checked before the
// connection. A negative timeout still leaves the response zeroed.
TEST(Shapes, ArgumentChecksComeFirst) {
  ControlClient ctx;
  uint8_t resp = 0xAA;
  EXPECT_EQ(ctx.CalibratePoint(1007, 0x40D005, 0x40D006, 3, 10, nullptr), 87);
  EXPECT_EQ(ctx.CalibratePoint(1007, 0x40D005, 0x40D006, 3, -1, &resp), 87);
  EXPECT_EQ(resp, 0);
  EXPECT_EQ(ctx.EnterCalibrateMode(1007, 0x40D004, -1), 87);
  EXPECT_EQ(ctx.QuitCalibrateMode(1007, 0x40D004, -5), 87);
  EXPECT_EQ(ctx.WaitResponseCleared(1007, -1), 87);
  EXPECT_EQ(ctx.WaitResponseSet(1007, INT32_MIN), 87);
  for (int id : {1999, 2035, 2999, 3045, -1}) EXPECT_EQ(ctx.TripBreaker(id), 87) << id;
}

// The codes do not simply follow the ids: 2016 gives 0x2510, 2017 jumps to 0x251E and 2018 goes
// back to 0x2511. From there 2030 is 12 further on, at 0x251D. Ids outside both ranges give 0.
TEST(Shapes, BreakerMap) {
  const struct {
    int id;
    uint32_t code;
  } cases[] = {{2000, 0x2500}, {2016, 0x2510}, {2017, 0x251E}, {2018, 0x2511}, {2030, 0x251D},
               {2031, 0x251F}, {2034, 0x2522}, {3000, 0x2523}, {3044, 0x254F}, {1999, 0},
               {2035, 0},      {2999, 0},      {3045, 0}};
  for (const auto& c : cases) EXPECT_EQ(BreakerInputCode(c.id), c.code) << c.id;
}

// Bits are added and not cleared again, so each step shows a new panel winning over those already
// set. 1003 wins over 1002 when both appear together, so the order is not that of the type
// numbers.
TEST(Shapes, EltHobbsCarrierTakesTheFirstPanelInOrder) {
  ControlClient ctx;
  StateTable& t = ctx.TableForTest();
  EXPECT_EQ(ctx.EltHobbsCarrier(), 0);
  t.Block(1006)[48] |= 0x20;  // trim
  EXPECT_EQ(ctx.EltHobbsCarrier(), 1006);
  t.Block(1004)[48] |= 0x40;  // yoke
  EXPECT_EQ(ctx.EltHobbsCarrier(), 1004);
  t.Block(1002)[48] |= 0x80;  // throttle
  t.Block(1003)[52] |= 0x80;  // breaker
  EXPECT_EQ(ctx.EltHobbsCarrier(), 1003);
  t.Block(1001)[49] |= 0x80;  // switch
  EXPECT_EQ(ctx.EltHobbsCarrier(), 1001);
}

TEST(Shapes, ClearZeroesOnlyTheNamedBytes) {
  ControlClient ctx;
  uint8_t* mfd = ctx.TableForTest().Block(1036);
  std::fill(mfd, mfd + 72, 0x5A);
  EXPECT_EQ(ctx.ClearBytes(1036, 54, 18), 0);
  for (int i = 0; i < 72; ++i) EXPECT_EQ(mfd[i], i >= 54 ? 0 : 0x5A) << i;
  EXPECT_EQ(ctx.TableForTest().Block(1035)[0], 0);
}

TEST(CopyDeviceBlock, SizesTypesAndZeroFill) {
  ControlClient ctx;
  uint8_t* as = ctx.TableForTest().Block(1007);
  // Values start at 1, so a copied byte cannot be mistaken for the zero fill behind it.
  for (int i = 0; i < 72; ++i) as[i] = static_cast<uint8_t>(i + 1);

  std::vector<uint8_t> buf(100, 0xCC);
  EXPECT_EQ(ctx.CopyDeviceBlock(1007, buf.data(), 100), 0);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(buf[i], i < 72 ? i + 1 : 0) << i;

  std::vector<uint8_t> small(71, 0xCC);
  // One byte short is refused outright, with no partial copy.
  EXPECT_EQ(ctx.CopyDeviceBlock(1007, small.data(), 71), 87);
  EXPECT_EQ(small, std::vector<uint8_t>(71, 0xCC));

  // The buffer must hold the whole block: 1034 takes 184 but not 183, 1039 takes 222 but not 221.
  // Types 1000 and 1040 fail even with ample room.
  const struct {
    int type;
    unsigned len;
    int result;
  } cases[] = {{1000, 300, 87}, {1040, 300, 87}, {1034, 183, 87}, {1034, 184, 0}, {1039, 221, 87},
               {1039, 222, 0},  {1037, 54, 0},   {1035, 71, 87},  {1001, 0, 87},   {-1, 300, 87}};
  std::vector<uint8_t> big(300);
  for (const auto& c : cases) EXPECT_EQ(ctx.CopyDeviceBlock(c.type, big.data(), c.len), c.result) << c.type;
  EXPECT_EQ(ctx.CopyDeviceBlock(1007, nullptr, 72), 87);
}
