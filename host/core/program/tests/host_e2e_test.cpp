// The host program with the stand-in simulator and a device played on the
// virtual CAN bus. Every process a test starts runs with the test's own
// runtime folder, IPC namespace and sockets, and is ended by its id.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "hostcore/host_globals.h"
#include "testsupport/host_rig.h"
#include "platform/shared_memory.h"
#include "vcan/bus.h"
#include "vcan/messages.h"

namespace hostcore {
namespace {

namespace fs = std::filesystem;
using hostrig::HostProcess;
using hostrig::kCockpitProgram;
using hostrig::ReadFile;
using hostrig::WaitFor;

class HostEndToEnd : public ::testing::Test {
 protected:
  void TearDown() override {
    digest_.Close();
    rig_.EndProcesses();
    bus_.reset();
  }

  void WriteConfig(const std::string& autoRun) { rig_.WriteConfig(autoRun); }

  void ListenBus() {
    std::string error;
    bus_ = vcan::VirtualBus::Listen(run_ + "/vcan0.sock", 0, &error);
    ASSERT_TRUE(bus_) << error;
  }

  void StartSimulator() { ASSERT_TRUE(rig_.StartSimulator()); }

  HostProcess& StartHost(const std::string& name = "host") { return rig_.StartHost(name); }

  // The digest mapping as the host publishes it (opened once it exists).
  bool OpenDigest() {
    return WaitFor([&] { return digest_.Open(kSimDigestMappingName, kSimDigestSize); }, 60);
  }
  uint8_t Digest(std::size_t i) const {
    return reinterpret_cast<volatile const uint8_t*>(digest_.Bytes())[i];
  }

