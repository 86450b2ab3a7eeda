// Copies of one pass for the C172R step tests, and recording doubles of the
// driver, the link and the model.
#pragma once

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "hostcore/c172_pass.h"
#include "hostcore/device_blocks.h"

namespace c172test {

using namespace hostcore::c172;

struct Call {
  std::string what;  // driver output name, "SetData" or "SetA2AData"
  uint32_t id = 0;   // link id or A2A index
  double value = 0;
  bool operator==(const Call& o) const { return what == o.what && id == o.id && value == o.value; }
};
inline std::ostream& operator<<(std::ostream& os, const Call& c) {
  return os << c.what << "(" << c.id << ", " << c.value << ")";
}

class Recorder : public C172Driver, public C172Link {
 public:
  void Set(Out out, int32_t value) override { calls.push_back({OutName(out), 0, static_cast<double>(value)}); }
  void SetData(uint32_t id, double value) override { calls.push_back({"SetData", id, value}); }
  void SetA2AData(uint32_t index, double value) override { calls.push_back({"SetA2AData", index, value}); }

  std::vector<Call> Of(const std::string& what) const {
    std::vector<Call> r;
    for (const Call& c : calls) if (c.what == what) r.push_back(c);
    return r;
  }
  std::vector<double> Data(uint32_t id) const {
    std::vector<double> r;
    for (const Call& c : calls) if (c.what == "SetData" && c.id == id) r.push_back(c.value);
    return r;
  }
  std::vector<double> Driver(Out out) const {
    std::vector<double> r;
    for (const Call& c : calls) if (c.what == OutName(out)) r.push_back(c.value);
    return r;
  }
  void Clear() { calls.clear(); }
  std::vector<Call> calls;
};

// Current and previous copies of every record of a pass.
struct Copies {
  std::map<uint32_t, std::pair<std::vector<uint8_t>, std::vector<uint8_t>>> devs;
  std::array<uint8_t, kSimDataBytes> sim{}, simPrev{};
  std::array<uint8_t, kG1000DataBytes> g{}, gPrev{};
  std::array<uint8_t, kA2ABytes> a2a{}, a2aPrev{};
  std::array<uint8_t, kElecInputBytes> in{}, inPrev{};
  std::array<uint8_t, kElecOutputBytes> out{}, outPrev{};
  bool firstPass = false;

  std::vector<uint8_t>& Cur(uint32_t code) { return Ensure(code).first; }
  std::vector<uint8_t>& Prev(uint32_t code) { return Ensure(code).second; }
  std::pair<std::vector<uint8_t>, std::vector<uint8_t>>& Ensure(uint32_t code) {
    auto& e = devs[code];
    const std::size_t size = hostcore::DeviceBlockBytes(code);
    if (e.first.size() != size) e.first.assign(size, 0);
    if (e.second.size() != size) e.second.assign(size, 0);
    return e;
  }
  // A ready device (online, full report 2, mode 1) in the current copy and,
  // when `before`, in the previous one.
  void Ready(uint32_t code, bool before = true) {
    SetHeader(Cur(code), 1);
    if (before) SetHeader(Prev(code), 1);
  }
  static void SetHeader(std::vector<uint8_t>& b, uint8_t mode) {
    b[44] = mode;
    b[45] = 2;
    b[48] |= 1;
  }
  // Both copies equal from now on (the end of a pass).
  void Advance() {
    for (auto& [code, e] : devs) e.second = e.first;
    simPrev = sim;
    gPrev = g;
    a2aPrev = a2a;
    inPrev = in;
    outPrev = out;
    firstPass = false;
  }
  void Running(bool now, bool before = true) {
    sim[52] = now ? 4 : 0;
    simPrev[52] = before ? 4 : 0;
  }

  C172Pass View() {
    C172Pass p;
    SetRecords(p, sim.data(), simPrev.data(), g.data(), gPrev.data(), a2a.data(), a2aPrev.data(), in.data(),
               inPrev.data(), out.data(), outPrev.data(), firstPass);
    for (auto& [code, e] : devs) SetDevice(p, code, e.first.data(), e.second.data(), e.first.size());
    return p;
  }
};

struct FrameDevice {
  std::vector<uint8_t> current, previous;
};

// The copies of one pass in the shape the cockpit reading thread makes them:
// one current and one previous copy per device and per record.
struct Frame {
  std::map<uint32_t, FrameDevice> devices;
  std::array<uint8_t, kSimDataBytes> simData{}, simDataPrev{};
  std::array<uint8_t, kG1000DataBytes> g1000Data{}, g1000DataPrev{};
  std::array<uint8_t, kA2ABytes> a2aData{}, a2aDataPrev{};
  std::array<uint8_t, kElecInputBytes> elecInput{}, elecInputPrev{};
  std::array<uint8_t, kElecOutputBytes> elecOutput{}, elecOutputPrev{};
  bool firstPass = true;

  FrameDevice* Device(uint32_t code) {
    auto it = devices.find(code);
    return it == devices.end() ? nullptr : &it->second;
  }
  // A ready device with zeroed blocks; its current copy.
  std::vector<uint8_t>& Add(uint32_t code) {
    FrameDevice& d = devices[code];
    d.current.assign(hostcore::DeviceBlockBytes(code), 0);
    d.previous.assign(d.current.size(), 0);
    Copies::SetHeader(d.current, 1);
    return d.current;
  }
  // Both copies equal from now on.
  void EndOfPass() {
    for (auto& [code, d] : devices) d.previous = d.current;
    simDataPrev = simData;
    g1000DataPrev = g1000Data;
    a2aDataPrev = a2aData;
    elecInputPrev = elecInput;
    elecOutputPrev = elecOutput;
    firstPass = false;
  }
};

template <class T>
inline void Put(uint8_t* p, std::size_t n, T v) { std::memcpy(p + n, &v, sizeof v); }
template <class T, std::size_t N>
inline void Put(std::array<uint8_t, N>& a, std::size_t n, T v) { std::memcpy(a.data() + n, &v, sizeof v); }
template <class T>
inline void Put(std::vector<uint8_t>& a, std::size_t n, T v) { std::memcpy(a.data() + n, &v, sizeof v); }
template <class T, class A>
inline T Get(const A& a, std::size_t n) {
  T v{};
  std::memcpy(&v, a.data() + n, sizeof v);
  return v;
}

// A point set at base byte B with marker and points.
inline void PointSetAt(std::vector<uint8_t>& b, std::size_t base, uint16_t reading, uint8_t marker,
                       std::initializer_list<uint16_t> points) {
  Put<uint16_t>(b, base, reading);
  b[base + 2] = marker;
  std::size_t at = base + 4;
  for (uint16_t pt : points) {
    Put<uint16_t>(b, at, pt);
    at += 2;
  }
}

}  // namespace c172test
