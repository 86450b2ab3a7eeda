// The about page, the shortcut page, the countdown window, the power-plan
// suggestion, the logo strip and the instructor page, offscreen on the
// fakes.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QSignalSpy>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "consolecontrols/buttons.h"
#include "platform/bytes.h"
#include "skelvar/about_pages.h"
#include "skelvar/peer_link_api.h"
#include "skelvar/settings.h"
#include "skelvar/testing/fake_host_client.h"
#include "skelvar/testing/fakes.h"
#include "skelvar/ui.h"
#include "testsupport/cleanup.h"
#include "testsupport/env.h"
#include "testsupport/files.h"
#include <testsupport/temp_folder.h>

namespace skelvar {
namespace {

namespace fs = std::filesystem;
using testing::FakeAutostart;
using testing::FakeClock;
using testing::FakeConfirmer;
using testing::FakeHostClient;
using testing::FakePeerLink;
using testing::FakePower;
using testing::FakeUrlOpener;

class FakeUpdates final : public UpdateStatusSource {
 public:
  bool NewRelease() const override { return newRelease.load(); }
  std::string ConsoleWebVersion() const override { return "2.0.5.8"; }
  FirmwareVersions WebFirmware() const override { return {"1.07", "2.01", "3.10"}; }
  // Atomic because a test sets it while another thread may be reading it through the page.
  std::atomic<bool> newRelease{false};
};

// Each test gets a fresh folder, fresh settings and fresh fakes. The pages hold pointers to these
// members, so a page must not outlive the fixture; the tests keep theirs in local variables.
class AboutPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = ftdtest::MakeTempFolder("ftd_skelvar_pages");
    // The settings file and the user logo are written below this folder, so it has to exist before
    // a page saves.
    fs::create_directories(root_ + "/Save");
    // The download test expects this host and port in the links that the page opens.
    env_.Set("FTD_UPDATE_SERVER", "127.0.0.1:8080");
  }
  void TearDown() override {
    env_.Restore();
    fs::remove_all(root_);
  }
  // An about page on the fakes, laid out at the main window's page size.
  std::unique_ptr<CAboutUpdata> About() {
    auto page = std::make_unique<CAboutUpdata>(nullptr);
    CAboutUpdata::Deps d;
    d.settings = &settings_;
    d.paths = ConsolePaths::At(root_);
    d.confirmer = &confirmer_;
    d.autostart = &autostart_;
    d.power = &power_;
    d.urlOpener = &urls_;
    d.peerLink = [this]() -> PeerLinkOps* { return &link_; };
    // The restart is left open on purpose: the callback is kept, so a test can look at the busy
    // state and then end the restart itself.
    d.restartHost = [this](std::function<void()> done) {
      ++restarts_;
      finishRestart_ = std::move(done);
    };
    auto updates = std::make_unique<FakeUpdates>();
    // The page takes ownership below; this plain pointer is for switching newRelease later and is
    // valid only while the page lives.
    updates_ = updates.get();
    d.updateChecker = std::move(updates);
    page->resize(763, 607);
    page->Init(std::move(d));
    return page;
  }
  // Gives null when the control with this id is not a T, so the type named in a test must fit the
  // id.
  template <typename T>
  T* Get(CAboutUpdata& page, int id) {
    return qobject_cast<T*>(page.Control(id));
  }

  ftdtest::ScopedEnv env_;
  std::string root_;
  SettingsRecord settings_;
  FakeConfirmer confirmer_;
  FakeAutostart autostart_;
  FakePower power_;
  FakeUrlOpener urls_;
  FakePeerLink link_;
  FakeUpdates* updates_ = nullptr;
  int restarts_ = 0;
  std::function<void()> finishRestart_;
};

