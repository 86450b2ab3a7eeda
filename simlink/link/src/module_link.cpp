#include "module_link.h"

#include <cstring>
#include <mutex>

#include "platform/named_sync.h"
#include "platform/shared_memory.h"
#include "vantor/vantor.h"

namespace vantor {
namespace {

constexpr const char* kModuleDataMapping = "{91967415-d409-44d6-8f42-44cde944a50b}";
constexpr const char* kModuleDataMutex = "{ee63b601-6fce-4634-871a-b508a3b95b77}";
constexpr size_t kModuleDataMappingSize = 32000;

struct ModuleRecord {
  std::mutex mu;  // one user of the named objects at a time in this process
  plat::SharedMemory mapping;
  plat::NamedMutex mutex;
};

ModuleRecord& Module() {
  static ModuleRecord& m = *new ModuleRecord;  // lives until unload; threads may still read it at exit
  return m;
}

}  // namespace

void OpenModuleRecord() {
  ModuleRecord& m = Module();
  std::lock_guard<std::mutex> lock(m.mu);
  if (!m.mutex.IsOpen()) m.mutex.Create(kModuleDataMutex, false);
  if (!m.mapping.IsOpen() && !m.mapping.Create(kModuleDataMapping, kModuleDataMappingSize))
    m.mapping.Close();
}

bool SnapshotModuleRecord(uint8_t* out) {
  ModuleRecord& m = Module();
  std::lock_guard<std::mutex> lock(m.mu);
  if (!m.mapping.IsOpen() || m.mapping.Size() < kA2AAndGPSDataSize) return false;
  bool held = false;
  if (m.mutex.IsOpen()) {
    plat::WaitResult r = m.mutex.Wait(kModuleMutexWaitMs);
    if (r != plat::WaitResult::Signaled && r != plat::WaitResult::Abandoned) return false;
    held = true;
  }
  std::memcpy(out, m.mapping.Data(), kA2AAndGPSDataSize);
  if (held) m.mutex.Release();
  return true;
}

void ChannelStart() {}
void ChannelOnRegistered() {}
void ChannelStop() {}
bool ChannelPut(const uint8_t*, size_t) { return false; }

}  // namespace vantor
