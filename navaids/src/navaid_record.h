// Layout of the navaid file "Navaids.data" (little-endian):
//   0  6  magic "Navaid" (no terminator)
//   6  4  not read
//  10  4  u32 count of records
//  14     count records of 72 bytes
#pragma once
#include <cstddef>
#include <cstdint>

namespace navrell {

inline constexpr char kNavaidMagic[6] = {'N', 'a', 'v', 'a', 'i', 'd'};
inline constexpr size_t kMagicSize = 6;
inline constexpr size_t kCountOffset = 10;
inline constexpr size_t kHeaderSize = 14;
inline constexpr size_t kRecordSize = 72;

// Offsets inside one record.
inline constexpr size_t kRecName = 4;         // 40 bytes, NUL-terminated
inline constexpr size_t kRecNameSize = 40;
inline constexpr size_t kRecIdent = 44;       // 8 bytes, NUL-terminated
inline constexpr size_t kRecIdentSize = 8;
inline constexpr size_t kRecLatitude = 52;    // f32 degrees, north positive
inline constexpr size_t kRecLongitude = 56;   // f32 degrees, east positive
inline constexpr size_t kRecFrequency = 60;   // i32, 10 kHz units
inline constexpr size_t kRecIndex = 64;       // u32, 0 .. count-1, once each
inline constexpr size_t kRecType = 68;        // one ASCII character

// Types that the VOR search passes over; every other type is a VOR.
inline bool IsVorType(char type) { return type != '3' && type != '5' && type != '7'; }

}  // namespace navrell
