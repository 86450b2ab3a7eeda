/*
 * Keeps each host's address and connection under its name, reads and writes the list file, and
 * sends commands to the hosts. The monitor shares the map and its lock: joins and deletes change
 * entries under hostMapLock_, while the other methods here read the map without it, so they must
 * run on the thread that makes those changes. A host may have no connection, which each use has to
 * check. Shutdown is final for a model.
 */
#include "ios/station_model.h"

#include <system_error>

#include "helmark/helmark.h"
#include "skelvar/ports.h"

namespace ios {

StationModel::StationModel(Deps deps) : d_(std::move(deps)), monitor_(hostMap_, hostMapLock_, [this] {
  if (d_.snapshotReady) d_.snapshotReady();
}) {}

// Returns 0 on success and otherwise the library's error code. Success does not promise a
// connection, since an any-address also gives 0 with none. A failed open drops the connection, so
// an entry never keeps one that did not open.
int StationModel::Open(const std::u16string& ip, HostEntry& entry) {
  entry.ip = ip;
  // 0.0.0.0 would reach this machine's own services: such a host is listed,
  // never connected, and stays red.
  if (IsAnyAddress(ip)) return 0;
  entry.connection = d_.makeConnection();
  const int r = entry.connection->Open(Utf8(ip), skelvar::NetworkHostPort());
  if (r != 0) entry.connection.reset();
  return r;
}

// Loads the whole list or nothing: on an error no host is returned and the map is left empty.
StationModel::Load StationModel::LoadHostList() {
  Load out;
  const HostListTokens tokens = ReadHostListTokens(d_.listPath);
  if (tokens.status == ReadStatus::Unreadable) {
    out.error = std::string(kHostListFile) + " cannot be read";
    return out;
  }
  StartPairs start = PairsForStart(tokens);
  if (start.error) {
    out.error = std::move(start.error);
    return out;
  }
  // Connections first: an address the library refuses ends the start
  // before any host is listed.
  std::vector<HostEntry> entries(start.pairs.size());
  for (std::size_t i = 0; i < start.pairs.size(); ++i) {
    const HostPair& pair = start.pairs[i];
    const int r = Open(pair.ip, entries[i]);
    if (r == 0) continue;
    // Code 87 is blamed on the pair's address, so the message names the pair; other codes are
    // reported as they are.
    out.error = r == 87 ? BadPairMessage(pair.name, pair.ip, "the address is not valid")
                        : "HLMK_Open Error(" + std::to_string(r) + "),exit now!";
    // Shutdown closes only what is in the map, so the connections opened so far are moved there
    // first. If the third pair fails, i is 2 and pairs 0 and 1 are closed; the failed entry holds
    // no connection.
    for (std::size_t k = 0; k < i; ++k) hostMap_.emplace(start.pairs[k].name, std::move(entries[k]));
    Shutdown();
    hostMap_.clear();
    return out;
  }
  {
    std::lock_guard<std::mutex> hold(hostMapLock_);
    for (std::size_t i = 0; i < start.pairs.size(); ++i) hostMap_.emplace(start.pairs[i].name, std::move(entries[i]));
  }
  // A last name in the file without an address is no host, but it is remembered so that Save can
  // write it back.
  loneName_ = LoneLastName(tokens);
  out.hosts = std::move(start.pairs);
  return out;
}

// Rewrites the file from the map, so hosts come out in name order whatever the order of joining,
// with the lone name after them. Returns nothing on success, or the warning to show.
std::optional<std::string> StationModel::Save() {
  std::vector<HostPair> pairs;
  for (const auto& [name, entry] : hostMap_) pairs.push_back({name, entry.ip});
  std::string why;
  if (SaveHostList(d_.listPath, pairs, &why, loneName_.value_or(std::string()))) return std::nullopt;
  return std::string("Cannot save ") + kHostListFile + ": " + why;
}

// The checks run before a connection, the map or the file is touched, so a refused join changes
// nothing.
StationModel::Join StationModel::JoinHost(const std::u16string& typedName, const std::u16string& ip) {
  Join out;
  out.name = HostNameFromEntry(typedName);
  if (const auto problem = NameProblem(out.name)) {
    out.error = *problem;
    return out;
  }
  // Names are compared exactly, so "sim1" can join beside "Sim1".
  if (hostMap_.count(out.name) != 0) {
    out.error = "Host Name conflict";
    return out;
  }
  if (ip == u"0.0.0.0") {
    out.error = "Cannot is IP 0.0.0.0";
    return out;
  }
  // The connection is opened before anything is listed, so an address the
  // library refuses leaves the station as it was.
  HostEntry entry;
  const int r = Open(ip, entry);
  if (r != 0) {
    // With 87 the user can correct the address and try again; any other code makes the window end.
    out.result = r == 87 ? JoinResult::Refused : JoinResult::Fatal;
    out.error = "HLMK_Open Error(" + std::to_string(r) + (r == 87 ? ")" : "),exit now!");
    return out;
  }
  {
    std::lock_guard<std::mutex> hold(hostMapLock_);
    hostMap_[out.name] = std::move(entry);
  }
  // The file's lone last name, now given its address, is that host.
  if (loneName_ && Wide(*loneName_) == out.name) loneName_.reset();
  out.result = JoinResult::Added;
  // Saved only after the lone name was cleared, or the file would hold that name twice. A failed
  // save still counts as added.
  out.saveWarning = Save();
  return out;
}

StationModel::Delete StationModel::DeleteHost(const std::u16string& name) {
  Delete out;
  const auto it = hostMap_.find(name);
  if (it != hostMap_.end()) {
    HostEntry entry;
    {
      std::lock_guard<std::mutex> hold(hostMapLock_);
      // Moved out first, so that the connection outlives the erased entry and can be closed
      // without holding up the monitor on the lock.
      entry = std::move(it->second);
      hostMap_.erase(it);
    }
    // Out of the map and outside the lock: the monitor no longer sees it.
    if (entry.connection) entry.connection->Close();
    out.found = true;
    out.ip = entry.ip;
  }
  out.saveWarning = Save();
  return out;
}

StationModel::Delete StationModel::DeleteRow(const HostPair& row) {
  if (!row.ip.empty()) {
    const auto it = hostMap_.find(row.name);
    if (it != hostMap_.end() && it->second.ip == row.ip) return DeleteHost(row.name);
  } else if (loneName_ && Wide(*loneName_) == row.name) {
    loneName_.reset();
  }
  Delete out;
  out.saveWarning = Save();
  return out;
}

namespace {

void Send(skelvar::HostClient& c, StationCommand command) {
  switch (command) {
    case StationCommand::Start: c.SimulatorStart(); break;
    case StationCommand::Stop: c.SimulatorStop(); break;
    case StationCommand::Release: c.SetP3DPauseStatus(0); break;
    case StationCommand::Pause: c.SetP3DPauseStatus(1); break;
    case StationCommand::Reset: c.SetP3DReload(); break;
    case StationCommand::Shutdown:
      c.Call("HLMK_SetSimulatorShutdown", [](ControlClient* h) { return HLMK_SetSimulatorShutdown(h); });
      break;
    case StationCommand::Restart:
      c.Call("HLMK_SetSimulatorRestart", [](ControlClient* h) { return HLMK_SetSimulatorRestart(h); });
      break;
    // Status 0 becomes 1, and any other value becomes 0.
    case StationCommand::TogglePause: c.SetP3DPauseStatus(c.P3DPauseStatus() == 0 ? 1 : 0); break;
  }
}

}  // namespace

void StationModel::SendToAll(StationCommand command) {
  for (auto& [name, entry] : hostMap_) {
    if (entry.connection) Send(*entry.connection, command);
  }
}

void StationModel::SendToHost(const std::optional<std::u16string>& name, StationCommand command) {
  if (!name) return;
  const auto it = hostMap_.find(*name);
  if (it != hostMap_.end() && it->second.connection) Send(*it->second.connection, command);
}

std::optional<StationModel::Shown> StationModel::TakeSnapshot() {
  std::optional<MonitorSnapshot> snap = monitor_.Take();
  // A snapshot left over from before Shutdown is dropped.
  if (!snap || shutDown_) return std::nullopt;
  Shown out;
  for (const MonitorSnapshot::Host& h : snap->hosts) {
    const auto it = hostMap_.find(h.name);
    // A host deleted or added again since the pass: not this one.
    if (it == hostMap_.end() || it->second.connection.get() != h.connection) continue;
    const uint8_t connected = h.connected ? 1 : 0;
    // Only hosts whose state differs from the last one applied are passed on for recolouring.
    if (connected == it->second.connected) continue;
    it->second.connected = connected;
    out.recolored.emplace_back(h.name, h.connected);
  }
  out.selectedFound = snap->selectedFound;
  out.selectedConnected = snap->selectedConnected;
  out.selectedPaused = snap->selectedPaused;
  return out;
}

void StationModel::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  // The monitor stops before any connection is closed, so no pass works on one that is closing.
  monitor_.Stop();
  std::vector<std::thread> closing;
  {
    std::lock_guard<std::mutex> hold(hostMapLock_);
    for (auto& [name, entry] : hostMap_) {
      if (!entry.connection) continue;
      skelvar::HostClient* c = entry.connection.get();
      try {
        // Each connection closes on its own thread, so the wait is about that of the slowest host
        // and not the sum of all. If no thread can be started, the close runs right here.
        closing.emplace_back([c] { c->Close(); });
      } catch (const std::system_error&) {
        c->Close();
      }
    }
  }
  // The entries stay in the map, so the raw pointers remain valid until the threads end. A thread
  // destroyed without being joined would terminate the program.
  for (std::thread& t : closing) t.join();
}

}  // namespace ios
