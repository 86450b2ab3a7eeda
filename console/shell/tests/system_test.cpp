// Ports, autostart links, the UDP socket and the host client's guard.
#include <arpa/inet.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/event.h"
#include "skelvar/host_client.h"
#include "skelvar/ports.h"
#include "skelvar/system.h"
#include "skelvar/udp.h"
#include "testsupport/env.h"
#include "testsupport/loopback.h"
#include "testsupport/wait.h"
#include "testsupport/files.h"
#include "skelvar/helmark_client.h"
#include "helmark/helmark.h"
#include <testsupport/temp_folder.h>

namespace skelvar {
namespace {

namespace fs = std::filesystem;

// The three ports are consecutive, so the base must leave room for two more: 65534 + 2 = 65536 is
// past the largest port, and the default is used instead. Unset, empty, zero and partly numeric
// values fall back the same way.
TEST(Ports, BaseSettingGivesThePeerAndBothHostPorts) {
  const struct {
    // Null means the variable is not set at all, which is a separate case from an empty value.
    const char* value;
    uint16_t base;
  } cases[] = {{nullptr, 16235}, {"", 16235}, {"20000", 20000}, {"0", 16235}, {"65534", 16235}, {"12x", 16235}};
  ftdtest::ScopedEnv env;
  for (const auto& c : cases) {
    if (c.value == nullptr) {
      env.Unset("FTD_PORT_BASE");
    } else {
      env.Set("FTD_PORT_BASE", c.value);
    }
    ::testing::internal::CaptureStderr();
    // The setting changes between rounds within one process, so the ports must be worked out
    // afresh at each call. With 20000 they are 20000, 20001 and 20002.
    EXPECT_EQ(PeerPort(), c.base) << (c.value ? c.value : "(unset)");
    EXPECT_EQ(SingleComputerHostPort(), c.base + 1);
    EXPECT_EQ(NetworkHostPort(), c.base + 2);
    ::testing::internal::GetCapturedStderr();
  }
}

TEST(XdgAutostart, LinksAreDesktopFilesWithAQuotedProgram) {
  const std::string dir = ftdtest::MakeTempFolder("ftd_skelvar_auto");
  // The "autostart" folder is not made here; SetLink has to create it.
  XdgAutostart autostart(dir + "/autostart");
  EXPECT_FALSE(autostart.HasLink("Skelvar"));
  ASSERT_TRUE(autostart.SetLink("Skelvar", "/opt/ftd/my \"console\"/Skelvar"));
  EXPECT_TRUE(autostart.HasLink("Skelvar"));
  const std::string link = ftdtest::ReadFile(dir + "/autostart/Skelvar.desktop");
  // The whole path is in quotes and its own quotes carry a backslash. The newline in the search
  // string makes sure nothing follows the closing quote.
  EXPECT_NE(link.find("Exec=\"/opt/ftd/my \\\"console\\\"/Skelvar\"\n"), std::string::npos) << link;
  EXPECT_NE(link.find("[Desktop Entry]\nType=Application\n"), std::string::npos);
  // The name becomes a file name, so one with a path in it would put the link outside the
  // autostart folder.
  EXPECT_FALSE(autostart.SetLink("../evil", "/bin/true"));
  // A newline in the program would begin a second Exec line in the desktop file.
  EXPECT_FALSE(autostart.SetLink("x", "/bin/true\nExec=/bin/false"));
  EXPECT_TRUE(autostart.RemoveLink("Skelvar"));
  EXPECT_FALSE(autostart.HasLink("Skelvar"));
  EXPECT_TRUE(autostart.RemoveLink("Skelvar")) << "a missing link is removed already";
  fs::remove_all(dir);
}

TEST(SystemUdpSocket, LoopbackDatagramsTravelWithTheirSender) {
  SystemUdpSocket a, b;
  const uint16_t pa = ftdtest::FreePort(), pb = ftdtest::FreePort();
  ASSERT_TRUE(a.Bind("127.0.0.1", pa));
  ASSERT_TRUE(b.Bind("127.0.0.1", pb));
  EXPECT_FALSE(a.Bind("not an address", pa));
  // Bound again after the refused address, so the rest of the test does not rely on what the
  // failed Bind left of the first binding.
  ASSERT_TRUE(a.Bind("127.0.0.1", pa));
  std::vector<uint8_t> data;
  std::string sender;
  EXPECT_FALSE(b.Receive(data, sender)) << "nothing waiting: no block";
  // The leading zero byte shows that the length, not a terminator, decides what is sent and
  // received.
  const uint8_t hello[] = {0x00, 'p', 'c'};
  ASSERT_EQ(a.SendTo(hello, sizeof hello, "127.0.0.1", pb), 3);
  ASSERT_TRUE(ftdtest::WaitUntil([&] { return b.Receive(data, sender); }));
  EXPECT_EQ(data, std::vector<uint8_t>(hello, hello + 3));
  EXPECT_EQ(sender, "127.0.0.1");
  std::vector<uint8_t> big(300, 7);
  ASSERT_EQ(a.SendTo(big.data(), big.size(), "127.0.0.1", pb), 300);
  // Of the 300 bytes sent, the limit of 256 keeps the first 256; the other 44 are lost with the
  // datagram.
  ASSERT_TRUE(ftdtest::WaitUntil([&] { return b.Receive(data, sender, 256); }));
  EXPECT_EQ(data.size(), 256u) << "a longer datagram is cut to the buffer";
}

// Whether the system holds no datagram for the UDP socket bound to
// address:port (its line in /proc/net/udp shows an empty receive queue).
bool SystemQueueEmpty(const char* address, uint16_t port) {
  in_addr a{};
  if (::inet_pton(AF_INET, address, &a) != 1) return false;
  char local[32];
  std::snprintf(local, sizeof local, "%08X:%04X", a.s_addr, static_cast<unsigned>(port));
  std::ifstream table("/proc/net/udp");
  std::string line;
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, own, remote, state, queues;
    if (!(fields >> slot >> own >> remote >> state >> queues)) continue;
    if (own != local) continue;
    const size_t colon = queues.find(':');
    // The fifth field is the send queue and the receive queue in hexadecimal, joined by a colon,
    // so the part after the colon is what has not been read yet.
    return colon != std::string::npos && std::strtoul(queues.c_str() + colon + 1, nullptr, 16) == 0;
  }
  // A socket missing from the table counts as not empty, so a caller that waits for an empty queue
  // does not go on too early.
  return false;
}

// A flooding sender fills only its own share of the waiting datagrams: what
// another sender sends after the flood is still taken.
TEST(SystemUdpSocket, FloodingSenderKeepsOnlyItsShare) {
  SystemUdpSocket receiver, flood, other;
  const uint16_t port = ftdtest::FreePort();
  ASSERT_TRUE(receiver.Bind("127.46.1.1", port));
  // Port 0 lets the system choose one. Only the sender's address matters here, as the receiver is
  // checked by address.
  ASSERT_TRUE(flood.Bind("127.46.1.2", 0));
  ASSERT_TRUE(other.Bind("127.46.1.3", 0));
  const uint8_t junk[] = {0x07, 1, 2, 3};
  // 40 bursts of 50 make 2000 datagrams from one sender.
  for (int burst = 0; burst < 40; ++burst) {
    for (int i = 0; i < 50; ++i) ASSERT_EQ(flood.SendTo(junk, sizeof junk, "127.46.1.1", port), 4);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));  // lets the reader keep pace
  }
  const uint8_t status[] = {0x08, 0x01};
  ASSERT_EQ(other.SendTo(status, sizeof status, "127.46.1.1", port), 2);
  // Nothing is taken out before the reader has read everything that came
  // (the system's queue is empty): a datagram taken out earlier would make
  // room in the flooder's share for one more.
  ASSERT_TRUE(ftdtest::WaitUntil([&] { return SystemQueueEmpty("127.46.1.1", port); }, 5000));
  size_t flooded = 0;
  bool otherTaken = false;
  std::vector<uint8_t> data;
  std::string sender;
  ASSERT_TRUE(ftdtest::WaitUntil([&] {
    // Drains everything that waits before looking at the result, so the flooder's datagrams are
    // counted even when they come after the other sender's.
    while (receiver.Receive(data, sender)) {
      if (sender == "127.46.1.2") ++flooded;
      if (sender == "127.46.1.3") otherTaken = data == std::vector<uint8_t>(status, status + 2);
    }
    return otherTaken;
  }, 5000));
  // An exact match: fewer would mean that part of the share was lost, more that the limit did not
  // hold.
  EXPECT_EQ(flooded, SystemUdpSocket::kSenderLimit);
}

