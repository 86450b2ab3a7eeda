/*
 * Feeds raw device messages to a block store and checks the bytes that come out. The fixture gives
 * each test its own store, lock, presets and fake driver hooks; messages go in through Send, and
 * results are read through the public accessor or straight from the stored blocks. A table drives
 * the layout checks, and further tests cover the two-step full report, the load units behind yoke
 * and rudder, dropped messages and the accessor's refusals. A first full report wipes the block,
 * so it has to precede the state a test wants to see. The last test uses the process-wide store.
 */
#include "hostcore/device_intake.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "hostcore/host_state.h"

namespace hostcore {
namespace {

using Bytes = std::vector<uint8_t>;

// Records what the intake asks of the driver.
struct DriverRecord {
  std::vector<uint32_t> requests;
  // What FakeSameDeviceNumber answers; the store puts it in byte 47 of a block when that block is
  // handed out.
  int same = 1;
};
// The hooks are plain function pointers without a context argument, so the fakes find the current
// record through this global. It is valid only while an Intake fixture lives.
DriverRecord* gDriver = nullptr;
int FakeRequestFullReport(uint32_t code) {
  gDriver->requests.push_back(code);
  return 1;
}
int FakeSameDeviceNumber(uint32_t) { return gDriver->same; }

class Intake : public ::testing::Test {
 protected:
  Intake() : store_(lock_, &presets_) {
    gDriver = &driver_;
    store_.SetDriverHooks({&FakeRequestFullReport, &FakeSameDeviceNumber});
  }
  ~Intake() override { gDriver = nullptr; }

  void Send(uint32_t id, const Bytes& payload) {
    store_.OnDeviceReport(id, payload.data(), static_cast<uint32_t>(payload.size()));
  }
  // Gives a length one byte below the real one. The last byte is still in memory, so only the
  // length check can cause the drop. The payload must not be empty, or the length would wrap to a
  // huge number.
  void SendShort(uint32_t id, const Bytes& payload) {
    store_.OnDeviceReport(id, payload.data(), static_cast<uint32_t>(payload.size() - 1));
  }
  // A device's own code doubles as the id of its status messages, and the first payload byte tells
  // which status it is.
  void FullReport(uint32_t code) { Send(code, {kStatusFullReport}); }

  // A handed-out block through the accessor.
  Bytes Block(uint32_t code) {
    Bytes b(DeviceBlockBytes(code), 0);
    // The preset 0xEE can never equal a single bit, so an accessor that forgot to write the flag
    // would fail the comparison below. Byte 48 must exist, so this suits only blocks longer than
    // the header part.
    uint8_t online = 0xEE;
    EXPECT_EQ(store_.GetDeviceBlock(code, static_cast<uint32_t>(b.size()), b.data(), &online), 0)
        << std::hex << code;
    EXPECT_EQ(online, b[48] & 1);
    return b;
  }
  // Any block's bytes, the load units' included.
  Bytes Raw(uint32_t code) {
    // Bypasses the accessor, so it also works for blocks the accessor refuses and does not refresh
    // byte 47. A code without a block gives an empty vector.
    const uint8_t* p = store_.BlockBytes(code);
    return p ? Bytes(p, p + DeviceBlockBytes(code)) : Bytes{};
  }
  // A snapshot of the whole code range, so that a comparison also catches a message that changed
  // some other device's block.
  std::vector<Bytes> All() {
    std::vector<Bytes> all;
    for (uint32_t c = kFirstDeviceCode; c <= kLastDeviceCode; ++c) all.push_back(Raw(c));
    return all;
  }
  DeviceStateBlockHeader Header(uint32_t code) {
    DeviceStateBlockHeader h;
    // The vector returned by Raw lives until the end of this statement, long enough for the copy.
    // The code must have a block, since an empty vector would leave nothing to copy from.
    std::memcpy(&h, Raw(code).data(), sizeof h);
    return h;
  }

