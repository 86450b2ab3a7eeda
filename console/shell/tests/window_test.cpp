// The main window offscreen, on the fakes: start-up, refusals, keys, tray
// and the close sequence.
#include <unistd.h>

#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QThread>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "consolecontrols/color_tree.h"
#include "skelvar/settings.h"
#include "skelvar/startup.h"
#include "skelvar/testing/fake_host_client.h"
#include "skelvar/testing/fakes.h"
#include "skelvar/ui.h"
#include "testsupport/cleanup.h"
#include "testsupport/env.h"
#include <testsupport/temp_folder.h>

namespace skelvar {
namespace {

namespace fs = std::filesystem;
using testing::FakeBreakerPage;
using testing::FakeClock;
using testing::FakeConfirmer;
using testing::FakeHardwarePages;
using testing::FakeHostClient;
using testing::FakePeerLink;
using testing::FakeProcesses;

// The window gets plain pointers to the fakes held here, so it must be gone before the fixture is.
// Each test keeps it in a local variable, which ends before TearDown runs.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = ftdtest::MakeTempFolder("ftd_skelvar_win");
    fs::create_directories(root_ + "/Save");
    fs::create_directories(root_ + "/Strandel");
    fs::create_directories(root_ + "/Fennick");
    ns_.emplace("skwin");
    // The ports the expectations name, whatever the environment says.
    env_.Set("FTD_PORT_BASE", "16235");
    // The second number stands for a running Prepar3D, which starts as 0 here.
    client_.SetState({1, 0, 0, 0});
  }
  void TearDown() override {
    fs::remove_all(root_);
    ns_.reset();
    env_.Restore();
  }
  // Call it before Start, which works by the stored role. A failed ASSERT leaves only this helper:
  // the failure is recorded, but the test goes on.
  void WriteSettings(uint8_t role) {
    SettingsRecord r;
    r.setNetworkRole(role);
    r.setHostVariant(1);
    r.setFirstRunDone(1);
    ASSERT_TRUE(SaveSettings(r, root_ + "/Save/Data"));
  }
  // The default version is one the console accepts. Options that tests want to change must be set
  // in the fixture before this call, because they are handed over here.
  std::unique_ptr<SkelvarWindow> Window(uint32_t version = 0x01030400) {
    ConsoleServices s;
    s.client = &client_;
    s.processes = &processes_;
    s.clock = &clock_;
    s.confirmer = &confirmer_;
    s.settings = &settings_;
    s.interfaceVersion = [version] { return version; };
    auto link = std::make_unique<FakePeerLink>();
    // The window takes ownership of the link, so the plain pointer is taken first. It is valid
    // only as long as the window lives.
    link_ = link.get();
    s.peerLink = std::move(link);
    s.hardware = &hardware_;
    s.c172Breaker = &c172_;
    s.da42Breaker = &da42_;
    // A short worker cycle keeps the waits for a status pass brief.
    s.cycleMs = 10;
    // Copied at this moment: setting stopRequested_ after the window was made has no effect on it.
    // When a test leaves it unset, an empty function is passed.
    s.stopRequested = stopRequested_;
    return std::make_unique<SkelvarWindow>(ConsolePaths::At(root_), std::move(s));
  }
  // Gives null when the control with this id is not a push button.
  QPushButton* Button(SkelvarWindow& w, int id) { return qobject_cast<QPushButton*>(w.Control(id)); }

  std::string root_;
  ftdtest::ScopedEnv env_;
  std::optional<ftdtest::ScopedIpcNamespace> ns_;
  FakeHostClient client_;
  FakeProcesses processes_;
  FakeClock clock_;
  FakeConfirmer confirmer_;
  SettingsRecord settings_;
  FakePeerLink* link_ = nullptr;
  FakeHardwarePages hardware_;
  FakeBreakerPage c172_;
  FakeBreakerPage da42_;
  std::function<bool()> stopRequested_;
};

TEST_F(MainWindowTest, WrongInterfaceVersionEndsBeforeAnythingStarts) {
  WriteSettings(kSingleComputer);
  auto w = Window(0x01030500);  // prints "1350"
  EXPECT_FALSE(w->Start());
  ASSERT_EQ(confirmer_.Messages().size(), 1u);
  EXPECT_EQ(confirmer_.Messages()[0].text, "HLMK_DllVersion Incorrect interface version");
  EXPECT_EQ(confirmer_.Messages()[0].caption, "error");
  // The version is checked before the host client is touched or a program is started, so a refusal
  // leaves nothing to undo.
  EXPECT_TRUE(client_.Calls().empty());
  EXPECT_TRUE(processes_.Started().empty());
}

