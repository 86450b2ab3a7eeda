// Stopping a thread that connects with KOVRA_CLIENT_Connect. A connect waits
// up to 5000 ms for a host that does not answer; KOVRA_CLIENT_Disconnect from
// another thread cuts it short. The thread may have passed its own stop
// check and not yet begun its connect when the stop comes, so the stop cuts
// again and again until the thread has ended.
#pragma once
#include <cstdint>

#include "netmodule/kovra_client.h"
#include "platform/event.h"

namespace kovra {

inline constexpr uint32_t kConnectCutRepeatMs = 10;

// Waits for `ended` (set by the thread as its last step), cutting the
// client's pending connect every kConnectCutRepeatMs meanwhile. A client
// still connected then is disconnected too: the caller is stopping.
inline void CutConnectsUntilEnded(KovraClientHandle client, plat::Event& ended) {
  while (!ended.Wait(kConnectCutRepeatMs)) {
    if (client != nullptr) KOVRA_CLIENT_Disconnect(client);
  }
}

}  // namespace kovra
