/*
 * Turns raw device messages into writes on packed state blocks that share one byte arena.
 * OnDeviceReport splits the traffic by id: a device code leads to HandleStatus, which keeps the
 * header and the full-report count, and other ids lead to HandleInput, which looks up actions in a
 * table built and bounds-checked at compile time. The first full report wipes a block and marks it
 * online, and a second one completes it, so the count in the header drives the whole sequence.
 * Load units have blocks of their own but also feed the yoke or rudder block. GetDeviceBlock
 * copies the result out under the same lock.
 */
#include "hostcore/device_intake.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/bytes.h"

namespace hostcore {
namespace {

// ---------------------------------------------------------------------------
// Input events: what each message id writes, as data. One id may write
// several places (the DA40NG shares most of its ids with the C172 devices).

enum class Op : uint8_t {
  // A new op needs a case in BytesRead for the length check, one in Apply for the write, and a
  // size in ActionsFitTheirBlocks if it writes more than one byte.
  BitOn,        // bit := payload byte 0 != 0
  BitSet,       // bit := 1
  ByteP0,       // byte := payload byte 0
  ByteOn,       // byte := payload byte 0 != 0
  WordP0,       // u16 := bytes 0-1
  WordP1,       // u16 := bytes 1-2
  WordP1IfP0Zero,  // u16 := bytes 1-2 when byte 0 is 0
  Points,       // point set: byte 0 index, bytes 1-2 value; marker := count - 1
  TrimPoints,   // the trim wheel's swapped point set (TrimWheelPoints)
  // The count is one unsigned byte that wraps: 0 decremented gives 255, and 255 incremented gives
  // 0. Readers have to work with differences, not with absolute positions.
  EncoderStrict,   // u8 count: p0 0 decrements, 1 increments, others nothing
  EncoderAny,      // u8 count: p0 0 decrements, others increment
  PairedBits,      // p0 0/1 -> bit `bit` := p0; p0 2/3 -> bit values[0] := p0 - 2
  SourceBit,       // byte := bit `bit` of the source (0/1)
  FirstOf,         // byte := values[i] for the first set bit of bit..bit+count-1
  OnlyOneOf,       // byte := 0 all clear, i + 1 only bit+i set, else unchanged
};

// Where bit-decoding ops take their bits from.
enum class Source : uint8_t { P0, U16, U32 };

// One write caused by one message id. The meaning of the last three fields depends on the op:
// `bit` is the target bit for BitOn but the first source bit for FirstOf, `count` is the number of
// points or of source bits, and `values` is the result list of FirstOf or, for PairedBits, holds
// the second target bit in element 0.
struct Action {
  uint16_t id;
  uint16_t device;
  Op op;
  Source source;
  uint16_t offset;
  uint8_t bit;
  uint8_t count;
  std::array<uint8_t, 5> values;
};

constexpr uint32_t SourceBytes(Source s) {
  switch (s) {
    case Source::P0: return 1;
    case Source::U16: return 2;
    case Source::U32: return 4;
  }
  // Not reached for the three named sources; the fallback is the largest width, so a length check
  // based on it errs towards dropping the message.
  return 4;
}

// Payload bytes an action reads.
constexpr uint32_t BytesRead(const Action& a) {
  // Must agree with what Apply reads from the payload, because HandleInput checks the length with
  // this result and Apply itself checks nothing. BitSet reads no payload, hence 0.
  switch (a.op) {
    case Op::BitSet: return 0;
    case Op::BitOn:
    case Op::ByteP0:
    case Op::ByteOn:
    case Op::EncoderStrict:
    case Op::EncoderAny:
    case Op::PairedBits: return 1;
    case Op::WordP0: return 2;
    case Op::WordP1:
    case Op::WordP1IfP0Zero:
    case Op::Points:
    case Op::TrimPoints: return 3;
    case Op::SourceBit:
    case Op::FirstOf:
    case Op::OnlyOneOf: return SourceBytes(a.source);
  }
  return 4;
}

// Fixed-capacity list, so that it can be filled during constant evaluation. Entries from `size` on
// are blank with id 0 and must stay out of sorting and searching; adding more than 400 actions
// fails to compile.
struct ActionTable {
  std::array<Action, 400> items{};
  std::size_t size = 0;

