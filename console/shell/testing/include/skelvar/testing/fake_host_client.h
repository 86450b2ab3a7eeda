// The recording fake of the console's host client.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "skelvar/host_client.h"
#include "skelvar/testing/call_log.h"

namespace skelvar::testing {

// The host client with a scripted state table. Commands are recorded as
// "<export> <arguments>"; the getters answer from the state (ConnectStatus
// from the connect script while one is set).
class FakeHostClient final : public HostClient, public CallLog {
 public:
  struct State {
    int connected = 0;
    int p3dRun = 0;
    int p3dPause = 0;
    int g1000Run = 0;
  };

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
  // Records "Call <name>" and answers the scripted result for the name
  // (default 0) without running `call` (there is no library handle).
  int Call(const char* name, const std::function<int(ControlClient*)>& call) override;
  // Records "Call <name>" like Call; the status byte gets the scripted
  // status for the export (default 0).
  int CallPoint(const char* name, uint8_t& status,
                const std::function<int(ControlClient*, uint8_t*)>& call) override;

  void SetOpenResult(int result);
  void SetState(const State& state);
  State GetState() const;
  // Successive answers of ConnectStatus while open; the last one repeats.
  void SetConnectScript(std::vector<int> answers);
  void SetBlock(int type, std::vector<uint8_t> bytes);
  // Results and statuses are looked up by the export's name: a name may
  // carry its arguments after a blank ("HLMK_SetTrimPos 3600").
  void SetCommandResult(const std::string& name, int result);
  void SetPointStatus(const std::string& name, uint8_t status);
  int ConnectStatusCalls() const;

 private:
  int Command(const std::string& line, const std::string& name);

  int openResult_ = 0;
  bool open_ = false;
  State state_;
  std::deque<int> connectScript_;
  std::map<int, std::vector<uint8_t>> blocks_;
  std::map<std::string, int> results_;
  std::map<std::string, uint8_t> statuses_;
  int connectStatusCalls_ = 0;
};

}  // namespace skelvar::testing
