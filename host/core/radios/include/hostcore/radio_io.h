// What the radio-stack steps of the cockpit reading thread see and call.
//
// Every step works on the thread's own copies (device block, simulator
// records, electrical model output; current and previous pass) and reaches
// the outside only through the small interfaces below: the cockpit driver's
// display setters, the simulator link's writes, the host's device blocks
// (writes made under HostStateLock) and the navaid database. Tests bind
// recording doubles; the host binds the real libraries (radio_host.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace hostcore {

// The display and lamp setters of the radio units (one command each; the
// second KX155A's commands follow the first one's in the same order).
enum class RadioCmd : uint8_t {
  // First KX155A.
  KxLcdStatus,
  KxComCurrent,
  KxComReserve,
  KxComChannel,
  KxComLine,
  KxNavCurrent,
  KxNavReserve,
  KxNavStatus,   // (status, needle)
  KxNavNumber,
  KxNavLoc,
  KxNavLine,
  KxNavTime,
  KxPointStatus,
  // Second KX155A.
  Kx2LcdStatus,
  Kx2ComCurrent,
  Kx2ComReserve,
  Kx2ComChannel,
  Kx2ComLine,
  Kx2NavCurrent,
  Kx2NavReserve,
  Kx2NavStatus,
  Kx2NavNumber,
  Kx2NavLoc,
  Kx2NavLine,
  Kx2NavTime,
  Kx2PointStatus,
  // KMA26.
  Kma26Led,
  // KR87.
  Kr87Status,
  Kr87Point,
  Kr87Time,
  Kr87Active,
  Kr87Standby,
  // KT76C.
  Kt76cStatus,
  Kt76cPoint,
  Kt76cA1,  // (field, value)
  Kt76cA2,
  // KAP140.
  Kap140Status,
  Kap140A1,
  Kap140A2,
  Kap140A3,  // (kind, value)
  Kap140A4,
  Kap140A5,
  Kap140Point,
  // KN62A.
  Kn62aStatus,
  Kn62aPoint,
  Kn62aA1,  // (kind, value)
  Kn62aA2,
  Kn62aA3,
  Kn62aFrq,  // (kind, value)
  Count
};
inline constexpr int kKxCmdCount = static_cast<int>(RadioCmd::Kx2LcdStatus);

// The command of the given KX155A (0 first, 1 second) for a first-radio command.
constexpr RadioCmd KxCmd(int radio, RadioCmd firstRadioCmd) {
  return static_cast<RadioCmd>(static_cast<int>(firstRadioCmd) + radio * kKxCmdCount);
}

// The cockpit driver's radio setters. Results are not looked at.
class RadioDriver {
 public:
  virtual ~RadioDriver() = default;
  virtual void Send(RadioCmd cmd, int32_t value = 0, int32_t value2 = 0) = 0;
};

// The simulator link's writes. Results are not looked at.
class RadioLink {
 public:
  virtual ~RadioLink() = default;
  virtual void SetData(uint32_t id, double value) = 0;
  virtual void SetA2AData(uint32_t index, double value) = 0;
};

// The host's own device blocks: every write is made under HostStateLock.
class RadioBlocks {
 public:
  virtual ~RadioBlocks() = default;
  virtual void Write(uint32_t deviceCode, uint32_t offset, const void* data, uint32_t length) = 0;
  // A programmed COM channel changed: the configuration list takes it
  // (under the lock) and "cfg.ini" is saved.
  virtual void StoreComPreset(int radio, int channel, uint16_t value) = 0;
};

// The VOR on a frequency among the nearest VORs; frequency 0 when none.
struct NavaidAnswer {
  int32_t frequency = 0;  // 10 kHz units
  float distance = 0;     // nautical miles
  float bearing = 0;      // degrees from the aircraft
};

class NavaidSource {
 public:
  virtual ~NavaidSource() = default;
  // Builds the nearest-VOR list around the position (longitude first).
  virtual void QueryNearest(float longitude, float latitude) = 0;
  virtual NavaidAnswer CheckFrequency(int32_t frequency) = 0;
};

// Everything a radio step calls.
struct RadioEnv {
  RadioDriver& driver;
  RadioLink& link;
  RadioBlocks& blocks;
  NavaidSource& navaids;
};

// A record copy of this pass and of the preceding pass.
struct RecordPair {
  const uint8_t* cur = nullptr;
  const uint8_t* prev = nullptr;
  std::size_t size = 0;

  template <typename T>
  T Cur(std::size_t offset) const { return Load<T>(cur, offset); }
  template <typename T>
  T Prev(std::size_t offset) const { return Load<T>(prev, offset); }
  template <typename T>
  bool Changed(std::size_t offset) const { return Cur<T>(offset) != Prev<T>(offset); }

