// The report publisher's thread behind the real network server on
// 127.0.0.1, with clients of the network module's client library.
#include <cstring>

#include "loopback_client.h"
#include "publisher_doubles.h"

namespace hostnet_test {
namespace {

class Publishing : public Loopback {
 protected:
  Publishing() { service->SetPublisher(hostnet::MakeReportPublisher(records)); }

  // Codes a client received, in order.
  static std::vector<uint32_t> CodesOf(const std::vector<Received>& got) {
    std::vector<uint32_t> out;
    for (const Received& r : got) out.push_back(r.code);
    return out;
  }
  static std::size_t Count(Client& c, uint32_t code) {
    std::size_t n = 0;
    for (const Received& r : c.Got()) n += r.code == code ? 1 : 0;
    return n;
  }
  // Waits until `c` has received `n` more reports of `code` (the publisher's
  // passes can be counted with a report that goes out every pass).
  static bool WaitForMore(Client& c, uint32_t code, std::size_t n) {
    const std::size_t start = Count(c, code);
    return WaitFor([&] { return Count(c, code) >= start + n; });
  }

  FakeRecords records;
};

TEST_F(Publishing, VersionSubscriptionIsAnsweredExactlyOnce) {
  auto c = Join();
  ASSERT_EQ(c->Send(0x500001, 1), 0);
  ASSERT_EQ(c->Send(0x510002, 2), 0);  // one report per pass: a pass counter
  ASSERT_TRUE(WaitFor([&] { return c->Has(0x601003); }));
  ASSERT_TRUE(WaitForMore(*c, 0x611002, 4));
  std::vector<Received> versions;
  for (const Received& r : c->Got()) {
    if (r.code == 0x601003) versions.push_back(r);
  }
  ASSERT_EQ(versions.size(), 1u);
  EXPECT_EQ(versions[0].value, 0x01000204u);
  EXPECT_TRUE(versions[0].payload.empty());
}

TEST_F(Publishing, ModeTwoSendsTheBlockOnceThenEachChangeInOrder) {
  auto c = Join();
  ASSERT_EQ(c->Send(0x506002, 2), 0);
  ASSERT_EQ(c->Send(0x510002, 2), 0);
  ASSERT_TRUE(WaitFor([&] { return c->Has(0x606002); }));
  ASSERT_TRUE(WaitForMore(*c, 0x611002, 2));
  {
    std::lock_guard<std::recursive_mutex> hold(lock);
    uint8_t* b = Block(0x2001);
    b[44] = 2;                            // 003
    b[48] |= 0x02;                        // 007
    b[49] |= 0x01;                        // 00E
    b[52] = 0x34;                         // 016
    b[53] = 0x12;
    b[51] = 9;                            // 015, changed and changed back within one hold
    b[51] = 0;
  }
  ASSERT_TRUE(WaitFor([&] { return c->Has(0x606016); }));
  ASSERT_TRUE(WaitForMore(*c, 0x611002, 2));

  std::vector<Received> device;
  for (const Received& r : c->Got()) {
    if (r.code != 0x611002) device.push_back(r);
  }
  ASSERT_EQ(CodesOf(device), (std::vector<uint32_t>{0x606002, 0x606003, 0x606007, 0x60600E, 0x606016}));
  EXPECT_EQ(device[0].payload.size(), 60u);
  EXPECT_EQ(device[1].value, 2u);
  EXPECT_EQ(device[2].value, 1u);
  EXPECT_EQ(device[3].value, 1u);
  EXPECT_EQ(device[4].value, 0x1234u);
}

TEST_F(Publishing, EveryClientReceivesSimulatorDataAndTheStopNotice) {
  auto a = Join();
  auto b = Join();
  for (Client* c : {a.get(), b.get()}) ASSERT_EQ(c->Send(0x50F001, 2), 0);
  ASSERT_TRUE(WaitForMore(*a, 0x60F001, 4));
  ASSERT_TRUE(WaitForMore(*b, 0x60F001, 4));

  ASSERT_EQ(a->Send(0x100002), 0);
  auto notified = [](Client& c) {
    for (const Received& r : c.Got()) {
      if (r.code == 0x60F001 && r.payload.size() == 1464 && r.payload[92] == 1) return true;
    }
    return false;
  };
  EXPECT_TRUE(WaitFor([&] { return notified(*a) && notified(*b); }));
  EXPECT_TRUE(a->Has(0x100004));
  EXPECT_TRUE(b->Has(0x100004));
  // Afterwards the notice is clear again.
  ASSERT_TRUE(WaitForMore(*a, 0x60F001, 2));
  EXPECT_EQ(a->Got().back().payload[92], 0);
}

}  // namespace
}  // namespace hostnet_test
