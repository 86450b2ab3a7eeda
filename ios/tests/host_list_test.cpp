// The host list: "IOS.ini" as the station reads and writes it, the join and
// delete dialogs, the IP field and the selector.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "ios/controls.h"
#include "skelvar/testing/fakes.h"
#include "station_fixture.h"

namespace {

using iostest::StationFolder;
using iostest::TreeHosts;
using iostest::WriteBytes;
using skelvar::testing::FakeConfirmer;

// Answers the next modal dialog (the delete confirmation) once it shows.
void AnswerNextDialog(bool ok) {
  QTimer::singleShot(0, [ok] {
    QWidget* w = QApplication::activeModalWidget();
    auto* d = qobject_cast<QDialog*>(w);
    if (d == nullptr) return;
    if (ok) {
      d->accept();
    } else {
      d->reject();
    }
  });
}

// The station with its list dialog and a join dialog on it.
struct Station {
  explicit Station(const std::string& tag) : folder(tag) {}
  int Start() {
    window = std::make_unique<ios::CIOSDlg>(folder.List(), &boxes);
    return window->OnInitDialog();
  }
  // Types a host into a fresh join dialog and presses Finish; whether the
  // dialog is still open afterwards.
  bool Join(const QString& name, const QString& ip) {
    if (!list) list = std::make_unique<ios::CSimulatorConfiguration>(window.get());
    ios::CJoinHost join(list.get());
    join.show();
    join.NameEdit()->setText(name);
    join.IpField()->SetText(ip);
    join.JoinHostFinish();
    lastName = join.NameEdit()->text();
    return join.isVisible();
  }
  // Selects the list's top row and presses "Delete Host", answering the
  // confirmation with OK or Cancel.
  void DeleteTopRow(bool ok) {
    if (!list) list = std::make_unique<ios::CSimulatorConfiguration>(window.get());
    list->List()->selectRow(0);
    AnswerNextDialog(ok);
    list->OnBnClickedDeleteHost();
  }
  std::vector<std::pair<std::string, std::string>> Rows() const {
    std::vector<std::pair<std::string, std::string>> rows;
    QTableWidget* t = list->List();
    for (int r = 0; r < t->rowCount(); ++r) {
      rows.emplace_back(t->item(r, 0)->text().toStdString(), t->item(r, 1)->text().toStdString());
    }
    return rows;
  }
  std::vector<std::string> SelectorEntries() const {
    std::vector<std::string> out;
    for (int i = 0; i < window->Selector()->count(); ++i) out.push_back(window->Selector()->itemText(i).toStdString());
    return out;
  }

