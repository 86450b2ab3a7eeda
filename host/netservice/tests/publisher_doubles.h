// Doubles of the report publisher: simulator records that a test sets, and a
// sender that records every report per socket and can refuse sends.
#pragma once

#include <array>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "hostnet/publisher.h"

namespace hostnet_test {

// Records the test sets; read under the publisher's host lock, so tests
// change them under the same lock.
class FakeRecords final : public hostnet::SimRecordReader {
 public:
  int ReadData(uint32_t offset, uint32_t length, void* dest) override { return Copy(simData, offset, length, dest); }
  int ReadG1000Data(uint32_t offset, uint32_t length, void* dest) override {
    return Copy(g1000, offset, length, dest);
  }
  int ReadA2AAndGPSData(uint32_t offset, uint32_t length, void* dest) override {
    return Copy(a2a, offset, length, dest);
  }

  std::array<uint8_t, hostnet::kSimDataBytes> simData{};
  std::array<uint8_t, hostnet::kG1000DataBytes> g1000{};
  std::array<uint8_t, hostnet::kA2AAndGPSDataBytes> a2a{};

 private:
  template <std::size_t N>
  static int Copy(const std::array<uint8_t, N>& from, uint32_t offset, uint32_t length, void* dest) {
    std::memset(dest, 0, length);
    if (offset + length > N) return 87;
    std::memcpy(dest, from.data() + offset, length);
    return 0;
  }
};

struct Report {
  uint32_t socket;
  uint32_t code;
  uint32_t value;
  std::string payload;
};

class RecordingReports final : public hostnet::ReportSender {
 public:
  int Send(uint32_t socket, uint32_t code, uint32_t value, const void* data, uint32_t length) override {
    std::lock_guard<std::mutex> hold(mu_);
    if (failing_.count(socket) != 0) return 10054;
    sent_.push_back({socket, code, value, data ? std::string(static_cast<const char*>(data), length) : ""});
    return 0;
  }
  // Reports since the last Take, in send order.
  std::vector<Report> Take() {
    std::lock_guard<std::mutex> hold(mu_);
    std::vector<Report> out;
    out.swap(sent_);
    return out;
  }
  void Fail(uint32_t socket, bool on) {
    std::lock_guard<std::mutex> hold(mu_);
    if (on) failing_.insert(socket); else failing_.erase(socket);
  }

 private:
  std::mutex mu_;
  std::vector<Report> sent_;
  std::set<uint32_t> failing_;
};

inline std::vector<uint32_t> Codes(const std::vector<Report>& reports, uint32_t socket = 0) {
  std::vector<uint32_t> out;
  for (const Report& r : reports) {
    if (socket == 0 || r.socket == socket) out.push_back(r.code);
  }
  return out;
}

}  // namespace hostnet_test
