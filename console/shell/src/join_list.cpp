/*
 * Turns peer datagrams into the rows of a join list. Feed only queues a datagram with its sender
 * under the lock; Pass then lets Take add or refresh rows, ages them, drops those silent for too
 * long and tells whether the list changed. On a host, row 0 is the host itself, so searching and
 * expiry start at index 1.
 */
#include "skelvar/join_list.h"

namespace skelvar {

JoinListModel::JoinListModel(Clock& clock, const PeerLinkFields& link, bool joinAsIos)
    : clock_(clock),
      host_(link.role == kHostComputer),
      joinAsIos_(joinAsIos),
      iosAddress_(link.iosAddress.str()),
      previous_(clock.ProcessMs()) {
  if (host_) {
    JoinListRow own;
    own.simulatorId = link.networkName.str();
    own.computerId = link.hostName.str();
    own.computerAddress = link.hostAddress.str();
    rows_.push_back(own);
  }
}

void JoinListModel::Feed(const PeerBuffer& datagram, const std::string& sender) {
  std::lock_guard lock(mu_);
  fed_.emplace_back(datagram, sender);
}

void JoinListModel::Take(const PeerBuffer& b, const std::string& sender) {
  JoinListRow row;
  if (host_) {
    if (b[0] != kPeerHello || sender == iosAddress_) return;
    PeerReader r(b, 1);
    row.computerId = r.Text();
    row.simulatorId = r.Text();
  } else {
    if (b[0] != (joinAsIos_ ? kPeerHostCallsIos : kPeerHostCallsG1000)) return;
    const PeerHostCall call = ParseHostCall(b);
    row.computerId = call.hostName;
    row.simulatorId = call.networkName;
    row.identity = call.identity;
  }
  if (!IsDottedIpv4(sender)) return;
  // The sender's address is the key: a computer already listed only has its age set back to 0, and
  // its names stay as first heard.
  for (size_t i = host_ ? 1 : 0; i < rows_.size(); ++i) {
    if (rows_[i].computerAddress == sender) {
      rows_[i].age = 0;
      return;
    }
  }
  row.computerAddress = sender;
  rows_.push_back(row);
  changed_ = true;
}

bool JoinListModel::Pass() {
  std::lock_guard lock(mu_);
  const double now = clock_.ProcessMs();
  const auto delta = static_cast<float>(now - previous_);
  previous_ = now;
  // Taken before the ageing below, so a row one step from its limit that was heard again restarts
  // from 0 and stays.
  for (const auto& [datagram, sender] : fed_) Take(datagram, sender);
  fed_.clear();
  const float limit = host_ ? kHostLimitMs : kMemberLimitMs;
  for (size_t i = host_ ? 1 : 0; i < rows_.size();) {
    rows_[i].age += delta;
    if (rows_[i].age >= limit) {
      rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(i));
      changed_ = true;
    } else {
      ++i;
    }
  }
  const bool changed = changed_;
  changed_ = false;
  return changed;
}

std::vector<JoinListRow> JoinListModel::Rows() const {
  std::lock_guard lock(mu_);
  return rows_;
}

}  // namespace skelvar
