// The lighting step as a table: one pass from a previous and a present
// state to the driver calls it makes.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "bridge/lighting.h"
#include "platform/bytes.h"

namespace {

using namespace bridge;
using codes::BezelUnit;

// One moment's input to the lighting step. A table row holds two of these, and LightingStep sees
// change as the difference between them.
struct State {
  HostSnapshot host;
  UnitCopies units;
};

// A panel block: online, mode, full-report count.
void Panel(uint8_t* block, bool online, uint8_t mode, uint8_t count) {
  block[kPanelOnlineByte] = online ? 1 : 0;
  block[kPanelModeByte] = mode;
  block[kPanelReportCountByte] = count;
}

// Builds a State by chaining: each setter writes into s and returns the same object, and the
// conversion at the end copies s out. Make() with parentheses value-initialises, so what a row
// leaves unset starts at zero unless a member has its own default.
struct Make {
  State s;
  // The defaults, mode 1 and count 2, are what the table treats as a panel in use. Count 1 is
  // online but not yet in use, and mode 2 is under test.
  Make& Switch(bool online, uint8_t mode = 1, uint8_t count = 2) {
    Panel(s.host.switchPanel.data(), online, mode, count);
    return *this;
  }
  Make& Breaker(bool online, uint8_t mode = 1, uint8_t count = 2) {
    Panel(s.host.breakerPanel.data(), online, mode, count);
    return *this;
  }
  // The expected levels are this value divided by 16: 0x0FF0 gives 255, 0x0800 gives 128, 0x0200
  // gives 32 and 0x0100 gives 16.
  Make& Dimmer(uint16_t d) {
    plat::StoreLE<uint16_t>(s.host.switchPanel.data() + kDimmerByte, d);
    return *this;
  }
  Make& Power(std::initializer_list<uint32_t> bits) {
    // Clearing first makes the list the whole set of powered bits, so a second Power in a chain
    // replaces the first.
    s.host.powerBits.fill(0);
    // Bit 12 lands in byte 1 as mask 0x10. The index is not checked, so n / 8 must stay within
    // powerBits.
    for (uint32_t n : bits) s.host.powerBits[n / 8] |= static_cast<uint8_t>(1u << (n % 8));
    return *this;
  }
  Make& Audio(uint8_t status, uint8_t audio) {
    s.host.simStatus = {status, audio};
    return *this;
  }
  // Units connected, with their modes (0 = not connected).
  Make& Units(uint8_t pfdMode, uint8_t mfdMode, uint8_t audioMode) {
    // Writes through raw bytes at the record offsets. Both bytes are overwritten, so a later Units
    // call in a chain replaces an earlier one.
    auto set = [](uint8_t* r, uint8_t mode) {
      r[codes::kBezelFlagsByte] = mode == 0 ? 0 : 1;
      // Since 0 already means not connected, 9 stands for a connected unit in mode 0 and is stored
      // as 0.
      r[codes::kBezelModeByte] = mode == 0 ? 0 : static_cast<uint8_t>(mode == 9 ? 0 : mode);
    };
    set(reinterpret_cast<uint8_t*>(&s.units.pfd), pfdMode);
    set(reinterpret_cast<uint8_t*>(&s.units.mfd), mfdMode);
    set(reinterpret_cast<uint8_t*>(&s.units.audio), audioMode);
    return *this;
  }
  // Implicit on purpose: table rows can put a chain where a State is expected.
  operator State() const { return s; }
};

constexpr uint8_t kOn = 9;  // connected, mode 0
constexpr uint8_t kTest = 2;

// Level 0 is how the table writes a dark unit.
BezelCall Light(BezelUnit u, uint32_t level) { return {BezelOp::SetBackLight, u, level, {}}; }
BezelCall Leds(uint32_t word) { return {BezelOp::SetTriangleLed, BezelUnit::Audio, word, {}}; }

// Used for the failure message; an empty list gives an empty string.
std::string Text(const std::vector<BezelCall>& calls) {
  std::string s;
  for (const BezelCall& c : calls) s += Describe(c) + "; ";
  return s;
}

// The switch panel in simulation use with the dimmer at 0x0FF0 (level 255).
Make InUse() { return Make().Switch(true).Dimmer(0x0FF0); }

// Each row is complete in itself: a name starting with "..." continues the story, but no state
// carries over. The expected calls are compared in order: PFD, MFD, audio light, then the LED
// word. With the switch panel in use an unchanged state gives no calls, while with both panels
// offline the LED word is repeated on each pass.
TEST(BezelLighting, TableOfPasses) {
  const struct Row {
    const char* name;
    State previous;
    State now;
    bool firstPass;
    std::vector<BezelCall> calls;
  } rows[] = {
      {"both panels offline: no level, the LED word on the first pass",
       Make(), Make().Units(kOn, kOn, kOn).Audio(0x20, 0), true, {Leds(0x0003)}},
      {"... and on every later pass",
       Make().Units(kOn, kOn, kOn).Audio(0x20, 0), Make().Units(kOn, kOn, kOn).Audio(0x20, 0), false,
       {Leds(0x0003)}},
      {"switch online but not in use (count 1): every pass sets the level",
       Make().Switch(true, 1, 1).Dimmer(0x0100).Units(kOn, 0, 0),
       Make().Switch(true, 1, 1).Dimmer(0x0100).Units(kOn, 0, 0), false, {Light(BezelUnit::Pfd, 16)}},
      {"switch in use, PFD unpowered: dark once",
       Make().Units(kOn, 0, 0), InUse().Units(kOn, 0, 0), false, {Light(BezelUnit::Pfd, 0)}},
      {"... then nothing",
       InUse().Units(kOn, 0, 0), InUse().Units(kOn, 0, 0), false, {}},
      {"... power bit 12 set: the level once",
       InUse().Units(kOn, 0, 0), InUse().Units(kOn, 0, 0).Power({12}), false, {Light(BezelUnit::Pfd, 255)}},
      {"PFD power moving from bit 11 to bit 12: no refresh",
       InUse().Units(kOn, 0, 0).Power({11}), InUse().Units(kOn, 0, 0).Power({12}), false, {}},
      {"MFD bit 13 and audio bit 14 power their own units only",
       InUse().Units(kOn, kOn, kOn), InUse().Units(kOn, kOn, kOn).Power({13, 14}), false,
       {Light(BezelUnit::Mfd, 255), Light(BezelUnit::Audio, 255), Leds(0)}},
      {"dimmer 0x0FF0 to 0x0800, all powered: 128 to each",
       InUse().Units(kOn, kOn, kOn).Power({11, 13, 14}),
       InUse().Dimmer(0x0800).Units(kOn, kOn, kOn).Power({11, 13, 14}), false,
       {Light(BezelUnit::Pfd, 128), Light(BezelUnit::Mfd, 128), Light(BezelUnit::Audio, 128)}},
      {"a dimmer change to an unpowered unit sends nothing",
       InUse().Units(0, kOn, 0), InUse().Dimmer(0x0800).Units(0, kOn, 0), false, {}},
      {"PFD under test gets nothing, even on the first pass",
       Make(), InUse().Units(kTest, 0, 0).Power({11}), true, {}},
      {"PFD back from test is refreshed",
       InUse().Units(kTest, 0, 0).Power({11}), InUse().Units(1, 0, 0).Power({11}), false,
       {Light(BezelUnit::Pfd, 255)}},
      {"first pass refreshes a powered unit",
       InUse().Units(kOn, 0, 0).Power({12}), InUse().Units(kOn, 0, 0).Power({12}), true,
       {Light(BezelUnit::Pfd, 255)}},
      {"a unit that is not connected gets nothing",
       Make(), InUse().Power({11, 13, 14}), true, {}},
      {"unpowered audio panel: dark and LEDs 0",
       InUse().Units(0, 0, kOn).Audio(0x20, 0x0F), InUse().Units(0, 0, kOn).Audio(0x20, 0x0F), true,
       {Light(BezelUnit::Audio, 0), Leds(0)}},
      {"COM2 transmit with receive-all and audio bits 0 and 3",
       InUse().Units(0, 0, kOn).Power({14}), InUse().Units(0, 0, kOn).Power({14}).Audio(0x40 | 0x80, 0x09), false,
       {Leds(0x000E + 0x0400 + 0x8000)}},
      {"other status and audio bits are not the audio selection",
       InUse().Units(0, 0, kOn).Power({14}), InUse().Units(0, 0, kOn).Power({14}).Audio(0x1F, 0xF0), false, {}},
      {"breaker panel in use gates the power with the switch panel offline: dark, no level",
       Make().Units(kOn, 0, 0), Make().Breaker(true).Units(kOn, 0, 0), false, {Light(BezelUnit::Pfd, 0)}},
      {"... powered, with the switch panel offline: no level to send",
       Make().Breaker(true).Units(kOn, 0, 0), Make().Breaker(true).Units(kOn, 0, 0).Power({11}), false, {}},
      {"breaker panel under test does not gate",
       Make().Units(kOn, 0, 0), Make().Breaker(true, 2, 2).Switch(true, 2, 2).Dimmer(0x0200).Units(kOn, 0, 0),
       false, {Light(BezelUnit::Pfd, 32)}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The present state goes before the previous one here, the reverse of the row's order. Both
    // have the same types, so a swap would compile and test the change backwards.
    const std::vector<BezelCall> got =
        LightingStep(LightingPass{row.now.host, row.previous.host, row.now.units, row.previous.units, row.firstPass});
    // EXPECT rather than ASSERT, so the remaining rows still run after a mismatch.
    EXPECT_EQ(got, row.calls) << Text(got);
  }
}

// Status 0x20 gives 0x0003 and 0x40 gives 0x000C; with both set, 0x20 wins. Bit 0x80 adds the
// other side's light, 0x0008 or 0x0002, and gives nothing alone. Audio bits 0 to 3 add 0x0400,
// 0x1000, 0x2000 and 0x8000, so 0xC0 with 0x09 is 0x000E + 0x0400 + 0x8000 = 0x840E. The last row
// shows that the remaining bits are ignored.
TEST(BezelLighting, TriangleLedWord) {
  const struct {
    uint8_t status, audio;
    uint32_t word;
  } rows[] = {
      {0x00, 0x00, 0x0000}, {0x20, 0x00, 0x0003}, {0xA0, 0x00, 0x000B}, {0x40, 0x00, 0x000C},
      {0xC0, 0x00, 0x000E}, {0x60, 0x00, 0x0003}, {0xE0, 0x00, 0x000B}, {0x80, 0x00, 0x0000},
      {0x00, 0x01, 0x0400}, {0x00, 0x02, 0x1000}, {0x00, 0x04, 0x2000}, {0x00, 0x08, 0x8000},
      {0xC0, 0x09, 0x840E}, {0x1F, 0xF0, 0x0000},
  };
  for (const auto& r : rows) {
    // The casts make the bytes print as decimal numbers; a uint8_t would be streamed as a
    // character.
    EXPECT_EQ(TriangleLedWord(r.status, r.audio), r.word) << int(r.status) << " " << int(r.audio);
  }
}

}  // namespace
