// The station's model without a window, against the host client's fake: the
// load of "IOS.ini" at start and what it refuses, the add of a host and its
// checks, the delete, the save, the fan-out of each command to the selected
// host or to all, and the monitor's snapshots.
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ios/station_model.h"
#include "skelvar/ports.h"
#include "skelvar/testing/fake_host_client.h"
#include "skelvar/testing/fakes.h"
#include "testsupport/wait.h"
#include "testsupport/files.h"
#include <testsupport/temp_folder.h>

namespace ios {
namespace {

using skelvar::testing::FakeHostClient;

// Runs StationModel on fakes, with no window and no network. The fixture writes a host list to a
// temporary folder and builds the model with a factory from Connections, which wraps a
// FakeHostClient for each connection the model asks for. Tests then call the model and compare
// three things: what it returns, the bytes left in the list file, and what the fakes and the
// shared command log recorded. The fakes are shared, so they can still be examined after the model
// has destroyed its connections. The list has to be written before LoadHostList, and the monitor
// test loads before it calls StartMonitor.
void WriteBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The connections the station made, each a fake the test keeps after the
// station has dropped it. Opens of the addresses in `answers` give that
// answer; every command is also written to one log, "<address> <command>",
// in the order the station sent them.
class Connections {
 public:
  // An address with no entry opens with 0. Tests assign the whole map without taking mu_, so set
  // it before the call that opens connections, not while one may be running.
  std::map<std::string, int> answers;

  MakeConnection Maker() {
    // The factory captures this, so the Connections object has to outlive any model that holds the
    // factory.
    return [this] { return std::make_unique<Connection>(*this); };
  }
  // The fake of the connection opened to `address` last.
  std::shared_ptr<FakeHostClient> To(const std::string& address) {
    std::lock_guard lock(mu_);
    // The index operator adds a null pointer for an address that was never opened, so ask only for
    // addresses the model has tried. When an address is opened again, the newer fake replaces the
    // older one here, while made_ keeps both.
    return byAddress_[address];
  }
  // Returns a copy taken under the lock, so a test can compare it while further commands are being
  // logged.
  std::vector<std::string> Log() {
    std::lock_guard lock(mu_);
    return log_;
  }
  void ClearLog() {
    std::lock_guard lock(mu_);
    log_.clear();
  }
  // Counts each connection ever created, including refused and dropped ones. The total runs on
  // across several models in one test, so tests compare it with an earlier reading.
  size_t Made() {
    std::lock_guard lock(mu_);
    return made_.size();
  }
  // How many of them are open now.
  size_t OpenNow() {
    std::lock_guard lock(mu_);
    size_t n = 0;
    for (const auto& f : made_) n += f->IsOpen() ? 1 : 0;
    return n;
  }

