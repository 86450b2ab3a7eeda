// The bezel driver on the virtual HID hub in this process, with a short
// read and write wait.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "driver.h"
#include "hub_env.h"
#include "pellham/core.h"
#include "testsupport/threads.h"
#include "testsupport/wait.h"

namespace {

using ftdtest::WaitUntil;
using hidtest::Device;
using Bytes = std::vector<uint8_t>;

// The hub's device numbers, which follow the order of the Add calls in PlugBezels.
enum : uint32_t { kPfdDev = 0, kMfdDev = 1, kAudioDev = 2 };

// Records what the driver's callbacks deliver. The index of an entry in reportTimes is that of its
// report in reports, because both are appended under one lock.
struct Seen {
  std::mutex mu;
  std::vector<G1KDeviceInfo> units;
  std::vector<std::pair<G1KDeviceInfo, Bytes>> reports;
  std::vector<std::chrono::steady_clock::time_point> reportTimes;

  static void OnReport(G1KDeviceInfo u, const uint8_t* r, uint32_t n, void* user) {
    auto* s = static_cast<Seen*>(user);
    std::lock_guard lk(s->mu);
    // The bytes are copied, so the record does not depend on the driver's buffer after the
    // callback returns.
    s->reports.push_back({u, Bytes(r, r + n)});
    s->reportTimes.push_back(std::chrono::steady_clock::now());
  }
  static void OnUnit(G1KDeviceInfo u, void* user) {
    auto* s = static_cast<Seen*>(user);
    std::lock_guard lk(s->mu);
    s->units.push_back(u);
  }
  // Takes mu itself, so it must not be called with mu held: std::mutex is not recursive. That is
  // why the tests wait first and lock afterwards.
  size_t Reports() {
    std::lock_guard lk(mu);
    return reports.size();
  }
  size_t Units() {
    std::lock_guard lk(mu);
    return units.size();
  }
};

// Gives each test a fresh hub, an unopened driver and an empty record. A test adds its devices,
// calls Open, then drives the hub on one side and the driver on the other.
class Qn1kTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hidtest::HubPath();
    pellham::SetWaitMs(150);
    hub_ = hidtest::StartHub();
    ASSERT_NE(hub_, nullptr);
  }
  void TearDown() override {
    // The driver is closed while the hub and seen_ still exist. Members are destroyed in reverse
    // order, seen_ before driver_, so no callback may still be running by then.
    driver_.Close();
    hub_.reset();
    pellham::SetWaitMs(0);
  }

  // All three devices are added in every case, and a false flag only leaves one unplugged. The
  // device numbers thus stay 0, 1 and 2, and a test can plug the missing unit later.
  void PlugBezels(bool pfd = true, bool mfd = true, bool audio = true) {
    hub_->Add(Device("Q.N1000 PFD", 0x1001, "PFD01"), pfd);
    hub_->Add(Device("Q.N1000 MFD", 0x1002, "MFD01"), mfd);
    hub_->Add(Device("Q.N1000 Audio", 0x1003, "AUD01"), audio);
  }

  void Open() { ASSERT_EQ(driver_.Open(&Seen::OnReport, &Seen::OnUnit, &seen_), 0); }

  std::unique_ptr<vhid::Hub> hub_;
  qn1k::Driver driver_{hidaccess::CoreCalls(), hidaccess::UnitTiming{200}};
  Seen seen_;
};

// One row of the command table: the call, the unit that must receive it and the exact nine bytes,
// report id first.
struct Command {
  const char* what;
  std::function<int32_t(qn1k::Driver&)> call;
  int32_t device;  // the unit it reaches, -1 when nothing is sent
  Bytes report;
};

const uint8_t kRaw[9] = {0, 1, 0x20, 0x21, 0x22, 0, 0, 0, 9};

