// The stand-in simulator for tests: each test starts its own program on
// sockets in a private folder, talks to it over its control socket and ends
// it by its id.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/bytes.h"
#include "platform/runtime.h"
#include "sim_control.h"
#include "testsupport/cleanup.h"
#include "testsupport/env.h"
#include "testsupport/wait.h"
#include "testsupport/files.h"
#include <testsupport/temp_folder.h>

extern char** environ;

namespace simtesting {

// A fresh folder /tmp/<prefix>-XXXXXX; "" when it could not be made.
inline std::string MakeTempDir(const std::string& prefix) {
  std::string tmpl = ftdtest::TempTemplate(prefix + "-XXXXXX");
  return mkdtemp(tmpl.data()) ? tmpl : std::string();
}

// Gives this process, and the programs it starts from now on, the runtime
// folder <dir>/run and an IPC namespace no other test uses, until `env` ends.
inline void UsePrivateIpc(ftdtest::ScopedEnv& env, const std::string& dir, const std::string& prefix) {
  static std::atomic<int> seq{0};
  env.Set("FTD_RUNTIME_DIR", dir + "/run");
  env.Set("FTD_IPC_NAMESPACE", ftdtest::TestNamespace(prefix, "x" + std::to_string(seq++)));
}

// Removes the named objects of the current IPC namespace (the one
// UsePrivateIpc chose); for the end of the test that owns it, once nothing
// of this process uses them any more.
inline void RemovePrivateIpcObjects() { ftdtest::RemoveNamespaceObjects(plat::IpcNamespace()); }

using ftdtest::ReadFile;

// One stand-in simulator program (SIM_PROGRAM) started by this test.
class StandInSim {
 public:
  StandInSim() = default;
  ~StandInSim() {
    End();
    RemoveDir();
  }
  StandInSim(const StandInSim&) = delete;
  StandInSim& operator=(const StandInSim&) = delete;

  // Puts the simulator's sockets and log into `dir` (made when missing,
  // removed by RemoveDir and at the end) and points FTD_SIM_SOCKET and
  // FTD_SIM_CONTROL_SOCKET there; FTD_SIM_ADDONS names a list that is not
  // there, so the simulator hosts only the modules a test names. The
  // settings are this object's: they go back as they were at its end.
  bool Prepare(const std::string& dir) {
    std::error_code ec;
    if (dir.empty() || (!std::filesystem::create_directories(dir, ec) && ec)) return false;
    dir_ = dir;
    env_.Set("FTD_SIM_SOCKET", Socket());
    env_.Set("FTD_SIM_CONTROL_SOCKET", ControlSocket());
    env_.Set("FTD_SIM_ADDONS", dir_ + "/no-addons.xml");
    return true;
  }
  // The modules the simulator hosts (FTD_SIM_MODULES); none when empty.
  void SetModules(const std::string& modules) {
    if (modules.empty()) env_.Unset("FTD_SIM_MODULES");
    else env_.Set("FTD_SIM_MODULES", modules);
  }

  const std::string& dir() const { return dir_; }
  std::string Socket() const { return dir_ + "/sim.sock"; }
  std::string ControlSocket() const { return dir_ + "/ctl.sock"; }
  std::string LogPath() const { return dir_ + "/sim.log"; }
  // The sockets given on the command line as well.
  std::vector<std::string> SocketArgs() const { return {"--socket", Socket(), "--control", ControlSocket()}; }

  // Starts the program with `args`, its output appended to the log (its
  // error output too when `errorsToLog`); true once the control socket
  // answers.
  bool Start(const std::vector<std::string>& args = {}, bool errorsToLog = true) {
    std::vector<std::string> all = {SIM_PROGRAM};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    const std::string log = LogPath();
    posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (errorsToLog) posix_spawn_file_actions_adddup2(&fa, 1, 2);
    const int rc = posix_spawn(&pid_, SIM_PROGRAM, &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) {
      pid_ = -1;
      return false;
    }
    status_ = -1;
    return control.Connect(ControlSocket(), ftdtest::kLongWaitMs);
  }
  bool Running() const { return pid_ > 0; }

