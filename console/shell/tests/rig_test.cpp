// Host and bridge control in a private console folder laid out from the
// deploy tree: real processes (only this test's own children are found and
// ended), the real client library, and the host program beside the virtual
// cockpit.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <tuple>

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include "common/ini_file.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "platform/single_instance.h"
#include "skelvar/adapters.h"
#include "skelvar/host_client.h"
#include "skelvar/host_control.h"
#include "skelvar/peer_link.h"
#include "skelvar/ports.h"
#include "skelvar/settings.h"
#include "skelvar/startup.h"
#include "skelvar/udp.h"
#include "skelvar/testing/console_rig.h"
#include "skelvar/testing/console_services.h"
#include "skelvar/testing/fake_host_client.h"
#include "skelvar/testing/fakes.h"
#include "skelvar/testing/own_processes.h"
#include "skelvar/testing/shown_colors.h"
#include "skelvar/networkinfo.h"
#include "skelvar/networkinfo_page.h"
#include "skelvar/ui.h"
#include "testsupport/child_program.h"
#include "testsupport/cleanup.h"
#include "testsupport/env.h"
#include "consolecontrols/color_tree.h"
#include "helmark/helmark.h"
#include "testsupport/files.h"
#include "skelvar/helmark_client.h"

namespace skelvar {
namespace {

namespace fs = std::filesystem;
using testing::ConsoleRig;
using testing::FakeClock;
using testing::FakeConfirmer;
using testing::FakeHostClient;
using testing::OwnChildProcesses;

// Real sleeps, each counted three times as long as it is: the Part's 10 s
// wait for the host becomes 30 s, room for a host started under the
// sanitizers on a loaded machine.
class PatientClock final : public Clock {
 public:
  uint32_t TickCount() override { return plat::TickCount(); }
  double ProcessMs() override { return plat::ClockMs(); }
  void SleepMs(uint32_t ms) override { plat::SleepMs(3 * ms); }
};

std::string IniValue(const std::string& path, const std::string& section, const std::string& key) {
  IniFile ini;
  if (ini.Load(path) != 0) return "(unreadable)";
  return ini.GetValue(section, key);
}

// One rig for the whole program.
class ConsoleRigTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { rig_ = std::make_unique<ConsoleRig>("skelvar_rig"); }
  static void TearDownTestSuite() { rig_.reset(); }
  void TearDown() override {
    client_.Close();
    rig_->EndStarted();
  }

  HostControl Control(Clock& clock, std::string hostAddress = std::string()) {
    return HostControl(HostControl::Deps{client_, processes_, clock, confirmer_, settings_,
                                         [hostAddress] { return hostAddress; }, rig_->Paths()});
  }

  // One C172 cockpit for the program's tests.
  static bool EnsureCockpit() {
    static const bool started = rig_->rig.StartCockpit("c172");
    return started;
  }