// Both startup links exist at first, but only one may remain: Skelvar_V2 wins, its radio is
// checked and Dravnik_V2 is removed.
TEST_F(AboutPagesTest, AboutPageStartsFromTheLinksAndTheRecord) {
  autostart_.SetLink("Skelvar_V2", "/x/Auto_Skelvar");
  autostart_.SetLink("Dravnik_V2", "/x/Dravnik");
  settings_.setHostVariant(2);
  auto page = About();
  EXPECT_EQ(Get<QLabel>(*page, 1066)->text(), QStringLiteral("Version:V.2.0.5.7"));
  EXPECT_TRUE(Get<QCheckBox>(*page, 1369)->isChecked());
  EXPECT_TRUE(Get<QRadioButton>(*page, 1047)->isChecked());
  EXPECT_FALSE(Get<QRadioButton>(*page, 1048)->isChecked());
  EXPECT_TRUE(Get<QRadioButton>(*page, 1048)->isEnabled());
  EXPECT_EQ(autostart_.Links().count("Dravnik_V2"), 0u);
  // Variant byte 2: neither radio.
  EXPECT_FALSE(Get<QRadioButton>(*page, 1049)->isChecked());
  EXPECT_FALSE(Get<QRadioButton>(*page, 1050)->isChecked());
  // The layout by the page's size (763 x 607: A = 15, M = 364).
  EXPECT_EQ(page->Control(1374)->geometry(), QRect(535, 514, 50, 50));
  EXPECT_EQ(page->Control(1375)->geometry(), QRect(635, 514, 50, 50));
  EXPECT_EQ(page->Control(1116)->geometry(), QRect(15, 384, 732, 212));
  EXPECT_EQ(page->Control(1390)->geometry(), QRect(485, 70, 100, 20));
  EXPECT_EQ(Get<QPushButton>(*page, 1390)->text(), QString::fromUtf8("\xE4\xB8\x8B\xE8\xBD\xBD"));
  // No newer release yet: the line is empty and the downloads are off.
  EXPECT_TRUE(Get<QLabel>(*page, 1388)->text().isEmpty());
  EXPECT_FALSE(page->Control(1389)->isEnabled());
}

// The box only enables the two radios; a link comes into being when a radio is chosen, is
// exchanged when the other one is, and goes when the box is cleared.
TEST_F(AboutPagesTest, StartupLinkControls) {
  auto page = About();
  auto* box = Get<QCheckBox>(*page, 1369);
  EXPECT_FALSE(box->isChecked());
  EXPECT_FALSE(page->Control(1047)->isEnabled());
  page->show();
  // A check box reacts only on its indicator and text, while a click without a position goes to
  // the centre of the widget. The click is therefore aimed 8 pixels from the left edge, half way
  // down, and so are those on the radios.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
  EXPECT_TRUE(box->isChecked());
  EXPECT_TRUE(page->Control(1048)->isEnabled());
  EXPECT_TRUE(autostart_.Links().empty());  // no radio chosen yet
  auto* launcher = Get<QRadioButton>(*page, 1048);
  QTest::mouseClick(launcher, Qt::LeftButton, {}, QPoint(8, launcher->height() / 2));
  ASSERT_EQ(autostart_.Links().size(), 1u);
  EXPECT_EQ(autostart_.Links().at("Dravnik_V2"), root_ + "/Dravnik");
  auto* app = Get<QRadioButton>(*page, 1047);
  QTest::mouseClick(app, Qt::LeftButton, {}, QPoint(8, app->height() / 2));
  // A size of one shows that the launcher's link was removed, not just that the new one was added.
  ASSERT_EQ(autostart_.Links().size(), 1u);
  EXPECT_EQ(autostart_.Links().at("Skelvar_V2"), root_ + "/Auto_Skelvar");
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
  EXPECT_TRUE(autostart_.Links().empty());
  EXPECT_FALSE(page->Control(1047)->isEnabled());
}

