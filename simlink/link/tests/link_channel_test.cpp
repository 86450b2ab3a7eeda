// The link library and the in-simulator module together: the stand-in
// simulator loads VantorIn from the deploy tree's Plugin folder, the link
// library (loaded by this test once its private settings are in place, as the
// module record's mutex is opened at load) connects its channel to it.
// Each test starts its own simulator and ends it by its id.
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/bytes.h"
#include "platform/named_sync.h"
#include "platform/shared_memory.h"
#include "sim_control.h"
#include "simtesting/standin_sim.h"
#include "testsupport/threads.h"
#include "testsupport/wait.h"
#include "vantor/vantor.h"

namespace {

using namespace std::chrono_literals;
using ftdtest::ThreadCount;
using ftdtest::WaitUntil;
using simstandin::SimControl;

constexpr char kA2APath[] = "SimObjects\\Airplanes\\A2A_C172\\A2A_C172.air";
constexpr char kModuleRecordMapping[] = "{91967415-d409-44d6-8f42-44cde944a50b}";
constexpr char kModuleRecordMutex[] = "{ee63b601-6fce-4634-871a-b508a3b95b77}";

// The exports of libVantor.so, found after it is loaded.
struct Api {
  int (*StartLink)();
  int (*StopLink)();
  int (*ReadData)(uint32_t, uint32_t, void*);
  int (*ReadG1000Data)(uint32_t, uint32_t, void*);
  int (*ReadA2AAndGPSData)(uint32_t, uint32_t, void*);
  int (*SetData)(uint32_t, double);
  int (*SetA2AData)(uint32_t, double);
  int (*SetGPSDataF)(uint32_t, double);
  int (*SetGPSDataS)(uint32_t, const char*);
};

// One private runtime folder and IPC namespace per test process, set before
// the library is loaded.
struct Process {
  ftdtest::ScopedEnv env;
  std::string dir;
  Api api{};
  bool ok = false;
};

template <typename F>
bool Find(void* lib, const char* name, F& f) {
  f = reinterpret_cast<F>(dlsym(lib, name));
  return f != nullptr;
}

Process& Proc() {
  static Process& p = *[] {
    auto* p = new Process;
    p->dir = simtesting::MakeTempDir("ftd-vlinkch");
    if (p->dir.empty()) return p;
    // Registered before the library is loaded, so it runs after the
    // library's own objects are gone.
    std::atexit([] {
      std::filesystem::remove_all(Proc().dir);
      simtesting::RemovePrivateIpcObjects();
    });
    simtesting::UsePrivateIpc(p->env, p->dir, "vlc");
    void* lib = dlopen(FTD_TEST_LIB_DIR "/libVantor.so", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return p;
    Api& a = p->api;
    p->ok = Find(lib, "TVLVANTOR_StartLink", a.StartLink) && Find(lib, "TVLVANTOR_StopLink", a.StopLink) &&
            Find(lib, "TVLVANTOR_ReadData", a.ReadData) && Find(lib, "TVLVANTOR_ReadG1000Data", a.ReadG1000Data) &&
            Find(lib, "TVLVANTOR_ReadA2AAndGPSData", a.ReadA2AAndGPSData) &&
            Find(lib, "TVLVANTOR_SetData", a.SetData) && Find(lib, "TVLVANTOR_SetA2AData", a.SetA2AData) &&
            Find(lib, "TVLVANTOR_SetGPSDataF", a.SetGPSDataF) && Find(lib, "TVLVANTOR_SetGPSDataS", a.SetGPSDataS);
    return p;
  }();
  return p;
}

class LinkChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Proc().ok) << dlerror();
    static int seq = 0;
    ASSERT_TRUE(sim_.Prepare(Proc().dir + "/sim" + std::to_string(seq++)));
  }
  void TearDown() override {
    if (linkStarted_) api().StopLink();
    sim_.End();
    sim_.RemoveDir();
  }
  static const Api& api() { return Proc().api; }

  // Starts the simulator, with VantorIn from the deploy tree or without a
  // module.
  bool StartSim(bool withModule = true) {
    sim_.SetModules(withModule ? FTD_TEST_DEPLOY_DIR "/Plugin/libVantorIn.so" : "");
    return sim_.Start();
  }
  // Ends the simulator this test started, by its id.
  void EndSim() { sim_.End(); }
  std::string SimLog() { return sim_.Log(); }

  void StartLink() {
    ASSERT_EQ(api().StartLink(), 0);
    linkStarted_ = true;
  }
  static bool Connected() {
    vantor::SimData d;
    return api().ReadData(0, sizeof d, &d) == 0;
  }
  static vantor::G1000Data G() {
    vantor::G1000Data g{};
    api().ReadG1000Data(0, sizeof g, &g);
    return g;
  }
  std::vector<uint8_t> Record() {
    std::vector<uint8_t> r(vantor::kA2AAndGPSDataSize, 0xEE);
    EXPECT_EQ(api().ReadA2AAndGPSData(0, vantor::kA2AAndGPSDataSize, r.data()), 0);
    return r;
  }
  std::string RecordPath() { return std::string(reinterpret_cast<const char*>(Record().data() + 269)); }

  // Waits until the link's channel takes packets: a GPS write that the
  // module carries out. The logs are cleared afterwards.
  void WaitChannel() {
    ASSERT_TRUE(WaitUntil([] { return api().SetGPSDataF(307, 0) == 0; })) << SimLog();
    ASSERT_TRUE(WaitUntil([&] { return !control_.List("gps-writes").empty(); })) << SimLog();
    ASSERT_TRUE(control_.Ok("clear"));
  }
  // The simulator with the module, the link connected and its channel ready.
  void StartAll() {
    ASSERT_TRUE(StartSim());
    StartLink();
    ASSERT_TRUE(WaitUntil(Connected)) << SimLog();
    WaitChannel();
  }
  // Loads an aircraft and starts the flight again; returns once the module
  // has handled the start (its record shows the new path).
  void RestartFlight(const std::string& path) {
    ASSERT_TRUE(control_.Ok("aircraft \"" + path + "\""));
    ASSERT_TRUE(control_.Ok("sim stop"));
    ASSERT_TRUE(control_.Ok("sim start"));
    ASSERT_TRUE(WaitUntil([&] { return RecordPath() == path; })) << RecordPath();
  }

  simtesting::StandInSim sim_;
  SimControl& control_ = sim_.control;
  bool linkStarted_ = false;
};