  static std::unique_ptr<ConsoleRig> rig_;
  HelmarkClient client_;
  OwnChildProcesses processes_;
  FakeConfirmer confirmer_;
  SettingsRecord settings_;
};

std::unique_ptr<ConsoleRig> ConsoleRigTest::rig_;

TEST_F(ConsoleRigTest, ShippedRecordSelectsTheCanHost) {
  ASSERT_EQ(LoadSettings(settings_, rig_->File("Save/Data")), FileRead::Read);
  const auto bytes = settings_.Copy();
  for (size_t i = 0; i < 574; ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
  EXPECT_EQ(settings_.hostVariant(), 1);
  EXPECT_EQ(fs::file_size(rig_->File("Save/Data")), 575u);
}

TEST_F(ConsoleRigTest, EmptyOrUnsetHostAddressConnectsToLoopbackAndWritesItForTheBridge) {
  FakeClock clock;
  for (const char* address : {"", "0.0.0.0"}) {
    fs::remove(rig_->File("Fennick/F1_CFG.ini"));
    HostControl control = Control(clock, address);
    ASSERT_TRUE(control.ConnectHost(SingleComputerHostPort()));
    EXPECT_TRUE(client_.IsOpen());
    EXPECT_EQ(IniValue(rig_->File("Strandel/cfg.ini"), "Prepar3D", "Port"),
              std::to_string(SingleComputerHostPort()));
    control.StartG1000Bridge(SingleComputerHostPort());
    EXPECT_EQ(IniValue(rig_->File("Fennick/F1_CFG.ini"), "Flight1", "HostIp"), "127.0.0.1") << address;
    EXPECT_EQ(IniValue(rig_->File("Fennick/F1_CFG.ini"), "Flight1", "Port"),
              std::to_string(SingleComputerHostPort()));
    ASSERT_TRUE(hostrig::WaitFor([&] { return processes_.FindByName("Fennick.exe").size() == 1; }, 30000));
  }
  // The bridge was started in its own folder, from the console folder (its
  // process shows before it has written down how it was started).
  decltype(rig_->Starts()) starts;
  ASSERT_TRUE(hostrig::WaitFor([&] {
    starts = rig_->Starts();
    return !starts.empty();
  }, 30000));
  EXPECT_EQ(starts.back().name, "Fennick");
  EXPECT_EQ(starts.back().folder, rig_->Root() + "/Fennick");
  // The second start ended the first bridge.
  EXPECT_EQ(processes_.FindByName("Fennick.exe").size(), 1u);
}

TEST_F(ConsoleRigTest, BothHostVariantsRunningAreEndedAndANeverConnectingHostNamesItsPath) {
  // An old USB host from this folder and a CAN host from elsewhere.
  fs::create_directories(rig_->Root() + "/old");
  fs::copy_file(rig_->File("Strandel/Strandel_USB"), rig_->Root() + "/old/Strandel_CAN",
                fs::copy_options::overwrite_existing);
  uint32_t oldUsb = 0, oldCan = 0;
  ASSERT_EQ(plat::RunProgram(rig_->File("Strandel/Strandel_USB"), "", &oldUsb), 0);
  ASSERT_EQ(plat::RunProgram(rig_->Root() + "/old/Strandel_CAN", "", &oldCan), 0);
  ASSERT_TRUE(hostrig::WaitFor([&] {
    return processes_.FindByName("Strandel_USB.exe").size() == 1 && processes_.FindByName("Strandel_CAN.exe").size() == 1;
  }, 30000));

  settings_.setHostVariant(0);  // the USB stand-in: it never connects
  FakeClock clock;
  // The end's 100 ms pause is long enough for both old hosts to go, as it is
  // with the real clock; a fake pause returns before a busy machine has run
  // their ends.
  clock.OnSleep([&](int sleeps) {
    if (sleeps != 1) return;
    EXPECT_TRUE(hostrig::WaitFor([&] {
      return processes_.FindByName("Strandel_USB.exe").empty() && processes_.FindByName("Strandel_CAN.exe").empty();
    }, 30000));
  });
  HostControl control = Control(clock);
  ASSERT_TRUE(control.ConnectHost(SingleComputerHostPort()));
  control.StartHostServer();
  EXPECT_TRUE(processes_.FindByName("Strandel_CAN.exe").empty());
  const auto usb = processes_.FindByName("Strandel_USB.exe");
  ASSERT_EQ(usb.size(), 1u);
  EXPECT_NE(usb[0], oldUsb) << "the old USB host is still the one running";
  ASSERT_EQ(confirmer_.Messages().size(), 1u);
  EXPECT_EQ(confirmer_.Messages()[0].text,
            "Path:" + rig_->Root() + "/Strandel/Strandel_USB. Strandel Failed to start,Please recreate the");
  EXPECT_EQ(clock.Sleeps(), 1 + 101);
}

TEST_F(ConsoleRigTest, UnreadableHostConfigStaysUntouched) {
  const std::string cfg = rig_->File("Strandel/cfg.ini");
  const std::string good = ftdtest::ReadFile(cfg);
  const std::string broken = "[Prepar3D\r\nPort=1\r\n";
  std::ofstream(cfg, std::ios::binary | std::ios::trunc) << broken;
  FakeClock clock;
  HostControl control = Control(clock);
  EXPECT_TRUE(control.ConnectHost(SingleComputerHostPort()));
  EXPECT_EQ(ftdtest::ReadFile(cfg), broken);
  std::ofstream(cfg, std::ios::binary | std::ios::trunc) << good;
}

TEST_F(ConsoleRigTest, AdapterLookupsOnTheLoopbackInterface) {
  SystemAdapters adapters;
  AdapterLookups lookups(adapters, confirmer_);
  std::vector<std::string> names;
  EXPECT_EQ(lookups.ListAdapterNames(names), 1);
  EXPECT_EQ(names, std::vector<std::string>{"lo"});
  std::string name;
  EXPECT_EQ(lookups.GetFirstConnectedAdapterName(name), 0);
  EXPECT_EQ(name, "lo");
  HardwareAddress mac{1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(lookups.GetAdapterMacByName(mac, "lo"), 8);
  EXPECT_EQ(mac, HardwareAddress{});
  std::string ip;
  EXPECT_EQ(lookups.GetAdapterIp(HardwareAddress{}, ip), 16);
  EXPECT_EQ(ip, "127.0.0.1");
  EXPECT_EQ(lookups.GetAdapterNameByMac(HardwareAddress{}, name), 1);
  EXPECT_EQ(lookups.GetAdapterNameByMac(HardwareAddress{0, 0, 0, 0, 0, 1, 0, 0}, name), 0);
  EXPECT_TRUE(confirmer_.Messages().empty());
}

TEST_F(ConsoleRigTest, StartHostServerStartsTheDeployTreesHostBesideTheCockpitAndReturnsOnceConnected) {
  ASSERT_TRUE(EnsureCockpit());
  settings_.setHostVariant(1);
  PatientClock clock;
  HostControl control = Control(clock);
  ASSERT_TRUE(control.ConnectHost(SingleComputerHostPort()));
  EXPECT_EQ(client_.ConnectStatus(), 0);
  control.StartHostServer();
  EXPECT_TRUE(confirmer_.Messages().empty()) << confirmer_.Texts()[0];
  EXPECT_EQ(client_.ConnectStatus(), 1);
  const auto hosts = processes_.FindByName("Strandel_CAN.exe");
  ASSERT_EQ(hosts.size(), 1u);
  EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(hosts[0]) + "/cwd"), rig_->Root() + "/Strandel");
  // The connection carries the host's state: the gauge's block arrives.
  EXPECT_TRUE(hostrig::WaitFor([&] {
    uint8_t block[80] = {};
    return client_.GetHardwareData(1007, block, sizeof block) == 0 && block[4] != 0;
  }, 60000)) << "the airspeed gauge's serial number never came";
}

// The real process layer (this test's own children), counting the programs
// it was asked to start by their file names.
class CountingProcesses final : public Processes {
 public:
  std::vector<uint32_t> FindByName(const std::string& name) override { return own_.FindByName(name); }
  void EndByName(const std::string& name) override { own_.EndByName(name); }
  int Start(const std::string& path) override {
    Note(path);
    return own_.Start(path);
  }
  int StartUnlessRunning(const std::string& path) override {
    Note(path);
    return own_.StartUnlessRunning(path);
  }
  int Starts(const char* name) const {
    std::lock_guard<std::mutex> hold(mu_);
    int n = 0;
    for (const std::string& file : started_) n += plat::ExecutableNameMatches(name, file) ? 1 : 0;
    return n;
  }

