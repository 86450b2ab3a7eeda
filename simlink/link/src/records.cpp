/*
 * Turns received doubles into the field layouts of SimData and G1000Data. StoreValue looks up a
 * definition's targets and Write converts the value for each, so one value can reach both records.
 * ApplyA2AOverride takes engine and switch values from a module record instead, and changes
 * nothing unless ModuleRecordValid accepts that record.
 */
#include "records.h"

#include <algorithm>
#include <cstring>

#include "platform/bytes.h"
#include "platform/numeric.h"
#include "tables.h"

namespace vantor {
namespace {

constexpr uint32_t kLeftMagneto1 = 20019;
constexpr uint32_t kRightMagneto1 = 20020;
constexpr uint32_t kStarter1 = 20021;

// Keeps the low 32 bits of the truncated value: 4294967297.0 becomes 1 and -1.9 becomes -1.
int32_t Low32(double x) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(plat::TruncToInt64(x)))); }
uint8_t Low8(double x) { return static_cast<uint8_t>(static_cast<uint64_t>(plat::TruncToInt64(x))); }
// Truncation comes before the test, so 0.9 counts as off and -1.0 as on.
uint8_t AsBool(double x) { return Low32(x) != 0 ? 1 : 0; }

void Write(uint8_t* rec, const Target& t, double x) {
  uint8_t* p = rec + t.offset;
  switch (t.store) {
    case Store::kNone:
      break;
    case Store::kF64:
      plat::StoreLE<double>(p, x);
      break;
    case Store::kF32:
      plat::StoreLE<float>(p, static_cast<float>(x));
      break;
    case Store::kI32:
      plat::StoreLE<int32_t>(p, Low32(x));
      break;
    case Store::kU8:
    case Store::kI8:
      *p = Low8(x);
      break;
    case Store::kBool8:
      *p = AsBool(x);
      break;
    // Changes the target bit alone: with bit 4 and x = 1.0, a byte of 0x81 becomes 0x91.
    case Store::kBit:
      *p = static_cast<uint8_t>((*p & ~(1u << t.bit)) | (AsBool(x) << t.bit));
      break;
    case Store::kF32Div100:
      plat::StoreLE<float>(p, static_cast<float>(x / 100.0));
      break;
    case Store::kF64Div100:
      // Passing through float first rounds the stored double to float precision.
      plat::StoreLE<double>(p, static_cast<double>(static_cast<float>(x / 100.0)));
      break;
  }
}

// Right alone gives 1, left alone 2, both 3, and both with the starter 4. The starter counts only
// with both magnetos on: bits 5 (left and starter) still give 2.
uint8_t IgnitionFromSwitches(uint8_t engineBits) {
  bool left = engineBits & 1, right = engineBits & 2, starter = engineBits & 4;
  if (!left && !right) return 0;
  if (!left) return 1;
  if (!right) return 2;
  return starter ? 4 : 3;
}

}  // namespace

void StoreValue(SimData& sim, G1000Data& g, uint32_t definitionId, double x) {
  const DataDefinition* d = FindDefinition(definitionId);
  if (!d) return;
  for (const Target& t : d->targets) {
    if (t.rec == Rec::kSim) Write(reinterpret_cast<uint8_t*>(&sim), t, x);
    if (t.rec == Rec::kG) Write(reinterpret_cast<uint8_t*>(&g), t, x);
  }
  // Derived after the loop, so the result includes any bit the loop has just stored in
  // engineSwitchBits.
  if (definitionId == kLeftMagneto1 || definitionId == kRightMagneto1 || definitionId == kStarter1)
    sim.ignitionPosition = IgnitionFromSwitches(sim.engineSwitchBits);
}

void StoreTitle(G1000Data& g, const char* text, size_t length) {
  // One byte is held back for the terminator. The whole field is zeroed before the copy, so no
  // tail of a longer earlier title remains, and a null text leaves it empty.
  size_t n = std::min<size_t>(length, sizeof g.title - 1);
  if (text) n = strnlen(text, n);
  std::memset(g.title, 0, sizeof g.title);
  if (text) std::memcpy(g.title, text, n);
}

bool ModuleRecordValid(const uint8_t* module) {
  return plat::LoadLE<uint32_t>(module) == kModuleMagic0 && plat::LoadLE<uint32_t>(module + 4) == kModuleMagic1;
}

void ApplyA2AOverride(SimData& sim, G1000Data& g, const uint8_t* m) {
  if (!ModuleRecordValid(m) || m[kModuleA2AFlag] == 0 || !(sim.simStatusBits & kStatusConnected)) return;
  auto f = [&](size_t off) { return static_cast<float>(plat::LoadLE<double>(m + off)); };
  g.airspeedIndicated = f(528);  // AirspeedIndicatedNeedle
  g.generalEngExhaustGasTemperature1 = f(640);  // Eng1_EGTGauge
  g.recipEngFuelFlow1 = f(656);  // Eng1_GPH
  g.generalEngOilTemperature1 = f(664);  // Eng1_OilTemp
  g.generalEngOilPressure1 = f(672);  // Eng1_OilPressure
  g.electricalGenaltBusAmps1 = f(688);  // Ammeter1
  double rpm = plat::LoadLE<double>(m + 768);  // Eng1_RPM
  g.generalEngRpm1 = static_cast<float>(rpm);
  sim.generalEngRpm1 = rpm;
  auto setBit = [](uint8_t& b, int bit, bool on) { b = static_cast<uint8_t>((b & ~(1u << bit)) | (on ? 1u << bit : 0)); };
  setBit(sim.audioElectricBits, 4, m[kModuleGeneratorSwitch] & 1);  // Eng1_GeneratorSwitch
  setBit(sim.audioElectricBits, 5, m[825] & 1);                      // Battery1Switch
  // Hour meter digits e1Hour4..e1Hour1 and tenths.
  double hours = plat::LoadLE<int32_t>(m + 776) * 1000.0 + plat::LoadLE<int32_t>(m + 780) * 100.0 +
                 plat::LoadLE<int32_t>(m + 784) * 10.0 + plat::LoadLE<int32_t>(m + 788) +
                 plat::LoadLE<int32_t>(m + 792) / 10.0;
  // Digits 1, 2, 3, 4 and tenths 5 give 1234.5.
  g.generalEngElapsedTime1 = static_cast<float>(hours);
}

}  // namespace vantor
