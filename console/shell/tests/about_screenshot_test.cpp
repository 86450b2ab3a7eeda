// The about page, its shortcut page, the power-plan suggestion, the
// instructor page and the countdown window under a virtual X display, saved
// as PNG files in the build folder (screenshots/) for a person to look at.
#include <QApplication>
#include <QFontDatabase>
#include <QTest>

#include <filesystem>

#include <gtest/gtest.h>

#include "skelvar/about_pages.h"
#include "skelvar/settings.h"
#include "skelvar/testing/fake_host_client.h"
#include "skelvar/testing/fakes.h"
#include "skelvar/testing/xvfb.h"
#include "testsupport/env.h"

namespace {

class NewerRelease final : public skelvar::UpdateStatusSource {
 public:
  bool NewRelease() const override { return true; }
  std::string ConsoleWebVersion() const override { return "2.0.6.0"; }
  skelvar::FirmwareVersions WebFirmware() const override { return {}; }
};

// Counts the pixels of a picture that are neither white nor the window's
// background: something was drawn there.
int DrawnPixels(const QImage& image, const QRect& area, const QColor& background) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c != background && c != QColor(Qt::white)) ++n;
    }
  }
  return n;
}

TEST(Screenshots, AboutPagesUnderXvfb) {
  if (!skelvar::testing::XvfbDisplay::Available()) GTEST_SKIP() << "Xvfb is not installed";
  // Only the addresses the page shows: nothing is looked up.
  ftdtest::ScopedEnv env("FTD_UPDATE_SERVER", "updates.invalid");
  skelvar::testing::XvfbApplication app("skelvar_about_screenshot_test");
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("WenQuanYi Micro Hei")))
      << "the CJK font is missing: Chinese texts draw as boxes";
  const std::string folder = app.Folder();
  std::filesystem::create_directories(folder + "/about/Save");
  auto shot = [&folder](QWidget* w, const char* file) {
    const QString path = QString::fromStdString(folder + "/" + file);
    EXPECT_TRUE(skelvar::testing::SaveWindowShot(w, path)) << file;
    return QImage(path);
  };

  skelvar::SettingsRecord settings;
  settings.setHostVariant(1);
  settings.setPowerOffKey(0, 41);
  settings.setPowerOffKey(1, 29);
  settings.setPowerOffDelay(5);
  skelvar::testing::FakeConfirmer confirmer;
  skelvar::testing::FakeAutostart autostart;
  autostart.SetLink("Skelvar_V2", "/opt/ftd/console/Auto_Skelvar");
  skelvar::testing::FakePower power;
  skelvar::testing::FakeUrlOpener urls;
  skelvar::testing::FakePeerLink link;

  // The about page as the main window places it (763 x 607 at 1025 x 769).
  skelvar::CAboutUpdata about(nullptr);
  about.setWindowTitle(QStringLiteral("About&Updata&Setting (135)"));
  about.resize(763, 607);
  skelvar::CAboutUpdata::Deps d;
  d.settings = &settings;
  d.paths = skelvar::ConsolePaths::At(folder + "/about");
  d.confirmer = &confirmer;
  d.autostart = &autostart;
  d.power = &power;
  d.urlOpener = &urls;
  d.peerLink = [&link]() -> skelvar::PeerLinkOps* { return &link; };
  d.updateChecker = std::make_unique<NewerRelease>();
  about.Init(std::move(d));
  about.SetDownloadMarks(true);
  about.QFrame::show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&about, 20000));
  QTest::qWait(200);
  const QImage aboutShot = shot(&about, "about_page.png");
  // The Chinese button's caption is drawn: ink inside the button's middle.
  const QRect cn = about.Control(1390)->geometry().translated(1, 28);
  const QColor face = aboutShot.pixelColor(cn.left() + 3, cn.bottom() - 3);
  EXPECT_GT(DrawnPixels(aboutShot, cn.adjusted(30, 4, -30, -4), face), 20);

  about.OnShortcutKeySetting();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(about.ShortcutPage(), 20000));
  about.ShortcutPage()->ClickSlot(3);
  QTest::qWait(200);
  shot(about.ShortcutPage(), "shortcut_key_page.png");
  about.OnShortcutKeySetting();

  skelvar::COptimization suggestion;
  suggestion.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&suggestion, 20000));
  QTest::qWait(200);
  shot(&suggestion, "power_plan_suggestion.png");
  suggestion.hide();

  skelvar::testing::FakeHostClient client;
  skelvar::IOS_System instructor(&client);
  instructor.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&instructor, 20000));
  QTest::qWait(200);
  shot(&instructor, "instructor_page.png");
  instructor.hide();

  // The countdown as it shows with three seconds left, over the empty
  // desktop: only its text is there.
  about.hide();
  skelvar::testing::FakeClock clock;
  skelvar::CDesktopHint hint(settings, clock, power, confirmer);
  hint.ShowHint(3);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&hint, 20000));
  QTest::qWait(200);
  const QImage hintShot = shot(&hint, "power_off_countdown.png");
  EXPECT_GT(DrawnPixels(hintShot, QRect(1, 28, 800, 240), QColor(0x3C, 0x4A, 0x5E)), 1000);
}

}  // namespace
