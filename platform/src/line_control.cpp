/*
 * Runs a text protocol over a Unix stream socket: a request is one line, and the answer is one
 * line or "LIST n" followed by n more. LineServer has one thread that accepts and one per
 * connection that cuts the bytes into lines and calls the handler; SendLine and LineClientMain are
 * the client side. ServeUntilStopped ties a server, an optional standard input reader and
 * signal-driven shutdown together, and expects BlockStopSignals to have run before threads start.
 */
#include "platform/line_control.h"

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
#include <iostream>
#include <list>
#include <mutex>
#include <thread>

#include "platform/clock.h"
#include "platform/runtime.h"

namespace plat {

namespace linectl {

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> w;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r' || line[i] == '\n')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r' && line[j] != '\n') ++j;
    // False just when trailing blanks end the line, so no empty word is stored.
    if (j > i) w.emplace_back(line.substr(i, j - i));
    i = j;
  }
  return w;
}

// Hexadecimal with or without 0x, at most `max`.
bool Hex(const std::string& s, uint32_t max, uint32_t* out) {
  std::string t = s;
  // A bare "0x" is too short to be stripped and then fails on the 'x'.
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) t = t.substr(2);
  // Eight digits at most, so the value fits in 32 bits before it is compared with max.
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
  // 4294967295 has ten digits; longer input is refused here, and ten-digit values above it by the
  // test after the conversion.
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
    // Bytes need digit pairs within one word, so "0a1" is refused, and "0x0a" fails at its first
    // pair. On failure, out keeps the bytes added so far.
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

std::string List(const std::vector<std::string>& lines) {
  // Two items "a" and "b" give "LIST 2\na\nb". SendLine counts lines by this number, so an item
  // must not contain a newline itself.
  std::string out = "LIST " + std::to_string(lines.size());
  for (const std::string& l : lines) out += "\n" + l;
  return out;
}


}  // namespace linectl

struct LineServer::Impl {
  LineHandler handler;
  std::string path;
  std::function<void()> onQuit;
  int listenFd = -1;
  // A pipe whose one purpose is to wake the poll in Accept() when the server is destroyed.
  int wakeFd[2] = {-1, -1};
  std::thread acceptThread;
  std::mutex mu;
  bool stopping = false;
  // The connection's thread keeps a reference to its Conn, so conns is a std::list: adding or
  // erasing others does not move it.
  struct Conn {
    int fd;
    std::thread thread;
    std::atomic<bool> done{false};
  };
  std::list<Conn> conns;  // a descriptor is closed only under mu, by Reap or the destructor

  // Joins only threads that have set done, the last thing they do, so the join is short although
  // mu is held.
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
      // The lock decides the race with the destructor: either the new connection is in conns
      // before the destructor shuts them down, or stopping is seen here and the descriptor is
      // closed.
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
      // One recv may bring several lines or part of one: from "a\nb\nc" two lines are answered,
      // and "c" waits for its newline.
      while ((nl = buf.find('\n')) != std::string::npos) {
        const std::string line = buf.substr(0, nl);
        buf.erase(0, nl + 1);
        bool quit = false;
        const std::string answer = handler(line, &quit) + "\n";
        size_t at = 0;
        while (at < answer.size()) {
          // MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE. A short
          // send is continued from at.
          const ssize_t s = ::send(fd, answer.data() + at, answer.size() - at, MSG_NOSIGNAL);
          if (s < 0 && errno == EINTR) continue;
          if (s <= 0) break;
          at += static_cast<size_t>(s);
        }
        // Runs after the answer was sent, and on the connection's own thread, so onQuit must not
        // destroy the LineServer: the destructor joins this thread.
        if (quit && onQuit) onQuit();
      }
    }
  }
};

LineServer::LineServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<LineServer> LineServer::Start(const std::string& path, LineHandler handler,
                                              std::function<void()> onQuit, std::string* error) {
  auto fail = [&](const std::string& what) -> std::unique_ptr<LineServer> {
    if (error) *error = what + ": " + std::strerror(errno);
    return nullptr;
  };
  sockaddr_un addr{};
  // sun_path also has to hold the terminating zero, hence >= and the size() + 1 in the copy.
  if (path.empty() || path.size() >= sizeof(addr.sun_path)) {
    errno = ENAMETOOLONG;
    return fail("control socket path " + path);
  }
  auto impl = std::make_unique<Impl>();
  impl->handler = std::move(handler);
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
  // POSIX leaves a socket's state unspecified after a failed connect, so a new one is made for
  // bind.
  impl->listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (impl->listenFd < 0) return fail("socket");
  struct stat st{};
  // Only a socket is removed; another kind of file at this path stays and makes bind fail.
  if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(path.c_str());
  // The mask gives the socket file owner-only permissions from the moment bind makes it. umask
  // applies to the whole process, so it is put back at once.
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
  // Moving the unique_ptr does not move the Impl, so raw stays valid until the destructor, which
  // joins the thread first.
  Impl* raw = impl.get();
  impl->acceptThread = std::thread([raw] { raw->Accept(); });
  return std::unique_ptr<LineServer>(new LineServer(std::move(impl)));
}

