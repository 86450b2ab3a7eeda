/*
 * Decides by IPv4 address which peers the network service accepts. Entries are network and mask
 * pairs in host byte order, taken from the configuration text or, when that gives no value, from
 * loopback and the machine's own interfaces. One matching entry is enough, and an empty list
 * allows nobody.
 */
#include "hostnet/allow_list.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <sys/socket.h>

#include <cstdlib>
#include <sstream>

#include "common/ini_file.h"

namespace hostnet {
namespace {

uint32_t MaskOf(int prefixLength) {
  // Prefix 0 is answered here because shifting a 32-bit value by 32 is undefined. For prefix 24
  // the last line gives ~(0x100 - 1) = 0xFFFFFF00.
  if (prefixLength <= 0) return 0;
  if (prefixLength >= 32) return 0xFFFFFFFFu;
  return ~((1u << (32 - prefixLength)) - 1u);
}

bool ParseEntry(const std::string& token, uint32_t& network, int& prefix) {
  std::string address = token;
  prefix = 32;
  const std::size_t slash = token.find('/');
  if (slash != std::string::npos) {
    address = token.substr(0, slash);
    const std::string bits = token.substr(slash + 1);
    if (bits.empty() || bits.size() > 2) return false;
    for (char c : bits) {
      if (c < '0' || c > '9') return false;
    }
    prefix = std::atoi(bits.c_str());
    if (prefix > 32) return false;
  }
  in_addr a{};
  if (inet_pton(AF_INET, address.c_str(), &a) != 1) return false;
  network = ntohl(a.s_addr);
  return true;
}

}  // namespace

void AllowList::Add(uint32_t network, int prefixLength) {
  const uint32_t mask = MaskOf(prefixLength);
  entries_.push_back(AllowEntry{network & mask, mask});
}

AllowList AllowList::Default() {
  AllowList list;
  // Loopback goes in first, so that it is allowed even when the interfaces cannot be listed.
  list.Add(0x7F000000u, 8);
  ifaddrs* all = nullptr;
  if (getifaddrs(&all) == 0) {
    for (ifaddrs* i = all; i != nullptr; i = i->ifa_next) {
      // An interface may have no address, and the casts below hold only for AF_INET.
      if (i->ifa_addr == nullptr || i->ifa_netmask == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
      const auto* addr = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
      const auto* mask = reinterpret_cast<const sockaddr_in*>(i->ifa_netmask);
      const uint32_t m = ntohl(mask->sin_addr.s_addr);
      list.entries_.push_back(AllowEntry{ntohl(addr->sin_addr.s_addr) & m, m});
    }
    freeifaddrs(all);
  }
  return list;
}

AllowList AllowList::Parse(const std::string& text, std::string* bad) {
  AllowList list;
  std::string normalised = text;
  for (char& c : normalised) {
    if (c == ',' || c == ';' || c == '\t') c = ' ';
  }
  std::istringstream in(normalised);
  std::string token;
  while (in >> token) {
    uint32_t network = 0;
    int prefix = 32;
    if (ParseEntry(token, network, prefix)) {
      list.Add(network, prefix);
    } else if (bad != nullptr) {
      if (!bad->empty()) *bad += ' ';
      *bad += token;
    }
  }
  return list;
}

bool AllowList::Allows(uint32_t address) const {
  for (const AllowEntry& e : entries_) {
    if ((address & e.mask) == e.network) return true;
  }
  return false;
}

bool AllowList::Allows(const sockaddr_in& peer) const {
  if (peer.sin_family != AF_INET) return false;
  return Allows(ntohl(peer.sin_addr.s_addr));
}

std::string AllowList::Describe() const {
  std::string out;
  for (const AllowEntry& e : entries_) {
    in_addr a{};
    a.s_addr = htonl(e.network);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, text, sizeof text);
    int prefix = 0;
    for (uint32_t m = e.mask; m & 0x80000000u; m <<= 1) ++prefix;
    if (!out.empty()) out += ' ';
    out += text;
    out += '/';
    out += std::to_string(prefix);
  }
  return out;
}

AllowList LoadAllowList(const std::string& configFile, std::FILE* log) {
  IniFile ini;
  if (ini.Load(configFile) != 0) return AllowList::Default();
  std::string value;
  std::string comment;
  if (ini.GetValue(kAllowListSection, kAllowListKey, &value, &comment) != 0) return AllowList::Default();
  IniFile::Trim(value);
  if (value.empty()) return AllowList::Default();
  std::string bad;
  // When every entry is bad the list stays empty and refuses everyone; it does not fall back to
  // the default.
  AllowList list = AllowList::Parse(value, &bad);
  if (!bad.empty() && log != nullptr) {
    std::fprintf(log, "[%s] %s: ignored entries: %s\n", kAllowListSection, kAllowListKey, bad.c_str());
    std::fflush(log);
  }
  return list;
}

}  // namespace hostnet
