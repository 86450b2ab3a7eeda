// What the C172R exchange steps see of one pass, and the three small
// interfaces they act through.
//
// A step is a plain function of the pass's current and previous copies, the
// pass flags, its own state and the clock. It never reads shared host state
// directly: the device blocks and simulator records come in a `C172Pass`,
// every cockpit command goes to a `C172Driver`, every simulator write to a
// `C172Link`, and the electrical model is a `C172Model`. The host binds them
// to the CAN driver, the link library and the model library
// (c172_bind.h); tests bind recording doubles.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "hostcore/axis.h"

namespace hostcore::c172 {

inline constexpr std::size_t kSimDataBytes = 216;
inline constexpr std::size_t kG1000DataBytes = 1464;
inline constexpr std::size_t kA2ABytes = 1656;
inline constexpr std::size_t kElecInputBytes = 176;
inline constexpr std::size_t kElecOutputBytes = 160;

// Little-endian reads of a record with an explicit size: bytes beyond the
// record read as 0.
inline uint8_t ByteAt(const uint8_t* p, std::size_t size, std::size_t n) {
  return (p != nullptr && n < size) ? p[n] : 0;
}
inline uint16_t U16At(const uint8_t* p, std::size_t size, std::size_t n) {
  return static_cast<uint16_t>(ByteAt(p, size, n) | (ByteAt(p, size, n + 1) << 8));
}
template <class T>
inline T ValueAt(const uint8_t* p, std::size_t size, std::size_t n) {
  T v{};
  if (p != nullptr && n + sizeof(T) <= size) std::memcpy(&v, p + n, sizeof(T));
  return v;
}
inline bool BitAt(const uint8_t* p, std::size_t size, std::size_t n, int bit) {
  return ((ByteAt(p, size, n) >> bit) & 1) != 0;
}

// A fixed-size record (simulator record or model record) in a pass.
struct Record {
  const uint8_t* cur = nullptr;
  const uint8_t* prev = nullptr;
  std::size_t size = 0;

  uint8_t B(std::size_t n) const { return ByteAt(cur, size, n); }
  uint8_t PB(std::size_t n) const { return ByteAt(prev, size, n); }
  bool Bit(std::size_t n, int bit) const { return BitAt(cur, size, n, bit); }
  bool PBit(std::size_t n, int bit) const { return BitAt(prev, size, n, bit); }
  uint16_t W(std::size_t n) const { return U16At(cur, size, n); }
  uint16_t PW(std::size_t n) const { return U16At(prev, size, n); }
  float F(std::size_t n) const { return ValueAt<float>(cur, size, n); }
  float PF(std::size_t n) const { return ValueAt<float>(prev, size, n); }
  double D(std::size_t n) const { return ValueAt<double>(cur, size, n); }
  double PD(std::size_t n) const { return ValueAt<double>(prev, size, n); }
  int32_t I(std::size_t n) const { return ValueAt<int32_t>(cur, size, n); }
  int32_t PI(std::size_t n) const { return ValueAt<int32_t>(prev, size, n); }
};

// One device's copies and flags in a pass.
struct Dev : Record {
  bool ready = false;        // online, full report 2, not in test mode
  bool becameReady = false;  // ready now, not in the previous copy
  bool force = false;        // ready, and force all or became ready
  bool present = false;      // online and full report 2, whatever the mode
};

// Header tests on a device block (online byte 48 bit 0, full-report count at
// 45, DeviceMode at 44).
inline bool BlockPresent(const uint8_t* block, std::size_t size) {
  return BitAt(block, size, 48, 0) && ByteAt(block, size, 45) == 2;
}
inline bool BlockReady(const uint8_t* block, std::size_t size) {
  return BlockPresent(block, size) && ByteAt(block, size, 44) != 2;
}
// A device's flags from its copies and the pass's force-all flag.
Dev MakeDev(const uint8_t* cur, const uint8_t* prev, std::size_t size, bool forceAll);

inline constexpr uint16_t kFirstCode = 0x2000;
inline constexpr std::size_t kDevSlots = 0x28;  // 0x2000 .. 0x2027

// Everything a step reads of a pass. The pointers refer to the thread's own
// copies; `sim` and `elecIn` / `elecOut` may be written by the steps that own
// those writes (the electrical model step, the autopilot disconnect).
struct C172Pass {
  std::array<Dev, kDevSlots> devs{};
  uint8_t* simCur = nullptr;
  uint8_t* elecInCur = nullptr;
  uint8_t* elecOutCur = nullptr;
  Record sim;      // SimData (216)
  Record g1000;    // G1000Data (1464)
  Record a2a;      // A2AAndGPSData (1656)
  Record elecIn;   // C172RElecInput (176)
  Record elecOut;  // C172RElecOutput (160)
  bool firstPass = false;
  bool running = false;   // SimData byte 52 bit 2 now
  bool forceAll = false;  // first pass, or the simulation just started

