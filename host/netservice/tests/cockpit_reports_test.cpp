// End to end: the virtual cockpit in this process on the in-process bus, the
// CAN driver QNCANHID feeding the host's device blocks through hostcore's
// report callback, the report publisher and the network server on
// 127.0.0.1, and a client of the network module's client library.
#include <cstring>

#include "cockpit/cockpit.h"
#include "hostcore/host_state.h"
#include "loopback_client.h"
#include "publisher_doubles.h"
#include "qncanhid/qncanhid.h"
#include "vcan/bus.h"

namespace hostnet_test {
namespace {

constexpr uint32_t kSwitchPanel = 0x2001;

void OnReport(uint32_t messageId, const uint8_t* payload, uint32_t length, void*) {
  hostcore::OnDeviceReport(messageId, payload, length, nullptr);
}

class CockpitReports : public ::testing::Test {
 protected:
  void SetUp() override {
    hostcore::HostDeviceBlocks().Clear();
    hostcore::HostDeviceBlocks().SetDriverHooks({&RequestFullReport, &GetSameQNDeviceNumber});
    hostnet::NetServiceContext c;
    c.lock = &hostcore::HostStateLock();
    c.blocks = &hostcore::HostDeviceBlocks();
    c.shared = &shared;
    c.driver = &driver;
    c.link = &link;
    c.configFile = dir.File("cfg.ini");
    c.logFile = dir.File("Log/NetLog.log");
    c.flightPlanFolder = dir.path();
    out = std::tmpfile();
    c.out = out;
    service = std::make_unique<hostnet::NetService>(c);
    service->SetPublisher(hostnet::MakeReportPublisher(records));

    bus = vcan::VirtualBus::InProcess();
    ASSERT_NE(bus, nullptr);
    vc = std::make_unique<cockpit::VirtualCockpit>(*bus, std::vector<uint32_t>{kSwitchPanel});
    ASSERT_EQ(OpenAllQNDevice(&OnReport, nullptr, 3, nullptr), 0);

    ASSERT_EQ(ftdtest::StartOnFreePort([&](uint16_t p) { return service->Start(p, "127.0.0.1"); }, port), 0);
  }
  void TearDown() override {
    if (service) service->Stop();
    CloseAllQNDevice();
    vc.reset();
    bus.reset();
    service.reset();
    hostcore::HostDeviceBlocks().SetDriverHooks({});
    if (out) std::fclose(out);
  }

  uint8_t BlockByte(uint32_t code, std::size_t offset) {
    uint8_t block[60] = {};
    uint8_t online = 0;
    hostcore::GetDeviceBlock(code, sizeof block, block, &online);
    return block[offset];
  }
  static std::size_t Count(Client& c, uint32_t code) {
    std::size_t n = 0;
    for (const Received& r : c.Got()) n += r.code == code ? 1 : 0;
    return n;
  }

  TempDir dir;
  hostnet::HostShared shared;
  RecordingDriver driver;
  RecordingLink link;
  FakeRecords records;
  std::FILE* out = nullptr;
  std::unique_ptr<hostnet::NetService> service;
  std::unique_ptr<vcan::VirtualBus> bus;
  std::unique_ptr<cockpit::VirtualCockpit> vc;
  uint16_t port = 0;
};

TEST_F(CockpitReports, SwitchOnThePanelReachesTheSubscribedClient) {
  Client c(port);
  ASSERT_EQ(c.Connect(), 0);
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard<std::recursive_mutex> hold(hostcore::HostStateLock());
    return service->GetClientTable().size() == 1;
  }));
  ASSERT_EQ(c.Send(0x506001, 2), 0);
  ASSERT_EQ(c.Send(0x506002, 2), 0);
  ASSERT_EQ(c.Send(0x510002, 2), 0);  // one report per pass: counts the passes

  // The panel is found, reports in full and comes online.
  ASSERT_TRUE(WaitFor([&] {
    for (const Received& r : c.Got()) {
      if (r.code == 0x606001 && r.value == 1) return true;
    }
    return false;
  }, 30000));
  EXPECT_EQ(BlockByte(kSwitchPanel, 49) & 0x01, 0);

  // The first switch of byte 49 (input 0x2106) is set on the panel.
  ASSERT_TRUE(vc->SetInput(kSwitchPanel, 0x2106, 1));
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard<std::recursive_mutex> hold(hostcore::HostStateLock());
    return (BlockByte(kSwitchPanel, 49) & 0x01) != 0;
  }));
  const std::size_t passesBefore = Count(c, 0x611002);
  ASSERT_TRUE(WaitFor([&] {
    for (const Received& r : c.Got()) {
      if (r.code == 0x60600E && r.value == 1) return true;
    }
    return false;
  }));
  // Counted in passes from the moment the host's block held the switch: the
  // item went out within two publisher passes.
  std::size_t passes = 0;
  std::size_t seen = 0;
  for (const Received& r : c.Got()) {
    if (r.code == 0x611002 && ++seen > passesBefore) ++passes;
    if (r.code == 0x60600E) break;
  }
  EXPECT_LE(passes, 2u);
}

}  // namespace
}  // namespace hostnet_test
