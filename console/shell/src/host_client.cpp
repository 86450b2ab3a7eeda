/*
 * Wraps the HLMK library's connection handle so that several threads can use it while another
 * opens or closes it. Calls go through Guarded under a shared lock and may overlap; Open and Close
 * take the lock exclusively and so wait for running calls. The handle, the event given to the
 * library and the open flag change together under that exclusive lock.
 */
#include "skelvar/host_client.h"

#include <cstring>
#include <mutex>

#include "platform/event.h"
#include "skelvar/helmark_client.h"
#include "helmark/helmark.h"

namespace skelvar {

HelmarkClient::HelmarkClient() = default;

HelmarkClient::~HelmarkClient() { Close(); }

template <typename F>
int HelmarkClient::Guarded(int closed, F&& call) {
  // The lock is held until the call returns, so the handle cannot be closed under it. A call must
  // not use Open or Close on this object, which would wait for its own thread's lock.
  std::shared_lock lk(guard_);
  if (!open_ || handle_ == nullptr) return closed;
  return call(handle_);
}

// The caller holds guard_ exclusively. The event is released after HLMK_Close because the library
// was given a plain pointer to it.
void HelmarkClient::CloseLocked() {
  if (event_) {
    HLMK_Close(&handle_);
    event_.reset();
  }
  handle_ = nullptr;
  open_ = false;
}

int HelmarkClient::Open(const std::string& address, uint16_t port) {
  std::unique_lock lk(guard_);  // waits for the calls in flight
  CloseLocked();
  event_ = std::make_unique<plat::Event>(false, false);
  const int r = HLMK_Open(&handle_, address.c_str(), port, event_.get());
  if (r != 0) {
    // A failed open may still have set the handle; it is closed while its event exists.
    if (handle_ != nullptr) HLMK_Close(&handle_);
    handle_ = nullptr;
    event_.reset();
    open_ = false;
    return r;
  }
  open_ = true;
  return 0;
}

void HelmarkClient::Close() {
  std::unique_lock lk(guard_);
  CloseLocked();
}

bool HelmarkClient::IsOpen() const {
  std::shared_lock lk(guard_);
  return open_;
}

// The status queries answer 0 when closed, the same as a zero status, while the commands below
// answer kNotConnected.
int HelmarkClient::ConnectStatus() { return Guarded(0, [](ControlClient* h) { return HLMK_GetConnectStatus(h); }); }
int HelmarkClient::P3DRunStatus() { return Guarded(0, [](ControlClient* h) { return HLMK_GetP3DRunStatus(h); }); }
int HelmarkClient::P3DPauseStatus() {
  return Guarded(0, [](ControlClient* h) { return HLMK_GetP3DPauseStatus(h); });
}
int HelmarkClient::F1G1000RunStatus() {
  return Guarded(0, [](ControlClient* h) { return HLMK_GetF1G1000RunStatus(h); });
}

int HelmarkClient::GetHardwareData(int type, void* buffer, unsigned int length) {
  // Cleared before the connection check, so a caller without a connection reads zeros and not old
  // data.
  if (buffer != nullptr) std::memset(buffer, 0, length);
  return Guarded(kNotConnected,
                 [&](ControlClient* h) { return HLMK_GetHardwareData(h, type, buffer, length); });
}

int HelmarkClient::SimulatorStart() {
  return Guarded(kNotConnected, [](ControlClient* h) { return HLMK_SimulatorStart(h); });
}
int HelmarkClient::SimulatorStop() {
  return Guarded(kNotConnected, [](ControlClient* h) { return HLMK_SimulatorStop(h); });
}
int HelmarkClient::SetP3DPauseStatus(int paused) {
  return Guarded(kNotConnected,
                 [&](ControlClient* h) { return HLMK_SetP3DPauseStatus(h, static_cast<uint32_t>(paused)); });
}
int HelmarkClient::SetP3DReload() {
  return Guarded(kNotConnected, [](ControlClient* h) { return HLMK_SetP3DReload(h); });
}
int HelmarkClient::SetUseElecModel(int on) {
  return Guarded(kNotConnected,
                 [&](ControlClient* h) { return HLMK_SetUseElecModel(h, static_cast<uint32_t>(on)); });
}
int HelmarkClient::SetSimulatorAircraftModel(int model) {
  return Guarded(kNotConnected, [&](ControlClient* h) {
    // Only the low byte is passed on: 257 arrives as 1.
    return HLMK_SetSimulatorAircraftModel(h, static_cast<uint8_t>(model & 0xFF));
  });
}

int HelmarkClient::Call(const char* name, const std::function<int(ControlClient*)>& call) {
  // The handle is valid only during the call; keeping it for later would bypass the lock.
  return Guarded(kNotConnected, [&](ControlClient* h) { return call(h); });
}

}  // namespace skelvar