TEST_F(LinkChannelTest, ChannelConnectsAfterTheSimulatorStartsAndCarriesTheWrites) {
  testing::internal::CaptureStdout();
  StartLink();
  // No simulator yet: not connected.
  EXPECT_EQ(api().SetA2AData(41, 1), 2250);
  EXPECT_EQ(api().SetGPSDataF(307, 3), 2250);
  EXPECT_EQ(api().SetGPSDataS(5, "KSEA"), 2250);
  EXPECT_EQ(api().SetA2AData(169, 1), 87);
  EXPECT_EQ(api().SetGPSDataF(384, 1), 87);
  EXPECT_EQ(api().SetGPSDataS(384, "KSEA"), 87);
  EXPECT_EQ(api().SetGPSDataS(5, nullptr), 87);
  std::this_thread::sleep_for(300ms);

  ASSERT_TRUE(StartSim());
  ASSERT_TRUE(control_.Ok("lvar-set Battery1Switch 0"));
  ASSERT_TRUE(WaitUntil(Connected)) << SimLog();
  RestartFlight(kA2APath);  // the module looks the gauge variables up at the start
  WaitChannel();

  // An A2A variable reaches the gauge interface; GPS properties by number
  // and by text are applied, up to the last index.
  EXPECT_EQ(api().SetA2AData(41, 1), 0);  // Battery1Switch
  EXPECT_EQ(api().SetGPSDataF(307, 3), 0);  // FlightPlanWaypointIndex
  EXPECT_EQ(api().SetGPSDataS(5, "KSEA Tacoma"), 0);  // WaypointAirportName
  EXPECT_EQ(api().SetGPSDataF(383, 12.5), 0);  // GeoCalcExtrapolationLongitude
  // A text longer than its field is refused at the link; the longest one
  // that fits is carried out.
  std::string t256(256, 'K'), t255(255, 'K');
  EXPECT_EQ(api().SetGPSDataS(1, t256.c_str()), 87);
  EXPECT_EQ(api().SetGPSDataS(1, t255.c_str()), 0);  // WaypointAirportIdent
  ASSERT_TRUE(WaitUntil([&] { return control_.List("gps-writes").size() >= 4; })) << SimLog();
  EXPECT_EQ(control_.List("lvar-writes"), std::vector<std::string>{"Battery1Switch|1"});
  EXPECT_EQ(control_.List("gps-writes"),
            (std::vector<std::string>{"FlightPlanWaypointIndex|3", "WaypointAirportName|KSEA Tacoma",
                                      "GeoCalcExtrapolationLongitude|12.5", "WaypointAirportIdent|" + t255}));
  EXPECT_EQ(control_.Command("gps-get WaypointAirportName"), "OK 0 KSEA Tacoma");
  EXPECT_EQ(control_.Number("lvar-get Battery1Switch"), 1);
  // The module's reader goes on after the refused text.
  EXPECT_EQ(SimLog().find(",Exit"), std::string::npos) << SimLog();

  ASSERT_EQ(api().StopLink(), 0);
  linkStarted_ = false;
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("VantorInConnectThread Start!\n"), std::string::npos) << out;
  EXPECT_NE(out.find("VantorInConnectThread Ok!\n"), std::string::npos) << out;
}

