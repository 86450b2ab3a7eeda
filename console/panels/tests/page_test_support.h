// What the panel page tests share: writing a block's little-endian words.
#pragma once
#include <cstdint>

namespace panels::testing {

inline void Put16(uint8_t* block, int offset, uint16_t v) {
  block[offset] = static_cast<uint8_t>(v & 0xFF);
  block[offset + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace panels::testing