 private:
  // The model owns this wrapper and may destroy it at will; the fake behind it is shared with
  // made_ and byAddress_ and survives.
  class Connection final : public skelvar::HostClient {
   public:
    explicit Connection(Connections& all) : all_(all), fake_(std::make_shared<FakeHostClient>()) {
      std::lock_guard lock(all_.mu_);
      // Registered at construction, before Open, so a connection shows up in Made() even when its
      // Open is refused or never called.
      all_.made_.push_back(fake_);
    }
    int Open(const std::string& address, uint16_t port) override {
      address_ = address;
      {
        std::lock_guard lock(all_.mu_);
        const auto answer = all_.answers.find(address);
        // The result is set before the fake's own Open runs, so the very first attempt gives the
        // chosen answer. The fake is filed under its address even if that answer is an error.
        fake_->SetOpenResult(answer == all_.answers.end() ? 0 : answer->second);
        all_.byAddress_[address] = fake_;
      }
      // Called after the inner block has released mu_, so the fake does not run its Open under the
      // log's lock.
      return fake_->Open(address, port);
    }
    void Close() override { fake_->Close(); }
    bool IsOpen() const override { return fake_->IsOpen(); }
    int ConnectStatus() override { return fake_->ConnectStatus(); }
    int P3DRunStatus() override { return fake_->P3DRunStatus(); }
    int P3DPauseStatus() override { return fake_->P3DPauseStatus(); }
    int F1G1000RunStatus() override { return fake_->F1G1000RunStatus(); }
    // Like the status reads above, this is forwarded without a log line, so polling cannot disturb
    // an exact comparison of Log().
    int GetHardwareData(int type, void* buffer, unsigned int length) override {
      return fake_->GetHardwareData(type, buffer, length);
    }
    // The fake's call is an argument, so it finishes before Logged takes the lock. The entry is
    // therefore written after the fake has handled the command.
    int SimulatorStart() override { return Logged("SimulatorStart", fake_->SimulatorStart()); }
    int SimulatorStop() override { return Logged("SimulatorStop", fake_->SimulatorStop()); }
    int SetP3DPauseStatus(int paused) override {
      return Logged("SetP3DPauseStatus " + std::to_string(paused), fake_->SetP3DPauseStatus(paused));
    }
    int SetP3DReload() override { return Logged("SetP3DReload", fake_->SetP3DReload()); }
    int SetUseElecModel(int on) override { return fake_->SetUseElecModel(on); }
    int SetSimulatorAircraftModel(int model) override { return fake_->SetSimulatorAircraftModel(model); }
    // Commands without a method of their own arrive here, and the name passed in becomes the log
    // text, as with "HLMK_SetSimulatorShutdown".
    int Call(const char* name, const std::function<int(ControlClient*)>& call) override {
      return Logged(name, fake_->Call(name, call));
    }

   private:
    int Logged(const std::string& command, int result) {
      std::lock_guard lock(all_.mu_);
      all_.log_.push_back(address_ + " " + command);
      return result;
    }
    Connections& all_;
    std::shared_ptr<FakeHostClient> fake_;
    std::string address_;
  };

  // Guards made_, byAddress_ and log_, since the model may use its connections from a thread other
  // than the test's.
  std::mutex mu_;
  // In order of creation and never shortened, which is what lets OpenNow() find a connection the
  // model dropped without closing.
  std::vector<std::shared_ptr<FakeHostClient>> made_;
  std::map<std::string, std::shared_ptr<FakeHostClient>> byAddress_;
  std::vector<std::string> log_;
};

class Model : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = ftdtest::MakeTempFolder("ios_model");
    list_ = root_ + "/IOS.ini";
  }
  void TearDown() override {
    // The model has to go first. ready_ is declared after model_, so plain member destruction
    // would end the counter while the model could still call back into it. It also has to let go
    // of the list before the folder is removed.
    model_.reset();
    std::filesystem::remove_all(root_);
  }
  StationModel& Make() {
    // The new model is built before the old one is destroyed, and references from an earlier
    // Make() dangle afterwards. connections_ and ready_ carry over, so their counts include
    // earlier models.
    model_ = std::make_unique<StationModel>(StationModel::Deps{list_, connections_.Maker(), [this] { ++ready_; }});
    return *model_;
  }
  std::vector<std::u16string> Names() {
    std::vector<std::u16string> names;
    for (const auto& [name, entry] : model_->Hosts()) names.push_back(name);
    return names;
  }
  static std::string Port() { return std::to_string(skelvar::NetworkHostPort()); }

  std::string root_;
  std::string list_;
  Connections connections_;
  std::unique_ptr<StationModel> model_;
  // Counts the model's callbacks; atomic so that the callback may run on another thread while the
  // test reads it.
  std::atomic<int> ready_{0};
};

