/*
 * Turns one pass's copies of the panel, gauges and simulator records into driver commands and
 * simulator writes. Da42ngStepper::Pass works out the flags, builds the model's input, runs the
 * model, and then calls the panel, axis and gauge steps in that order. Writes go out on change or
 * when a device is forced, so each step compares the current copies with the previous ones. Pass
 * replaces the previous copies only after all steps have run. The conversion functions keep no
 * state, and those returning an optional use an empty result to mean that nothing is written.
 */
#include "hostcore/da42ng_steps.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/bytes.h"
#include "platform/numeric.h"

namespace hostcore {
namespace {

namespace ids = da42ng_ids;

// The offset is not checked against the block's size here or in the readers below, so callers must
// pass offsets that fit.
uint8_t Byte(const Da42ngCopies& c, std::size_t n) { return c.PanelBytes()[n]; }
bool Bit(const Da42ngCopies& c, std::size_t n, int bit) { return ((Byte(c, n) >> bit) & 1) != 0; }
uint16_t Word(const Da42ngCopies& c, std::size_t n) { return plat::LoadLE<uint16_t>(c.PanelBytes() + n); }
float G1000Float(const Da42ngCopies& c, std::size_t n) { return plat::LoadLE<float>(c.g1000.data() + n); }

// G1000Data fields.
constexpr std::size_t kAirspeedIndicated = 240;
constexpr std::size_t kIndicatedAltitude = 272;
constexpr std::size_t kKohlsmanMb = 276;
constexpr std::size_t kAttitudePitch = 284;
constexpr std::size_t kAttitudeBank = 288;
constexpr std::size_t kCompass = 296;
constexpr std::size_t kEngineRpm1 = 324;
constexpr std::size_t kEngineRpm2 = 328;
constexpr std::size_t kAutopilotMaster = 456;
constexpr std::size_t kGearCenter = 944;
constexpr std::size_t kCowlFlap = 964;

// SimData fields.
constexpr std::size_t kStatusBits = 52;
constexpr uint8_t kRunningBit = 1u << 2;
constexpr std::size_t kLightPumpBits = 54;
constexpr uint8_t kPitotHeatBit = 1u << 6;

// Panel point sets.
constexpr std::size_t kElevatorSet = 136;
constexpr std::size_t kAileronSet = 148;
constexpr std::size_t kRudderSet = 160;
// From here the sets are 8 bytes apart and hold only a reading and two points. Da42ngPointSet
// still loads 12 bytes, so p3 and p4 of the set at 172 come from bytes 180 and 182, which belong
// to the next set. Only p1 and p2 may be used for these.
constexpr std::size_t kLeftBrakeSet = 172;
constexpr std::size_t kRightBrakeSet = 180;
constexpr std::size_t kRudderTrimSet = 188;
constexpr std::size_t kLeftThrottleSet = 196;
constexpr std::size_t kRightThrottleSet = 204;
// The fuel sets are 10 bytes apart and have three points. p4 of the left set is byte 126, the
// right set's reading, so the selector conversion leaves p4 alone.
constexpr std::size_t kLeftFuelSet = 116;
constexpr std::size_t kRightFuelSet = 126;
constexpr std::size_t kTrimWheelReading = 212;
constexpr std::size_t kTrimWheelLow = 216;
constexpr std::size_t kTrimWheelHigh = 218;

// Model inputs taken as a whole byte of the panel block (input, byte).
constexpr uint8_t kByteInputs[][2] = {
    {3, 105}, {4, 108}, {5, 107}, {8, 102}, {14, 109}, {19, 91}, {20, 92}, {21, 88}, {26, 87},
    {28, 60},  {30, 75}, {33, 86}, {35, 95}, {37, 71},  {39, 72}, {41, 93}, {43, 94}, {45, 74},
    {47, 81},  {49, 80}, {51, 79}, {53, 84}, {55, 100}, {59, 73}, {61, 97}, {63, 83}, {67, 82},
    {68, 78},  {72, 89}, {74, 77}, {83, 85}, {85, 98},  {87, 99}, {90, 68}, {92, 67}, {95, 70},
    {97, 69},
};
// Model inputs taken from one bit of a byte of the panel block (input, byte, bit).
constexpr uint8_t kBitInputs[][3] = {
    {1, 59, 1},  {7, 57, 1},  {11, 53, 0}, {13, 59, 0}, {17, 53, 1}, {18, 59, 2}, {31, 57, 0},
    {65, 59, 4}, {70, 49, 5}, {80, 49, 3}, {81, 49, 1}, {93, 59, 5}, {98, 59, 6},
};

uint8_t LowByteOfTruncated(float v) { return static_cast<uint8_t>(plat::TruncToInt32(static_cast<double>(v))); }

}  // namespace

const DeviceStateBlockHeader& Da42ngCopies::Header(Da42ngDevice d) const {
  switch (d) {
    case kDa42Airspeed: return airspeed.header;
    case kDa42Altimeter: return altimeter.header;
    case kDa42Attitude: return attitude.header;
    case kDa42Compass: return compass.header;
    // The panel shares the default branch, so a value outside the enumerators also gets the
    // panel's header.
    default: return panel.header;
  }
}

bool Da42ngDeviceReady(const DeviceStateBlockHeader& h) {
  return (h.statusFlags & kFlagOnline) != 0 && h.fullReportCount == 2 && h.DeviceMode != 2;
}

Da42ngFlags ComputeDa42ngFlags(const Da42ngCopies& current, const Da42ngCopies& previous, bool firstPass) {
  Da42ngFlags f;
  f.running = (current.simData[kStatusBits] & kRunningBit) != 0;
  const bool runningBefore = (previous.simData[kStatusBits] & kRunningBit) != 0;
  // The running bit forces on its rising edge only. While it stays set, later passes go back to
  // sending changes.
  f.forceAll = firstPass || (f.running && !runningBefore);
  for (int d = 0; d < kDa42DeviceCount; ++d) {
    const auto dev = static_cast<Da42ngDevice>(d);
    f.ready[d] = Da42ngDeviceReady(current.Header(dev));
    const bool readyBefore = Da42ngDeviceReady(previous.Header(dev));
    // Force always implies ready. A device that is absent when the simulation starts is not lost:
    // it is forced in the pass where it first becomes ready.
    f.force[d] = f.ready[d] && (f.forceAll || !readyBefore);
  }
  return f;
}

Da42ngPoints Da42ngPointSet(const Da42ngBlock& panel, std::size_t base) {
  const uint8_t* b = reinterpret_cast<const uint8_t*>(&panel);
  Da42ngPoints p;
  // A set that does not fit in the block comes back as all zeros, so nothing is read past its end.
  if (base + 12 > sizeof panel) return p;
  p.r = plat::LoadLE<uint16_t>(b + base);
  p.p1 = plat::LoadLE<uint16_t>(b + base + 4);
  p.p2 = plat::LoadLE<uint16_t>(b + base + 6);
  p.p3 = plat::LoadLE<uint16_t>(b + base + 8);
  p.p4 = plat::LoadLE<uint16_t>(b + base + 10);
  return p;
}

std::optional<double> Da42ngCentredValue(const Da42ngPoints& p) {
  const int r = p.r, p1 = p.p1, p2 = p.p2, p3 = p.p3, p4 = p.p4;
  // With p1 100, p3 400, p4 600 and p2 900, a reading of 250 gives -150 / 300 = -0.5 and 750 gives
  // 150 / 300 = 0.5. The range tests also guard the divisions: p1 <= r < p3 means p3 - p1 is above
  // 0, and p4 < r <= p2 does the same for p2 - p4.
  if (p1 <= r && r < p3) return -static_cast<double>(p3 - r) / static_cast<double>(p3 - p1);
  if (p3 <= r && r <= p4) return 0.0;
  if (p4 < r && r <= p2) return static_cast<double>(r - p4) / static_cast<double>(p2 - p4);
  return std::nullopt;
}

std::optional<double> Da42ngTravelValue(uint16_t r, uint16_t p1, uint16_t p2) {
  if (p2 <= p1) return std::nullopt;
  // The subtraction is done in int so that a reading below p1 gives a negative result. With points
  // 100 and 300, a reading of 50 gives -0.25 and 350 gives 1.25.
  return static_cast<double>(static_cast<int>(r) - p1) / static_cast<double>(p2 - p1);
}

std::optional<double> Da42ngSelectorValue(const Da42ngPoints& p, bool secondForm) {
  const int r = p.r, p1 = p.p1, p2 = p.p2, p3 = p.p3;
  const int m12 = p1 + (p2 - p1) / 2;
  const int m13 = p1 + (p3 - p1) / 2;
  const int m23 = p2 + (p3 - p2) / 2;
  if (p1 <= r && r < m12) return 0.0;
  // With positions 100, 200 and 400 the half-way points are m12 = 150, m13 = 250 and m23 = 300. A
  // reading of 200 is 2.0 in the second form, but in the first it falls in the gap from 150 to 250
  // and gives nothing.
  const int from = secondForm ? m12 : m13;
  if (from <= r && r < m23) return 2.0;
  if (m23 <= r && r <= p3) return 3.0;
  return std::nullopt;
}

std::optional<double> Da42ngRudderTrimValue(uint16_t r, uint16_t p1, uint16_t p2) {
  if (p2 <= p1 || r < p1 || r > p2) return std::nullopt;
  // This is the distance from the middle over half the span, doubled to stay in whole numbers.
  // With 100 and 300, a reading of 250 gives (500 - 400) / 200 = 0.5.
  return static_cast<double>(2 * static_cast<int>(r) - p1 - p2) / static_cast<double>(p2 - p1);
}

models::DA42NGElecInput BuildDa42ngElecInput(const Da42ngCopies& c, bool panelReady) {
  // The record starts at zero, so inputs that are neither in the tables nor set below reach the
  // model as 0.
  models::DA42NGElecInput in{};
  if (!panelReady) return in;
  for (const auto& e : kByteInputs) in.i[e[0]] = Byte(c, e[1]);
  for (const auto& e : kBitInputs) in.i[e[0]] = Bit(c, e[1], e[2]) ? 1 : 0;
  // Single-precision comparisons: false for a NaN.
  in.i[10] = G1000Float(c, kEngineRpm1) > 100.0f ? 1 : 0;
  in.i[16] = G1000Float(c, kEngineRpm2) > 100.0f ? 1 : 0;
  // Byte 58 drives two inputs that are never both set: 1 selects input 22, 2 selects input 23, and
  // other values clear both.
  in.i[22] = Byte(c, 58) == 1 ? 1 : 0;
  in.i[23] = Byte(c, 58) == 2 ? 1 : 0;
  in.i[29] = LowByteOfTruncated(G1000Float(c, kCowlFlap));
  in.i[57] = 1;
  in.i[66] = LowByteOfTruncated(G1000Float(c, kGearCenter));
  // The whole word is tested, so a level such as 256, whose low byte is 0, still counts as on.
  in.i[71] = Word(c, 114) != 0 ? 1 : 0;
  in.i[73] = static_cast<uint8_t>(Word(c, 112));
  return in;
}

void Da42ngPanelStep(const Da42ngCopies& cur, const Da42ngCopies& prev, const models::DA42NGElecOutput& out,
                     const models::DA42NGElecOutput& prevOut, const Da42ngFlags& f, Da42ngDriver& driver,
                     Da42ngSimLink& sim) {
  // All writes in this step go by the panel's ready and force flags, including the gauge
  // backlights. For model outputs the change is between two model results, not between two switch
  // readings.
  auto send = [&f](bool changed) { return Da42ngSend(f, kDa42Panel, changed); };
  auto outChanged = [&](int n) { return out.o[n] != prevOut.o[n]; };
  auto bitChanged = [&](std::size_t n, int bit) { return Bit(cur, n, bit) != Bit(prev, n, bit); };

  // Gauge backlights.
  if (send(outChanged(38) || Word(cur, 112) != Word(prev, 112))) {
    // A new level while output 38 is 0 still triggers the write, but it sends 0 and the lights
    // stay dark.
    const int32_t level = out.o[38] != 0 ? Word(cur, 112) : 0;
    driver.SetAirspeedGaugeBackLight(level);
    driver.SetAltimeterGaugeBackLight(level);
    driver.SetAttitudeGaugeBackLight(level);
    driver.SetCompassGaugeBackLight(level);
  }
  // Switch panel backlight.
  if (send(outChanged(37) || Word(cur, 114) != Word(prev, 114)))
    driver.SetSwitchPanleBackLight(out.o[37] != 0 ? Word(cur, 114) : 0);

  struct OutputWrite {
    int output;
    uint32_t id;
  };
  // Each entry is tested on its own and in list order, so one changed output does not resend its
  // neighbours. The output's value is sent as it is, not reduced to 0 or 1.
  auto writeOutputs = [&](std::initializer_list<OutputWrite> list) {
    for (const OutputWrite& w : list)
      if (send(outChanged(w.output))) sim.SetData(w.id, out.o[w.output]);
  };
  writeOutputs({{45, ids::kLandingLights}, {43, ids::kTaxiLights}, {44, ids::kNavLights}, {42, ids::kStrobes}});

  // ELT lamp.
  if (send(bitChanged(48, 4))) driver.SetArtexEltIndicator(Bit(cur, 48, 4) ? 1 : 0);

  writeOutputs({{6, ids::kAlternator1}, {9, ids::kAlternator2}});

  // Pitot heat, only when the simulator's heat differs.
  if (send(outChanged(19))) {
    const bool wanted = out.o[19] != 0;
    const bool simOn = (cur.simData[kLightPumpBits] & kPitotHeatBit) != 0;
    // Even a forced pass sends nothing when the simulator already has the wanted state.
    if (wanted != simOn) sim.SetData(ids::kPitotHeat, out.o[19]);
  }

  writeOutputs({{14, ids::kStarter1}, {12, ids::kStarter2}});

  // Battery and avionics masters.
  if (send(bitChanged(59, 1))) sim.SetData(ids::kBatteryMaster, Bit(cur, 59, 1) ? 1.0 : 0.0);
  if (send(bitChanged(59, 2))) sim.SetData(ids::kAvionicsMaster, Bit(cur, 59, 2) ? 1.0 : 0.0);

  // Landing gear, only when the simulator's gear differs.
  if (send(outChanged(35))) {
    const bool wantedUp = out.o[35] != 0;
    const bool simExtended = G1000Float(cur, kGearCenter) > 50.0f;
    // The two flags describe opposite positions, so equality means a mismatch: up is wanted while
    // the gear is extended, or down while it is not. The value sent is output 35 itself, so
    // GEAR_DOWN goes out with 0. A position of exactly 50 counts as not extended.
    if (wantedUp == simExtended) sim.SetData(wantedUp ? ids::kGearUp : ids::kGearDown, out.o[35]);
  }

  writeOutputs({{17, ids::kCowlFlap}});

  // Autopilot disconnect switches: a press turns the autopilot off.
  for (int bit : {0, 2}) {
    // The usual send rule would also fire on release, so the press is tested by hand: a switch
    // that is up now is skipped before the previous state is looked at.
    if (!f.ready[kDa42Panel] || !Bit(cur, 63, bit)) continue;
    if (f.force[kDa42Panel] || !Bit(prev, 63, bit)) sim.SetData(ids::kAutopilotOff, 0.0);
  }

  // Push-to-talk.
  for (int bit : {1, 3}) {
    // A forced pass with the button up sends the stop command, which brings the simulator in line
    // with the switch.
    if (send(bitChanged(63, bit))) sim.SetData(Bit(cur, 63, bit) ? ids::kVoiceStart : ids::kVoiceStop, 1.0);
  }

  // Trim wheel motor.
  if (send(Byte(cur, 61) != Byte(prev, 61) || Byte(cur, 62) != Byte(prev, 62))) {
    // Equal bytes send the wheel to its low calibration point; unequal bytes switch the motor off.
    // The test runs only when one of the two bytes changes or the panel is forced.
    if (Byte(cur, 61) == Byte(cur, 62))
      driver.SetTrimWheelPos(Word(cur, kTrimWheelLow));
    else
      driver.SetTrimWheelMotorEnable(0);
  }
}

void Da42ngAxisStep(const Da42ngCopies& cur, const Da42ngCopies& prev, const Da42ngFlags& f, Da42ngSimLink& sim) {
  auto send = [&f](bool changed) { return Da42ngSend(f, kDa42Panel, changed); };
  auto points = [&](std::size_t base) { return Da42ngPointSet(cur.panel, base); };
  // Only the reading is compared. New calibration points alone send nothing until the reading
  // moves or the panel is forced.
  auto readingChanged = [&](std::size_t base) { return Word(cur, base) != Word(prev, base); };
  auto write = [&sim](uint32_t id, const std::optional<double>& v) {
    // An empty result means the reading has no valid position, and the write is left out instead
    // of sending a made-up 0.
    if (v) sim.SetData(id, *v);
  };

  struct Centred {
    std::size_t base;
    uint32_t id;
  };
  for (const Centred& a : {Centred{kElevatorSet, ids::kElevator}, Centred{kAileronSet, ids::kAilerons},
                           Centred{kRudderSet, ids::kRudder}}) {
    if (send(readingChanged(a.base))) write(a.id, Da42ngCentredValue(points(a.base)));
  }
  // The pair of base and id is reused here for travel axes, which take only the first two points
  // of their sets.
  for (const Centred& a : {Centred{kLeftBrakeSet, ids::kLeftBrake}, Centred{kRightBrakeSet, ids::kRightBrake}}) {
    if (send(readingChanged(a.base))) {
      const Da42ngPoints p = points(a.base);
      write(a.id, Da42ngTravelValue(p.r, p.p1, p.p2));
    }
  }
  if (send(readingChanged(kRudderTrimSet))) {
    const Da42ngPoints p = points(kRudderTrimSet);
    write(ids::kRudderTrim, Da42ngRudderTrimValue(p.r, p.p1, p.p2));
  }
  if (send(Bit(cur, 63, 4) != Bit(prev, 63, 4))) sim.SetData(ids::kParkingBrake, Bit(cur, 63, 4) ? 1.0 : 0.0);
  for (const Centred& a :
       {Centred{kLeftThrottleSet, ids::kThrottle1}, Centred{kRightThrottleSet, ids::kThrottle2}}) {
    if (send(readingChanged(a.base))) {
      const Da42ngPoints p = points(a.base);
      write(a.id, Da42ngTravelValue(p.r, p.p1, p.p2));
    }
  }
  // The two selectors use different forms, so the same reading can give 2.0 on the right and
  // nothing on the left when it lies below the left's half-way point of p1 and p3.
  if (send(readingChanged(kLeftFuelSet))) write(ids::kLeftFuelSelector, Da42ngSelectorValue(points(kLeftFuelSet), false));
  if (send(readingChanged(kRightFuelSet)))
    write(ids::kRightFuelSelector, Da42ngSelectorValue(points(kRightFuelSet), true));
  // Trim wheel, while the simulator's autopilot is off.
  if (send(readingChanged(kTrimWheelReading)) && cur.g1000[kAutopilotMaster] == 0)
    write(ids::kAileronTrim,
          Da42ngTravelValue(Word(cur, kTrimWheelReading), Word(cur, kTrimWheelLow), Word(cur, kTrimWheelHigh)));
}

int64_t Da42ngDelta100(float now, float before) {
  // Both values are truncated before the subtraction, so what counts is crossing a hundredth:
  // 12.341 to 12.349 gives 0, while 12.349 to 12.351 gives 1. The 64-bit type holds the difference
  // of any two 32-bit results without overflow.
  const int64_t a = plat::TruncToInt32(static_cast<double>(now * 100.0f));
  const int64_t b = plat::TruncToInt32(static_cast<double>(before * 100.0f));
  return a > b ? a - b : b - a;
}

int32_t Da42ngAltimeterValue(uint16_t setting, float kohlsmanMb, float indicatedAltitude) {
  // The setting is in hundredths, so 2992 stands for 29.92. Raising it by 100 adds
  // 33.8638801574707 to the bracket, which the next line turns into about 999.9 on the pointer.
  // The bracket stays in single precision and only the last sum is in double.
  const float bracket = static_cast<float>(setting) / 100.0f * 33.8638801574707f - kohlsmanMb;
  const double v = static_cast<double>(bracket) * 29.52755905511811 + static_cast<double>(indicatedAltitude);
  return plat::TruncToInt32(v);
}

void Da42ngGaugeStep(const Da42ngCopies& cur, const Da42ngCopies& prev, const models::DA42NGElecOutput& out,
                     const Da42ngFlags& f, Da42ngDriver& driver) {
  // Unlike the panel's rule, a change counts only while the simulation runs. A forced write does
  // not need that, so a gauge that becomes ready during a stop still gets its position.
  auto write = [&f](Da42ngDevice d, bool changed) { return f.force[d] || (f.ready[d] && f.running && changed); };
  auto int100 = [](float v) { return plat::TruncToInt32(static_cast<double>(v * 100.0f)); };

  // Airspeed.
  {
    const float v = G1000Float(cur, kAirspeedIndicated);
    // The sign test keeps a change to a negative or NaN airspeed from being sent as a change.
    const bool changed = Da42ngDelta100(v, G1000Float(prev, kAirspeedIndicated)) >= 1 && v >= 0.0f;
    if (write(kDa42Airspeed, changed)) driver.SetAirspeedGaugePointer(static_cast<uint16_t>(int100(v)));
  }
  // Altimeter.
  {
    const float a = G1000Float(cur, kIndicatedAltitude);
    // The pressure setting is part of the pointer value, so turning it must move the pointer even
    // while the altitude stands still.
    const bool changed = Da42ngDelta100(a, G1000Float(prev, kIndicatedAltitude)) >= 1 ||
                         cur.altimeter.pressure != prev.altimeter.pressure;
    if (write(kDa42Altimeter, changed))
      driver.SetAltimeterGaugePointers(Da42ngAltimeterValue(cur.altimeter.pressure, G1000Float(cur, kKohlsmanMb), a));
  }
  // Attitude: roll, then pitch; both 0 while the indicator has no power.
  {
    const float power = static_cast<float>(out.o[46]);
    const float bank = G1000Float(cur, kAttitudeBank);
    // Roll and pitch are tested apart, so a bank change alone sends no pitch command. The power
    // output is a factor in the value and takes no part in the change test.
    if (write(kDa42Attitude, Da42ngDelta100(bank, G1000Float(prev, kAttitudeBank)) >= 1))
      driver.SetAttitudeGaugeRollAngle(plat::TruncToInt32(static_cast<double>(bank * 100.0f * power)));
    const float pitch = G1000Float(cur, kAttitudePitch);
    if (write(kDa42Attitude, Da42ngDelta100(pitch, G1000Float(prev, kAttitudePitch)) >= 1))
      driver.SetAttitudeGaugePitchAngle(plat::TruncToInt32(static_cast<double>(pitch * 100.0f * power)));
  }
  // Compass.
  {
    // The heading goes out in hundredths: 359.99 becomes 35999, which fits in 16 bits.
    const float v = G1000Float(cur, kCompass);
    if (write(kDa42Compass, Da42ngDelta100(v, G1000Float(prev, kCompass)) >= 1))
      driver.SetCompassGaugePointer(static_cast<uint16_t>(int100(v)));
  }
}

void UpdateDa42ngDigest(uint8_t* digest, const uint8_t* simData) {
  std::memcpy(digest, simData, 52);
  // Bit 1 goes to byte 53 and bit 4 to byte 56, so a status of 0b10110 gives 1, 1, 0, 1. Digest
  // byte 52 is skipped and keeps what it held.
  for (int bit = 1; bit <= 4; ++bit) digest[52 + bit] = (simData[kStatusBits] >> bit) & 1;
}

// The driver and the link are kept as references, so both must outlive the stepper. The model
// runner is moved in and may be empty.
Da42ngStepper::Da42ngStepper(Da42ngDriver& driver, Da42ngSimLink& sim, ModelRunner runModel)
    : driver_(driver), sim_(sim), runModel_(std::move(runModel)) {}

void Da42ngStepper::Pass(const Da42ngCopies& current) {
  // The flags need the copies of the pass before, so they are worked out while previous_ still
  // holds them.
  const Da42ngFlags flags = ComputeDa42ngFlags(current, previous_, firstPass_);
  const models::DA42NGElecInput input = BuildDa42ngElecInput(current, flags.ready[kDa42Panel]);
  // The output is zeroed on each pass. Without a runner, or where the model leaves a field alone,
  // the steps see 0 and not the last result.
  models::DA42NGElecOutput output{};
  if (runModel_) runModel_(input, output);
  Da42ngPanelStep(current, previous_, output, previousOutput_, flags, driver_, sim_);
  Da42ngAxisStep(current, previous_, flags, sim_);
  Da42ngGaugeStep(current, previous_, output, flags, driver_);
  // These updates must come last: had previous_ been replaced before the steps, current and
  // previous would be equal and only forced writes would go out.
  previous_ = current;
  previousOutput_ = output;
  // One pass clears this even if no device was ready. Devices that arrive later are still forced,
  // because the flags compare their readiness with the pass before.
  firstPass_ = false;
}

}  // namespace hostcore
