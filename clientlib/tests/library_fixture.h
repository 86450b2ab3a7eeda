// The library through its exports, connected to the host stand-in on
// 127.0.0.1: the fixture of the export tests.
#pragma once
#include <gtest/gtest.h>

#include "helmark/helmark.h"
#include "hlmktest/host_stub.h"
#include "platform/event.h"

namespace hlmktest {

class LibraryOnStub : public ::testing::Test {
 protected:
  void TearDown() override {
    HLMK_Close(&h);
    host.Stop();
  }
  // Starts the stand-in and connects to it; the subscriptions have arrived,
  // so each test starts from a quiet wire.
  void Connect() {
    ASSERT_TRUE(host.Start());
    ASSERT_EQ(HLMK_Open(&h, "127.0.0.1", host.port(), &ev), 0);
    ASSERT_TRUE(ev.Wait(15000));
    ASSERT_EQ(HLMK_GetConnectStatus(h), 1);
    ASSERT_TRUE(WaitFor([&] { return host.Packets().size() >= 50; }));
    host.ClearPackets();
  }

  HostStub host;
  ControlClient* h = nullptr;
  plat::Event ev{true, false};
};

}  // namespace hlmktest