  constexpr void Add(Action a) { items[size++] = a; }
  constexpr void Bit(uint16_t id, uint16_t dev, uint16_t off, uint8_t bit) {
    Add({id, dev, Op::BitOn, Source::P0, off, bit, 0, {}});
  }
  // Consecutive ids to consecutive bits of one byte.
  constexpr void Bits(uint16_t firstId, uint16_t lastId, uint16_t dev, uint16_t off,
                      uint8_t firstBit) {
    // Example: ids 0x2106 to 0x210C with firstBit 0 take bits 0 to 6. The run has to end at bit 7
    // or below, and lastId has to be below 0xFFFF for the 16-bit counter to pass it.
    for (uint16_t id = firstId; id <= lastId; ++id) {
      Bit(id, dev, off, static_cast<uint8_t>(firstBit + (id - firstId)));
    }
  }
  constexpr void Simple(uint16_t id, uint16_t dev, Op op, uint16_t off) {
    Add({id, dev, op, Source::P0, off, 0, 0, {}});
  }
  constexpr void PointSet(uint16_t id, uint16_t dev, uint16_t base, uint8_t count) {
    Add({id, dev, Op::Points, Source::P0, base, 0, count, {}});
  }
  constexpr void SourceBits(uint16_t id, uint16_t dev, Source src,
                            std::initializer_list<std::pair<uint8_t, uint16_t>> bitToOffset) {
    for (const auto& [bit, off] : bitToOffset) Add({id, dev, Op::SourceBit, src, off, bit, 0, {}});
  }
  constexpr void FirstOf(uint16_t id, uint16_t dev, Source src, uint16_t off, uint8_t firstBit,
                         std::array<uint8_t, 5> values, uint8_t count) {
    Add({id, dev, Op::FirstOf, src, off, firstBit, count, values});
  }
  constexpr void OnlyOneOf(uint16_t id, uint16_t dev, Source src, uint16_t off, uint8_t firstBit,
                           uint8_t count) {
    Add({id, dev, Op::OnlyOneOf, src, off, firstBit, count, {}});
  }
  constexpr void Encoder(uint16_t id, uint16_t dev, uint16_t off, bool strict) {
    Simple(id, dev, strict ? Op::EncoderStrict : Op::EncoderAny, off);
  }
};

constexpr uint16_t kSwitch = 0x2001, kBreaker = 0x2002, kThrottle = 0x2003, kYoke = 0x2004,
                   kRudder = 0x2005, kTrim = 0x2006, kAltimeter = 0x2008, kClock = 0x200B,
                   kHeading = 0x2011, kVor1 = 0x2012, kVor2 = 0x2013, kAdf = 0x2014,
                   kKma26 = 0x2017, kKx1 = 0x2018, kKx2 = 0x2019, kKap140 = 0x201A,
                   kKr87 = 0x201B, kKn62a = 0x201C, kKt76c = 0x201D, kWarn = 0x2021,
                   kBellRudder = 0x2023, kBellPitch = 0x2024, kBellYoke = 0x2025,
                   kDa40 = 0x2026, kDa42 = 0x2027;

// Lists the actions device by device for easy comparison with the block layouts, then sorts them
// by id for the lookup. Offsets are counted from the start of the block, header included, so the
// first byte after the header is 49.
constexpr ActionTable BuildActions() {
  ActionTable t;
  // Switch panel.
  t.Bits(0x2101, 0x2105, kSwitch, 48, 3);
  t.Bits(0x2106, 0x210C, kSwitch, 49, 0);
  t.Simple(0x2100, kSwitch, Op::ByteP0, 51);
  t.Simple(0x2CFF, kSwitch, Op::WordP1, 52);
  t.Simple(0x2D00, kSwitch, Op::WordP1, 54);
  t.Simple(0x2D01, kSwitch, Op::WordP1, 56);
  t.Simple(0x2D02, kSwitch, Op::WordP1, 58);

  // Breaker panel: 0x2500 + n.
  t.Bits(0x2500, 0x2504, kBreaker, 48, 3);
  t.Bits(0x2505, 0x2507, kBreaker, 49, 0);
  // Id 0x2508 drives two bits, so the ids after it sit one bit higher than their number suggests:
  // 0x2509 starts at bit 5, not bit 4.
  t.Bit(0x2508, kBreaker, 49, 3);
  t.Bit(0x2508, kBreaker, 49, 4);
  t.Bits(0x2509, 0x250B, kBreaker, 49, 5);
  t.Bits(0x250C, 0x2510, kBreaker, 50, 0);
  // Id 0x251E stands out of sequence here, which pushes 0x2511 to bit 6 and lets 0x251F follow
  // 0x251D directly in byte 52.
  t.Bit(0x251E, kBreaker, 50, 5);
  t.Bits(0x2511, 0x2512, kBreaker, 50, 6);
  t.Bits(0x2513, 0x251A, kBreaker, 51, 0);
  t.Bits(0x251B, 0x251D, kBreaker, 52, 0);
  t.Bits(0x251F, 0x2522, kBreaker, 52, 3);
  t.Simple(0x210D, kBreaker, Op::ByteP0, 54);

  // Throttle panel.
  t.Bits(0x210E, 0x2111, kThrottle, 48, 3);
  t.PointSet(0x2D05, kThrottle, 50, 3);
  t.PointSet(0x2D04, kThrottle, 58, 3);
  t.PointSet(0x2D03, kThrottle, 66, 5);
  t.PointSet(0x30FF, kThrottle, 78, 3);

  // Yoke (also fed by the pitch and roll load units under the same ids).
  t.Bits(0x2112, 0x2114, kYoke, 48, 3);
  t.Bit(0x2126, kYoke, 49, 1);
  t.Bit(0x2127, kYoke, 49, 2);
  t.Simple(0x2115, kYoke, Op::ByteP0, 50);
  t.Simple(0x2116, kYoke, Op::ByteP0, 51);
  t.PointSet(0x2D06, kYoke, 52, 5);
  t.PointSet(0x2D07, kYoke, 64, 5);

  // Rudder (also fed by the rudder load unit).
  t.Bit(0x2117, kRudder, 48, 3);
  t.Bit(0x2128, kRudder, 48, 7);
  t.PointSet(0x2D0A, kRudder, 50, 5);
  t.PointSet(0x2D08, kRudder, 62, 3);
  t.PointSet(0x2D09, kRudder, 70, 3);

  // Trim.
  t.Add({0x2119, kTrim, Op::PairedBits, Source::P0, 48, 3, 0, {4, 0, 0, 0, 0}});
  t.Bit(0x212A, kTrim, 48, 7);
  t.PointSet(0x3100, kTrim, 50, 3);
  t.Simple(0x2AFF, kTrim, Op::TrimPoints, 58);
  t.Simple(0x2118, kTrim, Op::ByteP0, 68);

  // Gauges with inputs.
  t.Simple(0x2D0B, kAltimeter, Op::WordP1IfP0Zero, 132);
  t.Bits(0x211C, 0x211E, kClock, 48, 3);
  t.Simple(0x2B00, kHeading, Op::WordP0, 50);
  t.Simple(0x2B01, kHeading, Op::WordP0, 52);
  t.Simple(0x2D0C, kVor1, Op::WordP1, 50);
  t.Simple(0x2D0D, kVor2, Op::WordP1, 50);
  t.Simple(0x2D0E, kAdf, Op::WordP1, 50);

  // KMA 26 audio panel.
  for (uint8_t b = 0; b <= 9; ++b) {
    t.SourceBits(0x211F, kKma26, Source::U32, {{b, static_cast<uint16_t>(51 + b)}});
  }
  t.SourceBits(0x211F, kKma26, Source::U32, {{10, 49}});
  // The value list is indexed by the position of the set bit: bit 11 stores 1, bit 12 stores 0 and
  // bit 13 stores 2. The order is not ascending, so it cannot be replaced by the bare index.
  t.FirstOf(0x211F, kKma26, Source::U32, 65, 11, {1, 0, 2, 0, 0}, 3);
  t.FirstOf(0x211F, kKma26, Source::U32, 66, 14, {1, 0, 2, 0, 0}, 3);
  t.FirstOf(0x211F, kKma26, Source::U32, 64, 17, {0, 1, 2, 3, 4}, 5);
  t.Encoder(0x2B02, kKma26, 62, true);
  t.Encoder(0x2B03, kKma26, 61, true);

  // KX 155A radios.
  const uint16_t kxKeys[7] = {49, 51, 50, 55, 54, 53, 56};
  // Neighbouring ids land in swapped bytes: for the first radio 0x2B04 goes to 60 and 0x2B05 to
  // 59. The second radio uses the same offsets with ids from 0x2B08.
  const uint16_t kxEncoders[4] = {60, 59, 62, 61};
  for (int r = 0; r < 2; ++r) {
    const uint16_t dev = r == 0 ? kKx1 : kKx2;
    const uint16_t keyId = static_cast<uint16_t>(0x2120 + r);
    for (uint8_t b = 0; b < 7; ++b) t.SourceBits(keyId, dev, Source::P0, {{b, kxKeys[b]}});
    for (int e = 0; e < 4; ++e) {
      t.Encoder(static_cast<uint16_t>(0x2B04 + 4 * r + e), dev, kxEncoders[e], true);
    }
  }

  // KAP 140 autopilot.
  t.SourceBits(0x2122, kKap140, Source::U16,
               {{0, 49}, {1, 50}, {2, 51}, {3, 52}, {4, 53}, {5, 54}, {6, 56}, {7, 55},
                {8, 57}, {9, 58}});
  t.Encoder(0x2B0C, kKap140, 60, false);
  t.Encoder(0x2B0D, kKap140, 61, false);

  // KR 87 ADF.
  t.SourceBits(0x2123, kKr87, Source::P0,
               {{0, 50}, {1, 51}, {2, 52}, {3, 53}, {4, 54}, {5, 49}, {6, 55}});
  t.Encoder(0x2B0E, kKr87, 57, false);
  t.Encoder(0x2B0F, kKr87, 56, false);

  // KN 62A DME.
  t.SourceBits(0x2124, kKn62a, Source::U16, {{0, 49}, {4, 50}});
  t.FirstOf(0x2124, kKn62a, Source::U16, 51, 1, {0, 1, 2, 0, 0}, 3);
  t.Encoder(0x2B10, kKn62a, 52, false);
  t.Encoder(0x2B11, kKn62a, 53, false);

  // KT 76C transponder.
  for (uint8_t b = 0; b <= 10; ++b) {
    t.SourceBits(0x2125, kKt76c, Source::U16, {{b, static_cast<uint16_t>(49 + b)}});
  }
  t.FirstOf(0x2125, kKt76c, Source::U16, 60, 11, {0, 1, 2, 3, 4}, 5);

  // Warning panel.
  t.FirstOf(0x2129, kWarn, Source::P0, 51, 0, {0, 1, 2, 0, 0}, 3);
  t.SourceBits(0x2129, kWarn, Source::P0, {{3, 49}, {4, 50}});

  // Bell 206 units.
  t.PointSet(0x2D0F, kBellRudder, 50, 5);
  t.OnlyOneOf(0x212D, kBellPitch, Source::U32, 50, 0, 2);
  t.OnlyOneOf(0x212D, kBellPitch, Source::U32, 51, 2, 2);
  t.SourceBits(0x212D, kBellPitch, Source::U32, {{4, 49}});
  t.PointSet(0x2D12, kBellPitch, 52, 3);
  t.PointSet(0x2D13, kBellPitch, 60, 3);
  t.OnlyOneOf(0x212C, kBellYoke, Source::U32, 53, 0, 4);
  t.OnlyOneOf(0x212C, kBellYoke, Source::U32, 52, 5, 2);
  t.SourceBits(0x212C, kBellYoke, Source::U32, {{4, 49}, {7, 50}, {8, 51}});
  t.PointSet(0x2D11, kBellYoke, 54, 5);
  t.PointSet(0x2D10, kBellYoke, 66, 5);

  // DA40NG: most inputs arrive under the C172 ids.
  t.Simple(0x2139, kDa40, Op::ByteP0, 49);
  t.Bit(0x2133, kDa40, 50, 0);
  t.Bit(0x210B, kDa40, 50, 1);
  t.Bit(0x2103, kDa40, 50, 2);
  t.Bit(0x2135, kDa40, 50, 3);
  t.Bit(0x210A, kDa40, 50, 4);
  t.Bit(0x2130, kDa40, 50, 5);
  t.Simple(0x212F, kDa40, Op::ByteP0, 51);
  t.Bit(0x2131, kDa40, 52, 0);
  t.Bits(0x2106, 0x2109, kDa40, 52, 1);
  t.Bit(0x212E, kDa40, 52, 5);
  t.Simple(0x2134, kDa40, Op::ByteP0, 53);
  t.Bit(0x2137, kDa40, 54, 0);
  t.Bit(0x2138, kDa40, 54, 1);
  t.Bit(0x2112, kDa40, 54, 2);
  t.Simple(0x2115, kDa40, Op::ByteP0, 55);
  t.Simple(0x2116, kDa40, Op::ByteP0, 56);
  t.Bit(0x2113, kDa40, 57, 0);
  t.Bit(0x2117, kDa40, 57, 1);
  t.Bit(0x2136, kDa40, 57, 2);
  t.Bit(0x2110, kDa40, 57, 3);
  t.Simple(0x2D00, kDa40, Op::WordP1, 58);
  t.Simple(0x2CFF, kDa40, Op::WordP1, 60);
  t.PointSet(0x2D15, kDa40, 62, 4);
  t.PointSet(0x2D06, kDa40, 72, 5);
  t.PointSet(0x2D07, kDa40, 84, 5);
  t.PointSet(0x2D0A, kDa40, 96, 5);
  t.PointSet(0x2D08, kDa40, 108, 3);
  t.PointSet(0x2D09, kDa40, 116, 3);
  t.PointSet(0x2D14, kDa40, 124, 3);
  t.PointSet(0x2D05, kDa40, 132, 3);
  // The same id feeds the trim unit's three-point set, but this block has room for point 0 alone,
  // so messages with another index leave it unchanged.
  t.Simple(0x2AFF, kDa40, Op::WordP1IfP0Zero, 140);

  // DA42NG.
  t.Add({0x2164, kDa42, Op::BitSet, Source::P0, 48, 3, 0, {}});
  t.Bit(0x2164, kDa42, 48, 4);
  t.Bits(0x213A, 0x213E, kDa42, 49, 1);
  t.Simple(0x213F, kDa42, Op::ByteP0, 50);
  t.Bits(0x2140, 0x2141, kDa42, 51, 0);
  t.Simple(0x2142, kDa42, Op::ByteP0, 52);
  t.Bits(0x2143, 0x2145, kDa42, 53, 0);
  t.Simple(0x2146, kDa42, Op::ByteP0, 54);
  t.Bits(0x2147, 0x2149, kDa42, 55, 0);
  t.Simple(0x214A, kDa42, Op::ByteOn, 56);
  t.Bits(0x214B, 0x214C, kDa42, 57, 0);
  t.Simple(0x214D, kDa42, Op::ByteP0, 58);
  t.Bits(0x214E, 0x2154, kDa42, 59, 0);
  t.Simple(0x2155, kDa42, Op::ByteP0, 60);
  t.Simple(0x2156, kDa42, Op::ByteP0, 61);
  t.Simple(0x2157, kDa42, Op::ByteP0, 62);
  t.Bits(0x2158, 0x215E, kDa42, 63, 0);
  t.Simple(0x215F, kDa42, Op::ByteOn, 64);
  t.Simple(0x2160, kDa42, Op::ByteOn, 65);
  t.Add({0x2166, kDa42, Op::PairedBits, Source::P0, 66, 0, 0, {1, 0, 0, 0, 0}});
  for (uint16_t id = 0x2523; id <= 0x254F; ++id) {
    // One byte for each id: 0x2523 goes to 67 and 0x254F, 44 ids later, to 111, right before the
    // axis at 112.
    t.Simple(id, kDa42, Op::ByteOn, static_cast<uint16_t>(67 + (id - 0x2523)));
  }
  t.Simple(0x2D16, kDa42, Op::WordP1IfP0Zero, 112);
  t.Simple(0x2D17, kDa42, Op::WordP1IfP0Zero, 114);
  t.PointSet(0x2D20, kDa42, 116, 4);
  t.PointSet(0x2D21, kDa42, 126, 4);
  t.PointSet(0x2D18, kDa42, 136, 5);
  t.PointSet(0x2D19, kDa42, 148, 5);
  t.PointSet(0x2D1C, kDa42, 160, 5);
  t.PointSet(0x2D1A, kDa42, 172, 3);
  t.PointSet(0x2D1B, kDa42, 180, 3);
  t.PointSet(0x2D1D, kDa42, 188, 3);
  t.PointSet(0x2D1E, kDa42, 196, 3);
  t.PointSet(0x2D1F, kDa42, 204, 3);
  t.Simple(0x311D, kDa42, Op::TrimPoints, 212);

  // HandleInput's binary search depends on this order. The sort covers the used entries only,
  // since the blank ones have id 0 and would move to the front. It is not stable, so actions
  // sharing an id must write separate bits or bytes and not rely on running in the order listed
  // above.
  std::sort(t.items.begin(), t.items.begin() + t.size,
            [](const Action& a, const Action& b) { return a.id < b.id; });
  return t;
}

constexpr ActionTable kActions = BuildActions();

// Every action stays inside its block.
constexpr bool ActionsFitTheirBlocks() {
  // Computes the end of each write and compares it with the block size. Example: a three-point set
  // at 132 ends at 132 + 6 + 2 = 140, just where the DA40NG trim wheel word begins. Overlap
  // between two actions is not detected here.
  for (std::size_t i = 0; i < kActions.size; ++i) {
    const Action& a = kActions.items[i];
    uint32_t end = a.offset + 1u;
    if (a.op == Op::WordP0 || a.op == Op::WordP1 || a.op == Op::WordP1IfP0Zero) end = a.offset + 2u;
    if (a.op == Op::Points) end = a.offset + 2u * a.count + 2u;
    if (a.op == Op::TrimPoints) end = a.offset + sizeof(TrimWheelPoints);
    const uint32_t bytes = DeviceBlockBytes(a.device);
    if (bytes == 0 || end > bytes || a.offset < 48) return false;
    // Byte 48 is shared with the header's status flags, so a whole-byte op there would wipe the
    // online bit. Only ops that change single bits may target it.
    if (a.offset == 48 && (a.op != Op::BitOn && a.op != Op::BitSet && a.op != Op::PairedBits)) {
      return false;
    }
    if (a.offset == 48 && a.bit < 3) return false;  // bits 0-2 belong to the header
  }
  return true;
}
// Apply writes through the offsets without checks at run time and HandleInput uses the block
// pointer without a null test; both rest on this assertion.
static_assert(ActionsFitTheirBlocks());

// The ELT switch event 0x211A: payload byte 0 the state, bytes 1-4 the
// DeviceCode of the panel that carries the switch.
constexpr uint32_t kEltEvent = 0x211A;
constexpr uint32_t kEltBytes = 5;
// Where one panel keeps its two ELT bits: one says that the panel carries the switch, the other
// holds the switch state. These places bypass the action table and its compile-time check, so keep
// them inside the block and clear of the bits the table writes.
struct EltCarrier {
  uint16_t device;
  uint16_t carrierOffset;
  uint8_t carrierBit;
  uint16_t stateOffset;
  uint8_t stateBit;
};
constexpr EltCarrier kEltCarriers[] = {
    {kSwitch, 49, 7, 50, 0},   {kBreaker, 52, 7, 53, 0}, {kThrottle, 48, 7, 49, 0},
    {kYoke, 48, 6, 48, 7},     {kRudder, 48, 4, 48, 5},  {kTrim, 48, 5, 48, 6},
};

void SetBit(uint8_t& byte, uint8_t bit, bool on) {
  if (on) {
    byte = static_cast<uint8_t>(byte | (1u << bit));
  } else {
    byte = static_cast<uint8_t>(byte & ~(1u << bit));
  }
}

// Reads as many bytes as SourceBytes gives for the source; the caller must have checked the
// length.
uint32_t SourceValue(Source s, const uint8_t* p) {
  switch (s) {
    case Source::P0: return p[0];
    case Source::U16: return plat::LoadLE<uint16_t>(p);
    case Source::U32: return plat::LoadLE<uint32_t>(p);
  }
  return 0;
}

// Carries out one action on a block. The word ops copy the payload bytes unchanged, which keeps
// them little-endian in the block as well.
void Apply(const Action& a, uint8_t* block, const uint8_t* p) {
  uint8_t& byte = block[a.offset];
  switch (a.op) {
    case Op::BitOn: SetBit(byte, a.bit, p[0] != 0); break;
    case Op::BitSet: SetBit(byte, a.bit, true); break;
    case Op::ByteP0: byte = p[0]; break;
    case Op::ByteOn: byte = p[0] != 0 ? 1 : 0; break;
    case Op::WordP0: std::memcpy(&byte, p, 2); break;
    case Op::WordP1: std::memcpy(&byte, p + 1, 2); break;
    case Op::WordP1IfP0Zero:
      if (p[0] == 0) std::memcpy(&byte, p + 1, 2);
      break;
    case Op::Points: {
      const uint8_t index = p[0];
      if (index < a.count) {
        // Points after the first lie behind the marker and spare bytes, hence the extra 2.
        // Example: for a set at 52, index 0 goes to 52, index 1 to 56 and index 4 to 62.
        const uint32_t at = index == 0 ? a.offset : a.offset + 2u + 2u * index;
        std::memcpy(block + at, p + 1, 2);
      }
      // Written even when the index is out of range and no point was stored.
      block[a.offset + 2] = static_cast<uint8_t>(a.count - 1);
      break;
    }
    case Op::TrimPoints: {
      const uint8_t index = p[0];
      if (index == 0) {
        std::memcpy(block + a.offset + offsetof(TrimWheelPoints, point0), p + 1, 2);
      } else if (index == 1) {
        std::memcpy(block + a.offset + offsetof(TrimWheelPoints, point1), p + 1, 2);
      } else if (index == 2) {
        std::memcpy(block + a.offset + offsetof(TrimWheelPoints, point2), p + 1, 2);
        // Only point 2 clears this word. In the trim block at 58 that is bytes 62-63, with point 2
        // at 64 and point 1 at 66.
        std::memset(block + a.offset + offsetof(TrimWheelPoints, cleared), 0, 2);
      }
      block[a.offset + offsetof(TrimWheelPoints, marker)] = 2;
      break;
    }
    case Op::EncoderStrict:
      if (p[0] == 0) --byte;
      else if (p[0] == 1) ++byte;
      break;
    case Op::EncoderAny:
      if (p[0] == 0) --byte;
      else ++byte;
      break;
    case Op::PairedBits:
      if (p[0] <= 1) SetBit(byte, a.bit, p[0] == 1);
      else if (p[0] <= 3) SetBit(byte, a.values[0], p[0] == 3);
      break;
    case Op::SourceBit: byte = (SourceValue(a.source, p) >> a.bit) & 1u; break;
    // The lowest set bit wins. With no bit of the range set, the byte keeps its last value, so a
    // selector passing between two contacts does not jump to 0.
    case Op::FirstOf: {
      const uint32_t v = SourceValue(a.source, p);
      for (uint8_t i = 0; i < a.count; ++i) {
        if (v & (1u << (a.bit + i))) {
          byte = a.values[i];
          break;
        }
      }
      break;
    }
    case Op::OnlyOneOf: {
      // Example: for bits 5-6, a source of 0x40 shifts and masks to 2, so i becomes 1 and the byte
      // 2. A source of 0x60 gives 3, two bits at once, and leaves the byte alone.
      const uint32_t bits = (SourceValue(a.source, p) >> a.bit) & ((1u << a.count) - 1u);
      if (bits == 0) {
        byte = 0;
      } else if ((bits & (bits - 1u)) == 0) {
        uint8_t i = 0;
        while (!(bits & (1u << i))) ++i;
        byte = static_cast<uint8_t>(i + 1);
      }
      break;
    }
  }
}

// Payload bytes a status message's rule reads; 0 for a status without a rule.
uint32_t StatusBytes(uint8_t status) {
  // The counts include the status byte itself: a serial message is that byte plus five BCD bytes.
  // HandleStatus takes a result of 0 as a sign to ignore the message.
  switch (status) {
    case kStatusPresence: return 2;
    case kStatusFullReport: return 1;
    case kStatusSerial: return 6;
    case kStatusVersion: return 3;
    case kStatusCalibrateMode:
    case kStatus254:
    case kStatusCalibrationAnswer: return 2;
    default: return 0;
  }
}

// Offsets of the blocks in the store's arena, by code - 0x2001.
struct BlockPlace {
  uint32_t offset;
  uint32_t bytes;
};
// Running sum of the block sizes: 0x2001 starts at 0 and, being 60 bytes long, puts 0x2002 at 60.
// A code without a block gets size 0, which BlockBytes turns into a null pointer.
constexpr auto kPlaces = [] {
  std::array<BlockPlace, kLastDeviceCode - kFirstDeviceCode + 1> places{};
  uint32_t at = 0;
  for (uint32_t c = kFirstDeviceCode; c <= kLastDeviceCode; ++c) {
    places[c - kFirstDeviceCode] = {at, DeviceBlockBytes(c)};
    at += DeviceBlockBytes(c);
  }
  return places;
}();

bool IsLoadUnit(uint32_t code) { return code >= kCodePitchLoadUnit && code <= kCodeRudderLoadUnit; }

// Returns a copy, so changes take effect only through WriteHeader. Do not zero or mark the block
// between the two calls, or the old header comes back.
DeviceStateBlockHeader ReadHeader(const uint8_t* block) {
  DeviceStateBlockHeader h;
  std::memcpy(&h, block, sizeof h);
  return h;
}
void WriteHeader(uint8_t* block, const DeviceStateBlockHeader& h) {
  std::memcpy(block, &h, sizeof h);
}

// Writes the header fields of the serial, version, calibrate-mode, 254 and
// calibration-answer status messages.
void ApplyHeaderStatus(uint8_t* block, const uint8_t* p) {
  DeviceStateBlockHeader h = ReadHeader(block);
  switch (p[0]) {
    case kStatusSerial: FormatBcdSerial(h.serialText, p + 1); break;
    // Both bytes print in hexadecimal, the second padded to two digits: 0x01 and 0x0A become
    // "1.0a".
    case kStatusVersion: FormatVersion(h.versionText, "%x.%02x", p[1], p[2]); break;
    case kStatusCalibrateMode: SetBit(h.statusFlags, 2, p[1] != 0); break;
    case kStatus254: SetBit(h.statusFlags, 1, p[1] != 0); break;
    case kStatusCalibrationAnswer:
      // An answer outside 1 to 3 leaves the previous result in place.
      if (p[1] >= 1 && p[1] <= 3) h.deviceState = p[1];
      break;
    default: break;
  }
  WriteHeader(block, h);
}

// The header of a block at its device's first full report.
void MarkReported(uint8_t* block, uint32_t code) {
  // Reads the header first instead of starting from an empty one, so a serial, version or flag
  // already present survives unless the caller zeroed the block before.
  DeviceStateBlockHeader h = ReadHeader(block);
  h.statusFlags = static_cast<uint8_t>(h.statusFlags | kFlagOnline);
  h.deviceCode = static_cast<uint16_t>(code);
  h.DeviceMode = 1;
  h.fullReportCount = 1;
  WriteHeader(block, h);
}

}  // namespace

void FormatBcdSerial(char* text, const uint8_t* bcd) {
  // Byte 0x42 becomes "42". Nibbles are not checked, so 0x0A would give ':' instead of a digit.
  // The target needs room for 11 characters.
  for (int i = 0; i < 5; ++i) {
    text[2 * i] = static_cast<char>((bcd[i] >> 4) + 0x30);
    text[2 * i + 1] = static_cast<char>((bcd[i] & 0x0F) + 0x30);
  }
  text[10] = '\0';
}

void FormatVersion(char* text, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The limit is the size of the header field, so `text` must have at least that much room
  // whatever the format. Longer output is cut and still ends in a NUL.
  std::vsnprintf(text, sizeof(DeviceStateBlockHeader::versionText), format, args);
  va_end(args);
}

DeviceBlockStore::DeviceBlockStore(std::recursive_mutex& lock, const ComPresetLists* presets)
    : lock_(lock), presets_(presets) {}

void DeviceBlockStore::SetDriverHooks(const CanDriverHooks& hooks) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  hooks_ = hooks;
}

