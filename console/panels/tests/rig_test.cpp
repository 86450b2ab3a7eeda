// The panel pages end to end: the real client library and the host beside
// the virtual cockpit and the stand-in simulator; the pages refreshed from
// the host's device blocks as the console's status pass does it, and what
// they send checked on the virtual devices.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "host_rig_support.h"
#include "instruments/commands.h"
#include "instruments/hardware_test_window.h"
#include "instruments/window_tables.h"
#include "panels/breaker_pages.h"
#include "panels/calibration_page.h"
#include "panels/console_page.h"
#include "panels/factory.h"
#include "panels/test_pages.h"

namespace panels {
namespace {

class PanelsRigTest : public testing::HostRigTest {
 protected:
  static void SetUpTestSuite() { StartRig("panels_rig"); }

  void TearDown() override {
    page_.reset();
    context_.reset();
    window_.reset();
    trip_.reset();
    HostRigTest::TearDown();
  }

  // Each pass also refreshes the breaker trip page and the page on its own.
  void OnPass() override {
    if (trip_) trip_->RefreshLiveValues();
    if (page_) page_->Refresh(*status_);
  }

  // A page on its own, opened as the window's group button opens it: shown,
  // initialised again and its device put into test mode.
  template <typename T>
  T* OpenAlone(const char* name, int button) {
    context_ = std::make_unique<instruments::PageContext>(
        instruments::PageContext{client_, confirmer_, processes_, rig_->Root()});
    page_.reset(MakePanelPage(name, *context_, nullptr));
    page_->resize(1000, 700);
    page_->show();
    page_->Initialise();
    for (const instruments::GroupOpener& row : instruments::GroupOpeners())
      if (row.button == button) instruments::SendMode(client_, row.mode, 2);
    Pass();
    return qobject_cast<T*>(page_.get());
  }

  std::unique_ptr<BreakerTripPage> trip_;
  std::unique_ptr<instruments::PageContext> context_;
  std::unique_ptr<instruments::Page> page_;
};

TEST_F(PanelsRigTest, C172PagesAgainstTheVirtualCockpit) {
  ASSERT_NO_FATAL_FAILURE(StartSystem("c172"));
  OpenWindow();
  trip_ = std::make_unique<C172BreakerPage>(
      client_, [this]() -> const skelvar::HostStatusRecord* { return &record_; }, nullptr);
  ASSERT_TRUE(PassUntil([&] {
    return client_.ConnectStatus() == 1 && record_.DeviceCount(1001) == 1 && record_.DeviceCount(1002) == 1 &&
           record_.DeviceCount(1003) == 1 && record_.DeviceCount(1004) == 1;
  }, 90000)) << rig_->HostOutput();

  // ALT set on the switch panel shows on green.
  auto* switches = Page<SwitchPanelTestPage>(instruments::page::kSwitchTest);
  Open(1072);
  ASSERT_EQ(Cockpit("set 2001 2101 1"), "OK");
  EXPECT_TRUE(PassUntil([&] { return switches->Label(1148)->text() == "   ALT    ON"; }, 30000));
  EXPECT_EQ(switches->Label(1148)->CurrentColour(), Colour::Green);

  // "Pull for Test" lights the standby battery indicator.
  emit switches->Label(1151)->clicked();
  EXPECT_TRUE(PassUntil([&] { return Cockpit("last 2001 2A00").find("01") != std::string::npos; }, 30000))
      << Cockpit("last 2001 2A00");
  window_->Back();

  // The flaps pointer's calibrated ends 500 and 3500: "10°" puts it at 1940.
  ASSERT_EQ(Cockpit("point 2003 30FF 1 500"), "OK");
  ASSERT_EQ(Cockpit("point 2003 30FF 2 3500"), "OK");
  auto* throttle = Page<ThrottlePanelTestPage>(instruments::page::kThrottleTest);
  Open(1073);
  ASSERT_TRUE(PassUntil([&] {
    return throttle->Slider(1360)->minimum() == 500 && throttle->Slider(1360)->maximum() == 3500;
  }, 30000));
  throttle->Button(1369)->click();
  EXPECT_TRUE(PassUntil([&] { return Cockpit("pointer 2003 30FF") == "OK 1940"; }, 30000))
      << Cockpit("pointer 2003 30FF");
  window_->Back();

  // A pitch run with the virtual axis at four positions.
  auto* yoke = Page<PanelCalibrationWidget>(instruments::page::kYokeCal);
  Open(1242);
  QPushButton* pitch = yoke->Button(1261);
  pitch->click();
  ASSERT_EQ(pitch->text(), "Next") << yoke->Get<QLabel>(1259)->text().toStdString();
  const int positions[4] = {500, 3500, 1900, 2100};
  for (int v : positions) {
    ASSERT_EQ(Cockpit("point 2004 2D06 0 " + std::to_string(v)), "OK");
    ASSERT_TRUE(PassUntil([&] { return yoke->Label(1260)->text() == QString::number(v); }, 30000)) << v;
    pitch->click();
  }
  ASSERT_EQ(pitch->text(), "Save") << yoke->Get<QLabel>(1259)->text().toStdString();
  pitch->click();
  EXPECT_EQ(yoke->Get<QLabel>(1259)->text().toStdString(),
            "The Pitch(Elevators) calibration success.Please click the OK button to complete the calibration");
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Cockpit("get 2004 2D06 " + std::to_string(i + 1)), "OK " + std::to_string(positions[i]));
  }
  pitch->click();
  EXPECT_EQ(pitch->text(), "Start");
  window_->Back();
  EXPECT_TRUE(PassUntil([&] { return Cockpit("calmode 2004") == "OK 0"; }, 30000));
  auto* yokeTest = Page<PanelPage>(instruments::page::kYokeTest);
  Open(1075);
  EXPECT_TRUE(PassUntil([&] { return yokeTest->Bar(1217)->Lower() == 500 && yokeTest->Bar(1217)->Upper() == 3300; },
                        30000))
      << yokeTest->Bar(1217)->Lower() << ".." << yokeTest->Bar(1217)->Upper();
  window_->Back();

