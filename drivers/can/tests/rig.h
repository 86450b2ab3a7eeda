// A driver on an in-process virtual bus, with a test playing the devices.
#pragma once
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "driver.h"
#include "reports.h"
#include "platform/clock.h"
#include "vcan/bus.h"
#include "vcan/messages.h"

namespace qncan::test {

inline Timing FastTiming(uint32_t watchPeriodMs = 600000) {
  Timing t;
  t.watchPeriodMs = watchPeriodMs;
  t.stopWaitMs = 10;
  t.closeWaitMs = 10;
  t.stepWaitMs = 10;
  return t;
}

struct Rig {
  explicit Rig(Timing timing = FastTiming()) : driver(timing) {}

  std::unique_ptr<vcan::VirtualBus> bus = vcan::VirtualBus::InProcess();
  vcan::MessagePort port{*bus};
  Reports reports;
  Driver driver;

  int32_t Open() { return driver.Open(&Reports::Callback, &reports); }

  // A device makes itself known with a presence message on its channel.
  void Announce(uint32_t code, int channel = 0) {
    ASSERT_TRUE(port.SendMessage(channel, code, {0x00}));
    ASSERT_TRUE(WaitUntil([&] { return driver.IsDevicePresent(code) && driver.DeviceChannel(code) == channel; }));
  }

  // The next message the driver sends with this id, taking it off the list.
  std::optional<vcan::Message> Next(uint32_t messageId, uint32_t timeoutMs = 5000) {
    auto m = port.WaitFor([&](const vcan::Message& x) { return x.messageId == messageId; }, timeoutMs);
    return m;
  }

  // Messages other than the polls and full-report requests to every device.
  std::vector<vcan::Message> Commands() {
    std::vector<vcan::Message> out;
    for (auto& m : port.Messages())
      if (m.messageId != kAllDevices) out.push_back(m);
    return out;
  }

  int32_t Run(const char* name, uint32_t value = 0, uint32_t value2 = 0) {
    const NamedCommand* c = FindCommand(name);
    EXPECT_NE(c, nullptr) << name;
    return c ? RunCommand(driver, c->spec, value, value2) : -1;
  }
};

}  // namespace qncan::test
