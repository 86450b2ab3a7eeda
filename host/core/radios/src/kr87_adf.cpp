/*
 * Drives an ADF receiver panel with its flight and elapsed timers. Inputs passes switches and
 * knobs to the aircraft, then Display works from the aircraft's read-back, so a button takes
 * effect here once the aircraft reports it. The mode and annunciator bits share one display byte:
 * written_ holds the latest value sent to the block, while the block copy lags behind and supplies
 * the mode edges.
 */
#include "hostcore/kr87_adf.h"

namespace hostcore {

// Seconds below one hour, whole minutes from there on: 3599000 ms gives 3599, 3600000 ms gives 60.
int32_t Kr87TimerShown(uint32_t ms) {
  return static_cast<int32_t>(ms >= 3600000u ? ms / 60000u : ms / 1000u);
}

void Kr87Adf::Step(const RadioPass& pass, const RadioUnit& unit, RadioEnv& env) {
  if (!unit.Runs(pass)) return;
  Inputs(pass, unit, env);
  Display(pass, unit, env);
}

void Kr87Adf::Inputs(const RadioPass& pass, const RadioUnit& unit, RadioEnv& env) {
  const RecordPair& b = unit.block;
  const bool forced = unit.forceSend;
  // A forced pass first switches the aircraft's unit off and opens a 300 ms wait before the
  // panel's real switch position is sent.
  if (forced) {
    env.link.SetA2AData(91, 0);
    start_ = true;
    startTime_ = pass.now;
  }
  // While the wait runs, a change of the switch is not sent by itself; the delayed send picks up
  // the position valid at that time.
  if (start_) {
    if (pass.now - startTime_ > 300) {
      env.link.SetA2AData(91, b.Cur<uint8_t>(kr87::kOnOff));
      start_ = false;
    }
  } else if (b.Changed<uint8_t>(kr87::kOnOff)) {
    env.link.SetA2AData(91, b.Cur<uint8_t>(kr87::kOnOff));
  }
  static constexpr struct { uint32_t byte; uint32_t index; } kButtons[] = {
      {kr87::kAdf, 92}, {kr87::kBfo, 93}, {kr87::kFrq, 94},
      {kr87::kFltEt, 96}, {kr87::kSetRst, 98}, {kr87::kInnerPull, 102}};
  for (const auto& k : kButtons) {
    if (forced || b.Changed<uint8_t>(k.byte)) env.link.SetA2AData(k.index, b.Cur<uint8_t>(k.byte));
  }
  // The cast to int8_t unwraps the byte counter: 255 to 0 is -255, which becomes +1. A move of
  // more than 127 counts between two copies would be read as the other direction.
  const int8_t inner = static_cast<int8_t>(b.Cur<uint8_t>(kr87::kInner) - b.Prev<uint8_t>(kr87::kInner));
  const int8_t outer = static_cast<int8_t>(b.Cur<uint8_t>(kr87::kOuter) - b.Prev<uint8_t>(kr87::kOuter));
  // The aircraft takes an absolute knob position, so the move is added to the position read back.
  if (inner != 0) env.link.SetA2AData(101, pass.a2a.Cur<double>(1056) + inner);
  if (outer != 0) env.link.SetA2AData(100, pass.a2a.Cur<double>(1048) + outer);
}

void Kr87Adf::WriteDisplay(RadioEnv& env, const RecordPair& block, uint8_t value) {
  // Once per new value, and again when a new copy shows something else.
  const bool recopied = block.Changed<uint8_t>(kr87::kDisplay) && block.Cur<uint8_t>(kr87::kDisplay) != value;
  // A negative written_ stands for nothing written yet, so the first value goes out.
  if (written_ == value && !recopied) return;
  written_ = value;
  env.blocks.Write(kr87::kDeviceCode, kr87::kDisplay, &value, 1);
}

void Kr87Adf::Display(const RadioPass& pass, const RadioUnit& unit, RadioEnv& env) {
  const RecordPair& b = unit.block;
  const RecordPair& a = pass.a2a;
  const RecordPair& g = pass.g1000;
  const bool forced = unit.forceSend;
  const uint32_t now = pass.now;
  const bool on = a.Cur<uint8_t>(1033) != 0;
  const bool onPrev = a.Prev<uint8_t>(1033) != 0;
  const int iv = RadioTrunc(g.Cur<float>(g1k::kAvionicsBusVoltage));
  const int ivPrev = RadioTrunc(g.Prev<float>(g1k::kAvionicsBusVoltage));
  // Mode changes are judged on the copies, while new bits are built on disp. Mixing the two up
  // would lose bits written since the last copy.
  const uint8_t copy = b.Cur<uint8_t>(kr87::kDisplay);   // as of the last copy
  const uint8_t copyPrev = b.Prev<uint8_t>(kr87::kDisplay);
  // The byte this step last wrote (the copy shows it only after the next block copy).
  uint8_t disp = written_ >= 0 ? static_cast<uint8_t>(written_) : copy;

  // 1. Power edges.
  if (forced || on != onPrev || (iv == 0) != (ivPrev == 0)) {
    if (on && iv != 0) {
      // A power-up starts both timers from zero and selects the flight timer.
      flight_ = elapsed_ = 0;
      flightBase_ = elapsedBase_ = now;
      disp = kr87::kFltMode;
    } else {
      disp = 0;
      env.driver.Send(RadioCmd::Kr87Status, 0);
    }
  }
  if (on) {
    // 2. Timers, one second at a time.
    const bool fltMode = copy & kr87::kFltMode;
    const bool etMode = copy & kr87::kEtMode;
    // Entering the mode shows the time at once instead of waiting for the next full second.
    bool showFlight = fltMode && !(copyPrev & kr87::kFltMode) && iv != 0;
    bool showElapsed = etMode && !(copyPrev & kr87::kEtMode) && iv != 0;
    if (iv != 0 && now - flightBase_ >= 1000 && flight_ + 1000 < kr87::kFlightLimitMs) {
      // The base moves by exactly 1000 and not to now, so late passes do not add up: base 5000 at
      // time 6030 becomes 6000, and the next second is due at 7000.
      flightBase_ += 1000;
      flight_ += 1000;
      showFlight |= fltMode;
    }
    if (iv != 0 && now - elapsedBase_ >= 1000 && elapsed_ + 1000 < kr87::kElapsedLimitMs) {
      elapsedBase_ += 1000;
      elapsed_ += 1000;
      showElapsed |= etMode;
    }
    // One time is sent per pass, and the flight timer goes first.
    if (showFlight) env.driver.Send(RadioCmd::Kr87Time, Kr87TimerShown(flight_));
    else if (showElapsed) env.driver.Send(RadioCmd::Kr87Time, Kr87TimerShown(elapsed_));

    // 3. Annunciators and modes.
    disp = static_cast<uint8_t>(disp & ~(kr87::kAnt | kr87::kAdfBit));
    // Exactly one of the two bits is set while the unit is on, which is why both are cleared
    // first.
    disp = static_cast<uint8_t>(disp | (a.Cur<uint8_t>(1034) ? kr87::kAdfBit : kr87::kAnt));
    if (forced || a.Changed<uint8_t>(1035)) {
      disp = static_cast<uint8_t>(a.Cur<uint8_t>(1035) ? (disp | kr87::kBfoBit) : (disp & ~kr87::kBfoBit));
    }
    // These three modes exclude each other, so the mask is cleared before one of them is set.
    const uint8_t modeBits = kr87::kFrqMode | kr87::kFltMode | kr87::kEtMode;
    if (!a.Cur<uint8_t>(1036) && a.Prev<uint8_t>(1036)) {
      disp = static_cast<uint8_t>((disp & ~modeBits) | kr87::kFrqMode);
    }
    if (a.Cur<uint8_t>(1038) && !a.Prev<uint8_t>(1038)) {
      // The button swaps the two timers; from FRQ mode it leads to the flight timer.
      if (copy & kr87::kFltMode) disp = static_cast<uint8_t>((disp & ~modeBits) | kr87::kEtMode);
      else if (copy & (kr87::kFrqMode | kr87::kEtMode)) disp = static_cast<uint8_t>((disp & ~modeBits) | kr87::kFltMode);
    }
  } else {
    disp = static_cast<uint8_t>(disp & ~(kr87::kAnt | kr87::kAdfBit));
  }
  WriteDisplay(env, b, disp);

  // 4. Elapsed timer reset.
  if (((!a.Cur<uint8_t>(1040) && a.Prev<uint8_t>(1040)) || (on && !onPrev)) &&
      b.Cur<uint8_t>(kr87::kOnOff)) {
    elapsed_ = 0;
    // Moving the base too gives the first second after the reset its full length.
    elapsedBase_ = now;
  }
  // 5. Annunciators.
  if (on && (!onPrev || copy != copyPrev) && iv > 0) env.driver.Send(RadioCmd::Kr87Point, copy);
  // 6. Active frequency.
  const uint32_t active = g.Cur<uint32_t>(g1k::kAdfActive1);
  if (on && iv > 0 &&
      (forced || !onPrev || g.Changed<uint32_t>(g1k::kAdfActive1) || (ivPrev == 0 && iv != 0))) {
    // Sends the value in thousands, so 350000 goes out as 350.
    env.driver.Send(RadioCmd::Kr87Active, static_cast<int32_t>(active / 1000));
  }
  // 7. Standby frequency in FRQ mode with both avionics buses.
  if ((g.Changed<uint32_t>(g1k::kAdfStandby1) || copy != copyPrev) && (copy & kr87::kFrqMode) &&
      pass.elecOut.Cur<uint8_t>(elec::kAvionicsBus2) && pass.elecOut.Cur<uint8_t>(elec::kAvionicsBus1)) {
    env.driver.Send(RadioCmd::Kr87Standby, static_cast<int32_t>(g.Cur<uint32_t>(g1k::kAdfStandby1) / 1000));
  }
}

}  // namespace hostcore
