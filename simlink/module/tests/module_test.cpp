// VantorIn loaded by the stand-in simulator, with the link's channel client
// standing in for the link library: handshake, A2A and GPS writes, the
// per-frame record, readers held until the simulation starts, bad packets
// and the module's stop.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/bytes.h"
#include "platform/clock.h"
#include "sim_control.h"
#include "simtesting/standin_sim.h"
#include "testsupport/wait.h"
#include "vantor/a2a_gps_data.h"
#include "vantor/channel.h"
#include "vantor/endpoint.h"
#include "vantor/link_client.h"

namespace {

using namespace std::chrono_literals;
using ftdtest::WaitUntil;
using simstandin::SimControl;
using vantor::LinkChannelClient;

constexpr char kA2APath[] = "SimObjects\\Airplanes\\A2A_C172\\A2A_C172.air";

class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim_.Prepare(simtesting::MakeTempDir("ftd-vmod")));
    simtesting::UsePrivateIpc(env_, sim_.dir(), "vmod");
    sim_.SetModules(VANTORIN_MODULE);
    link_ = std::make_unique<LinkChannelClient>(static_cast<uint32_t>(getpid()));
    ASSERT_TRUE(link_->OpenModuleRecord());
  }

  void TearDown() override {
    if (sim_.Running()) {
      const bool ended = sim_.Quit(10s);
      if (!ended) sim_.End();  // only the simulator this test started
      EXPECT_TRUE(ended && sim_.ExitedCleanly()) << Log();
    }
    link_.reset();
    sim_.RemoveDir();
    simtesting::RemovePrivateIpcObjects();
  }

  // Starts the simulator and waits for the module's first record.
  void StartSim() {
    ASSERT_TRUE(sim_.Start()) << Log();
    ASSERT_TRUE(WaitUntil([&] { return Magic(); })) << Log();
  }
  std::string Log() { return sim_.Log(); }

  std::vector<uint8_t> Record() {
    std::vector<uint8_t> r(vantor::kA2AAndGPSDataSize);
    EXPECT_EQ(link_->ReadA2AAndGPSData(0, vantor::kA2AAndGPSDataSize, r.data()), 0);
    return r;
  }
  bool Magic() {
    auto r = Record();
    return plat::LoadLE<uint32_t>(r.data()) == vantor::kA2AGpsMagic1;
  }
  uint32_t Elapsed() { return plat::LoadLE<uint32_t>(Record().data() + 8); }
  std::string Path() { return std::string(reinterpret_cast<const char*>(Record().data() + 269)); }

  // Waits until the module has written `n` further frames.
  void WaitFrames(int n) {
    std::set<uint32_t> seen = {Elapsed()};
    ASSERT_TRUE(WaitUntil([&] {
      seen.insert(Elapsed());
      return static_cast<int>(seen.size()) > n;
    }));
  }

  // Loads an aircraft and starts the flight again; returns once the module
  // has handled the start (its record shows the new path).
  void RestartFlight(const std::string& path) {
    ASSERT_TRUE(control_.Ok("aircraft \"" + path + "\""));
    ASSERT_TRUE(control_.Ok("sim stop"));
    ASSERT_TRUE(control_.Ok("sim start"));
    ASSERT_TRUE(WaitUntil([&] { return Path() == path; })) << Path();
  }

  void Connect(LinkChannelClient& c) {
    auto deadline = std::chrono::steady_clock::now() + 30s;
    ASSERT_TRUE(c.Handshake([&] { return std::chrono::steady_clock::now() > deadline; }));
    ASSERT_TRUE(c.OpenChannel());
  }

  std::vector<std::string> List(const std::string& what) { return control_.List(what); }
  bool Contains(const std::string& what, const std::string& item) {
    for (const auto& s : List(what))
      if (s == item) return true;
    return false;
  }

  ftdtest::ScopedEnv env_;
  simtesting::StandInSim sim_;
  SimControl& control_ = sim_.control;
  std::unique_ptr<LinkChannelClient> link_;
};

