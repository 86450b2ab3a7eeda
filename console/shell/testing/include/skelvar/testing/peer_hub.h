// An in-memory network for peer links: each HubSocket is bound to an address
// on the hub; sends reach the socket bound to the destination, broadcasts
// every other bound socket. An address can be silenced (what it sends is
// lost) or taken (a bind to it fails with EADDRINUSE, as when another
// program holds the port). Every datagram sent is recorded.
#pragma once
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <memory>

#include "skelvar/host_control.h"
#include "skelvar/peer_link.h"
#include "skelvar/testing/fake_host_client.h"
#include "skelvar/testing/fakes.h"

namespace skelvar::testing {

class PeerHub;

class HubSocket final : public UdpSocket {
 public:
  explicit HubSocket(PeerHub& hub) : hub_(hub) {}
  ~HubSocket() override;
  bool Bind(const std::string& address, uint16_t port) override;
  void Close() override;
  bool IsOpen() const override;
  int SendTo(const uint8_t* data, size_t size, const std::string& address, uint16_t port) override;
  bool Receive(std::vector<uint8_t>& data, std::string& sender, size_t max = 256) override;
  int SendBroadcast(const uint8_t* data, size_t size, const std::string& fallback, uint16_t port) override;

  std::string Address() const;
  size_t Binds() const;

 private:
  friend class PeerHub;
  PeerHub& hub_;
  mutable std::mutex mu_;
  std::string address_;
  std::deque<Datagram> inbox_;
  size_t binds_ = 0;
};

struct HubDatagram {
  std::string from;
  std::string to;  // "broadcast" for a broadcast
  std::vector<uint8_t> bytes;
};

class PeerHub {
 public:
  void Silence(const std::string& address, bool silent = true);
  void Take(const std::string& address, bool taken = true);
  std::vector<HubDatagram> Sent() const;
  // Datagrams of `type` sent from `from` (to `to`, when not empty).
  size_t Count(uint8_t type, const std::string& from, const std::string& to = "") const;
  void ClearRecord();
  // Injects a datagram as if `from` had sent it to `to`.
  void Inject(const std::string& from, const std::string& to, std::vector<uint8_t> bytes);

 private:
  friend class HubSocket;
  void Attach(HubSocket* s);
  void Detach(HubSocket* s);
  int Route(HubSocket* from, const uint8_t* data, size_t size, const std::string& to);
  // Puts `address` into `marked` or takes it out, under the hub's lock.
  void Mark(std::set<std::string>& marked, const std::string& address, bool on);

  mutable std::mutex mu_;
  std::set<HubSocket*> sockets_;
  std::set<std::string> silent_;
  std::set<std::string> taken_;
  std::vector<HubDatagram> sent_;
};

// A test's hardware address ending in `last`.
HardwareAddress Mac(uint8_t last);

// One console on the hub: its link bound to its one adapter "eth0" (the
// given address and hardware address), recording fakes for the rest and a
// private console folder (removed at the end).
struct HubConsole {
  HubConsole(PeerHub& hub, Clock& clock, const std::string& name, const std::string& address, uint8_t mac);
  ~HubConsole();
  HubConsole(const HubConsole&) = delete;
  HubConsole& operator=(const HubConsole&) = delete;

  PeerLinkFields& F() { return link->Fields(); }
  std::string Address() { return F().ownAddress.str(); }
  std::string File(const std::string& relative) const { return root + "/" + relative; }

  HubSocket socket;
  std::string name;
  std::string root;
  FakeAdapters adapters;
  FakeConfirmer confirmer;
  SettingsRecord settings;
  FakeHostClient client;
  FakeProcesses processes;
  FakePower power;
  std::unique_ptr<HostControl> control;
  std::unique_ptr<PeerLink> link;
};

}  // namespace skelvar::testing
