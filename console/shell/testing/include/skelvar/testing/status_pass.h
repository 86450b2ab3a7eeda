// The console's status pass as the end-to-end tests make it against a real
// host: the device blocks read into the console's record, then the test's
// refresh, repeated until what the test waits for shows.
#pragma once
#include <cstdint>
#include <functional>

#include "skelvar/status.h"
#include "testsupport/wait.h"

namespace skelvar {
class HostClient;
}  // namespace skelvar

namespace skelvar::testing {

// Every device block from the host into `record`.
inline void ReadDeviceBlocks(HostClient& client, HostStatusRecord& record) {
  for (const DeviceBlockInfo& b : kDeviceBlocks)
    client.GetHardwareData(b.type, record.Block(b.type), static_cast<unsigned>(b.size));
}

// Runs `pass` every 20 ms until `done` holds after it; false after
// `timeoutMs` milliseconds.
inline bool PassUntil(const std::function<void()>& pass, const std::function<bool()>& done, uint32_t timeoutMs) {
  return ftdtest::WaitFor([&] {
    pass();
    return done();
  }, timeoutMs, 20);
}

}  // namespace skelvar::testing
