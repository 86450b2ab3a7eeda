// The report item table walked from end to end: every item of every device
// group changed in the host's block, published by the host's report
// publisher, and stored by the library's receive dispatcher; after each
// change the library's copy of the block must equal the host's.
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "codes/report_items.h"
#include "control_client.h"
#include "hostcore/device_intake.h"
#include "hostnet/publisher.h"

namespace {

using codes::DeviceReportItem;
using codes::ReportField;

class NoSimRecords final : public hostnet::SimRecordReader {
 public:
  int ReadData(uint32_t, uint32_t length, void* dest) override { return Zero(length, dest); }
  int ReadG1000Data(uint32_t, uint32_t length, void* dest) override { return Zero(length, dest); }
  int ReadA2AAndGPSData(uint32_t, uint32_t length, void* dest) override { return Zero(length, dest); }

 private:
  static int Zero(uint32_t length, void* dest) {
    std::memset(dest, 0, length);
    return 0;
  }
};

// The host's reports straight into the library's receive callback.
class IntoTheLibrary final : public hostnet::ReportSender {
 public:
  explicit IntoTheLibrary(::ControlClient& client) : client_(client) {}
  int Send(uint32_t, uint32_t code, uint32_t value, const void* data, uint32_t length) override {
    codes.push_back(code);
    client_.OnReceive(code, value, static_cast<const uint8_t*>(data), length);
    return 0;
  }
  std::vector<uint32_t> codes;

 private:
  ::ControlClient& client_;
};

// Changes an item's field: a bit flips, a byte or word takes another value,
// every field of a record moves; the padding byte of a record stays.
void ChangeField(const DeviceReportItem& it, uint8_t* block) {
  switch (it.field) {
    case ReportField::Bit: block[it.offset] ^= static_cast<uint8_t>(1u << it.bit); break;
    case ReportField::U8: block[it.offset] = static_cast<uint8_t>(block[it.offset] + 0x5B); break;
    case ReportField::U16:
      block[it.offset] = static_cast<uint8_t>(block[it.offset] + 0x57);
      block[it.offset + 1] = static_cast<uint8_t>(block[it.offset + 1] + 0x13);
      break;
    default:
      for (std::size_t i = 0; i < codes::ReportRecordLength(it.field); ++i) {
        const int source = codes::ReportRecordSource(it.field, i);
        if (source >= 0) block[it.offset + source] = static_cast<uint8_t>(block[it.offset + source] + 0x21 + i);
      }
      break;
  }
}

// The driver's count of devices answering under a device code, which the
// host writes into byte 47 of the block as it hands the block out: the test
// keeps it at what it put in the block.
std::array<int, 0x40> gSameDeviceCount{};
int SameDeviceCount(uint32_t deviceCode) { return gSameDeviceCount[deviceCode & 0x3F]; }

std::vector<DeviceReportItem> ItemsOf(uint32_t group) {
  std::vector<DeviceReportItem> out;
  codes::ForEachDeviceReportItem(group, [&](const DeviceReportItem& it) { out.push_back(it); });
  return out;
}

// A block's bytes before the walk: no two neighbours alike, so a store one
// byte or one bit off shows.
void Prefill(uint8_t* block, std::size_t n, uint32_t group) {
  for (std::size_t i = 0; i < n; ++i) block[i] = static_cast<uint8_t>(i * 37 + group);
}

class ReportTableWalk : public ::testing::Test {
 protected:
  ReportTableWalk() : blocks_(lock_, nullptr), sender_(client_) {
    out_ = std::tmpfile();
    hostnet::NetServiceContext c;
    c.lock = &lock_;
    c.blocks = &blocks_;
    c.shared = &shared_;
    c.out = out_;
    hostcore::CanDriverHooks hooks;
    hooks.getSameDeviceNumber = SameDeviceCount;
    blocks_.SetDriverHooks(hooks);
    service_ = std::make_unique<hostnet::NetService>(c);
    publisher_ = std::make_unique<hostnet::ReportPublisher>(*service_, records_, &sender_);
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    service_->OnClientConnected(nullptr, kSocket, &peer);
  }
  ~ReportTableWalk() override {
    publisher_.reset();
    service_.reset();
    std::fclose(out_);
  }

  void Subscribe(uint32_t code) {
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    service_->OnClientData(nullptr, kSocket, &peer, code, 2, 0, 0, nullptr, 0);
  }
  // The host's copy of a group's block (the bezel records live apart).
  uint8_t* HostBlock(const codes::DeviceInfo& d) {
    switch (d.reportGroup) {
      case 0x603: return reinterpret_cast<uint8_t*>(&shared_.pfd);
      case 0x604: return reinterpret_cast<uint8_t*>(&shared_.mfd);
      case 0x605: return reinterpret_cast<uint8_t*>(&shared_.audio);
      default: return blocks_.BlockBytes(d.deviceCode);
    }
  }
  // The driver's count follows what the test wrote at byte 47.
  void KeepSameDeviceCount(const codes::DeviceInfo& d) {
    if (d.deviceCode != 0) gSameDeviceCount[d.deviceCode & 0x3F] = HostBlock(d)[47];
  }
  std::vector<uint8_t> LibraryBlock(const codes::DeviceInfo& d) {
    const uint8_t* b = client_.TableForTest().Block(d.hardwareDataType);
    return std::vector<uint8_t>(b, b + d.blockBytes);
  }

