// The stand-in simulator: variable store, client sessions, visual frames,
// events, the module host and the control socket.
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "SimModule.h"
#include "units.h"

namespace simstandin {

struct Options {
  std::string simSocket;
  std::string controlSocket;
  std::vector<std::string> modules;
  bool startRunning = true;  // accept clients from the start
  bool verbose = false;
  uint32_t frameRate = 30;  // visual frames a second (FTD_SIM_FRAME_RATE)
  uint32_t endDelayMs = 0;  // runs on this long after SIGTERM or SIGINT (--end-delay)
};

class Simulator {
 public:
  explicit Simulator(Options opt);
  ~Simulator();
  // Runs until quit; returns the exit code. The calling thread is the
  // simulator's thread: modules are started, pumped and stopped on it.
  int Run();

  // Gauge interface (module host), all under the state lock.
  int32_t CheckNamedVariable(const char* name);
  int32_t RegisterNamedVariable(const char* name);
  double GetNamedVariable(int32_t id);
  void SetNamedVariable(int32_t id, double value);
  int32_t AircraftVarEnum(const char* name);
  double AircraftVarGet(int32_t id, int32_t units, int32_t index);
  void TriggerKeyEvent(uint32_t id, uint32_t value);
  int32_t GpsPropertyId(const char* name);
  bool GpsGet(int32_t id, double* value);
  bool GpsSet(int32_t id, double value);
  bool GpsSetText(int32_t id, const char* text);
  bool GpsRegistered();
  void SetGpsRegistered(bool on);

  struct Impl;

 private:
  std::unique_ptr<Impl> d_;
};

}  // namespace simstandin
