// The reading of an address text that the client's connect shares with the
// client control library: every form inet_addr takes connects to the address
// it stands for.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "net_helpers.h"
#include "netmodule/address_text.h"
#include "netmodule/kovra_client.h"

namespace {

using nettest::kMarker;

void NoRecv(KovraClientHandle, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, const uint8_t*, uint32_t) {}
void NoDisc(KovraClientHandle) {}

// A TCP listener on a loopback address, on a port the system picks.
class Listener {
 public:
  explicit Listener(const char* address) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    ::inet_pton(AF_INET, address, &a.sin_addr);
    socklen_t l = sizeof a;
    ok_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd_, 4) == 0 &&
          ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &l) == 0;
    port_ = ntohs(a.sin_port);
  }
  ~Listener() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return ok_; }
  uint16_t port() const { return port_; }

 private:
  int fd_ = -1;
  bool ok_ = false;
  uint16_t port_ = 0;
};

std::string Dotted(const in_addr& a) {
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &a, text, sizeof text);
  return text;
}

TEST(AddressText, EveryFormInetAddrTakesConnectsToItsAddress) {
  const struct {
    const char* text;
    const char* address;
  } cases[] = {
      {"127.0.0.2", "127.0.0.2"},
      {"127.0.0.02", "127.0.0.2"},        // a leading zero: an octal part
      {"127.000.000.002", "127.0.0.2"},   // leading zeros everywhere
      {"0177.0.0.2", "127.0.0.2"},        // octal
      {"127.0.0.010", "127.0.0.8"},       // octal 010 is 8, not 10
      {"0x7f.0.0.0x2", "127.0.0.2"},      // hex
      {"0X7F.0.0.2", "127.0.0.2"},        // hex, capital X
      {"127.2", "127.0.0.2"},             // short form: the last part fills 24 bits
      {"127.0.2", "127.0.0.2"},           // short form: the last part fills 16 bits
      {"127.0.258", "127.0.1.2"},         // ... across both bytes
      {"2130706434", "127.0.0.2"},        // one number for the whole address
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    in_addr read{};
    ASSERT_TRUE(kovra::ReadAddressText(c.text, read));
    EXPECT_EQ(Dotted(read), c.address);

    Listener l(c.address);
    ASSERT_TRUE(l.ok());
    KovraClientHandle h = KOVRA_CLIENT_Create();
    ASSERT_EQ(KOVRA_CLIENT_InitA(h, c.text, l.port(), NoRecv, NoDisc, nullptr, kMarker, 5, 8192), 0);
    EXPECT_EQ(KOVRA_CLIENT_Connect(h), 0);
    sockaddr_in server{};
    EXPECT_EQ(KOVRA_CLIENT_GetServerAddr(h, &server), 1);
    EXPECT_EQ(Dotted(server.sin_addr), c.address);
    EXPECT_EQ(ntohs(server.sin_port), l.port());
    KOVRA_CLIENT_Close(h);
  }
}

TEST(AddressText, TextsInetAddrRefusesAreRefused) {
  const char* const cases[] = {
      "",          "localhost",   "127.0.0.08", "127.0.0.9x", "127.0.0.256", "127.0.65536", "0x100.0.0.1",
      "1.2.3.4.5", "127..0.1",    ".127.0.0.1", "127.0.0.1.", "-1.0.0.1",    "255.255.255.255",
  };
  for (const char* text : cases) {
    in_addr read{};
    EXPECT_FALSE(kovra::ReadAddressText(text, read)) << text;
    EXPECT_EQ(read.s_addr, INADDR_NONE) << text;
  }
  in_addr read{};
  EXPECT_FALSE(kovra::ReadAddressText(nullptr, read));
}

}  // namespace
