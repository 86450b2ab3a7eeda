/*
 * Runs the simulator on two threads. The server thread polls the sockets and answers clients and
 * controllers, while the thread in Run paces the frames, sends requested data and lets in-process
 * modules handle it. Both work on the same sessions and sockets under mu. Code that finds a
 * connection failed only marks it broken; Reap closes and erases it later, so loops over the lists
 * stay valid. The server thread has to run before modules load, because a module that opens a
 * connection waits for its answer.
 */
#include "simulator.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>

#include "simulator_impl.h"
#include "wire.h"

namespace simstandin {

// Set by the signal handler in the main program and polled once a frame by Run.
std::atomic<bool> gTerminate{false};

// Also trims white space at both ends: " Plane Altitude " becomes "PLANE ALTITUDE". Spaces inside
// are kept.
std::string Upper(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  std::string out(s.substr(b, e - b));
  for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Ten significant digits without trailing zeros: 1500.0 gives "1500", 0.25 gives "0.25".
std::string Fmt(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.10g", v);
  return b;
}

// Bytes that one value of the type takes. Unknown types give 0 just like variable-length text, so
// a caller cannot tell them apart by the size.
size_t TypeSize(uint32_t type) {
  switch (type) {
    case SIMCONNECT_DATATYPE_INT32:
    case SIMCONNECT_DATATYPE_FLOAT32: return 4;
    case SIMCONNECT_DATATYPE_INT64:
    case SIMCONNECT_DATATYPE_FLOAT64: return 8;
    case SIMCONNECT_DATATYPE_STRING8: return 8;
    case SIMCONNECT_DATATYPE_STRING32: return 32;
    case SIMCONNECT_DATATYPE_STRING64: return 64;
    case SIMCONNECT_DATATYPE_STRING128: return 128;
    case SIMCONNECT_DATATYPE_STRING256: return 256;
    case SIMCONNECT_DATATYPE_STRING260: return 260;
    default: return 0;  // STRINGV: variable
  }
}
// Relies on the text types having consecutive values in the enumeration.
bool IsTextType(uint32_t t) { return t >= SIMCONNECT_DATATYPE_STRING8 && t <= SIMCONNECT_DATATYPE_STRINGV; }

// Splits a control line into words. The line set "PLANE ALTITUDE" feet 1500 gives four, and ""
// gives an empty word. A quote that is not closed runs to the end of the line, and there is no
// escape for a quote inside quotes.
std::vector<std::string> Tokens(const std::string& line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= line.size()) break;
    std::string t;
    if (line[i] == '"') {
      ++i;
      while (i < line.size() && line[i] != '"') t += line[i++];
      ++i;
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) t += line[i++];
    }
    out.push_back(t);
  }
  return out;
}

// Accepts a text only when all of it is a number within range: "12ft", "" and "1e999" fail. v is
// written even then, so check the result before using it.
bool ParseDouble(const std::string& s, double& v) {
  char* end = nullptr;
  errno = 0;
  v = std::strtod(s.c_str(), &end);
  return !s.empty() && end && *end == 0 && errno == 0;
}

// A stream socket may take only part of the data, so this goes on until all is sent. A send that
// times out counts as failure.
bool SendAll(int fd, const void* p, size_t n) {
  const auto* b = static_cast<const uint8_t*>(p);
  while (n > 0) {
    ssize_t k = ::send(fd, b, n, MSG_NOSIGNAL);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    b += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

// Opens a listening socket, or returns -1. A file left by an earlier run would make bind fail, so
// it is removed first; the caller must know that nobody is using the path. Afterwards only the
// owner may connect.
int Listen(const std::string& path, int type) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof(addr.sun_path)) return -1;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  int fd = ::socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  ::unlink(path.c_str());
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(fd, 16) != 0) {
    ::close(fd);
    return -1;
  }
  ::chmod(path.c_str(), 0600);
  return fd;
}

void Simulator::Impl::Wake() {
  // The pipe does not block. If it is full the byte is lost, which does no harm: the unread ones
  // already wake the poll.
  char b = 1;
  [[maybe_unused]] ssize_t k = ::write(wakePipe[1], &b, 1);
}

// Not accepting: no listening socket (opening fails) and every client
// connection cut without a quit message, as when the simulator is gone.
void Simulator::Impl::SetAccepting(bool on) {
  if (on == accepting) return;
  accepting = on;
  if (!on) {
    if (listenFd >= 0) ::close(listenFd);
    listenFd = -1;
    ::unlink(opt.simSocket.c_str());
    for (auto& s : sessions) s->broken = true;
  } else {
    listenFd = Listen(opt.simSocket, SOCK_SEQPACKET);
  }
  // The server thread may be waiting on a list of sockets from before the change; this makes it
  // build a new one.
  Wake();
}

