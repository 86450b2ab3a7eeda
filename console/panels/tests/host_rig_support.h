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
//     ASSERT_TRUE(PassUntil([&] { return record_.DeviceCount(1001) == 1; }, 90)) << rig_->HostOutput();
//   }
#pragma once
#include <QApplication>
#include <QPushButton>
#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "instruments/hardware_status.h"
#include "instruments/hardware_test_window.h"
#include "panels/factory.h"
#include "skelvar/host_client.h"
#include "skelvar/status.h"
#include "skelvar/testing/fakes.h"
#include "skelvar/testing/status_pass.h"
#include "testsupport/host_rig.h"

namespace panels::testing {

class HostRigTest : public ::testing::Test {
 protected:
  static void StartRig(const std::string& tag) { rig_ = std::make_unique<hostrig::HostRig>(tag); }
  static void TearDownTestSuite() { rig_.reset(); }

  void TearDown() override {
    window_.reset();
    client_.Close();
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
  // The hardware test window over the connection, shown (at `size` when
  // given).
  void OpenWindow(QSize size = QSize()) {
    window_ = std::make_unique<instruments::HardwareTestWindow>(client_, confirmer_, processes_, rig_->Root(),
                                                                nullptr, MakePanelPage);
    if (size.isValid()) window_->resize(size);
    window_->show();
  }

  // One status pass: the record refilled from the host, then the window's
  // refresh and the fixture's own (OnPass); queued GUI work runs.
  void Pass() {
    skelvar::testing::ReadDeviceBlocks(client_, record_);
    status_ = instruments::StatusFromRecord(record_);
    if (window_) window_->Refresh(status_);
    OnPass();
    QApplication::processEvents();
  }
  // What a fixture refreshes in each pass besides the window (status_ holds
  // the pass's view of the record).
  virtual void OnPass() {}
  // Status passes until `done` holds (false after `seconds`).
  bool PassUntil(const std::function<bool()>& done, int seconds = 60) {
    return skelvar::testing::PassUntil([&] { Pass(); }, done, seconds);
  }

  // A line to the virtual cockpit's control socket and its answer.
  std::string Cockpit(const std::string& line) { return rig_->Cockpit(line).value_or("(no answer)"); }
  // The window's page `name`.
  template <typename T>
  T* Page(const char* name) {
    return qobject_cast<T*>(window_->PageByName(name));
  }
  // A menu button of the window (a page opener), then one pass.
  void Open(int button) {
    window_->ButtonById(button)->click();
    Pass();
  }
  // The little-endian word at `offset` of the block of `type`, as the last
  // pass read it (0 before the first).
  uint16_t Word(int type, int offset) const { return status_ ? status_->record.U16(type, offset) : 0; }

  static inline std::unique_ptr<hostrig::HostRig> rig_;
  skelvar::HelmarkClient client_;
  skelvar::testing::FakeConfirmer confirmer_;
  skelvar::testing::FakeProcesses processes_;
  skelvar::HostStatusRecord record_;
  std::shared_ptr<instruments::HardwareStatus> status_;
  std::unique_ptr<instruments::HardwareTestWindow> window_;
};

}  // namespace panels::testing
