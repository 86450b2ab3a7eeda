// The bezel driver's calls as a test sees them: recorded in order.
#pragma once
#include <mutex>
#include <utility>
#include <vector>

#include "bridge/bezel_commands.h"

namespace bridgetest {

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
