// The console beside the host rig (testsupport/host_rig.h): the host, the
// stand-in simulator and a virtual cockpit, the console's own client of the
// host, the hardware test window with the panel pages, and the status pass
// that refills the console's record from the host and refreshes the window,
// as the console does every cycle. One rig per test program (started by the
// derived fixture's suite set-up with the program's tag), the rig's
// processes ended after each test:
//
//   class MyRigTest : public panels::testing::HostRigTest {
//    protected:
//     static void SetUpTestSuite() { StartRig("my_rig"); }
//   };
//   TEST_F(MyRigTest, Something) {
//     ASSERT_NO_FATAL_FAILURE(StartSystem("c172"));
//     OpenWindow();
//     ASSERT_TRUE(PassUntil([&] { return record_.DeviceCount(1001) == 1; }, 90000)) << rig_->HostOutput();
//   }
#pragma once
#include <QSize>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "instruments/testing/hardware_console.h"
#include "panels/factory.h"
#include "skelvar/testing/fakes.h"
#include "testsupport/host_rig.h"

namespace panels::testing {

class HostRigTest : public ::testing::Test, public instruments::testing::HardwareConsole {
 protected:
  static void StartRig(const std::string& tag) { rig_ = std::make_unique<hostrig::HostRig>(tag); }
  static void TearDownTestSuite() { rig_.reset(); }

  void TearDown() override {
    CloseConsole();
    rig_->EndProcesses();
  }

  // The host, the simulator and a cockpit, and the connection to the host.
  // A failure stops the test: call it under ASSERT_NO_FATAL_FAILURE.
  void StartSystem(const std::string& cockpit) {
    ASSERT_TRUE(rig_->StartCockpit(cockpit));
    ASSERT_TRUE(rig_->StartSimulator());
    rig_->StartHost();
    ASSERT_EQ(client_.Open("127.0.0.1", rig_->Port()), 0);
  }
  // The hardware test window with the panel pages over the connection,
  // shown (at `size` when given).
  void OpenWindow(QSize size = QSize()) {
    HardwareConsole::OpenWindow(rig_->Root(), confirmer_, processes_, MakePanelPage, size);
  }

  // A line to the virtual cockpit's control socket and its answer.
  std::string Cockpit(const std::string& line) { return rig_->Cockpit(line).value_or("(no answer)"); }

  static inline std::unique_ptr<hostrig::HostRig> rig_;
  skelvar::testing::FakeConfirmer confirmer_;
  skelvar::testing::FakeProcesses processes_;
};

}  // namespace panels::testing
