// The KX155A nav/com radio's front panel as the host runs it: buttons and
// knobs go to the A2A aircraft's radio variables, the display (COM modes
// 0..5 with the 32 programmable channels, NAV modes 0..6 with the course
// deviation display and the timer) is computed here.
#pragma once

#include <cstdint>

#include "hostcore/radio_io.h"

namespace hostcore {

// Block bytes of the KX155A (0x2018, 0x2019).
namespace kx {
inline constexpr uint32_t kOnOff = 49;
inline constexpr uint32_t kComXfer = 50;
inline constexpr uint32_t kChan = 51;
inline constexpr uint32_t kNavXfer = 53;
inline constexpr uint32_t kNavMode = 54;
inline constexpr uint32_t kComInnerPull = 55;
inline constexpr uint32_t kNavInnerPull = 56;
inline constexpr uint32_t kComMode = 57;
inline constexpr uint32_t kNavModeByte = 58;
inline constexpr uint32_t kComOuter = 59;
inline constexpr uint32_t kComInner = 60;
inline constexpr uint32_t kNavOuter = 61;
inline constexpr uint32_t kNavInner = 62;
inline constexpr uint32_t kChannel = 63;
inline constexpr uint32_t kPointWord = 64;
inline constexpr uint32_t kProgFreq = 68;
inline constexpr uint32_t kPresets = 70;
inline constexpr uint32_t kCourse = 140;
inline constexpr uint32_t kBlockBytes = 142;
inline constexpr uint32_t kNavTimerMaxMs = 3590000;
}  // namespace kx

// One preset edit of the programming mode (knob: +1 up, -1 down). `p` is the
// channel's preset, `e` the frequency being programmed, `w` the wrap state.
void Kx155aProgramInner(uint16_t& p, uint16_t& e, uint8_t& w, int direction, bool pulled);
// The outer knob's megahertz step of the programmed frequency, 118..136
// wrapping in the knob's direction.
uint16_t Kx155aProgramOuter(uint16_t e, int direction);

// The course deviation display: status and needle for the selected course,
// the radial, its error, the TO/FROM byte and the NAV CODES byte.
struct CdiShow {
  int32_t status = 0;
  int32_t needle = 0;
  bool showCourse = false;  // the course number goes with it
  bool localizer = false;   // SetKX155ARadioLcdNavLoc
};
CdiShow Kx155aCdi(int course, float radial, float radialError, uint8_t toFrom, uint8_t navCodes);

class Kx155aRadio {
 public:
  // radio: 0 first (0x2018, COMM 1), 1 second (0x2019, COMM 2).
  explicit Kx155aRadio(int radio);

  void Step(const RadioPass& pass, const RadioUnit& unit, RadioEnv& env);

  uint32_t DeviceCode() const { return radio_ == 0 ? 0x2018 : 0x2019; }
  bool StartingUp() const { return startup_; }
  uint32_t NavTimerMs() const { return navTimer_; }

 private:
  struct Ctx;
  void Inputs(Ctx& c);
  void ComModes(Ctx& c);
  void NavModes(Ctx& c);
  void Power(Ctx& c);
  void SetComMode(Ctx& c, uint8_t mode);
  void SetNavMode(Ctx& c, uint8_t mode);
  void SetPoint(Ctx& c, uint16_t word);
  void ShowChannel(Ctx& c, bool skipEmpty);
  void ShowCdi(Ctx& c, bool force);
  void ShowBearing(Ctx& c, uint8_t mode);
  uint16_t Preset(Ctx& c, int channel) const;
  RadioCmd Cmd(RadioCmd first) const { return KxCmd(radio_, first); }
  uint32_t A2AIndex(uint32_t firstRadioIndex) const { return firstRadioIndex + 12u * radio_; }

  int radio_;
  bool startup_ = false;
  bool startupPrev_ = false;
  uint32_t startupTime_ = 0;
  bool pressInProgress_ = false;
  uint32_t comXferPress_ = 0, chanPress_ = 0, chanActivity_ = 0, progActivity_ = 0;
  uint32_t blinkTime_ = 0, navXferPress_ = 0, navModePress_ = 0, courseBlink_ = 0;
  uint32_t navTimer_ = 0, navTimeBase_ = 0;
  bool chanBlinkOn_ = true, freqBlinkOn_ = true;
  uint8_t wrap_ = 0;
  bool flag118_ = false;
  uint16_t standbyCache_ = 0;
  uint16_t point_ = 0;
  int channel_ = 0;
  int course_ = 0;
  bool cdiValid_ = false;
  int cdiCourse_ = -1, cdiRadial_ = 0;
  uint8_t cdiToFrom_ = 0, cdiCodes_ = 0;
  uint32_t shownSeconds_ = 0;
};

}  // namespace hostcore
