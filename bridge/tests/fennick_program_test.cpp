// The Fennick program in folders of its own: start-up failures with their
// messages and exit codes, the single instance, the configuration it writes
// back, the Flight1 settings it fills in, and end to end with the real host
// and bezels on the virtual HID hub.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hlmktest/host_stub.h"
#include "hub_env.h"
#include "netmodule/kovra_client.h"
#include "platform/runtime.h"
#include "platform/textfile.h"
#include "testsupport/env.h"
#include "testsupport/host_rig.h"
#include "testsupport/files.h"
#include <testsupport/temp_folder.h>

namespace {

namespace fs = std::filesystem;
using ftdtest::ChildProgram;
using hostrig::WaitFor;

constexpr const char* kFennick = FTD_TEST_DEPLOY_DIR "/Fennick/Fennick";

// A private folder tree: the bridge's folder with its Log folder, a runtime
// folder, a registry file and a roaming settings folder, all made this
// process's settings (the programs it starts inherit them).
class BridgeFolder {
 public:
  BridgeFolder() {
    root_ = ftdtest::MakeTempFolder("fennick-prog-");
    fs::create_directories(Dir() + "/Log");
    fs::create_directories(root_ + "/run");
    fs::create_directories(root_ + "/config");
    hub_ = hidtest::StartHub();  // the hub backend, on this program's hub socket
    env_.Set("FTD_RUNTIME_DIR", root_ + "/run");
    env_.Set("FTD_IPC_NAMESPACE", ftdtest::TestNamespace("fennick"));
    env_.Set("FTD_REGISTRY_FILE", root_ + "/registry.ini");
    env_.Set("XDG_CONFIG_HOME", root_ + "/config");
  }
  ~BridgeFolder() {
    children_.clear();
    hub_.reset();
    // The settings come back, so later tests of this program make their
    // named objects elsewhere, not in a folder that is gone (which would
    // bring it back).
    ftdtest::RemoveNamespaceObjects(ftdtest::TestNamespace("fennick"));
    env_.Restore();
    fs::remove_all(root_);
  }
  vhid::Hub& Hub() { return *hub_; }
  std::string Dir() const { return root_ + "/Fennick"; }
  const std::string& Root() const { return root_; }
  void Config(const std::string& text) { plat::WriteTextFileCrlf(Dir() + "/F1_CFG.ini", text); }
  std::string Log() const { return ftdtest::ReadFile(Dir() + "/Log/Fennick1.log"); }

  ChildProgram& Start() {
    const std::string out = root_ + "/out" + std::to_string(children_.size()) + ".txt";
    children_.push_back(std::make_unique<ChildProgram>(kFennick, Dir(), out));
    return *children_.back();
  }

