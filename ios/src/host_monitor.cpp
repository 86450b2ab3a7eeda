/*
 * A background thread repeatedly copies the state of the hosts into a snapshot, which the receiver
 * of the post fetches with Take. lock_ guards the shared map, mu_ the selection and the waiting
 * snapshot; the two are never held together here.
 */
#include "ios/station_model.h"

namespace ios {

HostMonitor::HostMonitor(HostMap& map, std::mutex& lock, Post post) : map_(map), lock_(lock), post_(std::move(post)) {}

void HostMonitor::Start() {
  if (thread_.joinable()) return;
  // Reset before the thread starts, or a restart after Stop would end at once.
  stopEvent_.Reset();
  thread_ = std::thread([this] { Run(); });
}

// Waits for the current round, so the caller must not hold lock_ or mu_, which that round may
// need.
void HostMonitor::Stop() {
  stopEvent_.Set();
  if (thread_.joinable()) thread_.join();
}

void HostMonitor::SetSelected(std::optional<std::u16string> name) {
  std::lock_guard<std::mutex> g(mu_);
  selected_ = std::move(name);
}

std::optional<MonitorSnapshot> HostMonitor::Take() {
  std::lock_guard<std::mutex> g(mu_);
  // Lets the next snapshot post again; three rounds without a Take cause one post and leave the
  // third snapshot.
  posted_ = false;
  std::optional<MonitorSnapshot> s;
  s.swap(latest_);
  return s;
}

void HostMonitor::Run() {
  while (!stopEvent_.Wait(10)) {
    std::optional<std::u16string> selected;
    {
      std::lock_guard<std::mutex> g(mu_);
      selected = selected_;
    }
    MonitorSnapshot snap;
    {
      std::lock_guard<std::mutex> hold(lock_);
      snap.hosts.reserve(map_.size());
      for (const auto& [name, entry] : map_) {
        const bool connected = entry.connection && entry.connection->ConnectStatus() != 0;
        snap.hosts.push_back({name, entry.connection.get(), connected});
      }
      if (selected) {
        const auto it = map_.find(*selected);
        if (it != map_.end() && it->second.connection) {
          snap.selectedFound = true;
          snap.selectedConnected = it->second.connection->ConnectStatus() != 0;
          snap.selectedPaused = it->second.connection->P3DPauseStatus() != 0;
        }
      }
    }
    // One snapshot waits at a time: a busy GUI thread gets the latest, not
    // a queue of old ones.
    bool post = false;
    {
      std::lock_guard<std::mutex> g(mu_);
      latest_ = std::move(snap);
      post = !posted_;
      posted_ = true;
    }
    if (post) post_();
  }
}

}  // namespace ios
