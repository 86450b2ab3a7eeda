// Parts of the network service on their own: the subscription slots, the
// allow-list, the flight plan folder rule and the millisecond clock.
#include <arpa/inet.h>

#include <cstring>
#include <set>
#include <string>
#include <thread>

#include "codes/catalogue.h"
#include "doubles.h"
#include "hostnet/flight_plan.h"
#include "hostnet/net_service.h"
#include "testsupport/wait.h"

namespace hostnet_test {
namespace {

TEST(ClientSlots, EverySubscriptionCodeHasItsOwnSlotAndSlotTwoStaysFree) {
  std::set<int> used;
  for (codes::MessageCode code : codes::kSubscriptionCodes) {
    // ASSERT stops the test at a code without a slot, for which ClientSlotIndex gives -1. The set
    // then catches two codes that share one slot, because insert reports false for a number it
    // already holds.
    const int slot = hostnet::ClientSlotIndex(code);
    ASSERT_GE(slot, 0) << std::hex << code;
    ASSERT_LT(slot, static_cast<int>(hostnet::kClientSlotCount)) << std::hex << code;
    EXPECT_TRUE(used.insert(slot).second) << std::hex << code;
  }
  EXPECT_EQ(used.size(), 96u);
  EXPECT_EQ(used.count(2), 0u);
}

TEST(ClientSlots, LayoutLandmarks) {
  // Slots do not follow the numeric order of the codes: 0x52A001 has slot 31, while the smaller
  // 0x511001 has 33. The last row holds codes that get no slot and must give -1.
  const std::vector<std::pair<uint32_t, int>> cases = {
      {0x500001, 0},  {0x501001, 1},  {0x502001, 3},  {0x50200A, 12}, {0x503001, 13}, {0x503002, 14},
      {0x50B002, 30}, {0x52A001, 31}, {0x52A002, 32}, {0x511001, 33}, {0x514002, 40}, {0x516001, 41},
      {0x51C002, 54}, {0x51E001, 55}, {0x51F002, 58}, {0x520001, 59}, {0x529002, 78}, {0x52B001, 79},
      {0x52F002, 88}, {0x50C001, 89}, {0x50F001, 92}, {0x510002, 94}, {0x515001, 95}, {0x515002, 96},
      {0x51D001, -1}, {0x501002, -1}, {0x50C002, -1}, {0x530001, -1}, {0x600001, -1},
  };
  for (const auto& [code, slot] : cases) EXPECT_EQ(hostnet::ClientSlotIndex(code), slot) << std::hex << code;
}

uint32_t Ip(const char* text) {
  in_addr a{};
  inet_pton(AF_INET, text, &a);
  return ntohl(a.s_addr);
}

TEST(AllowList, ParsesAddressesAndNetworks) {
  std::string bad;
  // Comma, semicolon, blank and tab all separate entries. An entry that does not parse, such as a
  // prefix above 32, is skipped and collected in `bad`, joined by blanks, while the entries after
  // it still count.
  const hostnet::AllowList list = hostnet::AllowList::Parse("192.168.1.0/24, 10.0.0.7 ;bogus 1.2.3.4/33\t172.16.0.0/12", &bad);
  EXPECT_EQ(bad, "bogus 1.2.3.4/33");
  const std::vector<std::pair<const char*, bool>> cases = {
      {"192.168.1.1", true},  {"192.168.1.255", true}, {"192.168.2.1", false}, {"10.0.0.7", true},
      {"10.0.0.8", false},    {"172.31.9.9", true},    {"172.32.0.1", false},  {"127.0.0.1", false},
  };
  for (const auto& [ip, allowed] : cases) EXPECT_EQ(list.Allows(Ip(ip)), allowed) << ip;
  EXPECT_EQ(list.Describe(), "192.168.1.0/24 10.0.0.7/32 172.16.0.0/12");
  // A prefix of 0 must match every address. It is an edge case for the mask, since shifting a
  // 32-bit value by 32 is undefined in C++.
  EXPECT_TRUE(hostnet::AllowList::Parse("0.0.0.0/0").Allows(Ip("8.8.8.8")));
  EXPECT_TRUE(hostnet::AllowList::Parse("").Entries().empty());
}

TEST(AllowList, DefaultHoldsLoopbackAndTheMachinesSubnets) {
  const hostnet::AllowList list = hostnet::AllowList::Default();
  EXPECT_TRUE(list.Allows(Ip("127.0.0.1")));
  EXPECT_TRUE(list.Allows(Ip("127.9.9.9")));
  // The default depends on the machine's own subnets, so no single address is sure to be refused.
  // Only a list that admits all three of these fails.
  EXPECT_FALSE(list.Allows(Ip("0.0.0.0")) && list.Allows(Ip("203.0.113.9")) && list.Allows(Ip("198.51.100.1")));
}

TEST(AllowList, SettingComesFromCfgIniOrFallsBackToTheDefault) {
  TempDir dir;
  std::FILE* log = std::tmpfile();
  const std::string cfg = dir.File("cfg.ini");
  // No file, no key, an empty value: the default.
  EXPECT_TRUE(hostnet::LoadAllowList(cfg, log).Allows(Ip("127.0.0.1")));
  WriteText(cfg, "[Prepar3D]\r\nPort=16236\r\n");
  EXPECT_TRUE(hostnet::LoadAllowList(cfg, log).Allows(Ip("127.0.0.1")));
  WriteText(cfg, "[Network]\r\nAllowedClients=  \r\n");
  EXPECT_TRUE(hostnet::LoadAllowList(cfg, log).Allows(Ip("127.0.0.1")));
  WriteText(cfg, "[Network]\r\nAllowedClients=127.0.0.2 nonsense\r\n");
  const hostnet::AllowList list = hostnet::LoadAllowList(cfg, log);
  EXPECT_FALSE(list.Allows(Ip("127.0.0.1")));
  EXPECT_TRUE(list.Allows(Ip("127.0.0.2")));
  std::fflush(log);
  std::rewind(log);
  char line[256] = {};
  // The first line in the log is the one about "nonsense", which also shows that the three loads
  // falling back to the default logged nothing.
  ASSERT_NE(std::fgets(line, sizeof line, log), nullptr);
  EXPECT_STREQ(line, "[Network] AllowedClients: ignored entries: nonsense\n");
  std::fclose(log);
}

TEST(FlightPlan, NamesStayInsideTheFolder) {
  // ".." is refused anywhere in a name, even without a separator, as in "x..y". The explicit
  // length 3 keeps the zero byte inside the last name; a plain literal would end at "a".
  const std::vector<std::pair<std::string, bool>> cases = {
      {"_ptmp", true},         {"KSEA-KPDX", true}, {"", false},          {".", false},
      {"..", false},           {"../x", false},     {"a/b", false},       {"a\\b", false},
      {"/etc/passwd", false},  {"x..y", false},     {std::string("a\0b", 3), false},
  };
  for (const auto& [name, ok] : cases) {
    // The preset text shows that a refused name leaves the output path untouched.
    std::string path = "unchanged";
    EXPECT_EQ(hostnet::FlightPlanPath("/plans", name, path), ok) << name;
    EXPECT_EQ(path, ok ? "/plans/" + name : "unchanged") << name;
  }
}

TEST(FlightPlan, WriteReportsItsErrors) {
  TempDir dir;
  const uint8_t bytes[] = {1, 0, 2};
  EXPECT_EQ(hostnet::WriteFlightPlanFile(nullptr, 3, dir.File("p.PLN")), 87);
  EXPECT_EQ(hostnet::WriteFlightPlanFile(bytes, 0, dir.File("p.PLN")), 87);
  // A missing folder is reported and not created.
  EXPECT_EQ(hostnet::WriteFlightPlanFile(bytes, 3, dir.File("missing/p.PLN")), 110);
  EXPECT_EQ(hostnet::WriteFlightPlanFile(bytes, 3, dir.File("p.PLN")), 0);
  // The zero byte in the middle shows that the data is written by length and not as a C string.
  EXPECT_EQ(ftdtest::ReadFile(dir.File("p.PLN")), std::string("\1\0\2", 3));
}

TEST(ElapsedTicks, StartsAtTheFirstCallAndCountsMilliseconds) {
  const int32_t first = hostnet::ElapsedTicks();
  EXPECT_GE(first, 0);
  EXPECT_LT(first, 60000);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const int32_t later = hostnet::ElapsedTicks();
  // sleep_for waits at least 200 ms; 10 ms are left for rounding. The wide upper bound tolerates a
  // busy machine yet still catches a clock counting microseconds, which would read about 200000.
  EXPECT_GE(later - first, 190);
  EXPECT_LT(later - first, 30000);
}

}  // namespace
}  // namespace hostnet_test

