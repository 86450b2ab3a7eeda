// A driver on an in-process virtual bus, with a test playing the devices.
#pragma once
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "driver.h"
#include "fast_timing.h"
#include "platform/clock.h"
#include "testsupport/report_log.h"
#include "testsupport/threads.h"
#include "vcan/bus.h"
#include "vcan/messages.h"

namespace qncan::test {

using ftdtest::Bytes;
using ftdtest::IdIs;
using ftdtest::kLongWaitMs;
using ftdtest::Report;
using ftdtest::ReportLog;
using ftdtest::WaitUntil;

// Messages no device uses: the test's own markers through the driver, and a
// test device's echo that the driver hands on.
inline constexpr uint32_t kMarkerId = 0x3FFE;
inline constexpr uint32_t kEchoId = 0x3FFD;

using ftdtest::ThreadCount;

struct Rig {
  explicit Rig(Timing timing = FastTiming()) : driver(timing) {}

  std::unique_ptr<vcan::VirtualBus> bus = vcan::VirtualBus::InProcess();
  vcan::MessagePort port{*bus};
  ReportLog reports;
  Driver driver;

  int32_t Open() { return driver.Open(&ReportLog::Callback, &reports); }

  // A device makes itself known with a presence message on its channel.
  void Announce(uint32_t code, int channel = 0) {
    ASSERT_TRUE(port.SendMessage(channel, code, {0x00}));
    ASSERT_TRUE(WaitUntil([&] { return driver.IsDevicePresent(code) && driver.DeviceChannel(code) == channel; }));
  }

  // The first kept message the driver sent with this id (waits for one).
  std::optional<vcan::Message> Next(uint32_t messageId, uint32_t timeoutMs = kLongWaitMs) {
    auto m = port.WaitFor([&](const vcan::Message& x) { return x.messageId == messageId; }, timeoutMs);
    return m;
  }

  // Returns once everything queued on either channel so far has reached the
  // devices: a marker queued behind it comes out after it.
  void Flush() {
    const uint8_t n = ++serial_;
    const uint8_t p[] = {0xEE, n};
    for (int ch = 0; ch < 2; ++ch) ASSERT_TRUE(driver.QueueCanMessage(ch, kMarkerId, p, 2));
    for (int ch = 0; ch < 2; ++ch) {
      ASSERT_TRUE(port.WaitFor(
          [&](const vcan::Message& m) { return m.messageId == kMarkerId && m.channel == ch && m.payload == Bytes{0xEE, n}; },
          kLongWaitMs))
          << "the marker on channel " << ch << " never came";
    }
  }

  // Returns once the driver has handled everything the devices sent on the
  // channel so far: an echo sent behind it is handed on after it.
  void Settle(int channel) {
    const uint8_t n = ++serial_;
    ASSERT_TRUE(port.SendMessage(channel, kEchoId, {0xEE, n}));
    ASSERT_TRUE(reports.WaitFor(IdIs(kEchoId, {0xEE, n}))) << "the echo on channel " << channel << " never came";
  }

  // Messages other than the polls, the full-report requests to every device
  // and the test's markers.
  std::vector<vcan::Message> Commands() {
    std::vector<vcan::Message> out;
    for (auto& m : port.Messages())
      if (m.messageId != kAllDevices && m.messageId != kMarkerId) out.push_back(m);
    return out;
  }

  int32_t Run(const char* name, uint32_t value = 0, uint32_t value2 = 0) {
    const NamedCommand* c = FindCommand(name);
    EXPECT_NE(c, nullptr) << name;
    return c ? RunCommand(driver, c->spec, value, value2) : -1;
  }

 private:
  uint8_t serial_ = 0;
};

}  // namespace qncan::test
