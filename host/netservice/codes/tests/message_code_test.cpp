/*
 * Checks how a message code is put together from class, group and item and taken apart again. The
 * class takes 4 bits, the group 8 and the item 12, which leaves the top 8 bits of the 32 at zero.
 * The tests cover single values, round trips in both directions and values that do not fit, then
 * the protocol versions and subscription modes.
 */
#include "codes/codes.h"

#include <gtest/gtest.h>

namespace codes {
namespace {

TEST(MessageCode, NamesOfTheSchemeHaveTheirCodes) {
  EXPECT_EQ(KEEP_ALIVE, 0x000000u);
  EXPECT_EQ(SYS_SIM_001, 0x100001u);
  EXPECT_EQ(CLI_BRIDGE_001, 0x200001u);
  EXPECT_EQ(INP_G1K_PFD_000, 0x301000u);
  EXPECT_EQ(DEV_SWITCH_PANEL_001, 0x404001u);
  EXPECT_EQ(SUB_VERSION_001, 0x500001u);
  EXPECT_EQ(RPT_HOST_003, 0x601003u);
  EXPECT_EQ(RLY_000, 0x610000u);
  EXPECT_EQ(RLY_001, 0x610001u);
}

// The group is the 8-bit part alone, without the class: 0x51E002 has class 5 and group 0x1E.
struct SplitCase {
  MessageCode code;
  uint32_t codeClass, group, item;
};

TEST(MessageCode, SplitsIntoClassGroupAndItem) {
  const SplitCase cases[] = {
      {0x000000, 0, 0x00, 0x000},  {0x100009, 1, 0x00, 0x009}, {0x303001, 3, 0x03, 0x001},
      {0x40A000, 4, 0x0A, 0x000},  {0x42A018, 4, 0x2A, 0x018}, {0x51E002, 5, 0x1E, 0x002},
      {0x62F008, 6, 0x2F, 0x008},  {0x610000, 6, 0x10, 0x000}, {0xFFFFFF, 15, 0xFF, 0xFFF},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(CodeClassOf(c.code), c.codeClass);
    EXPECT_EQ(CodeGroupOf(c.code), c.group);
    EXPECT_EQ(CodeItemOf(c.code), c.item);
    // The class group joins both fields: (5 << 8) | 0x1E = 0x51E.
    EXPECT_EQ(ClassGroupOf(c.code), (c.codeClass << 8) | c.group);
    EXPECT_EQ(MakeCode(c.codeClass, c.group, c.item), c.code);
    EXPECT_EQ(CodeFromClassGroup(ClassGroupOf(c.code), c.item), c.code);
  }
  static_assert(MakeCode(CodeClass::Report, 0x01, 0x003) == 0x601003);
  static_assert(CodeFromClassGroup(0x603, 0x02E) == 0x60302E);
}

TEST(MessageCode, BuildAndSplitRoundTripOverEveryField) {
  // Both ends of the item range, and both sides of its top bit, where a mask one bit short would
  // show.
  const uint32_t items[] = {0x000, 0x001, 0x00A, 0x7FF, 0x800, 0xFFF};
  for (uint32_t cls = 0; cls <= 0xF; ++cls) {
    for (uint32_t group = 0; group <= 0xFF; ++group) {
      for (uint32_t item : items) {
        const MessageCode code = MakeCode(cls, group, item);
        ASSERT_EQ(code >> 24, 0u);
        ASSERT_EQ(CodeClassOf(code), cls);
        ASSERT_EQ(CodeGroupOf(code), group);
        ASSERT_EQ(CodeItemOf(code), item);
      }
    }
  }
  // And the other way round over codes spread across the 24 bits.
  for (uint32_t code = 0; code <= 0xFFFFFF; code += 4093) {
    // The step is 3 less than 4096, so the item part changes with each step while group and class
    // climb slowly.
    ASSERT_EQ(MakeCode(CodeClassOf(code), CodeGroupOf(code), CodeItemOf(code)), code);
    ASSERT_EQ(CodeFromClassGroup(ClassGroupOf(code), CodeItemOf(code)), code);
  }
}

TEST(MessageCode, FieldOutOfRangeGivesTheInvalidCode) {
  // Too large for each of the fields. An oversized value must give kInvalidCode and not spill into
  // the field above it.
  volatile uint32_t big = 0x1000;  // run-time values: no constant evaluation
  EXPECT_EQ(MakeCode(big, 0, 1), kInvalidCode);
  EXPECT_EQ(MakeCode(1, big, 1), kInvalidCode);
  EXPECT_EQ(MakeCode(1, 0, big), kInvalidCode);
  EXPECT_EQ(CodeFromClassGroup(big, 1), kInvalidCode);
  EXPECT_EQ(CodeFromClassGroup(0x601, big), kInvalidCode);
  EXPECT_FALSE(HasKnownClass(kInvalidCode));
  EXPECT_FALSE(IsCatalogueCode(kInvalidCode));
}

TEST(MessageCode, HighBitsNeverPassForAKnownClass) {
  // The low 24 bits of each are a catalogue code; the set high bits must
  // keep them from being taken for it.
  const MessageCode codes[] = {0x01100001, 0x07601003, 0x80500001, 0x10000000, 0xFF404001};
  for (MessageCode code : codes) {
    SCOPED_TRACE(code);
    // CodeClassOf must keep the high bits: 0x01100001 gives 17. Masked to four bits it would read
    // as class 1.
    EXPECT_GT(CodeClassOf(code), 15u);
    EXPECT_FALSE(HasKnownClass(code));
    EXPECT_FALSE(IsCatalogueCode(code));
    EXPECT_EQ(SubscriptionSlotOf(code), -1);
  }
  EXPECT_TRUE(HasKnownClass(0x62F008));
  EXPECT_FALSE(HasKnownClass(0x700001));  // class 7 and above carry no codes
}

TEST(MessageCode, ProtocolVersions) {
  EXPECT_EQ(kProtocolVersion, 0x01000204u);
  EXPECT_TRUE(IsAcceptedProtocolVersion(0x01000204));
  EXPECT_TRUE(IsAcceptedProtocolVersion(0x01000203));
  // The neighbours on both sides of the accepted pair, other major and minor numbers, 0, and the
  // current version with its bytes reversed.
  for (uint32_t v : {0x01000202u, 0x01000205u, 0x01000300u, 0x02000204u, 0u, 0x04020001u}) {
    EXPECT_FALSE(IsAcceptedProtocolVersion(v)) << std::hex << v;
  }
}

TEST(MessageCode, SubscriptionModes) {
  // The numeric values and the one-byte size are fixed here, so reordering the enum fails.
  EXPECT_EQ(static_cast<int>(SubscriptionMode::SubscribeOff), 0);
  EXPECT_EQ(static_cast<int>(SubscriptionMode::SubscribeOnce), 1);
  EXPECT_EQ(static_cast<int>(SubscriptionMode::SubscribeOnChange), 2);
  static_assert(sizeof(SubscriptionMode) == 1);
}

}  // namespace
}  // namespace codes
