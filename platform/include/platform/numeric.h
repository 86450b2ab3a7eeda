// Conversions that behave like the x86 instructions the programs relied on.
#pragma once
#include <cmath>
#include <cstdint>

namespace plat {

// Truncating conversion as cvttsd2si does it: NaN and values outside the
// int32 range give 0x80000000. Never undefined behaviour.
inline int32_t TruncToInt32(double v) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(v);
}

inline int64_t TruncToInt64(double v) {
  if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0)) return INT64_MIN;
  return static_cast<int64_t>(v);
}

// Conversion to an unsigned 32-bit integer as the 32-bit compilers emitted it
// (through a 64-bit signed conversion, then truncated to 32 bits).
inline uint32_t TruncToUInt32(double v) { return static_cast<uint32_t>(static_cast<uint64_t>(TruncToInt64(v))); }

// Narrowing to a smaller integer after the 32-bit truncation, as a C cast does.
inline int16_t TruncToInt16(double v) { return static_cast<int16_t>(TruncToInt32(v)); }
inline uint16_t TruncToUInt16(double v) { return static_cast<uint16_t>(TruncToInt32(v)); }
inline uint8_t TruncToUInt8(double v) { return static_cast<uint8_t>(TruncToInt32(v)); }

}  // namespace plat