TEST_F(ModuleTest, LinkConnectsAfterStartAndItsWritesReachTheSimulator) {
  StartSim();
  ASSERT_TRUE(control_.Ok("lvar-set Battery1Switch 0"));
  ASSERT_TRUE(control_.Ok("lvar-set Eng1_GeneratorSwitch 0"));
  RestartFlight(kA2APath);
  Connect(*link_);

  // A2A variables: named ones through the gauge interface, simulation
  // variables through the module's SimConnect client; read-only ones never.
  EXPECT_EQ(link_->SetA2AData(41, 1), 0);    // Battery1Switch
  EXPECT_EQ(link_->SetA2AData(2, 5), 0);     // ATTITUDE INDICATOR PITCH DEGREES: read-only
  EXPECT_EQ(link_->SetA2AData(4, 1500), 0);  // INDICATED ALTITUDE
  EXPECT_EQ(link_->SetA2AData(40, 1), 0);    // Eng1_GeneratorSwitch
  EXPECT_EQ(link_->SetA2AData(169, 1), 87);
  ASSERT_TRUE(WaitUntil([&] { return Contains("lvar-writes", "Eng1_GeneratorSwitch|1"); })) << Log();
  EXPECT_EQ(List("lvar-writes"), (std::vector<std::string>{"Battery1Switch|1", "Eng1_GeneratorSwitch|1"}));
  bool altitude = false;
  for (const auto& w : List("writes")) {
    EXPECT_EQ(w.find("ATTITUDE INDICATOR PITCH"), std::string::npos) << w;
    if (w.rfind("VantorIn SimConnect|INDICATED ALTITUDE|", 0) == 0 && w.size() > 5 &&
        w.compare(w.size() - 5, 5, "|1500") == 0)
      altitude = true;
  }
  EXPECT_TRUE(altitude);
  EXPECT_EQ(control_.Number("get \"INDICATED ALTITUDE\" feet"), 1500);
  // The A2A block follows the written switch.
  EXPECT_TRUE(WaitUntil([&] { return Record()[825] == 1; }));

  // GPS properties by number and by text, up to the last index.
  EXPECT_EQ(link_->SetGPSDataF(307, 3), 0);  // FlightPlanWaypointIndex
  EXPECT_EQ(link_->SetGPSDataS(5, "KSEA Tacoma"), 0);
  EXPECT_EQ(link_->SetGPSDataF(383, 12.5), 0);
  EXPECT_EQ(link_->SetGPSDataF(384, 1), 87);
  ASSERT_TRUE(WaitUntil([&] { return List("gps-writes").size() >= 3; }));
  EXPECT_EQ(List("gps-writes"), (std::vector<std::string>{"FlightPlanWaypointIndex|3", "WaypointAirportName|KSEA Tacoma",
                                                         "GeoCalcExtrapolationLongitude|12.5"}));
  EXPECT_EQ(control_.Command("gps-get WaypointAirportName"), "OK 0 KSEA Tacoma");
  EXPECT_TRUE(WaitUntil([&] { return plat::LoadLE<int32_t>(Record().data() + 1400) == 3; }));
}

TEST_F(ModuleTest, ValuesChangedInTheSimulatorAppearWithinAFrame) {
  StartSim();
  ASSERT_TRUE(control_.Ok("lvar-set AirspeedIndicatedNeedle 0"));
  RestartFlight(kA2APath);
  EXPECT_EQ(Record()[12], 1);  // A2A flag
  std::string title = control_.Command("get TITLE");
  ASSERT_EQ(title.rfind("OK ", 0), 0u);
  EXPECT_TRUE(WaitUntil([&] { return std::string(reinterpret_cast<char*>(Record().data() + 13)) == title.substr(3); }));

  // The record's frame count is at offset 8.
  ASSERT_NO_FATAL_FAILURE(simtesting::ExpectEachWithinAFrame(
      control_,
      {
          {"lvar-set AirspeedIndicatedNeedle 88.5",
           [](auto& r) { return plat::LoadLE<double>(r.data() + 528) == 88.5; }},
          {"set \"INDICATED ALTITUDE\" feet 2345",
           [](auto& r) { return plat::LoadLE<double>(r.data() + 560) == 2345; }},
          {"gps-set FlightPlanWaypointIndex 7", [](auto& r) { return plat::LoadLE<int32_t>(r.data() + 1400) == 7; }},
          {"gps-set FlightPlanIsDirectTo 0.7", [](auto& r) { return r[1232] == 1; }},
          {"gps-set FlightPlanDepartureLatitude 47.25",
           [](auto& r) { return plat::LoadLE<double>(r.data() + 1264) == 47.25; }},
      },
      [&] { return Record(); }, 8));
}

