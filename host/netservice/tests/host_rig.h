// The host program run end to end on this machine: the virtual cockpit, the
// stand-in simulator and Strandel_CAN in a private folder, with the test's
// own runtime folder, IPC namespace, sockets and a free loopback port. Every
// process the rig starts is ended by its id.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "cockpit/control.h"
#include "platform/process.h"
#include "sim_control.h"

namespace hostrig {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline bool WaitFor(const std::function<bool()>& done, int seconds = 60) {
  const auto until = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A loopback port nobody listens on right now.
inline uint16_t FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t l = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &l);
  ::close(fd);
  return ntohs(a.sin_port);
}

class HostRig {
 public:
  static constexpr const char* kHostProgram = FTD_TEST_DEPLOY_DIR "/Strandel/Strandel_CAN";
  static constexpr const char* kSimProgram = FTD_TEST_DEPLOY_DIR "/standins/Prepar3D/Prepar3D";
  static constexpr const char* kCockpitProgram = FTD_TEST_DEPLOY_DIR "/standins/VirtualCockpit/VirtualCockpit";

  explicit HostRig(const std::string& tag) {
    std::string tmpl = "/tmp/" + tag + "XXXXXX";
    root_ = mkdtemp(tmpl.data());
    run_ = root_ + "/run";
    hostDir_ = root_ + "/Strandel";
    fs::create_directories(run_);
    fs::create_directories(hostDir_);
    setenv("FTD_RUNTIME_DIR", run_.c_str(), 1);
    setenv("FTD_IPC_NAMESPACE", (tag + std::to_string(getpid())).c_str(), 1);
    setenv("FTD_SIM_SOCKET", (run_ + "/sim.sock").c_str(), 1);
    setenv("FTD_SIM_CONTROL_SOCKET", (run_ + "/simctl.sock").c_str(), 1);
    setenv("FTD_CAN_BUS", (run_ + "/vcan0.sock").c_str(), 1);
    setenv("FTD_COCKPIT_CONTROL", (run_ + "/cockpit.sock").c_str(), 1);
    setenv("FTD_REGISTRY_FILE", (root_ + "/registry.ini").c_str(), 1);
    unsetenv("FTD_POWER_OFF_COMMAND");
    unsetenv("FTD_RESTART_COMMAND");
    port_ = FreePort();
    std::ofstream(hostDir_ + "/cfg.ini")
        << "[Com]\r\nCom1=12345 \r\nCom2=12170 \r\n[Console]\r\nAileronTrimPercent=50\r\n"
        << "[Prepar3D]\r\nPort=" << port_ << "\r\nPath=\r\nParam=\r\nAutoRun=FALSE\r\nUseElecModel=TRUE\r\n"
        << "[Network]\r\nAllowedClients=127.0.0.1\r\n";
    fs::copy_file(FTD_TEST_DEPLOY_DIR "/Strandel/Navaids.data", hostDir_ + "/Navaids.data");
  }

  ~HostRig() {
    sim_.Disconnect();
    EndHost();
    if (simPid_ != 0) plat::EndProcess(simPid_);
    if (cockpitPid_ != 0) plat::EndProcess(cockpitPid_);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  HostRig(const HostRig&) = delete;
  HostRig& operator=(const HostRig&) = delete;

  uint16_t Port() const { return port_; }
  const std::string& Root() const { return root_; }

  // The virtual cockpit with the devices `codes` ("c172", "2007,2008", ...).
  bool StartCockpit(const std::string& codes) {
    if (plat::RunProgram(kCockpitProgram, "--cockpit " + codes + " --bus \"" + run_ + "/vcan0.sock\" --control \"" +
                                              run_ + "/cockpit.sock\"",
                         &cockpitPid_) != 0) {
      return false;
    }
    return WaitFor([&] { return fs::exists(run_ + "/vcan0.sock") && Cockpit("devices").has_value(); }, 60);
  }
  std::optional<std::string> Cockpit(const std::string& line) {
    return cockpit::SendControl(run_ + "/cockpit.sock", line, 10000);
  }

  bool StartSimulator() {
    if (plat::RunProgram(kSimProgram, "--socket \"" + run_ + "/sim.sock\" --control \"" + run_ + "/simctl.sock\"",
                         &simPid_) != 0) {
      return false;
    }
    return sim_.Connect(run_ + "/simctl.sock", 30000);
  }
  simstandin::SimControl& Sim() { return sim_; }

  // The host in its folder, its output in a file.
  void StartHost() {
    const std::string program = kHostProgram;
    const std::string output = root_ + "/host.out";
    const std::string folder = hostDir_;
    hostPid_ = fork();
    if (hostPid_ == 0) {
      if (chdir(folder.c_str()) != 0) _exit(120);
      const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd < 0) _exit(121);
      dup2(fd, 1);
      dup2(fd, 2);
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(122);
    }
  }
  // Waits for the host's own end: its exit code, or -1000 on time-out.
  int WaitHost(int seconds = 60) {
    const auto until = Clock::now() + std::chrono::seconds(seconds);
    while (hostPid_ > 0 && Clock::now() < until) {
      int status = 0;
      if (waitpid(hostPid_, &status, WNOHANG) == hostPid_) {
        hostPid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1000;
  }
  void EndHost() {
    if (hostPid_ > 0) {
      kill(hostPid_, SIGKILL);
      waitpid(hostPid_, nullptr, 0);
      hostPid_ = -1;
    }
  }
  bool HostRunning() const { return hostPid_ > 0 && waitpid(hostPid_, nullptr, WNOHANG) == 0; }
  std::string HostOutput() const { return ReadFile(root_ + "/host.out"); }

 private:
  std::string root_, run_, hostDir_;
  uint16_t port_ = 0;
  uint32_t simPid_ = 0;
  uint32_t cockpitPid_ = 0;
  pid_t hostPid_ = -1;
  simstandin::SimControl sim_;
};

}  // namespace hostrig
