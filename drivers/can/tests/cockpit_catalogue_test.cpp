// The virtual cockpit's device descriptions beside the driver's catalogue,
// row by row. The two are written apart (the cockpit from the devices' side
// of the bus, the catalogue from the driver's), so a wrong row on either
// side shows here as a row the other side does not have.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cockpit/models.h"
#include "driver.h"

namespace {

using cockpit::DeviceType;
using cockpit::Receive;
using cockpit::Role;

// A catalogue row's payload in the descriptions' notation ("00 v v", "p").
std::string Layout(const qncan::CommandSpec& s) {
  std::string out;
  for (uint8_t i = 0; i < s.length; ++i) {
    const uint16_t op = s.ops[i];
    char token[3] = "v";
    if (op < 0x100) std::snprintf(token, sizeof(token), "%02X", op);
    else if (op == qncan::kOpP) token[0] = 'p';
    else if (op >= qncan::kOpC0 && op <= qncan::kOpC3) token[0] = 'c';
    if (!out.empty()) out += ' ';
    out += token;
  }
  return out;
}

std::string Hex(uint32_t v) {
  char b[12];
  std::snprintf(b, sizeof(b), "%02X", v);
  return b;
}

bool IsCalibration(std::string_view name) { return name.rfind("Calibrate", 0) == 0 || name.rfind("Save", 0) == 0; }

// The channels a catalogue row goes on: a command that follows a device's
// channel goes on the channel that device sits on, or on 0 without it.
std::set<int> Channels(const qncan::CommandSpec& s) {
  switch (s.chan) {
    case qncan::Chan::Zero: return {0};
    case qncan::Chan::One: return {1};
    case qncan::Chan::Of: {
      std::set<int> c{0};
      if (const DeviceType* t = cockpit::FindDeviceType(s.chanOf)) c.insert(t->channel);
      return c;
    }
  }
  return {};
}

// The devices whose presence lets a catalogue row go out.
std::vector<uint32_t> Needs(const qncan::CommandSpec& s) {
  switch (s.need) {
    case qncan::Need::Device: return {s.device};
    case qncan::Need::Either: return {s.device, s.device2};
    case qncan::Need::AnyLoadUnit: return {qncan::kPitchLoadUnit, qncan::kRollLoadUnit, qncan::kRudderLoadUnit};
    case qncan::Need::Carrier: return {0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006};
  }
  return {};
}

// Commands go by message id alone, so the device that takes one need not be
// the one the driver checks. Every Bell 206 calibration needs the cyclic
// present; the pedals and the collective take the calibration of the axes
// they report.
struct OtherTaker {
  uint16_t messageId;
  uint32_t needs;
  uint32_t takenBy;
};
constexpr OtherTaker kOtherTakers[] = {
    {0x2D0F, 0x2025, 0x2023},  // pedals
    {0x2D12, 0x2025, 0x2024},  // collective pitch
    {0x2D13, 0x2025, 0x2024},  // collective throttle
};

uint32_t TakerOf(uint16_t messageId, uint32_t needed) {
  for (const OtherTaker& o : kOtherTakers)
    if (o.messageId == messageId && o.needs == needed) return o.takenBy;
  return needed;
}

// The devices that take a catalogue row.
std::set<uint32_t> Takers(const qncan::CommandSpec& s) {
  std::set<uint32_t> out;
  for (uint32_t needed : Needs(s)) out.insert(TakerOf(s.messageId, needed));
  return out;
}

bool IdOf(const DeviceType& t, const Receive& r, uint32_t id) {
  return r.first == cockpit::kOwnCode ? id == t.code : id >= r.first && id <= r.last;
}

// The device's row with the message id and layout that it hears on every
// channel of `all` (or on some channel of it, when `all` is false).
const Receive* RowFor(const DeviceType& t, uint32_t id, const std::string& layout, const std::set<int>& channels,
                      bool all = true) {
  for (const Receive& r : t.receives) {
    if (r.first == cockpit::kOwnCode || !IdOf(t, r, id) || r.layout != layout) continue;
    size_t heard = 0;
    for (int ch : channels) heard += cockpit::Hears(t, r, ch) ? 1 : 0;
    if (all ? heard == channels.size() : heard > 0) return &r;
  }
  return nullptr;
}

TEST(CockpitCatalogue, TheDescribedDevicesAreTheDriversDevices) {
  std::vector<std::pair<uint32_t, std::string>> described, driven;
  for (const DeviceType& t : cockpit::DeviceTypes()) described.emplace_back(t.code, t.name);
  for (const qncan::DeviceInfo& d : qncan::Devices()) driven.emplace_back(d.code, d.name);
  EXPECT_EQ(described, driven);
}

// Every row of the catalogue is taken, as the driver writes it, by each
// device it addresses: the same message id and payload layout, heard on the
// channel the driver sends it on, and a calibration step exactly when the
// driver's command is one.
TEST(CockpitCatalogue, EveryCatalogueRowIsTakenAsWrittenByTheDevicesItAddresses) {
  for (const qncan::NamedCommand& c : qncan::CommandTable()) {
    const std::string layout = Layout(c.spec);
    for (uint32_t taker : Takers(c.spec)) {
      const DeviceType* t = cockpit::FindDeviceType(taker);
      ASSERT_NE(t, nullptr) << c.name;
      const Receive* row = RowFor(*t, c.spec.messageId, layout, Channels(c.spec));
      EXPECT_NE(row, nullptr) << c.name << ": " << t->name << " does not take " << Hex(c.spec.messageId) << " ["
                              << layout << "]";
      if (!row) continue;
      EXPECT_EQ(cockpit::IsCalibrationStep(row->role), IsCalibration(c.name))
          << c.name << ": " << t->name << " takes it as " << cockpit::RoleName(row->role);
    }
  }
}

// Within one cockpit no other device takes a row the driver sends (a row
// the driver refuses for want of its device is not sent).
TEST(CockpitCatalogue, NoOtherDeviceOfACockpitTakesACatalogueRow) {
  for (const char* name : {"c172", "c172cl", "da40ng", "da42ng", "bell206"}) {
    const std::vector<uint32_t> codes = *cockpit::CockpitDevices(name);
    const std::set<uint32_t> inCockpit(codes.begin(), codes.end());
    for (const qncan::NamedCommand& c : qncan::CommandTable()) {
      const std::vector<uint32_t> needs = Needs(c.spec);
      bool sent = false;
      for (uint32_t n : needs) sent = sent || inCockpit.count(n) != 0;
      if (!sent) continue;
      std::set<uint32_t> expected;
      for (uint32_t taker : Takers(c.spec))
        if (inCockpit.count(taker)) expected.insert(taker);
      std::set<uint32_t> taking;
      for (uint32_t code : codes) {
        if (RowFor(*cockpit::FindDeviceType(code), c.spec.messageId, Layout(c.spec), Channels(c.spec), false))
          taking.insert(code);
      }
      EXPECT_EQ(taking, expected) << name << ": " << c.name;
    }
  }
}

// Whether the driver sends the device's row: a catalogue row that addresses
// the device, or one of the driver's own messages to a device (the presence
// poll and full-report request to all, the full-report request and
// calibrate mode to one, the backlight maximum, a breaker trip).
bool DriverSends(const DeviceType& t, const Receive& r, uint32_t id) {
  const std::string status = Hex(qncan::kStatusCalibrationMode) + " v";
  switch (r.role) {
    case Role::Presence: return id == qncan::kAllDevices && r.layout == Hex(qncan::kStatusPresence);
    case Role::FullReport:
      return (id == qncan::kAllDevices || id == t.code) && r.layout == Hex(qncan::kStatusFullReport);
    case Role::CalibrateMode: return id == t.code && r.layout == status;
    case Role::Trip: return qncan::BreakerOwner(id) == t.code && r.layout == "01";
    default: break;
  }
  if (r.role == Role::Store && r.layout == "01") {
    const qncan::DeviceInfo* d = qncan::FindDevice(t.code);
    if (d != nullptr && d->backlightMessage == id) return true;
  }
  for (const qncan::NamedCommand& c : qncan::CommandTable()) {
    if (c.spec.messageId != id || Layout(c.spec) != r.layout || !Takers(c.spec).count(t.code)) continue;
    bool heard = true;
    for (int ch : Channels(c.spec)) heard = heard && cockpit::Hears(t, r, ch);
    if (heard && cockpit::IsCalibrationStep(r.role) == IsCalibration(c.name)) return true;
  }
  return false;
}

// Every row of every description is something the driver sends that device.
TEST(CockpitCatalogue, EveryDescribedRowIsSomethingTheDriverSends) {
  for (const DeviceType& t : cockpit::DeviceTypes()) {
    for (const Receive& r : t.receives) {
      const uint32_t first = r.first == cockpit::kOwnCode ? t.code : r.first;
      const uint32_t last = r.first == cockpit::kOwnCode ? t.code : r.last;
      for (uint32_t id = first; id <= last; ++id) {
        EXPECT_TRUE(DriverSends(t, r, id)) << t.name << " takes " << Hex(id) << " [" << r.layout << "] as "
                                           << cockpit::RoleName(r.role) << ", which the driver never sends it";
      }
    }
  }
}

}  // namespace