// The expected bytes of every command, shared by the tests with all units and with the PFD alone.
// Levels are cut to their low byte: 0x1FF gives 0xFF, 300 gives 300 - 256 = 44 = 0x2C. The
// triangle LED value goes out low byte first, so 0x04030201 becomes 1, 2, 3, 4. A calibration
// level whose low byte is 0 is refused, because the same report with a last byte of 0 is the save
// command.
const std::vector<Command>& Golden() {
  static const std::vector<Command> table = {
      {"backlight", [](qn1k::Driver& d) { return d.SetBackLight("Q.N1000 PFD", 0x1FF); }, kPfdDev,
       {0, 0, 0, 0, 0, 0, 0, 0x02, 0xFF}},
      {"backlight by a lower-case name, level mod 256",
       [](qn1k::Driver& d) { return d.SetBackLight("q.n1000 mfd", 300); }, kMfdDev, {0, 0, 0, 0, 0, 0, 0, 0x02, 0x2C}},
      {"triangle LEDs", [](qn1k::Driver& d) { return d.SetTriangleLED(0x04030201); }, kAudioDev,
       {0, 1, 2, 3, 4, 0, 0, 0, 0}},
      {"maximum backlight", [](qn1k::Driver& d) { return d.SetMaxBackLight("Q.N1000 PFD", 255); }, kPfdDev,
       {0, 'C', 'A', 'L', 'B', 'L', 0, 0, 0xFF}},
      {"maximum backlight whose low byte is 0",
       [](qn1k::Driver& d) { return d.SetMaxBackLight("Q.N1000 PFD", 256); }, -1, {}},
      {"save maximum backlight", [](qn1k::Driver& d) { return d.SaveMaxBackLight("Q.N1000 AUDIO"); }, kAudioDev,
       {0, 'C', 'A', 'L', 'B', 'L', 0, 0, 0}},
      {"triangle LED brightness", [](qn1k::Driver& d) { return d.SetTriangleLEDBrightness(0x180); }, kAudioDev,
       {0, 'C', 'A', 'L', 'T', 'R', 0, 0, 0x80}},
      {"triangle LED brightness whose low byte is 0",
       [](qn1k::Driver& d) { return d.SetTriangleLEDBrightness(0x100); }, -1, {}},
      {"save triangle LED brightness", [](qn1k::Driver& d) { return d.SaveTriangleLEDBrightness(); }, kAudioDev,
       {0, 'C', 'A', 'L', 'T', 'R', 0, 0, 0}},
      {"update mode", [](qn1k::Driver& d) { return d.EnterUpdateMode("Q.N1000 MFD"); }, kMfdDev,
       {0, 'E', 'N', 'T', 'E', 'R', 'I', 'A', 'P'}},
      {"PFD to MFD", [](qn1k::Driver& d) { return d.PFD2MFD(); }, kPfdDev, {0, 'M', 'P', 'S', 'W', 'I', 'T', 'C', 'H'}},
      {"MFD to PFD", [](qn1k::Driver& d) { return d.MFD2PFD(); }, kMfdDev, {0, 'M', 'P', 'S', 'W', 'I', 'T', 'C', 'H'}},
      {"raw", [](qn1k::Driver& d) { return d.WriteRawData("Q.N1000 Audio", kRaw, 9); }, kAudioDev,
       Bytes(kRaw, kRaw + 9)},
      {"raw of length 0", [](qn1k::Driver& d) { return d.WriteRawData("Q.N1000 Audio", kRaw, 0); }, -1, {}},
      {"raw without bytes", [](qn1k::Driver& d) { return d.WriteRawData("Q.N1000 Audio", nullptr, 9); }, -1, {}},
      {"another name", [](qn1k::Driver& d) { return d.SetBackLight("Q.N1000 PFD2", 10); }, -1, {}},
      {"no name", [](qn1k::Driver& d) { return d.EnterUpdateMode(nullptr); }, -1, {}},
  };
  return table;
}

TEST_F(Qn1kTest, EveryCommandSendsItsReportToItsUnit) {
  PlugBezels();
  Open();
  for (const Command& c : Golden()) {
    SCOPED_TRACE(c.what);
    // Emptied before each call, so the outputs read below belong to this row alone.
    hub_->ClearOutputs();
    EXPECT_EQ(c.call(driver_), c.device < 0 ? 0 : 1);
    // Read straight after the call without waiting: a command has to have written its report by
    // the time it returns.
    const auto out = hub_->Outputs();
    if (c.device < 0) {
      EXPECT_TRUE(out.empty());
      continue;
    }
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].device, static_cast<uint32_t>(c.device));
    EXPECT_EQ(out[0].report, c.report);
  }
}

TEST_F(Qn1kTest, CommandsToAnUnconnectedUnitSendNothing) {
  PlugBezels(true, false, false);
  Open();
  for (const Command& c : Golden()) {
    SCOPED_TRACE(c.what);
    hub_->ClearOutputs();
    // A row with device -1 compares as 0xFFFFFFFF against the unsigned enum value 0, so refused
    // rows count as not reaching the PFD.
    const bool reaches = c.device == kPfdDev;
    EXPECT_EQ(c.call(driver_), reaches ? 1 : 0);
    EXPECT_EQ(hub_->Outputs().size(), reaches ? 1u : 0u);
  }
  // A failing write answers 0.
  vhid::Faults f;
  f.writeError = 31;
  hub_->SetFaults(kPfdDev, f);
  EXPECT_EQ(driver_.PFD2MFD(), 0);
}

