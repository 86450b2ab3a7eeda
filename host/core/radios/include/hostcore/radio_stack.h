// The seven radio-stack units of the C172R cockpit reading thread with their
// private state, in the order the thread runs them: KMA26, first and second
// KX155A, KR87, KT76C, KAP140, KN62A.
#pragma once

#include <cstdint>

#include "hostcore/kap140_head.h"
#include "hostcore/kma26_panel.h"
#include "hostcore/kn62a_dme.h"
#include "hostcore/kr87_adf.h"
#include "hostcore/kt76c_xpdr.h"
#include "hostcore/kx155a_radio.h"
#include "hostcore/radio_io.h"

namespace hostcore {

struct RadioStack {
  Kma26Panel kma26;
  Kx155aRadio kx155a1{0};
  Kx155aRadio kx155a2{1};
  Kr87Adf kr87;
  Kt76cXpdr kt76c;
  Kap140Head kap140;
  Kn62aDme kn62a;

  // Runs the step of the unit with this device code (0x2017..0x201D); other
  // codes do nothing.
  void Step(uint32_t deviceCode, const RadioPass& pass, const RadioUnit& unit, RadioEnv& env);
};

// The pass view from the thread's record copies (each current and previous).
RadioPass MakeRadioPass(uint32_t now, bool simRunning, const uint8_t* g1000, const uint8_t* g1000Prev,
                        const uint8_t* a2a, const uint8_t* a2aPrev, const uint8_t* elecOut,
                        const uint8_t* elecOutPrev);

// A unit's view from its block copies and the frame's flags.
RadioUnit MakeRadioUnit(const uint8_t* block, const uint8_t* blockPrev, std::size_t size, bool ready,
                        bool forceSend);

}  // namespace hostcore
