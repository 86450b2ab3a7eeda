/*
 * Runs one of two COM/NAV radios, including its channel memory, course indicator and timer. Step
 * sends the panel's inputs to the aircraft, lets the COM and NAV mode machines act on the
 * aircraft's read-back, and ends with the power logic. A mode change is a write to the device
 * block: the machines see it in a later copy, where the difference to the previous copy marks the
 * entry into the mode. Mode 0 means dark, and Power moves both machines to mode 1 once the
 * start-up time is over. The display word point_ is shared, with bits 0 to 2 for COM and bits 3 to
 * 6 for NAV.
 */
#include "hostcore/kx155a_radio.h"

#include <algorithm>

#include "platform/numeric.h"

namespace hostcore {

// Shared by the other radios too, so a change here alters their rounding as well.
int32_t RadioTrunc(double v) { return plat::TruncToInt32(v); }

namespace {

// A2A variables of the first radio: index and read-back offset.
struct A2AVar {
  // Both offsets are listed because the distance between the radios is not constant: 941 to 985 is
  // 44, but 944 to 992 is 48.
  uint32_t index;
  uint32_t offset;      // first radio
  uint32_t offset2;     // second radio
};
constexpr A2AVar kOnOff{67, 941, 985};
constexpr A2AVar kStby{68, 942, 986};
constexpr A2AVar kChan{69, 943, 987};
constexpr A2AVar kComOuter{70, 944, 992};
constexpr A2AVar kComInner{71, 952, 1000};
constexpr A2AVar kComPull{72, 960, 1008};
constexpr A2AVar kNavStby{74, 962, 1010};
constexpr A2AVar kNavSwitch{75, 963, 1011};
constexpr A2AVar kNavOuter{76, 968, 1016};
constexpr A2AVar kNavInner{77, 976, 1024};
constexpr A2AVar kNavPull{78, 984, 1032};

// Keeps the needle within 1 to 31 around its centre at 16.
int Clamp15(int v) { return std::clamp(v, -15, 15); }

int Sign(int v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

}  // namespace

// Steps a preset p, in units of 10 kHz, within its megahertz. Endings run 00, 02, 05, 07, 10 and
// so on, the 25 kHz raster without its last digit. Between the two ends lies a blank channel, p =
// 0: e then remembers the frequency and w where to resume. Turning up from 12397 gives blank, and
// the next turn gives 12300.
void Kx155aProgramInner(uint16_t& p, uint16_t& e, uint8_t& w, int direction, bool pulled) {
  // Indexed by w: the ending that follows a blank, whichever way the knob is turned next.
  static constexpr int kWrapEnds[4] = {0, 2, 97, 95};
  auto fromBlank = [&] {
    // With nothing remembered, the megahertz starts at 118.
    if (e == 0) e = 11800;
    p = static_cast<uint16_t>(e / 100 * 100 + kWrapEnds[w & 3]);
  };
  auto blank = [&](uint8_t wrap) {
    e = p;
    p = 0;
    w = wrap;
  };
  if (direction > 0 && !pulled) {
    // p % 100 cannot be 97 for a blank channel, so no test for 0 is needed here.
    if (p % 100 == 97) blank(0);
    else if (p != 0) p = static_cast<uint16_t>(p + (p % 5 != 0 ? 3 : 2));
    else fromBlank();
  } else if (direction > 0) {
    // Pulled steps by 5 and so stays in one of two rows: 95 resumes at 00, while 97 resumes at 02.
    if (p % 100 == 95) blank(0);
    else if (p % 100 == 97) blank(1);
    else if (p != 0) p = static_cast<uint16_t>(p + 5);
    else fromBlank();
  } else if (direction < 0 && !pulled) {
    // The test for p != 0 matters here, since a blank channel also has the remainder 0.
    if (p % 100 == 0 && p != 0) blank(2);
    else if (p != 0) p = static_cast<uint16_t>(p - (p % 5 != 0 ? 2 : 3));
    else fromBlank();
  } else if (direction < 0) {
    if (p % 100 == 0 && p != 0) blank(3);
    else if (p % 100 == 2) blank(2);
    else if (p != 0) p = static_cast<uint16_t>(p - 5);
    else fromBlank();
  }
}

// Changes the megahertz and keeps the rest, wrapping between 118 and 136: 13650 turned up gives
// 11850. An e outside the band counts as 118 first, so 0 turned up gives 11900.
uint16_t Kx155aProgramOuter(uint16_t e, int direction) {
  int mhz = e / 100;
  int khz = e % 100;
  if (mhz < 118 || mhz > 136) mhz = 118;
  if (direction > 0) mhz = mhz >= 136 ? 118 : mhz + 1;
  else if (direction < 0) mhz = mhz <= 118 ? 136 : mhz - 1;
  return static_cast<uint16_t>(mhz * 100 + khz);
}

// Works out what the course indicator shows for course c. The test order matters: without a
// TO/FROM value nothing else is looked at, and a localizer ignores the course. Status 1 is the
// case where course and radial point to opposite sides, status 2 where they point to the same
// side.
CdiShow Kx155aCdi(int c, float radial, float radialError, uint8_t toFrom, uint8_t navCodes) {
  CdiShow s;
  const int ir = RadioTrunc(radial);
  // Brings a negative radial into 0 to 359: -10 becomes 350.
  const int r = ((ir + 360) % 360 + 360) % 360;
  const int d = c - r;
  if (toFrom == 0) {
    s.status = 4;
    // 0 lies outside the range of a real deflection, which starts at 1.
    s.needle = 0;
    s.showCourse = true;
  } else if (navCodes & 0x80) {
    s.status = 3;
    s.needle = 16 + Clamp15(RadioTrunc(radialError));
    s.localizer = true;
  } else if (const int side = ((d + 360) % 360 + 360) % 360; side >= 90 && side <= 269) {
    // q is the opposite of the radial, so n is small when the course leads to the station. Course
    // 10 with radial 185 gives q = 5, n = 5 and needle 11.
    const int q = ((ir + 540) % 360 + 360) % 360;
    int n = c - q;
    // Takes the short way across north: course 355 and q = 5 give 350 - 360 = -10, not 350.
    if (q < 90 && c > 180) n -= 360;
    if (q > 270 && c < 180) n += 360;
    s.status = 1;
    s.needle = 16 - Clamp15(n);
    s.showCourse = true;
  } else {
    int n = d;
    // The same correction with the radial itself: course 355 and radial 5 give -10 and needle 6.
    if (r < 90 && c > 180) n -= 360;
    if (r > 270 && c < 180) n = d + 360;
    s.status = 2;
    s.needle = 16 + Clamp15(n);
    s.showCourse = true;
  }
  return s;
}

// Bundles what one pass needs. It holds references to the arguments of Step, so it must not be
// kept beyond that call.
struct Kx155aRadio::Ctx {
  const RadioPass& pass;
  const RadioUnit& unit;
  RadioEnv& env;
  uint32_t now;
  bool forced;
  const RecordPair& blk;
  const RecordPair& a2a;
  const RecordPair& g;
  std::size_t gFreq;  // 0 or 4 for the second radio's frequencies and radial
  std::size_t gByte;  // 0 or 1 for its TO/FROM and NAV CODES bytes