TEST_F(ModuleTest, ConnectBeforeStartIsHeldAndItsPacketsRunInOrder) {
  StartSim();
  for (const char* name : {"Battery1Switch", "Com1OnOff", "kap140_ap_button"})
    ASSERT_TRUE(control_.Ok(std::string("lvar-set ") + name + " 0"));
  ASSERT_TRUE(control_.Ok("sim stop"));
  WaitFrames(3);  // the module has seen the stop
  ASSERT_TRUE(control_.Ok("clear"));

  Connect(*link_);
  EXPECT_EQ(link_->SetA2AData(41, 1), 0);
  EXPECT_EQ(link_->SetA2AData(67, 1), 0);
  EXPECT_EQ(link_->SetGPSDataF(307, 4), 0);
  EXPECT_EQ(link_->SetA2AData(41, 0), 0);
  EXPECT_EQ(link_->SetA2AData(125, 1), 0);
  EXPECT_EQ(link_->SetGPSDataS(0, "KBFI"), 0);
  uint32_t queued = 31999u - (5 * 20 + 17);
  std::this_thread::sleep_for(700ms);
  EXPECT_TRUE(List("lvar-writes").empty());
  EXPECT_TRUE(List("gps-writes").empty());
  EXPECT_EQ(link_->RingFree(), queued);  // nothing taken yet

  ASSERT_TRUE(control_.Ok("sim start"));
  ASSERT_TRUE(WaitUntil([&] { return List("lvar-writes").size() >= 4 && List("gps-writes").size() >= 2; })) << Log();
  EXPECT_EQ(List("lvar-writes"), (std::vector<std::string>{"Battery1Switch|1", "Com1OnOff|1", "Battery1Switch|0",
                                                          "kap140_ap_button|1"}));
  EXPECT_EQ(List("gps-writes"), (std::vector<std::string>{"FlightPlanWaypointIndex|4", "WaypointAirportICAO|KBFI"}));
  EXPECT_TRUE(WaitUntil([&] { return link_->RingFree() == 31999u; }));
}

TEST_F(ModuleTest, TwoLinksHaveTwoChannels) {
  StartSim();
  ASSERT_TRUE(control_.Ok("lvar-set Com1OnOff 0"));
  ASSERT_TRUE(control_.Ok("lvar-set Com2OnOff 0"));
  RestartFlight(kA2APath);
  LinkChannelClient other(static_cast<uint32_t>(getpid()) + 100000);
  ASSERT_NE(other.AtomName(), link_->AtomName());
  Connect(*link_);
  Connect(other);
  EXPECT_EQ(link_->SetA2AData(67, 1), 0);
  EXPECT_EQ(other.SetA2AData(79, 1), 0);
  EXPECT_TRUE(WaitUntil([&] { return Contains("lvar-writes", "Com1OnOff|1") && Contains("lvar-writes", "Com2OnOff|1"); }));
}

