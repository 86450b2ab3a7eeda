// A console's peer link on a real socket, serviced on a thread of its own
// every 100 ms as the status cycle does, optionally inside a network
// namespace (the socket and the adapter look-ups are made there), with
// recording fakes for the connection and the processes and a private
// console folder (removed at the end). With the status pass on, each cycle
// is the console's whole status pass (its peer service, flight times and
// work time) over the hardware pages' fakes, and the flight times its hook
// takes are kept. Every datagram the console sends is recorded.
#pragma once
#include <fcntl.h>
#include <sched.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "skelvar/join_list.h"
#include "skelvar/network_config.h"
#include "skelvar/network_setup.h"
#include "skelvar/peer_link.h"
#include "skelvar/status.h"
#include "skelvar/testing/fake_host_client.h"
#include "skelvar/testing/fakes.h"
#include "skelvar/testing/peer_hub.h"
#include <testsupport/temp_folder.h>

namespace skelvar::testing {

// The one adapter "eth0" of a console on a loopback address.
inline std::unique_ptr<AdapterSource> LoopbackAdapter(const std::string& address, uint8_t mac) {
  auto a = std::make_unique<FakeAdapters>();
  a->Set({AdapterInfo{"eth0", Mac(mac), address}});
  return a;
}

// The real socket, with a record of what was sent through it.
class RecordingUdpSocket final : public UdpSocket {
 public:
  struct Sent {
    std::vector<uint8_t> bytes;
    std::string to;
    std::chrono::steady_clock::time_point at;
  };
  bool Bind(const std::string& address, uint16_t port) override { return socket_.Bind(address, port); }
  void Close() override { socket_.Close(); }
  bool IsOpen() const override { return socket_.IsOpen(); }
  int SendTo(const uint8_t* data, size_t size, const std::string& address, uint16_t port) override {
    Note(data, size, address);
    return socket_.SendTo(data, size, address, port);
  }
  bool Receive(std::vector<uint8_t>& data, std::string& sender, size_t max = 256) override {
    return socket_.Receive(data, sender, max);
  }
  int SendBroadcast(const uint8_t* data, size_t size, const std::string& fallback, uint16_t port) override {
    Note(data, size, "broadcast");
    return socket_.SendBroadcast(data, size, fallback, port);
  }
  std::vector<Sent> Record() const {
    std::lock_guard lock(mu_);
    return sent_;
  }

 private:
  void Note(const uint8_t* data, size_t size, const std::string& to) {
    std::lock_guard lock(mu_);
    sent_.push_back(Sent{std::vector<uint8_t>(data, data + size), to, std::chrono::steady_clock::now()});
  }
  SystemUdpSocket socket_;
  mutable std::mutex mu_;
  std::vector<Sent> sent_;
};

class ThreadConsole {
 public:
  // `ns`: the network namespace to live in (empty: this process's);
  // `adapter`: the adapter the link chooses from `adapters`; `statusPass`:
  // each cycle runs the whole status pass rather than the peer service
  // alone.
  ThreadConsole(const std::string& ns, const std::string& name, std::unique_ptr<AdapterSource> adapters,
                const std::string& adapter, bool statusPass = false)
      : name_(name), adapters_(std::move(adapters)), statusPass_(statusPass) {
    root_ = ftdtest::MakeTempFolder("ftd_skelvar_ns");
    for (const char* dir : {"/Save", "/Strandel", "/Fennick"}) std::filesystem::create_directories(root_ + dir);
    settings_.setHostVariant(1);
    FakeHostClient::State up;
    up.connected = 1;  // the host server "comes up" at once
    client_.SetState(up);
    thread_ = std::thread([this, ns, adapter] { Main(ns, adapter); });
  }
  ~ThreadConsole() {
    {
      std::lock_guard lock(mu_);
      stop_ = true;
    }
    cv_.notify_all();
    thread_.join();
    std::filesystem::remove_all(root_);
  }
  ThreadConsole(const ThreadConsole&) = delete;
  ThreadConsole& operator=(const ThreadConsole&) = delete;

  bool Ready() {
    std::unique_lock lock(mu_);
    cv_.wait(lock, [this] { return started_; });
    return ok_;
  }
  // Runs `fn` on the console's thread, between services, and waits for it.
  void Do(std::function<void()> fn) {
    std::unique_lock lock(mu_);
    bool done = false;
    tasks_.push_back([&] {
      fn();
      std::lock_guard l(mu_);
      done = true;
    });
    cv_.notify_all();
    cv_.wait(lock, [&] { return done; });
  }
  void Pause(bool paused) { paused_ = paused; }
  PeerLinkFields Fields() { return link_->Snapshot(); }
  // The network configuration stored, as the configuration page does after
  // its dialogs (the status pass reads the role from the settings).
  void StoreConfiguration() {
    Do([this] { SaveConfiguration(link_->Fields(), settings_, ConsolePaths::At(root_), confirmer_); });
  }
  // The status record's four times (status pass on).
  PeerFlightTimes Times() {
    PeerFlightTimes t;
    Do([&] { t = {record_.workTime, record_.totalFlightTime, record_.lastFlightTime, record_.thisFlightTime}; });
    return t;
  }
  // Every flight-time datagram the status pass's hook took, in order.
  std::vector<PeerFlightTimes> TakenFlightTimes() {
    std::lock_guard lock(mu_);
    return taken_;
  }
  std::vector<RecordingUdpSocket::Sent> SentDatagrams() const { return socket_.Record(); }
  PeerLink& Link() { return *link_; }
  NetworkSetup& Setup() { return *setup_; }
  JoinListModel& List() { return *list_; }
  FakeHostClient& Client() { return client_; }
  FakeProcesses& Processes() { return processes_; }
  std::string File(const std::string& relative) const { return root_ + "/" + relative; }

