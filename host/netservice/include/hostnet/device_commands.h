// The device command catalogue (class 4): every code the host accepts, bound
// to what the host does with it: the driver operation and its argument, the
// test-mode guard, the calibrate-bit rule, the point range, the state it
// writes instead, or the relay to the clients.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "codes/message_code.h"
#include "hostnet/driver.h"

namespace hostnet {

enum class CommandAction : uint8_t {
  SetMode,           // DeviceMode := value when 0-2 (rudder: also the load unit)
  EnterUpdateMode,   // QNDeviceEnterUpdateMode(DeviceCode)
  CalibrateMode,     // flag: enter, else quit calibrate mode (rudder: load unit first)
  ResetAnswer,       // deviceState byte 46 := low byte (rudder: both blocks)
  Call,              // op(arg)
  CallNoArg,         // op()
  BacklightCal,      // value 0: CalibrateMaxBackLight(DeviceCode), 255: ...Save
  Points,            // point 0..maxPoint: op(value); 255: alt(); else nothing
  Choice,            // value k < choiceCount: choices[k](); 255: alt(); else nothing
  IfCalibrating,     // op(arg) only while the calibrate-mode bit is set
  IfNotCalibrating,  // op(arg) only while it is clear
  ByCalibrateBit,    // bit set: op(arg); clear: alt(arg)
  ConsolePercent,    // [Console] percent (percentIndex 0, 1, 2)
  BezelMode,         // byte 44 of the unit's record := value when 0-2
  BezelRelay,        // sent to every client with the same code and arg
  SimSetData,        // link SetData(value, x)
  SimSetA2A,         // link SetA2AData(value, x)
  SimSetGpsF,        // link SetGPSDataF(value, x)
  SimSetGpsS,        // link SetGPSDataS(value, payload text)
  FlightPlan,        // payload written to the flight plan file, then loaded
};

// The argument handed on.
enum class ArgForm : uint8_t {
  Value,    // the 32-bit value unchanged
  Flag,     // 1 when the value is not 0, else 0
  LowByte,  // bits 0-7
  Zero,     // 0
};

struct DeviceCommand {
  codes::MessageCode code = 0;
  CommandAction action = CommandAction::Call;
  bool testModeOnly = false;      // carried out only while DeviceMode is 2
  ArgForm arg = ArgForm::Value;
  DriverOp op = DriverOp::None;
  DriverOp alt = DriverOp::None;  // save twin (Points, Choice) or the bit-clear op
  uint8_t maxPoint = 0;           // Points: highest point
  bool pointByLowByte = false;    // Points: compare the low byte, pass the whole value
  uint8_t choiceCount = 0;
  std::array<DriverOp, 5> choices{};
  uint8_t percentIndex = 0;       // ConsolePercent: 0 aileron trim, 1 rudder trim, 2 rudder value
};

// Every class-4 code of the catalogue, in ascending code order.
const std::vector<DeviceCommand>& DeviceCommandTable();

// The row of a code, or null when the host does not accept it.
const DeviceCommand* FindDeviceCommand(codes::MessageCode code);

// The value turned into the argument form.
constexpr int32_t ApplyArgForm(ArgForm form, uint32_t value) {
  switch (form) {
    case ArgForm::Value: return static_cast<int32_t>(value);
    case ArgForm::Flag: return value != 0 ? 1 : 0;
    case ArgForm::LowByte: return static_cast<int32_t>(value & 0xFF);
    case ArgForm::Zero: return 0;
  }
  return 0;
}

}  // namespace hostnet