 private:
  void Note(const std::string& path) {
    std::lock_guard<std::mutex> hold(mu_);
    started_.push_back(plat::PathFileName(path));
  }
  OwnChildProcesses own_;
  mutable std::mutex mu_;
  std::vector<std::string> started_;
};

// A G1000 computer and an IOS computer started twenty times each, as the
// program starts them (the settings read, the real peer link, this test's
// own processes): the role table's work ends before the first status pass,
// so "Save/Data" keeps the role and the host's identity, the G1000 computer
// starts the bridge every time, and neither ever starts the host server.
TEST_F(ConsoleRigTest, SavedG1000AndIosRolesSurviveEveryStart) {
  const std::string shipped = ftdtest::ReadFile(rig_->File("Save/Data"));
  const HardwareAddress identity{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0x00, 0x00};
  SystemAdapters adapters;
  SystemClock clock;
  FakeHostClient client;
  for (const uint8_t role : {kG1000Computer, kIosComputer}) {
    for (int start = 1; start <= 20; ++start) {
      SettingsRecord stored;
      stored.setNetworkRole(role);
      stored.setHostVariant(1);
      stored.setFirstRunDone(1);
      stored.setHostName("rig-host");
      stored.setHostAddress("127.0.0.1");
      stored.setHostIdentity(identity);
      stored.setNetworkName("rigsim");
      ASSERT_TRUE(SaveSettings(stored, rig_->File("Save/Data")));

      SettingsRecord settings;
      PrepareStart({rig_->Paths(), settings, nullptr});
      CountingProcesses processes;
      SystemUdpSocket socket;
      HostControl linkControl(HostControl::Deps{client, processes, clock, confirmer_, settings,
                                                [] { return std::string("127.0.0.1"); }, rig_->Paths()});
      ConsoleServices services = testing::WindowServices(
          client, processes, clock, confirmer_, settings,
          std::make_unique<PeerLink>(PeerLink::Deps{socket, clock, adapters, confirmer_, settings, client, linkControl,
                                                    processes, rig_->Paths(), nullptr}));
      services.adapters = &adapters;
      services.cycleMs = 10;
      {
        SkelvarWindow window(rig_->Paths(), std::move(services));
        QSignalSpy started(&window, &SkelvarWindow::startFinished);
        ASSERT_TRUE(window.Start());
        ASSERT_TRUE(started.wait(30000)) << "start " << start;
        const uint64_t after = window.Worker()->Cycles();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.Worker()->Cycles() >= after + 3; }, 30000));
        QSignalSpy ended(&window, &SkelvarWindow::ended);
        window.close();
        ASSERT_TRUE(ended.wait(30000));
      }
      SettingsRecord kept;
      ASSERT_EQ(LoadSettings(kept, rig_->File("Save/Data")), FileRead::Read);
      EXPECT_EQ(kept.networkRole(), role) << "role " << int(role) << ", start " << start;
      EXPECT_EQ(kept.hostIdentity(), identity) << "role " << int(role) << ", start " << start;
      EXPECT_EQ(processes.Starts("Fennick.exe"), role == kG1000Computer ? 1 : 0)
          << "role " << int(role) << ", start " << start;
      EXPECT_EQ(processes.Starts("Strandel_CAN.exe") + processes.Starts("Strandel_USB.exe"), 0)
          << "role " << int(role) << ", start " << start;
      if (HasFailure()) break;
    }
  }
  EXPECT_TRUE(confirmer_.Messages().empty()) << confirmer_.Texts()[0];
  std::ofstream(rig_->File("Save/Data"), std::ios::binary | std::ios::trunc) << shipped;
}

