// The electrical model exchange of the C172R cockpit reading thread: the
// model's 176-byte input record from the panels and the simulator, the model
// call and the 37 power flags it publishes (`PowerStateBits`).
#pragma once

#include <cstdint>
#include <mutex>

#include "hostcore/c172_pass.h"

namespace hostcore::c172 {

inline constexpr std::size_t kPowerStateBytes = 5;

// Fills the 176-byte input record (zeroed first) from the pass's copies and
// `faultWord`. Field 75 is 1 without breaker panel or when `useElecModel` is
// false; the fault fields are not cleared here (the model does that).
void BuildElecInput(const C172Pass& p, uint16_t faultWord, bool useElecModel, uint8_t* input);

// Sets bits 0-36 of the five power bytes from the model's output record;
// bits 37-39 are left as they are.
void WritePowerStateBits(const uint8_t* output, uint8_t* powerStateBits);

// The step: builds the input into the pass's current input record, clears the
// model's faults when `useElecModel` is false, calls the model under `lock`
// into the pass's current output record, then writes `powerStateBits` (five
// bytes, shared) under `lock`.
void ElecModelStep(C172Pass& p, uint16_t faultWord, bool useElecModel, C172Model& model,
                   std::recursive_mutex& lock, uint8_t* powerStateBits);

}  // namespace hostcore::c172
