// The main loop's automatic start and change reports on a test clock, the
// report thread's items, the G1000 stand-in started in its own folder, and
// the bezel driver on the virtual HID hub while both loops copy.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "bridge/bridge.h"
#include "bridge/bridge_config.h"
#include "hub_env.h"
#include "platform/process.h"
#include "programs/record.h"
#include "recording_bezel.h"
#include "testsupport/cleanup.h"
#include "testsupport/env.h"
#include "testsupport/wait.h"
#include <testsupport/temp_folder.h>

namespace {

using namespace bridge;
using Bytes = std::vector<uint8_t>;

// Runs the bridge's passes by hand or from threads and checks what comes out. In the LoopRig tests
// a test changes the state under the bridge's lock or calls the bezel callbacks, then runs a main
// loop pass or a report pass, and collects the reports that the sender recorded. Passes depend on
// what earlier ones copied, so the order of changes and passes matters. The later tests replace
// the recorders with a real program start or with the bezel driver on the virtual hub.
struct Sent {
  uint32_t code;
  uint32_t value;
  Bytes data;
};

// A bridge on a test clock with a recording sender, a recording runner and
// a bezel driver fed by hand.
class LoopRig {
 public:
  LoopRig() : bridge_(Services(), Driver()) { bridge_.Units().OpenBezels(); }

  Bridge& B() { return bridge_; }
  // The clock moves before the pass, so the pass sees `ms` as already elapsed.
  void Pass(uint32_t ms = 1) {
    now_ += ms;
    bridge_.MainLoopPass();
  }
  // Empties the record as it returns it, so each call gives only the reports since the last one.
  std::vector<Sent> TakeSent() {
    std::lock_guard lk(mu_);
    return std::exchange(sent_, {});
  }
  std::vector<std::string> runs;
  std::shared_ptr<bridgetest::RecordingBezel> bezel = std::make_shared<bridgetest::RecordingBezel>();

  // The state may be used only inside `f`, while the lock is held.
  template <class F>
  void With(F f) {
    std::lock_guard lk(bridge_.Lock());
    f(bridge_.State());
  }

 private:
  BridgeServices Services() {
    BridgeServices s;
    s.clock = [this] { return now_; };
    s.send = [this](uint32_t code, uint32_t value, const void* data, uint32_t length) {
      std::lock_guard lk(mu_);
      const auto* p = static_cast<const uint8_t*>(data);
      // The bytes are copied for later checks. A report without data is kept with an empty vector,
      // which tells single items from whole records.
      sent_.push_back({code, value, p ? Bytes(p, p + length) : Bytes()});
      return 0;
    };
    // Only notes the path and reports success; no program is started.
    s.runUnlessRunning = [this](const std::string& path) {
      runs.push_back(path);
      return 0;
    };
    s.bezel = bezel;
    return s;
  }
  // Opening succeeds without announcing a unit, so units exist only when a test calls the
  // callbacks. The 1 from the second function is the count expected later in byte 45 of the
  // record.
  static BezelUnits::Driver Driver() {
    return {[](BezelReportCallback, BezelUnitCallback, void*) { return 0; }, [](const char*) { return 1; }};
  }

