// The KT76C transponder: keys and mode knob go to the A2A aircraft; the
// display (code, pressure altitude, annunciators, self-test, code entry and
// the reply light drawn from the run-time's random sequence) is computed here.
#pragma once

#include <cstdint>

#include "hostcore/radio_io.h"

namespace hostcore {

namespace kt76c {
inline constexpr uint32_t kDeviceCode = 0x201D;
inline constexpr uint32_t kIdent = 49;
inline constexpr uint32_t kDigit0 = 50;  // .. 57 digit 7
inline constexpr uint32_t kClr = 58;
inline constexpr uint32_t kVfr = 59;
inline constexpr uint32_t kKnob = 60;
inline constexpr uint32_t kDisplay = 61;
inline constexpr uint16_t kNoEntry = 0xFFFF;
}  // namespace kt76c

// Code entry buffer: a digit fills the leftmost empty nibble; CLR (key 15)
// empties the rightmost filled one.
uint16_t Kt76cEnterKey(uint16_t buffer, int key);

class Kt76cXpdr {
 public:
  void Step(const RadioPass& pass, const RadioUnit& unit, RadioEnv& env);

  int State() const { return state_; }
  uint16_t EntryBuffer() const { return entry_; }
  bool ReplyLight() const { return (disp_ & 0x08) != 0; }

 private:
  void Inputs(const RadioPass& pass, const RadioUnit& unit, RadioEnv& env);
  void Display(const RadioPass& pass, const RadioUnit& unit, RadioEnv& env);
  void SetDisplay(const RadioUnit& unit, RadioEnv& env, uint8_t bits);

  int state_ = 0;  // 0 idle, 2 redisplay, 3 self-test
  uint32_t testTime_ = 0;
  uint16_t entry_ = kt76c::kNoEntry;
  uint32_t lastKey_ = 0;
  bool reply_ = false, ident_ = false;
  uint32_t lightTime_ = 0;
  uint8_t disp_ = 0;   // bits 0-5 of the display byte
  int written_ = -1;   // display byte last written into the block
};

}  // namespace hostcore
