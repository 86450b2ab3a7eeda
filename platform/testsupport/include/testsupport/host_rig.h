// The host program run end to end on this machine: the virtual cockpit, the
// stand-in simulator and Strandel_CAN in a private folder, with the test's
// own runtime folder, IPC namespace, sockets and a free loopback port. Every
// process the rig starts is stopped by its id (SIGTERM, SIGKILL after a grace
// period); the rig's folder and its namespace's named objects go with it.
// Tests that use it link host_testing.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cockpit/control.h"
#include "platform/process.h"
#include "sim_control.h"
// Beside this header: found also by tests that do not have the folder of
// these headers on their include path.
#include "child_program.h"
#include "cleanup.h"
#include "env.h"
#include "files.h"
#include "loopback.h"
#include "temp_folder.h"
#include "wait.h"

namespace hostrig {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline constexpr const char* kHostProgram = FTD_TEST_DEPLOY_DIR "/Strandel/Strandel_CAN";
inline constexpr const char* kSimProgram = FTD_TEST_DEPLOY_DIR "/standins/Prepar3D/Prepar3D";
inline constexpr const char* kCockpitProgram = FTD_TEST_DEPLOY_DIR "/standins/VirtualCockpit/VirtualCockpit";

// Polls `done` every 20 ms (what a rig test polls mostly asks one of its
// programs) until it holds or `timeoutMs` milliseconds pass, the long wait
// unless told.
inline bool WaitFor(const std::function<bool()>& done, uint32_t timeoutMs = ftdtest::kLongWaitMs) {
  return ftdtest::WaitFor(done, timeoutMs, 20);
}

using ftdtest::ReadFile;

// A host started in `folder` with its output in a file.
class HostProcess : public ftdtest::ChildProgram {
 public:
  HostProcess(const std::string& folder, const std::string& output)
      : ftdtest::ChildProgram(kHostProgram, folder, output) {}
};

class HostRig {
 public:
  // `tag` names the private folder (<tag>XXXXXX in the temporary folder) and
  // the IPC namespace (ftdtest::TestNamespace).
  explicit HostRig(const std::string& tag) {
    root_ = ftdtest::MakeTempFolder(tag);
    run_ = root_ + "/run";
    hostDir_ = root_ + "/Strandel";
    fs::create_directories(run_);
    fs::create_directories(hostDir_);
    namespace_ = ftdtest::TestNamespace(tag);
    Select();
    port_ = ftdtest::FreePort();
    WriteConfig("FALSE");
    fs::copy_file(FTD_TEST_DEPLOY_DIR "/Strandel/Navaids.data", hostDir_ + "/Navaids.data");
  }