  // store_ is built from lock_ and presets_, so it has to stay declared after them: members are
  // constructed in this order and destroyed in reverse.
  std::recursive_mutex lock_;
  ComPresetLists presets_;
  DriverRecord driver_;
  DeviceBlockStore store_;
};

// An index byte, then the value with its low byte first: Point(9, 0x1234) gives 09 34 12.
Bytes Point(uint8_t index, uint16_t value) {
  return {index, static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
}
// A state byte, then the code of the carrying device in four bytes, low byte first: Elt(1, 0x2001)
// gives 01 01 20 00 00.
Bytes Elt(uint8_t state, uint32_t carrier) {
  return {state, static_cast<uint8_t>(carrier), static_cast<uint8_t>(carrier >> 8),
          static_cast<uint8_t>(carrier >> 16), static_cast<uint8_t>(carrier >> 24)};
}
Bytes U16(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
Bytes U32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

// ---------------------------------------------------------------------------
// Every block layout filled from device messages.

struct Msg {
  uint32_t id;
  Bytes payload;
};
// One expected value at a byte offset from the start of the block. Width 1 uses the low byte
// alone; width 2 puts the low byte at offset and the high byte after it.
struct Field {
  uint32_t offset;
  uint32_t value;
  int width = 1;
};
Field W(uint32_t offset, uint16_t value) { return {offset, value, 2}; }

struct LayoutCase {
  const char* name;
  uint32_t code;
  // Sent in this order after one full report, so a later message may undo or add to an earlier
  // one.
  std::vector<Msg> messages;
  std::vector<Field> fields;  // every non-zero byte from 48 on (bit 0 of 48 aside)
};

// Lets the test framework print a failing case by its name instead of dumping its bytes.
std::ostream& operator<<(std::ostream& os, const LayoutCase& c) { return os << c.name; }

class Layout : public Intake, public ::testing::WithParamInterface<LayoutCase> {};

// Builds the complete expected block from the table and compares byte by byte, so a value landing
// in the wrong place fails twice: once where it is missing and once where it turned up.
TEST_P(Layout, MessagesLandOnTheirFieldsAndNowhereElse) {
  const LayoutCase& c = GetParam();
  // The presets must be in place before the full report, because the radios copy them at that
  // moment. The first and last entries pin both ends of the list: entry 0 lands at byte 70 and
  // entry 31 at 70 + 2 * 31 = 132.
  presets_.com1[0] = 12150;
  presets_.com1[31] = 13699;
  presets_.com2[0] = 11900;
  FullReport(c.code);
  for (const Msg& m : c.messages) Send(m.id, m.payload);

  const Bytes block = Block(c.code);
  ASSERT_EQ(block.size(), DeviceBlockBytes(c.code));
  Bytes expected(block.size(), 0);
  for (const Field& f : c.fields) {
    ASSERT_LT(f.offset + f.width - 1, expected.size());
    expected[f.offset] = static_cast<uint8_t>(f.value);
    if (f.width == 2) expected[f.offset + 1] = static_cast<uint8_t>(f.value >> 8);
  }
  // Comes after the fields, which assign whole bytes and would otherwise erase the bit again.
  expected[48] |= kFlagOnline;
  // Starts at 48 because the bytes before it hold header data such as the device code, texts and
  // report count, which other tests check. Only the code is compared here, on the next line after
  // the loop.
  for (size_t i = 48; i < block.size(); ++i) {
    EXPECT_EQ(int(block[i]), int(expected[i])) << c.name << " byte " << i;
  }
  EXPECT_EQ(block[0] | (block[1] << 8), int(c.code));
}

// Most multi-point axes share one pattern: point 0, a marker byte two further on, then the other
// points. With the marker at 68, point 0 is at 66 and point 4 at 68 + 2 * 4 = 76. An index past
// the marker's number is dropped, as with Point(3, 0xFFFF) for the rudder's marker of 2. Trim
// wheels differ: on 0x2006 the marker is at 60 and point 2 at 64, but point 1 follows at 66. Some
// single-value messages ignore the index (Point(5, 0x3344) still reaches Vor2), while the
// altimeter takes index 0 only.
const LayoutCase kLayoutCases[] = {
    {"SwitchPanel", 0x2001,
     {{0x2101, {1}}, {0x2105, {1}}, {0x2102, {1}}, {0x2102, {0}}, {0x2106, {1}}, {0x210C, {1}},
      {0x2100, {7}}, {0x2CFF, Point(9, 0x1234)}, {0x2D00, Point(0, 0x0102)}, {0x2D01, Point(0, 3)},
      {0x2D02, Point(0, 4)}, {0x211A, Elt(1, 0x2001)}},
     {{48, 0x89}, {49, 0xC1}, {50, 0x01}, {51, 7}, W(52, 0x1234), W(54, 0x0102), W(56, 3), W(58, 4)}},
    {"BreakerPanel", 0x2002,
     {{0x2500, {1}}, {0x2504, {1}}, {0x2505, {1}}, {0x2508, {5}}, {0x250B, {1}}, {0x250C, {1}},
      {0x251E, {1}}, {0x2512, {1}}, {0x2513, {1}}, {0x251A, {1}}, {0x251D, {1}}, {0x251F, {1}},
      {0x2522, {1}}, {0x210D, {9}}, {0x211A, Elt(0, 0x2002)}},
     {{48, 0x89}, {49, 0x99}, {50, 0xA1}, {51, 0x81}, {52, 0xCC}, {54, 9}}},
    {"ThrottlePanel", 0x2003,
     {{0x210E, {1}}, {0x2111, {1}}, {0x2D05, Point(1, 0x1111)}, {0x2D04, Point(2, 0x2222)},
      {0x2D03, Point(4, 0x3333)}, {0x2D03, Point(0, 0x4444)}, {0x30FF, Point(0, 0x5555)},
      {0x211A, Elt(1, 0x2003)}},
     {{48, 0xC9}, {49, 1}, {52, 2}, W(54, 0x1111), {60, 2}, W(64, 0x2222), W(66, 0x4444), {68, 4},
      W(76, 0x3333), W(78, 0x5555), {80, 2}}},
    {"Yoke", 0x2004,
     {{0x2112, {1}}, {0x2114, {1}}, {0x2126, {1}}, {0x2127, {1}}, {0x2115, {0x33}},
      {0x2116, {0x44}}, {0x2D06, Point(0, 0x0102)}, {0x2D06, Point(3, 0x0304)},
      {0x2D07, Point(4, 0x0506)}, {0x211A, Elt(1, 0x2004)}},
     {{48, 0xE9}, {49, 0x06}, {50, 0x33}, {51, 0x44}, W(52, 0x0102), {54, 4}, W(60, 0x0304),
      {66, 4}, W(74, 0x0506)}},
    {"Rudder", 0x2005,
     {{0x2117, {1}}, {0x2128, {1}}, {0x2D0A, Point(2, 0x0A0B)}, {0x2D08, Point(1, 0x0C0D)},
      {0x2D09, Point(2, 0x0E0F)}, {0x2D09, Point(3, 0xFFFF)}, {0x211A, Elt(1, 0x2005)}},
     {{48, 0xB9}, {52, 4}, W(56, 0x0A0B), {64, 2}, W(66, 0x0C0D), {72, 2}, W(76, 0x0E0F)}},
    {"Trim", 0x2006,
     {{0x2119, {1}}, {0x2119, {3}}, {0x2119, {7}}, {0x212A, {1}}, {0x3100, Point(1, 0x1234)},
      {0x2AFF, Point(0, 0x1111)}, {0x2AFF, Point(1, 0x2222)}, {0x2AFF, Point(2, 0x3333)},
      {0x2118, {0x77}}, {0x211A, Elt(1, 0x2006)}},
     {{48, 0xF9}, {52, 2}, W(54, 0x1234), W(58, 0x1111), {60, 2}, W(64, 0x3333), W(66, 0x2222),
      {68, 0x77}}},
    {"Airspeed", 0x2007, {}, {}},
    {"Altimeter", 0x2008, {{0x2D0B, Point(0, 0x2710)}, {0x2D0B, Point(1, 0xFFFF)}},
     {W(132, 0x2710)}},
    {"Attitude", 0x2009, {}, {}},
    {"Compass", 0x200A, {}, {}},
    {"DigitalClock", 0x200B, {{0x211C, {1}}, {0x211E, {1}}}, {{48, 0x29}}},
    {"Fuel", 0x200C, {}, {}},
    {"FuelFlow", 0x200D, {}, {}},
    {"TempPressure", 0x200E, {}, {}},
    {"PullAmmeter", 0x200F, {}, {}},
    {"TurnCoordinator", 0x2010, {}, {}},
    {"HeadingIndicator", 0x2011, {{0x2B00, U16(0x1234)}, {0x2B01, U16(0x5678)}},
     {W(50, 0x1234), W(52, 0x5678)}},
    {"Vor1", 0x2012, {{0x2D0C, Point(0, 0x1122)}}, {W(50, 0x1122)}},
    {"Vor2", 0x2013, {{0x2D0D, Point(5, 0x3344)}}, {W(50, 0x3344)}},
    {"Adf", 0x2014, {{0x2D0E, Point(0, 0x5566)}}, {W(50, 0x5566)}},
    {"VerticalSpeed", 0x2015, {}, {}},
    {"Tachometer", 0x2016, {}, {}},
    {"Kma26", 0x2017,
     {{0x211F, U32(0x00085E01)}, {0x2B02, {1}}, {0x2B02, {1}}, {0x2B02, {5}}, {0x2B03, {0}}},
     {{49, 1}, {51, 1}, {60, 1}, {61, 255}, {62, 2}, {64, 2}, {65, 1}, {66, 1}}},
    {"Kx155a", 0x2018,
     {{0x2120, {0x26}}, {0x2121, {0x7F}}, {0x2B04, {1}}, {0x2B05, {1}}, {0x2B05, {1}},
      {0x2B06, {0}}, {0x2B07, {1}}, {0x2B08, {1}}},
     {{50, 1}, {51, 1}, {53, 1}, {59, 2}, {60, 1}, {61, 1}, {62, 255}, W(70, 12150),
      W(132, 13699)}},
    {"Kx155a2", 0x2019,
     {{0x2121, {0x49}}, {0x2120, {0x7F}}, {0x2B08, {1}}, {0x2B09, {0}}, {0x2B0A, {1}},
      {0x2B0B, {1}}, {0x2B04, {1}}},
     {{49, 1}, {55, 1}, {56, 1}, {59, 255}, {60, 1}, {61, 1}, {62, 1}, W(70, 11900)}},
    {"Kap140", 0x201A, {{0x2122, U16(0x02C1)}, {0x2B0C, {7}}, {0x2B0D, {0}}},
     {{49, 1}, {55, 1}, {56, 1}, {58, 1}, {60, 1}, {61, 255}}},
    {"Kr87", 0x201B, {{0x2123, {0x61}}, {0x2B0E, {2}}, {0x2B0F, {0}}},
     {{49, 1}, {50, 1}, {55, 1}, {56, 255}, {57, 1}}},
    {"Kn62a", 0x201C, {{0x2124, U16(0x001D)}, {0x2B10, {1}}, {0x2B11, {0}}},
     {{49, 1}, {50, 1}, {51, 1}, {52, 1}, {53, 255}}},
    {"Kt76c", 0x201D, {{0x2125, U16(0x6581)}},
     {{49, 1}, {56, 1}, {57, 1}, {59, 1}, {60, 2}}},
    {"WarnPanel", 0x2021, {{0x2129, {0x1E}}}, {{49, 1}, {50, 1}, {51, 1}}},
    {"Bell206Rudder", 0x2023, {{0x2D0F, Point(3, 0x0BCD)}}, {{52, 4}, W(58, 0x0BCD)}},
    {"Bell206PitchLever", 0x2024,
     {{0x212D, U32(0x08)}, {0x212D, U32(0x1D)}, {0x2D12, Point(2, 0x1212)},
      {0x2D13, Point(0, 0x1313)}},
     {{49, 1}, {50, 1}, {51, 2}, {54, 2}, W(58, 0x1212), W(60, 0x1313), {62, 2}}},
    {"Bell206Yoke", 0x2025,
     {{0x212C, U32(0x1D4)}, {0x2D11, Point(1, 0x1111)}, {0x2D10, Point(4, 0x1010)}},
     {{49, 1}, {50, 1}, {51, 1}, {52, 2}, {53, 3}, {56, 4}, W(58, 0x1111), {68, 4},
      W(76, 0x1010)}},
    {"Da40ng", 0x2026,
     {{0x211A, Elt(1, 0x2001)}, {0x2139, {0x39}}, {0x2133, {1}}, {0x2130, {1}}, {0x2103, {1}},
      {0x212F, {0x2F}}, {0x2131, {1}}, {0x2109, {1}}, {0x212E, {1}}, {0x2134, {0x34}},
      {0x2137, {1}}, {0x2112, {1}}, {0x2115, {0x15}}, {0x2116, {0x16}}, {0x2110, {1}},
      {0x2136, {1}}, {0x2D00, Point(0, 0x2D00)}, {0x2CFF, Point(0, 0x2CFF)},
      {0x2D15, Point(3, 0x1515)}, {0x2D06, Point(0, 0x0606)}, {0x2D07, Point(1, 0x0707)},
      {0x2D0A, Point(4, 0x0A0A)}, {0x2D08, Point(2, 0x0808)}, {0x2D09, Point(0, 0x0909)},
      {0x2D14, Point(1, 0x1414)}, {0x2D05, Point(2, 0x0505)}, {0x2AFF, Point(0, 0x2AFF)},
      {0x2AFF, Point(1, 0x0101)}},
     {{48, 0x11}, {49, 0x39}, {50, 0x25}, {51, 0x2F}, {52, 0x31}, {53, 0x34}, {54, 0x05},
      {55, 0x15}, {56, 0x16}, {57, 0x0C}, W(58, 0x2D00), W(60, 0x2CFF), {64, 3}, W(70, 0x1515),
      W(72, 0x0606), {74, 4}, {86, 4}, W(88, 0x0707), {98, 4}, W(106, 0x0A0A), {110, 2},
      W(114, 0x0808), W(116, 0x0909), {118, 2}, {126, 2}, W(128, 0x1414), {134, 2},
      W(138, 0x0505), W(140, 0x2AFF)}},
    {"Da42ng", 0x2027,
     {{0x2027, {kStatusFullReport}}, {0x2164, {1}}, {0x213A, {1}}, {0x213E, {1}},
      {0x213F, {0x3F}}, {0x2141, {1}}, {0x2142, {0x42}}, {0x2145, {1}}, {0x2146, {0x46}},
      {0x2147, {1}}, {0x214A, {9}}, {0x214C, {1}}, {0x214D, {0x4D}}, {0x2154, {1}},
      {0x214E, {1}}, {0x2155, {0x55}}, {0x2156, {0x56}}, {0x2157, {0x57}}, {0x2158, {1}},
      {0x215E, {1}}, {0x215F, {2}}, {0x2160, {1}}, {0x2166, {1}}, {0x2166, {3}}, {0x2523, {1}},
      {0x2530, {1}}, {0x254F, {4}}, {0x2D16, Point(0, 0x2D16)}, {0x2D16, Point(1, 0)},
      {0x2D17, Point(0, 0x2D17)}, {0x2D20, Point(3, 0x2020)}, {0x2D21, Point(0, 0x2121)},
      {0x2D18, Point(4, 0x1818)}, {0x2D19, Point(1, 0x1919)}, {0x2D1C, Point(2, 0x1C1C)},
      {0x2D1A, Point(1, 0x1A1A)}, {0x2D1B, Point(2, 0x1B1B)}, {0x2D1D, Point(0, 0x1D1D)},
      {0x2D1E, Point(1, 0x1E1E)}, {0x2D1F, Point(2, 0x1F1F)}, {0x311D, Point(0, 1)},
      {0x311D, Point(1, 2)}, {0x311D, Point(2, 3)}},
     {{48, 0x39}, {49, 0x22}, {50, 0x3F}, {51, 0x02}, {52, 0x42}, {53, 0x04}, {54, 0x46},
      {55, 0x01}, {56, 1}, {57, 0x02}, {58, 0x4D}, {59, 0x41}, {60, 0x55}, {61, 0x56},
      {62, 0x57}, {63, 0x41}, {64, 1}, {65, 1}, {66, 0x03}, {67, 1}, {80, 1}, {111, 1},
      W(112, 0x2D16), W(114, 0x2D17), {118, 3}, W(124, 0x2020), W(126, 0x2121), {128, 3},
      {138, 4}, W(146, 0x1818), {150, 4}, W(152, 0x1919), {162, 4}, W(166, 0x1C1C), {174, 2},
      W(176, 0x1A1A), {182, 2}, W(186, 0x1B1B), W(188, 0x1D1D), {190, 2}, {198, 2},
      W(200, 0x1E1E), {206, 2}, W(210, 0x1F1F), W(212, 1), {214, 2}, W(218, 3), W(220, 2)}},
};

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Devices, Layout, ::testing::ValuesIn(kLayoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Reads through the block structs what the table above checks by offset, so a struct whose members
// drift from those offsets is caught. Point 1 of the trim wheel has a member of its own because it
// is stored apart from the pattern of the other points.
TEST_F(Intake, TypedLayoutsReadTheSameFields) {
  FullReport(0x2027);
  Send(0x311D, Point(1, 0x4321));
  Send(0x2D1C, Point(2, 0x1C1C));
  Da42ngBlock da42;
  uint8_t online = 0;
  ASSERT_EQ(store_.GetDeviceBlock(0x2027, sizeof da42, &da42, &online), 0);
  EXPECT_EQ(da42.trimWheel.point1, 0x4321);
  EXPECT_EQ(da42.rudder.Point(2), 0x1C1C);
  EXPECT_EQ(da42.rudder.marker, 4);
  EXPECT_EQ(da42.header.deviceCode, 0x2027);
}

TEST_F(Intake, SelectorsKeepTheirValueWhenNoneOfTheirBitsIsSet) {
  FullReport(0x2017);
  Send(0x211F, U32((1u << 11) | (1u << 12)));  // bit 11 wins over bit 12
  EXPECT_EQ(Block(0x2017)[65], 1);
  // Bit 13 selects 2. The next message carries only bit 0, which belongs to another field, so byte
  // 65 keeps the 2 while byte 51 becomes 1.
  Send(0x211F, U32(1u << 13));
  EXPECT_EQ(Block(0x2017)[65], 2);
  Send(0x211F, U32(1u << 0));
  EXPECT_EQ(Block(0x2017)[65], 2);
  EXPECT_EQ(Block(0x2017)[51], 1);

  FullReport(0x2025);
  // Here the stored value is the place of the single set bit plus one, so bit 1 gives 2 and bit 2
  // would give 3. Unlike the selector above, having no bit set is a position of its own and stores
  // 0.
  Send(0x212C, U32(1u << 1));  // only bit 1 of 0-3
  EXPECT_EQ(Block(0x2025)[53], 2);
  Send(0x212C, U32(0x3));  // two bits: unchanged
  EXPECT_EQ(Block(0x2025)[53], 2);
  Send(0x212C, U32(0));  // all clear
  EXPECT_EQ(Block(0x2025)[53], 0);
}

// The counts are single unsigned bytes: 0 minus 1 gives 255, and two steps up from there give 0
// and then 1. On 0x2017 a 1 counts up and a 0 counts down; the layout table shows that a 5 is
// ignored there.
TEST_F(Intake, EncoderCountsWrap) {
  FullReport(0x2017);
  Send(0x2B02, {0});
  EXPECT_EQ(Block(0x2017)[62], 255);
  Send(0x2B02, {1});
  Send(0x2B02, {1});
  EXPECT_EQ(Block(0x2017)[62], 1);
  FullReport(0x201A);
  Send(0x2B0C, {0});
  Send(0x2B0C, {200});  // any value but 0 counts up on the KAP 140
  EXPECT_EQ(Block(0x201A)[60], 0);
}

// ---------------------------------------------------------------------------
// The full-report handshake.

class Handshake : public Intake, public ::testing::WithParamInterface<int> {};

TEST_P(Handshake, FirstReportStartsTheDeviceAndAsksForTheSecond) {
  const int count = GetParam();
  Send(0x2100, {5});  // state reported before the full report is dropped with it
  Send(0x2001, {kStatusSerial, 1, 2, 3, 4, 5});
  for (int i = 0; i < count; ++i) FullReport(0x2001);

  const DeviceStateBlockHeader h = Header(0x2001);
  EXPECT_EQ(h.deviceCode, 0x2001);
  EXPECT_EQ(h.DeviceMode, 1);
  EXPECT_EQ(h.fullReportCount, count);
  EXPECT_EQ(h.statusFlags, kFlagOnline);
  EXPECT_EQ(h.serialText[0], 0);
  EXPECT_EQ(Raw(0x2001)[51], 0);
  // One request whatever the count: the first report asks the driver for another full report, and
  // the second only completes the handshake.
  EXPECT_EQ(driver_.requests, std::vector<uint32_t>{0x2001});

  Send(0x2100, {5});
  // Taken after byte 51 was set to 5, so the comparison below would also notice a block that had
  // been wiped and started afresh.
  const Bytes before = Raw(0x2001);
  Send(0x2001, {kStatusPresence, 1});  // appeared: nothing changes
  // Only for a completed handshake, because with a count of 1 this report would be the second one
  // and would raise fullReportCount.
  if (count == 2) {
    FullReport(0x2001);  // a third report changes nothing
    EXPECT_EQ(driver_.requests.size(), 1u);
  }
  EXPECT_EQ(Raw(0x2001), before);

  Send(0x2001, {kStatusPresence, 0});  // vanished: the whole block goes
  EXPECT_EQ(Raw(0x2001), Bytes(60, 0));
  FullReport(0x2001);  // back again: starts over in mode 1
  EXPECT_EQ(Header(0x2001).fullReportCount, 1);
  EXPECT_EQ(Header(0x2001).DeviceMode, 1);
  // The vanished device lost its report count with its block, so its return is again a first
  // report and asks the driver once more.
  EXPECT_EQ(driver_.requests.size(), 2u);
}

TEST_P(Handshake, Da42ngMarksItsCompletedReport) {
  const int count = GetParam();
  for (int i = 0; i < count; ++i) FullReport(0x2027);
  EXPECT_EQ(Header(0x2027).fullReportCount, count);
  // On this device the second report also sets bit 5 of the status byte. The switch panel test
  // above shows the same byte holding nothing but the online flag after either count.
  EXPECT_EQ((Header(0x2027).statusFlags >> 5) & 1, count == 2 ? 1 : 0);
}

// Radio 0x2018 takes the com1 list and 0x2019 the com2 list. Different entries are filled in each,
// so the zeros checked at the end prove that neither radio received the other's list.
TEST_P(Handshake, RadiosTakeTheirComPresetsAtTheFirstReport) {
  const int count = GetParam();
  presets_.com1[3] = 12200;
  presets_.com2[4] = 12300;
  for (int i = 0; i < count; ++i) {
    FullReport(0x2018);
    FullReport(0x2019);
  }
  presets_.com1[3] = 13000;  // later changes reach the block at the next first report only
  Kx155aBlock r1, r2;
  uint8_t online = 0;
  ASSERT_EQ(store_.GetDeviceBlock(0x2018, sizeof r1, &r1, &online), 0);
  ASSERT_EQ(store_.GetDeviceBlock(0x2019, sizeof r2, &r2, &online), 0);
  EXPECT_EQ(r1.comPresets[3], 12200);
  EXPECT_EQ(r1.comPresets[4], 0);
  EXPECT_EQ(r2.comPresets[4], 12300);
  EXPECT_EQ(r2.comPresets[3], 0);
}

INSTANTIATE_TEST_SUITE_P(Counts, Handshake, ::testing::Values(1, 2), ::testing::PrintToStringParamName());

TEST_F(Intake, StatusMessagesWriteTheHeader) {
  FullReport(0x2007);
  // Each byte becomes two characters, high half first, by adding the half to the character 0. The
  // last byte, 0x9A, therefore gives 9 and then a colon, the character ten places after 0.
  Send(0x2007, {kStatusSerial, 0x12, 0x34, 0x56, 0x78, 0x9A});
  // The first number is written in hexadecimal without padding, the second with two digits: 0x1A
  // and 0x05 give 1a.05.
  Send(0x2007, {kStatusVersion, 0x1A, 0x05});
  EXPECT_STREQ(Header(0x2007).serialText, "123456789:");
  EXPECT_STREQ(Header(0x2007).versionText, "1a.05");

  Send(0x2007, {kStatusCalibrateMode, 1});
  // Any non-zero value sets this flag and 0 clears it; both flags change without touching the
  // online bit beside them.
  Send(0x2007, {kStatus254, 7});
  EXPECT_EQ(Header(0x2007).statusFlags, kFlagOnline | kFlagCalibrateMode | kFlagStatus254);
  Send(0x2007, {kStatusCalibrateMode, 0});
  Send(0x2007, {kStatus254, 0});
  EXPECT_EQ(Header(0x2007).statusFlags, kFlagOnline);

  struct Answer {
    uint8_t value;
    uint8_t stored;
  };
  // The order matters: 4 and 0 follow an accepted 2, and 255 follows an accepted 3, so each
  // refused answer must leave the previous state standing.
  for (Answer a : {Answer{2, 2}, Answer{4, 2}, Answer{0, 2}, Answer{1, 1}, Answer{3, 3},
                   Answer{255, 3}}) {
    Send(0x2007, {kStatusCalibrationAnswer, a.value});
    EXPECT_EQ(Header(0x2007).deviceState, a.stored) << int(a.value);
  }
  const Bytes before = Raw(0x2007);
  Send(0x2007, {1, 1});  // a status without a rule
  Send(0x2007, {9, 1});
  EXPECT_EQ(Raw(0x2007), before);
}

// ---------------------------------------------------------------------------
// Load units standing for the yoke and the rudder.

TEST_F(Intake, PitchAndRollUnitsTogetherBringTheYokeOnline) {
  // The yoke needs both units. Even two full reports from the pitch unit 0x201E leave its 76 bytes
  // zero, although the unit's own block is filled in.
  Send(0x2004, {kStatusPresence, 0});
  FullReport(0x201E);
  EXPECT_EQ(Raw(0x2004), Bytes(76, 0));
  EXPECT_EQ(Header(0x201E).deviceCode, 0x201E);
  FullReport(0x201E);
  EXPECT_EQ(Header(0x201E).fullReportCount, 2);
  EXPECT_EQ(Raw(0x2004), Bytes(76, 0));

  // With the pitch unit already complete, this report starts the yoke in its first stage: online,
  // mode 1, count 1, and bit 0 of byte 49 still clear.
  FullReport(0x201F);  // the roll unit's first report
  DeviceStateBlockHeader yoke = Header(0x2004);
  EXPECT_EQ(yoke.deviceCode, 0x2004);
  EXPECT_EQ(yoke.statusFlags & kFlagOnline, kFlagOnline);
  EXPECT_EQ(yoke.DeviceMode, 1);
  EXPECT_EQ(yoke.fullReportCount, 1);
  EXPECT_EQ(Raw(0x2004)[49] & 1, 0);

  FullReport(0x201F);  // both units now reported in full
  yoke = Header(0x2004);
  EXPECT_EQ(yoke.fullReportCount, 2);
  EXPECT_EQ(Raw(0x2004)[49] & 1, 1);
  // The driver is asked for the units that really reported, once each, and never for the yoke
  // itself.
  EXPECT_EQ(driver_.requests, (std::vector<uint32_t>{0x201E, 0x201F}));

  // The units' inputs and status land on the yoke too.
  Send(0x2D06, Point(1, 0x0123));
  Send(0x201F, {kStatusVersion, 2, 7});
  Send(0x201E, {kStatusCalibrationAnswer, 3});
  EXPECT_STREQ(Header(0x2004).versionText, "2.07");
  EXPECT_STREQ(Header(0x201F).versionText, "2.07");
  EXPECT_EQ(Header(0x2004).deviceState, 3);
  EXPECT_EQ(Header(0x201E).deviceState, 3);
  // The axis 0x2D06 has its marker at byte 54, so point 1 sits at 54 + 2 = 56, low byte first.
  EXPECT_EQ(Block(0x2004)[56] | (Block(0x2004)[57] << 8), 0x0123);

  // The units' own blocks are never handed out.
  uint8_t buf[50];
  uint8_t online = 0;
  // Fifty bytes is also what the blocks of 0x201F and 0x2020 hold, so the refusal comes from the
  // code and not from the size.
  for (uint32_t code : {0x201Eu, 0x201Fu, 0x2020u}) {
    EXPECT_EQ(store_.GetDeviceBlock(code, 50, buf, &online), 87) << std::hex << code;
  }

  // Either unit vanishing takes the yoke with it.
  Send(0x201F, {kStatusPresence, 0});
  EXPECT_EQ(Raw(0x2004), Bytes(76, 0));
  EXPECT_EQ(Raw(0x201F), Bytes(50, 0));
  // The pitch unit keeps its own count when the roll unit goes, which is why the roll unit's two
  // reports alone can complete the yoke again.
  EXPECT_EQ(Header(0x201E).fullReportCount, 2);
  FullReport(0x201F);  // back: the pitch unit still counts
  EXPECT_EQ(Header(0x2004).deviceCode, 0x2004);
  FullReport(0x201F);
  EXPECT_EQ(Header(0x2004).fullReportCount, 2);
  EXPECT_EQ(Raw(0x2004)[49] & 1, 1);
}

// A single unit stands in here, so its first report is enough to start the rudder block. The
// header then carries the unit's code 0x2020, whereas the yoke keeps its own code 0x2004.
TEST_F(Intake, RudderUnitStandsForTheRudder) {
  FullReport(0x2020);
  DeviceStateBlockHeader rudder = Header(0x2005);
  EXPECT_EQ(rudder.deviceCode, 0x2020);
  EXPECT_EQ(rudder.statusFlags, kFlagOnline);
  EXPECT_EQ(rudder.DeviceMode, 1);
  EXPECT_EQ(rudder.fullReportCount, 1);
  EXPECT_EQ(Header(0x2020).deviceCode, 0x2020);
  EXPECT_EQ(driver_.requests, std::vector<uint32_t>{0x2020});

  FullReport(0x2020);
  rudder = Header(0x2005);
  EXPECT_EQ(rudder.fullReportCount, 2);
  // Bit 0x40 marks the completed report of the unit, and it must survive the later input that adds
  // 0x80.
  EXPECT_EQ(rudder.statusFlags, kFlagOnline | 0x40);
  FullReport(0x2020);  // a third changes nothing
  EXPECT_EQ(Header(0x2005).fullReportCount, 2);
  EXPECT_EQ(Header(0x2020).fullReportCount, 2);

  Send(0x2020, {kStatusSerial, 0x98, 0x76, 0x54, 0x32, 0x10});
  EXPECT_STREQ(Header(0x2005).serialText, "9876543210");
  EXPECT_STREQ(Header(0x2020).serialText, "9876543210");
  Send(0x2128, {1});
  EXPECT_EQ(Block(0x2005)[48], kFlagOnline | 0x40 | 0x80);

  Send(0x2020, {kStatusPresence, 0});
  EXPECT_EQ(Raw(0x2005), Bytes(78, 0));
  EXPECT_EQ(Raw(0x2020), Bytes(50, 0));
}

// ---------------------------------------------------------------------------
// Short messages and ignored ids.

struct ShortCase {
  uint32_t id;
  Bytes payload;  // exactly what the handler reads
};

class ShortMessage : public Intake, public ::testing::WithParamInterface<ShortCase> {};

TEST_P(ShortMessage, IsDroppedWhileTheFullOneTakesEffect) {
  const ShortCase& c = GetParam();
  for (uint32_t code = kFirstDeviceCode; code <= kLastDeviceCode; ++code) {
    // The load units stay unreported: 0x2020 would put its own code in the rudder's header, and
    // the 0x201E case needs its report to be the first.
    if (code != 0x201E && code != 0x201F && code != 0x2020) FullReport(code);
  }
  driver_.requests.clear();
  const std::vector<Bytes> before = All();
  SendShort(c.id, c.payload);
  EXPECT_EQ(All(), before) << std::hex << c.id;
  // The same payload at full length must change something, which proves that the short one was
  // dropped for its length and not because the id is ignored. A new case therefore needs a value
  // that differs from the state after one full report.
  Send(c.id, c.payload);
  EXPECT_NE(All(), before) << std::hex << c.id;
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ShortMessage,
    ::testing::Values(ShortCase{0x2101, {1}}, ShortCase{0x2CFF, Point(0, 0x0102)},
                      ShortCase{0x2D03, Point(1, 0x0506)}, ShortCase{0x2AFF, Point(0, 0x0A0B)},
                      ShortCase{0x2D0B, Point(0, 0x0C0D)}, ShortCase{0x2B00, U16(0x0102)},
                      ShortCase{0x211A, Elt(1, 0x2001)}, ShortCase{0x211F, U32(0x00010000)},
                      ShortCase{0x2122, U16(0x0200)}, ShortCase{0x2124, U16(0x0001)},
                      ShortCase{0x212C, U32(0x00000100)}, ShortCase{0x2125, U16(0x0100)},
                      ShortCase{0x2001, {kStatusPresence, 0}},
                      ShortCase{0x2001, {kStatusSerial, 0x12, 0x34, 0x56, 0x78, 0x9A}},
                      ShortCase{0x2001, {kStatusVersion, 1, 2}},
                      ShortCase{0x2001, {kStatusCalibrateMode, 1}},
                      ShortCase{0x2001, {kStatusCalibrationAnswer, 2}},
                      ShortCase{0x201E, {kStatusFullReport}},
                      ShortCase{0x2020, {kStatusSerial, 1, 2, 3, 4, 5}}),
    [](const auto& info) {
      char name[48];
      // Builds names such as Id2101_1Bytes_0. The index at the end keeps them unique, since id
      // 0x2001 appears several times, in part with payloads of equal length.
      std::snprintf(name, sizeof name, "Id%04X_%zuBytes_%zu", info.param.id,
                    info.param.payload.size(), info.index);
      return std::string(name);
    });

TEST_F(Intake, NullPayloadIsDropped) {
  // The length claims five readable bytes, so the pointer itself has to be checked before anything
  // is read. Both a device's status id and an ordinary message id are tried.
  store_.OnDeviceReport(0x2001, nullptr, 5);
  store_.OnDeviceReport(0x211A, nullptr, 5);
  for (const Bytes& b : All()) EXPECT_EQ(b, Bytes(b.size(), 0));
  EXPECT_TRUE(driver_.requests.empty());
}

TEST_F(Intake, IgnoredIdsChangeNothing) {
  for (uint32_t code = kFirstDeviceCode; code <= kLastDeviceCode; ++code) FullReport(code);
  const std::vector<Bytes> before = All();
  // 0x12101 has the low 16 bits of the real message 0x2101, so it would take effect if ids were
  // cut down to 16 bits.
  for (uint32_t id : {0x211Bu, 0x212Bu, 0x2132u, 0x2161u, 0x2162u, 0x2163u, 0x2165u, 0x2000u,
                      0x2022u, 0x2028u, 0x20FFu, 0x2167u, 0x2550u, 0x2B12u, 0x2D22u, 0x3101u,
                      0x311Eu, 0x12101u, 0xFFFFFFFFu}) {
    // Six bytes are as long as the longest payload used in these tests, so length cannot be the
    // reason for ignoring them. All blocks were started first, so that the presence message with 0
    // would visibly wipe one if it were accepted.
    Send(id, {kStatusFullReport, 1, 1, 1, 1, 1});
    Send(id, {kStatusPresence, 0, 0, 0, 0, 0});
  }
  EXPECT_EQ(All(), before);
  ConsoleStateBlock zero{};
  EXPECT_EQ(std::memcmp(&store_.Console(), &zero, sizeof zero), 0);
}

// ---------------------------------------------------------------------------
// The accessor.

TEST_F(Intake, GetDeviceBlockRefusesOversizeAndLeavesTheBufferAlone) {
  FullReport(0x2001);
  Send(0x2100, {0x42});
  // The buffer is larger than the 61 bytes asked for, one more than the block's 60, so any write
  // by the refused call would show against the 0xAA filling.
  Bytes buf(80, 0xAA);
  uint8_t online = 0x77;
  EXPECT_EQ(store_.GetDeviceBlock(0x2001, 61, buf.data(), &online), 87);
  EXPECT_EQ(buf, Bytes(80, 0xAA));
  EXPECT_EQ(online, 0x77);

  EXPECT_EQ(store_.GetDeviceBlock(0x2001, 60, buf.data(), &online), 0);
  EXPECT_EQ(online, 1);
  EXPECT_EQ(buf[51], 0x42);
  EXPECT_EQ(buf[47], 1);  // same-device count from the driver
  EXPECT_EQ(buf[60], 0xAA);

  driver_.same = 0;
  Bytes part(20, 0xAA);
  // Asking for less than the whole block is allowed and copies just the beginning: the code 0x2001
  // as 01 20, with byte 10 untouched.
  EXPECT_EQ(store_.GetDeviceBlock(0x2001, 10, part.data(), &online), 0);
  EXPECT_EQ(part[0], 0x01);
  EXPECT_EQ(part[1], 0x20);
  EXPECT_EQ(part[10], 0xAA);
  // The driver's count is written into the stored block itself on a call, even when the part
  // copied out ends before byte 47.
  EXPECT_EQ(Raw(0x2001)[47], 0);
}

TEST_F(Intake, GetDeviceBlockRefusesCodesItDoesNotHandOut) {
  uint8_t buf[256];
  uint8_t online = 0;
  // Ten bytes is a small request, so each 87 here is due to the code: load units, a gap inside the
  // range, or values outside it.
  for (uint32_t code : {0x2000u, 0x201Eu, 0x201Fu, 0x2020u, 0x2022u, 0x1FFFu, 0x2028u, 0u}) {
    EXPECT_EQ(store_.GetDeviceBlock(code, 10, buf, &online), 87) << std::hex << code;
  }
  EXPECT_EQ(store_.GetDeviceBlock(0x2001, 10, nullptr, &online), 87);
  EXPECT_EQ(store_.GetDeviceBlock(0x2001, 10, buf, nullptr), 87);
  // A device that has not reported yet is still handed out with result 0. Callers have to look at
  // the online flag, not the result, to learn whether the data means anything.
  EXPECT_EQ(store_.GetDeviceBlock(0x2027, 222, buf, &online), 0);
  EXPECT_EQ(online, 0);
}

TEST(HostIntake, TheReportCallbackFillsTheHostsBlocks) {
  DeviceBlockStore& blocks = HostDeviceBlocks();
  // This store belongs to the process and outlives the test, so it is emptied before use and again
  // at the end to keep tests independent of each other.
  blocks.Clear();
  const uint8_t full[] = {kStatusFullReport};
  OnDeviceReport(0x2016, full, 1, nullptr);
  TachmeterGaugeBlock tach;
  uint8_t online = 0;
  ASSERT_EQ(GetDeviceBlock(0x2016, sizeof tach, &tach, &online), 0);
  EXPECT_EQ(online, 1);
  EXPECT_EQ(tach.header.deviceCode, 0x2016);
  EXPECT_EQ(tach.header.sameDeviceCount, 0);  // no driver hooked in
  blocks.Clear();
}

}  // namespace
}  // namespace hostcore
