// The console's windows under a virtual X display, saved as PNG files in the
// build folder (screenshots/) for a person to look at.
#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QTest>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <filesystem>

#include <gtest/gtest.h>

#include "consolecontrols/buttons.h"
#include "consolecontrols/color_tree.h"
#include "skelvar/testing/xvfb.h"
#include "skelvar/ui.h"

// The X platform plug-in's D-Bus library keeps one buffer for the life of the
// process; it is not ours to free.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

TEST(Screenshots, ConsoleWindowsUnderXvfb) {
  if (!skelvar::testing::XvfbDisplay::Available()) GTEST_SKIP() << "Xvfb is not installed";
  skelvar::testing::XvfbDisplay display;
  ASSERT_TRUE(display.Start());
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  int argc = 1;
  char name[] = "skelvar_screenshot_test";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  const std::string folder = FTD_TEST_BUILD_DIR "/screenshots";
  std::filesystem::create_directories(folder);

  skelvar::SkelvarWindow window(skelvar::ConsolePaths::At(FTD_TEST_DEPLOY_DIR));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 20000));
  QTest::qWait(200);
  const QString main = QString::fromStdString(folder + "/skelvar_main.png");
  ASSERT_TRUE(skelvar::testing::SaveWindowShot(&window, main));
  const QImage shot(main);
  EXPECT_EQ(shot.size(), window.size() + QSize(2, 29));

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
