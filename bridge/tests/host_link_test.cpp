// The bridge's link to the host against a scripted server (the host stand-in
// on KOVRASERVER, 127.0.0.1): the burst after every connect, the keep-alive,
// reconnecting, and the host's reports and commands as the bridge takes them.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "bridge/bridge.h"
#include "hlmktest/host_stub.h"
#include "platform/process.h"
#include "platform/textfile.h"
#include "programs/record.h"
#include "recording_bezel.h"
#include "testsupport/cleanup.h"
#include "testsupport/env.h"
#include "testsupport/loopback.h"
#include "testsupport/wait.h"
#include <testsupport/temp_folder.h>

namespace {

using namespace bridge;
using bridgetest::RecordingBezel;
using hlmktest::Received;
using ftdtest::WaitUntil;

using bridgetest::Unit;

// What the bridge sends after a connect: code, value and payload length.
struct Packet {
  uint32_t code, value, length;
  // Lets whole lists of packets be compared with ==, which FindBurst and the EXPECT_EQ checks rely
  // on.
  bool operator==(const Packet&) const = default;
};
// Gives the 16 packets in the order the bridge must send them: five listed one by one, then eleven
// made from the codes below. Only the value of the first depends on the argument, which is the
// g1000Running state at the connect.
std::vector<Packet> Burst(uint32_t g1000Running = 0) {
  std::vector<Packet> b = {{0x200001, g1000Running, 0}, {0x301000, 0, 72}, {0x302000, 0, 72}, {0x303000, 0, 54},
                           {0x500001, 1, 0}};
  for (uint32_t code : {0x502001u, 0x502004u, 0x502008u, 0x506002u, 0x508002u, 0x503002u, 0x504002u, 0x505002u,
                        0x50C001u, 0x50D001u, 0x50E001u}) {
    b.push_back({code, 2, 0});
  }
  return b;
}
// Takes at most `count` packets from `from` on. With fewer received it returns a shorter list, so
// a comparison with a burst fails instead of reading past the end.
std::vector<Packet> Of(const std::vector<Received>& r, size_t from = 0, size_t count = SIZE_MAX) {
  std::vector<Packet> p;
  for (size_t i = from; i < r.size() && p.size() < count; ++i) p.push_back({r[i].code, r[i].value, r[i].dataLen});
  return p;
}
// Where the first whole burst starts at or after `from`; SIZE_MAX when none.
size_t FindBurst(const std::vector<Received>& r, size_t from = 0) {
  const std::vector<Packet> burst = Burst();
  // The size is added to i rather than taken from r.size(), since the subtraction would wrap round
  // when fewer than 16 packets have come.
  for (size_t i = from; i + burst.size() <= r.size(); ++i) {
    std::vector<Packet> got = Of(r, i, burst.size());
    // The first packet carries the running state of the moment. Setting it to 0, as in Burst(),
    // makes the search find a burst with either state; all other values must match exactly.
    got[0].value = 0;
    if (got == burst) return i;
  }
  return SIZE_MAX;
}

// A bridge with a recording bezel and exit, its link threads running
// against the host stand-in (started by the test).
class LinkRig {
 public:
  // The bezels are opened here through the stub driver, before a test calls Start, so unit
  // connections and reports can be fed in ahead of the link.
  explicit LinkRig(BridgeServices extra = {}) : bridge_(Services(std::move(extra)), Driver()) {
    bridge_.Units().OpenBezels();
  }
  ~LinkRig() { Stop(); }

