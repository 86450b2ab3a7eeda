#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "rig.h"

namespace qncan::test {
namespace {

VciCanFrame RawFrame(uint32_t id, std::initializer_list<uint8_t> data) {
  VciCanFrame f{};
  f.id = id;
  f.externFlag = 1;
  f.dataLen = static_cast<uint8_t>(data.size());
  int i = 0;
  for (uint8_t b : data) f.data[i++] = b;
  return f;
}

// A driver whose connection has ended: frames go straight into HandleFrame
// and the reports come back on the calling thread.
struct Direct : Rig {
  explicit Direct(Timing timing = FastTiming()) : Rig(std::move(timing)) {
    EXPECT_EQ(Open(), kOpenOk);
    driver.Close();
    reports.Clear();
  }
};

// The driver's clock in a test's hand.
struct TestClock {
  std::shared_ptr<std::atomic<uint64_t>> ms = std::make_shared<std::atomic<uint64_t>>(1000);
  Timing With(Timing t = FastTiming()) const {
    t.clockMs = [ms = ms] { return ms->load(); };
    return t;
  }
  void Advance(uint64_t by) { *ms += by; }
};

// ---- Segmentation ------------------------------------------------------

struct SegCase {
  size_t length;
  std::vector<uint8_t> dlcs;
};

TEST(Segmentation, PayloadsBecomeTheFramesOfTheirLength) {
  Rig rig;
  ASSERT_EQ(rig.Open(), kOpenOk);
  const SegCase cases[] = {
      {1, {2}}, {7, {8}}, {8, {8, 2}}, {105, {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8}},
  };
  uint32_t id = 0x3101;
  for (const SegCase& c : cases) {
    Bytes payload(c.length);
    for (size_t i = 0; i < c.length; ++i) payload[i] = static_cast<uint8_t>(0x40 + i);
    rig.bus->TakeSent();
    ASSERT_TRUE(rig.driver.QueueCanMessage(0, id, payload.data(), payload.size()));
    rig.Flush();
    std::vector<vcan::Frame> frames;
    for (auto& [ch, f] : rig.bus->TakeSent())
      if (f.id == id - kDriverIdOffset) frames.push_back(f);
    ASSERT_EQ(frames.size(), c.dlcs.size()) << "length " << c.length;
    const size_t count = c.dlcs.size();
    Bytes joined;
    for (size_t n = 0; n < count; ++n) {
      EXPECT_EQ(frames[n].dlc, c.dlcs[n]);
      EXPECT_EQ(frames[n].data[0], count * 16 + n + 1);
      EXPECT_EQ(frames[n].sendType, 1);
      EXPECT_TRUE(frames[n].ext);
      joined.insert(joined.end(), frames[n].data.begin() + 1, frames[n].data.begin() + frames[n].dlc);
    }
    EXPECT_EQ(joined, payload);
  }
  Bytes big(106, 1);
  EXPECT_FALSE(rig.driver.QueueCanMessage(0, id, big.data(), 0));
  EXPECT_FALSE(rig.driver.QueueCanMessage(0, id, big.data(), 106));
  rig.Flush();
  for (auto& [ch, f] : rig.bus->TakeSent()) EXPECT_NE(f.id, id - kDriverIdOffset) << "a refused message went out";
}

TEST(Segmentation, IdentifierAndSendTypeFollowTheMessageId) {
  Rig rig;
  ASSERT_EQ(rig.Open(), kOpenOk);
  const uint8_t one[] = {0x00, 0x05};
  ASSERT_TRUE(rig.driver.QueueCanMessage(0, 0x2A02, one, 2));
  ASSERT_EQ(rig.driver.RequestFullReport(0x2007), 1);
  auto backlight = rig.Next(0x2A02);
  auto full = rig.Next(0x2007);
  ASSERT_TRUE(backlight && full);
  EXPECT_EQ(backlight->canId, 0xB02u);
  EXPECT_EQ(backlight->sendType, 1);
  EXPECT_EQ(full->canId, 0x107u);
  EXPECT_EQ(full->sendType, 0);
  EXPECT_EQ(full->payload, Bytes{0x02});
}

// ---- Reassembly --------------------------------------------------------

TEST(Reassembly, SegmentsInAnyOrderComeTogetherInPositionOrder) {
  // 0x2D06 from the yoke: 16 bytes in three segments.
  const VciCanFrame segments[] = {
      RawFrame(0x2D06, {0x31, 1, 2, 3, 4, 5, 6, 7}),
      RawFrame(0x2D06, {0x32, 8, 9, 10, 11, 12, 13, 14}),
      RawFrame(0x2D06, {0x33, 15, 16}),
  };
  const std::vector<int> orders[] = {{1, 2, 3}, {1, 3, 2}, {2, 1, 3}, {2, 3, 1}, {3, 1, 2}, {3, 2, 1}};
  Direct d;
  for (const std::vector<int>& order : orders) {
    SCOPED_TRACE(testing::PrintToString(order));
    d.reports.Clear();
    for (size_t i = 0; i < order.size(); ++i) {
      EXPECT_TRUE(d.reports.All().empty()) << "a message out before its last segment";
      d.driver.HandleFrame(0, segments[order[i] - 1]);
    }
    auto all = d.reports.All();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].id, 0x2D06u);
    EXPECT_EQ(all[0].payload, (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(all[0].user, &d.reports);
  }
}

TEST(Reassembly, ALostSegmentNeverCorruptsTheNextMessage) {
  Direct d;
  // Segment 2 of the first message is lost; the next one has another count.
  d.driver.HandleFrame(0, RawFrame(0x2110, {0x31, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7}));
  d.driver.HandleFrame(0, RawFrame(0x2110, {0x33, 0xAF}));
  d.driver.HandleFrame(0, RawFrame(0x2110, {0x21, 1, 2, 3, 4, 5, 6, 7}));
  d.driver.HandleFrame(0, RawFrame(0x2110, {0x22, 8}));
  auto all = d.reports.All();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].payload, (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));