  StationFolder folder;
  FakeConfirmer boxes;
  std::unique_ptr<ios::CIOSDlg> window;
  std::unique_ptr<ios::CSimulatorConfiguration> list;
  QString lastName;
};

using Rows = std::vector<std::pair<std::string, std::string>>;
using Texts = std::vector<std::string>;

TEST(HostList, NoFileShowsOnlyTheRootAndJoiningWritesTheFileInNameOrder) {
  iostest::StubHosts port({});
  Station s("ios_order");
  ASSERT_EQ(s.Start(), 0);
  EXPECT_EQ(TreeHosts(*s.window), Texts{});
  EXPECT_EQ(s.window->TreeRoot()->text(0), QStringLiteral("Host Computer"));
  EXPECT_EQ(s.window->Tree()->ItemColor(s.window->TreeRoot()), iostest::kBlue);
  EXPECT_EQ(s.window->Selector()->count(), 0);
  ASSERT_FALSE(s.Join(QStringLiteral("B"), QStringLiteral("127.0.0.12")));
  EXPECT_EQ(ftdtest::ReadFile(s.folder.List()), "B\r\n127.0.0.12\r\n");
  ASSERT_FALSE(s.Join(QStringLiteral("A"), QStringLiteral("127.0.0.11")));
  EXPECT_EQ(ftdtest::ReadFile(s.folder.List()), "A\r\n127.0.0.11\r\nB\r\n127.0.0.12\r\n");
  EXPECT_EQ(s.Rows(), (Rows{{"A", "127.0.0.11"}, {"B", "127.0.0.12"}}));
  EXPECT_EQ(TreeHosts(*s.window), (Texts{"B:127.0.0.12", "A:127.0.0.11"}));
  EXPECT_EQ(iostest::HostColor(*s.window, QStringLiteral("A:127.0.0.11")), iostest::kRed);
  EXPECT_EQ(s.SelectorEntries(), (Texts{"A:127.0.0.11", "B:127.0.0.12"}));
  // The first host joined became the selected one.
  EXPECT_EQ(s.window->Selector()->currentText(), QStringLiteral("B:127.0.0.12"));
  EXPECT_TRUE(s.boxes.Messages().empty());
}

TEST(HostList, NameWithoutAddressAtTheEndIsListedOnlyInTheDialog) {
  iostest::StubHosts port({});
  Station s("ios_lone");
  WriteBytes(s.folder.List(), "A 127.0.0.11 B");
  ASSERT_EQ(s.Start(), 0);
  EXPECT_EQ(TreeHosts(*s.window), Texts{"A:127.0.0.11"});
  EXPECT_EQ(s.SelectorEntries(), Texts{"A:127.0.0.11"});
  s.list = std::make_unique<ios::CSimulatorConfiguration>(s.window.get());
  EXPECT_EQ(s.Rows(), (Rows{{"B", ""}, {"A", "127.0.0.11"}}));
  EXPECT_EQ(ftdtest::ReadFile(s.folder.List()), "A 127.0.0.11 B");
}

// "simA 127.0.0.2 simB": the station lists simA only, and no save loses
// simB: joins and deletes keep it at the end of the file, until a host of
// that name is added or its row deleted.
TEST(HostList, LoneLastNameIsKeptThroughJoinsAndDeletes) {
  iostest::StubHosts port({});
  Station s("ios_lonekeep");
  const std::string file = "simA 127.0.0.2 simB";
  WriteBytes(s.folder.List(), file);
  ASSERT_EQ(s.Start(), 0);
  EXPECT_EQ(TreeHosts(*s.window), Texts{"simA:127.0.0.2"});
  s.window->done(QDialog::Accepted);
  EXPECT_EQ(s.window->ExitCode(), 0);
  EXPECT_EQ(ftdtest::ReadFile(s.folder.List()), file) << "nothing was saved";

  ASSERT_EQ(s.Start(), 0);
  ASSERT_FALSE(s.Join(QStringLiteral("C"), QStringLiteral("127.0.0.3")));
  EXPECT_EQ(ftdtest::ReadFile(s.folder.List()), "C\r\n127.0.0.3\r\nsimA\r\n127.0.0.2\r\nsimB\r\n");
  // The list dialog opened before the join: simB (no address) is its row 2.
  ASSERT_EQ(s.Rows(), (Rows{{"C", "127.0.0.3"}, {"simB", ""}, {"simA", "127.0.0.2"}}));
  s.list->List()->selectRow(2);
  AnswerNextDialog(true);
  s.list->OnBnClickedDeleteHost();
  EXPECT_EQ(s.Rows(), (Rows{{"C", "127.0.0.3"}, {"simB", ""}}));
  EXPECT_EQ(ftdtest::ReadFile(s.folder.List()), "C\r\n127.0.0.3\r\nsimB\r\n");
  EXPECT_TRUE(s.boxes.Messages().empty());

  // Started again from that file: C listed, simB only in the dialog.
  s.list.reset();
  ASSERT_EQ(s.Start(), 0);
  EXPECT_EQ(TreeHosts(*s.window), Texts{"C:127.0.0.3"});
  s.list = std::make_unique<ios::CSimulatorConfiguration>(s.window.get());
  EXPECT_EQ(s.Rows(), (Rows{{"simB", ""}, {"C", "127.0.0.3"}}));
  // simB given its address is a host, once.
  ASSERT_FALSE(s.Join(QStringLiteral("simB"), QStringLiteral("127.0.0.4")));
  EXPECT_EQ(ftdtest::ReadFile(s.folder.List()), "C\r\n127.0.0.3\r\nsimB\r\n127.0.0.4\r\n");
}

// An address the library reads as 0.0.0.0, in any of its forms, would reach
// this machine's own host port: the station never dials it, and the host
// stays red with its buttons off.
TEST(HostList, AnyAddressIsNeverDialledAndItsHostStaysRed) {
  iostest::StubHosts stubs({"127.0.0.1"});
  ASSERT_TRUE(stubs.Ok());
  // What a dial of 0.0.0.0 does here: it reaches the listener.
  {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(stubs.Port());
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&any), sizeof any), 0);
    ASSERT_TRUE(iostest::WaitGui([&] { return stubs[0].Connects() == 1; }));
    ::close(fd);
  }
  Station s("ios_any");
  const std::string file = "Zero 0.0.0.0\r\nShort 0\r\nHex 0x0.0.0.0\r\nOctal 00.0.0.0\r\n";
  WriteBytes(s.folder.List(), file);
  ASSERT_EQ(s.Start(), 0);
  EXPECT_EQ(s.window->Hosts().size(), 4u);
  EXPECT_FALSE(iostest::WaitGui([&] { return stubs[0].Connects() > 1; }, 3000)) << "the station dialled 0.0.0.0";
  for (const char* host : {"Zero:0.0.0.0", "Short:0", "Hex:0x0.0.0.0", "Octal:00.0.0.0"}) {
    EXPECT_EQ(iostest::HostColor(*s.window, QString::fromLatin1(host)), iostest::kRed) << host;
  }
  for (int id : {1020, 1021, 1022, 1023, 1024, 1025}) EXPECT_FALSE(s.window->Button(id)->isEnabled()) << id;
  s.window->OnBnClickedStartAll();
  s.window->OnBnClickedStart();
  QTest::qWait(200);
  EXPECT_EQ(stubs[0].Connects(), 1u);
  EXPECT_TRUE(s.boxes.Messages().empty());
  EXPECT_EQ(ftdtest::ReadFile(s.folder.List()), file);
}

