// The bridge's side of the three G1000 bezel units: one state record per
// unit, filled from the bezel driver's connect and input-report callbacks,
// copied for the main loop and the report thread, and turned into the state
// input items the host takes.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "codes/bezel_records.h"
#include "codes/catalogue.h"
#include "qn1khid/qn1khid.h"

namespace bridge {

using codes::AudioPanelStateRecord;
using codes::BezelStateRecord;
using codes::BezelUnit;

// The units' product strings, which also name them in every driver call.
inline constexpr std::array<const char*, 3> kUnitNames = {"Q.N1000 PFD", "Q.N1000 MFD", "Q.N1000 Audio"};
inline constexpr uint32_t kBezelReportLength = 13;
inline constexpr uint32_t kAudioReportLength = 9;

// Bit n of an input report: bit n mod 8 of byte 1 + n / 8 (byte 0 is the
// report id). 0 for a missing report or a bit whose byte lies beyond its
// length.
uint8_t ReportBit(const uint8_t* report, uint32_t length, uint32_t n);

// A key: record byte and bit, the report bit that sets it, the console's label.
struct KeyRow {
  uint8_t byte;
  uint8_t bit;
  uint8_t reportBit;
  const char* label;
};
// A knob: the report bits (and labels) for states 1 to 7, tested in that
// order, the first set one deciding; -1 where a state has no bit. With none
// set the word returns to 0 from the states in `releases`.
struct KnobRow {
  uint8_t offset;  // of the state word in the record
  std::array<int16_t, 7> bits;
  std::array<const char*, 7> labels;
  uint8_t releases;  // bit s: state s returns to 0 when no bit is set
};

extern const std::array<KeyRow, 32> kBezelKeys;
extern const std::array<KnobRow, 9> kBezelKnobs;
extern const std::array<KeyRow, 21> kAudioKeys;
extern const KnobRow kAudioVolumeKnob;
// The audio panel's display-backup toggle: record byte 50 bit 6 flips on
// every report with this bit set.
inline constexpr uint8_t kAudioBackupToggleBit = 26;

// The next state of a knob word for one report.
uint16_t NextKnobState(const KnobRow& knob, uint16_t state, const uint8_t* report, uint32_t length);

// Decoding of one input report into a record's key bits and knob words. A
// report of another length is ignored.
void DecodeBezelReport(BezelStateRecord& record, const uint8_t* report, uint32_t length);
void DecodeAudioReport(AudioPanelStateRecord& record, const uint8_t* report, uint32_t length);

// The identity part of a record from the driver's unit record: ids, serial
// text (empty when it does not fit 20 bytes with its terminator), firmware
// text "%x.%02x" of the release number, mode 0, connected bit set.
void ApplyConnectedUnit(uint8_t* record, const G1KDeviceInfo& unit);

// What the report thread sends for one unit in one pass.
struct StateItem {
  uint32_t code;
  uint32_t value;
};
struct UnitChanges {
  bool wholeRecord = false;       // send the record itself (connected bit changed)
  std::vector<StateItem> items;   // else these, in item order
};
// Compares two copies of a unit's record (`size` bytes: 72 or 54).
UnitChanges CompareUnit(BezelUnit unit, const uint8_t* previous, const uint8_t* current, size_t size);

// The three unit records and their locks.
class BezelUnits {
 public:
  // The bezel driver functions the units use (the real ones by default).
  struct Driver {
    std::function<int32_t(BezelReportCallback, BezelUnitCallback, void*)> open;
    std::function<int32_t(const char*)> sameCount;
  };
  static Driver RealDriver();

  explicit BezelUnits(Driver driver = RealDriver());
  BezelUnits(const BezelUnits&) = delete;
  BezelUnits& operator=(const BezelUnits&) = delete;

  // Opens the driver once with the two callbacks (this object as user
  // value); the driver's result, 0 when opened.
  int32_t OpenBezels();
  bool Opened() const { return opened_; }

  // The driver's callbacks; `user` is the BezelUnits.
  static void OnBezelConnection(G1KDeviceInfo unit, void* user);
  static void OnBezelReport(G1KDeviceInfo unit, const uint8_t* report, uint32_t length, void* user);
  void Connection(const G1KDeviceInfo& unit);
  void Report(const G1KDeviceInfo& unit, const uint8_t* report, uint32_t length);

  // A copy of a unit's record: 1 when connected (its same-name count
  // refreshed from the driver first), else 0 with the copy zeroed; 0 and no
  // copy while the bezels are not open or without a destination.
  int GetPfdState(BezelStateRecord* out) { return Copy(BezelUnit::Pfd, out, sizeof(*out)); }
  int GetMfdState(BezelStateRecord* out) { return Copy(BezelUnit::Mfd, out, sizeof(*out)); }
  int GetAudioState(AudioPanelStateRecord* out) { return Copy(BezelUnit::Audio, out, sizeof(*out)); }

  // The host's mode byte of a connected unit; false (nothing changed) when
  // the unit is not connected.
  bool SetPfdHostByte(uint32_t value) { return SetMode(BezelUnit::Pfd, value); }
  bool SetMfdHostByte(uint32_t value) { return SetMode(BezelUnit::Mfd, value); }
  bool SetAudioHostByte(uint32_t value) { return SetMode(BezelUnit::Audio, value); }

 private:
  int Copy(BezelUnit unit, void* out, size_t size);
  bool SetMode(BezelUnit unit, uint32_t value);
  uint8_t* Bytes(BezelUnit unit);
  static int UnitOfName(const char16_t* product);

  Driver driver_;
  std::atomic<bool> opened_{false};
  std::array<std::mutex, 3> locks_;  // UnitLock of each unit
  BezelStateRecord pfd_{};
  BezelStateRecord mfd_{};
  AudioPanelStateRecord audio_{};
};

}  // namespace bridge