  // The network is set up before a thread that uses it runs. When InitNetwork fails, the ASSERT
  // leaves only this function: no threads are started, and the test goes on to fail at its first
  // wait.
  void Start(uint16_t port, bool reportThread = false) {
    ASSERT_EQ(bridge_.InitNetwork("127.0.0.1", port), 0);
    threads_.emplace_back([this] { bridge_.ReconnectThread(); });
    if (reportThread) threads_.emplace_back([this] { bridge_.G1KDataReportThread(); });
  }
  // Separate from Start because just one test needs these two threads: the watch notices whether
  // the G1000 program runs, and the main loop reports the change.
  void StartMainLoopAndWatch() {
    threads_.emplace_back([this] { bridge_.RunMainLoop(); });
    threads_.emplace_back([this] { bridge_.F1G1000MonitorThread(); });
  }
  // The order matters: the threads are told to stop, then joined, and only then is the network
  // closed that they may still be using. Clearing the list keeps a repeated call from joining a
  // thread twice.
  void Stop() {
    bridge_.RequestStop();
    for (auto& t : threads_) t.join();
    threads_.clear();
    bridge_.CloseNetwork();
  }
  Bridge& B() { return bridge_; }
  bool Connected() {
    // The link threads change the state while a test reads it, so it is read under the bridge's
    // lock.
    std::lock_guard lk(bridge_.Lock());
    return bridge_.State().connected;
  }
  // Runs f on the state with the bridge's lock held. The plain auto return type gives the result
  // back by value, so it can be used after the lock is released. Keep f short and let it call
  // neither Connected nor With, which take the same lock.
  template <class F>
  auto With(F f) {
    std::lock_guard lk(bridge_.Lock());
    return f(bridge_.State());
  }
  // This and exitCode must stay declared above bridge_: members are built in the order of
  // declaration, and Services() already uses both while bridge_ is being built.
  std::shared_ptr<RecordingBezel> bezel = std::make_shared<RecordingBezel>();
  // 1000 means that the bridge has not asked to exit. It is atomic because the request comes from
  // one of the bridge's threads while the test reads it.
  std::atomic<int> exitCode{1000};

