// The G1000 bezel test pages, offscreen, against the recording fakes: opened
// from the hardware test window, their refresh, their buttons, the running
// LED sequence on the status cycles' elapsed time, and their layout.
#include <QApplication>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <algorithm>

#include "page_window.h"
#include "instruments/hardware_test_window.h"
#include "instruments/window_tables.h"
#include "page_test_support.h"
#include "panels/factory.h"
#include "panels/g1000_pages.h"
#include "skelvar/status.h"
#include "skelvar/testing/fakes.h"

namespace panels {
namespace {

using skelvar::MessageAnswer;
using skelvar::MessageButtons;

// Exercises the PFD, MFD and audio test pages inside the hardware test window, checking labels,
// outgoing commands, message boxes and geometry. A test changes bytes in a status block, or a
// control on the page, and then refreshes the window; the page reads its block and sends a slider
// value that has changed. Button clicks send at once, without a refresh. The chase tests use a
// second fixture with its own status record, because the LED sequence advances by the elapsed time
// that each snapshot carries. The pages outlive being closed, so toggles, sliders and a running
// sequence carry over to the next opening.
constexpr int kPfdButton = 1250, kMfdButton = 1251, kAudioButton = 1252;

class G1000PagesTest : public testing::PageWindowTest {
 protected:
  // Sizes the window before showing it, since page widths follow from it, and gives each block one
  // unit before the refresh. A missing page fails the assertions here, and the test body is then
  // not run.
  void SetUp() override {
    for (int block : {kPfdBezelBlock, kMfdBezelBlock, kAudioPanelBlock}) status.record.SetCount(block, 1);
    window.resize(1024, 720);
    window.show();
    Refresh();
    pfd = qobject_cast<CG1000PFDDialog*>(window.PageByName(instruments::page::kPfdTest));
    mfd = qobject_cast<CG1000PFDDialog*>(window.PageByName(instruments::page::kMfdTest));
    audio = qobject_cast<CG1000AudioDialog*>(window.PageByName(instruments::page::kAudioTest));
    ASSERT_NE(pfd, nullptr);
    ASSERT_NE(mfd, nullptr);
    ASSERT_NE(audio, nullptr);
  }

  // Meant for the two bezel buttons: any id other than kPfdButton yields the MFD page,
  // kAudioButton included.
  CG1000PFDDialog* BezelPage(int button) { return button == kPfdButton ? pfd : mfd; }
  // The calls of one export, as "<export> <value>".
  std::vector<std::string> CommandsOf(const std::string& name) {
    std::vector<std::string> out;
    for (const std::string& c : Commands())
      if (c.rfind(name, 0) == 0) out.push_back(c);
    return out;
  }

