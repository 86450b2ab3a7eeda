// The C172R steps' interfaces bound to the host: the CAN driver's exports,
// the link library's writes, the C172R electrical model library and the
// warning panel's lamp word in the host's device blocks.
#pragma once

#include "hostcore/c172_lamps.h"
#include "hostcore/c172_pass.h"

namespace hostcore::c172 {

// QNCANHID's device commands (library hostcore_c172_bind).
class QncanC172Driver final : public C172Driver {
 public:
  void Set(Out out, int32_t value) override;
};

// TVLVANTOR_SetData and TVLVANTOR_SetA2AData (library hostcore_c172_bind).
class VantorC172Link final : public C172Link {
 public:
  void SetData(uint32_t id, double value) override;
  void SetA2AData(uint32_t index, double value) override;
};

// AMPFORD_ClearAllFault and AMPFORD_Calculate (library hostcore_c172_bind).
class AmpfordC172Model final : public C172Model {
 public:
  void ClearAllFault(uint8_t* input) override;
  void Calculate(const uint8_t* input, uint8_t* output) override;
};

// The lamp word at bytes 52-53 of the host's warning panel block, changed
// under HostStateLock (library hostcore_c172).
class HostLampWordStore final : public LampWordStore {
 public:
  void Update(const std::function<void(uint16_t& word)>& change) override;
};

}  // namespace hostcore::c172
