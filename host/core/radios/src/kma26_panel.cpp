#include "hostcore/kma26_panel.h"

namespace hostcore {

void Kma26Panel::Step(const RadioPass& pass, const RadioUnit& unit, RadioEnv& env) {
  if (!unit.Runs(pass)) return;
  const RecordPair& b = unit.block;
  const RecordPair& a = pass.a2a;
  auto press = [&](uint32_t byte) { return b.Cur<uint8_t>(byte) && !b.Prev<uint8_t>(byte); };

  const uint8_t sel = b.Cur<uint8_t>(kma26::kSelector);
  // 1. Receive-all follows the audio button of the COM not selected for the microphone.
  if (sel < 2 ? press(kma26::kCom2Audio) : press(kma26::kCom1Audio)) {
    env.link.SetData(simid::kComReceiveAllToggle, 0);
  }
  // 2. Idents and marker sound.
  if (press(kma26::kNav1)) env.link.SetData(simid::kRadioVor1IdentToggle, 1.0);
  if (press(kma26::kNav2)) env.link.SetData(simid::kRadioVor2IdentToggle, 1.0);
  if (press(kma26::kMarker)) env.link.SetData(simid::kMarkerSoundToggle, 1.0);
  if (press(kma26::kDme)) env.link.SetData(simid::kRadioDme1IdentToggle, 1.0);
  // 3. ADF ident.
  if (press(kma26::kAdf)) env.link.SetData(simid::kRadioAdfIdentSet, a.Cur<uint8_t>(937) == 0 ? 1 : 0);
  // 4. Microphone selector.
  if (sel != b.Prev<uint8_t>(kma26::kSelector) || static_cast<int32_t>(sel) != a.Cur<int32_t>(928)) {
    env.link.SetA2AData(57, sel);
  }
  // 5. LED word.
  const uint16_t stored = b.Cur<uint16_t>(kma26::kLedWord);
  uint16_t w = stored;
  const uint16_t rxAll = pass.g1000.Cur<uint8_t>(g1k::kComRecieveAll) ? 1 : 0;
  w = static_cast<uint16_t>(w & ~0x3u);
  w = static_cast<uint16_t>(w | (sel < 2 ? (1u | (rxAll << 1)) : (rxAll | 2u)));
  static constexpr uint32_t kSwitchOffsets[5] = {932, 933, 934, 936, 937};
  for (int i = 0; i < 5; ++i) {
    const uint16_t bit = static_cast<uint16_t>(1u << (3 + i));
    w = static_cast<uint16_t>(a.Cur<uint8_t>(kSwitchOffsets[i]) ? (w | bit) : (w & ~bit));
  }
  switch (pass.g1000.Cur<uint8_t>(g1k::kMarkerBeaconState)) {
    case 0: w = static_cast<uint16_t>(w & ~0x1C00u); break;
    case 1: w = static_cast<uint16_t>((w & ~0x1C00u) | 0x0400u); break;
    case 2: w = static_cast<uint16_t>((w & ~0x1C00u) | 0x0800u); break;
    case 3: w = static_cast<uint16_t>((w & ~0x1C00u) | 0x1000u); break;
    default: break;
  }
  // The copy shows a new word only after the next block copy: write and
  // send it once, not in every pass until then.
  const bool changed = w != written_ || (b.Changed<uint16_t>(kma26::kLedWord) && w != stored);
  if (changed) {
    env.blocks.Write(kma26::kDeviceCode, kma26::kLedWord, &w, 2);
    written_ = w;
  }
  // 6. Sent on change, on a power change and on a forced pass.
  const uint8_t power = pass.elecOut.Cur<uint8_t>(elec::kAudio);
  const float v = pass.g1000.Cur<float>(g1k::kAvionicsBusVoltage);
  const float vp = pass.g1000.Prev<float>(g1k::kAvionicsBusVoltage);
  if (unit.forceSend || changed || power != pass.elecOut.Prev<uint8_t>(elec::kAudio) ||
      (v != 0.0f) != (vp != 0.0f)) {
    env.driver.Send(RadioCmd::Kma26Led, v > 0.0f ? static_cast<int32_t>(w) * power : 0);
  }
}

}  // namespace hostcore
