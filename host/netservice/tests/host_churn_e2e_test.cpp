// The host program under client churn: short-lived clients whose packets the
// host passes on to every client hold up no steady client's version check,
// cost the host no descriptor, thread or log flood once they are gone, and
// leave a host that ends at once on SIGTERM. The host runs with the virtual
// cockpit and the stand-in simulator.
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "netmodule/kovra_client.h"
#include "platform/bytes.h"
#include "testsupport/env.h"
#include "testsupport/host_rig.h"

namespace {

using Clock = std::chrono::steady_clock;
using hostrig::HostRig;
using hostrig::WaitFor;

constexpr uint8_t kMarker[] = {'K', 'O', 'V', 'R', 'A'};
constexpr uint32_t kVersionCheck = 0x500001;
constexpr uint32_t kVersionReport = 0x601003;
constexpr uint32_t kRelay = 0x610000;
constexpr auto kChurn = std::chrono::seconds(10);
constexpr auto kMostAnswerTime = std::chrono::milliseconds(500);

// Sends version checks and waits for their answers.
class SteadyClient {
 public:
  explicit SteadyClient(uint16_t port) {
    h_ = KOVRA_CLIENT_Create();
    init_ = KOVRA_CLIENT_Init_ExA(h_, "127.0.0.1", port, &SteadyClient::OnRecv, &SteadyClient::OnDisconnect, nullptr,
                                  kMarker, 5, 819200, this);
  }
  ~SteadyClient() { KOVRA_CLIENT_Close(h_); }
  SteadyClient(const SteadyClient&) = delete;
  SteadyClient& operator=(const SteadyClient&) = delete;

  bool Connect() {
    return init_ == 0 && WaitFor([&] {
             if (KOVRA_CLIENT_Connect(h_) == 0) return true;
             std::this_thread::sleep_for(std::chrono::milliseconds(200));
             return false;
           }, 90000);
  }
  // The time from a version check to its answer; a negative one when none
  // came within `most`.
  Clock::duration Check(Clock::duration most) {
    std::unique_lock<std::mutex> hold(mu_);
    const uint64_t before = answers_;
    const Clock::time_point sent = Clock::now();
    if (KOVRA_CLIENT_SendData(h_, 0, kVersionCheck, 1, 0, 0, nullptr, 0) != 0) return Clock::duration(-1);
    if (!answered_.wait_for(hold, most, [&] { return answers_ > before; })) return Clock::duration(-1);
    return Clock::now() - sent;
  }

 private:
  static void OnRecv(KovraClientHandle, uint32_t, uint32_t code, uint32_t, uint32_t, uint32_t, const uint8_t*,
                     uint32_t, void* user) {
    if (code != kVersionReport) return;
    auto* self = static_cast<SteadyClient*>(user);
    std::lock_guard<std::mutex> hold(self->mu_);
    ++self->answers_;
    self->answered_.notify_all();
  }
  static void OnDisconnect(KovraClientHandle, void*) {}
  KovraClientHandle h_ = nullptr;
  int init_ = -1;
  std::mutex mu_;
  std::condition_variable answered_;
  uint64_t answers_ = 0;
};

// Five 1000-byte relayed packets, as one write.
std::vector<uint8_t> FiveRelayPackets() {
  std::vector<uint8_t> one(1000, 0x33);
  std::copy(std::begin(kMarker), std::end(kMarker), one.begin());
  plat::StoreBE16(one.data() + 5, static_cast<uint16_t>(one.size()));
  plat::StoreBE32(one.data() + 7, 0);
  plat::StoreBE32(one.data() + 11, kRelay);
  plat::StoreBE32(one.data() + 15, 1);
  plat::StoreBE32(one.data() + 19, 0);
  plat::StoreBE32(one.data() + 23, 0);
  std::vector<uint8_t> five;
  for (int i = 0; i < 5; ++i) five.insert(five.end(), one.begin(), one.end());
  return five;
}

// `threads` threads loop until `stop`: connect, send the five packets, close
// (without reading what the host passed on meanwhile).
class Churn {
 public:
  Churn(uint16_t port, int threads) {
    for (int i = 0; i < threads; ++i) {
      threads_.emplace_back([this, port] {
        const std::vector<uint8_t> five = FiveRelayPackets();
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        while (!stop_.load()) {
          const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
          if (fd < 0) continue;
          if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0 &&
              ::send(fd, five.data(), five.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(five.size())) {
            ++connections_;
          }
          ::close(fd);
        }
      });
    }
  }
  ~Churn() { Stop(); }
  // Ends the churn; the connections it made.
  uint64_t Stop() {
    stop_ = true;
    for (auto& t : threads_) {
      if (t.joinable()) t.join();
    }
    return connections_.load();
  }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<uint64_t> connections_{0};
  std::vector<std::thread> threads_;
};

size_t Entries(const std::string& folder) {
  size_t n = 0;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(d)) n += e->d_name[0] != '.';
    ::closedir(d);
  }
  return n;
}

