// Loopback ports for tests that run a server on 127.0.0.1.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace ftdtest {

// A port on 127.0.0.1 that nothing listens on right now.
inline uint16_t FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t l = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &l);
  ::close(fd);
  return ntohs(a.sin_port);
}

// Calls start(port) with fresh free ports while it answers 10048 (the port
// is in use: another test process may take a port between the look-up and
// the bind); its last answer.
template <typename F>
int StartOnFreePort(F start, uint16_t& port) {
  int rc = 0;
  for (int i = 0; i < 5; ++i) {
    port = FreePort();
    rc = start(port);
    if (rc != 10048) break;
  }
  return rc;
}

}  // namespace ftdtest
