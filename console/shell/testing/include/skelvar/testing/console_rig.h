// A private console folder laid out from the deploy tree, on the host rig of
// the host's end-to-end tests (testsupport/host_rig.h: runtime folder, IPC
// namespace, sockets, free port, virtual cockpit, stand-in simulator):
//
//   <root>/Save/Data              the deploy tree's record
//   <root>/Strandel/Strandel_CAN  the deploy tree's host program (a link)
//   <root>/Strandel/Strandel_USB  the recording stand-in
//   <root>/Strandel/cfg.ini       the rig's host configuration
//   <root>/Fennick/Fennick        the recording stand-in
//
// Settings for the test's process: FTD_PROGRAM_RECORD <root>/programs.log,
// FTD_PORT_BASE one below the rig's host port (so the single-computer host
// port is the rig's), FTD_NETWORK_ADAPTERS lo. Tests that use it link
// skelvar_testing and host_testing.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "programs/record.h"
#include "skelvar/system.h"
#include "skelvar/testing/own_processes.h"
#include "testsupport/env.h"
#include "testsupport/host_rig.h"

namespace skelvar::testing {

class ConsoleRig {
 public:
  explicit ConsoleRig(const std::string& tag) : rig(tag) {
    namespace fs = std::filesystem;
    const std::string root = rig.Root();
    fs::create_directories(root + "/Save");
    fs::create_directories(root + "/Fennick");
    fs::copy_file(FTD_TEST_DEPLOY_DIR "/Save/Data", root + "/Save/Data", fs::copy_options::overwrite_existing);
    fs::create_symlink(FTD_TEST_DEPLOY_DIR "/Strandel/Strandel_CAN", root + "/Strandel/Strandel_CAN");
    fs::copy_file(FTD_TEST_DEPLOY_DIR "/standins/console/Strandel/Strandel_USB", root + "/Strandel/Strandel_USB");
    fs::copy_file(FTD_TEST_DEPLOY_DIR "/standins/console/Fennick/Fennick", root + "/Fennick/Fennick");
    env.Set("FTD_PROGRAM_RECORD", root + "/programs.log");
    env.Set("FTD_PORT_BASE", std::to_string(rig.Port() - 1));
    env.Set("FTD_NETWORK_ADAPTERS", "lo");
  }

  // Ends the host servers and bridges this test process started.
  ~ConsoleRig() { EndStarted(); }
  void EndStarted() {
    OwnChildProcesses own;
    for (const char* name : {"Strandel_CAN.exe", "Strandel_USB.exe", "Fennick.exe"}) own.EndByName(name);
  }

  const std::string& Root() const { return rig.Root(); }
  ConsolePaths Paths() const { return ConsolePaths::At(rig.Root()); }
  std::string File(const std::string& relative) const { return rig.Root() + "/" + relative; }
  // Programs the recording stand-ins saw started, oldest first.
  std::vector<ftdprog::ProgramStart> Starts() const { return ftdprog::ReadStarts(rig.Root() + "/programs.log"); }

  ftdtest::ScopedEnv env;  // the settings above, back at the rig's end
  hostrig::HostRig rig;
};

}  // namespace skelvar::testing
