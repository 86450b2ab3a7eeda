// The host program with the stand-in simulator and a device played on the
// virtual CAN bus. Every process a test starts runs with the test's own
// runtime folder, IPC namespace and sockets, and is stopped by its id.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hostcore/host_globals.h"
#include "testsupport/env.h"
#include "testsupport/host_rig.h"
#include "platform/runtime.h"
#include "platform/shared_memory.h"
#include "platform/single_instance.h"
#include "vcan/bus.h"
#include "vcan/messages.h"

namespace hostcore {
namespace {

namespace fs = std::filesystem;
using hostrig::HostProcess;
using hostrig::kCockpitProgram;
using hostrig::ReadFile;
using hostrig::WaitFor;

class HostEndToEnd : public ::testing::Test {
 protected:
  void TearDown() override {
    digest_.Close();
    rig_.EndProcesses();
    bus_.reset();
  }

  void WriteConfig(const std::string& autoRun) { rig_.WriteConfig(autoRun); }

  void ListenBus() {
    std::string error;
    bus_ = vcan::VirtualBus::Listen(run_ + "/vcan0.sock", 0, &error);
    ASSERT_TRUE(bus_) << error;
  }

  void StartSimulator() { ASSERT_TRUE(rig_.StartSimulator()); }

  // The gauges link library and its programs in the folder beside the host's.
  void LinkGaugesPrograms() {
    const std::string gauges = root_ + "/QN Device Software";
    fs::create_directories(gauges);
    for (const char* f : {"libDialcrest.so", "Dialcrest1", "Dialcrest2"}) {
      fs::create_symlink(std::string(FTD_TEST_DEPLOY_DIR "/QN Device Software/") + f, gauges + "/" + f);
    }
  }

  HostProcess& StartHost(const std::string& name = "host") { return rig_.StartHost(name); }

  // The digest mapping as the host publishes it (opened once it exists).
  bool OpenDigest() {
    return WaitFor([&] { return digest_.Open(kSimDigestMappingName, kSimDigestSize); }, 60000);
  }
  uint8_t Digest(std::size_t i) const {
    return reinterpret_cast<volatile const uint8_t*>(digest_.Bytes())[i];
  }

