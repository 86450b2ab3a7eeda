// The bridge end to end on the bridge rig: Strandel_CAN with the virtual
// cockpit and the stand-in simulator, the three bezels on VirtualHidHub,
// Fennick from the deploy tree and a client through libHelmark.so.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "programs/record.h"
#include "bridgetesting/bridge_rig.h"
#include "testsupport/unanswering_host.h"

namespace {

using bridgerig::BridgeOptions;
using bridgerig::BridgeRig;
using hostrig::WaitFor;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPfdData = 1035, kMfdData = 1036, kAudioData = 1037;
constexpr size_t kRecordBytes = 72;

using bridgerig::BacklightReport;
using bridgerig::kPfdToMfdReport;

bool LastOutputIs(const BridgeRig& rig, bridgerig::Bezel bezel, const std::string& hex) {
  return rig.LastBezelOutputIs(bezel, hex);
}

// The last backlight report the bezel took (the audio panel also takes LED
// reports).
std::string LastBacklight(const BridgeRig& rig, bridgerig::Bezel bezel) {
  const std::vector<std::string> out = rig.BezelOutputs(bezel);
  for (auto it = out.rbegin(); it != out.rend(); ++it) {
    if (it->size() == 18 && it->substr(14, 2) == "02") return *it;
  }
  return "";
}

bool UnitConnectedAtHost(const BridgeRig& rig, int type) {
  const std::vector<uint8_t> r = rig.HardwareData(type, kRecordBytes);
  return r.size() == kRecordBytes && (r[48] & 1) != 0;
}

std::string Why(BridgeRig& rig) {
  return "bridge:\n" + rig.BridgeOutput() + "\nhost:\n" + rig.Host().HostOutput();
}

bool EveryUnitAtHost(const BridgeRig& rig, bool connected) {
  for (int type : {kPfdData, kMfdData, kAudioData}) {
    if (UnitConnectedAtHost(rig, type) != connected) return false;
  }
  return true;
}

// The rig's named objects, sorted.
std::vector<std::string> NamedObjects(BridgeRig& rig) {
  std::vector<std::string> objects = ftdtest::NamespaceObjects(rig.Host().Namespace());
  std::sort(objects.begin(), objects.end());
  return objects;
}

// Sends the running bridge `signal`: it ends with 0 within a second, and
// neither its lock file nor a named object it made (beside `before`) is left.
void StopAndExpectItGoneInOrder(BridgeRig& rig, int signal, const std::vector<std::string>& before,
                                const char* what) {
  ASSERT_EQ(::kill(rig.BridgePid(), signal), 0);
  const auto signalled = Clock::now();
  const int exitCode = rig.WaitBridge(10000);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - signalled);
  std::printf("%s: ended with %d after %lld ms\n", what, exitCode, static_cast<long long>(took.count()));
  EXPECT_EQ(exitCode, 0) << Why(rig);
  EXPECT_LT(took, std::chrono::seconds(1)) << Why(rig);
  EXPECT_FALSE(fs::exists(rig.BridgeLockFile()));
  EXPECT_EQ(NamedObjects(rig), before);
}

// One rig for the tests of a bridge that does not start the G1000 program.
class BridgeEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    rig_ = new BridgeRig("bridge_e2e");
    BridgeOptions options;
    options.cockpit = "2001";  // the switch panel: battery, avionics, dimmer
    started_ = rig_->Start(options);
  }
  static void TearDownTestSuite() {
    delete rig_;
    rig_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(started_) << rig_->Failure();
    rig_->Select();
  }
  static BridgeRig* rig_;
  static bool started_;
};
BridgeRig* BridgeEndToEnd::rig_ = nullptr;
bool BridgeEndToEnd::started_ = false;

