/*
 * Looks up an operation's name and argument form in one table, indexed by the operation's number.
 */
#include "hostnet/driver.h"

#include <array>

namespace hostnet {
namespace {

struct OpInfo {
  std::string_view name;
  DriverArgForm form;
};

// Entry 0 is None and the rest follow driver_ops.inc, so its order must match DriverOp.
constexpr std::array<OpInfo, static_cast<std::size_t>(DriverOp::Count)> kOps = {{
    {"None", DriverArgForm::None},
#define DRIVER_OP_D(name) {#name, DriverArgForm::DeviceCode},
#define DRIVER_OP_1(name) {#name, DriverArgForm::Value},
#define DRIVER_OP_0(name) {#name, DriverArgForm::None},
#include "hostnet/driver_ops.inc"
#undef DRIVER_OP_D
#undef DRIVER_OP_1
#undef DRIVER_OP_0
}};

}  // namespace

std::string_view DriverOpName(DriverOp op) {
  // Numbers past the table give "?" or the None form.
  const auto i = static_cast<std::size_t>(op);
  return i < kOps.size() ? kOps[i].name : std::string_view("?");
}

DriverArgForm DriverOpArgForm(DriverOp op) {
  const auto i = static_cast<std::size_t>(op);
  return i < kOps.size() ? kOps[i].form : DriverArgForm::None;
}

}  // namespace hostnet
