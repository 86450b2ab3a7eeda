// C172R gauge pointers: the step of the C172R cockpit reading thread that
// positions the pointers and fills the displays of the sixteen gauges from
// the simulator records and the electrical model's gauge power, and turns
// the knobs on the heading indicator, both VOR indicators and the ADF card
// into simulator events.
#pragma once

#include <cstdint>

#include "hostcore/c172_pass.h"

namespace hostcore::c172 {

// The altimeter's value: indicated altitude corrected by the difference
// between the knob's setting (hundredths of inHg) and the simulator's
// Kohlsman setting (mb). A knob that has not reported yet (0) adds nothing.
int32_t AltimeterValue(float altitude, float kohlsmanMb, uint16_t knob);
// VOR 1 and VOR 2 status codes before the power factor.
uint8_t Vor1StatusCode(uint8_t toFrom, uint8_t gsFlag, uint8_t navCodes);
uint8_t Vor2StatusCode(uint8_t toFrom, uint8_t navCodes);

// The step.
void GaugePointers(const C172Pass& p, C172Driver& driver, C172Link& link);

}  // namespace hostcore::c172