TEST_F(BridgeEndToEnd, BezelsAtTheHostCommandsAtTheBezelsAndTheDimmer) {
  BridgeRig& rig = *rig_;

  // Plugged bezels show connected at the host.
  for (int type : {kPfdData, kMfdData, kAudioData}) {
    EXPECT_TRUE(WaitFor([&] { return UnitConnectedAtHost(rig, type); }, 60000)) << type << Why(rig);
  }

  // A PFD key (SK1, input bit 40: record byte 49 bit 1).
  ASSERT_TRUE(rig.SetBezelBit(bridgerig::kPfd, 40, true));
  EXPECT_TRUE(WaitFor([&] {
    const auto r = rig.HardwareData(kPfdData, kRecordBytes);
    return r.size() == kRecordBytes && (r[49] & 0x02) != 0;
  }, 30000));
  ASSERT_TRUE(rig.SetBezelBit(bridgerig::kPfd, 40, false));
  EXPECT_TRUE(WaitFor([&] {
    const auto r = rig.HardwareData(kPfdData, kRecordBytes);
    return r.size() == kRecordBytes && (r[49] & 0x02) == 0;
  }, 30000));

  // The console's test page: mode 2, then its backlight and the swap reach
  // the PFD as their reports. The backlight counts only once the bridge has
  // the mode, so it is sent until it arrives.
  ControlClient* client = rig.Client();
  ASSERT_EQ(HLMK_SetG1KPFDMode(client, 2), 0);
  EXPECT_TRUE(WaitFor([&] {
    const auto r = rig.HardwareData(kPfdData, kRecordBytes);
    return r.size() == kRecordBytes && r[44] == 2;
  }, 30000));
  EXPECT_TRUE(WaitFor([&] {
    HLMK_SetG1KPFDBacklight(client, 77);
    return LastOutputIs(rig, bridgerig::kPfd, BacklightReport(77));
  }, 30000)) << Why(rig);
  ASSERT_EQ(HLMK_PFD2MFD(client), 0);
  EXPECT_TRUE(WaitFor([&] { return LastOutputIs(rig, bridgerig::kPfd, kPfdToMfdReport); }, 30000));
  ASSERT_EQ(HLMK_SetG1KPFDMode(client, 1), 0);

  // Avionics powered (battery and avionics switches on the virtual switch
  // panel): the dimmer reaches every bezel as its level.
  ASSERT_EQ(rig.Host().Cockpit("set 2001 2102 1"), "OK");
  ASSERT_EQ(rig.Host().Cockpit("set 2001 2103 1"), "OK");
  ASSERT_EQ(rig.Host().Cockpit("set 2001 2104 1"), "OK");
  for (const auto& [dimmer, level] : {std::pair<int, uint8_t>{4080, 255}, {2048, 128}}) {
    SCOPED_TRACE(dimmer);
    ASSERT_EQ(rig.Host().Cockpit("point 2001 2D02 0 " + std::to_string(dimmer)), "OK");
    for (const auto bezel : {bridgerig::kPfd, bridgerig::kMfd, bridgerig::kAudio}) {
      EXPECT_TRUE(WaitFor([&] { return LastBacklight(rig, bezel) == BacklightReport(level); }, 30000))
          << bezel << " " << LastBacklight(rig, bezel) << Why(rig);
    }
  }
  EXPECT_TRUE(rig.BridgeRunning()) << Why(rig);
}