  // A2A read-back of a variable: current / previous.
  template <typename T>
  T A(const A2AVar& v, int radio) const { return a2a.Cur<T>(radio == 0 ? v.offset : v.offset2); }
  template <typename T>
  T Ap(const A2AVar& v, int radio) const { return a2a.Prev<T>(radio == 0 ? v.offset : v.offset2); }
};

// A number other than 0 selects the second radio, so radio_ is 0 or 1.
Kx155aRadio::Kx155aRadio(int radio) : radio_(radio == 0 ? 0 : 1) {}

// Channels are 0 to 31 with two bytes each; the mask keeps the offset inside the table. A value of
// 0 means an empty channel.
uint16_t Kx155aRadio::Preset(Ctx& c, int channel) const {
  return c.blk.Cur<uint16_t>(kx::kPresets + 2u * static_cast<uint32_t>(channel & 31));
}

// Writes the block and nothing else. The rest of the pass still runs in the old mode, and the
// entry code of the new one runs when the copy shows the change.
void Kx155aRadio::SetComMode(Ctx& c, uint8_t mode) {
  c.env.blocks.Write(DeviceCode(), kx::kComMode, &mode, 1);
}

void Kx155aRadio::SetNavMode(Ctx& c, uint8_t mode) {
  c.env.blocks.Write(DeviceCode(), kx::kNavModeByte, &mode, 1);
}

// point_ takes the word at once, because the COM and NAV code of the same pass each change their
// own bits of it and must not work from an old copy.
void Kx155aRadio::SetPoint(Ctx& c, uint16_t word) {
  point_ = word;
  c.env.blocks.Write(DeviceCode(), kx::kPointWord, &word, 2);
  c.env.driver.Send(Cmd(RadioCmd::KxPointStatus), word);
}

void Kx155aRadio::Step(const RadioPass& pass, const RadioUnit& unit, RadioEnv& env) {
  if (!unit.Runs(pass)) return;
  Ctx c{pass, unit, env, pass.now, unit.forceSend, unit.block, pass.a2a, pass.g1000,
        radio_ == 0 ? 0u : 4u, radio_ == 0 ? 0u : 1u};

  // Restarts the radio: display dark, aircraft unit off, both modes 0. Setting startup_ keeps
  // Inputs from sending the switch position in this same pass.
  if (c.forced) {
    env.driver.Send(Cmd(RadioCmd::KxLcdStatus), 0);
    env.link.SetA2AData(A2AIndex(kOnOff.index), 0);
    startup_ = true;
    startupTime_ = c.now;
    SetComMode(c, 0);
    SetNavMode(c, 0);
  }
  Inputs(c);
  // The copies still hold the modes from before the reset above, so the mode machines must not act
  // on them now.
  if (!c.forced) {
    ComModes(c);
    NavModes(c);
  }
  Power(c);
}

void Kx155aRadio::Inputs(Ctx& c) {
  const auto& b = c.blk;
  RadioLink& link = c.env.link;
  // 1. On/off.
  const uint8_t onOff = b.Cur<uint8_t>(kx::kOnOff);
  if (startup_) {
    // Once 300 ms have passed the position is sent in each pass until the start-up ends.
    if (c.now - startupTime_ > 300) link.SetA2AData(A2AIndex(kOnOff.index), onOff);
  } else if (onOff != c.A<uint8_t>(kOnOff, radio_)) {
    // Compared with the read-back and not with the previous copy, so the send repeats until the
    // aircraft has followed.
    link.SetA2AData(A2AIndex(kOnOff.index), onOff);
  }
  // 2. Nothing else reaches the aircraft during the start-up, except the
  // button states of the forced pass.
  if (startup_ && !c.forced) return;
  auto button = [&](uint32_t byte, const A2AVar& v) {
    if (c.forced || b.Changed<uint8_t>(byte)) link.SetA2AData(A2AIndex(v.index), b.Cur<uint8_t>(byte));
  };
  // 3. COM buttons.
  button(kx::kComXfer, kStby);
  button(kx::kChan, kChan);
  button(kx::kComInnerPull, kComPull);
  // 4. Knobs (not on the forced pass).
  if (!c.forced) {
    auto knob = [&](uint32_t byte, const A2AVar& v) {
      // The cast unwraps the byte counter, so 255 to 0 counts as +1.
      const int8_t move = static_cast<int8_t>(b.Cur<uint8_t>(byte) - b.Prev<uint8_t>(byte));
      // The aircraft expects an absolute position: read-back plus move.
      if (move != 0) link.SetA2AData(A2AIndex(v.index), c.A<double>(v, radio_) + move);
    };
    knob(kx::kComInner, kComInner);
    knob(kx::kComOuter, kComOuter);
    const bool courseKnob =
        b.Cur<uint8_t>(kx::kNavModeByte) == 3 && c.A<uint8_t>(kNavPull, radio_) == 0;
    // In NAV mode 3 the pushed inner knob sets the course in NavModes, so its turns must not tune
    // the aircraft as well.
    if (!courseKnob) knob(kx::kNavInner, kNavInner);
    knob(kx::kNavOuter, kNavOuter);
  }
  button(kx::kNavInnerPull, kNavPull);
  // 5. NAV buttons.
  button(kx::kNavXfer, kNavStby);
  button(kx::kNavMode, kNavSwitch);
}

// Shows channel_ with its preset, or a line if it is empty. With skipEmpty the selection itself
// moves on to the next filled channel.
void Kx155aRadio::ShowChannel(Ctx& c, bool skipEmpty) {
  RadioDriver& d = c.env.driver;
  if (skipEmpty && Preset(c, channel_) == 0) {
    // If the table is empty, 32 steps lead back to the channel it started from.
    for (int i = 0; i < 32 && Preset(c, channel_) == 0; ++i) channel_ = (channel_ + 1) % 32;
  }
  const uint8_t ch = static_cast<uint8_t>(channel_);
  c.env.blocks.Write(DeviceCode(), kx::kChannel, &ch, 1);
  const uint16_t p = Preset(c, channel_);
  if (p != 0) d.Send(Cmd(RadioCmd::KxComReserve), p);
  else d.Send(Cmd(RadioCmd::KxComLine));
  // Numbers are shown from 1 to 32, which leaves 0 for a blank number.
  d.Send(Cmd(RadioCmd::KxComChannel), channel_ + 1);
}

void Kx155aRadio::ComModes(Ctx& c) {
  const auto& b = c.blk;
  RadioDriver& d = c.env.driver;
  const uint8_t mode = b.Cur<uint8_t>(kx::kComMode);
  const bool entered = mode != b.Prev<uint8_t>(kx::kComMode);
  const uint32_t active = c.g.Cur<uint32_t>(g1k::kComActive1 + c.gFreq);
  const uint32_t activePrev = c.g.Prev<uint32_t>(g1k::kComActive1 + c.gFreq);
  const uint32_t stby = c.g.Cur<uint32_t>(g1k::kComStandby1 + c.gFreq);
  const uint32_t stbyPrev = c.g.Prev<uint32_t>(g1k::kComStandby1 + c.gFreq);
  // Compares in display units of 10 kHz, so 123450000 Hz counts as 12345 and smaller changes send
  // nothing.
  const bool activeChanged = active / 10000 != activePrev / 10000;
  const bool stbyChanged = stby / 10000 != stbyPrev / 10000;

  // Button edges of the A2A aircraft.
  const uint8_t xfer = c.A<uint8_t>(kStby, radio_), xferPrev = c.Ap<uint8_t>(kStby, radio_);
  const uint8_t chan = c.A<uint8_t>(kChan, radio_), chanPrev = c.Ap<uint8_t>(kChan, radio_);
  const bool xferPress = xfer && !xferPrev;
  const bool chanPress = chan && !chanPrev;
  const bool chanRelease = !chan && chanPrev;
  // A button still held from the previous mode must not trigger its long-press action again in the
  // new one. NavModes uses the same flag.
  if (entered) pressInProgress_ = false;
  if (xferPress) {
    comXferPress_ = c.now;
    pressInProgress_ = true;
  }
  if (chanPress) {
    chanPress_ = c.now;
    pressInProgress_ = true;
  }
  // Becomes true while the button is still down, so a long press acts before it is released.
  const bool xferHeld = xfer && pressInProgress_ && c.now - comXferPress_ > 2000;
  const bool chanHeld = chan && pressInProgress_ && c.now - chanPress_ > 2000;
  // The release that ends a long press comes too late to count here, so it does not leave the mode
  // which that press opened.
  const bool chanQuick = chanRelease && c.now - chanPress_ < 2000;

  // Knob movements of the A2A aircraft (truncated change).
  const int innerMove = RadioTrunc(c.A<double>(kComInner, radio_) - c.Ap<double>(kComInner, radio_));
  const int outerMove = RadioTrunc(c.A<double>(kComOuter, radio_) - c.Ap<double>(kComOuter, radio_));

  // The cached standby value of the programming mode.
  if (b.Changed<uint16_t>(kx::kProgFreq)) standbyCache_ = b.Cur<uint16_t>(kx::kProgFreq);
  // Comes second, so the simulator's standby frequency wins when both change in one pass.
  if (stbyChanged) standbyCache_ = static_cast<uint16_t>(stby / 10000);

  switch (mode) {
    case 1:
      if (entered) {
        d.Send(Cmd(RadioCmd::KxComCurrent), static_cast<int32_t>(active / 10000));
        d.Send(Cmd(RadioCmd::KxComReserve), static_cast<int32_t>(stby / 10000));
        d.Send(Cmd(RadioCmd::KxComChannel), 0);
        SetPoint(c, static_cast<uint16_t>(point_ & ~0x7u));
      } else {
        if (activeChanged) d.Send(Cmd(RadioCmd::KxComCurrent), static_cast<int32_t>(active / 10000));
        if (stbyChanged) d.Send(Cmd(RadioCmd::KxComReserve), static_cast<int32_t>(stby / 10000));
      }
      // A long transfer press hides the standby frequency, a short channel press opens channel
      // selection, and a long one opens programming.
      if (xferHeld) SetComMode(c, 2);
      else if (chanQuick) SetComMode(c, 3);
      else if (chanHeld) SetComMode(c, 4);
      break;
    case 2:
      if (entered) {
        d.Send(Cmd(RadioCmd::KxComCurrent), static_cast<int32_t>(active / 10000));
        d.Send(Cmd(RadioCmd::KxComReserve), 0);
        SetPoint(c, static_cast<uint16_t>(point_ & ~0x7u));
        d.Send(Cmd(RadioCmd::KxComChannel), 0);
      } else if (activeChanged) {
        d.Send(Cmd(RadioCmd::KxComCurrent), static_cast<int32_t>(active / 10000));
      }
      // Reacts to the press itself, so the standby frequency returns without waiting for the
      // release.
      if (xferPress) SetComMode(c, 1);
      else if (chanQuick) SetComMode(c, 3);
      else if (chanHeld) SetComMode(c, 4);
      break;
    case 3: {
      if (entered) {
        chanActivity_ = c.now;
        ShowChannel(c, true);
        SetPoint(c, static_cast<uint16_t>((point_ & ~0x7u) | 0x2u));
      } else if (activeChanged) {
        d.Send(Cmd(RadioCmd::KxComCurrent), static_cast<int32_t>(active / 10000));
      }
      int moved = 0;
      // Both knobs do the same here, one filled channel per movement whatever its size.
      for (int m : {innerMove, outerMove}) {
        const int dir = Sign(m);
        if (dir == 0) continue;
        moved = 1;
        int ch = channel_;
        // With presets in 0 and 5 alone, a step from 0 in either direction ends at 5. If no preset
        // is found, channel_ stays as it was.
        for (int i = 0; i < 32; ++i) {
          ch = (ch + dir + 32) % 32;
          if (Preset(c, ch) != 0) break;
        }
        if (Preset(c, ch) != 0) channel_ = ch;
      }
      if (moved || chanPress) chanActivity_ = c.now;
      if (moved) ShowChannel(c, false);
      const uint16_t preset = Preset(c, channel_);
      // After 5 s without a turn or a channel press the mode falls back to 1 and tunes nothing.
      if (c.now - chanActivity_ > 5000) {
        SetComMode(c, 1);
      } else if (xferPress) {
        // An empty channel has nothing to tune: the radio keeps its frequencies.
        if (preset != 0) {
          c.env.link.SetData(radio_ == 0 ? simid::kCom1RadioHzSet : simid::kCom2RadioHzSet,
                             static_cast<double>(preset) * 10000.0);
          // active was read at the start of the pass, so the frequency just replaced becomes the
          // standby one.
          c.env.link.SetData(radio_ == 0 ? simid::kCom1StbyRadioHzSet : simid::kCom2StbyRadioHzSet,
                             static_cast<double>(active));
        }
        SetComMode(c, 1);
      } else if (chanQuick) {
        SetComMode(c, 1);
      } else if (chanHeld) {
        SetComMode(c, 4);
      }
      break;
    }
    case 4: {
      if (entered) {
        progActivity_ = c.now;
        blinkTime_ = c.now;
        chanBlinkOn_ = true;
        ShowChannel(c, false);
        SetPoint(c, static_cast<uint16_t>((point_ & ~0x7u) | 0x4u));
      }
      int moved = 0;
      for (int m : {innerMove, outerMove}) {
        const int dir = Sign(m);
        if (dir == 0) continue;
        moved = 1;
        // Unlike mode 3 this stops at empty channels too, since they are the ones to fill.
        channel_ = (channel_ + dir + 32) % 32;
      }
      if (moved) {
        progActivity_ = c.now;
        ShowChannel(c, false);
        // Restarting the blink keeps a newly chosen number visible for a full half second.
        chanBlinkOn_ = true;
        blinkTime_ = c.now;
      } else if (c.now - blinkTime_ >= 500) {
        blinkTime_ = c.now;
        chanBlinkOn_ = !chanBlinkOn_;
        d.Send(Cmd(RadioCmd::KxComChannel), chanBlinkOn_ ? channel_ + 1 : 0);
      }
      // Programming allows 20 s of rest here and 15 s in mode 5.
      if (c.now - progActivity_ > 20000) SetComMode(c, 1);
      else if (xferPress) SetComMode(c, 5);
      else if (chanQuick) SetComMode(c, 1);
      break;
    }
    case 5: {
      if (entered) {
        progActivity_ = c.now;
        blinkTime_ = c.now;
        freqBlinkOn_ = true;
        ShowChannel(c, false);
        SetPoint(c, static_cast<uint16_t>((point_ & ~0x7u) | 0x4u));
      }
      uint16_t p = Preset(c, channel_);
      uint16_t e = b.Cur<uint16_t>(kx::kProgFreq);
      // The old values are kept so that the block is written just for what a turn really changed.
      const uint16_t p0 = p, e0 = e;
      bool moved = false;
      if (const int dir = Sign(innerMove); dir != 0) {
        moved = true;
        // wrap_ must survive between passes, because the turn onto the blank and the turn off it
        // come in different ones.
        Kx155aProgramInner(p, e, wrap_, dir, b.Cur<uint8_t>(kx::kComInnerPull) != 0);
      }
      if (const int dir = Sign(outerMove); dir != 0) {
        moved = true;
        // With a standby frequency in the 118 range, the first outer turn shows the line and
        // leaves the megahertz alone; flag118_ lets later turns through.
        if (standbyCache_ / 100 == 118 && !flag118_) {
          d.Send(Cmd(RadioCmd::KxComLine));
          flag118_ = true;
        } else {
          // This moves e and not the preset. The new megahertz reaches the preset when the inner
          // knob leaves the blank.
          e = Kx155aProgramOuter(e, dir);
        }
      }
      if (p != p0) {
        // The new preset is stored in the configuration further down, once the copy shows it as
        // changed.
        c.env.blocks.Write(DeviceCode(), kx::kPresets + 2u * static_cast<uint32_t>(channel_), &p, 2);
      }
      if (e != e0) c.env.blocks.Write(DeviceCode(), kx::kProgFreq, &e, 2);
      if (moved) {
        progActivity_ = c.now;
        freqBlinkOn_ = true;
        blinkTime_ = c.now;
        if (p != 0) d.Send(Cmd(RadioCmd::KxComReserve), p);
        else d.Send(Cmd(RadioCmd::KxComLine));
      } else if (c.now - blinkTime_ >= 500) {
        blinkTime_ = c.now;
        freqBlinkOn_ = !freqBlinkOn_;
        if (!freqBlinkOn_) d.Send(Cmd(RadioCmd::KxComReserve), 0);
        else if (p != 0) d.Send(Cmd(RadioCmd::KxComReserve), p);
        else d.Send(Cmd(RadioCmd::KxComLine));
      }
      if (c.now - progActivity_ > 15000) SetComMode(c, 1);
      else if (xferPress) SetComMode(c, 4);
      else if (chanQuick) SetComMode(c, 1);
      else if (chanHeld) SetComMode(c, 4);
      break;
    }
    default:
      break;
  }

  // A programmed channel that changed goes into the configuration.
  const uint32_t sel = b.Cur<uint8_t>(kx::kChannel) & 31u;
  // Watches the selected channel in the block, so a preset altered there by other means is stored
  // as well.
  if (b.Changed<uint16_t>(kx::kPresets + 2 * sel)) {
    c.env.blocks.StoreComPreset(radio_, static_cast<int>(sel), b.Cur<uint16_t>(kx::kPresets + 2 * sel));
  }
}

// Sends the indicator again when the course, the whole-degree radial, the TO/FROM value or the
// codes differ from those last shown, or when forced.
void Kx155aRadio::ShowCdi(Ctx& c, bool force) {
  const float radial = c.g.Cur<float>(g1k::kNavRadial1 + c.gFreq);
  const int ir = RadioTrunc(radial);
  const uint8_t toFrom = c.g.Cur<uint8_t>(g1k::kNavTofrom1 + c.gByte);
  const uint8_t codes = c.g.Cur<uint8_t>(g1k::kNavCodes1 + c.gByte);
  if (!force && cdiValid_ && cdiCourse_ == course_ && cdiRadial_ == ir && cdiToFrom_ == toFrom &&
      cdiCodes_ == codes) {
    return;
  }
  cdiValid_ = true;
  cdiCourse_ = course_;
  cdiRadial_ = ir;
  cdiToFrom_ = toFrom;
  cdiCodes_ = codes;
  const CdiShow s =
      Kx155aCdi(course_, radial, c.g.Cur<float>(g1k::kNavRadialError1 + c.gFreq), toFrom, codes);
  c.env.driver.Send(Cmd(RadioCmd::KxNavStatus), s.status, s.needle);
  if (s.localizer) c.env.driver.Send(Cmd(RadioCmd::KxNavLoc));
  if (s.showCourse) c.env.driver.Send(Cmd(RadioCmd::KxNavNumber), course_);
}

// Mode 5 shows the radial and mode 4 the radial plus 180. Without a TO/FROM value or on a
// localizer there is no such figure, so a line is shown.
void Kx155aRadio::ShowBearing(Ctx& c, uint8_t mode) {
  const uint8_t toFrom = c.g.Cur<uint8_t>(g1k::kNavTofrom1 + c.gByte);
  const uint8_t codes = c.g.Cur<uint8_t>(g1k::kNavCodes1 + c.gByte);
  const int ir = RadioTrunc(c.g.Cur<float>(g1k::kNavRadial1 + c.gFreq));
  if (mode == 4) {
    if (toFrom != 0 && !(codes & 0x80)) c.env.driver.Send(Cmd(RadioCmd::KxNavNumber), ir + 180);
    else c.env.driver.Send(Cmd(RadioCmd::KxNavLine));
  } else {
    if (toFrom != 0 && !(codes & 0x80)) c.env.driver.Send(Cmd(RadioCmd::KxNavNumber), ((ir + 360) % 360 + 360) % 360);
    else c.env.driver.Send(Cmd(RadioCmd::KxNavLine));
  }
}

void Kx155aRadio::NavModes(Ctx& c) {
  const auto& b = c.blk;
  RadioDriver& d = c.env.driver;
  const uint8_t mode = b.Cur<uint8_t>(kx::kNavModeByte);
  const bool entered = mode != b.Prev<uint8_t>(kx::kNavModeByte);
  // Leaves before the timer code, so the timer stands still while the radio is dark.
  if (mode < 1 || mode > 6) return;
  const uint32_t active = c.g.Cur<uint32_t>(g1k::kNavActive1 + c.gFreq);
  const uint32_t activePrev = c.g.Prev<uint32_t>(g1k::kNavActive1 + c.gFreq);
  const uint32_t stby = c.g.Cur<uint32_t>(g1k::kNavStandby1 + c.gFreq);
  const uint32_t stbyPrev = c.g.Prev<uint32_t>(g1k::kNavStandby1 + c.gFreq);
  const bool toFromChanged = c.g.Changed<uint8_t>(g1k::kNavTofrom1 + c.gByte);

  const uint8_t xfer = c.A<uint8_t>(kNavStby, radio_), xferPrev = c.Ap<uint8_t>(kNavStby, radio_);
  const uint8_t sw = c.A<uint8_t>(kNavSwitch, radio_), swPrev = c.Ap<uint8_t>(kNavSwitch, radio_);
  const bool xferPress = xfer && !xferPrev;
  const bool xferRelease = !xfer && xferPrev;
  const bool swPress = sw && !swPrev;
  const bool swRelease = !sw && swPrev;
  if (entered) pressInProgress_ = false;
  if (xferPress) {
    navXferPress_ = c.now;
    pressInProgress_ = true;
  }
  if (swPress) {
    navModePress_ = c.now;
    pressInProgress_ = true;
  }

  // Every mode: the active frequency and the timer.
  if (!entered && active / 10000 != activePrev / 10000) {
    d.Send(Cmd(RadioCmd::KxNavCurrent), static_cast<int32_t>(active / 10000));
  }
  bool timerTicked = false;
  if (c.now - navTimeBase_ >= 1000) {
    // Adding 1000 instead of taking now keeps late passes from slowing the timer. It counts in
    // modes 1 to 6, although mode 6 alone shows it.
    navTimeBase_ += 1000;
    navTimer_ = std::min<uint32_t>(navTimer_ + 1000, kx::kNavTimerMaxMs);
    timerTicked = true;
  }

  switch (mode) {
    case 1:
      if (entered) {
        d.Send(Cmd(RadioCmd::KxNavCurrent), static_cast<int32_t>(active / 10000));
        d.Send(Cmd(RadioCmd::KxNavReserve), static_cast<int32_t>(stby / 10000));
        SetPoint(c, static_cast<uint16_t>(point_ & ~0x78u));
        d.Send(Cmd(RadioCmd::KxNavStatus), 0, 0);
      } else if (stby / 10000 != stbyPrev / 10000) {
        d.Send(Cmd(RadioCmd::KxNavReserve), static_cast<int32_t>(stby / 10000));
      }
      if (xfer && pressInProgress_ && c.now - navXferPress_ > 2000) SetNavMode(c, 2);
      else if (swRelease) SetNavMode(c, 3);
      break;
    case 2:
      if (entered) {
        d.Send(Cmd(RadioCmd::KxNavCurrent), static_cast<int32_t>(active / 10000));
        d.Send(Cmd(RadioCmd::KxNavReserve), 0);
        SetPoint(c, static_cast<uint16_t>(point_ & ~0x78u));
        d.Send(Cmd(RadioCmd::KxNavStatus), 0, 0);
      }
      if (xferPress) SetNavMode(c, 1);
      else if (swRelease) SetNavMode(c, 3);
      break;
    case 3: {
      const bool navPulled = b.Cur<uint8_t>(kx::kNavInnerPull) != 0;
      if (entered) {
        d.Send(Cmd(RadioCmd::KxNavCurrent), static_cast<int32_t>(active / 10000));
        courseBlink_ = c.now;
        SetPoint(c, static_cast<uint16_t>((point_ & ~0x78u) | 0x8u));
      }
      // Course knob: one degree per copy in the knob's direction.
      if (!navPulled) {
        const int8_t move =
            static_cast<int8_t>(b.Cur<uint8_t>(kx::kNavInner) - b.Prev<uint8_t>(kx::kNavInner));
        // Adding 360 keeps the result from going negative: one step down from 0 gives 359.
        if (move != 0) course_ = (course_ + Sign(move) + 360) % 360;
      }
      // Holding the mode button for 3 s turns the course to the opposite of the current radial:
      // radial 90 gives course 270.
      if (sw && pressInProgress_ && c.now - navModePress_ >= 3000) {
        course_ = ((RadioTrunc(c.g.Cur<float>(g1k::kNavRadial1 + c.gFreq)) + 180) % 360 + 360) % 360;
      }
      // Compared with the copy, so the write repeats until the block shows the course.
      if (course_ != b.Cur<uint16_t>(kx::kCourse)) {
        const uint16_t cw = static_cast<uint16_t>(course_);
        c.env.blocks.Write(DeviceCode(), kx::kCourse, &cw, 2);
      }
      ShowCdi(c, entered);
      // Course blink: bit 3 every 500 ms, steady while the NAV knob is pulled.
      if (b.Prev<uint8_t>(kx::kComInnerPull) && !b.Cur<uint8_t>(kx::kComInnerPull)) courseBlink_ = c.now;
      if (navPulled) {
        // A pull during the dark half of the blink would otherwise leave the bit off.
        if (!(point_ & 0x8u)) SetPoint(c, static_cast<uint16_t>(point_ | 0x8u));
      } else if (c.now - courseBlink_ >= 500) {
        courseBlink_ = c.now;
        SetPoint(c, static_cast<uint16_t>(point_ ^ 0x8u));
      }
      // A release after the 3 s hold does not count as short, so setting the course does not also
      // leave the mode.
      if (swRelease && c.now - navModePress_ < 2000) SetNavMode(c, 4);
      break;
    }
    case 4:
    case 5:
      if (entered) {
        SetPoint(c, static_cast<uint16_t>((point_ & ~0x78u) | (mode == 4 ? 0x10u : 0x20u)));
        d.Send(Cmd(RadioCmd::KxNavStatus), 0, 0);
      }
      if (entered || toFromChanged) ShowBearing(c, mode);
      if (swRelease) SetNavMode(c, mode == 4 ? 5 : 6);
      break;
    case 6:
      if (entered) {
        SetPoint(c, static_cast<uint16_t>((point_ & ~0x78u) | 0x40u));
        d.Send(Cmd(RadioCmd::KxNavStatus), 0, 0);
      }
      if (xferRelease && c.now - navXferPress_ < 2000) {
        navTimer_ = 0;
        navTimeBase_ = c.now;
        // Makes the reset show as 0 at once instead of with the next second.
        timerTicked = true;
      }
      if (entered || timerTicked) {
        shownSeconds_ = navTimer_ / 1000;
        d.Send(Cmd(RadioCmd::KxNavTime), static_cast<int32_t>(shownSeconds_));
      }
      if (swRelease) SetNavMode(c, 1);
      break;
    default:
      break;
  }
  // The other modes overwrite the indicator, so the remembered values no longer tell what is on
  // the display.
  if (entered && mode != 3) cdiValid_ = false;
}

void Kx155aRadio::Power(Ctx& c) {
  const uint8_t onOff = c.A<uint8_t>(kOnOff, radio_);
  const uint8_t onOffPrev = c.Ap<uint8_t>(kOnOff, radio_);
  const std::size_t pb = radio_ == 0 ? elec::kComm1 : elec::kComm2;
  const uint8_t power = c.pass.elecOut.Cur<uint8_t>(pb);
  const uint8_t powerPrev = c.pass.elecOut.Prev<uint8_t>(pb);
  const float v = c.g.Cur<float>(g1k::kAvionicsBusVoltage);
  const int iv = RadioTrunc(v);
  const int ivPrev = RadioTrunc(c.g.Prev<float>(g1k::kAvionicsBusVoltage));
  const bool powered = onOff && power && v > 0.0f;

  // Nothing is decided without a change, so a radio that is running or dark stays that way.
  const bool same = startup_ == startupPrev_ && onOff == onOffPrev && power == powerPrev &&
                    (iv == 0) == (ivPrev == 0);
  if (c.forced || !same) {
    // Power from switch, bus and voltage together opens the start-up, and the modes stay 0 until
    // it ends.
    if (!startup_ && powered) {
      startup_ = true;
      startupTime_ = c.now;
    } else if (c.forced || (iv == 0 && ivPrev != 0) || (onOffPrev && !onOff) || (powerPrev && !power)) {
      c.env.driver.Send(Cmd(RadioCmd::KxLcdStatus), 0);
      SetComMode(c, 0);
      SetNavMode(c, 0);
      // On the forced pass this also closes the start-up opened in Step. The next one begins when
      // the read-back shows the unit switched on with power present.
      startup_ = false;
    }
  }
  // The unit must still be on after the 2.1 s; the forced pass is left out because it has just
  // reset the modes.
  if (!c.forced && startup_ && c.now - startupTime_ > 2100 && onOff) {
    startup_ = false;
    // Bit 7 lies outside the COM and NAV masks, so later mode changes leave it set.
    SetPoint(c, 128);
    SetComMode(c, 1);
    SetNavMode(c, 1);
    navTimer_ = 0;
    navTimeBase_ = c.now;
  }
  // Stored last, so the change of startup_ made here does not count as a new event in the next
  // pass.
  startupPrev_ = startup_;
}

}  // namespace hostcore
