// The console's connection to the host server, over the client control
// library (libHelmark).
//
// The connection is opened by Open (which first closes one that is open) and
// closed by Close. Every call goes through one guard: a call runs only while
// a connection is open, and Open and Close wait for the calls in flight, so
// no call meets a freed handle. Pages call their own exports of the library
// through Call, under the same guard.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

// The client library's connection handle (helmark/helmark.h declares it the
// same way); what calls the library's exports includes that header itself.
typedef struct ControlClient ControlClient;

namespace skelvar {

// The library's "not connected" answer; also every call's answer while no
// connection is open.
inline constexpr int kNotConnected = 2250;

class HostClient {
 public:
  virtual ~HostClient() = default;

  // Closes an open connection, then opens one to address:port. 0 when
  // opened; otherwise the library's code (87 for an invalid address or port
  // 0) and no connection is open.
  virtual int Open(const std::string& address, uint16_t port) = 0;
  virtual void Close() = 0;
  // True between a successful Open and the next Close.
  virtual bool IsOpen() const = 0;

  // 1/0 as the library answers; 0 while no connection is open.
  virtual int ConnectStatus() = 0;
  virtual int P3DRunStatus() = 0;
  virtual int P3DPauseStatus() = 0;
  virtual int F1G1000RunStatus() = 0;

  // The device block of `type` (1001 to 1039) into the buffer, zero-filled
  // first; kNotConnected (buffer zeroed) while no connection is open.
  virtual int GetHardwareData(int type, void* buffer, unsigned int length) = 0;

  virtual int SimulatorStart() = 0;
  virtual int SimulatorStop() = 0;
  virtual int SetP3DPauseStatus(int paused) = 0;
  virtual int SetP3DReload() = 0;
  virtual int SetUseElecModel(int on) = 0;
  // Machine mode 0 to 3 ("C172_G1000", "C172_GUGE", "DA40_NG", "DA42_NG").
  virtual int SetSimulatorAircraftModel(int model) = 0;

  // Runs `call` with the open connection's handle, under the guard; `name`
  // names the export for logs and the fake's record. kNotConnected without
  // calling when no connection is open.
  virtual int Call(const char* name, const std::function<int(ControlClient*)>& call) = 0;
  // A calibration handshake through Call: `call` gets the handle and the
  // status byte (0 before the call) that the device's answer fills.
  virtual int CallPoint(const char* name, uint8_t& status,
                        const std::function<int(ControlClient*, uint8_t*)>& call) {
    status = 0;
    return Call(name, [&](ControlClient* h) { return call(h, &status); });
  }
};

}  // namespace skelvar
