// The device command table by export name.
#include "driver.h"

namespace qnusb {

#include "command_macros.h"

namespace {
// Each line of the included command list becomes one CommandSpec; #name stores the export's name
// as the text FindCommand compares, and the flag tells whether the export takes a value.
#define QNUSB_CMD0(name, target, ...) CommandSpec{#name, false, target, {__VA_ARGS__}},
#define QNUSB_CMD1(name, target, ...) CommandSpec{#name, true, target, {__VA_ARGS__}},
constexpr CommandSpec kCommands[] = {
#include "qnpellham/commands.inc"
};
}  // namespace

std::span<const CommandSpec> CommandTable() { return kCommands; }

const CommandSpec* FindCommand(std::string_view name) {
  for (const CommandSpec& c : kCommands)
    if (name == c.name) return &c;
  return nullptr;
}

}  // namespace qnusb
