// The configuration page's model: the card list's reconciliation, the
// initialisation by role and the status pass's refresh rules, on the fakes.
#include <stdlib.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "skelvar/networkinfo.h"
#include "skelvar/testing/fakes.h"
#include <testsupport/temp_folder.h>

namespace skelvar {
namespace {

namespace fs = std::filesystem;
using testing::FakeAdapters;
using testing::FakeConfirmer;
using testing::FakePeerLink;

using Entries = std::vector<std::string>;

// Checks the rules behind the configuration page without widgets: first the function that
// reconciles the card list, then the model built on it. A model test runs Initialise, changes the
// link's fields or the adapters, calls Refresh with the changes the link reported, and reads the
// outcome from View. The model works on the fixture's own fakes, so a change made after Initialise
// is seen by the next Refresh, and Refresh in turn clears fields of the link. A view fetched
// earlier does not follow later passes and has to be fetched again.
TEST(NetworkCards, Reconciliation) {
  // The first fields are the list before the pass, the adapters found, the position and name of
  // the first connected one, and the adapter the link is on. In these rows a rebind is due exactly
  // when the text selected afterwards differs from linkDescription. In the row with two stale
  // neighbours, eth1 at index 3 survives, but the removal selects entry 0; eth0 is not eth1, so
  // the link must move.
  const struct {
    const char* what;
    Entries entries;
    int selection;
    Entries adapters;
    int firstAt;
    const char* first;
    const char* linkDescription;
    Entries entriesAfter;
    int selectionAfter;
    bool rebind;
  } cases[] = {
      {"first pass: all added, the first connected chosen", {}, -1, {"lo", "eth0", "eth1"}, 1, "eth0", "",
       {"lo", "eth0", "eth1"}, 1, true},
      {"no connected one: the first entry", {}, -1, {"eth0", "eth1"}, 0, "", "", {"eth0", "eth1"}, 0, true},
      {"connected one is the first adapter", {}, -1, {"eth0", "eth1"}, 0, "eth0", "", {"eth0", "eth1"}, 0, true},
      {"an added adapter within one pass", {"eth0"}, 0, {"eth0", "wlan0"}, 0, "eth0", "eth0", {"eth0", "wlan0"}, 0,
       false},
      {"two stale neighbours go in one pass", {"eth0", "old1", "old2", "eth1"}, 3, {"eth0", "eth1"}, 0, "", "eth1",
       {"eth0", "eth1"}, 0, true},
      {"the chosen adapter lost: the first entry", {"eth0", "usb0"}, 1, {"eth0"}, 0, "", "usb0", {"eth0"}, 0, true},
      {"nothing changes", {"eth0", "eth1"}, 1, {"eth0", "eth1"}, 1, "eth1", "eth1", {"eth0", "eth1"}, 1, false},
      {"the user chose another", {"eth0", "eth1"}, 0, {"eth0", "eth1"}, 1, "eth1", "eth1", {"eth0", "eth1"}, 0, true},
      {"every adapter gone", {"eth0"}, 0, {}, 0, "", "eth0", {}, -1, true},
      {"non-ASCII text read back alike", {"\xC3\xA9th0"}, 0, {"\xC3\xA9th0"}, 0, "", "\xC3\xA9th0",
       {"\xC3\xA9th0"}, 0, false},
  };
  for (const auto& c : cases) {
    AdapterList list{c.entries, c.selection};
    const NetworkCards out = RefreshNetworkCards(list, c.adapters, c.firstAt, c.first, c.linkDescription);
    EXPECT_EQ(out.list.entries, c.entriesAfter) << c.what;
    EXPECT_EQ(out.list.selection, c.selectionAfter) << c.what;
    EXPECT_EQ(out.rebind, c.rebind) << c.what;
    // The description names the adapter to bind, so it must agree with the selection, also when
    // the list is empty and the selection is -1.
    EXPECT_EQ(out.description, out.list.SelectedText()) << c.what;
  }
}

// Holds the fakes and a temporary folder for a model. Tests change the fakes directly and check
// both the view and the calls the link has recorded.
class NetworkinfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = ftdtest::MakeTempFolder("ftd_skelvar_ni");
    // The folder must exist before a test can write PlaneMode.ini into it.
    fs::create_directories(root_ + "/Save");
    link_.fields.ownName = "PC004";
    // The adapter without an address comes first on purpose, so that the first connected adapter,
    // eth0, is not simply the first entry.
    adapters_.Set({AdapterInfo{"usb0", {2, 0, 0, 0, 0, 8, 0, 0}, "0.0.0.0"}, AdapterInfo{"eth0", kMac, "127.0.5.1"}});
  }
  void TearDown() override { fs::remove_all(root_); }
  // Each call gives a new model on the same fakes, so the link's fields and the recorded calls and
  // messages carry over from one model to the next within a test.
  NetworkinfoModel Model() {
    return NetworkinfoModel({link_, settings_, adapters_, confirmer_, ConsolePaths::At(root_)});
  }

