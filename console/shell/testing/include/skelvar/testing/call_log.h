// The call record of the console's recording fakes: text lines such as
// "Open 127.0.0.1 16236", safe to use from several threads.
#pragma once
#include <mutex>
#include <string>
#include <vector>

namespace skelvar::testing {

// The call record every fake keeps.
class CallLog {
 public:
  void Add(std::string line);
  std::vector<std::string> Calls() const;
  bool Has(const std::string& line) const;
  size_t Count(const std::string& line) const;
  void Clear();

 protected:
  mutable std::recursive_mutex mu_;  // the fake's own state

 private:
  mutable std::mutex logMu_;
  std::vector<std::string> calls_;
};

}  // namespace skelvar::testing
