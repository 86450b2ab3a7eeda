// The HID access library on the virtual HID hub in this process.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "hub_env.h"
#include "pellham/core.h"
#include "testsupport/wait.h"

namespace {

using namespace pellham;
using hidtest::Device;

// Each test gets a hub of its own without devices, on the one socket of the program. A test that
// keeps a device open puts its handle in h_, which TearDown closes while the hub is still there.
class PellhamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hidtest::HubPath();
    hub_ = hidtest::StartHub();
    ASSERT_NE(hub_, nullptr);
    SetWaitMs(300);
    // The error outlives the call that set it, so one left by an earlier test is read away here.
    GetLastError();
  }
  void TearDown() override {
    if (h_) CloseDevice(&h_);
    SetWaitMs(0);
    hub_.reset();
  }

  std::u16string PathOf(uint32_t device) {
    const std::string p = hub_->Device(device)->spec.path;
    return std::u16string(p.begin(), p.end());
  }

  std::unique_ptr<vhid::Hub> hub_;
  HidDeviceHandle* h_ = nullptr;
};

// The walk's edge cases: each row sets up the hub, makes one call and names
// the result, the last error and (for an open) the device taken.
TEST_F(PellhamTest, FindAndOpenEdgeCases) {
  // setup may be null for a hub without devices. error is 0 where the call succeeds, and taken is
  // the hub's number of the device, counted from 0 in the order of the Add calls.
  struct Case {
    const char* what;
    std::function<void(vhid::Hub&)> setup;
    std::function<int32_t(HidDeviceHandle**)> call;
    int32_t result;
    uint32_t error;
    int taken;  // device number opened, -1 for none
  };
  const std::u16string pfd = u"Q.N1000 PFD";
  auto two = [](vhid::Hub& h) {
    h.Add(Device("Q.N1000 PFD", 0x1001, "A"));
    h.Add(Device("Q.N1000 PFD", 0x1001, "B"));
  };
  const Case cases[] = {
      {"index 50 fails before enumerating", nullptr,
       [&](HidDeviceHandle** h) { return OpenByProductName(pfd.c_str(), 50, h); }, 0, kHidErrorInvalidParameter, -1},
      {"find with index 50", two, [&](HidDeviceHandle**) { return FindByVIDPID(0x0689, 0x1001, 50); }, 0,
       kHidErrorInvalidParameter, -1},
      {"no product string", two, [&](HidDeviceHandle** h) { return OpenByProductName(nullptr, 0, h); }, 0,
       kHidErrorInvalidParameter, -1},
      {"no handle variable", two, [&](HidDeviceHandle**) { return OpenByProductName(pfd.c_str(), 0, nullptr); }, 0,
       kHidErrorInvalidParameter, -1},
      {"index 0 is the first", two, [&](HidDeviceHandle** h) { return OpenByProductName(pfd.c_str(), 0, h); }, 1, 0, 0},
      {"index 1 is the second", two, [&](HidDeviceHandle** h) { return OpenByProductName(pfd.c_str(), 1, h); }, 1, 0,
       1},
      {"index 2 is not there", two, [&](HidDeviceHandle** h) { return OpenByProductName(pfd.c_str(), 2, h); }, 0,
       kHidErrorNotFound, -1},
      {"by ids", two, [&](HidDeviceHandle** h) { return OpenByVIDPID(0x0689, 0x1001, 1, h); }, 1, 0, 1},
      {"the product string is matched whole and by case", two,
       [&](HidDeviceHandle** h) { return OpenByProductName(u"q.n1000 pfd", 0, h); }, 0, kHidErrorNotFound, -1},
      {"a held device shifts the indexes",
       [](vhid::Hub& h) {
         // The held device is passed over without being counted, so index 0 means B, device 1.
         h.Add(Device("Q.N1000 PFD", 0x1001, "A"));
         h.Add(Device("Q.N1000 PFD", 0x1001, "B"));
         vhid::Faults f;
         f.heldExclusive = true;
         h.SetFaults(0, f);
       },
       [&](HidDeviceHandle** h) { return OpenByProductName(pfd.c_str(), 0, h); }, 1, 0, 1},
      {"a write-open failure ends the walk",
       [](vhid::Hub& h) {
         // Unlike a held device, one that cannot be opened for writing is not passed over: the
         // call fails although B has no fault set.
         h.Add(Device("Q.N1000 PFD", 0x1001, "A"));
         h.Add(Device("Q.N1000 PFD", 0x1001, "B"));
         vhid::Faults f;
         f.writeOpenFails = true;
         h.SetFaults(0, f);
       },
       [&](HidDeviceHandle** h) { return OpenByProductName(pfd.c_str(), 0, h); }, 0, kHidErrorOpenFailed, -1},
      {"a find meets the same failure",
       [](vhid::Hub& h) {
         h.Add(Device("Q.N1000 PFD", 0x1001, "A"));
         vhid::Faults f;
         f.writeOpenFails = true;
         h.SetFaults(0, f);
       },
       [&](HidDeviceHandle**) { return FindByProductName(pfd.c_str(), 0); }, 0, kHidErrorOpenFailed, -1},
      {"the 50th interface is examined",
       [](vhid::Hub& h) {
         // The 49 others are devices 0 to 48, so the PFD is device 49, the last one the walk
         // reaches.
         for (int i = 0; i < 49; ++i) h.Add(Device("other", 0x2000));
         h.Add(Device("Q.N1000 PFD"));
       },
       [&](HidDeviceHandle** h) { return OpenByProductName(pfd.c_str(), 0, h); }, 1, 0, 49},
      {"the 51st interface is not",
       [](vhid::Hub& h) {
         // With 50 others the PFD is device 50, beyond the walk's limit, and is not found although
         // it is plugged in. The limit counts interfaces examined, not matches.
         for (int i = 0; i < 50; ++i) h.Add(Device("other", 0x2000));
         h.Add(Device("Q.N1000 PFD"));
       },
       [&](HidDeviceHandle** h) { return OpenByProductName(pfd.c_str(), 0, h); }, 0, kHidErrorNotFound, -1},
      {"an unplugged device is not present",
       [](vhid::Hub& h) { h.Add(Device("Q.N1000 PFD"), false); },
       [&](HidDeviceHandle**) { return FindByProductName(pfd.c_str(), 0); }, 0, kHidErrorNotFound, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The old hub has to be gone before a new one listens on the same path. The new one numbers
    // its devices from 0 again, which the taken column relies on.
    hub_.reset();
    hub_ = hidtest::StartHub();
    if (c.setup) c.setup(*hub_);
    // A success leaves an older error standing, so without this a row that expects 0 could see an
    // error left from before.
    GetLastError();
    HidDeviceHandle* const sentinel = reinterpret_cast<HidDeviceHandle*>(0x10);
    HidDeviceHandle* h = sentinel;  // an open function must clear it when it fails
    EXPECT_EQ(c.call(&h), c.result);
    EXPECT_EQ(GetLastError(), c.error);
    if (c.taken < 0) {
      EXPECT_TRUE(h == nullptr || h == sentinel);
    } else {
      ASSERT_NE(h, nullptr);
      EXPECT_EQ(std::u16string(h->devicePath), PathOf(static_cast<uint32_t>(c.taken)));
      EXPECT_EQ(h->isOpen, 1);
      EXPECT_GE(h->readHandle, 0);
      EXPECT_GE(h->writeHandle, 0);
      EXPECT_EQ(CloseDevice(&h), 1);
      EXPECT_EQ(h, nullptr);
    }
    // A find leaves nothing open at the hub.
    for (const auto& d : hub_->Devices()) {
      // The hub may learn of a close a little after the call returns, so the count is polled and
      // not read once.
      EXPECT_TRUE(ftdtest::WaitUntil([&] { return hub_->Device(d.number)->readers == 0; }, 2000));
    }
  }
}

// The variable starts with a value that is no handle, so a null afterwards was written by the
// failed call. Index 77 is refused although a device with these ids is there, and even that
// refusal clears the variable.
TEST_F(PellhamTest, OpenFailuresLeaveTheVariableEmpty) {
  hub_->Add(Device("Q.N1000 PFD"));
  HidDeviceHandle* h = reinterpret_cast<HidDeviceHandle*>(0x1);
  EXPECT_EQ(OpenByProductName(u"Q.N1000 MFD", 0, &h), 0);
  EXPECT_EQ(h, nullptr);
  h = reinterpret_cast<HidDeviceHandle*>(0x1);
  EXPECT_EQ(OpenByVIDPID(0x0689, 0x1001, 77, &h), 0);
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(GetLastError(), kHidErrorInvalidParameter);
  EXPECT_EQ(CloseDevice(&h), 0);
  EXPECT_EQ(GetLastError(), kHidErrorInvalidParameter);
  EXPECT_EQ(CloseDevice(nullptr), 0);
}

TEST_F(PellhamTest, TheRecordHoldsTheDevicesIdentity) {
  auto spec = Device("Q.N1000 Audio", 0x1003, "AUD-42");
  spec.manufacturer = "Q.N Avionics";
  hub_->Add(spec);
  ASSERT_EQ(OpenByProductName(u"Q.N1000 Audio", 0, &h_), 1);
  EXPECT_EQ(std::u16string(h_->manufacturer), u"Q.N Avionics");
  EXPECT_EQ(std::u16string(h_->product), u"Q.N1000 Audio");
  EXPECT_EQ(std::u16string(h_->serialNumber), u"AUD-42");
  EXPECT_EQ(h_->writeBusy, 0);
  uint16_t vid = 0, pid = 0, ver = 0;
  EXPECT_EQ(GetDeviceVIDPID(h_, &vid, &pid), 1);
  EXPECT_EQ(GetDeviceFirmwareVersion(h_, &ver), 1);
  EXPECT_EQ(vid, 0x0689);
  EXPECT_EQ(pid, 0x1003);
  EXPECT_EQ(ver, 0x0102);
  EXPECT_EQ(GetDeviceVIDPID(h_, nullptr, &pid), 0);
  EXPECT_EQ(GetLastError(), kHidErrorInvalidParameter);
}

TEST_F(PellhamTest, StringGettersCountCharactersAndNeverWritePastTheCount) {
  hub_->Add(Device("Q.N1000 PFD", 0x1001, "SERIAL-1234"));
  ASSERT_EQ(OpenByProductName(u"Q.N1000 PFD", 0, &h_), 1);
  char16_t buf[16];
  // The marks show how far a getter writes. A count of 6 fills indexes 0 to 5, so the mark at 6
  // has to survive.
  for (auto& c : buf) c = u'#';
  EXPECT_EQ(GetDeviceSerial(h_, buf, 6), 1);
  EXPECT_EQ(std::u16string(buf), u"SERIA");  // five characters and the terminator
  EXPECT_EQ(buf[6], u'#');
  for (auto& c : buf) c = u'#';
  EXPECT_EQ(GetDeviceProduct(h_, buf, 16), 1);
  EXPECT_EQ(std::u16string(buf), u"Q.N1000 PFD");
  EXPECT_EQ(buf[15], 0);  // the rest of the count is cleared
  EXPECT_EQ(GetDeviceManufacturer(h_, buf, 16), 1);
  EXPECT_EQ(std::u16string(buf), u"Q.N");
  EXPECT_EQ(GetDeviceManufacturer(h_, nullptr, 16), 0);
  EXPECT_EQ(GetDeviceSerial(nullptr, buf, 16), 0);
}

// An idle read is a success with count 0, so a caller has to look at count and not only at the
// result. The lower bound of 250 ms is the 300 ms wait of SetUp less some room for timing, and
// shows that the read really waited.
TEST_F(PellhamTest, AnIdleReadAnswersOneWithNothingAndAZeroedBuffer) {
  hub_->Add(Device("Q.N1000 PFD"));
  ASSERT_EQ(OpenByProductName(u"Q.N1000 PFD", 0, &h_), 1);
  uint8_t buf[13];
  std::memset(buf, 0xAA, sizeof(buf));
  uint32_t count = 99;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ReadData(h_, buf, 13, &count), 1);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
  EXPECT_EQ(count, 0u);
  for (uint8_t b : buf) EXPECT_EQ(b, 0);
  EXPECT_EQ(GetLastError(), 0u);
}

