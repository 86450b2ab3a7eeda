// The console beside the bridge rig (bridgetesting/bridge_rig.h): its own
// client of the rig's host, the hardware test window with the panel pages,
// and the status pass that refills the console's record from the host and
// refreshes the window, as the console does every cycle. Tests of the G1000
// bezel pages share one rig per program and one console per test:
//
//   BezelConsole console(rig, confirmer);
//   ASSERT_TRUE(console.PassUntil([&] { return console.Record().DeviceCount(1035) == 1; }));
//   console.Open(1250);
//   rig.SetBezelBit(bridgerig::kPfd, 40, true);
//   console.PassUntil([&] { return page->Label(1307)->text() == "SK1"; });
#pragma once
#include <QApplication>
#include <QPushButton>

#include <functional>

#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "instruments/hardware_test_window.h"
#include "instruments/testing/hardware_console.h"
#include "panels/factory.h"
#include "skelvar/status.h"
#include "skelvar/testing/fakes.h"
#include "skelvar/testing/status_pass.h"
#include "bridgetesting/bridge_rig.h"

namespace panels::testing {

class BezelConsole : public instruments::testing::HardwareConsole {
 public:
  // Opens the console's client to the rig's host and makes the window
  // (shown, the menu up); `confirmer` answers its message boxes.
  BezelConsole(bridgerig::BridgeRig& rig, skelvar::Confirmer& confirmer) : rig_(rig) {
    opened_ = client_.Open("127.0.0.1", rig.HostPort()) == 0;
    OpenWindow(rig.Host().Root(), confirmer, processes_, MakePanelPage, QSize(1024, 720));
  }
  // The window goes before the processes it was given.
  ~BezelConsole() override { CloseConsole(); }

  bool Opened() const { return opened_; }
  // The bezel record at the host shows the unit plugged in, once, and
  // connected: its page buttons are enabled.
  bool WaitForBezel(int type, uint32_t timeoutMs = ftdtest::kLongWaitMs) {
    return PassUntil([&] {
      const uint8_t* r = record_.Block(type);
      return record_.DeviceCount(type) == 1 && (r[48] & 1) != 0;
    }, timeoutMs);
  }
  // What the rig's processes said, for a failure message.
  std::string Why() const { return "bridge:\n" + rig_.BridgeOutput() + "\nhost:\n" + rig_.Host().HostOutput(); }

 private:
  bridgerig::BridgeRig& rig_;
  skelvar::testing::FakeProcesses processes_;
  bool opened_ = false;
};

// A test program's fixture: one rig for the program (started by the first
// test's suite set-up with the program's tag), one console per test.
class BezelRigTest : public ::testing::Test {
 protected:
  static void StartRig(const std::string& tag) {
    rig_ = std::make_unique<bridgerig::BridgeRig>(tag);
    started_ = rig_->Start();
    if (!started_) failure_ = rig_->Failure();
  }
  static void TearDownTestSuite() { rig_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(started_) << failure_;
    console_ = std::make_unique<BezelConsole>(*rig_, confirmer_);
    ASSERT_TRUE(console_->Opened());
  }
  void TearDown() override { console_.reset(); }

  static inline std::unique_ptr<bridgerig::BridgeRig> rig_;
  static inline bool started_ = false;
  static inline std::string failure_;
  skelvar::testing::FakeConfirmer confirmer_;
  std::unique_ptr<BezelConsole> console_;
};

}  // namespace panels::testing
