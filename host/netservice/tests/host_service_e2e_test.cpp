// The host program's network service end to end: a client of the network
// module on 127.0.0.1 commands the host, the host drives the virtual cockpit
// through the CAN driver and the stand-in simulator through the link; the
// host's orderly stop when the control-loading thread cannot make its mutex;
// two systems on one machine, each stopping only its own simulator; and the
// simulation stop and start right after each other.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "programs/record.h"
#include "sim_control.h"
#include "testsupport/env.h"
#include "testsupport/host_rig.h"
#include "hostcore/host_globals.h"
#include "netmodule/kovra_client.h"
#include "platform/process.h"
#include "platform/runtime.h"
#include "platform/shared_memory.h"

namespace {

using hostrig::HostRig;
using hostrig::WaitFor;

constexpr uint8_t kMarker[] = {'K', 'O', 'V', 'R', 'A'};

class Client {
 public:
  explicit Client(uint16_t port) {
    h_ = KOVRA_CLIENT_Create();
    init_ = KOVRA_CLIENT_Init_ExA(h_, "127.0.0.1", port, &Client::OnRecv, &Client::OnDisconnect, nullptr, kMarker, 5, 819200,
                                  this);
  }
  ~Client() { KOVRA_CLIENT_Close(h_); }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // Connects, retrying while the host is starting.
  bool Connect(uint32_t timeoutMs = 90000) {
    if (init_ != 0) return false;
    return WaitFor([&] {
      if (KOVRA_CLIENT_IsConnect(h_) != 0) return true;
      if (KOVRA_CLIENT_Connect(h_) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      return false;
    }, timeoutMs);
  }
  int Send(uint32_t code, uint32_t value = 0, uint32_t p1 = 0) {
    return KOVRA_CLIENT_SendData(h_, 0, code, value, p1, 0, nullptr, 0);
  }
  bool Connected() { return KOVRA_CLIENT_IsConnect(h_) != 0; }
  // The codes of the host's broadcasts of simulator control (class 1) so far.
  std::vector<uint32_t> SimulatorBroadcasts() {
    std::lock_guard<std::mutex> hold(mu_);
    return broadcasts_;
  }

 private:
  static void OnRecv(KovraClientHandle, uint32_t, uint32_t code, uint32_t, uint32_t, uint32_t, const uint8_t*,
                     uint32_t, void* user) {
    if ((code >> 20) != 1) return;
    auto* self = static_cast<Client*>(user);
    std::lock_guard<std::mutex> hold(self->mu_);
    self->broadcasts_.push_back(code);
  }
  static void OnDisconnect(KovraClientHandle, void*) {}
  KovraClientHandle h_ = nullptr;
  int init_ = -1;
  std::mutex mu_;
  std::vector<uint32_t> broadcasts_;
};

// Airspeed gauge: device 0x2007, command group 0x40D; its pointer message.
constexpr uint32_t kAirspeedMode = 0x40D002;
constexpr uint32_t kAirspeedCalibrateMode = 0x40D004;
constexpr uint32_t kAirspeedPointer = 0x40D008;
constexpr const char* kAirspeedPointerQuery = "pointer 2007 3101";

TEST(HostService, ClientPutsAGaugeInTestModeAndItsPointerCommandReachesTheVirtualGauge) {
  HostRig rig("hsvc_ptr");
  ASSERT_TRUE(rig.StartCockpit("2007"));
  ASSERT_TRUE(rig.StartSimulator());
  rig.StartHost();
  Client client(rig.Port());
  ASSERT_TRUE(client.Connect()) << rig.HostOutput();

  // In test mode the pointer command is for the gauge. The two are sent
  // again until the gauge has come online at the host (its block is then
  // there to hold the mode).
  const bool reached = WaitFor([&] {
    client.Send(kAirspeedMode, 2);
    client.Send(kAirspeedPointer, 1234);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto answer = rig.Cockpit(kAirspeedPointerQuery);
    return answer && *answer == "OK 1234";
  }, 90000);
  ASSERT_TRUE(reached) << rig.Cockpit(kAirspeedPointerQuery).value_or("no cockpit") << "\n" << rig.HostOutput();
  EXPECT_EQ(rig.HostOutput().find("Network initialization failed"), std::string::npos) << rig.HostOutput();

  // In normal mode it is not: the calibrate mode command that follows it
  // (taken in any mode) reaches the gauge, the client's pointer does not
  // (the host's own gauge step drives the pointer again in normal mode).
  ASSERT_EQ(client.Send(kAirspeedMode, 1), 0);
  ASSERT_EQ(client.Send(kAirspeedPointer, 4321), 0);
  ASSERT_EQ(client.Send(kAirspeedCalibrateMode, 1), 0);
  EXPECT_TRUE(WaitFor([&] { return rig.Cockpit("calmode 2007").value_or("") == "OK 1"; }, 60000));
  EXPECT_NE(rig.Cockpit(kAirspeedPointerQuery).value_or(""), "OK 4321");
  ASSERT_EQ(client.Send(kAirspeedCalibrateMode, 0), 0);
  EXPECT_TRUE(WaitFor([&] { return rig.Cockpit("calmode 2007").value_or("") == "OK 0"; }, 60000));
  EXPECT_NE(rig.Cockpit(kAirspeedPointerQuery).value_or(""), "OK 4321");
  EXPECT_TRUE(rig.HostRunning());
}

TEST(HostService, PauseCommandReachesTheSimulator) {
  HostRig rig("hsvc_pause");
  ASSERT_TRUE(rig.StartCockpit("2007"));
  ASSERT_TRUE(rig.StartSimulator());
  rig.StartHost();
  Client client(rig.Port());
  ASSERT_TRUE(client.Connect()) << rig.HostOutput();

  auto paused = [&](int want) {
    return rig.Sim().Command("state").find("paused=" + std::to_string(want)) != std::string::npos;
  };
  ASSERT_TRUE(paused(0));
  // The link takes writes once it is connected to the simulator: repeat.
  EXPECT_TRUE(WaitFor([&] {
    client.Send(0x100005, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return paused(1);
  }, 90000)) << rig.Sim().Command("state") << rig.HostOutput();
  ASSERT_EQ(client.Send(0x100005, 0), 0);
  EXPECT_TRUE(WaitFor([&] { return paused(0); }, 30000)) << rig.Sim().Command("state");
  EXPECT_TRUE(rig.HostRunning());
}

// The C172R exchange steps in the running host: the battery master of the
// virtual switch panel (0x2001, input 0x2102) reaches the simulator through
// the electrical model, and the simulator's airspeed moves the virtual
// airspeed gauge's pointer (gauge power with the battery).
constexpr const char* kSimBattery = "get \"ELECTRICAL MASTER BATTERY\" bool";

TEST(HostService, C172CockpitSwitchReachesTheSimulatorAndAirspeedMovesTheGauge) {
  HostRig rig("hsvc_c172");
  ASSERT_TRUE(rig.StartCockpit("2001,2007,2008"));
  ASSERT_TRUE(rig.StartSimulator());
  rig.StartHost();

  ASSERT_TRUE(rig.Cockpit("set 2001 2102 1").value_or("") == "OK");
  EXPECT_TRUE(WaitFor([&] { return rig.Sim().Number(kSimBattery) == 1.0; }, 120000))
      << rig.Sim().Command(kSimBattery) << "\n" << rig.HostOutput();

  ASSERT_TRUE(rig.Sim().Ok("set \"AIRSPEED INDICATED\" knots 100"));
  EXPECT_TRUE(WaitFor([&] { return rig.Cockpit(kAirspeedPointerQuery).value_or("") == "OK 10000"; }, 60000))
      << rig.Cockpit(kAirspeedPointerQuery).value_or("no cockpit") << "\n" << rig.HostOutput();
  ASSERT_TRUE(rig.Sim().Ok("set \"AIRSPEED INDICATED\" knots 60"));
  EXPECT_TRUE(WaitFor([&] { return rig.Cockpit(kAirspeedPointerQuery).value_or("") == "OK 6000"; }, 60000))
      << rig.Cockpit(kAirspeedPointerQuery).value_or("no cockpit");

  // The battery off again: the simulator follows.
  ASSERT_TRUE(rig.Cockpit("set 2001 2102 0").value_or("") == "OK");
  EXPECT_TRUE(WaitFor([&] { return rig.Sim().Number(kSimBattery) == 0.0; }, 60000)) << rig.HostOutput();
  EXPECT_TRUE(rig.HostRunning());
}

// Aircraft model 3 (the client's SYS_SIM_009) runs the DA42NG thread in
// place of the C172R set: the DA42NG panel's battery master (0x2027, input
// 0x214F) reaches the simulator only then, and the C172R switch panel's no
// longer does; model 0 brings the C172R set back.
TEST(HostService, AircraftModel3RunsTheDa42ngThreadInsteadOfTheC172Set) {
  HostRig rig("hsvc_da42");
  ASSERT_TRUE(rig.StartCockpit("2001,2027"));
  ASSERT_TRUE(rig.StartSimulator());
  rig.StartHost();
  Client client(rig.Port());
  ASSERT_TRUE(client.Connect()) << rig.HostOutput();

  // The C172R set runs: the switch panel's battery reaches the simulator.
  ASSERT_TRUE(rig.Cockpit("set 2001 2102 1").value_or("") == "OK");
  ASSERT_TRUE(WaitFor([&] { return rig.Sim().Number(kSimBattery) == 1.0; }, 120000)) << rig.HostOutput();
  ASSERT_TRUE(rig.Cockpit("set 2001 2102 0").value_or("") == "OK");
  ASSERT_TRUE(WaitFor([&] { return rig.Sim().Number(kSimBattery) == 0.0; }, 60000)) << rig.HostOutput();

  // No DA42NG thread yet: the DA42NG panel's switch goes nowhere.
  ASSERT_TRUE(rig.Cockpit("set 2027 214F 1").value_or("") == "OK");
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EXPECT_EQ(rig.Sim().Number(kSimBattery), 0.0);

  // Model 3: the DA42NG thread writes the panel's switches in its first pass.
  ASSERT_EQ(client.Send(0x100009, 3), 0);
  EXPECT_TRUE(WaitFor([&] { return rig.Sim().Number(kSimBattery) == 1.0; }, 60000)) << rig.HostOutput();
  // The C172R set has ended: its panel's battery changes reach nothing.
  ASSERT_TRUE(rig.Cockpit("set 2001 2102 1").value_or("") == "OK");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_TRUE(rig.Cockpit("set 2001 2102 0").value_or("") == "OK");
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EXPECT_EQ(rig.Sim().Number(kSimBattery), 1.0);
  // The DA42NG panel's own switch still does.
  ASSERT_TRUE(rig.Cockpit("set 2027 214F 0").value_or("") == "OK");
  EXPECT_TRUE(WaitFor([&] { return rig.Sim().Number(kSimBattery) == 0.0; }, 60000)) << rig.HostOutput();

  // Back to the C172R: its set runs again, the DA42NG thread has ended.
  ASSERT_EQ(client.Send(0x100009, 0), 0);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  ASSERT_TRUE(rig.Cockpit("set 2027 214F 1").value_or("") == "OK");
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EXPECT_EQ(rig.Sim().Number(kSimBattery), 0.0);
  ASSERT_TRUE(rig.Cockpit("set 2001 2102 1").value_or("") == "OK");
  EXPECT_TRUE(WaitFor([&] { return rig.Sim().Number(kSimBattery) == 1.0; }, 60000)) << rig.HostOutput();
  EXPECT_TRUE(rig.HostRunning());
}

TEST(HostService, HostStopsInOrderWhenTheControlLoadingMutexCannotBeMade) {
  HostRig rig("hsvc_stop");
  // A folder where the mutex's shared object would be: it cannot be made.
  const std::string blocker = "/dev/shm" + plat::PosixObjectName("mtx", "_ElecLoadMutex_");
  ASSERT_EQ(mkdir(blocker.c_str(), 0700), 0) << blocker;
  ASSERT_TRUE(rig.StartCockpit("2007"));
  ASSERT_TRUE(rig.StartSimulator());
  rig.StartHost();
  const int code = rig.WaitHost(120000);
  rmdir(blocker.c_str());
  // A failure, after the same orderly stop: not 0, as a console or a service
  // manager would take for a stop asked for.
  EXPECT_EQ(code, 255) << rig.HostOutput();
  EXPECT_NE(rig.HostOutput().find("Could not create mutex object("), std::string::npos) << rig.HostOutput();
  // The service was closed with the host: nobody takes a connection.
  Client client(rig.Port());
  EXPECT_FALSE(client.Connect(2000));
}

// Two systems on one machine, each with its own IPC namespace: a client's
// simulation stop at one host ends that system's stand-in simulator only, and
// each host's digest tells whether its own simulator runs.
TEST(HostService, SimulationStopEndsOnlyThisSystemsSimulator) {
  constexpr uint32_t kStopSimulation = 0x100002;
  struct System {
    explicit System(const std::string& tag) : rig(tag) {}
    HostRig rig;
    plat::SharedMemory digest;
    // The host's digest, opened in the system's namespace.
    bool OpenDigest() {
      rig.Select();
      return WaitFor([&] { return digest.Open(hostcore::kSimDigestMappingName, hostcore::kSimDigestSize); }, 60000);
    }
    uint8_t Digest(std::size_t i) const { return reinterpret_cast<volatile const uint8_t*>(digest.Bytes())[i]; }
    bool SimulatorUp() const {
      return Digest(hostcore::kDigestPrepar3dRunning) == 1 && Digest(hostcore::kDigestSimReady) == 1;
    }
    // Its stand-in simulators, as seen from inside the system.
    std::vector<uint32_t> Simulators() const {
      rig.Select();
      return plat::FindProcessesByName("Prepar3D.exe");
    }
  };
  System other("hsvc_other");
  System own("hsvc_own");
  for (System* s : {&other, &own}) {
    s->rig.Select();
    ASSERT_TRUE(s->rig.StartCockpit("2007"));
    ASSERT_TRUE(s->rig.StartSimulator());
    s->rig.StartHost();
    ASSERT_TRUE(s->OpenDigest()) << s->rig.HostOutput();
  }
  for (System* s : {&other, &own}) {
    EXPECT_TRUE(WaitFor([&] { return s->SimulatorUp(); }, 90000)) << s->rig.HostOutput();
    EXPECT_EQ(s->Simulators().size(), 1u);
  }

  own.rig.Select();
  Client client(own.rig.Port());
  ASSERT_TRUE(client.Connect()) << own.rig.HostOutput();
  ASSERT_EQ(client.Send(kStopSimulation), 0);
  EXPECT_TRUE(WaitFor([&] { return own.Simulators().empty(); }, 30000));
  EXPECT_TRUE(WaitFor([&] { return own.Digest(hostcore::kDigestPrepar3dRunning) == 0; }, 30000))
      << own.rig.HostOutput();

  // The other system's simulator runs on, and its host still sees it.
  EXPECT_EQ(other.Simulators().size(), 1u);
  EXPECT_NE(other.rig.Sim().Command("state"), "");
  EXPECT_TRUE(other.SimulatorUp());
  EXPECT_TRUE(own.rig.HostRunning());
  EXPECT_TRUE(other.rig.HostRunning());
}

// The record the stand-in simulators of a test write (FTD_SIM_RECORD):
// one line per start, "alongside" when another one of the system still ran
// at a start, "ended" just before one ends.
struct SimulatorRecord {
  std::string file;

  std::vector<pid_t> Starts() const {
    std::vector<pid_t> pids;
    for (const ftdprog::ProgramStart& s : ftdprog::ReadStarts(file)) pids.push_back(s.pid);
    return pids;
  }
  bool Ended(pid_t pid) const { return Line("ended", pid) >= 0; }
  long Line(const std::string& kind, pid_t pid) const { return ftdprog::LineIndex(file, kind, pid); }
};

// The host's simulation stop and start sent back to back, and 0.5 s and
// 1.5 s apart, against a stand-in simulator that takes 1.5 s to end on
// SIGTERM and against one that ends at once: each time the old simulator
// has ended before the new one starts (its record says so, and the new one
// found no other at its start), exactly the new one runs afterwards, and
// the client gets the stop's broadcast, then the start's.
TEST(HostService, SimulationStopAndStartLeaveExactlyOneSimulator) {
  HostRig rig("hsvc_restart");
  const SimulatorRecord record{rig.Root() + "/simulators.record"};
  const std::string simulator = std::string(hostrig::kSimProgram) + ".exe";
  auto useSimulatorEndingAfter = [&](int ms) {
    rig.WriteConfig("FALSE", simulator, ms > 0 ? "--end-delay " + std::to_string(ms) : std::string());
  };
  auto running = [&] {
    rig.Select();
    return plat::FindProcessesByName("Prepar3D.exe");
  };
  // The simulator `pid` answers on its control socket (its signal handling
  // is set up) and is the only one of this system that runs.
  auto up = [&](pid_t pid) {
    simstandin::SimControl control;
    return control.Connect(rig.Run() + "/simctl.sock", 30000) && control.Ok("ping") &&
           WaitFor([&] { return running() == std::vector<uint32_t>{static_cast<uint32_t>(pid)}; }, 30000);
  };

  struct Case {
    int gapMs;          // between the stop and the start
    int oldEndsAfterMs; // the stopped simulator's end delay
  };
  const Case cases[] = {{0, 1500}, {500, 1500}, {1500, 1500}, {0, 0}, {500, 0}, {1500, 0}};

  ASSERT_TRUE(rig.StartCockpit("2007"));
  useSimulatorEndingAfter(cases[0].oldEndsAfterMs);
  ftdtest::ScopedEnv simRecord("FTD_SIM_RECORD", record.file);
  rig.StartHost();
  simRecord.Restore();
  Client client(rig.Port());
  ASSERT_TRUE(client.Connect()) << rig.HostOutput();
  ASSERT_EQ(client.Send(0x100001), 0);
  ASSERT_TRUE(WaitFor([&] { return record.Starts().size() == 1; }, 60000)) << rig.HostOutput();
  ASSERT_TRUE(up(record.Starts()[0])) << rig.HostOutput();
  ASSERT_TRUE(WaitFor([&] { return client.SimulatorBroadcasts() == std::vector<uint32_t>{0x100003}; }, 30000));

  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE("gap " + std::to_string(c.gapMs) + " ms, old simulator ends after " +
                 std::to_string(c.oldEndsAfterMs) + " ms");
    const pid_t old = record.Starts().back();
    const size_t broadcasts = client.SimulatorBroadcasts().size();
    useSimulatorEndingAfter(i + 1 < std::size(cases) ? cases[i + 1].oldEndsAfterMs : 0);

    ASSERT_EQ(client.Send(0x100002), 0);
    if (c.gapMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(c.gapMs));
    ASSERT_EQ(client.Send(0x100001), 0);

    ASSERT_TRUE(WaitFor([&] { return client.SimulatorBroadcasts().size() == broadcasts + 2; }, 30000))
        << rig.HostOutput();
    const std::vector<uint32_t> got = client.SimulatorBroadcasts();
    EXPECT_EQ(std::vector<uint32_t>(got.begin() + static_cast<long>(broadcasts), got.end()),
              (std::vector<uint32_t>{0x100004, 0x100003}));
    ASSERT_TRUE(WaitFor([&] { return record.Starts().size() == i + 2; }, 30000))
        << "no new simulator\n" << rig.HostOutput();
    const pid_t started = record.Starts().back();
    EXPECT_TRUE(record.Ended(old));
    EXPECT_LT(record.Line("ended", old), record.Line("start", started)) << "the old and the new ran together";
    EXPECT_TRUE(up(started)) << "not exactly the new simulator runs";
    EXPECT_EQ(record.Line("ended", started), -1);
  }
  for (const ftdprog::ProgramEvent& e : ftdprog::ReadEvents(record.file, "alongside")) {
    ADD_FAILURE() << "simulator " << e.pid << " started while " << e.value << " still ran";
  }
  EXPECT_TRUE(rig.HostRunning());
}

}  // namespace