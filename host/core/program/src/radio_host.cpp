/*
 * Joins the radio logic to the real hardware driver, simulator link, shared device blocks and
 * navaid lookup. A call to HostRadioStep hands one device's pass to the process-wide RadioStack
 * along with a RadioEnv built from four small adapters, through which the stack's output leaves.
 * Display commands are looked up by number in a table of driver functions, while block bytes and
 * COM presets are written under the host state lock. The step call itself takes no lock; the
 * adapters that touch host state take it for each write.
 */
#include "hostcore/radio_host.h"

#include <cstring>
#include <mutex>

#include "hostcore/host_state.h"
#include "navaids/Navrell.h"
#include "qncanhid/qncanhid.h"
#include "vantor/vantor.h"

namespace hostcore {

namespace {

// The simulator record offsets the steps read, against the link's records.
static_assert(offsetof(vantor::G1000Data, comRecieveAll) == g1k::kComRecieveAll);
// If a field moves in the link's record, the build stops here; otherwise a step would quietly read
// a neighbouring field's bytes.
static_assert(offsetof(vantor::G1000Data, groundVelocity) == g1k::kGroundVelocity);
static_assert(offsetof(vantor::G1000Data, planeLatitude) == g1k::kPlaneLatitude);
static_assert(offsetof(vantor::G1000Data, planeLongitude) == g1k::kPlaneLongitude);
static_assert(offsetof(vantor::G1000Data, planeAltitude) == g1k::kPlaneAltitude);
static_assert(offsetof(vantor::G1000Data, indicatedAltitude) == g1k::kIndicatedAltitude);
static_assert(offsetof(vantor::G1000Data, kohlsmanSettingHg) == g1k::kKohlsmanSettingHg);
static_assert(offsetof(vantor::G1000Data, headingIndicator) == g1k::kHeadingIndicator);
static_assert(offsetof(vantor::G1000Data, autopilotMaster) == g1k::kAutopilotMaster);
static_assert(offsetof(vantor::G1000Data, autopilotAltitudeLockVar) == g1k::kAutopilotAltitudeLockVar);
static_assert(offsetof(vantor::G1000Data, autopilotVerticalHoldVar) == g1k::kAutopilotVerticalHoldVar);
static_assert(offsetof(vantor::G1000Data, comActiveFrequency1) == g1k::kComActive1);
static_assert(offsetof(vantor::G1000Data, comStandbyFrequency1) == g1k::kComStandby1);
static_assert(offsetof(vantor::G1000Data, navActiveFrequency1) == g1k::kNavActive1);
static_assert(offsetof(vantor::G1000Data, navStandbyFrequency1) == g1k::kNavStandby1);
static_assert(offsetof(vantor::G1000Data, navHasNav1) == g1k::kNavHasNav1);
static_assert(offsetof(vantor::G1000Data, navRadial1) == g1k::kNavRadial1);
static_assert(offsetof(vantor::G1000Data, navRadialError1) == g1k::kNavRadialError1);
static_assert(offsetof(vantor::G1000Data, navCdi1) == g1k::kNavCdi1);
static_assert(offsetof(vantor::G1000Data, navGsi1) == g1k::kNavGsi1);
static_assert(offsetof(vantor::G1000Data, navTofrom1) == g1k::kNavTofrom1);
static_assert(offsetof(vantor::G1000Data, navGsFlag1) == g1k::kNavGsFlag1);
static_assert(offsetof(vantor::G1000Data, navDme1) == g1k::kNavDme1);
static_assert(offsetof(vantor::G1000Data, navDmespeed1) == g1k::kNavDmeSpeed1);
static_assert(offsetof(vantor::G1000Data, adfActiveFrequency1) == g1k::kAdfActive1);
static_assert(offsetof(vantor::G1000Data, adfStandbyFrequency1) == g1k::kAdfStandby1);
static_assert(offsetof(vantor::G1000Data, transponderCode1) == g1k::kTransponderCode1);
static_assert(offsetof(vantor::G1000Data, markerBeaconState) == g1k::kMarkerBeaconState);
static_assert(offsetof(vantor::G1000Data, navCodes1) == g1k::kNavCodes1);
static_assert(offsetof(vantor::G1000Data, electricalAvionicsBusVoltage) == g1k::kAvionicsBusVoltage);

using Setter1 = int32_t (*)(int32_t);
using Setter2 = int32_t (*)(int32_t, int32_t);
using Setter0 = int32_t (*)();

// Holds one driver function in one of three shapes: no argument, one or two. A table row sets
// exactly one pointer and leaves the others null, and that choice tells Send how to make the call.
struct DriverEntry {
  Setter0 f0 = nullptr;
  Setter1 f1 = nullptr;
  Setter2 f2 = nullptr;
};

// The driver's setters in the order of RadioCmd.
const DriverEntry kDriverTable[] = {
    {nullptr, SetKX155ARadioLcdStatus, nullptr},
    {nullptr, SetKX155ARadioLcdComCurrentFrequency, nullptr},
    {nullptr, SetKX155ARadioLcdComReserveFrequency, nullptr},
    {nullptr, SetKX155ARadioLcdComChannel, nullptr},
    {SetKX155ARadioLcdComLine, nullptr, nullptr},
    {nullptr, SetKX155ARadioLcdNavCurrentFrequency, nullptr},
    {nullptr, SetKX155ARadioLcdNavReserveFrequency, nullptr},
    {nullptr, nullptr, SetKX155ARadioLcdNavStatus},
    {nullptr, SetKX155ARadioLcdNavNumber, nullptr},
    {SetKX155ARadioLcdNavLoc, nullptr, nullptr},
    {SetKX155ARadioLcdNavLine, nullptr, nullptr},
    {nullptr, SetKX155ARadioLcdNavTime, nullptr},
    {nullptr, SetKX155ARadioLcdPointStatus, nullptr},
    {nullptr, SetKX155ARadio2LcdStatus, nullptr},
    {nullptr, SetKX155ARadio2LcdComCurrentFrequency, nullptr},
    {nullptr, SetKX155ARadio2LcdComReserveFrequency, nullptr},
    {nullptr, SetKX155ARadio2LcdComChannel, nullptr},
    {SetKX155ARadio2LcdComLine, nullptr, nullptr},
    {nullptr, SetKX155ARadio2LcdNavCurrentFrequency, nullptr},
    {nullptr, SetKX155ARadio2LcdNavReserveFrequency, nullptr},
    {nullptr, nullptr, SetKX155ARadio2LcdNavStatus},
    {nullptr, SetKX155ARadio2LcdNavNumber, nullptr},
    {SetKX155ARadio2LcdNavLoc, nullptr, nullptr},
    {SetKX155ARadio2LcdNavLine, nullptr, nullptr},
    {nullptr, SetKX155ARadio2LcdNavTime, nullptr},
    {nullptr, SetKX155ARadio2LcdPointStatus, nullptr},
    {nullptr, SetKMA26RadioLedStatus, nullptr},
    {nullptr, SetKR87RadioLcdStatus, nullptr},
    {nullptr, SetKR87RadioLcdPointStatus, nullptr},
    {nullptr, SetKR87RadioLcdTime, nullptr},
    {nullptr, SetKR87RadioLcdActiveFrequency, nullptr},
    {nullptr, SetKR87RadioLcdStandbyFrequency, nullptr},
    {nullptr, SetKT76CRadioLcdStatus, nullptr},
    {nullptr, SetKT76CRadioLcdPointStatus, nullptr},
    {nullptr, nullptr, SetKT76CRadioLcdA1},
    {nullptr, SetKT76CRadioLcdA2, nullptr},
    {nullptr, SetKAP140RadioLcdStatus, nullptr},
    {nullptr, SetKAP140RadioLcdA1, nullptr},
    {nullptr, SetKAP140RadioLcdA2, nullptr},
    {nullptr, nullptr, SetKAP140RadioLcdA3},
    {nullptr, SetKAP140RadioLcdA4, nullptr},
    {nullptr, SetKAP140RadioLcdA5, nullptr},
    {nullptr, SetKAP140RadioLcdPointStatus, nullptr},
    {nullptr, SetKN62ARadioLcdStatus, nullptr},
    {nullptr, SetKN62ARadioLcdPointStatus, nullptr},
    {nullptr, nullptr, SetKN62ARadioLcdA1},
    {nullptr, SetKN62ARadioLcdA2, nullptr},
    {nullptr, SetKN62ARadioLcdA3, nullptr},
    {nullptr, nullptr, SetKN62ARadioLcdFrq},
};
// Catches a missing or surplus row, but not two rows in the wrong order: those still compile and
// send a command to the wrong display. A new RadioCmd needs its row at the same position.
static_assert(std::size(kDriverTable) == static_cast<std::size_t>(RadioCmd::Count));

class HostDriver final : public RadioDriver {
 public:
  // Uses the command's number as the row index. Index 4, for example, reaches
  // SetKX155ARadioLcdComLine, which takes no argument, so value and value2 are ignored; a
  // one-argument row ignores value2 only. What the driver function returns is dropped, so the
  // caller learns nothing of a failed send.
  void Send(RadioCmd cmd, int32_t value, int32_t value2) override {
    const auto i = static_cast<std::size_t>(cmd);
    // The unsigned index makes one comparison enough, since a negative number would turn into a
    // very large one. RadioCmd::Count equals the table size, so it is dropped here too.
    if (i >= std::size(kDriverTable)) return;
    const DriverEntry& e = kDriverTable[i];
    if (e.f0) e.f0();
    else if (e.f1) e.f1(value);
    else if (e.f2) e.f2(value, value2);
  }
};

// Forwards simulator writes unchanged, with no lock and no range check at this level.
class HostLink final : public RadioLink {
 public:
  void SetData(uint32_t id, double value) override { TVLVANTOR_SetData(id, value); }
  void SetA2AData(uint32_t index, double value) override { TVLVANTOR_SetA2AData(index, value); }
};

// Gives the radio steps write access to state shared with other host threads. The host state lock
// is recursive, so a caller that already holds it can call in here without blocking itself.
class HostBlocks final : public RadioBlocks {
 public:
  void Write(uint32_t deviceCode, uint32_t offset, const void* data, uint32_t length) override {
    std::lock_guard<std::recursive_mutex> lock(HostStateLock());
    // The block pointer is fetched and used under the same lock, so the lookup and the copy form
    // one step for other holders of the lock.
    uint8_t* block = HostDeviceBlocks().BlockBytes(deviceCode);
    // An unknown device or a write past the block's end is dropped whole, not cut short. In a
    // 64-byte block, offset 60 with length 4 is copied, but with length 5 nothing is.
    if (block == nullptr || offset + length > DeviceBlockBytes(deviceCode)) return;
    std::memcpy(block + offset, data, length);
  }
  // Radio 0 selects the first list and any other number the second. Channels count from zero, so
  // kComPresetCount itself is already out of range and neither stores nor saves.
  void StoreComPreset(int radio, int channel, uint16_t value) override {
    if (channel < 0 || channel >= static_cast<int>(kComPresetCount)) return;
    {
      std::lock_guard<std::recursive_mutex> lock(HostStateLock());
      ComPresetLists& lists = HostComPresets();
      (radio == 0 ? lists.com1 : lists.com2)[static_cast<std::size_t>(channel)] = value;
    }
    // Runs after the inner scope has released this function's hold on the lock, so the save does
    // not extend it. A caller holding the lock itself still keeps it throughout. Each accepted
    // store saves, even when the value has not changed.
    SaveComPresets();
  }
};

class HostNavaids final : public NavaidSource {
 public:
  // Longitude comes first. Both are floats, so swapped arguments would compile and query the wrong
  // place.
  void QueryNearest(float longitude, float latitude) override { Navrell::GetNRSTVOR(longitude, latitude); }
  NavaidAnswer CheckFrequency(int32_t frequency) override {
    // Copies just the three fields the radio steps use, which keeps Navrell's own type out of the
    // interface. The result is passed on as it comes, with no check here for a frequency that
    // found nothing.
    const Navrell::NAVAIDS n = Navrell::CheckIS_F_VORNRST(frequency);
    NavaidAnswer a;
    a.frequency = n.frequency;
    a.distance = n.distance;
    a.bearing = n.bearing;
    return a;
  }
};

}  // namespace

// Builds the adapters on the first call and keeps them for the life of the process; C++ makes that
// first construction safe between threads. The environment is declared last because it is made
// from the other four, and so it is also destroyed before them.
RadioEnv& HostRadioEnv() {
  static HostDriver driver;
  static HostLink link;
  static HostBlocks blocks;
  static HostNavaids navaids;
  static RadioEnv env{driver, link, blocks, navaids};
  return env;
}

// The same stack serves every device code, so whatever it keeps carries over from one step to the
// next. Access to it is not locked here.
RadioStack& HostRadioStack() {
  static RadioStack stack;
  return stack;
}

void HostRadioStep(uint32_t deviceCode, const RadioPass& pass, const RadioUnit& unit) {
  HostRadioStack().Step(deviceCode, pass, unit, HostRadioEnv());
}

}  // namespace hostcore
