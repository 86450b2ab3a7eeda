// The peer link: the console's UDP side channel through which the consoles
// of one simulator find each other (a host, at most one G1000 computer, at
// most one IOS computer), keep each other alive with a status once a second,
// and hand on flight times and power commands. One object per console,
// serviced once per status pass (PollPeerLink) on the status cycle's thread;
// the configuration dialogs change it through jobs that pause the cycle.
//
// Who is listened to:
// - a joined computer takes a host-form status, a join acceptance and the
//   flight times only from its host's address;
// - a host takes the G1000 software kind only from its G1000 computer (or
//   the one a member status adopts), and answers a member status with its
//   own only when it comes from its G1000 or IOS computer, at most once a
//   service however many come;
// - an invitation is taken only from an address that called for a G1000
//   computer, with the same identity, within the last 2 s;
// - a joined computer follows its host to a new address only after the old
//   address has fallen silent (not connected any more);
// - a member status still fills an empty slot of a host: that is how its
//   computers rejoin a restarted host.
//
// The link trusts the simulator's network beyond that: any computer on it
// can join an empty G1000 or IOS slot (consoles of other computers speak
// this wire as it is) and, once joined, send power commands. Only the
// simulator's own computers belong on that network.
#pragma once
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "skelvar/adapters.h"
#include "skelvar/host_control.h"
#include "skelvar/peer_link_api.h"
#include "skelvar/peer_messages.h"
#include "skelvar/settings.h"
#include "skelvar/system.h"
#include "skelvar/udp.h"

namespace skelvar {

class HostClient;

// What the link changed on the configuration page since the last
// TakePageChanges; the status pass carries it to the page in its snapshot.
struct PeerPageChanges {
  // The own address moved: shown in the own role's group (role 1 host, 2
  // G1000, 3 IOS computer).
  std::optional<std::string> ownAddress;
  uint8_t ownAddressRole = 0;
  // An invitation was accepted: "Create Simulator" and both "Join
  // Simulator" buttons are disabled.
  bool inviteAccepted = false;
  // The host's G1000 computer fell silent: its join button is enabled.
  bool g1000Dropped = false;
  // A joined computer took a status from its host: the host is reached (a
  // G1000 computer's "Simulator Software" is disabled). The join alone, at
  // the start in a saved role too, does not reach it.
  bool hostHeard = false;

  bool Any() const { return ownAddress || inviteAccepted || g1000Dropped || hostHeard; }
};

class PeerLink final : public PeerLinkOps {
 public:
  struct Deps {
    UdpSocket& socket;
    Clock& clock;
    AdapterSource& adapters;
    Confirmer& confirmer;
    SettingsRecord& settings;
    HostClient& client;
    HostControl& hostControl;
    Processes& processes;
    ConsolePaths paths;
    // This computer's name; unset: the system's host name.
    std::function<std::string()> machineName;
  };

  // Timers, ms; comparisons are strict.
  static constexpr double kSilenceLimitMs = 3000;
  static constexpr double kSilenceCapMs = 10000;
  static constexpr double kAnnounceMs = 1000;
  static constexpr double kAnnounceCapMs = 2000;
  static constexpr double kInviteWindowMs = 2000;
  static constexpr int kBindAttempts = 26;
  static constexpr uint32_t kBindRetryMs = 200;
  // How long one service may take datagrams: what is still waiting then
  // waits for the next service, so a flood cannot stretch the status pass.
  static constexpr double kServiceBudgetMs = 5;

  explicit PeerLink(Deps deps);

  PeerLinkFields& Fields() override { return f_; }
  // A copy of the fields taken under the link's lock.
  PeerLinkFields Snapshot() const;

  bool InitPeerLink() override;
  bool PollPeerLink() override;
  std::vector<PeerDatagram> TakeStatusDatagrams() override;
  void CreatePeerNetwork(const std::string& networkName) override;
  void JoinAsG1000Computer(const std::string& name, const std::string& address, const HardwareAddress& identity,
                           bool invite) override;
  void JoinAsIosComputer(const std::string& hostName, const std::string& hostAddress,
                         const HardwareAddress& identity) override;
  void SelectPeerAdapter(const std::string& description) override;
  // False when no socket is bound afterwards ("0.0.0.0", or binding failed).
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

  PeerPageChanges TakePageChanges();

  // Every datagram the link receives, with its sender, handed on from the
  // service (the join list listens while its dialog is open).
  using DatagramObserver = std::function<void(const PeerBuffer&, const std::string&)>;
  int AddDatagramObserver(DatagramObserver observer);
  void RemoveDatagramObserver(int id);

  // Whether flight times from `sender` are taken: on a G1000 or IOS
  // computer from its host's address only; never in roles 0 and 1.
  bool FlightTimeFrom(const std::string& sender) const;
  // Whether a power command from `sender` is taken: on a host from its
  // joined G1000 (not itself) or IOS computer, on a G1000 computer from its
  // host while connected; never in roles 0 and 3.
  bool PowerCommandFrom(const std::string& sender) const;

 private:
  void HandleDatagram(const std::string& sender);
  void HandleAsHost(const std::string& sender);
  void HandleAsMember(const std::string& sender);
  void HandleInvite(const std::string& sender);
  void SendHostStatus();
  void FollowHost(const std::string& sender);
  void TimeOuts();
  void Announce();
  void SendMemberStatus();
  void AdapterFollowUp();
  void SaveNow();
  void Send(const PeerBytes& bytes, const std::string& address);

  Deps d_;
  mutable std::recursive_mutex mu_;
  PeerLinkFields f_;
  PeerPageChanges changes_;
  struct Call {
    HardwareAddress identity{};
    double at = 0;
  };
  std::map<std::string, Call> g1000Calls_;  // by sender
  std::map<int, DatagramObserver> observers_;
  std::vector<PeerDatagram> statusDatagrams_;  // of the last service
  bool hostStatusDue_ = false;                 // this service answers its computers
  int nextObserver_ = 1;
};

}  // namespace skelvar

namespace skelvar {

// The status pass's part of a datagram the service took: a flight-time
// datagram from its host (FlightTimeFrom) on a G1000 or IOS computer gives
// the host's four times; a power
// command on a host or G1000 computer from a joined peer (PowerCommandFrom)
// asks the power layer to power off (1) or restart (2).
struct PeerStatusDatagram {
  std::optional<PeerFlightTimes> flightTimes;
  // " Shut down.Failed" or " Restart.Failed" (caption "error") when the
  // power layer refused; the status pass posts it and goes on.
  std::optional<std::string> powerFailure;
};
PeerStatusDatagram HandlePeerStatusDatagram(PeerLink& link, const PeerDatagram& datagram, Power& power);
// The power-command part alone (the status pass's hook): the failure text,
// if the power layer refused.
std::optional<std::string> HandlePeerPowerCommand(PeerLink& link, const PeerBuffer& datagram,
                                                  const std::string& sender, Power& power);

}  // namespace skelvar
