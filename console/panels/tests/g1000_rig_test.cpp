// The G1000 bezel test pages end to end on the bridge rig: the host beside
// the virtual cockpit, the three bezels on the virtual HID hub and the
// bridge. A key pressed on the hub shows on the page through the bridge and
// the host; the page's LCD and swap commands reach the hub's PFD as its
// output reports.
#include <QPushButton>

#include <memory>

#include <gtest/gtest.h>

#include "g1000_rig_support.h"
#include "instruments/window_tables.h"
#include "panels/g1000_pages.h"

namespace panels {
namespace {

constexpr int kPfdTestButton = 1250;

class G1000RigTest : public testing::BezelRigTest {
 protected:
  static void SetUpTestSuite() { StartRig("panels_g1000_rig"); }
  void SetUp() override {
    BezelRigTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(console_->WaitForBezel(kPfdBezelBlock, 60000)) << console_->Why();
  }
};

// One test: the test run starts each test in a process of its own, and the
// rig is started once.
TEST_F(G1000RigTest, KeysLightTheirLabelsAndLcdAndSwapReachThePfd) {
  auto* page = console_->Page<CG1000PFDDialog>(instruments::page::kPfdTest);
  ASSERT_NE(page, nullptr);
  console_->Open(kPfdTestButton);
  ASSERT_TRUE(page->isVisible());

  // SK1 is input bit 40; the range knob's left push is bit 73.
  ASSERT_TRUE(rig_->SetBezelBit(bridgerig::kPfd, 40, true));
  EXPECT_TRUE(console_->PassUntil([&] { return page->Label(1307)->text() == "SK1"; }, 30000)) << console_->Why();
  EXPECT_EQ(page->Label(1307)->CurrentColour(), Colour::PaleYellow);
  ASSERT_TRUE(rig_->SetBezelBit(bridgerig::kPfd, 73, true));
  EXPECT_TRUE(console_->PassUntil([&] { return page->Label(1150)->text() == "Range Left"; }, 30000)) << console_->Why();
  EXPECT_EQ(page->Label(1150)->CurrentColour(), Colour::PaleYellow);
  ASSERT_TRUE(rig_->SetBezelBit(bridgerig::kPfd, 40, false));
  ASSERT_TRUE(rig_->SetBezelBit(bridgerig::kPfd, 73, false));
  EXPECT_TRUE(console_->PassUntil([&] { return page->Label(1307)->text().isEmpty(); }, 30000)) << console_->Why();
  EXPECT_EQ(page->Label(1307)->CurrentColour(), Colour::Grey);

  // "ON/OFF LCD" twice: on, then off.
  ASSERT_TRUE(rig_->ClearBezelOutputs());
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on);
    page->Button(1287)->click();
    EXPECT_TRUE(
        console_->PassUntil([&] { return rig_->LastBezelOutputIs(bridgerig::kPfd, bridgerig::LcdReport(on)); }, 30000))
        << console_->Why();
  }

  // The swap, both questions answered Yes.
  confirmer_.SetDefaultAnswer(skelvar::MessageAnswer::Yes);
  page->Button(1288)->click();
  EXPECT_EQ(confirmer_.Messages().size(), 2u);
  EXPECT_TRUE(
      console_->PassUntil([&] { return rig_->LastBezelOutputIs(bridgerig::kPfd, bridgerig::kPfdToMfdReport); }, 30000))
      << console_->Why();
  for (const std::string& report : rig_->BezelOutputs(bridgerig::kMfd)) EXPECT_NE(report, bridgerig::kPfdToMfdReport);
  console_->Window().Back();
}

}  // namespace
}  // namespace panels
