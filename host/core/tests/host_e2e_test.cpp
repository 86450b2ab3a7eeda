// The host program with the stand-in simulator and a device played on the
// virtual CAN bus. Every process a test starts runs with the test's own
// runtime folder, IPC namespace and sockets, and is ended by its id.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hostcore/host_globals.h"
#include "platform/process.h"
#include "platform/shared_memory.h"
#include "sim_control.h"
#include "vcan/bus.h"
#include "vcan/messages.h"

namespace hostcore {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kHostProgram = FTD_TEST_DEPLOY_DIR "/Strandel/Strandel_CAN";
const std::string kSimProgram = FTD_TEST_DEPLOY_DIR "/standins/Prepar3D/Prepar3D";
const std::string kCockpitProgram = FTD_TEST_DEPLOY_DIR "/standins/VirtualCockpit/VirtualCockpit";

bool WaitFor(const std::function<bool()>& done, int seconds = 60) {
  const auto until = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

std::string ReadFile(const std::string& path) {
  // A file that does not exist gives an empty string and no failure, so tests can poll a log
  // before it has been written.
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A loopback port nobody listens on right now.
uint16_t FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port in the zeroed address is 0, which lets the system pick a free one; getsockname tells
  // which. The socket is closed again so that the host can bind the port itself.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t l = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &l);
  ::close(fd);
  return ntohs(a.sin_port);
}

// A host started in `folder` with its output in a file.
class HostProcess {
 public:
  HostProcess(const std::string& folder, const std::string& output) : output_(output) {
    const std::string program = kHostProgram;
    // The child sets itself up and then becomes the host. It runs in folder because the host looks
    // for cfg.ini and Navaids.data there. Codes 120 to 122 tell a failed setup from the host's own
    // codes, and _exit keeps the child from running the test program's exit work. Output and
    // errors go to one file.
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(folder.c_str()) != 0) _exit(120);
      const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd < 0) _exit(121);
      dup2(fd, 1);
      dup2(fd, 2);
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(122);
    }
  }
  ~HostProcess() { End(); }

  // Waits for the program's own end; its exit code, or -1000 on time-out.
  int Wait(int seconds = 60) {
    const auto until = Clock::now() + std::chrono::seconds(seconds);
    while (pid_ > 0 && Clock::now() < until) {
      int status = 0;
      const pid_t r = waitpid(pid_, &status, WNOHANG);
      if (r == pid_) {
        // The child has been collected, so its id may be given out again; clearing pid_ keeps End
        // from sending a signal to it.
        pid_ = -1;
        // An end by signal is reported as 1000 plus its number, SIGKILL as 1009, which no exit
        // code of 0 to 255 can equal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1000;
  }
  void End() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  bool Running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }
  std::string Output() const { return ReadFile(output_); }

 private:
  std::string output_;
  pid_t pid_ = -1;
};

