/*
 * Each pass turns one set of yoke, rudder and simulator copies into commands for the load units.
 * ElecLoadStepper::Pass first takes over tuned coefficients, then compares the new copies with
 * those of the pass before to find edges, and hands the resulting flags to the force, yoke, rudder
 * and status steps in that order. With the autopilot off the two models compute forces from the
 * working block; with it on the units are sent positions instead. The working block carries the
 * position history, the coefficients and the results from pass to pass, so one stepper has to see
 * the passes in sequence.
 */
#include "hostcore/elec_load.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "common/ini_file.h"
#include "hostcore/host_config.h"
#include "platform/bytes.h"
#include "platform/numeric.h"

namespace hostcore {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kKnotsToMetresPerSecond = 0.51444444;
constexpr double kFeetToMetres = 0.3048;

bool Bit(uint8_t byte, int bit) { return ((byte >> bit) & 1) != 0; }

// The report count must be exactly 2 and the mode anything but 2. Both the current and the
// previous copy go through this test, so a device that turns ready is noticed as an edge.
bool Ready(const DeviceStateBlockHeader& h) {
  return (h.statusFlags & kFlagOnline) != 0 && h.fullReportCount == 2 && h.DeviceMode != 2;
}

// "%f" keeps six decimals: 0.1234567 is stored as 0.123457, so a value read back after a restart
// can differ slightly from the one that was in use.
std::string FormatCoefficient(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", v);
  return text;
}

}  // namespace

// Load, save, update and merge all walk this table; a coefficient without a row is neither kept in
// the file nor taken from the tuning program. The fourth entry of a roll row names the pitch key
// that is read when the roll key is missing.
const ElecLoadCoefficient kElecLoadCoefficients[kElecLoadCoefficientCount] = {
    {"mg", false, models::kPitchMg},
    {"m", false, models::kPitchM},
    {"constantforce", false, models::kPitchConstantForce},
    {"stiffnesscoefficient", false, models::kPitchStiffness},
    {"dampingcoefficient", false, models::kPitchDamping},
    {"plusanglecoefficient", false, models::kPitchPlusAngle},
    {"trimmercoefficient", false, models::kPitchTrimmer},
    {"ruddercoefficient", false, models::kPitchRudderCoef},
    {"mgcoefficient", false, models::kPitchMgCoef},
    {"Ncoefficient", false, models::kPitchNCoef},
    {"angularaccelerationcoefficient", false, models::kPitchAngularAccelCoef},
    {"rollm", true, models::kRollM, "m"},
    {"rollconstantforce", true, models::kRollConstantForce, "constantforce"},
    {"rollstiffnesscoefficient", true, models::kRollStiffness, "stiffnesscoefficient"},
    {"rolldampingcoefficient", true, models::kRollDamping, "dampingcoefficient"},
    {"rollplusanglecoefficient", true, models::kRollPlusAngle, "plusanglecoefficient"},
    {"rollruddercoefficient", true, models::kRollRudderCoef, "ruddercoefficient"},
};

// The memset also clears any padding, so blocks can be compared and copied into the mapping as
// plain bytes.
ElecLoadParamBlock EmptyElecLoadBlock() {
  ElecLoadParamBlock b;
  std::memset(&b, 0, sizeof b);
  b.magic = kElecLoadMagic;
  return b;
}

double& CoefficientOf(ElecLoadParamBlock& block, const ElecLoadCoefficient& c) {
  return c.roll ? block.roll.x[c.index] : block.pitch.x[c.index];
}

double CoefficientOf(const ElecLoadParamBlock& block, const ElecLoadCoefficient& c) {
  return c.roll ? block.roll.x[c.index] : block.pitch.x[c.index];
}

// The limit itself is accepted, with either sign.
bool IsUsableCoefficient(double value) {
  return std::isfinite(value) && std::fabs(value) <= kElecLoadCoefficientLimit;
}

