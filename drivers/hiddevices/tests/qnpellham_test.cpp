// The USB-HID cockpit driver on the virtual HID hub in this process, with
// short periods and a short read and write wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <cstring>
#include <mutex>
#include <thread>

#include "driver.h"
#include "hub_env.h"
#include "pellham/core.h"
#include "testsupport/threads.h"
#include "testsupport/wait.h"
#include "vhid/cockpit.h"

namespace {

using Bytes = std::vector<uint8_t>;
using ftdtest::WaitUntil;

// FastTiming passes this period to the driver. Tests that expect silence sleep two or three
// periods, 600 or 900 ms, so that a repeated request would show up.
constexpr uint32_t kPeriodMs = 300;
constexpr uint32_t kWaitMs = 400;  // a read's or a write's wait

// Collects what the driver's callbacks deliver. The test body reads while reports still arrive, so
// mu guards every vector. OnReport appends to reports, heads and times together, so one index
// means the same report in all three.
struct Seen {
  std::mutex mu;
  std::vector<HidDeviceSlot> units;
  std::vector<std::pair<uint32_t, Bytes>> reports;  // product id, payload (report bytes 1-20)
  std::vector<uint32_t> heads;
  std::vector<std::chrono::steady_clock::time_point> times;

  // The user pointer is the Seen that was handed to Open. The 20 payload bytes are copied, so
  // later checks do not depend on the caller's buffer.
  static void OnReport(uint32_t pid, uint32_t head, const uint8_t* payload, void* user) {
    auto* s = static_cast<Seen*>(user);
    std::lock_guard lk(s->mu);
    s->reports.push_back({pid, Bytes(payload, payload + 20)});
    s->heads.push_back(head);
    s->times.push_back(std::chrono::steady_clock::now());
  }
  // When the first report of a product id whose payload starts with `start` came.
  std::optional<std::chrono::steady_clock::time_point> TimeOf(uint32_t pid, const Bytes& start) {
    // The search runs in order of arrival. The start may have at most 20 bytes, because std::equal
    // reads as many bytes from the payload as start has; an empty start matches any report.
    std::lock_guard lk(mu);
    for (size_t i = 0; i < reports.size(); ++i)
      if (reports[i].first == pid && std::equal(start.begin(), start.end(), reports[i].second.begin()))
        return times[i];
    return std::nullopt;
  }
  // Units are kept in order of arrival, and tests index into that order: after a takeover, entry 1
  // is the unit that left and entry 2 its successor.
  static void OnUnit(HidDeviceSlot slot, void* user) {
    auto* s = static_cast<Seen*>(user);
    std::lock_guard lk(s->mu);
    s->units.push_back(slot);
  }
  size_t Units() {
    // The mutex is not recursive: a test that holds mu itself must read the vectors directly and
    // not call Units, Count or TimeOf.
    std::lock_guard lk(mu);
    return units.size();
  }
  // Reports of a product id whose payload starts with `start`.
  size_t Count(uint32_t pid, const Bytes& start) {
    std::lock_guard lk(mu);
    return std::count_if(reports.begin(), reports.end(), [&](const auto& r) {
      return r.first == pid && std::equal(start.begin(), start.end(), r.second.begin());
    });
  }
};

qnusb::Timing FastTiming() {
  qnusb::Timing t;
  t.fullReportPeriodMs = kPeriodMs;
  t.units.failPauseMs = 200;
  return t;
}

// Each test gets its own hub, driver and record. The driver holds the address of seen_, and seen_
// is destroyed before driver_ because it is declared later, so TearDown has to close the driver
// while both still exist.
class QnPellhamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hidtest::HubPath();
    pellham::SetWaitMs(kWaitMs);
    hub_ = hidtest::StartHub();
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_NE(hub_, nullptr);
  }
  void TearDown() override {
    // The driver is closed first, so that its threads have ended before the hub goes away. This
    // also runs after a failed Open and after a test that has already reset hub_.
    driver_.Close();
    hub_.reset();
    // The wait is set through a free function and would outlast the fixture, so kWaitMs is taken
    // back here.
    pellham::SetWaitMs(0);
  }

  // Returns the hub's number for the device, which the tests use to plug it, to feed it input and
  // to read what it took. The result is dereferenced directly, so pid has to be a type the virtual
  // cockpit knows.
  uint32_t Add(uint16_t pid, bool plugged = true, const std::string& serial = {}) {
    return *vhid::AddCockpitDevice(*hub_, pid, plugged, serial);
  }
  // ASSERT_EQ leaves only this helper: after a failed open the test body still goes on.
  void Open() { ASSERT_EQ(driver_.Open(&Seen::OnReport, &Seen::OnUnit, &seen_), 0); }
  // A command that meets the driver's own full-report request is refused
  // (a unit takes one write at a time, kHidErrorBusy): it is sent again.
  int32_t Run(const char* name, uint32_t arg = 0) {
    // At most 21 tries with 20 pauses of 5 ms, so a unit that stays busy costs about 100 ms of
    // sleep before the 0 is returned. A 0 with any other error is returned at once, which lets
    // tests check refusals without delay.
    for (int attempt = 0;; ++attempt) {
      pellham::GetLastError();
      const int32_t r = driver_.Run(*qnusb::FindCommand(name), arg);
      if (r != 0 || attempt == 20 || pellham::GetLastError() != kHidErrorBusy) return r;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  // The output reports a device took.
  std::vector<Bytes> Outputs(uint32_t device) {
    std::vector<Bytes> out;
    // Keeps the order of the writes but drops their times; tests about spacing ask the hub for its
    // records instead.
    for (const auto& r : hub_->Outputs(device)) out.push_back(r.report);
    return out;
  }
  size_t CountOutputs(uint32_t device, const Bytes& report) {
    const auto all = Outputs(device);
    return std::count(all.begin(), all.end(), report);
  }
  // Waits until every open device's full report is in (its 0xFF 0x02 came back).
  void WaitFullReport(uint32_t pid) {
    // Seen is not emptied during a test, so an earlier answer also satisfies this wait and it
    // cannot prove a second one. Tests call it before ClearOutputs, so that the opening requests
    // do not mix with the commands under test.
    ASSERT_TRUE(WaitUntil([&] { return seen_.Count(pid, {0xFF, 0x02}) > 0; })) << std::hex << pid;
  }

  std::unique_ptr<vhid::Hub> hub_;
  qnusb::Driver driver_{hidaccess::CoreCalls(), FastTiming()};
  Seen seen_;
};

// Output reports are 11 bytes: the id 3, then ten payload bytes. The answer that completes a full
// report begins with the same 0xFF 0x02.
const Bytes kFullReportRequest = {3, 0xFF, 0x02, 0, 0, 0, 0, 0, 0, 0, 0};
const Bytes kGaugeStart = {3, 0xFF, 0x1B, 0, 0, 0, 0, 0, 0, 0, 0};

TEST_F(QnPellhamTest, FullReportIsAskedEveryPeriodUntilItIsComplete) {
  const uint32_t gauge = Add(kUsbAirspeedGauge);
  const uint32_t yoke = Add(kUsbYoke);
  // Silenced before Open, so that even the first request stays unanswered.
  vhid::CockpitOf(*hub_, gauge)->SetSilent(true);
  Open();
  ASSERT_TRUE(WaitUntil([&] { return CountOutputs(gauge, kFullReportRequest) >= 3; }));
  // The yoke answered the first request and is not asked again.
  WaitFullReport(kUsbYoke);
  // By now the gauge has been asked three times, so at least two periods have passed in which a
  // second request to the yoke would have appeared.
  EXPECT_EQ(CountOutputs(yoke, kFullReportRequest), 1u);
  // The gauge got its start report once, before its first request; the
  // requests are a period apart.
  const auto records = hub_->Outputs(gauge);
  // One start report and three requests make four records.
  ASSERT_GE(records.size(), 4u);
  EXPECT_EQ(records[0].report, kGaugeStart);
  EXPECT_EQ(CountOutputs(gauge, kGaugeStart), 1u);
  // Record 0 is the start report and record 1 the first request, so the first gap measured is
  // between records 2 and 1. The 10 ms of slack allow for timer rounding: 290 ms is enough.
  for (size_t i = 2; i < records.size(); ++i)
    EXPECT_GE(records[i].timeMs - records[i - 1].timeMs, kPeriodMs - 10) << i;
  // Once it answers, the requests stop.
  vhid::CockpitOf(*hub_, gauge)->SetSilent(false);
  WaitFullReport(kUsbAirspeedGauge);
  // Counted after the answer is in, because one more request had to go out to get it. The count
  // must then stand still for 900 ms.
  const size_t asked = CountOutputs(gauge, kFullReportRequest);
  std::this_thread::sleep_for(std::chrono::milliseconds(3 * kPeriodMs));
  EXPECT_EQ(CountOutputs(gauge, kFullReportRequest), asked);
  EXPECT_EQ(CountOutputs(yoke, kFullReportRequest), 1u);
}

TEST_F(QnPellhamTest, AGaugeThatAnsweredIsNotAskedAgainAfterItIsPluggedInAgain) {
  const uint32_t gauge = Add(kUsbCompass);
  Open();
  WaitFullReport(kUsbCompass);
  hub_->Unplug(gauge);
  // The loss has to be seen before the device is plugged in again; otherwise the next wait could
  // be met by the old connection.
  ASSERT_TRUE(WaitUntil([&] { return driver_.IsConnected(kUsbCompass) == 0; }));
  hub_->Plug(gauge);
  ASSERT_TRUE(WaitUntil([&] { return driver_.IsConnected(kUsbCompass) == 1; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(3 * kPeriodMs));
  // The whole output since the device was added: the start report and the request from the first
  // connection, with nothing added by the second.
  EXPECT_EQ(Outputs(gauge), (std::vector<Bytes>{kGaugeStart, kFullReportRequest}));
  // Closing and opening again asks nothing either.
  driver_.Close();
  Open();
  std::this_thread::sleep_for(std::chrono::milliseconds(2 * kPeriodMs));
  EXPECT_EQ(Outputs(gauge).size(), 2u);
}

TEST_F(QnPellhamTest, StatusReportsSetThePointerRangesAndTheEltHobbsFlags) {
  uint16_t low = 0, high = 0;
  EXPECT_EQ(driver_.IsUseEltHobbs(kUsbCombinedBoard), 1);  // with nothing attached
  EXPECT_EQ(driver_.IsUseEltHobbs(kUsbAirspeedGauge), 0);
  EXPECT_EQ(driver_.IsUseEltHobbs(0x1234), 0);
  Add(kUsbThrottlePanel);
  Add(kUsbTrimWheel);
  Open();
  WaitFullReport(kUsbThrottlePanel);
  WaitFullReport(kUsbTrimWheel);
  EXPECT_EQ(driver_.FlapsPointerRange(&low, &high), 1);
  EXPECT_EQ(low, 120);
  EXPECT_EQ(high, 3880);
  EXPECT_EQ(driver_.TrimPointerRange(&low, &high), 1);
  EXPECT_EQ(low, 200);
  EXPECT_EQ(high, 3800);
  // Both addresses are needed; with one of them null the answer is 0.
  EXPECT_EQ(driver_.FlapsPointerRange(&low, nullptr), 0);
  // The throttle panel described its ELT indicator, the trim wheel unit not.
  EXPECT_EQ(driver_.IsUseEltHobbs(kUsbThrottlePanel), 1);
  EXPECT_EQ(driver_.IsUseEltHobbs(kUsbTrimWheel), 0);
  // The status reports reached the callback unchanged, description first.
  std::lock_guard lk(seen_.mu);
  const auto first = std::find_if(seen_.reports.begin(), seen_.reports.end(),
                                  [](const auto& r) { return r.first == kUsbThrottlePanel; });
  ASSERT_NE(first, seen_.reports.end());
  EXPECT_EQ(first->second, (Bytes{0xFF, 0x0D, 0x07, 0, 0x52, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // The head is the first four payload bytes read as a little-endian number: FF 0D 07 00 gives
  // 0x00070DFF.
  EXPECT_EQ(seen_.heads[first - seen_.reports.begin()], 0x00070DFFu);
}

TEST_F(QnPellhamTest, CircuitBreakerTripSendsOnlyForTheBreakersThePanelHas) {
  const uint32_t panel = Add(kUsbBreakerPanel);
  Open();
  WaitFullReport(kUsbBreakerPanel);
  // Drops the start-up traffic, so that the comparisons below see the commands alone.
  hub_->ClearOutputs();
  EXPECT_EQ(Run("CircuitBreakerTrip", 19), 0);
  EXPECT_EQ(Run("CircuitBreakerTrip", 72), 0);
  // 0x10000 + 19 is cut to 19, which is refused like the plain 19; a refused breaker gives 0 and
  // no output report.
  EXPECT_EQ(Run("CircuitBreakerTrip", 0x10000 + 19), 0);
  EXPECT_TRUE(Outputs(panel).empty());
  EXPECT_EQ(Run("CircuitBreakerTrip", 18), 1);
  EXPECT_EQ(Run("CircuitBreakerTrip", 0x10000 + 71), 1);  // only the low 16 bits count
  // The breaker number stands in byte 3 and the value 1 in byte 5: 18 becomes 0x12, and 0x10000 +
  // 71 is cut to 71, which is 0x47.
  EXPECT_EQ(Outputs(panel), (std::vector<Bytes>{{3, 0x0A, 0, 0x12, 0, 1, 0, 0, 0, 0, 0},
                                                {3, 0x0A, 0, 0x47, 0, 1, 0, 0, 0, 0, 0}}));
  int trippable = 0;
  for (uint32_t n = 0; n < 200; ++n) trippable += qnusb::IsTrippableBreaker(n) ? 1 : 0;
  EXPECT_EQ(trippable, 31);
}

TEST_F(QnPellhamTest, HobbsAndEltGoToTheFlaggedTypes) {
  const uint32_t trim = Add(kUsbTrimWheel);
  const uint32_t yoke = Add(kUsbYoke);
  Open();
  WaitFullReport(kUsbTrimWheel);
  WaitFullReport(kUsbYoke);
  // Nothing flagged: no target.
  EXPECT_EQ(Run("SetHobbsMeter", 7), 0);
  // The trim wheel unit describes an ELT indicator.
  hub_->SetInput(trim, vhid::DescriptionReport({0x07, 0x52, 0, 0}));
  // The description arrives through the driver's reading, not through the SetInput call, so the
  // flag has to be awaited before a command is sent.
  ASSERT_TRUE(WaitUntil([&] { return driver_.IsUseEltHobbs(kUsbTrimWheel) == 1; }));
  hub_->ClearOutputs();
  EXPECT_EQ(Run("SetHobbsMeter", 7), 1);
  EXPECT_EQ(Run("SetArtexEltIndicator", 1), 1);
  // Both commands reach the trim wheel in the order they were run, with the argument, 7 and then
  // 1, in byte 5.
  EXPECT_EQ(Outputs(trim), (std::vector<Bytes>{{3, 0x09, 0, 0x03, 0, 7, 0, 0, 0, 0, 0},
                                               {3, 0x07, 0, 0x52, 0, 1, 0, 0, 0, 0, 0}}));
  EXPECT_TRUE(Outputs(yoke).empty());
}

TEST_F(QnPellhamTest, SuccessiveWritesAreAtLeastFiveMillisecondsApart) {
  const uint32_t alt = Add(kUsbAltimeter);
  Open();
  WaitFullReport(kUsbAltimeter);
  hub_->ClearOutputs();
  // A second thread sends to the same unit at the same time, so the writes interleave and Run has
  // to repeat those that meet a busy unit.
  std::thread other([&] {
    for (int i = 0; i < 10; ++i) Run("SetAltimeterGauge100Pointer", i);
  });
  for (int i = 0; i < 10; ++i) Run("SetAltimeterGaugeBackLight", i);
  other.join();
  const auto records = hub_->Outputs(alt);
  ASSERT_GE(records.size(), 10u);
  // Each thread is paced: its own writes are 5 ms apart.
  uint32_t last = 0;
  bool first = true;
  for (const auto& r : records) {
    // Writes with another type byte are passed over and do not move last, so each gap is measured
    // between neighbouring 0x08 writes.
    if (r.report[1] != 0x08) continue;
    // The first such write has no predecessor; measured against 0 it would test the hub's clock
    // instead of a gap.
    if (!first) {
      EXPECT_GE(r.timeMs - last, 5u);
    }
    first = false;
    last = r.timeMs;
  }
}

TEST_F(QnPellhamTest, AReportWhoseIdIsNotTwoNeverReachesTheCallback) {
  const uint32_t sw = Add(kUsbSwitchPanel);
  Open();
  WaitFullReport(kUsbSwitchPanel);
  Bytes wrong = vhid::SwitchReport(0, 9, 1);
  wrong[0] = 3;
  hub_->SetInput(sw, wrong);
  const Bytes whole = vhid::SwitchReport(0, 9, 1);
  // 20 of the 21 bytes, with the right id, so that the length alone is wrong.
  hub_->SetInput(sw, Bytes(whole.begin(), whole.begin() + 20));  // short
  // A good report follows the two bad ones as a marker: once item 10 is in, the others have had
  // their turn. The 100 ms pause below leaves room for a straggler.
  hub_->SetInput(sw, vhid::SwitchReport(0, 10, 1));
  ASSERT_TRUE(WaitUntil([&] { return seen_.Count(kUsbSwitchPanel, {0x02, 0x00}) == 1; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(seen_.Count(kUsbSwitchPanel, {0x02, 0x00, 0x09}), 0u);
  EXPECT_EQ(seen_.Count(kUsbSwitchPanel, {0x02, 0x00, 0x0A}), 1u);
}

// A report that does not fit the reader's buffer, or has the wrong id, is
// dropped and the next read follows at once: a switch report 10 ms later
// reaches the callback within 50 ms.
TEST_F(QnPellhamTest, ABadReportDoesNotHoldUpTheNextOne) {
  const uint32_t sw = Add(kUsbSwitchPanel);
  Open();
  WaitFullReport(kUsbSwitchPanel);
  uint16_t item = 0x40;
  for (const auto& [what, bad] : hidtest::BadReports(21, 2)) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(hub_->SetInput(sw, bad));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Every round has its own item, starting at 0x41, so the count of 1 below cannot be met by a
    // report from an earlier round.
    ++item;
    // Taken before SetInput, so the measured time covers the whole way through the hub and the
    // driver.
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(hub_->SetInput(sw, vhid::SwitchReport(0, item, 1)));
    const Bytes start = {0x02, 0x00, static_cast<uint8_t>(item)};
    // The wait is far longer than the 50 ms allowed, so a slow report fails on its measured delay.
    // TimeOf uses the time stamped in the callback, which keeps the polling of WaitUntil out of
    // the figure.
    ASSERT_TRUE(WaitUntil([&] { return seen_.Count(kUsbSwitchPanel, start) == 1; }, 2000));
    EXPECT_LE(*seen_.TimeOf(kUsbSwitchPanel, start) - sent, std::chrono::milliseconds(50));
  }
  EXPECT_EQ(seen_.Count(kUsbSwitchPanel, Bytes(20, 0)), 0u);  // no bad report (all zero after its id) came through
}

TEST_F(QnPellhamTest, TwoThrottlePanelsCountTwoAndTheSecondTakesOver) {
  const uint32_t a = Add(kUsbThrottlePanel, true, "TA");
  Add(kUsbThrottlePanel, true, "TB");
  Open();
  // Two units of one type are attached, but they count as one device: only the first is active and
  // the second stands by.
  EXPECT_EQ(driver_.SameDeviceNumber(kUsbThrottlePanel), 2);
  EXPECT_EQ(driver_.DeviceCount(), 1);
  char serial[20] = {};
  EXPECT_EQ(driver_.SerialNumber(kUsbThrottlePanel, serial), 1);
  EXPECT_STREQ(serial, "TA");
  // Checked without waiting: the active unit has been announced by the time Open returns, and the
  // one standing by is not announced.
  ASSERT_EQ(seen_.Units(), 1u);
  hub_->Unplug(a);
  // Three notices in all: TA active at open, TA gone, TB active.
  ASSERT_TRUE(WaitUntil([&] { return seen_.Units() == 3; }));
  {
    std::lock_guard lk(seen_.mu);
    EXPECT_EQ(seen_.units[1].isActive, 0);
    EXPECT_EQ(std::u16string(seen_.units[1].serialNumber), u"TA");
    EXPECT_EQ(seen_.units[2].isActive, 1);
    EXPECT_EQ(std::u16string(seen_.units[2].serialNumber), u"TB");
    EXPECT_EQ(seen_.units[2].productId, kUsbThrottlePanel);
    EXPECT_EQ(seen_.units[2].vendorId, kUsbVendorId);
    EXPECT_EQ(std::u16string(seen_.units[2].product), u"Q.N Throttle Panel");
  }
  EXPECT_EQ(driver_.SameDeviceNumber(kUsbThrottlePanel), 1);
  EXPECT_EQ(driver_.SerialNumber(kUsbThrottlePanel, serial), 1);
  EXPECT_STREQ(serial, "TB");
}

TEST_F(QnPellhamTest, ANewUnrelatedDeviceRescansWithoutTouchingHeldUnits) {
  Add(kUsbYoke);
  Open();
  const HidDeviceHandle* held = nullptr;
  {
    std::lock_guard lk(seen_.mu);
    ASSERT_EQ(seen_.units.size(), 1u);
    // The handle is kept to show at the end that the rescan did not close the yoke and open it
    // anew.
    held = seen_.units[0].handle;
  }
  const uint32_t mouse = hub_->Add(hidtest::Device("USB Mouse", 0x0001));
  ASSERT_TRUE(WaitUntil([&] { return hub_->Device(mouse).has_value(); }));
  // A second yoke arriving proves the rescan ran.
  Add(kUsbYoke, true, "Y2");
  ASSERT_TRUE(WaitUntil([&] { return driver_.SameDeviceNumber(kUsbYoke) == 2; }));
  // The second yoke raises the count of its type, but brings no notice while the first is still
  // active.
  EXPECT_EQ(seen_.Units(), 1u);
  EXPECT_EQ(driver_.DeviceCount(), 1);
  uint16_t version = 0;
  EXPECT_EQ(driver_.Version(kUsbYoke, &version), 1);
  EXPECT_EQ(version, 0x0100);
  std::lock_guard lk(seen_.mu);
  EXPECT_EQ(seen_.units[0].handle, held);
}

TEST_F(QnPellhamTest, QueriesAnswerZeroAndWriteNothingWithoutAnActiveUnit) {
  Add(kUsbAttitudeGauge, true, "ATT-0123456789ABCDEFGH");  // a serial number that does not fit
  Open();
  char buffer[260];
  // The fill character shows whether a query that answers 0 has left the caller's buffer alone.
  std::memset(buffer, '#', sizeof(buffer));
  EXPECT_EQ(driver_.SerialNumber(kUsbCompass, buffer), 0);
  EXPECT_EQ(driver_.SerialNumber(0x1234, buffer), 0);
  EXPECT_EQ(driver_.Path(kUsbCompass, buffer), 0);
  EXPECT_EQ(buffer[0], '#');
  uint16_t version = 7;
  EXPECT_EQ(driver_.Version(kUsbCompass, &version), 0);
  EXPECT_EQ(version, 7);
  EXPECT_EQ(driver_.IsConnected(0), 0);
  EXPECT_EQ(driver_.SameDeviceNumber(0xD03B), 1);
  EXPECT_EQ(driver_.Path(kUsbAttitudeGauge, buffer), 1);
  EXPECT_STREQ(buffer, "VHID:0000");
  // The serial number did not fit the slot record: it is empty there.
  EXPECT_EQ(driver_.SerialNumber(kUsbAttitudeGauge, buffer), 1);
  EXPECT_STREQ(buffer, "");
}

TEST_F(QnPellhamTest, SerialNumbersAreUtf8AndOneThatDoesNotFitTwentyBytesIsRefused) {
  Add(kUsbYoke, true, "Gerät-Nr-1");
  Add(kUsbRudderPedals, true, "Gerätenummer-123456");  // 19 characters, 20 bytes in UTF-8
  Open();
  char buffer[20];
  // Ten characters make 11 bytes in UTF-8, 12 with the terminator, so it fits.
  EXPECT_EQ(driver_.SerialNumber(kUsbYoke, buffer), 1);
  EXPECT_STREQ(buffer, "Gerät-Nr-1");
  std::memset(buffer, '#', sizeof(buffer));
  // The 20 bytes leave no room for the terminator. The number is refused whole rather than cut,
  // and the buffer stays as it was.
  EXPECT_EQ(driver_.SerialNumber(kUsbRudderPedals, buffer), 0);
  EXPECT_EQ(buffer[0], '#');
}

TEST_F(QnPellhamTest, CalibrationStepsAreAnsweredThroughTheCallback) {
  const uint32_t board = Add(kUsbCombinedBoard);
  Open();
  WaitFullReport(kUsbCombinedBoard);
  vhid::CockpitOf(*hub_, board)->SetCalibrationAnswer(vhid::CalibrationAnswer{0x01, 50});
  EXPECT_EQ(Run("CalibrateRightBrakeMax"), 1);
  ASSERT_TRUE(WaitUntil([&] { return seen_.Count(kUsbCombinedBoard, {0xFE}) == 1; }));
  std::lock_guard lk(seen_.mu);
  // The reference points into the vector, so it holds only while the lock keeps OnReport from
  // appending.
  const Bytes& p = seen_.reports.back().second;
  // Started at values other than the expected ones, so an output the decoder leaves unset would be
  // noticed.
  uint8_t sub = 9;
  uint16_t item = 0, status = 9;
  EXPECT_EQ(qnusb::DecodeCalibration(p.data(), &sub, &item, &status), 0);
  EXPECT_EQ(sub, 1);
  EXPECT_EQ(item, 0x3C);
  EXPECT_EQ(status, 1);
}

TEST_F(QnPellhamTest, ACommandWhoseWriteFailsOrTimesOutAnswersZero) {
  const uint32_t compass = Add(kUsbCompass);
  Open();
  WaitFullReport(kUsbCompass);
  vhid::Faults f;
  // 1200 ms against a wait of 400 ms.
  f.writeDelayMs = 3 * kWaitMs;  // beyond the wait
  hub_->SetFaults(compass, f);
  EXPECT_EQ(Run("SetCompassGaugePointer", 90), 0);
  f = vhid::Faults{};
  f.writeError = 31;
  hub_->SetFaults(compass, f);
  EXPECT_EQ(Run("SetCompassGaugeBackLight", 9), 0);
  // With the faults gone the same command succeeds again, so the failed writes have not cost the
  // unit its connection.
  hub_->SetFaults(compass, vhid::Faults{});
  EXPECT_EQ(Run("SetCompassGaugeBackLight", 9), 1);
}

TEST_F(QnPellhamTest, CloseEndsEveryThreadEvenBetweenPassesAndCommandsThenRefuse) {
  // Counted with the hub already running, so the differences below are the driver's own threads.
  const size_t threads = ftdtest::ThreadCount();
  Add(kUsbAltimeter);
  // The hub numbers devices from 0, so this is the altimeter just added. Unanswered, it keeps the
  // full-report requests going, and Close has to interrupt them.
  vhid::CockpitOf(*hub_, 0)->SetSilent(true);
  Open();
  EXPECT_EQ(ftdtest::ThreadCount(), threads + qnusb::kSlotCount + 2);
  ASSERT_TRUE(WaitUntil([&] { return CountOutputs(0, kFullReportRequest) >= 1; }));
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(driver_.Close(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2000));
  EXPECT_EQ(ftdtest::ThreadCount(), threads);
  EXPECT_EQ(Run("SetAltimeterGaugeBackLight", 1), 0);
  EXPECT_EQ(driver_.IsConnected(kUsbAltimeter), 0);
  // A quick reopen runs one full-report thread only.
  Open();
  // The same number as after the first Open: a thread left over from before Close would raise it.
  EXPECT_EQ(ftdtest::ThreadCount(), threads + qnusb::kSlotCount + 2);
}

TEST_F(QnPellhamTest, OpenWithoutReportCallbackOrNoticesFails) {
  EXPECT_EQ(driver_.Open(nullptr, nullptr, nullptr), 87);
  // Without a hub the driver cannot get its device notices, so Open must fail and leave no thread
  // behind.
  hub_.reset();
  const size_t threads = ftdtest::ThreadCount();
  EXPECT_NE(driver_.Open(&Seen::OnReport, nullptr, &seen_), 0);
  EXPECT_EQ(ftdtest::ThreadCount(), threads);
  EXPECT_EQ(driver_.DeviceCount(), 0);
}

TEST_F(QnPellhamTest, EveryTypeConnectsCompletesItsFullReportAndTakesACommand) {
  std::vector<uint32_t> devices;
  for (const auto& t : vhid::CockpitTypes()) devices.push_back(Add(t.productId));
  Open();
  EXPECT_EQ(driver_.DeviceCount(), 11);
  for (const auto& t : vhid::CockpitTypes()) WaitFullReport(t.productId);
  hub_->ClearOutputs();
  for (size_t k = 0; k < devices.size(); ++k) {
    // Devices were added in the order of CockpitTypes and are paired with kProductIds by index, so
    // both lists must keep the same order.
    const uint16_t pid = qnusb::kProductIds[k];
    EXPECT_EQ(Run("QNDeviceEnterCalibrateMode", pid), 1);
    EXPECT_EQ(Outputs(devices[k]), (std::vector<Bytes>{{3, 0xFE, 0, 0x02, 0, 0x01, 0, 0, 0, 0, 0}})) << std::hex << pid;
  }
}

// The decoders on payloads (report bytes 1 to 20).
TEST(QnPellhamDecoders, Table) {
  // The decoders take the payload without the report id, so the first byte is dropped: 21 bytes
  // become 20.
  auto payload = [](const Bytes& report) { return Bytes(report.begin() + 1, report.end()); };
  uint8_t sub = 0, flags = 0, count = 0, b7 = 0, b8 = 0;
  uint16_t item = 0, position = 0, v[4] = {};
  // Every call writes to the same captured variables, so results have to be checked before the
  // next call.
  auto analog = [&](const Bytes& p) {
    return qnusb::DecodeAnalog(p.data(), &sub, &item, &position, &flags, &count, &v[0], &v[1], &v[2], &v[3], &b7, &b8);
  };
  // Flags 0x45 are bit 6 plus 5 in the low five bits, which the table below maps to four values.
  EXPECT_EQ(analog(payload(vhid::AnalogReport(2, 0x3D, 0x1234, 0x45, {1, 2, 3, 4}, 7, 8))), 0);
  EXPECT_EQ(sub, 2);
  EXPECT_EQ(item, 0x3D);
  EXPECT_EQ(position, 0x1234);
  EXPECT_EQ(flags, 0x45);
  EXPECT_EQ(count, 4);
  EXPECT_EQ((std::vector<uint16_t>{v[0], v[1], v[2], v[3]}), (std::vector<uint16_t>{1, 2, 3, 4}));
  EXPECT_EQ(b7, 7);
  EXPECT_EQ(b8, 8);
  // The same low bits without bit 6 carry no values: the count is 0 and the four outputs are
  // cleared, although the report contains 1 to 4.
  EXPECT_EQ(analog(payload(vhid::AnalogReport(2, 0x3D, 0x1234, 0x05, {1, 2, 3, 4}))), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ((std::vector<uint16_t>{v[0], v[1], v[2], v[3]}), (std::vector<uint16_t>{0, 0, 0, 0}));
  // The value count by the flags' low five bits (with bit 6).
  const std::pair<uint8_t, uint8_t> counts[] = {{0, 0}, {1, 1}, {7, 1}, {2, 2}, {8, 2}, {3, 3}, {6, 3}, {9, 3},
                                                {4, 4}, {5, 4}, {10, 4}, {11, 0}, {31, 0}};
  for (auto [low, n] : counts) {
    // All four values are sent as 9, so a 0 beyond the count comes from the decoder and not from
    // the report.
    EXPECT_EQ(analog(payload(vhid::AnalogReport(0, 1, 0, 0x40 | low, {9, 9, 9, 9}))), 0);
    EXPECT_EQ(count, n) << int(low);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i], i < n ? 9 : 0) << int(low);
  }
  // Another type, or a missing address: 87 with cleared outputs.
  EXPECT_EQ(analog(payload(vhid::SwitchReport(1, 2, 1))), 87);
  EXPECT_EQ(item, 0);
  EXPECT_EQ(qnusb::DecodeAnalog(nullptr, &sub, &item, &position, &flags, &count, &v[0], &v[1], &v[2], &v[3], &b7, &b8),
            87);
  uint16_t state = 0;
  struct Digital {
    Bytes report;
    int32_t (*decode)(const uint8_t*, uint8_t*, uint16_t*, uint16_t*);
    int32_t result;
    uint8_t sub;
    uint16_t item, state;
  };
  // Binds the type byte, so that DecodeDigital fits the same function pointer as the other
  // decoders; the lambda must stay without captures for that.
  const auto digital = [](const uint8_t* p, uint8_t* s, uint16_t* i, uint16_t* st) {
    return qnusb::DecodeDigital(0x02, p, s, i, st);
  };
  const auto breaker = [](const uint8_t* p, uint8_t* s, uint16_t* i, uint16_t* st) {
    return qnusb::DecodeDigital(0x0A, p, s, i, st);
  };
  // The encoder's last argument multiplies the steps by five: 3 gives 15 and 255 gives 1275, more
  // than a byte holds. For calibration item 4 the third argument decides: 0 passes the fourth on
  // as 7, 1 gives 0 and 2 gives 2. Item 5 ignores the 7 and gives the third argument itself.
  const Digital cases[] = {
      {vhid::SwitchReport(3, 0x0102, 1), digital, 0, 3, 0x0102, 1},
      {vhid::BreakerReport(0, 18, 0), breaker, 0, 0, 18, 0},
      {vhid::BreakerReport(0, 18, 1), digital, 87, 0, 0, 0},
      {vhid::EncoderReport(1, 5, 3, false), qnusb::DecodeEncoder, 0, 1, 5, 3},
      {vhid::EncoderReport(1, 5, 3, true), qnusb::DecodeEncoder, 0, 1, 5, 15},
      {vhid::EncoderReport(1, 5, 255, true), qnusb::DecodeEncoder, 0, 1, 5, 1275},
      {vhid::CalibrationStatusReport(0, 4, 0, 7), qnusb::DecodeCalibration, 0, 0, 4, 7},
      {vhid::CalibrationStatusReport(0, 4, 1, 7), qnusb::DecodeCalibration, 0, 0, 4, 0},
      {vhid::CalibrationStatusReport(0, 4, 2, 7), qnusb::DecodeCalibration, 0, 0, 4, 2},
      {vhid::CalibrationStatusReport(0, 5, 0, 7), qnusb::DecodeCalibration, 0, 0, 5, 0},
      {vhid::CalibrationStatusReport(0, 5, 1, 7), qnusb::DecodeCalibration, 0, 0, 5, 1},
      {vhid::SwitchReport(0, 4, 1), qnusb::DecodeCalibration, 87, 0, 0, 0},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Digital& c = cases[i];
    // Filled with a pattern before every case, so the zeros expected with result 87 show that a
    // refused payload clears the outputs.
    sub = 0xAA;
    item = state = 0xAAAA;
    const Bytes p = payload(c.report);
    EXPECT_EQ(c.decode(p.data(), &sub, &item, &state), c.result) << i;
    EXPECT_EQ(sub, c.sub) << i;
    EXPECT_EQ(item, c.item) << i;
    EXPECT_EQ(state, c.state) << i;
  }
  const Bytes p = payload(vhid::SwitchReport(3, 1, 1));
  // The payload is a valid switch report; the missing item address alone leads to 87.
  EXPECT_EQ(qnusb::DecodeDigital(0x02, p.data(), &sub, nullptr, &state), 87);
  EXPECT_EQ(state, 0);
}

}  // namespace
