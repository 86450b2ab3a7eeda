/*
 * Keeps the process's one lock, preset lists and block store as function-local statics, and passes
 * the report callback, the block reader and preset loading and saving on to them.
 */
#include "hostcore/host_state.h"

namespace hostcore {

std::recursive_mutex& HostStateLock() {
  static std::recursive_mutex lock;
  return lock;
}

ComPresetLists& HostComPresets() {
  static ComPresetLists lists;
  return lists;
}

DeviceBlockStore& HostDeviceBlocks() {
  // Calling both accessors here completes the lock and the lists first, so they are destroyed
  // after the store that was given them.
  static DeviceBlockStore store(HostStateLock(), &HostComPresets());
  return store;
}

bool LoadComPresets() {
  // The file is read holding its own lock, not the host lock.
  std::lock_guard<std::mutex> reading(ConfigFileLock());
  // Loading into a copy leaves the host's presets untouched on failure.
  ComPresetLists lists;
  {
    std::lock_guard<std::recursive_mutex> hold(HostStateLock());
    lists = HostComPresets();
  }
  if (!LoadComPresets(lists, kConfigFileName, stdout)) return false;
  std::lock_guard<std::recursive_mutex> hold(HostStateLock());
  HostComPresets() = lists;
  return true;
}

bool SaveComPresets() {
  return SaveComPresets(HostComPresets(), HostStateLock(), ConfigFileLock(), kConfigFileName);
}

void OnDeviceReport(uint32_t messageId, const uint8_t* payload, uint32_t length, void*) {
  HostDeviceBlocks().OnDeviceReport(messageId, payload, length);
}

int GetDeviceBlock(uint32_t deviceCode, uint32_t size, void* destination, uint8_t* online) {
  return HostDeviceBlocks().GetDeviceBlock(deviceCode, size, destination, online);
}

}  // namespace hostcore
