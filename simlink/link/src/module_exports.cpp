// The exports that reach the in-simulator module: reading its record and
// queuing writes of its A2A variables and GPS properties on the channel.
#include <cstring>
#include <mutex>

#include "channel_client.h"
#include "link_state.h"
#include "module_link.h"
#include "platform/export.h"
#include "vantor/vantor.h"

using namespace vantor;

FTD_API int TVLVANTOR_ReadA2AAndGPSData(uint32_t offset, uint32_t length, void* dest) {
  if (!dest) return kInvalidArgument;
  // The caller's length is checked before anything is written into its buffer.
  const bool inRange = uint64_t{offset} + length <= kA2AAndGPSDataSize;
  if (inRange) std::memset(dest, 0, length);
  LinkState& s = State();
  std::lock_guard<std::mutex> lock(s.stateLock);
  if (!s.connected) return kNotConnected;
  if (!inRange) return kInvalidArgument;
  return ClientReadModuleRecord(offset, length, dest, kModuleMutexWaitMs);
}

FTD_API int TVLVANTOR_SetA2AData(uint32_t index, double value) {
  if (int rc = ClientCheckA2AIndex(index)) return rc;
  LinkState& s = State();
  std::lock_guard<std::mutex> lock(s.stateLock);
  if (!s.connected) return kNotConnected;
  return ClientSetA2AData(index, value);
}

FTD_API int TVLVANTOR_SetGPSDataF(uint32_t index, double value) {
  if (int rc = ClientCheckGpsIndex(index)) return rc;
  LinkState& s = State();
  std::lock_guard<std::mutex> lock(s.stateLock);
  if (!s.connected) return kNotConnected;
  return ClientSetGPSDataF(index, value);
}

// A text of more than 255 characters would not fit a packet the module takes:
// refused with 87.
FTD_API int TVLVANTOR_SetGPSDataS(uint32_t index, const char* text) {
  if (int rc = ClientCheckGpsText(index, text)) return rc;
  LinkState& s = State();
  std::lock_guard<std::mutex> lock(s.stateLock);
  if (!s.connected) return kNotConnected;
  return ClientSetGPSDataS(index, text);
}