// Takes no lock. The pointer stays valid as long as the store, because the arena is a fixed
// member, but the bytes behind it may be read or written only with the lock held.
uint8_t* DeviceBlockStore::BlockBytes(uint32_t code) {
  if (code < kFirstDeviceCode || code > kLastDeviceCode) return nullptr;
  const BlockPlace& place = kPlaces[code - kFirstDeviceCode];
  return place.bytes ? arena_.data() + place.offset : nullptr;
}

void DeviceBlockStore::Clear() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  arena_.fill(0);
  // The console block lives outside the arena and needs its own reset.
  console_ = ConsoleStateBlock{};
}

void DeviceBlockStore::ZeroBlock(uint32_t code) {
  if (uint8_t* b = BlockBytes(code)) std::memset(b, 0, DeviceBlockBytes(code));
}

void DeviceBlockStore::RequestFullReport(uint32_t code) {
  // Runs with the store's lock held, so the hook must not wait for another thread that needs that
  // lock.
  if (hooks_.requestFullReport) hooks_.requestFullReport(code);
}

void DeviceBlockStore::OnDeviceReport(uint32_t id, const uint8_t* payload, uint32_t length) {
  // A null payload counts as empty, so the length checks further on drop it before it is read.
  if (payload == nullptr) length = 0;
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (id >= kFirstDeviceCode && id <= kLastDeviceCode) {
    // Ids in the device range are status messages even when the code has no block, such as 0x2022;
    // those end here and are not tried as inputs.
    if (BlockBytes(id)) HandleStatus(id, payload, length);
    return;
  }
  HandleInput(id, payload, length);
}