TEST_F(Qn1kTest, QueriesAnswerForConnectedUnitsOnly) {
  // The hub presents this unit like any other; only its serial number is too long for the driver's
  // record.
  auto longSerial = Device("Q.N1000 MFD", 0x1002, "01234567890123456789");  // 20 characters: does not fit
  hub_->Add(Device("Q.N1000 PFD", 0x1001, "PFD01"));
  hub_->Add(longSerial);
  Open();
  // A value the driver would not return here, so the checks can tell a written result from an
  // untouched one. A failed query must set it to 0.
  uint16_t version = 7;
  EXPECT_EQ(driver_.GetDeviceVersion("Q.N1000 PFD", &version), 1);
  EXPECT_EQ(version, 0x0102);
  version = 7;
  EXPECT_EQ(driver_.GetDeviceVersion("Q.N1000 Audio", &version), 0);
  EXPECT_EQ(version, 0);
  EXPECT_EQ(driver_.GetDeviceVersion("Q.N1000 PFD", nullptr), 0);
  EXPECT_EQ(driver_.IsDeviceConnected("q.N1000 pfd"), 1);
  EXPECT_EQ(driver_.IsDeviceConnected("Q.N1000 Audio"), 0);
  EXPECT_EQ(driver_.IsDeviceConnected(nullptr), 0);
  EXPECT_EQ(driver_.GetSameG1KDeviceNumber("Q.N1000 PFD"), 1);
  EXPECT_EQ(driver_.GetSameG1KDeviceNumber("Q.N1000 Audio"), 0);
  // The whole product name has to match; a part of it counts no unit.
  EXPECT_EQ(driver_.GetSameG1KDeviceNumber("PFD"), 0);

  char buf[8];
  std::memset(buf, 'x', sizeof(buf));
  // Six bytes are just enough: five characters and the terminating null.
  EXPECT_EQ(driver_.GetDeviceSerialNumber("Q.N1000 PFD", buf, 6), 1);
  EXPECT_STREQ(buf, "PFD01");
  std::memset(buf, 'x', sizeof(buf));
  EXPECT_EQ(driver_.GetDeviceSerialNumber("Q.N1000 PFD", buf, 5), 0);  // one byte short
  // On failure the five bytes the caller offered are zeroed, and the x behind them shows that
  // nothing is written past the given size.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(buf[i], 0);
  EXPECT_EQ(buf[5], 'x');
  EXPECT_EQ(driver_.GetDeviceSerialNumber("Q.N1000 PFD", buf, 0), 0);
  // The unit is connected, so the query succeeds with an empty string instead of answering 0.
  EXPECT_EQ(driver_.GetDeviceSerialNumber("Q.N1000 MFD", buf, 8), 1);  // did not fit the record: empty
  EXPECT_STREQ(buf, "");
  char path[32];
  EXPECT_EQ(driver_.GetDevicePath("Q.N1000 PFD", path, sizeof(path)), 1);
  EXPECT_STREQ(path, "VHID:0000");
  EXPECT_EQ(driver_.GetDevicePath("Q.N1000 Audio", path, sizeof(path)), 0);
  EXPECT_STREQ(path, "");
}

TEST_F(Qn1kTest, TheConnectCallbackGetsTheUnitRecord) {
  PlugBezels(false, true, false);
  Open();
  // No wait is needed for units present at the open, whereas the audio panel plugged below is
  // noticed later and has to be waited for.
  ASSERT_EQ(seen_.Units(), 1u);
  const G1KDeviceInfo u = seen_.units[0];
  EXPECT_EQ(u.isConnected, 1u);
  EXPECT_EQ(std::u16string(u.product), u"Q.N1000 MFD");
  EXPECT_EQ(std::u16string(u.serialNumber), u"MFD01");
  EXPECT_EQ(std::u16string(u.devicePath), u"VHID:0001");
  EXPECT_EQ(u.vendorId, 0x0689);
  EXPECT_EQ(u.productId, 0x1002);
  EXPECT_EQ(u.versionNumber, 0x0102);
  ASSERT_NE(u.handle, nullptr);
  hub_->Plug(kAudioDev);
  ASSERT_TRUE(WaitUntil([&] { return seen_.Units() == 2; }));
  EXPECT_EQ(std::u16string(seen_.units[1].product), u"Q.N1000 Audio");
}

