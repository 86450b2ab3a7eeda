// The console beside a real host in the rig tests: its own client of the
// host, the hardware test window over it, and the status pass that refills
// the console's record from the host and refreshes the window, as the
// console does every cycle (the device blocks into the record, the window's
// view made from the record). Fixtures derive from it (the members are theirs
// to use) or hold one:
//
//   class MyRigTest : public ::testing::Test, public instruments::testing::HardwareConsole { ... };
//   ASSERT_EQ(client_.Open("127.0.0.1", port), 0);
//   OpenWindow(folder, confirmer, processes);
//   ASSERT_TRUE(PassUntil([&] { return record_.DeviceCount(1007) == 1; }));
//   Open(1418);
#pragma once
#include <QApplication>
#include <QPushButton>
#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "instruments/hardware_status.h"
#include "instruments/hardware_test_window.h"
#include "skelvar/host_client.h"
#include "skelvar/status.h"
#include "skelvar/testing/status_pass.h"
#include "skelvar/helmark_client.h"

namespace instruments::testing {

class HardwareConsole {
 public:
  HardwareConsole() = default;
  virtual ~HardwareConsole() { CloseConsole(); }
  HardwareConsole(const HardwareConsole&) = delete;
  HardwareConsole& operator=(const HardwareConsole&) = delete;

  // The hardware test window over the client, shown (at `size` when given);
  // `pages` makes the pages of the folders above the window (none: the
  // window's own).
  void OpenWindow(const std::string& folder, skelvar::Confirmer& confirmer, skelvar::Processes& processes,
                  PageFactory pages = {}, QSize size = QSize()) {
    window_ = std::make_unique<HardwareTestWindow>(client_, confirmer, processes, folder, nullptr, std::move(pages));
    if (size.isValid()) window_->resize(size);
    window_->show();
  }
  // The window first, then the connection.
  void CloseConsole() {
    window_.reset();
    client_.Close();
  }

  // One status pass: every device block from the host into the record, the
  // window's view made from it and its refresh, then the fixture's own
  // (OnPass); queued GUI work runs.
  void Pass() {
    skelvar::testing::ReadDeviceBlocks(client_, record_);
    status_ = StatusFromRecord(record_);
    if (window_) window_->Refresh(status_);
    OnPass();
    QApplication::processEvents();
  }
  // Status passes until `done` holds (false after `timeoutMs` milliseconds,
  // the long wait unless told).
  bool PassUntil(const std::function<bool()>& done, uint32_t timeoutMs = ftdtest::kLongWaitMs) {
    return skelvar::testing::PassUntil([&] { Pass(); }, done, timeoutMs);
  }
  // A menu button of the window (a page opener), then one pass.
  void Open(int button) {
    window_->ButtonById(button)->click();
    Pass();
  }
  // The window's page `name`.
  template <typename T>
  T* Page(const char* name) const {
    return qobject_cast<T*>(window_->PageByName(name));
  }
  // The little-endian word at `offset` of the block of `type`, as the last
  // pass read it (0 before the first).
  uint16_t Word(int type, int offset) const { return status_ ? status_->record.U16(type, offset) : 0; }

  skelvar::HelmarkClient& Client() { return client_; }
  HardwareTestWindow& Window() { return *window_; }
  const skelvar::HostStatusRecord& Record() const { return record_; }
  // The window's view of the last pass (null before the first).
  const std::shared_ptr<HardwareStatus>& Status() const { return status_; }

 protected:
  // What a fixture refreshes in each pass besides the window (status_ holds
  // the pass's view of the record).
  virtual void OnPass() {}

  skelvar::HelmarkClient client_;
  skelvar::HostStatusRecord record_;
  std::shared_ptr<HardwareStatus> status_;
  std::unique_ptr<HardwareTestWindow> window_;
};

}  // namespace instruments::testing
