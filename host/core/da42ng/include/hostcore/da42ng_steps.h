// The DA42NG cockpit exchange: the copies one pass works on, the pass flags,
// the calibrated conversions of the DA42NG panel's point sets, the
// electrical model's input record, and the panel, axis and gauge steps.
//
// Each step is a plain function of this pass's copies, the previous pass's
// copies, the flags and the model's output; driver and simulator writes go
// through the two small interfaces below, so the steps run from tables
// without threads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "hostcore/device_blocks.h"
#include "models/ampwick.h"

namespace hostcore {

inline constexpr uint8_t kDa42ngAircraftModel = 3;

inline constexpr std::size_t kDa42ngSimDataBytes = 216;
inline constexpr std::size_t kDa42ngG1000DataBytes = 1464;

// The five devices of the thread, in the order their blocks are copied.
enum Da42ngDevice : int {
  kDa42Panel = 0,   // 0x2027
  kDa42Airspeed,    // 0x2007
  kDa42Altimeter,   // 0x2008
  kDa42Attitude,    // 0x2009
  kDa42Compass,     // 0x200A
  kDa42DeviceCount
};
inline constexpr uint32_t kDa42ngDeviceCodes[kDa42DeviceCount] = {0x2027, 0x2007, 0x2008, 0x2009, 0x200A};
// The digest byte of each device's online bit.
inline constexpr std::size_t kDa42ngDigestOnlineBytes[kDa42DeviceCount] = {98, 73, 71, 72, 74};

// One pass's copies (the current or the previous).
struct Da42ngCopies {
  Da42ngBlock panel{};
  AirspeedGaugeBlock airspeed{};
  AltimeterBlock altimeter{};
  AttitudeGaugeBlock attitude{};
  CompassGaugeBlock compass{};
  std::array<uint8_t, kDa42ngSimDataBytes> simData{};
  std::array<uint8_t, kDa42ngG1000DataBytes> g1000{};