  // The address of eth0; a test that saves it as the adapter address lets the initialisation find
  // that adapter.
  static constexpr HardwareAddress kMac{2, 0, 0, 0, 0, 7, 0, 0};
  std::string root_;
  FakePeerLink link_;
  SettingsRecord settings_;
  FakeAdapters adapters_;
  FakeConfirmer confirmer_;
};

TEST_F(NetworkinfoTest, ButtonsByRoleAtInitialisation) {
  const struct {
    uint8_t role;
    bool create, join, ios;
    const char* joinText;
  } cases[] = {
      {kSingleComputer, true, true, true, "Join Simulator"},
      {kHostComputer, false, true, false, "Invite Simulator"},
      {kG1000Computer, false, false, false, "Join Simulator"},
      {kIosComputer, false, false, false, "Join Simulator"},
  };
  for (const auto& c : cases) {
    settings_.setNetworkRole(c.role);
    // With an adapter that exists, no role raises the message about lost networking, which the
    // last check of the test relies on.
    settings_.setAdapterAddress(kMac);
    auto m = Model();
    m.Initialise();
    const NetworkinfoView v = m.View();
    EXPECT_EQ(v.enabled.at(kIdCreateButton), c.create) << int(c.role);
    EXPECT_EQ(v.enabled.at(kIdJoinG1000Button), c.join) << int(c.role);
    EXPECT_EQ(v.enabled.at(kIdJoinIosButton), c.ios) << int(c.role);
    EXPECT_TRUE(v.enabled.at(kIdSimulatorSoftwareButton));
    EXPECT_TRUE(v.enabled.at(kIdG1000SoftwareButton));
    EXPECT_EQ(v.texts.at(kIdJoinG1000Button), c.joinText);
    EXPECT_EQ(v.texts.at(kIdLocalId), "PC004");
    EXPECT_EQ(v.texts.at(kIdHostState), "Not Connected");
    // In role 0 the initialisation leaves the list empty. In the other roles it puts in the saved
    // adapter alone, without usb0, and binds the link to it.
    if (c.role == kSingleComputer) {
      EXPECT_TRUE(v.cards.entries.empty()) << "the status pass fills the list";
    } else {
      EXPECT_EQ(v.cards.entries, Entries{"eth0"});
      EXPECT_EQ(v.cards.selection, 0);
      EXPECT_TRUE(link_.Has("SelectPeerAdapter eth0"));
    }
  }
  EXPECT_TRUE(confirmer_.Messages().empty());
}

