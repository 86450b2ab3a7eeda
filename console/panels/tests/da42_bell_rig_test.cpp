// The DA42NG and Bell 206 pages end to end: the real client library and the
// host beside the virtual DA42NG board or the virtual Bell 206 controls; the
// pages refreshed from the host's device blocks as the console's status
// pass does it, and what they send checked on the virtual devices.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <memory>

#include <gtest/gtest.h>

#include "helmark/helmark.h"
#include "host_rig_support.h"
#include "instruments/hardware_test_window.h"
#include "instruments/window_tables.h"
#include "panels/bell206_pages.h"
#include "panels/calibration_page.h"
#include "panels/da42_pages.h"
#include "panels/factory.h"

namespace panels {
namespace {

class Da42BellRigTest : public testing::HostRigTest {
 protected:
  static void SetUpTestSuite() { StartRig("da42bell_rig"); }

  // The host, the simulator, a cockpit, the connection and the window.
  void StartWithWindow(const std::string& cockpit) {
    ASSERT_NO_FATAL_FAILURE(StartSystem(cockpit));
    OpenWindow(QSize(1000, 700));
  }
  uint8_t Count(int type) const { return record_.DeviceCount(type); }
  // The Bell 206 controls, all three online.
  void StartBell206() {
    ASSERT_NO_FATAL_FAILURE(StartWithWindow("bell206"));
    ASSERT_TRUE(PassUntil([&] {
      return client_.ConnectStatus() == 1 && Count(kBellCyclicBlock) == 1 && Count(kBellPedalsBlock) == 1 &&
             Count(kBellCollectiveBlock) == 1;
    }, 90000)) << rig_->HostOutput();
  }
};

TEST_F(Da42BellRigTest, Da42TestAndCalibrationPagesAgainstTheVirtualBoard) {
  ASSERT_NO_FATAL_FAILURE(StartWithWindow("da42ng"));
  ASSERT_TRUE(PassUntil([&] { return client_.ConnectStatus() == 1 && Count(kDa42Block) == 1; }, 90000))
      << rig_->HostOutput();

  // LANDING set on the board shows on green.
  auto* page = Page<Da42TestPage>(instruments::page::kDa42Test);
  Open(2256);
  ASSERT_TRUE(page->isVisible());
  ASSERT_EQ(Cockpit("set 2027 213A 1"), "OK");
  EXPECT_TRUE(PassUntil([&] { return page->Label(2302)->text() == "ON"; }, 30000));
  EXPECT_EQ(page->Label(2302)->CurrentColour(), Colour::Green);

  // The nose LED reaches the board's landing-gear LED word as 0x01.
  page->Button(16)->click();
  EXPECT_TRUE(PassUntil([&] {
    const std::string last = Cockpit("last 2027 2A2D");
    return last.size() >= 2 && last.substr(last.size() - 2) == "01";
  }, 30000)) << Cockpit("last 2027 2A2D");

  // The trim controls change no LED: they are disabled, and the library's
  // trim commands send nothing.
  ASSERT_EQ(Cockpit("clear"), "OK");
  for (int id : {2342, 2344, 2346, 2343}) page->Button(id)->click();
  page->Slider(2280)->setValue(page->Slider(2280)->maximum());
  int rc = 0;
  client_.Call("HLMK_SetDA42NGTrimPos", [&](ControlClient* h) { return rc = HLMK_SetDA42NGTrimPos(h, 100); });
  EXPECT_EQ(rc, 50);
  for (int i = 0; i < 5; ++i) Pass();
  EXPECT_EQ(Cockpit("last 2027 2A2D"), "ERR none");  // nothing since the clear
  const std::string outputs = Cockpit("outputs 2027");
  for (const char* id : {"2A2C", "2A2D", "2A2E", "2A2A", "2166", "311D"})
    EXPECT_EQ(outputs.find(std::string(" ") + id + " "), std::string::npos) << id << "\n" << outputs;
  window_->Back();

  // A pitch run with the virtual axis at four positions.
  auto* cal = Page<PanelCalibrationWidget>(instruments::page::kDa42Cal);
  Open(2257);
  QPushButton* pitch = cal->Button(2353);
  pitch->click();
  ASSERT_EQ(pitch->text(), "Next") << cal->Get<QLabel>(2352)->text().toStdString();
  const int positions[4] = {600, 3400, 1950, 2150};
  for (int v : positions) {
    ASSERT_EQ(Cockpit("point 2027 2D18 0 " + std::to_string(v)), "OK");
    ASSERT_TRUE(PassUntil([&] { return cal->Label(2351)->text() == QString::number(v); }, 30000)) << v;
    pitch->click();
  }
  ASSERT_EQ(pitch->text(), "Save") << cal->Get<QLabel>(2352)->text().toStdString();
  pitch->click();
  EXPECT_EQ(cal->Get<QLabel>(2352)->text().toStdString(),
            "The Pitch calibration success.Please click the OK button to complete the calibration");
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Cockpit("get 2027 2D18 " + std::to_string(i + 1)), "OK " + std::to_string(positions[i]));
  pitch->click();
  EXPECT_EQ(pitch->text(), "Start");
  EXPECT_TRUE(PassUntil([&] { return Cockpit("calmode 2027") == "OK 0"; }, 30000));
  window_->Back();

