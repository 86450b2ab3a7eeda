// The hidraw backend: its choice of strings and its report-id handling on
// recorded device records, its read path on a node of the test's, and one
// device made through /dev/uhid.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/uhid.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hidaccess/backend.h"
#include "hidaccess/hidraw_props.h"
#include "hidaccess/units.h"
#include "hidraw_node.h"
#include "pellham/core.h"
#include "testsupport/wait.h"

namespace {

using hidtest::TestNode;
using hidaccess::hidraw::IdentityOf;
using hidaccess::hidraw::Properties;
using hidaccess::hidraw::ReportsNumbered;
using hidaccess::hidraw::TakeReport;

// Each row gives IdentityOf one set of HID properties and, if there is one, those of the USB
// parent. A null parent and an empty one mean different things: with null the product and serial
// come from HID_NAME and HID_UNIQ, while a parent without strings leaves them empty even though
// usbHid has both.
TEST(HidrawIdentity, TakesTheUsbParentsStringsElseHidNameAndUniq) {
  // Recorded from a bezel on USB: HID_NAME joins maker and product.
  const Properties usbHid{{"HID_ID", "0003:00000689:00001001"},
                          {"HID_NAME", "Q.N Q.N1000 PFD"},
                          {"HID_UNIQ", "PFD0001"},
                          {"HID_PHYS", "usb-0000:00:14.0-2/input0"}};
  // The serial ends in a newline that must not reach the identity, since the row expects PFD0001
  // without it. bcdDevice is read as hexadecimal: 0106 becomes 0x0106, which is 262 and not 106.
  const Properties usbParent{{"manufacturer", "Q.N"}, {"product", "Q.N1000 PFD"}, {"serial", "PFD0001\n"},
                             {"bcdDevice", "0106"}};
  // A Bluetooth keyboard: no USB parent.
  const Properties btHid{{"HID_ID", "0005:0000046D:0000B342"}, {"HID_NAME", "Keyboard K380"},
                         {"HID_UNIQ", "aa:bb:cc:dd:ee:ff"}};
  struct Case {
    const char* what;
    Properties hid;
    const Properties* usb;
    bool ok;
    uint16_t vid, pid, version;
    std::string manufacturer, product, serial;
  };
  const Properties noStrings{};
  // HID_ID holds bus, vendor and product as hexadecimal, and a text that does not fit gives no
  // identity at all. Vendor 00010689 has to be refused and not cut to 16 bits, as the cut value
  // would be 0x0689, the vendor of a real bezel.
  const Case cases[] = {
      {"USB parent", usbHid, &usbParent, true, 0x0689, 0x1001, 0x0106, "Q.N", "Q.N1000 PFD", "PFD0001"},
      {"USB parent without strings", usbHid, &noStrings, true, 0x0689, 0x1001, 0, "", "", ""},
      {"no USB parent", btHid, nullptr, true, 0x046D, 0xB342, 0, "", "Keyboard K380", "aa:bb:cc:dd:ee:ff"},
      {"no HID_ID", Properties{{"HID_NAME", "x"}}, nullptr, false, 0, 0, 0, "", "", ""},
      {"malformed HID_ID", Properties{{"HID_ID", "0003:0689"}}, nullptr, false, 0, 0, 0, "", "", ""},
      {"vendor beyond 16 bits", Properties{{"HID_ID", "0003:00010689:00001001"}}, nullptr, false, 0, 0, 0, "", "",
       ""},
      {"not hexadecimal", Properties{{"HID_ID", "0003:0000068G:00001001"}}, nullptr, false, 0, 0, 0, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto id = IdentityOf(c.hid, c.usb);
    ASSERT_EQ(id.has_value(), c.ok);
    if (!id) continue;
    EXPECT_EQ(id->vendorId, c.vid);
    EXPECT_EQ(id->productId, c.pid);
    EXPECT_EQ(id->version, c.version);
    EXPECT_EQ(id->manufacturer, c.manufacturer);
    EXPECT_EQ(id->product, c.product);
    EXPECT_EQ(id->serial, c.serial);
  }
}

// A vendor-defined device: a 12-byte input and an 8-byte output report,
// without report ids (as the bezels have).
const std::vector<uint8_t> kUnnumbered{0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF,
                                       0x00, 0x75, 0x08, 0x95, 0x0C, 0x09, 0x02, 0x81, 0x02, 0x95, 0x08,
                                       0x09, 0x03, 0x91, 0x02, 0xC0};

// The descriptor has to be walked item by item. A plain search for the byte 0x85 would find it
// twice in longItem, both times as item data, and wrongly answer true.
TEST(HidrawReports, NumberedOnlyWithAReportIdItem) {
  // A mouse with report id 1.
  const std::vector<uint8_t> mouse{0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x85, 0x01, 0x09, 0x01, 0xA1, 0x00,
                                   0x05, 0x09, 0x19, 0x01, 0x29, 0x03, 0x15, 0x00, 0x25, 0x01, 0x95, 0x03,
                                   0x75, 0x01, 0x81, 0x02, 0xC0, 0xC0};
  // A long item whose data holds 0x85 is not a report id; nor is a
  // two-byte item's data.
  const std::vector<uint8_t> longItem{0xFE, 0x02, 0x10, 0x85, 0x01, 0x26, 0x85, 0x00, 0xC0};
  const std::vector<uint8_t> truncated{0x06, 0x00};
  EXPECT_FALSE(ReportsNumbered(kUnnumbered.data(), kUnnumbered.size()));
  EXPECT_TRUE(ReportsNumbered(mouse.data(), mouse.size()));
  EXPECT_FALSE(ReportsNumbered(longItem.data(), longItem.size()));
  EXPECT_FALSE(ReportsNumbered(truncated.data(), truncated.size()));
  EXPECT_FALSE(ReportsNumbered(nullptr, 0));
}

// An unnumbered report needs one byte more in the caller's buffer than it has on the node: the
// 12-byte key fits a buffer of 13 and is dropped for one of 12. A numbered one already has its id
// and needs just its own 21 bytes.
TEST(HidrawReports, TakenWithTheirIdOrDroppedWhenTooLong) {
  // Recorded from a PFD bezel (unnumbered): a key report of 12 bytes, and a
  // 64-byte report it sends while its firmware is being updated.
  const std::vector<uint8_t> key{0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  std::vector<uint8_t> update(64, 0xA5);
  update[0] = 0x55;
  const std::vector<uint8_t> numbered{0x02, 0xFF, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  struct Case {
    const char* what;
    std::vector<uint8_t> node;
    bool numbered;
    uint32_t len;
    bool taken;
    std::vector<uint8_t> report;
  };
  std::vector<uint8_t> keyWithId(key.size() + 1, 0);
  std::copy(key.begin(), key.end(), keyWithId.begin() + 1);
  const Case cases[] = {
      {"unnumbered: the id 0 goes in front", key, false, 13, true, keyWithId},
      {"numbered: as it came", numbered, true, 21, true, numbered},
      {"a bigger buffer takes it", key, false, 64, true, keyWithId},
      {"one byte over", key, false, 12, false, {}},
      {"the update report", update, false, 13, false, {}},
      {"numbered, too long", numbered, true, 20, false, {}},
      {"nothing but the id", {}, false, 13, true, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fill 0xEE and the count 77 are marks: a dropped report must leave both as they were, so
    // a caller cannot take part of it for a report.
    std::vector<uint8_t> buf(c.len, 0xEE);
    uint32_t count = 77;
    EXPECT_EQ(TakeReport(c.node.data(), c.node.size(), c.numbered, buf.data(), c.len, &count), c.taken);
    if (!c.taken) {
      EXPECT_EQ(count, 77u);
      EXPECT_EQ(buf, std::vector<uint8_t>(c.len, 0xEE));
      continue;
    }
    ASSERT_EQ(count, c.report.size());
    EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + count), c.report);
  }
}

// An over-long report on the node is dropped and the reader reads again at
// once: a key 10 ms later reaches the callback within 50 ms.
TEST(HidrawRead, AnOverLongReportDoesNotHoldUpTheNextOne) {
  TestNode node;
  ASSERT_TRUE(node.Ok());
  // The library gets a plain pointer to a local object, so the backend is set back to null before
  // node goes away. The inner block ends the manager first, while node, mu and got still exist.
  hidaccess::SetActiveBackend(&node);
  // The wait is far longer than the 50 ms allowed below, so a reader that sat out its wait after a
  // drop would fail the test.
  pellham::SetWaitMs(2000);
  hidaccess::UnitType pfd;
  pfd.product = u"Q.N1000 PFD";
  pfd.reportLength = 13;
  std::mutex mu;
  std::vector<std::pair<std::vector<uint8_t>, std::chrono::steady_clock::time_point>> got;
  {
    hidaccess::UnitManager units(
        {pfd}, hidaccess::CoreCalls(), nullptr,
        [&](size_t, const hidaccess::UnitInfo&, const uint8_t* r, uint32_t n) {
          std::lock_guard lk(mu);
          got.push_back({std::vector<uint8_t>(r, r + n), std::chrono::steady_clock::now()});
        });
    ASSERT_EQ(units.Open(&node), 0u);
    ASSERT_TRUE(units.Slot(0).connected);
    std::vector<uint8_t> update(64, 0xA5);  // recorded from a bezel being updated
    update[0] = 0x55;
    // Both sizes are too long once the id 0 is in front: 13 bytes become 14, one more than
    // reportLength, and 64 become 65.
    for (size_t over : {size_t{13}, size_t{64}}) {
      SCOPED_TRACE(over);
      node.Send(std::vector<uint8_t>(update.begin(), update.begin() + over));
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      std::vector<uint8_t> key(12, 0);
      // The size marks the round's key. It is sent at index 5 and arrives at index 6 behind the
      // id, so the wait below cannot be met by the key of the round before.
      key[5] = static_cast<uint8_t>(over);
      const auto sent = std::chrono::steady_clock::now();
      node.Send(key);
      ASSERT_TRUE(ftdtest::WaitUntil(
          [&] {
            std::lock_guard lk(mu);
            return !got.empty() && got.back().first[6] == over;
          },
          2000));
      std::lock_guard lk(mu);
      EXPECT_EQ(got.back().first.size(), 13u);
      EXPECT_EQ(got.back().first[0], 0);
      EXPECT_LE(got.back().second - sent, std::chrono::milliseconds(50));
    }
    units.Close();
  }
  std::lock_guard lk(mu);
  // One key from each round and nothing else: neither long report reached the callback, not even
  // cut short.
  EXPECT_EQ(got.size(), 2u);
  hidaccess::SetActiveBackend(nullptr);
  pellham::SetWaitMs(0);
}

// A device through the kernel: uhid makes it, the hidraw backend finds it,
// reads a report with the id 0 put back and writes one.
TEST(HidrawDevice, FoundReadAndWrittenThroughUhid) {
  const int uhid = ::open("/dev/uhid", O_RDWR | O_CLOEXEC);
  if (uhid < 0) GTEST_SKIP() << "/dev/uhid cannot be opened here";
  // The process id keeps the name apart from real devices and from other runs of this test at the
  // same time, as the search below goes by the whole product string.
  const std::string name = "Q.N1000 Test " + std::to_string(::getpid());
  uhid_event ev{};
  ev.type = UHID_CREATE2;
  std::snprintf(reinterpret_cast<char*>(ev.u.create2.name), sizeof(ev.u.create2.name), "%s", name.c_str());
  std::snprintf(reinterpret_cast<char*>(ev.u.create2.uniq), sizeof(ev.u.create2.uniq), "UHID0001");
  ev.u.create2.rd_size = static_cast<uint16_t>(kUnnumbered.size());
  ev.u.create2.bus = 0x06;  // virtual
  ev.u.create2.vendor = 0x0689;
  ev.u.create2.product = 0x10FE;
  ev.u.create2.version = 0x0100;
  std::memcpy(ev.u.create2.rd_data, kUnnumbered.data(), kUnnumbered.size());
  ASSERT_EQ(::write(uhid, &ev, sizeof(ev)), static_cast<ssize_t>(sizeof(ev)));

  const std::u16string product(name.begin(), name.end());
  pellham::SetWaitMs(2000);
  HidDeviceHandle* h = nullptr;
  const bool found = ftdtest::WaitUntil([&] { return pellham::FindByProductName(product.c_str(), 0) == 1; }, 5000);
  if (!found) {
    // Reading the last error also clears it, so it is kept for the comparison and for the message.
    const uint32_t error = pellham::GetLastError();
    ::close(uhid);
    if (error == kHidErrorOpenFailed) GTEST_SKIP() << "the hidraw node cannot be opened";
    GTEST_SKIP() << "no hidraw node appeared for the uhid device (error " << error << ")";
  }
  ASSERT_EQ(pellham::OpenByProductName(product.c_str(), 0, &h), 1);
  // A uhid device has no USB parent, so its product is the HID name and its serial is the uniq
  // text given at creation.
  EXPECT_EQ(std::u16string(h->serialNumber), u"UHID0001");
  EXPECT_EQ(h->vendorId, 0x0689);
  EXPECT_EQ(h->productId, 0x10FE);

  // The device is opened before this report is sent, because a hidraw node queues reports only for
  // handles already open. The 12 bytes hold 1 to 12 and arrive at indexes 1 to 12 behind the id 0.
  uhid_event in{};
  in.type = UHID_INPUT2;
  in.u.input2.size = 12;
  for (int i = 0; i < 12; ++i) in.u.input2.data[i] = static_cast<uint8_t>(i + 1);
  ASSERT_EQ(::write(uhid, &in, sizeof(in)), static_cast<ssize_t>(sizeof(in)));
  uint8_t buf[13];
  uint32_t count = 0;
  ASSERT_EQ(pellham::ReadData(h, buf, 13, &count), 1);
  ASSERT_EQ(count, 13u);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(buf[1], 1);
  EXPECT_EQ(buf[12], 12);

  const uint8_t out[9] = {0, 0, 0, 0, 0, 0, 0, 2, 0x2C};
  std::thread writer([&] { EXPECT_EQ(pellham::WriteData(h, out, 9), 1); });
  bool sawOutput = false;
  // The kernel's start and open events are queued ahead of the output event and are read and
  // passed over. Twenty turns of at most 200 ms each bound the search to about 4 seconds.
  for (int i = 0; i < 20 && !sawOutput; ++i) {
    pollfd p{uhid, POLLIN, 0};
    if (::poll(&p, 1, 200) <= 0) continue;
    uhid_event got{};
    if (::read(uhid, &got, sizeof(got)) <= 0) break;
    if (got.type == UHID_OUTPUT) {
      sawOutput = true;
      ASSERT_GE(got.u.output.size, 8);
      // Counting from the end finds the last byte whether or not the report still has its id in
      // front.
      EXPECT_EQ(got.u.output.data[got.u.output.size - 1], 0x2C);
    }
  }
  writer.join();
  EXPECT_TRUE(sawOutput);
  EXPECT_EQ(pellham::CloseDevice(&h), 1);
  uhid_event destroy{};
  destroy.type = UHID_DESTROY;
  [[maybe_unused]] ssize_t w = ::write(uhid, &destroy, sizeof(destroy));
  ::close(uhid);
  pellham::SetWaitMs(0);
}

}  // namespace