TEST_F(AboutPagesTest, HostVariantIsStoredAndTheHostRestartedAsAJob) {
  // The role decides whether a changed variant restarts the host, so it is set before the page is
  // used.
  link_.fields.role = kHostComputer;
  settings_.setHostVariant(0);
  auto page = About();
  // Control 1050 stands for variant 0 and 1049 for variant 1.
  EXPECT_TRUE(Get<QRadioButton>(*page, 1050)->isChecked());
  page->show();
  auto* can = Get<QRadioButton>(*page, 1049);
  QTest::mouseClick(can, Qt::LeftButton, {}, QPoint(8, can->height() / 2));
  EXPECT_EQ(settings_.hostVariant(), 1);
  SettingsRecord stored;
  // Reading the file back shows that the choice reached the disk and not only the record in
  // memory.
  ASSERT_EQ(LoadSettings(stored, root_ + "/Save/Data"), FileRead::Read);
  EXPECT_EQ(stored.hostVariant(), 1);
  EXPECT_EQ(restarts_, 1);
  // The restart is still running, as finishRestart_ has not been called, and the radios stay off
  // until it is. This keeps a second restart from being started by a click meanwhile.
  EXPECT_TRUE(page->HostRestartBusy());
  EXPECT_FALSE(can->isEnabled());
  finishRestart_();
  EXPECT_FALSE(page->HostRestartBusy());
  EXPECT_TRUE(can->isEnabled());
  // The one already selected saves and restarts again.
  page->SelectHostVariant(1);
  EXPECT_EQ(restarts_, 2);
  finishRestart_();
  // A G1000 computer only stores the byte.
  link_.fields.role = kG1000Computer;
  page->SelectHostVariant(0);
  // The count stays at 2 from the steps before, while the file below still gets the new variant 0.
  EXPECT_EQ(restarts_, 2);
  ASSERT_EQ(LoadSettings(stored, root_ + "/Save/Data"), FileRead::Read);
  EXPECT_EQ(stored.hostVariant(), 0);
}

TEST_F(AboutPagesTest, NewReleaseLineFromTheStatusThreadAndDownloads) {
  auto page = About();
  updates_->newRelease = true;
  // The status comes from a thread other than the GUI thread. The label may be changed only on the
  // GUI thread, so the join alone is not enough and the test runs the event loop until the text
  // appears.
  std::thread status([&] { page->ShowUpdateStatus(); });
  status.join();
  auto* line = Get<QLabel>(*page, 1388);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !line->text().isEmpty(); }, 5000));
  EXPECT_EQ(line->text(), QStringLiteral("New release:SKELVAR VERSION 2.0.5.8"));
  EXPECT_EQ(line->palette().color(QPalette::WindowText), QColor(0, 255, 0));
  EXPECT_TRUE(page->Control(1389)->isEnabled());
  EXPECT_TRUE(page->NewRelease());
  EXPECT_EQ(page->WebFirmware().pfdMfd, "3.10");
  page->SetDownloadMarks(true);
  EXPECT_TRUE(Get<CMButton>(*page, 1390)->Mark());
  page->show();
  QTest::mouseClick(Get<QPushButton>(*page, 1389), Qt::LeftButton);
  QTest::mouseClick(Get<QPushButton>(*page, 1390), Qt::LeftButton);
  // Each button has its own page: 1389 opens the one under /Single, 1390 the one under /cn/Single,
  // whose file name starts with a small letter.
  EXPECT_EQ(urls_.Calls(), (std::vector<std::string>{"Open http://127.0.0.1:8080/Single/Downloads.html",
                                                     "Open http://127.0.0.1:8080/cn/Single/downloads.html"}));
  updates_->newRelease = false;
  // Called on the GUI thread this time, so the result is checked at once without waiting.
  page->ShowUpdateStatus();
  EXPECT_TRUE(line->text().isEmpty());
  EXPECT_EQ(line->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  EXPECT_FALSE(page->Control(1390)->isEnabled());
}

TEST_F(AboutPagesTest, ShutdownAndRestartButtons) {
  auto page = About();
  page->show();
  // With No as the answer, neither the peers nor the power layer may be called.
  confirmer_.QueueAnswer(MessageAnswer::No);
  QTest::mouseClick(Get<QPushButton>(*page, 1374), Qt::LeftButton);
  EXPECT_TRUE(link_.Calls().empty());
  EXPECT_TRUE(power_.Calls().empty());
  // A restart that fails leaves something to check: the peers have been told all the same, and the
  // user gets the failure message.
  power_.result = false;
  confirmer_.QueueAnswer(MessageAnswer::Yes);
  QTest::mouseClick(Get<QPushButton>(*page, 1375), Qt::LeftButton);
  EXPECT_EQ(link_.Calls(), std::vector<std::string>{"SendToPeers 2 type 12"});
  EXPECT_EQ(power_.Calls(), std::vector<std::string>{"Restart"});
  EXPECT_EQ(confirmer_.Texts().back(), " Restart.Failed");
}

