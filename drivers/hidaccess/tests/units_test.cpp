// The shared unit manager on the virtual HID hub: a table of device types
// matched by product string and by ids, takeover in path order, readers that
// pass on only whole reports, and units held while they are used.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "hidaccess/units.h"
#include "hidraw_node.h"
#include "hub_env.h"
#include "testsupport/threads.h"
#include "testsupport/wait.h"

namespace {

using hidaccess::UnitInfo;
using hidaccess::UnitManager;
using hidaccess::UnitType;
using hidtest::Device;
using hidtest::TestNode;
using ftdtest::WaitUntil;

std::atomic<int> g_reads{0};
int32_t CountedRead(HidDeviceHandle* h, uint8_t* b, uint32_t n, uint32_t* c) {
  ++g_reads;
  return pellham::ReadData(h, b, n, c);
}

hidaccess::HidCalls Calls() {
  auto calls = hidaccess::CoreCalls();
  calls.readData = CountedRead;
  return calls;
}

struct Event {
  size_t type;
  bool connected;
  std::u16string path;
};

class UnitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hidtest::HubPath();
    pellham::SetWaitMs(200);
    hub_ = hidtest::StartHub();
    ASSERT_NE(hub_, nullptr);
    // Type 0 by product string (13-byte reports), type 1 by ids (21-byte
    // reports with id 2), at most 3 units each.
    UnitType byName;
    byName.product = u"Q.N1000 PFD";
    byName.reportLength = 13;
    byName.maxUnits = 3;
    UnitType byIds;
    byIds.vendorId = 0x0689;
    byIds.productId = 0x2001;
    byIds.reportLength = 21;
    byIds.reportId = 2;
    byIds.maxUnits = 3;
    types_ = {byName, byIds};
  }
  void TearDown() override {
    units_.reset();
    hub_.reset();
    pellham::SetWaitMs(0);
  }

  void Open() {
    hidaccess::UnitTiming timing;
    timing.failPauseMs = 300;
    units_ = std::make_unique<UnitManager>(
        types_, Calls(),
        [this](size_t type, const UnitInfo& slot) {
          std::lock_guard lk(mu_);
          events_.push_back({type, slot.connected, slot.path});
        },
        [this](size_t type, const UnitInfo& slot, const uint8_t* r, uint32_t n) {
          std::lock_guard lk(mu_);
          reports_.push_back({type, std::vector<uint8_t>(r, r + n)});
          EXPECT_TRUE(slot.connected);
        },
        timing);
    ASSERT_EQ(units_->Open(), 0u);
  }

  std::vector<Event> Events() {
    std::lock_guard lk(mu_);
    return events_;
  }
  size_t Reports() {
    std::lock_guard lk(mu_);
    return reports_.size();
  }

  std::unique_ptr<vhid::Hub> hub_;
  std::vector<UnitType> types_;
  std::unique_ptr<UnitManager> units_;
  std::mutex mu_;
  std::vector<Event> events_;
  std::vector<std::pair<size_t, std::vector<uint8_t>>> reports_;
};

TEST_F(UnitsTest, TypesAreMatchedByNameAndByIds) {
  hub_->Add(Device("Q.N1000 PFD", 0x1001, "P1"));
  hub_->Add(Device("Switch panel", 0x2001, "S1"));
  hub_->Add(Device("Switch panel", 0x2002, "S2"));
  Open();
  EXPECT_EQ(units_->Count(0), 1u);
  EXPECT_EQ(units_->Count(1), 1u);
  const UnitInfo s = units_->Slot(1);
  EXPECT_TRUE(s.connected);
  EXPECT_EQ(s.serial, u"S1");
  EXPECT_EQ(s.path, u"VHID:0001");
  EXPECT_EQ(std::u16string(s.handle->devicePath), u"VHID:0001");  // upper-cased in the record too
  EXPECT_EQ(s.version, 0x0102);
  const auto ev = Events();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].type, 0u);
  EXPECT_EQ(ev[1].type, 1u);
  EXPECT_FALSE(units_->Slot(2).connected);
  EXPECT_EQ(units_->Count(7), 0u);
}

