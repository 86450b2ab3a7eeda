/*
 * Passes simulator record reads straight through to the matching TVLVANTOR calls and returns their
 * results unchanged, behind one reader object that callers share and that is built on first use.
 */
#include "hostnet/sim_records.h"

#include "vantor/vantor.h"

namespace hostnet {
namespace {

// A size that differs from the host's own constant stops the build.
static_assert(sizeof(vantor::SimData) == kSimDataBytes);
static_assert(sizeof(vantor::G1000Data) == kG1000DataBytes);
static_assert(vantor::kA2AAndGPSDataSize == kA2AAndGPSDataBytes);

class VantorReader final : public SimRecordReader {
 public:
  int ReadData(uint32_t offset, uint32_t length, void* dest) override {
    return TVLVANTOR_ReadData(offset, length, dest);
  }
  int ReadG1000Data(uint32_t offset, uint32_t length, void* dest) override {
    return TVLVANTOR_ReadG1000Data(offset, length, dest);
  }
  int ReadA2AAndGPSData(uint32_t offset, uint32_t length, void* dest) override {
    return TVLVANTOR_ReadA2AAndGPSData(offset, length, dest);
  }
};

}  // namespace

SimRecordReader& VantorRecordReader() {
  static VantorReader reader;
  return reader;
}

}  // namespace hostnet
