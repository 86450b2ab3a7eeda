// The join dialog's list of found computers, without a window: fed with
// every datagram the peer link receives, aged by the dialog's 50 ms timer
// with the console's clock.
//
// On a host it lists computers without a role (their hellos, not from its
// IOS computer) below its own first row, which never ages; elsewhere it
// lists the hosts calling for a G1000 computer (or, joining as IOS
// computer, for an IOS computer). Rows are keyed by address. A row goes
// once its age reaches 1500 ms on a host, 2000 ms elsewhere. The first
// pass measures from the list's own start.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "skelvar/peer_link_api.h"
#include "skelvar/peer_messages.h"
#include "skelvar/system.h"

namespace skelvar {

struct JoinListRow {
  std::string simulatorId;
  std::string computerId;
  std::string computerAddress;
  HardwareAddress identity{};
  float age = 0;  // ms
};

class JoinListModel {
 public:
  static constexpr float kHostLimitMs = 1500;
  static constexpr float kMemberLimitMs = 2000;

  // `link`: the fields when the list starts (role, and on a host its own
  // row and its IOS computer's address).
  JoinListModel(Clock& clock, const PeerLinkFields& link, bool joinAsIos);

  // From the peer link's service thread.
  void Feed(const PeerBuffer& datagram, const std::string& sender);
  // One pass: take what was fed, then age. Returns whether the rows changed.
  bool Pass();

  std::vector<JoinListRow> Rows() const;
  bool Host() const { return host_; }

 private:
  void Take(const PeerBuffer& datagram, const std::string& sender);

  Clock& clock_;
  const bool host_;
  const bool joinAsIos_;
  const std::string iosAddress_;
  double previous_;
  mutable std::mutex mu_;
  std::vector<JoinListRow> rows_;
  std::vector<std::pair<PeerBuffer, std::string>> fed_;
  bool changed_ = false;
};

}  // namespace skelvar
