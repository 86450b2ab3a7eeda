// The plain callback forms and the wide-text forms of both libraries.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "net_helpers.h"
#include "netmodule/kovra_client.h"
#include "netmodule/kovra_server.h"

namespace {

using namespace nettest;

// The plain callbacks have no user pointer, so what they see has to go into globals. The counts
// are never reset and the first test waits for exact values, so another test that connects in the
// same process would disturb it.
std::atomic<int> gSrvConn{0}, gSrvRecv{0}, gSrvDisc{0}, gCliRecv{0}, gCliDisc{0};
std::atomic<uint32_t> gSrvLastCode{0}, gCliLastCode{0};
std::atomic<KovraServerHandle> gServer{nullptr};

void SrvRecv(KovraServerHandle h, KovraSocket s, const sockaddr_in*, uint32_t, uint32_t code, uint32_t value,
             uint32_t, uint32_t, const uint8_t* d, uint32_t n) {
  // Recorded before the reply goes out; once the client has the answer, the server's code is known
  // to be set.
  gSrvLastCode = code;
  ++gSrvRecv;
  // Answer with the code plus one and the same payload.
  KOVRA_SERVER_SendDataBySocket(h, s, 0, code + 1, value, 0, 0, d, n);
}
void SrvConn(KovraServerHandle h, KovraSocket, const sockaddr_in*) {
  // Stored before the counter rises, so a test that has seen the connect can rely on the handle.
  gServer = h;
  ++gSrvConn;
}
void SrvDisc(KovraServerHandle, KovraSocket, const sockaddr_in*, uint32_t) { ++gSrvDisc; }
void CliRecv(KovraClientHandle, uint32_t, uint32_t code, uint32_t, uint32_t, uint32_t, const uint8_t* d, uint32_t n) {
  // The code is kept only when the payload came back intact, so the test's check of this code
  // covers the payload as well.
  if (n == 3 && std::string(reinterpret_cast<const char*>(d), 3) == "abc") gCliLastCode = code;
  ++gCliRecv;
}
void CliDisc(KovraClientHandle) { ++gCliDisc; }

TEST(PlainForms, WideInitAndPlainCallbacksExchangePackets) {
  KovraServerHandle s = KOVRA_SERVER_Create();
  uint16_t port = 0;
  // Only the init step is repeated with new ports; the port that worked is then used for the
  // client.
  ASSERT_EQ(InitOnFreePort(
                [&](uint16_t p) {
                  return KOVRA_SERVER_InitW(s, u"127.0.0.1", p, SrvRecv, SrvConn, SrvDisc, nullptr, 30, kMarker, 5,
                                            819200);
                },
                port),
            0);
  ASSERT_EQ(KOVRA_SERVER_Start(s), 0);
  KovraClientHandle c = KOVRA_CLIENT_Create();
  ASSERT_EQ(KOVRA_CLIENT_InitW(c, u"127.0.0.1", port, CliRecv, CliDisc, nullptr, kMarker, 5, 8192), 0);
  ASSERT_EQ(KOVRA_CLIENT_Connect(c), 0);
  // The client's connect can return before the server has run its callback, so the test waits for
  // it.
  ASSERT_TRUE(WaitFor([] { return gSrvConn.load() == 1; }));
  EXPECT_EQ(gServer.load(), s);
  ASSERT_EQ(KOVRA_CLIENT_SendData(c, 0, 0x500001, 1, 0, 0, "abc", 3), 0);
  ASSERT_TRUE(WaitFor([] { return gCliRecv.load() == 1; }));
  EXPECT_EQ(gSrvLastCode.load(), 0x500001u);
  // 0x500001 plus one, as SrvRecv answers.
  EXPECT_EQ(gCliLastCode.load(), 0x500002u);

  // The server drops the client: one disconnect on each side.
  KovraClientEntry e[1];
  ASSERT_EQ(KOVRA_SERVER_GetAllClient(s, e, 1), 1u);
  ASSERT_EQ(KOVRA_SERVER_CloseClientSocketBySocket(s, e[0].socket, nullptr), 1);
  ASSERT_TRUE(WaitFor([] { return gCliDisc.load() == 1 && gSrvDisc.load() == 1; }));
  KOVRA_CLIENT_Close(c);
  KOVRA_SERVER_Close(s);
  // Checked again after both closes: neither may report a second disconnect for a connection that
  // has already ended.
  EXPECT_EQ(gSrvDisc.load(), 1);
  EXPECT_EQ(gCliDisc.load(), 1);
}

// Each init here is expected to be refused with 87, and the handles are closed without ever being
// started.
TEST(PlainForms, WideLogFileNameAndNullTexts) {
  KovraServerHandle s = KOVRA_SERVER_Create();
  // A null address text is refused like a missing one; a null log file name
  // means no log file, as in the narrow form.
  EXPECT_EQ(KOVRA_SERVER_InitW(s, nullptr, 5, SrvRecv, SrvConn, SrvDisc, nullptr, 30, kMarker, 5, 10), 87);
  // A log file name of 200 characters is refused with the same code. The server handle is the one
  // whose init has just failed, so a refusal must leave it fit for another call and for the close.
  std::u16string longName(200, u'n');
  EXPECT_EQ(KOVRA_SERVER_InitW(s, u"127.0.0.1", 5, SrvRecv, SrvConn, SrvDisc, longName.c_str(), 30, kMarker, 5, 10),
            87);
  KOVRA_SERVER_Close(s);
  KovraClientHandle c = KOVRA_CLIENT_Create();
  EXPECT_EQ(KOVRA_CLIENT_InitW(c, nullptr, 5, CliRecv, CliDisc, nullptr, kMarker, 5, 10), 87);
  KOVRA_CLIENT_Close(c);
}

}  // namespace
