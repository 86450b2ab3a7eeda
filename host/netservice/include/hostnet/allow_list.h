// The host's client allow-list: the IPv4 networks whose peers may connect.
//
// Setting: "cfg.ini" [Network] AllowedClients, a list of entries separated
// by blanks or commas, each an IPv4 address ("192.168.1.20") or a network
// with its prefix length ("192.168.1.0/24"). "0.0.0.0/0" admits every peer.
// Without the key (or with an empty value) the list is the loopback network
// 127.0.0.0/8 and the subnets of this machine's IPv4 interfaces.
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace hostnet {

inline constexpr const char* kAllowListSection = "Network";
inline constexpr const char* kAllowListKey = "AllowedClients";

struct AllowEntry {
  uint32_t network = 0;  // host byte order, already masked
  uint32_t mask = 0;     // host byte order
};

class AllowList {
 public:
  // Loopback and the subnets of the machine's IPv4 interfaces.
  static AllowList Default();

  // Parses a setting value. Entries that do not parse are skipped and named
  // in `bad` (blank-separated). An empty value gives an empty list.
  static AllowList Parse(const std::string& text, std::string* bad = nullptr);

  void Add(uint32_t network, int prefixLength);
  bool Allows(const sockaddr_in& peer) const;
  bool Allows(uint32_t hostOrderAddress) const;
  const std::vector<AllowEntry>& Entries() const { return entries_; }
  // "a.b.c.d/n a.b.c.d/n ..." for the log.
  std::string Describe() const;

 private:
  std::vector<AllowEntry> entries_;
};

// The list from the setting in `configFile`: the default when the file, the
// key or its value is missing; bad entries are reported on `log`.
AllowList LoadAllowList(const std::string& configFile, std::FILE* log);

}  // namespace hostnet