TEST_F(NetworkinfoTest, SavedAdapterGoneOrNone) {
  settings_.setNetworkRole(kG1000Computer);
  // The sixth byte is 9, while the two adapters have 8 and 7, so the saved adapter cannot be
  // found.
  settings_.setAdapterAddress(HardwareAddress{2, 0, 0, 0, 0, 9, 0, 0});
  link_.fields.role = kG1000Computer;
  auto m = Model();
  m.Initialise();
  ASSERT_EQ(confirmer_.Messages().size(), 1u);
  EXPECT_EQ(confirmer_.Messages()[0].text, kNetworkingLost);
  EXPECT_EQ(confirmer_.Messages()[0].caption, "Errors");
  // Without its adapter the console falls back to role 0, and it does not take eth0 in place of
  // the lost one.
  EXPECT_EQ(link_.fields.role, kSingleComputer);
  EXPECT_FALSE(link_.Has("SelectPeerAdapter eth0"));
  EXPECT_TRUE(m.View().cards.entries.empty());

  // No adapter saved: the link gets no adapter (loopback, no socket).
  settings_.setAdapterAddress({});
  auto n = Model();
  n.Initialise();
  // The call is recorded with an empty description after the space: the link is told to use no
  // adapter, and the number of messages stays at one.
  EXPECT_TRUE(link_.Has("SelectPeerAdapter "));
  EXPECT_EQ(confirmer_.Messages().size(), 1u);
}

TEST_F(NetworkinfoTest, MachineModeFromTheFile) {
  const struct {
    const char* file;
    int mode;
  } cases[] = {{"[MachineMode]\r\nSelection=DA42_NG\r\n", 3},
               {"[MachineMode]\r\nSelection=c172_guge\r\n", -1},
               {nullptr, -1}};
  for (const auto& c : cases) {
    // Removes the file of the case before; nothing happens when there is none, and the last case
    // needs it gone.
    fs::remove(root_ + "/Save/PlaneMode.ini");
    if (c.file != nullptr) {
      FILE* f = fopen((root_ + "/Save/PlaneMode.ini").c_str(), "we");
      fputs(c.file, f);
      fclose(f);
    }
    auto m = Model();
    m.Initialise();
    EXPECT_EQ(m.View().machineMode, c.mode);
  }
}

TEST_F(NetworkinfoTest, RefreshFollowsTheCardsInRoleZeroOnly) {
  auto m = Model();
  m.Initialise();
  // Empty changes stand for a pass in which the link reported nothing new.
  m.Refresh({});
  NetworkinfoView v = m.View();
  EXPECT_TRUE(v.cardsEnabled);
  EXPECT_EQ(v.cards.entries, (Entries{"usb0", "eth0"}));
  EXPECT_EQ(v.cards.selection, 1) << "the first connected adapter that is not the first";
  EXPECT_EQ(link_.Count("SelectPeerAdapter eth0"), 1u);
  // The fake only records the call. Without this line the link would still seem to be on another
  // adapter, and the next pass would bind again.
  link_.fields.adapterDescription = "eth0";  // what SelectPeerAdapter does
  m.Refresh({});
  EXPECT_EQ(link_.Count("SelectPeerAdapter eth0"), 1u) << "no rebind while the choice stands";
  // The choice takes effect in the following pass: usb0 then differs from the link's eth0, which
  // asks for one bind.
  m.ChooseCard(0);
  m.Refresh({});
  EXPECT_EQ(link_.Count("SelectPeerAdapter usb0"), 1u);

  link_.fields.role = kHostComputer;
  // In role 0 this would replace both entries by eth9; in role 1 the list must stay as it was.
  adapters_.Set({AdapterInfo{"eth9", kMac, "127.0.5.1"}});
  m.Refresh({});
  v = m.View();
  EXPECT_FALSE(v.cardsEnabled);
  EXPECT_EQ(v.cards.entries, (Entries{"usb0", "eth0"})) << "the list rests in other roles";
}