// Ending the host leaves nothing of it behind: its named objects and its two
// gauges programs go with it. The rig gets the gauges link library beside
// the host's folder and the simulator, so that the host starts the programs;
// the console folder holds a single computer.
class HostEndScene {
 public:
  explicit HostEndScene(ConsoleRig& rig) : rig_(rig) {}
  ~HostEndScene() {
    const uint32_t simulator = rig_.rig.SimulatorPid();
    rig_.rig.Sim().Command("quit");
    // Gone before the next scene starts its own: a simulator still running
    // would keep the new one from starting, then leave with the quit.
    EXPECT_TRUE(hostrig::WaitFor([&] { return !plat::ProcessStillMatches(simulator, "Prepar3D"); }, 30000));
    if (!shipped_.empty()) std::ofstream(rig_.File("Save/Data"), std::ios::binary | std::ios::trunc) << shipped_;
  }

  bool Prepare() {
    const std::string gauges = rig_.Root() + "/QN Device Software";
    if (!fs::exists(gauges)) {
      fs::create_directories(gauges);
      for (const char* f : {"libDialcrest.so", "Dialcrest1", "Dialcrest2"}) {
        fs::create_symlink(std::string(FTD_TEST_DEPLOY_DIR "/QN Device Software/") + f, gauges + "/" + f);
      }
    }
    if (!rig_.rig.StartSimulator()) return false;
    shipped_ = ftdtest::ReadFile(rig_.File("Save/Data"));
    SettingsRecord single;
    single.setHostVariant(1);
    single.setFirstRunDone(1);
    before_ = ftdtest::NamespaceObjects(rig_.rig.Namespace());
    std::sort(before_.begin(), before_.end());
    return SaveSettings(single, rig_.File("Save/Data"));
  }

  // The gauges programs, once the host has started both (empty when it
  // did not).
  std::vector<uint32_t> RunningGauges() {
    std::vector<uint32_t> pids;
    if (!hostrig::WaitFor([&] { return rig_.rig.GaugesPrograms().size() == 2; }, 120000)) return pids;
    for (const auto& [name, pid] : rig_.rig.GaugesPrograms()) pids.push_back(pid);
    return pids;
  }
  static bool AllGone(const std::vector<uint32_t>& pids) {
    for (uint32_t pid : pids) {
      if (plat::ProcessStillMatches(pid, "Dialcrest1") || plat::ProcessStillMatches(pid, "Dialcrest2")) return false;
    }
    return true;
  }
  // Nothing of the host in /dev/shm and no gauges program left.
  void ExpectNothingLeft() {
    EXPECT_TRUE(hostrig::WaitFor([&] { return rig_.rig.GaugesPrograms().empty(); }, 30000))
        << rig_.rig.GaugesPrograms().size() << " gauges programs still run";
    std::vector<std::string> left;
    hostrig::WaitFor([&] {
      left = ftdtest::NamespaceObjects(rig_.rig.Namespace());
      std::sort(left.begin(), left.end());
      return left == before_;
    }, 30000);
    std::vector<std::string> added;
    std::set_difference(left.begin(), left.end(), before_.begin(), before_.end(), std::back_inserter(added));
    EXPECT_TRUE(added.empty()) << added.size() << " named objects left, the first " << added[0];
  }

 private:
  ConsoleRig& rig_;
  std::string shipped_;
  std::vector<std::string> before_;
};

// The console program ended with SIGTERM (a service manager, a log-off):
// the host it started ends in order.
TEST_F(ConsoleRigTest, ConsoleEndedWithSigtermLeavesNothingOfItsHost) {
  ASSERT_TRUE(EnsureCockpit());
  HostEndScene scene(*rig_);
  ASSERT_TRUE(scene.Prepare());
  ftdtest::ChildProgram console(FTD_TEST_DEPLOY_DIR "/Skelvar", rig_->Root(), rig_->Root() + "/skelvar.out",
                                {"--folder", rig_->Root()});
  const std::vector<uint32_t> gauges = scene.RunningGauges();
  ASSERT_EQ(gauges.size(), 2u) << console.Output() << ftdtest::ReadFile(rig_->Root() + "/dialcrest.log");
  const std::vector<uint32_t> hosts = plat::FindProcessesByName("Strandel_CAN.exe");
  ASSERT_EQ(hosts.size(), 1u);
  ASSERT_EQ(::kill(console.Pid(), SIGTERM), 0);
  EXPECT_EQ(console.Wait(60000), 0) << console.Output();
  EXPECT_FALSE(plat::ProcessStillMatches(hosts[0], "Strandel_CAN.exe")) << "the host outlived the console";
  EXPECT_TRUE(HostEndScene::AllGone(gauges));
  scene.ExpectNothingLeft();
}

