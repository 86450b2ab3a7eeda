// The console's windows under a virtual X display, saved as PNG files in the
// build folder (screenshots/) for a person to look at.
#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <filesystem>

#include <gtest/gtest.h>

#include "consolecontrols/buttons.h"
#include "consolecontrols/color_tree.h"
#include "skelvar/testing/xvfb.h"
#include "skelvar/settings.h"
#include "skelvar/networkinfo_page.h"
#include "skelvar/testing/console_services.h"
#include "skelvar/testing/fake_host_client.h"
#include "skelvar/testing/fakes.h"
#include "skelvar/testing/host_computer.h"
#include "skelvar/ui.h"

namespace {

TEST(Screenshots, ConsoleWindowsUnderXvfb) {
  if (!skelvar::testing::XvfbDisplay::Available()) GTEST_SKIP() << "Xvfb is not installed";
  skelvar::testing::XvfbApplication app("skelvar_screenshot_test");
  ASSERT_TRUE(app.Start());
  const std::string folder = app.Folder();

  // The main window of a host computer whose host reports the C172 cockpit
  // but the console, with the hardware test page open: the C172 chosen (the
  // start-up's "Save/PlaneMode.ini"), the simulator and the G1000 program
  // started after the console as in the demo, then the simulator quit (the
  // console hides the hardware test page while a simulation runs).
  const std::string console = folder + "/console";
  std::filesystem::create_directories(console + "/Save");
  ASSERT_TRUE(skelvar::testing::SaveHostComputerSettings(console + "/Save/Data"));
  ASSERT_TRUE(skelvar::EnsureMachineModeFile(console + "/Save/PlaneMode.ini"));
  skelvar::testing::FakeHostClient client;
  client.SetState({1, 0, 0, 0});
  // The C172 devices and the G1000 bezels present (the bezels' count is at
  // byte 45, the devices' at 47); the console, the Bell 206 and the DA40NG
  // and DA42NG panels not.
  for (const skelvar::DeviceBlockInfo& b : skelvar::kDeviceBlocks) {
    const bool bezel = b.type >= 1035 && b.type <= 1037;
    if (!bezel && (b.type == 1034 || b.type >= 1031)) continue;
    std::vector<uint8_t> block(b.size, 0);
    block.at(bezel ? 45 : 47) = 1;
    client.SetBlock(b.type, block);
  }
  skelvar::testing::FakeProcesses processes;
  skelvar::testing::FakeClock clock;
  skelvar::testing::FakeConfirmer confirmer;
  skelvar::SettingsRecord settings;
  skelvar::SkelvarWindow window(skelvar::ConsolePaths::At(console),
                                skelvar::testing::WindowServices(client, processes, clock, confirmer, settings,
                                                                 skelvar::testing::HostComputerLink()));
  ASSERT_TRUE(window.Start());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 20000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.StatusTree()->isVisible(); }, 20000));
  const auto shows = [&](const char* text) {
    return !window.StatusTree()->findItems(QString::fromUtf8(text), Qt::MatchExactly | Qt::MatchRecursive).isEmpty();
  };
  // The simulator software the configuration names, until the simulator runs.
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("Prepar3D V3"); }, 20000));
  client.SetState({1, 1, 0, 1});
  for (const char* text : {"Prepar 3D", "Flight1 G1000", "Cessna DA40NG aircraft system model"}) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return shows(text); }, 20000)) << text;
  }
  client.SetState({1, 0, 0, 1});
  const auto simulatorInk = [&] {
    const auto items = window.StatusTree()->findItems(QStringLiteral("Prepar 3D"), Qt::MatchExactly | Qt::MatchRecursive);
    return items.isEmpty() || !window.StatusTree()->HasItemColor(items[0]) ? 0u
                                                                           : window.StatusTree()->ItemColor(items[0]);
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return simulatorInk() == qRgb(0, 0, 255); }, 20000)) << "blue once it quit";
  window.OnHardwareTest();
  QTest::qWait(300);
  const QString main = QString::fromStdString(folder + "/skelvar_main.png");
  ASSERT_TRUE(skelvar::testing::SaveWindowShot(&window, main));
  const QImage shot(main);
  EXPECT_EQ(shot.size(), window.size() + QSize(2, 29));
  // The configuration page over it.
  window.OnHardwareTest();
  window.OnSimulatorConfiguration();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.NetworkPage()->View().texts[skelvar::kIdHostSoftware] == "Prepar3D V3"; }, 10000));
  QTest::qWait(300);
  ASSERT_TRUE(skelvar::testing::SaveWindowShot(&window, QString::fromStdString(folder + "/skelvar_configuration.png")));
  QSignalSpy ended(&window, &skelvar::SkelvarWindow::ended);
  window.close();
  ASSERT_TRUE(ended.wait(10000));

  // The two software pages as the configuration page opens them.
  skelvar::SimSoftwareDialog simSoftware(skelvar::testing::HostSimSoftwareForm(), {});
  skelvar::G1000SoftwareDialog g1000Software(skelvar::testing::HostG1000SoftwareForm(), {});
  for (const auto& [dialog, file] : {std::pair<QDialog*, const char*>{&simSoftware, "/skelvar_simulator_software.png"},
                                     std::pair<QDialog*, const char*>{&g1000Software, "/skelvar_g1000_software.png"}}) {
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog, 20000));
    QTest::qWait(200);
    ASSERT_TRUE(skelvar::testing::SaveWindowShot(dialog, QString::fromStdString(folder + file)));
    dialog->hide();
  }

  // The shared controls, with Chinese texts as the console shows them.
  QWidget controls;
  controls.setWindowTitle(QStringLiteral("consolecontrols"));
  auto* layout = new QVBoxLayout(&controls);
  auto* tree = new CColorTreeCtrl;
  auto* root = new QTreeWidgetItem(tree, QStringList{QString::fromUtf8("\xE7\xB3\xBB\xE7\xBB\x9F\xE7\x8A\xB6\xE6\x80\x81 System")});
  const struct {
    const char* text;
    QRgb color;
    bool bold;
  } rows[] = {{"\xE4\xB8\xBB\xE6\x9C\xBA Host: running", qRgb(0, 160, 0), true},
              {"\xE5\xBC\x80\xE5\x85\xB3\xE9\x9D\xA2\xE6\x9D\xBF Switch panel: absent", qRgb(220, 0, 0), false},
              {"Prepar3D: installed", qRgb(0, 0, 220), false},
              {"\xE8\xBD\xAF\xE4\xBB\xB6 G1000", CColorTreeCtrl::kWindowText, false}};
  for (const auto& r : rows) {
    auto* item = new QTreeWidgetItem(root, QStringList{QString::fromUtf8(r.text)});
    tree->SetItemColor(item, r.color);
    tree->SetItemBold(item, r.bold);
  }
  tree->expandAll();
  layout->addWidget(tree);
  auto* button = new CMButton(QString::fromUtf8("\xE5\x9B\xBA\xE4\xBB\xB6\xE6\x9B\xB4\xE6\x96\xB0 Update"));
  button->setMinimumHeight(36);
  button->SetMark(true);
  layout->addWidget(button);
  controls.resize(360, 260);
  controls.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&controls, 20000));
  QTest::qWait(200);
  ASSERT_TRUE(skelvar::testing::SaveWindowShot(&controls, QString::fromStdString(folder + "/consolecontrols.png")));
  EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("WenQuanYi Micro Hei")))
      << "the CJK font is missing: Chinese texts draw as boxes";
}

}  // namespace
