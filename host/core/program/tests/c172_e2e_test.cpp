// The C172R systems steps between the virtual cockpit on the CAN driver and
// the stand-in simulator over the link library: a switch on the virtual
// panel reaches the simulator's variable, and the simulator's airspeed and
// altitude move the virtual gauges' pointers; a simulation start and a DA40NG
// panel plugged in reset nothing, a press of its reset button resets once.
// The passes run on the test's own loop over the same copies the cockpit
// reading thread makes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "c172_test_support.h"
#include "cockpit/cockpit.h"
#include "hostcore/c172_bind.h"
#include "hostcore/c172_systems.h"
#include "hostcore/device_blocks.h"
#include "hostcore/device_intake.h"
#include "platform/bytes.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "qncanhid/qncanhid.h"
#include "sim_control.h"
#include "testsupport/cleanup.h"
#include "testsupport/env.h"
#include "testsupport/wait.h"
#include "vantor/vantor.h"
#include "vcan/bus.h"
#include <testsupport/temp_folder.h>

namespace hostcore::c172 {
namespace {

namespace fs = std::filesystem;

std::recursive_mutex gLock;
DeviceBlockStore gStore(gLock, nullptr);

void OnReport(uint32_t id, const uint8_t* payload, uint32_t length, void*) {
  gStore.OnDeviceReport(id, payload, length);
}

using c172test::Frame;
using ftdtest::WaitUntil;

class NoLamps : public LampWordStore {
 public:
  void Update(const std::function<void(uint16_t&)>& change) override {
    std::lock_guard<std::recursive_mutex> g(gLock);
    uint16_t w = 0;
    change(w);
  }
};

constexpr uint32_t kDevices[] = {0x2001, 0x2007, 0x2008};

// The link's SimData says the simulation runs.
bool SimRunning() {
  uint8_t sim[kSimDataBytes] = {};
  TVLVANTOR_ReadData(0, kSimDataBytes, sim);
  return (sim[52] & vantor::kStatusSimRunning) != 0;
}
constexpr uint32_t kDa40ng = 0x2026;  // plugged in later

TEST(C172EndToEnd, PanelSwitchToSimulatorAndSimulatorToGauges) {
  const std::string root = ftdtest::MakeTempFolder("c172e2e");
  ftdtest::ScopedEnv env;
  env.Set("FTD_RUNTIME_DIR", root);
  env.Set("FTD_IPC_NAMESPACE", ftdtest::TestNamespace("c172"));
  env.Set("FTD_SIM_SOCKET", root + "/sim.sock");
  env.Set("FTD_SIM_CONTROL_SOCKET", root + "/simctl.sock");

  uint32_t simPid = 0;
  ASSERT_EQ(plat::RunProgram(FTD_TEST_DEPLOY_DIR "/standins/Prepar3D/Prepar3D",
                             "--socket \"" + root + "/sim.sock\" --control \"" + root + "/simctl.sock\"", &simPid),
            0);
  struct Cleanup {
    uint32_t& pid;
    std::string root;
    ~Cleanup() {
      TVLVANTOR_StopLink();
      CloseAllQNDevice();
      if (pid != 0) ftdtest::StopProcess(static_cast<pid_t>(pid));
      ftdtest::RemoveNamespaceObjects(plat::IpcNamespace());
      std::error_code ec;
      fs::remove_all(root, ec);
    }
  } cleanup{simPid, root};
  simstandin::SimControl sim;
  ASSERT_TRUE(sim.Connect(root + "/simctl.sock", 30000));

  auto bus = vcan::VirtualBus::InProcess();
  ASSERT_NE(bus, nullptr);
  cockpit::VirtualCockpit cockpit(*bus, {std::begin(kDevices), std::end(kDevices)});
  ASSERT_TRUE(cockpit.Plug(kDa40ng));
  ASSERT_TRUE(cockpit.Unplug(kDa40ng));
  gStore.SetDriverHooks({&RequestFullReport, &GetSameQNDeviceNumber});
  ASSERT_EQ(OpenAllQNDevice(&OnReport, nullptr, 3, nullptr), 0);
  ASSERT_EQ(TVLVANTOR_StartLink(), 0);

  // Every device ready and the simulation running.
  ASSERT_TRUE(WaitUntil([] {
    std::lock_guard<std::recursive_mutex> g(gLock);
    for (uint32_t code : kDevices) {
      const uint8_t* b = gStore.BlockBytes(code);
      if (b == nullptr || !BlockReady(b, DeviceBlockBytes(code))) return false;
    }
    return true;
  }));
  ASSERT_TRUE(WaitUntil(SimRunning));

  QncanC172Driver driver;
  VantorC172Link link;
  AmpfordC172Model model;
  NoLamps lamps;
  WarnPanelState warn;
  uint8_t power[5] = {};
  C172Bindings b;
  b.driver = &driver;
  b.link = &link;
  b.model = &model;
  b.lamps = &lamps;
  b.warnState = &warn;
  b.clock = [] { return plat::TickCount(); };
  b.faultWord = [] { return uint16_t{0}; };
  b.useElecModel = [] { return true; };
  b.powerStateBits = power;
  C172Systems systems(b);

  std::atomic<bool> quit{false};
  std::atomic<uint64_t> passCount{0};
  std::thread passes([&] {
    Frame f;
    std::vector<uint32_t> codes(std::begin(kDevices), std::end(kDevices));
    codes.push_back(kDa40ng);
    for (uint32_t code : codes) {
      f.devices[code].current.assign(DeviceBlockBytes(code), 0);
      f.devices[code].previous.assign(DeviceBlockBytes(code), 0);
    }
    while (!quit) {
      {
        std::lock_guard<std::recursive_mutex> g(gLock);
        for (auto& [code, d] : f.devices) {
          uint8_t online = 0;
          gStore.GetDeviceBlock(code, static_cast<uint32_t>(d.current.size()), d.current.data(), &online);
        }
        TVLVANTOR_ReadData(0, kSimDataBytes, f.simData.data());
        TVLVANTOR_ReadG1000Data(0, kG1000DataBytes, f.g1000Data.data());
        TVLVANTOR_ReadA2AAndGPSData(0, kA2ABytes, f.a2aData.data());
      }
      C172Pass p = ViewOf(f);
      systems.ElectricalModel(p, gLock);
      p = ViewOf(f);
      for (int s = 0; s <= static_cast<int>(C172Step::AutopilotTrimWheel); ++s) {
        systems.Run(static_cast<C172Step>(s), p, gLock);
      }
      for (auto& [code, d] : f.devices) d.previous = d.current;
      f.simDataPrev = f.simData;
      f.g1000DataPrev = f.g1000Data;
      f.a2aDataPrev = f.a2aData;
      f.elecInputPrev = f.elecInput;
      f.elecOutputPrev = f.elecOutput;
      f.firstPass = false;
      ++passCount;
      plat::SleepMs(1);
    }
  });
  struct Join {
    std::atomic<bool>& quit;
    std::thread& t;
    ~Join() {
      quit = true;
      t.join();
    }
  } join{quit, passes};

  // The panel's battery switch is off, and so is the simulator's.
  EXPECT_TRUE(WaitUntil([&] { return sim.Number("get \"ELECTRICAL MASTER BATTERY\" bool") == 0.0; }));
  // Battery master (switch panel event 0x2102, byte 48 bit 4) on.
  ASSERT_TRUE(cockpit.SetInput(0x2001, 0x2102, 1));
  EXPECT_TRUE(WaitUntil([&] { return sim.Number("get \"ELECTRICAL MASTER BATTERY\" bool") == 1.0; }))
      << sim.Command("get \"ELECTRICAL MASTER BATTERY\" bool");

  // Airspeed and altitude move the gauges (gauge power on with the battery).
  ASSERT_TRUE(sim.Ok("set \"AIRSPEED INDICATED\" knots 100"));
  ASSERT_TRUE(sim.Ok("set \"INDICATED ALTITUDE\" feet 3000"));
  EXPECT_TRUE(WaitUntil([&] { return cockpit.Pointer(0x2007, 0x3101) == uint16_t{10000}; }))
      << (cockpit.Pointer(0x2007, 0x3101) ? *cockpit.Pointer(0x2007, 0x3101) : -1);
  EXPECT_TRUE(WaitUntil([&] {
    const auto last = cockpit.Last(0x2008, 0x3102);
    if (!last || last->size() < 5) return false;
    const int32_t feet = static_cast<int32_t>(plat::LoadLE<uint32_t>(last->data() + 1));
    return feet > 2990 && feet < 3010;
  }));

  // Returns once the passes have gone on for a while from now.
  auto morePasses = [&] {
    const uint64_t from = passCount.load();
    ASSERT_TRUE(WaitUntil([&] { return passCount.load() >= from + 100; }));
  };
  auto resets = [&] {
    size_t n = 0;
    for (const std::string& e : sim.List("events")) n += e.rfind("TVLVantor|SITUATION_RESET|", 0) == 0;
    return n;
  };
  morePasses();
  const size_t before = resets();
  // The simulation stopped and started again: a forced pass.
  ASSERT_TRUE(sim.Ok("sim stop"));
  ASSERT_TRUE(WaitUntil([] { return !SimRunning(); }));
  morePasses();
  ASSERT_TRUE(sim.Ok("sim start"));
  ASSERT_TRUE(WaitUntil(SimRunning));
  morePasses();
  EXPECT_EQ(resets(), before) << "a simulation start reset the flight";
  // The DA40NG panel plugged in: another forced pass.
  ASSERT_TRUE(cockpit.Plug(kDa40ng));
  ASSERT_TRUE(WaitUntil([] {
    std::lock_guard<std::recursive_mutex> g(gLock);
    const uint8_t* b = gStore.BlockBytes(kDa40ng);
    return b != nullptr && BlockReady(b, DeviceBlockBytes(kDa40ng));
  }));
  morePasses();
  EXPECT_EQ(resets(), before) << "plugging the DA40NG panel in reset the flight";
  // One press and release of its reset button: one reset.
  ASSERT_TRUE(cockpit.SetInput(kDa40ng, 0x2137, 1));
  EXPECT_TRUE(WaitUntil([&] { return resets() == before + 1; }));
  ASSERT_TRUE(cockpit.SetInput(kDa40ng, 0x2137, 0));
  morePasses();
  EXPECT_EQ(resets(), before + 1);
}

}  // namespace
}  // namespace hostcore::c172