// "Reset All" on a single computer: its clear dialog ends the host and
// starts it again; the first host's gauges programs end with it, and the
// console's end ends the second host the same way.
TEST_F(ConsoleRigTest, ClearDialogEndsTheHostWithItsGaugesPrograms) {
  ASSERT_TRUE(EnsureCockpit());
  HostEndScene scene(*rig_);
  ASSERT_TRUE(scene.Prepare());
  HelmarkClient client;
  PatientClock clock;
  SettingsRecord settings;
  PrepareStart({rig_->Paths(), settings, nullptr});
  {
    SkelvarWindow window(rig_->Paths(), testing::WindowServices(client, processes_, clock, confirmer_, settings,
                                                                std::make_unique<testing::FakePeerLink>()));
    QSignalSpy started(&window, &SkelvarWindow::startFinished);
    ASSERT_TRUE(window.Start());
    ASSERT_TRUE(started.wait(120000));
    const std::vector<uint32_t> gauges = scene.RunningGauges();
    ASSERT_EQ(gauges.size(), 2u) << ftdtest::ReadFile(rig_->Root() + "/dialcrest.log");
    const std::vector<uint32_t> firstHost = processes_.FindByName("Strandel_CAN.exe");
    ASSERT_EQ(firstHost.size(), 1u);

    NetworkinfoPage* page = window.NetworkPage();
    qobject_cast<QPushButton*>(page->Control(kIdResetAllButton))->click();
    QDialog* clear = page->OpenDialog();
    ASSERT_NE(clear, nullptr);
    clear->findChild<QPushButton*>(QStringLiteral("1"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->OpenDialog() == nullptr; }, 120000));
    EXPECT_TRUE(confirmer_.Messages().empty()) << confirmer_.Texts()[0];
    EXPECT_FALSE(plat::ProcessStillMatches(firstHost[0], "Strandel_CAN.exe"));
    EXPECT_EQ(processes_.FindByName("Strandel_CAN.exe").size(), 1u) << "the host runs again";
    EXPECT_TRUE(hostrig::WaitFor([&] { return HostEndScene::AllGone(gauges); }, 30000))
        << "the first host's gauges programs run on";

    QSignalSpy ended(&window, &SkelvarWindow::ended);
    window.close();
    ASSERT_TRUE(ended.wait(30000));
  }
  client.Close();
  EXPECT_TRUE(hostrig::WaitFor([&] { return processes_.FindByName("Strandel_CAN.exe").empty(); }, 30000));
  scene.ExpectNothingLeft();
}

