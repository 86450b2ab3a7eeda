// Variable tables of the in-simulator module: the A2A aircraft variables
// (index = the number the link sends), the GPS properties of "fs9gps"
// (index = the number the link sends), and the GPS values copied into the
// record every frame.
#pragma once
#include <cstdint>

namespace vantorin {

// How a value is stored in the record.
enum class A2AType : uint8_t {
  kF64,  // the double as read
  kI32,  // truncated toward zero
  kU8,   // 0/1
};

enum class A2AKind : uint8_t {
  kNamed,   // named (local) variable of the aircraft
  kSimVar,  // aircraft (simulation) variable with its index
};

struct A2AEntry {
  uint16_t offset;  // in the record
  A2AType type;
  A2AKind kind;
  int32_t varIndex;  // simulation variables only
  const char* name;
  const char* unit;
};

struct GpsRecordEntry {
  uint16_t offset;  // in the record
  A2AType type;
  uint16_t property;  // index into the GPS property table
};

inline constexpr uint32_t kA2ACount = 169;
inline constexpr uint32_t kGpsCount = 384;
inline constexpr uint32_t kGpsRecordCount = 69;

extern const A2AEntry kA2AVariableTable[kA2ACount];
extern const char* const kGpsPropertyNames[kGpsCount];
extern const GpsRecordEntry kGpsRecordTable[kGpsRecordCount];

// Entries the module never writes.
inline bool A2AWritable(uint32_t index) { return index != 2 && index != 3 && index != 22 && index != 61; }

}  // namespace vantorin
