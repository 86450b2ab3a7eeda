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
#include "platform/runtime.h"

namespace cockpit {

namespace {

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> w;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r' || line[i] == '\n')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r' && line[j] != '\n') ++j;
    if (j > i) w.emplace_back(line.substr(i, j - i));
    i = j;
  }
  return w;
}

// Hexadecimal with or without 0x, at most `max`.
bool Hex(const std::string& s, uint32_t max, uint32_t* out) {
  std::string t = s;
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) t = t.substr(2);
  if (t.empty() || t.size() > 8) return false;
  for (char c : t)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  const unsigned long v = std::strtoul(t.c_str(), nullptr, 16);
  if (v > max) return false;
  *out = static_cast<uint32_t>(v);
  return true;
}

// Decimal, or hexadecimal with 0x; 32-bit.
bool Num(const std::string& s, uint32_t* out) {
  if (s.empty()) return false;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) return Hex(s, 0xFFFFFFFF, out);
  if (s.size() > 10) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  const unsigned long long v = std::strtoull(s.c_str(), nullptr, 10);
  if (v > 0xFFFFFFFFull) return false;
  *out = static_cast<uint32_t>(v);
  return true;
}

// "0a1b2c" or "0a 1b 2c" words into bytes.
bool HexBytes(const std::vector<std::string>& words, size_t from, std::vector<uint8_t>* out) {
  for (size_t i = from; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (w.empty() || w.size() % 2 != 0) return false;
    for (size_t k = 0; k < w.size(); k += 2) {
      uint32_t b;
      if (!Hex(w.substr(k, 2), 0xFF, &b)) return false;
      out->push_back(static_cast<uint8_t>(b));
    }
  }
  return true;
}

std::string HexText(const std::vector<uint8_t>& b) {
  std::string s;
  char buf[4];
  for (uint8_t x : b) {
    std::snprintf(buf, sizeof(buf), "%02X", x);
    s += buf;
  }
  return s;
}

std::string Code(uint32_t c) {
  char buf[12];
  std::snprintf(buf, sizeof(buf), "%04X", c);
  return buf;
}

std::string List(const std::vector<std::string>& lines) {
  std::string out = "LIST " + std::to_string(lines.size());
  for (const std::string& l : lines) out += "\n" + l;
  return out;
}

}  // namespace

std::string RecordLine(const OutputRecord& r) {
  std::string s = std::to_string(r.seq) + " " + Code(r.device) + " ch" + std::to_string(r.channel) + " " +
                  Code(r.messageId) + " " + HexText(r.payload);
  if (r.calibration) s += " cal";
  return s;
}

namespace {

const char* kErrCode = "ERR no such device in this cockpit";

}  // namespace

