/*
 * Turns a BezelCall into either a line of text or one call of the bezel driver, chosen by its op.
 * Both ways use the unit's enum value as a table index, so the tables must stay in the order PFD,
 * MFD, audio panel. A new op needs a case in both switches: without one it prints as "?" and Make
 * does nothing.
 */
#include "bridge/bezel_commands.h"

#include <cstdio>

#include "bridge/bezel_intake.h"
#include "qn1khid/qn1khid.h"

namespace bridge {

namespace {

const char* OpName(BezelOp op) {
  switch (op) {
    case BezelOp::SetBackLight: return "SetBackLight";
    case BezelOp::SetTriangleLed: return "SetTriangleLED";
    case BezelOp::EnterUpdateMode: return "EnterUpdateMode";
    case BezelOp::PfdToMfd: return "PFD2MFD";
    case BezelOp::MfdToPfd: return "MFD2PFD";
    case BezelOp::WriteRaw: return "WriteRawData";
    case BezelOp::SetMaxBackLight: return "G1KDeviceSetMaxBackLight";
    case BezelOp::SaveMaxBackLight: return "G1KDeviceSaveMaxBackLight";
    case BezelOp::SetTriangleLedBrightness: return "G1KDeviceSetTriangleLEDBrightness";
    case BezelOp::SaveTriangleLedBrightness: return "G1KDeviceSaveTriangleLEDBrightness";
  }
  return "?";
}

}  // namespace

std::string Describe(const BezelCall& call) {
  static const char* const kShort[] = {"PFD", "MFD", "Audio"};
  // The value is printed even for an op that takes none, so a default EnterUpdateMode call for the
  // MFD reads "EnterUpdateMode MFD 0".
  std::string s = std::string(OpName(call.op)) + " " + kShort[static_cast<size_t>(call.unit)] + " " +
                  std::to_string(call.value);
  for (uint8_t b : call.bytes) {
    // A space, two hex digits and the terminator fill the four bytes exactly.
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", b);
    s += hex;
  }
  return s;
}

void DriverBezelCommands::Make(const BezelCall& call) {
  const char* name = kUnitNames[static_cast<size_t>(call.unit)];
  std::lock_guard lock(writeLock_);
  switch (call.op) {
    case BezelOp::SetBackLight: SetBackLight(name, call.value); break;
    // This export takes no unit name, nor do the PFD/MFD switches and the LED brightness calls, so
    // call.unit has no effect on them.
    case BezelOp::SetTriangleLed: SetTriangleLED(call.value); break;
    case BezelOp::EnterUpdateMode: EnterUpdateMode(name); break;
    case BezelOp::PfdToMfd: PFD2MFD(); break;
    case BezelOp::MfdToPfd: MFD2PFD(); break;
    case BezelOp::WriteRaw:
      WriteRawData(name, call.bytes.data(), static_cast<uint32_t>(call.bytes.size()));
      break;
    case BezelOp::SetMaxBackLight: G1KDeviceSetMaxBackLight(name, call.value); break;
    case BezelOp::SaveMaxBackLight: G1KDeviceSaveMaxBackLight(name); break;
    case BezelOp::SetTriangleLedBrightness: G1KDeviceSetTriangleLEDBrightness(call.value); break;
    case BezelOp::SaveTriangleLedBrightness: G1KDeviceSaveTriangleLEDBrightness(); break;
  }
}

}  // namespace bridge