TEST_F(AboutPagesTest, ShortcutPageLearnsKeysAndSaves) {
  // The settings count the keys from 0 and the page counts its slots from 1: powerOffKey(0)
  // appears in Slot(1), and the key learned in Slot(3) is stored as powerOffKey(2).
  settings_.setPowerOffKey(0, 41);
  settings_.setPowerOffKey(1, 29);
  settings_.setPowerOffDelay(5);
  link_.fields.role = kHostComputer;
  link_.fields.hostName = "hangar-host";
  auto page = About();
  page->show();
  CShortcutKey* keys = page->ShortcutPage();
  ASSERT_NE(keys, nullptr);
  EXPECT_FALSE(keys->isVisible());
  EXPECT_EQ(keys->windowTitle(), QStringLiteral("Shortcut key Setting"));
  EXPECT_EQ(keys->Slot(1)->text(), QStringLiteral("NAV ID"));
  EXPECT_EQ(keys->Slot(2)->text(), QStringLiteral("COM Squelch"));
  EXPECT_EQ(keys->DelayEdit()->text(), QStringLiteral("5"));
  // A key while hidden changes nothing.
  keys->ClickSlot(3);
  std::thread([&] { keys->LearnKey(12, 1); }).join();
  // No change is expected, so there is nothing to wait for; 20 ms of event loop give a wrongly
  // queued update the time to show.
  QTest::qWait(20);
  EXPECT_TRUE(keys->Slot(3)->text().isEmpty());
  page->OnShortcutKeySetting();
  ASSERT_TRUE(keys->isVisible());
  // The click made while the page was hidden did select the slot; only the key was ignored.
  EXPECT_EQ(keys->Keys().SelectedSlot(), 3);
  QTest::mouseClick(keys->Slot(3), Qt::LeftButton);  // the second click: empty, none selected
  EXPECT_EQ(keys->Keys().SelectedSlot(), 0);
  QTest::mouseClick(keys->Slot(3), Qt::LeftButton);
  EXPECT_EQ(keys->Slot(3)->palette().color(QPalette::Window), QColor(200, 50, 50));
  // With the page shown and slot 3 selected, the same key 12 is now taken. It arrives from another
  // thread again, so the text is waited for, and the colour going back to grey shows that the slot
  // is no longer selected.
  std::thread([&] { keys->LearnKey(12, 1); }).join();
  ASSERT_TRUE(QTest::qWaitFor([&] { return keys->Slot(3)->text() == QStringLiteral("VS"); }, 5000));
  EXPECT_EQ(keys->Slot(3)->palette().color(QPalette::Window), QColor(175, 175, 175));
  keys->DelayEdit()->setText(QString());
  // The field refuses the letter, so typing 1, x and 7 leaves 17.
  QTest::keyClicks(keys->DelayEdit(), QStringLiteral("1x7"));
  EXPECT_EQ(keys->DelayEdit()->text(), QStringLiteral("17"));
  // A delay of 1 is below the smallest one accepted: saving raises it to 2, in the record, in the
  // file and in the field.
  keys->DelayEdit()->setText(QStringLiteral("1"));
  // The button is looked up by its object name, which is "1", not by its text.
  QTest::mouseClick(keys->findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
  EXPECT_FALSE(keys->isVisible());
  EXPECT_EQ(settings_.powerOffKey(2), 12u);
  EXPECT_EQ(settings_.powerOffDelay(), 2u);
  SettingsRecord stored;
  ASSERT_EQ(LoadSettings(stored, root_ + "/Save/Data"), FileRead::Read);
  EXPECT_EQ(stored.powerOffKey(2), 12u);
  EXPECT_EQ(stored.powerOffDelay(), 2u);
  // The name was set only in the link's fields, so finding it in the file shows that saving the
  // keys also collects the link's values.
  EXPECT_EQ(stored.hostName(), "hangar-host");  // through SaveConfiguration
  EXPECT_EQ(keys->DelayEdit()->text(), QStringLiteral("2"));
  // An unsaved choice goes when the page is hidden by the about page.
  page->OnShortcutKeySetting();
  QTest::mouseClick(keys->Slot(1), Qt::LeftButton);
  // Selecting a slot empties its text at once, although the stored key is still 41; hiding the
  // page brings "NAV ID" back.
  EXPECT_TRUE(keys->Slot(1)->text().isEmpty());
  page->OnShortcutKeySetting();
  EXPECT_FALSE(keys->isVisible());
  EXPECT_EQ(keys->Slot(1)->text(), QStringLiteral("NAV ID"));
}

TEST_F(AboutPagesTest, CountdownWindowFollowsTheStatusThread) {
  settings_.setPowerOffKey(0, 41);
  settings_.setPowerOffKey(1, 29);
  settings_.setPowerOffDelay(5);
  FakeClock clock;
  CDesktopHint hint(settings_, clock, power_, confirmer_);
  EXPECT_EQ(hint.size(), QSize(800, 240));
  EXPECT_TRUE(hint.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(hint.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(hint.isVisible());
  // The power-off is made to fail so that the message about it can be checked.
  power_.result = false;
  // One pass of the status thread: the fake clock moves on, the check runs on another thread, and
  // after the join the events it posted are handled on this one. No real time passes, so the
  // countdown is exact.
  auto pass = [&](int ms) {
    std::thread([&] {
      clock.Advance(static_cast<uint32_t>(ms));
      hint.Check().CheckAutoPowerOff();
    }).join();
    QCoreApplication::processEvents();
  };
  // Both configured keys have to be held for the countdown to begin.
  hint.Check().SetKeyHeld(0, 1);
  hint.Check().SetKeyHeld(1, 1);
  pass(100);
  EXPECT_TRUE(hint.isVisible());
  EXPECT_EQ(hint.ShownNumber(), 5);
  for (int i = 0; i < 30; ++i) pass(100);
  // The 30 passes add 3000 ms, yet the number is 3 and not 2, because the hold adds one second to
  // the delay of five.
  EXPECT_EQ(hint.ShownNumber(), 3);
  // Red text on white, and only the text is part of the window.
  const QImage image = hint.Render();
  EXPECT_EQ(image.pixelColor(0, 239), QColor(Qt::white));
  int red = 0;
  for (int y = 0; y < image.height(); ++y) {
    // Only pure red is counted, so the blended pixels at the edges of the digits do not matter.
    for (int x = 0; x < image.width(); ++x) red += image.pixelColor(x, y) == QColor(255, 0, 0) ? 1 : 0;
  }
  EXPECT_GT(red, 1000);
  EXPECT_FALSE(hint.mask().isEmpty());
  EXPECT_FALSE(hint.mask().contains(QPoint(799, 239)));
  int redX = -1, redY = -1;
  // Looks for the first pure red pixel, row by row. The break leaves only the inner loop; redX, no
  // longer negative, ends the outer one.
  for (int y = 0; y < image.height() && redX < 0; ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixelColor(x, y) == QColor(255, 0, 0)) {
        redX = x;
        redY = y;
        break;
      }
    }
  }
  EXPECT_TRUE(hint.mask().contains(QPoint(redX, redY)));
  for (int i = 0; i < 30; ++i) pass(100);
  // By now 6100 ms have passed, enough for the five seconds and the added one. The keys are still
  // held, and the request must have been made exactly once.
  EXPECT_EQ(power_.Count("PowerOff"), 1u);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !confirmer_.Messages().empty(); }, 5000));
  EXPECT_EQ(confirmer_.Messages()[0].text, " Shut down.Failed");
  EXPECT_EQ(confirmer_.Messages()[0].caption, "error");
  // Releasing one of the two keys is enough to hide the window.
  hint.Check().SetKeyHeld(1, 0);
  pass(100);
  EXPECT_FALSE(hint.isVisible());
}

