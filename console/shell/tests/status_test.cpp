// The status record, the status pass and the status tree against the fakes.
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "skelvar/settings.h"
#include "skelvar/status.h"
#include "skelvar/testing/fake_host_client.h"
#include "skelvar/testing/fakes.h"

namespace skelvar {
namespace {

using testing::FakeBreakerPage;
using testing::FakeHardwarePages;
using testing::FakeHostClient;
using testing::FakePeerLink;

// A device block (or bezel record) with its count set.
std::vector<uint8_t> BlockWithCount(int type, int count, const char* firmware = "") {
  // All bytes start at zero, so fields a test does not set read as absent.
  std::vector<uint8_t> block(HostStatusRecord::BlockSize(type), 0);
  const bool bezel = type == kPfdBlock || type == kMfdBlock || type == kAudioBlock;
  // Bezel and audio records keep their count at byte 45, the other blocks at byte 47. The cast
  // keeps the low byte only, so counts must stay within 0 to 255.
  block[bezel ? 45 : 47] = static_cast<uint8_t>(count);
  // The text goes to bytes 24 to 42 at most, which leaves byte 43 as a closing zero. "1.05" fills
  // bytes 24 to 27.
  for (size_t i = 0; firmware[i] != 0 && i < 19; ++i) block[24 + i] = static_cast<uint8_t>(firmware[i]);
  return block;
}

// Holds the fakes together with the pass that works on them. The pass is declared last and so is
// destroyed first, while the objects it was given still exist. The hooks capture this, so a rig
// must stay at its address.
struct PassRig {
  FakeHostClient client;
  SettingsRecord settings;
  HostStatusRecord record;
  FakeHardwarePages hardware;
  FakeBreakerPage c172;
  FakeBreakerPage da42;
  // A view of the fake that record.peerLink owns, usable as long as the record keeps that link.
  FakePeerLink* link = nullptr;
  std::vector<std::pair<int, int>> powerOffKeys;
  FirmwareVersions web;
  std::unique_ptr<StatusPass> pass;