void DeviceBlockStore::HandleStatus(uint32_t code, const uint8_t* p, uint32_t length) {
  if (length < 1) return;
  const uint32_t need = StatusBytes(p[0]);
  if (need == 0 || length < need) return;

  const bool yokeUnit = code == kCodePitchLoadUnit || code == kCodeRollLoadUnit;
  const bool rudderUnit = code == kCodeRudderLoadUnit;
  // The yoke or rudder block that a load unit also feeds, or 0 for other devices.
  const uint32_t mirror = yokeUnit ? kCodeYoke : (rudderUnit ? kCodeRudder : 0);

  switch (p[0]) {
    case kStatusPresence:
      // A zero means the device is gone: its whole block is wiped, including the online bit and
      // the report count, so its next full report counts as the first again. A nonzero value
      // changes nothing, as only a full report puts a device online.
      if (p[1] == 0) {
        ZeroBlock(code);
        if (mirror) ZeroBlock(mirror);
      }
      return;
    case kStatusFullReport:
      if (yokeUnit) YokeUnitFullReport(code);
      else if (rudderUnit) RudderUnitFullReport();
      else FullReport(code);
      return;
    default:
      ApplyHeaderStatus(BlockBytes(code), p);
      if (mirror) ApplyHeaderStatus(BlockBytes(mirror), p);
      return;
  }
}