// The status cycle lists the adapters every 100 ms: a listing that fails
// is told once, and again only after a listing succeeded in between.
TEST_F(NetworkinfoTest, AFailingAdapterListingIsToldOncePerRun) {
  auto m = Model();
  m.Initialise();
  const size_t before = confirmer_.Messages().size();
  adapters_.SetFailing(true);
  // Five failing passes in a row make one message, where a message for each would bring ten a
  // second at the cycle's pace.
  for (int i = 0; i < 5; ++i) m.Refresh({});
  ASSERT_EQ(confirmer_.Messages().size(), before + 1);
  EXPECT_EQ(confirmer_.Messages().back().text, "Failed to get the Adapter Name");
  adapters_.SetFailing(false);
  // The successful listing ends the run of failures, so the next one is told again. Seven failures
  // in two runs thus give two messages.
  m.Refresh({});
  EXPECT_EQ(m.View().cards.entries, (Entries{"usb0", "eth0"}));
  adapters_.SetFailing(true);
  m.Refresh({});
  m.Refresh({});
  EXPECT_EQ(confirmer_.Messages().size(), before + 2);
}

TEST_F(NetworkinfoTest, RefreshRulesForTheGroups) {
  settings_.setNetworkRole(kG1000Computer);
  link_.fields.role = kG1000Computer;
  auto m = Model();
  m.Initialise();

  // A reference, so that the assignments below reach the link the model reads and the fields it
  // clears can be checked here.
  PeerLinkFields& f = link_.fields;
  f.connected = true;
  f.hostName = "HOST1";
  f.hostAddress = "127.0.5.9";
  f.networkName = "Sim \xC3\xA9";
  f.simulatorSoftware = 1;
  f.g1000SoftwareKind = 0x30;
  f.iosJoined = true;
  f.iosName = "IOS1";
  f.iosAddress = "127.0.5.3";
  m.Refresh({});
  // The connected field alone does not disable the button in role 2; that takes hostHeard, which
  // tells of a status received from the host.
  EXPECT_TRUE(m.View().enabled[kIdSimulatorSoftwareButton]) << "role 2 joined, nothing from the host yet";
  PeerPageChanges heard;  // the host's status came
  heard.hostHeard = true;
  m.Refresh(heard);
  NetworkinfoView v = m.View();
  EXPECT_EQ(v.texts[kIdHostName], "HOST1");
  EXPECT_EQ(v.texts[kIdHostAddress], "127.0.5.9");
  EXPECT_EQ(v.texts[kIdHostState], "Connected");
  EXPECT_EQ(v.texts[kIdSimulatorId], "Sim \xC3\xA9");
  // The numbers are turned into names for display: 1 becomes "Prepar3D V3" and 0x30 becomes
  // "TVLG1000".
  EXPECT_EQ(v.texts[kIdHostSoftware], "Prepar3D V3");
  EXPECT_EQ(v.texts[kIdG1000Software], "TVLG1000");
  EXPECT_EQ(v.texts[kIdIosState], "Connected");
  EXPECT_TRUE(v.hostConnected);
  EXPECT_TRUE(v.iosJoined);
  EXPECT_FALSE(v.enabled[kIdSimulatorSoftwareButton]) << "role 2 once the host is reached";
  EXPECT_FALSE(v.enabled[kIdCreateButton]);

  // The host falls silent: its name goes, its software is forgotten.
  f.connected = false;
  f.iosJoined = false;
  // The pass clears the name and the software in the link's fields as well as in the view, so
  // later passes do not bring the old host back.
  m.Refresh({});
  v = m.View();
  EXPECT_EQ(f.hostName.str(), "");
  EXPECT_EQ(f.simulatorSoftware, 0);
  EXPECT_EQ(v.texts[kIdHostName], "");
  EXPECT_EQ(v.texts[kIdHostState], "Not Connected");
  EXPECT_EQ(v.texts[kIdIosName], "");
  EXPECT_FALSE(v.hostConnected);
  // The software's text is checked after one more pass, which begins with the field already at 0.
  m.Refresh({});
  EXPECT_EQ(m.View().texts[kIdHostSoftware], "");
}

