// The gauge calibration end to end: the hardware test window over the real
// client library, its calls on a status worker's job thread, the host beside
// the virtual cockpit and the stand-in simulator. One rig for the program,
// so the whole road is one test: a gauge that answers nothing, the airspeed
// wizard through its eleven points to the stored calibration, and Back
// taking the gauge out of calibrate mode.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "gaugecal/section_machine.h"
#include "instruments/calibration_pages.h"
#include "instruments/hardware_test_window.h"
#include "instruments/testing/hardware_console.h"
#include "skelvar/host_client.h"
#include "skelvar/status_worker.h"
#include "skelvar/testing/fakes.h"
#include "skelvar/testing/status_pass.h"
#include "testsupport/host_rig.h"

namespace instruments {
namespace {

using skelvar::testing::FakeConfirmer;
using skelvar::testing::FakeProcesses;

constexpr int kCalibrationMenu = 1419;
constexpr int kAirspeedButton = 1424;
constexpr int kPointerSection = 1368;

class CalibrationRigTest : public ::testing::Test, public testing::HardwareConsole {
 protected:
  // Runs whether the test passed or stopped at a failed assertion: the
  // worker first (a queued job captures the window), then the window, the
  // connection and the rig's processes. The jobs' ends reach the page
  // through the event loop of the status passes.
  void TearDown() override {
    worker_.Stop();
    CloseConsole();
    rig_.EndProcesses();
  }
  std::string Prompt() { return page_->Prompt(kPointerSection)->text().toStdString(); }
  std::string Caption() { return page_->ButtonById(kPointerSection)->text().toStdString(); }
  // A press, then passes until its job (if any) is over.
  bool Press(int start = kPointerSection) {
    page_->ButtonById(start)->click();
    return PassUntil([&] { return !page_->Busy(); }, 60000);
  }

  hostrig::HostRig rig_{"gaugecal_rig"};
  FakeConfirmer confirmer_;
  FakeProcesses processes_;
  skelvar::StatusWorker worker_{[] { return std::shared_ptr<skelvar::StatusSnapshot>(); }, 1000};
  GaugeCalibrationPage* page_ = nullptr;
};

TEST_F(CalibrationRigTest, AirspeedWizardStoresItsPointsInTheGaugeAndBackLeavesCalibrateMode) {
  ASSERT_TRUE(rig_.StartCockpit("2007"));
  ASSERT_TRUE(rig_.StartSimulator());
  rig_.StartHost();
  ASSERT_EQ(client_.Open("127.0.0.1", rig_.Port()), 0);
  worker_.Start();
  OpenWindow(rig_.Root(), confirmer_, processes_);
  window_->SetJobRunner([this](const QString& name, std::function<void()> job) { worker_.RunJob(name, job); });
  ASSERT_TRUE(PassUntil([&] { return client_.ConnectStatus() == 1 && status_->record.Count(1007) == 1; }, 90000))
      << rig_.HostOutput();

  window_->ButtonById(kCalibrationMenu)->click();
  GaugeCalibrationContainer* gauges = window_->GaugeCalibration();
  ASSERT_TRUE(gauges->isVisible());
  ASSERT_TRUE(PassUntil([&] { return gauges->ButtonById(kAirspeedButton)->isEnabled(); }, 60000));
  gauges->ButtonById(kAirspeedButton)->click();
  page_ = gauges->PageOf(1007);
  ASSERT_TRUE(page_->isVisible());
  ASSERT_TRUE(PassUntil([&] { return !page_->Busy(); }, 60000));
  ASSERT_EQ(page_->EnterModeResult(), 0);
  EXPECT_EQ(rig_.Cockpit("calmode 2007").value_or(""), "OK 1");
  EXPECT_TRUE(PassUntil([&] { return status_->record.U8(1007, 44) == 2; }, 60000)) << "no test mode";

  {
    SCOPED_TRACE("a gauge that answers nothing");
    ASSERT_EQ(rig_.Cockpit("answer 2007 none").value_or(""), "OK");
    ASSERT_TRUE(Press());  // Start
    ASSERT_EQ(Caption(), "Next");
    ASSERT_TRUE(Press());  // Next: no answer
    EXPECT_EQ(Prompt(), "Connection hardware timeout.Please Click the 'OK' button to return to the first step");
    EXPECT_EQ(Caption(), "OK");
    EXPECT_EQ(rig_.Cockpit("stored 2007").value_or(""), "LIST 0");
    ASSERT_TRUE(Press());  // OK
    EXPECT_EQ(Caption(), "Start");
    ASSERT_EQ(rig_.Cockpit("answer 2007 1").value_or(""), "OK");
  }

  {
    SCOPED_TRACE("the airspeed wizard");
    ASSERT_TRUE(Press());  // Start
    std::string expected;
    for (int k = 0; k < 11; ++k) {
      const int position = 100 + 300 * k;
      page_->Slider(kPointerSection)->setValue(position);
      // The live refresh moves the gauge; the point is taken where it stands.
      ASSERT_TRUE(PassUntil([&] {
        return rig_.Cockpit("pointer 2007 3101").value_or("") == "OK " + std::to_string(position);
      }, 60000)) << k;
      ASSERT_TRUE(Press()) << k;  // Next
      ASSERT_NE(Caption(), "OK") << k << ": " << Prompt();
      char line[32];
      std::snprintf(line, sizeof line, "\n%02X %d", k + 1, position);
      expected += line;
    }
    EXPECT_EQ(Prompt(), "Press 'Save' to save ");
    EXPECT_EQ(Caption(), "Save");
    EXPECT_EQ(rig_.Cockpit("stored 2007 3101").value_or(""), "LIST 0");  // taken, not yet stored
    ASSERT_TRUE(Press());  // Save
    EXPECT_EQ(Prompt(),
              "The AirSpeedGauge calibration success.Please click the OK button to complete the calibration");
    EXPECT_EQ(rig_.Cockpit("stored 2007 3101").value_or(""), "LIST 11" + expected);
    ASSERT_TRUE(Press());  // OK
    EXPECT_EQ(Prompt(), "Press 'Start' for AIRSPEED guage calibration");
  }

  {
    SCOPED_TRACE("Back");
    window_->BackButton()->click();
    EXPECT_FALSE(page_->isVisible());
    EXPECT_TRUE(gauges->ButtonById(kAirspeedButton)->isVisible());
    EXPECT_TRUE(PassUntil([&] { return rig_.Cockpit("calmode 2007").value_or("") == "OK 0"; }, 60000))
        << rig_.Cockpit("calmode 2007").value_or("(no answer)");
    EXPECT_TRUE(PassUntil([&] { return status_->record.U8(1007, 44) == 1; }, 60000)) << "the host reports no mode 1";
  }
}

}  // namespace
}  // namespace instruments
