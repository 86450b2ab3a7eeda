/*
 * Turns raw record and device block pointers into the pass view that the step functions read.
 * SetRecords must run before SetDevice, because it works out forceAll, which SetDevice hands to
 * MakeDev for each block. The axis helpers then read calibrated controls through that view, and
 * OutName gives an output its text.
 */
#include "hostcore/c172_pass.h"

namespace hostcore::c172 {

Dev MakeDev(const uint8_t* cur, const uint8_t* prev, std::size_t size, bool forceAll) {
  Dev d;
  d.cur = cur;
  d.prev = prev;
  d.size = size;
  d.ready = BlockReady(cur, size);
  d.present = BlockPresent(cur, size);
  // True for one pass only: ready now, not ready in the previous copy.
  d.becameReady = d.ready && !BlockReady(prev, size);
  d.force = d.ready && (forceAll || d.becameReady);
  return d;
}

void SetRecords(C172Pass& p, uint8_t* simCur, const uint8_t* simPrev, const uint8_t* g1000Cur,
                const uint8_t* g1000Prev, const uint8_t* a2aCur, const uint8_t* a2aPrev,
                uint8_t* elecInCur, const uint8_t* elecInPrev, uint8_t* elecOutCur,
                const uint8_t* elecOutPrev, bool firstPass) {
  p.simCur = simCur;
  p.elecInCur = elecInCur;
  p.elecOutCur = elecOutCur;
  p.sim = {simCur, simPrev, kSimDataBytes};
  p.g1000 = {g1000Cur, g1000Prev, kG1000DataBytes};
  p.a2a = {a2aCur, a2aPrev, kA2ABytes};
  p.elecIn = {elecInCur, elecInPrev, kElecInputBytes};
  p.elecOut = {elecOutCur, elecOutPrev, kElecOutputBytes};
  p.firstPass = firstPass;
  p.running = p.sim.Bit(52, 2);
  // Resend everything on the first pass and on the pass where the simulation starts running.
  p.forceAll = firstPass || (p.running && !p.sim.PBit(52, 2));
}

void SetDevice(C172Pass& p, uint32_t code, const uint8_t* cur, const uint8_t* prev, std::size_t size) {
  // The lower bound is tested first because the unsigned subtraction would wrap for a smaller
  // code. Codes outside the slots are ignored.
  if (code < kFirstCode || code - kFirstCode >= kDevSlots) return;
  p.SetDev(code) = MakeDev(cur, prev, size, p.forceAll);
}

double CentredAxis(const Record& b, std::size_t base) {
  // A marker other than 4 means no usable calibration, so the axis reads as centred.
  if (b.B(base + 2) != 4) return 0.0;
  return CentredAxisValue(b.W(base), b.W(base + 4), b.W(base + 6), b.W(base + 8), b.W(base + 10));
}

double TravelAxis(const Record& b, std::size_t base) {
  if (b.B(base + 2) != 2) return 0.0;
  return TravelAxisValue(b.W(base), b.W(base + 4), b.W(base + 6));
}

int DetentLever(const Record& b, std::size_t base) {
  if (b.B(base + 2) != 4) return 0;
  return DetentLeverValue(b.W(base), b.W(base + 4), b.W(base + 6), b.W(base + 8), b.W(base + 10));
}

const char* OutName(Out out) {
  switch (out) {
#define HOSTCORE_C172_NAME(name) \
  case Out::name:                \
    return #name;
    HOSTCORE_C172_OUTPUTS(HOSTCORE_C172_NAME)
#undef HOSTCORE_C172_NAME
  }
  return "?";
}

}  // namespace hostcore::c172