TEST_F(Model, LoadOpensEveryHostOnTheStationsPortAndKeepsThemByName) {
  // Mixes CRLF, a tab, a bare LF and a missing final line end: the list is read as pairs of words,
  // whatever white space separates them.
  WriteBytes(list_, "B 127.0.0.12\r\nA\t127.0.0.11\nsim 127.0.0.13");
  const StationModel::Load load = Make().LoadHostList();
  ASSERT_FALSE(load.error) << *load.error;
  EXPECT_EQ(load.hosts, (std::vector<HostPair>{{u"B", u"127.0.0.12"}, {u"A", u"127.0.0.11"}, {u"sim", u"127.0.0.13"}}))
      << "file order, for the tree";
  // The map sorts by code unit, so capitals come before small letters: A, B, sim, although the
  // file begins with B.
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"A", u"B", u"sim"}));
  EXPECT_EQ(model_->Hosts().at(u"B").ip, u"127.0.0.12");
  EXPECT_TRUE(connections_.To("127.0.0.12")->Has("Open 127.0.0.12 " + Port()));
  EXPECT_EQ(connections_.OpenNow(), 3u);
  EXPECT_EQ(ftdtest::ReadFile(list_), "B 127.0.0.12\r\nA\t127.0.0.11\nsim 127.0.0.13") << "a load does not save";

  model_->Shutdown();
  EXPECT_EQ(connections_.OpenNow(), 0u);
}

TEST_F(Model, NoListLoadsNoHost) {
  const StationModel::Load load = Make().LoadHostList();
  EXPECT_FALSE(load.error);
  EXPECT_TRUE(load.hosts.empty());
  // A missing list counts as an empty one, and loading does not create the file.
  EXPECT_FALSE(std::filesystem::exists(list_));
}

