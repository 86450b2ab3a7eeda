// The instructor station without its window: the host map with one open
// connection per listed host, its lock, the load of "IOS.ini" at start, the
// add and delete of a host with the list's save, the command fan-out to the
// selected host or to all, and the monitor worker whose snapshots the window
// shows. No Qt here; the window (station.h) only shows the model and drives
// it, and tests drive it against the host client's fake.
//
// Threads, as the window runs them: the GUI thread loads, adds, deletes,
// sends the commands, takes the snapshots and shuts down; it is the only
// writer of the host map and inserts and erases under `hostMapLock`. The
// monitor worker wakes every 10 ms and reads each connection's state and the
// selected host's pause state under that lock. A deleted host's connection
// is closed after it left the map, outside the lock.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ios/host_list.h"
#include "platform/event.h"
#include "skelvar/host_client.h"

namespace ios {

// A new connection of the client library (the host's address is given to
// its Open).
using MakeConnection = std::function<std::unique_ptr<skelvar::HostClient>()>;

// One listed host. Its tree item is the window's.
struct HostEntry {
  std::u16string ip;
  // The connection state last shown in the tree.
  uint8_t connected = 0;
  // Open from the host's add until its delete or the station's end; none
  // for an address that reads as 0.0.0.0 (never dialled, always red).
  std::unique_ptr<skelvar::HostClient> connection;
};

// Ordered by the names' UTF-16 code units (ordinal, case-sensitive): Sim and
// sim are two hosts.
using HostMap = std::map<std::u16string, HostEntry>;

// What one monitor pass saw.
struct MonitorSnapshot {
  struct Host {
    std::u16string name;
    const skelvar::HostClient* connection = nullptr;
    bool connected = false;
  };
  std::vector<Host> hosts;
  bool selectedFound = false;
  bool selectedConnected = false;
  bool selectedPaused = false;
};

// The monitor worker.
class HostMonitor {
 public:
  using Post = std::function<void()>;
  HostMonitor(HostMap& map, std::mutex& lock, Post post);
  ~HostMonitor() { Stop(); }

  void Start();
  // Signals the stop event and joins the worker (it leaves within 10 ms).
  void Stop();
  // The selector's host, handed over by the GUI thread (none: nothing
  // selected).
  void SetSelected(std::optional<std::u16string> name);
  // The latest snapshot, once (empty when none is waiting).
  std::optional<MonitorSnapshot> Take();

 private:
  void Run();

  HostMap& map_;
  std::mutex& lock_;
  Post post_;
  plat::Event stopEvent_{true, false};
  std::thread thread_;
  std::mutex mu_;
  std::optional<std::u16string> selected_;
  std::optional<MonitorSnapshot> latest_;
  bool posted_ = false;
};

// How a host the instructor adds ended.
enum class JoinResult { Added, Refused, Fatal };

// The commands of the fourteen buttons, less the host list's.
enum class StationCommand { Start, Stop, Release, Pause, Reset, Shutdown, Restart, TogglePause };

class StationModel {
 public:
  struct Deps {
    // The "IOS.ini" the station reads and writes.
    std::string listPath;
    MakeConnection makeConnection;
    // On the monitor's thread when a snapshot waits for TakeSnapshot.
    std::function<void()> snapshotReady;
  };
  explicit StationModel(Deps deps);
  ~StationModel() { Shutdown(); }
  StationModel(const StationModel&) = delete;
  StationModel& operator=(const StationModel&) = delete;

  // The start: the whole file is checked, then every host's connection is
  // opened. The hosts in file order; or the message that ends the start
  // (the file cannot be read, a pair or a name the station cannot take, a
  // connection the library refuses), with no host left and the file as it
  // was. A last name without an address is not listed; every save keeps it
  // at the end of the file until a host of that name is added or its row
  // deleted.
  struct Load {
    std::vector<HostPair> hosts;
    std::optional<std::string> error;
  };
  Load LoadHostList();

  // The add sequence of "Join Host": cuts the name at its first ':',
  // refuses names the file cannot hold, listed names ("Host Name
  // conflict"), the blank address ("Cannot is IP 0.0.0.0") and addresses
  // the library refuses, then opens the connection, lists the host and
  // saves the list.
  struct Join {
    JoinResult result = JoinResult::Refused;
    std::u16string name;  // as cut
    // Refused or Fatal: the message (caption "error").
    std::optional<std::string> error;
    // Added, but the list could not be saved: the warning (caption
    // "Warning"); the host stays listed and the old file whole.
    std::optional<std::string> saveWarning;
  };
  Join JoinHost(const std::u16string& typedName, const std::u16string& ip);

  // Removes the host of that name (its connection closed after it left the
  // map), then saves the list, also when the map holds no such host. The
  // file's lone last name stays, also when it is that name.
  struct Delete {
    bool found = false;
    std::u16string ip;
    std::optional<std::string> saveWarning;
  };
  Delete DeleteHost(const std::u16string& name);
  // Removes what one row of the host list dialog stands for, and nothing
  // else, then saves the list: a row with an address is the host of that
  // name at that address (none when the map holds the name at another
  // address); a row without one is the file's lone last name, and a host of
  // that name stays.
  Delete DeleteRow(const HostPair& row);

  // A command to every host, in host-map order.
  void SendToAll(StationCommand command);
  // A command to the host of that name; nothing with no name or a name the
  // map does not hold.
  void SendToHost(const std::optional<std::u16string>& name, StationCommand command);

  void StartMonitor() { monitor_.Start(); }
  void SetSelected(std::optional<std::u16string> name) { monitor_.SetSelected(std::move(name)); }
  // The latest snapshot for the GUI thread, with the hosts' connected flags
  // brought up to it: `recolored` holds the hosts whose flag changed. Empty
  // when none waits or after the shutdown.
  struct Shown {
    std::vector<std::pair<std::u16string, bool>> recolored;  // name, connected
    bool selectedFound = false;
    bool selectedConnected = false;
    bool selectedPaused = false;
  };
  std::optional<Shown> TakeSnapshot();

  // Stops the monitor and closes every connection at once (a close can
  // wait for a connect attempt in progress). Once.
  void Shutdown();

  const HostMap& Hosts() const { return hostMap_; }
  const std::string& ListPath() const { return d_.listPath; }

 private:
  // 0, or the library's answer (the connection is then dropped).
  int Open(const std::u16string& ip, HostEntry& entry);
  std::optional<std::string> Save();

  Deps d_;
  HostMap hostMap_;
  std::optional<std::string> loneName_;  // the file's bytes
  std::mutex hostMapLock_;
  HostMonitor monitor_;
  bool shutDown_ = false;
};

}  // namespace ios
