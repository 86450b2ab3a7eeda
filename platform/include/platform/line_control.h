// Control sockets of the stand-ins: one text command per line on a Unix
// stream socket (mode 0600), one answer per command: "OK[ value]",
// "ERR reason", or "LIST n" followed by n lines. Also the word and number
// parsing the stand-ins' control commands share.
#pragma once
#include <signal.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Runs one command line and gives its answer without a final line end;
// sets *quit when the command asks the program to end.
using LineHandler = std::function<std::string(std::string_view line, bool* quit)>;

// Serves a line handler on a Unix stream socket, one thread per connection;
// each answer ends with "\n". `onQuit` runs when a command set quit. A socket
// file left by a program that ended is replaced; one that answers is not.
class LineServer {
 public:
  static std::unique_ptr<LineServer> Start(const std::string& path, LineHandler handler,
                                           std::function<void()> onQuit, std::string* error);
  ~LineServer();
  LineServer(const LineServer&) = delete;
  LineServer& operator=(const LineServer&) = delete;

  struct Impl;

 private:
  explicit LineServer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// One command to a control socket; the answer (lines of a LIST joined by
// '\n'), or nullopt when the socket cannot be reached or does not answer in time.
std::optional<std::string> SendLine(const std::string& path, std::string_view line, uint32_t timeoutMs = 10000);

// Runs a command-line client: `argv` after an optional "--control PATH" is
// one command; prints the answer. Exit code 0 for OK or LIST, 1 for ERR, 2
// when nothing answers at the path (`what` names the program in messages).
int LineClientMain(int argc, char** argv, const std::string& defaultPath, const char* tool, const char* what);

// The frame of a stand-in program. BlockStopSignals blocks SIGTERM, SIGINT
// and SIGHUP for every thread (call it before any thread starts) and ignores
// SIGPIPE. ServeUntilStopped serves `handler` on the control socket (unless
// `controlPath` is empty) and on standard input (with `readStdin`; its end
// stops the program), prints `banner`, waits for a stop signal or "quit",
// runs `shutdown`, prints "<program>: ended" and ends the process with exit
// code 0. It returns 1, after printing why, only when the control socket
// cannot be served.
sigset_t BlockStopSignals();

// The options every stand-in program takes: --control PATH, --no-control,
// --stdin, --unplugged, --print; and two of its own, each with a value.
struct StandinOptions {
  std::string controlPath;
  bool control = true;
  bool readStdin = false;
  bool plugged = true;
  bool print = false;
  std::string first;   // the value of the program's first option (for example --cockpit)
  std::string second;  // the value of its second (for example --bus)
};
// False for an unknown option or a missing value.
bool ParseStandinOptions(int argc, char** argv, const char* firstOption, const char* secondOption,
                         StandinOptions* out);
int ServeUntilStopped(const sigset_t& stop, const LineHandler& handler, const std::string& controlPath, bool readStdin,
                      const std::string& program, const std::string& banner, const std::function<void()>& shutdown);

namespace linectl {

// The words of a line, split at blanks.
std::vector<std::string> Words(std::string_view line);
// Hexadecimal with or without 0x, at most `max`.
bool Hex(const std::string& s, uint32_t max, uint32_t* out);
// Decimal, or hexadecimal with 0x; 32-bit.
bool Num(const std::string& s, uint32_t* out);
// "0a1b2c" or "0a 1b 2c" words (from index `from`) into bytes.
bool HexBytes(const std::vector<std::string>& words, size_t from, std::vector<uint8_t>* out);
// Bytes as upper-case hexadecimal pairs without blanks.
std::string HexText(const std::vector<uint8_t>& b);
// "LIST n" and the lines.
std::string List(const std::vector<std::string>& lines);

}  // namespace linectl

}  // namespace plat
