// The configuration page (129) and its software pages (133, 134) offscreen:
// a console of the in-memory peer hub with recording fakes; the status
// cycle's part is run by the test (Cycle).
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <filesystem>

#include <gtest/gtest.h>

#include "common/ini_file.h"
#include "skelvar/network_dialogs.h"
#include "skelvar/networkinfo_page.h"
#include "skelvar/startup.h"
#include "skelvar/testing/peer_hub.h"
#include <testsupport/temp_folder.h>

namespace skelvar {
namespace {

namespace fs = std::filesystem;
using testing::FakeClock;
using testing::FakeRegistry;
using testing::HubConsole;
using testing::Mac;
using testing::PeerHub;

using Entries = QStringList;

// Drives the configuration page through its widgets and checks what reaches the peer link, the
// settings and the files on disk. A test attaches the page to a simulated console, changes a fake
// or a link field or clicks a button, runs a status pass with page.Cycle(), and reads the result
// by control number. Attach has to come before the first pass or click, because it hands over the
// services these work on. Dialogs open from a page button and are closed through Finish, which
// keeps the event loop running while jobs on the worker complete. The console, worker and counters
// are shared within one test and built anew for the next.
class NetworkinfoPageTest : public ::testing::Test {
 protected:
  // The worker's cycle yields no snapshot, so in most tests the thread only serves the jobs the
  // page gives it and the status passes stay under the test's control.
  NetworkinfoPageTest()
      : me_(hub_, clock_, "PC004", "127.0.3.1", 1), worker_([] { return std::shared_ptr<StatusSnapshot>(); }) {
    worker_.Start();
  }
  // Stops the thread before the members go, since a job may still use the console or the registry.
  // The page is a local of the test body and has already been destroyed by then.
  ~NetworkinfoPageTest() override { worker_.Stop(); }

  // Attaches the page to this console (the page's initialisation); its
  // jobs and pauses go to `worker` (the fixture's, whose cycle does
  // nothing, when null).
  void Attach(NetworkinfoPage& page, StatusWorker* worker = nullptr) { Attach(page, me_, clock_, worker); }
  // ... to `console`, on `clock`.
  void Attach(NetworkinfoPage& page, HubConsole& console, Clock& clock, StatusWorker* worker = nullptr) {
    // The services are borrowed pointers into the console and the fixture, so both must outlive
    // the page. The registry and the two callbacks are the fixture's even when another console is
    // passed.
    NetworkinfoServices s;
    // One link object serves both as the link and as the peer link, so what a test polls or sets
    // on it is what the page sees.
    s.link = console.link.get();
    s.peerLink = console.link.get();
    s.settings = &console.settings;
    s.adapters = &console.adapters;
    s.confirmer = &console.confirmer;
    s.client = &console.client;
    s.clock = &clock;
    s.registry = &registry_;
    s.processes = &console.processes;
    s.hostControl = console.control.get();
    s.worker = worker != nullptr ? worker : &worker_;
    s.paths = ConsolePaths::At(console.root);
    s.addonList = console.root + "/dll.xml";
    // The callbacks leave traces that a test can check: cleared_ counts the calls, and mode_ keeps
    // the last mode handed over.
    s.clearFlightTimes = [this] { ++cleared_; };
    s.machineModeChanged = [this](int mode) { mode_ = mode; };
    // Replaces the file chooser, so no modal dialog can open and block an unattended run.
    s.choose = [](QWidget*, const QString&) { return QString(); };
    page.Attach(std::move(s));
  }
  // Copies the texts in list order, so one comparison covers count, order and wording.
  static Entries Items(QComboBox* box) {
    Entries out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
  }
  // T must be the control's own class or a base of it, otherwise the cast gives null. The default,
  // QWidget, is enough for checks of the enabled state and the palette.
  template <typename T = QWidget>
  static T* C(NetworkinfoPage& page, int id) {
    return qobject_cast<T*>(page.Control(id));
  }
  static QString Text(NetworkinfoPage& page, int id) { return C<QLabel>(page, id)->text(); }
  // The children of a dialog carry their control number in decimal as object name; id 1020 is
  // looked up as "1020". The search goes through nested children too and gives null when nothing
  // matches.
  template <typename T>
  static T* Find(QWidget* w, int id) {
    return w->findChild<T*>(QString::number(id));
  }
  // Clicks "Finish" of the open dialog and waits until it has closed.
  bool Finish(NetworkinfoPage& page) {
    // Returns false at once when no dialog is open, and after 30 s when the dialog refuses to
    // close. The wait asks the page again rather than using the dialog pointer, which may be
    // dangling once the dialog has closed.
    QDialog* dialog = page.OpenDialog();
    if (dialog == nullptr) return false;
    dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
    return QTest::qWaitFor([&] { return page.OpenDialog() == nullptr; }, 30000);
  }