TEST_F(MainWindowTest, PeerLinkThatCannotStartEndsTheConsole) {
  WriteSettings(kHostComputer);
  auto w = Window();
  // Must be set between making the window, which creates the link, and Start, which uses it.
  link_->initResult = false;
  EXPECT_FALSE(w->Start());
  EXPECT_TRUE(processes_.Started().empty());
}

TEST_F(MainWindowTest, StartsAtOnceAndRunsTheRoleTableBeforeTheFirstStatusPass) {
  WriteSettings(kHostComputer);
  auto w = Window();
  // The host answers after a few questions; each wait between them takes
  // real time here, and the window is up meanwhile, with no status pass.
  client_.SetConnectScript({0, 0, 0, 0, 0, 1});
  // The sleep handler runs while the test's own thread goes on with the window, so both counters
  // are atomic.
  std::atomic<uint64_t> cyclesDuringStart{0};
  std::atomic<int> sleeps{0};
  SkelvarWindow* window = w.get();
  clock_.OnSleep([&](int) {
    ++sleeps;
    // Keeps the highest count seen in any wait, so a status pass in the middle of the start cannot
    // be missed.
    cyclesDuringStart = std::max<uint64_t>(cyclesDuringStart, window->Worker()->Cycles());
    QThread::msleep(20);
  });
  // The spy is connected before Start, so the signal cannot slip by unseen.
  QSignalSpy finished(w.get(), &SkelvarWindow::startFinished);
  ASSERT_TRUE(w->Start());
  w->show();
  EXPECT_EQ(w->size(), QSize(1025, 769));
  EXPECT_EQ(w->minimumSize(), QSize(1024, 768));
  // Start returns while the role table is still at work. The button stays disabled until a
  // connected status pass enables it.
  EXPECT_FALSE(Button(*w, kIdStart)->isEnabled());
  ASSERT_TRUE(finished.wait(20000));
  // The script answers no five times before it says yes, and each no costs at least one sleep.
  EXPECT_GE(sleeps, 5);
  EXPECT_EQ(cyclesDuringStart, 0u) << "a status pass ran while the role table worked";
  // The port is the base of 16235 set in SetUp plus 2.
  EXPECT_TRUE(client_.Has("Open 127.0.0.1 16237"));
  // The first connected pass in role 1 shows the tree and enables the two buttons.
  ASSERT_TRUE(QTest::qWaitFor([&] { return w->StatusTree()->isVisible(); }, 10000));
  EXPECT_TRUE(Button(*w, kIdStart)->isEnabled());
  EXPECT_TRUE(Button(*w, kIdStop)->isEnabled());
  EXPECT_FALSE(Button(*w, kIdModuleControl)->isEnabled());
  EXPECT_EQ(w->StatusTree()->topLevelItem(0)->text(0), QStringLiteral("Simulator ID:"));
  // Layout by the formulas at 1025 x 769.
  EXPECT_EQ(w->Control(kIdAbout)->geometry(), QRect(4 * 1 + 450, 55, 150, 50));
  EXPECT_EQ(w->Control(kIdStatusTree)->geometry(), QRect(2, 153, 250, 269));
  // The list starts 39 pixels below the tree's end (153 + 269 = 422) and ends at 760, nine pixels
  // above the window's lower edge at 769.
  EXPECT_EQ(w->Control(kIdFlightList)->geometry(), QRect(2, 461, 250, 299));
  EXPECT_EQ(w->FlightList()->item(3, 0)->text(), QStringLiteral("This Flight Time"));
}

TEST_F(MainWindowTest, NoticesFromTheWorkerAreShown) {
  WriteSettings(kSingleComputer);
  auto w = Window();
  ASSERT_TRUE(w->Start());
  w->Worker()->PostNotice(QStringLiteral(" Shut down.Failed"), QStringLiteral("error"));
  // The notice is shown from the event loop, which this wait keeps running. A plain sleep would
  // never see it.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const auto& m : confirmer_.Messages())
          if (m.text == " Shut down.Failed" && m.caption == "error") return true;
        return false;
      },
      10000));
}