// Each list starts with a usable host, so a refusal must also undo what was accepted before the
// bad entry. The long name has 256 bytes, one over the limit.
TEST_F(Model, LoadThatIsRefusedListsNoHostLeavesNoConnectionAndTheFileAsItWas) {
  const struct {
    const char* what;
    std::string bytes;
    std::string says;
  } cases[] = {
      {"long name", "A 127.0.0.11 " + std::string(256, 'n') + " 127.0.0.12", "longer than 255 bytes"},
      {"not UTF-8", "A 127.0.0.11 B\xff 127.0.0.12", "not UTF-8"},
      {"name with a colon", "A 127.0.0.11 Sim:2 127.0.0.12",
       "IOS.ini: the host Sim:2 127.0.0.12 cannot be used: a host name cannot hold ':'"},
      {"name twice", "A 127.0.0.11 B 127.0.0.12 A 127.0.0.13",
       "IOS.ini: the hosts A 127.0.0.11 and A 127.0.0.13 cannot both be used"},
      {"address the library refuses", "A 127.0.0.11 B 127.0.0.300",
       "IOS.ini: the host B 127.0.0.300 cannot be used: the address is not valid"},
      {"connection that cannot be made", "A 127.0.0.11 B 127.0.0.14 C 127.0.0.15", "HLMK_Open Error(8),exit now!"},
  };
  // The two answers lead to different messages: 87 is reported as an address that is not valid,
  // while 8 gives the exit text with the number in it.
  connections_.answers = {{"127.0.0.300", 87}, {"127.0.0.14", 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(list_, c.bytes);
    const StationModel::Load load = Make().LoadHostList();
    ASSERT_TRUE(load.error);
    EXPECT_NE(load.error->find(c.says), std::string::npos) << *load.error;
    EXPECT_TRUE(load.hosts.empty());
    EXPECT_TRUE(model_->Hosts().empty());
    EXPECT_EQ(connections_.OpenNow(), 0u);
    EXPECT_EQ(ftdtest::ReadFile(list_), c.bytes);
  }
  std::filesystem::remove(list_);
  // A directory of the same name exists but cannot be read as a file, which separates "cannot be
  // read" from "not there". The file must be removed first, as both use one path.
  std::filesystem::create_directory(list_);
  const StationModel::Load load = Make().LoadHostList();
  EXPECT_EQ(load.error.value_or(""), "IOS.ini cannot be read");
  EXPECT_TRUE(std::filesystem::is_directory(list_));
}

TEST_F(Model, JoinChecksTheNameAndTheAddressBeforeItListsAndSaves) {
  WriteBytes(list_, "Sim1 127.0.0.15\r\n");
  Make();
  ASSERT_FALSE(model_->LoadHostList().error);
  connections_.answers = {{"127.0.0.99", 87}};
  // The name is cut at its colon before it is checked: "Sim1:x" becomes the listed "Sim1", and
  // ":Sim2" becomes empty. Length is measured in UTF-8 bytes, so 128 two-byte characters make 256
  // and are refused.
  const struct {
    const char* what;
    std::u16string name;
    std::u16string ip;
    std::string error;
  } refused[] = {
      {"listed name", u"Sim1", u"127.0.0.16", "Host Name conflict"},
      {"listed name with a colon", u"Sim1:x", u"127.0.0.16", "Host Name conflict"},
      {"blank address", u"Sim2", u"0.0.0.0", "Cannot is IP 0.0.0.0"},
      {"empty name", u"", u"127.0.0.16", "Host Name cannot be empty"},
      {"name cut to nothing", u":Sim2", u"127.0.0.16", "Host Name cannot be empty"},
      {"blank in the name", u"Sim 2", u"127.0.0.16", "Host Name cannot contain blanks"},
      {"long name", std::u16string(128, u'\u00E9'), u"127.0.0.16", "Host Name is longer than 255 bytes"},
      {"address the library refuses", u"Sim2", u"127.0.0.99", "HLMK_Open Error(87)"},
  };
  const std::string file = ftdtest::ReadFile(list_);
  // Taken after the load, so the connection for Sim1 is already counted.
  const size_t made = connections_.Made();
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    const StationModel::Join join = model_->JoinHost(c.name, c.ip);
    EXPECT_EQ(join.result, JoinResult::Refused);
    EXPECT_EQ(join.error.value_or(""), c.error);
    EXPECT_EQ(Names(), std::vector<std::u16string>{u"Sim1"});
    EXPECT_EQ(ftdtest::ReadFile(list_), file);
  }
  EXPECT_EQ(connections_.Made(), made + 1) << "only the address check opened a connection";
  EXPECT_EQ(connections_.OpenNow(), 1u);

  // Added: the name is cut at its colon, the host connected and the file
  // rewritten in name order; letter case makes another name.
  StationModel::Join join = model_->JoinHost(u"B:extra", u"127.0.0.12");
  EXPECT_EQ(join.result, JoinResult::Added);
  EXPECT_EQ(join.name, u"B");
  EXPECT_FALSE(join.error || join.saveWarning);
  EXPECT_TRUE(connections_.To("127.0.0.12")->IsOpen());
  join = model_->JoinHost(u"sim1", u"127.0.0.16");
  EXPECT_EQ(join.result, JoinResult::Added);
  // A save puts each name and each address on its own CRLF line, unlike the loaded file. "Sim1"
  // sorts before "sim1" because capital S has the lower code.
  EXPECT_EQ(ftdtest::ReadFile(list_), "B\r\n127.0.0.12\r\nSim1\r\n127.0.0.15\r\nsim1\r\n127.0.0.16\r\n");

  // Any other answer of the library ends the station.
  connections_.answers = {{"127.0.0.17", 8}};
  join = model_->JoinHost(u"C", u"127.0.0.17");
  EXPECT_EQ(join.result, JoinResult::Fatal);
  EXPECT_EQ(join.error.value_or(""), "HLMK_Open Error(8),exit now!");
  // Still B, Sim1 and sim1: a fatal answer does not list the new host.
  EXPECT_EQ(Names().size(), 3u);
}