// A file that cannot be loaded leaves the block untouched. After a successful load every
// coefficient has been overwritten, a missing key giving 0.0.
bool LoadElecLoadParams(ElecLoadParamBlock& block, const std::string& file) {
  IniFile ini;
  if (ini.Load(file) != 0) return false;
  for (const ElecLoadCoefficient& c : kElecLoadCoefficients) {
    // GetDoubleValue leaves a nonzero value here when the key is missing. Only that leads to the
    // older key: "rollruddercoefficient=nan" is present but unusable, so it gives 0.0 even beside
    // "ruddercoefficient=6".
    int found = -1;
    double v = ini.GetDoubleValue(kElecLoadSection, c.key, &found);
    // A file written before the roll model had keys of its own.
    if (found != 0 && c.olderKey != nullptr) v = ini.GetDoubleValue(kElecLoadSection, c.olderKey);
    CoefficientOf(block, c) = IsUsableCoefficient(v) ? v : 0.0;
  }
  return true;
}

// All keys are written, not just the changed one. After the first save the roll keys therefore
// exist, and later pitch changes no longer reach roll through the older keys.
bool SaveElecLoadParams(const ElecLoadParamBlock& block, std::mutex& fileLock, const std::string& file) {
  return EditConfigFile(file, fileLock, [&](IniFile& ini) {
    for (const ElecLoadCoefficient& c : kElecLoadCoefficients) {
      ini.SetValue(kElecLoadSection, c.key, FormatCoefficient(CoefficientOf(block, c)), "");
    }
    return true;
  });
}

// Takes over coefficients only; positions, other inputs and forces in the shared block are
// ignored. A shared 5.5 over a working 4.0 returns true once, and the same block on the next pass
// compares equal and returns false.
bool UpdateElecLoadParams(ElecLoadParamBlock& working, const ElecLoadParamBlock& shared) {
  bool changed = false;
  for (const ElecLoadCoefficient& c : kElecLoadCoefficients) {
    const double v = CoefficientOf(shared, c);
    // This has to come before the comparison: a NaN differs from everything, so it would otherwise
    // count as a change on every pass and cause a save each time.
    if (!IsUsableCoefficient(v)) continue;
    double& w = CoefficientOf(working, c);
    if (v != w) {
      w = v;
      changed = true;
    }
  }
  return changed;
}

// Inputs and forces come from the working block, but a usable coefficient that differs in the
// mapping stays, since it is a change not yet read. With 4.0 working and 6.0 shared, 6.0 is
// written back and the next read picks it up. An unusable shared value is replaced by the working
// one.
ElecLoadParamBlock MergeForMapping(const ElecLoadParamBlock& working,
                                   const ElecLoadParamBlock& shared) {
  ElecLoadParamBlock out = working;
  // The zeros of an empty mapping are usable values and would otherwise wipe out every
  // coefficient.
  if (shared.magic != kElecLoadMagic) return out;
  for (const ElecLoadCoefficient& c : kElecLoadCoefficients) {
    const double v = CoefficientOf(shared, c);
    if (IsUsableCoefficient(v) && v != CoefficientOf(working, c)) CoefficientOf(out, c) = v;
  }
  return out;
}

// The offsets are fixed positions in little-endian records. The reads reach byte 216 of simData
// and byte 936 of g1000Data, so shorter buffers would be overrun.
ElecLoadSimValues ReadElecLoadSimValues(const uint8_t* simData, const uint8_t* g1000Data) {
  ElecLoadSimValues v;
  v.statusBits = simData[52];
  v.yokeX = plat::LoadLE<double>(simData + 120);
  v.yokeY = plat::LoadLE<double>(simData + 128);
  v.rudder = plat::LoadLE<double>(simData + 136);
  v.elevatorTrimPct = plat::LoadLE<double>(simData + 208);
  v.accelerationWorldY = plat::LoadLE<float>(g1000Data + 132);
  v.accelerationBodyZ = plat::LoadLE<float>(g1000Data + 148);
  v.incidenceAlpha = plat::LoadLE<float>(g1000Data + 228);
  v.airspeedTrue = plat::LoadLE<float>(g1000Data + 236);
  v.airspeedIndicated = plat::LoadLE<float>(g1000Data + 240);
  v.autopilotMaster = g1000Data[456];
  v.ambientTemperature = plat::LoadLE<float>(g1000Data + 780);
  v.elevatorTrimPctG1000 = plat::LoadLE<float>(g1000Data + 932);
  return v;
}

