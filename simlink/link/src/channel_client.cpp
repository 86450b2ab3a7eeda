#include "channel_client.h"

#include <unistd.h>

#include "vantor/link_client.h"

namespace vantor {
namespace {

LinkChannelClient& Client() {
  // Never destroyed: threads of the link may still use it at process end.
  static LinkChannelClient& c = *new LinkChannelClient(static_cast<uint32_t>(getpid()));
  return c;
}

// The module record's mutex exists from library load on, and goes with the
// process as a handle does: a named object here outlives its process unless
// it is closed.
[[maybe_unused]] const bool kModuleMutexOpened = Client().OpenModuleMutex();
struct ModuleMutexCloser {
  ~ModuleMutexCloser() { Client().CloseIdleModuleMutex(); }
} moduleMutexCloser;

}  // namespace

void ClientOpenModuleRecord() { Client().OpenModuleRecord(); }

void ClientCloseModuleRecord() { Client().CloseModuleRecord(); }

bool ClientHandshake(const std::function<bool()>& stopRequested) { return Client().Handshake(stopRequested); }

bool ClientOpenChannel() { return Client().OpenChannel(); }

bool ClientHasChannel() { return Client().HasChannel(); }

bool ClientPutKeepAlive() { return Client().PutKeepAlive(); }

int ClientCheckA2AIndex(uint32_t index) { return CheckA2AIndex(index); }

int ClientCheckGpsIndex(uint32_t index) { return CheckGpsIndex(index); }

int ClientCheckGpsText(uint32_t index, const char* text) { return CheckGpsText(index, text); }

int ClientSetA2AData(uint32_t index, double value) { return Client().SetA2AData(index, value); }

int ClientSetGPSDataF(uint32_t index, double value) { return Client().SetGPSDataF(index, value); }

int ClientSetGPSDataS(uint32_t index, const char* text) { return Client().SetGPSDataS(index, text); }

int ClientReadModuleRecord(uint32_t offset, uint32_t length, void* dest, uint32_t waitMs) {
  return Client().ReadA2AAndGPSData(offset, length, dest, waitMs);
}

}  // namespace vantor
