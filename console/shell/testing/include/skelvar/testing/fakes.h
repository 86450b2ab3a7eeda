// Recording fakes of the console's interfaces (the host client's is in
// fake_host_client.h), for tests of the console and
// of the pages built on it. Each records the calls it took as text lines
// ("Open 127.0.0.1 16236") and is scripted through its public members or
// setters. All are safe to use from several threads.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "skelvar/adapters.h"
#include "skelvar/pages.h"
#include "skelvar/peer_link_api.h"
#include "skelvar/system.h"
#include "skelvar/testing/call_log.h"
#include "skelvar/udp.h"

namespace skelvar::testing {

struct ShownMessage {
  std::string text;
  std::string caption;
  MessageButtons buttons = MessageButtons::Ok;
};

class FakeConfirmer final : public Confirmer {
 public:
  MessageAnswer Ask(const std::string& text, const std::string& caption, MessageButtons buttons) override;
  // Answers given to questions in turn; then `defaultAnswer` (Ok for an OK box).
  void QueueAnswer(MessageAnswer answer);
  void SetDefaultAnswer(MessageAnswer answer);
  std::vector<ShownMessage> Messages() const;
  std::vector<std::string> Texts() const;

 private:
  mutable std::mutex mu_;
  std::deque<MessageAnswer> answers_;
  MessageAnswer defaultAnswer_ = MessageAnswer::Yes;
  std::vector<ShownMessage> shown_;
};

// A process table by executable name. Names are compared as the platform
// does: "X.exe" finds "X" and "X.exe".
class FakeProcesses final : public Processes, public CallLog {
 public:
  std::vector<uint32_t> FindByName(const std::string& name) override;
  void EndByName(const std::string& name) override;
  int Start(const std::string& path) override;
  int StartUnlessRunning(const std::string& path) override;

  // A process of that executable name runs; its id.
  uint32_t AddRunning(const std::string& executable);
  // Processes of that name ignore EndByName.
  void SetUnkillable(const std::string& executable, bool unkillable = true);
  // The result Start/StartUnlessRunning give for that path (default 0; a
  // non-zero result starts nothing).
  void SetStartResult(const std::string& path, int result);
  // Called after a successful start, with the path.
  void OnStart(std::function<void(const std::string&)> hook);
  size_t RunningCount(const std::string& name) const;
  std::vector<std::string> Started() const;

 private:
  int Launch(const std::string& path);

  std::map<uint32_t, std::string> running_;
  std::set<std::string> unkillable_;
  std::map<std::string, int> startResults_;
  std::vector<std::string> started_;
  std::function<void(const std::string&)> onStart_;
  uint32_t nextPid_ = 1000;
};

// Time that moves only when told to or when the code sleeps.
class FakeClock final : public Clock {
 public:
  uint32_t TickCount() override;
  double ProcessMs() override;
  void SleepMs(uint32_t ms) override;
  void Advance(uint32_t ms);
  uint64_t NowMs() const;
  int Sleeps() const;
  // Called after every sleep with the number of sleeps so far.
  void OnSleep(std::function<void(int)> hook);

 private:
  mutable std::mutex mu_;
  uint64_t now_ = 0;
  int sleeps_ = 0;
  std::function<void(int)> onSleep_;
};

class FakePower final : public Power, public CallLog {
 public:
  bool PowerOff() override;
  bool Restart() override;
  bool result = true;
};

class FakeAutostart final : public Autostart, public CallLog {
 public:
  bool SetLink(const std::string& name, const std::string& program) override;
  bool RemoveLink(const std::string& name) override;
  bool HasLink(const std::string& name) override;
  std::map<std::string, std::string> Links() const;

 private:
  std::map<std::string, std::string> links_;
};

class FakeRegistry final : public Registry, public CallLog {
 public:
  std::optional<std::string> GetString(plat::RegRoot root, const std::string& subKey,
                                       const std::string& name) override;
  std::optional<uint32_t> GetDword(plat::RegRoot root, const std::string& subKey, const std::string& name) override;
  // A key exists when it holds a value or was added.
  bool KeyExists(plat::RegRoot root, const std::string& subKey) override;
  void AddKey(plat::RegRoot root, const std::string& subKey);
  // Key paths as "HKEY_LOCAL_MACHINE\\Software\\...", compared exactly.
  void SetString(plat::RegRoot root, const std::string& subKey, const std::string& name, const std::string& value);
  void SetDword(plat::RegRoot root, const std::string& subKey, const std::string& name, uint32_t value);