// A host listed with leading zeros is the host the client library
// connects to.
TEST(HostList, AddressWithLeadingZerosConnectsToItsHost) {
  iostest::StubHosts stubs({"127.0.0.2"});
  ASSERT_TRUE(stubs.Ok());
  Station s("ios_zeros");
  WriteBytes(s.folder.List(), "Lead 127.0.0.02\r\n");
  ASSERT_EQ(s.Start(), 0);
  const QString lead = QStringLiteral("Lead:127.0.0.02");
  EXPECT_TRUE(iostest::WaitGui([&] { return iostest::HostColor(*s.window, lead) == iostest::kGreen; }));
  EXPECT_TRUE(iostest::WaitGui([&] { return stubs[0].ClientCount() == 1; }));
  EXPECT_EQ(ftdtest::ReadFile(s.folder.List()), "Lead 127.0.0.02\r\n");
}

struct BadFile {
  const char* name;
  std::string bytes;
  const char* says;  // part of the message
};

TEST(HostList, PairTheFileCannotGiveEndsTheStartWithoutTouchingTheFile) {
  const BadFile cases[] = {
      {"address", "A 127.0.0.11 Bad 300.1.1.1\r\n", "Bad 300.1.1.1"},
      {"long name", "A 127.0.0.11 " + std::string(256, 'n') + " 127.0.0.12", "longer than 255 bytes"},
      {"long address", "A " + std::string(256, '1'), "longer than 255 bytes"},
      {"not UTF-8", "A 127.0.0.11 B\xff\xfe 127.0.0.12", "not UTF-8"},
      // The tree's "Sim:2:127.0.0.12" would give back the name "Sim".
      {"name with a colon", "A 127.0.0.11\r\nSim:2 127.0.0.12\r\n",
       "Sim:2 127.0.0.12 cannot be used: a host name cannot hold ':'"},
      // Neither may go missing from the file at the next save.
      {"name twice", "A\t127.0.0.11\nB 127.0.0.12\r\nA 127.0.0.13\r\n", "A 127.0.0.11 and A 127.0.0.13"},
  };
  iostest::StubHosts port({});
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    Station s("ios_bad");
    WriteBytes(s.folder.List(), c.bytes);
    EXPECT_EQ(s.Start(), 1);
    EXPECT_EQ(s.window->ExitCode(), 1);
    ASSERT_EQ(s.boxes.Messages().size(), 1u);
    const std::string text = s.boxes.Messages()[0].text;
    EXPECT_NE(text.find("IOS.ini"), std::string::npos) << text;
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
    EXPECT_EQ(s.boxes.Messages()[0].caption, "error");
    EXPECT_EQ(TreeHosts(*s.window), Texts{});
    EXPECT_EQ(ftdtest::ReadFile(s.folder.List()), c.bytes);
  }
}