  // Segment 3 lost, the next message of the same count: its segment 1 is a
  // repeat and starts it afresh.
  d.reports.Clear();
  d.driver.HandleFrame(0, RawFrame(0x2110, {0x31, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7}));
  d.driver.HandleFrame(0, RawFrame(0x2110, {0x32, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE}));
  d.driver.HandleFrame(0, RawFrame(0x2110, {0x31, 1, 2, 3, 4, 5, 6, 7}));
  d.driver.HandleFrame(0, RawFrame(0x2110, {0x33, 15}));
  d.driver.HandleFrame(0, RawFrame(0x2110, {0x32, 8, 9, 10, 11, 12, 13, 14}));
  all = d.reports.All();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].payload, (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));

  // A message whose first segment was lost: the new count starts afresh too.
  d.reports.Clear();
  d.driver.HandleFrame(0, RawFrame(0x2111, {0x32, 0xB8}));
  d.driver.HandleFrame(0, RawFrame(0x2111, {0x11, 0x55}));
  all = d.reports.All();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].payload, Bytes{0x55});
}

// A message that lost its first segment would take the next message's first
// segment in: the age limit drops it first.
TEST(Reassembly, AnUnfinishedMessageOlderThanTheLimitIsDropped) {
  TestClock clock;
  Timing timing = clock.With();
  timing.assemblyLimitMs = 200;
  Direct d(timing);
  const Bytes next{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  struct Case {
    uint64_t gapMs;
    bool nextWhole;  // else the sets mix, as they may within the limit
  };
  for (const Case& c : {Case{250, true}, Case{201, true}, Case{200, false}}) {
    SCOPED_TRACE(c.gapMs);
    d.reports.Clear();
    d.driver.HandleFrame(0, RawFrame(0x2110, {0x32, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE}));
    d.driver.HandleFrame(0, RawFrame(0x2110, {0x33, 0xAF}));
    clock.Advance(c.gapMs);
    d.driver.HandleFrame(0, RawFrame(0x2110, {0x31, 1, 2, 3, 4, 5, 6, 7}));
    if (c.nextWhole) {
      EXPECT_TRUE(d.reports.All().empty()) << "the old segments were taken in";
      d.driver.HandleFrame(0, RawFrame(0x2110, {0x32, 8, 9, 10, 11, 12, 13, 14}));
      d.driver.HandleFrame(0, RawFrame(0x2110, {0x33, 15}));
      auto all = d.reports.All();
      ASSERT_EQ(all.size(), 1u);
      EXPECT_EQ(all[0].payload, next);
    } else {
      EXPECT_EQ(d.reports.All().size(), 1u);
    }
  }
  // Segments of one message spread over the limit's span still come together.
  d.reports.Clear();
  d.driver.HandleFrame(0, RawFrame(0x2110, {0x33, 15}));
  clock.Advance(150);
  d.driver.HandleFrame(0, RawFrame(0x2110, {0x32, 8, 9, 10, 11, 12, 13, 14}));
  clock.Advance(50);
  d.driver.HandleFrame(0, RawFrame(0x2110, {0x31, 1, 2, 3, 4, 5, 6, 7}));
  auto all = d.reports.All();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].payload, next);
}

TEST(Reassembly, BadHeadersAndLengthsAreDropped) {
  Direct d;
  const VciCanFrame bad[] = {
      RawFrame(0x2110, {0x01, 1}),  // count 0
      RawFrame(0x2110, {0x10, 1}),  // number 0
      RawFrame(0x2110, {0x13, 1}),  // number above count
      RawFrame(0x2110, {}),         // no header byte
      RawFrame(0x2110, {0x11}),     // a whole message without a byte
  };
  for (const VciCanFrame& f : bad) d.driver.HandleFrame(0, f);
  VciCanFrame tooLong = RawFrame(0x2110, {0x11, 1, 2, 3, 4, 5, 6, 7});
  tooLong.dataLen = 9;
  d.driver.HandleFrame(0, tooLong);
  d.driver.HandleFrame(2, RawFrame(0x2110, {0x11, 1}));  // no such channel
  EXPECT_TRUE(d.reports.All().empty());
  // The store is still sound afterwards.
  d.driver.HandleFrame(0, RawFrame(0x2110, {0x11, 9}));
  ASSERT_EQ(d.reports.All().size(), 1u);
  EXPECT_EQ(d.reports.All()[0].payload, Bytes{9});
}

