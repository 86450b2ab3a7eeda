/*
 * Connects the C172 code to the host's shared device blocks, using the host state lock for the
 * lamp word and for the simulator reader's sources.
 */
#include <mutex>

#include "hostcore/c172_bind.h"
#include "hostcore/host_state.h"
#include "hostcore/sim_reader.h"
#include "platform/clock.h"

namespace hostcore::c172 {

void HostLampWordStore::Update(const std::function<void(uint16_t& word)>& change) {
  std::lock_guard<std::recursive_mutex> g(HostStateLock());
  uint8_t* block = HostDeviceBlocks().BlockBytes(0x2021);
  // Without a block the callback never runs, so state it would have advanced stays put too.
  // Otherwise it runs with the lock held.
  if (block == nullptr) return;
  uint16_t word = static_cast<uint16_t>(block[52] | (block[53] << 8));
  change(word);
  block[52] = static_cast<uint8_t>(word & 0xFF);
  block[53] = static_cast<uint8_t>(word >> 8);
}

SimReaderSources HostSimReaderSources() {
  SimReaderSources s;
  s.lock = &HostStateLock();
  s.getDeviceBlock = [](uint32_t code, uint32_t size, void* dest, uint8_t* online) {
    return GetDeviceBlock(code, size, dest, online);
  };
  s.sleep = [](uint32_t ms) { plat::SleepTicks(ms); };
  return s;
}

}  // namespace hostcore::c172