  explicit PassRig(uint8_t role) {
    settings.setNetworkRole(role);
    auto owned = std::make_unique<FakePeerLink>();
    // The pointer has to be taken before the move on the next line, which leaves owned empty.
    link = owned.get();
    record.peerLink = std::move(owned);
    StatusPass::Hooks hooks;
    hooks.onPowerOffKey = [this](int slot, uint8_t held) { powerOffKeys.emplace_back(slot, held); };
    // The versions are read when the pass asks for them, so a test can change web after the rig
    // has been built.
    hooks.webVersions = [this] { return web; };
    pass = std::make_unique<StatusPass>(StatusPass::Deps{client, settings, record, hardware, c172, da42}, hooks);
  }
  // Opening is not enough to count as connected; the state must report it too. The state is read,
  // changed and written back so that a run flag set earlier survives.
  void Connect() {
    ASSERT_EQ(client.Open("127.0.0.1", 16237), 0);
    FakeHostClient::State s = client.GetState();
    s.connected = 1;
    client.SetState(s);
  }
  void SetRun(int run) {
    FakeHostClient::State s = client.GetState();
    s.p3dRun = run;
    client.SetState(s);
  }
  // Items are found by the text they were created with, because the shown text can change, for
  // example to add ":hardware conflict".
  const TreeItem& Item(const char* created) const {
    const int i = pass->Tree().Find(created);
    EXPECT_GE(i, 0) << created;
    // An unknown name has already failed the EXPECT; falling back to item 0 avoids turning -1 into
    // a huge index. ASSERT cannot be used here because the function returns a value.
    return pass->Tree().Items().at(static_cast<size_t>(i < 0 ? 0 : i));
  }
};

TEST(StatusRecord, BlocksAndFlightTimePayload) {
  HostStatusRecord r;
  // Every type 1001 to 1039 has its own block, one after the other.
  size_t total = 0;
  for (int type = 1001; type <= 1039; ++type) {
    ASSERT_NE(r.Block(type), nullptr) << type;
    total += HostStatusRecord::BlockSize(type);
  }
  // The sizes of all 39 types must add up to the whole device area. A changed block size shows
  // here first, and would also move the offsets checked below.
  EXPECT_EQ(total, 3002u);
  // The blocks do not lie in order of type: 1003 comes first, 1001 starts at byte 56 and 1039 is
  // the last, its 222 bytes ending at 3002.
  EXPECT_EQ(r.Block(1003), r.deviceBlocks.data());
  EXPECT_EQ(r.Block(1001), r.deviceBlocks.data() + 56);
  EXPECT_EQ(r.Block(1039) + 222, r.deviceBlocks.data() + 3002);
  // Types just outside 1001 to 1039 are refused without reading memory: a null block at the lower
  // end, a count of 0 at the upper.
  EXPECT_EQ(r.Block(1000), nullptr);
  EXPECT_EQ(r.DeviceCount(1040), 0);

  r.workTime = 1.5;
  r.thisFlightTime = -2;
  const auto bytes = r.FlightTimes();
  // The work time is the first double of the payload, in bytes 0 to 7, so its two highest bytes
  // land at 6 and 7.
  EXPECT_EQ(bytes[6], 0xF8);  // 1.5 = 0x3FF8000000000000, little-endian
  EXPECT_EQ(bytes[7], 0x3F);
  // The round trip goes through a second record, and the -2 shows that negative times travel
  // unchanged; only DurationText turns them into zero.
  HostStatusRecord copy;
  copy.SetFlightTimes(bytes.data());
  EXPECT_EQ(copy.workTime, 1.5);
  EXPECT_EQ(copy.thisFlightTime, -2);
}

// Fractions are cut, not rounded: 35999.9 stays at 09:59:59. Hours may need more than two digits,
// as 360000 / 3600 = 100. Negative, non-finite and huge values give zero, and must be caught
// before any conversion, since casting a double that does not fit an integer is undefined.
TEST(StatusRecord, DurationText) {
  const struct {
    double seconds;
    const char* text;
  } cases[] = {{0, "00:00:00"},
               {3725, "01:02:05"},
               {35999.9, "09:59:59"},
               {36000, "10:00:00"},
               {360000, "100:00:00"},
               {-1, "00:00:00"},
               {-0.5, "00:00:00"},
               {std::numeric_limits<double>::quiet_NaN(), "00:00:00"},
               {std::numeric_limits<double>::infinity(), "00:00:00"},
               {1e300, "00:00:00"}};
  for (const auto& c : cases) {
    EXPECT_EQ(DurationText(c.seconds), c.text) << c.seconds;
  }
}

TEST(StatusPass, BeforeTheFirstConnectionButtonsStayOffAndTheTreeHidden) {
  // Covers two ways of having no host: a client never opened, and one opened whose state still
  // says not connected.
  for (bool open : {false, true}) {
    PassRig rig(kHostComputer);
    if (open) {
      ASSERT_EQ(rig.client.Open("127.0.0.1", 16237), 0);  // opened, host not there yet
    }
    for (int i = 0; i < 3; ++i) {
      const auto s = rig.pass->Run();
      EXPECT_FALSE(s->treeVisible);
      EXPECT_FALSE(s->startEnabled);
      EXPECT_FALSE(s->stopEnabled);
      EXPECT_FALSE(s->breakerEnabled);
      EXPECT_FALSE(s->moduleEnabled);
    }
    EXPECT_EQ(rig.client.Count("SetSimulatorAircraftModel 0"), 0u);
    // One refresh per pass, so the hardware page is served even without a connection.
    EXPECT_EQ(rig.hardware.Count("RefreshLiveValues"), 3u);
  }
}

TEST(StatusPass, MachineModeGoesOncePerConnection) {
  PassRig rig(kHostComputer);
  // Chosen before there is a connection, the mode has to be kept and sent by the first connected
  // pass.
  rig.pass->SetMachineMode(1);
  rig.Connect();
  auto s = rig.pass->Run();
  EXPECT_TRUE(s->treeVisible);
  EXPECT_TRUE(s->startEnabled);
  EXPECT_TRUE(s->stopEnabled);
  rig.pass->Run();
  // Two connected passes, one call: the mode is sent on the change to connected and not repeated
  // while it lasts.
  EXPECT_EQ(rig.client.Count("SetSimulatorAircraftModel 1"), 1u);
  // The host goes away and comes back: the mode goes again.
  rig.client.SetConnectScript({0, 1});
  // This pass takes the 0 from the script and sees the host gone. The next takes the 1 and sends
  // the mode again, and the one after must not raise the count above 2.
  s = rig.pass->Run();
  EXPECT_FALSE(s->treeVisible);
  rig.pass->Run();
  rig.pass->Run();
  EXPECT_EQ(rig.client.Count("SetSimulatorAircraftModel 1"), 2u);
  // The lookup uses the created spelling in capitals, while the pass has put its own spelling on
  // show.
  EXPECT_EQ(rig.Item("CESSNA 172 aircraft system model").text, "Cessna 172 aircraft system model");
  EXPECT_EQ(rig.Item("CESSNA 172 aircraft system model").color, TreeColor::Green);
  EXPECT_EQ(rig.Item("CESSNA DA42 aircraft system model").color, TreeColor::Red);
}

TEST(StatusPass, NoMachineModeSendsNothingAndSingleComputerKeepsTheTreeHidden) {
  PassRig rig(kSingleComputer);
  rig.Connect();
  auto s = rig.pass->Run();
  // The host is connected here, so it is the role that keeps the tree hidden and the start button
  // off.
  EXPECT_FALSE(s->treeVisible);
  EXPECT_FALSE(s->startEnabled);
  for (const std::string& call : rig.client.Calls()) {
    EXPECT_EQ(call.rfind("SetSimulatorAircraftModel", 0), std::string::npos);
  }
  // Created texts, no colour: no mode was ever shown.
  EXPECT_EQ(rig.Item("CESSNA 172 aircraft system model").color, TreeColor::None);
  // Once a mode is chosen it goes to the host.
  rig.pass->SetMachineMode(3);
  // The connection is already up, so a mode chosen late must go out on the next pass without
  // waiting for a reconnect.
  rig.pass->Run();
  EXPECT_TRUE(rig.client.Has("SetSimulatorAircraftModel 3"));
}

TEST(StatusPass, A90SecondFlightAddsToTheTotal) {
  PassRig rig(kHostComputer);
  rig.record.totalFlightTime = 100;
  // An elapsed value of 1000 makes each pass count as one second, so 90 passes stand for a 90
  // second flight.
  rig.link->fields.elapsed = 1000;
  rig.Connect();
  rig.SetRun(1);
  for (int i = 0; i < 90; ++i) rig.pass->Run();
  // Ninety passes with the simulator running leave the open page just once, so it is not repeated
  // while the flight lasts.
  EXPECT_EQ(rig.hardware.Count("LeaveOpenPage"), 1u);
  EXPECT_EQ(rig.pass->FlightRows()[3], "00:01:30");
  rig.SetRun(0);
  // The pass that sees the run flag drop closes the flight: 90 seconds go to the last flight, 100
  // + 90 = 190 to the total, and the current flight returns to zero.
  const auto s = rig.pass->Run();
  EXPECT_DOUBLE_EQ(rig.record.totalFlightTime, 190);
  EXPECT_DOUBLE_EQ(rig.record.lastFlightTime, 90);
  EXPECT_DOUBLE_EQ(rig.record.thisFlightTime, 0);
  EXPECT_EQ(s->flightRows[1], "00:03:10");
  EXPECT_EQ(s->flightRows[2], "00:01:30");
  EXPECT_EQ(s->flightRows[3], "00:00:00");
  // Work time also counts the closing pass, 91 in all, which is one second more than the flight.
  EXPECT_EQ(s->flightRows[0], "00:01:31");
  // The work time went to the peers once per second shown.
  EXPECT_EQ(rig.link->Count("SendToPeers 33 type 9"), 91u);
}

// Same elapsed value and run flag as in the 90 second flight, yet nothing is added. This role
// takes flight times from its peers, so counting here as well would mix two sources.
TEST(StatusPass, AG1000ComputerCountsNoTimeOfItsOwn) {
  PassRig rig(kG1000Computer);
  rig.link->fields.elapsed = 1000;
  rig.Connect();
  rig.SetRun(1);
  for (int i = 0; i < 5; ++i) rig.pass->Run();
  rig.SetRun(0);
  rig.pass->Run();
  EXPECT_EQ(rig.record.workTime, 0);
  EXPECT_EQ(rig.record.totalFlightTime, 0);
}

TEST(StatusPass, ConflictTurnsTheItemRedWithItsButtonEnabled) {
  PassRig rig(kHostComputer);
  rig.Connect();
  // Two panels of one type are a conflict. The item turns red, but the button stays enabled,
  // unlike the case of no panel at all.
  rig.client.SetBlock(1001, BlockWithCount(1001, 2));
  rig.pass->Run();
  EXPECT_EQ(rig.Item("Q.N CESSNA 172 Switch Panel").text, "Q.N CESSNA 172 Switch Panel:hardware conflict");
  EXPECT_EQ(rig.Item("Q.N CESSNA 172 Switch Panel").color, TreeColor::Red);
  EXPECT_TRUE(rig.hardware.Has("SetButtonEnabled 1076 1"));
  EXPECT_FALSE(rig.hardware.ButtonMark(kButtonSwitchPanel));
  // One panel again; a newer firmware is known: the button is marked.
  rig.web.cessna172 = "1.06";
  rig.client.SetBlock(1001, BlockWithCount(1001, 1, "1.05"));
  auto s = rig.pass->Run();
  EXPECT_EQ(rig.Item("Q.N CESSNA 172 Switch Panel").text, "Q.N CESSNA 172 Switch Panel");
  EXPECT_EQ(rig.Item("Q.N CESSNA 172 Switch Panel").color, TreeColor::Green);
  EXPECT_TRUE(rig.hardware.ButtonMark(kButtonSwitchPanel));
  EXPECT_TRUE(s->hardwareMark);
  // Gone: disabled, mark off.
  rig.client.SetBlock(1001, BlockWithCount(1001, 0));
  s = rig.pass->Run();
  EXPECT_TRUE(rig.hardware.Has("SetButtonEnabled 1076 0"));
  EXPECT_FALSE(rig.hardware.ButtonMark(kButtonSwitchPanel));
  EXPECT_FALSE(s->hardwareMark);
}

TEST(StatusPass, GaugeGroupRule) {
  PassRig rig(kHostComputer);
  rig.Connect();
  // The spelling is part of the lookup key and must match the created text exactly.
  const char* group = "Q.N CESSNA 172 Guage";
  // The warning panel alone lights the group.
  rig.client.SetBlock(1030, BlockWithCount(1030, 1));
  rig.pass->Run();
  EXPECT_EQ(rig.Item(group).color, TreeColor::Green);
  // Another gauge comes and goes: the group turns red, the panel stays green.
  rig.client.SetBlock(1007, BlockWithCount(1007, 1));
  rig.pass->Run();
  EXPECT_EQ(rig.Item(group).color, TreeColor::Green);
  rig.client.SetBlock(1007, BlockWithCount(1007, 0));
  rig.pass->Run();
  // The group follows the latest change rather than a tally of its devices: block 1030 still
  // reports one panel, but 1007 going from 1 to 0 turns the group red.
  EXPECT_EQ(rig.Item(group).color, TreeColor::Red);
  EXPECT_EQ(rig.Item("Q.N CESSNA 172 Warn LCD").color, TreeColor::Green);
  // The CDI counts like the other gauges.
  rig.client.SetBlock(1019, BlockWithCount(1019, 1));
  rig.pass->Run();
  EXPECT_EQ(rig.Item("Q.N CESSNA 172 CDI").color, TreeColor::Green);
  EXPECT_EQ(rig.Item(group).color, TreeColor::Green);
  // The pitch lever shows under its other name.
  rig.client.SetBlock(1033, BlockWithCount(1033, 1));
  rig.pass->Run();
  // Only the shown text differs; Find still needs the created name, and for the group below also
  // its trailing space.
  EXPECT_EQ(rig.Item("Q.N BELL 206 Pitch Lever").text, "Q.N BELL 206 Yoke Lever");
  EXPECT_EQ(rig.Item("Q.N BELL 206 ").text, "Q.N BELL 206");
  // The connection lost: devices red, groups as they were.
  rig.client.SetConnectScript({0});
  rig.pass->Run();
  // Losing the host does not reset every item: the CDI turns red, while the group and the pitch
  // lever keep their green.
  EXPECT_EQ(rig.Item("Q.N CESSNA 172 CDI").color, TreeColor::Red);
  EXPECT_EQ(rig.Item(group).color, TreeColor::Green);
  EXPECT_EQ(rig.Item("Q.N BELL 206 Pitch Lever").color, TreeColor::Green);
}

TEST(StatusPass, BreakerButtonFollowsTheBreakerPanel) {
  PassRig rig(kHostComputer);
  rig.pass->SetMachineMode(0);
  rig.Connect();
  auto s = rig.pass->Run();
  EXPECT_FALSE(s->breakerEnabled);
  rig.client.SetBlock(1003, BlockWithCount(1003, 1));
  s = rig.pass->Run();
  EXPECT_TRUE(s->breakerEnabled);
  // Only the second pass had a breaker panel to show, so the page for mode 0 has been refreshed
  // once and not twice.
  EXPECT_EQ(rig.c172.Count("RefreshLiveValues"), 1u);
  // DA40NG: no breaker page.
  rig.pass->SetMachineMode(2);
  // The panel still reports a count of 1, so it is the mode alone that switches the button off.
  s = rig.pass->Run();
  EXPECT_FALSE(s->breakerEnabled);
}

// Every datagram of the service that is the pass's reaches its hook, in
// order, with its sender; by role.
TEST(StatusPass, PeerDatagramsReachTheirHooksByRole) {
  // Byte 0 selects the hook. Byte 1 is only a running number that lets the checks see the order of
  // arrival.
  auto datagram = [](uint8_t type, uint8_t b1, const char* sender) {
    PeerDatagram d;
    d.bytes[0] = type;
    d.bytes[1] = b1;
    d.sender = sender;
    return d;
  };
  for (uint8_t role : {kSingleComputer, kHostComputer, kG1000Computer, kIosComputer}) {
    PassRig rig(role);
    std::vector<int> flightTimes;
    std::vector<std::string> powerCommands;
    // A second pass is built over the rig's objects because this test needs other hooks. The rig's
    // own pass is never run here, so it cannot take the datagrams first.
    StatusPass pass({rig.client, rig.settings, rig.record, rig.hardware, rig.c172, rig.da42},
                    {[&](const std::array<uint8_t, 256>& d) { flightTimes.push_back(d[1]); },
                     [&](const std::array<uint8_t, 256>& d, const std::string& sender) {
                       powerCommands.push_back(std::to_string(d[1]) + "@" + sender);
                     },
                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
    // The two types are interleaved and come from two senders, so a mix-up of type, order or
    // sender would show in the lists below.
    rig.link->statusDatagrams = {datagram(kPeerFlightTime, 1, "127.0.0.2"), datagram(kPeerPowerCommand, 1, "127.0.0.3"),
                                 datagram(kPeerFlightTime, 2, "127.0.0.2"), datagram(kPeerPowerCommand, 2, "127.0.0.2")};
    pass.Run();
    pass.Run();  // handed out once
    // G1000 and IOS computers take flight times; host and G1000 computers take power commands. The
    // G1000 computer therefore gets both and the single computer neither.
    const bool member = role == kG1000Computer || role == kIosComputer;
    const bool powered = role == kHostComputer || role == kG1000Computer;
    const std::vector<int> times = member ? std::vector<int>{1, 2} : std::vector<int>{};
    const std::vector<std::string> commands =
        powered ? std::vector<std::string>{"1@127.0.0.3", "2@127.0.0.2"} : std::vector<std::string>{};
    // The cast makes the failure message show a number, as a uint8_t would be printed as a
    // character.
    EXPECT_EQ(flightTimes, times) << int(role);
    EXPECT_EQ(powerCommands, commands) << int(role);
  }
}

TEST(StatusPass, PageStepsAndMarksOfEveryCycle) {
  PassRig rig(kHostComputer);
  int powerOff = 0, update = 0;
  bool newer = false;
  // The hooks are filled by position: the sixth answers whether something newer exists, the
  // seventh and eighth are the page steps. Reordering the members of Hooks would silently rewire
  // this list.
  StatusPass pass({rig.client, rig.settings, rig.record, rig.hardware, rig.c172, rig.da42},
                  {nullptr, nullptr, nullptr, nullptr, nullptr, [&] { return newer; }, [&] { ++powerOff; },
                   [&] { ++update; }});
  auto s = pass.Run();
  EXPECT_TRUE(s->simulationUnpaused);  // no connection: not paused
  EXPECT_FALSE(s->aboutMark);
  rig.Connect();
  FakeHostClient::State state = rig.client.GetState();
  state.p3dPause = 1;
  rig.client.SetState(state);
  // Changed between two passes to show that the hook is asked again each time and its first answer
  // is not kept.
  newer = true;
  s = pass.Run();
  EXPECT_FALSE(s->simulationUnpaused);
  EXPECT_TRUE(s->aboutMark);
  // One pass ran without a connection and one with it, so these steps do not depend on the host.
  EXPECT_EQ(powerOff, 2);
  EXPECT_EQ(update, 2);
}

TEST(StatusPass, DefaultPowerOffKeysReachTheirSlots) {
  PassRig rig(kHostComputer);
  rig.settings.setPowerOffKey(0, 41);
  rig.settings.setPowerOffKey(1, 29);
  // The test writes into the record itself and calls the scan directly, so no connection and no
  // full pass are needed.
  uint8_t* pfd = rig.record.Block(kPfdBlock);
  pfd[54] = 1;  // code 41, 16-bit at 54
  pfd[62] = 1;  // code 29, 16-bit at 62
  rig.pass->ScanBezelKeys();
  // Each pair is the slot and the held state. Code 41 is stored in slot 0 and code 29 in slot 1,
  // so the pairs carry slots and not key codes.
  EXPECT_EQ(rig.powerOffKeys, (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}}));
  pfd[62] = 0;
  rig.pass->ScanBezelKeys();
  // Letting go of a key is reported as well, with a held state of 0.
  EXPECT_EQ(rig.powerOffKeys.back(), (std::pair<int, int>{1, 0}));
  // A value of 256 reads as its low byte 0 and fires nothing, pass after pass.
  rig.powerOffKeys.clear();
  // With byte 55 at 1 and byte 54 at 0 the 16-bit value is 256, whose low byte is 0. The key was
  // held before, so the first scan reports its release and the second finds no change.
  pfd[55] = 1;
  pfd[54] = 0;
  rig.pass->ScanBezelKeys();
  rig.pass->ScanBezelKeys();
  EXPECT_EQ(rig.powerOffKeys, (std::vector<std::pair<int, int>>{{0, 0}}));
  // The MFD reports the same codes after the PFD.
  rig.powerOffKeys.clear();
  // Byte 55 is still 1, so the value is now 257 and its low byte 1 counts as held.
  pfd[54] = 1;
  rig.record.Block(kMfdBlock)[54] = 1;
  rig.pass->ScanBezelKeys();
  // Both bezels lead to slot 0, and each keeps its own state, so the press arrives twice.
  EXPECT_EQ(rig.powerOffKeys, (std::vector<std::pair<int, int>>{{0, 1}, {0, 1}}));
}

TEST(StatusTree, BuiltAsTheConsoleShowsIt) {
  StatusTreeModel tree;
  const auto& items = tree.Items();
  ASSERT_EQ(items[0].text, "Simulator ID:");
  EXPECT_EQ(items[0].parent, -1);
  EXPECT_EQ(items[0].color, TreeColor::Red);
  const int host = tree.Find("Host Computer ID:");
  const int g1000 = tree.Find("G1000 Computer ID:");
  // Parents are indices into the same list that Find searches, so the two can be compared
  // directly. Item 0 is the root, with parent -1.
  EXPECT_EQ(items[static_cast<size_t>(host)].parent, 0);
  EXPECT_EQ(items[static_cast<size_t>(g1000)].parent, 0);
  EXPECT_EQ(items[static_cast<size_t>(tree.Find("Q.N CESSNA 172 CDI"))].parent, tree.Find("Q.N CESSNA 172 Guage"));
  // The PFD hangs below the second item after the G1000 computer's ID, so inserting an item
  // between them breaks this check.
  EXPECT_EQ(items[static_cast<size_t>(tree.Find("Q.N1000 PFD"))].parent, g1000 + 2);
  EXPECT_TRUE(items[static_cast<size_t>(tree.Find("DA40NG "))].expanded);
  EXPECT_TRUE(items[0].expanded);
  EXPECT_FALSE(tree.moduleControlEnabled());
  // Every device of the record has an item.
  for (const DeviceBlockInfo& b : kDeviceBlocks) {
    // Record, pages and tree are new for each device, so a count kept for one type cannot hide a
    // missing item for another.
    HostStatusRecord record;
    FakeHardwarePages pages;
    StatusTreeModel t;
    t.UpdateDevice(b.type, 1, record, {}, pages);
    EXPECT_EQ(t.CachedCount(b.type), 1) << b.type;
  }
}

}  // namespace
}  // namespace skelvar
