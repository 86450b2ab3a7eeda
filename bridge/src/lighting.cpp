/*
 * Turns one pass's panel, power and simulator state into the list of backlight and LED calls the
 * bezels need; nothing is sent from here. LightingStep compares the current state with the
 * previous one for each unit, then either refreshes the unit in full or lists just what changed.
 * No state is kept between calls, so the caller must supply the previous pass.
 */
#include "bridge/lighting.h"

#include "codes/catalogue.h"
#include "platform/bytes.h"

namespace bridge {

namespace {

using codes::BezelUnit;

bool PanelOnline(const uint8_t* block) { return (block[kPanelOnlineByte] & 0x01) != 0; }

// Online, not under test and its full report complete.
bool PanelInUse(const uint8_t* block) {
  return PanelOnline(block) && block[kPanelModeByte] != 2 && block[kPanelReportCountByte] == 2;
}

// Bits count from the low end of byte 0: n = 10 tests bit 2 of byte 1. n must stay below 40, the
// size of the array.
bool PowerBit(const std::array<uint8_t, 5>& bits, uint32_t n) { return ((bits[n / 8] >> (n % 8)) & 1u) != 0; }

bool UnitPowered(BezelUnit unit, const std::array<uint8_t, 5>& bits) {
  switch (unit) {
    case BezelUnit::Pfd: return PowerBit(bits, kPfdPowerBitA) || PowerBit(bits, kPfdPowerBitB);
    case BezelUnit::Mfd: return PowerBit(bits, kMfdPowerBit);
    case BezelUnit::Audio: break;
  }
  return PowerBit(bits, kAudioPowerBit);
}

// Connected and not under test.
bool UnitOn(const UnitCopies& c, BezelUnit unit) {
  const uint8_t* r = UnitBytes(c, unit);
  return (r[codes::kBezelFlagsByte] & 0x01) != 0 && r[codes::kBezelModeByte] != 2;
}

constexpr uint8_t kStatusAudioBits = 0xE0;  // status byte bits 5-7
constexpr uint8_t kAudioAudioBits = 0x0F;   // audio byte bits 0-3

}  // namespace

const uint8_t* UnitBytes(const UnitCopies& c, BezelUnit unit) {
  switch (unit) {
    case BezelUnit::Pfd: return reinterpret_cast<const uint8_t*>(&c.pfd);
    case BezelUnit::Mfd: return reinterpret_cast<const uint8_t*>(&c.mfd);
    case BezelUnit::Audio: break;
  }
  return reinterpret_cast<const uint8_t*>(&c.audio);
}

// Bit 5 of the status byte wins over bit 6, and bit 7 only matters when one of them is set.
// Example: status 0xA0 gives 0x000B, audio 0x05 adds 0x0400 and 0x2000, so the word is 0x240B.
uint32_t TriangleLedWord(uint8_t statusByte, uint8_t audioByte) {
  uint32_t word = 0;
  const bool receiveAll = (statusByte & 0x80) != 0;
  if ((statusByte & 0x20) != 0) {
    word = receiveAll ? 0x000B : 0x0003;
  } else if ((statusByte & 0x40) != 0) {
    word = receiveAll ? 0x000E : 0x000C;
  }
  if ((audioByte & 0x01) != 0) word |= 0x0400;
  if ((audioByte & 0x02) != 0) word |= 0x1000;
  if ((audioByte & 0x04) != 0) word |= 0x2000;
  if ((audioByte & 0x08) != 0) word |= 0x8000;
  return word;
}

std::vector<BezelCall> LightingStep(const LightingPass& pass) {
  std::vector<BezelCall> calls;
  const uint8_t* sw = pass.now.switchPanel.data();
  const bool switchOnline = PanelOnline(sw);
  // One panel in use is enough to make the power bits count. With neither in use they are ignored
  // and units stay lit.
  const bool powerGating = PanelInUse(sw) || PanelInUse(pass.now.breakerPanel.data());
  const bool switchWasInUse = PanelInUse(pass.previous.switchPanel.data());
  const uint16_t dimmer = plat::LoadLE<uint16_t>(sw + kDimmerByte);
  const uint16_t previousDimmer = plat::LoadLE<uint16_t>(pass.previous.switchPanel.data() + kDimmerByte);
  const uint32_t level = dimmer / 16u;
  const uint8_t status = pass.now.simStatus[0];
  const uint8_t audio = pass.now.simStatus[1];
  const bool audioSelectionChanged =
      ((status ^ pass.previous.simStatus[0]) & kStatusAudioBits) != 0 ||
      ((audio ^ pass.previous.simStatus[1]) & kAudioAudioBits) != 0;

  for (const BezelUnit unit : {BezelUnit::Pfd, BezelUnit::Mfd, BezelUnit::Audio}) {
    const bool on = UnitOn(pass.units, unit);
    const bool powered = UnitPowered(unit, pass.now.powerBits);
    const bool powerChanged = powered != UnitPowered(unit, pass.previous.powerBits);
    // What was sent earlier can't be relied on after any of these events, so the unit gets its
    // full state even if dimmer and audio selection are unchanged.
    const bool refresh =
        on && (!switchWasInUse || !UnitOn(pass.previousUnits, unit) || pass.firstPass || powerChanged);
    const bool lit = powered || !powerGating;
    const bool isAudio = unit == BezelUnit::Audio;
    if (refresh) {
      if (lit) {
        // The level comes from the switch panel's block, so it is sent only while that panel is
        // online; the LED word doesn't depend on it.
        if (switchOnline) calls.push_back({BezelOp::SetBackLight, unit, level, {}});
        if (isAudio) calls.push_back({BezelOp::SetTriangleLed, unit, TriangleLedWord(status, audio), {}});
      } else {
        calls.push_back({BezelOp::SetBackLight, unit, 0, {}});
        if (isAudio) calls.push_back({BezelOp::SetTriangleLed, unit, 0, {}});
      }
    } else if (on && lit) {
      if (dimmer != previousDimmer && switchOnline) calls.push_back({BezelOp::SetBackLight, unit, level, {}});
      if (isAudio && audioSelectionChanged) {
        calls.push_back({BezelOp::SetTriangleLed, unit, TriangleLedWord(status, audio), {}});
      }
    }
  }
  return calls;
}

}  // namespace bridge