TEST_F(PellhamTest, AReadTakesTheReportAsTheDeviceSentIt) {
  hub_->Add(Device("Q.N1000 PFD"));
  ASSERT_EQ(OpenByProductName(u"Q.N1000 PFD", 0, &h_), 1);
  ASSERT_TRUE(ftdtest::WaitUntil([&] { return hub_->Device(0)->readers == 1; }));
  const std::vector<uint8_t> report{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  ASSERT_TRUE(hub_->SetInput(0, report));
  uint8_t buf[13];
  uint32_t count = 0;
  ASSERT_EQ(ReadData(h_, buf, 13, &count), 1);
  ASSERT_EQ(count, 13u);
  EXPECT_EQ(std::vector<uint8_t>(buf, buf + 13), report);
  // A report longer than the buffer fails the read and leaves the buffer cleared.
  ASSERT_TRUE(hub_->SetInputBit(0, 100, true));
  EXPECT_EQ(ReadData(h_, buf, 13, &count), 0);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(buf[0], 0);
  // This byte held 1 after the read before, so a 0 shows that the failed read cleared the buffer.
  EXPECT_EQ(buf[1], 0);
  EXPECT_EQ(GetLastError(), kHidErrorUserBuffer);
  // A shorter one is read as it is.
  ASSERT_TRUE(hub_->SetInput(0, {0, 9, 9}));
  // The report that was too long is used up by the read that failed, so this read gets the next
  // one and not the same failure again.
  ASSERT_EQ(ReadData(h_, buf, 13, &count), 1);
  EXPECT_EQ(count, 3u);
  uint32_t none = 0;
  EXPECT_EQ(ReadData(h_, nullptr, 13, &none), 0);
  EXPECT_EQ(ReadData(h_, buf, 13, nullptr), 0);
  EXPECT_EQ(GetLastError(), kHidErrorInvalidParameter);
}

TEST_F(PellhamTest, AReadOnARemovedDeviceFailsAtOnce) {
  hub_->Add(Device("Q.N1000 PFD"));
  ASSERT_EQ(OpenByProductName(u"Q.N1000 PFD", 0, &h_), 1);
  // With a 5 second wait, two reads done within 2 seconds show that neither sat out its wait. The
  // second read checks that the device stays gone once the first has reported it.
  SetWaitMs(5000);
  hub_->Unplug(0);
  uint8_t buf[13];
  uint32_t count = 7;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ReadData(h_, buf, 13, &count), 0);
  EXPECT_EQ(ReadData(h_, buf, 13, &count), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(GetLastError(), kHidErrorDeviceGone);
  EXPECT_EQ(WriteData(h_, buf, 9), 0);
  EXPECT_EQ(GetLastError(), kHidErrorDeviceGone);
}

TEST_F(PellhamTest, NothingLandsInAReadBufferAfterTheReadReturned) {
  hub_->Add(Device("Q.N1000 PFD"));
  ASSERT_EQ(OpenByProductName(u"Q.N1000 PFD", 0, &h_), 1);
  SetWaitMs(50);
  {
    auto buf = std::make_unique<uint8_t[]>(13);
    uint32_t count = 0;
    EXPECT_EQ(ReadData(h_, buf.get(), 13, &count), 1);
    EXPECT_EQ(count, 0u);
  }  // the buffer is gone: a late report must not be written into it
  // No read is running when this report comes; it is kept and goes whole into the next read's
  // buffer.
  ASSERT_TRUE(hub_->SetInput(0, std::vector<uint8_t>(13, 0x5A)));
  SetWaitMs(2000);
  auto buf = std::make_unique<uint8_t[]>(13);
  uint32_t count = 0;
  EXPECT_EQ(ReadData(h_, buf.get(), 13, &count), 1);
  EXPECT_EQ(count, 13u);
  EXPECT_EQ(buf[12], 0x5A);
}

TEST_F(PellhamTest, WritesReachTheDevice) {
  hub_->Add(Device("Q.N1000 MFD", 0x1002));
  ASSERT_EQ(OpenByProductName(u"Q.N1000 MFD", 0, &h_), 1);
  const uint8_t report[9] = {0, 0, 0, 0, 0, 0, 0, 2, 0x2C};
  EXPECT_EQ(WriteData(h_, report, 9), 1);
  const auto out = hub_->Outputs(0);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].report, std::vector<uint8_t>(report, report + 9));
  EXPECT_EQ(h_->writeBusy, 0);
  EXPECT_EQ(WriteData(h_, nullptr, 9), 0);
  EXPECT_EQ(GetLastError(), kHidErrorInvalidParameter);
  vhid::Faults f;
  // The device's own error number comes through as the last error. writeBusy has to be 0 after a
  // failure as well, or later writes would be refused as busy.
  f.writeError = 31;
  hub_->SetFaults(0, f);
  EXPECT_EQ(WriteData(h_, report, 9), 0);
  EXPECT_EQ(GetLastError(), 31u);
  EXPECT_EQ(h_->writeBusy, 0);
}