// The hub killed while the bridge runs, then started again on the same
// sockets: the host shows the bezels disconnected within a second of the
// kill and connected within 2 s of the restart, and a key then reaches it.
TEST_F(BridgeEndToEnd, ALostHubIsSeenAtTheHostAndARestartedOneIsUsed) {
  BridgeRig& rig = *rig_;
  ASSERT_TRUE(WaitFor([&] { return EveryUnitAtHost(rig, true); }, 60000)) << Why(rig);
  const auto killed = std::chrono::steady_clock::now();
  ASSERT_TRUE(rig.KillHub());
  ASSERT_TRUE(WaitFor([&] { return EveryUnitAtHost(rig, false); }, 10000)) << Why(rig);
  EXPECT_LE(std::chrono::steady_clock::now() - killed, std::chrono::seconds(1));

  const auto restarted = std::chrono::steady_clock::now();
  ASSERT_TRUE(rig.RestartHub());
  ASSERT_TRUE(WaitFor([&] { return EveryUnitAtHost(rig, true); }, 10000)) << Why(rig);
  EXPECT_LE(std::chrono::steady_clock::now() - restarted, std::chrono::seconds(2));

  // SK2 (input bit 41: record byte 49 bit 2).
  ASSERT_TRUE(rig.SetBezelBit(bridgerig::kPfd, 41, true));
  EXPECT_TRUE(WaitFor([&] {
    const auto r = rig.HardwareData(kPfdData, kRecordBytes);
    return r.size() == kRecordBytes && (r[49] & 0x04) != 0;
  }, 30000)) << Why(rig);
  ASSERT_TRUE(rig.SetBezelBit(bridgerig::kPfd, 41, false));
  EXPECT_TRUE(rig.BridgeRunning()) << Why(rig);
}

// SIGTERM and SIGINT stop the bridge in order within a second while its
// three bezels are open on the hub: connected to the host, after several
// hub restarts, and while it is still starting. It ends with 0 and leaves
// neither its lock file nor a named object.
TEST_F(BridgeEndToEnd, StopsInOrderWithinASecondOnSigtermAndSigint) {
  BridgeRig& rig = *rig_;
  enum class Scene { Connected, AfterHubRestarts, Starting };
  const struct {
    const char* what;
    int signal;
    Scene scene;
    int afterStartMs;  // Starting: when the signal comes (once the bridge holds its lock)
  } rows[] = {
      {"SIGTERM, connected", SIGTERM, Scene::Connected, 0},
      {"SIGINT, connected", SIGINT, Scene::Connected, 0},
      {"SIGTERM, after hub restarts", SIGTERM, Scene::AfterHubRestarts, 0},
      {"SIGINT, after hub restarts", SIGINT, Scene::AfterHubRestarts, 0},
      {"SIGTERM as its lock is taken", SIGTERM, Scene::Starting, 0},
      {"SIGINT as its lock is taken", SIGINT, Scene::Starting, 0},
      {"SIGTERM 50 ms after the start", SIGTERM, Scene::Starting, 50},
      {"SIGINT 50 ms after the start", SIGINT, Scene::Starting, 50},
      {"SIGTERM 120 ms after the start", SIGTERM, Scene::Starting, 120},
      {"SIGINT 120 ms after the start", SIGINT, Scene::Starting, 120},
      {"SIGTERM 200 ms after the start", SIGTERM, Scene::Starting, 200},
      {"SIGINT 200 ms after the start", SIGINT, Scene::Starting, 200},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    rig.EndBridge();
    // The host has let the ended bridge's bezels go, so that what it shows
    // next is the new bridge's.
    ASSERT_TRUE(WaitFor([&] { return EveryUnitAtHost(rig, false); }, 30000)) << Why(rig);
    const std::vector<std::string> before = NamedObjects(rig);
    ASSERT_TRUE(rig.StartBridge());
    const auto started = Clock::now();
    switch (row.scene) {
      case Scene::Connected:
        ASSERT_TRUE(WaitFor([&] { return EveryUnitAtHost(rig, true); }, 30000)) << Why(rig);
        break;
      case Scene::AfterHubRestarts:
        ASSERT_TRUE(WaitFor([&] { return EveryUnitAtHost(rig, true); }, 30000)) << Why(rig);
        for (int restart = 0; restart < 3; ++restart) {
          ASSERT_TRUE(rig.KillHub());
          ASSERT_TRUE(WaitFor([&] { return EveryUnitAtHost(rig, false); }, 30000)) << Why(rig);
          ASSERT_TRUE(rig.RestartHub());
          ASSERT_TRUE(WaitFor([&] { return EveryUnitAtHost(rig, true); }, 30000)) << Why(rig);
        }
        break;
      case Scene::Starting:
        // Its handlers are in place before it takes its lock; a signal
        // before its program has begun to run ends any program.
        ASSERT_TRUE(ftdtest::WaitUntil([&] { return fs::exists(rig.BridgeLockFile()); }, std::chrono::seconds(10),
                                       std::chrono::milliseconds(1)))
            << Why(rig);
        std::this_thread::sleep_until(started + std::chrono::milliseconds(row.afterStartMs));
        break;
    }
    StopAndExpectItGoneInOrder(rig, row.signal, before, row.what);
  }
  // The rig as the other tests find it.
  ASSERT_TRUE(rig.StartBridge());
  ASSERT_TRUE(WaitFor([&] { return EveryUnitAtHost(rig, true); }, 30000)) << Why(rig);
}