TEST_F(UnitsTest, AfterTheActiveUnitGoesTheFirstInPathOrderTakesOver) {
  auto at = [](const char* path) {
    auto d = Device("Q.N1000 PFD");
    d.path = path;
    return d;
  };
  hub_->Add(at("vhid:c"));
  hub_->Add(at("vhid:a"));
  hub_->Add(at("vhid:b"));
  hub_->Add(at("vhid:d"));  // beyond the type's three units
  Open();
  EXPECT_EQ(units_->Count(0), 3u);
  EXPECT_EQ(units_->Slot(0).path, u"VHID:C");  // the first found
  hub_->Unplug(0);
  ASSERT_TRUE(WaitUntil([&] { return Events().size() == 3; }));
  const auto ev = Events();
  EXPECT_FALSE(ev[1].connected);
  EXPECT_EQ(ev[1].path, u"VHID:C");
  EXPECT_TRUE(ev[2].connected);
  EXPECT_EQ(ev[2].path, u"VHID:A");
  // The rescan that follows a removal sees the fourth unit now.
  hub_->Plug(0);
  ASSERT_TRUE(WaitUntil([&] { return units_->Count(0) == 3; }));
  // Removing a unit that is not active changes no slot.
  hub_->Unplug(2);
  ASSERT_TRUE(WaitUntil([&] { return units_->Count(0) == 2; }));
  EXPECT_EQ(units_->Slot(0).path, u"VHID:A");
  EXPECT_EQ(Events().size(), 3u);
}

