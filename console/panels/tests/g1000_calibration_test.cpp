// The G1000 bezel calibration pages, offscreen, against the recording fakes:
// opened from the hardware test window (1368, 1410, 1411), their sections
// in the no-handshake form (Start lights the unit, the refresh sends the
// limit live, Save is one plain send that counts only while the bezel's
// record shows it once and connected, OK and Back switch the unit off).
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "page_window.h"
#include "gaugecal/section_machine.h"
#include "instruments/hardware_test_window.h"
#include "instruments/window_tables.h"
#include "panels/calibration_page.h"
#include "panels/factory.h"
#include "panels/g1000_calibration.h"
#include "skelvar/testing/fakes.h"

namespace panels {
namespace {

using gaugecal::kTimeoutText;

// Checks the calibration sections of the three G1000 pages step by step, from Start to OK, by the
// commands they send and the texts they show. The tests write unit counts and connected bits into
// status.record, click buttons in the hardware test window, and call Refresh() to hand the record
// to the open page. Outgoing commands are read back from the fake client's log, so the log has to
// be emptied before the action under test. The section table supplies the control ids and expected
// strings, and the tests below index into it.
constexpr int kOnlineByte = 48;

// One section: where it lives and what it sends.
struct SectionCase {
  int button;  // the window's page button
  const char* page;
  // Status block with this bezel's unit count and, in byte kOnlineByte, its connected bit. The two
  // audio sections share block 1037.
  int block;
  // Control ids on the page. The PFD, MFD and audio backlight sections reuse the same numbers, so
  // an id means something only together with its page; the LED section needs its own set because
  // it shares the audio page.
  int start, prompt, value, slider, edit;
  const char* startText;
  const char* setText;
  const char* successText;
  const char* lampOn;   // Start
  // Name without its argument: the tests append a space and the slider value, as in
  // "HLMK_SetPFDMaxBacklight 120".
  const char* limit;    // the live setter's export
  // The whole command, with no value: the limit has already gone out through the live setter by
  // the time Save is clicked.
  const char* save;
  const char* lampOff;  // OK, Back
};

// Kept as a named constant because several tests need just one section; the table below copies it
// as its first row.
const SectionCase kPfd{1368,
                       instruments::page::kPfdCal,
                       1035,
                       1290,
                       1289,
                       1288,
                       1292,
                       1412,
                       "Click the Start button to Q.N1000 PFD backlight calibration",
                       "Please set the Q.N1000 PFD maximum backlight.and click the 'Next' button",
                       "The Q.N1000 PFD backlight calibration success.Please click the OK button to complete the "
                       "calibration",
                       "HLMK_SetG1KPFDBacklight 255",
                       "HLMK_SetPFDMaxBacklight",
                       "HLMK_SavePFDMaxBacklight",
                       "HLMK_SetG1KPFDBacklight 0"};

// Row order matters: LeavingTheAudioPageMidwayResetsBothSections takes rows 2 and 3 by index, and
// the layout test takes row 3. The two audio rows must also stay in a loop that tolerates the same
// page being opened twice.
const SectionCase kSections[] = {
    kPfd,
    {1410, instruments::page::kMfdCal, 1036, 1290, 1289, 1288, 1292, 1412,
     "Click the Start button to Q.N1000 MFD backlight calibration",
     "Please set the Q.N1000 MFD maximum backlight.and click the 'Next' button",
     "The Q.N1000 MFD backlight calibration success.Please click the OK button to complete the calibration",
     "HLMK_SetG1KMFDBacklight 255", "HLMK_SetMFDMaxBacklight", "HLMK_SaveMFDMaxBacklight",
     "HLMK_SetG1KMFDBacklight 0"},
    {1411, instruments::page::kAudioCal, 1037, 1290, 1289, 1288, 1292, 1412,
     "Click the Start button to Q.N1000 Audio backlight calibration",
     "Please set the Q.N1000 Audio maximum backlight.and click the 'Next' button",
     "The Q.N1000 Audio backlight calibration success.Please click the OK button to complete the calibration",
     "HLMK_SetG1KAudioBacklight 255", "HLMK_SetAudioMaxBacklight", "HLMK_SaveAudioMaxBacklight",
     "HLMK_SetG1KAudioBacklight 0"},
    {1411, instruments::page::kAudioCal, 1037, 1297, 1296, 1295, 1299, 1413,
     "Click the Start button to Q.N1000 Audio Triangle Led Brightness calibration",
     "Please set the Q.N1000 Audio maximum Triangle Led Brightness.and click the 'Next' button",
     "The Q.N1000 Audio backlight calibration success.Please click the OK button to complete the calibration",
     "HLMK_SetG1KAudioTriangleLED 2097151", "HLMK_SetAudioTriangleLedBrightness",
     "HLMK_SaveAudioTriangleLedBrightness", "HLMK_SetG1KAudioTriangleLED 0"},
};

class G1000CalibrationTest : public testing::PageWindowTest {
 protected:
  // The three bezels are marked present once and connected before the first refresh, so that the
  // window has healthy units when a test clicks a page button.
  void SetUp() override {
    for (int block : {1035, 1036, 1037}) SetUnit(block, 1, true);
    window.show();
    Refresh();
  }

