/*
 * Turns panel inputs and electrical model outputs into events for the simulator link. The
 * functions run once per pass and compare current with previous bytes, so a steady control stays
 * quiet, while a forced device can repeat its value. Ignition key and push-to-talk instead
 * remember the last value sent in InputState. AutopilotDisconnect also commands the driver and
 * edits the current simulator bytes, so its place among the steps of a pass matters.
 */
#include "hostcore/c172_inputs.h"

namespace hostcore::c172 {
namespace {

constexpr uint32_t kSwitchPanel = 0x2001, kBreaker = 0x2002, kThrottle = 0x2003, kYoke = 0x2004,
                   kRudder = 0x2005, kTrim = 0x2006, kBellRudder = 0x2023, kBellPitch = 0x2024,
                   kBellYoke = 0x2025, kDa40ng = 0x2026;

double Bit(bool b) { return b ? 1.0 : 0.0; }

// Output byte n of the model as a trigger value.
struct OutByte {
  uint32_t id;
  std::size_t byte;
};

}  // namespace

void Da40ngButtons(const C172Pass& p, C172Link& link) {
  const Dev& d = p.D(kDa40ng);
  // Both edges are sent, with the button state as the value.
  if (Trig(d, d.Bit(54, 1) != d.PBit(54, 1))) link.SetData(100335, Bit(d.Bit(54, 1)));
  // SITUATION_RESET resets the flight whatever its value, so it goes out only
  // when a ready panel's reset button is pressed: never on a forced pass (thread
  // start, simulation start, the panel coming back) nor on its release.
  if (d.ready && !d.becameReady && d.Bit(54, 0) && !d.PBit(54, 0)) link.SetData(100334, 1.0);
}

double RudderTrimPercent(int reading, int low, int high) {
  // An empty or reversed range gives 0, which also keeps the division below from dividing by zero.
  if (!(low < high)) return 0.0;
  const double middle = (static_cast<double>(low) + high) / 2.0;
  // The middle of the range is 0 and the ends are -100 and 100. With low 100 and high 300, a
  // reading of 250 gives 50.
  return (reading - middle) / (static_cast<double>(high) - low) * 200.0;
}

void PanelSwitches(const C172Pass& p, C172Link& link) {
  const Dev& sw = p.D(kSwitchPanel);
  const Dev& da40 = p.D(kDa40ng);
  // Pairs of event id and electrical output byte. The value comes from the model, so a switch has
  // its effect only after the model has processed it.
  static constexpr OutByte kWrites[] = {
      {100023, 137}, {100001, 57}, {100024, 138}, {100025, 12}, {100026, 13}, {100027, 20},
      {100028, 19},  {100029, 21}, {100030, 14},  {100031, 18}, {100032, 15},
  };
  for (const OutByte& w : kWrites) {
    const uint8_t v = p.elecOut.B(w.byte);
    if (Trig2(sw, da40, v != p.elecOut.PB(w.byte))) link.SetData(w.id, v);
  }
  // DA40NG rudder trim knob: point set at 124, low and high points at 128, 130.
  const int reading = da40.W(124), low = da40.W(128), high = da40.W(130);
  const bool changed = reading != da40.PW(124);
  // The range excludes its high end, so a reading equal to high sends nothing; an unset range with
  // low equal to high is empty and sends nothing either.
  if (Trig(da40, changed) && low <= reading && reading < high) {
    link.SetData(100218, RudderTrimPercent(reading, low, high));
  }
}

void ThrottleButtons(const C172Pass& p, C172Link& link) {
  const Dev& th = p.D(kThrottle);
  const uint8_t alt = p.elecOut.B(139);
  if (Trig(th, alt != p.elecOut.PB(139))) link.SetData(100033, alt);
  // Needs a 0 to non-zero step even when the panel is forced, so a forced pass cannot repeat the
  // press. The release is silent.
  const bool pressed = p.elecOut.B(140) != 0 && p.elecOut.PB(140) == 0;
  if (pressed && (th.force || th.ready)) link.SetData(100034, 0.0);
}

void Levers(const C172Pass& p, C172Link& link) {
  const Dev& th = p.D(kThrottle);
  const Dev& da40 = p.D(kDa40ng);
  const Record& o = p.elecOut;
  if (Trig2(th, da40, Differs(o.D(64), o.PD(64)))) link.SetData(100005, o.D(64));
  if (Trig2(th, da40, Differs(o.D(72), o.PD(72)))) link.SetData(100006, o.D(72));
  // These two outputs follow the throttle panel alone, while the two above also accept the DA40NG.
  if (Trig(th, Differs(o.D(80), o.PD(80)))) link.SetData(100007, o.D(80));
  if (Trig(th, Differs(o.D(88), o.PD(88)))) link.SetData(100008, o.D(88));
  // Output byte 153 is part of the change test, so a flap word that moves while that byte is 0
  // does not count as changed.
  const bool flapsChanged = o.W(16) != o.PW(16) && o.B(153) != 0;
  if (Trig2(th, da40, flapsChanged)) link.SetData(100009, o.W(16));
}

void IgnitionKey(const C172Pass& p, C172Link& link, InputState& state) {
  const Dev& br = p.D(kBreaker);
  const Dev& da40 = p.D(kDa40ng);
  // The DA40NG wins when both are ready.
  const Dev* source = da40.ready ? &da40 : br.ready ? &br : nullptr;
  if (source == nullptr) {
    // Real readings are bytes and cannot equal -1, so the first reading after a panel returns is
    // always sent.
    state.magneto = -1;
    return;
  }
  const int value = source == &da40 ? da40.B(49) : br.B(54);
  // Compared with the last value sent, not the previous pass, so changing to the other panel with
  // the key in the same position sends nothing new.
  if (source->force || value != state.magneto) {
    link.SetData(100368, value);
    state.magneto = value;
  }
}

void AutopilotDisconnect(C172Pass& p, C172Link& link, C172Driver& driver) {
  const uint8_t flag = p.elecOut.B(141);
  if (flag == 0) return;
  // A forced panel repeats the disconnect while the flag is set; otherwise the flag must have
  // changed during a running simulation.
  const bool trigger = p.D(kYoke).force || p.D(kTrim).force || p.D(kDa40ng).force ||
                       (p.running && flag != p.elecOut.PB(141));
  if (!trigger) return;
  link.SetData(100035, 0.0);
  driver.Set(Out::SetTrimWheelMotorEnable, 0);
  // The load motors are switched off only where the yoke and rudder bits ask for it, whereas the
  // trim motor above always is.
  if (p.D(kYoke).Bit(49, 0)) {
    driver.Set(Out::SetElecLaodPitchEnable, 0);
    driver.Set(Out::SetElecLaodRollEnable, 0);
  }
  if (p.D(kRudder).Bit(48, 6)) driver.Set(Out::SetElecLaodRudderEnable, 0);
  // Clears the position that ManualTrimWheel and AutopilotTrimWheel test as autopilot on, so later
  // readers of these bytes see it off without waiting for the simulator.
  if (p.simCur != nullptr) p.simCur[55] = static_cast<uint8_t>(p.simCur[55] & ~(1u << 6));
}

void YokeRudder(const C172Pass& p, C172Link& link) {
  const Dev& yo = p.D(kYoke);
  const Dev& ru = p.D(kRudder);
  const Dev& da40 = p.D(kDa40ng);
  const Record& o = p.elecOut;
  if (Trig2(yo, da40, Differs(o.D(104), o.PD(104)))) link.SetData(100011, o.D(104));
  if (Trig2(yo, da40, Differs(o.D(96), o.PD(96)))) link.SetData(100010, o.D(96));
  // A byte can be compared exactly, while the axes, being doubles, go through Differs.
  if (Trig2(ru, da40, o.B(136) != o.PB(136))) link.SetData(100015, o.B(136));
  if (Trig2(ru, da40, Differs(o.D(112), o.PD(112)))) link.SetData(100012, o.D(112));
  if (Trig2(ru, da40, Differs(o.D(120), o.PD(120)))) link.SetData(100013, o.D(120));
  if (Trig2(ru, da40, Differs(o.D(128), o.PD(128)))) link.SetData(100014, o.D(128));
}

int FuelSelectorValue(unsigned output) {
  switch (output) {
    case 0: return 0;
    case 1: return 2;
    case 2: return 16;
    case 3: return 3;
    // -1 marks an output without a simulator position, and FuelSelector then sends nothing.
    default: return -1;
  }
}

void FuelSelector(const C172Pass& p, C172Link& link) {
  const uint16_t v = p.elecOut.W(142);
  if (!Trig2(p.D(kTrim), p.D(kDa40ng), v != p.elecOut.PW(142))) return;
  const int value = FuelSelectorValue(v);
  if (value < 0) return;
  // Both events get the same position: model output 2 sends 16 to each.
  link.SetData(100037, value);
  link.SetData(100089, value);
}

void PushToTalk(const C172Pass& p, C172Link& link, InputState& state) {
  const Dev& yo = p.D(kYoke);
  const Dev& da40 = p.D(kDa40ng);
  if (!yo.ready && !da40.ready) {
    // Forgetting the state makes the next ready pass send even when nothing is held, so the
    // simulator gets an explicit release.
    state.pushToTalk = -1;
    return;
  }
  // Any one of the two yoke buttons or the DA40NG button holds the transmission, so letting go of
  // one while another is down sends nothing.
  const bool held = (yo.ready && (yo.Bit(48, 4) || yo.Bit(48, 5))) || (da40.ready && da40.Bit(57, 0));
  const int value = held ? 1 : 0;
  if (yo.force || da40.force || value != state.pushToTalk) {
    // The event id carries the state here, and the value is 1 for both press and release.
    link.SetData(held ? 100372 : 100373, 1.0);
    state.pushToTalk = value;
  }
}

void FuelShutoff(const C172Pass& p, C172Link& link) {
  const Dev& tr = p.D(kTrim);
  const uint8_t v = tr.Bit(48, 7) ? 1 : 0;
  // Compared with what the aircraft reports, not with the panel's previous reading, so a mismatch
  // counts as a change until the aircraft agrees.
  if (TrigSim(tr, p.running, v != p.a2a.B(844))) link.SetA2AData(44, v);
}

void Bell206Controls(const C172Pass& p, C172Link& link) {
  const Dev& by = p.D(kBellYoke);
  // Changes are detected on the raw reading and only the value sent is scaled. Several ids below
  // are also written by YokeRudder, Levers and PanelSwitches.
  if (TrigSim(by, p.running, by.W(54) != by.PW(54))) link.SetData(100011, CentredAxis(by, 54));
  if (TrigSim(by, p.running, by.W(66) != by.PW(66))) link.SetData(100010, CentredAxis(by, 66));
  const Dev& br = p.D(kBellRudder);
  if (TrigSim(br, p.running, br.W(50) != br.PW(50))) link.SetData(100012, CentredAxis(br, 50));
  const Dev& pl = p.D(kBellPitch);
  // Only a byte of 1 sends the event, so the release stays silent.
  if (TrigSim(pl, p.running, pl.B(49) != pl.PB(49)) && pl.B(49) == 1) link.SetData(100098, 0.0);
  if (TrigSim(pl, p.running, pl.B(50) != pl.PB(50))) link.SetData(100026, pl.B(50));
  if (TrigSim(pl, p.running, pl.W(52) != pl.PW(52))) link.SetData(100005, TravelAxis(pl, 52));
  if (TrigSim(pl, p.running, pl.W(60) != pl.PW(60))) link.SetData(100380, TravelAxis(pl, 60));
}

void PanelDimmers(const C172Pass& p, C172Link& link) {
  const Dev& sw = p.D(kSwitchPanel);
  if (!sw.force && !(sw.ready && p.running)) return;
  static constexpr std::size_t kOutputs[4] = {144, 146, 148, 150};
  for (uint32_t i = 0; i < 4; ++i) {
    const uint16_t v = p.elecOut.W(kOutputs[i]);
    // Scales 0 to 255 down to 0 to 50 in whole numbers: 128 gives 25. The four outputs go to
    // consecutive ids from 46.
    if (sw.force || v != p.elecOut.PW(kOutputs[i])) link.SetA2AData(46 + i, (v * 50u) / 255u);
  }
}

void ManualTrimWheel(const C172Pass& p, C172Link& link) {
  const Dev& tr = p.D(kTrim);
  if (p.sim.Bit(55, 6)) return;  // autopilot on: the wheel is no input
  // The calibration points count as movement too, because they change the position computed from
  // the same reading.
  const bool moved = tr.W(58) != tr.PW(58) || tr.B(60) != tr.PB(60) || tr.W(62) != tr.PW(62) ||
                     tr.W(64) != tr.PW(64);
  // The pass in which the autopilot goes off also triggers, so the simulator takes over the
  // wheel's position without waiting for it to be turned.
  const bool trigger = tr.force || (tr.ready && (p.sim.PBit(55, 6) || moved));
  if (!trigger || tr.B(60) != 2) return;
  link.SetData(100375, TravelAxisValue(tr.W(58), tr.W(62), tr.W(64)));
}

}  // namespace hostcore::c172