TEST_F(ModuleTest, PacketsTheLinkNeverSendsAreNotCarriedOut) {
  StartSim();
  for (const char* name : {"Battery1Switch", "Com1OnOff", "Com2OnOff"})
    ASSERT_TRUE(control_.Ok(std::string("lvar-set ") + name + " 0"));
  RestartFlight(kA2APath);
  Connect(*link_);

  // A key event is only traced; a GPS index of 384 is skipped.
  uint8_t key[16];
  plat::StoreLE<uint32_t>(key, vantor::kLinkKeyEvent);
  plat::StoreLE<uint32_t>(key + 4, 8);
  plat::StoreLE<uint32_t>(key + 8, 0x10005);
  plat::StoreLE<uint32_t>(key + 12, 7);
  EXPECT_EQ(link_->PutRaw(key, sizeof key), 0);
  auto gps384 = vantor::BuildNumberPacket(vantor::kLinkSetGpsNumber, 384, 1);
  EXPECT_EQ(link_->PutRaw(gps384.data(), 20), 0);
  EXPECT_TRUE(link_->PutKeepAlive());
  EXPECT_EQ(link_->SetA2AData(79, 1), 0);  // marker
  ASSERT_TRUE(WaitUntil([&] { return Contains("lvar-writes", "Com2OnOff|1"); }));
  EXPECT_TRUE(List("keys").empty());
  EXPECT_TRUE(List("gps-writes").empty());
  EXPECT_NE(Log().find("PACKET_ID:0x10000004"), std::string::npos);
  EXPECT_EQ(Log().find("PACKET_ID:0x10000002"), std::string::npos);
  EXPECT_EQ(Log().find("PACKET_ID:0x10000000"), std::string::npos);  // keep-alive: nothing to do

  // A text longer than its field is refused at the link; the longest one
  // that fits is carried out.
  std::string t256(256, 'K'), t255(255, 'K');
  EXPECT_EQ(link_->SetGPSDataS(1, t256.c_str()), 87);
  EXPECT_EQ(link_->SetGPSDataS(1, t255.c_str()), 0);
  ASSERT_TRUE(WaitUntil([&] { return Contains("gps-writes", "WaypointAirportIdent|" + t255); }));

  // An oversize packet ends the reader, whose payload holds what looks like
  // a packet; a new reader for the same link goes on with the next packet.
  std::vector<uint8_t> big(8 + 261, 0);
  plat::StoreLE<uint32_t>(big.data(), vantor::kLinkSetGpsString);
  plat::StoreLE<uint32_t>(big.data() + 4, 261);
  auto inner = vantor::BuildNumberPacket(vantor::kLinkSetA2AVariable, 41, 1);
  std::memcpy(big.data() + 8, inner.data(), inner.size());
  EXPECT_EQ(link_->PutRaw(big.data(), static_cast<uint32_t>(big.size())), 0);
  ASSERT_TRUE(WaitUntil([&] { return Log().find(",Exit") != std::string::npos; })) << Log();
  EXPECT_EQ(link_->SetA2AData(67, 1), 0);
  Connect(*link_);
  ASSERT_TRUE(WaitUntil([&] { return Contains("lvar-writes", "Com1OnOff|1"); })) << Log();
  EXPECT_FALSE(Contains("lvar-writes", "Battery1Switch|1"));
}

TEST_F(ModuleTest, StopEndsReadersAndTheWindow) {
  StartSim();
  Connect(*link_);
  Connect(*link_);  // its reader runs: nothing new starts
  // One reader running, one held.
  LinkChannelClient held(static_cast<uint32_t>(getpid()) + 200000);
  ASSERT_TRUE(control_.Ok("sim stop"));
  WaitFrames(3);
  Connect(held);
  ASSERT_TRUE(control_.Ok("modules-stop"));
  ASSERT_TRUE(WaitUntil([&] {
    auto m = List("modules");
    return m.size() == 1 && m[0] == std::string(VANTORIN_MODULE) + "|stopped";
  })) << Log();
  std::string log = Log();
  EXPECT_NE(log.find("ATOM:49152,Exit"), std::string::npos) << log;
  EXPECT_NE(log.find("ATOM:49153,Exit"), std::string::npos) << log;
  EXPECT_EQ(log.find("ATOM:49152,Exit"), log.rfind("ATOM:49152,Exit")) << log;
  EXPECT_EQ(vantor::SendWindowMessage(vantor::LinkConnectMessage(), link_->AtomName(), 0, 1000),
            vantor::SendResult::kNoWindow);
  // The link's puts still work; nobody reads them.
  EXPECT_EQ(link_->SetA2AData(41, 1), 0);
}

}  // namespace