// Builds a 24-bit BMP whose colours depend on column and row, so a shifted, flipped or
// colour-swapped drawing shows up in the pixels. The arguments change only the header; the buffer
// keeps its full size, which lets a test state a height that does not fit the layout.
std::vector<uint8_t> LogoFile(int32_t width, int32_t height) {
  std::vector<uint8_t> file(kLogoPixelOffset + kLogoPixelBytes, 0);
  file[0] = 'B';
  file[1] = 'M';
  plat::StoreLE<int32_t>(file.data() + 18, width);
  plat::StoreLE<int32_t>(file.data() + 22, height);
  plat::StoreLE<uint16_t>(file.data() + 28, 24);
  for (int row = 0; row < kLogoHeight; ++row) {
    for (int x = 0; x < kLogoWidth; ++x) {
      // BMP rows are padded to a multiple of four bytes; 380 pixels take 1140 bytes, so no padding
      // is needed and the rows follow each other directly.
      uint8_t* px = file.data() + kLogoPixelOffset + (static_cast<size_t>(row) * kLogoWidth + x) * 3;
      // Columns from 256 on wrap around: x = 379 is stored as 123, which the test matches with x %
      // 256. The green value stays in range, at most 35 * 7 = 245 for 36 rows.
      px[0] = static_cast<uint8_t>(x);        // blue
      px[1] = static_cast<uint8_t>(row * 7);  // green
      px[2] = static_cast<uint8_t>(200 - row);  // red
    }
  }
  return file;
}

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
}

