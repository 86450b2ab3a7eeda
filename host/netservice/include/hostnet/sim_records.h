// What the report publisher reads of the simulator link: the three records
// it copies whole once per pass. The host program binds it to the link
// library (VantorRecordReader); tests use a double.
#pragma once

#include <cstdint>

namespace hostnet {

inline constexpr uint32_t kSimDataBytes = 216;
inline constexpr uint32_t kG1000DataBytes = 1464;
inline constexpr uint32_t kA2AAndGPSDataBytes = 1656;

class SimRecordReader {
 public:
  virtual ~SimRecordReader() = default;
  // Each fills `length` bytes at `dest` with the record from `offset` on
  // (zeros, or what the link holds, when it is not connected); 0 or the
  // link's error, which the publisher does not look at.
  virtual int ReadData(uint32_t offset, uint32_t length, void* dest) = 0;
  virtual int ReadG1000Data(uint32_t offset, uint32_t length, void* dest) = 0;
  virtual int ReadA2AAndGPSData(uint32_t offset, uint32_t length, void* dest) = 0;
};

// The reader over the link library's exports (TVLVANTOR_ReadData,
// TVLVANTOR_ReadG1000Data, TVLVANTOR_ReadA2AAndGPSData).
SimRecordReader& VantorRecordReader();

}  // namespace hostnet