  // Stops the simulator this test started, by its id (SIGTERM, SIGKILL
  // after the grace period).
  void End() {
    control.Disconnect();
    if (pid_ <= 0) return;
    status_ = ftdtest::StopProcess(pid_);
    pid_ = -1;
  }
  // Orderly end: "quit" on the control socket, then the wait for the exit;
  // true when the program ended in time (ExitedCleanly tells how).
  bool Quit(std::chrono::milliseconds timeout = std::chrono::milliseconds(ftdtest::kLongWaitMs)) {
    control.Ok("quit");
    control.Disconnect();
    return ftdtest::WaitUntil([&] { return Ended(); }, timeout, std::chrono::milliseconds(25));
  }
  // True once the program has ended (collected here, without waiting).
  bool Ended() {
    if (pid_ > 0 && waitpid(pid_, &status_, WNOHANG) == pid_) pid_ = -1;
    return pid_ <= 0;
  }
  // The program that ended last exited with code 0.
  bool ExitedCleanly() const { return status_ >= 0 && WIFEXITED(status_) && WEXITSTATUS(status_) == 0; }

  std::string Log() const { return ReadFile(LogPath()); }
  void RemoveDir() {
    if (dir_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    dir_.clear();
  }

  simstandin::SimControl control;

 private:
  ftdtest::ScopedEnv env_;
  std::string dir_;
  pid_t pid_ = -1;
  int status_ = -1;
};

// A control command and how its effect shows in a record that a module
// writes every frame.
struct RecordCase {
  std::string command;
  std::function<bool(const std::vector<uint8_t>&)> seen;
};

// The number after `key` in the simulator's "state" answer (-1 without it).
inline long long StateNumber(const std::string& state, const std::string& key) {
  const size_t p = state.find(" " + key + "=");
  return p == std::string::npos ? -1 : std::atoll(state.c_str() + p + key.size() + 2);
}

// Carries out each command between two frames and checks that the next frame
// carries its effect. The simulator is frozen, the frame it had begun is let
// finish (its in-process modules have handled it), the command goes in and
// the record is read; once the simulator runs again, every record written
// later (another stamp at `frameOffset`, 32 bits) must show the effect. How
// many frames a loaded machine lets pass between two reads plays no part.
inline void ExpectEachWithinAFrame(simstandin::SimControl& control, const std::vector<RecordCase>& cases,
                                   const std::function<std::vector<uint8_t>()>& read, size_t frameOffset) {
  auto stamp = [&](const std::vector<uint8_t>& r) { return plat::LoadLE<uint32_t>(r.data() + frameOffset); };
  for (const RecordCase& c : cases) {
    ASSERT_TRUE(control.Ok("freeze 1")) << c.command;
    std::string state;
    ASSERT_TRUE(ftdtest::WaitUntil([&] {
      state = control.Command("state");
      const long long begun = StateNumber(state, "frames");
      return begun >= 0 && begun == StateNumber(state, "dispatched");
    })) << c.command << ": the frame under way never ended: " << state;
    ASSERT_TRUE(control.Ok(c.command)) << c.command;
    const uint32_t before = stamp(read());
    ASSERT_TRUE(control.Ok("freeze 0")) << c.command;
    std::set<uint32_t> frames = {before};
    std::vector<uint32_t> without;  // records written after the change that lack it
    const bool found = ftdtest::WaitUntil([&] {
      const std::vector<uint8_t> r = read();
      const uint32_t f = stamp(r);
      frames.insert(f);
      const bool seen = c.seen(r);
      if (!seen && f != before) without.push_back(f);
      return seen;
    });
    EXPECT_TRUE(found) << c.command;
    EXPECT_TRUE(without.empty()) << c.command << ": a frame after the change did not carry it";
    EXPECT_LE(frames.size(), 2u) << c.command;
  }
}

}  // namespace simtesting
