// The C172R cockpit reading thread's frame: every pass copies the device
// blocks and the three simulator records under HostStateLock, keeps the
// simulator digest and its mapping current, computes the per-pass flags and
// runs the exchange steps in their fixed order on the thread's own current
// and previous copies.
//
// The steps themselves (electrical model, inputs to the simulator, lamps,
// gauge pointers, radio stack) are the virtual members of CockpitSteps; the
// frame calls them in order and the defaults do nothing.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "hostcore/axis.h"
#include "hostcore/host_globals.h"

namespace hostcore {

// ---- Calibrated axes ------------------------------------------------------
// A point set at base byte B of a block: point 0 (the live reading, u16) at
// B, the marker byte (last index) at B+2, points 1.. as u16 from B+4. A set
// that does not fit in the block, or whose marker is not the expected one,
// is invalid.

// Centred axis (marker 4; min, max, centre-low, centre-high): -1 .. +1 with a
// dead band around the centre; 0 when invalid.
double CenteredAxis(const uint8_t* block, std::size_t blockSize, std::size_t base);
// Travel axis (marker 2; min, max): 0 .. 1; 0 when invalid.
double TravelAxis(const uint8_t* block, std::size_t blockSize, std::size_t base);
// Detent lever (marker 4; first, last, second, third detent): 0 .. 3; 0 when
// invalid.
int DetentLever(const uint8_t* block, std::size_t blockSize, std::size_t base);

// The same rules on plain numbers are in hostcore/axis.h.

// ---- Device readiness -----------------------------------------------------
// Online (byte 48 bit 0), full report done (byte 45 == 2), not in test mode
// (byte 44 != 2).
bool DeviceReady(const uint8_t* block);
// Online and full report done, whatever the mode.
bool DevicePresent(const uint8_t* block);

// ---- The devices the thread copies ----------------------------------------
enum class CopyGroup : uint8_t { EveryPass, Radio, Tail };

struct CockpitDevice {
  uint16_t code;
  CopyGroup group;
};

// In copy order: the every-pass group, the radio group, the tail group.
inline constexpr std::array<CockpitDevice, 35> kCockpitDevices = {{
    {0x2001, CopyGroup::EveryPass}, {0x2003, CopyGroup::EveryPass}, {0x2002, CopyGroup::EveryPass},
    {0x2004, CopyGroup::EveryPass}, {0x2005, CopyGroup::EveryPass}, {0x2006, CopyGroup::EveryPass},
    {0x2021, CopyGroup::EveryPass}, {0x2007, CopyGroup::EveryPass}, {0x2008, CopyGroup::EveryPass},
    {0x2009, CopyGroup::EveryPass}, {0x200A, CopyGroup::EveryPass}, {0x200B, CopyGroup::EveryPass},
    {0x200C, CopyGroup::EveryPass}, {0x200D, CopyGroup::EveryPass}, {0x200E, CopyGroup::EveryPass},
    {0x200F, CopyGroup::EveryPass}, {0x2010, CopyGroup::EveryPass}, {0x2011, CopyGroup::EveryPass},
    {0x2012, CopyGroup::EveryPass}, {0x2013, CopyGroup::EveryPass}, {0x2014, CopyGroup::EveryPass},
    {0x2015, CopyGroup::EveryPass}, {0x2016, CopyGroup::EveryPass},
    {0x2017, CopyGroup::Radio}, {0x2018, CopyGroup::Radio}, {0x2019, CopyGroup::Radio},
    {0x201B, CopyGroup::Radio}, {0x201D, CopyGroup::Radio}, {0x201A, CopyGroup::Radio},
    {0x201C, CopyGroup::Radio},
    {0x2025, CopyGroup::Tail}, {0x2023, CopyGroup::Tail}, {0x2024, CopyGroup::Tail},
    {0x2000, CopyGroup::Tail}, {0x2026, CopyGroup::Tail},
}};

// The radio blocks are copied at most this often (ticks of the host clock).
inline constexpr uint32_t kRadioRefreshMs = 100;

// One device's copies and flags in a pass.
struct DeviceCopies {
  uint16_t code = 0;
  std::vector<uint8_t> current;
  std::vector<uint8_t> previous;
  bool ready = false;
  bool becameReady = false;
  bool forceSend = false;
  bool present = false;
};

inline constexpr std::size_t kSimDataBytes = 216;
inline constexpr std::size_t kG1000DataBytes = 1464;
inline constexpr std::size_t kA2AAndGPSDataBytes = 1656;
inline constexpr std::size_t kC172RElecInputBytes = 176;
inline constexpr std::size_t kC172RElecOutputBytes = 160;

// What the steps see in a pass.
struct CockpitFrame {
  std::array<DeviceCopies, kCockpitDevices.size()> devices;
  std::array<uint8_t, kSimDataBytes> simData{}, simDataPrev{};
  std::array<uint8_t, kG1000DataBytes> g1000Data{}, g1000DataPrev{};
  std::array<uint8_t, kA2AAndGPSDataBytes> a2aData{}, a2aDataPrev{};
  std::array<uint8_t, kC172RElecInputBytes> elecInput{}, elecInputPrev{};
  std::array<uint8_t, kC172RElecOutputBytes> elecOutput{}, elecOutputPrev{};
  SimDigest digestSnapshot{};
  SimDigest digestPrevious{};
  bool firstPass = true;
  bool simRunning = false;
  bool forceAll = false;

