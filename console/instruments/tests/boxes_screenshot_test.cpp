// The console's message boxes, dialogs and combo lists under a virtual X
// display, wired as the program wires them (the one message-box confirmer,
// the hardware test window as a window of its own beside the main window):
// each is raised in the situations a technician meets them, saved as PNG in
// the build folder (screenshots/) and checked on what the X server shows,
// so a box drawn black (its texts never painted) fails.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "consolecontrols/qt_confirmer.h"
#include "instruments/hardware_test_window.h"
#include "skelvar/about_pages.h"
#include "skelvar/networkinfo.h"
#include "skelvar/networkinfo_page.h"
#include "skelvar/settings.h"
#include "skelvar/testing/console_services.h"
#include "skelvar/testing/fake_host_client.h"
#include "skelvar/testing/fakes.h"
#include "skelvar/testing/xvfb.h"
#include "skelvar/ui.h"
#include "testsupport/env.h"

// The X platform plug-in's D-Bus library keeps one buffer for the life of the
// process; it is not ours to free.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

const std::string kFolder = FTD_TEST_BUILD_DIR "/screenshots";

// What the X server shows of `w` on the screen, as a person sees it: the
// screen's own picture at the widget's place, not the window's contents.
QImage Shown(QWidget* w) {
  const QPoint at = w->mapToGlobal(QPoint(0, 0));
  return w->screen()->grabWindow(0, at.x(), at.y(), w->width(), w->height()).toImage();
}

// A text is painted on `w` when the X server shows there a light
// background (the colour most of its pixels have) with dark glyph pixels on
// it; a window the toolkit never painted shows black, or nothing.
::testing::AssertionResult TextPainted(QWidget* w, const char* what) {
  if (w == nullptr) return ::testing::AssertionFailure() << what << ": no such widget";
  const QImage shot = Shown(w).convertToFormat(QImage::Format_RGB32);
  if (shot.isNull() || shot.width() == 0) return ::testing::AssertionFailure() << what << ": nothing on screen";
  std::map<QRgb, int> counts;
  int ink = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      const QRgb c = shot.pixel(x, y);
      ++counts[c];
      if (QColor(c).lightness() < 110) ++ink;
    }
  }
  const auto background = std::max_element(counts.begin(), counts.end(),
                                            [](const auto& a, const auto& b) { return a.second < b.second; });
  const int area = shot.width() * shot.height();
  const int lightness = QColor(background->first).lightness();
  if (lightness < 150 || background->second * 3 < area || ink < 10) {
    return ::testing::AssertionFailure() << what << ": background lightness " << lightness << " on "
                                         << background->second << " of " << area << " pixels, " << ink
                                         << " dark pixels";
  }
  return ::testing::AssertionSuccess();
}

// Raises a modal box or dialog with `raise` (which may block in its own
// event loop), and once it is on screen checks its text, saves it as `file`
// and closes it with `close`.
void WhileModal(const std::function<void()>& raise, const char* file, const std::function<QWidget*(QWidget*)>& text,
                const std::function<void(QWidget*)>& close) {
  bool seen = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || seen) return;
    seen = true;
    poll.stop();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(modal, 20000)) << file;
    QTest::qWait(300);
    EXPECT_TRUE(skelvar::testing::SaveWindowShot(modal, QString::fromStdString(kFolder + "/" + file))) << file;
    EXPECT_TRUE(TextPainted(text(modal), file));
    close(modal);
  });
  poll.start();
  raise();
  EXPECT_TRUE(QTest::qWaitFor([&] { return seen && QApplication::activeModalWidget() == nullptr; }, 30000)) << file;
}

// A message box: its text label, closed with its default answer.
void WhileBox(const std::function<void()>& raise, const char* file) {
  WhileModal(
      raise, file, [](QWidget* modal) -> QWidget* { return modal->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")); },
      [](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
          QAbstractButton* answer = box->button(QMessageBox::No) != nullptr ? box->button(QMessageBox::No)
                                                                             : box->button(QMessageBox::Ok);
          answer->click();
        } else {
          modal->close();
        }
      });
}