  ~HostRig() {
    EndProcesses();
    ftdtest::RemoveNamespaceObjects(namespace_);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  HostRig(const HostRig&) = delete;
  HostRig& operator=(const HostRig&) = delete;

  // Makes this rig's settings (runtime folder, IPC namespace, sockets,
  // registry file) this process's own, for what it starts, opens and finds by
  // name from now on. The constructor does it; a test with two rigs (two
  // systems on one machine) switches between them with it. The settings from
  // before the rig come back at its end.
  void Select() const {
    env_.Set("FTD_RUNTIME_DIR", run_);
    env_.Set("FTD_IPC_NAMESPACE", namespace_);
    env_.Set("FTD_SIM_SOCKET", run_ + "/sim.sock");
    env_.Set("FTD_SIM_CONTROL_SOCKET", run_ + "/simctl.sock");
    env_.Set("FTD_CAN_BUS", run_ + "/vcan0.sock");
    env_.Set("FTD_COCKPIT_CONTROL", run_ + "/cockpit.sock");
    env_.Set("FTD_REGISTRY_FILE", root_ + "/registry.ini");
    env_.Set("FTD_DIALCREST_LOG", root_ + "/dialcrest.log");
    env_.Unset("FTD_POWER_OFF_COMMAND");
    env_.Unset("FTD_RESTART_COMMAND");
  }

  uint16_t Port() const { return port_; }  // the host's network service
  const std::string& Namespace() const { return namespace_; }  // its FTD_IPC_NAMESPACE
  const std::string& Root() const { return root_; }
  const std::string& Run() const { return run_; }          // the runtime folder with the sockets
  const std::string& HostDir() const { return hostDir_; }  // the host's own folder

  // The host's cfg.ini, with Prepar3D's AutoRun `autoRun` ("TRUE"/"FALSE"),
  // Path and Param (the simulator a start command runs).
  void WriteConfig(const std::string& autoRun, const std::string& simPath = "",
                   const std::string& simParam = "") {
    std::ofstream(hostDir_ + "/cfg.ini")
        << "[Com]\r\nCom1=12345 \r\nCom2=12170 \r\n[Console]\r\nAileronTrimPercent=50\r\n"
        << "[Prepar3D]\r\nPort=" << port_ << "\r\nPath=" << simPath << "\r\nParam=" << simParam
        << "\r\nAutoRun=" << autoRun << "\r\nUseElecModel=TRUE\r\n[Network]\r\nAllowedClients=127.0.0.1\r\n";
  }

  // The virtual cockpit with the devices `codes` ("c172", "2007,2008", ...);
  // true once its bus socket is there.
  bool LaunchCockpit(const std::string& codes, uint32_t timeoutMs = ftdtest::kLongWaitMs) {
    if (plat::RunProgram(kCockpitProgram, "--cockpit " + codes + " --bus \"" + run_ + "/vcan0.sock\" --control \"" +
                                              run_ + "/cockpit.sock\"",
                         &cockpitPid_) != 0) {
      return false;
    }
    return WaitFor([&] { return fs::exists(run_ + "/vcan0.sock"); }, timeoutMs);
  }
  // ... and once it answers on its control socket.
  bool StartCockpit(const std::string& codes) {
    return LaunchCockpit(codes, 60000) && WaitFor([&] { return Cockpit("devices").has_value(); }, 60000);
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

  // A host in its folder, its output in <root>/<name>.out.
  HostProcess& StartHost(const std::string& name = "host") {
    hosts_.push_back(std::make_unique<HostProcess>(hostDir_, root_ + "/" + name + ".out"));
    return *hosts_.back();
  }
  // ChildProgram::Wait for the host started last.
  int WaitHost(uint32_t timeoutMs = ftdtest::kLongWaitMs) {
    return hosts_.empty() ? -1000 : hosts_.back()->Wait(timeoutMs);
  }
  bool HostRunning() const { return !hosts_.empty() && hosts_.back()->Running(); }
  std::string HostOutput() const { return hosts_.empty() ? std::string() : hosts_.back()->Output(); }
  void EndHost() {
    if (!hosts_.empty()) hosts_.back()->End();
  }

  HostProcess* LastHost() { return hosts_.empty() ? nullptr : hosts_.back().get(); }
  uint32_t SimulatorPid() const { return simPid_; }
  uint32_t CockpitPid() const { return cockpitPid_; }

  // The gauges link programs the hosts started that still run (name, id),
  // found in this rig's namespace.
  std::vector<std::pair<std::string, uint32_t>> GaugesPrograms() {
    Select();
    std::vector<std::pair<std::string, uint32_t>> running;
    std::istringstream log(ReadFile(root_ + "/dialcrest.log"));
    std::string word, name;
    while (log >> word) {
      if (word != "running") continue;
      uint32_t pid = 0;
      log >> name >> pid;
      if (pid == 0) continue;
      for (uint32_t p : plat::FindProcessesByName(name)) {
        if (p == pid) running.emplace_back(name, pid);
      }
    }
    return running;
  }

  // Stops the hosts, the simulator, the cockpit, and the simulators and
  // gauges link programs the hosts started and left running (found in this
  // rig's namespace, which it selects); the folder stays.
  void EndProcesses() {
    Select();
    sim_.Disconnect();
    hosts_.clear();
    if (simPid_ != 0) ftdtest::StopProcess(static_cast<pid_t>(simPid_));
    simPid_ = 0;
    for (uint32_t pid : plat::FindProcessesByName("Prepar3D.exe")) ftdtest::StopProcess(static_cast<pid_t>(pid));
    if (cockpitPid_ != 0) ftdtest::StopProcess(static_cast<pid_t>(cockpitPid_));
    cockpitPid_ = 0;
    for (const auto& [name, pid] : GaugesPrograms()) ftdtest::StopProcess(static_cast<pid_t>(pid));
  }

 private:
  mutable ftdtest::ScopedEnv env_;
  std::string root_, run_, hostDir_, namespace_;
  uint16_t port_ = 0;
  uint32_t simPid_ = 0;
  uint32_t cockpitPid_ = 0;
  std::vector<std::unique_ptr<HostProcess>> hosts_;
  simstandin::SimControl sim_;
};

}  // namespace hostrig
