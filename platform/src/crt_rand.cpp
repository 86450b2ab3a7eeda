/*
 * Steps a linear congruential generator kept per thread and returns 15 bits of its state.
 */
#include "platform/crt_rand.h"

namespace plat {

namespace {
thread_local uint32_t holdrand = 1;
}

void CrtSrand(uint32_t seed) { holdrand = seed; }

int CrtRand() {
  holdrand = holdrand * 214013u + 2531011u;
  return static_cast<int>((holdrand >> 16) & 0x7FFFu);
}

}  // namespace plat