// The same with a host that does not answer at all (a switched-off host
// computer): the bridge's connect waits up to 5000 ms for it, and a stop
// while it waits, or while the bridge is still starting, ends it within a
// second all the same.
TEST_F(BridgeEndToEnd, StopsInOrderWithinASecondWhileItsHostDoesNotAnswer) {
  BridgeRig& rig = *rig_;
  ftdtest::UnansweringHost silent("127.0.0.54");
  ASSERT_TRUE(silent.Listening());
  if (!silent.Hangs()) GTEST_SKIP() << ftdtest::UnansweringHost::kNoHang;
  const struct {
    const char* what;
    int signal;
    bool connectWaits;  // else: as its lock is taken
  } rows[] = {
      {"SIGTERM while its connect waits", SIGTERM, true},
      {"SIGINT while its connect waits", SIGINT, true},
      {"SIGTERM as its lock is taken", SIGTERM, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    rig.EndBridge();
    ASSERT_TRUE(WaitFor([&] { return EveryUnitAtHost(rig, false); }, 30000)) << Why(rig);
    const std::vector<std::string> before = NamedObjects(rig);
    ASSERT_TRUE(rig.StartBridgeFor(silent.Address(), silent.Port()));
    if (row.connectWaits) {
      ASSERT_TRUE(WaitFor([&] { return silent.ConnectPendingFrom(rig.BridgePid()); }, 30000)) << Why(rig);
    } else {
      ASSERT_TRUE(ftdtest::WaitUntil([&] { return fs::exists(rig.BridgeLockFile()); }, std::chrono::seconds(10),
                                     std::chrono::milliseconds(1)))
          << Why(rig);
    }
    StopAndExpectItGoneInOrder(rig, row.signal, before, row.what);
  }
  ASSERT_TRUE(rig.StartBridge());
  ASSERT_TRUE(WaitFor([&] { return EveryUnitAtHost(rig, true); }, 30000)) << Why(rig);
}

// After every host restart the bridge connects again and follows the
// backlight that a client sets at the host for its MFD under test, within
// 2 s of its bezels being back at the host. The mode goes to the host as
// soon as the client sees the bezels, so it may reach the host between the
// bridge's records and its subscriptions.
TEST_F(BridgeEndToEnd, FollowsTheHostsBacklightAfterEachOf50HostRestarts) {
  BridgeRig& rig = *rig_;
  ControlClient* client = rig.Client();
  std::vector<long long> followMs;
  for (int restart = 0; restart < 50; ++restart) {
    SCOPED_TRACE(restart);
    rig.RestartHost();
    ASSERT_TRUE(WaitFor([&] { return rig.ClientConnected() && EveryUnitAtHost(rig, true); }, 30000)) << Why(rig);
    const auto back = Clock::now();
    const auto level = static_cast<uint8_t>(100 + restart);
    ASSERT_EQ(HLMK_SetG1KMFDMode(client, 2), 0);
    const bool followed = ftdtest::WaitUntil(
        [&] {
          HLMK_SetG1KMFDBacklight(client, level);
          return LastOutputIs(rig, bridgerig::kMfd, BacklightReport(level));
        },
        std::chrono::seconds(2), std::chrono::milliseconds(20));
    followMs.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - back).count());
    ASSERT_TRUE(followed) << "the MFD shows " << LastBacklight(rig, bridgerig::kMfd) << Why(rig);
    // Out of test mode again, so that the next connect starts from there.
    ASSERT_EQ(HLMK_SetG1KMFDMode(client, 1), 0);
  }
  std::printf("backlight followed within %lld ms at most after the bezels were back (%zu restarts)\n",
              *std::max_element(followMs.begin(), followMs.end()), followMs.size());
  EXPECT_TRUE(rig.BridgeRunning()) << Why(rig);
}