  const Dev& D(uint32_t code) const {
    static const Dev kAbsent{};
    return (code >= kFirstCode && code - kFirstCode < kDevSlots) ? devs[code - kFirstCode] : kAbsent;
  }
  Dev& SetDev(uint32_t code) { return devs[(code - kFirstCode) % kDevSlots]; }
};

// Builds the flags of a pass from the records (running, force all) and sets
// the record views. Device slots are filled with SetDevice.
void SetRecords(C172Pass& p, uint8_t* simCur, const uint8_t* simPrev, const uint8_t* g1000Cur,
                const uint8_t* g1000Prev, const uint8_t* a2aCur, const uint8_t* a2aPrev,
                uint8_t* elecInCur, const uint8_t* elecInPrev, uint8_t* elecOutCur,
                const uint8_t* elecOutPrev, bool firstPass);
void SetDevice(C172Pass& p, uint32_t code, const uint8_t* cur, const uint8_t* prev, std::size_t size);

// The view of a cockpit frame whose devices are found by `Device(code)`
// (members current and previous, byte vectors) and whose records are arrays
// named simData, simDataPrev, g1000Data, g1000DataPrev, a2aData, a2aDataPrev,
// elecInput, elecInputPrev, elecOutput, elecOutputPrev, with the flag
// firstPass. The pass flags are computed here from the copies themselves, so
// the view is right also before the frame has computed its own flags (the
// electrical model step runs first).
template <class Frame>
C172Pass ViewOf(Frame& f) {
  C172Pass p;
  SetRecords(p, f.simData.data(), f.simDataPrev.data(), f.g1000Data.data(), f.g1000DataPrev.data(),
             f.a2aData.data(), f.a2aDataPrev.data(), f.elecInput.data(), f.elecInputPrev.data(),
             f.elecOutput.data(), f.elecOutputPrev.data(), f.firstPass);
  for (uint32_t code = kFirstCode; code < kFirstCode + kDevSlots; ++code) {
    const auto* d = f.Device(code);
    if (d == nullptr) continue;
    const std::size_t size = d->current.size() < d->previous.size() ? d->current.size() : d->previous.size();
    if (size == 0) continue;
    SetDevice(p, code, d->current.data(), d->previous.data(), size);
  }
  return p;
}

// ---- Calibrated axes of a point set at base byte B ------------------------
// Point 0 (the reading) at B, the marker at B+2, points 1.. as u16 from B+4.
double CentredAxis(const Record& block, std::size_t base);  // marker 4: -1..+1, else 0
double TravelAxis(const Record& block, std::size_t base);   // marker 2: 0..1, else 0
int DetentLever(const Record& block, std::size_t base);     // marker 4: 0..3, else 0
using hostcore::DetentLeverValue;
using hostcore::TravelAxisValue;
inline double CentredAxisValue(int reading, int min, int max, int centreLow, int centreHigh) {
  return CenteredAxisValue(reading, min, max, centreLow, centreHigh);
}

// ---- Interfaces -----------------------------------------------------------

// Every CAN driver command the steps use (one int argument each).
#define HOSTCORE_C172_OUTPUTS(X)                                                              \
  X(SetStandbyBatteryIndicator) X(SetArtexEltIndicator) X(SetSwitchPanleBackLight)            \
  X(SetBreakerPanleBackLight) X(SetThrottlePanleBackLight) X(SetDA40NGFloodLight)             \
  X(SetTrimBackLight) X(SetWarnPanelLedStatus) X(SetTrimWheelMotorEnable) X(SetTrimWheelPos)  \
  X(SetElecLaodPitchEnable) X(SetElecLaodRollEnable) X(SetElecLaodRudderEnable)               \
  X(SetAirspeedGaugeBackLight) X(SetAltimeterGaugeBackLight) X(SetAttitudeGaugeBackLight)     \
  X(SetCompassGaugeBackLight) X(SetDigitalClockBacklight) X(SetFuelGaugeBacklight)            \
  X(SetFuelFlowGaugeBacklight) X(SetTempPressureGaugeBacklight)                               \
  X(SetPullAmmeterGaugeBacklight) X(SetTurnCoordinatorGaugeBacklight)                         \
  X(SetHeadingIndicatorGaugeBacklight) X(SetVor1IndicatorGaugeBacklight)                      \
  X(SetVor2IndicatorGaugeBacklight) X(SetAdfIndicatorGaugeBacklight)                          \
  X(SetVerticalSpeedGaugeBacklight) X(SetTachmeterGaugeBacklight) X(SetKMA26RadioBackLight)   \
  X(SetKX155ARadioBackLight) X(SetKX155ARadio2BackLight) X(SetKR87RadioBackLight)             \
  X(SetKT76CRadioBackLight) X(SetKAP140RadioBacklight) X(SetKN62ARadioBacklight)              \
  X(SetAirspeedGaugePointer) X(SetAltimeterGaugePointers) X(SetAttitudeGaugeRollAngle)        \
  X(SetAttitudeGaugePitchAngle) X(SetCompassGaugePointer) X(SetDigitalClockLocalTime)         \
  X(SetDigitalClockZuluTime) X(SetDigitalClockVoltage) X(SetDigitalClockTemperature)          \
  X(SetFuelGaugeLeftFuelPointer) X(SetFuelGaugeRightFuelPointer)                              \
  X(SetFuelFlowGaugeFuelFlowPointer) X(SetFuelFlowGaugeGasTemperaturePointer)                 \
  X(SetTempPressureGaugeTemperaturePointer) X(SetTempPressureGaugePressurePointer)            \
  X(SetPullAmmeterGaugeSuctionPointer) X(SetPullAmmeterGaugeAmmeterPointer)                   \
  X(SetTurnCoordinatorGaugeTurnSpeedPointer) X(SetTurnCoordinatorGaugeTurnCoordinatorPointer) \
  X(SetHeadingIndicatorGaugeHeadingGyroPointer)                                               \
  X(SetHeadingIndicatorGaugeAutoPilotHeadingBugPointer) X(SetVor1IndicatorGaugeNavPointer)    \
  X(SetVor1IndicatorGaugeGsPointer) X(SetVor1IndicatorGaugeStatus)                            \
  X(SetVor2IndicatorGaugeNavPointer) X(SetVor2IndicatorGaugeStatus)                           \
  X(SetAdfIndicatorGaugePointer) X(SetVerticalSpeedGaugePointer) X(SetTachmeterGaugePointer)  \
  X(SetTachmeterGaugeTime) X(SetHobbsMeter) X(SetLandingGearIndicator) X(SetFlapsPointer)

enum class Out : uint8_t {
#define HOSTCORE_C172_ENUM(name) name,
  HOSTCORE_C172_OUTPUTS(HOSTCORE_C172_ENUM)
#undef HOSTCORE_C172_ENUM
};

// The export name of an output ("?" for a value outside the list).
const char* OutName(Out out);

class C172Driver {
 public:
  virtual ~C172Driver() = default;
  virtual void Set(Out out, int32_t value) = 0;
};

class C172Link {
 public:
  virtual ~C172Link() = default;
  virtual void SetData(uint32_t id, double value) = 0;       // TVLVANTOR_SetData
  virtual void SetA2AData(uint32_t index, double value) = 0;  // TVLVANTOR_SetA2AData
};

class C172Model {
 public:
  virtual ~C172Model() = default;
  virtual void ClearAllFault(uint8_t* input) = 0;                     // AMPFORD_ClearAllFault
  virtual void Calculate(const uint8_t* input, uint8_t* output) = 0;  // AMPFORD_Calculate
};

// Trigger words of the send rule.
// A device D: D forced, or D ready and the value changed.
inline bool Trig(const Dev& d, bool changed) { return d.force || (d.ready && changed); }
// Either of two devices.
inline bool Trig2(const Dev& a, const Dev& b, bool changed) { return Trig(a, changed) || Trig(b, changed); }
// A device with the simulation running: D forced, or D ready, running and changed.
inline bool TrigSim(const Dev& d, bool running, bool changed) {
  return d.force || (d.ready && running && changed);
}
// Doubles compare for inequality, so a value that is not a number counts as changed.
inline bool Differs(double a, double b) { return !(a == b); }

}  // namespace hostcore::c172
