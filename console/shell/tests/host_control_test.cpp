// Host server, bridge and connection control against the recording fakes.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "common/ini_file.h"
#include "skelvar/host_control.h"
#include "skelvar/settings.h"
#include "skelvar/testing/fake_host_client.h"
#include "skelvar/testing/fakes.h"
#include "testsupport/files.h"
#include <testsupport/temp_folder.h>

namespace skelvar {
namespace {

namespace fs = std::filesystem;
using testing::FakeClock;
using testing::FakeConfirmer;
using testing::FakeHostClient;
using testing::FakeProcesses;

// Runs HostControl against fakes that record calls, play scripted answers and count sleeps, so no
// real program starts and no real time passes. The config files are real ones in a temporary
// folder that stands in for the console folder. Most tests follow the console's order: open the
// connection, start the host server, then start the bridge. They judge the outcome by the recorded
// calls, the files, the messages shown and the number of sleeps, which tells how many rounds a
// loop made.
std::string IniValue(const std::string& path, const std::string& section, const std::string& key) {
  IniFile ini;
  // A marker instead of an empty string keeps a file that failed to load apart from a key that has
  // no value.
  if (ini.Load(path) != 0) return "(unreadable)";
  return ini.GetValue(section, key);
}

class HostControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = ftdtest::MakeTempFolder("ftd_skelvar_hc");
    fs::create_directories(root_ + "/Strandel");
    fs::create_directories(root_ + "/Fennick");
    // Variant 1 selects Strandel_CAN and variant 0 selects Strandel_USB. Tests that need another
    // one set it before the start.
    settings_.setHostVariant(1);
  }
  void TearDown() override { fs::remove_all(root_); }

  HostControl Control() {
    // The address is supplied through a callback that captures the fixture, so a control must not
    // outlive its test.
    return HostControl(HostControl::Deps{client_, processes_, clock_, confirmer_, settings_,
                                         [this] { return hostAddress_; }, ConsolePaths::At(root_)});
  }

  std::string root_;
  std::string hostAddress_;
  FakeHostClient client_;
  FakeProcesses processes_;
  FakeClock clock_;
  FakeConfirmer confirmer_;
  SettingsRecord settings_;
};

TEST_F(HostControlTest, EmptyOrUnsetHostAddressConnectsToLoopbackAndTheBridgeGetsIt) {
  for (const char* address : {"", "0.0.0.0"}) {
    hostAddress_ = address;
    client_.Clear();
    HostControl control = Control();
    EXPECT_TRUE(control.ConnectHost(16236));
    EXPECT_EQ(client_.Calls().back(), "Open 127.0.0.1 16236") << address;
    control.StartG1000Bridge(16236);
    // The fixture makes only the folder, so the first round also shows that the bridge start
    // creates this file.
    EXPECT_EQ(IniValue(root_ + "/Fennick/F1_CFG.ini", "Flight1", "HostIp"), "127.0.0.1");
    EXPECT_EQ(IniValue(root_ + "/Fennick/F1_CFG.ini", "Flight1", "Port"), "16236");
  }
  hostAddress_ = "127.0.0.5";
  HostControl control = Control();
  control.ConnectHost(16237);
  EXPECT_EQ(client_.Calls().back(), "Open 127.0.0.5 16237");
}

TEST_F(HostControlTest, SecondConnectClosesTheFirstAndTheConfigHoldsTheLastPort) {
  // The unnamed stream closes at the end of the statement, so the file is complete before
  // ConnectHost reads it.
  std::ofstream(root_ + "/Strandel/cfg.ini") << "[Com]\r\nCom1=12345\r\n[Prepar3D]\r\nPort=1\r\nAutoRun=TRUE\r\n";
  HostControl control = Control();
  control.ConnectHost(16236);
  control.ConnectHost(16237);
  // The first connect closes nothing; the second closes the open connection before it opens the
  // new port.
  EXPECT_EQ(client_.Calls(), (std::vector<std::string>{"Open 127.0.0.1 16236", "Close", "Open 127.0.0.1 16237"}));
  EXPECT_EQ(IniValue(root_ + "/Strandel/cfg.ini", "Prepar3D", "Port"), "16237");
  // Only the port is replaced: the other key of the section and the other section come through the
  // rewrite.
  EXPECT_EQ(IniValue(root_ + "/Strandel/cfg.ini", "Prepar3D", "AutoRun"), "TRUE");
  EXPECT_EQ(IniValue(root_ + "/Strandel/cfg.ini", "Com", "Com1"), "12345");
}

