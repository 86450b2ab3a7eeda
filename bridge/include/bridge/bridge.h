// The G1000 bezel bridge Fennick: its shared state, the main loop with the
// automatic start of the G1000 program and the change reports, the report
// thread of the bezel records, the link to the host and the start-up.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "bridge/bezel_commands.h"
#include "bridge/bridge_config.h"
#include "bridge/bezel_intake.h"
#include "bridge/lighting.h"
#include "netmodule/kovra_client.h"
#include "platform/event.h"

namespace bridge {

// The program-wide state, guarded by BridgeStateLock().
struct BridgeState {
  bool stop = false;        // every thread ends (a start-up failure after the threads were made)
  bool connected = false;   // the network client is connected to the host
  KovraClientHandle netClient = nullptr;
  std::string g1000Path;    // the program to start ("Path")
  bool autoRun = false;     // the automatic start is armed
  bool autoStarted = false; // it was carried out since it was last armed
  double autoStartElapsedMs = 0;  // how long its condition has held
  uint8_t g1000Running = 0; // 1 while a Flight1 G1000 program runs
  // Fed by the host; zeroed at start-up, on every connect and disconnect.
  std::array<uint8_t, 60> switchPanel{};
  std::array<uint8_t, 54> breakerPanel{};
  std::array<uint8_t, 2> simStatus{};  // status byte (bit 1 simulator link up), audio byte
  std::array<uint8_t, 5> powerBits{};

  void ZeroHostFed();
};

// BridgeStateLock: recursive, since the network client can report a lost
// connection on a thread that holds it. Taken before a unit lock, never
// after one.
using BridgeStateLock = std::recursive_mutex;

inline constexpr uint32_t kAutoStartDelayMs = 5000;
inline constexpr uint8_t kSimLinkUpBit = 0x02;  // of simStatus[0]

// One automatic-start step of a pass, called under the state lock: the
// condition (armed, connected, the simulator link up as the previous pass
// copied it, not yet started) must hold for 5000 ms without a break; on the
// first pass that finds the wait done, a non-empty path is started (true
// returned) and the start marked as carried out. A pass without the
// condition resets the wait.
bool AutoStartStep(BridgeState& state, bool simLinkUp, double passMs);

// The services the bridge's loops use; one left empty is the real one.
struct BridgeServices {
  // Sends one packet to the host (Param1, Param2 0); the network client's
  // result (0 queued, 2250 not connected).
  std::function<int(uint32_t code, uint32_t value, const void* data, uint32_t length)> send;
  // Starts a program unless one of its name runs, in its own folder.
  std::function<int(const std::string& path)> runUnlessRunning;
  // Monotonic milliseconds, wrapping at 2^32.
  std::function<uint32_t()> clock;
  // The bezel driver's output reports: the lighting step's and the host's
  // bezel commands.
  std::shared_ptr<BezelCommands> bezel;
  // Whether a process of that executable name runs; ends every one of them.
  std::function<bool(const char* name)> processRuns;
  std::function<void(const char* name)> endProcesses;
  // Ends the process at once with this code (from any thread).
  std::function<void(int code)> exitProcess;
  // The configuration file a simulation start reads again.
  std::string configFile = kConfigFile;
};

// The host link's timing.
inline constexpr uint32_t kReconnectIntervalMs = 2000;  // after a failed connect, and after the burst
inline constexpr uint32_t kKeepAliveMs = 2000;
inline constexpr uint32_t kG1000WatchMs = 50;

// The protocol versions of the host the bridge works with.
inline constexpr uint32_t kProtocolVersion = 0x01000204;
inline constexpr uint32_t kOlderProtocolVersion = 0x01000203;

// The subscriptions sent after every connect, after SUB_VERSION_001 with 1,
// each with 2 (report once, then every change), in this order.
extern const std::array<uint32_t, 11> kSubscriptions;

// The line shown when the host's protocol version is not one of ours.
std::string VersionMismatchText(uint32_t hostVersion);

class Bridge {
 public:
  explicit Bridge(BridgeServices services = {}, BezelUnits::Driver driver = BezelUnits::RealDriver());
  ~Bridge();
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  BridgeStateLock& Lock() { return lock_; }
  BridgeState& State() { return state_; }  // under Lock()
  BezelUnits& Units() { return units_; }
  // The real services: the state's network client, the process functions,
  // the monotonic clock, the bezel driver, the log-flushing exit.
  BridgeServices RealServices();

  // The network client to the host (the state's netClient) with this
  // bridge's callbacks: 0, kNoClient when none can be made, else the
  // client's initialisation error (the client is then closed).
  static constexpr int kNoClient = -1;
  int InitNetwork(const std::string& hostIp, uint16_t port);
  // Closes the network client (after every thread that uses it ended).
  void CloseNetwork();

  // Marks stop and wakes every thread's wait.
  void RequestStop();
  // Waits `ms` or until stop; true when stopped.
  bool WaitStop(uint32_t ms);

  // One pass of the main loop (without its sleep).
  void MainLoopPass();
  // Passes every millisecond until stop; a stop signal (`signalled` set by
  // SIGTERM or SIGINT) requests the stop.
  void RunMainLoop(const std::atomic<int>* signalled = nullptr);
  // One pass of the report thread (without its sleep), under the state lock.
  void ReportPass();
  void G1KDataReportThread();

  // The link to the host: connects while not connected (each attempt up to
  // 5000 ms, then 2000 ms apart); after a connect, in one hold of the state
  // lock, marks connected and sends the burst; keeps the connection alive
  // every 2000 ms. Runs until stop.
  void ReconnectThread();
  // The burst after a connect (the caller holds the lock): CLI_BRIDGE_001,
  // the three whole records, SUB_VERSION_001 and the subscriptions; the
  // report thread goes on from the records sent.
  void SendConnectBurst();
  // The connection is lost: disconnected, host-fed state zeroed, logged.
  void OnHostDisconnect();
  // One message of the host (the network client's receive thread).
  void OnHostData(uint32_t code, uint32_t value, const uint8_t* data, uint32_t length);
  // One pass of the G1000 program watch; the thread runs one every 50 ms.
  void G1000WatchPass();
  void F1G1000MonitorThread();

 private:
  void MarkLost();  // under the lock
  void HostCommand(uint32_t code, uint32_t value);
  void CheckVersion(uint32_t value);
  void SimulationStart();

  BridgeServices services_;
  BridgeStateLock lock_;
  BridgeState state_;
  BezelUnits units_;
  plat::Event stopEvent_{true, false};
  // Losses reported by the network client; the reconnect thread compares it
  // around a connect, so a loss reported before connected was set counts.
  uint64_t losses_ = 0;

  // Main loop (main thread only).
  uint32_t lastTick_ = 0;
  bool firstPass_ = true;
  HostSnapshot previousSnapshot_;
  UnitCopies previousUnits_;
  // What the host last got of each unit (under the state lock): the report
  // thread's items and the connect burst's records.
  UnitCopies reported_;
};

// The program: start-up, then the main loop. The process's exit code: 255
// on a start-up failure; 0 after SIGTERM or SIGINT, which stop it in order
// (every wait woken, threads joined, bezels and network client closed, the
// single-instance lock and its file removed).
int BridgeMain();

}  // namespace bridge
