// The hardware test window centred on the console's main window under a
// virtual X display, without and then with a window manager (openbox):
// frame on frame, the first time it shows, after the about and the
// configuration pages were open, and after the main window moved. The
// screen with both windows is saved as PNG (screenshots/).
#include <QApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "instruments/hardware_test_window.h"
#include "skelvar/settings.h"
#include "skelvar/testing/console_services.h"
#include "skelvar/testing/fake_host_client.h"
#include "skelvar/testing/fakes.h"
#include "skelvar/testing/host_computer.h"
#include "skelvar/testing/xvfb.h"
#include "skelvar/ui.h"
#include "testsupport/temp_folder.h"

namespace {

QPointF Centre(const QRect& r) { return {r.x() + r.width() / 2.0, r.y() + r.height() / 2.0}; }

// How far the test window's frame centre lies from the main window's.
double Off(const QWidget& main, const QWidget& test) {
  const QPointF d = Centre(test.frameGeometry()) - Centre(main.frameGeometry());
  return std::max(std::abs(d.x()), std::abs(d.y()));
}

std::string Place(const QWidget& main, const QWidget& test) {
  auto text = [](const char* name, const QWidget& w) {
    const QRect f = w.frameGeometry();
    const QPointF c = Centre(f);
    return std::string(name) + " frame " + std::to_string(f.x()) + "," + std::to_string(f.y()) + " " +
           std::to_string(f.width()) + "x" + std::to_string(f.height()) + " centre " + std::to_string(c.x()) + "," +
           std::to_string(c.y());
  };
  return text("main", main) + "; test " + text("", test);
}

// The console's main window with the hardware test window as the program
// wires it, on a host computer whose client is a fake.
struct Console {
  explicit Console(const std::string& folder)
      : hardware(client, confirmer, processes, folder),
        window(skelvar::ConsolePaths::At(folder), Services(folder)) {}

  skelvar::ConsoleServices Services(const std::string& folder) {
    std::filesystem::create_directories(folder + "/Save");
    EXPECT_TRUE(skelvar::testing::SaveHostComputerSettings(folder + "/Save/Data"));
    client.SetState({1, 0, 0, 0});
    skelvar::ConsoleServices services = skelvar::testing::WindowServices(
        client, processes, clock, confirmer, settings, skelvar::testing::HostComputerLink());
    services.hardware = &hardware;
    return services;
  }

  skelvar::testing::FakeHostClient client;
  skelvar::testing::FakeProcesses processes;
  skelvar::testing::FakeClock clock;
  skelvar::testing::FakeConfirmer confirmer;
  skelvar::SettingsRecord settings;
  instruments::HardwareTestWindow hardware;
  skelvar::SkelvarWindow window;
};

TEST(WindowManager, HardwareTestWindowIsCentredOnTheMainWindowFrameOnFrame) {
  if (!skelvar::testing::XvfbDisplay::Available()) GTEST_SKIP() << "Xvfb is not installed";
  if (!skelvar::testing::WindowManager::Available()) GTEST_SKIP() << "openbox is not installed (scripts/setup.sh)";
  skelvar::testing::XvfbApplication app("console_window_manager_test");
  ASSERT_TRUE(app.Start());
  skelvar::testing::WindowManager manager;

  for (const bool managed : {false, true}) {
    SCOPED_TRACE(managed ? "with a window manager" : "without a window manager");
    if (managed) {
      ASSERT_TRUE(manager.Start());
    }
    const std::string folder = ftdtest::MakeTempFolder("wm_console");
    ASSERT_FALSE(folder.empty());
    auto console = std::make_unique<Console>(folder);
    skelvar::SkelvarWindow& main = console->window;
    QWidget& test = console->hardware;
    ASSERT_TRUE(main.Start());
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main, 20000));
    if (managed) {
      ASSERT_TRUE(skelvar::testing::WaitFramed(&main));
    }

    // Shown and (with a manager) framed, then centred within 2 px.
    auto showCentred = [&](const char* when) {
      SCOPED_TRACE(when);
      main.OnHardwareTest();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&test, 20000));
      if (managed) {
        ASSERT_TRUE(skelvar::testing::WaitFramed(&test));
      }
      EXPECT_TRUE(QTest::qWaitFor([&] { return Off(main, test) <= 2.0; }, 10000)) << Place(main, test);
    };
    showCentred("the first time");
    if (managed) {
      QTest::qWait(300);  // painted
      const QImage screen = test.screen()->grabWindow(0).toImage();
      ASSERT_TRUE(screen.save(QString::fromStdString(app.Folder() + "/console_window_manager.png"), "PNG"));
    }
    main.OnHardwareTest();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !test.isVisible(); }, 10000));

    main.OnAboutSetting();
    ASSERT_TRUE(QTest::qWaitFor([&] { return main.AboutPage()->isVisible(); }, 10000));
    main.OnAboutSetting();
    main.OnSimulatorConfiguration();
    ASSERT_TRUE(QTest::qWaitFor([&] { return main.ConfigurationPage()->isVisible(); }, 10000));
    main.OnSimulatorConfiguration();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !main.ConfigurationPage()->isVisible(); }, 10000));
    showCentred("after the about and configuration pages");
    main.OnHardwareTest();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !test.isVisible(); }, 10000));

    // The main window moved: the test window follows it.
    const QPoint moved = main.frameGeometry().topLeft() + QPoint(60, 40);
    main.move(moved);
    ASSERT_TRUE(QTest::qWaitFor([&] { return main.frameGeometry().topLeft() == moved; }, 10000));
    showCentred("after the main window moved");

    QSignalSpy ended(&main, &skelvar::SkelvarWindow::ended);
    main.close();
    ASSERT_TRUE(ended.wait(10000));
    console.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
}

}  // namespace
