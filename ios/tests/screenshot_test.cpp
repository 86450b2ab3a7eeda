// The instructor station under a virtual X display, saved as PNG files in
// the build folder (screenshots/) for a person to look at: the main window
// with one connected (green) and one unreachable (red) host, the host
// list and join dialogs, and the main window with a host name of 255 bytes,
// its selector's list open and its tooltips (which stay within the screen).
#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <QTreeWidgetItem>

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

  // A host name of 255 bytes beside a short one: the window as with short
  // names, the long text cut in the tree, the selector and its open list.
  std::string name = "Instructor-Room-Simulator-";
  while (name.size() < 255) name += "C172-G1000-";
  name.resize(255);
  iostest::StationFolder longFolder("ios_shot_long");
  iostest::WriteBytes(longFolder.List(), name + " 127.0.0.12\r\nSim2 127.0.0.13\r\n");
  ios::CIOSDlg longWindow(longFolder.List(), &boxes);
  ASSERT_EQ(longWindow.OnInitDialog(), 0);
  longWindow.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&longWindow, 20000));
  const QString longText = QString::fromStdString(name) + QStringLiteral(":127.0.0.12");
  ASSERT_TRUE(iostest::WaitGui([&] {
    return iostest::HostColor(longWindow, longText) == iostest::kGreen && longWindow.Button(1020)->isEnabled();
  }));
  EXPECT_LE(longWindow.frameGeometry().width(), 1280);
  QTest::qWait(300);
  ASSERT_TRUE(
      skelvar::testing::SaveWindowShot(&longWindow, QString::fromStdString(shots + "/ios_main_long_name.png")));
  longWindow.Selector()->showPopup();
  QWidget* popup = longWindow.Selector()->view()->window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(popup, 20000));
  QTest::qWait(300);
  EXPECT_LE(popup->width(), std::max(longWindow.Selector()->width(), ios::HostSelector::kPopupWidth));
  const QImage screen = longWindow.screen()->grabWindow(0).toImage();
  const QRect both = longWindow.frameGeometry().united(popup->frameGeometry()).adjusted(-8, -8, 8, 8);
  ASSERT_TRUE(screen.copy(both).save(QString::fromStdString(shots + "/ios_selector_long_name.png"), "PNG"));
  longWindow.Selector()->hidePopup();

  // The tooltips of the long host, in the tree and on the selector: within
  // the screen, its whole text, the end and the address included.
  const QRect screenArea = longWindow.screen()->geometry();
  auto tipOf = [&](QWidget* widget, const QPoint& at, const QString& text, const char* file) {
    SCOPED_TRACE(file);
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
    // The tip label goes once hidden.
    QPointer<QLabel> tip;
    EXPECT_TRUE(iostest::WaitGui([&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->inherits("QTipLabel") && w->isVisible()) tip = qobject_cast<QLabel*>(w);
      }
      return tip != nullptr && QTest::qWaitForWindowExposed(tip, 100);
    }));
    if (tip == nullptr) return;
    // Taken at once: the tip hides when the pointer, which stays where Xvfb
    // put it, is seen outside the item.
    const QRect area = tip->frameGeometry();
    const QString html = tip->text();
    const QImage drawn = tip->grab().toImage();
    EXPECT_TRUE(screenArea.contains(area)) << area.x() << "," << area.y() << " " << area.width() << "x"
                                           << area.height();
    QTextDocument shown;
    shown.setHtml(html);
    QString whole = shown.toPlainText();
    whole.remove(QChar::LineSeparator).remove(QLatin1Char('\n'));
    EXPECT_EQ(whole, text);
    // The screen with the tip over it, as a person sees them.
    QImage all = longWindow.screen()->grabWindow(0).toImage();
    QPainter(&all).drawImage(area.topLeft() - screenArea.topLeft(), drawn);
    const QRect around = widget->window()->frameGeometry().united(area).adjusted(-8, -8, 8, 8);
    EXPECT_TRUE(all.copy(around & screenArea).save(QString::fromStdString(shots + "/" + file), "PNG"));
    QToolTip::hideText();
    EXPECT_TRUE(iostest::WaitGui([&] { return tip == nullptr || !tip->isVisible(); }));
  };
  QTreeWidgetItem* longItem = iostest::HostItem(longWindow, longText);
  ASSERT_NE(longItem, nullptr);
  tipOf(longWindow.Tree()->viewport(), longWindow.Tree()->visualItemRect(longItem).center(), longText,
        "ios_tree_tooltip_long_name.png");
  tipOf(longWindow.Selector(), longWindow.Selector()->rect().center(), longText,
        "ios_selector_tooltip_long_name.png");

  // The host list dialog with the long name cut, whole in its tooltip.
  ios::CSimulatorConfiguration longList(&longWindow);
  longList.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&longList, 20000));
  QTest::qWait(200);
  ASSERT_TRUE(
      skelvar::testing::SaveWindowShot(&longList, QString::fromStdString(shots + "/ios_host_list_long_name.png")));
  ASSERT_EQ(longList.List()->item(1, 0)->text(), QString::fromStdString(name));
  tipOf(longList.List()->viewport(), longList.List()->visualItemRect(longList.List()->item(1, 0)).center(),
        QString::fromStdString(name), "ios_host_list_tooltip_long_name.png");
  longList.close();
  longWindow.close();
  EXPECT_TRUE(iostest::WaitGui([&] { return stubs[0].ClientCount() == 0; }, 5000));
}

}  // namespace