// Each test gets a root folder with the runtime folder and the host's folder in it. A test starts
// the parts it needs in order: the bus and the simulator first, then the host, then the digest
// mapping the host publishes, through which the tests see the host's state. Whatever was started
// is ended in TearDown.
class HostEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/hostmain_e2eXXXXXX";
    root_ = mkdtemp(tmpl);
    run_ = root_ + "/run";
    hostDir_ = root_ + "/Strandel";
    fs::create_directories(run_);
    fs::create_directories(hostDir_);
    // Children take these over when they are started, so they must be set before anything is run.
    // The process id in the namespace keeps test programs running at once apart.
    setenv("FTD_RUNTIME_DIR", run_.c_str(), 1);
    setenv("FTD_IPC_NAMESPACE", ("hm" + std::to_string(getpid())).c_str(), 1);
    setenv("FTD_SIM_SOCKET", (run_ + "/sim.sock").c_str(), 1);
    setenv("FTD_SIM_CONTROL_SOCKET", (run_ + "/simctl.sock").c_str(), 1);
    setenv("FTD_CAN_BUS", (run_ + "/vcan0.sock").c_str(), 1);
    setenv("FTD_REGISTRY_FILE", (root_ + "/registry.ini").c_str(), 1);
    setenv("FTD_DIALCREST_LOG", (root_ + "/dialcrest.log").c_str(), 1);
    port_ = FreePort();
    WriteConfig("FALSE");
    fs::copy_file(FTD_TEST_DEPLOY_DIR "/Strandel/Navaids.data", hostDir_ + "/Navaids.data");
  }

  // The hosts go before the simulator. They are killed by signal and so cannot stop their gauges
  // programs themselves, which is why those are looked up in the log below.
  void TearDown() override {
    digest_.Close();
    sim_.Disconnect();
    hosts_.clear();
    if (simPid_ != 0) plat::EndProcess(simPid_);
    if (cockpitPid_ != 0) plat::EndProcess(cockpitPid_);
    // Gauges link programs the hosts started and left running.
    std::istringstream log(ReadFile(root_ + "/dialcrest.log"));
    std::string word, name;
    // The log is read word by word: after running come a name and a process id, as in running
    // Dialcrest1 4711. The id is killed only if a process of that name still has it, since the
    // system may have given it to another program by now.
    while (log >> word) {
      if (word != "running") continue;
      uint32_t pid = 0;
      log >> name >> pid;
      if (pid != 0 && !plat::FindProcessesByName(name).empty()) {
        for (uint32_t p : plat::FindProcessesByName(name)) {
          if (p == pid) kill(static_cast<pid_t>(pid), SIGKILL);
        }
      }
    }
    bus_.reset();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  void WriteConfig(const std::string& autoRun) {
    // port_ must be set before this. With AutoRun at FALSE the host does not start a simulator;
    // the tests do that themselves.
    std::ofstream(hostDir_ + "/cfg.ini")
        << "[Com]\r\nCom1=12345 \r\nCom2=12170 \r\n[Console]\r\nAileronTrimPercent=50\r\n"
        << "[Prepar3D]\r\nPort=" << port_ << "\r\nPath=\r\nParam=\r\nAutoRun=" << autoRun
        << "\r\nUseElecModel=TRUE\r\n[Network]\r\nAllowedClients=127.0.0.1\r\n";
  }

  // Without a listening bus the host ends with a hardware error, so this comes before StartHost.
  void ListenBus() {
    std::string error;
    bus_ = vcan::VirtualBus::Listen(run_ + "/vcan0.sock", 0, &error);
    ASSERT_TRUE(bus_) << error;
  }

  void StartSimulator() {
    ASSERT_EQ(plat::RunProgram(kSimProgram, "--socket \"" + run_ + "/sim.sock\" --control \"" + run_ +
                                                "/simctl.sock\"",
                               &simPid_),
              0);
    ASSERT_TRUE(sim_.Connect(run_ + "/simctl.sock", 30000));
  }

  HostProcess& StartHost(const std::string& name = "host") {
    // Each host is held by pointer, so the references handed out stay good when hosts_ grows with
    // a second one. Every name gives an output file of its own.
    hosts_.push_back(std::make_unique<HostProcess>(hostDir_, root_ + "/" + name + ".out"));
    return *hosts_.back();
  }

  // The digest mapping as the host publishes it (opened once it exists).
  bool OpenDigest() {
    return WaitFor([&] { return digest_.Open(kSimDigestMappingName, kSimDigestSize); }, 60);
  }
  uint8_t Digest(std::size_t i) const {
    // volatile makes each poll read the memory afresh; another process writes to it.
    return reinterpret_cast<volatile const uint8_t*>(digest_.Bytes())[i];
  }

  std::string root_, run_, hostDir_;
  uint16_t port_ = 0;  // the host's network service, on a free port of its own
  std::unique_ptr<vcan::VirtualBus> bus_;
  uint32_t simPid_ = 0;
  uint32_t cockpitPid_ = 0;
  simstandin::SimControl sim_;
  std::vector<std::unique_ptr<HostProcess>> hosts_;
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
  })) << host.Output();

  ASSERT_TRUE(sim_.Ok("sim stop"));
  EXPECT_TRUE(WaitFor([&] { return Digest(kDigestSimRunning) == 0; })) << host.Output();
  ASSERT_TRUE(sim_.Ok("sim start"));
  EXPECT_TRUE(WaitFor([&] { return Digest(kDigestSimRunning) == 1; })) << host.Output();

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
  EXPECT_TRUE(WaitFor([&] { return Digest(airspeed) == 1; })) << host.Output();
  // First the announcements end, then the answers, so the gauge is wholly silent while it is
  // expected to go offline.
  stop = true;
  device.join();
  port.SetHandler(nullptr);
  // Silent, it goes offline again at the driver's next watch passes.
  EXPECT_TRUE(WaitFor([&] { return Digest(airspeed) == 0; })) << host.Output();

  // The simulator goes away.
  sim_.Command("quit");
  EXPECT_TRUE(WaitFor([&] {
    return Digest(kDigestPrepar3dRunning) == 0 && Digest(kDigestSimReady) == 0;
  })) << host.Output();
  EXPECT_TRUE(host.Running());
}

