// The calibration section wizard, without a window.
//
// A calibration page is divided into sections, one per thing to calibrate
// (a backlight maximum, a pointer, a scale, an input). Each section is a
// small wizard driven by one push button whose caption cycles "Start",
// "Next", "Save", "OK": Start, one Next per calibration point, Save, then OK
// back to idle. `SectionMachine` is that wizard. A press, and the result of
// the call the press asked for, drive it; it yields the view (prompt,
// caption, slider and edit box enabling), which Start buttons of the page to
// lock or free, the section's start action and the call to make. The page
// makes the call (on the console's job thread: it blocks for seconds) and
// hands its result back with Finish.
//
// How a descriptor describes a section
// ------------------------------------
// Everything in which sections differ is a field of `SectionDescriptor`;
// the machine reads nothing else:
// - controls: the group caption and the control ids (Start, prompt, slider,
//   edit box, Set; 0 where the section has none), the slider's maximum and
//   starting position, the edit box's typing limit, digits-only flag and
//   starting text, the caption of the slider's label;
// - texts: the idle prompt (and the one shown when the section returns to
//   idle, where it differs), one prompt per calibration point (their number
//   is the section's point count n), the save prompt and the success text;
// - the variant's points: the error step (10 or 20), the text that status 3
//   shows (FLASH or RANGE), the start action, whether the slider and edit
//   box stay enabled at the save prompt;
// - the Start buttons the section locks at every press and frees when it
//   returns to idle;
// - whether the section enters calibrate mode itself at its first press
//   (ignoring the page's `enterModeResult`) and quits it whenever it returns
//   to idle (the attitude indicator's backlight);
// - `pointBase`: the number sent for the first point (the point index is
//   pointBase + k - 1 at the k-th Next);
// - the exports: the indexed calibrate export (or the plain one of a
//   backlight), the save export, the section's own enter and quit exports,
//   and the live setter of its slider (none, backlight & 0xFF, unsigned or
//   signed 16-bit) with the value its "last value sent" starts at;
// - `inert`: a group that is drawn and refreshed but never runs;
// - for the panel and control sections: one fixed-value export per point
//   (`pointExports`), the status-3 text per call (`status3Texts`), the
//   slider's lower end, the failed steps that disable the slider
//   (`failureDisablesSlider`), whether returning to idle leaves the slider's
//   enabling as it is, and an edit box that moves the slider at every change.
//
// Steps: 0 idle; 1..n wait for point 1..n; n + 1 waits for Save; n + 2
// shows the success text; the error step after any failure. A call's
// failure: a non-zero result shows TIMEOUT; status 2 RANGE; status 3 the
// section's status-3 text; every other status is success.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The client library's connection, as the exports take it.
typedef struct ControlClient ControlClient;

namespace gaugecal {

// Captions of the wizard button.
inline constexpr const char* kStart = "Start";
inline constexpr const char* kNext = "Next";
inline constexpr const char* kSave = "Save";
inline constexpr const char* kOk = "OK";

// The failure texts.
inline constexpr const char* kTimeoutText =
    "Connection hardware timeout.Please Click the 'OK' button to return to the first step";
inline constexpr const char* kRangeText = "Out of range.Please Click the 'OK' button to return to the first step";
inline constexpr const char* kFlashText =
    "Failed to write to FLASH,Please Click the 'OK' button to return to the first step";

// The time-out every calibrate, save, enter and quit call is made with.
inline constexpr int kCallTimeoutMs = 2000;
// The result the page keeps while the client is not open.
inline constexpr int kNotConnected = 2250;

// Error steps of the two variants.
inline constexpr int kValueErrorStep = 10;
inline constexpr int kPointerErrorStep = 20;

// What a section does at its first press besides the texts.
enum class StartAction {
  None,             // nothing
  ForgetBacklight,  // forget the last backlight value sent (the next refresh sends it)
  SendSlider,       // send the slider's position at once with the live setter
  // The slider to its maximum, the last value sent forgotten to 0 and the
  // maximum sent at once (so the next refresh sends it again).
  SliderToMaximum,
  // The slider to its maximum only: the refresh sends it when it differs
  // from the last value sent.
  MoveSliderToMaximum,
};

// The exports a section calls. Their shapes are those of the client
// library: handle, time-out, status byte (and the point index).
using PointFn = int (*)(ControlClient*, int timeout, uint8_t* status, uint8_t point);
using StepFn = int (*)(ControlClient*, int timeout, uint8_t* status);
using ModeFn = int (*)(ControlClient*, int timeout);
using LiveFn = int (*)(ControlClient*, int value);
using PlainFn = int (*)(ControlClient*);

struct SectionExports {
  const char* pointName = nullptr;  // indexed calibrate export
  PointFn point = nullptr;
  const char* stepName = nullptr;   // calibrate export without an index (backlight)
  StepFn step = nullptr;
  const char* saveName = nullptr;
  StepFn save = nullptr;
  PlainFn plainSave = nullptr;  // a save without time-out or status (no-handshake form)
  const char* enterName = nullptr;  // own calibrate mode (ownCalibrateMode)
  ModeFn enter = nullptr;
  const char* quitName = nullptr;
  ModeFn quit = nullptr;
};

enum class LiveKind {
  None,       // the slider only rewrites its edit box
  Backlight,  // position & 0xFF
  Unsigned16, // position as a 16-bit value
  Signed16,   // position as a signed 16-bit value
};

// A fixed-value calibrate export: the point is in the export itself.
struct NamedStep {
  const char* name = nullptr;
  StepFn call = nullptr;
};

// The plain command that lights a unit and switches it off (no-handshake
// form): `on` at Start, 0 when the section returns to idle.
struct UnitLamp {
  const char* name = nullptr;
  LiveFn call = nullptr;
  int on = 0;
};

struct LiveSetter {
  LiveKind kind = LiveKind::None;
  const char* name = nullptr;
  LiveFn call = nullptr;  // takes the position; cuts it to its width
};

struct SectionDescriptor {
  // Controls.
  std::string caption;  // group caption
  int group = 0;        // group box id, 0 none
  int start = 0;        // Start button
  int prompt = 0;       // prompt text
  int slider = 0;       // 0: no slider, no edit box, no Set
  int edit = 0;
  int set = 0;
  int sliderMax = 4095;
  int sliderStart = 0;
  int editLimit = 4;
  bool digitsOnly = false;
  std::string editStart;  // the edit box's text after initialisation
  std::string sliderLabel = "Current Value:";  // the label beside the slider
  // Drawn and refreshed but never run: its Start and Set are hidden, its
  // slider and edit box stay disabled (the turn coordinator's SLIP group).
  bool inert = false;

