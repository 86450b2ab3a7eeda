// The host's view of the CAN cockpit driver's device operations: one
// `DriverOp` per operation that a device command can call, and the interface
// through which the dispatcher calls them. In the host program the interface
// is bound to the driver's exports (QncanDeviceDriver); tests use a recording
// double.
#pragma once

#include <cstdint>
#include <string_view>

namespace hostnet {

enum class DriverOp : uint16_t {
  None = 0,
#define DRIVER_OP_D(name) name,
#define DRIVER_OP_1(name) name,
#define DRIVER_OP_0(name) name,
#include "hostnet/driver_ops.inc"
#undef DRIVER_OP_D
#undef DRIVER_OP_1
#undef DRIVER_OP_0
  Count
};

// How an operation takes its argument.
enum class DriverArgForm : uint8_t { None, DeviceCode, Value };

std::string_view DriverOpName(DriverOp op);
DriverArgForm DriverOpArgForm(DriverOp op);

class DeviceDriver {
 public:
  virtual ~DeviceDriver() = default;
  // Calls the operation; `arg` is ignored by operations without argument.
  // Returns the driver's result (1 queued, 0 refused); the host ignores it.
  virtual int32_t Call(DriverOp op, int32_t arg) = 0;
};

// The binding to the CAN driver QNCANHID's exports.
DeviceDriver& QncanDeviceDriver();

}  // namespace hostnet