  // 4096 ms before the 32-bit clock wraps, so a 5000 ms wait crosses zero. After 5000 ms the clock
  // reads 904, and only an unsigned difference from the start still gives 5000.
  uint32_t now_ = 0xFFFFF000u;  // wraps during the tests
  std::mutex mu_;
  std::vector<Sent> sent_;
  // Declared last because its services use the members above: they are built before the bridge and
  // destroyed after it.
  Bridge bridge_;
};

using bridgetest::Unit;

// Passes of `step` ms until the start (or `limitMs`); the time from the
// first pass to the start, -1 when none came.
int MsUntilStart(LoopRig& rig, uint32_t step, uint32_t limitMs) {
  for (uint32_t t = 0; t <= limitMs; t += step) {
    // Looks for growth rather than for a non-empty list, so a start from an earlier call does not
    // count.
    const size_t before = rig.runs.size();
    rig.Pass(step);
    if (rig.runs.size() != before) return static_cast<int>(t);
  }
  return -1;
}

// Meets all the conditions of a start at once, leaving only the wait. The value goes through
// AutoRunValue, so the text from the settings decides whether the start is armed.
void Arm(LoopRig& rig, const std::string& autoRun) {
  rig.With([&](BridgeState& s) {
    s.autoRun = AutoRunValue(autoRun);
    s.connected = true;
    s.simStatus[0] = kSimLinkUpBit;
    s.g1000Path = "/opt/f1/G1000.exe";
  });
}

TEST(BridgeAutoStart, ArmedValuesStartOnce5000MsAfterTheConditionsHeld) {
  const struct {
    const char* autoRun;
    bool starts;
  } rows[] = {{"TRUE", true}, {"true", true}, {"1", true}, {"yes", false}, {"0", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.autoRun);
    LoopRig rig;
    Arm(rig, row.autoRun);
    // The link bit counts from the pass after it was copied: the wait runs
    // from the second pass on.
    const int at = MsUntilStart(rig, 10, 8000);
    if (!row.starts) {
      EXPECT_EQ(at, -1);
      continue;
    }
    // The first pass counts as 0 and the wait runs from the second, at 10 ms, so a start near 5010
    // is expected. The window leaves room for three 10 ms passes over 5000.
    EXPECT_GE(at, 5000);
    EXPECT_LE(at, 5030);
    ASSERT_EQ(rig.runs, std::vector<std::string>{"/opt/f1/G1000.exe"});
    EXPECT_EQ(MsUntilStart(rig, 10, 8000), -1) << "started once only";
    // The next simulation start arms it again.
    rig.With([](BridgeState& s) { s.autoStarted = false; });
    // The link bit was copied long ago, so the wait can begin one pass sooner. As the first pass
    // counts as 0, the measured time may be one 10 ms step short of 5000.
    EXPECT_GE(MsUntilStart(rig, 10, 8000), 4990);
  }
}

TEST(BridgeAutoStart, ADropOfAnyConditionResetsTheWait) {
  // Each entry takes away one condition and can put it back, leaving the other two in place.
  const std::function<void(BridgeState&, bool)> drops[] = {
      [](BridgeState& s, bool on) { s.connected = on; },
      [](BridgeState& s, bool on) { s.simStatus[0] = on ? kSimLinkUpBit : 0; },
      [](BridgeState& s, bool on) { s.autoRun = on; },
  };
  for (size_t i = 0; i < std::size(drops); ++i) {
    SCOPED_TRACE(i);
    LoopRig rig;
    Arm(rig, "TRUE");
    // 4000 ms is inside the 5000 ms wait: time has built up, but nothing has started.
    EXPECT_EQ(MsUntilStart(rig, 1, 4000), -1);
    rig.With([&](BridgeState& s) { drops[i](s, false); });
    // Two passes, because the link bit takes effect one pass after it is copied; the other
    // conditions would not need the second.
    rig.Pass(1);
    rig.Pass(1);
    rig.With([&](BridgeState& s) {
      EXPECT_EQ(s.autoStartElapsedMs, 0);
      drops[i](s, true);
    });
    // The whole wait is due again. Had the first 4000 ms been kept, the start would come after
    // about 1000.
    const int at = MsUntilStart(rig, 1, 8000);
    EXPECT_GE(at, 5000);
    EXPECT_LE(at, 5003);
  }
}

TEST(BridgeAutoStart, NoPathNoStart) {
  LoopRig rig;
  Arm(rig, "TRUE");
  rig.With([](BridgeState& s) { s.g1000Path.clear(); });
  EXPECT_EQ(MsUntilStart(rig, 50, 8000), -1);
  // Waiting without a path does not use up the single start.
  rig.With([](BridgeState& s) { EXPECT_FALSE(s.autoStarted); });
}

TEST(BridgeMainLoop, ChangeReportsOnlyWhileConnected) {
  LoopRig rig;
  rig.With([](BridgeState& s) { s.g1000Running = 1; });
  BezelUnits::OnBezelConnection(Unit(u"Q.N1000 PFD", 1), &rig.B().Units());
  rig.Pass();
  EXPECT_TRUE(rig.TakeSent().empty()) << "not connected";

  // The run state and the PFD changed before this point. Connecting must not send them late as
  // changes.
  rig.With([](BridgeState& s) { s.connected = true; });
  rig.Pass();
  EXPECT_TRUE(rig.TakeSent().empty()) << "the previous copies were kept while not connected";

  BezelUnits::OnBezelConnection(Unit(u"Q.N1000 Audio", 1), &rig.B().Units());
  rig.With([](BridgeState& s) { s.g1000Running = 0; });
  rig.Pass();
  std::vector<std::pair<uint32_t, uint32_t>> got;
  for (const Sent& s : rig.TakeSent()) got.push_back({s.code, s.value});
  // Only what changed since the last pass is sent, the run state ahead of the unit. The PFD,
  // plugged in earlier, is not repeated.
  EXPECT_EQ(got, (std::vector<std::pair<uint32_t, uint32_t>>{{0x200001, 0}, {0x303001, 1}}));
  BezelUnits::OnBezelConnection(Unit(u"Q.N1000 PFD", 0), &rig.B().Units());
  rig.Pass();
  got.clear();
  for (const Sent& s : rig.TakeSent()) got.push_back({s.code, s.value});
  EXPECT_EQ(got, (std::vector<std::pair<uint32_t, uint32_t>>{{0x301001, 0}}));
}

TEST(BridgeReportThread, WholeRecordOnConnectItemsForKeysZerosOnUnplug) {
  LoopRig rig;
  Bridge& b = rig.B();
  rig.With([](BridgeState& s) { s.connected = true; });
  // No unit has been plugged in, so being connected alone sends no record.
  b.ReportPass();
  EXPECT_TRUE(rig.TakeSent().empty());

  BezelUnits::OnBezelConnection(Unit(u"Q.N1000 MFD", 1), &b.Units());
  b.ReportPass();
  std::vector<Sent> sent = rig.TakeSent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].code, 0x302000u);
  ASSERT_EQ(sent[0].data.size(), 72u);
  EXPECT_EQ(sent[0].data[48], 0x01);
  EXPECT_EQ(sent[0].data[44], 0);
  EXPECT_EQ(sent[0].data[45], 1) << "the driver's same-name count";

  Bytes press(13, 0);
  // Byte 0 comes before the input bits, so bit 40 is in byte 1 + 5 = 6, as its lowest bit.
  press[1 + 40 / 8] = 1;  // SK1
  BezelUnits::OnBezelReport(Unit(u"Q.N1000 MFD", 1), press.data(), 13, &b.Units());
  BezelUnits::OnBezelReport(Unit(u"Q.N1000 MFD", 1), press.data(), 13, &b.Units());  // held
  b.ReportPass();
  const Bytes release(13, 0);
  BezelUnits::OnBezelReport(Unit(u"Q.N1000 MFD", 1), release.data(), 13, &b.Units());
  b.ReportPass();
  sent = rig.TakeSent();
  // Three key reports give two items, since the repeated press changes nothing. Both use the MFD's
  // record code 0x302000 plus 11, with the key's state as the value.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].code, 0x30200Bu);
  EXPECT_EQ(sent[0].value, 1u);
  EXPECT_EQ(sent[1].code, 0x30200Bu);
  EXPECT_EQ(sent[1].value, 0u);
  EXPECT_TRUE(sent[0].data.empty());

  BezelUnits::OnBezelConnection(Unit(u"Q.N1000 MFD", 0), &b.Units());
  b.ReportPass();
  sent = rig.TakeSent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].code, 0x302000u);
  // An unplugged unit sends its whole record as zeros, so neither the connected bit nor a held key
  // stays behind.
  EXPECT_EQ(sent[0].data, Bytes(72, 0));
}

