// libQN1KHID.so across processes: the VirtualHidHub program plays the
// bezels, hidhubctl sets a key and shows what the driver sent.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "hub_env.h"
#include "pellham/pellham.h"
#include "platform/line_control.h"
#include "qn1khid/qn1khid.h"
#include "testsupport/env.h"
#include "testsupport/wait.h"
#include <testsupport/temp_folder.h>

// POSIX leaves this declaration to the program. The test hands it to posix_spawn so the child
// starts with this process's environment.
extern char** environ;

namespace {

using ftdtest::WaitUntil;

const std::string kTools = FTD_TEST_DEPLOY_DIR "/standins/VirtualHidHub/";

// Filled by the two callbacks and read by the test, both under mu, since reports can arrive while
// the test body runs.
struct Seen {
  std::mutex mu;
  std::vector<G1KDeviceInfo> units;
  std::vector<std::vector<uint8_t>> pfdReports;
};

void OnReport(G1KDeviceInfo u, const uint8_t* r, uint32_t n, void* user) {
  auto* s = static_cast<Seen*>(user);
  std::lock_guard lk(s->mu);
  // Reports of the other bezels are dropped here, so pfdReports[0] is the first PFD report
  // whatever the MFD or audio panel sends.
  if (std::u16string(u.product) == u"Q.N1000 PFD") s->pfdReports.emplace_back(r, r + n);
}

void OnUnit(G1KDeviceInfo u, void* user) {
  auto* s = static_cast<Seen*>(user);
  std::lock_guard lk(s->mu);
  s->units.push_back(u);
}

TEST(Qn1kHidExports, DriveBezelsOfTheVirtualHidHubProgram) {
  std::string tmpl = ftdtest::TempTemplate("hidhub-prog-XXXXXX");
  // mkdtemp writes the final name into tmpl in place, so dir may be copied only after this call.
  ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
  const std::string dir = tmpl;
  const std::string hubPath = dir + "/hub.sock";
  const std::string control = dir + "/control.sock";
  ftdtest::ScopedEnv env;
  env.Set("FTD_HID_BACKEND", "hub");
  env.Set("FTD_HID_HUB", hubPath);

  const std::string program = kTools + "VirtualHidHub";
  std::vector<std::string> args{program, "--devices", "bezels", "--hub", hubPath, "--control", control};
  std::vector<char*> argv;
  // argv points into the strings of args, which therefore must not change or go away before the
  // spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
  // The hub program starts on its own time. An answer on the control socket shows it is up before
  // the driver is opened.
  ASSERT_TRUE(WaitUntil([&] { return plat::SendLine(control, "devices", 1000).has_value(); }, 20000));

  // Each library answers its own version.
  void* self = ::dlopen("libQN1KHID.so", RTLD_NOW | RTLD_NOLOAD);
  // RTLD_NOLOAD yields a handle only if the library is already in the process. Looking the symbol
  // up through that handle finds this library's GetDllVersion first, not one of the same name
  // loaded elsewhere.
  ASSERT_NE(self, nullptr);
  auto version = reinterpret_cast<uint32_t (*)()>(::dlsym(self, "GetDllVersion"));
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version(), 0x01000100u);
  EXPECT_EQ(HidGetDllVersion(), 0x11Eu);
  ::dlclose(self);

  Seen seen;
  ASSERT_EQ(OpenAllQN1KDevice(&OnReport, &OnUnit, &seen), 0);
  EXPECT_EQ(IsDeviceConnected("Q.N1000 PFD"), 1);
  EXPECT_EQ(GetSameG1KDeviceNumber("Q.N1000 Audio"), 1);
  {
    std::lock_guard lk(seen.mu);
    // Checked without waiting: the units present at the open must have been reported by the time
    // it returns.
    EXPECT_EQ(seen.units.size(), 3u);
  }
  ASSERT_TRUE(
      WaitUntil([&] { return hidtest::HubCtl(control, "devices").first.find(" plugged 1 ") != std::string::npos; }));

  // A key of the PFD (input bit 17: byte 3, bit 1).
  EXPECT_EQ(hidtest::HubCtl(control, "bit 0 17 1"), (std::pair<std::string, int>{"OK", 0}));
  ASSERT_TRUE(WaitUntil([&] {
    std::lock_guard lk(seen.mu);
    return !seen.pfdReports.empty();
  }));
  {
    std::lock_guard lk(seen.mu);
    ASSERT_EQ(seen.pfdReports[0].size(), 13u);
    EXPECT_EQ(seen.pfdReports[0][0], 0);
    // Bit 17 is bit 1 of data byte 2 (17 = 2 * 8 + 1), and the report id in byte 0 moves that to
    // byte 3.
    EXPECT_EQ(seen.pfdReports[0][3], 0x02);
  }

  EXPECT_EQ(SetBackLight("Q.N1000 PFD", 77), 1);
  // The nine report bytes in hex: seven zeros, 02, then the level, 77 = 0x4D.
  EXPECT_EQ(hidtest::HubCtl(control, "last 0"), (std::pair<std::string, int>{"OK 00000000000000024D", 0}));
  EXPECT_EQ(hidtest::HubCtl(control, "last 9").second, 1);

  // The unit goes when the hub unplugs it.
  EXPECT_EQ(hidtest::HubCtl(control, "unplug 0").second, 0);
  // The driver learns of the unplug asynchronously, so the state is polled before the refused
  // command is tried.
  ASSERT_TRUE(WaitUntil([&] { return IsDeviceConnected("Q.N1000 PFD") == 0; }));
  EXPECT_EQ(SetBackLight("Q.N1000 PFD", 1), 0);

  EXPECT_EQ(CloseAllQN1KDevice(), 0);
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Demands a normal exit with status 0; a program simply killed by SIGTERM would fail WIFEXITED.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
