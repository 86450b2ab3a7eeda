/*
 * Sends gauge pointer values to the driver and knob movements to the simulator link, once per
 * pass. GaugePointers scales the values of the current record, compares them with the previous
 * record and passes value and change flag to a Sender, which decides whether anything goes out.
 * Many values are multiplied by a power byte from the electrical output, so they drop to 0 without
 * power. The comparisons leave that factor out, so a power change leads to a send only where it is
 * passed in separately.
 */
#include "hostcore/c172_gauges.h"

#include "platform/numeric.h"

namespace hostcore::c172 {
namespace {

int64_t T(double v) { return plat::TruncToInt64(v); }
int32_t U16(double v) { return static_cast<int32_t>(plat::TruncToUInt16(v)); }
int32_t I32(double v) { return plat::TruncToInt32(v); }

class Sender {
 public:
  Sender(const C172Pass& p, C172Driver& driver, C172Link& link)
      : p_(p), driver_(driver), link_(link) {
    // The power byte serves both as a multiplier and, against its previous value, as an edge.
    // powerDiffers covers both directions, while powerUp covers only the step from 0 to non-zero.
    power = p.elecOut.B(31);
    powerBefore = p.elecOut.PB(31);
    powerDiffers = power != powerBefore;
    powerUp = power != 0 && powerBefore == 0;
  }

  bool Due(const Dev& g, bool changed, bool extra) const {
    // A forced device gets its value without a change and even while the simulation is not
    // running. Otherwise it must be ready, the simulation running, and either the value changed or
    // the extra condition true.
    return g.force || (g.ready && p_.running && (changed || extra));
  }
  void Send(const Dev& g, Out out, int32_t value, bool changed, bool extra) {
    if (Due(g, changed, extra)) driver_.Set(out, value);
  }
  void Event(const Dev& g, uint32_t id, double value, bool changed, bool extra) {
    if (Due(g, changed, extra)) link_.SetData(id, value);
  }

  int power = 0, powerBefore = 0;
  bool powerDiffers = false, powerUp = false;