TEST(HostList, FileThatCannotBeReadEndsTheStart) {
  iostest::StubHosts port({});
  Station s("ios_unread");
  std::filesystem::create_directory(s.folder.List());
  EXPECT_EQ(s.Start(), 1);
  ASSERT_EQ(s.boxes.Texts().size(), 1u);
  EXPECT_NE(s.boxes.Texts()[0].find("IOS.ini"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(s.folder.List()));
}

TEST(JoinHost, NameIsCutAtItsColon) {
  iostest::StubHosts port({});
  Station s("ios_cut");
  ASSERT_EQ(s.Start(), 0);
  ASSERT_FALSE(s.Join(QStringLiteral("Sim1:extra"), QStringLiteral("127.0.0.15")));
  EXPECT_EQ(s.lastName, QStringLiteral("Sim1"));
  EXPECT_EQ(s.Rows(), (Rows{{"Sim1", "127.0.0.15"}}));
  EXPECT_EQ(TreeHosts(*s.window), Texts{"Sim1:127.0.0.15"});
  EXPECT_EQ(s.SelectorEntries(), Texts{"Sim1:127.0.0.15"});
  EXPECT_EQ(ftdtest::ReadFile(s.folder.List()), "Sim1\r\n127.0.0.15\r\n");
}

TEST(JoinHost, RefusedInputKeepsTheDialogOpenAndChangesNothing) {
  const struct {
    const char* what;
    QString name;
    QString ip;
    const char* message;
  } cases[] = {
      {"listed name", QStringLiteral("Sim1"), QStringLiteral("127.0.0.16"), "Host Name conflict"},
      {"listed name with colon", QStringLiteral("Sim1:x"), QStringLiteral("127.0.0.16"), "Host Name conflict"},
      {"blank address", QStringLiteral("Sim2"), QString(), "Cannot is IP 0.0.0.0"},
      {"empty name", QString(), QStringLiteral("127.0.0.16"), "Host Name cannot be empty"},
      {"name cut to nothing", QStringLiteral(":Sim2"), QStringLiteral("127.0.0.16"), "Host Name cannot be empty"},
      {"blank in name", QStringLiteral("Sim 2"), QStringLiteral("127.0.0.16"), "Host Name cannot contain blanks"},
      {"tab in name", QStringLiteral("Sim\t2"), QStringLiteral("127.0.0.16"), "Host Name cannot contain blanks"},
      {"long name", QString(128, QChar(0x00E9)), QStringLiteral("127.0.0.16"), "Host Name is longer than 255 bytes"},
      {"refused address", QStringLiteral("Sim2"), QStringLiteral("255.255.255.255"), "HLMK_Open Error(87)"},
  };
  iostest::StubHosts port({});
  Station s("ios_refuse");
  ASSERT_EQ(s.Start(), 0);
  ASSERT_FALSE(s.Join(QStringLiteral("Sim1"), QStringLiteral("127.0.0.15")));
  const std::string file = ftdtest::ReadFile(s.folder.List());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t before = s.boxes.Messages().size();
    EXPECT_TRUE(s.Join(c.name, c.ip));
    ASSERT_EQ(s.boxes.Messages().size(), before + 1);
    EXPECT_EQ(s.boxes.Messages().back().text, c.message);
    EXPECT_EQ(s.boxes.Messages().back().caption, "error");
    EXPECT_EQ(s.window->Hosts().size(), 1u);
    EXPECT_EQ(TreeHosts(*s.window), Texts{"Sim1:127.0.0.15"});
    EXPECT_EQ(s.SelectorEntries(), Texts{"Sim1:127.0.0.15"});
    EXPECT_EQ(s.Rows(), (Rows{{"Sim1", "127.0.0.15"}}));
    EXPECT_EQ(ftdtest::ReadFile(s.folder.List()), file);
    EXPECT_FALSE(s.window->Ended());
  }
  // Letter case makes another name.
  EXPECT_FALSE(s.Join(QStringLiteral("sim1"), QStringLiteral("127.0.0.16")));
  EXPECT_EQ(ftdtest::ReadFile(s.folder.List()), "Sim1\r\n127.0.0.15\r\nsim1\r\n127.0.0.16\r\n");
}

