/*
 * Turns panel and simulator readings into the input bytes of an electrical model, runs the model
 * and packs part of its output into state bits. ElecModelStep is the entry point: it has
 * BuildElecInput fill the pass's input buffer, calls Calculate, then hands the output to
 * WritePowerStateBits. Sources are picked by presence, with the DA40NG ahead of the separate
 * panels and the simulator last. The order matters, because Calculate reads what BuildElecInput
 * wrote and the state bits come from the output of the same pass.
 */
#include "hostcore/c172_elec.h"

#include <cstring>

#include "c172_model_fields.h"

namespace hostcore::c172 {
namespace {

// Copies the bytes instead of casting the pointer, so the target needs no double alignment.
void PutD(uint8_t* in, std::size_t n, double v) { std::memcpy(in + n, &v, sizeof v); }

// A bit of one of three sources: the DA40NG, the switch panel, the simulator.
struct SwitchSource {
  int da40Byte, da40Bit;  // da40Byte < 0: the DA40NG gives 0
  int swByte, swBit;
  int simByte, simBit;
};

// PowerStateBits bit k <- bit 0 of this output byte.
constexpr uint8_t kPowerBits[37] = {1,  3,  5,  6,  56, 7,  8,  9,  11, 10, 25, 26, 41,
                                    45, 51, 27, 39, 28, 40, 29, 37, 30, 38, 48, 31, 32,
                                    50, 33, 34, 35, 36, 44, 47, 52, 53, 54, 55};

// DA40NG three-position fuel selector: point set at 62, points 1-3 at 66-70.
int Da40ngSelector(const Dev& d) {
  const int reading = d.W(62), p1 = d.W(66), p2 = d.W(68), p3 = d.W(70);
  // The borders lie halfway between neighbouring points, which are expected in rising order.
  // Points 100, 200 and 300 give borders 150 and 250, so 149 reads as 0, 150 as 1 and 250 as 2.
  const int h1 = p1 + (p2 - p1) / 2;
  const int h2 = p2 + (p3 - p2) / 2;
  if (reading < h1) return 0;
  if (reading < h2) return 1;
  return 2;
}

}  // namespace

void BuildElecInput(const C172Pass& p, uint16_t faultWord, bool useElecModel, uint8_t* in) {
  // Fields that no branch below writes stay 0, which is how an absent panel reads as off.
  std::memset(in, 0, kElecInputBytes);
  const Dev& da40 = p.D(0x2026);
  const Dev& sw = p.D(0x2001);
  const Dev& br = p.D(0x2002);
  const Dev& th = p.D(0x2003);
  const Dev& yo = p.D(0x2004);
  const Dev& ru = p.D(0x2005);
  const Dev& tr = p.D(0x2006);
  const bool useDa40 = da40.present;
  const bool useSw = !useDa40 && sw.present;

  // Spreads fault bits 0 to 9 over one byte field apiece; higher bits of the word are not used.
  for (int n = 0; n < 10; ++n) Put8(in, kFaultFields[n], (faultWord >> n) & 1);
  PutD(in, 8, p.sim.D(160));
  Put8(in, 57, 1);

  auto sw3 = [&](const SwitchSource& s) -> unsigned {
    // While the DA40NG is present, a switch it lacks reads 0 and does not fall back to another
    // source.
    if (useDa40) return s.da40Byte < 0 ? 0 : da40.Bit(s.da40Byte, s.da40Bit);
    if (useSw) return sw.Bit(s.swByte, s.swBit);
    return p.sim.Bit(s.simByte, s.simBit);
  };
  Put8(in, 20, sw3({50, 3, 48, 4, 53, 5}));
  Put8(in, 29, sw3({50, 3, 48, 3, 53, 4}));
  Put8(in, 37, sw3({-1, 0, 48, 7, 53, 7}));
  Put8(in, 39, sw3({52, 1, 49, 0, 54, 0}));
  Put8(in, 41, sw3({50, 4, 49, 4, 54, 4}));
  Put8(in, 43, sw3({-1, 0, 49, 6, 54, 7}));
  Put8(in, 49, sw3({57, 3, 49, 5, 54, 6}));
  Put8(in, 51, sw3({52, 3, 49, 2, 54, 2}));
  Put8(in, 53, sw3({52, 2, 49, 1, 54, 1}));
  Put8(in, 55, sw3({52, 4, 49, 3, 54, 3}));
  unsigned avionics = 0;
  // The switch panel has two bits for this, and either one turns on both fields 33 and 35.
  if (useDa40) avionics = da40.Bit(50, 2);
  else if (useSw) avionics = (sw.Bit(48, 5) || sw.Bit(48, 6)) ? 1 : 0;
  else avionics = p.sim.Bit(53, 6);
  Put8(in, 33, avionics);
  Put8(in, 35, avionics);
  if (useDa40) {
    Put16(in, 26, da40.Bit(50, 3));
    // The shift drops the low four bits, so a raw 800 becomes 50. With neither panel present these
    // fields keep 0, as there is no simulator branch.
    Put16(in, 162, da40.W(60) >> 4);
    Put16(in, 168, da40.W(58) >> 4);
  } else if (useSw) {
    Put16(in, 26, sw.B(51));
    Put16(in, 162, sw.W(52) >> 4);
    Put16(in, 164, sw.W(56) >> 4);
    Put16(in, 166, sw.W(58) >> 4);
    Put16(in, 168, sw.W(54) >> 4);
  }

  if (br.present) {
    for (const BreakerField& b : kBreakers) Put8(in, b.field, br.Bit(b.byte, b.bit));
    Put16(in, 22, br.B(54));
  } else {
    Put8(in, 75, 1);
  }
  // Field 75 is forced on even when a connected breaker panel has just written its own values.
  if (!useElecModel) Put8(in, 75, 1);

  // Levers and axes.
  if (useDa40) {
    const double throttle = TravelAxis(da40, 132);
    PutD(in, 80, throttle);
    PutD(in, 88, throttle);
    PutD(in, 112, CentredAxis(da40, 84));
    PutD(in, 120, CentredAxis(da40, 72));
    PutD(in, 128, CentredAxis(da40, 96));
    PutD(in, 136, TravelAxis(da40, 108));
    PutD(in, 144, TravelAxis(da40, 116));
    Put8(in, 152, da40.Bit(57, 1));
    Put8(in, 155, da40.Bit(54, 2));
    const uint8_t a = da40.B(55), b = da40.B(56);
    // Both halves of the switch must agree: 1 with 1 gives 1, 2 with 2 gives 2, and a mixed pair
    // such as 1 with 2 gives 0. ElectricTrim acts on the edges of this word.
    Put16(in, 156, (a == 1 && b == 1) ? 1 : (a == 2 && b == 2) ? 2 : 0);
    Put16(in, 160, Da40ngSelector(da40));
  } else {
    // Without the DA40NG the separate panels fill their own fields independently, so one missing
    // panel leaves only its fields at 0.
    if (th.present) {
      Put16(in, 46, DetentLever(th, 66));
      const double throttle = TravelAxis(th, 50);
      PutD(in, 80, throttle);
      PutD(in, 88, throttle);
      const double mixture = TravelAxis(th, 58);
      PutD(in, 96, mixture);
      PutD(in, 104, mixture);
      Put8(in, 153, th.Bit(48, 3));
      Put8(in, 154, th.Bit(48, 4));
    }
    if (yo.present) {
      PutD(in, 112, CentredAxis(yo, 64));
      PutD(in, 120, CentredAxis(yo, 52));
      Put8(in, 155, yo.Bit(48, 3));
      const uint8_t a = yo.B(50), b = yo.B(51);
      Put16(in, 156, (a == 1 && b == 1) ? 1 : (a == 2 && b == 2) ? 2 : 0);
    }
    if (ru.present) {
      PutD(in, 128, CentredAxis(ru, 50));
      PutD(in, 136, TravelAxis(ru, 62));
      PutD(in, 144, TravelAxis(ru, 70));
      Put8(in, 152, ru.Bit(48, 3));
    }
    if (tr.present) {
      // Set for the one pass in which the bit goes from 0 to 1, so a held button counts once.
      Put8(in, 159, (tr.Bit(48, 4) && !tr.PBit(48, 4)) ? 1 : 0);
      Put16(in, 160, tr.B(68));
    }
  }
  Put8(in, 158, p.sim.Bit(55, 6));

  // ELT switch: any panel that carries it with its state bit on; only in the
  // DA40NG and throttle panel cases.
  if (useDa40 || th.present) {
    const bool on = (sw.Bit(49, 7) && sw.Bit(50, 0)) || (th.Bit(48, 7) && th.Bit(49, 0)) ||
                    (br.Bit(52, 7) && br.Bit(53, 0)) || (yo.Bit(48, 6) && yo.Bit(48, 7)) ||
                    (ru.Bit(48, 4) && ru.Bit(48, 5)) || (tr.Bit(48, 5) && tr.Bit(48, 6));
    Put8(in, 170, on ? 1 : 0);
  }
}

void WritePowerStateBits(const uint8_t* out, uint8_t* bits) {
  for (int k = 0; k < 37; ++k) {
    const uint8_t mask = static_cast<uint8_t>(1u << (k % 8));
    if (out[kPowerBits[k]] & 1) bits[k / 8] |= mask;
    else bits[k / 8] &= static_cast<uint8_t>(~mask);
  }
}

void ElecModelStep(C172Pass& p, uint16_t faultWord, bool useElecModel, C172Model& model,
                   std::recursive_mutex& lock, uint8_t* powerStateBits) {
  uint8_t* in = p.elecInCur;
  uint8_t* out = p.elecOutCur;
  BuildElecInput(p, faultWord, useElecModel, in);
  if (!useElecModel) {
    model.ClearAllFault(in);
    // Set again after ClearAllFault so that field 75 is 1 whatever that call did to the buffer.
    in[75] = 1;
  }
  {
    // The lock is taken once for the calculation and again for the state bits, so another thread
    // can get in between. Building the input happens outside it.
    std::lock_guard<std::recursive_mutex> g(lock);
    model.Calculate(in, out);
  }
  std::lock_guard<std::recursive_mutex> g(lock);
  WritePowerStateBits(out, powerStateBits);
}

}  // namespace hostcore::c172