ElecLoadPassFlags ComputeElecLoadFlags(const ElecLoadCopies& current, const ElecLoadCopies& previous,
                                       bool firstPass) {
  ElecLoadPassFlags f;
  f.running = Bit(current.sim.statusBits, 2);
  const bool justStarted = f.running && !Bit(previous.sim.statusBits, 2);
  // A start from pause counts like the first pass: everything is sent again even if no value
  // moved.
  f.force = firstPass || justStarted;
  f.yokeReady = Ready(current.yoke.header);
  f.rudderReady = Ready(current.rudder.header);
  // A yoke that has just become ready, for example when its mode goes from 2 back to 1, is forced
  // for one pass without forcing the rudder.
  f.yokeForce = f.yokeReady && (f.force || !Ready(previous.yoke.header));
  f.rudderForce = f.rudderReady && (f.force || !Ready(previous.rudder.header));
  f.unitsPresent = Bit(current.yoke.flags, 0);
  f.rudderUnitPresent = Bit(current.rudder.header.statusFlags, 6);
  f.autopilot = current.sim.autopilotMaster;
  f.autopilotBefore = previous.sim.autopilotMaster;
  return f;
}

// Maps -1..1 through a quarter sine onto the calibrated points. For x = 0.5 and points 1000 and
// 3000: sin(pi/4) = 0.7071, 1.7071 * 2000 * 0.5 + 1000 = 2707.1, sent as 2707.
std::optional<uint16_t> LoadUnitPosition(double x, uint16_t lo, uint16_t hi) {
  // Clamping would turn infinity into a full deflection and let NaN through, so both yield no
  // position at all.
  if (!std::isfinite(x)) return std::nullopt;
  x = std::clamp(x, -1.0, 1.0);
  const double s = std::sin(x * kPi * 0.5);
  const double low = lo;
  const double high = hi;
  double p = (s + 1.0) * (high - low) * 0.5 + low;
  // Point 1 may be the larger one on a reversed axis, and std::clamp needs its bounds in order.
  p = std::clamp(p, std::min(low, high), std::max(low, high));
  return plat::TruncToUInt16(p);
}

// Converting a double beyond the float range is undefined, so such a result, like NaN or infinity,
// becomes zero force.
float LoadUnitForce(double force) {
  if (!std::isfinite(force) || std::fabs(force) > static_cast<double>(FLT_MAX)) return 0.0f;
  return static_cast<float>(force);
}

// The truncated difference must reach 2. At a scale of 10000 a move from 1.0 to 0.99995 is half a
// step and counts as none. A NaN on either side compares false.
bool MovedBeyondOne(double current, double previous, double scale) {
  const double d = std::trunc(current * scale - previous * scale);
  return std::fabs(d) > 1.0;
}