TEST_F(HostEndToEnd, VirtualC172CockpitComesOnlineInTheDigest) {
  if (!fs::exists(kCockpitProgram)) GTEST_SKIP() << "no virtual cockpit in this build";
  ASSERT_EQ(plat::RunProgram(kCockpitProgram, "--cockpit c172 --bus \"" + run_ + "/vcan0.sock\" --control \"" +
                                                  run_ + "/cockpit.sock\"",
                             &cockpitPid_),
            0);
  // Here the cockpit program brings the bus, so ListenBus is not called. The host must not start
  // before the bus socket is there.
  ASSERT_TRUE(WaitFor([&] { return fs::exists(run_ + "/vcan0.sock"); }, 30));
  StartSimulator();
  HostProcess& host = StartHost();
  ASSERT_TRUE(OpenDigest()) << host.Output();
  // Every device of the C172 cockpit: panels, yoke, rudder, trim, the
  // sixteen gauges, the radio stack and the warning panel.
  std::vector<uint16_t> c172 = {0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2021};
  // 0x2007 to 0x201D are 23 codes; with the seven above that makes 30.
  for (uint16_t c = 0x2007; c <= 0x201D; ++c) c172.push_back(c);
  ASSERT_EQ(c172.size(), 30u);
  const bool allOnline = WaitFor([&] {
    for (uint16_t c : c172) {
      if (Digest(DigestOnlineByte(c)) != 1) return false;
    }
    return Digest(kDigestSimReady) == 1 && Digest(kDigestPrepar3dRunning) == 1;
  }, 90);
  // The wait stops at the first offline device, so the full list for the message is put together
  // here. The codes appear in decimal: 0x2007 as 8199.
  std::string missing;
  for (uint16_t c : c172) {
    if (Digest(DigestOnlineByte(c)) != 1) missing += " " + std::to_string(c);
  }
  EXPECT_TRUE(allOnline) << "offline:" << missing << "\n" << host.Output();
  EXPECT_EQ(Digest(DigestOnlineByte(0x2000)), 0);  // the console's byte stays 0
  EXPECT_EQ(Digest(DigestOnlineByte(0x2026)), 0);  // no DA40NG on this cockpit
  ASSERT_TRUE(sim_.Ok("sim stop"));
  EXPECT_TRUE(WaitFor([&] { return Digest(kDigestSimRunning) == 0; })) << host.Output();
}