TEST_F(PellhamTest, ASecondWriteWhileTheFirstWaitsIsRefused) {
  hub_->Add(Device("Q.N1000 PFD"));
  ASSERT_EQ(OpenByProductName(u"Q.N1000 PFD", 0, &h_), 1);
  // The 3 second wait outlasts the 400 ms delay, so the first write succeeds late and the second
  // finds it still under way.
  SetWaitMs(3000);
  vhid::Faults f;
  f.writeDelayMs = 400;
  hub_->SetFaults(0, f);
  const uint8_t first[9] = {0, 1};
  const uint8_t second[9] = {0, 2};
  std::atomic<int32_t> firstResult{-1};
  std::thread t([&] { firstResult = WriteData(h_, first, 9); });
  // writeBusy is a plain integer that the other thread writes, so it is read through atomic_ref.
  // Waiting for 1 makes sure that the second write does not come first.
  ASSERT_TRUE(ftdtest::WaitUntil([&] { return std::atomic_ref<int32_t>(h_->writeBusy).load() == 1; }));
  EXPECT_EQ(WriteData(h_, second, 9), 0);
  EXPECT_EQ(GetLastError(), kHidErrorBusy);
  t.join();
  EXPECT_EQ(firstResult, 1);
  ASSERT_EQ(hub_->Outputs(0).size(), 1u);
  EXPECT_EQ(hub_->Outputs(0)[0].report[1], 1);
}