// Returns true only when the models ran, which tells Pass that the working block is worth
// publishing.
bool ElecLoadForceStep(const ElecLoadCopies& current, const ElecLoadPassFlags& flags,
                       ElecLoadParamBlock& working, ElecLoadLastForces& last,
                       ElecLoadDriver& driver) {
  // A forced pass runs the models even while the simulation is paused or the units are not
  // reported present.
  if (!(flags.yokeForce || (flags.running && flags.yokeReady && flags.unitsPresent))) return false;
  if (flags.autopilot != 0) return false;
  const ElecLoadSimValues& s = current.sim;
  double* p = working.pitch.x;
  double* r = working.roll.x;
  if (flags.yokeForce) {
    // All three samples get the present position, so the history shows no jump from stale
    // positions.
    p[0] = p[1] = p[2] = s.yokeY;
    r[0] = r[1] = r[2] = s.yokeX;
  } else {
    // The oldest sample is overwritten first; in the other order the newest position would spread
    // over all three.
    p[2] = p[1];
    p[1] = p[0];
    p[0] = s.yokeY;
    r[2] = r[1];
    r[1] = r[0];
    r[0] = s.yokeX;
  }
  // 100 knots become 51.444444 metres per second.
  const double trueAirspeed = s.airspeedTrue * kKnotsToMetresPerSecond;
  p[models::kPitchTimeStep] = kElecLoadTimeStep;
  p[models::kPitchIncidence] = s.incidenceAlpha;
  p[models::kPitchTrueAirspeed] = trueAirspeed;
  p[models::kPitchRudder] = s.rudder;
  p[models::kPitchElevatorTrim] = s.elevatorTrimPctG1000;
  p[models::kPitchVerticalAccel] = s.accelerationWorldY * kFeetToMetres;
  p[models::kPitchAngularAccel] = static_cast<double>(s.accelerationBodyZ * 180.0f) / kPi;
  p[models::kPitchOutsideTemp] = s.ambientTemperature;
  r[models::kRollTimeStep] = kElecLoadTimeStep;
  r[models::kRollIncidence] = s.incidenceAlpha;
  r[models::kRollTrueAirspeed] = trueAirspeed;
  r[models::kRollRudder] = s.rudder;
  r[models::kRollOutsideTemp] = s.ambientTemperature;

  HOLVET_Calculate(p, &working.pitchForce);
  HOLVIN_Calculate(r, &working.rollForce);

  const float pitch = LoadUnitForce(working.pitchForce);
  const float roll = LoadUnitForce(working.rollForce);
  // The comparison is made on the converted floats, the very values the driver gets, so double
  // differences too small for a float cause no traffic.
  if (flags.yokeForce || pitch != last.pitch) driver.SetPitchForce(pitch);
  if (flags.yokeForce || roll != last.roll) driver.SetRollForce(roll);
  last.pitch = pitch;
  last.roll = roll;
  return true;
}

void ElecLoadYokeStep(const ElecLoadCopies& current, const ElecLoadCopies& previous,
                      const ElecLoadPassFlags& flags, ElecLoadDriver& driver, ElecLoadSimLink& sim) {
  if (!(flags.running && flags.yokeReady && flags.unitsPresent)) return;
  const uint8_t now = current.yoke.flags;
  const uint8_t before = previous.yoke.flags;
  // Each drop is an edge against the previous flags, so it is acted on once. One unit dropping out
  // disables both axes.
  const bool pitchDropped = Bit(before, 1) && !Bit(now, 1);
  const bool rollDropped = Bit(before, 2) && !Bit(now, 2);
  if (pitchDropped || rollDropped) {
    sim.AutopilotOff();
    driver.SetPitchEnable(0);
    driver.SetRollEnable(0);
  } else if (flags.autopilotBefore != 0 && flags.autopilot == 0) {
    driver.SetPitchEnable(0);
    driver.SetRollEnable(0);
  }
  if (flags.autopilot == 0) return;
  if (flags.autopilotBefore == 0) {
    driver.SetPitchEnable(1);
    driver.SetRollEnable(1);
  }
  // The autopilot flag comes from the copy and is still set after AutopilotOff above; with one
  // enable bit cleared this line keeps positions from following in that pass.
  if (!(Bit(now, 1) && Bit(now, 2))) return;
  const YokeBlock& y = current.yoke;
  if (MovedBeyondOne(current.sim.yokeX, previous.sim.yokeX, 10000.0)) {
    // An infinite yoke value passes the movement test but yields no position, so nothing is sent.
    if (auto pos = LoadUnitPosition(current.sim.yokeX, y.roll.Point(1), y.roll.Point(2))) {
      driver.SetRollPosition(*pos);
    }
  }
  if (MovedBeyondOne(current.sim.yokeY, previous.sim.yokeY, 10000.0)) {
    if (auto pos = LoadUnitPosition(current.sim.yokeY, y.pitch.Point(1), y.pitch.Point(2))) {
      driver.SetPitchPosition(*pos);
    }
  }
}

