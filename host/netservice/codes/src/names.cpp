/*
 * Builds the list of catalogue codes with their constant names and finds the name of one code.
 * CatalogueCodes walks the tables of codes/catalogue.h and appends them in ascending code order,
 * and CodeName relies on that order for its binary search. Codes outside the catalogue come back
 * as hex text.
 */
#include "codes/names.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "codes/catalogue.h"

namespace codes {
namespace {

// An empty word leaves out its underscore too, so "SYS_SIM_" with item 1 gives SYS_SIM_001.
std::string Name(std::string_view prefix, std::string_view word, uint32_t item) {
  char suffix[8];
  std::snprintf(suffix, sizeof suffix, "%03X", static_cast<unsigned>(item & kItemMask));
  std::string name(prefix);
  if (!word.empty()) {
    name += word;
    name += '_';
  }
  name += suffix;
  return name;
}

// Appends the codes of one group with the names prefix + word + "_" + III.
void AddGroup(std::vector<CatalogueCode>& out, std::string_view prefix, std::string_view word,
              uint32_t classGroup, const ItemSet& items) {
  items.ForEach([&](uint32_t item) {
    out.push_back({Name(prefix, word, item), CodeFromClassGroup(classGroup, item)});
  });
}

}  // namespace

std::vector<CatalogueCode> CatalogueCodes() {
  std::vector<CatalogueCode> out;
  out.push_back({"KEEP_ALIVE", kKeepAliveCode});
  AddGroup(out, "SYS_SIM_", "", kSimControlGroup, kSimControlItems);
  AddGroup(out, "CLI_BRIDGE_", "", kClientStateGroup, kClientStateItems);
  for (const InputGroupInfo& g : kInputGroups) AddGroup(out, "INP_", g.word, g.group, g.items);
  for (const DeviceInfo& d : kDevices) {
    AddGroup(out, "DEV_", d.word, 0x400 + d.deviceId, d.commandItems);
  }
  for (const SubscriptionGroupInfo& g : kSubscriptionGroups) {
    AddGroup(out, "SUB_", g.word, g.group, g.items);
  }
  // Report groups in ascending order with the relay group in its place.
  for (const ReportGroupInfo& g : kReportGroups) {
    // True once, at the first group above the relay group: after that the last code is no longer
    // below it.
    if (g.group > kRelayGroup && ClassGroupOf(out.back().code) < kRelayGroup) {
      AddGroup(out, "RLY_", "", kRelayGroup, kRelayItems);
    }
    AddGroup(out, "RPT_", g.word, g.group, g.items);
  }
  return out;
}

std::string CodeName(MessageCode code) {
  if (IsCatalogueCode(code)) {
    // Built on the first catalogue code asked for, then kept.
    static const std::vector<CatalogueCode> all = CatalogueCodes();
    auto it = std::lower_bound(all.begin(), all.end(), code,
                               [](const CatalogueCode& c, MessageCode v) { return c.code < v; });
    if (it != all.end() && it->code == code) return it->name;
  }
  char text[16];
  // Six digits is a minimum, so 0x07100001 keeps its seven.
  std::snprintf(text, sizeof text, "0x%06X", static_cast<unsigned>(code));
  return text;
}

}  // namespace codes
