// Control loading: the parameter block shared with the tuning program, its
// coefficients in "cfg.ini" [ElecLoadPitchData], and the steps of one pass of
// the control-loading thread over the pitch, roll and rudder load units.
//
// Each step is a plain function of this pass's copies, the previous pass's
// copies, the pass flags and the step's own state; driver and simulator
// writes go through the two small interfaces below, so the steps run from
// tables without threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "hostcore/device_blocks.h"
#include "models/holvet.h"
#include "models/holvin.h"

namespace hostcore {

inline constexpr uint32_t kElecLoadMagic = 0x13577531;
inline constexpr const char* kElecLoadMappingName = "_ElecLoadShareMemory_";
inline constexpr const char* kElecLoadMutexName = "_ElecLoadMutex_";
inline constexpr std::size_t kElecLoadMappingBytes = 1024;
inline constexpr const char* kElecLoadSection = "ElecLoadPitchData";

// The time step handed to both force models, seconds.
inline constexpr double kElecLoadTimeStep = 0.001;

// A coefficient is taken (from the shared block or from "cfg.ini") only when
// it is finite and its magnitude is at most this.
inline constexpr double kElecLoadCoefficientLimit = 1.0e6;

// The control-loading parameter block: the inputs, coefficients and outputs
// of both force models. 312 bytes, little-endian, doubles IEEE 754.
struct ElecLoadParamBlock {
  uint32_t magic;                 // 0x13577531
  uint32_t reserved;              // 0
  models::PitchForceInput pitch;  // 8
  double pitchForce;              // 184: HOLVET_Calculate's StickForce
  models::RollForceInput roll;    // 192
  double rollForce;               // 304: HOLVIN_Calculate's StickForce
};
static_assert(sizeof(ElecLoadParamBlock) == 312);
static_assert(offsetof(ElecLoadParamBlock, pitch) == 8);
static_assert(offsetof(ElecLoadParamBlock, pitchForce) == 184);
static_assert(offsetof(ElecLoadParamBlock, roll) == 192);
static_assert(offsetof(ElecLoadParamBlock, rollForce) == 304);

// A zeroed block carrying the magic.
ElecLoadParamBlock EmptyElecLoadBlock();

// One of the 17 coefficient fields and its key in [ElecLoadPitchData]. The
// roll model's six coefficients have keys of their own ("rollm",
// "rollconstantforce", ...); a file written before they had reads them from
// the pitch model's m, constantforce, stiffness, damping, plus-angle and
// rudder coefficients, which the two models shared then.
struct ElecLoadCoefficient {
  const char* key;
  bool roll;          // false: an index of pitch, true: an index of roll
  std::size_t index;  // into PitchForceInput::x or RollForceInput::x
  const char* olderKey = nullptr;  // read when `key` is not in the file
};
inline constexpr std::size_t kElecLoadCoefficientCount = 17;
// In save order: the eleven pitch coefficients, then the six roll ones.
extern const ElecLoadCoefficient kElecLoadCoefficients[kElecLoadCoefficientCount];

double& CoefficientOf(ElecLoadParamBlock& block, const ElecLoadCoefficient& c);
double CoefficientOf(const ElecLoadParamBlock& block, const ElecLoadCoefficient& c);

// Finite and within kElecLoadCoefficientLimit.
bool IsUsableCoefficient(double value);

// Sets the 17 coefficient fields from [ElecLoadPitchData] of `file`; a roll
// key that is missing is read from its older shared key; a missing key, a
// value that is not a number or one that is not usable reads as 0.0. False
// (block unchanged) when the file cannot be loaded.
bool LoadElecLoadParams(ElecLoadParamBlock& block, const std::string& file);

// Loads `file`, sets every coefficient key of [ElecLoadPitchData] to its
// field written with "%f" (the pitch keys, then the roll model's own; the
// shared keys keep the pitch values) and saves the file, all under the
// file's order lock `fileLock` (EditConfigFile). False (nothing written)
// when the file cannot be loaded or saved.
bool SaveElecLoadParams(const ElecLoadParamBlock& block, std::mutex& fileLock, const std::string& file);

// Takes over the coefficients of the shared block: every usable coefficient
// that differs from the working block's is copied into it. A coefficient
// that is not usable is refused (neither copied nor saved). True when the
// working block changed (the caller then saves it).
bool UpdateElecLoadParams(ElecLoadParamBlock& working, const ElecLoadParamBlock& shared);

// The block written into the mapping over `shared` (its current content):
// the working block, except that when `shared` carries the magic, a usable
// coefficient of it that differs from the working one stays as it is (a
// tuning change not yet taken over is not overwritten).
ElecLoadParamBlock MergeForMapping(const ElecLoadParamBlock& working,
                                   const ElecLoadParamBlock& shared);

// The simulator values the control-loading steps read.
inline constexpr std::size_t kSimDataBytes = 216;
inline constexpr std::size_t kG1000DataBytes = 1464;

struct ElecLoadSimValues {
  uint8_t statusBits = 0;            // SimData byte 52 (bit 2 simulation running)
  double yokeX = 0;                  // SimData f64 at 120, -1..1
  double yokeY = 0;                  // SimData f64 at 128
  double rudder = 0;                 // SimData f64 at 136
  double elevatorTrimPct = 0;        // SimData f64 at 208
  float accelerationWorldY = 0;      // G1000Data f32 at 132, ft/s^2
  float accelerationBodyZ = 0;       // G1000Data f32 at 148
  float incidenceAlpha = 0;          // G1000Data f32 at 228, degrees
  float airspeedTrue = 0;            // G1000Data f32 at 236, knots
  float airspeedIndicated = 0;       // G1000Data f32 at 240, knots
  uint8_t autopilotMaster = 0;       // G1000Data u8 at 456
  float ambientTemperature = 0;      // G1000Data f32 at 780, degrees Celsius
  float elevatorTrimPctG1000 = 0;    // G1000Data f32 at 932
};

// Reads the values from a SimData record (216 bytes) and a G1000Data record
// (1464 bytes).
ElecLoadSimValues ReadElecLoadSimValues(const uint8_t* simData, const uint8_t* g1000Data);

// One pass's copies (the current or the previous).
struct ElecLoadCopies {
  YokeBlock yoke{};
  RudderBlock rudder{};
  ElecLoadSimValues sim{};
};

struct ElecLoadPassFlags {
  bool running = false;            // simulation running
  bool force = false;              // first pass, or the simulation just started
  bool yokeReady = false;          // online, full report 2, not in test mode
  bool rudderReady = false;
  bool yokeForce = false;          // ready and (force or became ready)
  bool rudderForce = false;
  bool unitsPresent = false;       // YOKE byte 49 bit 0: pitch and roll units reported in full
  bool rudderUnitPresent = false;  // RUDDER byte 48 bit 6
  uint8_t autopilot = 0;           // AUTOPILOT MASTER now
  uint8_t autopilotBefore = 0;     // and in the previous pass
};

ElecLoadPassFlags ComputeElecLoadFlags(const ElecLoadCopies& current, const ElecLoadCopies& previous,
                                       bool firstPass);

// Commands to the three load units (the CAN driver's exports). Results are
// not used.
class ElecLoadDriver {
 public:
  virtual ~ElecLoadDriver() = default;
  virtual void SetPitchEnable(int32_t enable) = 0;
  virtual void SetRollEnable(int32_t enable) = 0;
  virtual void SetRudderEnable(int32_t enable) = 0;
  virtual void SetPitchPosition(uint16_t position) = 0;
  virtual void SetRollPosition(uint16_t position) = 0;
  virtual void SetRudderPosition(uint16_t position) = 0;
  virtual void SetPitchForce(float force) = 0;
  virtual void SetRollForce(float force) = 0;
  virtual void SetAirspeedStatus(int32_t value) = 0;  // indicated airspeed x 100
  virtual void SetTrimStatus(int32_t value) = 0;      // elevator trim percent x 10000
};

// The one simulator write of the control loading.
class ElecLoadSimLink {
 public:
  virtual ~ElecLoadSimLink() = default;
  // AUTOPILOT MASTER := 0 (link id 100035, value 0.0).
  virtual void AutopilotOff() = 0;
};

// The last forces sent (kept across restarts of the thread).
struct ElecLoadLastForces {
  float pitch = 0.0f;
  float roll = 0.0f;
};

// The unit position for a simulator position x (-1..1) between the unit's
// two calibration points: `lo` at -1, `hi` at +1, their middle at 0, along a
// sine. x is limited to -1..1 and the result to the points' range, whatever
// their order. Nothing for a position that is not finite.
std::optional<uint16_t> LoadUnitPosition(double x, uint16_t lo, uint16_t hi);

// The force handed to a unit: the model's force as a float; 0 when it is
// not finite or does not fit a float.
float LoadUnitForce(double force);

// True when trunc(current x scale - previous x scale) is above 1 in
// magnitude (false when either is not a number).
bool MovedBeyondOne(double current, double previous, double scale);

// Step 4: the force models and the force commands. Runs when the yoke is
// forced, or when running with a ready yoke and both units present; and only
// while the autopilot is off. True when the models ran (the working block
// then goes into the mapping).
bool ElecLoadForceStep(const ElecLoadCopies& current, const ElecLoadPassFlags& flags,
                       ElecLoadParamBlock& working, ElecLoadLastForces& last,
                       ElecLoadDriver& driver);

// Step 5: enables, disables and positions of the pitch and roll units.
void ElecLoadYokeStep(const ElecLoadCopies& current, const ElecLoadCopies& previous,
                      const ElecLoadPassFlags& flags, ElecLoadDriver& driver, ElecLoadSimLink& sim);

// Step 6: enable, disable and position of the rudder unit.
void ElecLoadRudderStep(const ElecLoadCopies& current, const ElecLoadCopies& previous,
                        const ElecLoadPassFlags& flags, ElecLoadDriver& driver, ElecLoadSimLink& sim);

// Step 7: indicated airspeed and elevator trim to the units.
void ElecLoadStatusStep(const ElecLoadCopies& current, const ElecLoadCopies& previous,
                        const ElecLoadPassFlags& flags, ElecLoadDriver& driver);

// The shared block as the pass sees it.
class ElecLoadTuning {
 public:
  virtual ~ElecLoadTuning() = default;
  // Copies the shared block into `out` when it carries the magic and its
  // mutex is taken within the bounded wait; false otherwise.
  virtual bool ReadShared(ElecLoadParamBlock& out) = 0;
  // Writes `working` (MergeForMapping over the current content) when the
  // mutex can be taken without waiting; false when it is busy.
  virtual bool WriteShared(const ElecLoadParamBlock& working) = 0;
};

// The state of the control-loading thread and its pass.
class ElecLoadStepper {
 public:
  // `save` stores the working block's coefficients (SaveElecLoadParams in
  // the host). `tuning` may be null (no shared block).
  ElecLoadStepper(ElecLoadDriver& driver, ElecLoadSimLink& sim, ElecLoadLastForces& last,
                  ElecLoadTuning* tuning, std::function<bool(const ElecLoadParamBlock&)> save);

  // Steps 2 to 8 of a pass over this pass's copies.
  void Pass(const ElecLoadCopies& current);

  ElecLoadParamBlock& Working() { return working_; }
  const ElecLoadCopies& Previous() const { return previous_; }
  bool FirstPass() const { return firstPass_; }

 private:
  ElecLoadDriver& driver_;
  ElecLoadSimLink& sim_;
  ElecLoadLastForces& last_;
  ElecLoadTuning* tuning_;
  std::function<bool(const ElecLoadParamBlock&)> save_;
  ElecLoadParamBlock working_;
  ElecLoadParamBlock copy_;
  ElecLoadCopies previous_{};
  bool firstPass_ = true;
};

}  // namespace hostcore
