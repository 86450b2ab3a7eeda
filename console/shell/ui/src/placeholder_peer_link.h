// The program's peer link until the real one comes: it keeps its role, its
// fields and its cycle time, registers the calls of the start by network role
// and sends nothing.
#pragma once
#include <string>

#include "skelvar/peer_link_api.h"
#include "skelvar/system.h"

namespace skelvar {

// State lives in one PeerLinkFields record that callers read and change through Fields(). Create
// and join calls write to it, while the send calls report -1 and the receive call false, so no
// peer ever changes it.
class PlaceholderPeerLink final : public PeerLinkOps {
 public:
  explicit PlaceholderPeerLink(Clock& clock) : clock_(clock) {}

  PeerLinkFields& Fields() override { return f_; }
  bool InitPeerLink() override { return true; }
  bool PollPeerLink() override {
    const double now = clock_.ProcessMs();
    // The first poll has no earlier time and gives 0; polls at 1000 and then 1016 ms give 16.
    f_.elapsed = f_.lastClock > 0 ? now - f_.lastClock : 0;
    f_.lastClock = now;
    return true;
  }
  void CreatePeerNetwork(const std::string& networkName) override {
    f_.role = kHostComputer;
    f_.networkName = networkName;
    f_.hostName = GetOwnComputerName();
    // Taken from ownAddress as it is now, so SetOwnAddress has to come first; otherwise the host
    // address becomes 127.0.0.1.
    f_.hostAddress = GetOwnAddress();
    f_.connected = true;
  }
  void JoinAsG1000Computer(const std::string& name, const std::string& address, const HardwareAddress&,
                           bool invite) override {
    // An invited computer takes the G1000 role and notes its host. Without an invite the role
    // stays as it was and the joining computer is recorded as the G1000 peer.
    if (invite) {
      f_.role = kG1000Computer;
      f_.hostName = name;
      f_.hostAddress = address;
      return;
    }
    f_.g1000Name = name;
    f_.g1000Address = address;
    f_.g1000Joined = true;
    f_.ownG1000Computer = true;
  }
  void JoinAsIosComputer(const std::string& hostName, const std::string& hostAddress,
                         const HardwareAddress&) override {
    f_.role = kIosComputer;
    f_.hostName = hostName;
    f_.hostAddress = hostAddress;
  }
  void SelectPeerAdapter(const std::string& description) override { f_.adapterDescription = description; }
  bool BindPeerSocket(const std::string& address) override { return address != "0.0.0.0"; }
  bool ReceivePeerMessage() override { return false; }
  int BroadcastPeerMessage(const uint8_t*, size_t) override { return -1; }
  int SendToPeer(const uint8_t*, size_t, const std::string&) override { return -1; }
  int SendToPeers(const uint8_t*, size_t) override { return -1; }
  void ResetPeerLink() override {
    // The clock survives the reset, so the next poll measures from the last one instead of giving
    // 0.
    const double clock = f_.lastClock;
    f_ = PeerLinkFields();
    f_.lastClock = clock;
  }
  void SetOwnAddress(const std::string& address) override { f_.ownAddress = address; }
  std::string GetOwnComputerName() override;
  std::string GetOwnAddress() override { return f_.ownAddress.empty() ? "127.0.0.1" : f_.ownAddress.str(); }
  void UpdateBroadcastAddress() override {}

 private:
  Clock& clock_;
  PeerLinkFields f_;
};

}  // namespace skelvar