void Simulator::Impl::AcceptSession() {
  int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return;
  timeval tv{2, 0};
  // Sends happen while mu is held, so a client that does not read must not block them for long.
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  int sz = 1 << 20;
  setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sz, sizeof sz);
  auto s = std::make_unique<Session>();
  s->fd = fd;
  sessions.push_back(std::move(s));
}

// Reads once and answers every complete line. A read may end in the middle of a line; the rest
// stays in cc.in until more arrives. The caller holds mu.
void Simulator::Impl::ServeControl(ControlConn& cc) {
  char buf[1024];
  ssize_t n = ::recv(cc.fd, buf, sizeof buf, 0);
  if (n <= 0) {
    cc.broken = true;
    return;
  }
  cc.in.append(buf, static_cast<size_t>(n));
  size_t pos;
  while ((pos = cc.in.find('\n')) != std::string::npos) {
    std::string line = cc.in.substr(0, pos);
    cc.in.erase(0, pos + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string reply = Control(line);
    if (!SendAll(cc.fd, reply.data(), reply.size())) cc.broken = true;
  }
  // Complete lines are gone by now, so the limit applies to an unfinished one only.
  if (cc.in.size() > kMaxControlLine) {
    const char* e = "ERR line too long\n";
    SendAll(cc.fd, e, std::strlen(e));
    cc.broken = true;
  }
}

void Simulator::Impl::ServerLoop() {
  std::vector<uint8_t> buf(simwire::kMaxPacket);
  // Each round lists the sockets under mu, waits without it so that frames can go on, then takes
  // it again to serve them.
  while (!serverStop) {
    std::vector<pollfd> fds;
    std::vector<void*> who;  // null: fixed sockets
    {
      std::lock_guard<std::mutex> lock(mu);
      fds.push_back({wakePipe[0], POLLIN, 0});
      who.push_back(nullptr);
      fds.push_back({controlFd, POLLIN, 0});
      who.push_back(nullptr);
      if (listenFd >= 0) {
        fds.push_back({listenFd, POLLIN, 0});
        who.push_back(nullptr);
      }
      for (auto& cc : controls) {
        fds.push_back({cc->fd, POLLIN, 0});
        who.push_back(cc.get());
      }
      // A frozen simulator leaves client data unread. Polling those sockets anyway would return at
      // once every time and keep the thread spinning.
      if (!frozen)
        for (auto& s : sessions) {
          fds.push_back({s->fd, POLLIN, 0});
          who.push_back(s.get());
        }
    }
    int k = ::poll(fds.data(), fds.size(), 100);
    if (k <= 0) continue;
    std::lock_guard<std::mutex> lock(mu);
    for (size_t i = 0; i < fds.size(); ++i) {
      if (!fds[i].revents) continue;
      int fd = fds[i].fd;
      if (fd == wakePipe[0]) {
        char b[64];
        [[maybe_unused]] ssize_t r = ::read(fd, b, sizeof b);
      } else if (fd == controlFd) {
        int c = ::accept4(controlFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (c >= 0) {
          auto cc = std::make_unique<ControlConn>();
          cc->fd = c;
          controls.push_back(std::move(cc));
        }
      } else if (fd == listenFd && !who[i]) {
        AcceptSession();
      } else {
        for (auto& cc : controls)
          if (cc.get() == who[i] && !cc->broken) ServeControl(*cc);
        for (auto& s : sessions) {
          // Looked at again here, because a command served earlier in this round may have frozen
          // the simulator or cut the clients.
          if (s.get() != who[i] || s->broken || frozen) continue;
          ssize_t n = ::recv(s->fd, buf.data(), buf.size(), MSG_DONTWAIT);
          if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
          if (n <= 0) {
            s->broken = true;
            continue;
          }
          HandleMessage(*s, buf.data(), static_cast<size_t>(n));
          Flush(*s);
        }
      }
    }
    Reap();
  }
}

void Simulator::Impl::Reap() {
  for (auto it = sessions.begin(); it != sessions.end();) {
    if ((*it)->broken) {
      if (opt.verbose && (*it)->open) std::printf("client \"%s\" gone\n", (*it)->name.c_str());
      ::close((*it)->fd);
      it = sessions.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = controls.begin(); it != controls.end();) {
    if ((*it)->broken) {
      ::close((*it)->fd);
      it = controls.erase(it);
    } else {
      ++it;
    }
  }
}

// True when no client has sent anything that is still unread.
bool Simulator::Impl::AllRead() {
  // A poll with no wait counts the sockets that have something to report, so 0 means that all is
  // read.
  std::vector<pollfd> fds;
  for (auto& s : sessions) fds.push_back({s->fd, POLLIN, 0});
  if (fds.empty()) return true;
  return ::poll(fds.data(), fds.size(), 0) == 0;
}

int Simulator::Run() {
  Impl& d = *d_;
  if (::pipe2(d.wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) return 1;
  d.accepting = d.opt.startRunning;
  if (d.accepting) {
    d.listenFd = Listen(d.opt.simSocket, SOCK_SEQPACKET);
    if (d.listenFd < 0) {
      std::fprintf(stderr, "Cannot listen on %s\n", d.opt.simSocket.c_str());
      return 1;
    }
  }
  d.server = std::thread([&d] { d.ServerLoop(); });
  // Before the modules load, so that their dispatch calls register callbacks for the frame loop.
  FtdSimHost_EnableInProcessDispatch();
  d.LoadModules();
  // The control socket opens once the modules are in: a controller that
  // reaches it sees the simulator fully started.
  {
    std::lock_guard<std::mutex> lock(d.mu);
    d.controlFd = Listen(d.opt.controlSocket, SOCK_STREAM);
  }
  d.Wake();
  if (d.controlFd < 0) {
    std::fprintf(stderr, "Cannot listen on %s\n", d.opt.controlSocket.c_str());
    // Skips the frame loop but not the orderly end below, so loaded modules are still stopped; the
    // result is then 1.
    d.quit = true;
  }

  // Whole microseconds: 30 frames a second give 33333.
  const auto frame = std::chrono::microseconds(1000000 / d.opt.frameRate);
  auto next = std::chrono::steady_clock::now();
  // A signal ends the simulator once the end delay has passed: until then it
  // runs on as a simulator that takes its time to close.
  std::optional<std::chrono::steady_clock::time_point> endAt;
  auto signalled = [&] {
    if (!gTerminate) return false;
    const auto now = std::chrono::steady_clock::now();
    // Fixed on the first check after the signal, so a second signal does not prolong the delay.
    if (!endAt) endAt = now + std::chrono::milliseconds(d.opt.endDelayMs);
    return now >= *endAt;
  };
  while (!d.quit && !signalled()) {
    next += frame;
    std::this_thread::sleep_until(next);
    // Short delays are made up by running frames without sleeping. After more than a second the
    // missed frames are dropped, or they would all follow in one burst.
    if (std::chrono::steady_clock::now() > next + std::chrono::seconds(1)) next = std::chrono::steady_clock::now();
    bool frozen;
    uint64_t frame = 0;
    {
      std::lock_guard<std::mutex> lock(d.mu);
      frozen = d.frozen;
      // The flight starts once the modules' own registrations have been read.
      if (!d.simStartDone && d.AllRead()) {
        d.simStartDone = true;
        d.SetSimRunning(true);
      }
      if (!frozen) {
        for (auto& s : d.sessions) {
          if (!s->open || s->broken) continue;
          d.ServeRequests(*s);
          d.Flush(*s);
        }
        frame = ++d.frames;
      }
    }
    if (!frozen) {
      // Called without mu, because the server thread needs it to handle what the callbacks send.
      FtdSimHost_PumpDispatch();
      // A frame is over once the in-process modules have handled it: a test
      // that froze the simulator waits for this before it changes a value.
      std::lock_guard<std::mutex> lock(d.mu);
      d.framesDispatched = frame;
    }
    // The exchange clears the request as it reads it, so each one is carried out once, on this
    // thread and without mu.
    if (d.stopModules.exchange(false)) d.StopModules();
  }

  {
    std::lock_guard<std::mutex> lock(d.mu);
    for (auto& s : d.sessions) {
      if (!s->open) continue;
      SIMCONNECT_RECV q{};
      q.dwSize = sizeof q;
      q.dwVersion = kRecvVersion;
      q.dwID = SIMCONNECT_RECV_ID_QUIT;
      d.Append(*s, &q, sizeof q);
      d.Flush(*s);
    }
  }
  // Lets in-process modules receive the quit message before they are stopped. The server thread
  // still runs at that point and can read their last requests.
  FtdSimHost_PumpDispatch();
  d.StopModules();
  d.serverStop = true;
  d.Wake();
  d.server.join();
  std::lock_guard<std::mutex> lock(d.mu);
  // With the server thread joined, nobody else reaps; marking everything broken makes Reap close
  // all that is left.
  for (auto& s : d.sessions) s->broken = true;
  for (auto& c : d.controls) c->broken = true;
  d.Reap();
  if (d.listenFd >= 0) {
    ::close(d.listenFd);
    ::unlink(d.opt.simSocket.c_str());
  }
  if (d.controlFd < 0) return 1;
  ::close(d.controlFd);
  ::unlink(d.opt.controlSocket.c_str());
  return 0;
}

}  // namespace simstandin
