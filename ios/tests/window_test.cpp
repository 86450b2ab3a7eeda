// The main window against host stand-ins: tree colours and the per-host
// buttons from the monitor, the commands and their confirmations, the pause
// button, and the one way the window ends.
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "consolecontrols/buttons.h"
#include "ios/controls.h"
#include "skelvar/testing/fakes.h"
#include "station_fixture.h"

namespace {

using iostest::HostColor;
using iostest::Received;
using iostest::ReceivedCode;
using iostest::WaitGui;
using skelvar::MessageAnswer;
using skelvar::testing::FakeConfirmer;

constexpr int kHostButtons[] = {1020, 1021, 1022, 1023, 1024, 1025};

// Two stand-ins (A at 127.0.0.12, B at 127.0.0.13) and C at 127.0.0.14,
// where nothing answers.
class StationWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The members already exist here, so FTD_PORT_BASE is set before the window is created and
    // opens its connections.
    ASSERT_TRUE(stubs.Ok());
    iostest::WriteBytes(folder.List(), "A 127.0.0.12\r\nB 127.0.0.13\r\nC 127.0.0.14\r\n");
    window = std::make_unique<ios::CIOSDlg>(folder.List(), &boxes);
    ASSERT_EQ(window->OnInitDialog(), 0);
    ASSERT_TRUE(WaitGui([&] { return Green("A:127.0.0.12") && Green("B:127.0.0.13"); }));
    // The stand-ins record their client a moment after it connected.
    ASSERT_TRUE(WaitGui([&] { return stubs[0].ClientCount() == 1 && stubs[1].ClientCount() == 1; }));
  }
  bool Green(const char* text) { return HostColor(*window, QString::fromLatin1(text)) == iostest::kGreen; }
  // True only when all six buttons are in the asked state. While they are changing, both
  // HostButtonsEnabled(true) and HostButtonsEnabled(false) can be false, so one is not the
  // negation of the other.
  bool HostButtonsEnabled(bool enabled) {
    for (int id : kHostButtons) {
      if (window->Button(id)->isEnabled() != enabled) return false;
    }
    return true;
  }
  void Select(const char* text) {
    window->Selector()->setCurrentIndex(window->Selector()->FindExact(QString::fromLatin1(text)));
  }
  // Lets the monitor run a few passes after a change.
  void Settle() {
    const uint64_t seen = window->SnapshotsApplied();
    // With 10 snapshots applied so far, this waits for the 13th. A failed assertion leaves only
    // this helper, not the calling test.
    ASSERT_TRUE(WaitGui([&] { return window->SnapshotsApplied() >= seen + 3; }));
  }

  iostest::StubHosts stubs{{"127.0.0.12", "127.0.0.13"}};
  iostest::StationFolder folder{"ios_win"};
  FakeConfirmer boxes;
  std::unique_ptr<ios::CIOSDlg> window;
};

TEST_F(StationWindow, HostsTurnGreenAndAStoppedServerTurnsRedAndDisablesItsButtons) {
  EXPECT_EQ(HostColor(*window, QStringLiteral("C:127.0.0.14")), iostest::kRed);
  EXPECT_EQ(window->Selector()->currentText(), QStringLiteral("A:127.0.0.12"));
  EXPECT_TRUE(WaitGui([&] { return HostButtonsEnabled(true); }));
  Select("C:127.0.0.14");
  EXPECT_TRUE(WaitGui([&] { return HostButtonsEnabled(false); }));
  Select("A:127.0.0.12");
  EXPECT_TRUE(WaitGui([&] { return HostButtonsEnabled(true); }));

  stubs[0].Stop();
  EXPECT_TRUE(WaitGui([&] { return HostColor(*window, QStringLiteral("A:127.0.0.12")) == iostest::kRed; }));
  // A is still the selected host, so losing it must also switch off its buttons.
  EXPECT_TRUE(WaitGui([&] { return HostButtonsEnabled(false); }));
  EXPECT_TRUE(Green("B:127.0.0.13"));
  // Back again: the library reconnects by itself.
  ASSERT_TRUE(stubs[0].Start(stubs.Port(), "127.0.0.12"));
  EXPECT_TRUE(WaitGui([&] { return Green("A:127.0.0.12") && HostButtonsEnabled(true); }));
}