void DeviceBlockStore::FullReport(uint32_t code) {
  uint8_t* block = BlockBytes(code);
  DeviceStateBlockHeader h = ReadHeader(block);
  // Further full reports are ignored once the count is 2, so they cannot wipe inputs gathered
  // since.
  if (h.fullReportCount >= 2) return;
  ++h.fullReportCount;
  if (h.fullReportCount == 1) {
    // Wiping also discards inputs that arrived before the device was known, which is why another
    // full report is requested below. From here on the copy in h is stale and must not be written
    // back.
    ZeroBlock(code);
    MarkReported(block, code);
    if (presets_ && (code == kCodeKx155a || code == kCodeKx155a2)) {
      const ComPresetList& list = code == kCodeKx155a ? presets_->com1 : presets_->com2;
      for (std::size_t i = 0; i < list.size(); ++i) {
        // Copied after the wipe, which would otherwise erase the list. Later changes to the preset
        // lists do not reach the block through this path.
        plat::StoreLE<uint16_t>(block + offsetof(Kx155aBlock, comPresets) + 2 * i, list[i]);
      }
    }
    // Comes last, when the block already holds count 1; a report arriving in answer then takes the
    // second-report path.
    RequestFullReport(code);
    return;
  }
  if (code == kCodeDa42ng) SetBit(h.statusFlags, 5, true);
  WriteHeader(block, h);
}