TEST(JoinHost, FailedSaveWarnsAndKeepsTheHostAndTheOldFile) {
  iostest::StubHosts port({});
  Station s("ios_nosave");
  WriteBytes(s.folder.List(), "A 127.0.0.11");
  ASSERT_EQ(s.Start(), 0);
  // The station's file cannot be written: no file of this process may grow
  // past one byte while it joins (a limit even root keeps to).
  {
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &old), 0);
    rlimit was{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
    rlimit tiny = was;
    tiny.rlim_cur = 1;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    EXPECT_FALSE(s.Join(QStringLiteral("B"), QStringLiteral("127.0.0.12")));
    ::setrlimit(RLIMIT_FSIZE, &was);
    ::sigaction(SIGXFSZ, &old, nullptr);
  }
  ASSERT_EQ(s.boxes.Messages().size(), 1u);
  EXPECT_EQ(s.boxes.Messages()[0].caption, "Warning");
  EXPECT_NE(s.boxes.Messages()[0].text.find("Cannot save IOS.ini"), std::string::npos);
  EXPECT_EQ(s.window->Hosts().size(), 2u);
  EXPECT_EQ(ftdtest::ReadFile(s.folder.List()), "A 127.0.0.11");
}

TEST(DeleteHost, WithoutARowWarnsAndCancelChangesNothing) {
  iostest::StubHosts port({});
  Station s("ios_delnone");
  WriteBytes(s.folder.List(), "A 127.0.0.11");
  ASSERT_EQ(s.Start(), 0);
  s.list = std::make_unique<ios::CSimulatorConfiguration>(s.window.get());
  s.list->OnBnClickedDeleteHost();
  ASSERT_EQ(s.boxes.Messages().size(), 1u);
  EXPECT_EQ(s.boxes.Messages()[0].text, "Please select a host,Or enter manually");
  EXPECT_EQ(s.boxes.Messages()[0].caption, "Warning");

  s.DeleteTopRow(false);
  EXPECT_EQ(s.Rows(), (Rows{{"A", "127.0.0.11"}}));
  EXPECT_EQ(s.window->Hosts().size(), 1u);
  EXPECT_EQ(ftdtest::ReadFile(s.folder.List()), "A 127.0.0.11");
}

