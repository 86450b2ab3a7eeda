// The display starter as the bridge's G1000 program, end to end on the
// bridge rig (host, bezels on the hub, Fennick from the deploy tree).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programs/record.h"
#include "bridgetesting/bridge_rig.h"

namespace {

using bridgerig::BridgeOptions;
using bridgerig::BridgeRig;
using hostrig::WaitFor;

std::string Why(BridgeRig& rig) {
  return "bridge:\n" + rig.BridgeOutput() + "\nhost:\n" + rig.Host().HostOutput();
}

// The display starter as the bridge's G1000 program: started on the
// automatic start, it starts two displays, PFD (role 0) and MFD (role 1).
TEST(KindorOnTheBridgeRig, StartsTwoDisplaysAsTheG1000Program) {
  BridgeRig rig("bridge_kindor");
  BridgeOptions options;
  options.cockpit = "2001";
  options.autoRun = true;
  options.g1000Path = bridgerig::kKindor;
  ASSERT_TRUE(rig.Start(options)) << rig.Failure();
  std::vector<std::string> roles;
  ASSERT_TRUE(WaitFor([&] {
    roles.clear();
    for (const auto& e : ftdprog::ReadEvents(rig.ProgramRecord(), "role")) roles.push_back(e.value);
    return roles.size() >= 2;
  }, 60000)) << Why(rig);
  EXPECT_EQ(roles, (std::vector<std::string>{"0", "1"}));
  EXPECT_TRUE(WaitFor([&] { return plat::FindProcessesByName("TVLG1000.exe").size() == 2; }, 30000));
  EXPECT_TRUE(WaitFor([&] { return plat::FindProcessesByName("Kindor").empty(); }, 30000)) << "both answered";
  EXPECT_NE(rig.BridgeOutput().find("Run:" + std::string(bridgerig::kKindor)), std::string::npos) << Why(rig);
}

}  // namespace