 private:
  // The bezel and the exit function are replaced in every case, so an exit is recorded and the
  // test program lives on. The process functions are replaced only when the test gave none: by
  // default no program is found running and none is ended.
  BridgeServices Services(BridgeServices s) {
    s.bezel = bezel;
    s.exitProcess = [this](int code) { exitCode = code; };
    if (!s.processRuns) s.processRuns = [](const char*) { return false; };
    if (!s.endProcesses) s.endProcesses = [](const char*) {};
    return s;
  }
  // The open function reports success with 0 and drops the callbacks it is given. Tests therefore
  // play the driver themselves, by calling OnBezelConnection and OnBezelReport directly.
  static BezelUnits::Driver Driver() {
    return {[](BezelReportCallback, BezelUnitCallback, void*) { return 0; }, [](const char*) { return 1; }};
  }
  Bridge bridge_;
  std::vector<std::thread> threads_;
};

// `done` is called again at each poll with everything received so far, so it has to begin its
// counts anew each time instead of adding to those of the poll before.
bool WaitPackets(hlmktest::HostStub& host, const std::function<bool(const std::vector<Received>&)>& done,
                 uint32_t ms = ftdtest::kLongWaitMs) {
  return WaitUntil([&] { return done(host.Packets()); }, ms);
}

TEST(BridgeHostLink, BurstInOrderAfterAConnectThenAKeepAliveEvery2000Ms) {
  hlmktest::HostStub host;
  ASSERT_TRUE(host.Start());
  LinkRig rig;
  // Set before the link starts, so that the first burst already carries the value 1.
  rig.With([](BridgeState& s) { s.g1000Running = 1; });
  rig.Start(host.port());
  std::vector<Received> got;
  ASSERT_TRUE(WaitPackets(host, [&](const std::vector<Received>& r) {
    // Keeps the list that met the condition, so the checks below work on that one and not on a
    // later, longer list.
    got = r;
    size_t keepAlives = 0;
    for (const Received& p : r) keepAlives += p.code == 0 ? 1 : 0;
    return keepAlives >= 3;
  }, 20000));
  EXPECT_EQ(Of(got, 0, 16), Burst(1)) << "the first messages are the burst";
  std::vector<uint32_t> ticks;
  for (size_t i = 16; i < got.size(); ++i) {
    EXPECT_EQ(got[i].code, 0u) << "only keep-alives follow";
    EXPECT_EQ(got[i].value, 0u);
    if (got[i].code == 0) ticks.push_back(got[i].tick);
  }
  ASSERT_GE(ticks.size(), 3u);
  // got[15] is the last packet of the burst, and the first keep-alive is timed from it.
  EXPECT_GE(ticks[0] - got[15].tick, 2000u);
  for (size_t i = 1; i < ticks.size(); ++i) {
    // For example, a keep-alive that arrives 150 ms late followed by one on time gives a gap of
    // 1850 ms, though both were sent 2000 ms apart.
    EXPECT_GE(ticks[i] - ticks[i - 1], 1800u);  // arrival times: the one before may have come late
    EXPECT_LE(ticks[i] - ticks[i - 1], 3000u);
  }
  EXPECT_TRUE(rig.Connected());
  EXPECT_EQ(rig.exitCode, 1000) << "0x01000204 is accepted";
}

// After a drop the whole burst comes again, with the records as they are
// then: a key pressed while the host was away is in the record sent, and
// no item of the time before the loss follows it.
TEST(BridgeHostLink, AfterADropTheWholeBurstAgainAndItemsFollowFromIt) {
  hlmktest::HostStub host;
  ASSERT_TRUE(host.Start());
  LinkRig rig;
  BezelUnits::OnBezelConnection(Unit(u"Q.N1000 PFD", 1), &rig.B().Units());
  // The report thread runs too, since the end of this test waits for a single item and not for a
  // record.
  rig.Start(host.port(), true);
  ASSERT_TRUE(WaitPackets(host, [](const std::vector<Received>& r) { return FindBurst(r) != SIZE_MAX; }));
  ASSERT_TRUE(WaitUntil([&] { return rig.Connected(); }));
  host.KickAll();
  // The key may be pressed only once the bridge has noticed the loss. Pressed earlier, it could
  // still go out as an item on the old connection.
  ASSERT_TRUE(WaitUntil([&] { return !rig.Connected(); }));
  std::vector<uint8_t> press(13, 0);
  // The input bits start at byte 1 of the report. Bit 40 is bit 0 of their byte 40 / 8 = 5, which
  // makes it byte 6 of the 13, with the value 1.
  press[1 + 40 / 8] = 1;  // SK1: item 0x30100B
  BezelUnits::OnBezelReport(Unit(u"Q.N1000 PFD", 1), press.data(), 13, &rig.B().Units());
  // The search starts behind the packets already received, or the burst of the first connection
  // would be found again.
  const size_t before = host.Packets().size();
  ASSERT_TRUE(WaitPackets(host, [&](const std::vector<Received>& r) { return FindBurst(r, before) != SIZE_MAX; }));
  EXPECT_EQ(host.Connects(), 2u);
  // Gives a late item time to arrive; checked at once, the absence of 0x30100B would prove little.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  for (const Received& p : host.Packets()) EXPECT_NE(p.code, 0x30100Bu) << "the record carried the key";

  // With the link up again, a change travels as an item. The release is a change only because the
  // bridge kept the press made while the host was away, so this also shows that the press was not
  // lost.
  const std::vector<uint8_t> release(13, 0);
  BezelUnits::OnBezelReport(Unit(u"Q.N1000 PFD", 1), release.data(), 13, &rig.B().Units());
  EXPECT_TRUE(WaitPackets(host, [](const std::vector<Received>& r) {
    return !r.empty() && r.back().code == 0x30100B && r.back().value == 0;
  }));
}

// A listener on 127.0.0.1 that accepts and closes every connection at once.
class ClosingListener {
 public:
  explicit ClosingListener(uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    // A constructor cannot use ASSERT, so the outcome is kept for the test to ask through ok(). If
    // bind or listen failed, accept fails as well and the thread ends at once.
    ok_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd_, 8) == 0;
    thread_ = std::thread([this] {
      for (;;) {
        const int c = ::accept(fd_, nullptr, nullptr);
        if (c < 0) return;
        ++accepted;
        ::close(c);
      }
    });
  }
  // The shutdown wakes the thread that is blocked in accept, which then fails and ends the loop.
  // Without it the join could wait for ever, and without the join the destruction of a running
  // std::thread would end the program.
  ~ClosingListener() {
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  bool ok() const { return ok_; }
  std::atomic<int> accepted{0};

 private:
  int fd_ = -1;
  bool ok_ = false;
  std::thread thread_;
};

TEST(BridgeHostLink, AServerThatClosesAtOnceIsReconnected) {
  const uint16_t port = ftdtest::FreePort();
  LinkRig rig;
  {
    ClosingListener closing(port);
    ASSERT_TRUE(closing.ok());
    rig.Start(port);
    // The first accept is the connect of the start, so a second one proves a retry after the
    // close.
    ASSERT_TRUE(WaitUntil([&] { return closing.accepted >= 2; }, 20000)) << "it tries again";
  }
  // A connection accepted last may still count as up until the bridge has
  // seen it closed.
  EXPECT_TRUE(WaitUntil([&] { return !rig.Connected(); }));
  hlmktest::HostStub host;
  ASSERT_TRUE(host.Start(port));
  ASSERT_TRUE(WaitPackets(host, [](const std::vector<Received>& r) { return FindBurst(r) != SIZE_MAX; }, 20000));
  EXPECT_TRUE(WaitUntil([&] { return rig.Connected(); }));
}

// The host's reports and commands over the wire: `host` sends, the rig's
// state and recorded driver calls show what the bridge made of them.
class HostMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host_.Start());
    for (const char16_t* unit : {u"Q.N1000 PFD", u"Q.N1000 MFD", u"Q.N1000 Audio"}) {
      BezelUnits::OnBezelConnection(Unit(unit, 1), &rig_.B().Units());
    }
    rig_.Start(host_.port());
    ASSERT_TRUE(WaitUntil([&] { return rig_.Connected() && host_.ClientCount() == 1; }));
  }
  // Sends a message, then a marker the bridge takes after it (the link bit
  // set): true once the marker is seen, so the message has been handled.
  bool Send(uint32_t code, uint32_t value, const std::vector<uint8_t>& data = {}) {
    // Cleared first, so that the marker of an earlier Send is not taken for this one's.
    rig_.With([](BridgeState& s) { s.simStatus[0] &= static_cast<uint8_t>(~kSimLinkUpBit); });
    host_.Report(code, value, data.empty() ? nullptr : data.data(), static_cast<uint32_t>(data.size()));
    // Both messages go over one connection and are handled in order, so once this one has set the
    // bit, the message before it is done. The bit is therefore set after every successful Send,
    // whatever the message was.
    host_.Report(0x602004, 1);
    return WaitUntil([&] { return rig_.With([](BridgeState& s) { return (s.simStatus[0] & kSimLinkUpBit) != 0; }); });
  }
  std::vector<BezelCall> Calls() { return rig_.bezel->Take(); }

  hlmktest::HostStub host_;
  LinkRig rig_;
};

