// The instructor station under a virtual X display, saved as PNG files in
// the build folder (screenshots/) for a person to look at: the main window
// with one connected (green) and one unreachable (red) host, and the host
// list and join dialogs.
#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <filesystem>

#include <gtest/gtest.h>

#include "consolecontrols/buttons.h"
#include "ios/controls.h"
#include "skelvar/testing/fakes.h"
#include "skelvar/testing/xvfb.h"
#include "station_fixture.h"

namespace {

TEST(Screenshots, StationWindowsUnderXvfb) {
  if (!skelvar::testing::XvfbDisplay::Available()) GTEST_SKIP() << "Xvfb is not installed";
  skelvar::testing::XvfbApplication app("ios_screenshot_test");
  ASSERT_TRUE(app.Start());
  const std::string shots = app.Folder();

  iostest::StubHosts stubs({"127.0.0.12"});
  ASSERT_TRUE(stubs.Ok());
  iostest::StationFolder folder("ios_shot");
  iostest::WriteBytes(folder.List(), "Sim1 127.0.0.12\r\nSim2 127.0.0.13\r\n");
  skelvar::testing::FakeConfirmer boxes;
  ios::CIOSDlg window(folder.List(), &boxes);
  ASSERT_EQ(window.OnInitDialog(), 0);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 20000));
  ASSERT_TRUE(iostest::WaitGui([&] {
    return iostest::HostColor(window, QStringLiteral("Sim1:127.0.0.12")) == iostest::kGreen &&
           window.Button(1020)->isEnabled();
  }));
  EXPECT_EQ(iostest::HostColor(window, QStringLiteral("Sim2:127.0.0.13")), iostest::kRed);
  QTest::qWait(300);
  ASSERT_TRUE(skelvar::testing::SaveWindowShot(&window, QString::fromStdString(shots + "/ios_main.png")));

  ios::CSimulatorConfiguration list(&window);
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list, 20000));
  list.List()->selectRow(0);
  QTest::qWait(200);
  ASSERT_TRUE(skelvar::testing::SaveWindowShot(&list, QString::fromStdString(shots + "/ios_host_list.png")));

  ios::CJoinHost join(&list);
  join.NameEdit()->setText(QStringLiteral("Sim3"));
  join.IpField()->SetText(QStringLiteral("127.0.0.14"));
  join.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&join, 20000));
  QTest::qWait(200);
  ASSERT_TRUE(skelvar::testing::SaveWindowShot(&join, QString::fromStdString(shots + "/ios_join_host.png")));
  join.close();
  list.close();
  window.close();
  EXPECT_TRUE(iostest::WaitGui([&] { return stubs[0].ClientCount() == 0; }, 5000));
}

}  // namespace
