// The hardware test window over the recording fakes (the client open),
// refreshed from the view the test sets in `status`: the fixture of the
// window and page tests that run offscreen.
//
//   class MyPagesTest : public instruments::testing::FakeWindowTest {
//    protected:
//     MyPagesTest() : FakeWindowTest("/opt/sim", panels::MakePanelPage) {}
//   };
//   status.record.SetCount(1001, 1);
//   Refresh();
//   Open(1072);
//   EXPECT_EQ(Commands(), std::vector<std::string>{"HLMK_SetSwitchPanelMode"});
#pragma once
#include <QPushButton>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "instruments/hardware_status.h"
#include "instruments/hardware_test_window.h"
#include "instruments/testing/library_calls.h"
#include "skelvar/testing/fake_host_client.h"
#include "skelvar/testing/fakes.h"

namespace instruments::testing {

class FakeWindowTest : public ::testing::Test {
 protected:
  // The window in `folder` (the console's program folder); `pages` makes the
  // pages of the folders above the window (none: the window's own).
  explicit FakeWindowTest(std::string folder = "/opt/sim", PageFactory pages = {})
      : window(client, confirmer, processes, std::move(folder), nullptr, std::move(pages)) {
    client.Open("127.0.0.1", 16236);
  }

  // The window's refresh with the test's view.
  void Refresh() { window.Refresh(std::make_shared<HardwareStatus>(status)); }
  uint8_t* Block(int type) { return status.record.Block(type); }
  // The window's page `name`.
  template <typename T>
  T* Page(const char* name) {
    return qobject_cast<T*>(window.PageByName(name));
  }
  // A menu button of the window, then a refresh.
  void Open(int button) {
    window.ButtonById(button)->click();
    Refresh();
  }
  // The library calls since the last Clear ("Call " dropped, the refresh
  // pass's ELT/Hobbs queries left out).
  std::vector<std::string> Commands() { return LibraryCalls(client); }

  skelvar::testing::FakeHostClient client;
  skelvar::testing::FakeConfirmer confirmer;
  skelvar::testing::FakeProcesses processes;
  HardwareStatus status;
  HardwareTestWindow window;
};

}  // namespace instruments::testing
