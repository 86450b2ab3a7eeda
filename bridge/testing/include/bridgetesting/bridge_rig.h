// The G1000 bezel bridge run end to end on this machine, beside the host
// rig: Strandel_CAN with the virtual cockpit and the stand-in simulator, the
// virtual HID hub (VirtualHidHub) with the three bezels, Fennick from the
// deploy tree in a private folder of its own (its "F1_CFG.ini" set to the
// rig's host port, the hub backend, a G1000 stand-in as its Path), and a
// client of the host through libHelmark.so. Private folders, sockets, port
// and IPC namespace; every process the rig or its programs started is ended
// by its id, and the rig removes its folders and its namespace's named
// objects when it ends.
//
//   bridgerig::BridgeRig rig("mytest");
//   ASSERT_TRUE(rig.Start()) << rig.Failure();
//   rig.SetBezelBit(bridgerig::kPfd, 40, true);         // hub control
//   HLMK_GetHardwareData(rig.Client(), 1035, ...);        // the host's view
//
// Tests that use it link bridge_testing (the host rig's libraries and
// Helmark) and depend on the programs it runs (see bridge/tests).
#pragma once

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "helmark/helmark.h"
#include "platform/line_control.h"
#include "platform/process.h"
#include "platform/single_instance.h"
#include "platform/textfile.h"
#include "testsupport/env.h"
#include "testsupport/host_rig.h"

namespace bridgerig {

namespace fs = std::filesystem;

inline constexpr const char* kFennickProgram = FTD_TEST_DEPLOY_DIR "/Fennick/Fennick";
inline constexpr const char* kHubProgram = FTD_TEST_DEPLOY_DIR "/standins/VirtualHidHub/VirtualHidHub";
// G1000 programs the bridge can start: the Flight1 stand-in, or the display
// starter beside the stand-in display program.
inline constexpr const char* kFlight1G1000 = FTD_TEST_DEPLOY_DIR "/standins/Flight1/Student/G1000.exe";
inline constexpr const char* kKindor = FTD_TEST_DEPLOY_DIR "/Kindor/Kindor";

// The hub's device numbers of the three bezels.
enum Bezel : uint32_t { kPfd = 0, kMfd = 1, kAudio = 2 };

// Programs the bridge may start (found in the rig's namespace when it ends).
inline const std::vector<std::string>& StartedProgramNames() {
  static const std::vector<std::string> names = {"G1000.exe", "G1000Pro.exe", "Kindor", "TVLG1000.exe"};
  return names;
}

// Output reports as BezelOutputs lists them (nine bytes, hexadecimal).
// A backlight level: byte 7 = 2, byte 8 = the level.
inline std::string HexByte(uint8_t v) {
  static const char* const kHex = "0123456789ABCDEF";
  return std::string{kHex[v >> 4], kHex[v & 0xF]};
}
inline std::string BacklightReport(uint8_t level) { return "0000000000000002" + HexByte(level); }
// The calibration report "CALBL": the maximum backlight in byte 8 (0: save
// the maximum set).
inline std::string MaxBacklightReport(uint8_t level) { return "0043414C424C0000" + HexByte(level); }
// The LCD of a display unit switched on or off (byte 1: 2 on, 1 off).
inline std::string LcdReport(bool on) { return on ? "000200000000000000" : "000100000000000000"; }
// A display unit told to change from PFD to MFD.
inline constexpr const char* kPfdToMfdReport = "004D50535749544348";

struct BridgeOptions {
  std::string cockpit = "c172";         // the virtual cockpit's devices (HostRig::StartCockpit)
  bool simulator = true;                // start the stand-in simulator before the host
  bool autoRun = false;                 // "AutoRun" of F1_CFG.ini
  std::string g1000Path = kFlight1G1000;  // "Path" of F1_CFG.ini
  bool bezelsPlugged = true;            // the hub starts with the bezels plugged in
};

class BridgeRig {
 public:
  // `tag` names the private folder and the IPC namespace. Nothing runs yet.
  explicit BridgeRig(const std::string& tag) : host_(tag) {
    bridgeDir_ = host_.Root() + "/Fennick";
    fs::create_directories(bridgeDir_ + "/Log");
    fs::create_directories(host_.Root() + "/config");
    Select();
  }
  ~BridgeRig() { Stop(); }
  BridgeRig(const BridgeRig&) = delete;
  BridgeRig& operator=(const BridgeRig&) = delete;