TEST(Reassembly, UnfinishedMessagesOfManyIdentifiersDoNotCrowdOutNewOnes) {
  Direct d;
  for (uint32_t id = 0x10000; id < 0x10000 + 3000; ++id) d.driver.HandleFrame(0, RawFrame(id, {0x21, 1}));
  d.driver.HandleFrame(0, RawFrame(0x2110, {0x21, 1, 2, 3, 4, 5, 6, 7}));
  d.driver.HandleFrame(0, RawFrame(0x2110, {0x22, 8}));
  ASSERT_EQ(d.reports.All().size(), 1u);
  EXPECT_EQ(d.reports.All()[0].payload, (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
  // The latest unfinished ones are still there.
  d.driver.HandleFrame(0, RawFrame(0x10000 + 2999, {0x22, 2}));
  ASSERT_EQ(d.reports.All().size(), 2u);
  EXPECT_EQ(d.reports.All()[1].payload, (Bytes{1, 0, 0, 0, 0, 0, 0, 2}));
}

TEST(Reassembly, ChannelsKeepTheirOwnMessages) {
  Direct d;
  d.driver.HandleFrame(0, RawFrame(0x2110, {0x21, 1, 2, 3, 4, 5, 6, 7}));
  d.driver.HandleFrame(1, RawFrame(0x2110, {0x21, 9, 9, 9, 9, 9, 9, 9}));
  d.driver.HandleFrame(0, RawFrame(0x2110, {0x22, 8}));
  ASSERT_EQ(d.reports.All().size(), 1u);
  EXPECT_EQ(d.reports.All()[0].payload, (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
}

// ---- Status messages ---------------------------------------------------

TEST(Status, SerialAndVersionTexts) {
  Direct d;
  d.driver.HandleFrame(0, RawFrame(0x2007, {0x11, 0x02}));  // full report: the record
  d.reports.Clear();
  d.driver.HandleFrame(0, RawFrame(0x2007, {0x11, 0x03, 0x12, 0xAB, 0x00, 0x9F, 0x05}));
  char serial[20];
  std::memset(serial, 0x7F, sizeof(serial));
  ASSERT_TRUE(d.driver.SerialNumber(0x2007, serial));
  EXPECT_STREQ(serial, "12AB009F05");
  for (int i = 10; i < 20; ++i) EXPECT_EQ(serial[i], 0);
  EXPECT_EQ(d.reports.Count(IdIs(0x2007, {0x03, 0x12, 0xAB, 0x00, 0x9F, 0x05})), 1u);

  // Other lengths are dropped and change nothing.
  d.reports.Clear();
  d.driver.HandleFrame(0, RawFrame(0x2007, {0x11, 0x03, 1, 2, 3, 4}));
  d.driver.HandleFrame(0, RawFrame(0x2007, {0x11, 0x03, 1, 2, 3, 4, 5, 6}));
  d.driver.HandleFrame(0, RawFrame(0x2007, {0x11, 0x05, 1}));
  d.driver.HandleFrame(0, RawFrame(0x2007, {0x11, 0x05, 1, 2, 3}));
  EXPECT_TRUE(d.reports.All().empty());
  ASSERT_TRUE(d.driver.SerialNumber(0x2007, serial));
  EXPECT_STREQ(serial, "12AB009F05");

  d.driver.HandleFrame(0, RawFrame(0x2007, {0x11, 0x05, 0x01, 0x23}));
  uint16_t version = 0;
  ASSERT_TRUE(d.driver.Version(0x2007, &version));
  EXPECT_EQ(version, 0x0123);
  EXPECT_EQ(d.reports.Count(IdIs(0x2007, {0x05, 0x01, 0x23})), 1u);

  // A device without a record: serial and version are dropped.
  d.reports.Clear();
  d.driver.HandleFrame(0, RawFrame(0x2008, {0x11, 0x05, 0x01, 0x23}));
  d.driver.HandleFrame(0, RawFrame(0x2008, {0x11, 0x03, 1, 2, 3, 4, 5}));
  EXPECT_TRUE(d.reports.All().empty());
  EXPECT_FALSE(d.driver.IsDevicePresent(0x2008));
}

TEST(Status, OtherStatusAndInputMessagesAreHandedOn) {
  Direct d;
  d.driver.HandleFrame(0, RawFrame(0x2007, {0x11, 0x08, 0x01}));
  d.driver.HandleFrame(0, RawFrame(0x2D06, {0x11, 0x00, 0x10, 0x27}));
  EXPECT_EQ(d.reports.Count(IdIs(0x2007, {0x08, 0x01})), 1u);
  EXPECT_EQ(d.reports.Count(IdIs(0x2D06, {0x00, 0x10, 0x27})), 1u);
  EXPECT_FALSE(d.driver.IsDevicePresent(0x2007)) << "only presence and full reports make a record";
}

TEST(Status, ChannelFollowsEveryStatusMessage) {
  Direct d;
  // A channel-1 device whose first message is a full report.
  d.driver.HandleFrame(1, RawFrame(0x201E, {0x11, 0x02}));
  EXPECT_TRUE(d.driver.IsDevicePresent(0x201E));
  EXPECT_EQ(d.driver.DeviceChannel(0x201E), 1);
  EXPECT_EQ(d.reports.Count([](const Report& r) { return r.payload == Bytes{0x00, 0x01}; }), 0u)
      << "a full report makes no connect report";
  EXPECT_EQ(d.reports.Count(IdIs(0x201E, {0x02})), 1u);
  // It moves when its messages come on the other channel.
  d.driver.HandleFrame(0, RawFrame(0x201E, {0x11, 0x08, 0x00}));
  EXPECT_EQ(d.driver.DeviceChannel(0x201E), 0);
  EXPECT_EQ(d.driver.DeviceChannel(0x2004), 0) << "no record counts as channel 0";
  EXPECT_FALSE(d.driver.IsDevicePresent(0x2004)) << "the lookup creates no record";
}

TEST(Status, EltCarrierIsLearnedFromItsChannelOnly) {
  Direct d;
  EXPECT_EQ(d.driver.CarrierCode(), kAllDevices);
  d.driver.HandleFrame(1, RawFrame(0x211A, {0x11, 0x01, 0x01, 0x20, 0x00, 0x00}));
  EXPECT_EQ(d.driver.CarrierCode(), kAllDevices);
  EXPECT_EQ(d.reports.Count(IdIs(0x211A, {0x01, 0x01, 0x20, 0x00, 0x00})), 1u);
  d.driver.HandleFrame(0, RawFrame(0x211A, {0x11, 0x01, 0x01, 0x20, 0x00, 0x00}));
  EXPECT_EQ(d.driver.CarrierCode(), 0x2001u);
  d.driver.HandleFrame(1, RawFrame(0x211B, {0x11, 0x00, 0x03, 0x20, 0x00, 0x00}));
  EXPECT_EQ(d.driver.CarrierCode(), 0x2003u);
  // Too short to carry a code: handed on, the carrier stays.
  d.driver.HandleFrame(0, RawFrame(0x211A, {0x11, 0x01, 0x06, 0x20}));
  EXPECT_EQ(d.driver.CarrierCode(), 0x2003u);
  EXPECT_EQ(d.reports.Count(IdIs(0x211A, {0x01, 0x06, 0x20})), 1u);
}

// ---- Presence ----------------------------------------------------------

TEST(Presence, ADeviceComingOnlineGivesOneConnectAndOneFullReportRequest) {
  Rig rig;
  ASSERT_EQ(rig.Open(), kOpenOk);
  rig.Announce(0x2007, 0);
  rig.Announce(0x201F, 1);
  ASSERT_TRUE(rig.reports.WaitFor(IdIs(0x2007, {0x00, 0x01})));
  ASSERT_TRUE(rig.reports.WaitFor(IdIs(0x201F, {0x00, 0x01})));
  ASSERT_TRUE(rig.port.SendMessage(0, 0x2007, {0x00}));
  ASSERT_TRUE(rig.port.SendMessage(1, 0x201F, {0x00}));
  // Both presence messages handled, and whatever they made the driver send sent.
  rig.Settle(0);
  rig.Settle(1);
  rig.Flush();
  EXPECT_EQ(rig.reports.Count(IdIs(0x2007, {0x00, 0x01})), 1u);
  EXPECT_EQ(rig.reports.Count(IdIs(0x201F, {0x00, 0x01})), 1u);
  EXPECT_EQ(rig.reports.Count([](const Report& r) { return r.payload == Bytes{0x00}; }), 0u)
      << "presence messages are not handed on";
  auto requests = [&](uint32_t code, int ch) {
    size_t n = 0;
    for (auto& m : rig.port.Messages()) n += (m.messageId == code && m.channel == ch && m.payload == Bytes{0x02}) ? 1 : 0;
    return n;
  };
  EXPECT_EQ(requests(0x2007, 0), 1u);
  EXPECT_EQ(requests(0x201F, 1), 1u);
  EXPECT_EQ(rig.driver.DeviceCount(), 2u);
}

// A device that answers the watch's polls on its channel as `answer` says.
struct PollAnswerer {
  PollAnswerer(Rig& rig, uint32_t code, int channel, std::function<bool(int)> answer) : rig_(rig) {
    rig.port.SetHandler([&rig, code, channel, answer, this](const vcan::Message& m) {
      if (m.messageId != kAllDevices || m.channel != channel || m.payload != Bytes{0x00}) return;
      int index = polls++;
      if (answer(index)) rig.port.SendMessage(channel, code, {0x00});
    });
  }
  ~PollAnswerer() { rig_.port.SetHandler(nullptr); }
  Rig& rig_;
  std::atomic<int> polls{0};
};

// Two devices, one on each channel, answer the first polls of their channel
// and then fall silent. Each is reported gone exactly once, and only once it
// has left as many polls unanswered as its channel allows: three on channel
// 0, two on channel 1. The counter runs down one step per watch period, so
// the report also comes that many periods after the last answer at the
// earliest. The period is long against what a poll and its answer take on a
// loaded machine: every answer lands in the period of its poll.
TEST(Presence, ASilentDeviceIsReportedGoneOnceAfterItsPolls) {
  using Clock = std::chrono::steady_clock;
  constexpr uint32_t kPeriodMs = 1000;
  constexpr int kAnswered = 2;
  struct Silent {
    int channel;
    uint32_t code;
    int unanswered;
    std::atomic<int> polls{0};
    std::atomic<int> pollsAtDisconnect{-1};
    std::atomic<Clock::time_point> lastAnswer{};
    std::atomic<Clock::time_point> gone{};
    std::string serialAtDisconnect{};  // written by the report, read after it
    uint16_t versionAtDisconnect = 0;
  };
  Silent devices[] = {{0, 0x2007, 3}, {1, 0x2020, 2}};
  Rig rig(FastTiming(kPeriodMs));
  rig.port.SetHandler([&](const vcan::Message& m) {
    if (m.messageId != kAllDevices || m.payload != Bytes{0x00}) return;
    for (Silent& d : devices) {
      if (d.channel != m.channel) continue;
      if (d.polls++ < kAnswered) {
        d.lastAnswer = Clock::now();
        rig.port.SendMessage(d.channel, d.code, {0x00});
        rig.port.SendMessage(d.channel, d.code, {0x03, 0x12, 0xAB, 0x00, 0x9F, static_cast<uint8_t>(d.channel)});
        rig.port.SendMessage(d.channel, d.code, {0x05, 0x02, 0x10});
      }
    }
  });
  rig.reports.SetHook([&](const Report& r) {
    for (Silent& d : devices) {
      if (r.id != d.code || r.payload != Bytes{0x00, 0x00}) continue;
      // The record is still there while its disconnect is reported.
      char serial[20] = {};
      if (rig.driver.SerialNumber(d.code, serial)) d.serialAtDisconnect = serial;
      rig.driver.Version(d.code, &d.versionAtDisconnect);
      d.gone = Clock::now();
      d.pollsAtDisconnect = d.polls.load();
    }
  });
  ASSERT_EQ(rig.Open(), kOpenOk);
  for (Silent& d : devices)
    ASSERT_TRUE(WaitUntil([&] { return d.pollsAtDisconnect.load() >= 0; }, 60000)) << "channel " << d.channel;
  // The records go once their reports have been delivered.
  EXPECT_TRUE(WaitUntil([&] { return rig.driver.DeviceCount() == 0; }));
  for (Silent& d : devices) {
    EXPECT_FALSE(rig.driver.IsDevicePresent(d.code));
    EXPECT_GE(d.pollsAtDisconnect.load() - kAnswered, d.unanswered) << "channel " << d.channel;
    const auto silentMs = std::chrono::duration_cast<std::chrono::milliseconds>(d.gone.load() - d.lastAnswer.load());
    EXPECT_GE(silentMs.count(), int64_t{d.unanswered} * kPeriodMs) << "channel " << d.channel;
    EXPECT_EQ(d.serialAtDisconnect, d.channel == 0 ? "12AB009F00" : "12AB009F01");
    EXPECT_EQ(d.versionAtDisconnect, 0x0210);
  }
  // Two more polls: the watch has gone through a whole period after the report.
  for (Silent& d : devices)
    ASSERT_TRUE(WaitUntil([&] { return d.polls.load() >= d.pollsAtDisconnect.load() + 2; }, 60000));
  for (Silent& d : devices) {
    EXPECT_EQ(rig.reports.Count(IdIs(d.code, {0x00, 0x00})), 1u) << "channel " << d.channel;
    EXPECT_EQ(rig.reports.Count(IdIs(d.code, {0x00, 0x01})), 1u) << "channel " << d.channel;
  }
  rig.port.SetHandler(nullptr);
  rig.reports.SetHook(nullptr);
}

// Unrefreshed, the counter would run out after the fifth poll.
TEST(Presence, ADeviceAnsweringEveryPollStays) {
  Rig rig(FastTiming(500));
  PollAnswerer device(rig, 0x2009, 0, [](int) { return true; });
  ASSERT_EQ(rig.Open(), kOpenOk);
  ASSERT_TRUE(WaitUntil([&] { return device.polls.load() >= 7; }, 60000));
  EXPECT_TRUE(rig.driver.IsDevicePresent(0x2009));
  EXPECT_EQ(rig.reports.Count([](const Report& r) { return r.payload == Bytes{0x00, 0x00}; }), 0u);
  EXPECT_EQ(rig.reports.Count(IdIs(0x2009, {0x00, 0x01})), 1u);
  rig.port.SetHandler(nullptr);
}

// The answer must land in the one period in which the counter is zero: the
// period is long against what a poll and its answer take on a loaded machine.
TEST(Presence, AnAnswerWhileTheCounterIsZeroReconnectsWithoutADisconnect) {
  Rig rig(FastTiming(1000));
  // Answers poll 0, misses polls 1 and 2 (the counter runs down to 0), then answers again.
  PollAnswerer device(rig, 0x2007, 0, [](int i) { return i == 0 || i >= 3; });
  ASSERT_EQ(rig.Open(), kOpenOk);
  // By the sixth poll the watch has ended the period of the fourth, at whose
  // end a device whose counter had stayed at zero would have been removed.
  ASSERT_TRUE(WaitUntil([&] { return device.polls.load() >= 6; }, 60000));
  EXPECT_EQ(rig.reports.Count(IdIs(0x2007, {0x00, 0x01})), 2u);
  EXPECT_EQ(rig.reports.Count(IdIs(0x2007, {0x00, 0x00})), 0u);
  EXPECT_TRUE(rig.driver.IsDevicePresent(0x2007));
  rig.port.SetHandler(nullptr);
}

// ---- Open and close ----------------------------------------------------

TEST(OpenClose, ReopeningKeepsTheTableAndRunsOneWatch) {
  constexpr uint32_t kPeriodMs = 250;
  Rig rig(FastTiming(kPeriodMs));
  PollAnswerer device(rig, 0x2008, 0, [](int) { return true; });
  ASSERT_EQ(rig.Open(), kOpenOk);
  ASSERT_TRUE(rig.reports.WaitFor(IdIs(0x2008, {0x00, 0x01})));
  const size_t threads = ThreadCount();
  ASSERT_EQ(rig.Open(), kOpenOk);
  ASSERT_EQ(rig.Open(), kOpenOk);
  EXPECT_TRUE(WaitUntil([&] { return ThreadCount() <= threads; }))
      << ThreadCount() << " threads after reopening, " << threads << " before";
  // One watch polls once a period. Polls that waited for delivery may come
  // close together; two watches would poll twice as often.
  const int before = device.polls.load();
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_TRUE(WaitUntil([&] { return device.polls.load() >= before + 10; }, 60000)) << "the watch stopped polling";
  const int polls = device.polls.load() - before;
  const auto elapsedMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_LE(polls, elapsedMs / kPeriodMs + 3) << "more than one watch thread polls (" << elapsedMs << " ms)";
  EXPECT_EQ(rig.reports.Count(IdIs(0x2008, {0x00, 0x01})), 1u) << "a present device is not announced again";
  EXPECT_TRUE(rig.driver.IsDevicePresent(0x2008));
  rig.port.SetHandler(nullptr);
}

// A command queued while a reopen waits between closing the adapter and
// opening it again goes out on the new connection.
TEST(OpenClose, ACommandQueuedDuringAReopenIsSent) {
  Timing timing = FastTiming();
  timing.closeWaitMs = 400;
  Rig rig(timing);
  ASSERT_EQ(rig.Open(), kOpenOk);
  rig.Announce(0x2007, 0);
  rig.Flush();
  std::thread reopen([&] { EXPECT_EQ(rig.Open(), kOpenOk); });
  ASSERT_TRUE(rig.bus->WaitForAdapter(false, kLongWaitMs));
  EXPECT_EQ(rig.driver.RequestFullReport(0x2007), 1);
  const uint8_t marker[] = {0xAB, 0xCD};
  EXPECT_TRUE(rig.driver.QueueCanMessage(0, kMarkerId, marker, 2));
  reopen.join();
  EXPECT_TRUE(rig.port.WaitFor(
      [](const vcan::Message& m) { return m.messageId == kMarkerId && m.payload == Bytes{0xAB, 0xCD}; },
      kLongWaitMs))
      << "the command queued during the reopen was dropped";
}

TEST(OpenClose, CloseKeepsTableAndCarrierAndOpenDropsStaleFrames) {
  Rig rig;
  ASSERT_EQ(rig.Open(), kOpenOk);
  rig.Announce(0x2007, 0);
  ASSERT_TRUE(rig.port.SendMessage(0, 0x211A, {0x00, 0x03, 0x20, 0x00, 0x00}));
  ASSERT_TRUE(WaitUntil([&] { return rig.driver.CarrierCode() == 0x2003; }));
  rig.Flush();  // the full-report request of the connect is out
  EXPECT_EQ(rig.driver.Close(), 0);
  EXPECT_TRUE(rig.bus->WaitForAdapter(false, kLongWaitMs));
  EXPECT_TRUE(rig.driver.IsDevicePresent(0x2007));
  EXPECT_EQ(rig.driver.CarrierCode(), 0x2003u);
  // A calibration step queued while closed is not sent by the next connection.
  EXPECT_EQ(rig.Run("CalibrateAirspeedGaugePointer", 2), 1);
  rig.port.TakeMessages();
  ASSERT_EQ(rig.Open(), kOpenOk);
  EXPECT_EQ(rig.Run("SetAirspeedGaugePointer", 7), 1);
  ASSERT_TRUE(rig.Next(0x3101));
  rig.Flush();
  auto sent = rig.Commands();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].payload, (Bytes{0x00, 0x07, 0x00}));
}

TEST(OpenClose, OpenFailuresReportTheirStepAndStopWhatTheyStarted) {
  struct Case {
    const char* what;
    std::function<void(vcan::VirtualBus&)> fault;
    int32_t result;
  };
  const Case cases[] = {
      {"adapter", [](vcan::VirtualBus& b) { b.FailOpen(true); }, kOpenAdapterFailed},
      {"init 0", [](vcan::VirtualBus& b) { b.FailInit(0, true); }, kOpenInitChannel0Failed},
      {"start 0", [](vcan::VirtualBus& b) { b.FailStart(0, true); }, kOpenStartChannel0Failed},
      {"init 1", [](vcan::VirtualBus& b) { b.FailInit(1, true); }, kOpenInitChannel1Failed},
      {"start 1", [](vcan::VirtualBus& b) { b.FailStart(1, true); }, kOpenStartChannel1Failed},
  };
  const VciInitConfig config{0, 0xFFFFFFFF, 0, 3, 0x01, 0x1C, 0};
  for (const Case& c : cases) {
    Rig rig;
    c.fault(*rig.bus);
    const size_t threads = ThreadCount();
    EXPECT_EQ(rig.Open(), c.result) << c.what;
    EXPECT_TRUE(rig.bus->WaitForAdapter(false, kLongWaitMs)) << c.what << ": the adapter stays open";
    EXPECT_TRUE(WaitUntil([&] { return ThreadCount() <= threads; })) << c.what << ": a thread of the failed open still runs";
    // A thread left running would send this on the next adapter connection.
    const uint8_t p[] = {0x00, 0x01};
    ASSERT_TRUE(rig.driver.QueueCanMessage(0, 0x2A07, p, 2));
    ASSERT_TRUE(rig.driver.QueueCanMessage(1, 0x2A07, p, 2));
    rig.bus->FailOpen(false);
    for (int ch = 0; ch < 2; ++ch) {
      rig.bus->FailInit(ch, false);
      rig.bus->FailStart(ch, false);
    }
    rig.bus->TakeSent();
    ASSERT_EQ(VCI_OpenDevice(4, 0, 0), 1);
    for (uint32_t ch = 0; ch < 2; ++ch) {
      ASSERT_EQ(VCI_InitCAN(4, 0, ch, &config), 1);
      ASSERT_EQ(VCI_StartCAN(4, 0, ch), 1);
    }
    plat::SleepMs(150);
    EXPECT_EQ(rig.bus->SentCount(), 0u) << c.what << ": a thread of the failed open still runs";
    VCI_CloseDevice(4, 0);
  }
  Driver alone(FastTiming());  // nobody listens: no adapter
  EXPECT_EQ(alone.Open(nullptr, nullptr), kOpenAdapterFailed);
}

// What the process writes to its standard output while the tap lives.
class StdoutTap {
 public:
  StdoutTap() {
    std::fflush(stdout);
    path_ = (std::filesystem::temp_directory_path() / ("can-stdout-" + std::to_string(::getpid()))).string();
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    saved_ = ::dup(STDOUT_FILENO);
    if (fd_ >= 0 && saved_ >= 0) ::dup2(fd_, STDOUT_FILENO);
  }
  ~StdoutTap() {
    std::fflush(stdout);
    if (saved_ >= 0) {
      ::dup2(saved_, STDOUT_FILENO);
      ::close(saved_);
    }
    if (fd_ >= 0) ::close(fd_);
    ::unlink(path_.c_str());
  }
  StdoutTap(const StdoutTap&) = delete;
  StdoutTap& operator=(const StdoutTap&) = delete;
  std::string Text() const {
    std::string out;
    char buf[512];
    for (off_t at = 0;;) {
      const ssize_t n = ::pread(fd_, buf, sizeof(buf), at);
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
      at += n;
    }
    return out;
  }

 private:
  std::string path_;
  int fd_ = -1;
  int saved_ = -1;
};

TEST(OpenClose, FramesTheAdapterRefusesAreLostAndChannel1SaysSo) {
  Rig rig;
  ASSERT_EQ(rig.Open(), kOpenOk);
  rig.Flush();  // what the open queued is out
  rig.bus->TakeSent();
  const uint32_t kOn1 = 0x2126, kOn0 = 0x2A07;
  const std::string line = "Tx_H Error! TxSize:1,RtTxSize:0\n";
  std::vector<vcan::Frame> frames;
  auto take = [&] {
    for (auto& [ch, f] : rig.bus->TakeSent()) frames.push_back(f);
  };
  auto framesOf = [&](uint32_t messageId) {
    return std::count_if(frames.begin(), frames.end(),
                         [&](const vcan::Frame& f) { return f.id == messageId - kDriverIdOffset; });
  };
  bool queued = true, printed = false, partlyTaken = false;
  std::string out;
  {
    // No test output while the tap holds it.
    StdoutTap tap;
    // The adapter takes nothing: channel 1 says so.
    rig.bus->LimitTransmit(0);
    const uint8_t one[] = {0x01};
    queued = rig.driver.QueueCanMessage(1, kOn1, one, 1) && queued;
    printed = WaitUntil([&] { return tap.Text().find(line) != std::string::npos; });
    // The adapter takes the first frame of two: channel 0 keeps quiet.
    rig.bus->LimitTransmit(1);
    const uint8_t two[] = {1, 2, 3, 4, 5, 6, 7, 8};
    queued = rig.driver.QueueCanMessage(0, kOn0, two, sizeof(two)) && queued;
    partlyTaken = WaitUntil([&] {
      take();
      return framesOf(kOn0) > 0;
    });
    rig.bus->LimitTransmit(-1);
    rig.Flush();
    out = tap.Text();
  }
  ASSERT_TRUE(queued);
  EXPECT_TRUE(printed) << out;
  EXPECT_EQ(out, line) << "channel 1 says it once, channel 0 not at all";
  EXPECT_TRUE(partlyTaken);
  take();
  EXPECT_EQ(framesOf(kOn1), 0) << "refused frames are not sent again";
  EXPECT_EQ(framesOf(kOn0), 1) << "refused frames are not sent again";
  EXPECT_TRUE(rig.Commands().empty());
}

TEST(BusLoad, TheBusCountsWhatTheDriverCarries) {
  Rig rig;
  ASSERT_EQ(rig.Open(), kOpenOk);
  rig.Announce(0x2007);
  rig.Settle(0);
  rig.Flush();  // the full-report request of the connect is out before the count starts
  rig.bus->ResetStats();
  for (int i = 0; i < 50; ++i) EXPECT_EQ(rig.Run("SetAirspeedGaugePointer", i), 1);
  ASSERT_TRUE(WaitUntil([&] { return rig.bus->Stats(0).frames >= 50; }));
  auto s = rig.bus->Stats(0);
  EXPECT_GE(s.bits, 50u * (67 + 32));
  plat::SleepMs(500);  // the burst itself went faster than a real bus could carry it
  EXPECT_GT(rig.bus->LoadPercent(0), 0.0);
  EXPECT_LT(rig.bus->LoadPercent(0), 100.0);
}

}  // namespace
}  // namespace qncan::test