TEST_F(HostMessages, BezelCommandsReachTheDriverByUnit) {
  // The three raw writes differ in byte 1 alone. Which of them is sent follows from the command's
  // code and not from its value: 0x401006 with the value 5 still writes the 2.
  const std::vector<uint8_t> lcd1 = {0, 1, 0, 0, 0, 0, 0, 0, 0};
  const std::vector<uint8_t> lcd2 = {0, 2, 0, 0, 0, 0, 0, 0, 0};
  const std::vector<uint8_t> lcd3 = {0, 3, 0, 0, 0, 0, 0, 0, 0};
  using codes::BezelUnit;
  const struct {
    uint32_t code, value;
    std::vector<BezelCall> calls;
  } rows[] = {
      {0x401006, 5, {{BezelOp::WriteRaw, BezelUnit::Pfd, 0, lcd2}}},
      {0x401005, 0, {{BezelOp::WriteRaw, BezelUnit::Pfd, 0, lcd1}}},
      {0x402007, 0, {{BezelOp::WriteRaw, BezelUnit::Mfd, 0, lcd3}}},
      {0x401003, 0, {{BezelOp::EnterUpdateMode, BezelUnit::Pfd, 0, {}}}},
      {0x403003, 0, {{BezelOp::EnterUpdateMode, BezelUnit::Audio, 0, {}}}},
      {0x401004, 0, {{BezelOp::PfdToMfd, BezelUnit::Pfd, 0, {}}}},
      {0x402004, 0, {{BezelOp::MfdToPfd, BezelUnit::Mfd, 0, {}}}},
      {0x401008, 200, {{BezelOp::SetMaxBackLight, BezelUnit::Pfd, 200, {}}}},
      {0x402009, 0, {{BezelOp::SaveMaxBackLight, BezelUnit::Mfd, 0, {}}}},
      {0x403005, 90, {{BezelOp::SetMaxBackLight, BezelUnit::Audio, 90, {}}}},
      {0x403006, 0, {{BezelOp::SaveMaxBackLight, BezelUnit::Audio, 0, {}}}},
      {0x403007, 33, {{BezelOp::SetTriangleLedBrightness, BezelUnit::Audio, 33, {}}}},
      {0x403008, 0, {{BezelOp::SaveTriangleLedBrightness, BezelUnit::Audio, 0, {}}}},
      {0x401002, 2, {}},  // the host keeps the mode commands
      {0x40100A, 1, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.code);
    // Drops what the start and earlier rows recorded, so that the exact comparison below covers
    // this command alone.
    Calls();
    ASSERT_TRUE(Send(row.code, row.value));
    std::vector<BezelCall> got = Calls();
    // The lighting step is not running: only the command's calls.
    EXPECT_EQ(got, row.calls) << (got.empty() ? "" : Describe(got[0]));
  }
}

