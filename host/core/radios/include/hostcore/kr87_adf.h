// The KR87 ADF radio: buttons and knobs go to the A2A aircraft; the display
// (frequencies, flight and elapsed timers, annunciators) is computed here.
#pragma once

#include <cstdint>

#include "hostcore/radio_io.h"

namespace hostcore {

namespace kr87 {
inline constexpr uint32_t kDeviceCode = 0x201B;
inline constexpr uint32_t kOnOff = 49;
inline constexpr uint32_t kAdf = 50;
inline constexpr uint32_t kBfo = 51;
inline constexpr uint32_t kFrq = 52;
inline constexpr uint32_t kFltEt = 53;
inline constexpr uint32_t kSetRst = 54;
inline constexpr uint32_t kInnerPull = 55;
inline constexpr uint32_t kOuter = 56;
inline constexpr uint32_t kInner = 57;
inline constexpr uint32_t kDisplay = 58;
// Display byte bits.
inline constexpr uint8_t kAnt = 0x01, kAdfBit = 0x02, kBfoBit = 0x04, kFrqMode = 0x08,
                         kFltMode = 0x10, kEtMode = 0x20;
inline constexpr uint32_t kFlightLimitMs = 24u * 3600000u;
inline constexpr uint32_t kElapsedLimitMs = 25u * 3600000u;
}  // namespace kr87

class Kr87Adf {
 public:
  void Step(const RadioPass& pass, const RadioUnit& unit, RadioEnv& env);

  uint32_t FlightTimerMs() const { return flight_; }
  uint32_t ElapsedTimerMs() const { return elapsed_; }

 private:
  void Inputs(const RadioPass& pass, const RadioUnit& unit, RadioEnv& env);
  void Display(const RadioPass& pass, const RadioUnit& unit, RadioEnv& env);
  void WriteDisplay(RadioEnv& env, const RecordPair& block, uint8_t value);

  bool start_ = false;
  uint32_t startTime_ = 0;
  uint32_t flight_ = 0, flightBase_ = 0;
  uint32_t elapsed_ = 0, elapsedBase_ = 0;
  int written_ = -1;  // display byte last written into the block
};

// The timer as the display shows it: minutes from one hour on, else seconds.
int32_t Kr87TimerShown(uint32_t ms);

}  // namespace hostcore
