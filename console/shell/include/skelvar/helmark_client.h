// The console's connection to the host server over the client control
// library itself (the real form of HostClient).
#pragma once
#include <memory>
#include <shared_mutex>

#include "skelvar/host_client.h"

namespace plat {
class Event;
}

namespace skelvar {

// The real form over libHelmark.
class HelmarkClient final : public HostClient {
 public:
  HelmarkClient();
  ~HelmarkClient() override;
  HelmarkClient(const HelmarkClient&) = delete;
  HelmarkClient& operator=(const HelmarkClient&) = delete;

  int Open(const std::string& address, uint16_t port) override;
  void Close() override;
  bool IsOpen() const override;
  int ConnectStatus() override;
  int P3DRunStatus() override;
  int P3DPauseStatus() override;
  int F1G1000RunStatus() override;
  int GetHardwareData(int type, void* buffer, unsigned int length) override;
  int SimulatorStart() override;
  int SimulatorStop() override;
  int SetP3DPauseStatus(int paused) override;
  int SetP3DReload() override;
  int SetUseElecModel(int on) override;
  int SetSimulatorAircraftModel(int model) override;
  int Call(const char* name, const std::function<int(ControlClient*)>& call) override;

 private:
  void CloseLocked();
  // Runs `call` under the shared guard; `closed` when no connection is open.
  template <typename F>
  int Guarded(int closed, F&& call);

  mutable std::shared_mutex guard_;
  ControlClient* handle_ = nullptr;       // clientHandle
  std::unique_ptr<plat::Event> event_;    // clientEvent: auto-reset, set by the library on connect
  bool open_ = false;                     // clientOpen
};

}  // namespace skelvar