 private:
  ftdtest::ScopedEnv env_;
  std::string root_;
  std::unique_ptr<vhid::Hub> hub_;
  std::vector<std::unique_ptr<ChildProgram>> children_;
};

TEST(FennickProgram, StartUpFailuresEndWith255AndTheirMessage) {
  BridgeFolder folder;
  const struct {
    const char* config;  // nullptr: no F1_CFG.ini
    const char* message;
  } rows[] = {
      {nullptr, "Can not open F1_CFG.ini file!\n"},
      {"[Flight1]\nPort=16236\n", "Invalid HostIP!\n"},
      {"[Flight1]\nHostIp=\nPort=16236\n", "Invalid HostIP!\n"},
      {"[Flight1]\nHostIp=0.0.0.0\nPort=16236\n", "Invalid HostIP!\n"},
      {"[Flight1]\nHostIp=255.255.255.255\nPort=16236\n", "Invalid HostIP!\n"},
      {"[Flight1]\nHostIp=127.000.000.0001\nPort=16236\n", "Invalid HostIP!\n"},  // 20 characters
      {"[Flight1]\nHostIp=127.0.0.1\n", "Port configuration is not correct!\n"},
      {"[Flight1]\nHostIp=127.0.0.1\nPort=70000\n", "Port configuration is not correct!\n"},
      {"[Flight1]\nHostIp=127.0.0.1\nPort=abc\n", "Initializes the network failure(87)!Exit now!\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.config ? row.config : "no file");
    fs::remove(folder.Dir() + "/F1_CFG.ini");
    fs::remove(folder.Dir() + "/Log/Fennick1.log");
    if (row.config != nullptr) folder.Config(row.config);
    ChildProgram& p = folder.Start();
    EXPECT_EQ(p.Wait(60000), 255);
    // The last line (before it, a failed Flight1 settings edit goes on).
    const std::string out = p.Output();
    const std::string message = row.message;
    EXPECT_EQ(out.substr(out.size() >= message.size() ? out.size() - message.size() : 0), message) << out;
    EXPECT_EQ(out.find("Exit now") == std::string::npos || message.find("Exit now") != std::string::npos, true);
    const std::string log = folder.Log();
    const std::string entry = plat::ToCrlf(" " + message);
    EXPECT_EQ(log.size() > entry.size() ? log.substr(log.size() - entry.size()) : log, entry) << log;
  }
}

TEST(FennickProgram, BezelsThatCannotBeOpenedEndWith255) {
  BridgeFolder folder;
  folder.Config("[Flight1]\nHostIp=127.0.0.1\nPort=16236\n");
  ftdtest::ScopedEnv noHub("FTD_HID_HUB", folder.Root() + "/no-hub.sock");
  ChildProgram& p = folder.Start();
  const int code = p.Wait(60000);
  noHub.Restore();
  EXPECT_EQ(code, 255);
  EXPECT_NE(p.Output().find("QN1KOpen Error!Exit now!\n"), std::string::npos) << p.Output();
}

TEST(FennickProgram, OneInstanceAtATime) {
  BridgeFolder folder;
  folder.Config("[Flight1]\nHostIp=127.0.0.1\nPort=" + std::to_string(ftdtest::FreePort()) + "\nPath=\n");
  ChildProgram& first = folder.Start();
  // The first holds the lock once it gets to the Flight1 settings (none
  // here): a second started before that could take the lock first.
  ASSERT_TRUE(WaitFor([&] { return first.Output().find("Can't automatic configuration") != std::string::npos; }, 60000))
      << first.Output();
  ChildProgram& second = folder.Start();
  EXPECT_EQ(second.Wait(60000), 255);
  EXPECT_EQ(second.Output(), "Fennick.exe been running\n");
  EXPECT_NE(folder.Log().find("Fennick.exe been running\r\n"), std::string::npos);
  EXPECT_TRUE(first.Running()) << first.Output();
  first.End();
  ChildProgram& third = folder.Start();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_TRUE(third.Running()) << third.Output();
  EXPECT_EQ(third.Output().find("been running"), std::string::npos);
}

TEST(FennickProgram, WritesThePathAndFillsTheFlight1Settings) {
  BridgeFolder folder;
  const std::string flight1 = FTD_TEST_DEPLOY_DIR "/standins/Flight1";
  plat::WriteTextFileCrlf(folder.Root() + "/registry.ini",
                          "[HKEY_LOCAL_MACHINE\\Software\\Flight1 Aviation Technologies\\G1000 Student]\n"
                          "InstallPath=" + flight1 + "/Student\n"
                          "[HKEY_LOCAL_MACHINE\\Software\\Flight1 Aviation Technologies\\G1000 Student Pro]\n"
                          "InstallPath=" + flight1 + "/StudentPro\n");
  const std::string settings =
      folder.Root() + "/config/Flight1 Aviation Technologies/G1000 Student Pro/G1000_config.ini";
  fs::create_directories(fs::path(settings).parent_path());
  plat::WriteTextFileCrlf(settings, "; mine\n[MAIN]\nAutohide=0\n; keep\nZoom=4\n[Network]\nIP=10.1.1.1\n");
  const std::string port = std::to_string(ftdtest::FreePort());
  folder.Config("[Flight1]\nHostIp=127.0.0.1\nPort=" + port + "\nAutoRun=FALSE\n[Other]\nKey=kept\n");

  ChildProgram& p = folder.Start();
  const std::string cfg = folder.Dir() + "/F1_CFG.ini";
  ASSERT_TRUE(WaitFor([&] { return ftdtest::ReadFile(cfg).find("Path=") != std::string::npos; }, 60000)) << p.Output();
  ASSERT_TRUE(WaitFor([&] { return ftdtest::ReadFile(settings).find("MFD_Border") != std::string::npos; }, 60000));
  const std::string written = ftdtest::ReadFile(cfg);
  EXPECT_NE(written.find("Path=" + flight1 + "/StudentPro/G1000Pro.exe\r\n"), std::string::npos) << written;
  EXPECT_NE(written.find("HostIp=127.0.0.1\r\n"), std::string::npos);
  EXPECT_NE(written.find("Port=" + port + "\r\n"), std::string::npos);
  EXPECT_NE(written.find("AutoRun=FALSE\r\n"), std::string::npos);
  EXPECT_NE(written.find("[Other]\r\nKey=kept\r\n"), std::string::npos);

  EXPECT_EQ(ftdtest::ReadFile(settings),
            "; mine\r\n[MAIN]\r\nAutohide=1\r\n; keep\r\nZoom=4\r\nRemember IP=1\r\nSave Window Pos=1\r\n"
            "IP AUTO/MAN=1\r\nBorder PFD=1\r\nBorder MFD=1\r\nPFD_Display=2\r\nMFD_Display=3\r\nPFD_Border=0\r\n"
            "MFD_Border=0\r\n[Network]\r\nIP=127.0.0.1\r\n[PFD]\r\nOpened=1\r\n[MFD]\r\nOpened=1\r\n");
  EXPECT_TRUE(p.Running()) << p.Output();
  EXPECT_EQ(p.Output().find("Can't automatic configuration"), std::string::npos);
}

// A host of another protocol version ends the bridge with its message.
TEST(FennickProgram, AnotherProtocolVersionEndsTheBridgeWith255) {
  BridgeFolder folder;
  hlmktest::HostStub host;
  host.SetVersion(0x01000300);
  ASSERT_TRUE(host.Start());
  folder.Config("[Flight1]\nHostIp=127.0.0.1\nPort=" + std::to_string(host.port()) + "\nPath=\n");
  ChildProgram& p = folder.Start();
  EXPECT_EQ(p.Wait(60000), 255) << p.Output();
  const std::string line =
      "Fennick communication protocol version does not match, current version : V1.0.2.4, need version : "
      "V1.0.3.0.\n";
  EXPECT_NE(p.Output().find(line), std::string::npos) << p.Output();
  EXPECT_NE(folder.Log().find(plat::ToCrlf(line)), std::string::npos) << folder.Log();
}

// SIGTERM and SIGINT stop a running bridge in order: exit 0 within a
// second, nothing of it left in the runtime folder or /dev/shm, and the last
// entry of its log whole.
TEST(FennickProgram, StopSignalsEndItInOrder) {
  BridgeFolder folder;
  hlmktest::HostStub host;
  ASSERT_TRUE(host.Start());
  folder.Config("[Flight1]\nHostIp=127.0.0.1\nPort=" + std::to_string(host.port()) + "\nPath=\n");
  const std::string run = folder.Root() + "/run";
  const std::string connected = "Connected to host successful!\n";
  auto entries = [&] {
    std::string names;
    for (const auto& e : fs::directory_iterator(run)) names += e.path().filename().string() + " ";
    return names;
  };
  for (const int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    ChildProgram& p = folder.Start();
    ASSERT_TRUE(WaitFor([&] { return p.Output().find(connected) != std::string::npos; }, 60000)) << p.Output();
    EXPECT_NE(entries(), "");  // its lock
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(::kill(p.Pid(), sig), 0);
    EXPECT_EQ(p.Wait(10000), 0) << p.Output();
    EXPECT_LE(std::chrono::steady_clock::now() - sent, std::chrono::seconds(1));
    EXPECT_EQ(entries(), "");
    EXPECT_TRUE(ftdtest::NamespaceObjects(plat::IpcNamespace()).empty());
    const std::string log = folder.Log();
    const std::string last = plat::ToCrlf(" " + connected);
    ASSERT_GE(log.size(), last.size());
    EXPECT_EQ(log.substr(log.size() - last.size()), last) << log;
  }
}

// A client of the host that reads the host's PFD record: each subscription
// "once" answers with the whole record.
class RecordReader {
 public:
  explicit RecordReader(uint16_t port) {
    h_ = KOVRA_CLIENT_Create();
    static const uint8_t marker[] = {'K', 'O', 'V', 'R', 'A'};
    init_ = KOVRA_CLIENT_Init_ExA(h_, "127.0.0.1", port, &RecordReader::OnRecv, &RecordReader::OnDisconnect,
                                  nullptr, marker, 5, 819200, this);
  }
  ~RecordReader() { KOVRA_CLIENT_Close(h_); }
  bool Connect() {
    return init_ == 0 && WaitFor([&] {
      if (KOVRA_CLIENT_Connect(h_) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      return false;
    }, 90000);
  }
  // The host's PFD record as it answers now.
  std::vector<uint8_t> Pfd() {
    {
      std::lock_guard lk(mu_);
      record_.clear();
    }
    KOVRA_CLIENT_SendData(h_, 0, 0x503002, 1, 0, 0, nullptr, 0);
    std::vector<uint8_t> got;
    WaitFor([&] {
      std::lock_guard lk(mu_);
      got = record_;
      return !got.empty();
    }, 10000);
    return got;
  }

 private:
  static void OnRecv(KovraClientHandle, uint32_t, uint32_t code, uint32_t, uint32_t, uint32_t, const uint8_t* data,
                     uint32_t length, void* user) {
    auto* self = static_cast<RecordReader*>(user);
    if (code != 0x603002 || data == nullptr || length != 72) return;
    std::lock_guard lk(self->mu_);
    self->record_.assign(data, data + length);
  }
  static void OnDisconnect(KovraClientHandle, void*) {}
  KovraClientHandle h_ = nullptr;
  int init_ = -1;
  std::mutex mu_;
  std::vector<uint8_t> record_;
};

TEST(FennickProgram, BezelsReachTheRealHost) {
  hostrig::HostRig rig("fennick_e2e");
  BridgeFolder folder;  // after the rig: its settings are this test's
  // The rig's programs run with the folder's settings: they end before the
  // folder goes, so none of them makes its runtime folder again.
  struct EndFirst {
    hostrig::HostRig& rig;
    ~EndFirst() { rig.EndProcesses(); }
  } endFirst{rig};
  vhid::Hub* hub = &folder.Hub();
  // The host links its hardware at start: a cockpit with one gauge.
  ASSERT_TRUE(rig.StartCockpit("2007"));
  rig.StartHost();
  RecordReader reader(rig.Port());
  ASSERT_TRUE(reader.Connect()) << rig.HostOutput();

  folder.Config("[Flight1]\nHostIp=127.0.0.1\nPort=" + std::to_string(rig.Port()) + "\nPath=\nAutoRun=FALSE\n");
  ChildProgram& bridge = folder.Start();
  vhid::DeviceSpec spec = hidtest::Device("Q.N1000 PFD", 0x1001, "PFD07");
  spec.inputLength = 13;
  const uint32_t pfd = hub->Add(spec);
  auto pfdRecord = [&] { return reader.Pfd(); };

  std::vector<uint8_t> r;
  ASSERT_TRUE(WaitFor([&] {
    r = pfdRecord();
    return r.size() == 72 && (r[48] & 1) != 0;
  }, 90000)) << bridge.Output() << rig.HostOutput();
  EXPECT_EQ(r[44], 0);
  EXPECT_EQ(r[45], 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data() + 4)), "PFD07");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data() + 24)), "1.02");

  hub->SetInputBit(pfd, 40, true);  // SK1: record byte 49 bit 1
  EXPECT_TRUE(WaitFor([&] {
    r = pfdRecord();
    return r.size() == 72 && r[49] == 0x02;
  }, 30000));
  hub->SetInputBit(pfd, 40, false);
  EXPECT_TRUE(WaitFor([&] {
    r = pfdRecord();
    return r.size() == 72 && r[49] == 0x00 && (r[48] & 1) != 0;
  }, 30000));

  ASSERT_TRUE(hub->Unplug(pfd));
  EXPECT_TRUE(WaitFor([&] {
    r = pfdRecord();
    return r == std::vector<uint8_t>(72, 0);
  }, 30000));
  EXPECT_TRUE(bridge.Running()) << bridge.Output();
  EXPECT_TRUE(rig.HostRunning());
}

}  // namespace