TEST_F(PellhamTest, AWriteNotDoneInTimeFailsWithTimeOutAndTheNextWriteIsSound) {
  hub_->Add(Device("Q.N1000 PFD"));
  ASSERT_EQ(OpenByProductName(u"Q.N1000 PFD", 0, &h_), 1);
  SetWaitMs(150);
  vhid::Faults f;
  f.writeDelayMs = 600;
  hub_->SetFaults(0, f);
  const uint8_t report[9] = {0, 7};
  EXPECT_EQ(WriteData(h_, report, 9), 0);
  EXPECT_EQ(GetLastError(), kHidErrorTimeout);
  EXPECT_EQ(h_->writeBusy, 0);
  // The late answer to the first write is not taken for the second's.
  hub_->SetFaults(0, vhid::Faults{});
  // The first write gave up after about 150 ms and its answer is due at about 600, so it has come
  // by the end of this pause. Were it taken for the second write's, that write would return 1 and
  // not fail with 31.
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  vhid::Faults failing;
  failing.writeError = 31;
  hub_->SetFaults(0, failing);
  EXPECT_EQ(WriteData(h_, report, 9), 0);
  EXPECT_EQ(GetLastError(), 31u);
}

TEST_F(PellhamTest, TheFullWriteWaitIsFiveSeconds) {
  hub_->Add(Device("Q.N1000 PFD"));
  ASSERT_EQ(OpenByProductName(u"Q.N1000 PFD", 0, &h_), 1);
  // Zero restores the built-in wait, which is why TearDown sets it too.
  SetWaitMs(0);
  ASSERT_EQ(WaitMs(), 5000u);
  vhid::Faults f;
  // The delay outlasts the wait, so the write ends by time-out. The upper bound of 5550 ms lies
  // below 5600, so a write that waited for the answer would fail the test.
  f.writeDelayMs = 5600;
  hub_->SetFaults(0, f);
  const uint8_t report[9] = {};
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(WriteData(h_, report, 9), 0);
  const auto spent = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(GetLastError(), kHidErrorTimeout);
  EXPECT_GE(spent, std::chrono::milliseconds(4950));
  EXPECT_LT(spent, std::chrono::milliseconds(5550));
}