  // "ALT FIELD" pops the virtual breaker: grey on the breaker test page and
  // on the trip page, each by its own rule.
  auto* breakers = Page<PanelPage>(instruments::page::kBreakerTest);
  Open(1124);
  EXPECT_EQ(breakers->Label(1173)->CurrentColour(), Colour::Green);
  EXPECT_EQ(trip_->Caption(1335)->CurrentColour(), Colour::Green);
  emit trip_->Caption(1335)->clicked();
  EXPECT_TRUE(PassUntil([&] {
    return breakers->Label(1173)->CurrentColour() == Colour::Grey && trip_->Caption(1335)->CurrentColour() == Colour::Grey;
  }, 30000)) << Cockpit("get 2002 2500");
  EXPECT_EQ(Cockpit("get 2002 2500"), "OK 1");
  EXPECT_EQ(breakers->Label(1174)->CurrentColour(), Colour::Green);
  EXPECT_EQ(trip_->Caption(1174)->CurrentColour(), Colour::Green);
}

// The C172 cockpit has no control console: the host serves no console block,
// so the window keeps the console buttons disabled. The pages, opened by the
// test, still reach what the host does with their commands.
TEST_F(PanelsRigTest, C172ConsolePagesWithoutAConsole) {
  ASSERT_NO_FATAL_FAILURE(StartSystem("c172"));
  OpenWindow();
  ASSERT_TRUE(PassUntil([&] {
    return client_.ConnectStatus() == 1 && record_.DeviceCount(1001) == 1 && record_.DeviceCount(1006) == 1;
  }, 90000)) << rig_->HostOutput();
  for (int i = 0; i < 5; ++i) Pass();
  EXPECT_EQ(record_.DeviceCount(1034), 0);
  EXPECT_TRUE(window_->ButtonById(1072)->isEnabled());  // the switch panel's
  for (int id : {1561, 1562, 1560}) EXPECT_FALSE(window_->ButtonById(id)->isEnabled()) << id;
  window_.reset();

  // Rudder trim "Set" 70: the host keeps it in its cfg.ini beside the other
  // settings. The console block stays unserved, so the edit keeps what was
  // sent.
  auto* console = OpenAlone<ConsoleTestPage>(instruments::page::kConsoleTest, 1561);
  ASSERT_NE(console, nullptr);
  ConsoleCanvas* canvas = console->Canvas();
  canvas->Edit(1678)->setText("70");
  canvas->Button(1679)->click();
  const std::string cfg = rig_->HostDir() + "/cfg.ini";
  EXPECT_TRUE(
      PassUntil([&] { return hostrig::ReadFile(cfg).find("RudderTrimPercent=70") != std::string::npos; }, 30000))
      << hostrig::ReadFile(cfg);
  EXPECT_NE(hostrig::ReadFile(cfg).find("AileronTrimPercent=50"), std::string::npos);
  for (int i = 0; i < 3; ++i) Pass();
  EXPECT_EQ(canvas->Edit(1678)->text(), "70");

  // "Enable" and "Disable" reach the trim unit's motor.
  canvas->Button(1238)->click();
  EXPECT_TRUE(PassUntil([&] { return Cockpit("last 2006 2119") == "OK 01"; }, 30000)) << Cockpit("last 2006 2119");
  canvas->Button(1239)->click();
  EXPECT_TRUE(PassUntil([&] { return Cockpit("last 2006 2119") == "OK 00"; }, 30000)) << Cockpit("last 2006 2119");

  // Calibration: no console answers its calibrate mode, so Start times out
  // (the other sections locked meanwhile) and OK returns to Start.
  auto* cal = OpenAlone<PanelCalibrationWidget>(instruments::page::kConsoleCal, 1562);
  ASSERT_NE(cal, nullptr);
  QPushButton* pitch = cal->Button(1261);
  pitch->click();
  EXPECT_TRUE(PassUntil([&] { return pitch->text() == "OK"; }, 30000));
  EXPECT_EQ(cal->Get<QLabel>(1259)->text().toStdString(),
            "Connection hardware timeout.Please Click the 'OK' button to return to the first step");
  EXPECT_FALSE(cal->Button(1265)->isEnabled());
  pitch->click();
  EXPECT_TRUE(PassUntil([&] { return pitch->text() == "Start"; }, 30000));
  EXPECT_EQ(cal->Get<QLabel>(1259)->text().toStdString(), "Click the Start button to Pitch(Elevators) calibration");
  EXPECT_TRUE(cal->Button(1265)->isEnabled());
}