TEST_F(LinkChannelTest, ValuesChangedInTheSimulatorAppearWithinAFrame) {
  StartAll();
  ASSERT_TRUE(control_.Ok("lvar-set AirspeedIndicatedNeedle 0"));
  RestartFlight(kA2APath);
  // The record's frame count is at offset 8.
  ASSERT_NO_FATAL_FAILURE(simtesting::ExpectEachWithinAFrame(
      control_,
      {
          {"gps-set FlightPlanWaypointIndex 7", [](auto& r) { return plat::LoadLE<int32_t>(r.data() + 1400) == 7; }},
          {"lvar-set AirspeedIndicatedNeedle 88.5",
           [](auto& r) { return plat::LoadLE<double>(r.data() + 528) == 88.5; }},
          {"set \"INDICATED ALTITUDE\" feet 2345",
           [](auto& r) { return plat::LoadLE<double>(r.data() + 560) == 2345; }},
      },
      [&] { return Record(); }, 8));
  // A part of the record: the GPS waypoint index alone.
  int32_t index = 0;
  EXPECT_EQ(api().ReadA2AAndGPSData(1400, 4, &index), 0);
  EXPECT_EQ(index, 7);
  // The A2A aircraft's needle overrides the simulator's airspeed in the
  // link's records.
  ASSERT_TRUE(control_.Ok("set \"AIRSPEED INDICATED\" knots 55"));
  ASSERT_TRUE(WaitUntil([] { return G().airspeedIndicated == 88.5f; }));
  // Out of range: 87, the caller's buffer untouched.
  std::vector<uint8_t> buf(8, 0xAA);
  EXPECT_EQ(api().ReadA2AAndGPSData(1650, 7, buf.data()), 87);
  EXPECT_EQ(api().ReadA2AAndGPSData(1650, 0xFFFFFF00u, buf.data()), 87);
  EXPECT_EQ(buf, std::vector<uint8_t>(8, 0xAA));
  EXPECT_EQ(api().ReadA2AAndGPSData(0, 8, nullptr), 87);
}