 private:
  // Little-endian read of a field inside the record; 0 outside it.
  template <typename T>
  T Load(const uint8_t* p, std::size_t offset) const {
    T v{};
    if (p != nullptr && offset + sizeof(T) <= size) std::memcpy(&v, p + offset, sizeof(T));
    return v;
  }
};

// The per-pass view shared by every radio step.
struct RadioPass {
  uint32_t now = 0;         // the thread's millisecond clock
  bool simRunning = false;  // per-pass flag of the frame
  RecordPair g1000;         // G1000Data (1464 bytes)
  RecordPair a2a;           // A2AAndGPSData (1656 bytes)
  RecordPair elecOut;       // C172RElecOutput (160 bytes)
};

// One unit's block copies and flags in this pass.
struct RadioUnit {
  RecordPair block;
  bool ready = false;
  bool forceSend = false;

  // The gate every radio step shares.
  bool Runs(const RadioPass& pass) const { return forceSend || (ready && pass.simRunning); }
};

// Simulator record offsets the radio steps read.
namespace g1k {
inline constexpr std::size_t kComRecieveAll = 87;
inline constexpr std::size_t kGroundVelocity = 96;
inline constexpr std::size_t kPlaneLatitude = 184;
inline constexpr std::size_t kPlaneLongitude = 192;
inline constexpr std::size_t kPlaneAltitude = 200;
inline constexpr std::size_t kIndicatedAltitude = 272;
inline constexpr std::size_t kKohlsmanSettingHg = 280;
inline constexpr std::size_t kHeadingIndicator = 304;
inline constexpr std::size_t kAutopilotMaster = 456;
inline constexpr std::size_t kAutopilotAltitudeLockVar = 468;
inline constexpr std::size_t kAutopilotVerticalHoldVar = 484;
inline constexpr std::size_t kComActive1 = 520;   // :2 at +4
inline constexpr std::size_t kComStandby1 = 528;  // :2 at +4
inline constexpr std::size_t kNavActive1 = 540;
inline constexpr std::size_t kNavStandby1 = 548;
inline constexpr std::size_t kNavHasNav1 = 564;
inline constexpr std::size_t kNavRadial1 = 584;
inline constexpr std::size_t kNavRadialError1 = 592;
inline constexpr std::size_t kNavCdi1 = 616;
inline constexpr std::size_t kNavGsi1 = 618;
inline constexpr std::size_t kNavTofrom1 = 620;   // :2 at +1
inline constexpr std::size_t kNavGsFlag1 = 622;
inline constexpr std::size_t kNavDme1 = 632;
inline constexpr std::size_t kNavDmeSpeed1 = 640;
inline constexpr std::size_t kAdfActive1 = 648;
inline constexpr std::size_t kAdfStandby1 = 656;
inline constexpr std::size_t kTransponderCode1 = 680;
inline constexpr std::size_t kMarkerBeaconState = 688;
inline constexpr std::size_t kNavCodes1 = 755;    // :2 at +1
inline constexpr std::size_t kAvionicsBusVoltage = 828;
}  // namespace g1k

// C172R electrical model output bytes the radio steps read.
namespace elec {
inline constexpr std::size_t kAvionicsBus2 = 10;
inline constexpr std::size_t kAvionicsBus1 = 11;
inline constexpr std::size_t kComm1 = 32;
inline constexpr std::size_t kDmeAdf = 44;
inline constexpr std::size_t kXpndr = 47;
inline constexpr std::size_t kComm2 = 50;
inline constexpr std::size_t kAudio = 51;
inline constexpr std::size_t kAutoPilot = 52;
}  // namespace elec

// Simulator event ids of TVLVANTOR_SetData the radio steps send.
namespace simid {
inline constexpr uint32_t kComReceiveAllToggle = 100018;
inline constexpr uint32_t kMarkerSoundToggle = 100019;
inline constexpr uint32_t kRadioDme1IdentToggle = 100020;
inline constexpr uint32_t kRadioVor1IdentToggle = 100021;
inline constexpr uint32_t kRadioVor2IdentToggle = 100022;
inline constexpr uint32_t kAutopilotOff = 100100;
inline constexpr uint32_t kCom1RadioHzSet = 100136;
inline constexpr uint32_t kCom2RadioHzSet = 100137;
inline constexpr uint32_t kCom1StbyRadioHzSet = 100138;
inline constexpr uint32_t kCom2StbyRadioHzSet = 100139;
inline constexpr uint32_t kRadioAdfIdentSet = 100272;
inline constexpr uint32_t kApAltVarSetEnglish = 100278;
inline constexpr uint32_t kApVsVarSetEnglish = 100279;
}  // namespace simid

// Truncating float to int conversion as the x86 instruction does it.
int32_t RadioTrunc(double v);

}  // namespace hostcore