TEST_F(HostControlTest, FailedOpenShowsTheLibraryCodeAndLeavesNoConnection) {
  // A result other than 0 means the open failed, and the number appears in the message.
  client_.SetOpenResult(87);
  HostControl control = Control();
  EXPECT_FALSE(control.ConnectHost(16236));
  EXPECT_FALSE(client_.IsOpen());
  ASSERT_EQ(confirmer_.Messages().size(), 1u);
  EXPECT_EQ(confirmer_.Messages()[0].text, "HLMK_Open Error(87),exit now!");
  EXPECT_EQ(confirmer_.Messages()[0].caption, "error");
  // StartHostServer then does not ask a connection that failed to open.
  control.StartHostServer();
  EXPECT_EQ(client_.ConnectStatusCalls(), 0);
}

TEST_F(HostControlTest, UnreadableHostConfigStaysUntouchedAndTheConnectionStillOpens) {
  const std::string cfg = root_ + "/Strandel/cfg.ini";
  const std::string text = "[Prepar3D\r\nPort=1\r\n";  // broken header: cannot be read as INI
  // Binary mode keeps the line ends as given, so the comparison below is byte for byte.
  std::ofstream(cfg, std::ios::binary) << text;
  HostControl control = Control();
  EXPECT_TRUE(control.ConnectHost(16236));
  EXPECT_EQ(ftdtest::ReadFile(cfg), text);
}

TEST_F(HostControlTest, BothHostVariantsAreEndedBeforeTheChosenOneStarts) {
  // Names are added with and without .exe but counted with it; the fake treats both forms as the
  // same program.
  processes_.AddRunning("Strandel_CAN");
  processes_.AddRunning("Strandel_USB.exe");
  processes_.AddRunning("Fennick");
  HostControl control = Control();
  control.ConnectHost(16236);
  // The answers are given in order. The first two say not connected and cost one sleep each; the
  // third ends the wait.
  client_.SetConnectScript({0, 0, 1});
  control.StartHostServer();
  EXPECT_EQ(processes_.RunningCount("Strandel_USB.exe"), 0u);
  EXPECT_EQ(processes_.RunningCount("Fennick.exe"), 1u) << "the bridge is not the host";
  EXPECT_EQ(processes_.Started(), std::vector<std::string>{root_ + "/Strandel/Strandel_CAN"});
  const auto calls = processes_.Calls();
  ASSERT_GE(calls.size(), 3u);
  // The host goes through StartUnlessRunning, so the old copy has to be ended first or the new
  // start would be skipped.
  EXPECT_EQ(calls.back(), "StartUnlessRunning " + root_ + "/Strandel/Strandel_CAN");
  EXPECT_TRUE(processes_.Has("EndByName Strandel_CAN.exe"));
  EXPECT_TRUE(processes_.Has("EndByName Strandel_USB.exe"));
  EXPECT_TRUE(confirmer_.Messages().empty());
  // One pass to end them, then two sleeps of the connection wait.
  EXPECT_EQ(clock_.Sleeps(), 3);
}

TEST_F(HostControlTest, HostConnectedAtFirstQuestionReturnsWithoutSleeping) {
  HostControl control = Control();
  control.ConnectHost(16236);
  // Nothing is running, so no ending pass sleeps, and the first question is asked before any sleep
  // of the wait.
  client_.SetConnectScript({1});
  control.StartHostServer();
  EXPECT_EQ(clock_.Sleeps(), 0);
  EXPECT_EQ(client_.ConnectStatusCalls(), 1);
}