  // The order of declaration matters: me_ is built on hub_ and clock_, so these two come first and
  // are destroyed after it.
  PeerHub hub_;
  FakeClock clock_;
  HubConsole me_;
  StatusWorker worker_;
  FakeRegistry registry_;
  int cleared_ = 0;
  // -1 means that no mode has been handed over yet.
  int mode_ = -1;
};

TEST_F(NetworkinfoPageTest, CardListFollowsTheAdaptersAndRebindsOnce) {
  NetworkinfoPage page(nullptr);
  Attach(page);
  auto* cards = C<QComboBox>(page, kIdNetworkCards);
  // Binds are compared with this starting count, because the console may have bound its socket
  // before the page came.
  const size_t binds = me_.socket.Binds();
  page.Cycle();
  EXPECT_EQ(Items(cards), Entries{"eth0"});
  EXPECT_EQ(cards->currentIndex(), 0);
  EXPECT_TRUE(cards->isEnabled());
  EXPECT_EQ(me_.socket.Binds(), binds) << "the link is on eth0 already";

  // Added adapters appear within one pass.
  me_.adapters.Set({AdapterInfo{"eth0", Mac(1), "127.0.3.1"}, AdapterInfo{"a1", Mac(21), "0.0.0.0"},
                    AdapterInfo{"a2", Mac(22), "0.0.0.0"}, AdapterInfo{"wlan0", Mac(3), "127.0.3.3"}});
  // a1 and a2 have no usable address yet are listed all the same; the choice stays on eth0, so the
  // link is left alone.
  page.Cycle();
  EXPECT_EQ(Items(cards), (Entries{"eth0", "a1", "a2", "wlan0"}));
  EXPECT_EQ(me_.socket.Binds(), binds);

  // The technician chooses wlan0: the next pass moves the link there.
  cards->setCurrentIndex(3);
  // Setting the index from code does not emit activated, which Qt keeps for the user's own choice,
  // so the test emits it as well.
  emit cards->activated(3);
  page.Cycle();
  EXPECT_EQ(me_.F().adapterDescription.str(), "wlan0");
  EXPECT_EQ(me_.Address(), "127.0.3.3");
  EXPECT_EQ(me_.settings.adapterAddress(), Mac(3));
  // Moving from eth0 to wlan0 costs exactly one bind.
  EXPECT_EQ(me_.socket.Binds(), binds + 1);

  // Two stale neighbours go in one pass; a removal selects the first entry.
  me_.adapters.Set({AdapterInfo{"eth0", Mac(1), "127.0.3.1"}, AdapterInfo{"wlan0", Mac(3), "127.0.3.3"}});
  // wlan0 was chosen and is still there, but removing a1 and a2 sets the selection back to entry
  // 0, so the link returns to eth0.
  page.Cycle();
  EXPECT_EQ(Items(cards), (Entries{"eth0", "wlan0"}));
  EXPECT_EQ(cards->currentIndex(), 0);
  EXPECT_EQ(me_.F().adapterDescription.str(), "eth0");

  // The chosen adapter lost: the first entry, one rebind, then quiet.
  me_.adapters.Set({AdapterInfo{"wlan0", Mac(3), "127.0.3.3"}});
  // Counted again here because the return to eth0 has bound the socket once more.
  const size_t before = me_.socket.Binds();
  page.Cycle();
  // The further passes show that the rebind settles: once the link is on wlan0, the selection and
  // the link agree and no pass binds again.
  page.Cycle();
  page.Cycle();
  EXPECT_EQ(Items(cards), Entries{"wlan0"});
  EXPECT_EQ(cards->currentIndex(), 0);
  EXPECT_EQ(me_.Address(), "127.0.3.3");
  EXPECT_EQ(me_.socket.Binds(), before + 1);
}

// Builds a new page for each role on the same console, so a branch that changes the link's fields
// has to put back what the next role must not see.
TEST_F(NetworkinfoPageTest, ButtonsFollowTheRoleTable) {
  const struct {
    const char* what;
    uint8_t role;
    bool create, join, ios, simSoftware, g1000Software;
    const char* joinText;
  } cases[] = {
      {"role 0", kSingleComputer, true, true, true, true, true, "Join Simulator"},
      {"role 1 at start", kHostComputer, false, true, false, true, true, "Invite Simulator"},
      {"role 2 at start", kG1000Computer, false, false, false, true, true, "Join Simulator"},
      {"role 3 at start", kIosComputer, false, false, false, true, true, "Join Simulator"},
  };
  for (const auto& c : cases) {
    me_.settings.setNetworkRole(c.role);
    // This is eth0's hardware address. The initialisation looks for the saved adapter in the roles
    // other than 0, and a missing one would raise a message and drop the role.
    me_.settings.setAdapterAddress(Mac(1));
    // The role is set on the link directly, so the page is seen in the role without a create or
    // join having run.
    me_.F().role = c.role;
    NetworkinfoPage page(nullptr);
    Attach(page);
    page.Cycle();
    EXPECT_EQ(C(page, kIdCreateButton)->isEnabled(), c.create) << c.what;
    EXPECT_EQ(C(page, kIdJoinG1000Button)->isEnabled(), c.join) << c.what;
    EXPECT_EQ(C<QPushButton>(page, kIdJoinG1000Button)->text(), c.joinText) << c.what;
    EXPECT_EQ(C(page, kIdJoinIosButton)->isEnabled(), c.ios) << c.what;
    EXPECT_EQ(C(page, kIdSimulatorSoftwareButton)->isEnabled(), c.simSoftware) << c.what;
    EXPECT_EQ(C(page, kIdG1000SoftwareButton)->isEnabled(), c.g1000Software) << c.what;
    // The adapter can be chosen in role 0 only; in the other roles the list is locked.
    EXPECT_EQ(C(page, kIdNetworkCards)->isEnabled(), c.role == kSingleComputer) << c.what;
    EXPECT_EQ(Text(page, kIdLocalId), "PC004");
    if (c.role == kG1000Computer) {
      // The host reached (its status from its address): no simulator
      // software here any more.
      me_.F().hostAddress = "127.0.3.7";
      PeerHostStatus host;
      host.hostName = "HOST";
      // The sender's address equals the hostAddress set above, which makes this status count as
      // the host's. The packet waits in the hub until PollPeerLink takes it in, and only the pass
      // after that shows it, so the order of the three calls matters.
      hub_.Inject("127.0.3.7", me_.Address(), EncodeHostStatus(host));
      me_.link->PollPeerLink();
      page.Cycle();
      EXPECT_FALSE(C(page, kIdSimulatorSoftwareButton)->isEnabled());
      EXPECT_EQ(Text(page, kIdHostName), "HOST");
      EXPECT_EQ(Text(page, kIdHostState), "Connected");
      EXPECT_EQ(C(page, kIdHostState)->palette().color(QPalette::WindowText), QColor(0, 255, 0));
      // The console is reused for the next role, which must start without a connection.
      me_.F().connected = false;
    }
    if (c.role == kHostComputer) {
      // Another computer joins as G1000 computer.
      me_.F().g1000Joined = true;
      me_.F().g1000Name = "G1";
      page.Cycle();
      EXPECT_FALSE(C(page, kIdJoinG1000Button)->isEnabled());
      EXPECT_FALSE(C(page, kIdG1000SoftwareButton)->isEnabled());
      EXPECT_EQ(Text(page, kIdG1000Name), "G1");
      // With the G1000 computer gone, its software can be set up on the host again, and the state
      // turns red.
      me_.F().g1000Joined = false;
      page.Cycle();
      EXPECT_TRUE(C(page, kIdG1000SoftwareButton)->isEnabled());
      EXPECT_EQ(C(page, kIdG1000State)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    }
  }
  EXPECT_TRUE(me_.confirmer.Messages().empty());
}

// A G1000 computer restarted in its saved role: "Simulator Software" stays
// enabled through the start's join and its host's silence, and is disabled
// once the host has answered, whether the host was up before the start or
// comes later.
TEST_F(NetworkinfoPageTest, RestartedG1000ComputerKeepsSimulatorSoftwareUntilItsHostAnswers) {
  // With 0 the host exists before the start; with 50 it appears after 50 passes of 100 ms, thus 5
  // s of simulated time.
  for (const int hostUpAfterPasses : {0, 50}) {
    const std::string what = "the host up after " + std::to_string(hostUpAfterPasses * 100) + " ms";
    // Each case gets its own hub, clock and console, so no host or saved setting carries over from
    // the case before.
    PeerHub hub;
    FakeClock clock;
    HubConsole me(hub, clock, "PC004", "127.0.3.1", 1);
    me.settings.setNetworkRole(kG1000Computer);
    me.settings.setAdapterAddress(Mac(1));
    me.settings.setHostName("HOST");
    me.settings.setHostAddress("127.0.3.7");
    // Mac(7) belongs to the console number 7 that hostUp creates, so the saved host and the one
    // that comes up are the same computer by name, address and identity.
    me.settings.setHostIdentity(Mac(7));
    std::unique_ptr<HubConsole> host;
    auto hostUp = [&] {
      host = std::make_unique<HubConsole>(hub, clock, "HOST", "127.0.3.7", 7);
      host->link->CreatePeerNetwork("N");
    };
    if (hostUpAfterPasses == 0) hostUp();

    NetworkinfoPage page(nullptr);
    // The page is attached before the role is re-entered, so its initialisation reads the saved
    // role while the join is still to come.
    Attach(page, me, clock);
    // The start re-enters the saved role (the join), then the status passes.
    StartByNetworkRole(me.settings, *me.link, *me.control);
    auto simulatorSoftware = [&] { return C(page, kIdSimulatorSoftwareButton)->isEnabled(); };
    int pass = 0;
    // One pass moves the clock, lets the host poll and then this console, and refreshes the page
    // last, so that the page shows what arrived in the same pass.
    auto statusPass = [&] {
      clock.Advance(100);
      // The counter is raised before the comparison and is 1 on the first pass, so with 0 the host
      // is not created a second time.
      if (++pass == hostUpAfterPasses) hostUp();
      if (host) host->link->PollPeerLink();
      me.link->PollPeerLink();
      page.Cycle();
    };
    // With 0 this loop is skipped. With 50 it ends right after the pass in which the host came up,
    // and even then the button must still be enabled.
    while (pass < hostUpAfterPasses) {
      // A host status from another computer does not reach the host.
      if (pass == 10) hub.Inject("127.0.3.9", me.Address(), EncodeHostStatus(PeerHostStatus{}));
      statusPass();
      ASSERT_TRUE(simulatorSoftware()) << what << ": disabled after " << pass * 100 << " ms without the host";
    }
    if (hostUpAfterPasses > 0) {
      EXPECT_EQ(Text(page, kIdHostState), "Not Connected") << what;
    }
    while (simulatorSoftware() && pass < hostUpAfterPasses + 50) statusPass();
    // The loop above ends as soon as the button is disabled, or after 50 more passes, so the host
    // has 5 s of simulated time to answer.
    EXPECT_FALSE(simulatorSoftware()) << what;
    EXPECT_EQ(Text(page, kIdHostState), "Connected") << what;
    EXPECT_TRUE(me.F().connected) << what;
  }
}

TEST_F(NetworkinfoPageTest, CreateThenResetThroughTheDialogs) {
  NetworkinfoPage page(nullptr);
  page.show();
  Attach(page);
  C<QPushButton>(page, kIdCreateButton)->click();
  // The cast gives null both when no dialog is open and when it is of another kind, so one check
  // covers both.
  ASSERT_NE(dynamic_cast<CreateSimulatorDialog*>(page.OpenDialog()), nullptr);
  ASSERT_TRUE(Finish(page));
  EXPECT_EQ(me_.F().role, kHostComputer);
  EXPECT_FALSE(C(page, kIdCreateButton)->isEnabled());
  EXPECT_FALSE(C(page, kIdJoinIosButton)->isEnabled());
  EXPECT_EQ(C<QPushButton>(page, kIdJoinG1000Button)->text(), "Invite Simulator");
  SettingsRecord saved;
  // The settings are read back from the file, which proves that finishing the dialog saved them
  // and did not only change memory.
  ASSERT_EQ(LoadSettings(saved, me_.File("Save/Data")), FileRead::Read);
  EXPECT_EQ(saved.networkRole(), kHostComputer);
  // The name was not typed: the dialog's default is the computer name with "_Simulator" added,
  // here PC004_Simulator.
  EXPECT_EQ(saved.networkName(), "PC004_Simulator");

  C<QPushButton>(page, kIdResetAllButton)->click();
  ASSERT_NE(dynamic_cast<ClearWarningDialog*>(page.OpenDialog()), nullptr);
  ASSERT_TRUE(Finish(page));
  EXPECT_EQ(cleared_, 1);
  EXPECT_TRUE(C(page, kIdCreateButton)->isEnabled());
  EXPECT_EQ(C<QPushButton>(page, kIdJoinG1000Button)->text(), "Join Simulator");
  ASSERT_EQ(LoadSettings(saved, me_.File("Save/Data")), FileRead::Read);
  EXPECT_EQ(saved.networkRole(), kSingleComputer);
  IniFile ini;
  ASSERT_EQ(ini.Load(me_.File("Strandel/cfg.ini")), 0);
  // The reset also writes the simulator's start flag, so a console back in role 0 has AutoRun off.
  EXPECT_EQ(ini.GetValue("Prepar3D", "AutoRun"), "FALSE");

  // Back changes nothing.
  C<QPushButton>(page, kIdCreateButton)->click();
  page.OpenDialog()->findChild<QPushButton*>(QStringLiteral("2"))->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return page.OpenDialog() == nullptr; }, 5000));
  EXPECT_EQ(me_.F().role, kSingleComputer);
  EXPECT_TRUE(C(page, kIdCreateButton)->isEnabled());
}