namespace hostnet_test {
namespace {

TEST(QncanBinding, EveryOperationReachesTheDriverWhichRefusesWhileClosed) {
  hostnet::DeviceDriver& driver = hostnet::QncanDeviceDriver();
  // Starts at 1, so operation 0 is not called, and relies on the operations being numbered without
  // gaps up to Count.
  for (uint16_t i = 1; i < static_cast<uint16_t>(hostnet::DriverOp::Count); ++i) {
    const auto op = static_cast<hostnet::DriverOp>(i);
    const int32_t arg = hostnet::DriverOpArgForm(op) == hostnet::DriverArgForm::DeviceCode ? 0x2007 : 1;
    EXPECT_EQ(driver.Call(op, arg), 0) << hostnet::DriverOpName(op);
  }
}

// The host's service works on hostcore's globals: what its dispatcher
// writes is what the supervision loop, the cockpit threads and the digest
// mapping see.
TEST(HostServiceState, DispatcherWritesTheHostGlobalsThemselves) {
  hostnet::NetService& service = hostnet::HostNetService();
  hostcore::HostGlobals& g = hostcore::Host();
  EXPECT_EQ(&hostnet::HostSharedState(), &g);
  EXPECT_EQ(service.Context().shared, &g);

  const uint8_t model = g.aircraftModel.load();
  ASSERT_EQ(service.StartSimulatorCommands(), 0);
  service.OnClientData(nullptr, 7, nullptr, 0x100009, 3, 0, 0, nullptr, 0);
  // This command is carried out by the worker started above, so the global may be read only after
  // the wait. The later messages are checked straight after OnClientData returns.
  ASSERT_TRUE(service.WaitSimulatorCommands(ftdtest::kLongWaitMs));
  EXPECT_EQ(g.aircraftModel.load(), 3);

  std::string pfd(72, '\x11');
  pfd[48] = 0x01;  // unit connected
  service.OnClientData(nullptr, 7, nullptr, 0x301000, 0, 0, 0, reinterpret_cast<const uint8_t*>(pfd.data()), 72);
  EXPECT_EQ(std::memcmp(&g.pfd, pfd.data(), 72), 0);
  EXPECT_EQ(g.digest[hostcore::kDigestPfdConnected], 1);
  service.OnClientData(nullptr, 7, nullptr, 0x200001, 1, 0, 0, nullptr, 0);
  EXPECT_EQ(g.digest[hostcore::kDigestBridgeG1000], 1);

  // Put back what other tests of this program may rely on.
  service.Stop();
  // Restored only after Stop, so that no command still in progress can overwrite the values put
  // back.
  g.aircraftModel.store(model);
  g.pfd = hostcore::BezelStateRecord{};
  g.digest.fill(0);
}

}  // namespace
}  // namespace hostnet_test