  // The test page's pitch range follows.
  Open(2256);
  EXPECT_TRUE(PassUntil([&] { return page->Bar(2322)->Lower() == 600 && page->Bar(2322)->Upper() == 3400; }, 30000))
      << page->Bar(2322)->Lower() << ".." << page->Bar(2322)->Upper();
}

TEST_F(Da42BellRigTest, Bell206PagesAgainstTheVirtualControls) {
  ASSERT_NO_FATAL_FAILURE(StartBell206());

  // The cyclic's first axis (block offset 54) with a centre band: its bar
  // folds it.
  auto* menu = Page<BellTestMenu>(instruments::page::kBell206Test);
  Open(2187);
  menu->ButtonById(2190)->click();
  auto* cyclic = qobject_cast<BellCyclicTestPage*>(menu->PageOf(BellPage::Cyclic));
  ASSERT_TRUE(cyclic->isVisible());
  const std::pair<int, int> points[] = {{1, 100}, {2, 3900}, {3, 1900}, {4, 2100}, {0, 3000}};
  for (const auto& [index, value] : points)
    ASSERT_EQ(Cockpit("point 2025 2D11 " + std::to_string(index) + " " + std::to_string(value)), "OK");
  EXPECT_TRUE(PassUntil([&] {
    return cyclic->Bar(2209)->Upper() == 3700 && cyclic->Bar(2209)->Pos() == 2800;
  }, 30000)) << cyclic->Bar(2209)->Lower() << ".." << cyclic->Bar(2209)->Upper() << " at " << cyclic->Bar(2209)->Pos();
  ASSERT_EQ(Cockpit("point 2025 2D11 0 2000"), "OK");
  EXPECT_TRUE(PassUntil([&] { return cyclic->Bar(2209)->Pos() == 1900; }, 30000)) << cyclic->Bar(2209)->Pos();

  // The trim hat pushed left.
  ASSERT_EQ(Cockpit("set 2025 212C 4"), "OK");
  EXPECT_TRUE(PassUntil([&] { return cyclic->Label(2214)->text() == "Trim On Left"; }, 30000))
      << cyclic->Label(2214)->text().toStdString() << " " << int(record_.Block(kBellCyclicBlock)[53]);
  EXPECT_EQ(cyclic->Label(2214)->CurrentColour(), Colour::Magenta);
  window_->Back();

  // Unplugging the collective closes its page in the pass that sees its
  // count leave 1, and disables its button.
  menu->ButtonById(1368)->click();
  Pass();
  auto* collective = menu->PageOf(BellPage::Collective);
  ASSERT_TRUE(collective->isVisible());
  ASSERT_EQ(Cockpit("unplug 2024"), "OK");
  ASSERT_TRUE(PassUntil([&] { return Count(kBellCollectiveBlock) != 1; }, 60000));
  EXPECT_FALSE(collective->isVisible());
  EXPECT_FALSE(menu->ButtonById(1368)->isEnabled());
  EXPECT_TRUE(menu->ButtonById(1368)->isVisible());
  window_->Back();  // the menu

  // A cyclic calibration of its Pitch(Elevators) section: the library
  // addresses the elevator point set, which the host reports at offset 66.
  auto* cal = Page<BellCalibrationMenu>(instruments::page::kBell206Cal);
  Open(1589);
  cal->ButtonById(2224)->click();
  Pass();
  auto* page = qobject_cast<PanelCalibrationWidget*>(cal->PageOf(BellPage::Cyclic));
  ASSERT_TRUE(page->isVisible());
  QPushButton* start = page->Button(2235);
  start->click();
  ASSERT_EQ(start->text(), "Next") << page->Get<QLabel>(2233)->text().toStdString();
  const int positions[4] = {300, 3700, 1800, 2200};
  for (int v : positions) {
    ASSERT_EQ(Cockpit("point 2025 2D10 0 " + std::to_string(v)), "OK");
    ASSERT_TRUE(PassUntil([&] { return Word(kBellCyclicBlock, 66) == v; }, 30000)) << v;
    start->click();
  }
  ASSERT_EQ(start->text(), "Save") << page->Get<QLabel>(2233)->text().toStdString();
  start->click();
  EXPECT_EQ(page->Get<QLabel>(2233)->text().toStdString(),
            "The Pitch(Elevators) calibration success.Please click the OK button to complete the calibration");
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Cockpit("get 2025 2D10 " + std::to_string(i + 1)), "OK " + std::to_string(positions[i]));
  // The section's value label reads offset 54, the other axis.
  ASSERT_EQ(Cockpit("point 2025 2D11 0 1234"), "OK");
  EXPECT_TRUE(PassUntil([&] { return page->Label(2234)->text() == "1234"; }, 30000));
  start->click();
  EXPECT_EQ(start->text(), "Start");
}

