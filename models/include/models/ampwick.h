// DA42NG electrical system model: libAmpwick.so.
//
// One stateless step maps 99 input flags (i0..i98) to 52 output flags
// (o0..o51). An input flag is set when not 0; outputs are 0 or 1, except the
// four that carry an input value through while their circuit has power.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/export.h"

namespace models {

inline constexpr size_t kDA42NGInputSize = 99;
inline constexpr size_t kDA42NGOutputSize = 52;

struct DA42NGElecInput {
  uint8_t i[kDA42NGInputSize];
};

struct DA42NGElecOutput {
  uint8_t o[kDA42NGOutputSize];
};

static_assert(sizeof(DA42NGElecInput) == 99);
static_assert(sizeof(DA42NGElecOutput) == 52);

// Inputs that are values, not flags, and the outputs that carry them.
inline constexpr size_t kDA42NGValueInputs[4] = {28, 29, 66, 73};
inline constexpr size_t kDA42NGValueOutputs[4] = {17, 18, 36, 38};

}  // namespace models

// Runs one step and returns true. A null pointer returns false and writes
// nothing. Overlapping calls are safe: each works in its own copies.
FTD_API bool AMPWICK_RUN(const uint8_t* input, uint8_t* output);