  // Changes bit 0 of the online byte and leaves its other seven bits as they were. Count and bit
  // are set independently, so a test can have two connected units, or one unit that is not
  // connected.
  void SetUnit(int block, uint8_t count, bool connected) {
    status.record.SetCount(block, count);
    uint8_t& flags = status.record.Block(block)[kOnlineByte];
    flags = static_cast<uint8_t>(connected ? (flags | 1) : (flags & ~1));
  }
  // Clicks the menu button as a user would, then looks the page up by name. The expectations here
  // do not stop the test and the result may be null, so callers assert on it before use. The
  // visibility check catches a click that did not bring the page up.
  PanelCalibrationWidget* Open(const SectionCase& c) {
    window.ButtonById(c.button)->click();
    auto* page = qobject_cast<PanelCalibrationWidget*>(window.PageByName(c.page));
    EXPECT_NE(page, nullptr);
    EXPECT_TRUE(page != nullptr && page->isVisible());
    return page;
  }
  // The commands since the last look.
  std::vector<std::string> Take() {
    // Copy first, then clear: the other way round the result would be empty.
    std::vector<std::string> calls = Commands();
    client.Clear();
    return calls;
  }
  static QString Prompt(PanelCalibrationWidget* p, const SectionCase& c) { return p->Get<QLabel>(c.prompt)->text(); }
};

TEST_F(G1000CalibrationTest, EverySectionRunsStartNextSaveOkWithItsCommands) {
  // Pages that have had their first refresh. The audio page comes up twice in the loop, and its
  // first refresh has already sent 255 for both of its sections, so the LED row must not expect
  // that send again.
  std::set<std::string> opened;
  for (const SectionCase& c : kSections) {
    SCOPED_TRACE(c.limit);
    PanelCalibrationWidget* p = Open(c);
    ASSERT_NE(p, nullptr);
    QPushButton* step = p->Button(c.start);
    QSlider* slider = p->Get<QSlider>(c.slider);
    EXPECT_EQ(Prompt(p, c), c.startText);
    EXPECT_EQ(step->text(), "Start");
    EXPECT_FALSE(slider->isEnabled());
    EXPECT_EQ(slider->minimum(), 1);
    EXPECT_EQ(slider->maximum(), 255);
    EXPECT_EQ(p->Get<QLineEdit>(c.edit)->maxLength(), 3);
    // Drops whatever opening the page logged, so that the next Take() holds the commands of the
    // refresh alone.
    client.Clear();

    // The slider starts at 255, the last value sent at 0: the first
    // refresh of a page sends 255 for each of its sections and shows it.
    Refresh();
    std::vector<std::string> calls = Take();
    if (opened.insert(c.page).second) {
      // Searched for rather than compared as a whole, because the audio page's first refresh also
      // sends the other section's limit.
      EXPECT_NE(std::find(calls.begin(), calls.end(), std::string(c.limit) + " 255"), calls.end());
    }
    EXPECT_EQ(p->Label(c.value)->text(), "255");
    Refresh();
    EXPECT_TRUE(Take().empty()) << "nothing changed";

    step->click();  // Start: the unit lit; the slider already at 255
    EXPECT_EQ(Take(), std::vector<std::string>{c.lampOn});
    EXPECT_EQ(Prompt(p, c), c.setText);
    EXPECT_EQ(step->text(), "Next");
    EXPECT_TRUE(slider->isEnabled());
    EXPECT_TRUE(p->Get<QLineEdit>(c.edit)->isEnabled());

    // Moving the slider and refreshing must give exactly one command, with the new value. The
    // value differs from the 255 sent last, which is what makes the refresh send.
    slider->setValue(120);
    Refresh();
    EXPECT_EQ(Take(), std::vector<std::string>{std::string(c.limit) + " 120"});
    EXPECT_EQ(p->Label(c.value)->text(), "120");

    step->click();  // Next: no call
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(Prompt(p, c), "Please click the Save button to save the calibrate data.");
    EXPECT_EQ(step->text(), "Save");
    EXPECT_FALSE(slider->isEnabled());
    EXPECT_FALSE(p->Get<QLineEdit>(c.edit)->isEnabled());

    step->click();  // Save, the bezel once and connected
    EXPECT_EQ(Take(), std::vector<std::string>{c.save});
    EXPECT_EQ(Prompt(p, c), c.successText);
    EXPECT_EQ(step->text(), "OK");

    step->click();  // OK: the unit off
    EXPECT_EQ(Take(), std::vector<std::string>{c.lampOff});
    EXPECT_EQ(Prompt(p, c), c.startText);
    EXPECT_EQ(step->text(), "Start");
    EXPECT_FALSE(slider->isEnabled());
    EXPECT_EQ(slider->value(), 120) << "the slider keeps its position";

    // Leaving a page logs commands too, so the log is cleared before the next section is opened.
    window.Back();
    client.Clear();
  }
}

TEST_F(G1000CalibrationTest, TypedValuesMoveTheSliderWithinOneTo255) {
  PanelCalibrationWidget* p = Open(kPfd);
  ASSERT_NE(p, nullptr);
  p->Button(kPfd.start)->click();
  // Numbers are clamped to the slider's range, so 300 gives 255 and 0 gives 1. Empty text counts
  // as the minimum, and "12x" is read up to the first character that is not a digit.
  const struct {
    const char* typed;
    int slider;
  } cases[] = {{"300", 255}, {"0", 1}, {"77", 77}, {"", 1}, {"12x", 12}, {"999", 255}};
  QLineEdit* edit = p->Get<QLineEdit>(kPfd.edit);
  for (const auto& c : cases) {
    // QLineEdit reports a change only when the text differs. None of the cases is "5" or maps to
    // 5, so a slider left at 5 shows that the typed text was not taken.
    edit->setText("5");  // every change moves it
    edit->setText(c.typed);
    EXPECT_EQ(p->Get<QSlider>(kPfd.slider)->value(), c.slider) << c.typed;
  }
  // No refresh has run since the page opened, so its last sent value is still 0. One refresh
  // therefore sends one command for all the typing above, with the clamped 255 and not the typed
  // 300.
  client.Clear();
  edit->setText("300");
  Refresh();
  EXPECT_EQ(Take(), std::vector<std::string>{"HLMK_SetPFDMaxBacklight 255"});
  EXPECT_EQ(p->Label(kPfd.value)->text(), "255");
}

TEST_F(G1000CalibrationTest, SaveCountsOnlyWhileTheBezelIsOnceAndConnected) {
  enum class Fault { ClientClosed, ConnectedBitClear, TwoUnits, NoUnit, SendRefused, None };
  // All cases run on one open page: each ends with OK, which brings the section back to Start for
  // the next. The good case comes last, so it also shows that earlier failures leave nothing
  // behind.
  const struct {
    Fault fault;
    const char* expected;
  } cases[] = {
      {Fault::ClientClosed, kTimeoutText},
      {Fault::ConnectedBitClear, kTimeoutText},
      {Fault::TwoUnits, kTimeoutText},
      {Fault::NoUnit, kTimeoutText},
      {Fault::SendRefused, kTimeoutText},
      {Fault::None, kPfd.successText},
  };
  PanelCalibrationWidget* p = Open(kPfd);
  ASSERT_NE(p, nullptr);
  QPushButton* step = p->Button(kPfd.start);
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    // Undoes the fault of the previous case. Without this the window's refresh would still see the
    // wrong count, and a refused Save would stay refused.
    SetUnit(1035, 1, true);
    client.SetCommandResult("HLMK_SavePFDMaxBacklight", 0);
    Refresh();
    step->click();
    step->click();
    ASSERT_EQ(step->text(), "Save");
    switch (c.fault) {
      case Fault::ClientClosed: client.Close(); break;
      case Fault::ConnectedBitClear: SetUnit(1035, 1, false); break;
      // The window would close the page on these counts; its refresh
      // reaches the page first.
      case Fault::TwoUnits: SetUnit(1035, 2, true); break;
      case Fault::NoUnit: SetUnit(1035, 0, true); break;
      case Fault::SendRefused: client.SetCommandResult("HLMK_SavePFDMaxBacklight", 5); break;
      case Fault::None: break;
    }
    // Refreshes the page directly instead of through the window, which keeps it open at the Save
    // step even with no unit or two.
    p->Refresh(status);
    client.Clear();
    step->click();
    EXPECT_EQ(Prompt(p, kPfd), c.expected);
    EXPECT_EQ(step->text(), "OK");
    // Step 3 is the success step and 10 the failed one. The result stands right after the click,
    // with no refresh in between.
    EXPECT_EQ(p->Machine(0).Step(), c.fault == Fault::None ? 3 : 10);
    if (c.fault == Fault::ClientClosed) {
      EXPECT_TRUE(Take().empty()) << "nothing goes out without a client";
      // Reopened before OK is clicked, since the lamp-off command expected below could not go out
      // through a closed client.
      client.Open("127.0.0.1", 16236);
    } else {
      // A bad count or a clear connected bit does not hold the command back; it changes the
      // verdict shown, not the send.
      EXPECT_EQ(Take(), std::vector<std::string>{"HLMK_SavePFDMaxBacklight"});
    }
    step->click();  // OK switches the unit off
    EXPECT_EQ(Take(), std::vector<std::string>{kPfd.lampOff});
    EXPECT_EQ(Prompt(p, kPfd), kPfd.startText);
    EXPECT_EQ(step->text(), "Start");
    EXPECT_EQ(p->Machine(0).Step(), 0);
  }
}

TEST_F(G1000CalibrationTest, LeavingTheAudioPageMidwayResetsBothSections) {
  const SectionCase& backlight = kSections[2];
  const SectionCase& leds = kSections[3];
  PanelCalibrationWidget* p = Open(leds);
  ASSERT_NE(p, nullptr);
  // Sends both limits once, so that the last sent values equal the sliders' 255 when the page is
  // reopened at the end.
  Refresh();
  // The sections are left at different steps on purpose: each has its own state machine, and
  // leaving must reset both.
  p->Button(backlight.start)->click();
  p->Button(backlight.start)->click();  // backlight at its save prompt
  p->Button(leds.start)->click();       // the LEDs at their set prompt
  EXPECT_EQ(p->Button(backlight.start)->text(), "Save");
  EXPECT_EQ(p->Button(leds.start)->text(), "Next");
  client.Clear();
  window.Back();
  EXPECT_FALSE(p->isVisible());
  EXPECT_EQ(Take(), (std::vector<std::string>{"HLMK_SetG1KAudioBacklight 0", "HLMK_SetG1KAudioTriangleLED 0",
                                              "HLMK_SetG1KAudioMode"}));
  for (const SectionCase* c : {&backlight, &leds}) {
    EXPECT_EQ(p->Button(c->start)->text(), "Start");
    EXPECT_EQ(Prompt(p, *c), c->startText);
    EXPECT_FALSE(p->Get<QSlider>(c->slider)->isEnabled());
    // Machine 0 is the backlight and 1 the LEDs. The pointer comparison works because the loop
    // runs over the addresses of the same two table rows.
    EXPECT_EQ(p->Machine(c == &leds ? 1 : 0).Step(), 0);
  }
  // The cached positions survive: reopening sends nothing new.
  Open(leds);
  client.Clear();
  Refresh();
  EXPECT_TRUE(Take().empty());
}

TEST_F(G1000CalibrationTest, ControlsSitBelowThirtyPercentOfTheHeight) {
  PanelCalibrationWidget* audio = Open(kSections[3]);
  ASSERT_NE(audio, nullptr);
  // A fixed size makes the expected positions plain numbers: 30 % of 700 is 210, so the LED
  // group's top is 220 and the backlight group's is 50.
  audio->resize(1000, 700);
  // Designed 10 px from the left; the LED group 10 px below 30 % of the
  // height, the backlight group 170 px above it.
  EXPECT_EQ(audio->Get<QGroupBox>(kTriangleGroup)->geometry().topLeft(), QPoint(50 + 10, 210 + 10));
  EXPECT_EQ(audio->Get<QGroupBox>(kBacklightGroup)->geometry().topLeft(), QPoint(50 + 10, 210 + 10 - 170));
  window.Back();
  PanelCalibrationWidget* pfd = Open(kPfd);
  ASSERT_NE(pfd, nullptr);
  pfd->resize(1000, 700);
  // On the PFD page the backlight group is raised by 150 instead of 170, so its top is at 70.
  EXPECT_EQ(pfd->Get<QGroupBox>(kBacklightGroup)->geometry().topLeft(), QPoint(60, 210 + 10 - 150));
}

}  // namespace
}  // namespace panels