TEST_F(Model, DeleteClosesTheHostsConnectionAndSavesTheRest) {
  WriteBytes(list_, "A 127.0.0.11 B 127.0.0.12");
  Make();
  ASSERT_FALSE(model_->LoadHostList().error);
  const std::shared_ptr<FakeHostClient> b = connections_.To("127.0.0.12");
  StationModel::Delete removed = model_->DeleteHost(u"B");
  EXPECT_TRUE(removed.found);
  EXPECT_EQ(removed.ip, u"127.0.0.12");
  EXPECT_FALSE(b->IsOpen());
  // Exactly one Close, so the model must not close the same connection twice on its way out.
  EXPECT_EQ(b->Count("Close"), 1u);
  EXPECT_EQ(Names(), std::vector<std::u16string>{u"A"});
  EXPECT_EQ(ftdtest::ReadFile(list_), "A\r\n127.0.0.11\r\n");

  // A name the map does not hold (a row of a hand-edited file): the file is
  // still written from the hosts.
  WriteBytes(list_, "A 127.0.0.11 Lone");
  removed = model_->DeleteHost(u"Lone");
  EXPECT_FALSE(removed.found);
  EXPECT_EQ(ftdtest::ReadFile(list_), "A\r\n127.0.0.11\r\n");
  // Rewriting the file leaves the remaining host's connection alone.
  EXPECT_TRUE(connections_.To("127.0.0.11")->IsOpen());
}

// A row stands for the host at its address: a row of a file changed since
// the start that names a host at another address removes no host.
TEST_F(Model, DeleteRowTakesTheHostOnlyAtTheRowsAddress) {
  WriteBytes(list_, "A 127.0.0.11 B 127.0.0.12");
  Make();
  ASSERT_FALSE(model_->LoadHostList().error);
  StationModel::Delete removed = model_->DeleteRow({u"A", u"127.0.0.9"});
  EXPECT_FALSE(removed.found);
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"A", u"B"}));
  EXPECT_TRUE(connections_.To("127.0.0.11")->IsOpen());
  // An empty address is not a wildcard; the row must carry the host's exact address.
  removed = model_->DeleteRow({u"A", u""});
  EXPECT_FALSE(removed.found);
  EXPECT_EQ(Names(), (std::vector<std::u16string>{u"A", u"B"}));
  removed = model_->DeleteRow({u"A", u"127.0.0.11"});
  EXPECT_TRUE(removed.found);
  EXPECT_FALSE(connections_.To("127.0.0.11")->IsOpen());
  EXPECT_EQ(ftdtest::ReadFile(list_), "B\r\n127.0.0.12\r\n");
}

TEST_F(Model, EachCommandGoesToEveryHostInNameOrderOrToTheSelectedOne) {
  // The file order C, A, B differs from name order, so the log shows which of the two the fan-out
  // follows.
  WriteBytes(list_, "C 127.0.0.13 A 127.0.0.11 B 127.0.0.12");
  Make();
  ASSERT_FALSE(model_->LoadHostList().error);
  FakeHostClient::State paused;
  // Only B reports paused. Release and Pause must still send their fixed 0 and 1 to it, and the
  // toggle below needs one paused and one running host.
  paused.p3dPause = 1;
  connections_.To("127.0.0.12")->SetState(paused);
  const struct {
    StationCommand command;
    const char* sends;
  } cases[] = {
      {StationCommand::Start, "SimulatorStart"},
      {StationCommand::Stop, "SimulatorStop"},
      {StationCommand::Release, "SetP3DPauseStatus 0"},
      {StationCommand::Pause, "SetP3DPauseStatus 1"},
      {StationCommand::Reset, "SetP3DReload"},
      {StationCommand::Shutdown, "HLMK_SetSimulatorShutdown"},
      {StationCommand::Restart, "HLMK_SetSimulatorRestart"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sends);
    connections_.ClearLog();
    model_->SendToAll(c.command);
    const std::string s = std::string(" ") + c.sends;
    EXPECT_EQ(connections_.Log(), (std::vector<std::string>{"127.0.0.11" + s, "127.0.0.12" + s, "127.0.0.13" + s}));
    connections_.ClearLog();
    model_->SendToHost(u"B", c.command);
    EXPECT_EQ(connections_.Log(), std::vector<std::string>{"127.0.0.12" + s});
  }
  // The pause button turns the selected host's pause state over.
  connections_.ClearLog();
  // B is paused, so the toggle sends 0; A is not, so it sends 1.
  model_->SendToHost(u"B", StationCommand::TogglePause);
  model_->SendToHost(u"A", StationCommand::TogglePause);
  EXPECT_EQ(connections_.Log(),
            (std::vector<std::string>{"127.0.0.12 SetP3DPauseStatus 0", "127.0.0.11 SetP3DPauseStatus 1"}));
  // No host selected, or one the map does not hold: nothing is sent.
  connections_.ClearLog();
  model_->SendToHost(std::nullopt, StationCommand::Shutdown);
  // Lookup is case-sensitive: "b" does not find B.
  model_->SendToHost(u"b", StationCommand::Shutdown);
  EXPECT_TRUE(connections_.Log().empty());
}