namespace qncan::test {
namespace {

TEST(Transmit, MessagesFromManyThreadsStayWholeAndBigPassesAllGoOut) {
  Rig rig;
  ASSERT_EQ(rig.Open(), kOpenOk);
  constexpr int kThreads = 4;
  constexpr int kPerThread = 150;  // 3 frames each: 1800 frames, more than one transmit call takes
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&rig, t] {
      for (int i = 0; i < kPerThread; ++i) {
        Bytes p(15, static_cast<uint8_t>(t));
        p[1] = static_cast<uint8_t>(i);
        EXPECT_TRUE(rig.driver.QueueCanMessage(0, 0x2110, p.data(), p.size()));
      }
    });
  }
  for (auto& th : threads) th.join();
  ASSERT_TRUE(WaitUntil([&] {
    return rig.port.Count([](const vcan::Message& m) { return m.messageId == 0x2110; }) >= kThreads * kPerThread;
  }));
  int next[kThreads] = {};
  for (const vcan::Message& m : rig.port.Messages()) {
    if (m.messageId != 0x2110) continue;
    ASSERT_EQ(m.payload.size(), 15u);
    const int t = m.payload[0];
    ASSERT_LT(t, kThreads);
    for (size_t k = 2; k < 15; ++k) ASSERT_EQ(m.payload[k], t) << "frames of two messages mixed";
    EXPECT_EQ(m.payload[1], next[t]++) << "a thread's messages out of order";
  }
}