// The console as a technician starts it on a host computer: its window
// (offscreen) starts the deploy tree's host beside the C172 cockpit, and the
// status tree follows the devices.
TEST_F(ConsoleRigTest, ConsoleOnAHostComputerShowsTheC172DevicesComingOnline) {
  ASSERT_TRUE(EnsureCockpit());

  // A host computer of the network "rigsim", first run done; the host's port
  // is the rig's.
  const std::string shipped = ftdtest::ReadFile(rig_->File("Save/Data"));
  SettingsRecord record;
  record.setNetworkRole(kHostComputer);
  record.setHostVariant(1);
  record.setFirstRunDone(1);
  record.setNetworkName("rigsim");
  ASSERT_TRUE(SaveSettings(record, rig_->File("Save/Data")));
  ftdtest::ScopedEnv portBase("FTD_PORT_BASE", std::to_string(rig_->rig.Port() - 2));

  HelmarkClient client;
  PatientClock clock;
  // As the program does: "Save/PlaneMode.ini" made (C172_G1000), "Save/Data" read.
  fs::remove(rig_->File("Save/PlaneMode.ini"));
  PrepareStart({rig_->Paths(), settings_, nullptr});
  {
    ConsoleServices services;
    services.client = &client;
    services.processes = &processes_;
    services.clock = &clock;
    services.confirmer = &confirmer_;
    services.settings = &settings_;
    services.interfaceVersion = [] { return HLMK_DllVersion(); };
    services.peerLink = std::make_unique<testing::FakePeerLink>();
    SkelvarWindow window(rig_->Paths(), std::move(services));
    ASSERT_TRUE(window.Start());
    window.show();
    QSignalSpy started(&window, &SkelvarWindow::startFinished);
    ASSERT_TRUE(started.wait(120000));
    EXPECT_TRUE(confirmer_.Messages().empty()) << confirmer_.Texts()[0];
    EXPECT_EQ(processes_.FindByName("Strandel_CAN.exe").size(), 1u);
    EXPECT_TRUE(processes_.FindByName("Fennick.exe").empty()) << "no own G1000 computer: no bridge";

    const QRgb green = qRgb(0, 255, 0);
    const QRgb red = qRgb(255, 0, 0);
    auto colorOf = [&](const char* created) {
      QTreeWidgetItem* item = window.TreeItem(window.Pass()->Tree().Find(created));
      return item != nullptr && window.StatusTree()->HasItemColor(item) ? window.StatusTree()->ItemColor(item) : 0u;
    };
    const std::vector<const char*> online = {
        "Q.N CESSNA 172 Switch Panel", "Q.N CESSNA 172 Breaker Panel", "Q.N CESSNA 172 Throttle Panel",
        "Q.N CESSNA 172 Yoke", "Q.N CESSNA 172 Rudder", "Q.N CESSNA 172 Trim", "Q.N CESSNA 172 Guage",
        "Q.N CESSNA 172 Radio", "Q.N CESSNA 172 AirSpeed", "Q.N CESSNA 172 Altimeter", "Q.N CESSNA 172 Attitude",
        "Q.N CESSNA 172 Warn LCD", "Q.N CESSNA 172 Compass", "Q.N CESSNA 172 ADF", "Q.N CESSNA 172 CVAI",
        "Q.N CESSNA 172 CDI", "Q.N CESSNA 172 CDVASI", "Q.N CESSNA 172 EOTPG", "Q.N CESSNA 172 FFEGM",
        "Q.N CESSNA 172 FuelGuage", "Q.N CESSNA 172 Heading", "Q.N CESSNA 172 POVAm", "Q.N CESSNA 172 Tacho",
        "Q.N CESSNA 172 TSI", "Q.N CESSNA 172 VerticalSpeed", "Q.N CESSNA 172 KMA26", "Q.N CESSNA 172 KX155A1",
        "Q.N CESSNA 172 KX155A2", "Q.N CESSNA 172 KR87", "Q.N CESSNA 172 KT76C", "Q.N CESSNA 172 KAP140",
        "Q.N CESSNA 172 KN62"};
    const bool allOnline = QTest::qWaitFor([&] {
      for (const char* item : online) {
        if (colorOf(item) != green) return false;
      }
      return true;
    }, 120000);
    for (const char* item : online) EXPECT_EQ(colorOf(item), green) << item;
    ASSERT_TRUE(allOnline);
    EXPECT_TRUE(window.StatusTree()->isVisible());
    // The host serves no console block: its item stays red.
    EXPECT_EQ(colorOf("Q.N CESSNA 172 Console"), red);
    // The breaker page's button follows the breaker panel.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.Control(kIdBreakerControl)->isEnabled(); }, 10000));

    // A gauge unplugged turns red; its group stays green with the others.
    ASSERT_EQ(rig_->rig.Cockpit("unplug 2007").value_or(""), "OK");
    EXPECT_TRUE(QTest::qWaitFor([&] { return colorOf("Q.N CESSNA 172 AirSpeed") == red; }, 120000));
    EXPECT_EQ(colorOf("Q.N CESSNA 172 Guage"), green);
    rig_->rig.Cockpit("plug 2007");

    // What the screen shows follows within a second of the status pass
    // that changed the colour, without anything else redrawing the window.
    using testing::Ink;
    auto shown = [&](const char* created) {
      return testing::ShownInk(*window.StatusTree(), window.TreeItem(window.Pass()->Tree().Find(created)));
    };
    const char* const panel = "Q.N CESSNA 172 Switch Panel";
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(panel) == Ink::Green; }, 10000)) << InkName(shown(panel));
    for (const auto& [command, model, ink] : {std::tuple{"unplug 2001", red, Ink::Red},
                                              std::tuple{"plug 2001", green, Ink::Green}}) {
      const auto sent = std::chrono::steady_clock::now();
      ASSERT_EQ(rig_->rig.Cockpit(command).value_or(""), "OK");
      ASSERT_TRUE(QTest::qWaitFor([&] { return colorOf(panel) == model; }, 120000)) << command;
      const auto changed = std::chrono::steady_clock::now();
      EXPECT_TRUE(QTest::qWaitFor([&] { return shown(panel) == ink; }, 1000))
          << command << ": the row still shows " << InkName(shown(panel));
      std::printf("%s: the tree's colour changed after %lld ms, the screen followed after %lld ms\n", command,
                  static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(changed - sent).count()),
                  static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::steady_clock::now() - changed)
                                             .count()));
    }
    // "Prepar 3D" green while the simulator runs, blue once it has quit.
    ASSERT_TRUE(rig_->rig.StartSimulator());
    for (const auto& [model, ink] : {std::pair{green, Ink::Green}, std::pair{qRgb(0, 0, 255), Ink::Blue}}) {
      if (ink == Ink::Blue) rig_->rig.Sim().Command("quit");
      ASSERT_TRUE(QTest::qWaitFor([&] { return colorOf("") == model; }, 120000));
      EXPECT_TRUE(QTest::qWaitFor([&] { return shown("") == ink; }, 1000))
          << "\"Prepar 3D\" shows " << InkName(shown("")) << ", not " << InkName(ink);
    }
    // Three starts and ends of the simulator on the host computer, each
    // start through a launcher (a shell that runs it a moment later, whose
    // own command line does not name it): the row on screen follows each
    // change within half a second, as the device rows follow theirs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return plat::FindProcessesByName("Prepar3D.exe").empty(); }, 10000));
    for (const char* delay : {"0.15", "0.3", "0.6"}) {
      uint32_t pid = 0;
      const std::string launch = std::string("-c \"sleep ") + delay + "; exec " + hostrig::kSimProgram +
                                 ".exe --socket " + rig_->rig.Run() + "/sim.sock --control " + rig_->rig.Run() +
                                 "/simctl.sock\"";
      ASSERT_EQ(plat::RunProgram("/bin/sh", launch, &pid), 0);
      ASSERT_TRUE(QTest::qWaitFor([&] { return plat::ProcessStillMatches(pid, "Prepar3D.exe"); }, 10000)) << delay;
      EXPECT_TRUE(QTest::qWaitFor([&] { return shown("") == Ink::Green; }, 500))
          << "started after " << delay << " s: \"Prepar 3D\" still shows " << InkName(shown(""));
      ASSERT_TRUE(QTest::qWaitFor([&] { return shown("") == Ink::Green; }, 10000)) << delay;
      plat::EndProcess(pid);
      ASSERT_TRUE(QTest::qWaitFor([&] { return !plat::ProcessStillMatches(pid, "Prepar3D.exe"); }, 10000)) << delay;
      EXPECT_TRUE(QTest::qWaitFor([&] { return shown("") == Ink::Blue; }, 500))
          << "ended: \"Prepar 3D\" still shows " << InkName(shown(""));
      ASSERT_TRUE(QTest::qWaitFor([&] { return shown("") == Ink::Blue; }, 10000)) << delay;
    }

    QSignalSpy ended(&window, &SkelvarWindow::ended);
    window.close();
    ASSERT_TRUE(ended.wait(30000));
  }
  // At exit the console ended the host server it started.
  EXPECT_TRUE(hostrig::WaitFor([&] { return processes_.FindByName("Strandel_CAN.exe").empty(); }, 30000));
  std::ofstream(rig_->File("Save/Data"), std::ios::binary | std::ios::trunc) << shipped;
}


