// Network adapters: the list, and the look-ups the peer link and the
// configuration page use to find the adapter the peer network runs on.
//
// Setting: FTD_NETWORK_ADAPTERS, the interfaces to list (names separated by
// blanks or commas, for example "lo" in tests and the demo); unset or empty,
// every interface. The real list comes from getifaddrs: the interface name is
// the description, the hardware address is padded with zero bytes to 8, and
// an interface without IPv4 address shows "0.0.0.0".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "skelvar/settings.h"

namespace skelvar {

class Confirmer;

struct AdapterInfo {
  std::string description;  // at most 131 bytes
  HardwareAddress hardwareAddress{};
  std::string ipv4 = "0.0.0.0";  // first IPv4 address, dotted
};

class AdapterSource {
 public:
  virtual ~AdapterSource() = default;
  // False when the list cannot be taken (the "no memory" case of the
  // look-ups); an empty list means the system has no adapter.
  virtual bool List(std::vector<AdapterInfo>& out) = 0;
};

class SystemAdapters final : public AdapterSource {
 public:
  bool List(std::vector<AdapterInfo>& out) override;
};

inline constexpr size_t kAdapterDescriptionWidth = 132;  // with the terminator
inline constexpr size_t kMaxListedAdapters = 10;

// The look-ups, each reading the list afresh and walking it from the first
// adapter. Messages go to the confirmer.
inline constexpr const char* kAdapterNameFailed = "Failed to get the Adapter Name";

class AdapterLookups {
 public:
  AdapterLookups(AdapterSource& source, Confirmer& confirmer) : source_(source), confirmer_(confirmer) {}

  static constexpr int kByDescription = 2;
  static constexpr int kByHardwareAddress = 3;
  // Mode 2: `key` is the description text; mode 3: `key` holds 8 bytes.
  // 16 and the adapter's first IPv4 text when found, else 0 and "0.0.0.0".
  int GetAdapterIp(const std::string& key, std::string& ip, int mode);
  // Mode 3 with the 8-byte field.
  int GetAdapterIp(const HardwareAddress& address, std::string& ip) {
    return GetAdapterIp(std::string(reinterpret_cast<const char*>(address.data()), address.size()), ip,
                        kByHardwareAddress);
  }
  // 1 found (description copied), 0 not found, -1 no adapter at all.
  int GetAdapterNameByMac(const HardwareAddress& address, std::string& description);
  // The list position of the first adapter whose IPv4 text is not
  // "0.0.0.0" (description copied), 0 when none.
  int GetFirstConnectedAdapterName(std::string& description);
  // Every adapter's description, at most 10; their number.
  int ListAdapterNames(std::vector<std::string>& names);
  // Both of the above from one listing, as a status cycle needs them; false
  // (nothing told: the caller reports it) when the system cannot list its
  // adapters.
  bool ListNamesAndFirstConnected(std::vector<std::string>& names, int& firstAt, std::string& first);
  // 8 (address copied when an adapter has that description, else left as
  // it was), or 0 with 8 zero bytes when the system lists no adapter.
  int GetAdapterMacByName(HardwareAddress& address, const std::string& description);

 private:
  AdapterSource& source_;
  Confirmer& confirmer_;
};

}  // namespace skelvar