// The buttons after each dialog's whole sequence, on the page's widgets,
// while the status cycle refreshes the page every 10 ms as in the console
// (its views reach the GUI thread queued, around the dialogs' ends).
TEST_F(NetworkinfoPageTest, ButtonsAfterEachDialogFollowTheTableWhileTheCycleRuns) {
  // The page is declared before the worker that calls it, so it is still alive when the worker is
  // destroyed.
  NetworkinfoPage page(nullptr);
  page.show();
  // Here the pass runs on the worker's thread instead of the test's, which brings in the queued
  // updates the test is about.
  StatusWorker cycling(
      [&page] {
        page.Cycle();
        return std::shared_ptr<StatusSnapshot>();
      },
      10);
  // The services must be in place before the first cycle runs, so the worker is started only after
  // the page is attached.
  Attach(page, &cycling);
  cycling.Start();
  // The steps build on one another: each starts in the role the one before has left, and a reset
  // leads back to role 0 before the next create or join.
  const struct {
    const char* what;
    int button;
    const char* typedAddress;
    uint8_t role;
    bool create, join, ios, simSoftware, g1000Software;
    const char* joinText;
  } steps[] = {
      {"Create", kIdCreateButton, nullptr, kHostComputer, false, true, false, true, true, "Invite Simulator"},
      {"Reset All in role 1", kIdResetAllButton, nullptr, kSingleComputer, true, true, true, true, true,
       "Join Simulator"},
      {"Join", kIdJoinG1000Button, "127.0.3.9", kG1000Computer, false, false, false, false, true, "Join Simulator"},
      {"Reset All in role 2", kIdResetAllButton, nullptr, kSingleComputer, true, true, true, true, true,
       "Join Simulator"},
      {"Join as IOS", kIdJoinIosButton, "127.0.3.9", kIosComputer, false, false, false, false, false,
       "Join Simulator"},
      {"Reset All in role 3", kIdResetAllButton, nullptr, kSingleComputer, true, true, true, true, true,
       "Join Simulator"},
  };
  for (const auto& step : steps) {
    C<QPushButton>(page, step.button)->click();
    QDialog* dialog = page.OpenDialog();
    ASSERT_NE(dialog, nullptr) << step.what;
    // Only the join dialogs have an address to type; control 1020 is its field.
    if (step.typedAddress != nullptr) Find<QLineEdit>(dialog, 1020)->setText(QString::fromLatin1(step.typedAddress));
    ASSERT_TRUE(Finish(page)) << step.what;
    ASSERT_EQ(me_.F().role, step.role) << step.what;
    // Ten cycles later, with every view they posted applied.
    const uint64_t at = cycling.Cycles();
    ASSERT_TRUE(QTest::qWaitFor([&] { return cycling.Cycles() >= at + 10; }, 30000)) << step.what;
    QTest::qWait(50);
    EXPECT_EQ(C(page, kIdCreateButton)->isEnabled(), step.create) << step.what;
    EXPECT_EQ(C(page, kIdJoinG1000Button)->isEnabled(), step.join) << step.what;
    EXPECT_EQ(C<QPushButton>(page, kIdJoinG1000Button)->text(), step.joinText) << step.what;
    EXPECT_EQ(C(page, kIdJoinIosButton)->isEnabled(), step.ios) << step.what;
    EXPECT_EQ(C(page, kIdSimulatorSoftwareButton)->isEnabled(), step.simSoftware) << step.what;
    EXPECT_EQ(C(page, kIdG1000SoftwareButton)->isEnabled(), step.g1000Software) << step.what;
  }
  // Ends the calls into the page before the locals are destroyed.
  cycling.Stop();
}