// Of two units with the same name only one is active and reported. The other is counted but stays
// silent until it takes over.
TEST_F(Qn1kTest, UnplugingTheActiveOfTwoPfdsHandsOverToTheOther) {
  hub_->Add(Device("Q.N1000 PFD", 0x1001, "A"));
  hub_->Add(Device("Q.N1000 PFD", 0x1001, "B"));
  Open();
  EXPECT_EQ(driver_.GetSameG1KDeviceNumber("Q.N1000 PFD"), 2);
  ASSERT_EQ(seen_.Units(), 1u);
  EXPECT_EQ(std::u16string(seen_.units[0].serialNumber), u"A");
  hub_->Unplug(0);
  // Three notices in all: A connected at the open, then A gone, then B connected. The departure
  // must come before the successor.
  ASSERT_TRUE(WaitUntil([&] { return seen_.Units() == 3; }));
  EXPECT_EQ(seen_.units[1].isConnected, 0u);
  EXPECT_EQ(std::u16string(seen_.units[1].serialNumber), u"A");
  EXPECT_EQ(seen_.units[2].isConnected, 1u);
  EXPECT_EQ(std::u16string(seen_.units[2].serialNumber), u"B");
  EXPECT_EQ(driver_.GetSameG1KDeviceNumber("Q.N1000 PFD"), 1);
  hub_->ClearOutputs();
  EXPECT_EQ(driver_.SetBackLight("Q.N1000 PFD", 5), 1);
  // The same name now reaches device 1, so the handover covers commands as well as notices.
  ASSERT_EQ(hub_->Outputs().size(), 1u);
  EXPECT_EQ(hub_->Outputs()[0].device, 1u);
}

TEST_F(Qn1kTest, OnlyReportsOfTheirUnitsLengthAndIdArePassedOn) {
  PlugBezels();
  Open();
  // Input is sent only once both units have a reader, so a missing report means it was dropped and
  // not that nobody was reading.
  ASSERT_TRUE(WaitUntil([&] {
    return hub_->Device(kPfdDev)->readers == 1 && hub_->Device(kAudioDev)->readers == 1;
  }));
  hub_->SetInput(kAudioDev, Bytes(13, 0));  // a PFD's length from the audio panel
  hub_->SetInput(kPfdDev, Bytes(9, 0));
  // The right length for a PFD but report id 1, so the id check alone has to reject it.
  Bytes wrongId(13, 0);
  wrongId[0] = 1;
  hub_->SetInput(kPfdDev, wrongId);
  hub_->SetInputBit(kPfdDev, 17, true);  // 19 bytes
  Bytes key(13, 0);
  key[3] = 0x02;  // input bit 17
  hub_->SetInput(kPfdDev, key);
  Bytes audio(9, 0);
  audio[8] = 0x80;
  hub_->SetInput(kAudioDev, audio);
  ASSERT_TRUE(WaitUntil([&] { return seen_.Reports() == 2; }));
  // Leaves time for a wrongly passed report to turn up late; stopping at the second report would
  // miss it.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  std::lock_guard lk(seen_.mu);
  ASSERT_EQ(seen_.reports.size(), 2u);
  // Each unit has its own reader thread, so the order between the two reports is open and they are
  // matched by product.
  for (const auto& [unit, bytes] : seen_.reports) {
    EXPECT_EQ(unit.isConnected, 1u);
    if (std::u16string(unit.product) == u"Q.N1000 PFD")
      EXPECT_EQ(bytes, key);
    else
      EXPECT_EQ(bytes, audio);
  }
}

// A report that does not fit the reader's buffer, or has the wrong id, is
// dropped and the next read follows at once: a key 10 ms later reaches the
// callback within 50 ms.
TEST_F(Qn1kTest, ABadReportDoesNotHoldUpTheNextOne) {
  PlugBezels();
  Open();
  ASSERT_TRUE(WaitUntil([&] { return hub_->Device(kPfdDev)->readers == 1; }));
  // Counts the good reports and also marks them in byte 6. Waiting for exactly this many reports
  // proves that the bad ones were not delivered.
  uint8_t key = 0;
  for (const auto& [what, bad] : hidtest::BadReports(13, 0)) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(hub_->SetInput(kPfdDev, bad));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Bytes good(13, 0);
    good[6] = ++key;
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(hub_->SetInput(kPfdDev, good));
    ASSERT_TRUE(WaitUntil([&] { return seen_.Reports() == key; }, 2000));
    std::lock_guard lk(seen_.mu);
    EXPECT_EQ(seen_.reports.back().second, good);
    // A reader that sat out the 150 ms wait from SetUp after the bad report would deliver about
    // 140 ms after this send, well over the limit.
    EXPECT_LE(seen_.reportTimes.back() - sent, std::chrono::milliseconds(50));
  }
}