// The pedals' and the collective's calibrations from their pages: the
// library addresses each control's own block, the virtual pedals and
// collective take the points of the axes they report and answer under their
// own codes, and each run ends in its success text with the points held by
// the device (the collective's sets hold two calibration points; its third
// and fourth steps are answered and kept nowhere).
TEST_F(Da42BellRigTest, Bell206PedalAndCollectiveCalibrationsEndInSuccess) {
  ASSERT_NO_FATAL_FAILURE(StartBell206());
  auto* cal = Page<BellCalibrationMenu>(instruments::page::kBell206Cal);
  Open(1589);

  struct Run {
    const char* what;
    int menuButton;
    BellPage page;
    int start, prompt;
    int block, offset;  // the live reading the page shows
    const char* device;
    const char* set;
    int held;  // calibration points the device's set holds
  };
  const Run runs[] = {
      {"Rudder", 2225, BellPage::Pedals, 2189, 2228, kBellPedalsBlock, 50, "2023", "2D0F", 4},
      {"PropPitch", 2226, BellPage::Collective, 2241, 2248, kBellCollectiveBlock, 52, "2024", "2D12", 2},
      {"Throttle", 2226, BellPage::Collective, 2243, 2250, kBellCollectiveBlock, 60, "2024", "2D13", 2},
  };
  const int positions[4] = {250, 3750, 1850, 2150};
  for (const Run& r : runs) {
    SCOPED_TRACE(r.what);
    cal->ButtonById(r.menuButton)->click();
    Pass();
    auto* page = qobject_cast<PanelCalibrationWidget*>(cal->PageOf(r.page));
    ASSERT_TRUE(page->isVisible());
    QPushButton* start = page->Button(r.start);
    start->click();
    ASSERT_EQ(start->text(), "Next") << page->Get<QLabel>(r.prompt)->text().toStdString();
    for (int v : positions) {
      ASSERT_EQ(Cockpit(std::string("point ") + r.device + " " + r.set + " 0 " + std::to_string(v)), "OK");
      ASSERT_TRUE(PassUntil([&] { return Word(r.block, r.offset) == v; }, 30000)) << v;
      start->click();
    }
    ASSERT_EQ(start->text(), "Save") << page->Get<QLabel>(r.prompt)->text().toStdString();
    start->click();
    EXPECT_EQ(page->Get<QLabel>(r.prompt)->text().toStdString(),
              std::string("The ") + r.what +
                  " calibration success.Please click the OK button to complete the calibration");
    for (int i = 0; i < 4; ++i) {
      const std::string point = Cockpit(std::string("get ") + r.device + " " + r.set + " " + std::to_string(i + 1));
      EXPECT_EQ(point, i < r.held ? "OK " + std::to_string(positions[i]) : std::string("ERR no such point"))
          << "point " << i + 1;
    }
    start->click();
    EXPECT_EQ(start->text(), "Start");
    window_->Back();  // the menu
  }
  // Every step went to the control that reports the axis, none to the cyclic.
  const std::string cyclic = Cockpit("outputs 2025");
  for (const char* id : {" 2D0F ", " 2D12 ", " 2D13 "}) EXPECT_EQ(cyclic.find(id), std::string::npos) << cyclic;
}

}  // namespace
}  // namespace panels
