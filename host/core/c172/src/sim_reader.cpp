/*
 * Runs the simulator reading thread, which feeds an electrical model from the panels or the
 * simulator and drives the hour meter, gear lights and flaps pointer. Each pass copies its inputs
 * under the lock, builds the model's input record, calculates, and then lets the three output
 * functions compare current with previous values. The order matters: the flaps pointer reads the
 * model's fresh output, and the previous copies are replaced only at the end.
 */
#include "hostcore/sim_reader.h"

#include <cstring>

#include "c172_model_fields.h"

#include "platform/numeric.h"

namespace hostcore::c172 {
namespace {

// Switch fields: input field, switch panel byte and bit, SimData byte and bit.
struct SwitchField {
  uint8_t field, swByte, swBit, simByte, simBit;
};
// Fields 33 and 35 have separate bits on the switch panel but share SimData byte 53, bit 6, so
// without the panel they always agree.
constexpr SwitchField kSwitches[] = {
    {20, 48, 4, 53, 5}, {29, 48, 3, 53, 4}, {33, 48, 6, 53, 6}, {35, 48, 5, 53, 6},
    {37, 48, 7, 53, 7}, {39, 49, 0, 54, 0}, {41, 49, 4, 54, 4}, {43, 49, 6, 54, 7},
    {49, 49, 5, 54, 6}, {51, 49, 2, 54, 2}, {53, 49, 1, 54, 1}, {55, 49, 3, 54, 3},
};

bool Online(const Record& d) { return d.Bit(48, 0); }
bool OnlineBefore(const Record& d) { return d.PBit(48, 0); }

}  // namespace

uint16_t SetBit16(uint16_t word, uint32_t bit, int on) {
  // The remainder keeps the shift defined for any bit number: bit 33 acts as bit 1. Bits 16 to 31
  // fall outside the word and change nothing.
  const uint32_t mask = 1u << (bit % 32);
  return static_cast<uint16_t>(on != 0 ? (word | mask) : (word & ~mask));
}
uint8_t SetBit8(uint8_t byte, uint32_t bit, int on) {
  const uint32_t mask = 1u << (bit % 32);
  return static_cast<uint8_t>(on != 0 ? (byte | mask) : (byte & ~mask));
}
int GetBit16(uint16_t word, uint32_t bit) { return static_cast<int>((static_cast<uint32_t>(word) >> (bit % 32)) & 1u); }

void BuildSimReaderInput(const C172Pass& p, uint16_t faultWord, uint8_t* in) {
  // Fields not written below stay 0, including the switch panel's values when that panel is
  // absent.
  std::memset(in, 0, kElecInputBytes);
  // A fault word of 0x0205 has bits 0, 2 and 9 set, which sets fields 0, 28 and 31.
  for (int n = 0; n < 10; ++n) Put8(in, kFaultFields[n], (faultWord >> n) & 1);
  const double rpm = p.sim.D(160);
  std::memcpy(in + 8, &rpm, sizeof rpm);
  Put8(in, 57, 1);
  Put8(in, 158, p.sim.Bit(55, 6));
  const Dev& sw = p.D(0x2001);
  for (const SwitchField& f : kSwitches) {
    // A present panel overrides the simulator for the whole table; the two are never mixed within
    // a pass.
    Put8(in, f.field, sw.present ? sw.Bit(f.swByte, f.swBit) : p.sim.Bit(f.simByte, f.simBit));
  }
  if (sw.present) {
    Put16(in, 26, sw.B(51));
    // The low four bits are dropped: 0x0FF0 becomes 0x00FF.
    Put16(in, 162, sw.W(52) >> 4);
    Put16(in, 164, sw.W(56) >> 4);
    Put16(in, 166, sw.W(58) >> 4);
    Put16(in, 168, sw.W(54) >> 4);
  }
  const Dev& br = p.D(0x2002);
  if (br.present) {
    for (const BreakerField& b : kBreakers) Put8(in, b.field, br.Bit(b.byte, b.bit));
    Put16(in, 22, br.B(54));
  } else {
    // Without the breaker panel its fields stay 0, meaning no breaker is pulled, and field 75 is
    // set instead.
    Put8(in, 75, 1);
  }
}

void HobbsMeter(const C172Pass& p, C172Driver& driver) {
  const double rpm = p.sim.D(160), rpmBefore = p.sim.PD(160);
  const bool paused = p.sim.Bit(52, 3), pausedBefore = p.sim.PBit(52, 3);
  // A device that is forced this pass and has its own marker bit set makes the meter state go out
  // again, even if nothing changed.
  const bool carrierForced = (p.D(0x2001).force && p.D(0x2001).Bit(49, 7)) ||
                             (p.D(0x2002).force && p.D(0x2002).Bit(52, 7)) ||
                             (p.D(0x2003).force && p.D(0x2003).Bit(48, 7)) ||
                             (p.D(0x2004).force && p.D(0x2004).Bit(48, 6)) ||
                             (p.D(0x2005).force && p.D(0x2005).Bit(48, 4)) ||
                             (p.D(0x2006).force && p.D(0x2006).Bit(48, 5));
  // Only passing 100 counts: 99 to 101 does, 101 to 2300 does not.
  const bool crossed = (rpm >= 100.0) != (rpmBefore >= 100.0);
  if (carrierForced || crossed || paused != pausedBefore) {
    driver.Set(Out::SetHobbsMeter, (rpm >= 100.0 && !paused) ? 1 : 0);
  }
}

void GearIndicator(const C172Pass& p, SimReaderState& state, C172Driver& driver) {
  // Each value above 95 adds its own bit, so all three give 16 + 4 + 1 = 21.
  const uint8_t gear = static_cast<uint8_t>((p.sim.D(200) > 95.0 ? 16 : 0) + (p.sim.D(192) > 95.0 ? 4 : 0) +
                                            (p.sim.D(184) > 95.0 ? 1 : 0));
  if (gear != state.lastGear || p.forceAll) driver.Set(Out::SetLandingGearIndicator, gear);
  state.lastGear = gear;
}

int FlapsPointerValue(double x, int lo, int hi) {
  // Three straight segments meet at 48% and 76% of the span. With lo 1000 and hi 2000, x = 0.5
  // lies halfway along the middle one: 1000 + 480 + 140 = 1620.
  const double span = static_cast<double>(hi) - lo;
  double v;
  if (!(x >= 0.0)) v = lo;  // below 0, or not a number
  else if (x < 0.333) v = lo + span * 0.48 * (x / 0.333);
  else if (x < 0.667) v = lo + span * 0.48 + span * 0.28 * ((x - 0.333) / 0.334);
  else if (x < 1.0) v = lo + span * 0.76 + span * 0.24 * ((x - 0.667) / 0.333);
  else v = hi;
  int value = plat::TruncToInt32(v);
  if (value < lo) value = lo;
  if (value > hi) value = hi;
  return value;
}

void FlapsPointer(const C172Pass& p, SimReaderState& state, bool useElecModel, C172Driver& driver) {
  const Dev& th = p.D(0x2003);
  const int lo = th.W(82), hi = th.W(84);
  const uint8_t marker = th.B(80);
  const double flaps = p.sim.D(112), flapsBefore = p.sim.PD(112);
  const bool usable = Online(th) && th.B(44) != 2;
  auto send = [&] {
    // With the electrical model in use, the pointer moves only while output byte 153 is nonzero.
    if (!useElecModel || p.elecOut.B(153) != 0) {
      driver.Set(Out::SetFlapsPointer, FlapsPointerValue(flaps, lo, hi));
    }
  };
  auto initial = [&] {
    if (usable && marker == 2 && lo < hi) send();
  };
  const bool started = p.running && !p.sim.PBit(52, 2);
  // The first pass and a simulation start send the position without looking for a change, provided
  // the gauge is usable and calibrated.
  if (state.firstPass || started) {
    initial();
    state.firstPass = false;
    return;
  }
  if (!p.running || !usable) return;
  const bool usableBefore = OnlineBefore(th) && th.PB(44) != 2;
  // A device that has just become usable gets the current position, even if the flaps have not
  // moved.
  if (!usableBefore) {
    initial();
    return;
  }
  if (lo == th.PW(82) && hi == th.PW(84) && !Differs(flaps, flapsBefore)) return;
  if (marker != 2) return;
  // Positions are compared in whole thousandths, so 0.3331 to 0.3339 sends nothing.
  if (plat::TruncToInt32(flaps * 1000.0) == plat::TruncToInt32(flapsBefore * 1000.0)) return;
  if (lo >= hi) return;
  send();
}

SimReader::SimReader(const SimReaderSources& sources) : src_(sources) {}

bool SimReader::Pass() {
  uint16_t faultWord = 0;
  bool useElecModel = false;
  {
    std::lock_guard<std::recursive_mutex> g(*src_.lock);
    // Checked under the lock. Without this callback the loop has no end condition.
    if (src_.keepRunning && !src_.keepRunning()) return false;
    for (std::size_t i = 0; i < kCodes.size(); ++i) {
      uint8_t online = 0;
      // Cleared before each read, so a block that is not filled counts as absent and does not keep
      // old data.
      cur_[i].fill(0);
      if (src_.getDeviceBlock) src_.getDeviceBlock(kCodes[i], kSizes[i], cur_[i].data(), &online);
    }
    sim_.fill(0);
    if (src_.readSimData) src_.readSimData(sim_.data());
    if (src_.faultWord) faultWord = src_.faultWord();
    if (src_.useElecModel) useElecModel = src_.useElecModel();
  }
  C172Pass p;
  // The G1000 and A2A records are null here, so functions called from this pass must not read
  // them.
  SetRecords(p, sim_.data(), simPrev_.data(), nullptr, nullptr, nullptr, nullptr, in_.data(), inPrev_.data(),
             out_.data(), outPrev_.data(), state_.firstPass);
  for (std::size_t i = 0; i < kCodes.size(); ++i) SetDevice(p, kCodes[i], cur_[i].data(), prev_[i].data(), kSizes[i]);

  BuildSimReaderInput(p, faultWord, in_.data());
  // Must follow BuildSimReaderInput and precede FlapsPointer, which reads out_. Without a model,
  // out_ keeps its earlier contents.
  if (src_.model != nullptr) {
    std::lock_guard<std::recursive_mutex> g(*src_.lock);
    src_.model->Calculate(in_.data(), out_.data());
  }
  if (src_.driver != nullptr) {
    HobbsMeter(p, *src_.driver);
    GearIndicator(p, state_, *src_.driver);
    FlapsPointer(p, state_, useElecModel, *src_.driver);
  }
  state_.firstPass = false;
  // Saved after the outputs have run; any sooner and current and previous would always match.
  prev_ = cur_;
  simPrev_ = sim_;
  inPrev_ = in_;
  outPrev_ = out_;
  return true;
}

int P3DReadThread(const SimReaderSources& sources) {
  SimReader reader(sources);
  while (reader.Pass()) {
    if (sources.sleep) sources.sleep(1);
  }
  return 0;
}

}  // namespace hostcore::c172
