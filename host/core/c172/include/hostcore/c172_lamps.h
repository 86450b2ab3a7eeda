// Panel lamps, backlights, annunciators and the trim wheel motor: the steps
// of the C172R cockpit reading thread that light the cockpit from the
// electrical model's output and the simulator records.
#pragma once

#include <cstdint>
#include <functional>

#include "hostcore/c172_pass.h"

namespace hostcore::c172 {

// Warning panel lamp word bits.
inline constexpr uint16_t kLampLeftFuel = 1u << 0;
inline constexpr uint16_t kLampFuel = 1u << 1;
inline constexpr uint16_t kLampRightFuel = 1u << 2;
inline constexpr uint16_t kLampOil = 1u << 5;
inline constexpr uint16_t kLampVacuum = 0x7u << 6;
inline constexpr uint16_t kLampVolts = 1u << 9;
inline constexpr uint16_t kLampBus = 1u << 10;
inline constexpr uint16_t kLampTestBits = 0x3FF;

inline constexpr uint32_t kBlinkHalfPeriodMs = 500;
inline constexpr uint32_t kLowFuelDelayMs = 60000;
inline constexpr uint32_t kFlashMs = 10000;

// The warning panel's state, kept for the life of the process.
struct WarnPanelState {
  bool blinkStarted = false;
  uint32_t blinkBase = 0;
  bool blinkTick = false;
  bool blinkPhase = false;
  bool testMode = false;
  uint16_t testWord = 0;
  struct Side {
    bool timerRunning = false;
    uint32_t timerStart = 0;
    bool flashing = false;
    uint32_t flashStart = 0;
  } left, right;
  struct Flash {
    bool flashing = false;
    uint32_t start = 0;
  } oil, vacuum, volts;
};

// The lamp word lives in the warning panel's device block (bytes 52-53),
// shared with the report intake: `Update` runs the change on it under the
// host's lock.
class LampWordStore {
 public:
  virtual ~LampWordStore() = default;
  virtual void Update(const std::function<void(uint16_t& word)>& change) = 0;
};

// Standby battery test lamp (output 4).
void StandbyBatteryLamp(const C172Pass& p, C172Driver& driver);
// Switch, breaker, throttle and trim panel backlights and the DA40NG flood
// light from the glareshield and pedestal dimmer levels.
void PanelBacklights(const C172Pass& p, C172Driver& driver);
// ELT indicator (output 152).
void EltIndicator(const C172Pass& p, C172Driver& driver);
// Electric pitch trim rocker to the trim wheel motor.
void ElectricTrim(const C172Pass& p, C172Driver& driver);
// Warning panel annunciators with their delays and flashing; `now` is the
// millisecond clock of this pass.
void WarningPanel(const C172Pass& p, C172Driver& driver, WarnPanelState& state, LampWordStore& lamps,
                  uint32_t now);
// Gauge and radio backlights.
void GaugeRadioBacklights(const C172Pass& p, C172Driver& driver);
// Trim wheel following the autopilot's trim.
void AutopilotTrimWheel(const C172Pass& p, C172Driver& driver);

// Wheel position for "ELEVATOR TRIM PCT" p (-1..1) between lo and hi.
uint32_t TrimWheelPosition(double pct, uint16_t lo, uint16_t hi);

}  // namespace hostcore::c172
