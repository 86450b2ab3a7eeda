// The G1000 bezel calibration pages end to end on the bridge rig: the host,
// the virtual HID hub with the three bezels and Fennick; the console's
// hardware test window on its own connection to the host, refreshed from
// the host's device blocks as the console's status pass does it, and what
// the pages send checked as the output reports the hub's bezels took.
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "g1000_rig_support.h"
#include "instruments/window_tables.h"
#include "panels/calibration_page.h"
#include "panels/g1000_calibration.h"
#include "panels/g1000_tables.h"

namespace panels {
namespace {

using bridgerig::BacklightReport;
using bridgerig::MaxBacklightReport;

constexpr int kModeByte = 44;

class G1000CalibrationRigTest : public testing::BezelRigTest {
 protected:
  static void SetUpTestSuite() { StartRig("panels_g1000_cal"); }

  bool PassUntil(const std::function<bool()>& done) { return console_->PassUntil(done, 30000); }
  bool HubTook(bridgerig::Bezel bezel, const std::string& report) const {
    for (const std::string& r : rig_->BezelOutputs(bezel))
      if (r == report) return true;
    return false;
  }
  std::string Why() const {
    std::string outputs;
    for (const std::string& r : rig_->BezelOutputs(bridgerig::kPfd)) outputs += r + " ";
    return "PFD took: " + outputs + "\n" + console_->Why();
  }
  const uint8_t* PfdRecord() const { return console_->Record().Block(kPfdBezelBlock); }
};

TEST_F(G1000CalibrationRigTest, PfdMaximumBacklightReachesTheBezelLiveAndIsSaved) {
  ASSERT_TRUE(console_->PassUntil(
      [&] {
        const auto& status = console_->Status();
        return console_->Client().ConnectStatus() == 1 && status && BezelOnline(status->record, kPfdBezelBlock);
      },
      90000))
      << Why();
  ASSERT_TRUE(console_->Window().ButtonById(1368)->isEnabled());
  ASSERT_TRUE(rig_->ClearBezelOutputs());
  console_->Window().ButtonById(1368)->click();
  auto* page = qobject_cast<PanelCalibrationWidget*>(console_->Window().PageByName(instruments::page::kPfdCal));
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->isVisible());
  QPushButton* step = page->Button(kBacklightButton);
  QLabel* prompt = page->Get<QLabel>(kBacklightPrompt);

  // The first refresh sends the slider's 255 as the live maximum.
  EXPECT_TRUE(PassUntil([&] { return HubTook(bridgerig::kPfd, MaxBacklightReport(255)); })) << Why();
  EXPECT_EQ(page->Label(kBacklightValue)->text(), "255");

  // The bridge lights the bezel once it has the test mode.
  ASSERT_TRUE(PassUntil([&] { return PfdRecord()[kModeByte] == 2; })) << Why();
  step->click();
  ASSERT_EQ(step->text(), "Next") << prompt->text().toStdString();
  EXPECT_TRUE(PassUntil([&] { return HubTook(bridgerig::kPfd, BacklightReport(255)); })) << Why();

  page->Get<QSlider>(kBacklightSlider)->setValue(120);
  EXPECT_TRUE(PassUntil([&] { return rig_->LastBezelOutputIs(bridgerig::kPfd, MaxBacklightReport(120)); })) << Why();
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
  console_->Window().Back();
  EXPECT_TRUE(PassUntil([&] { return PfdRecord()[kModeByte] == 1; })) << Why();
}

}  // namespace
}  // namespace panels
