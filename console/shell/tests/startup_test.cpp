// The console's start-up without windows: files, the hand-over of an
// automatic start, the interface check and the start by network role.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>

#include "common/ini_file.h"
#include "platform/shared_memory.h"
#include "skelvar/host_control.h"
#include "skelvar/settings.h"
#include "skelvar/startup.h"
#include "skelvar/testing/fake_host_client.h"
#include "skelvar/testing/fakes.h"
#include "testsupport/cleanup.h"
#include "testsupport/env.h"
#include "testsupport/files.h"
#include <testsupport/temp_folder.h>

namespace skelvar {
namespace {

namespace fs = std::filesystem;
using testing::FakeClock;
using testing::FakeConfirmer;
using testing::FakeHostClient;
using testing::FakePeerLink;
using testing::FakeProcesses;

// Each test works in its own temporary root, so no settings file carries over from one test to the
// next. The IPC namespace sits in an optional so that SetUp can build it and TearDown can end it
// at a fixed point, rather than with the fixture object.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = ftdtest::MakeTempFolder("ftd_skelvar_start");
    fs::create_directories(root_ + "/Save");
    fs::create_directories(root_ + "/Strandel");
    ns_.emplace("skst");
  }
  void TearDown() override {
    fs::remove_all(root_);
    ns_.reset();
  }
  std::string File(const std::string& rel) const { return root_ + "/" + rel; }
  // A load that fails gives "(none)", which keeps a missing cfg.ini apart from one that holds
  // AutoRun=FALSE. The hand-over test relies on that difference in its last step.
  std::string AutoRun() const {
    IniFile ini;
    if (ini.Load(File("Strandel/cfg.ini")) != 0) return "(none)";
    return ini.GetValue("Prepar3D", "AutoRun");
  }
  // Writes a whole new record, so fields not set here fall back to the defaults of SettingsRecord.
  // The ASSERT leaves only this helper when saving fails; the calling test runs on.
  void WriteRole(uint8_t role, uint8_t autoStart, uint8_t firstRunDone) {
    SettingsRecord r;
    r.setNetworkRole(role);
    r.setAutoStart(autoStart);
    r.setFirstRunDone(firstRunDone);
    ASSERT_TRUE(SaveSettings(r, File("Save/Data")));
  }

  std::string root_;
  std::optional<ftdtest::ScopedIpcNamespace> ns_;
};

// The four bytes are printed as decimal numbers from the highest down and joined, and the text
// must begin with "1340". 0x28 is 40, so 1, 3, 40, 5 passes although its third byte is not 4,
// while 13, 3, 4, 0 begins with "1334" and fails.
TEST(InterfaceVersion, PrintedFormMustStartWith1340) {
  EXPECT_TRUE(InterfaceVersionOk(0x01030400));  // "1340"
  EXPECT_TRUE(InterfaceVersionOk(0x01032805));  // 1, 3, 40, 5: "13405"
  EXPECT_FALSE(InterfaceVersionOk(0x01030500));  // "1350"
  EXPECT_FALSE(InterfaceVersionOk(0));
  EXPECT_FALSE(InterfaceVersionOk(0x0D030400));  // "13340"
}

// Save/Data does not exist yet, which is what makes this a first run. The page hook is called once
// and the result is false, as no automatic start was asked for.
TEST_F(StartupTest, FirstRunCreatesTheFilesAndStoresThePowerOffDefaults) {
  SettingsRecord settings;
  int pages = 0;
  EXPECT_FALSE(PrepareStart({ConsolePaths::At(root_), settings, [&] { ++pages; }}));
  EXPECT_EQ(pages, 1);
  EXPECT_EQ(ftdtest::ReadFile(File("Save/PlaneMode.ini")), "[MachineMode]\r\nSelection=C172_G1000");
  // 13 characters of section name, 2 for the line end and 20 for the entry make 35, so nothing may
  // follow the last value, not even a line break.
  EXPECT_EQ(ftdtest::ReadFile(File("Save/PlaneMode.ini")).size(), 35u);
  SettingsRecord stored;
  ASSERT_EQ(LoadSettings(stored, File("Save/Data")), FileRead::Read);
  EXPECT_EQ(stored.firstRunDone(), 1);
  EXPECT_EQ(stored.powerOffKey(0), 41u);
  EXPECT_EQ(stored.powerOffKey(1), 29u);
  EXPECT_EQ(stored.powerOffDelay(), 5u);
  // The next start shows no page.
  SettingsRecord again;
  // The record passed in is a fresh one, so the mark that the first run is done can only come from
  // Save/Data.
  PrepareStart({ConsolePaths::At(root_), again, [&] { ++pages; }});
  EXPECT_EQ(pages, 1);
}

TEST_F(StartupTest, ADamagedMachineModeFileStaysUntouched) {
  // A folder in the file's place exists but cannot be read as text. The default may be written
  // only when nothing is there, not whenever reading fails.
  fs::create_directories(File("Save/PlaneMode.ini"));  // there, but no file one can read
  SettingsRecord settings;
  PrepareStart({ConsolePaths::At(root_), settings, nullptr});
  EXPECT_TRUE(fs::is_directory(File("Save/PlaneMode.ini")));
  // fs::remove deletes a folder only when it is empty, so the start must not have put anything
  // into it either.
  fs::remove(File("Save/PlaneMode.ini"));
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // PrepareStart looks at it. It has no section header, and must still be left as it is.
  std::ofstream(File("Save/PlaneMode.ini"), std::ios::binary) << "Selection=DA42_NG";
  PrepareStart({ConsolePaths::At(root_), settings, nullptr});
  EXPECT_EQ(ftdtest::ReadFile(File("Save/PlaneMode.ini")), "Selection=DA42_NG");
}

