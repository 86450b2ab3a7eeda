// hidhubctl: one control command to a running VirtualHidHub, for scripts.
//   hidhubctl [--control PATH] COMMAND WORDS...
// Prints the answer; exit code 0 for OK or LIST, 1 for ERR, 2 when the hub
// cannot be reached.
#include "platform/line_control.h"
#include "vhid/control.h"

int main(int argc, char** argv) {
  return plat::LineClientMain(argc, argv, vhid::DefaultControlPath(), "hidhubctl", "virtual HID hub");
}
