// A2AAndGPSData: the 1656-byte record of A2A aircraft and GPS variables that
// the in-simulator module writes every visual frame into the mapping
// "{91967415-...}" (under the mutex "{ee63b601-...}") and the link copies.
//
//    0 u32 magic 1 (0x01000101)      4 u32 magic 2 (0x47456415)
//    8 u32 elapsed ms since the module's first collection
//   12 u8  A2A flag (aircraft path contains "A2A")
//   13 char[256] aircraft title      269 char[256] aircraft path
//  525 3 reserved bytes (0)          528 A2A block (692 bytes, 169 values)
// 1220 8 reserved bytes (0)         1228 GPS block (428 bytes, 69 values)
// Values are little-endian at their own offsets (see the module's tables).
#pragma once
#include <cstddef>
#include <cstdint>

namespace vantor {

inline constexpr uint32_t kA2AGpsMagic1 = 0x01000101;
inline constexpr uint32_t kA2AGpsMagic2 = 0x47456415;
inline constexpr uint32_t kA2AAndGPSDataSize = 1656;
inline constexpr uint32_t kA2ABlockOffset = 528;
inline constexpr uint32_t kA2ABlockSize = 692;
inline constexpr uint32_t kGpsBlockOffset = 1228;
inline constexpr uint32_t kGpsBlockSize = 428;
inline constexpr uint32_t kRecordTextSize = 256;  // 255 characters and the NUL

#pragma pack(push, 1)
struct A2AAndGPSData {
  uint32_t magic1;
  uint32_t magic2;
  uint32_t elapsed;
  uint8_t a2aFlag;
  char aircraftTitle[kRecordTextSize];
  char aircraftPath[kRecordTextSize];
  uint8_t reserved1[3];
  uint8_t a2a[kA2ABlockSize];
  uint8_t reserved2[8];
  uint8_t gps[kGpsBlockSize];
};
#pragma pack(pop)
static_assert(sizeof(A2AAndGPSData) == kA2AAndGPSDataSize);
static_assert(offsetof(A2AAndGPSData, elapsed) == 8);
static_assert(offsetof(A2AAndGPSData, a2aFlag) == 12);
static_assert(offsetof(A2AAndGPSData, aircraftTitle) == 13);
static_assert(offsetof(A2AAndGPSData, aircraftPath) == 269);
static_assert(offsetof(A2AAndGPSData, reserved1) == 525);
static_assert(offsetof(A2AAndGPSData, a2a) == kA2ABlockOffset);
static_assert(offsetof(A2AAndGPSData, reserved2) == 1220);
static_assert(offsetof(A2AAndGPSData, gps) == kGpsBlockOffset);

}  // namespace vantor
