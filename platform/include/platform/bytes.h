// Little- and big-endian field access on byte buffers.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace plat {

// Moves values in and out of raw buffers by memcpy or single bytes, so a field may sit at an
// unaligned address. The LE templates take their width from T and reverse bytes only on a
// big-endian host; the BE functions use shifts, which need no host check. No length is passed, so
// the caller must guarantee enough bytes at p.
template <typename T>
inline T LoadLE(const void* p) {
  static_assert(std::is_trivially_copyable_v<T>);
  T v;
  std::memcpy(&v, p, sizeof(T));
  if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1) {
    unsigned char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    // Stops at half the size, because going on would swap each pair back.
    for (size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(b[i], b[sizeof(T) - 1 - i]);
    std::memcpy(&v, b, sizeof(T));
  }
  return v;
}

// T is normally deduced from v, so the argument's type decides how many bytes are overwritten;
// cast v to the field's exact width.
template <typename T>
inline void StoreLE(void* p, T v) {
  static_assert(std::is_trivially_copyable_v<T>);
  unsigned char b[sizeof(T)];
  std::memcpy(b, &v, sizeof(T));
  if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1) {
    for (size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(b[i], b[sizeof(T) - 1 - i]);
  }
  std::memcpy(p, b, sizeof(T));
}

inline uint16_t LoadBE16(const void* p) {
  const auto* b = static_cast<const unsigned char*>(p);
  return static_cast<uint16_t>((b[0] << 8) | b[1]);
}
inline uint32_t LoadBE32(const void* p) {
  const auto* b = static_cast<const unsigned char*>(p);
  // Each byte is widened before its shift; as a promoted int, a first byte of 0x80 or more would
  // be shifted into the sign bit.
  return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]};
}
inline void StoreBE16(void* p, uint16_t v) {
  auto* b = static_cast<unsigned char*>(p);
  b[0] = static_cast<unsigned char>(v >> 8);
  b[1] = static_cast<unsigned char>(v);
}
inline void StoreBE32(void* p, uint32_t v) {
  auto* b = static_cast<unsigned char*>(p);
  // The casts keep the low 8 bits, so 0x12345678 is stored as 12 34 56 78.
  b[0] = static_cast<unsigned char>(v >> 24);
  b[1] = static_cast<unsigned char>(v >> 16);
  b[2] = static_cast<unsigned char>(v >> 8);
  b[3] = static_cast<unsigned char>(v);
}

}  // namespace plat
