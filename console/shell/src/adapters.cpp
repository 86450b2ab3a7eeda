#include "skelvar/adapters.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <cstring>
#include <set>

#include "skelvar/system.h"

namespace skelvar {

namespace {

// The interfaces FTD_NETWORK_ADAPTERS lists; empty: all.
std::set<std::string> WantedInterfaces() {
  std::set<std::string> names;
  const char* text = std::getenv("FTD_NETWORK_ADAPTERS");
  if (text == nullptr) return names;
  std::string word;
  // The terminating zero counts as a separator, so the last word is stored before the loop ends.
  // For "eth0, eth1" the comma stores eth0, the space finds an empty word and adds nothing, and
  // the end stores eth1.
  for (const char* p = text;; ++p) {
    if (*p == '\0' || *p == ' ' || *p == ',' || *p == '\t') {
      if (!word.empty()) names.insert(word);
      word.clear();
      if (*p == '\0') break;
    } else {
      word += *p;
    }
  }
  return names;
}

// The returned pointer is good only until the next call, since push_back may move the elements.
// Names are cut to kAdapterDescriptionWidth - 1 bytes before comparing, so names equal up to there
// share one entry.
AdapterInfo* FindOrAdd(std::vector<AdapterInfo>& list, const char* name) {
  std::string description(name, strnlen(name, kAdapterDescriptionWidth - 1));
  for (auto& a : list) {
    if (a.description == description) return &a;
  }
  list.push_back(AdapterInfo{description, {}, "0.0.0.0"});
  return &list.back();
}

// The key holds raw address bytes, not hex text. A shorter key never matches, and bytes beyond the
// address length are ignored.
bool SameAddress(const HardwareAddress& a, const std::string& key) {
  return key.size() >= a.size() && std::memcmp(a.data(), key.data(), a.size()) == 0;
}

}  // namespace

bool SystemAdapters::List(std::vector<AdapterInfo>& out) {
  out.clear();
  ifaddrs* all = nullptr;
  if (getifaddrs(&all) != 0) return false;
  const auto wanted = WantedInterfaces();
  std::vector<AdapterInfo> list;
  // getifaddrs gives one entry per address, so an interface can turn up several times: once for
  // its link layer and once for each IP address.
  for (ifaddrs* i = all; i != nullptr; i = i->ifa_next) {
    if (i->ifa_name == nullptr) continue;
    if (!wanted.empty() && wanted.count(i->ifa_name) == 0) continue;
    AdapterInfo* a = FindOrAdd(list, i->ifa_name);
    if (i->ifa_addr == nullptr) continue;
    if (i->ifa_addr->sa_family == AF_PACKET) {
      const auto* ll = reinterpret_cast<const sockaddr_ll*>(i->ifa_addr);
      // The copy is bounded by the smaller of the two lengths; a shorter hardware address keeps
      // zeros in its tail.
      const size_t n = ll->sll_halen < a->hardwareAddress.size() ? ll->sll_halen : a->hardwareAddress.size();
      a->hardwareAddress.fill(0);
      std::memcpy(a->hardwareAddress.data(), ll->sll_addr, n);
    } else if (i->ifa_addr->sa_family == AF_INET && a->ipv4 == "0.0.0.0") {
      char text[INET_ADDRSTRLEN] = {};
      const auto* in = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
      if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) != nullptr) a->ipv4 = text;
    }
  }
  freeifaddrs(all);
  out = std::move(list);
  return true;
}

int AdapterLookups::GetAdapterIp(const std::string& key, std::string& ip, int mode) {
  ip = "0.0.0.0";
  std::vector<AdapterInfo> list;
  if (!source_.List(list)) return 0;
  for (const auto& a : list) {
    const bool match = (mode == kByDescription && a.description == key) ||
                       (mode == kByHardwareAddress && SameAddress(a.hardwareAddress, key));
    if (match) {
      ip = a.ipv4.substr(0, 15);
      return 16;
    }
  }
  return 0;
}

int AdapterLookups::GetAdapterNameByMac(const HardwareAddress& address, std::string& description) {
  std::vector<AdapterInfo> list;
  if (!source_.List(list)) return 0;
  // An empty list gives -1, which keeps it apart from 0, the answer for a failed listing or an
  // unknown address.
  if (list.empty()) return -1;
  for (const auto& a : list) {
    if (a.hardwareAddress == address) {
      description = a.description;
      return 1;
    }
  }
  return 0;
}

namespace {

// Index 0 is returned both for a connected first adapter and when none is connected; in the latter
// case description stays untouched, which is how a caller can tell them apart.
int FirstConnected(const std::vector<AdapterInfo>& list, std::string& description) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].ipv4 != "0.0.0.0") {
      description = list[i].description;
      return static_cast<int>(i);
    }
  }
  return 0;
}

int Names(const std::vector<AdapterInfo>& list, std::vector<std::string>& names) {
  for (const auto& a : list) {
    // The cap counts what names already holds, so callers clear it first.
    if (names.size() == kMaxListedAdapters) break;
    names.push_back(a.description);
  }
  return static_cast<int>(names.size());
}

}  // namespace

int AdapterLookups::GetFirstConnectedAdapterName(std::string& description) {
  std::vector<AdapterInfo> list;
  if (!source_.List(list)) {
    confirmer_.Tell(kAdapterNameFailed, "Errors");
    return 0;
  }
  return FirstConnected(list, description);
}

int AdapterLookups::ListAdapterNames(std::vector<std::string>& names) {
  names.clear();
  std::vector<AdapterInfo> list;
  if (!source_.List(list)) {
    confirmer_.Tell(kAdapterNameFailed, "Errors");
    return 0;
  }
  return Names(list, names);
}

// One listing serves both results, so names and index describe the same moment. A failure is
// returned without a message box, unlike in the two methods above.
bool AdapterLookups::ListNamesAndFirstConnected(std::vector<std::string>& names, int& firstAt, std::string& first) {
  names.clear();
  firstAt = 0;
  std::vector<AdapterInfo> list;
  if (!source_.List(list)) return false;
  Names(list, names);
  firstAt = FirstConnected(list, first);
  return true;
}

int AdapterLookups::GetAdapterMacByName(HardwareAddress& address, const std::string& description) {
  std::vector<AdapterInfo> list;
  if (!source_.List(list)) {
    confirmer_.Tell("Failed to get the MAC address", "Errors");
    return 0;
  }
  if (list.empty()) {
    address.fill(0);
    return 0;
  }
  for (const auto& a : list) {
    if (a.description == description) {
      address = a.hardwareAddress;
      break;
    }
  }
  // 8 says that the list held adapters, not that one matched: without a match, address keeps the
  // caller's value.
  return 8;
}

}  // namespace skelvar