TEST_F(NetworkinfoPageTest, SaveFailedStillWritesAutoRun) {
  NetworkinfoPage page(nullptr);
  Attach(page);
  me_.link->CreatePeerNetwork("NET");
  me_.settings.setAutoStart(1);
  // A folder with something in it at the file's path can be neither opened for writing nor
  // replaced by a file. This holds for a privileged user as well, where removed permissions would
  // not stop the write.
  fs::create_directories(me_.File("Save/Data/held"));  // "Save/Data" cannot be written
  C<QPushButton>(page, kIdSaveConfigurationButton)->click();
  ASSERT_EQ(me_.confirmer.Messages().size(), 1u);
  EXPECT_EQ(me_.confirmer.Messages()[0].text, "Save failed");
  EXPECT_EQ(me_.confirmer.Messages()[0].caption, "error");
  IniFile ini;
  ASSERT_EQ(ini.Load(me_.File("Strandel/cfg.ini")), 0);
  // The start flag goes to another file and is written although the save failed; autoStart 1
  // becomes "TRUE".
  EXPECT_EQ(ini.GetValue("Prepar3D", "AutoRun"), "TRUE");
  // The failed save has left what stood at its path.
  EXPECT_TRUE(fs::is_directory(me_.File("Save/Data")));
}

TEST_F(NetworkinfoPageTest, MachineModeIsStoredAndHandedToTheStatusPass) {
  ASSERT_EQ(UpdateIniFile(me_.File("Save/PlaneMode.ini"), {{"MachineMode", "Selection", "DA42_NG"}}),
            IniUpdate::Saved);
  NetworkinfoPage page(nullptr);
  Attach(page);
  auto* mode = C<QComboBox>(page, kIdMachineMode);
  // The selection is found by its text: DA42_NG is entry 3, as C172_GUGE is entry 1 and DA40_NG
  // entry 2.
  EXPECT_EQ(mode->currentIndex(), 3);
  EXPECT_EQ(mode->itemText(1), "C172_GUGE");
  mode->setCurrentIndex(2);
  // The handler listens to the user's choice, so the signal is emitted by hand; it stores the text
  // in the file and passes the index 2 on.
  emit mode->activated(2);
  EXPECT_EQ(mode_, 2);
  IniFile ini;
  ASSERT_EQ(ini.Load(me_.File("Save/PlaneMode.ini")), 0);
  EXPECT_EQ(ini.GetValue("MachineMode", "Selection"), "DA40_NG");
  EXPECT_EQ(page.View().machineMode, 2);
}