TEST(DeleteHost, ConnectedHostIsClosedAndLeavesTreeSelectorListAndFile) {
  iostest::StubHosts stubs({"127.0.0.12"});
  ASSERT_TRUE(stubs.Ok());
  Station s("ios_delconn");
  WriteBytes(s.folder.List(), "A 127.0.0.11\r\nB 127.0.0.12\r\n");
  ASSERT_EQ(s.Start(), 0);
  const QString b = QStringLiteral("B:127.0.0.12");
  ASSERT_TRUE(iostest::WaitGui([&] { return iostest::HostColor(*s.window, b) == iostest::kGreen; }));
  ASSERT_TRUE(iostest::WaitGui([&] { return stubs[0].ClientCount() == 1; }));

  s.list = std::make_unique<ios::CSimulatorConfiguration>(s.window.get());
  ASSERT_EQ(s.Rows(), (Rows{{"B", "127.0.0.12"}, {"A", "127.0.0.11"}}));
  s.DeleteTopRow(true);
  EXPECT_TRUE(s.boxes.Messages().empty());
  EXPECT_TRUE(iostest::WaitGui([&] { return stubs[0].ClientCount() == 0; }));
  EXPECT_EQ(TreeHosts(*s.window), Texts{"A:127.0.0.11"});
  EXPECT_EQ(s.SelectorEntries(), Texts{"A:127.0.0.11"});
  EXPECT_EQ(s.Rows(), (Rows{{"A", "127.0.0.11"}}));
  EXPECT_EQ(ftdtest::ReadFile(s.folder.List()), "A\r\n127.0.0.11\r\n");
  // Deleted for good: the library does not connect again.
  const std::size_t connects = stubs[0].Connects();
  QTest::qWait(2500);
  EXPECT_EQ(stubs[0].Connects(), connects);
}

TEST(DeleteHost, SimLeavesSimInCapitals) {
  iostest::StubHosts port({});
  Station s("ios_simsim");
  WriteBytes(s.folder.List(), "SIM 127.0.0.11 Sim 127.0.0.11");
  ASSERT_EQ(s.Start(), 0);
  EXPECT_EQ(s.SelectorEntries().size(), 2u);
  s.list = std::make_unique<ios::CSimulatorConfiguration>(s.window.get());
  ASSERT_EQ(s.Rows(), (Rows{{"Sim", "127.0.0.11"}, {"SIM", "127.0.0.11"}}));
  s.DeleteTopRow(true);
  EXPECT_EQ(s.SelectorEntries(), Texts{"SIM:127.0.0.11"});
  EXPECT_EQ(TreeHosts(*s.window), Texts{"SIM:127.0.0.11"});
  EXPECT_EQ(ftdtest::ReadFile(s.folder.List()), "SIM\r\n127.0.0.11\r\n");
}

TEST(DeleteHost, RowOfANameWithoutAddressGoesAndTheFileIsRewrittenFromTheHosts) {
  iostest::StubHosts port({});
  Station s("ios_dellone");
  WriteBytes(s.folder.List(), "A 127.0.0.11 B");
  ASSERT_EQ(s.Start(), 0);
  s.list = std::make_unique<ios::CSimulatorConfiguration>(s.window.get());
  s.DeleteTopRow(true);
  EXPECT_EQ(s.Rows(), (Rows{{"A", "127.0.0.11"}}));
  EXPECT_EQ(s.window->Hosts().size(), 1u);
  EXPECT_EQ(ftdtest::ReadFile(s.folder.List()), "A\r\n127.0.0.11\r\n");
}

