// The bezel driver as a test sees it: calls recorded in order, and unit
// records as its callbacks give them.
#pragma once
#include <algorithm>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge/bezel_commands.h"
#include "qn1khid/qn1khid.h"

namespace bridgetest {

// A unit record of the driver's callbacks (release 1.02).
inline G1KDeviceInfo Unit(const char16_t* product, uint32_t connected) {
  G1KDeviceInfo u{};
  u.isConnected = connected;
  u.versionNumber = 0x0102;
  u.vendorId = 0x0689;
  u.productId = 0x1001;
  std::u16string_view p(product);
  std::copy(p.begin(), p.end(), u.product);
  return u;
}

class RecordingBezel : public bridge::BezelCommands {
 public:
  void Make(const bridge::BezelCall& call) override {
    std::lock_guard lk(mu_);
    calls_.push_back(call);
  }
  std::vector<bridge::BezelCall> Take() {
    std::lock_guard lk(mu_);
    return std::exchange(calls_, {});
  }
  std::vector<bridge::BezelCall> Calls() {
    std::lock_guard lk(mu_);
    return calls_;
  }

 private:
  std::mutex mu_;
  std::vector<bridge::BezelCall> calls_;
};

}  // namespace bridgetest