TEST(BridgeAutoStart, AutoStartSimulationStopAndAHostRestart) {
  BridgeRig rig("bridge_auto");
  BridgeOptions options;
  options.cockpit = "2001";
  options.autoRun = true;
  ASSERT_TRUE(rig.Start(options)) << rig.Failure();
  ControlClient* client = rig.Client();

  // The G1000 stand-in starts 5 s after the simulator link is up.
  ASSERT_TRUE(WaitFor([&] { return HLMK_GetSimConnectStatus(client) != 0; }, 60000)) << Why(rig);
  const auto linkUp = std::chrono::steady_clock::now();
  std::vector<ftdprog::ProgramStart> starts;
  ASSERT_TRUE(WaitFor([&] {
    starts = ftdprog::ReadStarts(rig.ProgramRecord());
    return !starts.empty();
  }, 60000)) << Why(rig);
  const auto after = std::chrono::steady_clock::now() - linkUp;
  EXPECT_GE(after, std::chrono::milliseconds(4000));
  EXPECT_LE(after, std::chrono::milliseconds(15000));
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].name, "G1000.exe");
  EXPECT_TRUE(WaitFor([&] { return HLMK_GetF1G1000RunStatus(client) == 1; }, 30000)) << Why(rig);
  // The program holds no descriptor of the bridge: no socket, and nothing of
  // the rig's folders (its log) beyond the standard streams it was given.
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(starts[0].pid) + "/fd", ec)) {
    std::error_code le;
    const std::string target = fs::read_symlink(e.path(), le).string();
    EXPECT_EQ(target.rfind("socket:", 0), std::string::npos) << e.path() << " " << target;
    if (std::stoi(e.path().filename().string()) > 2) {
      EXPECT_NE(target.rfind(rig.Host().Root(), 0), 0u) << e.path() << " " << target;
    }
  }
  EXPECT_FALSE(ec) << ec.message();

  // A simulation stop ends it; the bridge reports it gone.
  ASSERT_EQ(HLMK_SimulatorStop(client), 0);
  EXPECT_TRUE(WaitFor([&] { return HLMK_GetF1G1000RunStatus(client) == 0; }, 30000)) << Why(rig);
  EXPECT_TRUE(plat::FindProcessesByName("G1000.exe").empty());
  EXPECT_EQ(ftdprog::ReadStarts(rig.ProgramRecord()).size(), 1u) << "not started again before the next start";

  // After a host restart the bridge connects with a complete burst: the
  // records (units connected) and the subscriptions (the mode report that
  // lets a backlight through).
  rig.RestartHost();
  ASSERT_TRUE(WaitFor([&] { return rig.ClientConnected() && EveryUnitAtHost(rig, true); }, 60000)) << Why(rig);
  EXPECT_EQ(HLMK_GetF1G1000RunStatus(client), 0);
  ASSERT_EQ(HLMK_SetG1KMFDMode(client, 2), 0);
  EXPECT_TRUE(WaitFor([&] {
    HLMK_SetG1KMFDBacklight(client, 99);
    return LastOutputIs(rig, bridgerig::kMfd, BacklightReport(99));
  }, 30000)) << Why(rig);
  EXPECT_NE(rig.BridgeLog().find("Disconnect the host!Reconnecting...\r\n"), std::string::npos);
  EXPECT_TRUE(rig.BridgeRunning()) << Why(rig);
}

}  // namespace