// ---- Passes --------------------------------------------------------------

// Times each driver thread of this process (named "can-...") gave up the
// processor so far: each is followed by a wake-up.
std::map<std::string, uint64_t> DriverThreadSwitches() {
  std::map<std::string, uint64_t> out;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::FILE* comm = std::fopen((task.path() / "comm").c_str(), "re");
    if (!comm) continue;
    char name[32] = {};
    const bool named = std::fgets(name, sizeof name, comm) != nullptr;
    std::fclose(comm);
    std::string n = named ? name : "";
    if (!n.empty() && n.back() == '\n') n.pop_back();
    if (n.rfind("can-", 0) != 0) continue;
    std::FILE* status = std::fopen((task.path() / "status").c_str(), "re");
    if (!status) continue;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
      unsigned long long v = 0;
      if (std::sscanf(line, "voluntary_ctxt_switches: %llu", &v) == 1) out[n] = v;
    }
    std::fclose(status);
  }
  return out;
}

// With nothing queued and nothing coming in, no pass runs: the transmit
// threads sleep until a frame is queued and the receive threads wait in the
// adapter for frames (a pass every 5 ms would be 200 wake-ups a second each).
TEST(Passes, WithNothingToSendOrReceiveTheThreadsSleep) {
  Timing timing = FastTiming();
  timing.receiveWaitMs = 250;
  Rig rig(timing);
  ASSERT_EQ(rig.Open(), kOpenOk);
  rig.Flush();  // the open's full-report requests are out
  // Every thread has run far enough to name itself (a loaded machine may
  // hold a new thread back for a while).
  ASSERT_TRUE(WaitUntil([] { return DriverThreadSwitches().size() == 5; }))
      << "transmit, receive and watch threads by name";
  const auto before = DriverThreadSwitches();
  const auto t0 = std::chrono::steady_clock::now();
  plat::SleepMs(1000);
  const auto after = DriverThreadSwitches();
  const auto waits = static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count() /
      timing.receiveWaitMs);
  for (const auto& [name, n] : after) {
    ASSERT_EQ(before.count(name), 1u) << name;
    const uint64_t woke = n - before.at(name);
    // A receive thread wakes when its wait in the adapter ends.
    EXPECT_LE(woke, name.rfind("can-rx", 0) == 0 ? waits + 3 : 2u) << name << " woke " << woke << " times";
  }
}