// The console program on a host computer that is its own G1000 computer,
// ended with SIGTERM: the host server and the bridge it started (the deploy
// tree's, the bridge with its bezels open on the virtual HID hub and
// connected to the host) end on their own within a second, before the
// SIGKILL that would follow them 2 s after their SIGTERM, and the console
// within about 2 s; nothing of them is left in the runtime folder or in
// /dev/shm.
TEST_F(ConsoleRigTest, ConsoleOnItsOwnG1000ComputerEndedWithSigtermLeavesNothingOfItsHostAndBridge) {
  ASSERT_TRUE(EnsureCockpit());
  hostrig::HostRig& rig = rig_->rig;
  const std::string shipped = ftdtest::ReadFile(rig_->File("Save/Data"));
  const std::string standIn = rig_->File("Fennick/Fennick");
  const std::string standInCopy = rig_->File("Fennick/Fennick.standin");
  struct Restore {
    std::function<void()> undo;
    ~Restore() { undo(); }
  };
  uint32_t hubPid = 0;
  ControlClient* host = nullptr;
  ftdtest::ScopedEnv env;  // back as they were once the rest is undone
  Restore restore{[&] {
    if (host != nullptr) HLMK_Close(&host);
    if (hubPid != 0) ftdtest::StopProcess(static_cast<pid_t>(hubPid));
    std::error_code ec;
    if (fs::exists(standInCopy, ec)) {
      fs::remove(standIn, ec);
      fs::rename(standInCopy, standIn, ec);
    }
    std::ofstream(rig_->File("Save/Data"), std::ios::binary | std::ios::trunc) << shipped;
  }};

  SettingsRecord record;
  record.setNetworkRole(kHostComputer);
  record.setOwnG1000Computer(1);
  record.setHostVariant(1);
  record.setFirstRunDone(1);
  record.setNetworkName("rigsim");
  ASSERT_TRUE(SaveSettings(record, rig_->File("Save/Data")));
  env.Set("FTD_PORT_BASE", std::to_string(rig.Port() - 2));
  // The deploy tree's bridge in place of the recording stand-in, its bezels
  // on a hub of the rig's.
  fs::rename(standIn, standInCopy);
  fs::create_symlink(FTD_TEST_DEPLOY_DIR "/Fennick/Fennick", standIn);
  const std::string hubSocket = rig.Run() + "/hidhub.sock";
  const std::string hubControl = rig.Run() + "/hidhub-control.sock";
  ASSERT_EQ(plat::RunProgram(FTD_TEST_DEPLOY_DIR "/standins/VirtualHidHub/VirtualHidHub",
                             "--devices bezels --hub \"" + hubSocket + "\" --control \"" + hubControl + "\"", &hubPid),
            0);
  ASSERT_TRUE(hostrig::WaitFor([&] { return fs::exists(hubControl); }, 30000));
  env.Set("FTD_HID_BACKEND", "hub");
  env.Set("FTD_HID_HUB", hubSocket);

  // The runtime folder's files but the guard of named-object creation,
  // which every program of the system shares and which holds no state (it
  // stays, as removing a lock file others may take would not be safe).
  const std::string guard = plat::RuntimeFileName("guard", "ipc", ".lock");
  const auto listRun = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(rig.Run())) {
      if (e.path().filename() != guard) names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> runBefore = listRun();
  std::vector<std::string> shmBefore = ftdtest::NamespaceObjects(rig.Namespace());
  std::sort(shmBefore.begin(), shmBefore.end());

  ftdtest::ChildProgram console(FTD_TEST_DEPLOY_DIR "/Skelvar", rig_->Root(), rig_->Root() + "/skelvar-g1000.out",
                                {"--folder", rig_->Root()});
  // Both run, and the bridge's three bezels show connected at the host.
  ASSERT_EQ(HLMK_Open(&host, "127.0.0.1", rig.Port(), HLMK_NO_EVENT), 0);
  const auto bezelsAtHost = [&] {
    for (int type : {1035, 1036, 1037}) {
      uint8_t block[72] = {};
      if (HLMK_GetHardwareData(host, type, block, sizeof block) != 0 || (block[48] & 1) == 0) return false;
    }
    return true;
  };
  ASSERT_TRUE(hostrig::WaitFor([&] { return HLMK_GetConnectStatus(host) != 0 && bezelsAtHost(); }, 120000))
      << console.Output();
  const std::vector<uint32_t> hosts = plat::FindProcessesByName("Strandel_CAN.exe");
  const std::vector<uint32_t> bridges = plat::FindProcessesByName("Fennick.exe");
  ASSERT_EQ(hosts.size(), 1u);
  ASSERT_EQ(bridges.size(), 1u);
  const std::string hostLock = plat::SingleInstanceLock::LockFilePath("__StrandelMutex_");
  const std::string bridgeLock = plat::SingleInstanceLock::LockFilePath("__FennickMutex_");
  ASSERT_TRUE(fs::exists(hostLock));
  ASSERT_TRUE(fs::exists(bridgeLock));

  ASSERT_EQ(::kill(console.Pid(), SIGTERM), 0);
  const auto signalled = std::chrono::steady_clock::now();
  const auto gone = [&](uint32_t pid, const char* name) {
    EXPECT_TRUE(ftdtest::WaitUntil([&] { return !plat::ProcessStillMatches(pid, name); }, std::chrono::seconds(10),
                                   std::chrono::milliseconds(2)))
        << name;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - signalled);
  };
  const auto hostGone = gone(hosts[0], "Strandel_CAN.exe");
  const auto bridgeGone = gone(bridges[0], "Fennick.exe");
  const int exitCode = console.Wait(30000);
  const auto consoleGone =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - signalled);
  std::printf("after the console's SIGTERM: host gone after %lld ms, bridge after %lld ms, console after %lld ms\n",
              static_cast<long long>(hostGone.count()), static_cast<long long>(bridgeGone.count()),
              static_cast<long long>(consoleGone.count()));
  EXPECT_EQ(exitCode, 0) << console.Output();
  // Gone within a second, long before their SIGKILL, and their locks
  // removed, which only their own orderly end does.
  EXPECT_LT(hostGone, std::chrono::seconds(1));
  EXPECT_LT(bridgeGone, std::chrono::seconds(1));
  EXPECT_LT(consoleGone, std::chrono::milliseconds(2500));
  EXPECT_FALSE(fs::exists(hostLock));
  EXPECT_FALSE(fs::exists(bridgeLock));
  EXPECT_EQ(listRun(), runBefore);
  std::vector<std::string> shmAfter = ftdtest::NamespaceObjects(rig.Namespace());
  std::sort(shmAfter.begin(), shmAfter.end());
  EXPECT_EQ(shmAfter, shmBefore);
}

}  // namespace
}  // namespace skelvar