  static constexpr uint32_t kSocket = 7;
  std::recursive_mutex lock_;
  hostcore::DeviceBlockStore blocks_;
  hostnet::HostShared shared_;
  std::FILE* out_ = nullptr;
  std::unique_ptr<hostnet::NetService> service_;
  NoSimRecords records_;
  ::ControlClient client_;
  IntoTheLibrary sender_;
  std::unique_ptr<hostnet::ReportPublisher> publisher_;
};

TEST_F(ReportTableWalk, EveryItemFromTheHostsBlockLandsAtItsPlaceInTheLibrarysCopy) {
  std::vector<const codes::DeviceInfo*> devices;
  for (const codes::DeviceInfo& d : codes::kDevices) {
    // The host does not hand out the console block: the console's items are
    // walked through the host's item functions below.
    if (d.reportGroup == 0 || d.reportGroup == codes::kConsoleReportGroup) continue;
    devices.push_back(&d);
    {
      std::lock_guard<std::recursive_mutex> hold(lock_);
      Prefill(HostBlock(d), d.blockBytes, d.reportGroup);
      KeepSameDeviceCount(d);
    }
    Subscribe(codes::CodeFromClassGroup(d.subscriptionGroup, codes::kSubscribeItemBlock));
  }
  ASSERT_EQ(devices.size(), 38u);
  publisher_->Pass();  // the first answers: the whole blocks
  for (const codes::DeviceInfo* d : devices) {
    std::vector<uint8_t> host(HostBlock(*d), HostBlock(*d) + d->blockBytes);
    ASSERT_EQ(LibraryBlock(*d), host) << d->word;
  }

  for (const codes::DeviceInfo* d : devices) {
    for (const DeviceReportItem& it : ItemsOf(d->reportGroup)) {
      if (it.field == ReportField::Block) continue;
      SCOPED_TRACE(::testing::Message() << d->word << " item " << std::hex << it.item);
      std::vector<uint8_t> host;
      {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        ChangeField(it, HostBlock(*d));
        KeepSameDeviceCount(*d);
        host.assign(HostBlock(*d), HostBlock(*d) + d->blockBytes);
      }
      sender_.codes.clear();
      publisher_->Pass();
      const uint32_t code = codes::CodeFromClassGroup(d->reportGroup, it.item);
      EXPECT_NE(std::find(sender_.codes.begin(), sender_.codes.end(), code), sender_.codes.end());
      EXPECT_EQ(LibraryBlock(*d), host);
    }
  }
}

TEST_F(ReportTableWalk, EveryConsoleItemAsTheHostBuildsItLandsAtItsPlace) {
  const codes::DeviceInfo* d = codes::FindDeviceByReportGroup(codes::kConsoleReportGroup);
  const hostnet::DeviceReportGroup* g = hostnet::FindDeviceReportGroup(codes::kConsoleReportGroup);
  ASSERT_NE(d, nullptr);
  ASSERT_NE(g, nullptr);
  std::vector<uint8_t> host(d->blockBytes);
  Prefill(host.data(), host.size(), d->reportGroup);
  client_.OnReceive(codes::CodeFromClassGroup(d->reportGroup, codes::kReportItemBlock), 0, host.data(),
                    static_cast<uint32_t>(host.size()));
  ASSERT_EQ(LibraryBlock(*d), host);
  ASSERT_EQ(g->changes.size(), 0x40u - 2u);  // 003-040
  for (const hostnet::ReportItem& it : g->changes) {
    SCOPED_TRACE(::testing::Message() << "item " << std::hex << it.item);
    const std::vector<uint8_t> previous = host;
    ChangeField(it, host.data());
    ASSERT_TRUE(hostnet::ItemChanged(it, host.data(), previous.data()));
    const uint32_t code = codes::CodeFromClassGroup(d->reportGroup, it.item);
    const std::size_t length = codes::ReportRecordLength(it.field);
    if (length == 0) {
      client_.OnReceive(code, hostnet::ItemValue(it, host.data()), nullptr, 0);
    } else {
      uint8_t record[12];
      hostnet::BuildRecord(it, host.data(), record);
      client_.OnReceive(code, 0, record, static_cast<uint32_t>(length));
    }
    EXPECT_EQ(LibraryBlock(*d), host);
  }
}

}  // namespace
