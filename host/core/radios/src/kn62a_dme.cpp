/*
 * Runs a DME display from two sources: the simulator's own DME values in function 0, and a navaid
 * lookup by tuned frequency in functions 1 and 2. Step forwards the panel switches, blanks the
 * display on loss of power, then draws the function that the aircraft reports. Looked-up figures
 * and a newly tuned frequency go into the device block first and reach the display through a later
 * copy of it, so the drawing code compares two copies to see what changed.
 */
#include "hostcore/kn62a_dme.h"

#include <cmath>

namespace hostcore {

namespace {
// Offsets in the A2A read-back record. Step takes the on/off state, the function and the pull
// change from there.
constexpr uint32_t kOnOffVar = 1128, kFunctionVar = 1132, kPullVar = 1152;
}  // namespace

namespace {
// The direction of a free-running counter's change (current minus previous
// reading, unwrapped): a small step is taken as it is, a jump of 50 or more
// as a wrap of the counter the other way.
int KnobDirection(int move) {
  if (move == 0) return 0;
  if (move > 0) return move < 50 ? 1 : -1;
  // A byte counter that goes from 255 to 0 moves by -255, which counts as one step up.
  return move > -50 ? -1 : 1;
}
}  // namespace

// Frequencies are in units of 10 kHz, so 11230 is 112.30 MHz. The knobs step the two parts
// separately, and an f from 10800 to 11799 gives a result in the same range. With both moves 0 the
// call still sets the last digit, which Step relies on when the pull state changes.
uint16_t Kn62aTune(uint16_t f, bool pulled, int innerMove, int outerMove) {
  int v = f;
  // Pulled makes the last digit 0 and pushed makes it 5: 11235 becomes 11230 when pulled.
  v = pulled ? v / 10 * 10 : v / 10 * 10 + 5;
  const int inner = KnobDirection(innerMove);
  if (inner != 0) {
    // There is no carry into the megahertz: 11295 gives 11200 + 5 = 11205.
    if (inner > 0) v = v / 100 * 100 + (v + 10) % 100;
    else v = v / 100 * 100 + (v % 100 + 90) % 100;
  }
  const int outer = KnobDirection(outerMove);
  if (outer != 0) {
    if (outer > 0) {
      v += 100;
      // 11795 + 100 = 11895 is past the band and becomes 95 + 10800 = 10895.
      if (v / 100 >= 118) v = v % 100 + 10800;
    } else {
      v -= 100;
      if (v / 100 <= 107) v = v % 100 + 11700;
    }
  }
  return static_cast<uint16_t>(v);
}

// The speed is the part of the ground speed along the bearing, without its sign, so flying away
// counts like flying towards. Distance is in tenths: 250 at speed 120 gives 25.0 * 60 / 120 =
// 12.5, cut to a time of 12.
DmeFigures Kn62aFigures(const NavaidAnswer& vor, float groundSpeed, float heading) {
  DmeFigures f;
  if (vor.frequency == 0) return f;
  int distance = RadioTrunc(vor.distance * 10.0f);
  // 1000 tenths or more become 0, which Step sends as the form without a figure.
  if (distance >= 1000 || distance < 0) distance = 0;
  const double angle = (static_cast<double>(heading) - vor.bearing) * 2.0 * M_PI / 360.0;
  int speed = RadioTrunc(groundSpeed * std::fabs(std::cos(angle)));
  if (speed < 0) speed = 0;
  int time = 0;
  if (speed != 0) {
    time = RadioTrunc((distance / 10.0) * 60.0 / speed);
    if (time >= 99) time = 99;
    if (time < 0) time = 0;
  }
  f.distance = static_cast<uint16_t>(distance);
  // Limited before the cast, which would otherwise wrap a larger value round.
  f.speed = static_cast<uint16_t>(speed > 0xFFFF ? 0xFFFF : speed);
  f.time = static_cast<uint16_t>(time);
  return f;
}

void Kn62aDme::SetPoint(RadioEnv& env, uint8_t value) {
  env.blocks.Write(kn62a::kDeviceCode, kn62a::kPoint, &value, 1);
  env.driver.Send(RadioCmd::Kn62aPoint, value);
}

void Kn62aDme::WriteFigures(RadioEnv& env, const RecordPair& b, const DmeFigures& f) {
  // The copy is the reference, so unchanged figures cause no write and no redraw.
  if (b.Cur<uint16_t>(kn62a::kSpeed) == f.speed && b.Cur<uint16_t>(kn62a::kDistance) == f.distance &&
      b.Cur<uint16_t>(kn62a::kTime) == f.time) {
    return;
  }
  // One write covers three neighbouring words, so the block must hold speed, distance and time in
  // this order.
  const uint16_t v[3] = {f.speed, f.distance, f.time};
  env.blocks.Write(kn62a::kDeviceCode, kn62a::kSpeed, v, 6);
}

void Kn62aDme::Step(const RadioPass& pass, const RadioUnit& unit, RadioEnv& env) {
  if (!unit.Runs(pass)) return;
  const RecordPair& b = unit.block;
  const RecordPair& g = pass.g1000;
  const RecordPair& a = pass.a2a;
  const bool forced = unit.forceSend;
  RadioDriver& d = env.driver;

  // Switches to the A2A aircraft.
  static constexpr struct { uint32_t byte; uint32_t index; } kSwitches[] = {
      {kn62a::kOnOff, 147}, {kn62a::kInnerPull, 151}, {kn62a::kFunction, 148}};
  for (const auto& s : kSwitches) {
    if (forced || b.Changed<uint8_t>(s.byte)) env.link.SetA2AData(s.index, b.Cur<uint8_t>(s.byte));
  }

  // Power.
  const bool on = a.Cur<uint8_t>(kOnOffVar) != 0, onPrev = a.Prev<uint8_t>(kOnOffVar) != 0;
  const bool b44 = pass.elecOut.Cur<uint8_t>(elec::kDmeAdf) != 0;
  const bool b44Prev = pass.elecOut.Prev<uint8_t>(elec::kDmeAdf) != 0;
  const float v = g.Cur<float>(g1k::kAvionicsBusVoltage), vp = g.Prev<float>(g1k::kAvionicsBusVoltage);
  const int iv = RadioTrunc(v), ivPrev = RadioTrunc(vp);
  // Tests for edges, so the blanking goes out once at switch-off and not in each pass while the
  // unit is dark.
  if (forced || (onPrev && !on) || (b44Prev && !b44) || (v == 0.0f && vp != 0.0f)) {
    SetPoint(env, 0);
    d.Send(RadioCmd::Kn62aStatus, 0);
  }
  // Below one volt after truncation nothing is drawn or tuned and no lookup is made.
  if (!(on && b44 && iv >= 1)) return;

  const int32_t fn = a.Cur<int32_t>(kFunctionVar);
  const bool fnEntered = forced || fn != a.Prev<int32_t>(kFunctionVar);
  const bool switchedOn = !onPrev;
  const bool voltageRose = ivPrev == 0 && iv != 0;
  const bool refreshAll = fnEntered || switchedOn || voltageRose;

  if (fn == 0) {
    if (refreshAll) SetPoint(env, 0x17);
    if (refreshAll || g.Changed<float>(g1k::kNavDme1) || g.Changed<float>(g1k::kNavDmeSpeed1)) {
      const float dme = g.Cur<float>(g1k::kNavDme1);
      const float speed = g.Cur<float>(g1k::kNavDmeSpeed1);
      if (dme == 0.0f) {
        d.Send(RadioCmd::Kn62aA1, 1, 0);
        d.Send(RadioCmd::Kn62aFrq, 1, 0);
      } else {
        d.Send(RadioCmd::Kn62aA1, 2, RadioTrunc(dme * 10.0f));
        // Keeps the division below away from a speed near zero.
        if (speed < 1.0f) {
          d.Send(RadioCmd::Kn62aFrq, 1, 0);
        } else {
          d.Send(RadioCmd::Kn62aA2, RadioTrunc(speed));
          const float t = dme / speed * 60.0f;
          d.Send(RadioCmd::Kn62aA3, t >= 100.0f ? 99 : RadioTrunc(t));
        }
      }
    }
    return;
  }
  if (fn != 1 && fn != 2) return;

  // Navaid query, at most once a second.
  uint16_t freq = b.Cur<uint16_t>(kn62a::kFrequency);
  if (freq < 10800 || freq > 11799) {
    freq = kn62a::kFreqMin;
    // The corrected value is used from the local variable at once; the copy catches up later.
    env.blocks.Write(kn62a::kDeviceCode, kn62a::kFrequency, &freq, 2);
  }
  // queried_ lets the first lookup run without waiting for the second to pass.
  if (!queried_ || pass.now - lastQuery_ > 1000) {
    queried_ = true;
    lastQuery_ = pass.now;
    env.navaids.QueryNearest(static_cast<float>(g.Cur<double>(g1k::kPlaneLongitude)),
                             static_cast<float>(g.Cur<double>(g1k::kPlaneLatitude)));
    const NavaidAnswer vor = env.navaids.CheckFrequency(freq);
    WriteFigures(env, b,
                 Kn62aFigures(vor, g.Cur<float>(g1k::kGroundVelocity), g.Cur<float>(g1k::kHeadingIndicator)));
  }
  // These are the figures of the last copy. What WriteFigures has just stored is drawn when a
  // later copy shows the change.
  const uint16_t distance = b.Cur<uint16_t>(kn62a::kDistance);
  const uint16_t speed = b.Cur<uint16_t>(kn62a::kSpeed);
  const uint16_t time = b.Cur<uint16_t>(kn62a::kTime);

  if (fn == 1) {
    if (refreshAll) SetPoint(env, 0x09);
    if (refreshAll || b.Changed<uint16_t>(kn62a::kDistance) || b.Changed<uint16_t>(kn62a::kFrequency)) {
      if (distance == 0) d.Send(RadioCmd::Kn62aA1, 1, 0);
      else d.Send(RadioCmd::Kn62aA1, 2, distance);
      d.Send(RadioCmd::Kn62aFrq, 2, freq);
    }
    // Tuning.
    const int inner = b.Cur<uint8_t>(kn62a::kInner) - b.Prev<uint8_t>(kn62a::kInner);
    // The differences stay plain ints from -255 to 255, because KnobDirection detects the wrap by
    // size.
    const int outer = b.Cur<uint8_t>(kn62a::kOuter) - b.Prev<uint8_t>(kn62a::kOuter);
    // A pull change alone also retunes, with both moves 0, to switch the last digit between 0 and
    // 5.
    if (inner != 0 || outer != 0 || a.Changed<uint8_t>(kPullVar)) {
      const uint16_t tuned = Kn62aTune(freq, b.Cur<uint8_t>(kn62a::kInnerPull) != 0, inner, outer);
      if (tuned != freq) env.blocks.Write(kn62a::kDeviceCode, kn62a::kFrequency, &tuned, 2);
    }
    return;
  }
  // Function 2: ground speed and time.
  if (refreshAll) SetPoint(env, 0x15);
  if (refreshAll || b.Changed<uint16_t>(kn62a::kDistance) || b.Changed<uint16_t>(kn62a::kSpeed) ||
      b.Changed<uint16_t>(kn62a::kTime)) {
    if (distance == 0) {
      d.Send(RadioCmd::Kn62aA1, 1, 0);
      d.Send(RadioCmd::Kn62aFrq, 1, 0);
    } else {
      d.Send(RadioCmd::Kn62aA1, 2, distance);
      if (speed == 0) {
        d.Send(RadioCmd::Kn62aFrq, 1, 0);
      } else {
        d.Send(RadioCmd::Kn62aA2, speed);
        d.Send(RadioCmd::Kn62aA3, time);
      }
    }
  }
}

}  // namespace hostcore
