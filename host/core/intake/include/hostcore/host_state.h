// Host-wide state shared by the host's threads and callbacks. Everything
// here is guarded by HostStateLock().
#pragma once

#include <cstdint>
#include <mutex>

#include "hostcore/can_reports.h"
#include "hostcore/device_intake.h"
#include "hostcore/host_config.h"

namespace hostcore {

// The one process-wide lock of the host (re-entrant).
std::recursive_mutex& HostStateLock();

// The two COM preset lists.
ComPresetLists& HostComPresets();

// The host's device blocks (over HostStateLock and HostComPresets).
DeviceBlockStore& HostDeviceBlocks();

// Fills the host's COM preset lists from "cfg.ini" in the working folder.
bool LoadComPresets();
// Writes the host's COM preset lists into "cfg.ini" under the file's order
// lock (ConfigFileLock), the lists copied under HostStateLock. Waits for
// the disk: never called with HostStateLock held.
bool SaveComPresets();

// The report callback handed to the CAN driver: the host's device blocks
// take the message under HostStateLock. Length-checked; the user value is
// not used.
void OnDeviceReport(uint32_t messageId, const uint8_t* payload, uint32_t length, void* userValue);

// The accessor of the host's device blocks.
int GetDeviceBlock(uint32_t deviceCode, uint32_t size, void* destination, uint8_t* online);

}  // namespace hostcore