TEST_F(AboutPagesTest, LogoStripDrawsTheUserLogoBottomUp) {
  const std::string path = root_ + "/Save/UserLogo.bmp";
  Write(path, LogoFile(380, 36));
  CSPixel strip(nullptr);
  strip.resize(400, 130);
  ASSERT_TRUE(strip.LoadUserLogo(path, confirmer_));
  const QImage shot = strip.grab().toImage();
  for (int row : {0, 1, 17, 35}) {
    for (int x : {0, 5, 200, 379}) {
      // Row 0 of the file is the bottom line of the picture, drawn at y = 126, and row 35 the top
      // one at y = 91. The file stores blue, green, red, whereas QColor takes red first.
      EXPECT_EQ(shot.pixelColor(x, 126 - row), QColor(200 - row, row * 7, x % 256)) << row << " " << x;
    }
  }
  EXPECT_TRUE(confirmer_.Messages().empty());

  // Stored top-down: the format message, no logo.
  Write(path, LogoFile(380, -36));
  // A negative height is how a BMP says that its first row is the top one.
  EXPECT_FALSE(strip.LoadUserLogo(path, confirmer_));
  ASSERT_EQ(confirmer_.Messages().size(), 1u);
  EXPECT_EQ(confirmer_.Messages()[0].text, kLogoFormatMessage);
  EXPECT_EQ(confirmer_.Messages()[0].caption, "Waring");
  // A short file: nothing at all.
  auto shortFile = LogoFile(380, 36);
  shortFile.resize(shortFile.size() - 1);
  Write(path, shortFile);
  EXPECT_FALSE(strip.LoadUserLogo(path, confirmer_));
  // The count is still the one message from the top-down file, so the short file was refused
  // silently.
  EXPECT_EQ(confirmer_.Messages().size(), 1u);
  const QImage empty = strip.grab().toImage();
  // The colour is that of the bottom left pixel of the first logo: a failed load must also drop
  // the logo loaded before.
  EXPECT_NE(empty.pixelColor(0, 126), QColor(200, 0, 0));
}

