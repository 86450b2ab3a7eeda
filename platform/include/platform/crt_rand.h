// The C run-time's rand()/srand() sequence of the original programs, per thread.
#pragma once
#include <cstdint>

namespace plat {

void CrtSrand(uint32_t seed);
// 0..32767, the same sequence as the Windows C run-time for the same seed
// (seed 1 when CrtSrand was never called on this thread).
int CrtRand();

}  // namespace plat
