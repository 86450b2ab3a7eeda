/*
 * Drives a transponder panel: Inputs forwards buttons and the knob to the aircraft, and Display
 * draws from the aircraft's read-back and the simulator's code and altitude. In state_, 3 is a
 * running self-test, 2 asks for a redraw and 0 is normal running. Ident and the random reply light
 * share one display bit and one time stamp, lightTime_, so ident_ and reply_ keep them apart. The
 * typed code is held in entry_ until it times out.
 */
#include "hostcore/kt76c_xpdr.h"

#include "platform/crt_rand.h"

namespace hostcore {

namespace {
constexpr uint32_t kIdentButton = 1081;
constexpr uint32_t kClrButton = 1082;
constexpr uint32_t kDigitButton0 = 1065;
constexpr uint32_t kKnobPos = 1088;
// Ident and the reply light work in these two knob positions.
bool OnOrAlt(int32_t k) { return k == 3 || k == 4; }
}  // namespace

// The buffer holds four digits of four bits, filled from the left, with F for an empty place. Keys
// 1 and 2 lead from empty to 0x1FFF and 0x12FF. Key 15 removes the digit furthest right, so 0x12FF
// goes back to 0x1FFF.
uint16_t Kt76cEnterKey(uint16_t buffer, int key) {
  if (key == 15) {
    for (int n = 0; n < 4; ++n) {
      const int shift = 4 * n;
      if (((buffer >> shift) & 0xF) != 0xF) return static_cast<uint16_t>(buffer | (0xF << shift));
    }
    return kt76c::kNoEntry;
  }
  // Transponder codes are octal, so 8 and above leave the buffer as it is.
  if (key < 0 || key > 7) return buffer;
  if (buffer == kt76c::kNoEntry) return static_cast<uint16_t>(key * 4096 + 0x0FFF);
  for (int n = 3; n >= 0; --n) {
    const int shift = 4 * n;
    if (((buffer >> shift) & 0xF) == 0xF) {
      return static_cast<uint16_t>((buffer & ~(0xF << shift)) | (key << shift));
    }
  }
  return buffer;  // full: no more digits
}

void Kt76cXpdr::Step(const RadioPass& pass, const RadioUnit& unit, RadioEnv& env) {
  if (!unit.Runs(pass)) return;
  Inputs(pass, unit, env);
  Display(pass, unit, env);
}

void Kt76cXpdr::Inputs(const RadioPass&, const RadioUnit& unit, RadioEnv& env) {
  const RecordPair& b = unit.block;
  auto changed = [&](uint32_t byte) { return b.Changed<uint8_t>(byte); };
  if (changed(kt76c::kIdent)) env.link.SetA2AData(119, b.Cur<uint8_t>(kt76c::kIdent));
  for (uint32_t n = 0; n < 8; ++n) {
    if (changed(kt76c::kDigit0 + n)) {
      // One button byte feeds two aircraft variables, index 111 + n and 103 + n.
      env.link.SetA2AData(111 + n, b.Cur<uint8_t>(kt76c::kDigit0 + n));
      env.link.SetA2AData(103 + n, b.Cur<uint8_t>(kt76c::kDigit0 + n));
    }
  }
  if (changed(kt76c::kClr)) {
    env.link.SetA2AData(121, b.Cur<uint8_t>(kt76c::kClr));
    env.link.SetA2AData(120, b.Cur<uint8_t>(kt76c::kClr));
  }
  if (changed(kt76c::kVfr)) {
    env.link.SetA2AData(123, b.Cur<uint8_t>(kt76c::kVfr));
    env.link.SetA2AData(122, b.Cur<uint8_t>(kt76c::kVfr));
  }
  // A forced pass sends the knob position even without a change; the buttons wait for one.
  if (unit.forceSend || changed(kt76c::kKnob)) env.link.SetA2AData(124, b.Cur<uint8_t>(kt76c::kKnob));
}

// Takes the full set of the lower six bits, not a change to them. disp_ is updated before the
// early return, so later calls in the same pass build on the new bits.
void Kt76cXpdr::SetDisplay(const RadioUnit& unit, RadioEnv& env, uint8_t bits) {
  disp_ = static_cast<uint8_t>(bits & 0x3F);
  const uint8_t copy = unit.block.Cur<uint8_t>(kt76c::kDisplay);
  // The upper two bits belong to the block and are kept: copy 0x80 with bits 0x24 gives 0xA4.
  const uint8_t value = static_cast<uint8_t>((copy & 0xC0) | disp_);
  const bool recopied = unit.block.Changed<uint8_t>(kt76c::kDisplay) && copy != value;
  if (written_ == value && !recopied) return;
  // A repeated write that merely restores the block does not send to the panel again.
  const bool sendIt = written_ != value;
  written_ = value;
  env.blocks.Write(kt76c::kDeviceCode, kt76c::kDisplay, &value, 1);
  if (sendIt) env.driver.Send(RadioCmd::Kt76cPoint, value);
}

void Kt76cXpdr::Display(const RadioPass& pass, const RadioUnit& unit, RadioEnv& env) {
  const RecordPair& g = pass.g1000;
  const RecordPair& a = pass.a2a;
  const uint32_t now = pass.now;
  const bool forced = unit.forceSend;
  const uint8_t power = pass.elecOut.Cur<uint8_t>(elec::kXpndr);
  const uint8_t powerPrev = pass.elecOut.Prev<uint8_t>(elec::kXpndr);
  const int iv = RadioTrunc(g.Cur<float>(g1k::kAvionicsBusVoltage));
  const int ivPrev = RadioTrunc(g.Prev<float>(g1k::kAvionicsBusVoltage));
  RadioDriver& d = env.driver;

  if (!power || iv == 0) {
    // 7. Power lost.
    if (forced || (powerPrev && !power) || (ivPrev != 0 && iv == 0)) d.Send(RadioCmd::Kt76cStatus, 0);
    SetDisplay(unit, env, 0);
    return;
  }
  const int32_t k = a.Cur<int32_t>(kKnobPos);
  const int32_t kp = a.Prev<int32_t>(kKnobPos);
  const float altitude = g.Cur<float>(g1k::kPlaneAltitude);
  const int32_t code = g.Cur<int32_t>(g1k::kTransponderCode1);
  // Rounds to the nearest hundred: 5449 gives 54 and 5450 gives 55.
  const int32_t alt100 = RadioTrunc((altitude + 50.0f) / 100.0f);

  // 1. End of the self-test, or switched off.
  if ((state_ == 3 && now - testTime_ > 4000) || (k == 0 && kp != 0)) state_ = 2;
  // 2. Show the knob position.
  if (forced || !powerPrev || ivPrev == 0 || (k != kp && state_ == 0) || state_ == 2) {
    // A knob move during the self-test does not get here until the 4 s are over, except a move to
    // 0, which requests the redraw at once. Case 2 may set the state back to 3.
    state_ = 0;
    switch (k) {
      case 0:
        d.Send(RadioCmd::Kt76cStatus, 0);
        SetDisplay(unit, env, 0);
        break;
      case 1:
        SetDisplay(unit, env, 0x20);
        d.Send(RadioCmd::Kt76cA1, 0, RadioTrunc(altitude));
        d.Send(RadioCmd::Kt76cA2, code);
        break;
      case 2:
        // The self-test starts on a move of the knob; a redraw with the knob already here shows
        // the same picture without a new test.
        if (k != kp) {
          testTime_ = now;
          state_ = 3;
        }
        d.Send(RadioCmd::Kt76cStatus, 1);
        SetDisplay(unit, env, static_cast<uint8_t>((disp_ & ~0x10) | 0x2F));
        break;
      case 3:
        SetDisplay(unit, env, 0x04);
        d.Send(RadioCmd::Kt76cA1, 0, RadioTrunc(altitude));
        d.Send(RadioCmd::Kt76cA2, code);
        break;
      case 4:
        SetDisplay(unit, env, 0x03);
        d.Send(RadioCmd::Kt76cA1, 2, alt100);
        d.Send(RadioCmd::Kt76cA2, code);
        break;
      default:
        break;
    }
  }
  // 3. Ident: the reply light for 18 s.
  if (a.Cur<uint8_t>(kIdentButton) && !a.Prev<uint8_t>(kIdentButton) && OnOrAlt(k)) {
    SetDisplay(unit, env, static_cast<uint8_t>(disp_ | 0x08));
    // While ident_ is set, no random reply can start or switch the light off.
    ident_ = true;
    lightTime_ = now;
  } else if (ident_ && now - lightTime_ > 18000 && OnOrAlt(k)) {
    SetDisplay(unit, env, static_cast<uint8_t>(disp_ & ~0x08));
    ident_ = false;
  }
  // 4. Replies at random.
  plat::CrtSrand(now & 0xFFFFu);
  // The generator is seeded from the time in each pass, so the draw depends on the low 16 bits of
  // now.
  const int draw = plat::CrtRand();
  const bool lightOn = (disp_ & 0x08) != 0;
  if (draw % 100 < 70 && !reply_ && !ident_ && now - lightTime_ > 2000 && OnOrAlt(k) && state_ == 0 &&
      !lightOn) {
    SetDisplay(unit, env, static_cast<uint8_t>(disp_ | 0x08));
    reply_ = true;
    lightTime_ = now;
  } else if (!reply_ && !ident_ && now - lightTime_ > 2000) {
    // A failed draw restarts the 2 s wait; without this the next pass would draw again and the
    // light would come on almost at once.
    lightTime_ = now;
  }
  // A random reply lasts a little over 400 ms.
  if (reply_ && !ident_ && now - lightTime_ > 400 && OnOrAlt(k) && state_ == 0) {
    SetDisplay(unit, env, static_cast<uint8_t>(disp_ & ~0x08));
    reply_ = false;
  }
  if (k != 1 && !OnOrAlt(k)) return;
  // 5. Code entry.
  int key = -1;
  // With several digits pressed in one pass the lowest wins, and clear counts when no digit was
  // pressed.
  for (int n = 0; n < 8 && key < 0; ++n) {
    if (a.Cur<uint8_t>(kDigitButton0 + n) && !a.Prev<uint8_t>(kDigitButton0 + n)) key = n;
  }
  if (key < 0 && a.Cur<uint8_t>(kClrButton) && !a.Prev<uint8_t>(kClrButton)) key = 15;
  if (key >= 0) {
    lastKey_ = now;
    entry_ = Kt76cEnterKey(entry_, key);
    // An emptied buffer shows the simulator's code again.
    d.Send(RadioCmd::Kt76cA2, entry_ == kt76c::kNoEntry ? code : entry_);
  } else if (entry_ != kt76c::kNoEntry && now - lastKey_ > 4000) {
    entry_ = kt76c::kNoEntry;
  }
  // 6. Altitude and code follow the simulator.
  if (k == 4 && state_ != 3 && alt100 != RadioTrunc((g.Prev<float>(g1k::kPlaneAltitude) + 50.0f) / 100.0f)) {
    d.Send(RadioCmd::Kt76cA1, 2, alt100);
  }
  if (g.Changed<int32_t>(g1k::kTransponderCode1)) d.Send(RadioCmd::Kt76cA2, code);
}

}  // namespace hostcore