TEST_F(StationWindow, NoSelectedHostDisablesTheHostButtons) {
  window->Selector()->setCurrentIndex(-1);
  EXPECT_TRUE(WaitGui([&] { return HostButtonsEnabled(false); }));
  // Commands for the selected host do nothing.
  stubs[0].ClearPackets();
  window->OnBnClickedStart();
  window->OnBnClickedPause();
  // With Yes as the answer, only the missing selection can hold the shutdown back.
  boxes.SetDefaultAnswer(MessageAnswer::Yes);
  window->OnBnClickedShutdown();
  // Gives a packet sent by mistake time to arrive; without the wait the checks below could pass
  // too early.
  QTest::qWait(200);
  EXPECT_FALSE(ReceivedCode(stubs[0], 0x100001));
  EXPECT_FALSE(ReceivedCode(stubs[0], 0x100005));
  EXPECT_FALSE(ReceivedCode(stubs[0], 0x100007));
  // The question is asked even with no host selected, and it is the only box: start and pause ask
  // nothing.
  ASSERT_EQ(boxes.Messages().size(), 1u);
  EXPECT_EQ(boxes.Messages()[0].text, "Shut down the Host&G1000 computer");
}

TEST_F(StationWindow, AllHostButtonsReachEveryConnectedHost) {
  const struct {
    int id;
    uint32_t code;
    uint32_t value;
    const char* confirm;
  } cases[] = {
      {1016, 0x100001, 0, nullptr},
      {1017, 0x100002, 0, nullptr},
      {1028, 0x100005, 0, nullptr},
      {1029, 0x100005, 1, nullptr},
      {1030, 0x100006, 0, nullptr},
      {1026, 0x100007, 0, "Shut down the ALL Host&G1000 computer"},
      {1027, 0x100008, 0, "Restart the ALL Host&G1000 computer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // Needed in each round because 1028 and 1029 share the code 0x100005 and differ only in the
    // value, 0 or 1.
    stubs[0].ClearPackets();
    stubs[1].ClearPackets();
    const std::size_t asked = boxes.Messages().size();
    // Queued for each button, though only the last two should ask. An answer left over from an
    // earlier round is also Yes, so it cannot change a later one.
    boxes.QueueAnswer(MessageAnswer::Yes);
    window->Button(c.id)->click();
    EXPECT_TRUE(WaitGui([&] { return Received(stubs[0], c.code, c.value) && Received(stubs[1], c.code, c.value); }));
    if (c.confirm != nullptr) {
      ASSERT_EQ(boxes.Messages().size(), asked + 1);
      EXPECT_EQ(boxes.Messages().back().text, c.confirm);
      EXPECT_EQ(boxes.Messages().back().caption, "Warning");
    } else {
      EXPECT_EQ(boxes.Messages().size(), asked);
      boxes.SetDefaultAnswer(MessageAnswer::Yes);
    }
  }
}

TEST_F(StationWindow, ShutdownAndRestartSendOnlyAfterYes) {
  // The first two buttons act on the selected host and the last two on all hosts; each must ask
  // once, which makes the four messages counted below.
  for (int id : {1024, 1025, 1026, 1027}) {
    SCOPED_TRACE(id);
    boxes.QueueAnswer(MessageAnswer::No);
    window->Button(id)->click();
  }
  QTest::qWait(300);
  EXPECT_FALSE(ReceivedCode(stubs[0], 0x100007));
  EXPECT_FALSE(ReceivedCode(stubs[0], 0x100008));
  EXPECT_FALSE(ReceivedCode(stubs[1], 0x100007));
  EXPECT_EQ(boxes.Messages().size(), 4u);

  // Yes reaches only the selected host.
  Select("B:127.0.0.13");
  // QPushButton::click() does nothing on a disabled button, so the click has to wait until B's
  // buttons are usable.
  ASSERT_TRUE(WaitGui([&] { return HostButtonsEnabled(true); }));
  boxes.QueueAnswer(MessageAnswer::Yes);
  window->Button(1024)->click();
  EXPECT_TRUE(WaitGui([&] { return Received(stubs[1], 0x100007, 0); }));
  QTest::qWait(200);
  EXPECT_FALSE(ReceivedCode(stubs[0], 0x100007));
}

TEST_F(StationWindow, PauseButtonFollowsTheSelectedHostAndTogglesIt) {
  const auto* pause = window->PauseButton();
  EXPECT_EQ(pause->text(), QStringLiteral("PAUSE"));
  EXPECT_TRUE(window->PauseButtonShowsPause());
  stubs[0].ReportPaused(true);
  ASSERT_TRUE(WaitGui([&] { return pause->text() == QStringLiteral("PLAY"); }));
  EXPECT_FALSE(window->PauseButtonShowsPause());
  // The host reports paused, so the button shows PLAY and the click sends 0 to release it. For B
  // below the same button sends 1.
  window->Button(1022)->click();
  EXPECT_TRUE(WaitGui([&] { return Received(stubs[0], 0x100005, 0); }));

  // Another host selected: it is not paused.
  Select("B:127.0.0.13");
  EXPECT_TRUE(WaitGui([&] { return pause->text() == QStringLiteral("PAUSE"); }));
  window->Button(1022)->click();
  EXPECT_TRUE(WaitGui([&] { return Received(stubs[1], 0x100005, 1); }));
  // A host that drops its clients reads as not paused.
  Select("A:127.0.0.12");
  // A still reports paused, so selecting it again must bring PLAY back before the clients are
  // dropped.
  ASSERT_TRUE(WaitGui([&] { return pause->text() == QStringLiteral("PLAY"); }));
  stubs[0].KickAll();
  // WaitGui ends at the first poll that sees PAUSE, so it does not matter if the host is connected
  // again later.
  EXPECT_TRUE(WaitGui([&] { return pause->text() == QStringLiteral("PAUSE"); }));
}

TEST_F(StationWindow, JoinedHostIsWatchedAndDeletedHostIsForgotten) {
  auto extra = std::make_unique<hlmktest::HostStub>();
  // Listens on the shared port at a further address, as the window uses one port for all hosts.
  ASSERT_TRUE(extra->Start(stubs.Port(), "127.0.0.15"));
  ios::CSimulatorConfiguration list(window.get());
  QString name = QStringLiteral("D");
  ASSERT_EQ(window->JoinHostFinish(name, QStringLiteral("127.0.0.15"), &list), ios::JoinResult::Added);
  EXPECT_TRUE(WaitGui([&] { return Green("D:127.0.0.15"); }));
  Select("D:127.0.0.15");
  EXPECT_TRUE(WaitGui([&] { return HostButtonsEnabled(true); }));
  EXPECT_TRUE(window->DeleteHost(QStringLiteral("D")));
  EXPECT_TRUE(WaitGui([&] { return extra->ClientCount() == 0; }));
  // The deleted host was the selected one, so its buttons must not stay enabled.
  EXPECT_TRUE(WaitGui([&] { return HostButtonsEnabled(false); }));
  // Lets the monitor run on after the delete, to show that it keeps working without the removed
  // host.
  Settle();
}

// A host name of 255 bytes: the window keeps the size it has with short
// names (and fits a 1,280 px screen), the tree and the selector paint the
// text cut with its whole text as tooltip, while the selector's entry and
// the tree item keep it whole, so start, stop and pause reach that host.
TEST(StationLongName, WindowKeepsItsSizeAndCommandsReachTheHost) {
  iostest::StubHosts stubs({"127.0.0.16"});
  ASSERT_TRUE(stubs.Ok());
  auto shown = [](const std::string& list, FakeConfirmer& boxes) {
    auto w = std::make_unique<ios::CIOSDlg>(list, &boxes);
    // EXPECT is used because the lambda returns a value, and the ASSERT macros work only in
    // functions returning void.
    EXPECT_EQ(w->OnInitDialog(), 0);
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get(), 20000));
    return w;
  };
  FakeConfirmer boxes;
  iostest::StationFolder shortFolder("ios_short");
  iostest::WriteBytes(shortFolder.List(), "Sim1 127.0.0.16\r\n");
  const QSize usual = shown(shortFolder.List(), boxes)->grab().size();

  // 255 bytes: letters and a two-byte character or two, as a person types.
  std::string name = "Instructor-Room-Simulator-";
  while (name.size() < 251) name += "C172-G1000-";
  // The loop goes from 26 bytes in steps of 11 to 257, and the cut brings it back to 251. Two
  // characters of two bytes each then make 255 bytes but only 253 characters.
  name.resize(251);
  name += "\xC3\xA9\xC3\xA9";
  ASSERT_EQ(name.size(), 255u);
  iostest::StationFolder folder("ios_long");
  iostest::WriteBytes(folder.List(), name + " 127.0.0.16\r\n");
  std::unique_ptr<ios::CIOSDlg> window = shown(folder.List(), boxes);
  const QString text = QString::fromStdString(name) + QStringLiteral(":127.0.0.16");
  // The button is awaited as well as the colour, because the mouse clicks below need it enabled.
  ASSERT_TRUE(WaitGui([&] { return HostColor(*window, text) == iostest::kGreen && window->Button(1020)->isEnabled(); }));

  const QImage grabbed = window->grab().toImage();
  EXPECT_LE(grabbed.width(), 1280);
  EXPECT_EQ(grabbed.size(), usual) << "the long name widened the window";
  // Whole texts, cut only where painted.
  ios::HostSelector* selector = window->Selector();
  ASSERT_EQ(selector->count(), 1);
  EXPECT_EQ(selector->itemText(0), text);
  EXPECT_EQ(selector->itemData(0, Qt::ToolTipRole).toString(), text);
  EXPECT_EQ(selector->toolTip(), text);
  QTreeWidgetItem* item = iostest::HostItem(*window, text);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->toolTip(0), text);
  EXPECT_LE(window->Tree()->visualItemRect(item).right(), window->Tree()->viewport()->width());
  EXPECT_FALSE(window->Tree()->horizontalScrollBar()->isVisible());

  const struct {
    int id;
    uint32_t code;
    uint32_t value;
  } cases[] = {{1020, 0x100001, 0}, {1021, 0x100002, 0}, {1022, 0x100005, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    stubs[0].ClearPackets();
    QTest::mouseClick(window->Button(c.id), Qt::LeftButton);
    EXPECT_TRUE(WaitGui([&] { return Received(stubs[0], c.code, c.value); }));
  }
  EXPECT_TRUE(boxes.Messages().empty());
  // Loading and sending commands do not save: the entry is still one line with a space, not the
  // two lines a save would write.
  EXPECT_EQ(ftdtest::ReadFile(folder.List()), name + " 127.0.0.16\r\n");
}