TEST_F(NetworkinfoPageTest, SimulatorSoftwarePageOnAHost) {
  me_.link->CreatePeerNetwork("NET");
  // The key holds only the folder, with its final slash. The page appends the program's name, so
  // "/opt/P3D v2/" becomes "/opt/P3D v2/Prepar3D.exe", and the space must survive.
  registry_.SetString(plat::RegRoot::LocalMachine, kPrepar3dV2Key, "SetupPath", "/opt/P3D v2/");
  NetworkinfoPage page(nullptr);
  page.show();
  Attach(page);
  C<QPushButton>(page, kIdSimulatorSoftwareButton)->click();
  QDialog* dialog = page.OpenDialog();
  ASSERT_NE(dynamic_cast<SimSoftwareDialog*>(dialog), nullptr);
  EXPECT_EQ(dialog->windowTitle(), "Simulator Software");
  EXPECT_TRUE(Find<QRadioButton>(dialog, 1047)->isChecked());
  EXPECT_EQ(Find<QLineEdit>(dialog, 1057)->text(), "/opt/P3D v2/Prepar3D.exe");
  EXPECT_FALSE(Find<QRadioButton>(dialog, 1049)->isEnabled());
  EXPECT_FALSE(Find<QPushButton>(dialog, 1118)->isEnabled());

  // The check box acts at once.
  Find<QCheckBox>(dialog, 1387)->click();
  IniFile ini;
  // The file is read before Finish, so the value can only come from the click itself.
  ASSERT_EQ(ini.Load(me_.File("Strandel/cfg.ini")), 0);
  EXPECT_EQ(ini.GetValue("Prepar3D", "UseElecModel"), "TRUE");

  ASSERT_TRUE(Finish(page));
  // Loaded again because ini still holds the content from before Finish.
  ASSERT_EQ(ini.Load(me_.File("Strandel/cfg.ini")), 0);
  EXPECT_EQ(ini.GetValue("Prepar3D", "Path"), "/opt/P3D v2/Prepar3D.exe");
  EXPECT_EQ(me_.F().simulatorSoftware, 2);
  SettingsRecord saved;
  ASSERT_EQ(LoadSettings(saved, me_.File("Save/Data")), FileRead::Read);
  EXPECT_EQ(saved.simulatorSoftware(), 2) << "the page saved the configuration after Finish";
  // The software's text on the page comes from the link's field, and a pass is needed to carry it
  // over: 2 is shown as "Prepar3D V2".
  page.Cycle();
  EXPECT_EQ(Text(page, kIdHostSoftware), "Prepar3D V2");
}