// The Flight1 stand-in started by the automatic start runs in its own folder.
TEST(BridgeAutoStart, TheG1000StandInRunsInItsOwnFolder) {
  const std::string dir = ftdtest::MakeTempFolder("fennick-run-");
  const std::string record = dir + "/record.txt";
  ftdtest::ScopedEnv env("FTD_PROGRAM_RECORD", record);
  ftdtest::ScopedIpcNamespace ns("fennickrun");
  const std::string folder = FTD_TEST_DEPLOY_DIR "/standins/Flight1/Student";

  uint32_t now = 0;
  // No runner is set here, so the start goes through the bridge's own and a real process begins.
  BridgeServices s;
  s.clock = [&now] { return now; };
  s.send = [](uint32_t, uint32_t, const void*, uint32_t) { return 0; };
  Bridge b(s, {[](BezelReportCallback, BezelUnitCallback, void*) { return 0; }, [](const char*) { return 0; }});
  {
    std::lock_guard lk(b.Lock());
    b.State().autoRun = b.State().connected = true;
    b.State().simStatus[0] = kSimLinkUpBit;
    b.State().g1000Path = folder + "/G1000.exe";
  }
  // 60 passes of 100 ms make 6000 ms on the test clock, enough for the 5000 ms wait and the extra
  // pass for the link bit, without real waiting.
  for (int i = 0; i < 60; ++i) {
    now += 100;
    b.MainLoopPass();
  }
  std::vector<ftdprog::ProgramStart> starts;
  // The program writes its record in its own time, so this wait is in real time, unlike the loop
  // above.
  EXPECT_TRUE(ftdtest::WaitUntil([&] {
    starts = ftdprog::ReadStarts(record);
    return !starts.empty();
  }));
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].name, "G1000.exe");
  // Both sides are resolved, so a symbolic link in either path does not make the same folder look
  // different.
  EXPECT_EQ(std::filesystem::canonical(starts[0].folder), std::filesystem::canonical(folder));
  EXPECT_TRUE(starts[0].args.empty());
  plat::EndProcess(static_cast<uint32_t>(starts[0].pid));
  std::filesystem::remove_all(dir);
}