// A name without an address at the end of the file ("simA 127.0.0.2 simB"),
// through a join of that name and a delete of each row: a join of the lone
// name's name gives its row the address, and a delete takes the chosen row
// alone, so the file keeps every host not deleted. A host and the lone name
// of one name ("simB 127.0.0.4 simB") are two rows as well.
TEST(DeleteHost, TheChosenRowAloneGoesThroughAJoinOfTheLoneName) {
  const struct {
    const char* file;
    bool joinSimB;  // simB at 127.0.0.5, from the dialog
    Rows rows;      // the dialog before the delete
    int row;        // the row deleted
    Rows rowsAfter;
    Texts hostsAfter;  // tree and selector
    std::string fileAfter;
  } cases[] = {
      {"simA 127.0.0.2 simB", true, {{"simB", "127.0.0.5"}, {"simA", "127.0.0.2"}}, 0, {{"simA", "127.0.0.2"}},
       {"simA:127.0.0.2"}, "simA\r\n127.0.0.2\r\n"},
      {"simA 127.0.0.2 simB", true, {{"simB", "127.0.0.5"}, {"simA", "127.0.0.2"}}, 1, {{"simB", "127.0.0.5"}},
       {"simB:127.0.0.5"}, "simB\r\n127.0.0.5\r\n"},
      {"simA 127.0.0.2 simB", false, {{"simB", ""}, {"simA", "127.0.0.2"}}, 0, {{"simA", "127.0.0.2"}},
       {"simA:127.0.0.2"}, "simA\r\n127.0.0.2\r\n"},
      {"simA 127.0.0.2 simB", false, {{"simB", ""}, {"simA", "127.0.0.2"}}, 1, {{"simB", ""}}, {}, "simB\r\n"},
      {"simB 127.0.0.4 simB", false, {{"simB", ""}, {"simB", "127.0.0.4"}}, 0, {{"simB", "127.0.0.4"}},
       {"simB:127.0.0.4"}, "simB\r\n127.0.0.4\r\n"},
      {"simB 127.0.0.4 simB", false, {{"simB", ""}, {"simB", "127.0.0.4"}}, 1, {{"simB", ""}}, {}, "simB\r\n"},
  };
  iostest::StubHosts port({});
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.joinSimB ? ", simB joined" : "") + ", row " + std::to_string(c.row));
    Station s("ios_lonerow");
    WriteBytes(s.folder.List(), c.file);
    ASSERT_EQ(s.Start(), 0);
    s.list = std::make_unique<ios::CSimulatorConfiguration>(s.window.get());
    if (c.joinSimB) {
      ASSERT_FALSE(s.Join(QStringLiteral("simB"), QStringLiteral("127.0.0.5")));
      EXPECT_EQ(TreeHosts(*s.window), (Texts{"simA:127.0.0.2", "simB:127.0.0.5"}));
      EXPECT_EQ(ftdtest::ReadFile(s.folder.List()), "simA\r\n127.0.0.2\r\nsimB\r\n127.0.0.5\r\n");
    }
    ASSERT_EQ(s.Rows(), c.rows);
    s.list->List()->selectRow(c.row);
    AnswerNextDialog(true);
    s.list->OnBnClickedDeleteHost();
    EXPECT_EQ(s.Rows(), c.rowsAfter);
    EXPECT_EQ(TreeHosts(*s.window), c.hostsAfter);
    EXPECT_EQ(s.SelectorEntries(), c.hostsAfter);
    EXPECT_EQ(s.window->Hosts().size(), c.hostsAfter.size());
    EXPECT_EQ(ftdtest::ReadFile(s.folder.List()), c.fileAfter);
    // Opened again, the dialog shows what is left.
    s.list = std::make_unique<ios::CSimulatorConfiguration>(s.window.get());
    EXPECT_EQ(s.Rows(), c.rowsAfter);
    EXPECT_TRUE(s.boxes.Messages().empty());
  }
}