TEST_F(NetworkinfoPageTest, G1000SoftwarePageOnAG1000Computer) {
  me_.link->JoinAsG1000Computer("HOST", "127.0.3.7", Mac(7), false);
  const std::string kindor = me_.root + "/Kindor";
  fs::create_directories(kindor);
  // HostIP starts with another address and View holds an unrelated value, so the checks below can
  // tell a changed key from a file written anew.
  ASSERT_EQ(UpdateIniFile(kindor + "/TVLG1000.ini", {{"TVLG1000", "HostIP", "127.0.0.2"}, {"View", "Scale", "2"}}),
            IniUpdate::Saved);
  NetworkinfoPage page(nullptr);
  page.show();
  Attach(page);
  C<QPushButton>(page, kIdG1000SoftwareButton)->click();
  QDialog* dialog = page.OpenDialog();
  ASSERT_NE(dynamic_cast<G1000SoftwareDialog*>(dialog), nullptr);
  EXPECT_TRUE(Find<QRadioButton>(dialog, 1049)->isChecked());
  // The typed path names the program, and the page takes its folder to find TVLG1000.ini. Only the
  // folder and that file exist here; the program itself is not needed.
  Find<QLineEdit>(dialog, 1060)->setText(QString::fromStdString(kindor + "/Kindor"));
  ASSERT_TRUE(Finish(page));
  // Control 1049 stands for the kind 0x30, which goes both to the link and to the saved settings.
  EXPECT_EQ(me_.F().g1000SoftwareKind, 0x30);
  SettingsRecord saved;
  ASSERT_EQ(LoadSettings(saved, me_.File("Save/Data")), FileRead::Read);
  EXPECT_EQ(saved.g1000SoftwareKind(), 0x30);
  IniFile ini;
  ASSERT_EQ(ini.Load(kindor + "/TVLG1000.ini"), 0);
  EXPECT_EQ(ini.GetValue("TVLG1000", "HostIP"), "127.0.3.7");
  EXPECT_EQ(ini.GetValue("View", "Scale"), "2");
  ASSERT_EQ(ini.Load(me_.File("Fennick/F1_CFG.ini")), 0);
  EXPECT_EQ(ini.GetValue("Flight1", "Path"), kindor + "/Kindor");

  // Nothing chosen: the warning, and the page stays.
  C<QPushButton>(page, kIdG1000SoftwareButton)->click();
  dialog = page.OpenDialog();
  for (int id : {1047, 1048, 1049}) {
    auto* radio = Find<QRadioButton>(dialog, id);
    // In an exclusive group the checked button cannot be unchecked by itself, so the exclusiveness
    // is lifted first to reach the state with no choice.
    radio->setAutoExclusive(false);
    radio->setChecked(false);
  }
  // Clicked directly rather than through Finish, which would wait 30 s for a closing that must not
  // happen here.
  dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
  EXPECT_EQ(page.OpenDialog(), dialog);
  EXPECT_EQ(me_.confirmer.Texts().back(), "Please select version");
  dialog->findChild<QPushButton*>(QStringLiteral("2"))->click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return page.OpenDialog() == nullptr; }, 5000));
}