TEST_F(PanelsRigTest, Da42EngInstTripRepaintsOnlyItsCaption) {
  ASSERT_NO_FATAL_FAILURE(StartSystem("da42ng"));
  auto* page = new Da42BreakerPage(client_, [this]() -> const skelvar::HostStatusRecord* { return &record_; },
                                   nullptr);
  trip_.reset(page);
  page->resize(763, 600);
  page->Show();
  ASSERT_TRUE(PassUntil([&] { return client_.ConnectStatus() == 1 && record_.DeviceCount(1039) == 1; }, 90000))
      << rig_->HostOutput();
  client_.SetSimulatorAircraftModel(3);
  // Settled: the board's breakers as the host reports them.
  ASSERT_TRUE(PassUntil([&] { return page->State(3007) == record_.Block(1039)[74] && record_.Block(1039)[74] != 0; },
                        30000));
  for (int i = 0; i < 5; ++i) Pass();
  std::map<int, int> before;
  std::map<int, Colour> colours;
  for (const Da42Breaker& b : Da42Breakers()) {
    before[b.control] = page->Caption(b.control)->paints;
    colours[b.control] = page->Caption(b.control)->CurrentColour();
  }
  emit page->Caption(1390)->clicked();
  ASSERT_TRUE(PassUntil([&] { return page->State(3007) == 0; }, 30000)) << Cockpit("get 2027 252A");
  EXPECT_EQ(page->Caption(1390)->CurrentColour(), Colour::Green);
  EXPECT_NE(colours[1390], Colour::Green);
  EXPECT_GT(page->Caption(1390)->paints, before[1390]);
  for (const Da42Breaker& b : Da42Breakers()) {
    if (b.control == 1390) continue;
    EXPECT_EQ(page->Caption(b.control)->paints, before[b.control]) << b.control;
    EXPECT_EQ(page->Caption(b.control)->CurrentColour(), colours[b.control]) << b.control;
  }
}

}  // namespace
}  // namespace panels