TEST(HelmarkClient, CallsOnlyWhileOpen) {
  HelmarkClient client;
  EXPECT_FALSE(client.IsOpen());
  EXPECT_EQ(client.ConnectStatus(), 0);
  EXPECT_EQ(client.SimulatorStart(), kNotConnected);
  bool ran = false;
  // On a closed client the function must not run at all, since there is no handle to give it.
  EXPECT_EQ(client.Call("HLMK_Anything", [&](ControlClient*) {
    ran = true;
    return 0;
  }), kNotConnected);
  EXPECT_FALSE(ran);
  uint8_t block[60];
  // Filled with a non-zero pattern first, so a zero afterwards can only come from the call.
  std::memset(block, 0xAA, sizeof block);
  EXPECT_EQ(client.GetHardwareData(1001, block, sizeof block), kNotConnected);
  EXPECT_EQ(block[0], 0) << "the buffer is zeroed all the same";
  // A malformed address and port 0 are both refused with the same code, and neither leaves the
  // client open.
  EXPECT_EQ(client.Open("not.an.address", 16236), 87);
  EXPECT_FALSE(client.IsOpen());
  EXPECT_EQ(client.Open("127.0.0.1", 0), 87);
  EXPECT_FALSE(client.IsOpen());
}

TEST(HelmarkClient, CloseAndReopenWaitForCallsInFlight) {
  HelmarkClient client;
  // Nothing listens on the port: the connection stays open but unconnected.
  ASSERT_EQ(client.Open("127.0.0.1", ftdtest::FreePort()), 0);
  ASSERT_TRUE(client.IsOpen());
  // Open and connected are separate states: the client holds a handle now, but its status is still
  // 0.
  EXPECT_EQ(client.ConnectStatus(), 0);
  EXPECT_EQ(client.SimulatorStart(), kNotConnected) << "open but not connected: the library's answer";
  std::atomic<bool> inCall{false}, release{false};
  std::atomic<ControlClient*> seen{nullptr};
  std::thread caller([&] {
    client.Call("HLMK_Slow", [&](ControlClient* h) {
      seen = h;
      inCall = true;
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      // Runs after Close has been asked for on the other thread. If Close did not wait, this would
      // use a handle already destroyed.
      return HLMK_GetConnectStatus(h);  // the handle is still alive here
    });
  });
  // The closer may start only once the call is in flight. Were Close to come first, Call would not
  // run its function and `inCall` would stay false.
  ASSERT_TRUE(ftdtest::WaitUntil([&] { return inCall.load(); }));
  EXPECT_NE(seen.load(), nullptr);
  std::atomic<bool> closed{false};
  std::thread closer([&] {
    client.Close();
    closed = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(closed) << "Close went ahead while a call was in flight";
  // Must come before the joins: the caller spins until it is set, and the closer waits for the
  // caller.
  release = true;
  caller.join();
  closer.join();
  EXPECT_TRUE(closed);
  EXPECT_FALSE(client.IsOpen());
  EXPECT_EQ(client.SimulatorStop(), kNotConnected);
}

}  // namespace
}  // namespace skelvar