TEST_F(HostEndToEnd, SecondHostIsRefusedEvenWhenTheLockCannotBeMade) {
  ListenBus();
  HostProcess& first = StartHost("first");
  // Waiting for the digest makes sure the first host is up, so the second cannot get in by
  // starting faster.
  ASSERT_TRUE(OpenDigest()) << first.Output();

  HostProcess& second = StartHost("second");
  EXPECT_EQ(second.Wait(), 255);
  EXPECT_EQ(second.Output(), "Strandel.exe been running\n");

  // A runtime folder where no lock can be made: the process list refuses it.
  std::ofstream(root_ + "/file") << "x";
  // Only hosts started from now on see the new value; the first keeps the environment it was
  // started with.
  setenv("FTD_RUNTIME_DIR", (root_ + "/file/run").c_str(), 1);
  HostProcess& third = StartHost("third");
  EXPECT_EQ(third.Wait(), 255);
  EXPECT_EQ(third.Output(), "Create StrandelMutex Error\nStrandel.exe been running\n");
  EXPECT_TRUE(first.Running());
}

TEST_F(HostEndToEnd, StartFailuresEndWithTheirMessagesAndCodes) {
  // No cfg.ini: exit code 0 before any device is opened.
  fs::remove(hostDir_ + "/cfg.ini");
  {
    // Wait collects each host before the next starts; one still running would have the next
    // refused as a second instance. The cases build on each other: each supplies what the last one
    // lacked, so the host gets one step further every time.
    HostProcess& host = StartHost("nocfg");
    EXPECT_EQ(host.Wait(), 0);
    EXPECT_EQ(host.Output(), "Com Read\xA1\xA1" "failed!\n");
  }
  WriteConfig("FALSE");
  // No adapter (no bus listening).
  {
    HostProcess& host = StartHost("nobus");
    EXPECT_EQ(host.Wait(), 255);
    EXPECT_NE(host.Output().find("Can not link hardware! Error code: 1\n"), std::string::npos)
        << host.Output();
  }
  // No navaid file.
  ListenBus();
  fs::remove(hostDir_ + "/Navaids.data");
  {
    HostProcess& host = StartHost("nonavaids");
    EXPECT_EQ(host.Wait(), 255);
    EXPECT_NE(host.Output().find("Can not connect Navaids.data! Error code: "), std::string::npos)
        << host.Output();
  }
}

TEST_F(HostEndToEnd, GaugesProgramsRunWhileTheSimulatorIsReady) {
  // The folder stands beside the host's own, which is where the host looks for the gauges library.
  const std::string gauges = root_ + "/QN Device Software";
  fs::create_directories(gauges);
  for (const char* f : {"libDialcrest.so", "Dialcrest1", "Dialcrest2"}) {
    fs::create_symlink(std::string(FTD_TEST_DEPLOY_DIR "/QN Device Software/") + f, gauges + "/" + f);
  }
  ListenBus();
  StartSimulator();
  HostProcess& host = StartHost();
  const std::string log = root_ + "/dialcrest.log";
  // The programs start only after 102 ready passes of 50 ms, at least 5.1 seconds, and the
  // simulator and its link have to come up before that; hence the longer limit.
  ASSERT_TRUE(WaitFor([&] {
    const std::string text = ReadFile(log);
    return text.find("running Dialcrest1") != std::string::npos &&
           text.find("running Dialcrest2") != std::string::npos;
  }, 120)) << host.Output() << ReadFile(log);
  EXPECT_NE(host.Output().find("Run Dialcrest1.exe...  finished!\nRun Dialcrest2.exe...  finished!\n"),
            std::string::npos) << host.Output();

  sim_.Command("quit");
  EXPECT_TRUE(WaitFor([&] {
    const std::string text = ReadFile(log);
    return text.find("StopDialcrest1") != std::string::npos &&
           text.find("StopDialcrest2") != std::string::npos;
  })) << host.Output();
  EXPECT_TRUE(WaitFor([&] {
    return host.Output().find("Stop Dialcrest1.exe!\nStop Dialcrest2.exe!\n") != std::string::npos;
  })) << host.Output();
}

}  // namespace
}  // namespace hostcore