TEST_F(LinkChannelTest, SideWritesOfSetDataArrive) {
  StartAll();
  const char* names[] = {"Battery1Switch", "FSelC172State", "kma26SelectorKnob_pos", "kma26Nav1Switch",
                         "Eng1_FuelCutOffSwitch"};
  for (const char* n : names) ASSERT_TRUE(control_.Ok(std::string("lvar-set ") + n + " 5"));
  RestartFlight(kA2APath);
  ASSERT_TRUE(control_.Ok("clear"));
  EXPECT_EQ(api().SetData(100001, 1.0), 0);  // ELECTRICAL MASTER BATTERY: Battery1Switch := 1
  EXPECT_EQ(api().SetData(100037, 3.0), 0);  // fuel tank 3: FSelC172State := 2
  EXPECT_EQ(api().SetData(100037, 4.0), 0);  // no side write
  EXPECT_EQ(api().SetData(100016, 0.0), 0);  // COM1_TRANSMIT_SELECT: kma26SelectorKnob_pos := 1
  EXPECT_EQ(api().SetData(100021, 0.0), 0);  // RADIO_VOR1_IDENT_TOGGLE: kma26Nav1Switch := 0
  EXPECT_EQ(api().SetData(100306, 1.0), 0);  // FUEL_SELECTOR_SET: Eng1_FuelCutOffSwitch := 1
  ASSERT_TRUE(WaitUntil([&] { return control_.List("lvar-writes").size() >= 5; })) << SimLog();
  EXPECT_EQ(control_.List("lvar-writes"),
            (std::vector<std::string>{"Battery1Switch|1", "FSelC172State|2", "kma26SelectorKnob_pos|1",
                                      "kma26Nav1Switch|0", "Eng1_FuelCutOffSwitch|1"}));
  // The simulator's own writes and events went out as well.
  ASSERT_TRUE(WaitUntil([&] { return control_.List("events").size() >= 3; }));
}

// A simulator that quits and comes back gets the link's channel again: the
// link hands its atom to the new module after the new registration.
TEST_F(LinkChannelTest, ARestartedSimulatorGetsTheChannelAgain) {
  testing::internal::CaptureStdout();
  StartAll();
  ASSERT_TRUE(control_.Ok("quit"));
  control_.Disconnect();
  ASSERT_TRUE(WaitUntil([&] { return sim_.Ended(); }));
  ASSERT_TRUE(WaitUntil([] { return !Connected(); }));
  EXPECT_EQ(api().SetA2AData(41, 1), 2250);  // not connected

  ASSERT_TRUE(StartSim());
  ASSERT_TRUE(control_.Ok("lvar-set Battery1Switch 0"));
  ASSERT_TRUE(WaitUntil(Connected)) << SimLog();
  RestartFlight(kA2APath);
  WaitChannel();
  EXPECT_EQ(api().SetA2AData(41, 1), 0);
  ASSERT_TRUE(WaitUntil([&] { return !control_.List("lvar-writes").empty(); })) << SimLog();
  EXPECT_EQ(control_.List("lvar-writes"), std::vector<std::string>{"Battery1Switch|1"});
  ASSERT_EQ(api().StopLink(), 0);
  linkStarted_ = false;
  std::string out = testing::internal::GetCapturedStdout();
  size_t first = out.find("VantorInConnectThread Ok!\n");
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_NE(out.find("VantorInConnectThread Ok!\n", first + 1), std::string::npos) << out;  // one per registration
}

// With nobody reading, the ring fills: every packet that fits is taken whole
// and the next one is reported, not answered as success.
TEST_F(LinkChannelTest, AFullRingIsReported) {
  StartAll();
  ASSERT_TRUE(control_.Ok("modules-stop"));  // the module's readers end
  ASSERT_TRUE(WaitUntil([&] {
    auto m = control_.List("modules");
    return m.size() == 1 && m[0].size() > 8 && m[0].compare(m[0].size() - 8, 8, "|stopped") == 0;
  })) << SimLog();
  int taken = 0;
  int rc = 0;
  while ((rc = api().SetA2AData(41, 1)) == 0 && taken < 5000) ++taken;
  EXPECT_EQ(rc, 2250);
  EXPECT_EQ(taken, 1599);  // 31999 free bytes, 20 per packet
  EXPECT_EQ(api().SetGPSDataF(1, 1), 2250);
  EXPECT_EQ(api().SetGPSDataS(1, "ABCDEFG"), 2250);  // 20 bytes
  EXPECT_EQ(api().SetA2AData(41, 1), 2250);
  // A side write of SetData into the full ring is dropped; the simulator
  // write itself goes out.
  EXPECT_EQ(api().SetData(100001, 1.0), 0);
}