// The close box, Enter and Escape all end the window the same way.
class StationEnd : public StationWindow, public ::testing::WithParamInterface<int> {};

TEST_P(StationEnd, ClosesEveryConnection) {
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 20000));
  window->Tree()->setFocus();
  switch (GetParam()) {
    case 0: window->close(); break;
    case 1: QTest::keyClick(window.get(), Qt::Key_Return); break;
    case 2: QTest::keyClick(window.get(), Qt::Key_Escape); break;
  }
  // Checked without waiting, so the end must be complete by the time the close or key call
  // returns.
  EXPECT_TRUE(window->Ended());
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(window->ExitCode(), 0);
  // Every connection closed at once: the servers see it.
  EXPECT_TRUE(WaitGui([&] { return stubs[0].ClientCount() == 0 && stubs[1].ClientCount() == 0; }, 5000));
  // Hosts may stay listed after the end; each connection must then be either gone or closed.
  for (const auto& [name, entry] : window->Hosts()) {
    EXPECT_FALSE(entry.connection && entry.connection->IsOpen()) << ios::Utf8(name);
  }
  // Nothing changes after the end.
  const uint64_t applied = window->SnapshotsApplied();
  QTest::qWait(100);
  EXPECT_EQ(window->SnapshotsApplied(), applied);
  // Destroys the ended window inside the test, so a second clean-up after the first is covered
  // too.
  window.reset();
}

std::string WayName(const ::testing::TestParamInfo<int>& info) {
  static const char* const kNames[] = {"CloseBox", "Enter", "Escape"};
  // The parameter is used directly as an index, so the values given to the suite must stay within
  // 0 to 2 and in the order of the switch above. A new way needs a case, a name and a value.
  return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(Ways, StationEnd, ::testing::Values(0, 1, 2), WayName);

}  // namespace