TEST(Screenshots, BoxesDialogsAndListsArePainted) {
  if (!skelvar::testing::XvfbDisplay::Available()) GTEST_SKIP() << "Xvfb is not installed";
  skelvar::testing::XvfbDisplay display;
  ASSERT_TRUE(display.Start());
  ftdtest::ScopedEnv env("QT_QPA_PLATFORM", "xcb");
  int argc = 1;
  char name[] = "boxes_screenshot_test";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  std::filesystem::create_directories(kFolder);

  // A single computer whose host never comes up.
  const std::string console = kFolder + "/boxes_console";
  std::filesystem::remove_all(console);
  for (const char* sub : {"/Save", "/Strandel", "/Fennick"}) std::filesystem::create_directories(console + sub);
  skelvar::SettingsRecord stored;
  stored.setHostVariant(1);
  stored.setFirstRunDone(1);
  ASSERT_TRUE(skelvar::SaveSettings(stored, console + "/Save/Data"));
  skelvar::testing::FakeHostClient client;
  client.SetState({0, 0, 0, 0});
  skelvar::testing::FakeProcesses processes;
  skelvar::testing::FakeClock clock;
  skelvar::testing::FakePower power;
  skelvar::SettingsRecord settings;
  QtConfirmer confirmer;
  instruments::HardwareTestWindow hardware(client, confirmer, processes, console);
  auto link = std::make_unique<skelvar::testing::FakePeerLink>();
  skelvar::testing::FakePeerLink* peer = link.get();
  skelvar::ConsoleServices services =
      skelvar::testing::WindowServices(client, processes, clock, confirmer, settings, std::move(link));
  services.power = &power;
  services.hardware = &hardware;
  skelvar::SkelvarWindow window(skelvar::ConsolePaths::At(console), std::move(services));
  hardware.SetStatusSource([&window]() -> std::shared_ptr<const instruments::HardwareStatus> {
    return window.Record() != nullptr ? instruments::StatusFromRecord(*window.Record()) : nullptr;
  });
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 20000));

  // The host's start fails before the test window was ever shown: the box
  // comes from the start-up's job.
  QSignalSpy started(&window, &skelvar::SkelvarWindow::startFinished);
  WhileBox([&] { ASSERT_TRUE(window.Start()); }, "box_host_start_failed.png");
  ASSERT_TRUE(started.count() == 1 || started.wait(30000));

  // With the test window shown: the configuration button's refusal and a
  // gauge test page's refused value.
  window.OnHardwareTest();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&hardware, 20000));
  WhileBox([&] { qobject_cast<QPushButton*>(window.Control(skelvar::kIdConfiguration))->click(); },
           "box_over_test_window.png");
  // The host comes up with the clock; the status passes refresh the test
  // window from it. A comma in its value is refused.
  std::vector<uint8_t> clockBlock(50, 0);
  clockBlock[47] = 1;
  client.SetBlock(1011, clockBlock);
  client.SetState({1, 0, 0, 0});
  ASSERT_TRUE(QTest::qWaitFor([&] { return hardware.ButtonById(1418)->isEnabled(); }, 10000));
  hardware.ButtonById(1418)->click();
  hardware.Gauges()->ButtonById(1368)->click();
  instruments::GaugeTestPage* clockPage = hardware.Gauges()->GaugePageOf(1011);
  ASSERT_NE(clockPage, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return clockPage->isVisible(); }, 10000));
  clockPage->Box(1862)->setText(QStringLiteral("12,5"));
  WhileBox([&] { clockPage->ButtonById(1863)->click(); }, "box_gauge_value_refused.png");

  // The test window hidden again: the shutdown question.
  hardware.BackButton()->click();
  hardware.BackButton()->click();
  window.OnHardwareTest();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !hardware.isVisible(); }, 10000));
  WhileBox([&] { window.AboutPage()->OnShutdownComputers(); }, "box_shutdown_question.png");
  EXPECT_EQ(power.Calls().size(), 0u) << "answered No";

  // The configuration page's Create dialog and the machine-mode list.
  peer->fields.ownAddress = "127.0.0.1";
  peer->fields.ownName = "hangar-host";
  window.OnSimulatorConfiguration();
  skelvar::NetworkinfoPage* page = window.NetworkPage();
  ASSERT_TRUE(QTest::qWaitFor([&] { return page->isVisible(); }, 10000));
  WhileModal([&] { qobject_cast<QPushButton*>(page->Control(skelvar::kIdCreateButton))->click(); },
             "dialog_create_simulator.png",
             [](QWidget* modal) -> QWidget* { return modal->findChild<QLabel*>(QStringLiteral("1018")); },
             [](QWidget* modal) { modal->findChild<QPushButton*>(QStringLiteral("2"))->click(); });
  auto* modes = qobject_cast<QComboBox*>(page->Control(skelvar::kIdMachineMode));
  ASSERT_NE(modes, nullptr);
  modes->showPopup();
  QWidget* popup = modes->view()->window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(popup, 20000));
  QTest::qWait(300);
  EXPECT_TRUE(skelvar::testing::SaveWindowShot(popup, QString::fromStdString(kFolder + "/list_machine_mode.png")));
  EXPECT_TRUE(TextPainted(modes->view()->viewport(), "list_machine_mode.png"));
  modes->hidePopup();

  QSignalSpy ended(&window, &skelvar::SkelvarWindow::ended);
  window.close();
  ASSERT_TRUE(ended.wait(10000));
}

}  // namespace
