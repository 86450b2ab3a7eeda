// End to end: the Simulator Software page's Finish on a host computer
// installs the delivered module into a simulator folder and registers it in
// the add-on list; the stand-in simulator, started from that folder on the
// edited list, loads the module (simctl modules).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "common/ini_file.h"
#include "platform/textfile.h"
#include "simtesting/standin_sim.h"
#include "skelvar/sim_setup.h"
#include "skelvar/testing/fakes.h"
#include "testsupport/cleanup.h"
#include "testsupport/env.h"
#include "testsupport/wait.h"
#include "testsupport/files.h"

extern char** environ;

namespace skelvar {
namespace {

namespace fs = std::filesystem;

void Write(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The output of a command line.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "re")) {
    char b[512];
    size_t n;
    while ((n = std::fread(b, 1, sizeof b, p)) > 0) out.append(b, n);
    pclose(p);
  }
  return out;
}

constexpr const char* kAddons =
    "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\n"
    "<SimBase.Document Type=\"Launch\" version=\"1,0\">\n"
    "    <Descr>Launch</Descr>\n"
    "    <Filename>dll.xml</Filename>\n"
    "    <Launch.Addon>\n"
    "        <Name>Old gauges</Name>\n"
    "        <Disabled>True</Disabled>\n"
    "        <Path>Modules\\OldGauges.dll</Path>\n"
    "    </Launch.Addon>\n"
    "</SimBase.Document>\n";

TEST(SimInstall, FinishInstallsTheModuleThatTheSimulatorThenLoads) {
  const std::string tmp = simtesting::MakeTempDir("ftd_skelvar_install");
  ASSERT_FALSE(tmp.empty());
  ftdtest::ScopedEnv env;
  simtesting::UsePrivateIpc(env, tmp, "skinst");
  const std::string console = tmp + "/console";
  const std::string sim = tmp + "/P3D v3/";
  const std::string deploy = FTD_TEST_DEPLOY_DIR;

  // The console folder with the delivered files.
  fs::create_directories(console + "/Plugin");
  fs::create_directories(console + "/Strandel");
  fs::copy_file(deploy + "/" + kDeliveredModule, console + "/" + kDeliveredModule);
  fs::copy_file(deploy + "/" + kDeliveredFlightModel, console + "/" + kDeliveredFlightModel);
  // The simulator's folder: its program, "Modules" and the A2A C172.
  fs::create_directories(sim + "Modules");
  fs::copy_file(SIM_PROGRAM, sim + "Prepar3D");
  const std::string a2a = "A2A Accu-Sim C172 flight dynamics\r\n";
  Write(sim + kC172PanelFile, "[Vcockpit01]\r\ngauge12=C172!avionics, 0,0,10,10\r\n");
  Write(sim + kC172FlightModel, a2a);
  // The add-on list in the common application-data folder.
  env.Set("XDG_DATA_HOME", tmp + "/data");
  const std::string addons = AddonListPath();
  Write(addons, kAddons);

  testing::FakeRegistry registry;
  registry.SetString(plat::RegRoot::CurrentUser, kShellFoldersKey, "AppData", tmp + "/roaming");
  testing::FakeConfirmer confirmer;
  PeerLinkFields link;
  link.role = kHostComputer;
  SettingsRecord settings;
  const ConsolePaths paths = ConsolePaths::At(console);
  SimSoftwareForm form;
  form.v3Path = sim + "Prepar3D.exe";
  form.checked = kPrepar3dV3;
  SimSoftwareFinishDeps deps{link, settings, paths, registry, confirmer, addons};
  ASSERT_TRUE(SimSoftwareFinish(form, deps));
  EXPECT_TRUE(confirmer.Messages().empty());

  // The module with its version, one entry, the delivered flight model.
  std::string version;
  ASSERT_TRUE(GetFileVersionString(sim + "Modules/" + kModuleFileName, version));
  EXPECT_EQ(version, "1.0.0.1");
  const std::string list = ftdtest::ReadFile(addons);
  size_t entries = 0;
  for (size_t at = list.find("<Name>Vantor In</Name>"); at != std::string::npos;
       at = list.find("<Name>Vantor In</Name>", at + 1)) {
    ++entries;
  }
  EXPECT_EQ(entries, 1u);
  EXPECT_NE(list.find("<Path>Modules\\VantorIn.dll</Path>"), std::string::npos);
  EXPECT_NE(list.find("<Name>Old gauges</Name>"), std::string::npos);
  EXPECT_TRUE(IsDeliveredFlightModel(ftdtest::ReadFile(sim + kC172FlightModel)));
  EXPECT_EQ(ftdtest::ReadFile(sim + kC172Backup), a2a);
  EXPECT_EQ(settings.simulatorSoftware(), 1);
  IniFile ini;
  ASSERT_EQ(ini.Load(console + "/Strandel/cfg.ini"), 0);
  EXPECT_EQ(ini.GetValue("Prepar3D", "Path"), sim + "Prepar3D.exe");

  // A second Finish leaves the list byte for byte.
  ASSERT_TRUE(SimSoftwareFinish(form, deps));
  EXPECT_EQ(ftdtest::ReadFile(addons), list);
  EXPECT_TRUE(confirmer.Messages().empty());

  // The simulator started from its folder on the edited list.
  simtesting::StandInSim sockets;
  ASSERT_TRUE(sockets.Prepare(tmp + "/sim"));
  ftdtest::ScopedEnv simEnv;
  simEnv.Set("FTD_SIM_ADDONS", addons);
  simEnv.Set("LD_LIBRARY_PATH", FTD_TEST_LIB_DIR);
  std::vector<std::string> args = {sim + "Prepar3D"};
  for (const std::string& a : sockets.SocketArgs()) args.push_back(a);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  const std::string log = sockets.LogPath();
  posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&fa);
  // Ends the simulator by its id should the test stop early.
  struct Stopper {
    pid_t& pid;
    ~Stopper() {
      if (pid > 0) ftdtest::StopProcess(pid);
    }
  } stopper{pid};
  ASSERT_TRUE(sockets.control.Connect(sockets.ControlSocket(), ftdtest::kLongWaitMs)) << sockets.Log();

  const std::string modules = Output("\"" FTD_SIMCTL "\" modules");
  EXPECT_NE(modules.find(sim + "Modules/" + kModuleFileName + "|started"), std::string::npos)
      << modules << sockets.Log();
  EXPECT_EQ(modules.find("OldGauges"), std::string::npos) << "a disabled entry is not loaded";

  sockets.control.Ok("quit");
  sockets.control.Disconnect();
  int status = 0;
  EXPECT_TRUE(ftdtest::WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::seconds(20)));
  pid = -1;
  simtesting::RemovePrivateIpcObjects();
  fs::remove_all(tmp);
}

}  // namespace
}  // namespace skelvar