TEST_F(HostMessages, BacklightAndLedsOnlyWhileTheUnitIsUnderTest) {
  using codes::BezelUnit;
  Calls();
  // No mode has been reported yet, so these two commands must leave no driver call. The same
  // backlight command is repeated under modes 1 and 2.
  ASSERT_TRUE(Send(0x401001, 77));
  ASSERT_TRUE(Send(0x403004, 0x0F));
  EXPECT_TRUE(Calls().empty()) << "mode 0";
  ASSERT_TRUE(Send(0x603003, 1));
  ASSERT_TRUE(Send(0x401001, 77));
  EXPECT_TRUE(Calls().empty()) << "mode 1";
  ASSERT_TRUE(Send(0x603003, 2));
  // 0x102 has the low byte 2, so it puts the audio panel under test just as a plain 2 does.
  ASSERT_TRUE(Send(0x605003, 0x102));  // the low byte
  ASSERT_TRUE(Send(0x401001, 77));
  ASSERT_TRUE(Send(0x402001, 66));  // the MFD is not under test
  ASSERT_TRUE(Send(0x403004, 0x0F));
  ASSERT_TRUE(Send(0x403001, 12));
  // Of the four commands sent since the modes were set, three come through, in the order sent; the
  // one for the MFD is missing because its mode is still 0.
  EXPECT_EQ(Calls(), (std::vector<BezelCall>{{BezelOp::SetBackLight, BezelUnit::Pfd, 77, {}},
                                             {BezelOp::SetTriangleLed, BezelUnit::Audio, 0x0F, {}},
                                             {BezelOp::SetBackLight, BezelUnit::Audio, 12, {}}}));
}

