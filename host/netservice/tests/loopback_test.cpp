// The network service over real loopback sockets: the network server with
// the host's callbacks, clients of the network module's client library, and
// recording doubles for the CAN driver and the simulator link.
#include <arpa/inet.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "doubles.h"
#include "netmodule/kovra_client.h"

namespace hostnet_test {
namespace {

constexpr uint8_t kMarker[] = {'K', 'O', 'V', 'R', 'A'};

bool WaitFor(const std::function<bool()>& cond, int ms = 15000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return cond();
}

uint16_t FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t l = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &l);
  ::close(fd);
  return ntohs(a.sin_port);
}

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
    int rc = 0;
    for (int i = 0; i < 5; ++i) {
      port = FreePort();
      rc = service->Start(port, "127.0.0.1");
      if (rc != 10048) break;
    }
    ASSERT_EQ(rc, 0);
  }
  void TearDown() override {
    unsetenv("FTD_POWER_OFF_COMMAND");
    service->Stop();
  }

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

  uint16_t port = 0;
  uint8_t flip_ = 0;
};

TEST_F(Loopback, DeviceCommandReachesTheDriverOnlyInTestMode) {
  auto c = Join();
  {
    std::lock_guard<std::recursive_mutex> hold(lock);
    SetMode(0x2007, 1);
  }
  ASSERT_EQ(c->Send(0x40D008, 250), 0);
  Sync(*c);
  EXPECT_EQ(driver.Count(), 0u);

  ASSERT_EQ(c->Send(0x40D002, 2), 0);
  ASSERT_EQ(c->Send(0x40D008, 250), 0);
  ASSERT_TRUE(WaitFor([&] { return driver.Count() == 1; }));
  EXPECT_EQ(driver.Take(), (std::vector<DriverCall>{{"SetAirspeedGaugePointer", 250}}));
}

TEST_F(Loopback, ShutdownReachesEveryClientAndThePowerRecorder) {
  const std::string script = dir.File("recorder.sh");
  const std::string record = dir.File("calls.txt");
  WriteText(script, "#!/bin/sh\necho \"$1\" >> '" + record + "'\n");
  chmod(script.c_str(), 0755);
  setenv("FTD_POWER_OFF_COMMAND", (script + " poweroff").c_str(), 1);

  auto a = Join();
  auto b = Join();
  auto c = Join();
  ASSERT_EQ(b->Send(0x100007), 0);
  EXPECT_TRUE(WaitFor([&] { return a->Has(0x100007) && b->Has(0x100007) && c->Has(0x100007); }));
  EXPECT_TRUE(WaitFor([&] { return ReadText(record) == "poweroff\n"; }));
}

TEST_F(Loopback, ClientOutsideTheAllowListIsRefused) {
  service->SetAllowList(hostnet::AllowList::Parse("127.0.0.2"));
  Client c(port);
  c.Connect();  // the TCP connect may succeed before the host refuses it
  EXPECT_TRUE(WaitFor([&] { return Printed().find("refused: not in the allow-list") != std::string::npos; }));
  EXPECT_TRUE(WaitFor([&] { return c.Dropped() || !c.Connected(); }));
  c.Send(0x200001, 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(ClientCount(), 0u);
  EXPECT_EQ(DigestByte(57), 0);

  // An allowed peer is served by the same server.
  service->SetAllowList(hostnet::AllowList::Parse("127.0.0.1"));
  auto ok = Join();
  Sync(*ok);
}

TEST_F(Loopback, SecondStartAndBusyPortFailWithoutHarm) {
  EXPECT_EQ(service->Start(port, "127.0.0.1"), 1056);
  auto c = Join();

  hostnet::NetServiceContext other = service->Context();
  hostnet::NetService second(other);
  EXPECT_NE(second.Start(port, "127.0.0.1"), 0);
  EXPECT_EQ(second.Server(), nullptr);
  // The lock is free and the first service still serves.
  { std::lock_guard<std::recursive_mutex> hold(lock); }
  Sync(*c);
}

TEST_F(Loopback, BezelRecordsLiveUntilTheLastBridgeLeaves) {
  auto pfdBridge = Join();
  auto audioBridge = Join();
  std::string pfd(72, '\x11');
  pfd[48] = 0x01;
  std::string audio(54, '\x22');
  audio[48] = 0x01;
  ASSERT_EQ(pfdBridge->Send(0x301000, 0, 0, 0, pfd), 0);
  ASSERT_EQ(audioBridge->Send(0x303000, 0, 0, 0, audio), 0);
  ASSERT_TRUE(WaitFor([&] { return DigestByte(60) == 1 && DigestByte(62) == 1; }));

  pfdBridge->Disconnect();
  ASSERT_TRUE(WaitFor([&] { return ClientCount() == 1; }));
  {
    std::lock_guard<std::recursive_mutex> hold(lock);
    EXPECT_EQ(shared.pfd.productId, 0x1111);
    EXPECT_EQ(shared.digest.bytes[60], 1);
  }
  audioBridge->Disconnect();
  ASSERT_TRUE(WaitFor([&] { return ClientCount() == 0; }));
  std::lock_guard<std::recursive_mutex> hold(lock);
  EXPECT_EQ(shared.pfd.productId, 0);
  EXPECT_EQ(shared.audio.productId, 0);
  EXPECT_EQ(shared.digest.bytes[60], 0);
  EXPECT_EQ(shared.digest.bytes[62], 0);
}

TEST_F(Loopback, EmptyPathStartBroadcastsNothingAndRelaysReachTheSender) {
  WriteText(dir.File("cfg.ini"), "[Prepar3D]\r\nPath=\r\n");
  auto a = Join();
  auto b = Join();
  ASSERT_EQ(a->Send(0x100001), 0);
  ASSERT_EQ(a->Send(0x610001, 9, 8, 7, "relay"), 0);
  ASSERT_TRUE(WaitFor([&] { return a->Has(0x610000) && b->Has(0x610000); }));
  for (Client* c : {a.get(), b.get()}) {
    const std::vector<Received> got = c->Got();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].value, 9u);
    EXPECT_EQ(got[0].param1, 8u);
    EXPECT_EQ(got[0].param2, 7u);
    EXPECT_EQ(got[0].payload, "relay");
  }
  EXPECT_TRUE(link.Take().empty());
}

TEST_F(Loopback, StopCommandBroadcastsToEveryClient) {
  auto a = Join();
  auto b = Join();
  ASSERT_EQ(a->Send(0x100002), 0);
  EXPECT_TRUE(WaitFor([&] { return a->Has(0x100004) && b->Has(0x100004); }));
  const std::vector<LinkCall> calls = link.Take();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].text, "Prepar3D.exe");
}

}  // namespace
}  // namespace hostnet_test
