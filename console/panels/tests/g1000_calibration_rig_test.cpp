// The G1000 bezel calibration pages end to end on the bridge rig: the host,
// the virtual HID hub with the three bezels and Fennick; the console's
// hardware test window on its own connection to the host, refreshed from
// the host's device blocks as the console's status pass does it, and what
// the pages send checked as the output reports the hub's bezels took.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "instruments/hardware_test_window.h"
#include "instruments/window_tables.h"
#include "panels/calibration_page.h"
#include "panels/factory.h"
#include "panels/g1000_calibration.h"
#include "skelvar/host_client.h"
#include "skelvar/status.h"
#include "skelvar/testing/fakes.h"
#include "testsupport/bridge_rig.h"

namespace panels {
namespace {

using bridgerig::BridgeRig;
using hostrig::WaitFor;

constexpr int kPfdBlock = 1035;
constexpr int kModeByte = 44;

// The bezel's output reports as the hub lists them (9 bytes, hexadecimal):
// the calibration report "CALBL" with the level in byte 8 (0: save), the
// backlight report with 2 in byte 7 and the level in byte 8.
std::string Hex(uint8_t v) {
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02X", v);
  return hex;
}
std::string MaxBacklightReport(uint8_t level) { return "0043414C424C0000" + Hex(level); }
std::string BacklightReport(uint8_t level) { return "00000000000000" + std::string("02") + Hex(level); }

class G1000CalibrationRigTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    rig_ = std::make_unique<BridgeRig>("panels_g1000_cal");
    started_ = rig_->Start();
  }
  static void TearDownTestSuite() { rig_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(started_) << rig_->Failure();
    ASSERT_EQ(client_.Open("127.0.0.1", rig_->HostPort()), 0);
    window_ = std::make_unique<instruments::HardwareTestWindow>(client_, confirmer_, processes_, rig_->Host().Root(),
                                                                nullptr, MakePanelPage);
    window_->show();
  }
  void TearDown() override {
    window_.reset();
    client_.Close();
  }

  // One status pass: the record refilled from the host, then the window's
  // refresh.
  void Pass() {
    for (const skelvar::DeviceBlockInfo& b : skelvar::kDeviceBlocks)
      client_.GetHardwareData(b.type, record_.Block(b.type), static_cast<unsigned>(b.size));
    status_ = instruments::StatusFromRecord(record_);
    window_->Refresh(status_);
    QApplication::processEvents();
  }
  bool PassUntil(const std::function<bool()>& done, int seconds = 30) {
    return WaitFor([&] {
      Pass();
      return done();
    }, seconds);
  }
  bool HubTook(bridgerig::Bezel bezel, const std::string& report) const {
    for (const std::string& r : rig_->BezelOutputs(bezel))
      if (r == report) return true;
    return false;
  }
  std::string Why() const {
    std::string outputs;
    for (const std::string& r : rig_->BezelOutputs(bridgerig::kPfd)) outputs += r + " ";
    return "PFD took: " + outputs + "\nbridge:\n" + rig_->BridgeOutput() + "\nhost:\n" + rig_->Host().HostOutput();
  }

  static std::unique_ptr<BridgeRig> rig_;
  static bool started_;
  skelvar::HelmarkClient client_;
  skelvar::testing::FakeConfirmer confirmer_;
  skelvar::testing::FakeProcesses processes_;
  skelvar::HostStatusRecord record_;
  std::shared_ptr<instruments::HardwareStatus> status_;
  std::unique_ptr<instruments::HardwareTestWindow> window_;
};
std::unique_ptr<BridgeRig> G1000CalibrationRigTest::rig_;
bool G1000CalibrationRigTest::started_ = false;

TEST_F(G1000CalibrationRigTest, PfdMaximumBacklightReachesTheBezelLiveAndIsSaved) {
  ASSERT_TRUE(PassUntil([&] { return client_.ConnectStatus() == 1 && status_ && BezelOnline(status_->record, kPfdBlock); },
                        90))
      << Why();
  ASSERT_TRUE(window_->ButtonById(1368)->isEnabled());
  ASSERT_TRUE(rig_->ClearBezelOutputs());
  window_->ButtonById(1368)->click();
  auto* page = qobject_cast<PanelCalibrationWidget*>(window_->PageByName(instruments::page::kPfdCal));
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->isVisible());
  QPushButton* step = page->Button(kBacklightButton);
  QLabel* prompt = page->Get<QLabel>(kBacklightPrompt);

  // The first refresh sends the slider's 255 as the live maximum.
  EXPECT_TRUE(PassUntil([&] { return HubTook(bridgerig::kPfd, MaxBacklightReport(255)); })) << Why();
  EXPECT_EQ(page->Label(kBacklightValue)->text(), "255");

  // The bridge lights the bezel once it has the test mode.
  ASSERT_TRUE(PassUntil([&] { return record_.Block(kPfdBlock)[kModeByte] == 2; })) << Why();
  step->click();
  ASSERT_EQ(step->text(), "Next") << prompt->text().toStdString();
  EXPECT_TRUE(PassUntil([&] { return HubTook(bridgerig::kPfd, BacklightReport(255)); })) << Why();

  page->Get<QSlider>(kBacklightSlider)->setValue(120);
  EXPECT_TRUE(PassUntil([&] {
    const std::vector<std::string> out = rig_->BezelOutputs(bridgerig::kPfd);
    return !out.empty() && out.back() == MaxBacklightReport(120);
  })) << Why();
  EXPECT_EQ(page->Label(kBacklightValue)->text(), "120");

  step->click();  // Next
  ASSERT_EQ(step->text(), "Save");
  ASSERT_TRUE(rig_->ClearBezelOutputs());
  step->click();  // Save
  EXPECT_EQ(prompt->text().toStdString(),
            "The Q.N1000 PFD backlight calibration success.Please click the OK button to complete the calibration");
  EXPECT_TRUE(PassUntil([&] { return HubTook(bridgerig::kPfd, MaxBacklightReport(0)); })) << Why();

  step->click();  // OK: the bezel's light off
  EXPECT_EQ(step->text(), "Start");
  EXPECT_TRUE(PassUntil([&] { return HubTook(bridgerig::kPfd, BacklightReport(0)); })) << Why();
  window_->Back();
  EXPECT_TRUE(PassUntil([&] { return record_.Block(kPfdBlock)[kModeByte] == 1; })) << Why();
}

}  // namespace
}  // namespace panels