// The host's whole record of a unit (the first answer to the unit's
// subscription) carries the DeviceMode the host keeps: the bridge takes it,
// so a mode set at the host before the subscription came is followed. Only
// a complete record counts.
TEST_F(HostMessages, TheModeInTheHostsWholeRecordIsTaken) {
  using codes::BezelUnit;
  // Builds a record that is zero except for its mode and flags bytes. The size is a parameter so
  // that the same record can be made one byte too short.
  const auto record = [](size_t size, uint8_t mode) {
    std::vector<uint8_t> r(size, 0);
    r[codes::kBezelModeByte] = mode;
    r[codes::kBezelFlagsByte] = 1;
    return r;
  };
  const struct {
    const char* what;
    uint32_t code;
    std::vector<uint8_t> record;
    uint32_t backlight;  // the unit's backlight command
    bool follows;
  } rows[] = {
      {"MFD record, mode 2", 0x604002, record(72, 2), 0x402001, true},
      {"MFD record, mode 1", 0x604002, record(72, 1), 0x402001, false},
      {"MFD record one byte short", 0x604002, record(71, 2), 0x402001, false},
      {"PFD record, mode 2", 0x603002, record(72, 2), 0x401001, true},
      {"audio panel record, mode 2", 0x605002, record(54, 2), 0x403001, true},
      {"audio panel record one byte short", 0x605002, record(53, 2), 0x403001, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Each unit starts out of test mode.
    for (uint32_t modeReport : {0x603003u, 0x604003u, 0x605003u}) ASSERT_TRUE(Send(modeReport, 0));
    Calls();
    ASSERT_TRUE(Send(row.code, 0, row.record));
    ASSERT_TRUE(Send(row.backlight, 40));
    // The unit is read from the command's code: 0x402001 >> 12 is 0x402, its low digit is 2, and
    // less 1 that gives 1, the MFD. This needs BezelUnit to number the PFD, MFD and audio panel 0,
    // 1 and 2.
    const auto unit = static_cast<BezelUnit>(((row.backlight >> 12) & 0xF) - 1);
    std::vector<BezelCall> want;
    if (row.follows) want.push_back({BezelOp::SetBackLight, unit, 40, {}});
    EXPECT_EQ(Calls(), want);
  }
}

TEST_F(HostMessages, PanelBlocksPowerBitsAndSimulatorBits) {
  std::vector<uint8_t> block(60);
  // Byte i holds i + 1, so no byte is zero and no two are alike: a block that is shifted or left
  // out shows up.
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i + 1);
  ASSERT_TRUE(Send(0x606002, 0, std::vector<uint8_t>(block.begin(), block.begin() + 59)));
  rig_.With([](BridgeState& s) { EXPECT_EQ(s.switchPanel, decltype(s.switchPanel){}) << "59 bytes: nothing"; });
  ASSERT_TRUE(Send(0x606002, 0, block));
  rig_.With([&](BridgeState& s) { EXPECT_TRUE(std::equal(block.begin(), block.end(), s.switchPanel.begin())); });
  // These four change single fields of the block just stored: bit 0 of byte 48 is cleared (0x31
  // becomes 0x30), 0x302 leaves its low byte 2 in byte 44, byte 45 takes 2, and 0x12345 leaves its
  // low 16 bits in bytes 58 and 59, low byte first.
  ASSERT_TRUE(Send(0x606001, 0));
  ASSERT_TRUE(Send(0x606003, 0x302));
  ASSERT_TRUE(Send(0x606004, 2));
  ASSERT_TRUE(Send(0x606019, 0x12345));
  rig_.With([&](BridgeState& s) {
    EXPECT_EQ(s.switchPanel[48], block[48] & 0xFE);
    EXPECT_EQ(s.switchPanel[44], 2);
    EXPECT_EQ(s.switchPanel[45], 2);
    EXPECT_EQ(s.switchPanel[58], 0x45);
    EXPECT_EQ(s.switchPanel[59], 0x23);
  });

  // 70 bytes is longer than needed and is still taken, whereas 53 bytes change nothing. The power
  // bits further down are stricter: their block must be exactly 5 bytes.
  std::vector<uint8_t> breaker(70, 0xAB);
  ASSERT_TRUE(Send(0x608002, 0, std::vector<uint8_t>(53, 0x11)));
  rig_.With([](BridgeState& s) { EXPECT_EQ(s.breakerPanel[0], 0) << "53 bytes: nothing"; });
  ASSERT_TRUE(Send(0x608002, 0, breaker));
  ASSERT_TRUE(Send(0x608003, 1));
  ASSERT_TRUE(Send(0x608004, 7));
  rig_.With([](BridgeState& s) {
    EXPECT_EQ(s.breakerPanel[0], 0xAB);
    EXPECT_EQ(s.breakerPanel[53], 0xAB);
    EXPECT_EQ(s.breakerPanel[44], 1);
    EXPECT_EQ(s.breakerPanel[45], 7);
  });

  ASSERT_TRUE(Send(0x60D001, 0, {1, 2, 3, 4}));
  rig_.With([](BridgeState& s) { EXPECT_EQ(s.powerBits, (std::array<uint8_t, 5>{})) << "4 bytes: nothing"; });
  ASSERT_TRUE(Send(0x60D001, 0, {1, 2, 3, 4, 5, 6}));
  rig_.With([](BridgeState& s) { EXPECT_EQ(s.powerBits, (std::array<uint8_t, 5>{})) << "6 bytes: nothing"; });
  // The bit number is the code less 0x60D002, eight bits to a byte. 0x60D00E gives 12, so byte 1
  // becomes 0x10; 0x60D003 gives 1, so byte 0 goes from 0x80 to 0x82. Setting bits 7 and 36 again
  // changes nothing.
  ASSERT_TRUE(Send(0x60D001, 0, {0x80, 0, 0, 0, 0x10}));
  ASSERT_TRUE(Send(0x60D00E, 1));  // power bit 12: byte 1, bit 4
  ASSERT_TRUE(Send(0x60D002, 0));  // bit 0
  ASSERT_TRUE(Send(0x60D026, 1));  // bit 36: byte 4 bit 4, already set
  ASSERT_TRUE(Send(0x60D009, 1));  // bit 7 of byte 0, already set
  ASSERT_TRUE(Send(0x60D003, 1));  // bit 1
  rig_.With([](BridgeState& s) { EXPECT_EQ(s.powerBits, (std::array<uint8_t, 5>{0x82, 0x10, 0, 0, 0x10})); });

  rig_.With([](BridgeState& s) { s.simStatus = {0x1D, 0xF0}; });
  // The value is 0x4D. Its low three bits, 101, land in bits 5 to 7 of the first byte: 0x20 and
  // 0x80 set, 0x40 clear. The 9 above them fills the low half of the second byte, so 0xF0 becomes
  // 0xF9.
  ASSERT_TRUE(Send(0x602008, 0x05 | (0x09 << 3)));  // COM1, receive-all; audio bits 0 and 3
  rig_.With([](BridgeState& s) {
    EXPECT_EQ(s.simStatus[0], (0x1D | 0x02 | 0x20 | 0x80) & ~0x40) << "the other bits stay";
    EXPECT_EQ(s.simStatus[1], 0xF9);
  });
  ASSERT_TRUE(Send(0x602004, 0));
  ASSERT_TRUE(Send(0x602001, 1));
  ASSERT_TRUE(Send(0x60C003, 1));
  ASSERT_TRUE(Send(0x60E001, 1));
  // Nothing was taken from the recorder earlier in this test, so this covers all its messages:
  // they change the state and make no driver call.
  EXPECT_TRUE(Calls().empty());
}