std::string RunControl(VirtualCockpit& vc, std::string_view line, bool* quit) {
  const std::vector<std::string> w = Words(line);
  if (w.empty()) return "ERR empty command";
  const std::string& cmd = w[0];
  const size_t n = w.size();
  uint32_t code = 0, id = 0, value = 0, index = 0;
  // A device of the cockpit (plug also takes any device type).
  auto codeArg = [&](size_t i) {
    return i < n && Hex(w[i], 0xFFFF, &code) && FindDeviceType(code) && (cmd == "plug" || vc.Has(code));
  };

  if (cmd == "quit") {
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
      for (uint32_t c : vc.Codes()) plug ? vc.Plug(c) : vc.Unplug(c);
      return "OK";
    }
    if (n != 2 || !codeArg(1)) return kErrCode;
    if (!(plug ? vc.Plug(code) : vc.Unplug(code))) return kErrCode;
    return "OK";
  }
  if (cmd == "serial") {
    std::vector<uint8_t> b;
    if (n != 3 || !codeArg(1) || !HexBytes(w, 2, &b) || b.size() != 5) return "ERR usage: serial CODE HEX10";
    return vc.SetSerial(code, b) ? "OK" : kErrCode;
  }
  if (cmd == "version") {
    uint32_t major, minor;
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
    if (v) return "OK " + std::to_string(*v);
    auto p = vc.Point(code, id, 0);
    return p ? "OK " + std::to_string(*p) : "ERR no such input";
  }
  if (cmd == "answer") {
    const char* usage = "ERR usage: answer CODE STATUS|none [DELAYMS [ID STEP]]";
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
    if (at != n) return "ERR usage: fault CODE NAME [N] [off]";
    return vc.SetFault(code, *f, on, arg) ? "OK" : "ERR bad fault argument";
  }
  if (cmd == "outputs") {
    if (n == 2 && !codeArg(1)) return kErrCode;
    if (n > 2) return "ERR usage: outputs [CODE]";
    std::vector<std::string> lines;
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
    auto p = vc.Last(code, id, n == 4 ? static_cast<int>(sel) : -1);
    return p ? "OK " + HexText(*p) : "ERR none";
  }
  if (cmd == "pointer") {
    if (n != 3 || !codeArg(1) || !Hex(w[2], 0xFFFF, &id)) return "ERR usage: pointer CODE ID";
    auto p = vc.Pointer(code, id);
    return p ? "OK " + std::to_string(*p) : "ERR none";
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
    if (n < 4 || !codeArg(1) || !Hex(w[2], 0x1FFFFFFF, &id) || !HexBytes(w, 3, &b) || b.empty() || b.size() > 105)
      return "ERR usage: sendas CODE ID HEX... (1 to 105 bytes)";
    return vc.SendAs(code, id, b) ? "OK" : "ERR device unplugged or silent";
  }
  if (cmd == "send" || cmd == "frames") {
    uint32_t ch;
    if (n < 4 || !Num(w[1], &ch) || ch > 1 || !Hex(w[2], 0x1FFFFFFF, &id)) return "ERR usage: " + cmd + " CH ID HEX...";
    if (cmd == "send") {
      std::vector<uint8_t> b;
      if (!HexBytes(w, 3, &b) || b.empty() || b.size() > 105) return "ERR payload of 1 to 105 bytes";
      return vc.SendRaw(static_cast<int>(ch), id, b) ? "OK" : "ERR not sent";
    }
    // Every word after the id is one frame.
    std::vector<vcan::Frame> frames;
    for (size_t i = 3; i < n; ++i) {
      std::vector<uint8_t> b;
      std::vector<std::string> one{w[i]};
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
  if (const char* p = std::getenv("FTD_COCKPIT_CONTROL"); p && *p) return p;
  return plat::RuntimeDir() + "/cockpit.sock";
}

// ---- the control socket ----

struct ControlServer::Impl {
  VirtualCockpit* cockpit = nullptr;
  std::string path;
  std::function<void()> onQuit;
  int listenFd = -1;
  int wakeFd[2] = {-1, -1};
  std::thread acceptThread;
  std::mutex mu;
  bool stopping = false;
  struct Conn {
    int fd;
    std::thread thread;
    std::atomic<bool> done{false};
  };
  std::list<Conn> conns;  // a descriptor is closed only under mu, by Reap or the destructor

  void Reap() {
    for (auto it = conns.begin(); it != conns.end();) {
      if (!it->done) {
        ++it;
        continue;
      }
      it->thread.join();
      ::close(it->fd);
      it = conns.erase(it);
    }
  }

  void Accept() {
    for (;;) {
      pollfd p[2] = {{listenFd, POLLIN, 0}, {wakeFd[0], POLLIN, 0}};
      if (::poll(p, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (p[1].revents) return;
      if (!(p[0].revents & POLLIN)) continue;
      const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      std::lock_guard lk(mu);
      if (stopping) {
        ::close(fd);
        return;
      }
      Reap();
      Conn& c = conns.emplace_back();
      c.fd = fd;
      c.thread = std::thread([this, &c] {
        Serve(c.fd);
        c.done = true;
      });
    }
  }

  void Serve(int fd) {
    std::string buf;
    char chunk[4096];
    for (;;) {
      const ssize_t r = ::recv(fd, chunk, sizeof(chunk), 0);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      buf.append(chunk, static_cast<size_t>(r));
      if (buf.size() > 65536 && buf.find('\n') == std::string::npos) break;  // no line in sight
      size_t nl;
      while ((nl = buf.find('\n')) != std::string::npos) {
        const std::string line = buf.substr(0, nl);
        buf.erase(0, nl + 1);
        bool quit = false;
        const std::string answer = RunControl(*cockpit, line, &quit) + "\n";
        size_t at = 0;
        while (at < answer.size()) {
          const ssize_t s = ::send(fd, answer.data() + at, answer.size() - at, MSG_NOSIGNAL);
          if (s < 0 && errno == EINTR) continue;
          if (s <= 0) break;
          at += static_cast<size_t>(s);
        }
        if (quit && onQuit) onQuit();
      }
    }
  }
};

ControlServer::ControlServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<ControlServer> ControlServer::Start(VirtualCockpit& cockpit, const std::string& path,
                                                    std::function<void()> onQuit, std::string* error) {
  auto fail = [&](const std::string& what) -> std::unique_ptr<ControlServer> {
    if (error) *error = what + ": " + std::strerror(errno);
    return nullptr;
  };
  sockaddr_un addr{};
  if (path.empty() || path.size() >= sizeof(addr.sun_path)) {
    errno = ENAMETOOLONG;
    return fail("control socket path " + path);
  }
  auto impl = std::make_unique<Impl>();
  impl->cockpit = &cockpit;
  impl->path = path;
  impl->onQuit = std::move(onQuit);
  impl->listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (impl->listenFd < 0) return fail("socket");
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  // A socket file left by a program that ended is replaced; one that answers is not.
  if (::connect(impl->listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0) {
    ::close(impl->listenFd);
    errno = EADDRINUSE;
    return fail("control socket " + path + " is in use");
  }
  ::close(impl->listenFd);
  impl->listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (impl->listenFd < 0) return fail("socket");
  struct stat st{};
  if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(path.c_str());
  const mode_t old = ::umask(0077);
  const int b = ::bind(impl->listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
  ::umask(old);
  if (b != 0) {
    const int e = errno;
    ::close(impl->listenFd);
    errno = e;
    return fail("bind " + path);
  }
  if (::listen(impl->listenFd, 16) != 0 || ::pipe2(impl->wakeFd, O_CLOEXEC) != 0) {
    const int e = errno;
    ::close(impl->listenFd);
    ::unlink(path.c_str());
    errno = e;
    return fail("listen " + path);
  }
  Impl* raw = impl.get();
  impl->acceptThread = std::thread([raw] { raw->Accept(); });
  return std::unique_ptr<ControlServer>(new ControlServer(std::move(impl)));
}

ControlServer::~ControlServer() {
  {
    std::lock_guard lk(impl_->mu);
    impl_->stopping = true;
    for (auto& c : impl_->conns) ::shutdown(c.fd, SHUT_RDWR);
  }
  const char x = 1;
  [[maybe_unused]] ssize_t w = ::write(impl_->wakeFd[1], &x, 1);
  impl_->acceptThread.join();
  for (auto& c : impl_->conns) {
    if (c.thread.joinable()) c.thread.join();
    ::close(c.fd);
  }
  ::close(impl_->listenFd);
  ::close(impl_->wakeFd[0]);
  ::close(impl_->wakeFd[1]);
  ::unlink(impl_->path.c_str());
}

std::optional<std::string> SendControl(const std::string& path, std::string_view line, uint32_t timeoutMs) {
  sockaddr_un addr{};
  if (path.empty() || path.size() >= sizeof(addr.sun_path)) return std::nullopt;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  std::string out(line);
  out += "\n";
  if (::send(fd, out.data(), out.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(out.size())) {
    ::close(fd);
    return std::nullopt;
  }
  // The first line, and n more after "LIST n".
  std::string buf;
  size_t want = 1;
  const uint32_t start = plat::TickCount();
  for (;;) {
    size_t lines = static_cast<size_t>(std::count(buf.begin(), buf.end(), '\n'));
    if (lines >= 1 && want == 1 && buf.rfind("LIST ", 0) == 0) want = 1 + std::strtoul(buf.c_str() + 5, nullptr, 10);
    if (lines >= want) break;
    const uint32_t spent = plat::TicksSince(start);
    if (spent >= timeoutMs) {
      ::close(fd);
      return std::nullopt;
    }
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(timeoutMs - spent)) <= 0) continue;
    char chunk[4096];
    const ssize_t r = ::recv(fd, chunk, sizeof(chunk), 0);
    if (r <= 0) {
      ::close(fd);
      return std::nullopt;
    }
    buf.append(chunk, static_cast<size_t>(r));
  }
  ::close(fd);
  if (!buf.empty() && buf.back() == '\n') buf.pop_back();
  return buf;
}

}  // namespace cockpit