  CG1000PFDDialog* pfd = nullptr;
  CG1000PFDDialog* mfd = nullptr;
  CG1000AudioDialog* audio = nullptr;
};

TEST_F(G1000PagesTest, EachInstanceShowsItsOwnBezelsKnobsAndKeys) {
  struct Case {
    int button;
    int block;
    int otherBlock;
  };
  for (const Case& c : {Case{kPfdButton, kPfdBezelBlock, kMfdBezelBlock}, Case{kMfdButton, kMfdBezelBlock, kPfdBezelBlock}}) {
    SCOPED_TRACE(c.button);
    CG1000PFDDialog* page = BezelPage(c.button);
    Open(c.button);
    uint8_t* b = status.record.Block(c.block);
    testing::Put16(b, 68, 0x0106);  // range knob: Range Left (the high byte is not looked at)
    b[49] = 0x02;                   // SK1
    // Set in the other block to show that a page reads its own bezel alone: label 1296 must stay
    // empty below.
    status.record.Block(c.otherBlock)[51] = 0x01;  // HDG on the other bezel
    Refresh();
    EXPECT_EQ(page->Label(1150)->text(), "Range Left");
    EXPECT_EQ(page->Label(1150)->CurrentColour(), Colour::PaleYellow);
    EXPECT_EQ(page->Label(1307)->text(), "SK1");
    EXPECT_EQ(page->Label(1307)->CurrentColour(), Colour::PaleYellow);
    EXPECT_EQ(page->Label(1296)->text(), "");
    // Action 9 is no action of the range knob: the text stays, on grey.
    testing::Put16(b, 68, 9);
    b[49] = 0;
    Refresh();
    EXPECT_EQ(page->Label(1150)->text(), "Range Left");
    EXPECT_EQ(page->Label(1150)->CurrentColour(), Colour::Grey);
    EXPECT_EQ(page->Label(1307)->text(), "");
    EXPECT_EQ(page->Label(1307)->CurrentColour(), Colour::Grey);
    window.Back();
    // The other block is the page's own block in the next round, where a leftover HDG bit would
    // fill label 1296.
    status.record.Block(c.otherBlock)[51] = 0;
  }
}

TEST_F(G1000PagesTest, AHiddenPageShowsWhatChangedAtItsFirstRefreshWhenShownAgain) {
  Open(kPfdButton);
  window.Back();
  // Changed while the page is hidden. The window's refresh must leave the label alone, and the
  // change must not be lost for the next opening.
  status.record.Block(kPfdBezelBlock)[52] = 0x01;  // UP
  Refresh();
  EXPECT_EQ(pfd->Label(1303)->text(), "");
  Open(kPfdButton);
  // No Refresh() is called after Open, so the text has to come from the refresh that opening
  // brings with it.
  EXPECT_EQ(pfd->Label(1303)->text(), "UP");
}

TEST_F(G1000PagesTest, TheFirstRefreshSendsTheBacklightThenOnlyAMovedSlider) {
  struct Case {
    int button;
    const char* backlight;
  };
  for (const Case& c : {Case{kPfdButton, "HLMK_SetG1KPFDBacklight"}, Case{kMfdButton, "HLMK_SetG1KMFDBacklight"},
                        Case{kAudioButton, "HLMK_SetG1KAudioBacklight"}}) {
    SCOPED_TRACE(c.button);
    // Cleared before opening, not after, because the commands that opening sends are what is
    // checked first.
    client.Clear();
    Open(c.button);
    const std::string full = std::string(c.backlight) + " 255";
    // The opener's send (logged by name), then the first refresh's (its
    // cache starts at 0).
    EXPECT_EQ(CommandsOf(c.backlight), (std::vector<std::string>{c.backlight, full}));
    client.Clear();
    // The slider still equals the last value sent, so a second refresh is silent.
    Refresh();
    EXPECT_TRUE(CommandsOf(c.backlight).empty());
    // Cast to the common base, as all three pages have their backlight slider under id 1145.
    auto* page = qobject_cast<PanelPage*>(window.PageByName(
        c.button == kAudioButton ? instruments::page::kAudioTest
                                 : (c.button == kPfdButton ? instruments::page::kPfdTest : instruments::page::kMfdTest)));
    page->Slider(1145)->setValue(40);
    EXPECT_TRUE(CommandsOf(c.backlight).empty()) << "sent by the refresh, not by the slider";
    Refresh();
    EXPECT_EQ(CommandsOf(c.backlight), std::vector<std::string>{std::string(c.backlight) + " 40"});
    window.Back();
  }
}

TEST_F(G1000PagesTest, OnOffLcdSendsOneZeroOneToItsOwnBezel) {
  struct Case {
    int button;
    const char* lcd;
  };
  for (const Case& c : {Case{kPfdButton, "HLMK_SetG1KPFDLCD"}, Case{kMfdButton, "HLMK_SetG1KMFDLCD"}}) {
    SCOPED_TRACE(c.lcd);
    Open(c.button);
    client.Clear();
    // Three clicks give 1, 0, 1 and leave the flag on, so LcdOn() is told apart from its initial
    // state. Each page keeps its own flag: the MFD also begins with 1 although the PFD was left
    // on.
    for (int i = 0; i < 3; ++i) BezelPage(c.button)->Button(1287)->click();
    const std::string lcd = c.lcd;
    // Compares the whole log, so a command to the other bezel would fail the test as well.
    EXPECT_EQ(Commands(), (std::vector<std::string>{lcd + " 1", lcd + " 0", lcd + " 1"}));
    EXPECT_TRUE(BezelPage(c.button)->LcdOn());
    window.Back();
  }
}

TEST_F(G1000PagesTest, TheSwapAsksTwiceAndSendsOnlyOnYesTwice) {
  struct Case {
    int button;
    std::vector<MessageAnswer> answers;
    size_t asked;
    std::vector<std::string> sent;
  };
  // A No to the first question ends the dialogue, and a No to the second still sends nothing. Each
  // case queues as many answers as questions it expects, so none is left over for the next. The
  // command follows the page: PFD2MFD from the PFD page, MFD2PFD from the MFD page.
  const std::vector<Case> cases{
      {kPfdButton, {MessageAnswer::No}, 1, {}},
      {kMfdButton, {MessageAnswer::Yes, MessageAnswer::No}, 2, {}},
      {kMfdButton, {MessageAnswer::Yes, MessageAnswer::Yes}, 2, {"HLMK_MFD2PFD"}},
      {kPfdButton, {MessageAnswer::Yes, MessageAnswer::Yes}, 2, {"HLMK_PFD2MFD"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.sent) + " asked " + std::to_string(c.asked));
    Open(c.button);
    for (MessageAnswer a : c.answers) confirmer.QueueAnswer(a);
    // The confirmer's list grows over all the cases, so only messages after this position belong
    // to the current click.
    const size_t before = confirmer.Messages().size();
    client.Clear();
    BezelPage(c.button)->Button(1288)->click();
    EXPECT_EQ(Commands(), c.sent);
    const std::vector<skelvar::testing::ShownMessage> all = confirmer.Messages();
    const std::vector<skelvar::testing::ShownMessage> shown(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    // Has to be fatal, since the lines below index into the list.
    ASSERT_EQ(shown.size(), c.asked);
    EXPECT_EQ(shown[0].text, kSwapQuestion1);
    if (c.asked > 1) {
      EXPECT_EQ(shown[1].text, kSwapQuestion2);
    }
    for (const auto& m : shown) {
      EXPECT_EQ(m.caption, "Warning");
      EXPECT_EQ(m.buttons, MessageButtons::YesNo);
    }
    window.Back();
  }
}

TEST_F(G1000PagesTest, AllOnThenComOneThenAllOff) {
  Open(kAudioButton);
  client.Clear();
  QPushButton* all = audio->Button(1290);
  EXPECT_EQ(all->text(), "ALL ON");
  // Sets all 21 LED bits, 0x1FFFFF. COM1 is bit 1, so its button then clears 0x000002 and 0x1FFFFD
  // goes out. The button reads ALL OFF as long as some LED is lit, and clicking it in that state
  // sends 0.
  all->click();
  audio->Button(1293)->click();  // COM1
  EXPECT_EQ(all->text(), "ALL OFF");
  all->click();
  EXPECT_EQ(all->text(), "ALL ON");
  EXPECT_EQ(Commands(), (std::vector<std::string>{"HLMK_SetG1KAudioTriangleLED " + std::to_string(0x1FFFFF),
                                                  "HLMK_SetG1KAudioTriangleLED " + std::to_string(0x1FFFFD),
                                                  "HLMK_SetG1KAudioTriangleLED 0"}));
  // An LED lit by its own button: the button offers to put it out.
  audio->Button(1110)->click();  // NAV2
  // NAV2 is bit 15, so from an empty mask the word is 32768. The last entry is taken because the
  // log still holds the three sends above.
  EXPECT_EQ(CommandsOf("HLMK_SetG1KAudioTriangleLED").back(), "HLMK_SetG1KAudioTriangleLED " + std::to_string(1 << 15));
  EXPECT_EQ(all->text(), "ALL OFF");
}

TEST_F(G1000PagesTest, AudioKeysSelectorAndDisplayBackup) {
  Open(kAudioButton);
  uint8_t* b = status.record.Block(kAudioPanelBlock);
  b[48] = 0x04;  // Com1
  // 0x41 is bit 0 and bit 6, two separate inputs in one byte. Byte 52 below is different: its 3 is
  // a selector position, not a set of bits.
  b[50] = 0x41;  // Nav2, display backup
  b[52] = 3;     // Pilot UP
  Refresh();
  EXPECT_EQ(audio->Label(1314)->text(), "Com1");
  EXPECT_EQ(audio->Label(1314)->CurrentColour(), Colour::PaleYellow);
  // An idle key on this page keeps its name on grey, unlike the soft keys of the bezel pages,
  // whose labels go blank.
  EXPECT_EQ(audio->Label(1313)->text(), "C1Mic");
  EXPECT_EQ(audio->Label(1313)->CurrentColour(), Colour::Grey);
  EXPECT_EQ(audio->Label(1200)->CurrentColour(), Colour::PaleYellow);
  EXPECT_EQ(audio->Label(1334)->text(), "Pilot UP");
  EXPECT_EQ(audio->Label(1334)->CurrentColour(), Colour::Green);
  EXPECT_EQ(audio->Label(1336)->text(), "Display Backup");
}

// The chase on the console's own status snapshots: the peer link measures
// 100 ms a cycle, the snapshot carries it to the page.
class G1000ChaseTest : public G1000PagesTest {
 protected:
  void SetUp() override {
    G1000PagesTest::SetUp();
    auto link = std::make_unique<skelvar::testing::FakePeerLink>();
    // Set before the move, after which the local pointer is empty and the record owns the link.
    link->fields.elapsed = 100;
    record.peerLink = std::move(link);
    // From here on the window is fed from this fixture's own record, so the three blocks marked in
    // the base SetUp have to be marked in it too.
    record.Block(kAudioPanelBlock)[45] = 1;
    for (int block : {kPfdBezelBlock, kMfdBezelBlock}) record.Block(block)[45] = 1;
  }
  // One status cycle; the LED words it sent.
  std::vector<uint32_t> Cycle() {
    client.Clear();
    window.Refresh(instruments::StatusFromRecord(record));
    std::vector<uint32_t> words;
    for (const std::string& c : CommandsOf("HLMK_SetG1KAudioTriangleLED "))
      words.push_back(static_cast<uint32_t>(std::stoul(c.substr(c.find(' ') + 1))));
    return words;
  }
  // Separate from status.record, which the base fixture's refreshes use; bytes written there do
  // not reach Cycle().
  skelvar::HostStatusRecord record;
};

TEST_F(G1000ChaseTest, LightsEachLedAloneInBitOrderThenSendsZero) {
  EXPECT_EQ(instruments::StatusFromRecord(record)->elapsedMs, 100.0);
  Open(kAudioButton);
  audio->Button(1290)->click();  // everything on first: the run ends with all off
  audio->Button(1291)->click();
  std::vector<std::pair<int, uint32_t>> sent;  // cycle, word
  // Stops at 22 words, 21 LEDs and the closing zero. The limit of 100 cycles ends the loop if the
  // sequence stalls; a correct run needs 66.
  for (int cycle = 1; cycle <= 100 && sent.size() < 22; ++cycle)
    for (uint32_t w : Cycle()) sent.emplace_back(cycle, w);
  ASSERT_EQ(sent.size(), 22u);
  for (int i = 0; i < 21; ++i) {
    // 200 ms is not yet enough: each LED stays lit for three cycles.
    EXPECT_EQ(sent[static_cast<size_t>(i)], (std::pair<int, uint32_t>(3 * (i + 1), 1u << i))) << i;
  }
  // The last LED gets its full three cycles too, so the zero comes in cycle 66.
  EXPECT_EQ(sent[21], (std::pair<int, uint32_t>(66, 0u)));
  EXPECT_EQ(audio->TriangleLedMaskValue(), 0u);
  EXPECT_EQ(audio->Button(1290)->text(), "ALL ON");
  EXPECT_FALSE(audio->Chase().Running());
  // Five cycles are longer than one step, so a sequence still running would have sent a word.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(Cycle().empty());
  // Pressed again it starts over at bit 0.
  audio->Button(1291)->click();
  std::vector<uint32_t> again;
  for (int i = 0; i < 3; ++i)
    for (uint32_t w : Cycle()) again.push_back(w);
  EXPECT_EQ(again, std::vector<uint32_t>{1u});
}

TEST_F(G1000ChaseTest, HidingThePagePausesTheRunAndShowingResumesIt) {
  Open(kAudioButton);
  audio->Button(1291)->click();
  std::vector<uint32_t> words;
  for (int i = 0; i < 3; ++i)
    for (uint32_t w : Cycle()) words.push_back(w);
  ASSERT_EQ(words, std::vector<uint32_t>{1u});
  window.Back();
  // Thirty cycles would be time for ten steps if the hidden page kept advancing.
  for (int i = 0; i < 30; ++i) EXPECT_TRUE(Cycle().empty()) << "hidden";
  EXPECT_TRUE(audio->Chase().Running());
  window.ButtonById(kAudioButton)->click();
  words.clear();
  // Six cycles make two steps, LEDs 1 and 2, so the sequence neither starts over nor skips ahead.
  for (int i = 0; i < 6; ++i)
    for (uint32_t w : Cycle()) words.push_back(w);
  EXPECT_EQ(words, (std::vector<uint32_t>{2u, 4u})) << "resumed at the next LED";
}

TEST_F(G1000PagesTest, SoftKeysAndTheRightColumnFollowThePageWidth) {
  struct Case {
    QSize window;
    QPoint sk1;
    int right;
  };
  // The pages fill the window less 215 pixels: 809 and 585 wide.
  for (const Case& c : {Case{{1024, 720}, {100, 480}, 645}, Case{{800, 600}, {5, 520}, 425}}) {
    SCOPED_TRACE(c.right);
    window.resize(c.window);
    Open(kPfdButton);
    const int w = pfd->width();
    EXPECT_EQ(w >= CG1000PFDDialog::kWideFrom, c.right == 645);
    EXPECT_EQ(pfd->Label(1307)->pos(), c.sk1);
    // Twelve soft keys stand 45 pixels apart, so the last begins 495 pixels after the first: at x
    // 595 on the wide page and 500 on the narrow one.
    EXPECT_EQ(pfd->Label(1318)->pos(), c.sk1 + QPoint(11 * 45, 0));
    for (int id : {1153, 1152, 1151, 1150, 1149, 1306}) EXPECT_EQ(pfd->Label(id)->x(), c.right) << id;
    // The slider's width follows the page's and leaves 30 pixels at the right: 659 wide on the 809
    // pixel page, 435 on the 585 pixel one.
    EXPECT_EQ(pfd->Slider(1145)->geometry(), QRect(120, 10, w - 150, 24));
    // Nothing leaves the page or overlaps another control.
    std::vector<QRect> placed;
    // Direct children only, because a nested widget's geometry is relative to its own parent and
    // could not be compared with the page's rectangle.
    for (QWidget* child : pfd->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (child->objectName().isEmpty()) continue;  // the display frame
      const QRect r = child->geometry();
      EXPECT_TRUE(pfd->rect().contains(r)) << child->objectName().toStdString();
      // Each control is compared with those placed before it, so every pair is tested once.
      for (const QRect& other : placed) EXPECT_FALSE(r.intersects(other)) << child->objectName().toStdString();
      placed.push_back(r);
    }
    window.Back();
    Open(kAudioButton);
    EXPECT_EQ(audio->Slider(1145)->geometry(), QRect(120, 10, audio->width() - 150, 24));
    for (QWidget* child : audio->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      EXPECT_TRUE(audio->rect().contains(child->geometry())) << child->objectName().toStdString();
    window.Back();
  }
}

TEST_F(G1000PagesTest, NothingIsSentWhileTheClientIsClosed) {
  Open(kPfdButton);
  // Closed after the page is open, so that opening runs as usual; the clear then removes what it
  // sent.
  client.Close();
  client.Clear();
  pfd->Button(1287)->click();
  pfd->Slider(1145)->setValue(10);
  Refresh();
  EXPECT_TRUE(Commands().empty());
  // The toggle flips on the click itself, even though no command went out.
  EXPECT_TRUE(pfd->LcdOn());
}

}  // namespace
}  // namespace panels
