/*
 * Drives the client library through its exported calls against the real server, raw sockets whose
 * bytes the test controls, and a host that leaves a connect unanswered. A handle is created,
 * initialised, connected and finally closed, in that order; TestClient does all but the connect
 * and ties a ClientRecorder to the handle as the callbacks' user pointer. Callbacks run apart from
 * the test's own thread, so tests wait on the recorder's counts before they look at what it holds.
 * Outcomes are checked by return code and often by the last error line, which reading removes.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "netmodule/connect_cut.h"
#include "netmodule/kovra_client.h"
#include "platform/event.h"
#include "server_fixture.h"
#include "testsupport/files.h"
#include "testsupport/unanswering_host.h"

namespace {

using namespace nettest;

// Index i of words, data and dataNull describes the same packet, since the three vectors grow
// together under mu. The callbacks receive this object's address, so it must outlive the client's
// use of it.
struct ClientRecorder {
  std::mutex mu;
  std::vector<std::vector<uint32_t>> words;
  std::vector<std::string> data;
  // An empty string in data could mean a null pointer or a zero length; this tells the two apart.
  std::vector<bool> dataNull;
  std::atomic<int> disconnects{0};
  std::atomic<int> lockProbeFailures{0};
  KovraClientHandle h = nullptr;

  size_t Received() {
    std::lock_guard<std::mutex> g(mu);
    return words.size();
  }
  // The payload is copied, so a test can read it after the callback has returned. The first word
  // stored is r, so c is at index 1 and v at index 2.
  static void OnRecv(KovraClientHandle, uint32_t r, uint32_t c, uint32_t v, uint32_t p1, uint32_t p2,
                     const uint8_t* d, uint32_t n, void* user) {
    auto* self = static_cast<ClientRecorder*>(user);
    std::lock_guard<std::mutex> g(self->mu);
    self->words.push_back({r, c, v, p1, p2});
    self->data.emplace_back(d ? std::string(reinterpret_cast<const char*>(d), n) : std::string());
    self->dataNull.push_back(d == nullptr);
  }
  // The exports are called from a second thread because a recursive lock held by this thread would
  // let its own calls through and hide the problem.
  static void OnDisc(KovraClientHandle h, void* user) {
    auto* self = static_cast<ClientRecorder*>(user);
    // The client's lock is not held: its exports answer from another thread.
    std::atomic<bool> done{false};
    std::thread t([&] {
      KOVRA_CLIENT_IsConnect(h);
      sockaddr_in a;
      KOVRA_CLIENT_GetServerAddr(h, &a);
      done = true;
    });
    // A blocked export shows up as a failure after five seconds. The join must follow in either
    // case, because the thread refers to done and h on this stack frame.
    if (!WaitFor([&] { return done.load(); }, 5000)) ++self->lockProbeFailures;
    t.join();
    // Raised last, so a test that has seen the new count can read lockProbeFailures knowing that
    // this probe is over.
    ++self->disconnects;
  }
};

// The client's last error line.
std::string ClientLastLine(KovraClientHandle h) {
  // The buffer starts zeroed, so it reads as an empty string if nothing is written to it. The call
  // takes the line away: a test that wants to search it twice must keep the returned string.
  char buf[512] = {0};
  KOVRA_CLIENT_GetLastErrorDetailsA(h, buf, sizeof buf);
  return buf;
}

// The init result is stored for the test to check, because a constructor cannot use the fatal
// ASSERT macros.
class TestClient {
 public:
  explicit TestClient(uint16_t port, const char* logFile = nullptr, const char* ip = "127.0.0.1") {
    h = KOVRA_CLIENT_Create();
    rec.h = h;
    initResult = KOVRA_CLIENT_Init_ExA(h, ip, port, &ClientRecorder::OnRecv, &ClientRecorder::OnDisc, logFile,
                                       kMarker, 5, 8192, &rec);
  }
  // A destructor's body runs before the members are destroyed, so rec is still alive while the
  // client closes.
  ~TestClient() { KOVRA_CLIENT_Close(h); }
  std::string LastLine() { return ClientLastLine(h); }
  KovraClientHandle h;
  int initResult;
  ClientRecorder rec;
};

void NoRecv(KovraClientHandle, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, const uint8_t*, uint32_t) {}
void NoDisc(KovraClientHandle) {}

// Each row spoils one argument of an otherwise valid set, so the message shows which check refused
// it. The later calls cover a second init and the use of a client that is initialised but not
// connected.
TEST(ClientInit, ArgumentErrorsAndTwice) {
  struct Case {
    const char* ip;
    uint16_t port;
    bool recv, disc;
    const void* header;
    uint32_t headerLen, maxLen;
    const char* message;
  };
  const Case cases[] = {
      {nullptr, 1, true, true, kMarker, 5, 10, "Error! InitClient failed,Invalid Ip address."},
      {"01234567890123456789", 1, true, true, kMarker, 5, 10, "Error! InitClient failed,Invalid Ip address."},
      {"127.0.0.1", 0, true, true, kMarker, 5, 10, "Error! InitClient failed,Invalid Ip port."},
      {"127.0.0.1", 1, false, true, kMarker, 5, 10, "Error! InitClient failed,Invalid lpfnRecv."},
      {"127.0.0.1", 1, true, false, kMarker, 5, 10, "Error! InitClient failed,Invalid lpfnDisconnect."},
      {"127.0.0.1", 1, true, true, nullptr, 5, 10, "Error! InitClient failed,Invalid PacketHeader."},
      {"127.0.0.1", 1, true, true, kMarker, 21, 10, "Error! InitClient failed,Invalid PacketHeaderLen."},
      {"127.0.0.1", 1, true, true, kMarker, 5, 0, "Error! InitClient failed,Invalid MaxPacketLen."},
  };
  for (const auto& c : cases) {
    // A fresh handle for each row keeps one refusal from affecting the next. The connect below
    // gives 10093, which shows that a refused init leaves the handle uninitialised.
    KovraClientHandle h = KOVRA_CLIENT_Create();
    EXPECT_EQ(KOVRA_CLIENT_InitA(h, c.ip, c.port, c.recv ? NoRecv : nullptr, c.disc ? NoDisc : nullptr, nullptr,
                                 c.header, c.headerLen, c.maxLen),
              87);
    const std::string line = ClientLastLine(h);
    EXPECT_NE(line.find(std::string(c.message) + ", ErrorCode: 87.\n"), std::string::npos) << line;
    EXPECT_EQ(KOVRA_CLIENT_Connect(h), 10093);
    KOVRA_CLIENT_Close(h);
  }
  // Nothing has to listen on port 5, as init does not connect.
  TestClient t(5);
  EXPECT_EQ(t.initResult, 0);
  // The returned code and the logged one differ here: the call gives 1247, while its line ends in
  // 1006.
  EXPECT_EQ(KOVRA_CLIENT_InitA(t.h, "127.0.0.1", 5, NoRecv, NoDisc, nullptr, kMarker, 5, 10), 1247);
  EXPECT_NE(t.LastLine().find("InitClient failed,Initialization has already been completed., ErrorCode: 1006."),
            std::string::npos);
  EXPECT_EQ(t.LastLine(), "");  // taken once; then empty
  EXPECT_EQ(KOVRA_CLIENT_SendData(t.h, 0, 0, 0, 0, 0, nullptr, 0), 2250);
  // Null data with a nonzero length gives 87 even without a connection, so the arguments are
  // checked before the connection state.
  EXPECT_EQ(KOVRA_CLIENT_SendData(t.h, 0, 0, 0, 0, 0, nullptr, 5), 87);
  EXPECT_EQ(KOVRA_CLIENT_Disconnect(t.h), 2250);
  EXPECT_EQ(KOVRA_CLIENT_GetDllVersion(), 0x122u);
}

TEST(ClientConnect, ClosedPortIsRefusedQuicklyAndTheObjectStaysUsable) {
  uint16_t port = FreePort();
  TestClient t(port);
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(KOVRA_CLIENT_Connect(t.h), 10061);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(5500));
  EXPECT_NE(t.LastLine().find("Connect server:127.0.0.1:" + std::to_string(port) + " failure., ErrorCode: 10061."),
            std::string::npos);
  EXPECT_EQ(KOVRA_CLIENT_IsConnect(t.h), 0);
  // Listening on the same port lets the same client succeed without a new init. No accept is
  // needed, because the system completes the connection while it waits in the listener's queue.
  RawListener l(port);
  EXPECT_EQ(KOVRA_CLIENT_Connect(t.h), 0);
  EXPECT_EQ(KOVRA_CLIENT_IsConnect(t.h), 1);
}

TEST(ClientConnect, SecondConnectGives1056AndKeepsTheFirst) {
  TestServer s;
  TestClient t(s.port);
  ASSERT_EQ(KOVRA_CLIENT_Connect(t.h), 0);
  EXPECT_NE(t.LastLine().find("Create receive thread success."), std::string::npos);
  // The second connect returns 1056 but logs 10093. The packet sent afterwards and the server's
  // count of one connection show that the first connection is still the one in use.
  EXPECT_EQ(KOVRA_CLIENT_Connect(t.h), 1056);
  EXPECT_NE(t.LastLine().find("Error! Already connected., ErrorCode: 10093."), std::string::npos);
  ASSERT_TRUE(WaitFor([&] { return s.rec.Count(ServerEvent::Connected) == 1; }));
  EXPECT_EQ(KOVRA_CLIENT_SendData(t.h, 0, 0x42, 1, 2, 3, "hi", 2), 0);
  ASSERT_TRUE(WaitFor([&] { return s.rec.Count(ServerEvent::Received) == 1; }));
  EXPECT_EQ(s.rec.Of(ServerEvent::Received)[0].data, "hi");
  sockaddr_in a{};
  EXPECT_EQ(KOVRA_CLIENT_GetServerAddr(t.h, &a), 1);
  EXPECT_EQ(ntohs(a.sin_port), s.port);
  EXPECT_EQ(s.rec.Count(ServerEvent::Connected), 1u);
}

// One client goes through three rounds, so its disconnect count must equal the number of rounds
// finished. A missed or doubled callback in one round would also upset the next.
TEST(ClientConnect, ServerCloseGivesExactlyOneDisconnect) {
  TestServer s;
  TestClient t(s.port);
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(KOVRA_CLIENT_Connect(t.h), 0) << round;
    ASSERT_TRUE(WaitFor([&] { return s.rec.Count(ServerEvent::Connected) == static_cast<size_t>(round + 1); }));
    // The server's record keeps the earlier connections, so the round number picks the newest
    // socket.
    KovraSocket sock = s.rec.ConnectedSocket(static_cast<size_t>(round));
    // Data in flight as the server closes: the close follows it.
    KOVRA_SERVER_SendDataBySocket(s.h, sock, 0, 1, 0, 0, 0, nullptr, 0);
    ASSERT_EQ(KOVRA_SERVER_CloseClientSocketBySocket(s.h, sock, nullptr), 1);
    ASSERT_TRUE(WaitFor([&] { return t.rec.disconnects.load() == round + 1; }));
    // A surplus callback cannot be waited for, so the test allows 200 ms for one to appear and
    // then checks that the count has not moved.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(t.rec.disconnects.load(), round + 1);
    EXPECT_EQ(KOVRA_CLIENT_IsConnect(t.h), 0);
    EXPECT_EQ(KOVRA_CLIENT_SendData(t.h, 0, 0, 0, 0, 0, nullptr, 0), 2250);
  }
  EXPECT_EQ(t.rec.lockProbeFailures.load(), 0);
}

TEST(ClientConnect, DisconnectCallsNoCallback) {
  TestServer s;
  TestClient t(s.port);
  ASSERT_EQ(KOVRA_CLIENT_Connect(t.h), 0);
  ASSERT_TRUE(WaitFor([&] { return s.rec.Count(ServerEvent::Connected) == 1; }));
  // The first call ends the connection and gives 0; the second finds none and gives 2250. The
  // server sees the end with reason 0, while the client's own disconnect callback stays silent.
  EXPECT_EQ(KOVRA_CLIENT_Disconnect(t.h), 0);
  EXPECT_EQ(KOVRA_CLIENT_Disconnect(t.h), 2250);
  ASSERT_TRUE(WaitFor([&] { return s.rec.Count(ServerEvent::Disconnected) == 1; }));
  EXPECT_EQ(s.rec.Of(ServerEvent::Disconnected)[0].reason, 0u);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(t.rec.disconnects.load(), 0);
  // And it connects again.
  ASSERT_EQ(KOVRA_CLIENT_Connect(t.h), 0);
  ASSERT_TRUE(WaitFor([&] { return s.rec.Count(ServerEvent::Connected) == 2; }));
}

// All the input goes out in one send: two good packets, a frame one byte over the limit, five
// stray bytes and an empty packet. The empty packet comes last on purpose, since its arrival
// proves that the client got past the bad input and found the next packet.
TEST(ClientReceive, TwoPacketsInOneSegmentAndBadInput) {
  RawListener l;
  TestClient t(l.port());
  ASSERT_EQ(KOVRA_CLIENT_Connect(t.h), 0);
  RawPeer srv = l.Accept();
  ASSERT_GE(srv.fd(), 0);
  std::vector<uint8_t> bytes = PacketBytes(0x601003, 0x01000204, 0, 0);
  auto add = [&](const std::vector<uint8_t>& v) { bytes.insert(bytes.end(), v.begin(), v.end()); };
  add(PacketBytes(0x601001, 1, 2, 3, "second", 9));
  add(RawFrame(8193, 10));  // above the client's 8192
  add({'n', 'o', 'i', 's', 'e'});
  add(PacketBytes(0, 0, 0, 0));
  ASSERT_TRUE(srv.Send(bytes));
  ASSERT_TRUE(WaitFor([&] { return t.rec.Received() == 3; }));
  // The vectors are read under the recorder's lock because the receive callback may still write to
  // them.
  std::lock_guard<std::mutex> g(t.rec.mu);
  EXPECT_EQ(t.rec.words[0], (std::vector<uint32_t>{0, 0x601003, 0x01000204, 0, 0}));
  EXPECT_EQ(t.rec.words[1], (std::vector<uint32_t>{9, 0x601001, 1, 2, 3}));
  EXPECT_EQ(t.rec.data[1], "second");
  EXPECT_EQ(t.rec.words[2], (std::vector<uint32_t>{0, 0, 0, 0, 0}));
  // A packet without payload reaches the callback with a null data pointer, not a pointer to zero
  // bytes.
  EXPECT_TRUE(t.rec.dataNull[2]);
  EXPECT_EQ(KOVRA_CLIENT_IsConnect(t.h), 1);
}

TEST(ClientSend, KeepAliveIsTwentySevenBytes) {
  RawListener l;
  TestClient t(l.port());
  ASSERT_EQ(KOVRA_CLIENT_Connect(t.h), 0);
  RawPeer srv = l.Accept();
  EXPECT_EQ(KOVRA_CLIENT_SendData(t.h, 0, 0, 0, 0, 0, nullptr, 0), 0);
  std::vector<uint8_t> got;
  ASSERT_TRUE(srv.ReadExact(got, 27));
  EXPECT_EQ(got, PacketBytes(0, 0, 0, 0));
  // Silence after the 27 bytes shows that nothing extra follows the packet.
  EXPECT_TRUE(srv.Quiet(100));
  // This is 65509 bytes of payload; with the 27 bytes around it the packet would be 65536, one
  // more than 65535, and is refused with 87.
  std::string tooLong(65535 - 27 + 1, 'L');
  EXPECT_EQ(KOVRA_CLIENT_SendData(t.h, 0, 1, 0, 0, 0, tooLong.data(), static_cast<uint32_t>(tooLong.size())), 87);
}

TEST(ClientSend, BytesKeptWhenThePeerIsSlowAndRingFullGives54) {
  RawListener l;
  TestClient t(l.port());
  ASSERT_EQ(KOVRA_CLIENT_Connect(t.h), 0);
  RawPeer srv = l.Accept();
  // The peer reads nothing for now: the socket fills, then the send ring.
  std::string payload(60000, 'p');
  // The loop stops at the first refusal. Its limit of 1000 packets, 60,000,000 bytes of payload,
  // ends the test even if the ring never fills.
  int rc = 0;
  uint32_t sent = 0;
  for (uint32_t i = 0; i < 1000 && rc == 0; ++i) {
    // The value word carries the packet's index, which lets the reading loop notice a lost,
    // repeated or reordered packet.
    rc = KOVRA_CLIENT_SendData(t.h, 0, 7, i, 0, 0, payload.data(), static_cast<uint32_t>(payload.size()));
    if (rc == 0) ++sent;
  }
  EXPECT_EQ(rc, 54);
  // More than 100 packets means that over 6,000,000 bytes were accepted before the refusal.
  ASSERT_GT(sent, 100u);
  // Everything accepted arrives in order once the peer reads.
  for (uint32_t i = 0; i < sent; ++i) {
    std::vector<uint8_t> p;
    ASSERT_TRUE(srv.ReadPacket(p, 20000)) << i;
    kovra::DecodedPacket d;
    ASSERT_TRUE(kovra::DecodePacket(p.data(), static_cast<uint32_t>(p.size()), 5, d));
    ASSERT_EQ(d.words.value, i);
    ASSERT_EQ(d.dataLen, payload.size());
  }
  // Nothing may follow the accepted packets: the one refused with 54 must not have left part of
  // itself in the stream.
  EXPECT_TRUE(srv.Quiet(200));
}

TEST(ClientLog, FileAndLastLine) {
  // The process id in the directory name keeps test runs at the same time apart.
  auto dir = std::filesystem::temp_directory_path() / ("kovra_cli_log_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "client.log").string();
  uint16_t port = FreePort();
  {
    // The inner block closes the client before the file is read, so lines still on their way to
    // the log are not missed.
    TestClient t(port, path.c_str());
    ASSERT_EQ(t.initResult, 0);
    EXPECT_EQ(KOVRA_CLIENT_Connect(t.h), 10061);
    // The line is far longer than this buffer, so it is cut to seven characters and a terminator.
    // The narrow read that follows gets nothing, because even a cut read takes the whole line.
    char16_t wide[8];
    KOVRA_CLIENT_GetLastErrorDetailsW(t.h, wide, 8);
    EXPECT_EQ(std::char_traits<char16_t>::length(wide), 7u);
    char narrow[32];
    KOVRA_CLIENT_GetLastErrorDetailsA(t.h, narrow, sizeof narrow);
    EXPECT_STREQ(narrow, "");
  }
  const std::string text = ftdtest::ReadFile(path);
  size_t a = text.find(" : Log thread started successfully.\r\n");
  size_t b = text.find(" : InitClient success.\r\n");
  size_t c = text.find(" : Connect server:127.0.0.1:" + std::to_string(port) + " failure., ErrorCode: 10061.\r\n");
  EXPECT_NE(a, std::string::npos) << text;
  EXPECT_NE(b, std::string::npos) << text;
  EXPECT_NE(c, std::string::npos) << text;
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  std::filesystem::remove_all(dir);
}

// The same handle is used for all three inits, so the last one also shows that a refused log file
// leaves the handle free to be initialised. A file that cannot be opened gives 1006, an overlong
// name 87.
TEST(ClientLog, BadLogFileIsRefused) {
  KovraClientHandle h = KOVRA_CLIENT_Create();
  EXPECT_EQ(KOVRA_CLIENT_InitA(h, "127.0.0.1", 5, NoRecv, NoDisc, "/nonexistent-dir/x/y.log", kMarker, 5, 10), 1006);
  std::string longName(200, 'n');
  EXPECT_EQ(KOVRA_CLIENT_InitA(h, "127.0.0.1", 5, NoRecv, NoDisc, longName.c_str(), kMarker, 5, 10), 87);
  std::u16string wideIp = u"127.0.0.1";
  EXPECT_EQ(KOVRA_CLIENT_InitW(h, wideIp.c_str(), 5, NoRecv, NoDisc, nullptr, kMarker, 5, 10), 0);
  KOVRA_CLIENT_Close(h);
}

}  // namespace

namespace {

TEST(ClientConnect, UnansweredConnectTimesOutWith10035) {
  // A listener whose accept queue is full drops further connection requests,
  // so the connect is never answered.
  ftdtest::UnansweringHost silent("127.0.0.1");
  ASSERT_TRUE(silent.Listening());
  // If the full queue does not hold a connect back on this system, there is no unanswered connect
  // to time, so the test is skipped.
  if (!silent.Hangs()) GTEST_SKIP() << ftdtest::UnansweringHost::kNoHang;
  TestClient t(silent.Port());
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(KOVRA_CLIENT_Connect(t.h), 10035);
  auto took = std::chrono::steady_clock::now() - t0;
  // The bounds surround a wait of about five seconds: the lower one rules out an early failure,
  // and the upper one leaves room for a busy machine.
  EXPECT_GE(took, std::chrono::milliseconds(4900));
  EXPECT_LT(took, std::chrono::milliseconds(9000));
  EXPECT_NE(t.LastLine().find("Error! Connect failed,WaitForSingleObject connect failed., ErrorCode: 10035."),
            std::string::npos);
  EXPECT_EQ(KOVRA_CLIENT_IsConnect(t.h), 0);
}

// A connect that waits for a host that does not answer (a switched-off
// computer) ends at once when another thread disconnects or closes the
// object, failing as an unanswered connect does (10035). After a disconnect
// the object connects afresh, and a close frees it only once the connect has
// left it.
TEST(ClientConnect, DisconnectOrCloseFromAnotherThreadCutsAnUnansweredConnectShort) {
  ftdtest::UnansweringHost silent("127.0.0.55");
  ASSERT_TRUE(silent.Listening());
  if (!silent.Hangs()) GTEST_SKIP() << ftdtest::UnansweringHost::kNoHang;
  // The test closes the handle itself in the middle of a connect, so it does not use TestClient,
  // whose destructor would close it again.
  ClientRecorder rec;
  KovraClientHandle h = KOVRA_CLIENT_Create();
  ASSERT_EQ(KOVRA_CLIENT_Init_ExA(h, silent.Address().c_str(), silent.Port(), &ClientRecorder::OnRecv,
                                  &ClientRecorder::OnDisc, nullptr, kMarker, 5, 8192, &rec),
            0);
  using Clock = std::chrono::steady_clock;
  const auto ms = [](Clock::duration d) {
    return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
  };
  // An unanswered connect left alone takes at least 4900 ms in the test above, so an end within
  // 300 ms can only come from the cut.
  constexpr long long kPromptMs = 300;
  // The destructor joins because a failed ASSERT returns early, and destroying a thread that is
  // still joinable would terminate the program. The field ended is not atomic, so it is read only
  // after the join.
  struct Attempt {
    std::atomic<int> result{-1};
    Clock::time_point ended;
    std::thread thread;
    ~Attempt() {
      if (thread.joinable()) thread.join();
    }
  };
  // The connect runs on its own thread; its caller touches nothing after it.
  const auto connectOn = [&](Attempt& a) {
    a.thread = std::thread([&a, h] {
      a.result = KOVRA_CLIENT_Connect(h);
      a.ended = Clock::now();
    });
    // Waits until this process has a connect pending to the host, so that the disconnect or close
    // meets a connect in progress and not one yet to start.
    return WaitFor([&] { return silent.ConnectPendingFrom(::getpid()); }, 4000);
  };

  Attempt first;
  ASSERT_TRUE(connectOn(first));
  const auto disconnected = Clock::now();
  // The call returns 2250 because no connection was established, yet it still cuts the pending
  // connect.
  EXPECT_EQ(KOVRA_CLIENT_Disconnect(h), 2250);
  first.thread.join();
  EXPECT_EQ(first.result.load(), 10035);
  EXPECT_LT(ms(first.ended - disconnected), kPromptMs);
  std::printf("connect cut by a disconnect after %lld ms\n", ms(first.ended - disconnected));
  EXPECT_NE(ClientLastLine(h).find("Error! Connect failed,WaitForSingleObject connect failed., ErrorCode: 10035."),
            std::string::npos);
  EXPECT_EQ(KOVRA_CLIENT_IsConnect(h), 0);
  EXPECT_EQ(KOVRA_CLIENT_SendData(h, 0, 0, 0, 0, 0, nullptr, 0), 2250);
  EXPECT_EQ(KOVRA_CLIENT_Disconnect(h), 2250);
  // The connection never came up, so its end is reported by the connect's result alone and not by
  // the callback.
  EXPECT_EQ(rec.disconnects.load(), 0);
  // The cut socket is gone, and the next connect waits again: nothing of the
  // cut is left over to end it.
  ASSERT_TRUE(WaitFor([&] { return !silent.ConnectPendingFrom(::getpid()); }));
  Attempt second;
  ASSERT_TRUE(connectOn(second));
  const auto closing = Clock::now();
  // The handle must not be used after this call. The connect still inside it has to leave first,
  // so both the close and the connect are timed from the same moment.
  KOVRA_CLIENT_Close(h);
  const auto closed = Clock::now();
  second.thread.join();
  EXPECT_EQ(second.result.load(), 10035);
  EXPECT_LT(ms(closed - closing), kPromptMs);
  EXPECT_LT(ms(second.ended - closing), kPromptMs);
  std::printf("close during a connect returned after %lld ms, the connect after %lld ms\n", ms(closed - closing),
              ms(second.ended - closing));
  EXPECT_EQ(rec.disconnects.load(), 0);
  EXPECT_FALSE(silent.ConnectPendingFrom(::getpid()));
}

}  // namespace

namespace {

// The client is initialised with a maximum packet length of 1 and then flooded. It must end the
// connection itself, with one disconnect callback and no packet delivered.
TEST(ClientReceive, RingThatCannotTakeAChunkEndsTheConnection) {
  nettest::RawListener l;
  KovraClientHandle h = KOVRA_CLIENT_Create();
  ClientRecorder rec;
  ASSERT_EQ(KOVRA_CLIENT_Init_ExA(h, "127.0.0.1", l.port(), &ClientRecorder::OnRecv, &ClientRecorder::OnDisc, nullptr,
                                  nettest::kMarker, 5, 1, &rec),
            0);
  ASSERT_EQ(KOVRA_CLIENT_Connect(h), 0);
  nettest::RawPeer srv = l.Accept();
  std::vector<uint8_t> chunk(1 << 20, 0x44);
  // Up to nine sends of 1 MiB, 9,437,184 bytes in all. A failed send is no error here, since the
  // client may close while the peer is still sending.
  for (int i = 0; i < 9; ++i) {
    if (!srv.Send(chunk)) break;
  }
  ASSERT_TRUE(nettest::WaitFor([&] { return rec.disconnects.load() == 1; }));
  EXPECT_EQ(KOVRA_CLIENT_IsConnect(h), 0);
  EXPECT_EQ(rec.Received(), 0u);
  EXPECT_TRUE(srv.WaitClosed());
  KOVRA_CLIENT_Close(h);
}

}  // namespace

namespace {

// A thread that passed its own stop check just before the stop may begin its
// connect after the stop's first cut: the stop cuts on until the thread has
// ended.
TEST(ClientConnect, AStopCutsAConnectThatBeginsAfterIt) {
  ftdtest::UnansweringHost silent("127.0.0.55");
  ASSERT_TRUE(silent.Listening());
  if (!silent.Hangs()) GTEST_SKIP() << ftdtest::UnansweringHost::kNoHang;
  TestClient t(silent.Port(), nullptr, silent.Address().c_str());
  plat::Event begin(true, false), ended(true, false);
  std::atomic<int> result{-1};
  // A plain time point is enough: it is written before ended is set, and read only after the
  // stopper, which waits for ended, has been joined.
  std::chrono::steady_clock::time_point began;
  std::thread connector([&] {
    begin.Wait();
    began = std::chrono::steady_clock::now();
    result = KOVRA_CLIENT_Connect(t.h);
    // Set after the connect has returned, since this is what lets the stopper finish.
    ended.Set();
  });
  // Started before the connect is released, so the first cuts find nothing. A stop that cut only
  // once would leave the later connect to run its full wait.
  std::thread stopper([&] { kovra::CutConnectsUntilEnded(t.h, ended); });
  // The stop has been cutting for a while, with nothing to cut yet.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  begin.Set();
  stopper.join();
  const auto took = std::chrono::steady_clock::now() - began;
  connector.join();
  EXPECT_EQ(result.load(), 10035);
  // The time runs from just before the connect until the stopper has finished, so it covers both
  // the cut and the notice that the thread has ended.
  EXPECT_LT(took, std::chrono::milliseconds(300));
}

}  // namespace
