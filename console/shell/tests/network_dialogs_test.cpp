// The create, join and clear dialogs offscreen, on a peer link of the
// in-memory hub with recording fakes.
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "common/ini_file.h"
#include "skelvar/network_dialogs.h"
#include "skelvar/ports.h"
#include "skelvar/testing/peer_hub.h"

namespace skelvar {
namespace {

using testing::FakeClock;
using testing::HubConsole;
using testing::Mac;
using testing::PeerHub;

// Runs the create, join and clear dialogs against one console on an in-memory hub, with fake host
// client, processes and clock. A test injects datagrams, lets the link take them and calls the
// dialog's Pass to refresh its table, then presses buttons found by their ids. Finishing is
// asynchronous: the click returns while the job is under way, and the test runs the event loop
// until the dialog is accepted. The results are then read from the link, the recorded calls and
// the files.
class NetworkDialogTest : public ::testing::Test {
 protected:
  // Members are built in the order they are declared: the console needs the hub and the clock, and
  // the setup refers to parts of the console. The worker's callback supplies no snapshot.
  NetworkDialogTest()
      : me_(hub_, clock_, "PC004", "127.0.3.1", 1),
        setup_{*me_.link, *me_.control, me_.client, me_.processes, me_.settings, ConsolePaths::At(me_.root),
               [this] { ++flightTimesCleared_; }, [this] { ++g1000JoinDisabled_; }},
        worker_([] { return std::shared_ptr<StatusSnapshot>(); }) {
    worker_.Start();
  }
  // Stops the worker while the members still exist. The two counters are declared after it and so
  // would be destroyed before it.
  ~NetworkDialogTest() override { worker_.Stop(); }

  // A datagram reaches this console's link in its next service.
  void Hear(const std::string& from, const PeerBytes& bytes) {
    hub_.Inject(from, me_.Address(), bytes);
    // This only brings the message to the link; a dialog's table changes at its next Pass.
    me_.link->PollPeerLink();
  }

  template <typename T>
  T* Find(QWidget& w, const char* id) {
    // The numeric ids are object names. The result is null when the name or the widget type does
    // not match.
    return w.findChild<T*>(QString::fromLatin1(id));
  }

  PeerHub hub_;
  FakeClock clock_;
  HubConsole me_;
  NetworkSetup setup_;
  StatusWorker worker_;
  int flightTimesCleared_ = 0;
  int g1000JoinDisabled_ = 0;
};

TEST_F(NetworkDialogTest, CreateProposesTheNameAndBecomesTheHost) {
  CreateSimulatorDialog dialog(*me_.link, setup_, worker_);
  EXPECT_EQ(dialog.windowTitle(), "Create Simulatur");
  auto* name = Find<QLineEdit>(dialog, "1022");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(), "PC004_Simulator");
  auto* ip = Find<QLineEdit>(dialog, "1020");
  EXPECT_EQ(ip->text(), "127.0.3.1");
  EXPECT_FALSE(ip->isEnabled());

  // Characters outside ASCII show that the name passes from the field to the link as UTF-8,
  // unchanged.
  name->setText(QString::fromUtf8("Sim \xC3\xA9t\xC3\xA9"));
  dialog.show();
  Find<QPushButton>(dialog, "1")->click();
  EXPECT_FALSE(Find<QPushButton>(dialog, "2")->isEnabled()) << "busy while the job runs";
  // The job's result reaches the dialog through the event loop, so the test has to keep it
  // running.
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.result() == QDialog::Accepted; }, 30000));
  EXPECT_EQ(me_.F().role, kHostComputer);
  EXPECT_EQ(me_.F().networkName.str(), "Sim \xC3\xA9t\xC3\xA9");
  EXPECT_TRUE(me_.client.Has("Open 127.0.3.1 " + std::to_string(NetworkHostPort())));
  EXPECT_FALSE(me_.processes.Started().empty()) << "the host server was restarted";
}

