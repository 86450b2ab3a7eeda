// The network service over real loopback sockets: the network server with
// the host's callbacks, clients of the network module's client library, and
// recording doubles for the CAN driver and the simulator link.
#include <arpa/inet.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "loopback_client.h"
#include "platform/process.h"
#include "testsupport/env.h"
#include "testsupport/slow_disk.h"

namespace hostnet_test {
namespace {

// The threads of this process that are named `name`.
std::size_t ThreadsNamed(const std::string& name) {
  std::size_t n = 0;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    if (ftdtest::ReadFile(task.path().string() + "/comm") == name + "\n") ++n;
  }
  return n;
}

std::string ThisThreadsName() {
  char name[16] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return name;
}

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
  env.Set("FTD_POWER_OFF_COMMAND", script + " poweroff");

  auto a = Join();
  auto b = Join();
  auto c = Join();
  ASSERT_EQ(b->Send(0x100007), 0);
  EXPECT_TRUE(WaitFor([&] { return a->Has(0x100007) && b->Has(0x100007) && c->Has(0x100007); }));
  EXPECT_TRUE(WaitFor([&] { return ftdtest::ReadFile(record) == "poweroff\n"; }));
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
    EXPECT_EQ(static_cast<uint16_t>(shared.pfd.productId), 0x1111);
    EXPECT_EQ(shared.digest.bytes[60], 1);
  }
  audioBridge->Disconnect();
  ASSERT_TRUE(WaitFor([&] { return ClientCount() == 0; }));
  std::lock_guard<std::recursive_mutex> hold(lock);
  EXPECT_EQ(static_cast<uint16_t>(shared.pfd.productId), 0);
  EXPECT_EQ(static_cast<uint16_t>(shared.audio.productId), 0);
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
  ASSERT_TRUE(service->WaitSimulatorCommands(ftdtest::kLongWaitMs));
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

// One client's start, pause, stop and start, sent back to back, take effect
// and are broadcast in that order. The second start waits until the
// simulator the stop ended is gone, and what its sender sends after it waits
// its turn behind it; the wait holds up no other client: its client state is
// taken and its relay reaches every client at once, the waiting one too.
TEST_F(Loopback, OneClientsSimulatorCommandsKeepTheirOrderAndAWaitingStartHoldsUpNoClient) {
  WriteText(dir.File("cfg.ini"), "[Prepar3D]\r\nPath=/sim/Prepar3D.exe\r\nParam=\r\n");
  auto a = Join();
  auto b = Join();
  link.running = 1;
  ASSERT_EQ(a->Send(0x100001), 0);
  ASSERT_EQ(a->Send(0x100005, 1), 0);
  ASSERT_EQ(a->Send(0x100002), 0);
  ASSERT_EQ(a->Send(0x100001), 0);
  ASSERT_TRUE(WaitFor([&] { return link.finds.load() >= 2; }));  // the second start waits
  ASSERT_EQ(a->Send(0x610000, 6), 0);   // behind a's start
  ASSERT_EQ(a->Send(0x200001, 0), 0);   // behind a's relay

  const auto before = std::chrono::steady_clock::now();
  Sync(*b);
  ASSERT_EQ(b->Send(0x610000, 5), 0);
  for (Client* c : {a.get(), b.get()}) {
    ASSERT_TRUE(WaitFor([&] { return c->Has(0x610000); }));
    EXPECT_EQ(c->Codes(), (std::vector<uint32_t>{0x100003, 0x100004, 0x610000}));
  }
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(plat::kEndGraceMs));
  EXPECT_EQ(DigestByte(57), 1);  // b's client state (Sync), not yet a's
  std::vector<std::string> fns;
  for (const LinkCall& call : link.Take()) fns.push_back(call.fn);
  EXPECT_EQ(fns, (std::vector<std::string>{"RunProcess", "SetData", "EndProcessByProcessName"}));

  link.running = 0;  // the old simulator is gone
  for (Client* c : {a.get(), b.get()}) {
    ASSERT_TRUE(WaitFor([&] { return c->Codes().size() == 5; }));
    EXPECT_EQ(c->Codes(), (std::vector<uint32_t>{0x100003, 0x100004, 0x610000, 0x100003, 0x610000}));
  }
  EXPECT_TRUE(WaitFor([&] { return DigestByte(57) == 0; }));
  const std::vector<LinkCall> calls = link.Take();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].fn, "RunProcess");
}