LineServer::~LineServer() {
  {
    std::lock_guard lk(impl_->mu);
    impl_->stopping = true;
    // Ends a blocked recv in the connection threads; a handler already running is still waited for
    // by the join below.
    for (auto& c : impl_->conns) ::shutdown(c.fd, SHUT_RDWR);
  }
  const char x = 1;
  [[maybe_unused]] ssize_t w = ::write(impl_->wakeFd[1], &x, 1);
  // After this join nothing else adds or erases connections, so the loop below needs no lock.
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

// Sends one line and returns the answer without its last newline. The time limit covers the whole
// answer, not each read, and a timeout or early end of the connection gives nullopt even if part
// of the answer came.
std::optional<std::string> SendLine(const std::string& path, std::string_view line, uint32_t timeoutMs) {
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
    // Looked at once the first line is complete, so the number is not cut short: "LIST 2" makes
    // want 3.
    if (lines >= 1 && want == 1 && buf.rfind("LIST ", 0) == 0) want = 1 + std::strtoul(buf.c_str() + 5, nullptr, 10);
    if (lines >= want) break;
    const uint32_t spent = plat::TicksSince(start);
    if (spent >= timeoutMs) {
      ::close(fd);
      return std::nullopt;
    }
    pollfd p{fd, POLLIN, 0};
    // A timeout or an interrupted poll goes back to the top, where the elapsed time decides.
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


// Returns 0 for an answer, 1 for one that starts with "ERR", and 2 for a missing command or no
// answer.
int LineClientMain(int argc, char** argv, const std::string& defaultPath, const char* tool, const char* what) {
  std::string path = defaultPath;
  int i = 1;
  // Recognised only as the first argument and with a value after it; otherwise it becomes part of
  // the command.
  if (i + 1 < argc && std::string(argv[i]) == "--control") {
    path = argv[i + 1];
    i += 2;
  }
  std::string line;
  for (; i < argc; ++i) {
    if (!line.empty()) line += ' ';
    line += argv[i];
  }
  if (line.empty()) {
    std::fprintf(stderr, "usage: %s [--control PATH] COMMAND...\n", tool);
    return 2;
  }
  const auto answer = SendLine(path, line);
  if (!answer) {
    std::fprintf(stderr, "%s: no %s at %s\n", tool, what, path.c_str());
    return 2;
  }
  std::printf("%s\n", answer->c_str());
  return answer->rfind("ERR", 0) == 0 ? 1 : 0;
}

// Call this before starting threads: they inherit the mask, and a thread without it could take the
// signal meant for sigwait.
sigset_t BlockStopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
  return set;
}

bool ParseStandinOptions(int argc, char** argv, const char* firstOption, const char* secondOption,
                         StandinOptions* out) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string* v) {
      // The next argument is taken as it is, so "--control --stdin" makes "--stdin" the path. When
      // parsing fails, out keeps the options read before.
      if (i + 1 >= argc) return false;
      *v = argv[++i];
      return true;
    };
    if (a == firstOption) {
      if (!value(&out->first)) return false;
    } else if (a == secondOption) {
      if (!value(&out->second)) return false;
    } else if (a == "--control") {
      if (!value(&out->controlPath)) return false;
    } else if (a == "--no-control") {
      out->control = false;
    } else if (a == "--stdin") {
      out->readStdin = true;
    } else if (a == "--unplugged") {
      out->plugged = false;
    } else if (a == "--print") {
      out->print = true;
    } else {
      return false;
    }
  }
  return true;
}

// Returns just when the control server cannot start, with 1; otherwise the process ends here. The
// stop set must contain SIGTERM and be blocked, because a quit command is delivered as that
// signal.
int ServeUntilStopped(const sigset_t& stop, const LineHandler& handler, const std::string& controlPath, bool readStdin,
                      const std::string& program, const std::string& banner, const std::function<void()>& shutdown) {
  auto endSelf = [] { ::kill(::getpid(), SIGTERM); };
  std::unique_ptr<LineServer> server;
  if (!controlPath.empty()) {
    EnsureRuntimeDir();
    std::string error;
    server = LineServer::Start(controlPath, handler, endSelf, &error);
    if (!server) {
      std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
      return 1;
    }
  }

  std::mutex stdinMu;
  bool closing = false;
  if (readStdin) {
    // Detached because a blocked getline cannot be called off. Its references to locals stay valid
    // since the function does not return after this point.
    std::thread([&stdinMu, &closing, &handler, endSelf] {
      std::string line;
      while (std::getline(std::cin, line)) {
        // Held during the handler call, so shutdown waits for a running command and closing stops
        // later ones.
        std::lock_guard lk(stdinMu);
        if (closing) return;
        bool quit = false;
        std::printf("%s\n", handler(line, &quit).c_str());
        std::fflush(stdout);
        if (quit) break;
      }
      // Reached on a quit command and also at the end of input, so closing standard input stops
      // the program.
      endSelf();
    }).detach();
  }

  std::printf("%s\n", banner.c_str());
  std::fflush(stdout);

  int sig = 0;
  while (sigwait(&stop, &sig) != 0) {
  }
  {
    std::lock_guard lk(stdinMu);
    closing = true;
    // Joins the connection threads, so no handler call from a socket is running when shutdown()
    // starts.
    server.reset();
    shutdown();
  }
  std::printf("%s: ended\n", program.c_str());
  std::fflush(stdout);
  std::_Exit(0);  // the standard input reader may still wait for a line
}

}  // namespace plat