 private:
  const C172Pass& p_;
  C172Driver& driver_;
  C172Link& link_;
};

}  // namespace

int32_t AltimeterValue(float altitude, float kohlsmanMb, uint16_t knob) {
  float d = 0.0f;
  // The knob counts hundredths of an inch of mercury, converted here to millibars; the difference
  // from the simulator's setting then becomes feet. Knob 3012 against 1013.25 mb is about 6.73 mb
  // or 198.7 ft, so an altitude of 1000 gives 1198. A knob of 0 applies no correction.
  if (knob != 0) d = static_cast<float>(knob) / 100.0f * 33.8638801574707f - kohlsmanMb;
  return plat::TruncToInt32(static_cast<double>(d) * 29.52755905511811 + static_cast<double>(altitude));
}

uint8_t Vor1StatusCode(uint8_t t, uint8_t g, uint8_t codes) {
  if (t == 0 && g == 0) return 0;
  // With the top bit of codes set, only t 1 with g 0 gives a non-zero status. Without it, t 1 and
  // 2 give 2 and 3, or 6 and 7 once g is 1. Other pairs, such as t 0 with g 1, end at 0.
  if (codes & 0x80) return (t == 1 && g == 0) ? 1 : 0;
  if (t == 1 && g == 0) return 2;
  if (t == 2 && g == 0) return 3;
  if (t == 1 && g == 1) return 6;
  if (t == 2 && g == 1) return 7;
  return 0;
}

uint8_t Vor2StatusCode(uint8_t t, uint8_t codes) {
  // Unlike VOR 1, a t of 0 has its own code here, 2. The top bit of codes selects 3 over 1 when t
  // is 1, and higher t values give 0.
  if (t == 0) return 2;
  if (t == 1) return (codes & 0x80) ? 3 : 1;
  return 0;
}

void GaugePointers(const C172Pass& p, C172Driver& driver, C172Link& link) {
  Sender s(p, driver, link);
  const Record& g = p.g1000;
  const int P = s.power;
  const bool pd = s.powerDiffers, pu = s.powerUp;

  // Airspeed: on the change path only values of 0 and above.
  {
    const Dev& d = p.D(0x2007);
    const double v = g.F(240), vp = g.PF(240);
    const double scaled = v * 100.0 * P;
    // Comparing truncated hundredths keeps tiny jitter off the device: 85.121 and 85.129 both
    // become 8512, so nothing is sent between them.
    const bool changed = T(v * 100.0) != T(vp * 100.0) && scaled >= 0.0;
    s.Send(d, Out::SetAirspeedGaugePointer, U16(scaled), changed, false);
  }
  // Altimeter (no power factor); the knob re-sends.
  {
    const Dev& d = p.D(0x2008);
    const double alt = g.F(272), altp = g.PF(272);
    const bool knobMoved = d.W(132) != d.PW(132);
    // The change test looks at the altitude in hundredths and at the knob, although the value sent
    // is in whole feet.
    s.Send(d, Out::SetAltimeterGaugePointers, AltimeterValue(g.F(272), g.F(276), d.W(132)),
           T(alt * 100.0) != T(altp * 100.0), knobMoved);
  }
  // Attitude.
  {
    const Dev& d = p.D(0x2009);
    // Roll and pitch can be negative, so they go through the signed conversion: -3.25 is sent as
    // -325.
    s.Send(d, Out::SetAttitudeGaugeRollAngle, I32(g.F(288) * 100.0 * P),
           T(g.F(288) * 100.0) != T(g.PF(288) * 100.0), false);
    s.Send(d, Out::SetAttitudeGaugePitchAngle, I32(g.F(284) * 100.0 * P),
           T(g.F(284) * 100.0) != T(g.PF(284) * 100.0), false);
  }
  // Compass.
  s.Send(p.D(0x200A), Out::SetCompassGaugePointer, U16(g.F(296) * 100.0 * P),
         T(g.F(296) * 100.0) != T(g.PF(296) * 100.0), false);
  // Digital clock.
  {
    const Dev& d = p.D(0x200B);
    // Seconds become whole minutes, so 3725 gives 62 and a running clock sends once a minute.
    const uint32_t local = static_cast<uint32_t>(g.I(1008)) / 60, localp = static_cast<uint32_t>(g.PI(1008)) / 60;
    const uint32_t zulu = static_cast<uint32_t>(g.I(1012)) / 60, zulup = static_cast<uint32_t>(g.PI(1012)) / 60;
    s.Send(d, Out::SetDigitalClockLocalTime, static_cast<int32_t>(local * static_cast<uint32_t>(P)), local != localp, false);
    s.Send(d, Out::SetDigitalClockZuluTime, static_cast<int32_t>(zulu * static_cast<uint32_t>(P)), zulu != zulup, false);
    const double volts = g.F(820), voltsp = g.PF(820);
    // Adding 0.05 before truncation rounds to the nearest tenth, and the final factor restores
    // hundredths: 24.47 becomes 245, sent as 2450.
    s.Send(d, Out::SetDigitalClockVoltage, I32((volts + 0.05) * 10.0 * P) * 10,
           T((volts + 0.05) * 10.0) != T((voltsp + 0.05) * 10.0), false);
    s.Send(d, Out::SetDigitalClockTemperature, I32(g.F(780) * 100.0 * P),
           T(g.F(780) * 100.0) != T(g.PF(780) * 100.0), false);
  }
  // Fuel, fuel flow, oil, suction and ammeter: re-sent when the power changes.
  auto hundredths = [&](uint32_t code, Out out, std::size_t at) {
    // Value and change test use the same truncated hundredths, so a send without a power change or
    // forced pass always carries a new step.
    s.Send(p.D(code), out, U16(g.F(at) * 100.0 * P), T(g.F(at) * 100.0) != T(g.PF(at) * 100.0), pd);
  };
  hundredths(0x200C, Out::SetFuelGaugeLeftFuelPointer, 440);
  hundredths(0x200C, Out::SetFuelGaugeRightFuelPointer, 444);
  hundredths(0x200D, Out::SetFuelFlowGaugeFuelFlowPointer, 420);
  s.Send(p.D(0x200D), Out::SetFuelFlowGaugeGasTemperaturePointer, U16(g.F(344) * static_cast<double>(P)),
         T(g.F(344)) != T(g.PF(344)), pd);
  {
    const double c = g.F(368), cp = g.PF(368);
    // The pointer takes hundredths of a degree Fahrenheit, so 90 Celsius is sent as 19400. The
    // change test stays in Celsius.
    s.Send(p.D(0x200E), Out::SetTempPressureGaugeTemperaturePointer, U16((c * 9.0 / 5.0 + 32.0) * 100.0 * P),
           T(c * 100.0) != T(cp * 100.0), pd);
  }
  hundredths(0x200E, Out::SetTempPressureGaugePressurePointer, 360);
  hundredths(0x200F, Out::SetPullAmmeterGaugeSuctionPointer, 916);
  hundredths(0x200F, Out::SetPullAmmeterGaugeAmmeterPointer, 808);
  // Turn coordinator.
  {
    const Dev& d = p.D(0x2010);
    const double rate = p.a2a.D(696), ratep = p.a2a.PD(696);
    // A rate outside -6 to 6, or one that is not a number, sends nothing even on a forced pass, so
    // the pointer keeps its last value.
    if (rate >= -6.0 && rate <= 6.0) {
      s.Send(d, Out::SetTurnCoordinatorGaugeTurnSpeedPointer, U16(rate * 1000.0 * P),
             T(rate * 1000.0) != T(ratep * 1000.0), pd);
    }
    const int ball = static_cast<int8_t>(g.B(312)), ballp = static_cast<int8_t>(g.PB(312));
    // The signed byte is scaled so that 127 becomes 1000. With power 1, -64 gives -503, which
    // travels as the 16-bit pattern 65033.
    s.Send(d, Out::SetTurnCoordinatorGaugeTurnCoordinatorPointer,
           static_cast<int32_t>(static_cast<uint16_t>(ball * 1000 / 127 * P)), ball != ballp, pd);
  }
  // Heading indicator and its two knobs.
  {
    const Dev& d = p.D(0x2011);
    s.Send(d, Out::SetHeadingIndicatorGaugeHeadingGyroPointer, U16(g.F(300) * 10.0 * P),
           T(g.F(300) * 10.0) != T(g.PF(300) * 10.0), pd);
    s.Send(d, Out::SetHeadingIndicatorGaugeAutoPilotHeadingBugPointer, U16(g.F(460) * 10.0 * P),
           T(g.F(460) * 10.0) != T(g.PF(460) * 10.0), pd);
    // Previous minus current, cut to 16 bits, survives a wrap of the knob counter: from 65535 to 1
    // gives -2. A send without movement carries 0.
    const int16_t drift = static_cast<int16_t>(d.PW(50) - d.W(50));
    s.Event(d, 100378, drift, d.W(50) != d.PW(50), pd);
    s.Event(d, 100175, d.W(52), d.W(52) != d.PW(52), pd);
  }
  // VOR 1.
  {
    const Dev& d = p.D(0x2012);
    const int8_t cdi = static_cast<int8_t>(g.B(616)), gsi = static_cast<int8_t>(g.B(618));
    // The cast through int16_t keeps the sign in two's complement, so -5 goes out as 65531. The
    // pointers re-send on power-up only, while the status below reacts to power changes in both
    // directions.
    s.Send(d, Out::SetVor1IndicatorGaugeNavPointer, static_cast<uint16_t>(static_cast<int16_t>(cdi * P)),
           g.B(616) != g.PB(616), pu);
    s.Send(d, Out::SetVor1IndicatorGaugeGsPointer, static_cast<uint16_t>(static_cast<int16_t>(gsi * P)),
           g.B(618) != g.PB(618), pu);
    const bool statusChanged = g.B(620) != g.PB(620) || g.B(622) != g.PB(622) || g.B(755) != g.PB(755) || pd;
    s.Send(d, Out::SetVor1IndicatorGaugeStatus, Vor1StatusCode(g.B(620), g.B(622), g.B(755)) * P,
           statusChanged, false);
    s.Event(d, 100164, d.W(50), d.W(50) != d.PW(50), pu);
  }
  // VOR 2.
  {
    const Dev& d = p.D(0x2013);
    const int8_t cdi = static_cast<int8_t>(g.B(617));
    s.Send(d, Out::SetVor2IndicatorGaugeNavPointer, static_cast<uint16_t>(static_cast<int16_t>(cdi * P)),
           g.B(617) != g.PB(617), pu);
    const bool statusChanged = g.B(621) != g.PB(621) || g.B(756) != g.PB(756) || pd;
    s.Send(d, Out::SetVor2IndicatorGaugeStatus, Vor2StatusCode(g.B(621), g.B(756)) * P, statusChanged, false);
    s.Event(d, 100165, d.W(50), d.W(50) != d.PW(50), pu);
  }
  // ADF indicator and its card knob.
  {
    const Dev& d = p.D(0x2014);
    const double v = g.F(664), vp = g.PF(664);
    // Adding 360 makes negative bearings positive before the unsigned conversion, and the
    // remainder folds the result into one turn: -10 gives 3500 and 10 gives 100.
    const int32_t tenths = (plat::TruncToUInt16((v + 360.0) * 10.0) % 3600) * P;
    s.Send(d, Out::SetAdfIndicatorGaugePointer, tenths, T(v * 10.0) != T(vp * 10.0), pu);
    s.Event(d, 100379, d.W(50), d.W(50) != d.PW(50), pu);
  }
  // Vertical speed (feet per second to feet per minute).
  s.Send(p.D(0x2015), Out::SetVerticalSpeedGaugePointer, U16(g.F(256) * 60.0 * P), T(g.F(256)) != T(g.PF(256)), pu);
  // Tachometer.
  {
    const Dev& d = p.D(0x2016);
    s.Send(d, Out::SetTachmeterGaugePointer, U16(g.F(324) * static_cast<double>(P)), T(g.F(324)) != T(g.PF(324)), pu);
    // The running time takes the 32-bit conversion because it can outgrow the 16 bits used for the
    // pointer.
    s.Send(d, Out::SetTachmeterGaugeTime, static_cast<int32_t>(plat::TruncToUInt32(g.F(384) * static_cast<double>(P))),
           T(g.F(384)) != T(g.PF(384)), pu);
  }
}

}  // namespace hostcore::c172
