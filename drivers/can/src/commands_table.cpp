// The device command catalogue as a table by export name.
#include <array>

#include "driver.h"

namespace qncan {

#include "command_macros.h"

namespace {
// The requirement and channel words expand to several arguments, so req, ch and msg may hold other
// pieces than their names say. MakeSpec still receives the whole list in its original order.
#define QNCAN_ENTRY(form, name, req, ch, msg, ...) NamedCommand{#name, form, MakeSpec(req, ch, msg, __VA_ARGS__)},
#define QNCAN_CMD0(name, ...) QNCAN_ENTRY('0', name, __VA_ARGS__)
#define QNCAN_CMD1(name, ...) QNCAN_ENTRY('1', name, __VA_ARGS__)
#define QNCAN_CMD2(name, ...) QNCAN_ENTRY('2', name, __VA_ARGS__)
#define QNCAN_CMDF(name, ...) QNCAN_ENTRY('F', name, __VA_ARGS__)
constexpr NamedCommand kCommands[] = {
#include "qncanhid/commands.inc"
};
}  // namespace

std::span<const NamedCommand> CommandTable() { return kCommands; }

// The match is exact, including case; null means no such command.
const NamedCommand* FindCommand(std::string_view name) {
  for (const NamedCommand& c : kCommands)
    if (name == c.name) return &c;
  return nullptr;
}

}  // namespace qncan
