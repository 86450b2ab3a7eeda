/*
 * Forwards the autopilot head's buttons and knobs to the A2A aircraft and works out its lamps,
 * numbers and mode from the simulator records. Step gates each pass, runs Inputs first, handles
 * power and the self-test, then calls Lateral, Vertical, Baro and Alert in that order. The mode
 * lives in the device block: SetMode writes it there, and Step reads it from the thread's copy, so
 * a change takes effect on a later pass, as a difference between current and previous copy. The
 * annunciator word point_ is shared by all four stages, each changing its own bits of what the
 * stages before it left. Vertical and Alert also share vsFlag_, true for vertical speed and false
 * for altitude hold.
 */
#include "hostcore/kap140_head.h"

#include <algorithm>
#include <cmath>

namespace hostcore {

namespace {
// A2A read-back of the head's buttons and knobs.
constexpr uint32_t kHdgButton = 1093, kNavButton = 1094, kAprButton = 1095, kRevButton = 1096,
                   kAltButton = 1097, kUpButton = 1098, kDnButton = 1099, kArmButton = 1100,
                   kBaroButton = 1101, kInnerKnob = 1112, kOuterKnob = 1120;
constexpr double kHpaPerInHg = 33.8638801574707;

// Point word bits.
constexpr uint16_t kArmed = 1u << 0, kDisc = 1u << 1, kAltArmed = 1u << 5, kAlertBit = 1u << 10,
                   kVsShown = 1u << 11, kHpaShown = 1u << 12, kAltShown = 1u << 13,
                   kHgShown = (1u << 14) | (1u << 15);
}  // namespace

namespace {
// Nearest whole number; NaN and values out of range end at the limits.
int Round(double v) { return RadioTrunc(std::floor(v + 0.5)); }
}  // namespace

// Inches of mercury become whole hundredths: 29.92 gives 2992, then the clamp applies.
int Kap140HgToHundredths(double inHg) {
  return std::clamp(Round(inHg * 100.0), kap140::kBaroHgMin, kap140::kBaroHgMax);
}

// 2992 becomes 29.92 * 33.86388 = 1013.2, rounded to 1013 and then clamped.
int Kap140HundredthsToHpa(int hundredths) {
  return std::clamp(Round(hundredths / 100.0 * kHpaPerInHg), kap140::kBaroHpaMin, kap140::kBaroHpaMax);
}

// Not an exact inverse of the conversion above: 2992 gives 1013, but 1013 comes back as 2991. That
// is why callers keep the value being edited and derive only the other unit.
int Kap140HpaToHundredths(int hpa) {
  return std::clamp(Round(hpa / kHpaPerInHg * 100.0), kap140::kBaroHgMin, kap140::kBaroHgMax);
}

struct Kap140Head::Ctx {
  const RadioPass& pass;
  const RadioUnit& unit;
  RadioEnv& env;
  uint32_t now;
  // True for the single pass in which the button goes from up to down. It reads the A2A read-back,
  // not the device block, so a press counts once the aircraft record shows it.
  bool Press(uint32_t offset) const { return pass.a2a.Cur<uint8_t>(offset) && !pass.a2a.Prev<uint8_t>(offset); }
  bool Held(uint32_t offset) const { return pass.a2a.Cur<uint8_t>(offset) != 0; }
  float Presel() const { return pass.g1000.Cur<float>(g1k::kAutopilotAltitudeLockVar); }
  float Vs() const { return pass.g1000.Cur<float>(g1k::kAutopilotVerticalHoldVar); }
  // The signed byte is widened before abs, so -128 gives 128 instead of overflowing.
  int Cdi() const { return std::abs(static_cast<int>(pass.g1000.Cur<int8_t>(g1k::kNavCdi1))); }
  int Gsi() const { return std::abs(static_cast<int>(pass.g1000.Cur<int8_t>(g1k::kNavGsi1))); }
  bool HasNav() const { return pass.g1000.Cur<uint8_t>(g1k::kNavHasNav1) != 0; }
};

void Kap140Head::Send(Ctx& c, RadioCmd cmd, int32_t a, int32_t b) { c.env.driver.Send(cmd, a, b); }

// Only the host's block changes here; the caller's local mode stays as it was for the rest of the
// pass.
void Kap140Head::SetMode(Ctx& c, uint8_t mode) {
  c.env.blocks.Write(kap140::kDeviceCode, kap140::kMode, &mode, 1);
}

// Updates the cached word, the block and the driver together. Later stages of the same pass build
// on point_, because the pass's block copy does not show this write; changing point_ elsewhere
// would let the three drift apart.
void Kap140Head::SetPoint(Ctx& c, uint16_t word) {
  point_ = word;
  c.env.blocks.Write(kap140::kDeviceCode, kap140::kPoint, &word, 2);
  Send(c, RadioCmd::Kap140Point, word);
}

void Kap140Head::SetBaro(Ctx& c, int hundredths, int hpa) {
  baroHg_ = hundredths;
  baroHpaValue_ = hpa;
  // Both units go out in one four-byte write, hundredths first and hPa in the next 16-bit word.
  const uint16_t v[2] = {static_cast<uint16_t>(hundredths), static_cast<uint16_t>(hpa)};
  c.env.blocks.Write(kap140::kDeviceCode, kap140::kBaroHg, v, 4);
}

// The number is sent in hundreds of feet, cut towards zero: 6000 and 6050 both give 60.
void Kap140Head::ShowPreselect(Ctx& c) { Send(c, RadioCmd::Kap140A3, 1, RadioTrunc(c.Presel() / 100.0f)); }

void Kap140Head::ShowVs(Ctx& c) { Send(c, RadioCmd::Kap140A3, 2, RadioTrunc(c.Vs() / 100.0f)); }

void Kap140Head::Step(const RadioPass& pass, const RadioUnit& unit, RadioEnv& env) {
  if (!unit.Runs(pass)) return;
  Ctx c{pass, unit, env, pass.now};
  // Runs before the power checks, so buttons and knobs reach the aircraft even while the head is
  // dark.
  Inputs(c);

  // Power.
  const RecordPair& g = pass.g1000;
  const bool byte52 = pass.elecOut.Cur<uint8_t>(elec::kAutoPilot) != 0;
  const bool byte52Prev = pass.elecOut.Prev<uint8_t>(elec::kAutoPilot) != 0;
  // The voltage is cut to a whole number first, so 0.9 V counts as no power.
  const int iv = RadioTrunc(g.Cur<float>(g1k::kAvionicsBusVoltage));
  const int ivPrev = RadioTrunc(g.Prev<float>(g1k::kAvionicsBusVoltage));
  const bool powered = byte52 && iv != 0;
  const bool poweredPrev = byte52Prev && ivPrev != 0;
  // A forced send blanks the head even when it is powered, and ends the pass here. Mode 0 makes
  // the next powered pass take the self-test branch.
  if (unit.forceSend || (poweredPrev && !powered)) {
    Send(c, RadioCmd::Kap140Status, 0);
    SetMode(c, 0);
    SetPoint(c, 0);
    discFlash_ = lateralFlash_ = false;
    return;
  }
  if (!powered) return;
  // Power-up presets the simulator: autopilot off, 6000 ft preselected, zero vertical speed. The
  // test clock must be set before the mode 0 check below, or an old start time could end the
  // self-test at once.
  if (!poweredPrev) {
    env.link.SetData(simid::kAutopilotOff, 0);
    env.link.SetData(simid::kApAltVarSetEnglish, 6000.0);
    env.link.SetData(simid::kApVsVarSetEnglish, 0);
    testTime_ = c.now;
    Send(c, RadioCmd::Kap140Status, 1);
  }

  const RecordPair& b = unit.block;
  const uint8_t mode = b.Cur<uint8_t>(kap140::kMode);
  const uint8_t from = b.Prev<uint8_t>(kap140::kMode);
  const bool entered = mode != from;
  if (mode == 0) {
    // The self-test lasts 8 s. Writing mode 1 then makes Lateral see an entry from 0, which loads
    // the baro setting.
    if (c.now - testTime_ >= 8000) {
      testTime_ = c.now;
      SetMode(c, 1);
      Send(c, RadioCmd::Kap140Status, 0);
    }
    return;
  }
  if (mode > 6) return;
  Lateral(c, mode, entered, from);
  Vertical(c, mode);
  Baro(c);
  Alert(c);
}

void Kap140Head::Inputs(Ctx& c) {
  const RecordPair& b = c.unit.block;
  // Block byte, A2A state variable and A2A button variable for each button; a state of -1 means
  // that only the button variable is written.
  static constexpr struct { uint32_t byte; int state; int button; } kButtons[] = {
      {49, 135, 125}, {50, 136, 126}, {51, 137, 127}, {52, 138, 128}, {53, 139, 129},
      {54, 140, 130}, {55, -1, 131},  {56, -1, 132},  {57, 143, 133}, {58, 144, 134}};
  for (const auto& k : kButtons) {
    if (!b.Changed<uint8_t>(k.byte)) continue;
    const uint8_t v = b.Cur<uint8_t>(k.byte);
    if (k.state >= 0) c.env.link.SetA2AData(static_cast<uint32_t>(k.state), v);
    c.env.link.SetA2AData(static_cast<uint32_t>(k.button), v);
  }
  // The knob bytes are wrapping counters. Narrowing the difference to a signed byte recovers the
  // turn: from 255 to 1 is -254, which becomes +2. A turn of more than 127 steps in one pass would
  // read as the opposite direction.
  const int8_t inner = static_cast<int8_t>(b.Cur<uint8_t>(kap140::kInner) - b.Prev<uint8_t>(kap140::kInner));
  const int8_t outer = static_cast<int8_t>(b.Cur<uint8_t>(kap140::kOuter) - b.Prev<uint8_t>(kap140::kOuter));
  // The A2A variable takes a position, so the turn is added to the position read back from the
  // aircraft.
  if (inner != 0) c.env.link.SetA2AData(145, c.pass.a2a.Cur<double>(kInnerKnob) + inner);
  if (outer != 0) c.env.link.SetA2AData(146, c.pass.a2a.Cur<double>(kOuterKnob) + outer);
}

// Handles mode entry, the flash after arming, capture and finally the mode changes. The entry work
// comes first because it resets arm_ and the flash, which the later steps test. arm_ is 0 when
// freshly armed, 1 when waiting with the earlier mode shown, 2 when captured on course and 3 when
// the glideslope is captured too.
void Kap140Head::Lateral(Ctx& c, uint8_t mode, bool entered, uint8_t from) {
  const uint32_t now = c.now;
  const bool master = c.pass.g1000.Cur<uint8_t>(g1k::kAutopilotMaster) != 0;
  const uint8_t back = armedFromHdg_ ? 3 : 2;
  auto startLateralFlash = [&] {
    lateralFlash_ = true;
    lateralPhase_ = false;
    lateralStart_ = lateralToggle_ = now;
  };

  if (mode == 1) {
    if (entered && from == 0) {
      const double hg = c.pass.g1000.Cur<float>(g1k::kKohlsmanSettingHg);
      const int hundredths = Kap140HgToHundredths(hg);
      SetBaro(c, hundredths, Kap140HundredthsToHpa(hundredths));
      ShowPreselect(c);
      SetPoint(c, kAltShown);
    } else if (entered) {
      Send(c, RadioCmd::Kap140A1, 4);
      Send(c, RadioCmd::Kap140A2, 0);
      Send(c, RadioCmd::Kap140A4, 0);
      Send(c, RadioCmd::Kap140A5, 0);
      SetPoint(c, kAltShown);
      ShowPreselect(c);
      lateralFlash_ = false;
      discFlash_ = true;
      discPhase_ = true;
      // Vertical handles a new preselect only from mode 2 up, so mode 1 refreshes the number here,
      // unless the baro setting occupies the display.
      discStart_ = discToggle_ = now;
    } else if (!baroShown_ && c.pass.g1000.Changed<float>(g1k::kAutopilotAltitudeLockVar)) {
      ShowPreselect(c);
    }
    if (discFlash_) {
      if (now - discStart_ >= 3000) {
        discFlash_ = false;
        Send(c, RadioCmd::Kap140A1, 0);
        SetPoint(c, static_cast<uint16_t>(point_ & ~kDisc));
      } else if (now - discToggle_ >= 500) {
        discToggle_ = now;
        discPhase_ = !discPhase_;
        Send(c, RadioCmd::Kap140A1, discPhase_ ? 4 : 0);
        SetPoint(c, static_cast<uint16_t>(discPhase_ ? (point_ | kDisc) : (point_ & ~kDisc)));
      }
    }
    if (master) SetMode(c, 2);
    return;
  }

  // Modes 2-6.
  if (entered) {
    // Engaging starts in vertical speed mode. 0x802 is kVsShown with kDisc, and vsTime_ starts the
    // 3 s after which Vertical shows the preselect again.
    if (from == 1) {
      discFlash_ = false;
      vsTime_ = now;
      vsFlag_ = true;
      armedFromHdg_ = false;
      Send(c, RadioCmd::Kap140A1, 2);
      Send(c, RadioCmd::Kap140A2, 2);
      ShowVs(c);
      SetPoint(c, 0x802);
    } else {
      switch (mode) {
        case 2:
        case 3:
          lateralFlash_ = false;
          Send(c, RadioCmd::Kap140A1, mode == 2 ? 2 : 1);
          Send(c, RadioCmd::Kap140A4, 0);
          SetPoint(c, static_cast<uint16_t>(point_ & ~kArmed));
          // Remembers which of modes 2 and 3 was active, so that an armed mode can show it while
          // waiting and return to it when cancelled.
          armedFromHdg_ = mode == 3;
          break;
        case 4:
          Send(c, RadioCmd::Kap140A1, 0);
          Send(c, RadioCmd::Kap140A4, 1);
          SetPoint(c, static_cast<uint16_t>(point_ | kArmed));
          arm_ = 0;
          startLateralFlash();
          break;
        case 5:
          // Mode 4 hands over to 5 only once it has captured, so the course counts as captured
          // already: arm_ starts at 2 and there is no flash.
          if (from == 4) {
            Send(c, RadioCmd::Kap140A1, 5);
            Send(c, RadioCmd::Kap140A4, 4);
            SetPoint(c, static_cast<uint16_t>(point_ | kArmed));
            lateralFlash_ = false;
            arm_ = 2;
          } else {
            Send(c, RadioCmd::Kap140A1, 0);
            Send(c, RadioCmd::Kap140A4, 3);
            SetPoint(c, static_cast<uint16_t>(point_ | kArmed));
            arm_ = 0;
            startLateralFlash();
          }
          break;
        case 6:
          Send(c, RadioCmd::Kap140A1, 0);
          Send(c, RadioCmd::Kap140A4, 2);
          SetPoint(c, static_cast<uint16_t>(point_ | kArmed));
          arm_ = 0;
          startLateralFlash();
          break;
        default:
          break;
      }
    }
  }

  // The flash after arming: no capture while it runs.
  bool flashing = false;
  if (mode >= 4 && lateralFlash_) {
    if (now - lateralStart_ < 5000) {
      flashing = true;
      if (now - lateralToggle_ >= 300) {
        lateralToggle_ = now;
        lateralPhase_ = !lateralPhase_;
        Send(c, RadioCmd::Kap140A1, lateralPhase_ ? 1 : 0);
      }
    } else {
      lateralFlash_ = false;
    }
  }
  // The A1 value of the mode armed from, matching what entry to mode 3 (1) or mode 2 (2) sends.
  const int fallback = armedFromHdg_ ? 1 : 2;
  if (mode >= 4 && !flashing) {
    const int cdi = c.Cdi();
    // kArmed is cleared on capture, so this runs once per arming. With the needle at 49 it
    // captures; at 50 it shows the earlier mode once and keeps waiting, as kArmed stays set.
    if (mode == 4 && (point_ & kArmed)) {
      if (cdi < 50) {
        Send(c, RadioCmd::Kap140A1, 3);
        Send(c, RadioCmd::Kap140A4, 0);
        SetPoint(c, static_cast<uint16_t>(point_ & ~kArmed));
        arm_ = 2;
      } else if (arm_ == 0) {
        Send(c, RadioCmd::Kap140A1, fallback);
        arm_ = 1;
      }
    } else if (mode == 5) {
      if (cdi < 50 && (arm_ == 0 || arm_ == 1)) {
        Send(c, RadioCmd::Kap140A1, 5);
        Send(c, RadioCmd::Kap140A4, 4);
        Send(c, RadioCmd::Kap140A5, 0);
        SetPoint(c, static_cast<uint16_t>(point_ & ~kAltArmed));
        arm_ = 2;
      } else if (cdi >= 50 && arm_ == 0) {
        Send(c, RadioCmd::Kap140A1, fallback);
        arm_ = 1;
      }
      // Needs arm_ at 2, so the glideslope can never be captured before the course. Being a
      // separate test, it can still follow a course capture in the same pass.
      if (arm_ == 2 && c.pass.g1000.Cur<uint8_t>(g1k::kNavGsFlag1) && c.Gsi() < 30) {
        Send(c, RadioCmd::Kap140A1, 5);
        Send(c, RadioCmd::Kap140A2, 4);
        Send(c, RadioCmd::Kap140A4, 0);
        Send(c, RadioCmd::Kap140A5, 0);
        SetPoint(c, static_cast<uint16_t>(point_ & ~(kArmed | kAltArmed)));
        arm_ = 3;
      }
    } else if (mode == 6) {
      if (cdi < 50 && (arm_ == 0 || arm_ == 1)) {
        Send(c, RadioCmd::Kap140A1, 6);
        Send(c, RadioCmd::Kap140A4, 0);
        SetPoint(c, static_cast<uint16_t>(point_ & ~kArmed));
        arm_ = 2;
      } else if (arm_ == 0) {
        Send(c, RadioCmd::Kap140A1, fallback);
        Send(c, RadioCmd::Kap140A4, 2);
        SetPoint(c, static_cast<uint16_t>(point_ | kArmed));
        arm_ = 1;
      }
    }
  }

  // Transitions.
  if (!master) {
    SetMode(c, 1);
    return;
  }
  const bool hdg = c.Press(kHdgButton), nav = c.Press(kNavButton), apr = c.Press(kAprButton),
             rev = c.Press(kRevButton);
  switch (mode) {
    case 2:
    case 3:
      if (hdg) SetMode(c, mode == 2 ? 3 : 2);
      else if (c.HasNav() && nav) SetMode(c, 4);
      else if (c.HasNav() && apr) SetMode(c, 5);
      else if (c.HasNav() && rev) SetMode(c, 6);
      break;
    case 4:
      if (!c.HasNav()) SetMode(c, back);
      else if (hdg) SetMode(c, 3);
      else if (nav || rev) SetMode(c, back);
      else if (apr) SetMode(c, arm_ >= 2 ? 5 : back);
      break;
    case 5:
    case 6:
      if (!c.HasNav()) SetMode(c, back);
      else if (hdg) SetMode(c, 3);
      else if (nav || apr || rev) SetMode(c, back);
      break;
    default:
      break;
  }
}

void Kap140Head::Vertical(Ctx& c, uint8_t mode) {
  const uint32_t now = c.now;
  const RecordPair& g = c.pass.g1000;
  // 1. The vertical speed gives way to the preselect after 3 s.
  if ((point_ & kVsShown) && now - vsTime_ >= 3000) {
    ShowPreselect(c);
    SetPoint(c, static_cast<uint16_t>((point_ & ~kVsShown) | kAltShown));
  }
  if (mode >= 2) {
    // 2. Altitude capture.
    if (std::fabs(c.Presel() - g.Cur<float>(g1k::kIndicatedAltitude)) < 50.0f && vsFlag_ &&
        (point_ & kAltArmed)) {
      vsFlag_ = false;
      Send(c, RadioCmd::Kap140A2, 1);
      Send(c, RadioCmd::Kap140A5, 0);
      SetPoint(c, static_cast<uint16_t>(point_ & ~kAltArmed));
    }
    // 3. ALT toggles between vertical speed and altitude hold.
    if (c.Press(kAltButton)) {
      vsFlag_ = !vsFlag_;
      if (vsFlag_) {
        vsTime_ = now;
        Send(c, RadioCmd::Kap140A2, 2);
        ShowVs(c);
        SetPoint(c, static_cast<uint16_t>((point_ & ~kAltShown) | kVsShown));
      } else {
        Send(c, RadioCmd::Kap140A2, 1);
        ShowPreselect(c);
        Send(c, RadioCmd::Kap140A5, 0);
        SetPoint(c, static_cast<uint16_t>((point_ & ~(kAltArmed | kVsShown)) | kAltShown));
      }
    }
    // 4. UP and DN in vertical speed mode.
    if (vsFlag_ && (c.Held(kUpButton) || c.Held(kDnButton))) {
      vsTime_ = now;
      if (c.Press(kUpButton) || c.Press(kDnButton)) {
        ShowVs(c);
        SetPoint(c, static_cast<uint16_t>((point_ & 0x0FFFu) | kVsShown));
      }
    }
    // 5. The vertical speed shown follows the simulator.
    if (g.Changed<float>(g1k::kAutopilotVerticalHoldVar) && (point_ & kVsShown)) {
      ShowVs(c);
      // Clears bits 12-15, the preselect and baro flags, and leaves kVsShown at bit 11.
      SetPoint(c, static_cast<uint16_t>(point_ & 0x0FFFu));
    }
    // 6. ARM (not while the approach is captured).
    if (c.Press(kArmButton) && !(mode == 5 && arm_ >= 2)) {
      const bool arm = !(point_ & kAltArmed);
      Send(c, RadioCmd::Kap140A5, arm ? 1 : 0);
      SetPoint(c, static_cast<uint16_t>(arm ? (point_ | kAltArmed) : (point_ & ~kAltArmed)));
    }
    // 7. A new preselect.
    if (g.Changed<float>(g1k::kAutopilotAltitudeLockVar)) {
      const bool altWasShown = (point_ & kAltShown) != 0;
      uint16_t w = static_cast<uint16_t>((point_ & ~(kVsShown | kHpaShown | kHgShown)) | kAltShown);
      // Turning the knob while the preselect is on display counts as choosing an altitude: ALT
      // arms itself, and alertArming_ tells Alert to flash on arrival.
      if (altWasShown) {
        alertArming_ = true;
        ShowPreselect(c);
        if (!(w & kAltArmed)) {
          Send(c, RadioCmd::Kap140A5, 1);
          w = static_cast<uint16_t>(w | kAltArmed);
        }
      }
      baroShown_ = false;
      SetPoint(c, w);
    }
  }
}

void Kap140Head::Baro(Ctx& c) {
  const uint32_t now = c.now;
  auto show = [&] {
    if (baroHpa_) {
      Send(c, RadioCmd::Kap140A3, 4, baroHpaValue_);
      SetPoint(c, static_cast<uint16_t>((point_ & ~(kVsShown | kAltShown | kHgShown)) | kHpaShown));
    } else {
      Send(c, RadioCmd::Kap140A3, 3, baroHg_);
      SetPoint(c, static_cast<uint16_t>((point_ & ~(kVsShown | kAltShown | kHpaShown)) | kHgShown));
    }
  };
  if (c.Press(kBaroButton)) {
    baroShown_ = true;
    baroSwitched_ = false;
    baroTime_ = baroPress_ = now;
    // Holding the button for 2 s swaps the unit. baroSwitched_ limits this to once per press,
    // otherwise the unit would flip on every further pass.
    show();
  } else if (c.Held(kBaroButton) && baroShown_ && !baroSwitched_ && now - baroPress_ >= 2000) {
    baroSwitched_ = true;
    baroHpa_ = !baroHpa_;
    baroTime_ = now;
    show();
  }
  if (!baroShown_) return;
  if (c.Held(kBaroButton)) baroTime_ = now;
  // The preselect returns 3 s after the button was last held or a knob last moved.
  if (now - baroTime_ >= 3000) {
    baroShown_ = false;
    ShowPreselect(c);
    SetPoint(c, static_cast<uint16_t>((point_ & ~(kHpaShown | kHgShown)) | kAltShown));
    return;
  }
  // Knob steps: inner, then outer, one step each in the direction turned.
  const RecordPair& a = c.pass.a2a;
  for (uint32_t knob : {kInnerKnob, kOuterKnob}) {
    // Only the direction counts: a knob going from 4 to 7 in one pass still gives a single step.
    const int move = RadioTrunc(a.Cur<double>(knob)) - RadioTrunc(a.Prev<double>(knob));
    if (move == 0) continue;
    const int dir = move > 0 ? 1 : -1;
    if (!baroHpa_) {
      const int hg = std::clamp(baroHg_ + dir, kap140::kBaroHgMin, kap140::kBaroHgMax);
      SetBaro(c, hg, Kap140HundredthsToHpa(hg));
      Send(c, RadioCmd::Kap140A3, 3, baroHg_);
    } else {
      const int hpa = std::clamp(baroHpaValue_ + dir, kap140::kBaroHpaMin, kap140::kBaroHpaMax);
      SetBaro(c, Kap140HpaToHundredths(hpa), hpa);
      Send(c, RadioCmd::Kap140A3, 4, baroHpaValue_);
    }
    baroTime_ = now;
  }
}

void Kap140Head::Alert(Ctx& c) {
  const uint32_t now = c.now;
  const float d = std::fabs(c.Presel() - c.pass.g1000.Cur<float>(g1k::kIndicatedAltitude));
  // With 6000 selected: 5000 (1000 off) and 5800 (200 off) give no alert, 5200 (800 off) gives a
  // steady or flashing one, and 5990 (10 off) is arrival. State 3 is left alone here, so drifting
  // a little past 20 ft does not cut the arrival flash short.
  if (d >= 1000.0f || (d >= 20.0f && d <= 200.0f)) {
    if (alert_ != 3) {
      alert_ = 0;
      alertFlash_ = false;
    }
  } else if (d > 200.0f) {
    // Flashes when the aircraft is this far off in vertical speed mode with ALT not armed and no
    // newly chosen altitude pending; otherwise the alert is steady.
    if (vsFlag_ && !(point_ & kAltArmed) && !alertArming_) {
      if (alert_ != 2) {
        alertFlash_ = true;
        alertFlashTime_ = now;
      }
      alert_ = 2;
    } else {
      alert_ = 1;
      alertFlash_ = false;
    }
  } else {
    if (alertArming_) {
      alertArming_ = false;
      if (alert_ != 3) {
        alertFlash_ = true;
        // Backdating by 500 ms makes the lamp toggle as soon as the clock moves on, instead of
        // half a second later. In this same pass the difference is exactly 500, which does not
        // pass the > 500 test.
        alertFlashTime_ = now - 500;
        captureStart_ = now;
      }
      alert_ = 3;
    } else if (!alertFlash_) {
      alert_ = 0;
    }
  }
  switch (alert_) {
    case 0:
      // The steady states write only on a change, since each SetPoint costs a block write and a
      // driver command.
      if (alertPrev_ != 0) SetPoint(c, static_cast<uint16_t>(point_ & ~kAlertBit));
      break;
    case 1:
      if (alertPrev_ != 1) SetPoint(c, static_cast<uint16_t>(point_ | kAlertBit));
      break;
    default:
      if (alertFlash_ && now - alertFlashTime_ > 500) {
        alertFlashTime_ = now;
        SetPoint(c, static_cast<uint16_t>(point_ ^ kAlertBit));
      }
      // The arrival flash ends after 2 s with the lamp off; with alertFlash_ false, a later pass
      // within 20 ft returns to state 0.
      if (alert_ == 3 && alertFlash_ && now - captureStart_ > 2000) {
        alertFlash_ = false;
        SetPoint(c, static_cast<uint16_t>(point_ & ~kAlertBit));
      }
      break;
  }
  alertPrev_ = alert_;
}

}  // namespace hostcore