// The yoke block depends on two units. It goes online when the second unit makes its first full
// report and is complete when both counts are 2. Example: pitch, roll, pitch, roll marks the yoke
// online at the second message and complete at the fourth.
void DeviceBlockStore::YokeUnitFullReport(uint32_t code) {
  const uint32_t other = code == kCodePitchLoadUnit ? kCodeRollLoadUnit : kCodePitchLoadUnit;
  uint8_t* own = BlockBytes(code);
  uint8_t* yoke = BlockBytes(kCodeYoke);
  DeviceStateBlockHeader h = ReadHeader(own);
  const uint8_t before = h.fullReportCount;
  if (before < 2) ++h.fullReportCount;
  const uint8_t otherCount = ReadHeader(BlockBytes(other)).fullReportCount;
  if (before == 0) {
    ZeroBlock(code);
    MarkReported(own, code);
    if (otherCount > 0) {
      // Marked without wiping, because the unit that reported earlier may already have stored its
      // axis in the yoke block.
      MarkReported(yoke, kCodeYoke);
    } else {
      ZeroBlock(kCodeYoke);
    }
    RequestFullReport(code);
    return;
  }
  WriteHeader(own, h);
  // Whichever unit reaches 2 last gets here. Repeating it is harmless, as it stores the same
  // values again.
  if (h.fullReportCount == 2 && otherCount == 2) {
    yoke[offsetof(YokeBlock, flags)] |= 0x01;
    DeviceStateBlockHeader y = ReadHeader(yoke);
    y.fullReportCount = 2;
    WriteHeader(yoke, y);
  }
}