TEST_F(HostControlTest, HostThatNeverConnectsGivesTheMessageWithTheFullPathAfterTheWait) {
  // The order matters: round one leaves Strandel_USB running in the shared process fake, so round
  // two has a program to end.
  for (uint8_t variant : {0, 1}) {
    settings_.setHostVariant(variant);
    // A new clock and confirmer in each round let sleeps and messages count from zero, which is
    // why Control() is not used here.
    FakeClock clock;
    FakeConfirmer confirmer;
    HostControl control(HostControl::Deps{client_, processes_, clock, confirmer, settings_,
                                          [] { return std::string(); }, ConsolePaths::At(root_)});
    control.ConnectHost(16236);
    // The single 0 keeps being answered, so the host never connects.
    client_.SetConnectScript({0});
    control.StartHostServer();
    // Variant 0 finds nothing to end and sleeps 101 times in the wait. Variant 1 first needs one
    // pass to end Strandel_USB, which makes 102.
    EXPECT_EQ(clock.Sleeps(), 101 + (variant == 1 ? 1 : 0)) << "one pass ended the variant started before";
    const std::string path = root_ + (variant == 0 ? "/Strandel/Strandel_USB" : "/Strandel/Strandel_CAN");
    ASSERT_EQ(confirmer.Messages().size(), 1u);
    EXPECT_EQ(confirmer.Messages()[0].text, "Path:" + path + ". Strandel Failed to start,Please recreate the");
    EXPECT_EQ(confirmer.Messages()[0].caption, "error");
  }
}

TEST_F(HostControlTest, UnknownVariantStartsNothingAndSaysSoAtOnce) {
  // The running host is ended even though no program belongs to variant 7. The long connection
  // wait is then skipped, and the message names the variant in place of a program.
  settings_.setHostVariant(7);
  processes_.AddRunning("Strandel_CAN");
  HostControl control = Control();
  control.ConnectHost(16236);
  control.StartHostServer();
  EXPECT_TRUE(processes_.Started().empty());
  EXPECT_EQ(processes_.RunningCount("Strandel_CAN.exe"), 0u);
  EXPECT_EQ(clock_.Sleeps(), 1) << "only the pass that ended the running host";
  ASSERT_EQ(confirmer_.Texts().size(), 1u);
  EXPECT_EQ(confirmer_.Texts()[0],
            "Path:" + root_ + "/Strandel/(host variant 7). Strandel Failed to start,Please recreate the");
}

TEST_F(HostControlTest, ProgramThatCannotStartStillGetsThePartsMessageAfterItsWait) {
  processes_.SetStartResult(root_ + "/Strandel/Strandel_CAN", 2);
  HostControl control = Control();
  control.ConnectHost(16236);
  ::testing::internal::CaptureStderr();
  // A failed start is only logged. The connection wait still runs its full 101 sleeps, and the
  // user sees the one message that follows it.
  control.StartHostServer();
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("cannot start " + root_ + "/Strandel/Strandel_CAN: error 2 (file not found)"),
            std::string::npos)
      << log;
  EXPECT_EQ(clock_.Sleeps(), 101);
  EXPECT_EQ(confirmer_.Texts().size(), 1u);
}

TEST_F(HostControlTest, EndingLoopsStopAfterTheirBoundAndReport) {
  processes_.AddRunning("Strandel_USB");
  // A program that cannot be ended stays in the list, so the ending loop runs up to its bound.
  processes_.SetUnkillable("Strandel_USB");
  processes_.AddRunning("Fennick");
  processes_.SetUnkillable("Fennick");
  HostControl control = Control();
  control.ConnectHost(16236);
  // Connected at the first question, so the connection wait adds no sleeps and the total is purely
  // ending passes: 50 for the host and 50 for the bridge.
  client_.SetConnectScript({1});
  ::testing::internal::CaptureStderr();
  control.StartHostServer();
  control.StartG1000Bridge(16237);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("Strandel_USB.exe still runs after 50 attempts"), std::string::npos) << log;
  EXPECT_NE(log.find("Fennick.exe still runs after 50 attempts"), std::string::npos) << log;
  EXPECT_EQ(clock_.Sleeps(), 2 * HostControl::kEndPasses);
  EXPECT_EQ(processes_.Count("EndByName Fennick.exe"), static_cast<size_t>(HostControl::kEndPasses));
  // Both programs were still started: the CAN host (not running) and the bridge.
  EXPECT_EQ(processes_.Started().size(), 2u);
}