TEST_F(NetworkDialogTest, LongNetworkNameIsCutOnACharacterBoundary) {
  std::string name;
  for (int i = 0; i < 100; ++i) name += "\xE2\x82\xAC";  // 300 bytes
  CreateSimulatorFinish(setup_, name);
  const std::string kept = me_.F().networkName.str();
  // 255 bytes hold 85 characters of three bytes each, so the kept name ends with a whole
  // character.
  EXPECT_EQ(kept.size(), 255u);
  EXPECT_EQ(kept, name.substr(0, 255));
}

TEST_F(NetworkDialogTest, JoinListsHostsByAddressAndDropsThemAfterTheLimit) {
  // The last argument is false for a G1000 join, so the list takes the G1000 host calls sent
  // below.
  JoinSimulatorDialog dialog(*me_.link, clock_, setup_, worker_, me_.confirmer, false);
  auto* list = Find<QTableWidget>(dialog, "1045");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->horizontalHeaderItem(0)->text(), "Simulator ID");
  EXPECT_EQ(list->horizontalHeaderItem(2)->text(), "Computer IP");
  Hear("127.0.3.7", EncodeHostCall(kPeerHostCallsG1000, "HOST", "SIM", Mac(7)));
  Hear("127.0.3.8", EncodeHostCall(kPeerHostCallsG1000, "HOST", "SIM", Mac(8)));
  clock_.Advance(50);
  dialog.Pass();
  ASSERT_EQ(list->rowCount(), 2);
  EXPECT_EQ(list->item(0, 1)->text(), "HOST");
  EXPECT_EQ(list->item(0, 2)->text(), "127.0.3.7");
  EXPECT_EQ(list->item(1, 2)->text(), "127.0.3.8");
  // Both hosts have been silent for the full limit, so a single pass removes them together.
  clock_.Advance(2000);
  dialog.Pass();
  EXPECT_EQ(list->rowCount(), 0);
}

TEST_F(NetworkDialogTest, FinishWithoutRowOrAddressWarnsAndStaysOpen) {
  JoinSimulatorDialog dialog(*me_.link, clock_, setup_, worker_, me_.confirmer, false);
  dialog.show();
  // No host has been heard, so there is no row to choose, and none of the three texts is a usable
  // address. Each click gives one warning and starts no job.
  for (const char* typed : {"", "0.0.0.0", "not.an.address"}) {
    Find<QLineEdit>(dialog, "1020")->setText(QString::fromLatin1(typed));
    Find<QPushButton>(dialog, "1")->click();
    EXPECT_TRUE(dialog.isVisible()) << typed;
  }
  ASSERT_EQ(me_.confirmer.Messages().size(), 3u);
  EXPECT_EQ(me_.confirmer.Messages()[0].text, "Please select a host,Or enter manually");
  EXPECT_EQ(me_.confirmer.Messages()[0].caption, "Warning");
  EXPECT_EQ(me_.F().role, kSingleComputer);
}

TEST_F(NetworkDialogTest, JoiningAListedHostAsG1000StartsTheBridge) {
  JoinSimulatorDialog dialog(*me_.link, clock_, setup_, worker_, me_.confirmer, false);
  dialog.show();
  Hear("127.0.3.7", EncodeHostCall(kPeerHostCallsG1000, "HOST", "SIM", Mac(7)));
  dialog.Pass();
  auto* list = Find<QTableWidget>(dialog, "1045");
  ASSERT_EQ(list->rowCount(), 1);
  // The host is taken from the chosen row; the address field is left as it is.
  list->selectRow(0);
  Find<QPushButton>(dialog, "1")->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.result() == QDialog::Accepted; }, 30000));
  EXPECT_EQ(me_.F().role, kG1000Computer);
  EXPECT_EQ(me_.F().hostAddress.str(), "127.0.3.7");
  EXPECT_EQ(me_.F().hostIdentity, Mac(7));
  // The join goes once, straight to the chosen host's address.
  EXPECT_EQ(hub_.Count(kPeerJoinG1000, me_.Address(), "127.0.3.7"), 1u);
  EXPECT_TRUE(me_.client.Has("Open 127.0.3.7 " + std::to_string(NetworkHostPort())));
  EXPECT_EQ(g1000JoinDisabled_, 1);
  IniFile ini;
  // The file exists because the bridge start wrote it, and it points the bridge at the joined
  // host.
  ASSERT_EQ(ini.Load(me_.File("Fennick/F1_CFG.ini")), 0);
  EXPECT_EQ(ini.GetValue("Flight1", "HostIp"), "127.0.3.7");
}