void DeviceBlockStore::RudderUnitFullReport() {
  uint8_t* own = BlockBytes(kCodeRudderLoadUnit);
  uint8_t* rudder = BlockBytes(kCodeRudder);
  const uint8_t count = ReadHeader(own).fullReportCount;
  if (count >= 2) return;
  // A single unit feeds the rudder, so both blocks are wiped and marked at once, with no partner
  // to wait for.
  if (count == 0) {
    ZeroBlock(kCodeRudderLoadUnit);
    ZeroBlock(kCodeRudder);
    MarkReported(own, kCodeRudderLoadUnit);
    MarkReported(rudder, kCodeRudderLoadUnit);
    RequestFullReport(kCodeRudderLoadUnit);
    return;
  }
  DeviceStateBlockHeader h = ReadHeader(own);
  h.fullReportCount = 2;
  WriteHeader(own, h);
  DeviceStateBlockHeader r = ReadHeader(rudder);
  r.fullReportCount = static_cast<uint8_t>(r.fullReportCount + 1);
  // Bit 6 tells readers that the load unit has reported in full a second time.
  SetBit(r.statusFlags, 6, true);
  WriteHeader(rudder, r);
}

void DeviceBlockStore::HandleInput(uint32_t id, const uint8_t* p, uint32_t length) {
  if (id == kEltEvent) {
    if (length < kEltBytes) return;
    const uint32_t carrier = plat::LoadLE<uint32_t>(p + 1);
    const bool on = p[0] != 0;
    for (const EltCarrier& c : kEltCarriers) {
      if (c.device != carrier) continue;
      uint8_t* block = BlockBytes(c.device);
      // The carrier bit is only ever set here and goes away when the block is zeroed. Example:
      // bytes 1-4 of 01 20 00 00 give 0x2001, so byte 49 gets bit 7 and byte 50 bit 0 takes the
      // state.
      SetBit(block[c.carrierOffset], c.carrierBit, true);
      SetBit(block[c.stateOffset], c.stateBit, on);
    }
    // The DA40NG block follows the switch whichever carrier the message names, even one not in the
    // list.
    SetBit(BlockBytes(kDa40)[48], 4, on);
    return;
  }
  // Without this test the cast below would drop the upper bits and, for example, treat 0x12101 as
  // 0x2101.
  if (id > 0xFFFF) return;
  const Action* begin = kActions.items.data();
  const Action* end = begin + kActions.size;
  const auto [first, last] = std::equal_range(
      begin, end, Action{static_cast<uint16_t>(id), 0, Op::BitOn, Source::P0, 0, 0, 0, {}},
      [](const Action& a, const Action& b) { return a.id < b.id; });
  if (first == last) return;
  uint32_t need = 0;
  // The longest need among the actions decides for all of them, so a short message is dropped
  // whole and never applied in part. For 0x2164 the needs are 0 and 1, and an empty message sets
  // neither bit.
  for (const Action* a = first; a != last; ++a) need = std::max(need, BytesRead(*a));
  if (length < need) return;
  for (const Action* a = first; a != last; ++a) Apply(*a, BlockBytes(a->device), p);
}