  const DeviceStateBlockHeader& Header(Da42ngDevice d) const;
  // Block bytes of the panel and of the altimeter, by offset.
  const uint8_t* PanelBytes() const { return reinterpret_cast<const uint8_t*>(&panel); }
};

struct Da42ngFlags {
  bool running = false;   // SimData byte 52 bit 2
  bool forceAll = false;  // first pass, or running now and not before
  bool ready[kDa42DeviceCount] = {};
  bool force[kDa42DeviceCount] = {};
};

// Online, full report completed (count 2) and not in test mode (2).
bool Da42ngDeviceReady(const DeviceStateBlockHeader& h);

Da42ngFlags ComputeDa42ngFlags(const Da42ngCopies& current, const Da42ngCopies& previous, bool firstPass);

// The send rule: forced, or ready and the trigger changed.
inline bool Da42ngSend(const Da42ngFlags& f, Da42ngDevice d, bool changed) {
  return f.force[d] || (f.ready[d] && changed);
}

// The points of a point set at base byte B of the panel block: p0 the
// reading at B, p1..p4 the u16 at B+4, B+6, B+8, B+10.
struct Da42ngPoints {
  uint16_t r = 0, p1 = 0, p2 = 0, p3 = 0, p4 = 0;
};
Da42ngPoints Da42ngPointSet(const Da42ngBlock& panel, std::size_t base);

// Centred axis (p1 low end, p2 high end, p3..p4 the centre band): -1 at p1,
// 0 in the band, +1 at p2; nothing outside p1..p2.
std::optional<double> Da42ngCentredValue(const Da42ngPoints& p);
// Travel axis: (r - p1) / (p2 - p1), unbounded; nothing when p2 is not
// above p1.
std::optional<double> Da42ngTravelValue(uint16_t r, uint16_t p1, uint16_t p2);
// Fuel selector with its three positions p1, p2, p3: 0.0, 2.0 or 3.0, or
// nothing. The first form takes 2.0 from the half-way point of p1 and p3,
// the second from that of p1 and p2.
std::optional<double> Da42ngSelectorValue(const Da42ngPoints& p, bool secondForm);
// Rudder trim within p1..p2 (inclusive): -1 at p1, 0 in the middle, +1 at
// p2; nothing outside or when p2 is not above p1.
std::optional<double> Da42ngRudderTrimValue(uint16_t r, uint16_t p1, uint16_t p2);

// The electrical model's input record from the panel block and the engine
// speeds; all zero when the panel is not ready.
models::DA42NGElecInput BuildDa42ngElecInput(const Da42ngCopies& current, bool panelReady);

// Commands to the cockpit devices (the CAN driver's exports). Results are
// not used.
class Da42ngDriver {
 public:
  virtual ~Da42ngDriver() = default;
  virtual void SetAirspeedGaugeBackLight(int32_t level) = 0;
  virtual void SetAltimeterGaugeBackLight(int32_t level) = 0;
  virtual void SetAttitudeGaugeBackLight(int32_t level) = 0;
  virtual void SetCompassGaugeBackLight(int32_t level) = 0;
  virtual void SetSwitchPanleBackLight(int32_t level) = 0;
  virtual void SetArtexEltIndicator(int32_t state) = 0;
  virtual void SetTrimWheelPos(int32_t position) = 0;
  virtual void SetTrimWheelMotorEnable(int32_t enable) = 0;
  virtual void SetAirspeedGaugePointer(int32_t value) = 0;
  virtual void SetAltimeterGaugePointers(int32_t value) = 0;
  virtual void SetAttitudeGaugeRollAngle(int32_t value) = 0;
  virtual void SetAttitudeGaugePitchAngle(int32_t value) = 0;
  virtual void SetCompassGaugePointer(int32_t value) = 0;
};

// Simulator writes (the link library's TVLVANTOR_SetData). Results are not
// used.
class Da42ngSimLink {
 public:
  virtual ~Da42ngSimLink() = default;
  virtual void SetData(uint32_t id, double value) = 0;
};

// Link ids the thread writes.
namespace da42ng_ids {
inline constexpr uint32_t kBatteryMaster = 100001;   // "ELECTRICAL MASTER BATTERY"
inline constexpr uint32_t kAilerons = 100010;        // AXIS_AILERONS_SET
inline constexpr uint32_t kElevator = 100011;        // AXIS_ELEVATOR_SET
inline constexpr uint32_t kRudder = 100012;          // AXIS_RUDDER_SET
inline constexpr uint32_t kLeftBrake = 100013;       // AXIS_LEFT_BRAKE_SET
inline constexpr uint32_t kRightBrake = 100014;      // AXIS_RIGHT_BRAKE_SET
inline constexpr uint32_t kParkingBrake = 100015;    // "BRAKE PARKING POSITION"
inline constexpr uint32_t kAvionicsMaster = 100024;  // AVIONICS_MASTER_SET
inline constexpr uint32_t kLandingLights = 100026;   // LANDING_LIGHTS_SET
inline constexpr uint32_t kTaxiLights = 100027;      // TOGGLE_TAXI_LIGHTS (guarded by the link)
inline constexpr uint32_t kNavLights = 100028;       // TOGGLE_NAV_LIGHTS (guarded by the link)
inline constexpr uint32_t kStrobes = 100029;         // STROBES_SET
inline constexpr uint32_t kPitotHeat = 100031;       // PITOT_HEAT_SET
inline constexpr uint32_t kLeftFuelSelector = 100037;   // "RECIP ENG FUEL TANK SELECTOR:1"
inline constexpr uint32_t kStarter1 = 100071;        // "GENERAL ENG STARTER:1"
inline constexpr uint32_t kStarter2 = 100072;        // "GENERAL ENG STARTER:2"
inline constexpr uint32_t kRightFuelSelector = 100089;  // "RECIP ENG FUEL TANK SELECTOR:2"
inline constexpr uint32_t kAutopilotOff = 100100;    // AUTOPILOT_OFF
inline constexpr uint32_t kAileronTrim = 100217;     // "AILERON TRIM PCT"
inline constexpr uint32_t kRudderTrim = 100218;      // "RUDDER TRIM PCT"
inline constexpr uint32_t kAlternator1 = 100294;     // TOGGLE_ALTERNATOR1 (guarded by the link)
inline constexpr uint32_t kAlternator2 = 100295;     // TOGGLE_ALTERNATOR2 (guarded by the link)
inline constexpr uint32_t kGearUp = 100308;          // GEAR_UP
inline constexpr uint32_t kGearDown = 100309;        // GEAR_DOWN
inline constexpr uint32_t kCowlFlap = 100313;        // COWLFLAP1_SET
inline constexpr uint32_t kThrottle1 = 100315;       // AXIS_THROTTLE1_SET
inline constexpr uint32_t kThrottle2 = 100366;       // AXIS_THROTTLE2_SET
inline constexpr uint32_t kVoiceStart = 100372;      // MP_VOICE_CAPTURE_START
inline constexpr uint32_t kVoiceStop = 100373;       // MP_VOICE_CAPTURE_STOP
}  // namespace da42ng_ids

// The panel's lamps, backlights and switches to the cockpit and the
// simulator, in their order (the gauge and switch panel backlights, lights,
// ELT lamp, alternators, pitot heat, starters, masters, gear, cowl flap,
// autopilot disconnects, push-to-talk, trim wheel motor).
//
// Pitot heat and gear go out only when the wanted state differs from the
// simulator's (PITOT HEAT, SimData byte 54 bit 6; gear extended while
// "GEAR CENTER POSITION" is above 50 percent), and as commands that set the
// state (PITOT_HEAT_SET, GEAR_UP, GEAR_DOWN), never as toggles: the link's
// records are zero for a moment after it connects, and a toggle sent on such
// a record would move the gear the wrong way. Output 35 set asks for the
// gear retracted, clear for it extended. An autopilot
// disconnect switch sends AUTOPILOT_OFF when it is pressed (set now and not
// before, or set on a forced pass); it never engages the autopilot.
void Da42ngPanelStep(const Da42ngCopies& current, const Da42ngCopies& previous,
                     const models::DA42NGElecOutput& output, const models::DA42NGElecOutput& previousOutput,
                     const Da42ngFlags& flags, Da42ngDriver& driver, Da42ngSimLink& sim);

// Flight controls, brakes, rudder trim, parking brake, throttles, fuel
// selectors and the trim wheel to the simulator.
void Da42ngAxisStep(const Da42ngCopies& current, const Da42ngCopies& previous, const Da42ngFlags& flags,
                    Da42ngSimLink& sim);

// The four flight gauges from the simulator's G1000Data record.
void Da42ngGaugeStep(const Da42ngCopies& current, const Da42ngCopies& previous,
                     const models::DA42NGElecOutput& output, const Da42ngFlags& flags, Da42ngDriver& driver);

// |int(now x 100) - int(before x 100)|, the products in single precision.
int64_t Da42ngDelta100(float now, float before);

// The altimeter pointer value: ((s / 100 x 33.8638801574707 - m) x
// 29.52755905511811 + a), truncated.
int32_t Da42ngAltimeterValue(uint16_t setting, float kohlsmanMb, float indicatedAltitude);

// SimDigest bytes 0-51 from SimData bytes 0-51, and bytes 53-56 from bits
// 1-4 of SimData byte 52. `digest` holds 100 bytes.
void UpdateDa42ngDigest(uint8_t* digest, const uint8_t* simData);

// The state of the DA42NG thread between passes.
class Da42ngStepper {
 public:
  // `runModel` runs one step of the electrical model (AMPWICK_RUN); the
  // thread calls it under HostStateLock.
  using ModelRunner = std::function<void(const models::DA42NGElecInput&, models::DA42NGElecOutput&)>;
  Da42ngStepper(Da42ngDriver& driver, Da42ngSimLink& sim, ModelRunner runModel);

  // Steps 3 to 7 of a pass over this pass's copies, then the current copies
  // become the previous ones.
  void Pass(const Da42ngCopies& current);

  const Da42ngCopies& Previous() const { return previous_; }
  const models::DA42NGElecOutput& PreviousOutput() const { return previousOutput_; }
  bool FirstPass() const { return firstPass_; }

 private:
  Da42ngDriver& driver_;
  Da42ngSimLink& sim_;
  ModelRunner runModel_;
  Da42ngCopies previous_{};
  models::DA42NGElecOutput previousOutput_{};
  bool firstPass_ = true;
};

}  // namespace hostcore
