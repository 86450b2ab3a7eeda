// The C172R simulator reading thread (`P3DReadThread`): every millisecond it
// runs its own step of the C172R electrical model from the cockpit panels and
// the simulator, and drives the Hobbs meter, the landing gear indicator and
// the throttle panel's flaps pointer. The steps are plain functions of the
// pass's copies and the thread's state; the thread body only copies, calls
// them and sleeps.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "hostcore/c172_pass.h"

namespace hostcore::c172 {

// Bit helpers: the bit number is taken modulo 32 as a shift count.
uint16_t SetBit16(uint16_t word, uint32_t bit, int on);
uint8_t SetBit8(uint8_t byte, uint32_t bit, int on);
int GetBit16(uint16_t word, uint32_t bit);

// The thread's state between passes besides its copies.
struct SimReaderState {
  bool firstPass = true;
  uint8_t lastGear = 0xFF;
};

// The model input of this thread (zeroed first): switches from the switch
// panel when present, else from the simulator; breakers from the breaker
// panel when present, else field 75 := 1; no levers or axes.
void BuildSimReaderInput(const C172Pass& p, uint16_t faultWord, uint8_t* input);
// Hobbs meter: 1 while the engine turns at 100 rpm or more and the
// simulation is not paused.
void HobbsMeter(const C172Pass& p, C172Driver& driver);
// Landing gear indicator.
void GearIndicator(const C172Pass& p, SimReaderState& state, C172Driver& driver);
// Flaps pointer of the throttle panel; sent only when `useElecModel` is false
// or the model powers the flaps indicator (output 153). Clears the first-pass
// flag.
void FlapsPointer(const C172Pass& p, SimReaderState& state, bool useElecModel, C172Driver& driver);
// Pointer value for the flaps position x (0..1) between lo and hi.
int FlapsPointerValue(double x, int lo, int hi);

// Where the thread takes its data from.
struct SimReaderSources {
  std::recursive_mutex* lock = nullptr;          // HostStateLock
  std::function<bool()> keepRunning;             // under the lock: quit flag clear, model not 3
  // GetDeviceBlock (code, size, destination, online byte); under the lock.
  std::function<int(uint32_t, uint32_t, void*, uint8_t*)> getDeviceBlock;
  std::function<void(uint8_t* simData)> readSimData;  // whole SimData; under the lock
  std::function<uint16_t()> faultWord;           // under the lock
  std::function<bool()> useElecModel;            // under the lock
  C172Model* model = nullptr;
  C172Driver* driver = nullptr;
  std::function<void(uint32_t ms)> sleep;        // between passes; none: no sleep
};

class SimReader {
 public:
  explicit SimReader(const SimReaderSources& sources);
  // One pass; false (nothing done) when the thread is to end.
  bool Pass();
  const SimReaderState& State() const { return state_; }

 private:
  static constexpr std::array<uint16_t, 6> kCodes = {0x2001, 0x2003, 0x2002, 0x2004, 0x2005, 0x2006};
  static constexpr std::array<uint16_t, 6> kSizes = {60, 90, 56, 76, 78, 70};
  SimReaderSources src_;
  SimReaderState state_;
  std::array<std::array<uint8_t, 96>, 6> cur_{}, prev_{};
  std::array<uint8_t, kSimDataBytes> sim_{}, simPrev_{};
  std::array<uint8_t, kElecInputBytes> in_{}, inPrev_{};
  std::array<uint8_t, kElecOutputBytes> out_{}, outPrev_{};
};

// The thread body: passes with a 1 ms sleep until Pass() says to end.
int P3DReadThread(const SimReaderSources& sources);

// Sources over HostStateLock and the host's device blocks, with a 1 ms
// sleep; the caller adds keepRunning, readSimData, faultWord, useElecModel,
// the model and the driver.
SimReaderSources HostSimReaderSources();

}  // namespace hostcore::c172