// The real driver on the hub: units coming and going while the main loop and
// the report thread copy every millisecond never hang either side.
TEST(BridgeBezels, UnplugWhileBothLoopsCopyNeverHangs) {
  hidtest::HubPath();
  auto hub = hidtest::StartHub();
  ASSERT_NE(hub, nullptr);
  const uint32_t pfd = hub->Add(hidtest::Device("Q.N1000 PFD", 0x1001, "PFD01"));
  hub->Add(hidtest::Device("Q.N1000 MFD", 0x1002, "MFD01"));

  std::atomic<uint32_t> sends{0};
  BridgeServices s;
  s.send = [&sends](uint32_t, uint32_t, const void*, uint32_t) {
    ++sends;
    return 0;
  };
  Bridge b(s);
  ASSERT_EQ(b.Units().OpenBezels(), 0);
  {
    std::lock_guard lk(b.Lock());
    b.State().connected = true;
  }
  std::atomic<bool> done{false};
  std::atomic<uint32_t> loopPasses{0}, reportPasses{0};
  std::thread loop([&] {
    while (!done) {
      b.MainLoopPass();
      ++loopPasses;
      usleep(1000);
    }
  });
  std::thread report([&] {
    while (!done) {
      b.ReportPass();
      ++reportPasses;
      usleep(1000);
    }
  });
  BezelStateRecord copy{};
  // GetPfdState returns 1 while a PFD is connected and 0 while none is; the loop below uses both
  // to follow each unplug and plug.
  ASSERT_TRUE(ftdtest::WaitUntil([&] { return b.Units().GetPfdState(&copy) == 1; }));
  for (int i = 0; i < 20; ++i) {
    // The key is pressed on even rounds and released on odd ones, so an input change comes right
    // before each unplug.
    hub->SetInputBit(pfd, 40, i % 2 == 0);
    ASSERT_TRUE(hub->Unplug(pfd));
    ASSERT_TRUE(ftdtest::WaitUntil([&] { return b.Units().GetPfdState(&copy) == 0; })) << i;
    ASSERT_TRUE(hub->Plug(pfd));
    ASSERT_TRUE(ftdtest::WaitUntil([&] { return b.Units().GetPfdState(&copy) == 1; })) << i;
    const uint32_t l = loopPasses, r = reportPasses;
    // Each loop must finish at least three more passes. One may have been under way when the
    // counts were read, so at least two began after the unit came back.
    ASSERT_TRUE(ftdtest::WaitUntil([&] { return loopPasses > l + 2 && reportPasses > r + 2; })) << "a loop hangs";
  }
  done = true;
  // Both threads use the bridge and the counters, so they end before the devices are closed.
  loop.join();
  report.join();
  EXPECT_GT(sends.load(), 20u);
  EXPECT_EQ(copy.sameCount, 1);
  CloseAllQN1KDevice();
}

// Two threads writing to one bezel at once (a relayed command during a
// lighting write): the second waits for the first rather than being refused
// as busy, so both reports reach the unit.
TEST(BridgeBezels, WritesFromTwoThreadsBothReachTheUnit) {
  hidtest::HubPath();
  auto hub = hidtest::StartHub();
  ASSERT_NE(hub, nullptr);
  const uint32_t pfd = hub->Add(hidtest::Device("Q.N1000 PFD", 0x1001, "PFD01"));
  vhid::Faults slow;
  // Each write takes 200 ms, so two threads started together overlap and the second meets a write
  // in progress.
  slow.writeDelayMs = 200;
  ASSERT_TRUE(hub->SetFaults(pfd, slow));
  Bridge b;
  ASSERT_EQ(b.Units().OpenBezels(), 0);
  BezelStateRecord copy{};
  ASSERT_TRUE(ftdtest::WaitUntil([&] { return b.Units().GetPfdState(&copy) == 1; }));
  // Takes no reference to the bridge: both threads reach the unit through the driver that
  // OpenBezels opened.
  DriverBezelCommands commands;
  std::thread lighting([&] { commands.Make({BezelOp::SetBackLight, BezelUnit::Pfd, 10, {}}); });
  std::thread relayed([&] { commands.Make({BezelOp::SetBackLight, BezelUnit::Pfd, 20, {}}); });
  lighting.join();
  relayed.join();
  std::vector<uint8_t> levels;
  for (const vhid::OutputRecord& r : hub->Outputs(pfd)) {
    // A backlight report has 9 bytes, with 2 in byte 7 and the level in byte 8. Other output to
    // the unit is skipped.
    if (r.report.size() == 9 && r.report[7] == 2) levels.push_back(r.report[8]);
  }
  // Either thread may write first, so only the set of levels is compared. A refused write would
  // leave one level missing.
  std::sort(levels.begin(), levels.end());
  EXPECT_EQ(levels, (std::vector<uint8_t>{10, 20}));
  CloseAllQN1KDevice();
}

}  // namespace
