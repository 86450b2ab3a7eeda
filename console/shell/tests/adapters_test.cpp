// Network adapter look-ups: the table of each look-up, and the real list.
#include <stdlib.h>

#include <gtest/gtest.h>

#include "skelvar/adapters.h"
#include "skelvar/testing/fakes.h"
#include "testsupport/env.h"

namespace skelvar {
namespace {

using testing::FakeAdapters;
using testing::FakeConfirmer;

// Six address bytes padded with zeros to the 8-byte field. The zero in front catches code that
// treats the address as a C string or skips leading zeros.
const HardwareAddress kZeroFirst{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0, 0};
const HardwareAddress kOther{0x02, 0x11, 0x22, 0x33, 0x44, 0x55, 0, 0};

// The length is passed explicitly, because a string built from the pointer alone would end at the
// first zero byte and be empty for kZeroFirst.
std::string Key(const HardwareAddress& a) { return std::string(reinterpret_cast<const char*>(a.data()), a.size()); }

class AdapterLookupTest : public ::testing::Test {
 protected:
  // The order matters: the first adapter has no address, so the first connected one is at position
  // 1 and can be told from a plain 0.
  void SetUp() override {
    adapters_.Set({{"eth-down", kOther, "0.0.0.0"},
                   {"lo", HardwareAddress{}, "127.0.0.1"},
                   {"eth-zero", kZeroFirst, "127.0.0.42"}});
  }
  FakeAdapters adapters_;
  FakeConfirmer confirmer_;
  AdapterLookups lookups_{adapters_, confirmer_};
};

TEST_F(AdapterLookupTest, AddressByDescriptionOrHardwareAddress) {
  std::string ip;
  EXPECT_EQ(lookups_.GetAdapterIp("eth-zero", ip, 2), 16);
  EXPECT_EQ(ip, "127.0.0.42");
  // One character short of a real name: descriptions must match in full, not by prefix.
  EXPECT_EQ(lookups_.GetAdapterIp("eth-zer", ip, 2), 0);
  EXPECT_EQ(ip, "0.0.0.0");
  // The hardware address is compared as the whole 8-byte field: a leading zero
  // byte matters, and only the full field finds it.
  EXPECT_EQ(lookups_.GetAdapterIp(Key(kZeroFirst), ip, 3), 16);
  EXPECT_EQ(ip, "127.0.0.42");
  // kZeroFirst without its leading zero, moved up by one byte. It must not match.
  HardwareAddress shifted{0x11, 0x22, 0x33, 0x44, 0x55, 0, 0, 0};
  EXPECT_EQ(lookups_.GetAdapterIp(Key(shifted), ip, 3), 0);
  EXPECT_EQ(lookups_.GetAdapterIp(Key(kZeroFirst), ip, 4), 0);  // other mode
  EXPECT_EQ(ip, "0.0.0.0");
  EXPECT_EQ(lookups_.GetAdapterIp("eth-zero", ip, 3), 0) << "a short key is no hardware address";
}

// Returns 1 for a match, 0 for none and -1 for an empty list. A failed listing also gives 0, and
// unlike the other name look-ups it shows no message. A miss leaves the name untouched.
TEST_F(AdapterLookupTest, NameByHardwareAddress) {
  std::string name = "kept";
  EXPECT_EQ(lookups_.GetAdapterNameByMac(kZeroFirst, name), 1);
  EXPECT_EQ(name, "eth-zero");
  name = "kept";
  EXPECT_EQ(lookups_.GetAdapterNameByMac(HardwareAddress{9, 9, 9, 9, 9, 9, 0, 0}, name), 0);
  EXPECT_EQ(name, "kept");
  adapters_.Set({});
  EXPECT_EQ(lookups_.GetAdapterNameByMac(kZeroFirst, name), -1);
  adapters_.SetFailing(true);
  EXPECT_EQ(lookups_.GetAdapterNameByMac(kZeroFirst, name), 0);
  EXPECT_TRUE(confirmer_.Messages().empty());
}

// The result is a position in the list, so 0 can mean the first adapter, no connected adapter or a
// failed listing. Callers must clear the name before the call and check whether it was filled.
// Loopback counts as connected, since its address is not 0.0.0.0.
TEST_F(AdapterLookupTest, FirstConnectedAdapterAnswersItsPositionZeroBothWays) {
  std::string name;
  EXPECT_EQ(lookups_.GetFirstConnectedAdapterName(name), 1);
  EXPECT_EQ(name, "lo");
  adapters_.Set({{"lo", HardwareAddress{}, "127.0.0.1"}});
  name.clear();
  EXPECT_EQ(lookups_.GetFirstConnectedAdapterName(name), 0);
  EXPECT_EQ(name, "lo") << "first adapter matched: 0 with the description filled";
  adapters_.Set({{"eth-down", kOther, "0.0.0.0"}});
  name.clear();
  EXPECT_EQ(lookups_.GetFirstConnectedAdapterName(name), 0);
  EXPECT_EQ(name, "") << "none matched: 0 and nothing filled";
  adapters_.SetFailing(true);
  EXPECT_EQ(lookups_.GetFirstConnectedAdapterName(name), 0);
  ASSERT_EQ(confirmer_.Messages().size(), 1u);
  EXPECT_EQ(confirmer_.Messages()[0].text, "Failed to get the Adapter Name");
  EXPECT_EQ(confirmer_.Messages()[0].caption, "Errors");
}

TEST_F(AdapterLookupTest, ListHoldsAtMostTenDescriptions) {
  std::vector<AdapterInfo> many;
  // Twelve adapters, if0 to if11, of which the last two must be cut off. Having no address does
  // not keep an adapter out of this list.
  for (int i = 0; i < 12; ++i) many.push_back({"if" + std::to_string(i), HardwareAddress{}, "0.0.0.0"});
  adapters_.Set(many);
  std::vector<std::string> names;
  EXPECT_EQ(lookups_.ListAdapterNames(names), 10);
  EXPECT_EQ(names.front(), "if0");
  EXPECT_EQ(names.back(), "if9");
  adapters_.Set({});
  EXPECT_EQ(lookups_.ListAdapterNames(names), 0);
  adapters_.SetFailing(true);
  EXPECT_EQ(lookups_.ListAdapterNames(names), 0);
  // Exactly one text: the empty list before it also returned 0 but was not reported.
  EXPECT_EQ(confirmer_.Texts(), std::vector<std::string>{"Failed to get the Adapter Name"});
}

TEST_F(AdapterLookupTest, HardwareAddressByName) {
  // Sevens occur in no table entry, so an output left alone can be told from one that was filled
  // or zeroed.
  HardwareAddress out{7, 7, 7, 7, 7, 7, 7, 7};
  EXPECT_EQ(lookups_.GetAdapterMacByName(out, "eth-zero"), 8);
  EXPECT_EQ(out, kZeroFirst);
  out = HardwareAddress{7, 7, 7, 7, 7, 7, 7, 7};
  // A miss returns 8 just like a hit, so the return value alone does not show whether the name was
  // found. Only an empty or failed listing returns 0.
  EXPECT_EQ(lookups_.GetAdapterMacByName(out, "nothing"), 8);
  EXPECT_EQ(out, (HardwareAddress{7, 7, 7, 7, 7, 7, 7, 7})) << "no match leaves the output as it was";
  adapters_.Set({});
  EXPECT_EQ(lookups_.GetAdapterMacByName(out, "eth-zero"), 0);
  // An empty list clears the output, whereas a miss in a filled list leaves it alone.
  EXPECT_EQ(out, HardwareAddress{});
  adapters_.SetFailing(true);
  EXPECT_EQ(lookups_.GetAdapterMacByName(out, "eth-zero"), 0);
  EXPECT_EQ(confirmer_.Texts(), std::vector<std::string>{"Failed to get the MAC address"});
}

// Uses the machine's real interfaces. The loopback is named because its address and its all-zero
// hardware address are known beforehand.
TEST(SystemAdapters, ListsTheInterfacesTheSettingNames) {
  ftdtest::ScopedEnv env("FTD_NETWORK_ADAPTERS", "lo");
  SystemAdapters adapters;
  std::vector<AdapterInfo> list;
  ASSERT_TRUE(adapters.List(list));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].description, "lo");
  EXPECT_EQ(list[0].ipv4, "127.0.0.1");
  EXPECT_EQ(list[0].hardwareAddress, HardwareAddress{}) << "lo's six zero bytes, padded";
  // Names are separated by commas, blanks around them are ignored, and a name without an interface
  // is skipped without failing the call. The size of 1 also shows that List() replaces the
  // vector's old content.
  env.Set("FTD_NETWORK_ADAPTERS", "no-such-if, lo");
  ASSERT_TRUE(adapters.List(list));
  EXPECT_EQ(list.size(), 1u);
  env.Unset("FTD_NETWORK_ADAPTERS");
  ASSERT_TRUE(adapters.List(list));
  // Without the setting the result depends on the machine, so only a lower bound can be checked.
  EXPECT_GE(list.size(), 1u);
  env.Set("FTD_NETWORK_ADAPTERS", "lo");
  FakeConfirmer confirmer;
  AdapterLookups lookups(adapters, confirmer);
  std::string ip;
  EXPECT_EQ(lookups.GetAdapterIp("lo", ip, 2), 16);
  EXPECT_EQ(ip, "127.0.0.1");
}

}  // namespace
}  // namespace skelvar
