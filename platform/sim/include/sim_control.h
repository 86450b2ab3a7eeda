// Client of the stand-in simulator's control socket (tests and scripts).
//
// Protocol: one command per line, words separated by spaces, texts with
// spaces in double quotes. Answers: "OK[ value]", "ERR reason", or for
// lists "LIST n" followed by n lines.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace simstandin {

class SimControl {
 public:
  SimControl() = default;
  ~SimControl();
  SimControl(const SimControl&) = delete;
  SimControl& operator=(const SimControl&) = delete;

  // Connects to the control socket (the FTD_SIM_CONTROL_SOCKET setting when
  // path is empty), retrying until the time-out.
  bool Connect(const std::string& path = "", uint32_t timeoutMs = 10000);
  void Disconnect();

  // Sends one command; returns the answer's first line ("" when the socket
  // failed) and, for lists, the items.
  std::string Command(const std::string& line, std::vector<std::string>* items = nullptr);
  // Command that must answer OK: true when it did.
  bool Ok(const std::string& line);
  std::vector<std::string> List(const std::string& line);
  // "get"-style commands: the number after OK, or NaN.
  double Number(const std::string& line);

 private:
  bool ReadLine(std::string& line);
  int fd_ = -1;
  std::string buf_;
};

}  // namespace simstandin