// The steps build on each other: each removes the obstacle just reported so that the next refusal
// can be reached. Their order is therefore the order of the expected messages.
TEST_F(MainWindowTest, Refusals) {
  WriteSettings(kSingleComputer);
  auto w = Window();
  ASSERT_TRUE(w->Start());
  // No simulator software chosen.
  w->OnStartSimulation();
  // With the simulator software set, a joined G1000 without its own software is the next thing
  // missing.
  link_->fields.simulatorSoftware = 1;
  link_->fields.g1000Joined = true;
  w->OnStartSimulation();
  // Now both kinds of software are chosen, and the open hardware page is what stands in the way of
  // the start and of the configuration.
  link_->fields.g1000SoftwareKind = 0x30;
  hardware_.Show();
  w->OnStartSimulation();
  w->OnSimulatorConfiguration();
  hardware_.Hide();
  client_.SetState({1, 1, 0, 0});  // Prepar3D runs
  // The running Prepar3D is learnt through the host client, so the worker must have opened it
  // before the button is tried.
  ASSERT_TRUE(QTest::qWaitFor([&] { return client_.IsOpen(); }, 10000));
  w->OnHardwareTest();
  const std::vector<std::string> expected = {
      "Set Simulator software first: Host Computer >> Simulator configuration >> Simulator Software >> "
      "Software select",
      "Set Simulator software first: G1000 Computer >> Simulator configuration >> G1000 Software >> "
      "Software select",
      "Please turn off the Hardware TEST window, and then click Start P3D",
      "Please turn off the Hardware TEST window, and then click Network Working Group",
      "Shut down the Prepar3D, then click on the Hardware TEST"};
  const auto shown = confirmer_.Messages();
  // The count is checked first because an action that was not refused would leave the list short
  // and the loop would read past its end.
  ASSERT_EQ(shown.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(shown[i].text, expected[i]);
    EXPECT_EQ(shown[i].caption, "Warning");
  }
  EXPECT_FALSE(hardware_.IsVisible());
  // Closing the page never refuses; the breaker button closes it too.
  hardware_.Show();
  // The same button opens and closes the page. Prepar3D still runs here, so that refusal applies
  // to opening alone.
  w->OnHardwareTest();
  EXPECT_FALSE(hardware_.IsVisible());
  // Stop sends the stop datagram also in role 0.
  w->OnStopSimulation();
  EXPECT_TRUE(link_->Has("SendToPeer  1 type 13"));
}

// "Hardware Test&&Set" opens the test window centred on the main window's
// frame, wherever that stands, after closing the pages it would cover.
TEST_F(MainWindowTest, HardwareTestOpensCentredOnTheWindowFrame) {
  WriteSettings(kSingleComputer);
  auto w = Window();
  ASSERT_TRUE(w->Start());
  w->show();
  // The size of the frame is known only once the window is on screen. Before that it can equal the
  // bare window.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get(), 10000));
  for (const QPoint at : {QPoint(40, 30), QPoint(300, 120)}) {
    w->move(at);
    // The records of the previous position are dropped, so the comparison below sees the calls of
    // one click alone.
    hardware_.Clear();
    c172_.Clear();
    da42_.Clear();
    w->OnHardwareTest();
    // This rectangle includes the title bar and borders, unlike geometry(), and is read after the
    // move so that it follows the window.
    const QRect frame = w->frameGeometry();
    const std::vector<std::string> expected = {"CentreOn " + std::to_string(frame.x()) + " " +
                                                   std::to_string(frame.y()) + " " + std::to_string(frame.width()) +
                                                   " " + std::to_string(frame.height()),
                                               "Show"};
    // The whole list is compared, which also fixes the order: the page is placed before it is
    // shown and does not jump on screen.
    EXPECT_EQ(hardware_.Calls(), expected);
    EXPECT_TRUE(c172_.Has("Hide"));
    EXPECT_TRUE(da42_.Has("Hide"));
    // A second click closes the page, so the next position starts again from a hidden one.
    w->OnHardwareTest();
    EXPECT_FALSE(hardware_.IsVisible());
  }
}