  // The rig's settings as this process's own (the host rig's, plus the hub,
  // the roaming folder and the program record), back as they were at the
  // rig's end.
  void Select() const {
    host_.Select();
    env_.Set("FTD_HID_BACKEND", "hub");
    env_.Set("FTD_HID_HUB", HubSocket());
    env_.Set("FTD_HID_HUB_CONTROL", HubControl());
    env_.Set("XDG_CONFIG_HOME", host_.Root() + "/config");
    env_.Set("FTD_PROGRAM_RECORD", ProgramRecord());
  }

  // Starts the cockpit, the simulator, the host, the hub and the bridge, and
  // opens the client; true once the client is connected to the host. On
  // false, Failure() says what did not come up.
  bool Start(const BridgeOptions& options = {}) {
    options_ = options;
    Select();
    if (!host_.StartCockpit(options.cockpit)) return Fail("the virtual cockpit did not start");
    if (options.simulator && !host_.StartSimulator()) return Fail("the stand-in simulator did not start");
    host_.StartHost();
    if (!StartHub(options.bezelsPlugged)) return Fail("the virtual HID hub did not start");
    if (!StartBridge()) return Fail("the bridge did not start");
    if (!OpenClient()) return Fail("the client did not connect to the host: " + host_.HostOutput());
    return true;
  }
  const std::string& Failure() const { return failure_; }

  // Ends the client, the bridge and what it started, the hub and the host
  // rig's processes; removes the rig's named objects and (when the rig
  // ends) its folder.
  void Stop() {
    Select();
    CloseClient();
    EndBridge();
    EndStartedPrograms();
    if (hubPid_ != 0) ftdtest::StopProcess(static_cast<pid_t>(hubPid_));
    hubPid_ = 0;
    host_.EndProcesses();
    ftdtest::RemoveNamespaceObjects(host_.Namespace());
  }

  // The host side (cockpit, simulator, host program) and its port.
  hostrig::HostRig& Host() { return host_; }
  uint16_t HostPort() const { return host_.Port(); }
  // Ends the host and starts it again in its folder. The client has seen
  // the old host go before the new one starts, so that nothing it shows
  // afterwards is left from the old one.
  void RestartHost() {
    Select();
    host_.EndHost();
    if (client_ != nullptr) hostrig::WaitFor([&] { return !ClientConnected(); }, 30000);
    host_.StartHost();
  }

  // The hub: one control line and its answer (nullopt when it does not answer).
  std::optional<std::string> Hub(const std::string& line) const { return plat::SendLine(HubControl(), line); }
  bool SetBezelBit(Bezel bezel, uint32_t bit, bool on) const {
    return Hub("bit " + std::to_string(bezel) + " " + std::to_string(bit) + (on ? " 1" : " 0")) == "OK";
  }
  bool PlugBezel(Bezel bezel, bool plugged) const {
    return Hub((plugged ? "plug " : "unplug ") + std::to_string(bezel)) == "OK";
  }
  // The hub lost: killed (SIGKILL, by its id) and gone; true once it is.
  bool KillHub() {
    if (hubPid_ == 0) return false;
    const pid_t pid = static_cast<pid_t>(std::exchange(hubPid_, 0));
    ::kill(pid, SIGKILL);
    return hostrig::WaitFor([&] { return ::kill(pid, 0) != 0; }, 30000);
  }
  // A hub started again on the same sockets, with the same bezels.
  bool RestartHub() { return StartHub(options_.bezelsPlugged); }
  // The output reports the bezel took, oldest first, as hexadecimal text
  // ("00000000000000024D" for backlight level 77).
  std::vector<std::string> BezelOutputs(Bezel bezel) const {
    std::vector<std::string> reports;
    const std::optional<std::string> answer = Hub("outputs " + std::to_string(bezel));
    if (!answer) return reports;
    std::istringstream in(*answer);
    std::string line;
    std::getline(in, line);  // LIST n
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string seq, time, dev, hex;
      if (words >> seq >> time >> dev >> hex) reports.push_back(hex);
    }
    return reports;
  }
  bool ClearBezelOutputs() const { return Hub("clear") == "OK"; }
  // The newest output report the bezel took is `hex`.
  bool LastBezelOutputIs(Bezel bezel, const std::string& hex) const {
    const std::vector<std::string> out = BezelOutputs(bezel);
    return !out.empty() && out.back() == hex;
  }