  // Texts.
  std::string idlePrompt;
  std::string returnIdlePrompt;  // shown when returning to idle; empty: idlePrompt
  std::vector<std::string> pointPrompts;  // one per point: n = size
  std::string savePrompt;
  std::string successText;

  // Variant.
  int errorStep = kPointerErrorStep;
  std::string status3Text = kRangeText;
  StartAction startAction = StartAction::None;
  bool sliderAtSave = false;  // slider and edit box stay enabled at the save prompt
  std::vector<int> locks;     // Start buttons locked at each press, freed at idle
  bool ownCalibrateMode = false;
  int pointBase = 0;

  SectionExports exports;
  LiveSetter live;
  int cacheStart = 0;  // the live setter's "last value sent" after the page's creation

  // Panel and control sections.
  // Point k calls pointExports[k - 1] when the list is not empty (before
  // the indexed and plain exports).
  std::vector<NamedStep> pointExports;
  // The status-3 text of each call: one per point, then the save's; empty:
  // status3Text for every call.
  std::vector<std::string> status3Texts;
  int sliderMin = 0;
  // Steps (1..n points, n + 1 the save) whose failure disables the slider
  // and edit box; other failures leave them as they are.
  std::vector<int> failureDisablesSlider;
  // Returning to idle leaves the slider's and edit box's enabling as it is.
  bool sliderKeptAtIdle = false;
  // Typing in the edit box moves the slider at every change.
  bool editMovesSlider = false;
  // The section's "Current value:" label (0 none): a device value, or the
  // slider position sent.
  int valueLabel = 0;

  // The no-handshake form (see above).
  bool noHandshake = false;
  UnitLamp lamp;

  int Points() const { return static_cast<int>(pointPrompts.size()); }
  // The status-3 text of the call made at `step` (1..n + 1).
  const std::string& Status3Text(int step) const {
    const size_t i = static_cast<size_t>(step - 1);
    return step >= 1 && i < status3Texts.size() ? status3Texts[i] : status3Text;
  }
  const std::string& ReturnIdlePrompt() const { return returnIdlePrompt.empty() ? idlePrompt : returnIdlePrompt; }
};

struct SectionView {
  std::string prompt;
  std::string caption = kStart;
  bool sliderEnabled = false;
  bool editEnabled = false;
};

enum class Locks {
  Keep,  // the lock list stays as it is
  Lock,  // disable the Start buttons of the lock list
  Free,  // enable them again
};

// What the page does with the section's unit lamp (no-handshake form).
enum class Lamp { Keep, On, Off };

enum class CallKind { None, EnterCalibrateMode, Point, Save, QuitCalibrateMode };

struct SectionCall {
  CallKind kind = CallKind::None;
  int point = 0;  // Point: the index sent (pointBase + k - 1)
  bool operator==(const SectionCall&) const = default;
};

struct SectionOutcome {
  bool accepted = false;  // false: ignored (a call is outstanding)
  Locks locks = Locks::Keep;
  StartAction startAction = StartAction::None;  // to do now, before any call
  SectionCall call;  // to make now; its result goes to Finish
  Lamp lamp = Lamp::Keep;  // to send now, after the start action
};

class SectionMachine {
 public:
  explicit SectionMachine(const SectionDescriptor& descriptor);

  // Initialisation: step 0, the idle prompt, "Start", slider and edit box
  // disabled, no call outstanding.
  void Reset();
  // A press of the Start button. `enterModeResult`: the page's result of
  // entering calibrate mode at its opening (0: in calibrate mode).
  SectionOutcome Press(int enterModeResult);
  // The result of the outstanding call: the library's result and the
  // status byte (0 before the call, set from the device's answer).
  SectionOutcome Finish(int rc, uint8_t status);
  // Leaving the page: the section is put into its error step and pressed,
  // so that it returns to idle (quitting its own calibrate mode). A call
  // still outstanding is forgotten: its Finish is ignored.
  SectionOutcome Abort();

  int Step() const { return step_; }
  bool Busy() const { return pending_.kind != CallKind::None; }
  const SectionCall& Pending() const { return pending_; }
  const SectionView& View() const { return view_; }
  const SectionDescriptor& Descriptor() const { return d_; }
  bool Idle() const { return step_ == 0 && !Busy(); }

 private:
  void Fail(const std::string& text);
  void ToIdle();
  void Started();
  void PointTaken();
  void FailedStep();

  const SectionDescriptor& d_;
  int step_ = 0;
  bool error_ = false;  // showing a failure; the next press returns to idle
  SectionView view_;
  SectionCall pending_;
};

// The failure text for a call's result, or null on success (`step`: the
// step the call was made at, for the section's status-3 text).
const char* FailureText(const SectionDescriptor& d, int rc, uint8_t status, int step = 0);

}  // namespace gaugecal