TEST_F(HostMessages, ALossZeroesWhatTheHostFed) {
  ASSERT_TRUE(Send(0x606002, 0, std::vector<uint8_t>(60, 1)));
  ASSERT_TRUE(Send(0x60D00E, 1));
  host_.KickAll();
  // The zeroes are checked as soon as the link counts as down, so the bridge must have cleared the
  // data by the time others can see that. The last Send left a bit set in simStatus[0], so its
  // zero is a real change too.
  ASSERT_TRUE(WaitUntil([&] { return !rig_.Connected(); }));
  rig_.With([](BridgeState& s) {
    EXPECT_EQ(s.switchPanel[0], 0);
    EXPECT_EQ(s.powerBits[1], 0);
    EXPECT_EQ(s.simStatus[0], 0);
  });
}

TEST_F(HostMessages, ProtocolVersions) {
  ASSERT_TRUE(Send(0x601003, 0x01000203));
  EXPECT_EQ(rig_.exitCode, 1000);
  ASSERT_TRUE(Send(0x601003, 0x01000204));
  EXPECT_EQ(rig_.exitCode, 1000);
  // Comes last because exitCode is never set back. The recorded exit does not stop the bridge, so
  // Send still sees its marker. The text shows a version byte by byte: 0x01000300 is V1.0.3.0.
  ASSERT_TRUE(Send(0x601003, 0x01000300));
  EXPECT_EQ(rig_.exitCode, -1);
  EXPECT_EQ(VersionMismatchText(0x01000300),
            "Fennick communication protocol version does not match, current version : V1.0.2.4, need version : "
            "V1.0.3.0.");
}

