// The virtual HID hub's control commands, one per line, as VirtualHidHub takes
// them on its control socket and standard input (and tests in process).
// Device numbers are decimal (the order devices were added, as "devices"
// lists them); ids hexadecimal with or without 0x; report bytes hexadecimal
// pairs.
//
//   devices                      LIST of "n vid:pid version plugged|unplugged readers writers path serial faults product"
//   add VID PID VERSION SERIAL PRODUCT...   OK n (plugged; the product is the rest of the line)
//   plug N|all    unplug N|all
//   input N HEX...               sets the input report and sends it to every reader
//   bit N BIT 0|1                sets one input bit (bit n: byte 1 + n/8, bit n%8) and sends
//   fault N held|readopen|writeopen|slow MS|fail ERROR|none [off]
//   outputs [N]                  LIST of "seq time n HEX"
//   last N                       OK HEX of the device's last output report
//   clear                        forgets the recorded output reports
//   quit                         ends the program
//
// USB cockpit devices (vhid/cockpit.h; numbers decimal or 0x hexadecimal):
//   usb-add PID [SERIAL]         OK n: a device of the table's type, plugged
//   analog N SUB ITEM POSITION FLAGS [VALUE...4]    typed input reports of
//   switch N SUB ITEM STATE                         21 bytes, sent to every
//   breaker N SUB ITEM STATE                        reader
//   encoder N SUB ITEM STEPS [x5]
//   silent N on|off              the device answers nothing while on
//   calib N STATUS [DELAY_MS] | calib N none   how it answers calibration steps
//
// Answers: "OK[ value]", "ERR reason", or "LIST n" followed by n lines.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "vhid/hub.h"

namespace vhid {

// Runs one command line; the answer without a final line end. *quit is set by "quit".
std::string RunControl(Hub& hub, std::string_view line, bool* quit);

// One recorded output report as "outputs" lists it.
std::string RecordLine(const OutputRecord& r);

// The control socket's path: FTD_HID_HUB_CONTROL, else <runtime folder>/hidhub-control.sock.
std::string DefaultControlPath();

}  // namespace vhid