TEST_F(PellhamTest, TheLastErrorIsReadOnce) {
  EXPECT_EQ(FindByProductName(u"nothing", 0), 0);
  EXPECT_EQ(GetLastError(), kHidErrorNotFound);
  EXPECT_EQ(GetLastError(), 0u);
  // Success does not clear it.
  hub_->Add(Device("Q.N1000 PFD"));
  // The error of this failure stands through the success on the next line, so the last error says
  // something about a call only when its result was 0.
  EXPECT_EQ(FindByProductName(u"nothing", 0), 0);
  EXPECT_EQ(FindByProductName(u"Q.N1000 PFD", 0), 1);
  EXPECT_EQ(GetLastError(), kHidErrorNotFound);
}

TEST_F(PellhamTest, ReadAndWriteWithoutHandlesFail) {
  HidDeviceHandle rec;
  std::memset(&rec, 0, sizeof(rec));
  // Descriptor 0 is a valid one, so the zeroed record needs -1 in both handles to count as not
  // open.
  rec.readHandle = rec.writeHandle = -1;
  uint8_t buf[9] = {1, 2, 3};
  uint32_t count = 5;
  EXPECT_EQ(ReadData(&rec, buf, 9, &count), 0);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(GetLastError(), kHidErrorOpenFailed);
  EXPECT_EQ(WriteData(&rec, buf, 9), 0);
  EXPECT_EQ(GetLastError(), kHidErrorOpenFailed);
}

TEST(PellhamGuid, IsTheHidInterfaceClass) {
  HidGuid g{};
  GetGuid(&g);
  EXPECT_EQ(g.data1, 0x4D1E55B2u);
  EXPECT_EQ(g.data2, 0xF16F);
  EXPECT_EQ(g.data3, 0x11CF);
  EXPECT_EQ(g.data4[0], 0x88);
  EXPECT_EQ(g.data4[7], 0x30);
}

}  // namespace
