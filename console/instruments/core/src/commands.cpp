/*
 * Passes mode and value commands to the client library through HostClient::Call, and reduces the
 * device query to a known id or 0.
 */
#include "instruments/commands.h"
#include "helmark/helmark.h"
#include "skelvar/host_client.h"

namespace instruments {

bool SendMode(skelvar::HostClient& client, const ModeCommand& command, uint8_t value) {
  if (command.name == nullptr || !client.IsOpen()) return false;
  // The lambda captures a copy of the function pointer, so it holds no reference to command.
  const ModeFn call = command.call;
  client.Call(command.name, [call, value](ControlClient* h) { return call(h, value); });
  return true;
}

bool SendValue(skelvar::HostClient& client, const ValueCommand& command, int64_t value) {
  if (command.name == nullptr || !client.IsOpen()) return false;
  const ValueFn call = command.call;
  client.Call(command.name, [call, value](ControlClient* h) { return call(h, value); });
  return true;
}

int EltHobbsDevice(skelvar::HostClient& client) {
  if (!client.IsOpen()) return 0;
  const int device = client.Call("HLMK_GetEltHobbsDevice", [](ControlClient* h) { return HLMK_GetEltHobbsDevice(h); });
  // An answer outside 1001 to 1006 counts as no device.
  return device >= 1001 && device <= 1006 ? device : 0;
}

}  // namespace instruments
