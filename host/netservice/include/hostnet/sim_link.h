// What the network service uses of the simulator link library: simulator
// writes (pause and reset go through SetData), add-on variable writes, the
// flight plan load and the process functions (run, end and find by name).
// The host program binds it to the link library; tests use a recording
// double.
#pragma once

#include <cstdint>

namespace hostnet {

class SimLink {
 public:
  virtual ~SimLink() = default;
  virtual int SetData(int id, double value) = 0;
  virtual int SetA2AData(uint32_t index, double value) = 0;
  virtual int SetGPSDataF(uint32_t index, double value) = 0;
  virtual int SetGPSDataS(uint32_t index, const char* text) = 0;
  // `path`: the flight plan file without its extension.
  virtual int FlightPlanLoad(const char* path) = 0;
  // run type 1: start unless a process of that program runs; show 1: normal.
  virtual int RunProcess(const char* path, const char* params, int runType, int showMode) = 0;
  virtual int EndProcessByProcessName(const char* name) = 0;
  // How many processes of that executable name run (the caller excluded).
  virtual int FindProcess(const char* name) = 0;
};

}  // namespace hostnet