// The console ends while its start waits for the host it started (its
// close, or the program's stop): the start gives up at its next look,
// starts no bridge and shows no message, long before the host's wait would
// have ended.
class WindowEndingTest : public MainWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WindowEndingTest, WhileTheHostStartsStopsTheStart) {
  const bool byClose = GetParam();
  WriteSettings(kSingleComputer);
  std::atomic<bool> stop{false};
  // Has to be set before Window(), which copies the function. The flag it reads can change later.
  stopRequested_ = [&stop] { return stop.load(); };
  auto w = Window();
  // The host never gets connected with this script, so the start would go on waiting if nothing
  // ended it.
  client_.SetConnectScript({0});
  // The fake clock would otherwise run through the whole wait at once, leaving no time to end the
  // console in the middle.
  clock_.OnSleep([](int) { QThread::msleep(5); });
  QSignalSpy finished(w.get(), &SkelvarWindow::startFinished);
  QSignalSpy ended(w.get(), &SkelvarWindow::ended);
  ASSERT_TRUE(w->Start());
  w->show();
  // Three sleeps show that the start has reached its wait for the host.
  ASSERT_TRUE(QTest::qWaitFor([&] { return clock_.Sleeps() >= 3; }, 10000));
  EXPECT_FALSE(w->Ending());
  if (byClose) {
    w->close();
    EXPECT_TRUE(w->Ending());
    ASSERT_TRUE(ended.wait(10000));
  } else {
    stop = true;
    // A program stop is seen as soon as the flag changes, with no event or signal needed.
    EXPECT_TRUE(w->Ending());
  }
  // QSignalSpy::wait waits for a new signal. One that came before this line would make it time
  // out, so the count is looked at first.
  ASSERT_TRUE(finished.count() == 1 || finished.wait(10000));
  EXPECT_LT(clock_.Sleeps(), 50);
  // The host server was started before the wait began, and nothing may be started after it.
  EXPECT_EQ(processes_.Started(), std::vector<std::string>{root_ + "/Strandel/Strandel_CAN"});
  EXPECT_TRUE(confirmer_.Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(ClosedOrStopped, WindowEndingTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // The names replace the plain indices in the test names.
                           return info.param ? "Closed" : "ProgramStopped";
                         });

TEST_F(MainWindowTest, ReturnAndEscapeDoNothingAndAPausedWorkerDelaysTheClose) {
  WriteSettings(kSingleComputer);
  auto w = Window();
  ASSERT_TRUE(w->Start());
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get(), 10000));
  QTest::keyClick(w.get(), Qt::Key_Escape);
  QTest::keyClick(w.get(), Qt::Key_Return);
  // The key goes to a child as well, since a widget passes keys it does not handle on to its
  // parent.
  QTest::keyClick(w->Control(kIdFlightList), Qt::Key_Escape);
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(w->CloseRequested());

  // Without a notification area, minimising keeps the window.
  EXPECT_FALSE(w->HasTray());
  w->setWindowState(Qt::WindowMinimized);
  // Runs the event loop, so that a reaction to the minimising would have taken place before the
  // check.
  QTest::qWait(50);
  EXPECT_TRUE(w->isVisible());
  w->setWindowState(Qt::WindowNoState);

  QSignalSpy ended(w.get(), &SkelvarWindow::ended);
  // The pause must hold before the close is asked for, otherwise the worker could finish first and
  // the window would end at once.
  ASSERT_TRUE(w->Worker()->Pause(5000));
  w->close();
  EXPECT_TRUE(w->CloseRequested());
  // A close that did not wait for the worker would end the window within this time. The request is
  // noted, but the window stays.
  QTest::qWait(300);
  EXPECT_EQ(ended.count(), 0);
  EXPECT_TRUE(w->isVisible());
  w->Worker()->Resume();
  ASSERT_TRUE(ended.wait(10000));
  EXPECT_FALSE(w->isVisible());
  // Destroying the window here puts all that it does at its end into the record before the check
  // below.
  w.reset();
  // At exit the host server and the bridge are ended.
  for (const char* name : {"EndByName Strandel_CAN.exe", "EndByName Strandel_USB.exe", "EndByName Fennick.exe"}) {
    EXPECT_TRUE(processes_.Has(name)) << name;
  }
}

TEST_F(MainWindowTest, ASecondConsoleRaisesTheFirst) {
  ConsoleInstance first;
  ASSERT_TRUE(first.Acquire());
  SkelvarWindow window(ConsolePaths::At(root_));
  // The window is the context object, so the connection goes away with it and the lambda cannot
  // run on a destroyed window.
  QObject::connect(&first, &ConsoleInstance::showRequested, &window, [&window] { window.ShowAndRaise(); });
  EXPECT_FALSE(window.isVisible());
  ConsoleInstance second;
  // The first instance is still held, so a second one is refused even inside the same process.
  EXPECT_FALSE(second.Acquire());
  EXPECT_TRUE(ConsoleInstance::AskFirstToShow(2000));
  // The request reaches the first instance through the event loop, so the window appears only
  // while this wait runs it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, 5000));
}

}  // namespace
}  // namespace skelvar