  // The bridge: Fennick in <root>/Fennick, its output in <root>/fennick<n>.out,
  // with the rig's host as its host.
  bool StartBridge() { return StartBridgeFor("127.0.0.1", host_.Port()); }
  // The same with another host ("HostIp" and "Port" of its F1_CFG.ini).
  bool StartBridgeFor(const std::string& hostIp, uint16_t port) {
    Select();
    WriteBridgeConfig(hostIp, port);
    EndBridge();
    bridge_ = std::make_unique<ftdtest::ChildProgram>(
        kFennickProgram, bridgeDir_, host_.Root() + "/fennick" + std::to_string(bridgeStarts_++) + ".out");
    return bridge_->Running();
  }
  void EndBridge() {
    if (bridge_) bridge_->End();
  }
  bool BridgeRunning() const { return bridge_ && bridge_->Running(); }
  // Waits for the bridge's own end: its exit code, 1000 + the signal that
  // ended it, or -1000 when it still runs after `timeoutMs` milliseconds.
  int WaitBridge(uint32_t timeoutMs) { return bridge_ ? bridge_->Wait(timeoutMs) : -1000; }
  // The bridge's single-instance lock file in the rig's runtime folder.
  std::string BridgeLockFile() const {
    Select();
    return plat::SingleInstanceLock::LockFilePath("__FennickMutex_");
  }
  pid_t BridgePid() const { return bridge_ ? bridge_->Pid() : 0; }
  std::string BridgeOutput() const { return bridge_ ? bridge_->Output() : std::string(); }
  const std::string& BridgeDir() const { return bridgeDir_; }
  std::string BridgeLog() const { return hostrig::ReadFile(bridgeDir_ + "/Log/Fennick1.log"); }

  // The client of the host through libHelmark.so (open once Start returned).
  ControlClient* Client() const { return client_; }
  bool ClientConnected() const { return client_ != nullptr && HLMK_GetConnectStatus(client_) != 0; }
  // A device block as the host reports it to the client (HardwareDataType).
  std::vector<uint8_t> HardwareData(int type, size_t size) const {
    std::vector<uint8_t> block(size);
    if (client_ == nullptr || HLMK_GetHardwareData(client_, type, block.data(), static_cast<unsigned>(size)) != 0) {
      block.clear();
    }
    return block;
  }

  // The file in which the stand-in programs record their starts.
  std::string ProgramRecord() const { return host_.Root() + "/programs.txt"; }

 private:
  std::string HubSocket() const { return host_.Run() + "/hidhub.sock"; }
  std::string HubControl() const { return host_.Run() + "/hidhub-control.sock"; }

  bool Fail(const std::string& why) {
    failure_ = why;
    return false;
  }

  bool StartHub(bool plugged) {
    std::string args = "--devices bezels --hub \"" + HubSocket() + "\" --control \"" + HubControl() + "\"";
    if (!plugged) args += " --unplugged";
    if (plat::RunProgram(kHubProgram, args, &hubPid_) != 0) return false;
    return hostrig::WaitFor([&] { return Hub("devices").has_value(); }, 30000);
  }

  void WriteBridgeConfig(const std::string& hostIp, uint16_t port) const {
    plat::WriteTextFileCrlf(bridgeDir_ + "/F1_CFG.ini",
                            "[Flight1]\nHostIp=" + hostIp + "\nPort=" + std::to_string(port) +
                                "\nPath=" + options_.g1000Path + "\nAutoRun=" + (options_.autoRun ? "TRUE" : "FALSE") +
                                "\n");
  }

  bool OpenClient() {
    if (client_ == nullptr && HLMK_Open(&client_, "127.0.0.1", host_.Port(), HLMK_NO_EVENT) != 0) return false;
    return hostrig::WaitFor([&] { return ClientConnected(); }, 60000);
  }
  void CloseClient() {
    if (client_ != nullptr) HLMK_Close(&client_);
    client_ = nullptr;
  }

  // The G1000 programs and displays the bridge started, found in the rig's
  // namespace, each ended by its id.
  void EndStartedPrograms() const {
    for (const std::string& name : StartedProgramNames()) {
      for (uint32_t pid : plat::FindProcessesByName(name)) ftdtest::StopProcess(static_cast<pid_t>(pid));
    }
  }

  mutable ftdtest::ScopedEnv env_;
  hostrig::HostRig host_;
  BridgeOptions options_;
  std::string bridgeDir_;
  std::string failure_;
  uint32_t hubPid_ = 0;
  int bridgeStarts_ = 0;
  std::unique_ptr<ftdtest::ChildProgram> bridge_;
  ControlClient* client_ = nullptr;
};

}  // namespace bridgerig
