// The virtual cockpit's control commands, one per line, as the program takes
// them on standard input and on its control socket (and tests in process).
// Codes and message ids are hexadecimal (with or without 0x); values are
// decimal or 0x-hexadecimal; payload bytes are hexadecimal pairs.
//
//   devices                          LIST of "code name ch<n> plugged|unplugged serial version faults"
//   plug CODE|all   unplug CODE|all
//   serial CODE HEX10   version CODE MAJOR MINOR   carrier CODE   flag CODE VALUE
//   set CODE ID VALUE                a switch, selector or key word; reported at once
//   point CODE ID INDEX VALUE        an axis point (index 0 = the live reading)
//   step CODE ID up|down             an encoder step
//   get CODE ID [INDEX]              OK value
//   answer CODE STATUS|none [DELAYMS [ID STEP]]
//                                    the answer to calibration steps (1 accepted,
//                                    2 out of range, 3 flash failure); with ID and
//                                    STEP (hex step byte) for that step only
//   fault CODE silent|drop N|reorder|reverse|twin|short|malformed|none [off]
//   outputs [CODE]                   LIST of "seq code ch<n> id payload [cal]"
//   last CODE ID [SELECTOR]          OK payload of the last such command
//   pointer CODE ID                  OK position of the last pointer command
//   calmode CODE                     OK 0|1
//   stored CODE [ID]                 LIST of "STEP POSITION" (step byte in hex) the
//                                    gauge stores for ID after an accepted save;
//                                    without ID "ID STEP POSITION" for every id
//   unrouted                         LIST of commands no device took
//   clear                            forgets the recorded commands
//   sendas CODE ID HEX...            a message of the device, through its faults
//   send CH ID HEX...                a raw message from the devices' side
//   frames CH ID HEX...              raw frames: each HEX is header and data bytes
//   quit                             ends the program
//
// Answers: "OK[ value]", "ERR reason", or "LIST n" followed by n lines.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cockpit/cockpit.h"

namespace cockpit {

// Runs one command line; the answer without a final line end (lines of a
// LIST separated by '\n'). *quit is set by "quit".
std::string RunControl(VirtualCockpit& cockpit, std::string_view line, bool* quit);

// One recorded command as the outputs list shows it:
// "seq code ch<n> id payload [cal]", numbers in hexadecimal but seq.
std::string RecordLine(const OutputRecord& r);

// Serves control commands on a Unix stream socket (mode 0600), one thread per
// connection; each answer ends with "\n". `onQuit` runs when a client says quit.
class ControlServer {
 public:
  static std::unique_ptr<ControlServer> Start(VirtualCockpit& cockpit, const std::string& path,
                                              std::function<void()> onQuit, std::string* error);
  ~ControlServer();
  ControlServer(const ControlServer&) = delete;
  ControlServer& operator=(const ControlServer&) = delete;

  struct Impl;

 private:
  explicit ControlServer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// The control socket's path: FTD_COCKPIT_CONTROL, else <runtime folder>/cockpit.sock.
std::string DefaultControlPath();

// One command to a control socket; the answer, or nullopt when the socket
// cannot be reached (for scripts and tests in another process).
std::optional<std::string> SendControl(const std::string& path, std::string_view line, uint32_t timeoutMs = 10000);

}  // namespace cockpit
