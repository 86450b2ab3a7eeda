/*
 * Builds the fixed-length input reports of the USB cockpit devices and plays how such a device
 * answers the output reports written to it. AddCockpitDevice looks a type up in a static table,
 * adds a hub device made from it and gives it a CockpitDevice as behaviour, whose OnOutput the hub
 * then calls for the output reports it takes. RunCockpitControl turns control words into input
 * reports or into changes of a CockpitDevice's settings. The control caller and the hub's thread
 * share those settings, hence the device's own mutex.
 */
#include "vhid/cockpit.h"

#include <cstdio>

#include "platform/line_control.h"

namespace vhid {

namespace {

using plat::linectl::Hex;
using plat::linectl::Num;

constexpr OutputDescription kEltIndicator{0x07, 0x52, 0, 0};
constexpr OutputDescription kFlapsPointer{0x0B, 0x01, 120, 3880};
constexpr OutputDescription kTrimPointer{0x0B, 0x03, 200, 3800};

// Low byte first: 3880 is 0x0F28, so r[at] becomes 0x28 and r[at + 1] 0x0F. The caller must leave
// room for both bytes, as nothing is checked here.
void PutU16(std::vector<uint8_t>& r, size_t at, uint16_t v) {
  r[at] = static_cast<uint8_t>(v);
  r[at + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

// Built on the first call and kept until the program ends, so the pointers FindCockpitType returns
// into it stay valid. The order here is also the order of the ids that "usb-cockpit" selects.
const std::vector<CockpitType>& CockpitTypes() {
  static const std::vector<CockpitType> types = {
      {0xD02A, "Q.N Throttle Panel", "THR0001", 0x0100, {kEltIndicator, kFlapsPointer}},
      {0xD029, "Q.N Breaker Panel", "CBP0001", 0x0100, {}},
      {0xD006, "Q.N Switch Panel", "SWP0001", 0x0100, {}},
      {0xD014, "Q.N Yoke", "YOK0001", 0x0100, {}},
      {0xD010, "Q.N Rudder Pedals", "RUD0001", 0x0100, {}},
      {0xD019, "Q.N Trim Wheel", "TRM0001", 0x0100, {kTrimPointer}},
      {0xD03A, "Q.N Airspeed Gauge", "ASI0001", 0x0100, {}},
      {0xD039, "Q.N Altimeter", "ALT0001", 0x0100, {}},
      {0xD03B, "Q.N Attitude Gauge", "ATT0001", 0x0100, {}},
      {0xD03C, "Q.N Compass", "CMP0001", 0x0100, {}},
      {0xD021, "Q.N Cockpit Board", "CKB0001", 0x0100, {kFlapsPointer}},
  };
  return types;
}

const CockpitType* FindCockpitType(uint16_t productId) {
  for (const CockpitType& t : CockpitTypes())
    if (t.productId == productId) return &t;
  return nullptr;
}

DeviceSpec CockpitSpec(const CockpitType& type) {
  DeviceSpec s;
  s.vendorId = kCockpitVendorId;
  s.productId = type.productId;
  s.version = type.version;
  s.manufacturer = "Q.N";
  s.product = type.product;
  s.serial = type.serial;
  s.inputLength = kCockpitReportLength;
  return s;
}

// The head that the typed reports share: id, type, sub and a two-byte item in bytes 3 and 4. The
// rest is zero, so a builder only sets the bytes its type uses.
std::vector<uint8_t> CockpitReport(uint8_t type, uint8_t sub, uint16_t item) {
  std::vector<uint8_t> r(kCockpitReportLength, 0);
  r[0] = kCockpitReportId;
  r[1] = type;
  r[2] = sub;
  PutU16(r, 3, item);
  return r;
}

std::vector<uint8_t> AnalogReport(uint8_t sub, uint16_t item, uint16_t position, uint8_t flags,
                                  const std::vector<uint16_t>& values, uint8_t byte7, uint8_t byte8) {
  auto r = CockpitReport(kInputAnalog, sub, item);
  PutU16(r, 5, position);
  r[7] = byte7;
  r[8] = byte8;
  r[10] = flags;
  // Values fill bytes 11 to 18, two each, so the fourth starts at 11 + 2 * 3 = 17. Further values
  // are dropped, and missing ones stay zero.
  for (size_t i = 0; i < values.size() && i < 4; ++i) PutU16(r, 11 + 2 * i, values[i]);
  return r;
}

std::vector<uint8_t> SwitchReport(uint8_t sub, uint16_t item, uint8_t state) {
  auto r = CockpitReport(kInputSwitch, sub, item);
  r[5] = state;
  return r;
}

std::vector<uint8_t> BreakerReport(uint8_t sub, uint16_t item, uint8_t state) {
  auto r = CockpitReport(kInputBreaker, sub, item);
  r[5] = state;
  return r;
}

std::vector<uint8_t> EncoderReport(uint8_t sub, uint16_t item, uint8_t steps, bool fast) {
  auto r = CockpitReport(kInputEncoder, sub, item);
  r[5] = steps;
  r[10] = fast ? 1 : 0;
  return r;
}

std::vector<uint8_t> CalibrationStatusReport(uint8_t sub, uint16_t item, uint8_t status, uint8_t byte6) {
  auto r = CockpitReport(kInputCalibration, sub, item);
  r[5] = status;
  r[6] = byte6;
  return r;
}

std::vector<uint8_t> StatusReport(uint8_t kind) { return CockpitReport(kInputStatus, kind, 0); }

// Lays its fields out differently from the other reports: byte 3 holds the output's type instead
// of an item, and the item, low and high values start at bytes 5, 9 and 13.
std::vector<uint8_t> DescriptionReport(const OutputDescription& d) {
  auto r = CockpitReport(kInputStatus, 0x0D, 0);
  r[3] = d.type;
  PutU16(r, 5, d.item);
  PutU16(r, 9, d.low);
  PutU16(r, 13, d.high);
  return r;
}

CockpitDevice::CockpitDevice(CockpitType type) : type_(std::move(type)) {}

// Takes only the device's own lock. OnOutput takes it while the hub's lock is held, so calling the
// hub with this one held could deadlock.
void CockpitDevice::SetSilent(bool silent) {
  std::lock_guard lk(mu_);
  silent_ = silent;
}

// Without a value, calibration steps get no answer. A new setting counts from the next step on; an
// answer already handed to the hub keeps its old delay and status.
void CockpitDevice::SetCalibrationAnswer(std::optional<CalibrationAnswer> answer) {
  std::lock_guard lk(mu_);
  calibration_ = answer;
}

std::vector<TimedInput> CockpitDevice::OnOutput(const std::vector<uint8_t>& report) {
  std::lock_guard lk(mu_);
  std::vector<TimedInput> out;
  // Only reports of exactly 11 bytes with id 3 are answered; others get an empty list, though the
  // hub has still recorded them.
  if (silent_ || report.size() != 11 || report[0] != 3) return out;
  if (report[1] == 0xFF && report[2] == 0x02) {
    // One description for each output in the type's table entry, then the status report as the
    // last one. A type without outputs answers with the status alone. With delay 0 the hub sends
    // them at once and in this order.
    for (const OutputDescription& d : type_.outputs) out.push_back({0, DescriptionReport(d)});
    out.push_back({0, StatusReport(0x02)});
  } else if (report[1] == 0xFE && calibration_) {
    // The item is low byte first: bytes 0x34 0x12 give 0x1234. Sub, item and byte 5 of the request
    // go back in the answer, so it can be matched to its step.
    const uint16_t item = static_cast<uint16_t>(report[3] | report[4] << 8);
    out.push_back({calibration_->delayMs, CalibrationStatusReport(report[2], item, calibration_->status, report[5])});
  }
  return out;
}

std::optional<uint32_t> AddCockpitDevice(Hub& hub, uint16_t productId, bool plugged, const std::string& serial) {
  const CockpitType* type = FindCockpitType(productId);
  if (!type) return std::nullopt;
  DeviceSpec spec = CockpitSpec(*type);
  // An empty serial keeps the one in the table, so two devices of one type then carry the same
  // serial.
  if (!serial.empty()) spec.serial = serial;
  // The behaviour is in place before the device can be opened.
  const uint32_t n = hub.Add(spec, false);
  hub.SetBehaviour(n, std::make_shared<CockpitDevice>(*type));
  if (plugged) hub.Plug(n);
  return n;
}

std::shared_ptr<CockpitDevice> CockpitOf(Hub& hub, uint32_t device) {
  // Null for a number the hub doesn't have, for a device without a behaviour and for one whose
  // behaviour is of another class.
  return std::dynamic_pointer_cast<CockpitDevice>(hub.Behaviour(device));
}

std::optional<std::vector<uint16_t>> CockpitSelection(std::string_view name) {
  std::vector<uint16_t> ids;
  if (name == "usb-cockpit") {
    for (const CockpitType& t : CockpitTypes()) ids.push_back(t.productId);
    return ids;
  }
  size_t start = 0;
  // For "D02A,D029" the first comma is at 4, so start becomes 5; then no comma is found, the end 9
  // is used and start becomes 10, which ends the loop. Because of <=, a comma at the end still
  // leaves one empty word to be parsed. One id that is not in the table rejects the whole
  // selection; repeated ids are kept.
  while (start <= name.size()) {
    const size_t comma = std::min(name.find(',', start), name.size());
    uint32_t pid = 0;
    if (!Hex(std::string(name.substr(start, comma - start)), 0xFFFF, &pid) ||
        !FindCockpitType(static_cast<uint16_t>(pid)))
      return std::nullopt;
    ids.push_back(static_cast<uint16_t>(pid));
    start = comma + 1;
  }
  return ids;
}

// The words must hold at least the command. No value means that the command isn't one of these, so
// RunControl can give its own answer; wrong arguments are answered here with an ERR text.
std::optional<std::string> RunCockpitControl(Hub& hub, const std::vector<std::string>& w) {
  const std::string& cmd = w[0];
  const size_t n = w.size();
  if (cmd == "usb-add") {
    uint32_t pid = 0;
    if ((n != 2 && n != 3) || !Hex(w[1], 0xFFFF, &pid)) return "ERR usage: usb-add PID [SERIAL]";
    const auto dev = AddCockpitDevice(hub, static_cast<uint16_t>(pid), true, n == 3 ? w[2] : std::string());
    return dev ? "OK " + std::to_string(*dev) : "ERR no such USB cockpit device";
  }
  const bool typed = cmd == "analog" || cmd == "switch" || cmd == "encoder" || cmd == "breaker";
  if (!typed && cmd != "silent" && cmd != "calib") return std::nullopt;
  uint32_t dev = 0;
  // Device numbers are indexes into a list that only grows, so one that passes here stays valid
  // for the rest of the command.
  if (n < 2 || !Num(w[1], &dev) || dev >= hub.Devices().size()) return std::string("ERR no such device");

  // Numbers of the typed reports, words from..to: decimal or 0x hexadecimal,
  // each within its field (the last limit holds for every further word).
  std::vector<uint32_t> v;
  auto numbers = [&](size_t from, size_t to, const std::vector<uint32_t>& max) {
    for (size_t i = from; i < to; ++i) {
      uint32_t x = 0;
      if (!Num(w[i], &x) || x > max[std::min(i - from, max.size() - 1)]) return false;
      v.push_back(x);
    }
    return true;
  };
  auto send = [&](std::vector<uint8_t> report) {
    return hub.SetInput(dev, std::move(report)) ? std::string("OK") : std::string("ERR not sent");
  };
  if (cmd == "analog") {
    // Six to ten words leave four to eight numbers, so v holds at least the four that are read by
    // index below, and at most four are left as values. The fifth limit, 0xFFFF, serves for each
    // of those values.
    if (n < 6 || n > 10 || !numbers(2, n, {0xFF, 0xFFFF, 0xFFFF, 0xFF, 0xFFFF}))
      return std::string("ERR usage: analog N SUB ITEM POSITION FLAGS [VALUE...4]");
    return send(AnalogReport(static_cast<uint8_t>(v[0]), static_cast<uint16_t>(v[1]), static_cast<uint16_t>(v[2]),
                             static_cast<uint8_t>(v[3]), std::vector<uint16_t>(v.begin() + 4, v.end())));
  }
  if (cmd == "switch" || cmd == "breaker") {
    if (n != 5 || !numbers(2, n, {0xFF, 0xFFFF, 0xFF})) return "ERR usage: " + cmd + " N SUB ITEM STATE";
    const auto make = cmd == "switch" ? SwitchReport : BreakerReport;
    return send(make(static_cast<uint8_t>(v[0]), static_cast<uint16_t>(v[1]), static_cast<uint8_t>(v[2])));
  }
  if (cmd == "encoder") {
    // A sixth word other than "x5" leaves fast false, and the count check then fails with the
    // usage text.
    const bool fast = n == 6 && w[5] == "x5";
    if (n != (fast ? 6u : 5u) || !numbers(2, 5, {0xFF, 0xFFFF, 0xFF}))
      return std::string("ERR usage: encoder N SUB ITEM STEPS [x5]");
    return send(EncoderReport(static_cast<uint8_t>(v[0]), static_cast<uint16_t>(v[1]), static_cast<uint8_t>(v[2]), fast));
  }
  // The typed reports above go to any device, as they only set its input. The two commands left
  // change a CockpitDevice and need one.
  const auto device = CockpitOf(hub, dev);
  if (!device) return std::string("ERR not a USB cockpit device");
  if (cmd == "silent") {
    if (n != 3 || (w[2] != "on" && w[2] != "off")) return std::string("ERR usage: silent N on|off");
    device->SetSilent(w[2] == "on");
    return std::string("OK");
  }
  // calib N none | calib N STATUS [DELAY_MS]
  if (n == 3 && w[2] == "none") {
    device->SetCalibrationAnswer(std::nullopt);
    return std::string("OK");
  }
  // The delay stays 0 when it isn't given, which makes the hub send the answer at once.
  uint32_t status = 0, delay = 0;
  if ((n != 3 && n != 4) || !Num(w[2], &status) || status > 0xFF || (n == 4 && !Num(w[3], &delay)))
    return std::string("ERR usage: calib N STATUS [DELAY_MS] | calib N none");
  device->SetCalibrationAnswer(CalibrationAnswer{static_cast<uint8_t>(status), delay});
  return std::string("OK");
}

}  // namespace vhid
