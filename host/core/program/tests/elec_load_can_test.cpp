// The control-loading thread over the CAN driver and a virtual bus: the
// load units come online through the device report intake, and their force
// and airspeed messages follow the simulator's airspeed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "hostcore/device_intake.h"
#include "hostcore/elec_load_qncan.h"
#include "hostcore/elec_load_thread.h"
#include "platform/bytes.h"
#include "qncanhid/qncanhid.h"
#include "testsupport/cleanup.h"
#include "vcan/bus.h"
#include "vcan/messages.h"
#include "testsupport/wait.h"

namespace hostcore {
namespace {

// One lock for the block store, the load thread's context and the test's own reads. It stands
// before gStore because the store's constructor takes it.
std::recursive_mutex gLock;
DeviceBlockStore gStore(gLock, nullptr);

void OnReport(uint32_t id, const uint8_t* payload, uint32_t length, void*) {
  gStore.OnDeviceReport(id, payload, length);
}

// Discards the autopilot-off request, so the test needs no simulator; flight values come from
// readSimRecords below.
struct NoSim : ElecLoadSimLink {
  void AutopilotOff() override {}
};

using ftdtest::WaitUntil;

TEST(ElecLoadOverCan, UnitsComeOnlineAndForcesFollowTheAirspeed) {
  ftdtest::ScopedIpcNamespace ipc("elc");
  auto bus = vcan::VirtualBus::InProcess();
  ASSERT_NE(bus, nullptr);
  vcan::MessagePort port(*bus);
  gStore.SetDriverHooks({&RequestFullReport, &GetSameQNDeviceNumber});
  // Closes the driver when the test leaves early on a failed assertion as well. Being declared
  // after the bus and port, it is destroyed first, while both still exist.
  struct CloseAtEnd {
    ~CloseAtEnd() { CloseAllQNDevice(); }
  } closeAtEnd;
  ASSERT_EQ(OpenAllQNDevice(&OnReport, nullptr, 3, nullptr), 0);

  // The three load units on channel 1 answer the driver's polls.
  const uint32_t units[] = {0x201E, 0x201F, 0x2020};
  // Without these answers to each 0x2000 poll, the units would speak only once, in the loop below.
  port.SetHandler([&port, &units](const vcan::Message& m) {
    if (m.messageId != 0x2000 || m.channel != 1) return;
    for (uint32_t code : units) port.SendMessage(1, code, {0x00});
  });
  for (uint32_t code : units) ASSERT_TRUE(port.SendMessage(1, code, {0x00}));
  ASSERT_TRUE(WaitUntil([&] {
    for (uint32_t code : units)
      if (IsQNDeviceConnected(code) != 1) return false;
    return true;
  }));
  // Two rounds, because the wait below looks for a 2 at byte 45 of both blocks.
  for (int i = 0; i < 2; ++i)
    for (uint32_t code : units) ASSERT_TRUE(port.SendMessage(1, code, {0x02}));
  // The units' reports are looked for in blocks 0x2004 and 0x2005, not under the units' own codes.
  ASSERT_TRUE(WaitUntil([] {
    std::lock_guard<std::recursive_mutex> hold(gLock);
    const uint8_t* yoke = gStore.BlockBytes(0x2004);
    const uint8_t* rudder = gStore.BlockBytes(0x2005);
    return yoke[45] == 2 && (yoke[49] & 1) && rudder[45] == 2 && (rudder[48] & 0x40);
  }));

  const std::string dir = (std::filesystem::temp_directory_path() /
                           ("elecload_can_" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(dir);
  {
    std::ofstream cfg(dir + "/cfg.ini", std::ios::binary);
    cfg << "[ElecLoadPitchData]\r\nplusanglecoefficient=1\r\n";
  }

  std::atomic<float> airspeed{60.0f};
  std::atomic<int32_t> quit{0};
  std::atomic<uint8_t> model{0};
  QncanElecLoadDriver driver;
  NoSim sim;
  ElecLoadLastForces last;
  ElecLoadThreadContext ctx;
  ctx.lock = &gLock;
  ctx.quitFlag = &quit;
  ctx.aircraftModel = &model;
  ctx.getDeviceBlock = [](uint32_t code, uint32_t size, void* dst, uint8_t* online) {
    return gStore.GetDeviceBlock(code, size, dst, online);
  };
  // Called by the load thread, so a later change of the atomic airspeed reaches its next read
  // without a restart.
  ctx.readSimRecords = [&airspeed](uint8_t* simData, uint8_t* g) {
    simData[52] = 0x06;                           // simulation running
    plat::StoreLE<double>(simData + 128, 0.5);    // yoke pulled half way
    plat::StoreLE<float>(g + 228, 5.0f);          // incidence
    plat::StoreLE<float>(g + 236, airspeed.load());
    plat::StoreLE<float>(g + 240, airspeed.load());
    plat::StoreLE<float>(g + 780, 15.0f);
  };
  ctx.driver = &driver;
  ctx.simLink = &sim;
  ctx.lastForces = &last;
  ctx.configFile = dir + "/cfg.ini";
  ctx.log = nullptr;
  std::thread thread([&] { ElecLoadThread(ctx); });

  // Waits up to 20 seconds for a pitch force above the floor. The payload is five bytes, with a
  // little-endian float from byte 1. The finite check matters for infinity, which would otherwise
  // pass any floor.
  auto pitchForceAbove = [&](float floor) {
    return port.WaitFor(
        [floor](const vcan::Message& m) {
          if (m.messageId != 0x311A || m.channel != 1 || m.payload.size() != 5) return false;
          const float f = plat::LoadLE<float>(m.payload.data() + 1);
          return std::isfinite(f) && f > floor;
        },
        20000);
  };
  auto first = pitchForceAbove(0.0f);
  ASSERT_TRUE(first.has_value());
  const float slow = plat::LoadLE<float>(first->payload.data() + 1);
  EXPECT_TRUE(port.WaitFor(
      [](const vcan::Message& m) {
        return m.messageId == 0x3306 && m.payload == std::vector<uint8_t>{0x70, 0x17, 0x00, 0x00};
      },
      20000));  // 6000: 60 knots x 100

  airspeed = 120.0f;
  // Twice the airspeed gives about four times the force, so 3.5 leaves some margin yet rules out
  // messages still sent for 60 knots. If slow were 2.0, the floor would be 7.0 and the expected
  // force near 8.0.
  auto faster = pitchForceAbove(slow * 3.5f);  // q grows with the square of the airspeed
  ASSERT_TRUE(faster.has_value());
  EXPECT_TRUE(port.WaitFor(
      [](const vcan::Message& m) {
        // The low byte comes first: E0 2E reads as 0x2EE0, which is 12000.
        return m.messageId == 0x3306 && m.payload == std::vector<uint8_t>{0xE0, 0x2E, 0x00, 0x00};
      },
      20000));  // 12000

  {
    // Changing the model from 0 to 3 is what ends the thread. The quit flag stays 0, as checked
    // after the join.
    std::lock_guard<std::recursive_mutex> hold(gLock);
    model = 3;
  }
  thread.join();
  EXPECT_EQ(quit.load(), 0);
  // Comes after the join, when the thread can no longer be using the configuration file.
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hostcore