TEST_F(NetworkinfoTest, HostSeesItsG1000ComputerComeAndGo) {
  settings_.setNetworkRole(kHostComputer);
  link_.fields.role = kHostComputer;
  auto m = Model();
  m.Initialise();
  PeerLinkFields& f = link_.fields;
  f.g1000Joined = true;
  f.g1000Name = "G1";
  f.g1000Address = "127.0.5.2";
  // A kind other than 0, so that its clearing after the drop can be seen.
  f.g1000SoftwareKind = 0x20;
  m.Refresh({});
  NetworkinfoView v = m.View();
  EXPECT_EQ(v.texts[kIdG1000Name], "G1");
  EXPECT_EQ(v.texts[kIdG1000State], "Connected");
  EXPECT_FALSE(v.enabled[kIdJoinG1000Button]);
  EXPECT_FALSE(v.enabled[kIdG1000SoftwareButton]) << "another computer is the G1000 computer";

  f.g1000Joined = false;
  PeerPageChanges changes;
  // The drop is reported as a change besides the cleared g1000Joined field. With it the pass
  // forgets the software kind and enables both buttons again.
  changes.g1000Dropped = true;
  m.Refresh(changes);
  v = m.View();
  EXPECT_EQ(f.g1000SoftwareKind, 0);
  EXPECT_TRUE(v.enabled[kIdJoinG1000Button]);
  EXPECT_TRUE(v.enabled[kIdG1000SoftwareButton]);
  EXPECT_EQ(v.texts[kIdG1000State], "Not Connected");

  // The link's own changes: the own address by role, an accepted invitation.
  PeerPageChanges moved;
  moved.ownAddress = "127.0.5.77";
  moved.ownAddressRole = kHostComputer;
  // An accepted invitation closes both ways of joining, although no G1000 computer is marked as
  // joined in the fields.
  moved.inviteAccepted = true;
  m.Refresh(moved);
  v = m.View();
  EXPECT_EQ(v.texts[kIdHostAddress], "127.0.5.77");
  EXPECT_FALSE(v.enabled[kIdJoinG1000Button]);
  EXPECT_FALSE(v.enabled[kIdJoinIosButton]);
}

TEST_F(NetworkinfoTest, ButtonsAfterTheDialogs) {
  auto m = Model();
  m.Initialise();
  // Called directly, as the page does once a dialog has finished; no Refresh runs in this test, so
  // the states come from these calls alone.
  m.AfterCreate();
  NetworkinfoView v = m.View();
  EXPECT_FALSE(v.enabled[kIdCreateButton]);
  EXPECT_FALSE(v.enabled[kIdJoinIosButton]);
  EXPECT_TRUE(v.enabled[kIdJoinG1000Button]);
  EXPECT_EQ(v.texts[kIdJoinG1000Button], "Invite Simulator");
  m.AfterReset();
  v = m.View();
  // A reset has to enable all five buttons, whichever of them the role before had disabled.
  for (int id : {kIdCreateButton, kIdJoinG1000Button, kIdJoinIosButton, kIdSimulatorSoftwareButton,
                 kIdG1000SoftwareButton}) {
    EXPECT_TRUE(v.enabled[id]) << id;
  }
  EXPECT_EQ(v.texts[kIdJoinG1000Button], "Join Simulator");
  // No dialog runs here to change the role, so the test sets it before the call.
  link_.fields.role = kG1000Computer;
  m.AfterJoinG1000();
  v = m.View();
  // Joining through the dialog disables this button at once, without waiting for the host to be
  // heard.
  EXPECT_FALSE(v.enabled[kIdSimulatorSoftwareButton]);
  EXPECT_TRUE(v.enabled[kIdG1000SoftwareButton]);
  // Enables the buttons again, so that the states checked next are the work of AfterJoinIos and
  // not left over from the join before.
  m.AfterReset();
  m.AfterJoinIos();
  v = m.View();
  for (int id : {kIdCreateButton, kIdJoinG1000Button, kIdJoinIosButton, kIdSimulatorSoftwareButton,
                 kIdG1000SoftwareButton}) {
    EXPECT_FALSE(v.enabled[id]) << id;
  }
}

}  // namespace
}  // namespace skelvar
