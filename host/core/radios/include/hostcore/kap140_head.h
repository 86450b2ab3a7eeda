// The KAP140 autopilot head: its buttons and knobs go to the A2A aircraft's
// KAP140 variables; the head's display (power-up test, lateral and vertical
// modes with arm, capture and flashes, altitude preselect, vertical speed,
// barometric setting and the altitude alert) is computed here.
#pragma once

#include <cstdint>

#include "hostcore/radio_io.h"

namespace hostcore {

namespace kap140 {
inline constexpr uint32_t kDeviceCode = 0x201A;
inline constexpr uint32_t kMode = 59;
inline constexpr uint32_t kInner = 60;
inline constexpr uint32_t kOuter = 61;
inline constexpr uint32_t kBaroHg = 62;
inline constexpr uint32_t kBaroHpa = 64;
inline constexpr uint32_t kPoint = 66;
inline constexpr int kBaroHgMin = 2799, kBaroHgMax = 3201;
inline constexpr int kBaroHpaMin = 948, kBaroHpaMax = 1084;
}  // namespace kap140

// The barometric setting in both units, rounded to the display's steps.
int Kap140HgToHundredths(double inHg);
int Kap140HundredthsToHpa(int hundredths);
int Kap140HpaToHundredths(int hpa);

class Kap140Head {
 public:
  void Step(const RadioPass& pass, const RadioUnit& unit, RadioEnv& env);

  int AlertState() const { return alert_; }
  bool VsMode() const { return vsFlag_; }
  int ArmState() const { return arm_; }

 private:
  struct Ctx;
  void Inputs(Ctx& c);
  void Lateral(Ctx& c, uint8_t mode, bool entered, uint8_t from);
  void Vertical(Ctx& c, uint8_t mode);
  void Baro(Ctx& c);
  void Alert(Ctx& c);
  void SetMode(Ctx& c, uint8_t mode);
  void SetPoint(Ctx& c, uint16_t word);
  void SetBaro(Ctx& c, int hundredths, int hpa);
  void ShowPreselect(Ctx& c);
  void ShowVs(Ctx& c);
  void Send(Ctx& c, RadioCmd cmd, int32_t a, int32_t b = 0);

  uint16_t point_ = 0;
  uint32_t testTime_ = 0;
  bool discFlash_ = false, discPhase_ = false;
  uint32_t discStart_ = 0, discToggle_ = 0;
  bool armedFromHdg_ = false;
  int arm_ = 0;  // 0 just armed, 1 armed, 2 captured, 3 glideslope captured
  bool lateralFlash_ = false, lateralPhase_ = false;
  uint32_t lateralStart_ = 0, lateralToggle_ = 0;
  bool vsFlag_ = false;
  uint32_t vsTime_ = 0;
  bool baroShown_ = false, baroHpa_ = false, baroSwitched_ = false;
  uint32_t baroTime_ = 0, baroPress_ = 0;
  int baroHg_ = 2992, baroHpaValue_ = 1013;
  bool alertArming_ = false;
  int alert_ = 0, alertPrev_ = 0;
  bool alertFlash_ = false;
  uint32_t alertFlashTime_ = 0, captureStart_ = 0;
};

}  // namespace hostcore