  hostrig::HostRig rig_{"hostmain_e2e"};
  const std::string& root_ = rig_.Root();
  const std::string& run_ = rig_.Run();
  const std::string& hostDir_ = rig_.HostDir();
  std::unique_ptr<vcan::VirtualBus> bus_;
  simstandin::SimControl& sim_ = rig_.Sim();
  plat::SharedMemory digest_;
};

TEST_F(HostEndToEnd, DigestMappingFollowsSimulatorAndDevices) {
  ListenBus();
  StartSimulator();
  HostProcess& host = StartHost();
  ASSERT_TRUE(OpenDigest()) << host.Output();

  // Prepar3D's process, the link's connection and the running simulation.
  ASSERT_TRUE(WaitFor([&] {
    return Digest(kDigestPrepar3dRunning) == 1 && Digest(kDigestSimReady) == 1 &&
           Digest(kDigestSimRunning) == 1;
  }, 60000)) << host.Output();

  ASSERT_TRUE(sim_.Ok("sim stop"));
  EXPECT_TRUE(WaitFor([&] { return Digest(kDigestSimRunning) == 0; }, 60000)) << host.Output();
  ASSERT_TRUE(sim_.Ok("sim start"));
  EXPECT_TRUE(WaitFor([&] { return Digest(kDigestSimRunning) == 1; }, 60000)) << host.Output();

  // An airspeed gauge announces itself on the bus and keeps doing so.
  vcan::MessagePort port(*bus_);
  port.SetHandler([&](const vcan::Message& m) {
    if (m.messageId == 0x2007 && !m.payload.empty() && m.payload[0] == 0x02) {
      port.SendMessage(0, 0x2007, {0x02});  // its full report
    }
  });
  std::atomic<bool> stop{false};
  std::thread device([&] {
    while (!stop) {
      port.SendMessage(0, 0x2007, {0x00});
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
  });
  const std::size_t airspeed = DigestOnlineByte(0x2007);
  EXPECT_TRUE(WaitFor([&] { return Digest(airspeed) == 1; }, 60000)) << host.Output();
  stop = true;
  device.join();
  port.SetHandler(nullptr);
  // Silent, it goes offline again at the driver's next watch passes.
  EXPECT_TRUE(WaitFor([&] { return Digest(airspeed) == 0; }, 60000)) << host.Output();

  // The simulator goes away.
  sim_.Command("quit");
  EXPECT_TRUE(WaitFor([&] {
    return Digest(kDigestPrepar3dRunning) == 0 && Digest(kDigestSimReady) == 0;
  }, 60000)) << "Prepar3D " << int{Digest(kDigestPrepar3dRunning)} << ", ready " << int{Digest(kDigestSimReady)} << "\n"
      << host.Output();
  EXPECT_TRUE(host.Running());
}

TEST_F(HostEndToEnd, VirtualC172CockpitComesOnlineInTheDigest) {
  if (!fs::exists(kCockpitProgram)) GTEST_SKIP() << "no virtual cockpit in this build";
  ASSERT_TRUE(rig_.LaunchCockpit("c172"));
  StartSimulator();
  HostProcess& host = StartHost();
  ASSERT_TRUE(OpenDigest()) << host.Output();
  // Every device of the C172 cockpit: panels, yoke, rudder, trim, the
  // sixteen gauges, the radio stack and the warning panel.
  std::vector<uint16_t> c172 = {0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2021};
  for (uint16_t c = 0x2007; c <= 0x201D; ++c) c172.push_back(c);
  ASSERT_EQ(c172.size(), 30u);
  const bool allOnline = WaitFor([&] {
    for (uint16_t c : c172) {
      if (Digest(DigestOnlineByte(c)) != 1) return false;
    }
    return Digest(kDigestSimReady) == 1 && Digest(kDigestPrepar3dRunning) == 1;
  }, 90000);
  std::string missing;
  for (uint16_t c : c172) {
    if (Digest(DigestOnlineByte(c)) != 1) missing += " " + std::to_string(c);
  }
  EXPECT_TRUE(allOnline) << "offline:" << missing << "\n" << host.Output();
  EXPECT_EQ(Digest(DigestOnlineByte(0x2000)), 0);  // the console's byte stays 0
  EXPECT_EQ(Digest(DigestOnlineByte(0x2026)), 0);  // no DA40NG on this cockpit
  ASSERT_TRUE(sim_.Ok("sim stop"));
  EXPECT_TRUE(WaitFor([&] { return Digest(kDigestSimRunning) == 0; }, 60000)) << host.Output();
}

TEST_F(HostEndToEnd, SecondHostIsRefusedEvenWhenTheLockCannotBeMade) {
  ListenBus();
  HostProcess& first = StartHost("first");
  ASSERT_TRUE(OpenDigest()) << first.Output();

  HostProcess& second = StartHost("second");
  EXPECT_EQ(second.Wait(60000), 255);
  EXPECT_EQ(second.Output(), "Strandel.exe been running\n");

  // A runtime folder where no lock can be made: the process list refuses it.
  std::ofstream(root_ + "/file") << "x";
  ftdtest::ScopedEnv env("FTD_RUNTIME_DIR", root_ + "/file/run");
  HostProcess& third = StartHost("third");
  EXPECT_EQ(third.Wait(60000), 255);
  EXPECT_EQ(third.Output(), "Create StrandelMutex Error\nStrandel.exe been running\n");
  EXPECT_TRUE(first.Running());
}

TEST_F(HostEndToEnd, StartFailuresEndWithTheirMessagesAndCodes) {
  // No adapter (no bus listening).
  {
    HostProcess& host = StartHost("nobus");
    EXPECT_EQ(host.Wait(60000), 255);
    EXPECT_NE(host.Output().find("Can not link hardware! Error code: 1\n"), std::string::npos)
        << host.Output();
  }
  // No navaid file.
  ListenBus();
  fs::remove(hostDir_ + "/Navaids.data");
  {
    HostProcess& host = StartHost("nonavaids");
    EXPECT_EQ(host.Wait(60000), 255);
    EXPECT_NE(host.Output().find("Can not connect Navaids.data! Error code: "), std::string::npos)
        << host.Output();
  }
}

// This rig's named objects and the runtime folder's entries, sorted; not
// the guard of named-object creation, which every program of the system
// shares and which holds no state (it stays, as removing a lock file others
// may take would not be safe).
std::vector<std::string> LeftBehind(const hostrig::HostRig& rig) {
  std::vector<std::string> left = ftdtest::NamespaceObjects(rig.Namespace());
  const std::string guard = plat::RuntimeFileName("guard", "ipc", ".lock");
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(rig.Run(), ec)) {
    if (e.path().filename() != guard) left.push_back(e.path().filename().string());
  }
  std::sort(left.begin(), left.end());
  return left;
}

// A fatal exit removes the locks and named objects this copy made, and
// never those of a copy that still runs.
TEST_F(HostEndToEnd, FatalExitsLeaveNothingOfTheirOwnAndKeepARunningCopysObjects) {
  {
    const auto before = std::chrono::steady_clock::now();
    HostProcess& host = StartHost("nobus");
    EXPECT_EQ(host.Wait(ftdtest::kLongWaitMs), 255);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(ftdtest::kLongWaitMs));
    EXPECT_NE(host.Output().find("Can not link hardware! Error code: 1\n"), std::string::npos) << host.Output();
    EXPECT_EQ(LeftBehind(rig_), std::vector<std::string>{});
  }

