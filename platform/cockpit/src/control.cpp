/*
 * Turns one line of text into one call on a VirtualCockpit and the result into an answer text.
 * RunControl splits the line into words, picks the command by the first word, checks the arguments
 * and then calls the cockpit, whose null or false results become ERR answers. ControlServer offers
 * the same function on a socket by handing it to a LineServer as the line handler, and SendControl
 * is the client's side of that exchange. RecordLine gives output records one text form, shared by
 * the listing commands and the program's print option.
 */
#include "cockpit/control.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/line_control.h"
#include "platform/runtime.h"

namespace cockpit {

namespace {
using plat::linectl::Hex;
using plat::linectl::HexBytes;
using plat::linectl::HexText;
using plat::linectl::List;
using plat::linectl::Num;
using plat::linectl::Words;

// Pads to at least four digits, so 0x2A00 gives "2A00" and 0x1F gives "001F". The buffer has room
// for the eight digits of the largest 32-bit value.
std::string Code(uint32_t c) {
  char buf[12];
  std::snprintf(buf, sizeof(buf), "%04X", c);
  return buf;
}

}  // namespace

// Record 7 of device 0x2001 on channel 0 with message 0x2A00 starts "7 2001 ch0 2A00", then come
// the payload bytes. The " cal" mark goes last, so the fields before it keep their places.
std::string RecordLine(const OutputRecord& r) {
  std::string s = std::to_string(r.seq) + " " + Code(r.device) + " ch" + std::to_string(r.channel) + " " +
                  Code(r.messageId) + " " + HexText(r.payload);
  if (r.calibration) s += " cal";
  return s;
}

namespace {

// Also the answer where the word count is wrong in commands without a usage text, such as plug and
// calmode, and where the cockpit itself refuses a call on a device.
const char* kErrCode = "ERR no such device in this cockpit";

}  // namespace

// Arguments are parsed into the shared variables below, which start at 0 and hold a real value
// only once their parser has succeeded. An empty line is answered before w[0] is read.
std::string RunControl(VirtualCockpit& vc, std::string_view line, bool* quit) {
  const std::vector<std::string> w = Words(line);
  if (w.empty()) return "ERR empty command";
  const std::string& cmd = w[0];
  const size_t n = w.size();
  uint32_t code = 0, id = 0, value = 0, index = 0;
  // A device of the cockpit (plug also takes any device type).
  auto codeArg = [&](size_t i) {
    // The order matters: the index test protects w[i], and Hex fills `code` for the tests after
    // it. A handler may therefore use `code` only after this has returned true. For plug, a known
    // type that the cockpit lacks passes too, and vc.Plug decides.
    return i < n && Hex(w[i], 0xFFFF, &code) && FindDeviceType(code) && (cmd == "plug" || vc.Has(code));
  };

  if (cmd == "quit") {
    // Only raises the flag; ending the program is left to the caller, which may pass null if it
    // has no use for it.
    if (quit) *quit = true;
    return "OK";
  }
  if (cmd == "devices") {
    std::vector<std::string> lines;
    for (uint32_t c : vc.Codes()) {
      const DeviceType* t = FindDeviceType(c);
      lines.push_back(Code(c) + " " + t->name + " ch" + std::to_string(t->channel) + " " +
                      (vc.Plugged(c) ? "plugged" : "unplugged"));
    }
    return List(lines);
  }
  if (cmd == "plug" || cmd == "unplug") {
    const bool plug = cmd == "plug";
    if (n == 2 && w[1] == "all") {
      // Results for single devices are dropped here, so "all" answers OK whatever each call
      // returns.
      for (uint32_t c : vc.Codes()) plug ? vc.Plug(c) : vc.Unplug(c);
      return "OK";
    }
    if (n != 2 || !codeArg(1)) return kErrCode;
    if (!(plug ? vc.Plug(code) : vc.Unplug(code))) return kErrCode;
    return "OK";
  }
  if (cmd == "serial") {
    std::vector<uint8_t> b;
    // Exactly three words means the serial is one unbroken word: five bytes, ten hex digits.
    if (n != 3 || !codeArg(1) || !HexBytes(w, 2, &b) || b.size() != 5) return "ERR usage: serial CODE HEX10";
    return vc.SetSerial(code, b) ? "OK" : kErrCode;
  }
  if (cmd == "version") {
    uint32_t major, minor;
    // The limit of 255 is tested before the casts to uint8_t below, which would otherwise turn 256
    // into 0.
    if (n != 4 || !codeArg(1) || !Num(w[2], &major) || !Num(w[3], &minor) || major > 255 || minor > 255)
      return "ERR usage: version CODE MAJOR MINOR";
    return vc.SetVersion(code, static_cast<uint8_t>(major), static_cast<uint8_t>(minor)) ? "OK" : kErrCode;
  }
  if (cmd == "carrier") {
    if (n != 2 || !codeArg(1)) return kErrCode;
    return vc.SetEltCarrier(code) ? "OK" : "ERR not a carrier panel of this cockpit";
  }
  if (cmd == "flag") {
    if (n != 3 || !codeArg(1) || !Num(w[2], &value) || value > 255) return "ERR usage: flag CODE VALUE";
    return vc.SetDeviceFlag(code, static_cast<uint8_t>(value)) ? "OK" : kErrCode;
  }
  if (cmd == "set") {
    if (n != 4 || !codeArg(1) || !Hex(w[2], 0xFFFF, &id) || !Num(w[3], &value)) return "ERR usage: set CODE ID VALUE";
    return vc.SetInput(code, id, value) ? "OK" : "ERR no such input";
  }
  if (cmd == "point") {
    if (n != 5 || !codeArg(1) || !Hex(w[2], 0xFFFF, &id) || !Num(w[3], &index) || !Num(w[4], &value) ||
        value > 0xFFFF)
      return "ERR usage: point CODE ID INDEX VALUE";
    return vc.SetPoint(code, id, index, static_cast<uint16_t>(value)) ? "OK" : "ERR no such point";
  }
  if (cmd == "step") {
    if (n != 4 || !codeArg(1) || !Hex(w[2], 0xFFFF, &id) || (w[3] != "up" && w[3] != "down"))
      return "ERR usage: step CODE ID up|down";
    return vc.Step(code, id, w[3] == "up") ? "OK" : "ERR no such encoder";
  }
  if (cmd == "get") {
    if ((n != 3 && n != 4) || !codeArg(1) || !Hex(w[2], 0xFFFF, &id)) return "ERR usage: get CODE ID [INDEX]";
    if (n == 4) {
      if (!Num(w[3], &index)) return "ERR usage: get CODE ID [INDEX]";
      auto p = vc.Point(code, id, index);
      return p ? "OK " + std::to_string(*p) : "ERR no such point";
    }
    auto v = vc.Input(code, id);
    // Without an INDEX the id is tried as a plain input first and then as calibration point 0, so
    // a script need not know which kind it is.
    if (v) return "OK " + std::to_string(*v);
    auto p = vc.Point(code, id, 0);
    return p ? "OK " + std::to_string(*p) : "ERR no such input";
  }
  if (cmd == "answer") {
    const char* usage = "ERR usage: answer CODE STATUS|none [DELAYMS [ID STEP]]";
    // Five words are refused because ID and STEP come only as a pair. With them the answer is set
    // for that one step, without them for the device as a whole.
    if ((n != 3 && n != 4 && n != 6) || !codeArg(1)) return usage;
    int status = kNoAnswer;
    if (w[2] != "none") {
      if (!Num(w[2], &value) || value > 255) return usage;
      status = static_cast<int>(value);
    }
    uint32_t delay = 0, step = 0;
    if (n >= 4 && !Num(w[3], &delay)) return usage;
    if (n == 6) {
      if (!Hex(w[4], 0xFFFF, &id) || !Hex(w[5], 0xFF, &step)) return usage;
      return vc.SetCalibrationAnswerFor(code, id, static_cast<uint8_t>(step), status, delay) ? "OK" : kErrCode;
    }
    return vc.SetCalibrationAnswer(code, status, delay) ? "OK" : kErrCode;
  }
  if (cmd == "fault") {
    if (n < 3 || !codeArg(1)) return "ERR usage: fault CODE NAME [N] [off]";
    if (w[2] == "none") return vc.ClearFaults(code) ? "OK" : kErrCode;
    std::optional<Fault> f = ParseFault(w[2]);
    if (!f) return "ERR unknown fault";
    size_t at = 3;
    uint32_t arg = 0;
    // N is optional for this fault: "drop 3 off" reads 3 and moves on to "off", while "drop" and
    // "drop off" leave `at` in place and take 1.
    if (*f == Fault::DropSegment && at < n && w[at] != "off") {
      if (!Num(w[at], &arg)) return "ERR usage: fault CODE drop N [off]";
      ++at;
    } else if (*f == Fault::DropSegment) {
      arg = 1;
    }
    bool on = true;
    if (at < n) {
      if (w[at] != "off" && w[at] != "on") return "ERR usage: fault CODE NAME [N] [off]";
      on = w[at] == "on";
      ++at;
    }
    // `at` has moved past each word that was understood, so any word left over is an error.
    if (at != n) return "ERR usage: fault CODE NAME [N] [off]";
    return vc.SetFault(code, *f, on, arg) ? "OK" : "ERR bad fault argument";
  }
  if (cmd == "outputs") {
    if (n == 2 && !codeArg(1)) return kErrCode;
    if (n > 2) return "ERR usage: outputs [CODE]";
    std::vector<std::string> lines;
    // 0 stands for no CODE given; it cannot be mistaken for a device, as no type has that code.
    for (const OutputRecord& r : vc.Outputs(n == 2 ? code : 0)) lines.push_back(RecordLine(r));
    return List(lines);
  }
  if (cmd == "unrouted") {
    std::vector<std::string> lines;
    for (const OutputRecord& r : vc.Unrouted()) lines.push_back(RecordLine(r));
    return List(lines);
  }
  if (cmd == "last") {
    uint32_t sel = 0;
    if ((n != 3 && n != 4) || !codeArg(1) || !Hex(w[2], 0xFFFF, &id) || (n == 4 && !Hex(w[3], 0xFF, &sel)))
      return "ERR usage: last CODE ID [SELECTOR]";
    // -1 means no selector was given. It lies outside 0x00 to 0xFF, so an explicit selector 00
    // stays distinct.
    auto p = vc.Last(code, id, n == 4 ? static_cast<int>(sel) : -1);
    return p ? "OK " + HexText(*p) : "ERR none";
  }
  if (cmd == "pointer") {
    if (n != 3 || !codeArg(1) || !Hex(w[2], 0xFFFF, &id)) return "ERR usage: pointer CODE ID";
    auto p = vc.Pointer(code, id);
    return p ? "OK " + std::to_string(*p) : "ERR none";
  }
  if (cmd == "stored") {
    if ((n != 2 && n != 3) || !codeArg(1) || (n == 3 && !Hex(w[2], 0xFFFF, &id)))
      return "ERR usage: stored CODE [ID]";
    std::vector<std::string> lines;
    // With an ID the lines hold step and position, such as "02 500". Without one they cover each
    // stored id and start with it, as in "2D05 02 500", since step numbers repeat between ids.
    const std::vector<uint32_t> ids = n == 3 ? std::vector<uint32_t>{id} : vc.StoredCalibrationIds(code);
    for (uint32_t each : ids) {
      for (const auto& [step, position] : vc.StoredCalibration(code, each)) {
        char buf[32];
        std::snprintf(buf, sizeof(buf), "%02X %u", step, static_cast<unsigned>(position));
        lines.push_back(n == 3 ? std::string(buf) : Code(each) + " " + buf);
      }
    }
    return List(lines);
  }
  if (cmd == "calmode") {
    if (n != 2 || !codeArg(1)) return kErrCode;
    return vc.CalibrateMode(code) ? "OK 1" : "OK 0";
  }
  if (cmd == "clear") {
    vc.ClearOutputs();
    return "OK";
  }
  if (cmd == "sendas") {
    std::vector<uint8_t> b;
    // 0x1FFFFFFF is the largest 29-bit extended CAN id.
    if (n < 4 || !codeArg(1) || !Hex(w[2], 0x1FFFFFFF, &id) || !HexBytes(w, 3, &b) || b.empty() || b.size() > 105)
      return "ERR usage: sendas CODE ID HEX... (1 to 105 bytes)";
    return vc.SendAs(code, id, b) ? "OK" : "ERR device unplugged or silent";
  }
  if (cmd == "send" || cmd == "frames") {
    uint32_t ch;
    if (n < 4 || !Num(w[1], &ch) || ch > 1 || !Hex(w[2], 0x1FFFFFFF, &id)) return "ERR usage: " + cmd + " CH ID HEX...";
    // send joins all remaining words into one payload, while frames keeps the word boundaries and
    // passes on ready-made frames.
    if (cmd == "send") {
      std::vector<uint8_t> b;
      if (!HexBytes(w, 3, &b) || b.empty() || b.size() > 105) return "ERR payload of 1 to 105 bytes";
      return vc.SendRaw(static_cast<int>(ch), id, b) ? "OK" : "ERR not sent";
    }
    // Every word after the id is one frame.
    std::vector<vcan::Frame> frames;
    for (size_t i = 3; i < n; ++i) {
      std::vector<uint8_t> b;
      // HexBytes reads to the end of the list it gets, so each word is wrapped in a list of its
      // own. "frames 0 2001 0102 03" makes two frames, of 2 bytes and 1 byte.
      std::vector<std::string> one{w[i]};
      // Must come before the copy into the frame's data. A bad word returns here before anything
      // is sent, so a faulty line sends no frames at all.
      if (!HexBytes(one, 0, &b) || b.size() > 8) return "ERR a frame holds 0 to 8 bytes";
      vcan::Frame f;
      f.id = id;
      f.dlc = static_cast<uint8_t>(b.size());
      std::copy(b.begin(), b.end(), f.data.begin());
      frames.push_back(f);
    }
    return vc.SendFrames(static_cast<int>(ch), frames) ? "OK" : "ERR not sent";
  }
  return "ERR unknown command";
}

std::string DefaultControlPath() {
  // A variable that is set but empty counts as unset.
  if (const char* p = std::getenv("FTD_COCKPIT_CONTROL"); p && *p) return p;
  return plat::RuntimeDir() + "/cockpit.sock";
}

// ---- the control socket ----

struct ControlServer::Impl {
  std::unique_ptr<plat::LineServer> server;
};

ControlServer::ControlServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// The handler keeps a reference to the cockpit, so the cockpit must outlive the server. Returns
// null when the LineServer does not start; `error` is handed to it for the reason.
std::unique_ptr<ControlServer> ControlServer::Start(VirtualCockpit& cockpit, const std::string& path,
                                                    std::function<void()> onQuit, std::string* error) {
  auto impl = std::make_unique<Impl>();
  impl->server = plat::LineServer::Start(
      path, [&cockpit](std::string_view line, bool* quit) { return RunControl(cockpit, line, quit); },
      std::move(onQuit), error);
  if (!impl->server) return nullptr;
  return std::unique_ptr<ControlServer>(new ControlServer(std::move(impl)));
}

// Defaulted here and not in the class because unique_ptr needs the complete Impl to delete it.
// Destroying it also destroys the LineServer.
ControlServer::~ControlServer() = default;

std::optional<std::string> SendControl(const std::string& path, std::string_view line, uint32_t timeoutMs) {
  return plat::SendLine(path, line, timeoutMs);
}

}  // namespace cockpit
