/*
 * Builds the backlight calibration pages for the PFD, MFD and audio units, and tells whether a
 * unit is online. A Words value holds what differs between units: the wording and the HLMK
 * functions. Section turns it into a full descriptor, Backlight fixes the controls for the common
 * case, and Build gathers the descriptors into pages and then adjusts the layout. The pages are
 * built once, on first use, and shared by later calls.
 */
#include "panels/g1000_calibration.h"

#include "helmark/helmark.h"
#include "instruments/window_tables.h"

namespace panels {

namespace {

using gaugecal::SectionDescriptor;

constexpr int kOnlineByte = 48;  // bit 0: the unit is connected

// Filled by position in Build, so the member order must match the initialisers there. The SAVE
// macro supplies the last two members at once.
struct Words {
  const char* who;         // "PFD", "MFD", "Audio"
  const char* limitWhat;   // "maximum backlight", "maximum Triangle Led Brightness"
  const char* idleWhat;    // "backlight", "Triangle Led Brightness"
  gaugecal::UnitLamp lamp; // lights the unit at Start, switches it off at idle
  gaugecal::LiveSetter live;
  const char* saveName;
  gaugecal::PlainFn save;
};

SectionDescriptor Section(const Words& w, int button, int prompt, int value, int slider, int edit, int group,
                          const char* caption, const char* sliderLabel) {
  // Goes into the prompts, so for "PFD" the idle prompt reads "Click the Start button to Q.N1000
  // PFD backlight calibration".
  const std::string unit = std::string("Q.N1000 ") + w.who;
  SectionDescriptor d;
  d.caption = caption;
  d.group = group;
  d.start = button;
  d.prompt = prompt;
  d.valueLabel = value;
  // Works on the descriptor in place; the settings that follow are added to the same object.
  LimitSlider(d, slider, edit);
  d.sliderLabel = sliderLabel;
  d.idlePrompt = "Click the Start button to " + unit + " " + w.idleWhat + " calibration";
  // There is one prompt, for the single point these sections calibrate: the maximum.
  d.pointPrompts = {"Please set the " + unit + " " + w.limitWhat + ".and click the 'Next' button"};
  d.savePrompt = kG1000SavePrompt;
  d.successText = "The " + unit + " backlight calibration success.Please click the OK button to complete the calibration";
  d.errorStep = gaugecal::kValueErrorStep;
  d.startAction = gaugecal::StartAction::MoveSliderToMaximum;
  d.noHandshake = true;
  d.lamp = w.lamp;
  d.live = w.live;
  d.cacheStart = 0;
  d.exports.saveName = w.saveName;
  d.exports.plainSave = w.save;
  return d;
}

// The three backlight sections use the same control numbers, which works because each sits on a
// page of its own. The triangle LED section shares the audio page and therefore passes its own set
// to Section.
SectionDescriptor Backlight(const Words& w) {
  return Section(w, kBacklightButton, kBacklightPrompt, kBacklightValue, kBacklightSlider, kBacklightEdit,
                 kBacklightGroup, "Back Light maximum", "Back Light maximum:");
}

// The export's name and the function pointer come from the same token, so they cannot drift apart.
// T names the gaugecal template that wraps the function and must suit its argument: LiveU8 for a
// backlight byte, LiveU32 for the LED mask.
#define LAMP(fn, on, T) \
  gaugecal::UnitLamp { "HLMK_" #fn, &gaugecal::T<HLMK_##fn>, on }
#define LIMIT(fn) \
  gaugecal::LiveSetter { gaugecal::LiveKind::Backlight, "HLMK_" #fn, &gaugecal::LiveU8<HLMK_##fn> }
// Expands to two initialisers, the name and the pointer, so it fits only where saveName and save
// follow each other.
#define SAVE(fn) "HLMK_" #fn, &HLMK_##fn

std::vector<PanelCalibrationPage> Build() {
  namespace pg = instruments::page;
  std::vector<PanelCalibrationPage> pages;
  const Words pfd{"PFD", "maximum backlight", "backlight", LAMP(SetG1KPFDBacklight, 255, LiveU8),
                  LIMIT(SetPFDMaxBacklight), SAVE(SavePFDMaxBacklight)};
  const Words mfd{"MFD", "maximum backlight", "backlight", LAMP(SetG1KMFDBacklight, 255, LiveU8),
                  LIMIT(SetMFDMaxBacklight), SAVE(SaveMFDMaxBacklight)};
  const Words audio{"Audio", "maximum backlight", "backlight", LAMP(SetG1KAudioBacklight, 255, LiveU8),
                    LIMIT(SetAudioMaxBacklight), SAVE(SaveAudioMaxBacklight)};
  // The lamp value 0x1FFFFF has bits 0 to 20 set, one for each of the 21 triangle LEDs.
  const Words leds{"Audio", "maximum Triangle Led Brightness", "Triangle Led Brightness",
                   LAMP(SetG1KAudioTriangleLED, 0x1FFFFF, LiveU32), LIMIT(SetAudioTriangleLedBrightness),
                   SAVE(SaveAudioTriangleLedBrightness)};

  pages.push_back({pg::kPfdCal, 166, 1035, "Q.N1000 PFD backlight calibration", {Backlight(pfd)}, {0}, {}});
  pages.push_back({pg::kMfdCal, 167, 1036, "Q.N1000 MFD backlight calibration", {Backlight(mfd)}, {0}, {}});
  PanelCalibrationPage a{pg::kAudioCal, 168, 1037, "Q.N1000 audio panel calibration", {Backlight(audio)}, {0, 1}, {}};
  SectionDescriptor triangle = Section(leds, kTriangleButton, kTrianglePrompt, kTriangleValue, kTriangleSlider,
                                       kTriangleEdit, kTriangleGroup, "Triangle Led Brightness",
                                       "Triangle Led Brightness:");
  // The LEDs' success text is the audio backlight's.
  triangle.successText = a.sections[0].successText;
  a.sections.push_back(triangle);
  // The page is copied here, so its sections must be complete first; later changes go through
  // pages.
  pages.push_back(a);
  for (PanelCalibrationPage& p : pages) {
    p.saveNeedsOnlineUnit = true;
    p.layoutLift = 150;
  }
  // The audio page: its backlight section 170 px above 30 % of the height,
  // its triangle LED section at 30 %.
  pages[2].layoutLift = 170;
  pages[2].groupStep = 170;
  return pages;
}

}  // namespace

const std::vector<PanelCalibrationPage>& G1000CalibrationPages() {
  static const std::vector<PanelCalibrationPage> pages = Build();
  return pages;
}

const PanelCalibrationPage* FindG1000CalibrationPage(const std::string& name) {
  return FindPageIn(G1000CalibrationPages(), name);
}

// Needs exactly one unit of the type: with none or several the answer is false, and the status
// byte is not read.
bool BezelOnline(const instruments::HostStatusRecord& record, int type) {
  return record.Count(type) == 1 && (record.U8(type, kOnlineByte) & 1) != 0;
}

}  // namespace panels