TEST_F(Model, MonitorSnapshotsBringTheConnectedFlagsAndTheSelectedHostsState) {
  WriteBytes(list_, "A 127.0.0.11 B 127.0.0.12");
  Make();
  ASSERT_FALSE(model_->LoadHostList().error);
  model_->SetSelected(u"B");
  model_->StartMonitor();
  std::vector<std::pair<std::u16string, bool>> recolored;
  StationModel::Shown last;
  // Gathers recolour entries across snapshots, since each one carries only the changes, but keeps
  // just the latest selection state. A poll with no new snapshot leaves both as they were and
  // still tests the condition.
  auto takeUntil = [&](const std::function<bool()>& done) {
    return ftdtest::WaitUntil([&] {
      if (std::optional<StationModel::Shown> s = model_->TakeSnapshot()) {
        recolored.insert(recolored.end(), s->recolored.begin(), s->recolored.end());
        last = *s;
      }
      return done();
    }, 5000);
  };
  // Waits for at least three callbacks, so an empty recolour list is the outcome of several passes
  // and not of one that has yet to run.
  ASSERT_TRUE(takeUntil([&] { return ready_ > 2; }));
  EXPECT_TRUE(recolored.empty()) << "nothing connected yet: nothing to recolour";
  EXPECT_TRUE(last.selectedFound);
  EXPECT_FALSE(last.selectedConnected);

  FakeHostClient::State up;
  up.connected = 1;
  up.p3dPause = 1;
  connections_.To("127.0.0.12")->SetState(up);
  ASSERT_TRUE(takeUntil([&] { return !recolored.empty() && last.selectedConnected; }));
  // One entry only: passes that find the flag unchanged must not report B again.
  EXPECT_EQ(recolored, (std::vector<std::pair<std::u16string, bool>>{{u"B", true}}));
  EXPECT_TRUE(last.selectedPaused);
  EXPECT_EQ(model_->Hosts().at(u"B").connected, 1);

  recolored.clear();
  connections_.To("127.0.0.12")->SetState({});
  ASSERT_TRUE(takeUntil([&] { return !recolored.empty(); }));
  EXPECT_EQ(recolored, (std::vector<std::pair<std::u16string, bool>>{{u"B", false}}));

  model_->SetSelected(u"Z");
  // Selecting an unlisted name is not an error; the snapshot just says the host was not found.
  ASSERT_TRUE(takeUntil([&] { return !last.selectedFound; }));
  model_->Shutdown();
  EXPECT_EQ(connections_.OpenNow(), 0u);
  // Nothing is handed out after Shutdown, even if a snapshot was waiting.
  EXPECT_FALSE(model_->TakeSnapshot());
}

}  // namespace
}  // namespace ios