// Commands, queries and input run on two threads while units come and go. Their results are
// ignored, since each may hit a unit that is just absent; what counts is the state at the end.
TEST_F(Qn1kTest, UnplugingDuringReadsAndCommandsIsClean) {
  PlugBezels();
  Open();
  std::atomic<bool> done{false};
  std::thread commands([&] {
    while (!done) {
      driver_.SetBackLight("Q.N1000 PFD", 10);
      driver_.SetTriangleLED(1);
      uint16_t v;
      driver_.GetDeviceVersion("Q.N1000 MFD", &v);
      char buf[32];
      driver_.GetDevicePath("Q.N1000 Audio", buf, sizeof(buf));
    }
  });
  std::thread reports([&] {
    while (!done) {
      hub_->SetInput(kPfdDev, Bytes(13, 0));
      hub_->SetInput(kAudioDev, Bytes(9, 0));
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  // Fifteen rounds over three units unplug and replug each one five times. Every round ends with a
  // plug, so all three can be connected again afterwards.
  for (int i = 0; i < 15; ++i) {
    hub_->Unplug(i % 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    hub_->Plug(i % 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(WaitUntil([&] {
    return driver_.IsDeviceConnected("Q.N1000 PFD") && driver_.IsDeviceConnected("Q.N1000 MFD") &&
           driver_.IsDeviceConnected("Q.N1000 Audio");
  }));
  // Both threads are joined before the close, as they use the driver, the hub and the local flag.
  done = true;
  commands.join();
  reports.join();
  EXPECT_EQ(driver_.Close(), 0);
  EXPECT_EQ(driver_.IsDeviceConnected("Q.N1000 PFD"), 0);
}

TEST_F(Qn1kTest, OpenAndCloseLeaveNoThread) {
  // Taken with the hub already running, so its threads are part of the baseline and only the
  // driver's are measured.
  const size_t threads = ftdtest::ThreadCount();
  // An open without a report callback is refused before any thread starts.
  EXPECT_EQ(driver_.Open(nullptr, &Seen::OnUnit, &seen_), 87);
  EXPECT_EQ(ftdtest::ThreadCount(), threads);
  PlugBezels();
  Open();
  EXPECT_EQ(ftdtest::ThreadCount(), threads + 4);  // the notification thread and three readers
  EXPECT_EQ(driver_.Close(), 0);
  EXPECT_EQ(ftdtest::ThreadCount(), threads);
  // A closed driver answers as if no unit were connected, though the hub still has them plugged
  // in.
  EXPECT_EQ(driver_.SetBackLight("Q.N1000 PFD", 1), 0);
  EXPECT_EQ(driver_.GetSameG1KDeviceNumber("Q.N1000 PFD"), 0);
  // Without a hub there are no notices: the open fails and leaves nothing running.
  hub_.reset();
  // A new baseline, because the hub's own threads no longer count.
  const size_t withoutHub = ftdtest::ThreadCount();
  EXPECT_NE(driver_.Open(&Seen::OnReport, nullptr, &seen_), 0);
  EXPECT_EQ(ftdtest::ThreadCount(), withoutHub);
}

// Letter case is ignored but length is not: one character fewer or more, an empty name and null
// all give no bezel.
TEST(Qn1kNames, MatchTheProductStringsWithoutRegardToCase) {
  EXPECT_EQ(qn1k::BezelOf("Q.N1000 PFD"), qn1k::kPfd);
  EXPECT_EQ(qn1k::BezelOf("q.n1000 mfd"), qn1k::kMfd);
  EXPECT_EQ(qn1k::BezelOf("Q.N1000 AUDIO"), qn1k::kAudio);
  EXPECT_EQ(qn1k::BezelOf("Q.N1000 PF"), std::nullopt);
  EXPECT_EQ(qn1k::BezelOf("Q.N1000 PFDX"), std::nullopt);
  EXPECT_EQ(qn1k::BezelOf(""), std::nullopt);
  EXPECT_EQ(qn1k::BezelOf(nullptr), std::nullopt);
}

}  // namespace