// Two clients relay packets at the same moment; every client, the two
// senders among them, gets all of them in one order, the same for all.
TEST_F(Loopback, RelaysOfTwoClientsAtOnceReachEveryClientInOneOrder) {
  constexpr uint32_t kEach = 1000;
  constexpr uint32_t kSenders = 2;
  std::vector<std::unique_ptr<Client>> clients;
  for (int i = 0; i < 4; ++i) clients.push_back(Join());

  std::atomic<uint32_t> ready{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> senders;
  for (uint32_t s = 0; s < kSenders; ++s) {
    senders.emplace_back([&, s] {
      ++ready;
      while (!go.load()) std::this_thread::yield();
      for (uint32_t i = 0; i < kEach; ++i) clients[s]->Send(0x610000, i, s + 1);
    });
  }
  ASSERT_TRUE(WaitFor([&] { return ready.load() == kSenders; }));
  go = true;
  for (std::thread& t : senders) t.join();

  // Sender and sequence number of every relay a client got, in order.
  auto relays = [](Client& c) {
    std::vector<std::pair<uint32_t, uint32_t>> got;
    for (const Received& r : c.Got()) {
      if (r.code == 0x610000u) got.emplace_back(r.param1, r.value);
    }
    return got;
  };
  for (auto& c : clients) {
    ASSERT_TRUE(WaitFor([&] { return relays(*c).size() >= kSenders * kEach; })) << relays(*c).size();
  }
  const auto first = relays(*clients[0]);
  ASSERT_EQ(first.size(), kSenders * kEach);
  // Each sender's own order is kept, and the two really interleaved.
  uint32_t next[kSenders + 1] = {};
  std::size_t changes = 0;
  for (std::size_t i = 0; i < first.size(); ++i) {
    const auto [sender, sequence] = first[i];
    ASSERT_GE(sender, 1u);
    ASSERT_LE(sender, kSenders);
    ASSERT_EQ(sequence, next[sender]++) << "sender " << sender;
    if (i > 0 && sender != first[i - 1].first) ++changes;
  }
  EXPECT_GT(changes, kSenders - 1) << "the senders took turns: the order shows nothing";
  for (std::size_t c = 1; c < clients.size(); ++c) {
    const auto got = relays(*clients[c]);
    ASSERT_EQ(got.size(), first.size()) << "client " << c;
    std::size_t differs = 0;
    while (differs < got.size() && got[differs] == first[differs]) ++differs;
    EXPECT_EQ(differs, got.size()) << "client " << c << " differs from client 0 at relay " << differs;
  }
}

// The simulator commands' thread is made by Start, before any command
// comes. When it cannot be made, Start closes the server again and returns
// the system's error, and a simulator command runs nowhere (not on the
// thread that gave it to the dispatcher).
TEST_F(Loopback, StartMakesTheSimulatorCommandsThreadOrFailsWithoutIt) {
  std::atomic<bool> fail{true};
  std::atomic<int> made{0};
  hostnet::NetServiceContext context = service->Context();
  context.makeThread = [&](std::function<void()> body) {
    if (fail.load()) throw std::system_error(EAGAIN, std::generic_category());
    ++made;
    return std::thread(std::move(body));
  };
  hostnet::NetService other(context);
  RecordingSender sent;
  other.SetSender(&sent);
  std::string sentOn;
  sent.onSend = [&](uint32_t) { sentOn = ThisThreadsName(); };
  const std::size_t before = ThreadsNamed("simcommands");

  uint16_t otherPort = 0;
  EXPECT_EQ(ftdtest::StartOnFreePort([&](uint16_t p) { return other.Start(p, "127.0.0.1"); }, otherPort), EAGAIN);
  EXPECT_EQ(other.Server(), nullptr);
  EXPECT_EQ(ThreadsNamed("simcommands"), before);
  Client refused(otherPort);
  EXPECT_NE(refused.Connect(), 0);  // the server is closed again
  other.OnClientData(nullptr, 3, nullptr, 0x100002, 0, 0, 0, nullptr, 0);
  EXPECT_TRUE(link.Take().empty());
  EXPECT_TRUE(sent.Codes().empty());

  fail = false;
  ASSERT_EQ(ftdtest::StartOnFreePort([&](uint16_t p) { return other.Start(p, "127.0.0.1"); }, otherPort), 0);
  EXPECT_EQ(made.load(), 1);
  EXPECT_EQ(ThreadsNamed("simcommands"), before + 1);  // before any command
  Client c(otherPort);
  ASSERT_EQ(c.Connect(), 0);
  ASSERT_EQ(c.Send(0x100002), 0);
  ASSERT_TRUE(WaitFor([&] { return !sent.Codes().empty(); }));
  EXPECT_EQ(sent.Codes(), std::vector<uint32_t>{0x100004});
  EXPECT_EQ(sentOn, "simcommands");
  other.Stop();
  EXPECT_EQ(ThreadsNamed("simcommands"), before);
}

// Each network worker delivers the packets of several clients. A client's
// flight plan whose write waits for the disk holds up none of them: a
// client bound to the writer's own worker has its device command carried
// out and broadcast at once while the write still waits, and the flight
// plan is loaded once its write is done.
TEST_F(Loopback, AFlightPlanThatWaitsForTheDiskHoldsUpNoClientOfItsWorker) {
  // The worker of each client: the thread its simulator variable (0x40A000,
  // id = the client's index) reaches the link on.
  std::mutex seenLock;
  std::map<int64_t, std::thread::id> workerOf;
  link.onCall = [&](const LinkCall& call) {
    if (call.fn != "SetData") return;
    std::lock_guard<std::mutex> hold(seenLock);
    workerOf[call.index] = std::this_thread::get_id();
  };
  // More clients than workers (at most 19): two of them share one.
  std::vector<std::unique_ptr<Client>> clients;
  int writer = -1;
  int neighbour = -1;
  for (int i = 0; i < 20 && neighbour < 0; ++i) {
    clients.push_back(Join());
    ASSERT_EQ(clients.back()->Send(0x40A000, static_cast<uint32_t>(1000 + i)), 0);
    ASSERT_TRUE(WaitFor([&] {
      std::lock_guard<std::mutex> hold(seenLock);
      return workerOf.count(1000 + i) == 1;
    }));
    std::lock_guard<std::mutex> hold(seenLock);
    for (int j = 0; j < i; ++j) {
      if (workerOf[1000 + j] == workerOf[1000 + i]) {
        writer = j;
        neighbour = i;
      }
    }
  }
  link.onCall = nullptr;
  ASSERT_GE(neighbour, 0) << "no two clients on one worker";
  link.Take();

  std::atomic<bool> loaded{false};
  link.onCall = [&](const LinkCall& call) {
    if (call.fn == "FlightPlanLoad") loaded = true;
  };
  ftdtest::SlowDisk disk(std::chrono::milliseconds(500));
  const std::string plan = "<?xml version=\"1.0\"?>\r\n<SimBase.Document>" + std::string(2048, 'p') + "</>";
  ASSERT_EQ(clients[static_cast<std::size_t>(writer)]->Send(0x40B001, 0, 0, 0, plan), 0);
  ASSERT_TRUE(disk.WaitBegun(1, std::chrono::milliseconds(ftdtest::kLongWaitMs)));
  Client& other = *clients[static_cast<std::size_t>(neighbour)];
  const auto sent = std::chrono::steady_clock::now();
  ASSERT_EQ(other.Send(0x402001, 7), 0);  // the MFD's backlight: broadcast to every client
  ASSERT_TRUE(WaitFor([&] { return other.Has(0x402001); }));
  const auto took = std::chrono::steady_clock::now() - sent;
  EXPECT_LE(took, std::chrono::milliseconds(50))
      << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
  EXPECT_EQ(disk.Busy(), 1) << "the write did not wait while the other client was served";

  ASSERT_TRUE(WaitFor([&] { return loaded.load(); }));
  ASSERT_TRUE(service->WaitSimulatorCommands(ftdtest::kLongWaitMs));
  link.onCall = nullptr;
  EXPECT_EQ(ftdtest::ReadFile(dir.File("_ptmp.PLN")), plan);
  EXPECT_EQ(disk.Bytes(), std::vector<std::string>{plan});
}

}  // namespace
}  // namespace hostnet_test
