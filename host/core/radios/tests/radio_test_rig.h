// A small stand-in for the cockpit reading thread around one radio unit:
// the host's device block (where the step's writes land), the 100 ms block
// copies, the simulator records with their previous copies, an A2A aircraft
// that echoes the written variables into its record on the next pass, and
// recording doubles of the driver, the link, the preset store and the
// navaid database.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "hostcore/radio_stack.h"

namespace radiotest {

using hostcore::RadioCmd;

struct DriverCall {
  RadioCmd cmd;
  int32_t a;
  int32_t b;
};

class RecordingDriver : public hostcore::RadioDriver {
 public:
  void Send(RadioCmd cmd, int32_t a, int32_t b) override { calls.push_back({cmd, a, b}); }
  std::vector<DriverCall> calls;
  std::vector<DriverCall> Of(RadioCmd cmd) const;
  // Value (a) of the last call of the command; -1 when none.
  int32_t Last(RadioCmd cmd) const;
  int Count(RadioCmd cmd) const { return static_cast<int>(Of(cmd).size()); }
};

struct LinkWrite {
  uint32_t id;
  double value;
};

class Rig;

class RecordingLink : public hostcore::RadioLink {
 public:
  explicit RecordingLink(Rig& rig) : rig_(rig) {}
  void SetData(uint32_t id, double value) override { data.push_back({id, value}); }
  void SetA2AData(uint32_t index, double value) override;
  std::vector<LinkWrite> data;
  std::vector<LinkWrite> a2a;
  int CountData(uint32_t id) const;
  int CountA2A(uint32_t index) const;

 private:
  Rig& rig_;
};

class RecordingBlocks : public hostcore::RadioBlocks {
 public:
  explicit RecordingBlocks(Rig& rig) : rig_(rig) {}
  void Write(uint32_t code, uint32_t offset, const void* data, uint32_t length) override;
  void StoreComPreset(int radio, int channel, uint16_t value) override {
    presets.push_back({radio, channel, value});
  }
  struct Stored {
    int radio;
    int channel;
    uint16_t value;
  };
  std::vector<Stored> presets;

 private:
  Rig& rig_;
};

class FakeNavaids : public hostcore::NavaidSource {
 public:
  void QueryNearest(float lon, float lat) override {
    ++queries;
    lastLon = lon;
    lastLat = lat;
  }
  hostcore::NavaidAnswer CheckFrequency(int32_t f) override {
    lastFrequency = f;
    return f == answer.frequency ? answer : hostcore::NavaidAnswer{};
  }
  hostcore::NavaidAnswer answer;
  int queries = 0;
  float lastLon = 0, lastLat = 0;
  int32_t lastFrequency = 0;
};

class Rig {
 public:
  explicit Rig(uint32_t deviceCode, uint32_t blockSize);

  // The host's block: device inputs are set here by the test.
  template <typename T>
  void SetBlock(uint32_t offset, T v) { std::memcpy(host.data() + offset, &v, sizeof(T)); }
  template <typename T>
  T HostBlock(uint32_t offset) const {
    T v;
    std::memcpy(&v, host.data() + offset, sizeof(T));
    return v;
  }
  // Next simulator and A2A values (take effect at the next pass).
  template <typename T>
  void SetG(std::size_t offset, T v) { std::memcpy(gNext.data() + offset, &v, sizeof(T)); }
  template <typename T>
  void SetA2A(std::size_t offset, T v) { std::memcpy(a2aNext.data() + offset, &v, sizeof(T)); }
  template <typename T>
  T A2A(std::size_t offset) const {
    T v;
    std::memcpy(&v, a2aNext.data() + offset, sizeof(T));
    return v;
  }
  void SetElec(std::size_t offset, uint8_t v) { elecNext[offset] = v; }

  // One pass `dt` ms after the previous one. The first pass is forced.
  void Pass(uint32_t dt = 10);
  // Passes for `ms` milliseconds.
  void Run(uint32_t ms, uint32_t dt = 10);
  // Forces the next pass (device became ready, simulation start).
  void Force() { forceNext_ = true; }
  // Powers the unit's bus (avionics voltage 28 V and the given model output byte).
  void PowerOn(std::size_t elecByte);
  void Clear() {
    driver.calls.clear();
    link.data.clear();
    link.a2a.clear();
  }

  hostcore::RadioStack stack;
  RecordingDriver driver;
  RecordingLink link{*this};
  RecordingBlocks blocks{*this};
  FakeNavaids navaids;
  hostcore::RadioEnv env{driver, link, blocks, navaids};

  uint32_t code;
  uint32_t now = 100000;
  bool ready = true;
  bool simRunning = true;
  bool echoA2A = true;
  std::vector<uint8_t> host, cur, prev;
  std::array<uint8_t, 1464> g{}, gPrev{}, gNext{};
  std::array<uint8_t, 1656> a2a{}, a2aPrev{}, a2aNext{};
  std::array<uint8_t, 160> elec{}, elecPrev{}, elecNext{};

 private:
  friend class RecordingLink;
  bool forceNext_ = true;
  uint32_t lastRefresh_ = 0;
  bool refreshed_ = false;
};

}  // namespace radiotest
