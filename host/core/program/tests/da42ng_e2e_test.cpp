// The host's DA42NG thread end to end: a virtual DA42NG cockpit (panel and
// the four flight gauges) in this process on the virtual CAN bus with the CAN
// driver, the host's device report intake, the simulator link library and
// the stand-in simulator, started by the test on private sockets and ended
// by its process id.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cockpit/cockpit.h"
#include "hostcore/da42ng_link.h"
#include "hostcore/host_globals.h"
#include "hostcore/host_state.h"
#include "platform/runtime.h"
#include "qncanhid/qncanhid.h"
#include "sim_control.h"
#include "vantor/vantor.h"
#include "testsupport/cleanup.h"
#include "testsupport/env.h"
#include "vcan/bus.h"
#include "testsupport/wait.h"
#include <testsupport/temp_folder.h>

extern char** environ;

namespace hostcore {
namespace {

using ftdtest::WaitUntil;

class Da42ngEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = ftdtest::TempTemplate("ftd-da42ng-XXXXXX");
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    std::filesystem::create_directories(dir_ + "/run");
    env_.Set("FTD_RUNTIME_DIR", dir_ + "/run");
    env_.Set("FTD_IPC_NAMESPACE", ftdtest::TestNamespace("da42"));
    env_.Set("FTD_SIM_SOCKET", dir_ + "/sim.sock");
    env_.Set("FTD_SIM_CONTROL_SOCKET", dir_ + "/ctl.sock");
    env_.Set("FTD_SIM_ADDONS", dir_ + "/no-addons.xml");
    env_.Set("FTD_CAN_BUS", dir_ + "/vcan0.sock");

    std::vector<std::string> args = {SIM_PROGRAM, "--socket", dir_ + "/sim.sock", "--control", dir_ + "/ctl.sock"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    const std::string log = dir_ + "/sim.log";
    posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    const int rc = ::posix_spawn(&simPid_, SIM_PROGRAM, &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ASSERT_EQ(rc, 0);
    ASSERT_TRUE(control_.Connect(dir_ + "/ctl.sock", 30000)) << "the stand-in simulator did not start";
  }

  void TearDown() override {
    StopThread();
    Host().digestView.store(nullptr);
    if (linkStarted_) TVLVANTOR_StopLink();
    if (devicesOpen_) CloseAllQNDevice();
    cockpit_.reset();
    bus_.reset();
    control_.Disconnect();
    if (simPid_ > 0) ftdtest::StopProcess(simPid_);
    ftdtest::RemoveNamespaceObjects(plat::IpcNamespace());
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  void StopThread() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard<std::recursive_mutex> hold(HostStateLock());
      model_ = 0;
    }
    thread_.join();
  }

  uint8_t Digest(size_t n) {
    std::lock_guard<std::recursive_mutex> hold(HostStateLock());
    return digest_[n];
  }

  // A byte of the mapping, read as another process reads it: without a lock.
  uint8_t View(size_t n) { return reinterpret_cast<volatile uint8_t*>(view_)[n]; }

  double Var(const std::string& nameAndUnit) { return control_.Number("get " + nameAndUnit); }

  bool EventSeen(const std::string& text) {
    const std::vector<std::string> events = control_.List("events");
    return std::find(events.begin(), events.end(), "TVLVantor|" + text) != events.end();
  }
  size_t EventsNamed(const std::string& name) {
    size_t n = 0;
    for (const std::string& e : control_.List("events")) n += e.rfind("TVLVantor|" + name + "|", 0) == 0;
    return n;
  }

