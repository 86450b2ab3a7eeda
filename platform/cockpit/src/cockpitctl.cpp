// cockpitctl: one control command to a running VirtualCockpit, for scripts.
//   cockpitctl [--control PATH] COMMAND WORDS...
// Prints the answer; exit code 0 for OK or LIST, 1 for ERR, 2 when the
// cockpit cannot be reached.
#include "cockpit/control.h"
#include "platform/line_control.h"

int main(int argc, char** argv) {
  return plat::LineClientMain(argc, argv, cockpit::DefaultControlPath(), "cockpitctl", "virtual cockpit");
}
