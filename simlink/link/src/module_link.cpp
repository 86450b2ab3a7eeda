/*
 * Runs the two background threads behind the command channel: one puts periodic keep-alives, the
 * other does the handshake and opens the channel after a registration. Both check stopRequested
 * under stateLock, while the thread objects have their own mutex, mu. ChannelStop only joins, so
 * the stop must already be requested when it is called. If a thread cannot be started, the whole
 * link is asked to stop.
 */
#include "module_link.h"

#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>

#include "channel_client.h"
#include "common/process_functions.h"
#include "link_state.h"
#include "records.h"

namespace vantor {
namespace {

constexpr uint32_t kKeepAliveMs = 10000;

struct ChannelThreads {
  std::mutex mu;  // the thread objects
  std::thread keepAlive;
  std::thread moduleConnect;
  bool moduleConnectRunning = false;  // under mu; cleared by the thread as it ends
};

// Allocated once and left undeleted, so no destructor meets a still joinable std::thread at
// process exit, which would call std::terminate.
ChannelThreads& Threads() {
  static ChannelThreads& t = *new ChannelThreads;
  return t;
}

bool StopRequested(LinkState& s) {
  std::lock_guard<std::mutex> lock(s.stateLock);
  return s.stopRequested;
}

void KeepAliveThread() {
  LinkState& s = State();
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(s.stateLock);
      if (s.stopRequested) return;
      ClientPutKeepAlive();  // no channel or no room: nothing
    }
    // Waits outside stateLock; a set stopEvent ends the wait early, and the next pass sees
    // stopRequested and returns.
    s.stopEvent.Wait(kKeepAliveMs);
  }
}

void VantorInConnectThread() {
  LinkState& s = State();
  if (ClientHandshake([&s] { return StopRequested(s); })) {
    std::lock_guard<std::mutex> lock(s.stateLock);
    ClientOpenChannel();  // a failure leaves the link without a channel
  }
  ChannelThreads& t = Threads();
  std::lock_guard<std::mutex> lock(t.mu);
  t.moduleConnectRunning = false;
}

}  // namespace

void OpenModuleRecord() { ClientOpenModuleRecord(); }

void CloseModuleRecord() { ClientCloseModuleRecord(); }

bool SnapshotModuleRecord(uint8_t* out) {
  return ClientReadModuleRecord(0, kA2AAndGPSDataSize, out, kModuleMutexWaitMs) == kOk && ModuleRecordValid(out);
}

int ChannelStart() {
  ChannelThreads& t = Threads();
  std::lock_guard<std::mutex> lock(t.mu);
  // Assigning to a joinable std::thread would terminate the process. Joining under mu cannot
  // deadlock, as KeepAliveThread does not take it.
  if (t.keepAlive.joinable()) t.keepAlive.join();  // of an earlier run; it has seen the stop
  try {
    t.keepAlive = std::thread(KeepAliveThread);
  } catch (const std::system_error& e) {
    LinkState& s = State();
    {
      std::lock_guard<std::mutex> state(s.stateLock);
      s.stopRequested = true;
    }
    s.stopEvent.Set();
    return procfuncs::Win32ErrorFromErrno(e.code().value());
  }
  return kOk;
}

void ChannelOnRegistered() {
  std::printf("VantorInConnectThread Start!\n");
  std::fflush(stdout);
  ChannelThreads& t = Threads();
  std::lock_guard<std::mutex> lock(t.mu);
  if (t.moduleConnectRunning) return;
  if (t.moduleConnect.joinable()) t.moduleConnect.join();  // ended by itself
  try {
    t.moduleConnect = std::thread(VantorInConnectThread);
    // mu is held from before the start until here, so even a thread that ends at once cannot clear
    // the flag before it is set.
    t.moduleConnectRunning = true;
  } catch (const std::system_error&) {
    LinkState& s = State();
    {
      std::lock_guard<std::mutex> state(s.stateLock);
      // The three connection marks change under one hold of stateLock, so no reader under that
      // lock sees a half-made disconnect.
      s.simData.simStatusBits &= static_cast<uint8_t>(~kStatusConnected);
      s.connected = false;
      s.g1000Data.linkConnected = 0;
      s.stopRequested = true;
    }
    s.stopEvent.Set();
  }
}

void ChannelStop() {
  ChannelThreads& t = Threads();
  std::thread keepAlive, moduleConnect;
  {
    // Joined without the lock: the connect thread takes it as it ends.
    std::lock_guard<std::mutex> lock(t.mu);
    keepAlive = std::move(t.keepAlive);
    moduleConnect = std::move(t.moduleConnect);
  }
  if (keepAlive.joinable()) keepAlive.join();
  if (moduleConnect.joinable()) moduleConnect.join();
}

}  // namespace vantor