TEST_F(StartupTest, AutoStartHandOverByRole) {
  plat::SharedMemory share;
  ASSERT_TRUE(share.Create(kAutoStartShareName, kAutoStartShareSize));
  // Byte 0 of the share is the request for an automatic start. It stays set for the host, single
  // and IOS steps, so their different results come from the role and the stored flag.
  share.Bytes()[0] = 1;
  // Host computer: the flag and AutoRun=TRUE while the host starts, then
  // both back.
  WriteRole(kHostComputer, 0, 1);
  // The file holds autoStart 0 here, so the true result comes from the shared byte.
  SettingsRecord host;
  EXPECT_TRUE(PrepareStart({ConsolePaths::At(root_), host, nullptr}));
  EXPECT_EQ(AutoRun(), "TRUE");
  EXPECT_TRUE(EndAutoStart(ConsolePaths::At(root_), host));
  EXPECT_EQ(AutoRun(), "FALSE");
  // Reading into a fresh record shows that EndAutoStart saved the cleared flag to disk and did not
  // just change the record it was given.
  SettingsRecord stored;
  LoadSettings(stored, File("Save/Data"));
  EXPECT_EQ(stored.autoStart(), 0);
  // Single computer: a set flag from the file is ignored.
  WriteRole(kSingleComputer, 1, 1);
  // Both the shared byte and the stored flag are set at this point, and the role alone turns the
  // automatic start down.
  SettingsRecord single;
  EXPECT_FALSE(PrepareStart({ConsolePaths::At(root_), single, nullptr}));
  // IOS computer: keeps the flag and its window.
  WriteRole(kIosComputer, 1, 1);
  SettingsRecord ios;
  EXPECT_TRUE(PrepareStart({ConsolePaths::At(root_), ios, nullptr}));
  EXPECT_FALSE(EndAutoStart(ConsolePaths::At(root_), ios));
  // Byte 0 clear: nothing happens.
  share.Bytes()[0] = 0;
  // The host step left a cfg.ini with AutoRun=FALSE. Without removing it, the final check could
  // not tell an untouched file from one written again.
  fs::remove(File("Strandel/cfg.ini"));
  WriteRole(kHostComputer, 0, 1);
  SettingsRecord quiet;
  EXPECT_FALSE(PrepareStart({ConsolePaths::At(root_), quiet, nullptr}));
  EXPECT_EQ(AutoRun(), "(none)");
}

TEST_F(StartupTest, RoleTable) {
  ftdtest::ScopedEnv env;
  // The table expects the fixed ports 16236 and 16237, so a port base from the caller's
  // environment must not take part.
  env.Unset("FTD_PORT_BASE");
  // One row per role, with role 1 twice because ownG1000 decides whether the host computer starts
  // the bridge as well. Role 4 must open nothing, start nothing and leave the link alone.
  const struct {
    uint8_t role;
    bool ownG1000;
    const char* open;  // "" none
    bool host;
    bool bridge;
    const char* linkCall;  // first peer-link call, "" none
  } cases[] = {
      {0, false, "Open 127.0.0.1 16236", true, true, ""},
      {1, false, "Open 127.0.0.1 16237", true, false, "CreatePeerNetwork sim"},
      {1, true, "Open 127.0.0.1 16237", true, true, "CreatePeerNetwork sim"},
      {2, false, "Open 127.0.0.1 16237", false, true, "JoinAsG1000Computer"},
      {3, false, "Open 127.0.0.1 16237", false, false, "JoinAsIosComputer"},
      {4, false, "", false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.role) + (c.ownG1000 ? " own G1000" : ""));
    // The fakes are built anew for each row, so calls recorded for one role cannot satisfy the
    // checks of the next.
    FakeHostClient client;
    client.SetState({1, 0, 0, 0});
    FakeProcesses processes;
    FakeClock clock;
    FakeConfirmer confirmer;
    FakePeerLink link;
    SettingsRecord settings;
    settings.setNetworkRole(c.role);
    settings.setOwnG1000Computer(c.ownG1000 ? 1 : 0);
    settings.setHostVariant(1);
    settings.setNetworkName("sim");
    HostControl host({client, processes, clock, confirmer, settings, [] { return std::string(); },
                      ConsolePaths::At(root_)});
    StartByNetworkRole(settings, link, host);
    const auto calls = client.Calls();
    // The first character tells an empty string from a real expectation. The ASSERT inside must
    // come before front(), which is undefined on an empty list.
    if (*c.open != 0) {
      ASSERT_FALSE(calls.empty());
      EXPECT_EQ(calls.front(), c.open);
    } else {
      EXPECT_TRUE(calls.empty());
    }
    bool host_started = false, bridge_started = false;
    // Programs are recognised by a part of their path, since the root folder differs from run to
    // run. "Strandel_CAN" is long enough not to match the Strandel folder alone.
    for (const std::string& p : processes.Started()) {
      if (p.find("Strandel_CAN") != std::string::npos) host_started = true;
      if (p.find("Fennick") != std::string::npos) bridge_started = true;
    }
    EXPECT_EQ(host_started, c.host);
    EXPECT_EQ(bridge_started, c.bridge);
    const auto linkCalls = link.Calls();
    if (*c.linkCall != 0) {
      ASSERT_FALSE(linkCalls.empty());
      // rfind with position 0 can match only at the start, so this is a prefix test and further
      // arguments after the expected text are allowed.
      EXPECT_EQ(linkCalls.front().rfind(c.linkCall, 0), 0u) << linkCalls.front();
    } else {
      EXPECT_TRUE(linkCalls.empty());
    }
    if (c.role == 1 && c.ownG1000) {
      EXPECT_EQ(link.Count("BroadcastPeerMessage"), 0u);
    }
  }
}

}  // namespace
}  // namespace skelvar