// The tip's lines: each within the width, every character whole (a letter
// with its mark, a character beyond 16 bits), nothing lost.
TEST(ScreenTips, LinesFitTheWidthAndKeepEveryCharacterWhole) {
  const QFontMetrics metrics(QApplication::font());
  QString text;
  while (text.size() < 250) text += QString::fromUtf8("Sim-e\xCC\x81-\xF0\x9F\x9B\xA9-C172-");
  text += QStringLiteral(":127.0.0.12");
  const int width = 12 * metrics.horizontalAdvance(QLatin1Char('W'));
  const QStringList lines = ios::ScreenTips::Lines(text, metrics, width);
  ASSERT_GT(lines.size(), 1);
  EXPECT_EQ(lines.join(QString()), text);
  for (const QString& line : lines) {
    SCOPED_TRACE(line.toStdString());
    EXPECT_LE(metrics.horizontalAdvance(line), width);
    EXPECT_FALSE(line.front().isMark());
    EXPECT_FALSE(line.front().isLowSurrogate());
    EXPECT_FALSE(line.back().isHighSurrogate());
  }
  // A short text is one line; a name that looks like markup shows as typed.
  EXPECT_EQ(ios::ScreenTips::Lines(QStringLiteral("Sim1:127.0.0.1"), metrics, width).size(), 1);
  const QString fitted = ios::ScreenTips::Fit(QStringLiteral("<b>Sim</b>:127.0.0.1"), metrics, width);
  EXPECT_TRUE(fitted.contains(QStringLiteral("&lt;b&gt;Sim&lt;/b&gt;:127.0.0.1"))) << fitted.toStdString();
}

TEST(IpAddressField, ReadsAsTheWindowsControl) {
  ios::IpAddressField field;
  EXPECT_TRUE(field.IsBlank());
  EXPECT_EQ(field.Text(), QStringLiteral("0.0.0.0"));
  field.Field(0)->setText(QStringLiteral("10"));
  field.Field(2)->setText(QStringLiteral("3"));
  EXPECT_EQ(field.Text(), QStringLiteral("10.0.3.0"));
  EXPECT_FALSE(field.IsBlank());
  // Only numbers of up to three digits; over 255 reads 255.
  QTest::keyClicks(field.Field(3), QStringLiteral("3x99"));
  EXPECT_EQ(field.Field(3)->text(), QStringLiteral("399"));
  EXPECT_EQ(field.Text(), QStringLiteral("10.0.3.255"));
  EXPECT_FALSE(field.SetText(QStringLiteral("1.2.3")));
  EXPECT_TRUE(field.IsBlank());
  EXPECT_TRUE(field.SetText(QStringLiteral("127.0.0.11")));
  EXPECT_EQ(field.Text(), QStringLiteral("127.0.0.11"));
}

TEST(HostSelector, SortsWithoutRegardToCaseAndRemovesByExactText) {
  ios::HostSelector selector;
  for (const char* t : {"b:1", "SIM:2", "a:3", "Sim:2", "C:4"}) selector.AddEntry(QString::fromLatin1(t));
  std::vector<std::string> order;
  for (int i = 0; i < selector.count(); ++i) order.push_back(selector.itemText(i).toStdString());
  EXPECT_EQ(order, (Texts{"a:3", "b:1", "C:4", "SIM:2", "Sim:2"}));
  EXPECT_EQ(selector.currentIndex(), -1);
  selector.setCurrentIndex(selector.FindExact(QStringLiteral("Sim:2")));
  EXPECT_FALSE(selector.RemoveEntry(QStringLiteral("sim:2")));
  EXPECT_TRUE(selector.RemoveEntry(QStringLiteral("Sim:2")));
  EXPECT_EQ(selector.FindExact(QStringLiteral("SIM:2")), 3);
  // The current entry went: none is current.
  EXPECT_EQ(selector.currentIndex(), -1);
}

TEST(HostName, IsTheTextBeforeTheFirstColon) {
  EXPECT_EQ(ios::HostNameFromEntry(u"Sim1:127.0.0.1"), u"Sim1");
  EXPECT_EQ(ios::HostNameFromEntry(u"Sim1"), u"Sim1");
  EXPECT_EQ(ios::HostNameFromEntry(u":x:y"), u"");
  EXPECT_TRUE(ios::IsUtf8("A\xC3\xA9"));
  EXPECT_FALSE(ios::IsUtf8("\xC0\xAF"));      // overlong
  EXPECT_FALSE(ios::IsUtf8("\xED\xA0\x80"));  // surrogate
  EXPECT_FALSE(ios::IsUtf8("\xE4\xB8"));      // cut short
}

}  // namespace