  // The copies of a device (null for a code the thread does not copy).
  DeviceCopies* Device(uint32_t code);
  const DeviceCopies* Device(uint32_t code) const;
};

// The exchange steps in the order the frame runs them after the electrical
// model step.
enum class CockpitStep : uint8_t {
  Da40ngPauseReset,
  StandbyBatteryIndicator,
  SwitchPanelToSim,
  PanelBacklights,
  ThrottleButtons,
  EltIndicator,
  ThrottleMixtureFlaps,
  IgnitionKey,
  AutopilotDisconnect,
  ElectricPitchTrim,
  YokeRudderBrakes,
  FuelSelector,
  PushToTalk,
  FuelShutoff,
  WarningAnnunciators,
  GaugePointers,
  Kma26,
  Kx155a1,
  Kx155a2,
  Kr87,
  Kt76c,
  Kap140,
  Kn62a,
  Bell206Controls,
  PanelDimmers,
  GaugeRadioBacklights,
  ManualTrimWheel,
  AutopilotTrimWheel,
};
inline constexpr std::size_t kCockpitStepCount = 28;

// The steps of a pass. The electrical model step runs before the flags are
// computed; it takes `lock` itself around what it shares.
class CockpitSteps {
 public:
  virtual ~CockpitSteps() = default;
  virtual void ElectricalModel(CockpitFrame& frame, std::recursive_mutex& lock) {}
  virtual void Run(CockpitStep step, CockpitFrame& frame, std::recursive_mutex& lock) {}
};

// Where the thread takes its data from. The host binds its globals; tests
// bind their own.
struct CockpitSources {
  std::recursive_mutex* lock = nullptr;          // HostStateLock
  std::atomic<int32_t>* quitFlag = nullptr;      // HostQuitFlag
  std::atomic<uint8_t>* aircraftModel = nullptr; // AircraftModel; the thread ends at 3
  uint8_t* simDigest = nullptr;                  // SimDigest (100 bytes, under the lock)
  std::atomic<uint8_t*>* digestView = nullptr;   // the mapping's bytes (may hold null)
  std::atomic<uint32_t>* radioRefreshStamp = nullptr;
  // GetDeviceBlock (code, size, destination, online byte); under the lock.
  std::function<int(uint32_t, uint32_t, void*, uint8_t*)> getDeviceBlock;
  // Fills SimData, G1000Data and A2AAndGPSData whole; under the lock.
  std::function<void(uint8_t* simData, uint8_t* g1000Data, uint8_t* a2aData)> readSimRecords;
  std::function<uint32_t()> clock;               // the host's millisecond tick count
  uint32_t passSleepMs = 1;
};

// The thread's state between passes.
class CockpitReader {
 public:
  CockpitReader(const CockpitSources& sources, CockpitSteps& steps);

  // One pass (loop top to end of pass, without the sleep). False when the
  // thread is to end: the quit flag is set or the model is the DA42NG; the
  // pass then does nothing.
  bool Pass();

  const CockpitFrame& Frame() const { return frame_; }
  CockpitFrame& Frame() { return frame_; }

 private:
  void CopyDevices(CopyGroup group);
  void ComputeFlags();
  void EndOfPass();

  CockpitSources src_;
  CockpitSteps& steps_;
  CockpitFrame frame_;
};

// The thread body: passes with the sleep between them until Pass() says to
// end. Returns 0.
int VxbdReadThread(const CockpitSources& sources, CockpitSteps& steps);

// The host's sources: HostStateLock, the host globals, the device blocks and
// the link library's reads.
CockpitSources HostCockpitSources(
    std::function<void(uint8_t*, uint8_t*, uint8_t*)> readSimRecords);

}  // namespace hostcore
