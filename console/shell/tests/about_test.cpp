// The about page's links, host variant and power commands, the power-off
// countdown and the shortcut keys, without windows.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "skelvar/about.h"
#include "skelvar/peer_link_api.h"
#include "skelvar/power_off.h"
#include "skelvar/settings.h"
#include "skelvar/testing/fakes.h"
#include "testsupport/env.h"
#include "testsupport/files.h"
#include <testsupport/temp_folder.h>

namespace skelvar {
namespace {

namespace fs = std::filesystem;
using testing::FakeClock;
using testing::FakeConfirmer;
using testing::FakePeerLink;
using testing::FakePower;

// The folder exists exactly as long as the object: the constructor makes it and the destructor
// deletes it with everything inside. Keep one owner, since a copy would delete the same folder
// when it goes.
class TempFolder {
 public:
  TempFolder() {
    path_ = ftdtest::MakeTempFolder("ftd_skelvar_about");
  }
  ~TempFolder() { fs::remove_all(path_); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// ---- start-up links ----------------------------------------------------------

class StartupLinksTest : public ::testing::Test {
 protected:
  // Runs before each test body, so an XdgAutostart made there writes its links below the temporary
  // folder and not into the autostart folder of whoever runs the tests.
  void SetUp() override { env_.Set("XDG_CONFIG_HOME", tmp_.Path() + "/config"); }
  std::string Folder() const { return tmp_.Path() + "/config/autostart"; }
  // A folder that was never created counts as no links. The names are sorted because a directory
  // iterator gives them in no fixed order, and the tests compare whole lists.
  std::vector<std::string> Files() const {
    std::vector<std::string> out;
    if (!fs::exists(Folder())) return out;
    for (const auto& e : fs::directory_iterator(Folder())) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  // Declared before env_, so it is destroyed after it: the variable's scope ends while the folder
  // it names still exists.
  TempFolder tmp_;
  ftdtest::ScopedEnv env_;
  FakeConfirmer confirmer_;
  ConsolePaths paths_ = ConsolePaths::At("/opt/ftd/console");
};

// With both links present the console wins: Init() reports its radio as chosen and also deletes
// the launcher's link, so reading the state at start changes the disk.
TEST_F(StartupLinksTest, BothAtStartKeepTheConsoleLinkOnly) {
  XdgAutostart autostart;
  ASSERT_TRUE(autostart.SetLink("Skelvar_V2", "/opt/ftd/console/Auto_Skelvar"));
  ASSERT_TRUE(autostart.SetLink("Dravnik_V2", "/opt/ftd/console/Dravnik"));
  StartupLinks links(autostart, paths_, confirmer_);
  const StartupLinkState s = links.Init();
  EXPECT_TRUE(s.runAtStartup);
  EXPECT_TRUE(s.radiosEnabled);
  EXPECT_TRUE(s.appChecked);
  EXPECT_FALSE(s.launcherChecked);
  EXPECT_EQ(Files(), std::vector<std::string>{"Skelvar_V2.desktop"});
}

// Starts with no link at all, then walks through each way of switching. After every step at most
// one link file may be left, whichever program was linked before.
TEST_F(StartupLinksTest, CheckingWithTheLauncherChosenLeavesItsLinkOnly) {
  XdgAutostart autostart;
  StartupLinks links(autostart, paths_, confirmer_);
  const StartupLinkState s = links.Init();
  EXPECT_FALSE(s.runAtStartup);
  EXPECT_FALSE(s.radiosEnabled);
  // Written behind the back of `links`, after Init() saw an empty folder. The next call must still
  // remove it, so it cannot rely on the state found at start.
  ASSERT_TRUE(autostart.SetLink("Skelvar_V2", "/opt/ftd/console/Auto_Skelvar"));
  // The first argument is the check box and decides whether a link is kept. Here true, false, true
  // leaves the launcher's link; further down false, true, false leaves none, although the console
  // is still chosen.
  links.OnRunAtStartup(true, false, true);
  EXPECT_EQ(Files(), std::vector<std::string>{"Dravnik_V2.desktop"});
  const std::string text = ftdtest::ReadFile(Folder() + "/Dravnik_V2.desktop");
  // The program path is quoted in Exec, while the working folder in Path is written bare.
  EXPECT_NE(text.find("Exec=\"/opt/ftd/console/Dravnik\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Path=/opt/ftd/console\n"), std::string::npos) << text;
  // The console's radio swaps them; the check box off leaves none.
  links.CreateAppStartupLink();
  EXPECT_EQ(Files(), std::vector<std::string>{"Skelvar_V2.desktop"});
  EXPECT_NE(ftdtest::ReadFile(Folder() + "/Skelvar_V2.desktop").find("Exec=\"/opt/ftd/console/Auto_Skelvar\"\n"),
            std::string::npos);
  links.OnRunAtStartup(false, true, false);
  EXPECT_TRUE(Files().empty());
  EXPECT_TRUE(confirmer_.Messages().empty());
}

// A plain file in the place of the autostart folder makes the write fail even for root, which
// removed write permissions would not do.
TEST_F(StartupLinksTest, ALinkThatCannotBeWrittenIsReported) {
  fs::create_directories(tmp_.Path() + "/config");
  std::ofstream(Folder()) << "a file where the folder should be";
  XdgAutostart autostart;
  StartupLinks links(autostart, paths_, confirmer_);
  links.CreateLauncherStartupLink();
  ASSERT_EQ(confirmer_.Messages().size(), 1u);
  // rfind with position 0 tests for a prefix only: the error number after "0x" depends on the
  // system and is left open.
  EXPECT_EQ(confirmer_.Messages()[0].text.rfind("Save PresistFile Error Dravnik_V2.desktop 0x", 0), 0u);
  EXPECT_EQ(confirmer_.Messages()[0].caption, "warning");
}

// ---- host variant and power commands --------------------------------------------

TEST(HostVariant, StoredAlwaysRestartedOnlyWhereAHostRuns) {
  TempFolder tmp;
  fs::create_directories(tmp.Path() + "/Save");
  const ConsolePaths paths = ConsolePaths::At(tmp.Path());
  FakeConfirmer confirmer;
  SettingsRecord settings;
  // The return value tells the caller whether to restart the host. Each role stores the variant,
  // but only the first two ask for the restart.
  const struct {
    uint8_t role;
    bool restart;
  } roles[] = {{kSingleComputer, true}, {kHostComputer, true}, {kG1000Computer, false}, {kIosComputer, false}};
  for (const auto& r : roles) {
    // Gives a valid variant of 0 or 1 without another table column; it has no bearing on the
    // restart.
    const uint8_t variant = r.role % 2;
    EXPECT_EQ(StoreHostVariant(variant, r.role, settings, paths, confirmer), r.restart) << int(r.role);
    // A fresh record, so the variant compared below can only have come from the file and not from
    // `settings`.
    SettingsRecord read;
    ASSERT_EQ(LoadSettings(read, tmp.Path() + "/Save/Data"), FileRead::Read);
    EXPECT_EQ(read.hostVariant(), variant);
  }
  EXPECT_TRUE(confirmer.Messages().empty());
  // No "Save" folder: the failure is shown and the host restarts all the same.
  fs::remove_all(tmp.Path() + "/Save");
  EXPECT_TRUE(StoreHostVariant(1, kHostComputer, settings, paths, confirmer));
  ASSERT_EQ(confirmer.Messages().size(), 1u);
  EXPECT_EQ(confirmer.Messages()[0].text, "Save failed");
  EXPECT_EQ(confirmer.Messages()[0].caption, "error");
  // The record in memory keeps the new variant even though the file could not be written.
  EXPECT_EQ(settings.hostVariant(), 1);
}

// Power that checks the datagram went out before it was asked.
class OrderedPower final : public Power {
 public:
  // Keeps a reference, so the link must outlive this object; the tests declare the link first.
  explicit OrderedPower(FakePeerLink& link) : link_(link) {}
  bool PowerOff() override { return Record("PowerOff"); }
  bool Restart() override { return Record("Restart"); }
  std::vector<std::string> calls;
  // What both requests answer. Set to false it plays a system that refuses to power off or
  // restart.
  bool result = true;

 private:
  // Looks at the link's call log at the moment of the request and writes the finding into the
  // recorded text. Two separate logs could not show which came first; here a request made too
  // early reads "PowerOff before datagram" and fails the comparison.
  bool Record(const std::string& what) {
    calls.push_back(what + (link_.Has("SendToPeers 2 type 12") ? " after datagram" : " before datagram"));
    return result;
  }
  FakePeerLink& link_;
};

// Each row is one command with one answer. The datagram is the same for shutting down and
// restarting, and it goes out even if the local request is then refused.
TEST(PowerComputers, NoSendsNothingYesSendsThenRequests) {
  const struct {
    PowerCommand command;
    MessageAnswer answer;
    bool granted;
    const char* question;
    const char* request;     // "" none
    const char* failure;     // "" none
  } cases[] = {
      {PowerCommand::ShutDown, MessageAnswer::No, true, "Shut down the Host&G1000 computer", "", ""},
      {PowerCommand::Restart, MessageAnswer::No, true, "Restart the Host&G1000 computer", "", ""},
      {PowerCommand::ShutDown, MessageAnswer::Yes, true, "Shut down the Host&G1000 computer",
       "PowerOff after datagram", ""},
      {PowerCommand::Restart, MessageAnswer::Yes, true, "Restart the Host&G1000 computer", "Restart after datagram",
       ""},
      {PowerCommand::ShutDown, MessageAnswer::Yes, false, "Shut down the Host&G1000 computer",
       "PowerOff after datagram", " Shut down.Failed"},
      {PowerCommand::Restart, MessageAnswer::Yes, false, "Restart the Host&G1000 computer", "Restart after datagram",
       " Restart.Failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.question);
    FakeConfirmer confirmer;
    // Queued before the call, because PowerComputers() asks its question and uses the answer
    // within that one call.
    confirmer.QueueAnswer(c.answer);
    FakePeerLink link;
    OrderedPower power(link);
    power.result = c.granted;
    // The result says that the user agreed, not that the power request worked: the rows with a
    // refusal also expect true.
    EXPECT_EQ(PowerComputers(c.command, confirmer, link, power), c.answer == MessageAnswer::Yes);
    const auto shown = confirmer.Messages();
    ASSERT_GE(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, c.question);
    EXPECT_EQ(shown[0].caption, "Warning");
    EXPECT_EQ(shown[0].buttons, MessageButtons::YesNo);
    if (*c.request == '\0') {
      EXPECT_TRUE(link.Calls().empty());
      EXPECT_TRUE(power.calls.empty());
      continue;
    }
    EXPECT_EQ(link.Calls(), std::vector<std::string>{"SendToPeers 2 type 12"});
    EXPECT_EQ(power.calls, std::vector<std::string>{c.request});
    // A refusal adds a second message after the question; a granted request adds none.
    if (*c.failure != '\0') {
      ASSERT_EQ(shown.size(), 2u);
      EXPECT_EQ(shown[1].text, c.failure);
      EXPECT_EQ(shown[1].caption, "error");
    } else {
      EXPECT_EQ(shown.size(), 1u);
    }
  }
}

// ---- power-off countdown ---------------------------------------------------------

class RecordingHint final : public PowerOffHintView {
 public:
  // Logged as "show 5", while ShowSeconds() logs the bare number, so opening the window and
  // updating its text stay apart in the list.
  void ShowHint(int seconds) override {
    visible = true;
    events.push_back("show " + std::to_string(seconds));
  }
  void HideHint() override {
    visible = false;
    events.push_back("hide");
  }
  bool HintVisible() const override { return visible; }
  void ShowSeconds(int seconds) override { events.push_back(std::to_string(seconds)); }
  // No space is added, since the text brings its own: " Shut down.Failed" becomes "failure Shut
  // down.Failed".
  void PostFailure(const std::string& text) override { events.push_back("failure" + text); }
  bool visible = false;
  std::vector<std::string> events;
};

// Drives AutoPowerOff with a fake clock, so seconds of holding take no real time. Two of the four
// slots hold keys, and the delay is five seconds.
class CountdownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_.setPowerOffKey(0, 41);
    settings_.setPowerOffKey(1, 29);
    settings_.setPowerOffDelay(5);
  }
  // Passes every 100 ms for `ms`.
  void Run(int ms) {
    // The clock moves before each check, so Run(5000) makes 50 passes and the last one sees the
    // full five seconds.
    for (int t = 0; t < ms; t += 100) {
      clock_.Advance(100);
      check_.CheckAutoPowerOff();
    }
  }
  SettingsRecord settings_;
  FakeClock clock_;
  FakePower power_;
  RecordingHint hint_;
  // Must stay the last member: it is built from the four above, which have to exist before it and
  // outlive it.
  AutoPowerOff check_{settings_, clock_, power_, hint_};
};

// Five seconds of passes with both keys held bring the count from 5 to 1 without a request; the
// request comes within the sixth second. It is made once per hold, and the hint stays up
// afterwards.
TEST_F(CountdownTest, HeldForTheDelayCountsDownAndPowersOffOnce) {
  check_.SetKeyHeld(0, 1);
  Run(2000);  // one key of two: nothing
  EXPECT_TRUE(hint_.events.empty());
  check_.SetKeyHeld(1, 1);
  Run(5000);
  EXPECT_EQ(hint_.events, (std::vector<std::string>{"show 5", "5", "4", "3", "2", "1"}));
  EXPECT_EQ(power_.Count("PowerOff"), 0u);
  Run(1000);
  EXPECT_EQ(power_.Count("PowerOff"), 1u);
  // Still held: no second request.
  Run(3000);
  EXPECT_EQ(power_.Count("PowerOff"), 1u);
  EXPECT_TRUE(hint_.visible);
}

// One pass after the release is enough to hide the hint and put the count back to 5. The holds of
// three and four seconds must not add up: seven seconds together would already have powered off.
TEST_F(CountdownTest, ReleasingAKeyHidesAndRestartsTheCount) {
  check_.SetKeyHeld(0, 1);
  check_.SetKeyHeld(1, 1);
  Run(3000);
  check_.SetKeyHeld(1, 0);
  Run(100);
  EXPECT_FALSE(hint_.visible);
  EXPECT_EQ(hint_.events.back(), "hide");
  EXPECT_EQ(check_.SecondsShown(), 5);
  hint_.events.clear();
  check_.SetKeyHeld(1, 1);
  Run(4000);
  EXPECT_EQ(hint_.events.front(), "show 5");
  EXPECT_EQ(power_.Count("PowerOff"), 0u);
  Run(2000);
  EXPECT_EQ(power_.Count("PowerOff"), 1u);
  // A new hold after a release asks again.
  check_.SetKeyHeld(0, 0);
  // This pass lets the check see the released key before it is pressed again. The release is what
  // allows a second request; holding on never does.
  Run(100);
  check_.SetKeyHeld(0, 1);
  Run(7000);
  EXPECT_EQ(power_.Count("PowerOff"), 2u);
}

// The clock jumps three seconds between two passes while the count stands at 1. The single late
// pass must make the request at once, and only once.
TEST_F(CountdownTest, AStalledPassWithOneSecondLeftPowersOffAtOnce) {
  check_.SetKeyHeld(0, 1);
  check_.SetKeyHeld(1, 1);
  Run(5000);
  EXPECT_EQ(check_.SecondsShown(), 1);
  clock_.Advance(3000);
  check_.CheckAutoPowerOff();
  EXPECT_EQ(power_.Count("PowerOff"), 1u);
}

// The request falls in the sixth of the eight seconds, so the remaining passes would reveal a
// repeated request or a repeated failure text.
TEST_F(CountdownTest, ARefusalIsPostedOnce) {
  power_.result = false;
  check_.SetKeyHeld(0, 1);
  check_.SetKeyHeld(1, 1);
  Run(8000);
  EXPECT_EQ(power_.Count("PowerOff"), 1u);
  EXPECT_EQ(std::count(hint_.events.begin(), hint_.events.end(), "failure Shut down.Failed"), 1);
}

// Key 0 marks an empty slot. All four slots are reported as held, so a check that looked only at
// the held flags would start counting with no key configured.
TEST_F(CountdownTest, FourEmptySlotsNeverShowIt) {
  for (size_t slot = 0; slot < 4; ++slot) settings_.setPowerOffKey(slot, 0);
  for (int slot = 0; slot < 4; ++slot) check_.SetKeyHeld(slot, 1);
  Run(10000);
  EXPECT_TRUE(hint_.events.empty());
  EXPECT_EQ(power_.Count("PowerOff"), 0u);
}

// ---- shortcut keys -----------------------------------------------------------

TEST(ShortcutKeys, SlotClicksLearningAndSave) {
  SettingsRecord settings;
  settings.setPowerOffKey(0, 41);
  settings.setPowerOffKey(1, 29);
  settings.setPowerOffDelay(5);
  ShortcutKeys keys;
  keys.Load(settings);
  EXPECT_EQ(keys.Keys(), (std::array<uint32_t, 4>{41, 29, 0, 0}));
  // A key press with no slot selected, or on a hidden page, changes nothing.
  EXPECT_FALSE(keys.LearnKey(12, 1, true));
  // Slots are counted from 1 here, so slot 3 is Keys()[2], and a SelectedSlot() of 0 means that
  // none is selected.
  keys.ClickSlot(3);
  EXPECT_FALSE(keys.LearnKey(12, 1, false));
  EXPECT_FALSE(keys.LearnKey(12, 0, true));  // a release
  EXPECT_EQ(keys.SelectedSlot(), 3);
  // Only a press on the visible page with a slot selected is taken. It stores the key and ends the
  // selection, so the next press changes nothing.
  EXPECT_TRUE(keys.LearnKey(12, 1, true));
  EXPECT_EQ(keys.SelectedSlot(), 0);
  EXPECT_EQ(keys.Keys(), (std::array<uint32_t, 4>{41, 29, 12, 0}));
  // Clicking a slot twice empties it; selecting another empties the first.
  keys.ClickSlot(1);
  // The second click empties slot 1, taking 41 to 0, and drops the selection.
  keys.ClickSlot(1);
  EXPECT_EQ(keys.SelectedSlot(), 0);
  keys.ClickSlot(2);
  // Moving on from slot 2 without learning a key leaves it empty, so 29 is lost and only the
  // learned 12 remains.
  keys.ClickSlot(4);
  EXPECT_EQ(keys.SelectedSlot(), 4);
  EXPECT_EQ(keys.Keys(), (std::array<uint32_t, 4>{0, 0, 12, 0}));
  // Writes the four keys and the delay read from the text into the record; until then the record
  // keeps its old keys.
  keys.Save("7", settings);
  EXPECT_EQ(settings.powerOffKey(0), 0u);
  EXPECT_EQ(settings.powerOffKey(2), 12u);
  EXPECT_EQ(settings.powerOffDelay(), 7u);
  // Reset drops the selection and takes the stored keys.
  keys.ClickSlot(3);
  keys.ResetKeys(settings);
  EXPECT_EQ(keys.SelectedSlot(), 0);
  EXPECT_EQ(keys.Keys(), (std::array<uint32_t, 4>{0, 0, 12, 0}));
}

// At most two characters are read, digits count up to the first other character, and the result is
// never below 2. So "123" gives 12, "7x" gives 7, and "x", "" and "1" all give 2.
TEST(ShortcutKeys, WaitingTimeTexts) {
  const struct {
    const char* text;
    uint32_t delay;
  } cases[] = {{"", 2}, {"0", 2}, {"1", 2}, {"2", 2}, {"5", 5}, {"99", 99}, {"123", 12}, {"x", 2}, {"7x", 7}};
  for (const auto& c : cases) EXPECT_EQ(ShortcutKeys::DelayFromText(c.text), c.delay) << c.text;
}

// Codes outside 1 to 41 give an empty text and not a null pointer, which EXPECT_STREQ would tell
// apart. Both ends are tried from either side: 0 and 1, 41 and 42.
TEST(G1000KeyName, TheKeyTable) {
  const struct {
    int code;
    const char* name;
  } cases[] = {{1, "<=>"},   {2, "Nav 1-2"},     {16, "ALT PB"}, {17, "SK1"},        {28, "SK12"},
               {29, "COM Squelch"}, {30, "<=>"}, {34, "=D=>"},   {40, "FMS Cursor"}, {41, "NAV ID"},
               {0, ""},      {42, ""},           {-1, ""}};
  for (const auto& c : cases) EXPECT_STREQ(G1000KeyName(c.code), c.name) << c.code;
}

}  // namespace
}  // namespace skelvar