  // The join list, fed by the link (made on the console's thread).
  void OpenJoinList(bool joinAsIos) {
    Do([this, joinAsIos] {
      list_ = std::make_unique<JoinListModel>(clock_, link_->Snapshot(), joinAsIos);
      JoinListModel* list = list_.get();
      link_->AddDatagramObserver([list](const PeerBuffer& b, const std::string& s) { list->Feed(b, s); });
    });
  }
  // Every datagram the link takes, on the console's thread.
  void Watch(PeerLink::DatagramObserver observer) {
    Do([this, &observer] { link_->AddDatagramObserver(std::move(observer)); });
  }

 private:
  void Main(const std::string& ns, const std::string& adapter) {
    bool entered = ns.empty();
    if (!entered) {
      const int fd = ::open(("/var/run/netns/" + ns).c_str(), O_RDONLY | O_CLOEXEC);
      entered = fd >= 0 && ::setns(fd, CLONE_NEWNET) == 0;
      if (fd >= 0) ::close(fd);
    }
    if (entered) {
      control_ = std::make_unique<HostControl>(
          HostControl::Deps{client_, processes_, clock_, confirmer_, settings_,
                            [this] { return link_->Fields().hostAddress.str(); }, ConsolePaths::At(root_)});
      auto link = std::make_unique<PeerLink>(PeerLink::Deps{socket_, clock_, *adapters_, confirmer_, settings_,
                                                            client_, *control_, processes_, ConsolePaths::At(root_),
                                                            [this] { return name_; }});
      link_ = link.get();
      record_.peerLink = std::move(link);
      if (statusPass_) {
        StatusPass::Hooks hooks;
        hooks.onPeerFlightTime = [this](const std::array<uint8_t, 256>& datagram) {
          record_.SetFlightTimes(datagram.data() + 1);
          pass_->ShowStoredTimes();
          std::lock_guard lock(mu_);
          taken_.push_back(ParseFlightTime(datagram));
        };
        pass_ = std::make_unique<StatusPass>(
            StatusPass::Deps{client_, settings_, record_, hardware_, c172Breaker_, da42Breaker_}, hooks);
      }
      link_->InitPeerLink();
      link_->SelectPeerAdapter(adapter);
      setup_ = std::make_unique<NetworkSetup>(NetworkSetup{*link_, *control_, client_, processes_, settings_,
                                                           ConsolePaths::At(root_), nullptr, nullptr});
    }
    {
      std::lock_guard lock(mu_);
      started_ = true;
      ok_ = entered && link_->Fields().socket != 0;
    }
    cv_.notify_all();
    if (!ok_) return;
    std::unique_lock lock(mu_);
    while (!stop_) {
      while (!tasks_.empty()) {
        auto task = std::move(tasks_.front());
        tasks_.pop_front();
        lock.unlock();
        task();
        cv_.notify_all();
        lock.lock();
      }
      lock.unlock();
      if (!paused_) {
        if (pass_) {
          pass_->Run();
        } else {
          link_->PollPeerLink();
        }
        if (list_) list_->Pass();
      }
      lock.lock();
      cv_.wait_for(lock, std::chrono::milliseconds(100), [this] { return stop_ || !tasks_.empty(); });
    }
    lock.unlock();
    pass_.reset();
    link_ = nullptr;
    record_.peerLink.reset();
  }

  std::string name_;
  std::string root_;
  RecordingUdpSocket socket_;
  SystemClock clock_;
  std::unique_ptr<AdapterSource> adapters_;
  bool statusPass_ = false;
  FakeConfirmer confirmer_;
  SettingsRecord settings_;
  FakeHostClient client_;
  FakeProcesses processes_;
  std::unique_ptr<HostControl> control_;
  HostStatusRecord record_;  // owns the link
  PeerLink* link_ = nullptr;
  FakeHardwarePages hardware_;
  FakeBreakerPage c172Breaker_, da42Breaker_;
  std::unique_ptr<StatusPass> pass_;
  std::vector<PeerFlightTimes> taken_;  // under mu_
  std::unique_ptr<NetworkSetup> setup_;
  std::unique_ptr<JoinListModel> list_;

  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> tasks_;
  bool started_ = false;
  bool ok_ = false;
  bool stop_ = false;
  std::atomic<bool> paused_{false};
  std::thread thread_;
};

}  // namespace skelvar::testing
