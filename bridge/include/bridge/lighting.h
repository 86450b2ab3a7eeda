// The bezel lighting step of the main loop: the bezels' backlight follows
// the switch panel's avionics dimmer and goes dark when the host's power
// bits say a unit has no power; the audio panel's triangle LEDs show the
// simulator's audio selection. Units under test (mode 2) and units not
// connected are left alone.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "bridge/bezel_commands.h"
#include "codes/bezel_records.h"

namespace bridge {

// The host-fed part of the state as one pass of the main loop saw it.
struct HostSnapshot {
  std::array<uint8_t, 60> switchPanel{};
  std::array<uint8_t, 54> breakerPanel{};
  std::array<uint8_t, 2> simStatus{};  // status byte, audio byte
  std::array<uint8_t, 5> powerBits{};
  uint8_t g1000Running = 0;
};

// The three unit copies of one pass (all zero for a unit not connected).
struct UnitCopies {
  codes::BezelStateRecord pfd{};
  codes::BezelStateRecord mfd{};
  codes::AudioPanelStateRecord audio{};
};

// The bytes of one unit's copy.
const uint8_t* UnitBytes(const UnitCopies& copies, codes::BezelUnit unit);

// What the lighting step of a pass sees: this pass's snapshots and the
// previous pass's (all zero before the first pass).
struct LightingPass {
  const HostSnapshot& now;
  const HostSnapshot& previous;
  const UnitCopies& units;
  const UnitCopies& previousUnits;
  bool firstPass;
};

// Block bytes of the switch and breaker panels the step reads.
inline constexpr size_t kPanelModeByte = 44;
inline constexpr size_t kPanelReportCountByte = 45;
inline constexpr size_t kPanelOnlineByte = 48;  // bit 0
inline constexpr size_t kDimmerByte = 58;       // u16, little-endian
// Power bits of the units: the PFD has two, either powers it.
inline constexpr uint32_t kPfdPowerBitA = 11;
inline constexpr uint32_t kPfdPowerBitB = 12;
inline constexpr uint32_t kMfdPowerBit = 13;
inline constexpr uint32_t kAudioPowerBit = 14;

// Status byte bits 5, 6, 7 (COM1 transmit, COM2 transmit, COM receive-all)
// and audio byte bits 0-3 as the audio panel's triangle LED word.
uint32_t TriangleLedWord(uint8_t statusByte, uint8_t audioByte);

// The driver calls of one pass, in the order PFD, MFD, audio panel.
std::vector<BezelCall> LightingStep(const LightingPass& pass);

}  // namespace bridge