 private:
  std::map<std::string, std::string> strings_;
  std::map<std::string, uint32_t> dwords_;
  std::set<std::string> keys_;
};

class FakeUrlOpener final : public UrlOpener, public CallLog {
 public:
  bool Open(const std::string& url) override;
  bool result = true;
};

class FakeAdapters final : public AdapterSource {
 public:
  bool List(std::vector<AdapterInfo>& out) override;
  void Set(std::vector<AdapterInfo> adapters);
  void SetFailing(bool failing);

 private:
  std::mutex mu_;
  std::vector<AdapterInfo> adapters_;
  bool failing_ = false;
};

struct Datagram {
  std::vector<uint8_t> bytes;
  std::string address;  // destination (sent) or source (received)
  uint16_t port = 0;
};

class FakeUdpSocket final : public UdpSocket, public CallLog {
 public:
  bool Bind(const std::string& address, uint16_t port) override;
  void Close() override;
  bool IsOpen() const override;
  int SendTo(const uint8_t* data, size_t size, const std::string& address, uint16_t port) override;
  bool Receive(std::vector<uint8_t>& data, std::string& sender, size_t max = 256) override;

  // A datagram that the next Receive returns.
  void Deliver(std::vector<uint8_t> bytes, const std::string& sender);
  std::vector<Datagram> Sent() const;
  bool bindResult = true;

 private:
  bool open_ = false;
  std::deque<Datagram> inbox_;
  std::vector<Datagram> sent_;
};

// The peer link's operations recorded; its fields are plain members the test
// sets and reads. Results of the bool and send operations are scripted.
class FakePeerLink final : public PeerLinkOps, public CallLog {
 public:
  PeerLinkFields& Fields() override { return fields; }
  bool InitPeerLink() override;
  bool PollPeerLink() override;
  // Hands out `statusDatagrams` and empties it.
  std::vector<PeerDatagram> TakeStatusDatagrams() override;
  void CreatePeerNetwork(const std::string& networkName) override;
  void JoinAsG1000Computer(const std::string& name, const std::string& address, const HardwareAddress& identity,
                           bool invite) override;
  void JoinAsIosComputer(const std::string& hostName, const std::string& hostAddress,
                         const HardwareAddress& identity) override;
  void SelectPeerAdapter(const std::string& description) override;
  bool BindPeerSocket(const std::string& address) override;
  bool ReceivePeerMessage() override;
  int BroadcastPeerMessage(const uint8_t* data, size_t size) override;
  int SendToPeer(const uint8_t* data, size_t size, const std::string& address) override;
  int SendToPeers(const uint8_t* data, size_t size) override;
  void ResetPeerLink() override;
  void SetOwnAddress(const std::string& address) override;
  std::string GetOwnComputerName() override;
  std::string GetOwnAddress() override;
  void UpdateBroadcastAddress() override;

  PeerLinkFields fields;
  std::vector<PeerDatagram> statusDatagrams;
  bool initResult = true;
  bool receiveResult = false;
  int sendResult = 0;
};

// Show, Hide, IsVisible and Move of a page fake, recorded.
template <typename Page>
class FakeShownPage : public Page, public CallLog {
 public:
  void Show() override {
    Add("Show");
    Lock lk(mu_);
    visible_ = true;
  }
  void Hide() override {
    Add("Hide");
    Lock lk(mu_);
    visible_ = false;
  }
  bool IsVisible() const override {
    Lock lk(mu_);
    return visible_;
  }
  void Move(int x, int y) override { Add("Move " + std::to_string(x) + " " + std::to_string(y)); }

 protected:
  using Lock = std::lock_guard<std::recursive_mutex>;

 private:
  bool visible_ = false;
};

class FakeHardwarePages final : public FakeShownPage<HardwarePages> {
 public:
  void RefreshLiveValues() override;
  void LeaveOpenPage() override;
  // Recorded as "CentreOn x y width height".
  void CentreOn(int x, int y, int width, int height) override;
  void SetButtonEnabled(int control, bool enabled) override;
  void SetButtonMark(int control, bool mark) override;
  bool ButtonMark(int control) const override;
  // Enabled unless disabled last.
  bool ButtonEnabled(int control) const;

 private:
  std::map<int, bool> enabled_;
  std::map<int, bool> marks_;
};

class FakeBreakerPage final : public FakeShownPage<BreakerPage> {
 public:
  void RefreshLiveValues() override;
};

}  // namespace skelvar::testing