  // A fatal step after the devices, the link, the network service and the
  // digest mapping were made.
  ListenBus();
  fs::rename(hostDir_ + "/Navaids.data", root_ + "/Navaids.data");
  {
    HostProcess& host = StartHost("nonavaids");
    EXPECT_EQ(host.Wait(60000), 255);
    EXPECT_NE(host.Output().find("Can not connect Navaids.data! Error code: "), std::string::npos) << host.Output();
    EXPECT_EQ(LeftBehind(rig_), std::vector<std::string>{"vcan0.sock"});
  }
  fs::rename(root_ + "/Navaids.data", hostDir_ + "/Navaids.data");

  HostProcess& first = StartHost("first");
  ASSERT_TRUE(OpenDigest()) << first.Output();
  digest_.Close();
  const std::vector<std::string> held = LeftBehind(rig_);
  EXPECT_NE(std::find(held.begin(), held.end(), fs::path(plat::SingleInstanceLock::LockFilePath(
                                                             "__StrandelMutex_")).filename().string()),
            held.end());
  EXPECT_FALSE(ftdtest::NamespaceObjects(rig_.Namespace()).empty());

  HostProcess& second = StartHost("second");
  EXPECT_EQ(second.Wait(60000), 255);
  EXPECT_EQ(second.Output(), "Strandel.exe been running\n");
  // The first copy may have made more since; none of its objects went.
  const std::vector<std::string> after = LeftBehind(rig_);
  EXPECT_TRUE(std::includes(after.begin(), after.end(), held.begin(), held.end()));
  EXPECT_TRUE(first.Running());
}

// A damaged cfg.ini ends the start before any device is opened: the
// message of the failed step, a line naming the file and what is wrong, a
// non-zero exit code, and the file left exactly as it was.
TEST_F(HostEndToEnd, DamagedConfigurationIsReportedAndLeftAsItWas) {
  const std::string cfg = hostDir_ + "/cfg.ini";
  const std::string comFailed = "Com Read\xA1\xA1" "failed!\n";
  const std::string badPort = "Port configuration is not correct!\n";
  static constexpr char kBinary[] = "\x7f" "ELF\x02\x01\x01\0\0\0\n\xff\xfe\x00=\x01\r\n\x80\x81";
  struct Case {
    const char* name;
    std::function<void()> make;
    std::string message;
    std::string reason;
  };
  const auto write = [&](const std::string& bytes) {
    return [&cfg, bytes] { std::ofstream(cfg, std::ios::binary) << bytes; };
  };
  const std::vector<Case> cases = {
      {"missing", [] {}, comFailed, "cannot be read: No such file or directory"},
      {"unreadable", [&] {
         std::ofstream(cfg) << "[Prepar3D]\r\nPort=16236\r\n";
         fs::permissions(cfg, fs::perms::none);
       }, comFailed, "cannot be read: Permission denied"},
      {"empty", write(""), badPort, "no [Prepar3D] Port key"},
      {"truncated", write("[Com]\r\nCom1=12345 \r\n[Prepar3D]\r\nPo"), badPort, "no [Prepar3D] Port key"},
      {"binary", write(std::string(kBinary, sizeof kBinary - 1)), badPort,
       "no [Prepar3D] Port key"},
      {"port text", write("[Prepar3D]\r\nPort=abc\r\n"), badPort,
       "[Prepar3D] Port \"abc\" is not a port number (1-65535)"},
      {"unclosed header", write("[Com]\r\nCom1=12345\r\n[Prepar3D\r\nPort=16236\r\n"), comFailed,
       "broken section header"},
      {"folder", [&] { fs::create_directory(cfg); }, comFailed, "cannot be read: it is a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    fs::remove_all(cfg, ec);
    c.make();
    if (std::string(c.name) == "unreadable" && geteuid() == 0) continue;  // root reads it anyway
    std::string before;
    const bool isFile = fs::is_regular_file(cfg);
    if (isFile) before = ReadFile(cfg);
    const auto permsBefore = fs::status(cfg).permissions();

    HostProcess& host = StartHost(std::string("cfg-") + c.name);
    EXPECT_EQ(host.Wait(60000), 1);
    const std::string out = host.Output();
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_NE(out.find(cfg + ": " + c.reason), std::string::npos) << out;
    if (isFile) {
      EXPECT_EQ(ReadFile(cfg), before);
      EXPECT_EQ(fs::status(cfg).permissions(), permsBefore);
    }
    EXPECT_EQ(fs::is_directory(cfg), std::string(c.name) == "folder");
    EXPECT_EQ(fs::exists(cfg), std::string(c.name) != "missing");
  }
  std::error_code ec;
  fs::remove_all(cfg, ec);
  WriteConfig("FALSE");
}

// A host's rewrite of its cfg.ini (the empty Path filled in) keeps the
// file's mode.
TEST_F(HostEndToEnd, RewrittenConfigurationKeepsItsMode) {
  const std::string cfg = hostDir_ + "/cfg.ini";
  fs::permissions(cfg, fs::perms::owner_read | fs::perms::owner_write);
  ListenBus();
  HostProcess& host = StartHost();
  ASSERT_TRUE(OpenDigest()) << host.Output();
  EXPECT_NE(host.Output().find("Not find the P3D path:"), std::string::npos) << host.Output();
  EXPECT_EQ(fs::status(cfg).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_NE(ReadFile(cfg).find("[Prepar3D]\r\n"), std::string::npos);
}

// SIGTERM ends the host, the virtual cockpit and the stand-in simulator as
// their own quit does, and no named object of theirs stays behind.
TEST_F(HostEndToEnd, SigtermStopsEveryProgramInOrder) {
  if (!fs::exists(kCockpitProgram)) GTEST_SKIP() << "no virtual cockpit in this build";
  ASSERT_TRUE(rig_.LaunchCockpit("2007,2008"));
  StartSimulator();
  HostProcess& host = StartHost();
  ASSERT_TRUE(OpenDigest()) << host.Output();
  ASSERT_TRUE(WaitFor([&] {
    return Digest(DigestOnlineByte(0x2007)) == 1 && Digest(kDigestSimReady) == 1;
  }, 60000)) << host.Output();
  digest_.Close();
  EXPECT_FALSE(ftdtest::NamespaceObjects(rig_.Namespace()).empty());

  const int status = host.End();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << host.Output();
  rig_.Sim().Disconnect();
  EXPECT_TRUE(ftdtest::EndsOnSigterm(static_cast<pid_t>(rig_.SimulatorPid())));
  EXPECT_TRUE(ftdtest::EndsOnSigterm(static_cast<pid_t>(rig_.CockpitPid())));
  const std::vector<std::string> left = ftdtest::NamespaceObjects(rig_.Namespace());
  std::string names;
  for (const std::string& n : left) names += n + "\n";
  EXPECT_TRUE(left.empty()) << names;
  for (const char* socket : {"/sim.sock", "/simctl.sock", "/vcan0.sock", "/cockpit.sock"}) {
    EXPECT_FALSE(fs::exists(run_ + socket)) << socket;
  }
}

// A host killed while its gauges programs run: the programs hold none of its
// descriptors, so a new host serves clients at once.
TEST_F(HostEndToEnd, HostKilledWhileItsProgramsRunIsReplacedAtOnce) {
  LinkGaugesPrograms();
  ListenBus();
  StartSimulator();
  HostProcess& host = StartHost();
  ASSERT_TRUE(WaitFor([&] { return rig_.GaugesPrograms().size() == 2; }, 120000)) << host.Output();
  for (const auto& [name, pid] : rig_.GaugesPrograms()) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
      std::error_code le;
      const std::string target = fs::read_symlink(e.path(), le).string();
      EXPECT_EQ(target.rfind("socket:", 0), std::string::npos) << name << " fd " << e.path() << " " << target;
      // Standard output and error go to the host's output file; nothing else
      // of the host's folder (its network log) is held.
      if (std::stoi(e.path().filename().string()) > 2) {
        EXPECT_NE(target.rfind(root_, 0), 0u) << name << " fd " << e.path() << " " << target;
      }
    }
  }
  host.Kill();

  HostProcess& again = StartHost("again");
  ASSERT_TRUE(OpenDigest()) << again.Output();
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(rig_.Port());
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected = WaitFor([&] {
    return ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0 || errno == EISCONN;
  }, 10000);
  EXPECT_TRUE(connected);
  EXPECT_TRUE(WaitFor([&] { return again.Output().find(", connected.\n") != std::string::npos; }, 10000))
      << again.Output();
  EXPECT_EQ(again.Output().find("Network initialization failed"), std::string::npos) << again.Output();
  ::close(fd);
}

TEST_F(HostEndToEnd, GaugesProgramsRunWhileTheSimulatorIsReady) {
  LinkGaugesPrograms();
  ListenBus();
  StartSimulator();
  HostProcess& host = StartHost();
  const std::string log = root_ + "/dialcrest.log";
  ASSERT_TRUE(WaitFor([&] {
    const std::string text = ReadFile(log);
    return text.find("running Dialcrest1") != std::string::npos &&
           text.find("running Dialcrest2") != std::string::npos;
  }, 120000)) << host.Output() << ReadFile(log);
  EXPECT_NE(host.Output().find("Run Dialcrest1.exe...  finished!\nRun Dialcrest2.exe...  finished!\n"),
            std::string::npos) << host.Output();

  sim_.Command("quit");
  EXPECT_TRUE(WaitFor([&] {
    const std::string text = ReadFile(log);
    return text.find("StopDialcrest1") != std::string::npos &&
           text.find("StopDialcrest2") != std::string::npos;
  }, 60000)) << host.Output();
  EXPECT_TRUE(WaitFor([&] {
    return host.Output().find("Stop Dialcrest1.exe!\nStop Dialcrest2.exe!\n") != std::string::npos;
  }, 60000)) << host.Output();
}

// The deploy tree is relocatable: no program or library of it names a
// folder of the build in its run path.
TEST(DeployTree, RunPathsAreOriginRelative) {
  std::size_t checked = 0;
  for (const auto& e : fs::recursive_directory_iterator(FTD_TEST_DEPLOY_DIR)) {
    if (!e.is_regular_file()) continue;
    std::ifstream f(e.path(), std::ios::binary);
    char magic[4] = {};
    if (!f.read(magic, 4) || std::string(magic, 4) != "\x7f" "ELF") continue;
    const std::string command = "readelf -d '" + e.path().string() + "' 2>/dev/null";
    std::FILE* p = ::popen(command.c_str(), "re");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    ::pclose(p);
    ++checked;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      if (line.find("RPATH") == std::string::npos && line.find("RUNPATH") == std::string::npos) continue;
      const auto open = line.find('['), close = line.rfind(']');
      ASSERT_NE(open, std::string::npos) << line;
      std::istringstream paths(line.substr(open + 1, close - open - 1));
      for (std::string path; std::getline(paths, path, ':');) {
        EXPECT_EQ(path.rfind("$ORIGIN", 0), 0u) << e.path() << ": " << path;
      }
    }
  }
  EXPECT_GT(checked, 5u);
}

}  // namespace
}  // namespace hostcore
