/*
 * Talks to the control socket, strictly one command and one answer at a time. Command sends a line
 * and reads the reply through ReadLine, which keeps surplus bytes in a buffer for the next line;
 * Ok, List and Number only interpret what Command returns. When sending or reading fails the
 * connection is dropped, since a late answer would otherwise be taken for that of the next
 * command.
 */
#include "sim_control.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "wire.h"

namespace simstandin {

SimControl::~SimControl() { Disconnect(); }

void SimControl::Disconnect() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  buf_.clear();
}

// Drops an existing connection first. A time-out of 0 still makes one attempt.
bool SimControl::Connect(const std::string& path, uint32_t timeoutMs) {
  Disconnect();
  std::string p = path.empty() ? simwire::ControlSocketPath() : path;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (p.size() >= sizeof(addr.sun_path)) return false;
  std::memcpy(addr.sun_path, p.c_str(), p.size() + 1);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      // Limits each wait for data to 30 seconds; ReadLine then fails and Command disconnects.
      timeval tv{30, 0};
      setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
      fd_ = fd;
      return true;
    }
    ::close(fd);
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

bool SimControl::ReadLine(std::string& line) {
  for (;;) {
    size_t pos = buf_.find('\n');
    if (pos != std::string::npos) {
      line = buf_.substr(0, pos);
      buf_.erase(0, pos + 1);
      return true;
    }
    char b[4096];
    ssize_t n = ::recv(fd_, b, sizeof b, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    buf_.append(b, static_cast<size_t>(n));
  }
}

std::string SimControl::Command(const std::string& line, std::vector<std::string>* items) {
  if (fd_ < 0) return "";
  std::string out = line + "\n";
  const char* p = out.data();
  size_t n = out.size();
  while (n > 0) {
    ssize_t k = ::send(fd_, p, n, MSG_NOSIGNAL);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) {
      Disconnect();
      return "";
    }
    p += k;
    n -= static_cast<size_t>(k);
  }
  std::string first;
  if (!ReadLine(first)) {
    Disconnect();
    return "";
  }
  // "LIST 3" announces three more lines. They are read even when the caller passes no items, or
  // they would be left over as answers to later commands.
  if (first.rfind("LIST ", 0) == 0) {
    long count = std::strtol(first.c_str() + 5, nullptr, 10);
    for (long i = 0; i < count; ++i) {
      std::string item;
      if (!ReadLine(item)) {
        Disconnect();
        return "";
      }
      if (items) items->push_back(item);
    }
  }
  return first;
}

bool SimControl::Ok(const std::string& line) { return Command(line).rfind("OK", 0) == 0; }

std::vector<std::string> SimControl::List(const std::string& line) {
  std::vector<std::string> items;
  Command(line, &items);
  return items;
}

// The space is part of the test: a bare "OK" carries no value and gives NaN.
double SimControl::Number(const std::string& line) {
  std::string a = Command(line);
  if (a.rfind("OK ", 0) != 0) return std::nan("");
  return std::strtod(a.c_str() + 3, nullptr);
}

}  // namespace simstandin
