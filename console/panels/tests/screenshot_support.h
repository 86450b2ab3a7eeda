// What the panel screenshot tests share: a virtual X display of their own,
// the application on it, the recording fakes (the client open) and the
// hardware test window with the panel pages. The pictures go to the build
// folder (screenshots/) for a person to look at.
//
//   if (!skelvar::testing::XvfbDisplay::Available()) GTEST_SKIP() << "Xvfb is not installed";
//   panels::testing::ScreenshotBench bench;
//   ASSERT_TRUE(bench.Start("my_screenshot_test"));
//   bench.window->show();
//   ...
//   ASSERT_TRUE(bench.Save("my_page.png"));
#pragma once
#include <memory>
#include <string>

#include "instruments/hardware_test_window.h"
#include "panels/factory.h"
#include "skelvar/testing/fake_host_client.h"
#include "skelvar/testing/fakes.h"
#include "skelvar/testing/xvfb.h"

namespace panels::testing {

class ScreenshotBench {
 public:
  ScreenshotBench() = default;
  ~ScreenshotBench() { window.reset(); }
  ScreenshotBench(const ScreenshotBench&) = delete;
  ScreenshotBench& operator=(const ScreenshotBench&) = delete;

  // Starts the display and the application on it (named `program`), opens
  // the client and makes the window; false when the display did not start.
  bool Start(const char* program) {
    app_ = std::make_unique<skelvar::testing::XvfbApplication>(program);
    if (!app_->Start()) return false;
    client.Open("127.0.0.1", 16236);
    window = std::make_unique<instruments::HardwareTestWindow>(client, confirmer, processes, "/opt/Sim", nullptr,
                                                               MakePanelPage);
    return true;
  }
  static std::string Folder() { return skelvar::testing::XvfbApplication::Folder(); }
  // The window as it shows, frame included, as <folder>/<file>.
  bool Save(const std::string& file) {
    return skelvar::testing::SaveWindowShot(window.get(), QString::fromStdString(Folder() + "/" + file));
  }

 private:
  std::unique_ptr<skelvar::testing::XvfbApplication> app_;  // ends last

 public:
  skelvar::testing::FakeHostClient client;
  skelvar::testing::FakeConfirmer confirmer;
  skelvar::testing::FakeProcesses processes;
  std::unique_ptr<instruments::HardwareTestWindow> window;
};

}  // namespace panels::testing