  hostrig::HostRig rig_{"hostmain_e2e"};
  const std::string& root_ = rig_.Root();
  const std::string& run_ = rig_.Run();
  const std::string& hostDir_ = rig_.HostDir();
  std::unique_ptr<vcan::VirtualBus> bus_;
  simstandin::SimControl& sim_ = rig_.Sim();
  plat::SharedMemory digest_;
};

TEST_F(HostEndToEnd, DigestMappingFollowsSimulatorAndDevices) {
  ListenBus();
  StartSimulator();
  HostProcess& host = StartHost();
  ASSERT_TRUE(OpenDigest()) << host.Output();

  // Prepar3D's process, the link's connection and the running simulation.
  ASSERT_TRUE(WaitFor([&] {
    return Digest(kDigestPrepar3dRunning) == 1 && Digest(kDigestSimReady) == 1 &&
           Digest(kDigestSimRunning) == 1;
  })) << host.Output();

  ASSERT_TRUE(sim_.Ok("sim stop"));
  EXPECT_TRUE(WaitFor([&] { return Digest(kDigestSimRunning) == 0; })) << host.Output();
  ASSERT_TRUE(sim_.Ok("sim start"));
  EXPECT_TRUE(WaitFor([&] { return Digest(kDigestSimRunning) == 1; })) << host.Output();

  // An airspeed gauge announces itself on the bus and keeps doing so.
  vcan::MessagePort port(*bus_);
  port.SetHandler([&](const vcan::Message& m) {
    if (m.messageId == 0x2007 && !m.payload.empty() && m.payload[0] == 0x02) {
      port.SendMessage(0, 0x2007, {0x02});  // its full report
    }
  });
  std::atomic<bool> stop{false};
  std::thread device([&] {
    while (!stop) {
      port.SendMessage(0, 0x2007, {0x00});
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
  });
  const std::size_t airspeed = DigestOnlineByte(0x2007);
  EXPECT_TRUE(WaitFor([&] { return Digest(airspeed) == 1; })) << host.Output();
  stop = true;
  device.join();
  port.SetHandler(nullptr);
  // Silent, it goes offline again at the driver's next watch passes.
  EXPECT_TRUE(WaitFor([&] { return Digest(airspeed) == 0; })) << host.Output();

  // The simulator goes away.
  sim_.Command("quit");
  EXPECT_TRUE(WaitFor([&] {
    return Digest(kDigestPrepar3dRunning) == 0 && Digest(kDigestSimReady) == 0;
  })) << host.Output();
  EXPECT_TRUE(host.Running());
}

TEST_F(HostEndToEnd, VirtualC172CockpitComesOnlineInTheDigest) {
  if (!fs::exists(kCockpitProgram)) GTEST_SKIP() << "no virtual cockpit in this build";
  ASSERT_TRUE(rig_.LaunchCockpit("c172"));
  StartSimulator();
  HostProcess& host = StartHost();
  ASSERT_TRUE(OpenDigest()) << host.Output();
  // Every device of the C172 cockpit: panels, yoke, rudder, trim, the
  // sixteen gauges, the radio stack and the warning panel.
  std::vector<uint16_t> c172 = {0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2021};
  for (uint16_t c = 0x2007; c <= 0x201D; ++c) c172.push_back(c);
  ASSERT_EQ(c172.size(), 30u);
  const bool allOnline = WaitFor([&] {
    for (uint16_t c : c172) {
      if (Digest(DigestOnlineByte(c)) != 1) return false;
    }
    return Digest(kDigestSimReady) == 1 && Digest(kDigestPrepar3dRunning) == 1;
  }, 90);
  std::string missing;
  for (uint16_t c : c172) {
    if (Digest(DigestOnlineByte(c)) != 1) missing += " " + std::to_string(c);
  }
  EXPECT_TRUE(allOnline) << "offline:" << missing << "\n" << host.Output();
  EXPECT_EQ(Digest(DigestOnlineByte(0x2000)), 0);  // the console's byte stays 0
  EXPECT_EQ(Digest(DigestOnlineByte(0x2026)), 0);  // no DA40NG on this cockpit
  ASSERT_TRUE(sim_.Ok("sim stop"));
  EXPECT_TRUE(WaitFor([&] { return Digest(kDigestSimRunning) == 0; })) << host.Output();
}

TEST_F(HostEndToEnd, SecondHostIsRefusedEvenWhenTheLockCannotBeMade) {
  ListenBus();
  HostProcess& first = StartHost("first");
  ASSERT_TRUE(OpenDigest()) << first.Output();

  HostProcess& second = StartHost("second");
  EXPECT_EQ(second.Wait(), 255);
  EXPECT_EQ(second.Output(), "Strandel.exe been running\n");

  // A runtime folder where no lock can be made: the process list refuses it.
  std::ofstream(root_ + "/file") << "x";
  setenv("FTD_RUNTIME_DIR", (root_ + "/file/run").c_str(), 1);
  HostProcess& third = StartHost("third");
  EXPECT_EQ(third.Wait(), 255);
  EXPECT_EQ(third.Output(), "Create StrandelMutex Error\nStrandel.exe been running\n");
  EXPECT_TRUE(first.Running());
}

TEST_F(HostEndToEnd, StartFailuresEndWithTheirMessagesAndCodes) {
  // No cfg.ini: exit code 0 before any device is opened.
  fs::remove(hostDir_ + "/cfg.ini");
  {
    HostProcess& host = StartHost("nocfg");
    EXPECT_EQ(host.Wait(), 0);
    EXPECT_EQ(host.Output(), "Com Read\xA1\xA1" "failed!\n");
  }
  WriteConfig("FALSE");
  // No adapter (no bus listening).
  {
    HostProcess& host = StartHost("nobus");
    EXPECT_EQ(host.Wait(), 255);
    EXPECT_NE(host.Output().find("Can not link hardware! Error code: 1\n"), std::string::npos)
        << host.Output();
  }
  // No navaid file.
  ListenBus();
  fs::remove(hostDir_ + "/Navaids.data");
  {
    HostProcess& host = StartHost("nonavaids");
    EXPECT_EQ(host.Wait(), 255);
    EXPECT_NE(host.Output().find("Can not connect Navaids.data! Error code: "), std::string::npos)
        << host.Output();
  }
}

TEST_F(HostEndToEnd, GaugesProgramsRunWhileTheSimulatorIsReady) {
  const std::string gauges = root_ + "/QN Device Software";
  fs::create_directories(gauges);
  for (const char* f : {"libDialcrest.so", "Dialcrest1", "Dialcrest2"}) {
    fs::create_symlink(std::string(FTD_TEST_DEPLOY_DIR "/QN Device Software/") + f, gauges + "/" + f);
  }
  ListenBus();
  StartSimulator();
  HostProcess& host = StartHost();
  const std::string log = root_ + "/dialcrest.log";
  ASSERT_TRUE(WaitFor([&] {
    const std::string text = ReadFile(log);
    return text.find("running Dialcrest1") != std::string::npos &&
           text.find("running Dialcrest2") != std::string::npos;
  }, 120)) << host.Output() << ReadFile(log);
  EXPECT_NE(host.Output().find("Run Dialcrest1.exe...  finished!\nRun Dialcrest2.exe...  finished!\n"),
            std::string::npos) << host.Output();

  sim_.Command("quit");
  EXPECT_TRUE(WaitFor([&] {
    const std::string text = ReadFile(log);
    return text.find("StopDialcrest1") != std::string::npos &&
           text.find("StopDialcrest2") != std::string::npos;
  })) << host.Output();
  EXPECT_TRUE(WaitFor([&] {
    return host.Output().find("Stop Dialcrest1.exe!\nStop Dialcrest2.exe!\n") != std::string::npos;
  })) << host.Output();
}

}  // namespace
}  // namespace hostcore