int DeviceBlockStore::GetDeviceBlock(uint32_t code, uint32_t size, void* destination,
                                     uint8_t* online) {
  // These checks touch no shared state and so run before the lock is taken. Every failing path
  // returns before the destination is written.
  if (destination == nullptr || online == nullptr) return 87;
  if (code < kFirstDeviceCode || code > kLastDeviceCode || IsLoadUnit(code)) return 87;
  std::lock_guard<std::recursive_mutex> hold(lock_);
  uint8_t* block = BlockBytes(code);
  if (block == nullptr || size > DeviceBlockBytes(code)) return 87;
  std::memset(destination, 0, size);
  const int same = hooks_.getSameDeviceNumber ? hooks_.getSameDeviceNumber(code) : 0;
  // Stored in the block before the copy so that the caller gets the fresh number. Without a hook
  // it is 0, and only the low eight bits are kept.
  block[offsetof(DeviceStateBlockHeader, sameDeviceCount)] = static_cast<uint8_t>(same);
  // A size below the full block yields just the leading bytes, and 0 is accepted. The online bit
  // is taken from the block itself, so it is right even when the copy stops before byte 48.
  std::memcpy(destination, block, size);
  *online = block[offsetof(DeviceStateBlockHeader, statusFlags)] & kFlagOnline;
  return 0;
}

}  // namespace hostcore
