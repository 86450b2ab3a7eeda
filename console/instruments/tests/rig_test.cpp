// The hardware test window end to end: the real client library and the host
// beside the virtual cockpit and the stand-in simulator, the window refreshed
// from the host's device blocks as the status pass does it; and the update
// entry starting the stand-in update tool through the real process layer.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "instruments/hardware_test_window.h"
#include "instruments/testing/hardware_console.h"
#include "instruments/update_entry.h"
#include "skelvar/host_client.h"
#include "skelvar/testing/console_rig.h"
#include "skelvar/testing/fake_host_client.h"
#include "skelvar/testing/fakes.h"
#include "skelvar/testing/status_pass.h"
#include "skelvar/testing/own_processes.h"

namespace instruments {
namespace {

namespace fs = std::filesystem;
using skelvar::testing::ConsoleRig;
using skelvar::testing::FakeConfirmer;
using skelvar::testing::OwnChildProcesses;

constexpr const char* kPointer = "pointer 2007 3101";  // the airspeed gauge's pointer message

class InstrumentsRigTest : public ::testing::Test, public testing::HardwareConsole {
 protected:
  static void SetUpTestSuite() { rig_ = std::make_unique<ConsoleRig>("instruments_rig"); }
  static void TearDownTestSuite() { rig_.reset(); }
  void TearDown() override { CloseConsole(); }

  static std::unique_ptr<ConsoleRig> rig_;
  FakeConfirmer confirmer_;
  OwnChildProcesses processes_;
};
std::unique_ptr<ConsoleRig> InstrumentsRigTest::rig_;

TEST_F(InstrumentsRigTest, AirspeedPageMovesTheVirtualGaugeAndBackReturnsItToMode1) {
  hostrig::HostRig& rig = rig_->rig;
  ASSERT_TRUE(rig.StartCockpit("2007,2008"));
  ASSERT_TRUE(rig.StartSimulator());
  rig.StartHost();
  ASSERT_EQ(client_.Open("127.0.0.1", rig.Port()), 0);
  OpenWindow(rig_->Root(), confirmer_, processes_);
  ASSERT_TRUE(PassUntil([&] { return client_.ConnectStatus() == 1 && status_->record.Count(1007) == 1; }, 90000))
      << rig.HostOutput();
  ASSERT_TRUE(window_->ButtonById(1418)->isEnabled());

  window_->ButtonById(1418)->click();
  window_->Gauges()->ButtonById(1424)->click();
  GaugeTestPage* page = window_->Gauges()->GaugePageOf(1007);
  ASSERT_TRUE(page->isVisible());
  ASSERT_TRUE(PassUntil([&] { return status_->record.U8(1007, 44) == 2; }, 30000)) << "no test mode";
  page->Box(1431)->setText("150");
  page->ButtonById(1433)->click();
  EXPECT_TRUE(PassUntil([&] { return rig.Cockpit(kPointer).value_or("") == "OK 15000"; }, 30000))
      << rig.Cockpit(kPointer).value_or("(no answer)");
  EXPECT_EQ(page->Box(1431)->text(), "150.00");

  window_->BackButton()->click();
  EXPECT_FALSE(page->isVisible());
  EXPECT_TRUE(PassUntil([&] { return status_->record.U8(1007, 44) == 1; }, 30000)) << "the host reports no mode 1";

  // Unplugged while its page is open: the page closes within a pass or two.
  window_->Gauges()->ButtonById(1424)->click();
  ASSERT_TRUE(page->isVisible());
  ASSERT_EQ(rig.Cockpit("unplug 2007").value_or(""), "OK");
  EXPECT_TRUE(PassUntil([&] { return !page->isVisible(); }, 60000));
  EXPECT_FALSE(window_->Gauges()->ButtonById(1424)->isEnabled());
  EXPECT_TRUE(window_->Gauges()->ButtonById(1421)->isVisible());
  window_.reset();
  client_.Close();
  rig.EndProcesses();
}

TEST_F(InstrumentsRigTest, UpdateEntryStartsTheStandInToolInItsOwnFolder) {
  const fs::path folder = fs::path(rig_->Root()) / kUpdateToolFolder;
  fs::create_directories(folder);
  fs::copy_file(fs::path(FTD_TEST_DEPLOY_DIR) / kUpdateToolFolder / kUpdateToolFile, folder / kUpdateToolFile,
                fs::copy_options::overwrite_existing);
  skelvar::testing::FakeHostClient client;  // not open: the tool starts, no command
  UpdateDeps deps{client, confirmer_, processes_, rig_->Root()};
  const UpdateButton& button = *FindUpdateButton(1076, false);
  ASSERT_EQ(RunUpdateEntry(deps, button, 3, false), UpdateOutcome::Started);
  ASSERT_TRUE(hostrig::WaitFor([&] { return !rig_->Starts().empty(); }, 30000));
  const auto start = rig_->Starts().back();
  EXPECT_EQ(start.name, kUpdateToolFile);
  EXPECT_EQ(fs::path(start.folder), folder);
  EXPECT_TRUE(start.args.empty());
  // Running now: found by its whole executable name (longer than 15 characters).
  EXPECT_EQ(RunUpdateEntry(deps, button, 3, false), UpdateOutcome::AlreadyRunning);
  processes_.EndByName(kUpdateToolFile);
  EXPECT_TRUE(hostrig::WaitFor([&] { return processes_.FindByName(kUpdateToolFile).empty(); }, 30000));
  // Missing: the error names the program.
  fs::remove(folder / kUpdateToolFile);
  EXPECT_EQ(RunUpdateEntry(deps, button, 3, false), UpdateOutcome::StartFailed);
  EXPECT_NE(confirmer_.Texts().back().find((folder / kUpdateToolFile).string()), std::string::npos);
}

}  // namespace
}  // namespace instruments
