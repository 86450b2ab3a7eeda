// Loopback helpers of the host network service tests: a client of the
// network module's client library that records what it receives, and a
// fixture that runs the service's server on 127.0.0.1.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "doubles.h"
#include "netmodule/kovra_client.h"
#include "testsupport/env.h"
#include "testsupport/loopback.h"
#include "testsupport/wait.h"

namespace hostnet_test {

inline constexpr uint8_t kMarker[] = {'K', 'O', 'V', 'R', 'A'};

using ftdtest::WaitFor;

using ftdtest::FreePort;

struct Received {
  uint32_t code, value, param1, param2;
  std::string payload;
};

class Client {
 public:
  explicit Client(uint16_t port) {
    h_ = KOVRA_CLIENT_Create();
    init_ = KOVRA_CLIENT_Init_ExA(h_, "127.0.0.1", port, &Client::OnRecv, &Client::OnDisc, nullptr, kMarker, 5,
                                  819200, this);
  }
  ~Client() { KOVRA_CLIENT_Close(h_); }

  int Connect() { return init_ != 0 ? init_ : KOVRA_CLIENT_Connect(h_); }
  int Send(uint32_t code, uint32_t value = 0, uint32_t p1 = 0, uint32_t p2 = 0, const std::string& payload = "") {
    return KOVRA_CLIENT_SendData(h_, 0, code, value, p1, p2, payload.empty() ? nullptr : payload.data(),
                                 static_cast<uint32_t>(payload.size()));
  }
  void Disconnect() { KOVRA_CLIENT_Disconnect(h_); }
  bool Has(uint32_t code) {
    std::lock_guard<std::mutex> hold(mu_);
    for (const Received& r : got_) {
      if (r.code == code) return true;
    }
    return false;
  }
  std::vector<Received> Got() {
    std::lock_guard<std::mutex> hold(mu_);
    return got_;
  }
  // The codes received so far, in order.
  std::vector<uint32_t> Codes() {
    std::lock_guard<std::mutex> hold(mu_);
    std::vector<uint32_t> codes;
    for (const Received& r : got_) codes.push_back(r.code);
    return codes;
  }
  bool Dropped() const { return disconnects_ > 0; }
  bool Connected() { return KOVRA_CLIENT_IsConnect(h_) != 0; }

 private:
  static void OnRecv(KovraClientHandle, uint32_t, uint32_t code, uint32_t value, uint32_t p1, uint32_t p2,
                     const uint8_t* data, uint32_t len, void* user) {
    auto* self = static_cast<Client*>(user);
    std::lock_guard<std::mutex> hold(self->mu_);
    self->got_.push_back({code, value, p1, p2, data ? std::string(reinterpret_cast<const char*>(data), len) : ""});
  }
  static void OnDisc(KovraClientHandle, void* user) { ++static_cast<Client*>(user)->disconnects_; }

  KovraClientHandle h_ = nullptr;
  int init_ = 0;
  std::mutex mu_;
  std::vector<Received> got_;
  std::atomic<int> disconnects_{0};
};

class Loopback : public ServiceFixture {
 protected:
  void SetUp() override {
    ASSERT_EQ(ftdtest::StartOnFreePort([&](uint16_t p) { return service->Start(p, "127.0.0.1"); }, port), 0);
  }
  void TearDown() override { service->Stop(); }

  std::size_t ClientCount() {
    std::lock_guard<std::recursive_mutex> hold(lock);
    return service->GetClientTable().size();
  }
  uint8_t DigestByte(std::size_t i) {
    std::lock_guard<std::recursive_mutex> hold(lock);
    return shared.digest.bytes[i];
  }
  // Connects a client and waits until the host holds its record.
  std::unique_ptr<Client> Join() {
    const std::size_t before = ClientCount();
    auto c = std::make_unique<Client>(port);
    EXPECT_EQ(c->Connect(), 0);
    EXPECT_TRUE(WaitFor([&] { return ClientCount() == before + 1; }));
    return c;
  }
  // Packets of one client are handled in order: once this marker has taken
  // effect, everything the client sent before it has been handled.
  void Sync(Client& c) {
    flip_ ^= 1;
    ASSERT_EQ(c.Send(0x200001, flip_), 0);
    ASSERT_TRUE(WaitFor([&] { return DigestByte(57) == flip_; }));
  }

  ftdtest::ScopedEnv env;  // settings a test changes, back at its end
  uint16_t port = 0;
  uint8_t flip_ = 0;
};

}  // namespace hostnet_test
