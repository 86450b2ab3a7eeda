// C172R electrical system model.
#include "models/ampford.h"

#include <atomic>
#include <cstring>

namespace {

using models::C172RElecInput;
using models::C172RElecOutput;

// Work copies of one step; only the caller holding the busy flag uses them.
C172RElecInput g_in;
// Step fills this copy, not the caller's buffer, so a caller sees nothing until the whole record
// is finished.
C172RElecOutput g_out;
// Setting the flag with acquire order and clearing it with release order lets the next holder see
// the work copies as the last one left them.
std::atomic_flag g_busy = ATOMIC_FLAG_INIT;

// A set input may be any non-zero byte, such as 0x80, so test it here and never compare with 1.
// Bit brings results back to exactly 0 or 1.
inline bool On(uint8_t b) { return b != 0; }
inline uint8_t Bit(bool v) { return v ? 1 : 0; }

// The sections must stay in this order: each uses bus states worked out above it, and sections 13,
// 16 and 17 read flags back from out. The caller zeroes out beforehand, so bytes that no line here
// assigns stay 0.
void Step(const C172RElecInput& in, C172RElecOutput& out) {
  const bool ideal = On(in.idealElectrics);
  // A breaker conducts when it is in, or when electrics are ideal.
  auto brk = [ideal](uint8_t pulled) { return !On(pulled) || ideal; };

  // 1. Battery.
  const bool master = On(in.batteryMaster);
  // The bypass overrides a battery fault only while the master is on. Fault 1, bypass 1 and master
  // 0 still give an unavailable battery. Without a fault the battery is available even with the
  // master off.
  const bool batteryAvailable = !(On(in.batteryFault) && !(On(in.batteryFaultBypass) && master));
  const bool batteryOnLine = batteryAvailable && master;
  out.batteryAvailable = Bit(batteryAvailable);
  out.batteryAvailable2 = Bit(batteryAvailable);
  out.batteryOnLine = Bit(batteryOnLine);

  // 2. Alternator.
  const bool alternatorOnLine = !On(in.altFault) && !(On(in.bus1FuseFault) && On(in.bus2FuseFault)) &&
                                On(in.altSwitch) && brk(in.altFieldBreaker);
  // One failed bus fuse leaves the alternator on line for the other bus; only both together take
  // it off. It does not depend on the battery.
  out.alternatorOnLine = Bit(alternatorOnLine);

  // 3. Main buses.
  const bool power = batteryOnLine || alternatorOnLine;
  // Either source feeds both buses, and each fuse fault cuts only its own bus.
  const bool bus1 = !On(in.bus1FuseFault) && power;
  const bool bus2 = !On(in.bus2FuseFault) && power;
  const bool anyBus = bus1 || bus2;
  out.mainBus1 = Bit(bus1);
  out.mainBus2 = Bit(bus2);
  out.anyMainBus = Bit(anyBus);

  // 4. Warning group. A speed that is not a number compares false.
  const bool warn = brk(in.warnBreaker) && anyBus;
  // The limit is inclusive: 2000.0 runs the meter and 1999.9 does not. Speed alone is not enough,
  // since the warning group must also have power.
  out.hobbsRuns = Bit(in.engineRpm >= 2000.0 && !On(in.hobbsFault) && warn);
  out.apAudioPower = Bit(!On(in.apAudioPowerFault) && warn);
  out.eltPower = Bit(!On(in.eltPowerFault) && warn);
  out.warnPower = Bit(!On(in.warnPowerFault) && warn);

  // 5. Standby battery.
  const bool stbyAvailable = !On(in.stbyBattFault) && brk(in.stbyBattBreaker);
  // Switch position 2 only drives the indicator; position 1 is the one that feeds the essential
  // bus below.
  out.stbyBattIndicator = Bit(stbyAvailable && in.stbyBattSwitch == 2);

  // 6. Essential bus.
  const bool ess = (stbyAvailable && in.stbyBattSwitch == 1) || bus1 || bus2;
  // Either main bus keeps the essential bus alive whatever the standby switch says. With both
  // dead, only position 1 with a usable standby battery does.
  out.essentialBus = Bit(ess);

  // 7. Avionics buses.
  const bool avn2 = On(in.avionicsSwitch2) && brk(in.avn2Breaker) && bus2;
  // Each avionics side hangs on its own main bus, so a failed bus 1 fuse takes down side 1 and
  // leaves side 2 running.
  const bool avn1 = On(in.avionicsSwitch1) && brk(in.avn1Breaker) && bus1;
  out.avionicsBus2 = Bit(avn2);
  out.avionicsBus1 = Bit(avn1);
  out.anyAvionicsBus = Bit(avn1 || avn2);

  // 8. Main bus 1 loads.
  out.beacon = Bit(On(in.beaconSwitch) && brk(in.beaconBreaker) && bus1);
  out.landingLight = Bit(On(in.landingSwitch) && brk(in.landingBreaker) && bus1);
  out.fuelPump = Bit(On(in.fuelPumpSwitch) && brk(in.fuelPumpBreaker) && bus1);
  out.cabinLight = Bit(On(in.cabinSwitch) && brk(in.cabinBreaker) && bus1);
  const bool flapMotor = brk(in.flapsBreaker) && bus1;
  out.flapMotor = Bit(flapMotor);
  // This is a value, not a flag. An output of 0 can mean position 0 or no power; flapMotor tells
  // them apart.
  out.flapPosition = flapMotor ? in.flapPosition : 0;

  // 9. Main bus 2 loads.
  out.pitotHeat = Bit(On(in.pitotHeatSwitch) && brk(in.pitotHeatBreaker) && bus2);
  out.navLights = Bit(On(in.navLightsSwitch) && brk(in.navLightsBreaker) && bus2);
  out.taxiLight = Bit(On(in.taxiSwitch) && brk(in.taxiBreaker) && bus2);
  out.strobeLights = Bit(On(in.strobeSwitch) && brk(in.strobeBreaker) && bus2);
  // Kept in a local because the dimmers in section 16 depend on the same condition.
  const bool panelLights = On(in.panelLightsSwitch) && brk(in.panelLightsBreaker) && bus2;
  for (uint8_t& b : out.panelLights) b = Bit(panelLights);

  // 10. Essential bus equipment.
  out.essPfd = Bit(brk(in.essPfdBreaker) && ess);
  out.essAdcAhrs[0] = out.essAdcAhrs[1] = Bit(brk(in.essAdcAhrsBreaker) && ess);
  out.essNav1Eng[0] = out.essNav1Eng[1] = Bit(brk(in.essNav1EngBreaker) && ess);
  const bool stbyInd = brk(in.essStbyIndBreaker) && ess;
  out.stbyIndLights = Bit(stbyInd);
  for (uint8_t& b : out.stbyIndLightsCopy) b = Bit(stbyInd);
  out.essComm1 = Bit(brk(in.essComm1Breaker) && ess);

  // 11. Avionics bus 1 equipment.
  out.avn1Nav1Eng[0] = out.avn1Nav1Eng[1] = Bit(brk(in.avn1Nav1EngBreaker) && avn1);
  out.avn1AdcAhrs[0] = out.avn1AdcAhrs[1] = Bit(brk(in.avn1AdcAhrsBreaker) && avn1);
  out.avn1Pfd[0] = out.avn1Pfd[1] = Bit(brk(in.avn1PfdBreaker) && avn1);
  out.fis = Bit(brk(in.avn1FisBreaker) && avn1);
  out.dmeAdf = Bit(brk(in.avn1DmeAdfBreaker) && avn1);

  // 12. Avionics bus 2 equipment.
  out.mfd[0] = out.mfd[1] = Bit(brk(in.avn2MfdBreaker) && avn2);
  out.xpndr = Bit(brk(in.avn2XpndrBreaker) && avn2);
  out.nav2[0] = out.nav2[1] = Bit(brk(in.avn2Nav2Breaker) && avn2);
  out.comm2 = Bit(brk(in.avn2Comm2Breaker) && avn2);
  out.audio = Bit(brk(in.avn2AudioBreaker) && avn2);
  // Kept for section 15, where an engaged autopilot that loses power counts as disconnected.
  const bool autopilotPowered = brk(in.avn2AutopilotBreaker) && avn2;
  out.autopilot = Bit(autopilotPowered);

  // 13. Cabin light copies.
  out.cabinLight2 = out.cabinLight2Copy = Bit(On(in.cabinLight2) && On(out.cabinLight));
  // This copy follows the cabin light alone, while the pair above also needs the cabinLight2
  // input.
  out.cabinLightCopy = out.cabinLight;

  // 14. Ignition.
  const bool ignition = !On(in.magnetoFault) && warn && batteryAvailable;
  // Ignition tests batteryAvailable, not batteryOnLine, so with the alternator powering the buses
  // it works with the master off. Keys 1 and 2 select one magneto, 3 selects both, and 4 selects
  // both plus the starter. Any other key value gives nothing.
  const uint16_t key = in.ignitionKey;
  out.rightMagneto = Bit(ignition && (key == 1 || key == 3 || key == 4));
  out.leftMagneto = Bit(ignition && (key == 2 || key == 3 || key == 4));
  out.starter = Bit(ignition && key == 4);

  // 15. Autopilot disconnect.
  out.apDisconnect = Bit(On(in.autopilotEngaged) &&
                         (!autopilotPowered || in.trimRocker == 1 || in.trimRocker == 2 ||
                          On(in.trimFlagRising) || On(in.apDisconnectButton)));

  // 16. Dimmers.
  out.dimGlareshield = panelLights ? in.dimGlareshield : 0;
  out.dimPedestal = panelLights ? in.dimPedestal : 0;
  out.dimRadio = panelLights ? in.dimRadio : 0;
  // This dimmer follows the standby indicator lights on the essential bus, not the panel lights.
  // On standby battery alone an input of 500 still comes out as 500, while the other three dimmers
  // read 0.
  out.dimPanel = On(out.stbyIndLights) ? in.dimPanel : 0;

  // 17. ELT indicator.
  out.eltIndicator = Bit(On(in.eltSwitch) && On(out.eltPower));

  // 18. Pass-through.
  out.throttle1 = in.throttle1;
  // Like the rest of this section, copied whatever the power state.
  out.throttle2 = in.throttle2;
  out.mixture1 = in.mixture1;
  out.mixture2 = in.mixture2;
  out.aileron = in.aileron;
  out.elevator = in.elevator;
  out.rudder = in.rudder;
  out.leftBrake = in.leftBrake;
  out.rightBrake = in.rightBrake;
  out.parkingBrake = in.parkingBrake;
  out.altStatic = in.altStatic;
  out.goAround = in.goAround;
  out.fuelSelector = in.fuelSelector;
}

}  // namespace

