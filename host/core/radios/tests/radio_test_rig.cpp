/*
 * Steps a radio stack through timed passes and keeps what it sends for tests to check. A test sets
 * next values; Pass saves the current records as previous, takes over the next ones and steps the
 * stack. Block writes land in host and reach cur only at a later refresh, while echoed A2A writes
 * land in a2aNext and show on the next pass.
 */
#include "radio_test_rig.h"

#include <algorithm>

namespace radiotest {

namespace {

// Read-back place of the A2A variables: offset and width (8 = double).
struct Readback {
  uint32_t offset;
  int width;
};

const std::map<uint32_t, Readback>& ReadbackTable() {
  static const std::map<uint32_t, Readback> table = [] {
    std::map<uint32_t, Readback> t;
    t[57] = {928, 4};
    t[58] = {932, 1};
    t[59] = {933, 1};
    t[60] = {934, 1};
    t[62] = {936, 1};
    t[63] = {937, 1};
    for (int r = 0; r < 2; ++r) {
      const uint32_t i = 12u * static_cast<uint32_t>(r);
      // The second radio does not sit at one fixed distance: its first three bytes lie 44 further
      // on, the rest 48, which keeps its doubles on multiples of 8. Index 79 is at 941 + 44 = 985,
      // index 82 at 944 + 48 = 992.
      const uint32_t o1 = r == 0 ? 0 : 44, o2 = r == 0 ? 0 : 48;
      t[67 + i] = {941 + o1, 1};
      t[68 + i] = {942 + o1, 1};
      t[69 + i] = {943 + o1, 1};
      t[70 + i] = {944 + o2, 8};
      t[71 + i] = {952 + o2, 8};
      t[72 + i] = {960 + o2, 1};
      t[74 + i] = {962 + o2, 1};
      t[75 + i] = {963 + o2, 1};
      t[76 + i] = {968 + o2, 8};
      t[77 + i] = {976 + o2, 8};
      t[78 + i] = {984 + o2, 1};
    }
    t[91] = {1033, 1};
    t[92] = {1034, 1};
    t[93] = {1035, 1};
    t[94] = {1036, 1};
    t[96] = {1038, 1};
    t[98] = {1040, 1};
    t[100] = {1048, 8};
    t[101] = {1056, 8};
    t[102] = {1064, 1};
    for (uint32_t n = 0; n < 8; ++n) t[103 + n] = {1065 + n, 1};
    t[119] = {1081, 1};
    t[120] = {1082, 1};
    t[124] = {1088, 4};
    for (uint32_t n = 0; n < 9; ++n) t[126 + n] = {1093 + n, 1};
    t[145] = {1112, 8};
    t[146] = {1120, 8};
    t[147] = {1128, 1};
    t[148] = {1132, 4};
    t[151] = {1152, 1};
    return t;
  }();
  return table;
}

}  // namespace

std::vector<DriverCall> RecordingDriver::Of(RadioCmd cmd) const {
  std::vector<DriverCall> out;
  for (const auto& c : calls) {
    if (c.cmd == cmd) out.push_back(c);
  }
  return out;
}

int32_t RecordingDriver::Last(RadioCmd cmd) const {
  for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
    if (it->cmd == cmd) return it->a;
  }
  return -1;
}

void RecordingLink::SetA2AData(uint32_t index, double value) {
  // Logged before the echo checks, so a write with echo off or an index outside the table still
  // counts.
  a2a.push_back({index, value});
  if (!rig_.echoA2A) return;
  const auto& t = ReadbackTable();
  const auto it = t.find(index);
  if (it == t.end()) return;
  uint8_t* p = rig_.a2aNext.data() + it->second.offset;
  switch (it->second.width) {
    case 1: *p = static_cast<uint8_t>(value); break;
    case 4: {
      const int32_t v = static_cast<int32_t>(value);
      std::memcpy(p, &v, 4);
      break;
    }
    default: std::memcpy(p, &value, 8); break;
  }
}

int RecordingLink::CountData(uint32_t id) const {
  return static_cast<int>(std::count_if(data.begin(), data.end(), [&](const LinkWrite& w) { return w.id == id; }));
}

int RecordingLink::CountA2A(uint32_t index) const {
  return static_cast<int>(std::count_if(a2a.begin(), a2a.end(), [&](const LinkWrite& w) { return w.id == index; }));
}

void RecordingBlocks::Write(uint32_t code, uint32_t offset, const void* data, uint32_t length) {
  // A write for another device code is dropped; one ending exactly at the block's size still fits.
  if (code != rig_.code || offset + length > rig_.host.size()) return;
  std::memcpy(rig_.host.data() + offset, data, length);
}

Rig::Rig(uint32_t deviceCode, uint32_t blockSize)
    : code(deviceCode), host(blockSize, 0), cur(blockSize, 0), prev(blockSize, 0) {}

void Rig::PowerOn(std::size_t elecByte) {
  const float volts = 28.0f;
  SetG(hostcore::g1k::kAvionicsBusVoltage, volts);
  SetElec(elecByte, 1);
}

void Rig::Pass(uint32_t dt) {
  // Saved before the refresh, so a changed device byte differs from prev on the refreshing pass
  // and matches again on a pass without one.
  prev = cur;
  gPrev = g;
  a2aPrev = a2a;
  elecPrev = elec;
  now += dt;
  // The first pass copies at once, at 100010 with the default step, and the next copy comes at
  // 100110. The unsigned difference holds when now wraps.
  if (!refreshed_ || now - lastRefresh_ >= 100) {
    refreshed_ = true;
    lastRefresh_ = now;
    cur = host;
  }
  g = gNext;
  a2a = a2aNext;
  elec = elecNext;
  // A force asked for while ready is false is used up here, not kept.
  const bool force = forceNext_ && ready;
  forceNext_ = false;
  const hostcore::RadioPass pass = hostcore::MakeRadioPass(now, simRunning, g.data(), gPrev.data(), a2a.data(),
                                                           a2aPrev.data(), elec.data(), elecPrev.data());
  const hostcore::RadioUnit unit = hostcore::MakeRadioUnit(cur.data(), prev.data(), cur.size(), ready, force);
  stack.Step(code, pass, unit, env);
}

void Rig::Run(uint32_t ms, uint32_t dt) {
  // Rounds up: 95 ms in steps of 10 makes 10 passes. dt must be above 0 for the loop to end.
  for (uint32_t t = 0; t < ms; t += dt) Pass(dt);
}

}  // namespace radiotest