TEST_F(AboutPagesTest, PowerPlanSuggestionRunsTheDisplayCommandOnlyOnApply) {
  const std::string record = root_ + "/display.txt";
  const std::string recorder = root_ + "/display-recorder";
  // The script stands in for the display command and appends its arguments to a file, so both the
  // arguments and the number of runs can be checked.
  std::ofstream(recorder) << "#!/bin/sh\necho \"$@\" >> '" << record << "'\n";
  chmod(recorder.c_str(), 0700);
  // The command is read from the environment, and "never-off" is passed as an argument to the
  // script.
  ftdtest::ScopedEnv displayOn("FTD_DISPLAY_ON_COMMAND", recorder + " never-off");
  auto recorded = [&] { return ftdtest::ReadFile(record); };
  {
    COptimization dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Windows enviroment setting suggestion:"));
    EXPECT_TRUE(dialog.HighPerformance()->isChecked());
    dialog.reject();  // CANCEL with the box checked
  }
  // An empty text here means that the script has not run, as it is the script that creates the
  // file.
  EXPECT_EQ(recorded(), "");
  {
    COptimization dialog;
    dialog.HighPerformance()->setChecked(false);
    dialog.accept();
  }
  EXPECT_EQ(recorded(), "");
  {
    COptimization dialog;
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  // The box is checked by default, so accepting without a change runs the command. The text is
  // there right after accept(), and a single line shows that it ran once.
  EXPECT_EQ(recorded(), "never-off\n");
  displayOn.Restore();
  // The about page's button: after APPLY the shortcut page is hidden.
  auto page = About();
  page->OnShortcutKeySetting();
  ASSERT_TRUE(page->ShortcutPage()->isVisible());
  // Replaces the way the page runs the dialog, so no modal loop blocks the test. With the box
  // cleared, accepting hides the shortcut page without running a display command.
  page->runOptimization = [](COptimization& d) {
    d.HighPerformance()->setChecked(false);
    d.accept();
    return d.result();
  };
  page->OnWindowsEnvironment();
  EXPECT_FALSE(page->ShortcutPage()->isVisible());
}

TEST_F(AboutPagesTest, InstructorPageSendsOnlyWhileConnected) {
  FakeHostClient client;
  IOS_System page(&client);
  EXPECT_EQ(page.windowTitle(), QStringLiteral("IOS"));
  EXPECT_EQ(page.PauseButton()->text(), QStringLiteral("PAUSE"));
  page.OnPausePlay();
  page.OnReset();
  // Nothing has been opened yet, so both presses must be dropped and not sent later.
  EXPECT_TRUE(client.Calls().empty());
  client.Open("127.0.0.1", 16236);
  // The third value is the pause state, and a click asks for the opposite: 0 leads to
  // SetP3DPauseStatus 1, and the 1 set further down leads to SetP3DPauseStatus 0.
  client.SetState({1, 1, 0, 0});
  QTest::mouseClick(page.PauseButton(), Qt::LeftButton);
  client.SetState({1, 1, 1, 0});
  QTest::mouseClick(page.PauseButton(), Qt::LeftButton);
  QTest::mouseClick(page.ResetButton(), Qt::LeftButton);
  EXPECT_EQ(client.Calls(), (std::vector<std::string>{"Open 127.0.0.1 16236", "SetP3DPauseStatus 1",
                                                      "SetP3DPauseStatus 0", "SetP3DReload"}));
  // The button follows the snapshot's pause state.
  page.ShowRunning(false);
  EXPECT_EQ(page.PauseButton()->text(), QStringLiteral("PLAY"));
  page.ShowRunning(true);
  EXPECT_EQ(page.PauseButton()->text(), QStringLiteral("PAUSE"));
}

// The main window runs the pages from its status pass: held bezel keys power
// the computer off through the window's power layer, a newer release marks
// the about button and the download buttons.
TEST_F(AboutPagesTest, MainWindowRunsThePagesFromTheStatusPass) {
  SettingsRecord stored;
  stored.setNetworkRole(kHostComputer);
  stored.setHostVariant(1);
  stored.setFirstRunDone(1);
  stored.setPowerOffKey(0, 41);
  stored.setPowerOffKey(1, 29);
  stored.setPowerOffDelay(2);
  // The window gets an empty record below, so the role, the keys and the delay can reach it only
  // through this file.
  ASSERT_TRUE(SaveSettings(stored, root_ + "/Save/Data"));
  fs::create_directories(root_ + "/Strandel");
  fs::create_directories(root_ + "/Fennick");
  ftdtest::ScopedIpcNamespace ipc("skabout");  // removed with its objects at the end
  FakeHostClient client;
  client.SetState({1, 0, 0, 0});
  std::vector<uint8_t> pfd(72, 0);
  pfd[45] = 1;
  client.SetBlock(1035, pfd);
  FakeClock clock;
  testing::FakeProcesses processes;
  SettingsRecord settings;
  // The services hold plain pointers to the local objects here, which therefore have to outlive
  // the window; the inner block further down sees to that.
  ConsoleServices s;
  s.client = &client;
  s.processes = &processes;
  s.clock = &clock;
  s.confirmer = &confirmer_;
  s.settings = &settings;
  s.interfaceVersion = [] { return 0x01030400u; };
  s.peerLink = std::make_unique<FakePeerLink>();
  s.power = &power_;
  s.autostart = &autostart_;
  s.urlOpener = &urls_;
  s.updateChecker = [] {
    auto u = std::make_unique<FakeUpdates>();
    // Set before the window asks for the first time, so the marks appear without a further step by
    // the test.
    u->newRelease = true;
    return std::unique_ptr<UpdateStatusSource>(std::move(u));
  };
  // Short status passes keep the waits below short.
  s.cycleMs = 10;
  testing::FakeHardwarePages hardware;
  testing::FakeBreakerPage c172, da42;
  s.hardware = &hardware;
  s.c172Breaker = &c172;
  s.da42Breaker = &da42;
  {
    SkelvarWindow window(ConsolePaths::At(root_), std::move(s));
    ASSERT_TRUE(window.Start());
    QSignalSpy finished(&window, &SkelvarWindow::startFinished);
    ASSERT_TRUE(finished.wait(20000));
    auto* download = qobject_cast<CMButton*>(window.AboutPage()->Control(1389));
    // The marks are set by a status pass some time after the start, so they are waited for; the
    // labels checked next belong to the same news.
    ASSERT_TRUE(QTest::qWaitFor([&] { return download->Mark(); }, 10000));
    EXPECT_TRUE(qobject_cast<CMButton*>(window.Control(kIdAbout))->Mark());
    EXPECT_EQ(qobject_cast<QLabel*>(window.AboutPage()->Control(1388))->text(),
              QStringLiteral("New release:SKELVAR VERSION 2.0.5.8"));
    EXPECT_FALSE(window.PowerOffHint()->isVisible());
    // NAV ID and COM Squelch held on the PFD.
    pfd[54] = 1;
    pfd[62] = 1;
    client.SetBlock(1035, pfd);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.PowerOffHint()->isVisible(); }, 10000));
    // The count starts at the delay (the clock stands still here, so a pass
    // may show the third second the hold adds).
    EXPECT_GE(window.PowerOffHint()->ShownNumber(), 2);
    EXPECT_EQ(power_.Count("PowerOff"), 0u);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          // The clock moves on by 50 ms with each poll, so the countdown advances only while the
          // test is waiting and does not depend on the speed of the machine.
          clock.Advance(50);
          return power_.Count("PowerOff") == 1;
        },
        20000));
    // One request for the hold; releasing hides the window.
    QTest::qWait(100);
    // The keys are still held during the 100 ms before this, which leave room for several passes
    // of 10 ms; none of them may ask for the power-off again.
    EXPECT_EQ(power_.Count("PowerOff"), 1u);
    pfd[62] = 0;
    client.SetBlock(1035, pfd);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.PowerOffHint()->isVisible(); }, 10000));
    // The spy is connected before the close, so the signal cannot be missed. Waiting for it lets
    // the window finish its work before it is destroyed at the end of the block.
    QSignalSpy ended(&window, &SkelvarWindow::ended);
    window.close();
    ASSERT_TRUE(ended.wait(10000));
  }
}

}  // namespace
}  // namespace skelvar
