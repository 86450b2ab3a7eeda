// The G1000 bezel bridge Fennick: its shared state, the main loop with the
// automatic start of the G1000 program and the change reports, the report
// thread of the bezel records, the link to the host and the start-up.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "bridge/bezel_intake.h"
#include "netmodule/kovra_client.h"

namespace bridge {

// The program-wide state, guarded by BridgeStateLock().
struct BridgeState {
  bool stop = false;        // a start-up failure after the threads were made: every thread ends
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

// The host-fed part of the state as one pass of the main loop saw it.
struct HostSnapshot {
  std::array<uint8_t, 60> switchPanel{};
  std::array<uint8_t, 54> breakerPanel{};
  std::array<uint8_t, 2> simStatus{};
  std::array<uint8_t, 5> powerBits{};
  uint8_t g1000Running = 0;
};

// The three unit copies of one pass (all zero for a unit not connected).
struct UnitCopies {
  BezelStateRecord pfd{};
  BezelStateRecord mfd{};
  AudioPanelStateRecord audio{};
};

// What the bezel lighting step of a pass gets.
struct LightingPass {
  const HostSnapshot& now;
  const HostSnapshot& previous;
  const UnitCopies& units;
  bool firstPass;
};

// One automatic-start step of a pass, called under the state lock: the
// condition (armed, connected, the simulator link up as the previous pass
// copied it, not yet started) must hold for 5000 ms without a break; on the
// first pass that finds the wait done, a non-empty path is started (true
// returned) and the start marked as carried out. A pass without the
// condition resets the wait.
bool AutoStartStep(BridgeState& state, bool simLinkUp, double passMs);

// The services the bridge's loops use; one left empty is the real one.
struct BridgeServices {
  // Sends one packet to the host (Param1, Param2 0); result ignored.
  std::function<int(uint32_t code, uint32_t value, const void* data, uint32_t length)> send;
  // Starts a program unless one of its name runs, in its own folder.
  std::function<int(const std::string& path)> runUnlessRunning;
  // Monotonic milliseconds, wrapping at 2^32.
  std::function<uint32_t()> clock;
  // The bezel lighting step of each pass.
  std::function<void(const LightingPass&)> lighting;
};

class Bridge {
 public:
  explicit Bridge(BridgeServices services = {}, BezelUnits::Driver driver = BezelUnits::RealDriver());
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  BridgeStateLock& Lock() { return lock_; }
  BridgeState& State() { return state_; }  // under Lock()
  BezelUnits& Units() { return units_; }
  // The real services: the state's network client, the process functions,
  // the monotonic clock, no lighting yet.
  BridgeServices RealServices();

  // One pass of the main loop (without its sleep).
  void MainLoopPass();
  // Passes every millisecond until stop.
  void RunMainLoop();
  // One pass of the report thread (without its sleep).
  void ReportPass();
  void G1KDataReportThread();

  // The link to the host until the host-command handling takes it over:
  // connects every 2000 ms while not connected, keeps the connection alive.
  void ReconnectThread();
  void OnHostDisconnect();
  void OnHostPacket(uint32_t code, uint32_t value, uint32_t param1, uint32_t param2, const uint8_t* data,
                    uint32_t length);

 private:
  BridgeServices services_;
  BridgeStateLock lock_;
  BridgeState state_;
  BezelUnits units_;

  // Main loop (main thread only).
  uint32_t lastTick_ = 0;
  bool firstPass_ = true;
  HostSnapshot previousSnapshot_;
  UnitCopies previousUnits_;
  // Report thread only.
  UnitCopies reported_;
};

inline constexpr uint32_t kReconnectIntervalMs = 2000;

// The program: start-up, then the main loop. The process's exit code (255
// on a start-up failure); it does not return once the main loop runs.
int BridgeMain();

}  // namespace bridge