FTD_API int AMPFORD_Calculate(const uint8_t* input, uint8_t* output) {
  if (input == nullptr || output == nullptr) return models::kResultBadParameter;
  // The null check comes first, so a refused call never takes the flag. A second caller is turned
  // away at once instead of waiting, and its output stays untouched.
  if (g_busy.test_and_set(std::memory_order_acquire)) return models::kResultBusy;
  std::memcpy(&g_in, input, sizeof g_in);
  // Clears what the previous step left behind, so no output can carry over.
  std::memset(&g_out, 0, sizeof g_out);
  Step(g_in, g_out);
  std::memcpy(output, &g_out, sizeof g_out);
  // Must stay after the copy to output: once the flag is clear, another caller may overwrite
  // g_out.
  g_busy.clear(std::memory_order_release);
  return models::kResultOk;
}

// Edits the caller's record in place. It uses neither work copy, so it needs no busy flag and can
// never return the busy code.
FTD_API int AMPFORD_ClearAllFault(uint8_t* input) {
  if (input == nullptr) return models::kResultBadParameter;
  for (uint8_t off : models::kC172RFaultOffsets) input[off] = 0;
  return models::kResultOk;
}

FTD_API uint32_t AMPFORD_GetModelVersion() { return models::kModelVersion; }

// The same function under its second name.
extern "C" __attribute__((visibility("default"), alias("AMPFORD_GetModelVersion"))) uint32_t
AMPFORD_GetDllVersion();
