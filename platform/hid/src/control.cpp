/*
 * Turns one text command into calls on the hub and their result into one answer text. RunControl
 * splits the line into words, checks their number and values before it changes anything, and tries
 * its own commands before it hands the words to RunCockpitControl. Devices are named by their
 * index in the hub, checked against a count taken at the start, which stays good because devices
 * are only added. It keeps no state between lines.
 */
#include "vhid/control.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/line_control.h"
#include "platform/runtime.h"
#include "vhid/cockpit.h"

namespace vhid {

namespace {

using plat::linectl::Hex;
using plat::linectl::HexBytes;
using plat::linectl::HexText;
using plat::linectl::List;
using plat::linectl::Num;
using plat::linectl::Words;

// Joins the active faults with commas and no blanks, so they stay one word of the "devices" line:
// a held device with a delay of 250 gives "held,slow=250", and one without faults "-".
std::string FaultText(const Faults& f) {
  std::string s;
  auto add = [&](const std::string& w) { s += (s.empty() ? "" : ",") + w; };
  if (f.heldExclusive) add("held");
  if (f.readOpenFails) add("readopen");
  if (f.writeOpenFails) add("writeopen");
  if (f.writeDelayMs) add("slow=" + std::to_string(f.writeDelayMs));
  if (f.writeError) add("fail=" + std::to_string(f.writeError));
  return s.empty() ? "-" : s;
}

}  // namespace

std::string RecordLine(const OutputRecord& r) {
  return std::to_string(r.seq) + " " + std::to_string(r.timeMs) + " " + std::to_string(r.device) + " " +
         HexText(r.report);
}

std::string DefaultControlPath() {
  // A variable that is set but empty counts as not set.
  if (const char* p = std::getenv("FTD_HID_HUB_CONTROL"); p && *p) return p;
  return plat::RuntimeDir() + "/hidhub-control.sock";
}

std::string RunControl(Hub& hub, std::string_view line, bool* quit) {
  const std::vector<std::string> w = Words(line);
  if (w.empty()) return "ERR empty command";
  const std::string& cmd = w[0];
  const size_t n = w.size();
  const size_t count = hub.Devices().size();
  uint32_t dev = 0, value = 0;
  // On success the number is left in dev, which the commands below use; a missing word, a bad
  // number or one past the last device gives false.
  auto devArg = [&](size_t i) { return i < n && Num(w[i], &dev) && dev < count; };
  const char* kErrDevice = "ERR no such device";

  if (cmd == "quit") {
    // Only raises the flag; ending the program is left to the caller, who may also pass null.
    if (quit) *quit = true;
    return "OK";
  }
  if (cmd == "devices") {
    std::vector<std::string> lines;
    char ids[32];
    for (const DeviceState& d : hub.Devices()) {
      std::snprintf(ids, sizeof(ids), "%04X:%04X %04X", d.spec.vendorId, d.spec.productId, d.spec.version);
      // Empty serials and faults are written as "-" so that the number of words before the product
      // stays the same. The product comes last because it may hold blanks.
      lines.push_back(std::to_string(d.number) + " " + ids + " " + (d.plugged ? "plugged" : "unplugged") + " " +
                      std::to_string(d.readers) + " " + std::to_string(d.writers) + " " + d.spec.path + " " +
                      (d.spec.serial.empty() ? "-" : d.spec.serial) + " " + FaultText(d.faults) + " " + d.spec.product);
    }
    return List(lines);
  }
  if (cmd == "add") {
    uint32_t vid = 0, pid = 0, ver = 0;
    if (n < 6 || !Hex(w[1], 0xFFFF, &vid) || !Hex(w[2], 0xFFFF, &pid) || !Hex(w[3], 0xFFFF, &ver))
      return "ERR usage: add VID PID VERSION SERIAL PRODUCT...";
    DeviceSpec s;
    s.vendorId = static_cast<uint16_t>(vid);
    s.productId = static_cast<uint16_t>(pid);
    s.version = static_cast<uint16_t>(ver);
    // "-" stands for no serial, just as "devices" prints it.
    s.serial = w[4] == "-" ? "" : w[4];
    // The product's words are joined by single blanks, whatever stood between them in the line.
    for (size_t i = 5; i < n; ++i) s.product += (i > 5 ? " " : "") + w[i];
    return "OK " + std::to_string(hub.Add(std::move(s)));
  }
  if (cmd == "plug" || cmd == "unplug") {
    const bool plug = cmd == "plug";
    if (n == 2 && w[1] == "all") {
      for (uint32_t d = 0; d < count; ++d) plug ? hub.Plug(d) : hub.Unplug(d);
      return "OK";
    }
    if (n != 2 || !devArg(1)) return kErrDevice;
    plug ? hub.Plug(dev) : hub.Unplug(dev);
    return "OK";
  }
  if (cmd == "input") {
    std::vector<uint8_t> b;
    if (n < 3 || !devArg(1) || !HexBytes(w, 2, &b) || b.empty()) return "ERR usage: input N HEX...";
    // The number and the empty report were ruled out above, so a refusal by the hub can only mean
    // more than kMaxReport bytes.
    return hub.SetInput(dev, std::move(b)) ? "OK" : "ERR report too long";
  }
  if (cmd == "bit") {
    uint32_t bit = 0;
    if (n != 4 || !devArg(1) || !Num(w[2], &bit) || !Num(w[3], &value) || value > 1) return "ERR usage: bit N BIT 0|1";
    // Bit 32759 is the last one taken: it lies in byte 1 + 4094 = 4095, the last of a 4096-byte
    // report.
    return hub.SetInputBit(dev, bit, value != 0) ? "OK" : "ERR bit out of range";
  }
  if (cmd == "fault") {
    // fault N NAME [VALUE] [off]: slow and fail take a value (which off
    // does not need), the others none.
    const char* kUsage = "ERR usage: fault N NAME [VALUE] [off]";
    if (n < 3 || !devArg(1)) return kUsage;
    const std::string& name = w[2];
    // "off" is looked for only after the name, so n - 3 - 1 can't fall below zero. "fault 2 slow
    // 250" has one value, "fault 2 slow off" none, and "fault 2 slow 250 off" one, which must be a
    // number but is then replaced by 0.
    const bool off = n > 3 && w.back() == "off";
    const size_t values = n - 3 - (off ? 1 : 0);
    // Starts from the present faults so that the other ones stay as they are; only "none" clears
    // them together.
    Faults f = hub.Device(dev)->faults;
    if (name == "none") {
      if (values != 0 || off) return kUsage;
      f = Faults{};
    } else if (name == "held" || name == "readopen" || name == "writeopen") {
      if (values != 0) return kUsage;
      (name == "held" ? f.heldExclusive : name == "readopen" ? f.readOpenFails : f.writeOpenFails) = !off;
    } else if (name == "slow" || name == "fail") {
      if (values > 1 || (values == 0 && !off) || (values == 1 && !Num(w[3], &value))) return kUsage;
      (name == "slow" ? f.writeDelayMs : f.writeError) = off ? 0 : value;
    } else {
      return "ERR unknown fault";
    }
    hub.SetFaults(dev, f);
    return "OK";
  }
  if (cmd == "outputs") {
    std::optional<uint32_t> which;
    if (n == 2) {
      if (!devArg(1)) return kErrDevice;
      which = dev;
    } else if (n != 1) {
      return "ERR usage: outputs [N]";
    }
    std::vector<std::string> lines;
    for (const OutputRecord& r : hub.Outputs(which)) lines.push_back(RecordLine(r));
    return List(lines);
  }
  if (cmd == "last") {
    if (n != 2 || !devArg(1)) return kErrDevice;
    // The record is oldest first, so the last entry is the newest. It is empty before the first
    // write and again after "clear".
    const auto all = hub.Outputs(dev);
    if (all.empty()) return "ERR no output report";
    return "OK " + HexText(all.back().report);
  }
  if (cmd == "clear") {
    hub.ClearOutputs();
    return "OK";
  }
  if (auto answer = RunCockpitControl(hub, w)) return *answer;
  return "ERR unknown command";
}

}  // namespace vhid