TEST_F(HostMessages, SimulationStartReadsThePathAgainAndArms) {
  const std::string dir = ftdtest::MakeTempFolder("fennick-link-");
  // The rig reads "F1_CFG.ini" of the working folder: this test's own.
  const auto here = std::filesystem::current_path();
  // The working folder belongs to the whole process, so the bridge's threads look for the file
  // here as well.
  std::filesystem::current_path(dir);
  // Values that arming has to replace: without them, a start that reset nothing would look the
  // same as one that did.
  rig_.With([](BridgeState& s) {
    s.g1000Path = "/old/G1000.exe";
    s.autoStarted = true;
    s.autoStartElapsedMs = 300;
  });
  ASSERT_TRUE(Send(0x100003, 0));  // no file: the old path, armed
  rig_.With([](BridgeState& s) {
    EXPECT_EQ(s.g1000Path, "/old/G1000.exe");
    EXPECT_TRUE(s.autoRun);
    EXPECT_FALSE(s.autoStarted);
    EXPECT_EQ(s.autoStartElapsedMs, 0);
  });
  plat::WriteTextFileCrlf(dir + "/F1_CFG.ini", "[Flight1]\nHostIp=127.0.0.1\nPort=1\n");
  // Switched off again so that the check below sees this message arm it, not the one before.
  rig_.With([](BridgeState& s) { s.autoRun = false; });
  ASSERT_TRUE(Send(0x100003, 0));  // no Path key: kept, armed
  rig_.With([](BridgeState& s) {
    EXPECT_EQ(s.g1000Path, "/old/G1000.exe");
    EXPECT_TRUE(s.autoRun);
  });
  plat::WriteTextFileCrlf(dir + "/F1_CFG.ini", "[Flight1]\nPath=/new/G1000Pro.exe\n");
  ASSERT_TRUE(Send(0x100003, 0));
  rig_.With([](BridgeState& s) { EXPECT_EQ(s.g1000Path, "/new/G1000Pro.exe"); });
  plat::WriteTextFileCrlf(dir + "/F1_CFG.ini", "[Flight1]\nPath=\n");
  // The old path is cleared too. A path that was kept would be enough to arm, as the case without
  // a Path key shows.
  rig_.With([](BridgeState& s) {
    s.autoRun = false;
    s.g1000Path.clear();
  });
  ASSERT_TRUE(Send(0x100003, 0));  // empty: not armed
  rig_.With([](BridgeState& s) { EXPECT_FALSE(s.autoRun); });
  // Back to the former folder before this one is removed, so that later tests do not run in a
  // folder that is gone.
  std::filesystem::current_path(here);
  std::filesystem::remove_all(dir);
}

TEST_F(HostMessages, ShutdownAndRestartRunThePowerCommands) {
  const std::string dir = ftdtest::MakeTempFolder("fennick-power-");
  const std::string record = dir + "/power.txt";
  ftdtest::ScopedEnv env;
  // Both commands are replaced by an echo into a file, so the test machine stays up. Appending
  // keeps their order, which the check on the text relies on.
  env.Set("FTD_POWER_OFF_COMMAND", "/bin/sh -c 'echo off >> " + record + "'");
  env.Set("FTD_RESTART_COMMAND", "/bin/sh -c 'echo restart >> " + record + "'");
  ASSERT_TRUE(Send(0x100007, 0));
  ASSERT_TRUE(Send(0x100008, 0));
  env.Restore();
  std::string text;
  plat::ReadWholeFile(record, text);
  EXPECT_EQ(text, "off\nrestart\n");
  std::filesystem::remove_all(dir);
}

// The real process functions: a simulation stop ends the Flight1 stand-in,
// the watch sees it gone and the main loop reports it.
TEST(BridgeHostLink, SimulationStopEndsTheG1000ProgramAndTheHostHearsIt) {
  ftdtest::ScopedIpcNamespace ns("fennicklink");
  hlmktest::HostStub host;
  ASSERT_TRUE(host.Start());
  BridgeServices real;
  {
    // Lends its two process functions and is gone before the rig is built. The rig keeps these two
    // but still puts in its own bezel and exit function.
    Bridge probe;  // the real process functions
    real.processRuns = probe.RealServices().processRuns;
    real.endProcesses = probe.RealServices().endProcesses;
  }
  LinkRig rig(real);
  uint32_t pid = 0;
  // Started before the link and the watch, so that there is a running program to be found and
  // reported with the value 1.
  ASSERT_EQ(plat::RunProgram(FTD_TEST_DEPLOY_DIR "/standins/Flight1/StudentPro/G1000Pro.exe", "", &pid), 0);
  rig.Start(host.port());
  rig.StartMainLoopAndWatch();
  auto reported = [&](uint32_t value) {
    return WaitPackets(host, [&](const std::vector<Received>& r) {
      for (const Received& p : r) {
        if (p.code == 0x200001 && p.value == value) return true;
      }
      return false;
    });
  };
  ASSERT_TRUE(reported(1));
  host.Report(0x100004, 0);
  EXPECT_TRUE(reported(0));
  EXPECT_TRUE(WaitUntil([&] { return rig.With([](BridgeState& s) { return s.g1000Running == 0; }); }));
  // Asks the system itself, since the bridge's own state could say 0 while the program still ran.
  EXPECT_TRUE(plat::FindProcessesByName("G1000Pro.exe").empty());
  ftdtest::StopProcess(static_cast<pid_t>(pid));
}

}  // namespace
