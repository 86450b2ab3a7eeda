// The device operations bound to the CAN driver's exports.
#include <array>

#include "hostnet/driver.h"
#include "qncanhid/qncanhid.h"

namespace hostnet {
namespace {

using Thunk = int32_t (*)(int32_t);

// Gives every operation one signature, so that a table row can name it by number. The entries
// follow driver_ops.inc after None and must keep DriverOp's order, or calls reach the wrong
// export.
constexpr std::array<Thunk, static_cast<std::size_t>(DriverOp::Count)> kThunks = {{
    [](int32_t) -> int32_t { return 0; },
#define DRIVER_OP_D(name) [](int32_t arg) -> int32_t { return ::name(static_cast<uint32_t>(arg)); },
#define DRIVER_OP_1(name) [](int32_t arg) -> int32_t { return ::name(arg); },
#define DRIVER_OP_0(name) [](int32_t) -> int32_t { return ::name(); },
#include "hostnet/driver_ops.inc"
#undef DRIVER_OP_D
#undef DRIVER_OP_1
#undef DRIVER_OP_0
}};

class QncanDriver final : public DeviceDriver {
 public:
  int32_t Call(DriverOp op, int32_t arg) override {
    const auto i = static_cast<std::size_t>(op);
    // An out-of-range operation returns 0, just as None does, so 0 alone does not prove that a
    // call was made.
    return i < kThunks.size() ? kThunks[i](arg) : 0;
  }
};

}  // namespace

DeviceDriver& QncanDeviceDriver() {
  static QncanDriver driver;
  return driver;
}

}  // namespace hostnet
