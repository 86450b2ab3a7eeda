// The KMA26 audio panel: its buttons become simulator events and A2A writes,
// its LED word is computed from the simulator and the A2A aircraft.
#pragma once

#include <cstdint>

#include "hostcore/radio_io.h"

namespace hostcore {

namespace kma26 {
inline constexpr uint32_t kDeviceCode = 0x2017;
inline constexpr uint32_t kCom1Audio = 51;
inline constexpr uint32_t kCom2Audio = 52;
inline constexpr uint32_t kNav1 = 54;
inline constexpr uint32_t kNav2 = 55;
inline constexpr uint32_t kMarker = 56;
inline constexpr uint32_t kDme = 57;
inline constexpr uint32_t kAdf = 58;
inline constexpr uint32_t kSelector = 64;
inline constexpr uint32_t kLedWord = 68;
}  // namespace kma26

class Kma26Panel {
 public:
  void Step(const RadioPass& pass, const RadioUnit& unit, RadioEnv& env);

 private:
  uint16_t written_ = 0;  // the word last written into the block
};

}  // namespace hostcore
