// Internals of the server library that the tests look at.
#pragma once
#include <cstdint>

namespace kovra {

// Worker threads for a machine with this many processors: 2 x processors + 2,
// but 19 when that would be 20 or more.
inline uint32_t ServerWorkerCount(uint32_t processors) {
  if (processors == 0) processors = 1;
  uint32_t n = 2 * processors + 2;
  return n >= 20 ? 19 : n;
}

// Bytes a client may have waiting to be sent before it is dropped.
inline constexpr uint32_t kServerSendQueueLimit = 8192000;
// Receive buffer and packet buffer of each client.
inline constexpr uint32_t kServerChunk = 8192;

}  // namespace kovra