// Stop ends every thread of the link, also while the handshake waits for a
// module that is not there; the link starts again with its channel.
TEST_F(LinkChannelTest, StopEndsEveryThreadAndStartConnectsAgain) {
  // A simulator without the module: the handshake keeps looking.
  ASSERT_TRUE(StartSim(false));
  const size_t before = ThreadCount();
  StartLink();
  ASSERT_TRUE(WaitUntil(Connected));
  std::this_thread::sleep_for(500ms);
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(api().StopLink(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 8s);
  EXPECT_EQ(ThreadCount(), before);
  EXPECT_EQ(api().SetA2AData(41, 1), 2250);
  linkStarted_ = false;
  control_.Disconnect();
  EndSim();

  // With the module: start, stop, start; the channel works after each start.
  ASSERT_TRUE(StartSim());
  ASSERT_TRUE(control_.Ok("lvar-set Com1OnOff 0"));
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    StartLink();
    ASSERT_TRUE(WaitUntil(Connected)) << SimLog();
    if (i == 0) RestartFlight(kA2APath);
    WaitChannel();
    EXPECT_EQ(api().SetA2AData(67, i + 1.0), 0);  // Com1OnOff
    ASSERT_TRUE(WaitUntil([&] { return !control_.List("lvar-writes").empty(); })) << SimLog();
    EXPECT_EQ(control_.List("lvar-writes"), std::vector<std::string>{"Com1OnOff|" + std::to_string(i + 1)});
    ASSERT_EQ(api().StopLink(), 0);
    linkStarted_ = false;
    EXPECT_EQ(ThreadCount(), before);
    ASSERT_TRUE(control_.Ok("clear"));
  }
}

// A simulator that hangs while holding the module record's mutex does not
// freeze the reads: they go on without the module record.
TEST_F(LinkChannelTest, AHeldModuleMutexDoesNotBlockTheReads) {
  ASSERT_TRUE(StartSim(false));  // the test writes the module record itself
  StartLink();
  ASSERT_TRUE(WaitUntil(Connected));
  ASSERT_TRUE(WaitUntil([] { return G().planeLatitude != 0; }));
  plat::SharedMemory mem;
  ASSERT_TRUE(mem.Create(kModuleRecordMapping, 32000));
  uint8_t* m = mem.Bytes();
  plat::StoreLE<uint32_t>(m, 0x01000101);
  plat::StoreLE<uint32_t>(m + 4, 0x47456415);
  m[12] = 1;                              // A2A aircraft
  plat::StoreLE<double>(m + 528, 77.0);  // AirspeedIndicatedNeedle
  m[1655] = 0x5A;
  ASSERT_TRUE(WaitUntil([] { return G().airspeedIndicated == 77.0f; }));

  std::atomic<bool> release{false}, held{false};
  std::thread holder([&] {
    plat::NamedMutex mtx;
    if (!mtx.Create(kModuleRecordMutex)) return;
    if (mtx.Wait(5000) == plat::WaitResult::Signaled) {
      held = true;
      while (!release) std::this_thread::sleep_for(10ms);
      mtx.Release();
    }
  });
  ASSERT_TRUE(WaitUntil([&] { return held.load(); }, 10s));
  ASSERT_TRUE(control_.Ok("set \"AIRSPEED INDICATED\" knots 66"));
  EXPECT_TRUE(WaitUntil([] { return G().airspeedIndicated == 66.0f; }, 10s));  // the simulator's value
  uint8_t tail[6];
  std::memset(tail, 0xEE, sizeof tail);
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(api().ReadA2AAndGPSData(1650, 6, tail), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 3s);
  EXPECT_EQ(tail[5], 0);  // the record was not had: zeros
  release = true;
  holder.join();
  EXPECT_EQ(api().ReadA2AAndGPSData(1650, 6, tail), 0);
  EXPECT_EQ(tail[5], 0x5A);
  ASSERT_TRUE(WaitUntil([] { return G().airspeedIndicated == 77.0f; }));
}

}  // namespace