// A frame queued right after a pass goes out with the next pass of the grid,
// a period later, not at once: passes keep their period while frames come.
TEST(Passes, AFrameQueuedAfterAPassWaitsForTheNextPass) {
  Timing timing = FastTiming();
  timing.pollMs = 200;
  Rig rig(timing);
  ASSERT_EQ(rig.Open(), kOpenOk);
  const uint8_t p[] = {0x01};
  ASSERT_TRUE(rig.driver.QueueCanMessage(0, 0x2110, p, 1));
  ASSERT_TRUE(rig.Next(0x2110));
  const auto first = std::chrono::steady_clock::now();
  ASSERT_TRUE(rig.driver.QueueCanMessage(0, 0x2111, p, 1));
  ASSERT_TRUE(rig.Next(0x2111));
  // A period after the first pass, less the time its frame took to reach us.
  EXPECT_GE(std::chrono::steady_clock::now() - first, std::chrono::milliseconds(150));
}

// Frames that come in after a long quiet are handed on, and so is a burst.
TEST(Passes, FramesAfterAQuietSpellAndABurstAreAllHandedOn) {
  Timing timing = FastTiming();
  timing.receiveWaitMs = 1000;  // a receive waits in the adapter through the quiet spell
  Rig rig(timing);
  ASSERT_EQ(rig.Open(), kOpenOk);
  plat::SleepMs(300);
  for (uint8_t i = 0; i < 20; ++i) ASSERT_TRUE(rig.port.SendMessage(i % 2, kEchoId, {0x01, i}));
  for (uint8_t i = 0; i < 20; ++i) EXPECT_TRUE(rig.reports.WaitFor(IdIs(kEchoId, {0x01, i}))) << int(i);
}

}  // namespace
}  // namespace qncan::test
