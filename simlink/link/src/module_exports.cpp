// The exports that reach the in-simulator module: reading its record and
// queuing writes of its A2A variables and GPS properties on the channel.
#include <cstring>
#include <vector>

#include "link_state.h"
#include "module_link.h"
#include "platform/bytes.h"
#include "platform/export.h"
#include "records.h"
#include "vantor/vantor.h"

namespace vantor {
namespace {

constexpr uint32_t kPacketSetA2AVariable = 0x10000001;
constexpr uint32_t kPacketSetGpsNumber = 0x10000002;
constexpr uint32_t kPacketSetGpsString = 0x10000003;
constexpr uint32_t kA2AVariableCount = 169;
constexpr uint32_t kGpsPropertyCount = 384;

int Queue(const std::vector<uint8_t>& packet) {
  LinkState& s = State();
  std::lock_guard<std::mutex> lock(s.stateLock);
  if (!s.connected) return kNotConnected;
  return ChannelPut(packet.data(), packet.size()) ? kOk : kNotConnected;
}

std::vector<uint8_t> NumberPacket(uint32_t id, uint32_t index, double value) {
  std::vector<uint8_t> p(20);
  plat::StoreLE<uint32_t>(p.data(), id);
  plat::StoreLE<uint32_t>(p.data() + 4, 12);
  plat::StoreLE<uint32_t>(p.data() + 8, index);
  plat::StoreLE<double>(p.data() + 12, value);
  return p;
}

}  // namespace
}  // namespace vantor

using namespace vantor;

FTD_API int TVLVANTOR_ReadA2AAndGPSData(uint32_t offset, uint32_t length, void* dest) {
  if (!dest) return kInvalidArgument;
  // The caller's length is checked before anything is written into its buffer.
  const bool inRange = uint64_t{offset} + length <= kA2AAndGPSDataSize;
  if (inRange) std::memset(dest, 0, length);
  LinkState& s = State();
  uint8_t module[kA2AAndGPSDataSize];
  std::lock_guard<std::mutex> lock(s.stateLock);
  if (!s.connected) return kNotConnected;
  if (!inRange) return kInvalidArgument;
  if (length && SnapshotModuleRecord(module) && ModuleRecordValid(module)) std::memcpy(dest, module + offset, length);
  return kOk;
}

FTD_API int TVLVANTOR_SetA2AData(uint32_t index, double value) {
  if (index >= kA2AVariableCount) return kInvalidArgument;
  if (!IsConnected()) return kNotConnected;
  return Queue(NumberPacket(kPacketSetA2AVariable, index, value));
}

FTD_API int TVLVANTOR_SetGPSDataF(uint32_t index, double value) {
  if (index >= kGpsPropertyCount) return kInvalidArgument;
  if (!IsConnected()) return kNotConnected;
  return Queue(NumberPacket(kPacketSetGpsNumber, index, value));
}

FTD_API int TVLVANTOR_SetGPSDataS(uint32_t index, const char* text) {
  if (index >= kGpsPropertyCount || !text) return kInvalidArgument;
  if (!IsConnected()) return kNotConnected;
  size_t n = std::strlen(text);
  // A payload above 260 bytes would end the module's reader: refused here.
  if (n > 255) return kInvalidArgument;
  std::vector<uint8_t> p(n + 13);
  plat::StoreLE<uint32_t>(p.data(), kPacketSetGpsString);
  plat::StoreLE<uint32_t>(p.data() + 4, static_cast<uint32_t>(n + 5));
  plat::StoreLE<uint32_t>(p.data() + 8, index);
  std::memcpy(p.data() + 12, text, n + 1);
  return Queue(p);
}
