// The instructor station end to end: the real host program (bound to
// 127.0.0.11 through FTD_HOST_BIND_ADDRESS, with the virtual cockpit and the
// stand-in simulator) and two host stand-ins on 127.0.0.12 and 127.0.0.13,
// all on the station's port; and the program's single instance.
#include <signal.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "consolecontrols/buttons.h"
#include "ios/controls.h"
#include "ios/single_instance.h"
#include "helmark/helmark.h"
#include "skelvar/testing/fakes.h"
#include "skelvar/testing/shown_colors.h"
#include "skelvar/testing/xvfb.h"
#include "station_fixture.h"
#include "testsupport/env.h"
#include "testsupport/host_rig.h"
#include "testsupport/unanswering_host.h"

namespace {

using iostest::HostColor;
using iostest::Received;
using iostest::WaitGui;
using skelvar::MessageAnswer;

constexpr int kHostButtons[] = {1020, 1021, 1022, 1023, 1024, 1025};

TEST(StationRig, RealHostAndTwoStandInsAreWatchedAndCommanded) {
  hostrig::HostRig rig("ios_rig");
  // Clients reach the host from 127.0.0.1 whatever 127.0.0.x they dial.
  std::string cfg = hostrig::ReadFile(rig.HostDir() + "/cfg.ini");
  cfg.replace(cfg.find("AllowedClients=127.0.0.1"), 24, "AllowedClients=127.0.0.0/8");
  iostest::WriteBytes(rig.HostDir() + "/cfg.ini", cfg);
  ftdtest::ScopedEnv env("FTD_PORT_BASE", std::to_string(rig.Port() - 2));
  hlmktest::HostStub a, b;
  ASSERT_TRUE(a.Start(rig.Port(), "127.0.0.12"));
  ASSERT_TRUE(b.Start(rig.Port(), "127.0.0.13"));
  ASSERT_TRUE(rig.StartCockpit("2007"));
  ASSERT_TRUE(rig.StartSimulator());
  ftdtest::ScopedEnv bind("FTD_HOST_BIND_ADDRESS", "127.0.0.11");
  rig.StartHost();
  bind.Restore();

  iostest::StationFolder folder("ios_rigst");
  iostest::WriteBytes(folder.List(), "Real 127.0.0.11\r\nStandInA 127.0.0.12\r\nStandInB 127.0.0.13\r\n");
  skelvar::testing::FakeConfirmer boxes;
  auto window = std::make_unique<ios::CIOSDlg>(folder.List(), &boxes);
  ASSERT_EQ(window->OnInitDialog(), 0);
  window->show();
  const QString real = QStringLiteral("Real:127.0.0.11");
  const QString standInA = QStringLiteral("StandInA:127.0.0.12");
  const QString standInB = QStringLiteral("StandInB:127.0.0.13");
  auto green = [&](const QString& host) { return HostColor(*window, host) == iostest::kGreen; };
  auto hostButtons = [&](bool enabled) {
    for (int id : kHostButtons) {
      if (window->Button(id)->isEnabled() != enabled) return false;
    }
    return true;
  };
  ASSERT_TRUE(WaitGui([&] { return green(real) && green(standInA) && green(standInB); }, 90000)) << rig.HostOutput();
  EXPECT_EQ(window->Selector()->currentText(), real);
  EXPECT_TRUE(WaitGui([&] { return hostButtons(true); }));

  // Start All reaches every connected host.
  window->Button(1016)->click();
  EXPECT_TRUE(WaitGui([&] { return Received(a, 0x100001, 0) && Received(b, 0x100001, 0); }));

  // The real host's simulator paused from another client.
  ControlClient* other = nullptr;
  ASSERT_EQ(HLMK_Open(&other, "127.0.0.11", rig.Port(), nullptr), 0);
  auto paused = [&](int want) {
    return rig.Sim().Command("state").find("paused=" + std::to_string(want)) != std::string::npos;
  };
  // The host's link takes writes once it is connected to the simulator.
  EXPECT_TRUE(hostrig::WaitFor([&] {
    HLMK_SetP3DPauseStatus(other, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return paused(1);
  }, 90000)) << rig.Sim().Command("state") << rig.HostOutput();
  EXPECT_TRUE(WaitGui([&] { return window->PauseButton()->text() == QStringLiteral("PLAY"); }, 60000));
  window->Button(1022)->click();
  EXPECT_TRUE(WaitGui([&] { return paused(0); }, 60000)) << rig.Sim().Command("state");
  EXPECT_TRUE(WaitGui([&] { return window->PauseButton()->text() == QStringLiteral("PAUSE"); }, 60000));
  HLMK_Close(&other);

  // A stand-in that stops turns red; while it is selected 1020-1025 are off.
  // The screen shows the red row within a second of the change.
  using skelvar::testing::Ink;
  auto shown = [&](const QString& host) {
    return skelvar::testing::ShownInk(*window->Tree(), iostest::HostItem(*window, host));
  };
  window->Selector()->setCurrentIndex(window->Selector()->FindExact(standInB));
  ASSERT_TRUE(WaitGui([&] { return shown(standInB) == Ink::Green; }, 10000)) << InkName(shown(standInB));
  b.Stop();
  EXPECT_TRUE(WaitGui([&] { return HostColor(*window, standInB) == iostest::kRed && hostButtons(false); }));
  EXPECT_TRUE(WaitGui([&] { return shown(standInB) == Ink::Red; }, 1000)) << InkName(shown(standInB));
  EXPECT_TRUE(green(real) && green(standInA));
  EXPECT_EQ(shown(real), Ink::Green);

  // Shutdown: No, then Yes with an empty selection, send nothing; Yes
  // reaches the selected stand-in as the shutdown command.
  window->Selector()->setCurrentIndex(window->Selector()->FindExact(standInA));
  ASSERT_TRUE(WaitGui([&] { return hostButtons(true); }));
  boxes.QueueAnswer(MessageAnswer::No);
  window->Button(1024)->click();
  // With no selection the button is off; its handler still sends nothing.
  window->Selector()->setCurrentIndex(-1);
  boxes.QueueAnswer(MessageAnswer::Yes);
  window->OnBnClickedShutdown();
  QTest::qWait(300);
  EXPECT_FALSE(iostest::ReceivedCode(a, 0x100007));
  EXPECT_EQ(boxes.Messages().size(), 2u);
  window->Selector()->setCurrentIndex(window->Selector()->FindExact(standInA));
  ASSERT_TRUE(WaitGui([&] { return hostButtons(true); }));
  boxes.QueueAnswer(MessageAnswer::Yes);
  window->Button(1024)->click();
  EXPECT_TRUE(WaitGui([&] { return Received(a, 0x100007, 0); }));

  // Ending the window closes every connection, the unreachable one too.
  window->close();
  EXPECT_TRUE(window->Ended());
  EXPECT_TRUE(WaitGui([&] { return a.ClientCount() == 0; }, 5000));
  EXPECT_TRUE(WaitGui([&] {
    const std::string out = rig.HostOutput();
    std::size_t n = 0;
    for (std::size_t at = out.find("disconnected"); at != std::string::npos; at = out.find("disconnected", at + 1)) ++n;
    return n >= 2;  // the other client, then the station
  }, 30000)) << rig.HostOutput();
  EXPECT_TRUE(rig.HostRunning());
}

constexpr const char* kProgram = FTD_TEST_DEPLOY_DIR "/IOS/Skelvar_IOS";

// A private runtime folder and namespace for the single-instance lock.
struct InstanceScope {
  explicit InstanceScope(const std::string& tag) : folder(tag) {
    std::filesystem::create_directories(folder.Root() + "/run");
    env.Set("FTD_RUNTIME_DIR", folder.Root() + "/run");
    env.Set("FTD_IPC_NAMESPACE", ftdtest::TestNamespace(tag));
    env.Set("QT_QPA_PLATFORM", "offscreen");
  }
  ftdtest::ScopedEnv env;
  iostest::StationFolder folder;
};

TEST(StationInstance, SecondStartAsksTheFirstToShowItselfAndEnds) {
  InstanceScope scope("ios_inst");
  ios::StationInstance first;
  ASSERT_EQ(first.ClaimInstance(), ios::StationInstance::Claim::First);
  QSignalSpy shown(&first, &ios::StationInstance::showRequested);
  ftdtest::ChildProgram second(kProgram, scope.folder.Root(), scope.folder.Root() + "/second.out");
  int code = -1;
  EXPECT_TRUE(WaitGui([&] { return (code = second.Wait(1000)) != -1000; }, 30000));
  EXPECT_EQ(code, 0) << second.Output();
  EXPECT_TRUE(WaitGui([&] { return shown.count() == 1; }, 10000));
  // The second start made no host list.
  EXPECT_FALSE(std::filesystem::exists(scope.folder.List()));
}

TEST(StationInstance, SecondProgramEndsAndTheFirstRunsOn) {
  InstanceScope scope("ios_inst2");
  iostest::StubHosts stubs({"127.0.0.12"});
  ASSERT_TRUE(stubs.Ok());
  iostest::WriteBytes(scope.folder.List(), "A 127.0.0.12\r\n");
  ftdtest::ChildProgram first(kProgram, scope.folder.Root(), scope.folder.Root() + "/first.out");
  ASSERT_TRUE(WaitGui([&] { return stubs[0].ClientCount() == 1; }, 60000)) << first.Output();
  ftdtest::ChildProgram second(kProgram, scope.folder.Root(), scope.folder.Root() + "/second.out");
  EXPECT_EQ(second.Wait(30000), 0) << second.Output();
  EXPECT_TRUE(first.Running());
  EXPECT_EQ(stubs[0].Connects(), 1u);
  first.End();
}


// Sends the running station `signal`: within a second its runtime folder
// `run` is left empty (its lock and socket files go as its orderly end
// finishes), and it ends with `exitCode` within `exitWithin`.
void StopAndExpectNothingLeft(ftdtest::ChildProgram& station, int signal, int exitCode, const std::string& run,
                              const std::string& what, std::chrono::milliseconds exitWithin) {
  using std::chrono::duration_cast;
  using std::chrono::milliseconds;
  using std::chrono::steady_clock;
  ASSERT_EQ(::kill(station.Pid(), signal), 0);
  const auto signalled = steady_clock::now();
  EXPECT_TRUE(ftdtest::WaitUntil([&] { return std::filesystem::is_empty(run); }, std::chrono::seconds(10),
                                 milliseconds(1)))
      << std::filesystem::directory_iterator(run)->path();
  const auto emptied = duration_cast<milliseconds>(steady_clock::now() - signalled);
  EXPECT_EQ(station.Wait(10000), exitCode) << station.Output();
  const auto ended = duration_cast<milliseconds>(steady_clock::now() - signalled);
  std::printf("%s: its files gone after %lld ms, ended after %lld ms\n", what.c_str(),
              static_cast<long long>(emptied.count()), static_cast<long long>(ended.count()));
  EXPECT_LT(emptied, std::chrono::seconds(1));
  EXPECT_LT(ended, exitWithin);
}

// SIGTERM and SIGINT close the program as its close box does, within a
// second, at each moment of its start and while it runs: as its lock is
// taken, with the error box of a host list it cannot take open (the box is
// cancelled; the start had failed, so it ends with 1), while the connect to
// a host that does not answer at all (a switched-off computer) waits up to
// 5000 ms, and watching a host. Its connections close, and its lock and
// socket files go with it. Its windows show on a virtual X display, where
// the test sees its box appear.
TEST(StationProgram, SigtermAndSigintAtEveryMomentCloseItWithinASecondLeavingNothing) {
  enum class Moment { LockTaken, ErrorBoxOpen, ConnectWaits, Watching };
  const struct {
    const char* what;
    Moment moment;
    const char* list;
    int exitCode;
  } moments[] = {
      {"as its lock is taken", Moment::LockTaken, "A 127.0.0.12\r\n", 0},
      {"with its error box open", Moment::ErrorBoxOpen, "A:B 127.0.0.12\r\n", 1},
      {"while a connect waits", Moment::ConnectWaits, "A 127.0.0.12\r\nB 127.0.0.14\r\n", 0},
      {"watching a host", Moment::Watching, "A 127.0.0.12\r\n", 0},
  };
  if (!skelvar::testing::XvfbDisplay::Available()) GTEST_SKIP() << "Xvfb is not installed";
  skelvar::testing::XvfbDisplay display;
  ASSERT_TRUE(display.Start());
  iostest::StationFolder leaks("ios_stop_lsan");
  // The settings the display's programs get; the station starts of the rows
  // after the error box's see them as they were before it.
  auto setting = [](const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
  bool afterBox = false;
  std::optional<std::string> platformBefore, leaksBefore;
  bool silentHangs = true;
  for (const auto& row : moments) {
    for (int signal : {SIGTERM, SIGINT}) {
      const std::string what = std::string(signal == SIGTERM ? "SIGTERM " : "SIGINT ") + row.what;
      SCOPED_TRACE(what);
      InstanceScope scope("ios_stop");
      if (afterBox) {
        EXPECT_EQ(setting("QT_QPA_PLATFORM"), platformBefore) << "left by the error box's row";
        EXPECT_EQ(setting("LSAN_OPTIONS"), leaksBefore) << "left by the error box's row";
      }
      // Only the box is looked for on the display; the other moments run
      // offscreen, as the station's other tests do.
      ftdtest::ScopedEnv onDisplay;
      if (row.moment == Moment::ErrorBoxOpen) {
        if (!afterBox) {
          platformBefore = setting("QT_QPA_PLATFORM");
          leaksBefore = setting("LSAN_OPTIONS");
          afterBox = true;
        }
        display.HostPrograms(onDisplay, leaks.Root() + "/lsan.supp");
      }
      const std::string run = scope.folder.Root() + "/run";
      iostest::StubHosts stubs({"127.0.0.12"});
      ASSERT_TRUE(stubs.Ok());
      std::unique_ptr<ftdtest::UnansweringHost> silent;
      if (row.moment == Moment::ConnectWaits) {
        silent = std::make_unique<ftdtest::UnansweringHost>("127.0.0.14", stubs.Port());
        ASSERT_TRUE(silent->Listening());
        if (!silent->Hangs()) {
          silentHangs = false;
          continue;
        }
      }
      iostest::WriteBytes(scope.folder.List(), row.list);
      ftdtest::ChildProgram station(kProgram, scope.folder.Root(), scope.folder.Root() + "/station.out");
      switch (row.moment) {
        case Moment::LockTaken: {
          const std::string lock = plat::SingleInstanceLock::LockFilePath("Skelvar_IOS");
          ASSERT_TRUE(ftdtest::WaitUntil([&] { return std::filesystem::exists(lock); }, std::chrono::seconds(30),
                                         std::chrono::milliseconds(1)))
              << station.Output();
          break;
        }
        case Moment::ErrorBoxOpen:
          ASSERT_TRUE(ftdtest::WaitUntil([&] { return display.Shows("error"); }, std::chrono::seconds(60),
                                         std::chrono::milliseconds(20)))
              << station.Output();
          break;
        case Moment::ConnectWaits:
          ASSERT_TRUE(WaitGui([&] {
            return stubs[0].ClientCount() == 1 && silent->ConnectPendingFrom(station.Pid());
          }, 60000)) << station.Output();
          break;
        case Moment::Watching:
          ASSERT_TRUE(WaitGui([&] { return stubs[0].ClientCount() == 1; }, 60000)) << station.Output();
          break;
      }
      // On the display the program's exit takes longer (the X platform's
      // end under the sanitizers), after its orderly end.
      const auto exitWithin = row.moment == Moment::ErrorBoxOpen ? std::chrono::seconds(5) : std::chrono::seconds(1);
      StopAndExpectNothingLeft(station, signal, row.exitCode, run, what, exitWithin);
      EXPECT_TRUE(hostrig::WaitFor([&] { return stubs[0].ClientCount() == 0; }, 10000));
      // The list it could not take was never watched.
      if (row.moment == Moment::ErrorBoxOpen) {
        EXPECT_EQ(stubs[0].Connects(), 0u);
      }
      if (HasFailure()) return;
    }
  }
  if (!silentHangs) GTEST_SKIP() << ftdtest::UnansweringHost::kNoHang << " (the other moments passed)";
}

}  // namespace
