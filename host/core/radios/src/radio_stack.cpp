/*
 * Steps the one radio unit that a device code selects, and packs raw record pointers into the two
 * inputs of that step: the pass with the time and shared records, and the unit with one device's
 * own block.
 */
#include "hostcore/radio_stack.h"

namespace hostcore {

void RadioStack::Step(uint32_t deviceCode, const RadioPass& pass, const RadioUnit& unit, RadioEnv& env) {
  switch (deviceCode) {
    case 0x2017: kma26.Step(pass, unit, env); break;
    case 0x2018: kx155a1.Step(pass, unit, env); break;
    case 0x2019: kx155a2.Step(pass, unit, env); break;
    case 0x201A: kap140.Step(pass, unit, env); break;
    case 0x201B: kr87.Step(pass, unit, env); break;
    case 0x201C: kn62a.Step(pass, unit, env); break;
    case 0x201D: kt76c.Step(pass, unit, env); break;
    // An unknown code steps nothing and reports nothing back to the caller.
    default: break;
  }
}

RadioPass MakeRadioPass(uint32_t now, bool simRunning, const uint8_t* g1000, const uint8_t* g1000Prev,
                        const uint8_t* a2a, const uint8_t* a2aPrev, const uint8_t* elecOut,
                        const uint8_t* elecOutPrev) {
  RadioPass p;
  p.now = now;
  p.simRunning = simRunning;
  // In each pair the current bytes come first and the previous ones second; the number is the
  // record's size.
  p.g1000 = RecordPair{g1000, g1000Prev, 1464};
  p.a2a = RecordPair{a2a, a2aPrev, 1656};
  p.elecOut = RecordPair{elecOut, elecOutPrev, 160};
  return p;
}

RadioUnit MakeRadioUnit(const uint8_t* block, const uint8_t* blockPrev, std::size_t size, bool ready,
                        bool forceSend) {
  RadioUnit u;
  u.block = RecordPair{block, blockPrev, size};
  u.ready = ready;
  u.forceSend = forceSend;
  return u;
}

}  // namespace hostcore
