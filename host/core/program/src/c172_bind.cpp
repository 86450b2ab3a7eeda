/*
 * Forwards output, link and model calls one-to-one to the matching library exports and discards
 * any result, so callers get no status back.
 */
#include "hostcore/c172_bind.h"

#include "models/ampford.h"
#include "qncanhid/qncanhid.h"
#include "vantor/vantor.h"

namespace hostcore::c172 {

void QncanC172Driver::Set(Out out, int32_t value) {
  switch (out) {
// Each listed name must be both an Out enumerator and a global function; an unlisted value sends
// nothing.
#define HOSTCORE_C172_CALL(name) \
  case Out::name:                \
    (void)::name(value);         \
    return;
    HOSTCORE_C172_OUTPUTS(HOSTCORE_C172_CALL)
#undef HOSTCORE_C172_CALL
  }
}

void VantorC172Link::SetData(uint32_t id, double value) { (void)TVLVANTOR_SetData(id, value); }
void VantorC172Link::SetA2AData(uint32_t index, double value) { (void)TVLVANTOR_SetA2AData(index, value); }

void AmpfordC172Model::ClearAllFault(uint8_t* input) { (void)AMPFORD_ClearAllFault(input); }
void AmpfordC172Model::Calculate(const uint8_t* input, uint8_t* output) { (void)AMPFORD_Calculate(input, output); }

}  // namespace hostcore::c172
