/*
 * Drives indicator lamps, backlights and the trim wheel motor from the electrical output, the
 * gauge record and the simulator bytes. Most functions compare this pass with the previous one and
 * send only changes or forced repeats. WarningPanel also keeps timers and flash states between
 * passes and edits a lamp word shared through LampWordStore. It sends the pass's copy of that word
 * before editing the stored one, so an edit reaches the panel on a later pass. The trim functions
 * work on the same motor: ElectricTrim from the switch, AutopilotTrimWheel from the simulator.
 */
#include "hostcore/c172_lamps.h"

#include <cmath>

#include "platform/numeric.h"

namespace hostcore::c172 {
namespace {

constexpr uint32_t kSwitchPanel = 0x2001, kBreaker = 0x2002, kThrottle = 0x2003, kYoke = 0x2004,
                   kRudder = 0x2005, kTrim = 0x2006, kWarn = 0x2021, kDa40ng = 0x2026;

bool BusPowered(float volts) { return plat::TruncToInt32(volts) != 0; }

}  // namespace

void StandbyBatteryLamp(const C172Pass& p, C172Driver& driver) {
  const uint8_t v = p.elecOut.B(4);
  if (Trig(p.D(kSwitchPanel), v != p.elecOut.PB(4))) driver.Set(Out::SetStandbyBatteryIndicator, v);
}

void PanelBacklights(const C172Pass& p, C172Driver& driver) {
  const Dev& sw = p.D(kSwitchPanel);
  const Dev& da40 = p.D(kDa40ng);
  const Dev& br = p.D(kBreaker);
  const Dev& th = p.D(kThrottle);
  const Dev& tr = p.D(kTrim);
  const uint16_t a = p.elecOut.W(144), b = p.elecOut.W(146);
  if (Trig2(sw, da40, a != p.elecOut.PW(144))) {
    driver.Set(Out::SetSwitchPanleBackLight, a);
    // One dimmer word lights several panels, so a change is passed on to those that are ready.
    if (br.ready) driver.Set(Out::SetBreakerPanleBackLight, a);
    if (th.ready) driver.Set(Out::SetThrottlePanleBackLight, a);
    if (da40.ready) driver.Set(Out::SetDA40NGFloodLight, a);
  }
  if (Trig(sw, b != p.elecOut.PW(146)) && tr.ready) driver.Set(Out::SetTrimBackLight, b);
  // A panel that connects later gets the current level here, since the dimmer need not have moved.
  // This relies on the switch panel being ready.
  if (sw.ready) {
    if (br.becameReady) driver.Set(Out::SetBreakerPanleBackLight, a);
    if (th.becameReady) driver.Set(Out::SetThrottlePanleBackLight, a);
    if (tr.becameReady) driver.Set(Out::SetTrimBackLight, b);
  }
}

void EltIndicator(const C172Pass& p, C172Driver& driver) {
  const uint8_t v = p.elecOut.B(152);
  const Dev& sw = p.D(kSwitchPanel);
  const Dev& br = p.D(kBreaker);
  const Dev& th = p.D(kThrottle);
  const Dev& yo = p.D(kYoke);
  const Dev& ru = p.D(kRudder);
  const Dev& tr = p.D(kTrim);
  // The first bit of each ELT pair in BuildElecInput tells whether the panel carries the switch.
  // Such a panel gets the lamp state again when forced, even if the state is unchanged.
  const bool carrierForced = (sw.force && sw.Bit(49, 7)) || (br.force && br.Bit(52, 7)) ||
                             (th.force && th.Bit(48, 7)) || (yo.force && yo.Bit(48, 6)) ||
                             (ru.force && ru.Bit(48, 4)) || (tr.force && tr.Bit(48, 5));
  if (v != p.elecOut.PB(152) || carrierForced) driver.Set(Out::SetArtexEltIndicator, v);
}

void ElectricTrim(const C172Pass& p, C172Driver& driver) {
  const uint16_t r = p.elecIn.W(156), rPrev = p.elecIn.PW(156);
  const Dev& yo = p.D(kYoke);
  const Dev& tr = p.D(kTrim);
  const Dev& da40 = p.D(kDa40ng);
  // Starting the motor needs output byte 52, a running simulation and either yoke and trim panel
  // together or the DA40NG.
  const bool motorUsable = p.elecOut.B(52) != 0 && p.running && ((yo.ready && tr.ready) || da40.ready);
  // Word 156 holds the two-half switch result, 1 or 2 for a direction. The motor is enabled first
  // and then sent towards an end point of the wheel, so it keeps turning until the switch is
  // released. Going straight from 1 to 2 sends the other end point.
  if (r == 1 && rPrev != 1 && motorUsable) {
    driver.Set(Out::SetTrimWheelMotorEnable, 1);
    driver.Set(Out::SetTrimWheelPos, da40.ready ? da40.W(144) : tr.W(62));
  } else if (r == 2 && rPrev != 2 && motorUsable) {
    driver.Set(Out::SetTrimWheelMotorEnable, 1);
    driver.Set(Out::SetTrimWheelPos, da40.ready ? da40.W(146) : tr.W(64));
  }
  // Stopping does not check motorUsable, so the motor can still be switched off after power is
  // lost or the simulation stops.
  const bool released = r == 0 && rPrev != 0 && (tr.ready || da40.ready);
  const bool autopilotOff = p.g1000.B(456) == 0 && p.g1000.PB(456) != 0;
  if (released || autopilotOff) driver.Set(Out::SetTrimWheelMotorEnable, 0);
}

void WarningPanel(const C172Pass& p, C172Driver& driver, WarnPanelState& s, LampWordStore& lamps,
                  uint32_t now) {
  const Dev& w = p.D(kWarn);
  if (!w.force && !(w.ready && p.running)) return;

  // Blink clock. A run that comes more than a whole period late (the step
  // did not run for a while) starts the clock again from now instead of
  // toggling on every pass until it has caught up.
  if (!s.blinkStarted) {
    s.blinkStarted = true;
    s.blinkBase = now;
  }
  // Unsigned subtraction gives the right elapsed time even when the millisecond counter wraps past
  // its maximum.
  const uint32_t elapsed = now - s.blinkBase;
  s.blinkTick = elapsed > kBlinkHalfPeriodMs;
  if (s.blinkTick) {
    s.blinkPhase = !s.blinkPhase;
    // Advancing the base by one half period, not to now, keeps a slightly late pass from slowing
    // the blink.
    s.blinkBase = elapsed >= 2 * kBlinkHalfPeriodMs ? now : s.blinkBase + kBlinkHalfPeriodMs;
  }

  // Lamp word of this pass's copy to the panel; the lamp test holds the
  // panel while it runs.
  const uint16_t word = w.W(52);
  const uint8_t sel = w.B(51), selPrev = w.PB(51);
  bool leftTest = false;
  // Test mode follows the edges of the selector byte: it starts when the byte drops to 0 and ends
  // when it leaves 0.
  if (sel == 0 && selPrev != 0) {
    s.testMode = true;
  } else if (sel != 0 && selPrev == 0) {
    s.testMode = false;
    leftTest = true;
  }
  // Leaving the test sends the real word even if it has not changed, because the panel still shows
  // the test pattern.
  if (leftTest) {
    driver.Set(Out::SetWarnPanelLedStatus, word);
  } else if (!s.testMode && word != w.PW(52)) {
    driver.Set(Out::SetWarnPanelLedStatus, word);
  }
  if (s.testMode && s.blinkTick) {
    // Only the test bits are toggled, and other bits of testWord stay as they were.
    s.testWord = s.blinkPhase ? static_cast<uint16_t>(s.testWord | kLampTestBits)
                              : static_cast<uint16_t>(s.testWord & ~kLampTestBits);
    driver.Set(Out::SetWarnPanelLedStatus, s.testWord);
  }

  const Record& g = p.g1000;
  const bool powered = BusPowered(g.F(820)), poweredBefore = BusPowered(g.PF(820));
  const bool lostPower = poweredBefore && !powered;
  const bool forced = w.force;

  // The callback captures locals by reference, so Update must run it before returning. With
  // HostLampWordStore the whole block runs under the host lock, making the read, edit and write of
  // the lamp word one step.
  lamps.Update([&](uint16_t& lw) {
    // Low fuel, per side.
    struct SideIo {
      WarnPanelState::Side& side;
      WarnPanelState::Side& other;
      uint16_t bit;
      double qty, qtyBefore;
    };
    SideIo sides[2] = {{s.left, s.right, kLampLeftFuel, g.F(440), g.PF(440)},
                       {s.right, s.left, kLampRightFuel, g.F(444), g.PF(444)}};
    for (SideIo& io : sides) {
      WarnPanelState::Side& sd = io.side;
      // The negated comparison also cancels the timer when the quantity is not a number. Fuel that
      // dips to 4.9 and is back at 5.0 before the delay ends raises no warning.
      if (sd.timerRunning && (!powered || !(io.qty < 5.0))) sd.timerRunning = false;
      // Starts on the crossing below 5.0, or when power arrives with the quantity already low. A
      // side whose lamp is lit does not start again.
      if (!sd.timerRunning && !sd.flashing && powered && io.qty < 5.0 && (lw & io.bit) == 0 &&
          (!poweredBefore || io.qtyBefore >= 5.0)) {
        sd.timerRunning = true;
        sd.timerStart = now;
      }
      // Only a side that stayed low for longer than kLowFuelDelayMs starts flashing.
      if (sd.timerRunning && now - sd.timerStart > kLowFuelDelayMs) {
        sd.timerRunning = false;
        sd.flashing = true;
        sd.flashStart = now;
      }
    }
    if (s.blinkTick && (s.left.flashing || s.right.flashing)) {
      auto setBit = [&](uint16_t bit, bool on) {
        lw = on ? static_cast<uint16_t>(lw | bit) : static_cast<uint16_t>(lw & ~bit);
      };
      // The shared lamp blinks while either side flashes, even if the other side's lamp is already
      // steady.
      setBit(kLampFuel, s.blinkPhase);
      if (s.left.flashing) setBit(kLampLeftFuel, s.blinkPhase);
      if (s.right.flashing) setBit(kLampRightFuel, s.blinkPhase);
    }
    // Runs after the blink step so that the end of a flash or a clear overrides the blink state
    // written in the same pass.
    for (SideIo& io : sides) {
      WarnPanelState::Side& sd = io.side;
      if (sd.flashing && now - sd.flashStart > kFlashMs) {
        // The flash ends in a steady light, which then stays until the clear condition below.
        lw |= io.bit;
        sd.flashing = false;
        if (!io.other.flashing) lw |= kLampFuel;
      }
      // Clearing needs 9.0 although the warning starts below 5.0. A lit lamp therefore stays on at
      // 7.0 and goes out on the pass that moves from below 9.0 to 9.0 or more, or when power is
      // lost.
      const bool cleared = lostPower || (io.qty >= 9.0 && io.qtyBefore < 9.0);
      if ((forced || (lw & io.bit) != 0 || sd.flashing || sd.timerRunning) && cleared) {
        lw = static_cast<uint16_t>(lw & ~io.bit);
        sd.flashing = false;
        sd.timerRunning = false;
        if (!io.other.flashing) lw = static_cast<uint16_t>(lw & ~kLampFuel);
      }
    }

    // Oil pressure, vacuum and low voltage.
    struct FlashIo {
      WarnPanelState::Flash& f;
      // bits is the mask that gets written, and testBit is what is looked at to see whether the
      // lamp is already lit; the vacuum entry gives them separately.
      uint16_t bits, testBit;
      double value, valueBefore, threshold;
    };
    FlashIo flashes[3] = {
        {s.oil, kLampOil, kLampOil, g.F(360), g.PF(360), 20.0},
        {s.vacuum, kLampVacuum, 1u << 7, g.F(916), g.PF(916), 3.0},
        {s.volts, kLampVolts, kLampVolts, g.F(820), g.PF(820), 24.5},
    };
    for (FlashIo& io : flashes) {
      // These warnings flash at once, without the delay used for fuel. Volts going from 24.6 to
      // 24.4 start a flash, as does power arriving with the value already low.
      if (!io.f.flashing && powered && io.value < io.threshold && (lw & io.testBit) == 0 &&
          (!poweredBefore || io.valueBefore >= io.threshold)) {
        io.f.flashing = true;
        io.f.start = now;
      }
      if (io.f.flashing && s.blinkTick) {
        lw = s.blinkPhase ? static_cast<uint16_t>(lw | io.bits) : static_cast<uint16_t>(lw & ~io.bits);
      }
      if (io.f.flashing && now - io.f.start > kFlashMs) {
        lw |= io.bits;
        io.f.flashing = false;
      }
      // Recovery uses the same threshold as the warning, so volts back at 24.5 clear the lamp.
      // This comes last and therefore wins over a blink or steady light set above.
      if (lostPower || (io.value >= io.threshold && io.valueBefore < io.threshold)) {
        lw = static_cast<uint16_t>(lw & ~io.bits);
        io.f.flashing = false;
      }
    }

    // Bus power lamp.
    if (forced) {
      lw = powered ? static_cast<uint16_t>(lw | kLampBus) : static_cast<uint16_t>(lw & ~kLampBus);
    } else if (powered && !poweredBefore) {
      lw |= kLampBus;
    } else if (lostPower) {
      lw = static_cast<uint16_t>(lw & ~kLampBus);
    }
  });
}

void GaugeRadioBacklights(const C172Pass& p, C172Driver& driver) {
  struct Row {
    uint32_t code;
    Out out;
    bool radio;
    bool da40Counts;  // the DA40NG stands in for the switch panel
  };
  // Only the first four gauges accept the DA40NG in place of the switch panel; the other rows need
  // the switch panel itself unless they are forced.
  static constexpr Row kRows[] = {
      {0x2007, Out::SetAirspeedGaugeBackLight, false, true},
      {0x2008, Out::SetAltimeterGaugeBackLight, false, true},
      {0x2009, Out::SetAttitudeGaugeBackLight, false, true},
      {0x200A, Out::SetCompassGaugeBackLight, false, true},
      {0x200B, Out::SetDigitalClockBacklight, false, false},
      {0x200C, Out::SetFuelGaugeBacklight, false, false},
      {0x200D, Out::SetFuelFlowGaugeBacklight, false, false},
      {0x200E, Out::SetTempPressureGaugeBacklight, false, false},
      {0x200F, Out::SetPullAmmeterGaugeBacklight, false, false},
      {0x2010, Out::SetTurnCoordinatorGaugeBacklight, false, false},
      {0x2011, Out::SetHeadingIndicatorGaugeBacklight, false, false},
      {0x2012, Out::SetVor1IndicatorGaugeBacklight, false, false},
      {0x2013, Out::SetVor2IndicatorGaugeBacklight, false, false},
      {0x2014, Out::SetAdfIndicatorGaugeBacklight, false, false},
      {0x2015, Out::SetVerticalSpeedGaugeBacklight, false, false},
      {0x2016, Out::SetTachmeterGaugeBacklight, false, false},
      {0x2017, Out::SetKMA26RadioBackLight, true, false},
      {0x2018, Out::SetKX155ARadioBackLight, true, false},
      {0x2019, Out::SetKX155ARadio2BackLight, true, false},
      {0x201B, Out::SetKR87RadioBackLight, true, false},
      {0x201D, Out::SetKT76CRadioBackLight, true, false},
      {0x201A, Out::SetKAP140RadioBacklight, true, false},
      {0x201C, Out::SetKN62ARadioBacklight, true, false},
  };
  const Record& o = p.elecOut;
  const uint8_t gaugePower = o.B(22), gaugePowerBefore = o.PB(22);
  const uint8_t radioPower = o.B(25), radioPowerBefore = o.PB(25);
  // Power acts as a multiplier, so a power byte of 0 gives level 0. The product is kept to 8 bits.
  const uint8_t gaugeLevel = static_cast<uint8_t>(gaugePower * o.W(150));
  const uint8_t gaugeLevelBefore = static_cast<uint8_t>(gaugePowerBefore * o.PW(150));
  const uint8_t radioLevel = static_cast<uint8_t>(radioPower * o.W(148));
  const uint8_t radioLevelBefore = static_cast<uint8_t>(radioPowerBefore * o.PW(148));
  const bool swReady = p.D(kSwitchPanel).ready;
  const bool da40Ready = p.D(kDa40ng).ready;
  for (const Row& r : kRows) {
    const Dev& d = p.D(r.code);
    const uint8_t level = r.radio ? radioLevel : gaugeLevel;
    // Power is compared as well as the level, so switching power with the dimmer at 0 still sends.
    const bool changed = r.radio ? (level != radioLevelBefore || radioPower != radioPowerBefore)
                                 : (level != gaugeLevelBefore || gaugePower != gaugePowerBefore);
    const bool panel = swReady || (r.da40Counts && da40Ready);
    if (d.force || (d.ready && p.running && panel && changed)) driver.Set(r.out, level);
  }
}

uint32_t TrimWheelPosition(double pct, uint16_t lo, uint16_t hi) {
  // Maps -1 to lo and 1 to hi. With lo 200 and hi 1000, 0 gives 600 and 0.5 gives 800, while 1.5
  // computes to 1200 and is held at 1000. A reversed pair also works, since the limits are sorted
  // before clamping.
  const double pos = lo + (pct + 1.0) * 0.5 * (static_cast<double>(hi) - lo);
  const uint32_t a = lo < hi ? lo : hi, b = lo < hi ? hi : lo;
  if (!(pos >= a)) return a;  // also a value that is not a number
  if (pos >= b) return b;
  return plat::TruncToUInt32(pos);
}

void AutopilotTrimWheel(const C172Pass& p, C172Driver& driver) {
  const Dev& tr = p.D(kTrim);
  if (p.elecOut.B(52) == 0 || !tr.ready) return;
  // The opposite of the test in ManualTrimWheel: the wheel is either an input or driven by the
  // autopilot, according to the same bit.
  if (!p.sim.Bit(55, 6)) return;
  if (!(tr.force || !p.sim.PBit(55, 6) || Differs(p.sim.D(168), p.sim.PD(168)))) return;
  // When this trim panel bit is set the motor is not enabled here, but the position is still sent.
  if (!tr.Bit(48, 3)) driver.Set(Out::SetTrimWheelMotorEnable, 1);
  driver.Set(Out::SetTrimWheelPos, static_cast<int32_t>(TrimWheelPosition(p.sim.D(208), tr.W(62), tr.W(64))));
}

}  // namespace hostcore::c172
