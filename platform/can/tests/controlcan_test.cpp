/*
 * Tests the adapter library against a virtual bus, either inside the process or in a forked child
 * reached through a socket, along with message segmentation and what happens when descriptors run
 * out. Adapter tests create the bus first, then open, initialise and start the channels, because
 * each step depends on the one before. The library holds one session per process, so a test that
 * opens the adapter also closes it for the next.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "vcan/bus.h"
#include "vcan/messages.h"
#include "vci/controlcan.h"
#include "testsupport/env.h"
#include "testsupport/wait.h"

namespace {

constexpr uint32_t kType = kVciDeviceTypeUsbCan2;

// The timing pair is the one the bit rate test below expects to give 250000.
VciInitConfig Config250k() {
  VciInitConfig c{};
  c.accCode = 0;
  c.accMask = 0xFFFFFFFF;
  c.filter = 3;
  c.timing0 = 0x01;
  c.timing1 = 0x1C;
  c.mode = 0;
  return c;
}

// Builds an extended frame. The copy has no bound of its own, so pass at most eight bytes.
VciCanFrame MakeFrame(uint32_t id, std::initializer_list<uint8_t> data, uint8_t sendType = 1) {
  VciCanFrame f{};
  f.id = id;
  f.externFlag = 1;
  f.sendType = sendType;
  f.dataLen = static_cast<uint8_t>(data.size());
  int i = 0;
  for (uint8_t b : data) f.data[i++] = b;
  return f;
}

// Needs a bus to exist already. The chain stops at the first failure, and each channel is
// initialised before it is started.
bool OpenBoth() {
  auto cfg = Config250k();
  return VCI_OpenDevice(kType, 0, 0) == 1 && VCI_InitCAN(kType, 0, 0, &cfg) == 1 && VCI_StartCAN(kType, 0, 0) == 1 &&
         VCI_InitCAN(kType, 0, 1, &cfg) == 1 && VCI_StartCAN(kType, 0, 1) == 1;
}

using ftdtest::kLongWaitMs;
using ftdtest::WaitUntil;

// Receives until `want` frames arrived on the channel or the time is up.
std::vector<VciCanFrame> ReceiveSome(uint32_t channel, size_t want, uint32_t timeoutMs = kLongWaitMs) {
  // May return more than wanted, since up to 64 frames are taken at a time, and fewer when time
  // runs out. An error from the receive is treated like an empty buffer, so a closed adapter uses
  // up the whole timeout.
  std::vector<VciCanFrame> got;
  uint32_t t0 = plat::TickCount();
  VciCanFrame buf[64];
  while (got.size() < want && plat::TicksSince(t0) < timeoutMs) {
    int n = VCI_Receive(kType, 0, channel, buf, 64, 0);
    for (int i = 0; i < n; ++i) got.push_back(buf[i]);
    if (n <= 0) plat::SleepMs(2);
  }
  return got;
}

TEST(VirtualBus, BitRateAndFrameBits) {
  EXPECT_EQ(vcan::BitRate(0x01, 0x1C), 250000u);
  EXPECT_EQ(vcan::BitRate(0x00, 0x1C), 500000u);
  vcan::Frame f;
  f.dlc = 8;
  // A default frame is extended: 67 bits plus 8 for each data byte. The standard frame below has
  // 47 plus 8 for each byte.
  EXPECT_EQ(vcan::FrameBits(f), 67u + 64u);
  f.ext = false;
  f.dlc = 2;
  EXPECT_EQ(vcan::FrameBits(f), 47u + 16u);
}

TEST(ControlCan, NoBusListeningMeansNoAdapter) {
  auto dir = std::filesystem::temp_directory_path() / ("vcan-none-" + std::to_string(getpid()));
  // The directory is never created, so connecting to the path must fail.
  ftdtest::ScopedEnv env("FTD_CAN_BUS", (dir / "nobody.sock").string());
  EXPECT_EQ(VCI_OpenDevice(kType, 0, 0), 0);
  auto cfg = Config250k();
  EXPECT_EQ(VCI_InitCAN(kType, 0, 0, &cfg), 0);
  VciCanFrame buf[4];
  // Receive reports failure as a negative number, because 0 means that no frame is there; the
  // other calls return 0 on failure.
  EXPECT_LT(VCI_Receive(kType, 0, 0, buf, 4, 0), 0);
}

TEST(ControlCan, FramesTravelBothWaysAndAreCounted) {
  auto bus = vcan::VirtualBus::InProcess();
  ASSERT_TRUE(OpenBoth());
  ASSERT_TRUE(bus->AdapterOpen());
  auto cfg = bus->Config(1);
  ASSERT_TRUE(cfg.has_value());
  EXPECT_EQ(cfg->accMask, 0xFFFFFFFFu);
  EXPECT_EQ(cfg->filter, 3);
  EXPECT_EQ(vcan::BitRate(cfg->timing0, cfg->timing1), 250000u);

  // The two frames differ in send type and length, so a field that is lost or mixed up on the way
  // shows.
  VciCanFrame out[2] = {MakeFrame(0x100, {0x11, 0x02}, 0), MakeFrame(0x1202, {0x11, 1, 2, 3, 4, 5, 6, 7})};
  EXPECT_EQ(VCI_Transmit(kType, 0, 1, out, 2), 2);
  // The transmit returns once its reply is in, so the test waits for the bus's own record instead
  // of assuming it is filled.
  WaitUntil([&] { return bus->SentCount() >= 2; });
  auto sent = bus->TakeSent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].first, 1);
  EXPECT_EQ(sent[0].second.id, 0x100u);
  EXPECT_EQ(sent[0].second.sendType, 0);
  EXPECT_EQ(sent[0].second.dlc, 2);
  EXPECT_EQ(sent[1].second.data[7], 7);

  vcan::Frame in;
  in.id = 0x2007;
  in.dlc = 3;
  in.data = {0x11, 0x00, 0x01};
  ASSERT_TRUE(bus->Send(0, in));
  auto got = ReceiveSome(0, 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].id, 0x2007u);
  EXPECT_EQ(got[0].externFlag, 1);
  EXPECT_EQ(got[0].dataLen, 3);
  EXPECT_EQ(got[0].data[2], 1);

  auto s1 = bus->Stats(1);
  EXPECT_EQ(s1.frames, 2u);
  // 83 bits for the two-byte frame and 131 for the full one, 214 together.
  EXPECT_EQ(s1.bits, (67u + 16u) + (67u + 64u));
  EXPECT_EQ(bus->Stats(0).frames, 1u);
  EXPECT_GT(bus->LoadPercent(1), 0.0);

  // A cleared buffer holds nothing of what came before. The frames come in
  // order: once the one sent after it is in on channel 0, it is in on 1.
  ASSERT_TRUE(bus->Send(1, in));
  ASSERT_TRUE(bus->Send(0, in));
  ASSERT_EQ(ReceiveSome(0, 1).size(), 1u);
  VCI_ClearBuffer(kType, 0, 1);
  VciCanFrame buf[4];
  // Zero and not a negative number: clearing empties the buffer but leaves the channel running.
  EXPECT_EQ(VCI_Receive(kType, 0, 1, buf, 4, 0), 0);

  EXPECT_EQ(VCI_CloseDevice(kType, 0), 1);
  EXPECT_TRUE(bus->WaitForAdapter(false, kLongWaitMs));
  EXPECT_LT(VCI_Receive(kType, 0, 0, buf, 4, 0), 0);
  // The frame itself is valid, so the refusal comes from the closed adapter.
  EXPECT_EQ(VCI_Transmit(kType, 0, 0, out, 1), 0);
}

// A receive given a wait time returns as soon as a frame is in, waits the
// whole time when none comes, and ends its wait when the adapter closes.
TEST(ControlCan, AReceiveWaitsForFrames) {
  using Clock = std::chrono::steady_clock;
  auto bus = vcan::VirtualBus::InProcess();
  ASSERT_TRUE(OpenBoth());
  VciCanFrame buf[4];

  auto t0 = Clock::now();
  EXPECT_EQ(VCI_Receive(kType, 0, 0, buf, 4, 200), 0);
  // Five milliseconds of slack allow for timer rounding.
  EXPECT_GE(Clock::now() - t0, std::chrono::milliseconds(195));

  vcan::Frame in;
  in.id = 0x2007;
  in.dlc = 2;
  in.data = {0x11, 0x00};
  std::thread later([&] {
    plat::SleepMs(100);
    bus->Send(1, in);
  });
  t0 = Clock::now();
  EXPECT_EQ(VCI_Receive(kType, 0, 1, buf, 4, kLongWaitMs), 1);
  // Half the wait time separates a wake-up by the frame from a wait that ran to its end.
  EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(kLongWaitMs / 2));
  EXPECT_EQ(buf[0].id, 0x2007u);
  later.join();

  // Starts positive, so a negative value can only come from the receive.
  std::atomic<int32_t> result{1};
  std::thread waiting([&] { result = VCI_Receive(kType, 0, 0, buf, 4, kLongWaitMs); });
  // Gives the thread time to enter its wait. If the close still came first, the receive would find
  // no session and return a negative number as well.
  plat::SleepMs(100);
  t0 = Clock::now();
  EXPECT_EQ(VCI_CloseDevice(kType, 0), 1);
  waiting.join();
  EXPECT_LT(result.load(), 0);
  EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(kLongWaitMs / 2));
}

TEST(ControlCan, FaultsTheBusInjects) {
  auto bus = vcan::VirtualBus::InProcess();
  ASSERT_TRUE(bus);
  EXPECT_FALSE(vcan::VirtualBus::InProcess()) << "one in-process bus at a time";
  auto cfg = Config250k();
  bus->FailOpen(true);
  // A refused open leaves no session behind, which is why the open after the fault is lifted can
  // succeed.
  EXPECT_EQ(VCI_OpenDevice(kType, 0, 0), 0);
  bus->FailOpen(false);
  ASSERT_EQ(VCI_OpenDevice(kType, 0, 0), 1);
  EXPECT_EQ(VCI_OpenDevice(kType, 0, 0), 0) << "already open";
  // The library refuses this itself from its initialised flag, before sending anything to the bus.
  EXPECT_EQ(VCI_StartCAN(kType, 0, 0), 0) << "start before init";
  bus->FailInit(0, true);
  EXPECT_EQ(VCI_InitCAN(kType, 0, 0, &cfg), 0);
  bus->FailInit(0, false);
  ASSERT_EQ(VCI_InitCAN(kType, 0, 0, &cfg), 1);
  bus->FailStart(0, true);
  EXPECT_EQ(VCI_StartCAN(kType, 0, 0), 0);
  VciCanFrame f = MakeFrame(0x100, {0x11, 0});
  // The failed start left the channel initialised but not running, and a transmit needs it
  // running.
  EXPECT_EQ(VCI_Transmit(kType, 0, 0, &f, 1), 0) << "channel not started";
  bus->FailStart(0, false);
  ASSERT_EQ(VCI_StartCAN(kType, 0, 0), 1);
  VciCanFrame three[3] = {f, f, f};
  bus->LimitTransmit(2);
  // The bus takes two of the three frames in the batch, and the library passes on that count.
  EXPECT_EQ(VCI_Transmit(kType, 0, 0, three, 3), 2);
  bus->LimitTransmit(0);
  EXPECT_EQ(VCI_Transmit(kType, 0, 0, three, 3), 0);
  // Lifts the limit, so the next count depends on the frames alone.
  bus->LimitTransmit(-1);
  // A frame the bus cannot carry ends what the adapter takes.
  three[1].dataLen = 9;
  // The second frame claims nine data bytes and fails FrameValid; the third is valid but comes
  // after it, so it is not sent.
  EXPECT_EQ(VCI_Transmit(kType, 0, 0, three, 3), 1);
  EXPECT_EQ(VCI_CloseDevice(kType, 0), 1);
  // The adapter is closed by now, so the refusal cannot come from the check for an open session.
  EXPECT_EQ(VCI_OpenDevice(3, 0, 0), 0) << "another adapter type";
}

TEST(ControlCan, BusSocketAcrossProcesses) {
  auto dir = std::filesystem::temp_directory_path() / ("vcan-x-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "bus.sock").string();
  // Set before the fork, so both processes use the same path.
  ftdtest::ScopedEnv env("FTD_CAN_BUS", path);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The device side: answers every frame with the same data on id + 1,
    // until it has answered and the adapter is closed again (the adapter
    // may come and go before this side gets round to looking).
    auto bus = vcan::VirtualBus::Listen();
    // The child leaves through _exit so that it does not run the test program's own shutdown. Its
    // codes tell the cases apart: 2 for no bus, 3 for running out of time, 0 for success.
    if (!bus) ::_exit(2);
    vcan::VirtualBus* b = bus.get();
    std::atomic<bool> answered{false};
    bus->SetFrameHandler([b, &answered](int ch, const vcan::Frame& f) {
      vcan::Frame r = f;
      r.id = f.id + 1;
      b->Send(ch, r);
      // Set after the answer is sent, so the child cannot take the bus down before then.
      answered = true;
    });
    if (!WaitUntil([&] { return answered && !b->AdapterOpen(); }, 2 * kLongWaitMs)) ::_exit(3);
    // _exit runs no destructors, so the bus is taken down by hand.
    bus.reset();
    ::_exit(0);
  }
  // The socket file is there a moment before the bus takes connections.
  ASSERT_TRUE(WaitUntil([&] { return VCI_OpenDevice(kType, 0, 0) == 1; })) << "no bus on " << path;
  auto cfg = Config250k();
  for (uint32_t ch = 0; ch < 2; ++ch) {
    ASSERT_EQ(VCI_InitCAN(kType, 0, ch, &cfg), 1);
    ASSERT_EQ(VCI_StartCAN(kType, 0, ch), 1);
  }
  VciCanFrame f = MakeFrame(0x0E06, {0x11, 0x42});
  ASSERT_EQ(VCI_Transmit(kType, 0, 1, &f, 1), 1);
  auto got = ReceiveSome(1, 1);
  ASSERT_EQ(got.size(), 1u);
  // The child answers on the same channel with the identifier raised by one: 0x0E06 comes back as
  // 0x0E07.
  EXPECT_EQ(got[0].id, 0x0E07u);
  EXPECT_EQ(got[0].data[1], 0x42);
  // The child waits for the adapter to close, so this must come before waitpid or the parent would
  // sit there until the child gives up.
  VCI_CloseDevice(kType, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::filesystem::remove_all(dir);
}

// Takes every free descriptor of this process but `leaveFree`, under a
// lowered soft limit, and gives them all back when it goes.
class DescriptorsTaken {
 public:
  explicit DescriptorsTaken(int leaveFree) {
    int highest = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
      highest = std::max(highest, std::stoi(entry.path().filename().string()));
    }
    ::getrlimit(RLIMIT_NOFILE, &old_);
    rlimit lowered = old_;
    // The limit bounds descriptor numbers, not how many are open. With 9 as the highest in use it
    // becomes 25, so numbers up to 24 can be handed out and filling them takes few calls.
    lowered.rlim_cur = static_cast<rlim_t>(highest + 16);
    ok_ = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    // Duplicates standard input until the limit refuses another, which also fills gaps among the
    // lower numbers.
    for (int fd; ok_ && (fd = ::dup(0)) >= 0;) fds_.push_back(fd);
    for (int i = 0; i < leaveFree && !fds_.empty(); ++i) {
      ::close(fds_.back());
      fds_.pop_back();
    }
  }
  ~DescriptorsTaken() {
    for (int fd : fds_) ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &old_);
  }
  // False when the limit could not be lowered or no descriptor is held, in which case the test's
  // shortage is not assured.
  bool Ok() const { return ok_ && !fds_.empty(); }

 private:
  // The limits found at the start, put back by the destructor.
  rlimit old_{};
  bool ok_ = false;
  std::vector<int> fds_;
};

// A bus whose wake cannot be made says so and is not made; once descriptors
// are free again a bus comes up as before.
TEST(VirtualBus, AWakeThatCannotBeMadeFailsTheBus) {
  auto dir = std::filesystem::temp_directory_path() / ("vcan-wake-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "bus.sock").string();
  {
    DescriptorsTaken taken(1);  // the listening socket's, none for the wake
    ASSERT_TRUE(taken.Ok());
    std::string error;
    EXPECT_EQ(vcan::VirtualBus::Listen(path, 0, &error), nullptr);
    // The text tells this failure from one in making the listening socket, which would also return
    // null.
    EXPECT_NE(error.find("wake"), std::string::npos) << error;
    // A bus that failed to come up must leave no socket file behind.
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  {
    DescriptorsTaken taken(0);
    ASSERT_TRUE(taken.Ok());
    EXPECT_EQ(vcan::VirtualBus::InProcess(), nullptr);
  }
  // Outside both blocks the descriptors and the limit are restored, so the same path must work
  // now.
  EXPECT_NE(vcan::VirtualBus::Listen(path, 0), nullptr);
  EXPECT_NE(vcan::VirtualBus::InProcess(), nullptr);
  std::filesystem::remove_all(dir);
}

TEST(VcanMessages, SegmentAndReassemble) {
  std::vector<uint8_t> payload(20);
  // Every byte differs, so a segment put in the wrong place would show.
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i + 1);
  auto frames = vcan::SegmentMessage(0x2D06, payload.data(), payload.size());
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[2].dlc, 7);
  // Segment 3 of 3, carrying the last six of the 20 bytes, hence a length of 7 with the header.
  EXPECT_EQ(frames[2].data[0], 0x33);
  vcan::Reassembler r;
  EXPECT_FALSE(r.Add(0, frames[0]));
  EXPECT_FALSE(r.Add(0, frames[2]));
  // The segments arrive as 1, 3, 2: the message is complete when the gap closes, not when the
  // highest number is seen.
  auto m = r.Add(0, frames[1]);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->payload, payload);
  EXPECT_EQ(m->messageId, 0x2D06u + 0x1F00u);
  EXPECT_TRUE(vcan::SegmentMessage(1, payload.data(), 0).empty());
  // One byte more than 15 segments of seven can carry.
  std::vector<uint8_t> big(106);
  EXPECT_TRUE(vcan::SegmentMessage(1, big.data(), big.size()).empty());
}

}  // namespace