TEST(ProgramDialog, ShowsExeFilesAndProgramsWithoutSuffix) {
  const std::string dir = ftdtest::MakeTempFolder("ftd_skelvar_dlg");
  for (const char* name : {"Prepar3D", "Prepar3D.exe", "notes.txt", "data"}) {
    FILE* f = fopen((dir + "/" + name).c_str(), "we");
    fclose(f);
  }
  // The execute permission is what sets Prepar3D apart from "data", the other file without a
  // suffix.
  fs::permissions(dir + "/Prepar3D", fs::perms::owner_all);
  fs::create_directories(dir + "/Modules");
  QFileDialog dialog;
  SetUpProgramDialog(dialog, QStringLiteral("Prepar3D(*.exe)"));
  // The filter's text stays as given although a program without suffix is shown too, so that part
  // is decided in the proxy model.
  EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("Prepar3D(*.exe)")});
  dialog.setDirectory(QString::fromStdString(dir));
  dialog.show();
  auto* proxy = dialog.proxyModel();
  ASSERT_NE(proxy, nullptr);
  // The folder's files come from Qt's own file system model behind the proxy, which exists only
  // while the dialog is not a native one.
  auto* files = qobject_cast<QFileSystemModel*>(proxy->sourceModel());
  ASSERT_NE(files, nullptr);
  QStringList shown;
  // The file system model reads folders in the background, so the rows are collected anew until
  // three are there. The root index is mapped again on each try because it may change while rows
  // arrive.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QModelIndex root = proxy->mapFromSource(files->index(QString::fromStdString(dir)));
        shown.clear();
        for (int i = 0; i < proxy->rowCount(root); ++i) shown << proxy->index(i, 0, root).data().toString();
        // Sorted so that the comparison does not depend on the order in which the view lists
        // folders and files.
        shown.sort();
        return shown.size() >= 3;
      },
      10000));
  EXPECT_EQ(shown, (QStringList{"Modules", "Prepar3D", "Prepar3D.exe"}));
  dialog.hide();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace skelvar