TEST_F(UnitsTest, ReadersPassOnOnlyWholeReportsWithTheirId) {
  hub_->Add(Device("Q.N1000 PFD"));
  hub_->Add(Device("Switch panel", 0x2001));
  Open();
  ASSERT_TRUE(WaitUntil([&] { return hub_->Device(0)->readers == 1 && hub_->Device(1)->readers == 1; }));
  hub_->SetInput(0, std::vector<uint8_t>(9, 0));    // short
  hub_->SetInput(0, std::vector<uint8_t>(13, 1));   // wrong id
  hub_->SetInput(1, std::vector<uint8_t>(21, 0));   // wrong id for type 1
  hub_->SetInput(1, std::vector<uint8_t>(22, 2));   // long
  std::vector<uint8_t> good(13, 0);
  good[5] = 0x42;
  hub_->SetInput(0, good);
  std::vector<uint8_t> good2(21, 7);
  good2[0] = 2;
  hub_->SetInput(1, good2);
  ASSERT_TRUE(WaitUntil([&] { return Reports() == 2; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::lock_guard lk(mu_);
  ASSERT_EQ(reports_.size(), 2u);
  for (const auto& [type, bytes] : reports_) EXPECT_EQ(bytes, type == 0 ? good : good2);
}

TEST_F(UnitsTest, AUnitInUseIsClosedOnlyWhenLetGo) {
  hub_->Add(Device("Q.N1000 PFD"));
  Open();
  bool ran = false;
  EXPECT_TRUE(units_->WithActive(0, [&](HidDeviceHandle* h) {
    hub_->Unplug(0);
    ASSERT_TRUE(WaitUntil([&] { return !units_->Slot(0).connected; }));
    // The record is still there for this user.
    EXPECT_EQ(std::u16string(h->product), u"Q.N1000 PFD");
    const uint8_t report[9] = {};
    EXPECT_EQ(pellham::WriteData(h, report, 9), 0);
    ran = true;
  }));
  EXPECT_TRUE(ran);
  EXPECT_FALSE(units_->WithActive(0, [](HidDeviceHandle*) { ADD_FAILURE(); }));
}

TEST_F(UnitsTest, AReaderOfARemovedDeviceDoesNotSpin) {
  hub_->Add(Device("Q.N1000 PFD"));
  types_.resize(1);
  pellham::SetWaitMs(5000);
  Open();
  ASSERT_TRUE(WaitUntil([&] { return hub_->Device(0)->readers == 1; }));
  // The reader fails once the channel closes, before the removal is handled.
  hub_->SetFaults(0, vhid::Faults{});
  const int before = g_reads;
  hub_->Unplug(0);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_LE(g_reads - before, 3);
}

// The hub goes away (its notices end): every unit is reported removed at
// once; a hub started again on the same socket is found without reopening
// the manager, and its reports are read.
TEST_F(UnitsTest, ALostHubIsReportedAndARestartedOneIsUsed) {
  auto devices = [](vhid::Hub& hub) {
    hub.Add(Device("Q.N1000 PFD", 0x1001, "P1"));
    hub.Add(Device("Q.N1000 PFD", 0x1001, "P2"));
    hub.Add(Device("Switch panel", 0x2001, "S1"));
  };
  devices(*hub_);
  Open();
  ASSERT_EQ(Events().size(), 2u);
  hub_.reset();
  ASSERT_TRUE(WaitUntil([&] { return Events().size() == 4; }, 1000));
  for (size_t i : {2, 3}) EXPECT_FALSE(Events()[i].connected) << i;  // no gone unit took over
  EXPECT_EQ(units_->Count(0), 0u);
  EXPECT_EQ(units_->Count(1), 0u);
  EXPECT_FALSE(units_->Slot(0).connected);

  hub_ = hidtest::StartHub();
  ASSERT_NE(hub_, nullptr);
  devices(*hub_);
  ASSERT_TRUE(WaitUntil([&] { return Events().size() == 6; }, 2000));
  EXPECT_TRUE(Events()[4].connected);
  EXPECT_TRUE(Events()[5].connected);
  EXPECT_EQ(units_->Count(0), 2u);
  EXPECT_EQ(units_->Slot(0).serial, u"P1");
  std::vector<uint8_t> good(13, 0);
  good[3] = 9;
  ASSERT_TRUE(WaitUntil([&] { return hub_->Device(0)->readers == 1; }));
  hub_->SetInput(0, good);
  ASSERT_TRUE(WaitUntil([&] { return Reports() == 1; }));
  // And its removals are heard.
  hub_->Unplug(2);
  ASSERT_TRUE(WaitUntil([&] { return Events().size() == 7; }));
  EXPECT_FALSE(Events()[6].connected);
}

std::atomic<int> g_closes{0};
int32_t CountedClose(HidDeviceHandle** h) {
  ++g_closes;
  return pellham::CloseDevice(h);
}

// A reader waiting for the next report of a silent unit lets go of it at
// once when the unit is closed (taken out by a removal) and when the manager
// closes, however long the library's read wait is: on the hub's channels and
// on a hidraw node alike.
TEST_F(UnitsTest, ClosingWakesAWaitingReaderAtOnce) {
  using Clock = std::chrono::steady_clock;
  pellham::SetWaitMs(5000);
  types_.resize(1);  // the PFD bezel: 13-byte reports with id 0
  struct Row {
    const char* what;
    bool hidraw;
    bool all;  // Close, else the active unit's removal
  };
  for (const Row row : {Row{"hub, one unit", false, false}, Row{"hub, all", false, true},
                        Row{"hidraw, one unit", true, false}, Row{"hidraw, all", true, true}}) {
    SCOPED_TRACE(row.what);
    hub_.reset();
    hub_ = hidtest::StartHub();
    ASSERT_NE(hub_, nullptr);
    hub_->Add(Device("Q.N1000 PFD"));
    TestNode node;
    ASSERT_TRUE(node.Ok());
    if (row.hidraw) hidaccess::SetActiveBackend(&node);
    auto calls = Calls();
    calls.closeDevice = CountedClose;
    std::atomic<int> reports{0};
    UnitManager units(types_, calls, nullptr,
                      [&](size_t, const UnitInfo&, const uint8_t*, uint32_t) { ++reports; });
    ASSERT_EQ(units.Open(row.hidraw ? &node : nullptr), 0u);
    ASSERT_TRUE(units.Slot(0).connected);
    // One report read, so that the reader is back waiting for the next.
    if (row.hidraw) {
      node.Send(std::vector<uint8_t>(12, 0));
    } else {
      ASSERT_TRUE(WaitUntil([&] { return hub_->Device(0)->readers == 1; }));
      hub_->SetInput(0, std::vector<uint8_t>(13, 0));
    }
    ASSERT_TRUE(WaitUntil([&] { return reports == 1; }));
    const int closesBefore = g_closes;
    const auto begun = Clock::now();
    if (row.all) {
      units.Close();
    } else {
      units.Removed(units.Slot(0).path);
    }
    // The record closes only when the reader has let go of it.
    ASSERT_TRUE(WaitUntil([&] { return g_closes == closesBefore + 1; }, 6000));
    EXPECT_LT(Clock::now() - begun, std::chrono::milliseconds(500));
    units.Close();
    hidaccess::SetActiveBackend(nullptr);
  }
}

TEST_F(UnitsTest, OpenWithoutNoticesFailsAndLeavesNoThread) {
  hub_.reset();  // no hub: no notices
  const size_t threads = ftdtest::ThreadCount();
  UnitManager m(types_, Calls(), nullptr, nullptr);
  EXPECT_NE(m.Open(), 0u);
  EXPECT_EQ(ftdtest::ThreadCount(), threads);
}

TEST_F(UnitsTest, CloseEndsEveryThreadAndClosesEveryUnit) {
  hub_->Add(Device("Q.N1000 PFD"));
  hub_->Add(Device("Q.N1000 PFD"));
  const size_t threads = ftdtest::ThreadCount();
  Open();
  EXPECT_EQ(ftdtest::ThreadCount(), threads + 3);
  units_->Close();
  EXPECT_EQ(ftdtest::ThreadCount(), threads);
  EXPECT_FALSE(units_->Slot(0).connected);
  EXPECT_EQ(units_->Count(0), 0u);
  ASSERT_TRUE(WaitUntil([&] { return hub_->Device(0)->readers == 0 && hub_->Device(1)->readers == 0; }));
  units_->Close();
}

}  // namespace