size_t Lines(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(HostChurn, RelayChurnHoldsUpNoVersionCheckAndCostsNothingOnceOver) {
  HostRig rig("hsvc_churn");
  ASSERT_TRUE(rig.StartCockpit("2007"));
  ASSERT_TRUE(rig.StartSimulator());
  // The host's time to end is measured below: a sanitizer build's leak scan
  // at its exit (some 400 ms, more on a loaded machine) is left out.
  hostrig::HostProcess& host = [&]() -> hostrig::HostProcess& {
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string before = asan != nullptr ? asan : "";
    ftdtest::ScopedEnv env("ASAN_OPTIONS", before + (before.empty() ? "" : ":") + "detect_leaks=0");
    return rig.StartHost();
  }();
  SteadyClient steady(rig.Port());
  ASSERT_TRUE(steady.Connect()) << rig.HostOutput();
  ASSERT_GE(steady.Check(std::chrono::seconds(30)).count(), 0) << rig.HostOutput();

  const std::string proc = "/proc/" + std::to_string(host.Pid());
  const std::string netLog = rig.HostDir() + "/Log/NetLog.log";
  // The host at rest with its one client (a connect thread of the network
  // module left idle from an earlier client ends within 2 s).
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  const size_t fds = Entries(proc + "/fd");
  const size_t threads = Entries(proc + "/task");
  const size_t logLines = Lines(hostrig::ReadFile(netLog));

  uint64_t connections = 0;
  {
    Churn churn(rig.Port(), 4);
    std::vector<long long> slow;
    long long slowest = 0;
    int checks = 0;
    for (const Clock::time_point end = Clock::now() + kChurn; Clock::now() < end; ++checks) {
      const Clock::duration took = steady.Check(std::chrono::seconds(3));
      const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
      if (took.count() < 0 || took > kMostAnswerTime) slow.push_back(took.count() < 0 ? -1 : ms);
      slowest = std::max(slowest, ms);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    connections = churn.Stop();
    std::string list;
    for (long long ms : slow) list += " " + (ms < 0 ? std::string("none") : std::to_string(ms) + " ms");
    EXPECT_TRUE(slow.empty()) << slow.size() << " of " << checks << " checks answered late or not at all:" << list;
    std::printf("churn: %llu connections, %d checks, slowest answer %lld ms\n",
                static_cast<unsigned long long>(connections), checks, slowest);
  }
  ASSERT_GT(connections, 100u);
  const Clock::time_point over = Clock::now();
  EXPECT_TRUE(WaitFor([&] { return Entries(proc + "/fd") <= fds; }, 2000))
      << Entries(proc + "/fd") << " descriptors 2 s after the churn, " << fds << " before";
  EXPECT_TRUE(WaitFor([&] { return Entries(proc + "/task") <= threads; },
                      static_cast<uint32_t>(std::max<long long>(
                          0, 4000 - std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - over).count()))))
      << Entries(proc + "/task") << " threads 4 s after the churn, " << threads << " before";
  ASSERT_GE(steady.Check(std::chrono::seconds(3)).count(), 0);

  // SIGTERM right after more churn: the host ends within a second.
  {
    Churn churn(rig.Port(), 4);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    connections += churn.Stop();
  }
  ASSERT_EQ(::kill(host.Pid(), SIGTERM), 0);
  const Clock::time_point signalled = Clock::now();
  const int status = host.Wait(10000);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - signalled).count();
  EXPECT_EQ(status, 0) << rig.HostOutput();
  EXPECT_LE(took, 1000) << "the host took " << took << " ms to end after SIGTERM";

  // At most three lines a connection: connected, a failed send, disconnected.
  const size_t added = Lines(hostrig::ReadFile(netLog)) - logLines;
  EXPECT_LE(added, 3 * connections + 10) << added << " log lines for " << connections << " connections";
}

}  // namespace