TEST_F(NetworkDialogTest, HostListsItselfFirstAndInvitesTheChosenComputer) {
  // The link must be a host before the dialog is built: the address field is then disabled and the
  // table lists computers to invite.
  me_.link->CreatePeerNetwork("NET");
  JoinSimulatorDialog dialog(*me_.link, clock_, setup_, worker_, me_.confirmer, false);
  EXPECT_FALSE(Find<QLineEdit>(dialog, "1020")->isEnabled());
  dialog.show();
  Hear("127.0.3.9", EncodeHello("PC9"));
  dialog.Pass();
  auto* list = Find<QTableWidget>(dialog, "1045");
  ASSERT_EQ(list->rowCount(), 2);
  EXPECT_EQ(list->item(0, 1)->text(), "PC004");
  // Row 0 is this console itself, so the invited computer is row 1.
  list->selectRow(1);
  Find<QPushButton>(dialog, "1")->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.result() == QDialog::Accepted; }, 30000));
  EXPECT_EQ(hub_.Count(kPeerInvite, me_.Address(), "127.0.3.9"), 1u);
  EXPECT_FALSE(me_.F().g1000Joined) << "joined only once the invited computer's join arrives";
  EXPECT_EQ(g1000JoinDisabled_, 0);
}

TEST_F(NetworkDialogTest, ClearWithoutConnectionRestartsSingleComputerSetup) {
  me_.link->CreatePeerNetwork("NET");
  me_.F().simulatorSoftware = 1;
  // Set in the link as well as in the settings, so that the reset of each can be seen.
  me_.settings.setSimulatorSoftware(1);
  me_.processes.AddRunning("Strandel_CAN.exe");
  me_.processes.AddRunning("Fennick.exe");
  ClearWarningDialog dialog(setup_, worker_);
  EXPECT_EQ(dialog.windowTitle(), "Warning");
  dialog.show();
  Find<QPushButton>(dialog, "1")->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.result() == QDialog::Accepted; }, 30000));
  EXPECT_EQ(me_.F().role, kSingleComputer);
  EXPECT_EQ(me_.F().simulatorSoftware, 0);
  EXPECT_EQ(me_.settings.simulatorSoftware(), 0);
  EXPECT_EQ(flightTimesCleared_, 1);
  // No connection was ever opened in this test, so there is none to close before the new one
  // opens.
  EXPECT_EQ(me_.client.Count("Close"), 0u);
  EXPECT_TRUE(me_.client.Has("Open 127.0.0.1 " + std::to_string(SingleComputerHostPort())));
  const auto started = me_.processes.Started();
  // The host server starts first and the bridge second.
  ASSERT_EQ(started.size(), 2u);
  EXPECT_NE(started[0].find("Strandel/Strandel_CAN"), std::string::npos);
  EXPECT_NE(started[1].find("Fennick/Fennick"), std::string::npos);
  IniFile ini;
  ASSERT_EQ(ini.Load(me_.File("Fennick/F1_CFG.ini")), 0);
  // The bridge is given the same single computer port that the connection was opened on.
  EXPECT_EQ(ini.GetValue("Flight1", "Port"), std::to_string(SingleComputerHostPort()));
}

}  // namespace
}  // namespace skelvar