  ftdtest::ScopedEnv env_;
  std::string dir_;
  pid_t simPid_ = -1;
  simstandin::SimControl control_;
  std::unique_ptr<vcan::VirtualBus> bus_;
  std::unique_ptr<cockpit::VirtualCockpit> cockpit_;
  bool devicesOpen_ = false;
  bool linkStarted_ = false;
  std::atomic<int32_t> quit_{0};
  std::atomic<uint8_t> model_{kDa42ngAircraftModel};
  uint8_t digest_[100] = {};
  uint8_t view_[100] = {};
  std::thread thread_;
};

TEST_F(Da42ngEndToEnd, CockpitComesOnlineAndItsSwitchesReachTheSimulator) {
  bus_ = vcan::VirtualBus::InProcess();
  ASSERT_NE(bus_, nullptr);
  const uint32_t panel = 0x2027;
  cockpit_ = std::make_unique<cockpit::VirtualCockpit>(
      *bus_, std::vector<uint32_t>{panel, 0x2007, 0x2008, 0x2009, 0x200A});
  // The elevator calibrated 1000..3000 with its centre band 1900..2100, at rest.
  const uint16_t elevator[] = {2000, 1000, 3000, 1900, 2100};
  for (uint32_t i = 0; i < 5; ++i) ASSERT_TRUE(cockpit_->SetPoint(panel, 0x2D18, i, elevator[i]));

  HostDeviceBlocks().SetDriverHooks({&RequestFullReport, &GetSameQNDeviceNumber});
  ASSERT_EQ(OpenAllQNDevice(&OnDeviceReport, nullptr, 3, nullptr), 0);
  devicesOpen_ = true;
  ASSERT_EQ(TVLVANTOR_StartLink(), 0);
  linkStarted_ = true;
  ASSERT_TRUE(WaitUntil([] {
    vantor::SimData d;
    return TVLVANTOR_ReadData(0, sizeof d, &d) == 0 && (d.simStatusBits & vantor::kStatusSimRunning);
  })) << "the link did not connect";
  ASSERT_TRUE(control_.Ok("set \"AUTOPILOT MASTER\" bool 0"));

  // The digest mapping's bytes, as the host program hands them over.
  Host().digestView.store(view_);
  thread_ = std::thread([this] { HostDA42NGThread(quit_, model_, digest_); });

  // The panel and the gauges come online: the digest shows them, and the
  // panel's block has its full report.
  ASSERT_TRUE(WaitUntil([&] { return Digest(98) == 1 && Digest(73) == 1 && Digest(71) == 1 && Digest(72) == 1 && Digest(74) == 1; }))
      << "the cockpit did not come online";
  ASSERT_TRUE(WaitUntil([] {
    std::lock_guard<std::recursive_mutex> hold(HostStateLock());
    Da42ngBlock b{};
    uint8_t online = 0;
    return GetDeviceBlock(0x2027, sizeof b, &b, &online) == 0 && online == 1 && b.header.fullReportCount == 2;
  }));
  EXPECT_EQ(Digest(54), 1);  // simulation running

  // A pause and a run show in the digest mapping.
  EXPECT_TRUE(WaitUntil([&] { return View(54) == 1 && View(55) == 0 && View(98) == 1; }));
  ASSERT_TRUE(control_.Ok("pause 1"));
  EXPECT_TRUE(WaitUntil([&] { return View(55) == 1; })) << "the pause is not in the mapping";
  ASSERT_TRUE(control_.Ok("pause 0"));
  EXPECT_TRUE(WaitUntil([&] { return View(55) == 0 && View(54) == 1; })) << "the run is not in the mapping";

  // Battery master: the simulator's battery switch follows.
  ASSERT_TRUE(cockpit_->SetInput(panel, 0x214F, 1));
  EXPECT_TRUE(WaitUntil([&] { return Var("\"ELECTRICAL MASTER BATTERY\" bool") == 1.0; }));
  // Avionics master.
  ASSERT_TRUE(cockpit_->SetInput(panel, 0x2150, 1));
  EXPECT_TRUE(WaitUntil([&] { return EventSeen("AVIONICS_MASTER_SET|1"); }));
  // The landing light switch, through the electrical model (battery on, breakers in).
  ASSERT_TRUE(cockpit_->SetInput(panel, 0x213A, 1));
  EXPECT_TRUE(WaitUntil([&] { return Var("\"LIGHT LANDING\" bool") == 1.0; }));
  // The elevator pulled to its end.
  ASSERT_TRUE(cockpit_->SetPoint(panel, 0x2D18, 0, 3000));
  EXPECT_TRUE(WaitUntil([&] { return EventSeen("AXIS_ELEVATOR_SET|-16383"); }));
  // An autopilot disconnect press turns the autopilot off and never on.
  ASSERT_TRUE(cockpit_->SetInput(panel, 0x2158, 1));
  EXPECT_TRUE(WaitUntil([&] { return EventSeen("AUTOPILOT_OFF|0"); }));
  EXPECT_EQ(Var("\"AUTOPILOT MASTER\" bool"), 0.0);
  EXPECT_EQ(EventsNamed("AP_MASTER"), 0u);
  // The gear stays down: the panel asks for it extended. (A GEAR_DOWN may
  // have gone out while the link's records were still empty.)
  EXPECT_EQ(EventsNamed("GEAR_TOGGLE"), 0u);
  EXPECT_EQ(EventsNamed("GEAR_UP"), 0u);
  EXPECT_EQ(Var("\"GEAR CENTER POSITION\" percent"), 100.0);

  // The airspeed gauge follows the simulator.
  ASSERT_TRUE(control_.Ok("set \"AIRSPEED INDICATED\" knots 85"));
  EXPECT_TRUE(WaitUntil([&] { return cockpit_->Pointer(0x2007, 0x3101) == 8500; }));

  // The thread ends when the aircraft model changes.
  StopThread();
  ASSERT_TRUE(control_.Ok("clear"));
  ASSERT_TRUE(cockpit_->SetInput(panel, 0x2150, 0));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(EventsNamed("AVIONICS_MASTER_SET"), 0u);
}

}  // namespace
}  // namespace hostcore