void ElecLoadRudderStep(const ElecLoadCopies& current, const ElecLoadCopies& previous,
                        const ElecLoadPassFlags& flags, ElecLoadDriver& driver, ElecLoadSimLink& sim) {
  if (!(flags.running && flags.rudderReady && flags.rudderUnitPresent)) return;
  // For the rudder the enable is bit 7 of the header's status flags and the presence bit 6, not
  // bits of a separate flags byte as for the yoke.
  const bool dropped = Bit(previous.rudder.header.statusFlags, 7) &&
                       !Bit(current.rudder.header.statusFlags, 7);
  if (dropped) {
    sim.AutopilotOff();
    driver.SetRudderEnable(0);
  } else if (flags.autopilotBefore != 0 && flags.autopilot == 0) {
    driver.SetRudderEnable(0);
  }
  if (flags.autopilot == 0) return;
  if (flags.autopilotBefore == 0) driver.SetRudderEnable(1);
  if (MovedBeyondOne(current.sim.rudder, previous.sim.rudder, 10000.0)) {
    const RudderBlock& r = current.rudder;
    if (auto pos = LoadUnitPosition(current.sim.rudder, r.rudder.Point(1), r.rudder.Point(2))) {
      driver.SetRudderPosition(*pos);
    }
  }
}

// Airspeed goes out in hundredths and trim in ten-thousandths: 95.5 becomes 9550 and 0.25 becomes
// 2500. A forced pass sends both, paused or not.
void ElecLoadStatusStep(const ElecLoadCopies& current, const ElecLoadCopies& previous,
                        const ElecLoadPassFlags& flags, ElecLoadDriver& driver) {
  const int32_t airspeed = plat::TruncToInt32(current.sim.airspeedIndicated * 100.0f);
  const int32_t trim = plat::TruncToInt32(current.sim.elevatorTrimPct * 10000.0);
  if (flags.yokeForce || flags.rudderForce) {
    driver.SetAirspeedStatus(airspeed);
    driver.SetTrimStatus(trim);
    return;
  }
  if (!(flags.running && (flags.yokeReady || flags.rudderReady))) return;
  const int32_t airspeedBefore = plat::TruncToInt32(previous.sim.airspeedIndicated * 100.0f);
  const int32_t trimBefore = plat::TruncToInt32(previous.sim.elevatorTrimPct * 10000.0);
  const auto apart = [](int32_t a, int32_t b) {
    // The subtraction is done in 64 bits because two int32 values far apart would overflow. A
    // difference of exactly one is not sent.
    const int64_t d = static_cast<int64_t>(a) - b;
    return d > 1 || d < -1;
  };
  if (apart(airspeed, airspeedBefore)) driver.SetAirspeedStatus(airspeed);
  if (apart(trim, trimBefore)) driver.SetTrimStatus(trim);
}

// Driver, link and last forces are kept as references and must outlive the stepper. The tuning
// pointer may be null and the save function empty.
ElecLoadStepper::ElecLoadStepper(ElecLoadDriver& driver, ElecLoadSimLink& sim,
                                 ElecLoadLastForces& last, ElecLoadTuning* tuning,
                                 std::function<bool(const ElecLoadParamBlock&)> save)
    : driver_(driver),
      sim_(sim),
      last_(last),
      tuning_(tuning),
      save_(std::move(save)),
      working_(EmptyElecLoadBlock()),
      copy_(EmptyElecLoadBlock()) {}

void ElecLoadStepper::Pass(const ElecLoadCopies& current) {
  // Coefficients changed by the tuning program.
  if (tuning_ && tuning_->ReadShared(copy_)) {
    // The update stands first in the condition so that it happens even without a save function.
    // The save runs inside the pass, before any force is computed, and its result is not used.
    if (UpdateElecLoadParams(working_, copy_) && save_) save_(working_);
  }
  const ElecLoadPassFlags flags = ComputeElecLoadFlags(current, previous_, firstPass_);
  // The force step has to be evaluated before the pointer test, or no forces would be sent without
  // a tuning block.
  if (ElecLoadForceStep(current, flags, working_, last_, driver_) && tuning_) {
    tuning_->WriteShared(working_);
  }
  ElecLoadYokeStep(current, previous_, flags, driver_, sim_);
  ElecLoadRudderStep(current, previous_, flags, driver_, sim_);
  ElecLoadStatusStep(current, previous_, flags, driver_);
  // Replaced only after the last step, because all of them look for edges against it.
  previous_ = current;
  firstPass_ = false;
}

}  // namespace hostcore
