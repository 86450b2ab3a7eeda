/*
 * Drives the packet server through its C interface over loopback connections and checks return
 * codes, log lines, callbacks and the bytes that reach the peers. In the client tests a server's
 * callbacks write events into a recorder, raw peers connect and send frames, and the test polls
 * the recorder with WaitFor before it reads the events. Polling is needed because callbacks run on
 * the server's threads, not in the sending call. Where something must not happen, the test sleeps
 * or listens a while before it checks. Single sends, Init, Start and Stop return 0 on success,
 * while broadcasts, lookups and kicks return 1.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <barrier>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "server_fixture.h"
#include "server_internal.h"
#include "testsupport/files.h"

namespace {

using namespace nettest;
using Ev = ServerEvent;

// The pairs fit twice the processor count plus two, held between 4 and 19. So 8 processors give
// 18, 9 would give 20 and are cut to 19, and a count of 0 would give 2 and is raised to 4.
TEST(ServerWorkers, CountFollowsProcessors) {
  struct {
    uint32_t cpus, workers;
  } cases[] = {{1, 4}, {2, 6}, {4, 10}, {8, 18}, {9, 19}, {16, 19}, {0, 4}};
  // The processor count is streamed into the message because the loop runs through several cases
  // and a bare mismatch would not tell which one failed.
  for (auto c : cases) EXPECT_EQ(kovra::ServerWorkerCount(c.cpus), c.workers) << c.cpus;
}

// These empty callbacks stand in where a test looks at Init, Start or Stop and not at client
// events. They are needed because Init refuses a null receive, connect or disconnect callback.
void DummyRecv(KovraServerHandle, KovraSocket, const sockaddr_in*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
               const uint8_t*, uint32_t) {}
void DummyConn(KovraServerHandle, KovraSocket, const sockaddr_in*) {}
void DummyDisc(KovraServerHandle, KovraSocket, const sockaddr_in*, uint32_t) {}

// Each row spoils an argument and names the message it must produce. The order of the checks shows
// in the fourth row, where the callbacks, timeout, header and lengths are all bad at once and the
// error must still be the one for lpfnRecv. A change in the order of the checks in Init therefore
// breaks this test even if each check still works.
TEST(ServerInit, ArgumentErrorsInOrder) {
  struct Case {
    // The address is tested with a null pointer and with a 20-character text, which is longer than
    // the 15 characters a dotted IPv4 address can have.
    const char* ip;
    uint16_t port;
    bool recv, conn, disc;
    uint32_t timeOut;
    const void* header;
    // A header length is refused at both ends: 0 is too short and 513 is too long. A maximum
    // packet length of 0 is refused as well.
    uint32_t headerLen, maxLen;
    const char* message;
  };
  const Case cases[] = {
      {nullptr, 1, true, true, true, 30, kMarker, 5, 100, "Error! InitServer failed,Invalid Ip address."},
      {"01234567890123456789", 1, true, true, true, 30, kMarker, 5, 100, "Error! InitServer failed,Invalid Ip address."},
      {"127.0.0.1", 0, true, true, true, 30, kMarker, 5, 100, "Error! InitServer failed,Invalid Ip port."},
      {"127.0.0.1", 1, false, false, false, 0, nullptr, 0, 0, "Error! InitServer failed,Invalid lpfnRecv."},
      {"127.0.0.1", 1, true, false, true, 30, kMarker, 5, 100, "Error! InitServer failed,Invalid lpfnClientConnected."},
      {"127.0.0.1", 1, true, true, false, 30, kMarker, 5, 100,
       "Error! InitServer failed,Invalid lpfnClientDisconnected."},
      {"127.0.0.1", 1, true, true, true, 0, kMarker, 5, 100, "Error! InitServer failed,Invalid timeOutSec."},
      {"127.0.0.1", 1, true, true, true, 30, nullptr, 5, 100, "Error! InitServer failed,Invalid PacketHeader."},
      {"127.0.0.1", 1, true, true, true, 30, kMarker, 0, 100, "Error! InitServer failed,Invalid PacketHeaderLen."},
      {"127.0.0.1", 1, true, true, true, 30, kMarker, 513, 100, "Error! InitServer failed,Invalid PacketHeaderLen."},
      {"127.0.0.1", 1, true, true, true, 30, kMarker, 5, 0, "Error! InitServer failed,Invalid MaxPacketLen."},
  };
  for (const auto& c : cases) {
    // A new handle for each row keeps the error line of one case from being found in the next. The
    // handle is closed although Init failed, since Create and Close are paired whatever Init
    // returns.
    KovraServerHandle h = KOVRA_SERVER_Create();
    int rc = KOVRA_SERVER_InitA(h, c.ip, c.port, c.recv ? DummyRecv : nullptr, c.conn ? DummyConn : nullptr,
                                c.disc ? DummyDisc : nullptr, nullptr, c.timeOut, c.header, c.headerLen, c.maxLen);
    EXPECT_EQ(rc, 87) << c.message;
    const std::string line = ServerLastLine(h);
    // The comparison includes the closing newline, so it also checks that the error code ends the
    // line and that nothing follows 87 but the full stop.
    EXPECT_NE(line.find(std::string(c.message) + ", ErrorCode: 87.\n"), std::string::npos)
        << line << " / " << c.message;
    KOVRA_SERVER_Close(h);
  }
  // The extended forms name their own callbacks.
  KovraServerHandle h = KOVRA_SERVER_Create();
  // All callbacks are null here, so the message shows both that the receive callback is checked
  // first and that this form reports it as lpfnRecvEx.
  EXPECT_EQ(KOVRA_SERVER_Init_ExA(h, "127.0.0.1", 1, nullptr, nullptr, nullptr, nullptr, 30, kMarker, 5, 10, nullptr),
            87);
  const std::string line = ServerLastLine(h);
  EXPECT_NE(line.find("Invalid lpfnRecvEx."), std::string::npos) << line;
  KOVRA_SERVER_Close(h);
}

// Walks one handle through its states in order: initialized but not started, started, and started
// again. The steps depend on each other, since Stop must fail before Start, and GetServerAddr
// returns 0 until the server runs.
TEST(ServerInit, TwiceStartTwiceStopUnstarted) {
  TestServer s(30, nullptr, false);
  ASSERT_EQ(s.initResult, 0);
  EXPECT_EQ(KOVRA_SERVER_Stop(s.h), 1062);
  EXPECT_NE(s.LastLine().find("Error! StopServer failed,The server not active., ErrorCode: 1062."), std::string::npos);
  // The second Init passes valid arguments, so the refusal can come only from the state of the
  // handle. The returned number and the number in the log line differ here, 1247 against 1006, and
  // callers may rely on either.
  EXPECT_EQ(KOVRA_SERVER_InitA(s.h, "127.0.0.1", s.port, DummyRecv, DummyConn, DummyDisc, nullptr, 30, kMarker, 5, 10),
            1247);
  EXPECT_NE(s.LastLine().find("InitServer failed,Initialization has already been completed., ErrorCode: 1006."),
            std::string::npos);
  sockaddr_in a{};
  EXPECT_EQ(KOVRA_SERVER_GetServerAddr(s.h, &a), 0);
  EXPECT_EQ(KOVRA_SERVER_Start(s.h), 0);
  EXPECT_EQ(KOVRA_SERVER_Start(s.h), 1056);
  // The address comes back in network byte order, as in any sockaddr_in, hence ntohs for the port
  // and htonl for the loopback constant.
  EXPECT_EQ(KOVRA_SERVER_GetServerAddr(s.h, &a), 1);
  EXPECT_EQ(ntohs(a.sin_port), s.port);
  EXPECT_EQ(a.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
  EXPECT_EQ(KOVRA_SERVER_GetDllVersion(), 0x127u);
}

// The raw listener holds its port for the length of the test, so the bind inside Init must fail.
// This also shows that the port is taken by Init and not later by Start.
TEST(ServerInit, PortInUseIsReported) {
  RawListener other;
  KovraServerHandle h = KOVRA_SERVER_Create();
  int rc = KOVRA_SERVER_InitA(h, "127.0.0.1", other.port(), DummyRecv, DummyConn, DummyDisc, nullptr, 30, kMarker, 5,
                              100);
  EXPECT_EQ(rc, 10048);
  const std::string line = ServerLastLine(h);
  EXPECT_NE(line.find("Error! InitServer failed,Error socket bind operation."), std::string::npos);
  KOVRA_SERVER_Close(h);
}

TEST(ServerClients, ConnectReceiveAndOneDisconnectOnPeerClose) {
  TestServer s;
  s.rec.probeLocks = true;
  RawPeer c;
  KovraSocket sock = 0;
  // ConnectFirst makes fatal assertions of its own, and those leave only the helper. The wrapper
  // stops this test too, so it does not go on with a socket of 0.
  ASSERT_NO_FATAL_FAILURE(s.ConnectFirst(c, sock));
  EXPECT_EQ(KOVRA_SERVER_IsValidSocket(s.h, sock), 1);
  EXPECT_EQ(KOVRA_SERVER_GetCurClientNum(s.h), 1u);
  sockaddr_in local = c.LocalAddr();
  // Both ports are in network byte order, so they can be compared without conversion.
  EXPECT_EQ(s.rec.Of(Ev::Connected)[0].peer.sin_port, local.sin_port);

  auto two = PacketBytes(0, 0, 0, 0);  // keep-alive
  // The last argument of PacketBytes ends up as the first of the five words, and the four leading
  // arguments follow it as words 1 to 4. The checks below depend on this shift.
  auto p = PacketBytes(0x302001, 7, 8, 9, "payload!", 0xAABBCCDD);
  two.insert(two.end(), p.begin(), p.end());
  // Both packets travel in one send, so the server has to cut them apart itself. The keep-alive is
  // also reported to the receive callback, with null data and five zero words, which is why two
  // events are expected.
  ASSERT_TRUE(c.Send(two));
  ASSERT_TRUE(WaitFor([&] { return s.rec.Count(Ev::Received) == 2; }));
  auto got = s.rec.Of(Ev::Received);
  EXPECT_TRUE(got[0].dataNull);
  for (uint32_t w : got[0].words) EXPECT_EQ(w, 0u);
  EXPECT_EQ(got[1].words[0], 0xAABBCCDDu);
  EXPECT_EQ(got[1].words[1], 0x302001u);
  EXPECT_EQ(got[1].words[2], 7u);
  EXPECT_EQ(got[1].words[3], 8u);
  EXPECT_EQ(got[1].words[4], 9u);
  EXPECT_EQ(got[1].data, "payload!");

  c.Close();
  ASSERT_TRUE(WaitFor([&] { return s.rec.Count(Ev::Disconnected) == 1; }));
  // Waits on after the first disconnect event, because a second one for the same client could come
  // late and would be missed if the count were checked at once.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  auto disc = s.rec.Of(Ev::Disconnected);
  ASSERT_EQ(disc.size(), 1u);
  // The reasons seen in these tests are 0 for a close by the peer, 1 for a connection that failed,
  // 2 for a timeout and 3 for a kick.
  EXPECT_EQ(disc[0].reason, 0u);
  EXPECT_EQ(disc[0].socket, sock);
  EXPECT_EQ(KOVRA_SERVER_IsValidSocket(s.h, sock), 0);
  // Once the disconnect was reported the handle is dead: a send with it is refused as a bad
  // argument, 87, and not as a network error.
  EXPECT_EQ(KOVRA_SERVER_SendDataBySocket(s.h, sock, 0, 1, 2, 3, 4, nullptr, 0), 87);
  EXPECT_EQ(s.rec.lockProbeFailures.load(), 0);
}

// Puts broken input between good packets in a single send and expects the good ones to arrive in
// order, with no disconnect. The parser must therefore find the next marker again after each bad
// piece.
TEST(ServerClients, BadInputIsSkippedAndTheConnectionKept) {
  TestServer s;
  RawPeer c;
  KovraSocket sock = 0;
  ASSERT_NO_FATAL_FAILURE(s.ConnectFirst(c, sock));
  std::vector<uint8_t> bytes = {'g', 'a', 'r', 'b', 'a', 'g', 'e'};
  auto add = [&](const std::vector<uint8_t>& v) { bytes.insert(bytes.end(), v.begin(), v.end()); };
  // The frame claims 9000 bytes but brings only about a hundred. If the server waited for the
  // claimed length it would swallow the good packets behind it, so the claim has to be refused
  // from the header alone.
  add(RawFrame(9000, 100));  // above the 8192-byte packet buffer
  add(PacketBytes(1, 1, 0, 0));
  add(RawFrame(7, 0));       // not above marker + length
  add(RawFrame(20, 13));     // too short for the five words: dropped silently
  add(PacketBytes(2, 2, 0, 0, "x"));
  ASSERT_TRUE(c.Send(bytes));
  ASSERT_TRUE(WaitFor([&] { return s.rec.Count(Ev::Received) == 2; }));
  // A packet without data takes 27 bytes: 5 for the marker, 2 for the length and 20 for the five
  // words. A payload of 8192 - 27 = 8165 bytes thus fills the buffer to the last byte and must
  // still be accepted.
  ASSERT_TRUE(c.Send(PacketBytes(3, 3, 0, 0, std::string(8192 - 27, 'z'))));  // exactly the buffer
  ASSERT_TRUE(WaitFor([&] { return s.rec.Count(Ev::Received) == 3; }));
  auto got = s.rec.Of(Ev::Received);
  EXPECT_EQ(got[0].words[1], 1u);
  EXPECT_EQ(got[1].words[1], 2u);
  EXPECT_EQ(got[1].data, "x");
  EXPECT_EQ(got[2].words[1], 3u);
  EXPECT_EQ(got[2].data.size(), 8192u - 27);
  EXPECT_EQ(KOVRA_SERVER_IsValidSocket(s.h, sock), 1);
  EXPECT_EQ(s.rec.Count(Ev::Disconnected), 0u);
}

// The frame has 27 + 8 = 35 bytes and goes out in 35 sends, so the server sees the marker, the
// length and the words cut at many points and must keep the partial packet between reads.
TEST(ServerClients, PacketSplitIntoSingleBytesArrivesWhole) {
  TestServer s;
  RawPeer c;
  ASSERT_TRUE(c.Connect(s.port));
  auto p = PacketBytes(0x55, 1, 2, 3, "split me");
  for (uint8_t b : p) {
    ASSERT_TRUE(c.Send({b}));
    // The short pause gives the single bytes a chance to arrive as separate reads; sent back to
    // back they could be merged on the way.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(WaitFor([&] { return s.rec.Count(Ev::Received) == 1; }));
  EXPECT_EQ(s.rec.Of(Ev::Received)[0].data, "split me");
}

// With a timeout of 2 seconds one client stays silent while the other sends a keep-alive about
// every 0.4 seconds. The run lasts 6 seconds, three times the timeout, so the active client would
// be dropped too if its packets did not renew its time.
TEST(ServerClients, SilentClientTimesOutAndKeepAliveKeepsAnother) {
  TestServer s(2);
  s.rec.probeLocks = true;
  RawPeer silent, alive;
  ASSERT_TRUE(silent.Connect(s.port));
  // The clients connect one after the other, with a wait between them, so that event 0 surely
  // belongs to the silent one and event 1 to the active one.
  ASSERT_TRUE(WaitFor([&] { return s.rec.Count(Ev::Connected) == 1; }));
  KovraSocket silentSock = s.rec.ConnectedSocket(0);
  ASSERT_TRUE(alive.Connect(s.port));
  ASSERT_TRUE(WaitFor([&] { return s.rec.Count(Ev::Connected) == 2; }));
  KovraSocket aliveSock = s.rec.ConnectedSocket(1);
  auto keepAlive = PacketBytes(0, 0, 0, 0);
  auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(6)) {
    ASSERT_TRUE(alive.Send(keepAlive));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }
  ASSERT_TRUE(WaitFor([&] { return s.rec.Count(Ev::Disconnected) >= 1; }));
  auto disc = s.rec.Of(Ev::Disconnected);
  // Exactly one event is required, which covers both a second report for the silent client and a
  // wrong drop of the active one.
  ASSERT_EQ(disc.size(), 1u);
  EXPECT_EQ(disc[0].socket, silentSock);
  EXPECT_EQ(disc[0].reason, 2u);
  EXPECT_TRUE(silent.WaitClosed());
  EXPECT_EQ(KOVRA_SERVER_IsValidSocket(s.h, aliveSock), 1);
  EXPECT_EQ(KOVRA_SERVER_IsValidSocket(s.h, silentSock), 0);
  EXPECT_EQ(s.rec.Count(Ev::Disconnected, silentSock), 1u);
  EXPECT_EQ(s.rec.lockProbeFailures.load(), 0);
}

TEST(ServerClients, KickByAddressAndListingInSocketOrder) {
  TestServer s;
  s.rec.probeLocks = true;
  std::vector<RawPeer> peers(5);
  for (size_t i = 0; i < peers.size(); ++i) {
    ASSERT_TRUE(peers[i].Connect(s.port));
    // Waiting for each connect event keeps the order of the events the same as the order of the
    // peers, which the use of peers[0] and peers[2] below builds on.
    ASSERT_TRUE(WaitFor([&] { return s.rec.Count(Ev::Connected) == i + 1; }));
  }
  KovraClientEntry entries[5] = {};
  // The array has room for five entries but a limit of 2 is passed. The call must fill two, return
  // 2, and choose the two lowest sockets, as the comparison with the full list shows.
  ASSERT_EQ(KOVRA_SERVER_GetAllClient(s.h, entries, 2), 2u);
  KovraClientEntry all[8] = {};
  ASSERT_EQ(KOVRA_SERVER_GetAllClient(s.h, all, 8), 5u);
  for (int i = 1; i < 5; ++i) EXPECT_LT(all[i - 1].socket, all[i].socket);
  EXPECT_EQ(entries[0].socket, all[0].socket);
  EXPECT_EQ(entries[1].socket, all[1].socket);

  // The third client, found by its address and port.
  sockaddr_in third = peers[2].LocalAddr();
  KovraSocket found = 0;
  ASSERT_EQ(KOVRA_SERVER_Socketaddr2Socket(s.h, third, &found), 1);
  sockaddr_in back{};
  ASSERT_EQ(KOVRA_SERVER_Socket2Socketaddr(s.h, found, &back), 1);
  EXPECT_EQ(back.sin_port, third.sin_port);
  EXPECT_EQ(back.sin_addr.s_addr, third.sin_addr.s_addr);

  KovraSocket closed = 0;
  ASSERT_EQ(KOVRA_SERVER_CloseClientSocketBySockaddr(s.h, third, &closed), 1);
  EXPECT_EQ(closed, found);
  EXPECT_TRUE(peers[2].WaitClosed());
  EXPECT_EQ(KOVRA_SERVER_GetCurClientNum(s.h), 4u);
  // The same address a second time finds no client, since the first kick has already taken it out
  // of the list.
  EXPECT_EQ(KOVRA_SERVER_CloseClientSocketBySockaddr(s.h, third, &closed), 0);

  sockaddr_in peerOut{};
  KovraSocket first = all[0].socket;
  ASSERT_EQ(KOVRA_SERVER_CloseClientSocketBySocket(s.h, first, &peerOut), 1);
  // This expects the lowest socket to belong to the peer that connected first, so it holds only
  // while sockets are handed out in rising order.
  EXPECT_EQ(peerOut.sin_port, peers[0].LocalAddr().sin_port);
  EXPECT_EQ(KOVRA_SERVER_CloseClientSocketBySocket(s.h, first, nullptr), 0);
  EXPECT_EQ(KOVRA_SERVER_CloseClientSocketBySocket(s.h, 0, nullptr), 0);
  EXPECT_EQ(KOVRA_SERVER_CloseClientSocketBySocket(s.h, 0xFFFFFFFFu, nullptr), 0);

  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  auto disc = s.rec.Of(Ev::Disconnected);
  ASSERT_EQ(disc.size(), 2u);  // the pending receives of the kicked clients add nothing
  EXPECT_EQ(disc[0].reason, 3u);
  EXPECT_EQ(disc[1].reason, 3u);
  EXPECT_NE(s.LastLine().find(",Exit by server kick out,Disconnected."), std::string::npos);

  sockaddr_in zeroed;
  // The structure is filled with 0x7F beforehand, so a port of 0 afterwards proves that the failed
  // lookup cleared the output and did not merely leave it alone. The value 5 in out below serves
  // the same purpose.
  std::memset(&zeroed, 0x7F, sizeof zeroed);
  EXPECT_EQ(KOVRA_SERVER_Socket2Socketaddr(s.h, first, &zeroed), 0);
  EXPECT_EQ(zeroed.sin_port, 0);
  sockaddr_in none{};
  KovraSocket out = 5;
  EXPECT_EQ(KOVRA_SERVER_Socketaddr2Socket(s.h, none, &out), 0);
  EXPECT_EQ(out, 0u);
  EXPECT_EQ(s.rec.lockProbeFailures.load(), 0);
}

TEST(ServerSend, OneGroupExcludedAndAll) {
  TestServer s;
  std::vector<RawPeer> peers(3);
  for (size_t i = 0; i < peers.size(); ++i) {
    ASSERT_TRUE(peers[i].Connect(s.port));
    ASSERT_TRUE(WaitFor([&] { return s.rec.Count(Ev::Connected) == i + 1; }));
  }
  KovraSocket sk[3];
  for (int i = 0; i < 3; ++i) sk[i] = s.rec.ConnectedSocket(static_cast<size_t>(i));

  // Reads one packet from a peer and compares its code. The ASSERTs leave only this lambda, so
  // after a failed read the test goes on with the next step. The 5 is the length of the marker.
  auto expectCode = [&](int peer, uint32_t code) {
    std::vector<uint8_t> p;
    ASSERT_TRUE(peers[peer].ReadPacket(p)) << "peer " << peer << " code " << code;
    kovra::DecodedPacket d;
    ASSERT_TRUE(kovra::DecodePacket(p.data(), static_cast<uint32_t>(p.size()), 5, d));
    EXPECT_EQ(d.words.code, code);
  };

  EXPECT_EQ(KOVRA_SERVER_SendDataBySocket(s.h, sk[1], 0, 10, 0, 0, 0, "ab", 2), 0);
  expectCode(1, 10);
  EXPECT_EQ(KOVRA_SERVER_SendDataBySocketAddr(s.h, peers[2].LocalAddr(), 0, 11, 0, 0, 0, nullptr, 0), 0);
  expectCode(2, 11);
  // The middle socket belongs to no client. The group send must skip it, still reach the other two
  // and return 1.
  KovraSocket group[] = {sk[0], 999999, sk[2]};
  EXPECT_EQ(KOVRA_SERVER_SendDataToClientGroup(s.h, group, 3, 0, 12, 0, 0, 0, nullptr, 0), 1);
  expectCode(0, 12);
  expectCode(2, 12);
  EXPECT_EQ(KOVRA_SERVER_SendDataToExcludeClient(s.h, sk[0], 0, 13, 0, 0, 0, nullptr, 0), 1);
  expectCode(1, 13);
  expectCode(2, 13);
  KovraSocket excl[] = {sk[1], sk[2]};
  EXPECT_EQ(KOVRA_SERVER_SendDataToExcludeClientGroup(s.h, excl, 2, 0, 14, 0, 0, 0, nullptr, 0), 1);
  expectCode(0, 14);
  EXPECT_EQ(KOVRA_SERVER_SendDataToAllClient(s.h, 0, 15, 0, 0, 0, nullptr, 0), 1);
  for (int i = 0; i < 3; ++i) expectCode(i, 15);
  // Each expected packet has been read by now, so anything more would be a broadcast that reached
  // an excluded client or was sent twice.
  for (auto& p : peers) EXPECT_TRUE(p.Quiet(200));

  // Refusals.
  EXPECT_EQ(KOVRA_SERVER_SendDataBySocket(s.h, sk[0], 0, 1, 0, 0, 0, nullptr, 4), 87);
  EXPECT_NE(s.LastLine().find("Error! Send Data failed,Invalid pSendDataBuff."), std::string::npos);
  EXPECT_EQ(KOVRA_SERVER_SendDataBySocket(s.h, 424242, 0, 1, 0, 0, 0, nullptr, 0), 87);
  EXPECT_NE(s.LastLine().find("Error! SendData failed,Invalid socket handle or this socket disconnected."),
            std::string::npos);
  sockaddr_in nobody = peers[0].LocalAddr();
  nobody.sin_port = htons(1);
  EXPECT_EQ(KOVRA_SERVER_SendDataBySocketAddr(s.h, nobody, 0, 1, 0, 0, 0, nullptr, 0), 87);
  // Broadcasts report failure as 0, while the single sends above report it as 87. A null buffer
  // with a length of 3 is refused in both kinds.
  EXPECT_EQ(KOVRA_SERVER_SendDataToAllClient(s.h, 0, 1, 0, 0, 0, nullptr, 3), 0);
  EXPECT_EQ(KOVRA_SERVER_SendDataToClientGroup(s.h, nullptr, 2, 0, 1, 0, 0, 0, nullptr, 0), 0);
  EXPECT_NE(s.LastLine().find("Error! SendDataToClientGroup failed,Invalid pSocketGroup."), std::string::npos);
  EXPECT_EQ(KOVRA_SERVER_SendDataToClientGroup(s.h, group, 3, 0, 1, 0, 0, 0, nullptr, 3), 0);
  EXPECT_EQ(KOVRA_SERVER_SendDataToExcludeClientGroup(s.h, nullptr, 1, 0, 1, 0, 0, 0, nullptr, 0), 0);
  EXPECT_NE(s.LastLine().find("Error! SendDataToClientGroup failed,Invalid pExcludeSocketGroup."), std::string::npos);
  EXPECT_EQ(KOVRA_SERVER_SendDataToExcludeClient(s.h, sk[0], 0, 1, 0, 0, 0, nullptr, 3), 0);
  // With the 27 bytes around it this payload makes a packet of 65536 bytes, one more than the
  // two-byte length field can express.
  std::string tooLong(65535 - 27 + 1, 'L');
  EXPECT_EQ(KOVRA_SERVER_SendDataBySocket(s.h, sk[0], 0, 1, 0, 0, 0, tooLong.data(),
                                          static_cast<uint32_t>(tooLong.size())),
            87);
  // A refused call must not have sent anything, not even a part of a packet, to any of the three
  // peers.
  for (auto& p : peers) EXPECT_TRUE(p.Quiet(200));
}

// Several threads broadcast at once, with each of the three broadcast forms:
// every client gets every packet, and all get them in one order. The senders
// meet at a barrier every few packets (a round), and pause briefly after
// each packet, so that their broadcasts overlap in time all through the run
// even on a busy machine. So that the test cannot pass by the senders having
// taken turns, whole rounds included, the first client's record must show a
// round of one sender split by another sender's packet; a run without one
// is tried again, twice at most, every run checked for the order.
TEST(ServerSend, ConcurrentBroadcastsReachEveryClientInOneOrder) {
  enum Form { All, ExcludeOne, ExcludeGroup };
  struct Case {
    Form form;
    int senders;
  } cases[] = {{All, 2}, {All, 4}, {ExcludeOne, 3}, {ExcludeGroup, 3}};
  constexpr int kPerSender = 1000;
  // The number of packets per sender is a multiple of the round length, 1000 / 25 = 40 rounds. The
  // array of spans below is sized by that division.
  constexpr int kRound = 25;
  constexpr int kRuns = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE("form " + std::to_string(c.form) + ", " + std::to_string(c.senders) + " senders");
    int splitRounds = 0;
    // Stops at the first run that shows an overlap. HasFailure looks at the whole test, so a
    // failure in an earlier case ends this loop as well.
    for (int run = 0; run < kRuns && splitRounds == 0 && !HasFailure(); ++run) {
      SCOPED_TRACE("run " + std::to_string(run + 1));
      TestServer s;
      ASSERT_EQ(s.initResult, 0);
      // Four receivers, and a fifth peer that the excluding forms leave out.
      std::vector<RawPeer> peers(5);
      for (size_t i = 0; i < peers.size(); ++i) {
        ASSERT_TRUE(peers[i].Connect(s.port));
        ASSERT_TRUE(WaitFor([&] { return s.rec.Count(Ev::Connected) == i + 1; }));
      }
      const KovraSocket left = s.rec.ConnectedSocket(4);
      const size_t receivers = c.form == All ? peers.size() : peers.size() - 1;
      const size_t total = static_cast<size_t>(c.senders) * kPerSender;

      // Each receiver reads on its own thread while the senders send, as a
      // client does: (sender, sequence) of every packet in arrival order.
      std::vector<std::vector<std::pair<uint32_t, uint32_t>>> got(receivers);
      std::vector<std::thread> readers;
      for (size_t r = 0; r < receivers; ++r) {
        // Each reader writes only its own got[r], and the outer vector keeps its size, so no lock
        // is needed. A failed read ends the loop early, and the size check after the joins then
        // reports it.
        readers.emplace_back([&, r] {
          std::vector<uint8_t> p;
          while (got[r].size() < total && peers[r].ReadPacket(p)) {
            kovra::DecodedPacket d;
            if (!kovra::DecodePacket(p.data(), static_cast<uint32_t>(p.size()), 5, d)) break;
            got[r].emplace_back(d.words.param1, d.words.value);
          }
        });
      }
      // Each sender arrives at the barrier equally often, 40 times, so none is left waiting. A
      // sender that ended early would hold the others up for good.
      std::barrier meet(c.senders);
      std::atomic<int> refused{0};
      std::vector<std::thread> senders;
      for (int t = 0; t < c.senders; ++t) {
        senders.emplace_back([&, t] {
          // The excluded group also holds a socket that belongs to no client, so an unknown entry
          // must neither fail the call nor keep the packet from the others.
          const KovraSocket group[] = {left, 0x7FFFFFF0u};
          for (int i = 0; i < kPerSender; ++i) {
            if (i % kRound == 0) meet.arrive_and_wait();
            const uint32_t seq = static_cast<uint32_t>(i);
            const uint32_t who = static_cast<uint32_t>(t);
            int ok = 0;
            switch (c.form) {
              case All:
                ok = KOVRA_SERVER_SendDataToAllClient(s.h, 0, 0x610000, seq, who, 0, "relay", 5);
                break;
              case ExcludeOne:
                ok = KOVRA_SERVER_SendDataToExcludeClient(s.h, left, 0, 0x610000, seq, who, 0, "relay", 5);
                break;
              case ExcludeGroup:
                ok = KOVRA_SERVER_SendDataToExcludeClientGroup(s.h, group, 2, 0, 0x610000, seq, who, 0, "relay",
                                                               5);
                break;
            }
            // Refusals are counted and checked after the joins, since a fatal assertion in a
            // thread's lambda would end only that lambda and not the test.
            if (ok != 1) ++refused;
            // A pause between two broadcasts, so that the others' broadcasts
            // have their turn while a sender is in its round even when the
            // machine is busy (the lock would otherwise go to whoever holds
            // the processor).
            std::this_thread::sleep_for(std::chrono::microseconds(20));
          }
        });
      }
      // No ASSERT stands between the start of the threads and these joins. Leaving the test with a
      // joinable std::thread would end the whole process.
      for (auto& t : senders) t.join();
      for (auto& t : readers) t.join();
      EXPECT_EQ(refused.load(), 0);
      for (size_t r = 0; r < receivers; ++r) {
        ASSERT_EQ(got[r].size(), total) << "receiver " << r;
        // Each sender's own packets come in the order it sent them.
        std::vector<uint32_t> next(static_cast<size_t>(c.senders), 0);
        for (auto [who, seq] : got[r]) {
          ASSERT_LT(who, next.size());
          // Each sender numbers its packets from 0, so next[who] is the number due from it. A
          // lost, doubled or swapped packet shows at the first wrong number.
          ASSERT_EQ(seq, next[who]++) << "receiver " << r << " sender " << who;
        }
      }
      // The check above covers only the order within one sender. Here the full mixed sequence of
      // each receiver is compared with that of receiver 0.
      for (size_t r = 1; r < receivers; ++r) {
        size_t firstDiff = 0;
        while (firstDiff < total && got[r][firstDiff] == got[0][firstDiff]) ++firstDiff;
        EXPECT_EQ(firstDiff, total) << "receiver " << r << " differs from receiver 0 from packet " << firstDiff;
      }
      if (c.form != All) {
        EXPECT_TRUE(peers[4].Quiet(100)) << "the left-out client got a broadcast";
      }
      // A sender's round is split when its packets of the round are not
      // next to each other at the first client.
      std::vector<std::vector<std::pair<size_t, size_t>>> span(
          static_cast<size_t>(c.senders),
          std::vector<std::pair<size_t, size_t>>(kPerSender / kRound, {total, 0}));
      for (size_t i = 0; i < total; ++i) {
        auto& [first, last] = span[got[0][i].first][got[0][i].second / kRound];
        first = std::min(first, i);
        last = std::max(last, i);
      }
      for (const auto& rounds : span) {
        // The 25 packets of an unbroken round lie side by side, for example at positions 50 to 74,
        // a width of 25. One foreign packet among them stretches this to 50 to 75, a width of 26,
        // which counts as split.
        for (const auto& [first, last] : rounds) splitRounds += last - first + 1 > static_cast<size_t>(kRound);
      }
    }
    EXPECT_GT(splitRounds, 0) << "in no run did one sender's broadcasts come between another's of one round";
  }
}

// All 40 packets, about 1.5 million bytes, are sent before the client reads the first one. Each
// send must still return 0, so the server has to keep what the connection does not take yet and
// send it later in order.
TEST(ServerSend, LargePacketsArriveWholeAndInOrder) {
  TestServer s;
  RawPeer c;
  KovraSocket sock = 0;
  ASSERT_NO_FATAL_FAILURE(s.ConnectFirst(c, sock));
  std::vector<std::string> payloads;
  for (int i = 0; i < 40; ++i) {
    // Sizes alternate between packets of 10000 and 65535 bytes, the largest a two-byte length
    // allows. The fill letter changes with each packet, so bytes of a neighbour would show up in
    // the comparison.
    std::string p(static_cast<size_t>(i % 2 ? 65535 - 27 : 10000 - 27), static_cast<char>('a' + i % 26));
    payloads.push_back(p);
    ASSERT_EQ(KOVRA_SERVER_SendDataBySocket(s.h, sock, 0, static_cast<uint32_t>(i), 0, 0, 0, p.data(),
                                            static_cast<uint32_t>(p.size())),
              0);
  }
  for (int i = 0; i < 40; ++i) {
    std::vector<uint8_t> p;
    ASSERT_TRUE(c.ReadPacket(p));
    kovra::DecodedPacket d;
    ASSERT_TRUE(kovra::DecodePacket(p.data(), static_cast<uint32_t>(p.size()), 5, d));
    EXPECT_EQ(d.words.code, static_cast<uint32_t>(i));
    ASSERT_EQ(d.dataLen, payloads[static_cast<size_t>(i)].size());
    EXPECT_EQ(0, std::memcmp(d.data, payloads[static_cast<size_t>(i)].data(), d.dataLen));
  }
}

// Puts several packets into one buffer so that a single Send carries them and they can reach the
// server in one segment, on which the tests below depend.
std::vector<uint8_t> Joined(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> v;
  for (auto& p : parts) v.insert(v.end(), p.begin(), p.end());
  return v;
}

TEST(ServerSend, AnswersToOneSegmentGoOutWithoutWaitingForMore) {
  // Packets 1, 2 and 3 and the first bytes of 4 arrive together; the callback
  // answers 1, 2 and 4 but not 3. The two answers go out at once, although
  // the segment ends in an answerless packet and a packet cut short.
  TestServer s;
  // The callback is set before any client connects, so the server's threads cannot read it while
  // it is being assigned.
  s.rec.onRecv = [](KovraServerHandle h, KovraSocket sock, const ServerEvent& e) {
    if (e.words[1] != 3) KOVRA_SERVER_SendDataBySocket(h, sock, 0, e.words[1] + 100, 0, 0, 0, nullptr, 0);
  };
  RawPeer c;
  ASSERT_TRUE(c.Connect(s.port));
  auto fourth = PacketBytes(4, 0, 0, 0, "tail");
  // Ten bytes hold the marker, the length and 3 bytes of the words. The server thus knows the size
  // of packet 4 but cannot deliver it yet.
  std::vector<uint8_t> cut(fourth.begin(), fourth.begin() + 10), rest(fourth.begin() + 10, fourth.end());
  ASSERT_TRUE(c.Send(Joined({PacketBytes(1, 0, 0, 0), PacketBytes(2, 0, 0, 0), PacketBytes(3, 0, 0, 0), cut})));
  EXPECT_EQ(ReadCode(c), 101u);
  EXPECT_EQ(ReadCode(c), 102u);
  // Silence here shows that packet 3 got no answer and that packet 4 was not handed over while it
  // was incomplete.
  EXPECT_TRUE(c.Quiet(200));
  ASSERT_TRUE(c.Send(rest));
  EXPECT_EQ(ReadCode(c), 104u);
}

TEST(ServerSend, SendFromAnotherThreadKeepsItsPlaceAmongAnswers) {
  // While the callback for packet 1 runs, another thread sends 500 to the
  // same client: it leaves after the answer to 1 and before the answer to 2.
  TestServer s;
  s.rec.onRecv = [](KovraServerHandle h, KovraSocket sock, const ServerEvent& e) {
    KOVRA_SERVER_SendDataBySocket(h, sock, 0, e.words[1] + 100, 0, 0, 0, nullptr, 0);
    if (e.words[1] == 1) {
      std::thread t([h, sock] { KOVRA_SERVER_SendDataBySocket(h, sock, 0, 500, 0, 0, 0, nullptr, 0); });
      // The join runs inside the callback, so the test would hang if a send from another thread
      // had to wait until the client's running callback returned. It also fixes the order, because
      // the send of 500 is done before packet 2 is handled.
      t.join();
    }
  };
  RawPeer c;
  ASSERT_TRUE(c.Connect(s.port));
  ASSERT_TRUE(c.Send(Joined({PacketBytes(1, 0, 0, 0), PacketBytes(2, 0, 0, 0)})));
  EXPECT_EQ(ReadCode(c), 101u);
  EXPECT_EQ(ReadCode(c), 500u);
  EXPECT_EQ(ReadCode(c), 102u);
}

TEST(ServerSend, SendToAPeerThatHasGoneFails) {
  // While the callback for packet 1 runs (and packet 2 of the same segment
  // waits), the peer goes; the callback's sends fail with the send's own
  // error from the first one the kernel refuses. Once the drop was seen, a
  // send returns 87.
  const struct {
    const char* name;
    bool reset;  // else closed in order
  } cases[] = {{"reset", true}, {"closed", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<bool> inCallback{false}, peerGone{false};
    // Starts at -1 because 0 would mean that the sends kept succeeding until the wait ran out,
    // which must be told apart from a callback that has not finished.
    std::atomic<int> firstFailure{-1};
    TestServer s;  // closed first: its callbacks end before what they use goes
    s.rec.onRecv = [&](KovraServerHandle h, KovraSocket sock, const ServerEvent& e) {
      if (e.words[1] != 1) return;
      inCallback = true;
      if (!WaitFor([&] { return peerGone.load(); })) return;
      int rc = 0;
      // The send is repeated because the first one after an orderly close can still be accepted by
      // the kernel; the failure comes only once the other side has answered with a reset.
      WaitFor([&] {
        rc = KOVRA_SERVER_SendDataBySocket(h, sock, 0, 7, 0, 0, 0, "answer", 6);
        return rc != 0;
      });
      firstFailure = rc;
    };
    RawPeer peer;
    KovraSocket sock = 0;
    ASSERT_NO_FATAL_FAILURE(s.ConnectFirst(peer, sock));
    ASSERT_TRUE(peer.Send(Joined({PacketBytes(1, 0, 0, 0), PacketBytes(2, 0, 0, 0)})));
    // The peer may go only after the callback has begun. Otherwise the server could notice the
    // close first and packet 1 would not be in progress at that moment.
    ASSERT_TRUE(WaitFor([&] { return inCallback.load(); }));
    if (c.reset) {
      // Lingering for zero seconds makes close send a reset in place of the normal end of the
      // connection.
      const linger hard{1, 0};
      ASSERT_EQ(::setsockopt(peer.fd(), SOL_SOCKET, SO_LINGER, &hard, sizeof hard), 0);
    }
    peer.Close();
    peerGone = true;
    ASSERT_TRUE(WaitFor([&] { return firstFailure.load() != -1; }));
    EXPECT_EQ(firstFailure.load(), 10054);
    ASSERT_TRUE(WaitFor([&] { return s.rec.Count(Ev::Disconnected) == 1; }));
    // The reason is 1 in both cases, also for the peer that closed in order, because the failed
    // send ended the connection before the close was read.
    EXPECT_EQ(s.rec.Of(Ev::Disconnected)[0].reason, 1u);
    EXPECT_NE(s.LastLine().find(",Non-normal exit,Disconnected,ErrorCode:10054"), std::string::npos);
    EXPECT_EQ(KOVRA_SERVER_SendDataBySocket(s.h, sock, 0, 7, 0, 0, 0, "answer", 6), 87);
  }
}

TEST(ServerSend, ClientThatNeverReadsIsDroppedWhenItsQueueOverflows) {
  TestServer s;
  RawPeer c;
  KovraSocket sock = 0;
  ASSERT_NO_FATAL_FAILURE(s.ConnectFirst(c, sock));
  std::string payload(60000, 'q');
  int rc = 0;
  // The limit of 2000 sends, about 120 MB in total, only keeps the loop from running on for ever.
  // It should end much earlier, at the first send that is refused with 54.
  for (int i = 0; i < 2000 && rc == 0; ++i) {
    rc = KOVRA_SERVER_SendDataBySocket(s.h, sock, 0, 1, 0, 0, 0, payload.data(), static_cast<uint32_t>(payload.size()));
  }
  EXPECT_EQ(rc, 54);
  ASSERT_TRUE(WaitFor([&] { return s.rec.Count(Ev::Disconnected) == 1; }));
  auto disc = s.rec.Of(Ev::Disconnected);
  EXPECT_EQ(disc[0].reason, 1u);
  EXPECT_NE(s.LastLine().find(",Non-normal exit,Disconnected,ErrorCode:54"), std::string::npos);
  EXPECT_EQ(KOVRA_SERVER_IsValidSocket(s.h, sock), 0);
}

// The port listens from Init on, so the connect succeeds before Start. The client must then be
// reported once the server runs and not before.
TEST(ServerLifecycle, AcceptedBeforeStartReportedAfterStart) {
  TestServer s(30, nullptr, false);
  ASSERT_EQ(s.initResult, 0);
  RawPeer c;
  ASSERT_TRUE(c.Connect(s.port));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(s.rec.Count(Ev::Connected), 0u);
  ASSERT_EQ(KOVRA_SERVER_Start(s.h), 0);
  ASSERT_TRUE(WaitFor([&] { return s.rec.Count(Ev::Connected) == 1; }));
}

// A connection reset while it waited to be accepted has no peer: it is
// dropped without a callback and without a line for a client at 0.0.0.0.
TEST(ServerLifecycle, ConnectionResetBeforeAcceptIsDroppedQuietly) {
  TestServer s(30, nullptr, false);
  ASSERT_EQ(s.initResult, 0);
  RawPeer reset, kept;
  ASSERT_TRUE(reset.Connect(s.port));
  const linger hard{1, 0};
  ASSERT_EQ(::setsockopt(reset.fd(), SOL_SOCKET, SO_LINGER, &hard, sizeof hard), 0);
  reset.Close();  // RST while the connection waits in the queue
  ASSERT_TRUE(kept.Connect(s.port));
  // Gives the reset time to arrive while both connections are still waiting, before Start begins
  // to accept them.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_EQ(KOVRA_SERVER_Start(s.h), 0);
  ASSERT_TRUE(WaitFor([&] { return s.rec.Count(Ev::Connected) >= 1; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto connected = s.rec.Of(Ev::Connected);
  ASSERT_EQ(connected.size(), 1u);
  EXPECT_EQ(connected[0].peer.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
  // The port tells the two clients apart, as both come from the loopback address. It proves that
  // the one reported client is the one that stayed.
  EXPECT_EQ(connected[0].peer.sin_port, kept.LocalAddr().sin_port);
  EXPECT_EQ(s.rec.Count(Ev::Disconnected), 0u);
  EXPECT_EQ(KOVRA_SERVER_GetCurClientNum(s.h), 1u);
}

// Stop closes the connections itself and reports no disconnects, so a caller that keeps its own
// list of clients has to clear it after Stop.
TEST(ServerLifecycle, StopClosesClientsWithoutCallbacks) {
  TestServer s;
  RawPeer a, b;
  ASSERT_TRUE(a.Connect(s.port));
  ASSERT_TRUE(b.Connect(s.port));
  ASSERT_TRUE(WaitFor([&] { return s.rec.Count(Ev::Connected) == 2; }));
  EXPECT_EQ(KOVRA_SERVER_Stop(s.h), 0);
  EXPECT_TRUE(a.WaitClosed());
  EXPECT_TRUE(b.WaitClosed());
  EXPECT_EQ(s.rec.Count(Ev::Disconnected), 0u);
  EXPECT_EQ(KOVRA_SERVER_GetCurClientNum(s.h), 0u);
  EXPECT_NE(s.LastLine().find("StopServer success."), std::string::npos);
  EXPECT_EQ(KOVRA_SERVER_Stop(s.h), 1062);
}

TEST(ServerLog, FileGetsCrlfLinesInOrder) {
  // The process id in the directory name keeps test runs at the same time from writing to one
  // another's log.
  auto dir = std::filesystem::temp_directory_path() / ("kovra_srv_log_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "NetLog.log").string();
  {
    TestServer s(30, path.c_str());
    ASSERT_EQ(s.initResult, 0);
    RawPeer c;
    ASSERT_TRUE(c.Connect(s.port));
    ASSERT_TRUE(WaitFor([&] { return s.rec.Count(Ev::Connected) == 1; }));
    c.Close();
    ASSERT_TRUE(WaitFor([&] { return s.rec.Count(Ev::Disconnected) == 1; }));
  }
  const std::string text = ftdtest::ReadFile(path);
  std::vector<std::string> lines;
  size_t pos = 0;
  // Cuts the text at each CRLF and moves on by e + 2 to step over both characters. Text left
  // without a CRLF at the end of the file fails the test.
  while (pos < text.size()) {
    size_t e = text.find("\r\n", pos);
    ASSERT_NE(e, std::string::npos) << "line without CRLF";
    lines.push_back(text.substr(pos, e - pos));
    pos = e + 2;
  }
  ASSERT_GE(lines.size(), 5u);
  std::regex stamp(R"(^\d{4}/\d\d/\d\d \d\d:\d\d:\d\d : .+$)");
  for (auto& l : lines) {
    EXPECT_TRUE(std::regex_match(l, stamp)) << l;
    EXPECT_EQ(l.find('\n'), std::string::npos);
  }
  // Returns the position of the first line that holds the text, or -1. With -1 for a missing line,
  // the chain of comparisons below checks presence and order at once.
  auto indexOf = [&](const std::string& needle) {
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].find(needle) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
  };
  int started = indexOf(" : Log thread started successfully.");
  int init = indexOf(" : InitServer success.");
  int conn = indexOf(",Connected.");
  int disc = indexOf(",Normal exit,Disconnected.");
  EXPECT_GE(started, 0);
  EXPECT_GT(init, started);
  EXPECT_GT(conn, init);
  EXPECT_GT(disc, conn);
  EXPECT_NE(indexOf(" : Client:127.0.0.1 :"), -1);
  // The stop line comes after the log was stopped: it never reaches the file.
  EXPECT_EQ(indexOf("StopServer success."), -1);
  std::filesystem::remove_all(dir);
}

TEST(ServerLog, LastLineIsTakenOnceAndCut) {
  TestServer s(30, nullptr, false);
  // Stop fails on this server because it was not started, which is a simple way to get a line
  // stored.
  KOVRA_SERVER_Stop(s.h);  // logs an error line
  char buf[10];
  std::memset(buf, 'x', sizeof buf);
  KOVRA_SERVER_GetLastErrorDetailsA(s.h, buf, 10);
  // A buffer of 10 takes 9 characters and the terminator. The cut falls inside the time stamp:
  // four digits of the year, a slash, two of the month, a slash and one digit of the day.
  EXPECT_EQ(std::strlen(buf), 9u);
  EXPECT_TRUE(std::regex_match(std::string(buf), std::regex(R"(\d{4}/\d\d/\d)")));
  std::memset(buf, 'x', sizeof buf);
  KOVRA_SERVER_GetLastErrorDetailsA(s.h, buf, 10);
  EXPECT_EQ(buf[0], 'x');  // nothing stored: output untouched

  // The first read took the stored line away, so another failing Stop is needed before the wide
  // form has anything to return.
  KOVRA_SERVER_Stop(s.h);
  char16_t wide[1024];
  KOVRA_SERVER_GetLastErrorDetailsW(s.h, wide, 1024);
  std::string narrow;
  // Narrowing each unit to a char loses nothing for the text searched below, which is plain ASCII.
  for (int i = 0; wide[i]; ++i) narrow.push_back(static_cast<char>(wide[i]));
  EXPECT_NE(narrow.find("Error! StopServer failed,The server not active., ErrorCode: 1062.\n"), std::string::npos);
}

}  // namespace

namespace {

using namespace nettest;

TEST(ServerClients, ReceiveRingThatCannotTakeAChunkDropsTheClient) {
  // With a maximum below 2 nothing is ever extracted, so the client's ring
  // fills up; the chunk that no longer fits ends the connection.
  ServerRecorder rec;
  uint16_t port = 0;
  // The recorder is declared before the server is started and outlives it, since the callbacks
  // write to it until Close.
  KovraServerHandle h = StartServerFor(rec, 30, 1, port);
  ASSERT_NE(h, nullptr);
  RawPeer c;
  ASSERT_TRUE(c.Connect(port));
  std::vector<uint8_t> chunk(1 << 20, 0x44);
  // Up to nine chunks of 1 MiB are sent. A failed send just ends the loop, because the server may
  // drop the client before the last chunk.
  for (int i = 0; i < 9; ++i) {
    if (!c.Send(chunk)) break;
  }
  ASSERT_TRUE(WaitFor([&] { return rec.Count(ServerEvent::Disconnected) == 1; }));
  auto d = rec.Of(ServerEvent::Disconnected);
  EXPECT_EQ(d[0].reason, 1u);
  EXPECT_EQ(rec.Count(ServerEvent::Received), 0u);
  EXPECT_TRUE(c.WaitClosed());
  const std::string line = ServerLastLine(h);
  EXPECT_NE(line.find(",Non-normal exit,Disconnected,ErrorCode:10055"), std::string::npos) << line;
  KOVRA_SERVER_Close(h);
}

// If one worker had to serve both clients, the callback for A would block the delivery to B, its
// wait would run out after 5 seconds and aSawB would stay false.
TEST(ServerClients, ACallbackThatWaitsHoldsUpNoOtherClient) {
  // Different clients are served by different workers at the same time: the
  // callback for client A waits until client B's packet was delivered.
  TestServer s;
  std::atomic<bool> fromB{false};
  std::atomic<bool> aSawB{false};
  s.rec.onRecv = [&](KovraServerHandle, KovraSocket, const ServerEvent& e) {
    if (e.words[1] == 1) {
      aSawB = WaitFor([&] { return fromB.load(); }, 5000);
    } else {
      fromB = true;
    }
  };
  RawPeer a, b;
  ASSERT_TRUE(a.Connect(s.port));
  ASSERT_TRUE(b.Connect(s.port));
  ASSERT_TRUE(WaitFor([&] { return s.rec.Count(Ev::Connected) == 2; }));
  ASSERT_TRUE(a.Send(PacketBytes(1, 0, 0, 0)));
  ASSERT_TRUE(b.Send(PacketBytes(2, 0, 0, 0)));
  ASSERT_TRUE(WaitFor([&] { return s.rec.Count(Ev::Received) == 2; }));
  EXPECT_TRUE(aSawB.load());
}

TEST(ServerClients, CallbackMayKickItsOwnClient) {
  TestServer s;
  s.rec.onRecv = [](KovraServerHandle h, KovraSocket sock, const ServerEvent& e) {
    // The kick comes from inside the callback of the same client, so closing must not wait for
    // that callback to return, or it would wait for itself.
    if (e.words[1] == 99) KOVRA_SERVER_CloseClientSocketBySocket(h, sock, nullptr);
  };
  RawPeer c;
  ASSERT_TRUE(c.Connect(s.port));
  auto bytes = PacketBytes(99, 0, 0, 0);
  auto more = PacketBytes(100, 0, 0, 0);
  // Both packets go out in one send, so the second can already be in the server's hands when the
  // first one's callback kicks the client. It must be thrown away and not delivered.
  bytes.insert(bytes.end(), more.begin(), more.end());
  ASSERT_TRUE(c.Send(bytes));
  ASSERT_TRUE(WaitFor([&] { return s.rec.Count(ServerEvent::Disconnected) == 1; }));
  EXPECT_TRUE(c.WaitClosed());
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(s.rec.Count(ServerEvent::Received), 1u);  // nothing after the kick
  EXPECT_EQ(s.rec.Of(ServerEvent::Disconnected)[0].reason, 3u);
}

}  // namespace