// The console ending while a single computer's start runs (connection,
// host start, bridge start): nothing is opened or started after the stop,
// a wait under way gives up at its next look, and no message shows.
TEST_F(HostControlTest, StopDuringTheStartStartsNothingAfterIt) {
  // Each row stops at a chosen sleep. In the fourth, nothing old runs, so the host starts at once
  // and all five sleeps belong to the connection wait, which then gives up long before 101. In the
  // fifth, the host connects without a sleep, so the first sleep falls in the bridge's ending loop
  // and the bridge is not started.
  const struct {
    const char* moment;
    int stopAtSleep;  // 0: before the start
    const char* oldCopy;  // runs from before (its end is waited for)
    int connected;        // the host's answer to the connection question
    uint8_t variant;      // 7: no host program (a message at once)
    std::vector<std::string> started;
    int sleeps;
  } rows[] = {
      {"before the start", 0, nullptr, 0, 1, {}, 0},
      {"while the old host ends", 1, "Strandel_CAN", 0, 1, {}, 1},
      {"while the old host ends, no host program", 1, "Strandel_CAN", 0, 7, {}, 1},
      {"while the host start waits for the connection", 5, nullptr, 0, 1, {"Strandel/Strandel_CAN"}, 5},
      {"while the old bridge ends", 1, "Fennick", 1, 1, {"Strandel/Strandel_CAN"}, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.moment);
    FakeHostClient client;
    FakeProcesses processes;
    FakeClock clock;
    FakeConfirmer confirmer;
    if (row.oldCopy != nullptr) processes.AddRunning(row.oldCopy);
    settings_.setHostVariant(row.variant);
    bool stopping = row.stopAtSleep == 0;
    // The stop latches: once set it stays set, as it would when the console is ending.
    clock.OnSleep([&](int sleeps) { stopping = stopping || sleeps >= row.stopAtSleep; });
    HostControl control(HostControl::Deps{client, processes, clock, confirmer, settings_, [] { return std::string(); },
                                          ConsolePaths::At(root_)});
    control.SetStopCheck([&] { return stopping; });
    client.SetConnectScript({row.connected});
    // The three calls are made whatever the earlier ones did, so each must look at the stop
    // itself.
    const bool opened = control.ConnectHost(16236);
    control.StartHostServer();
    control.StartG1000Bridge(16236);
    EXPECT_EQ(opened, row.stopAtSleep != 0);
    std::vector<std::string> started;
    // Cuts the root and the slash after it, so the rows can hold paths relative to the console
    // folder.
    for (const std::string& path : processes.Started()) started.push_back(path.substr(root_.size() + 1));
    EXPECT_EQ(started, row.started);
    EXPECT_EQ(clock.Sleeps(), row.sleeps);
    EXPECT_TRUE(confirmer.Messages().empty());
  }
}

TEST_F(HostControlTest, BridgeStartEndsTheOldOneWritesItsConfigAndStartsIt) {
  std::ofstream(root_ + "/Fennick/F1_CFG.ini") << "[Flight1]\r\nPath=/opt/G1000.exe\r\nPort=1\r\n";
  processes_.AddRunning("Fennick");
  hostAddress_ = "127.0.0.7";
  HostControl control = Control();
  // The bridge is started without ConnectHost, so it needs no open connection.
  control.StartG1000Bridge(16237);
  const std::string cfg = root_ + "/Fennick/F1_CFG.ini";
  EXPECT_EQ(IniValue(cfg, "Flight1", "Port"), "16237");
  EXPECT_EQ(IniValue(cfg, "Flight1", "HostIp"), "127.0.0.7");
  EXPECT_EQ(IniValue(cfg, "Flight1", "Path"), "/opt/G1000.exe");
  EXPECT_EQ(processes_.Calls().back(), "Start " + root_ + "/Fennick/Fennick");
  // One copy runs: the new one. Two would mean that the old one had not been ended.
  EXPECT_EQ(processes_.RunningCount("Fennick.exe"), 1u);
}

TEST_F(HostControlTest, UnreadableBridgeConfigStaysUntouchedAndTheBridgeStillStarts) {
  const std::string cfg = root_ + "/Fennick/F1_CFG.ini";
  // A folder in the file's place makes both reading and writing it as a file fail.
  fs::create_directory(cfg);
  HostControl control = Control();
  control.StartG1000Bridge(16236);
  EXPECT_TRUE(fs::is_directory(cfg));
  EXPECT_EQ(processes_.Started().size(), 1u);
}

}  // namespace
}  // namespace skelvar
