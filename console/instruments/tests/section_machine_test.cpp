// The calibration section wizard as a table: complete runs, failures of
// each kind, the locks, presses while a call is out, the section's own
// calibrate mode; and the calls it asks for through the host client.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gaugecal/section_calls.h"
#include "gaugecal/section_machine.h"
#include "helmark/helmark.h"
#include "skelvar/testing/fake_host_client.h"
#include "skelvar/testing/fakes.h"

namespace gaugecal {
namespace {

// Drives the section machine press by press, with the test in the place of both page and host.
// Press takes the result of the page's attempt to enter calibrate mode and hands back what to do:
// a call, a lock change, a lamp change, a start action. The machine makes no call itself; when it
// asks for one, its step moves only once Finish brings the return code and status. With n points,
// step 0 is idle, 1 to n are the points, n + 1 the save prompt and n + 2 success, while errors
// have a step of their own. The last tests pass such calls to a fake client.
SectionDescriptor Section(int points, bool value) {
  SectionDescriptor d;
  d.caption = "Test";
  d.start = 100;
  d.prompt = 101;
  d.slider = 102;
  d.edit = 103;
  d.set = 104;
  d.idlePrompt = "idle";
  // The length of this list is the only thing here that tells the machine how many points the
  // section has.
  for (int i = 0; i < points; ++i) d.pointPrompts.push_back("point " + std::to_string(i));
  d.savePrompt = "save?";
  d.successText = "done";
  // The value flag switches three things together: the step used for errors, the text for status
  // 3, and whether the slider stays enabled at the save prompt.
  d.errorStep = value ? kValueErrorStep : kPointerErrorStep;
  d.status3Text = value ? kFlashText : kRangeText;
  d.sliderAtSave = value;
  d.locks = {200, 201};
  return d;
}

// Presses until idle again, every call answered with rc 0, status 1; the
// calls made in order.
struct RunLog {
  int presses = 0;
  std::vector<SectionCall> calls;
};
RunLog Complete(SectionMachine& m) {
  RunLog run;
  // The test comes after the press because a fresh machine already stands at step 0. The OK that
  // returns it there is counted too, and the limit of 100 ends the loop if idle is never reached.
  do {
    const SectionOutcome out = m.Press(0);
    EXPECT_TRUE(out.accepted);
    ++run.presses;
    if (out.call.kind != CallKind::None) {
      run.calls.push_back(out.call);
      m.Finish(0, 1);
    }
  } while (m.Step() != 0 && run.presses < 100);
  return run;
}

// One press for Start, one per point, one for Save and one for OK. For n = 5 that is 8 presses but
// only 6 calls, five points and the save, as Start and OK need none here.
TEST(SectionMachine, EveryPointCountCompletesInNPlusThreePresses) {
  for (int n : {1, 2, 5, 11, 13, 16}) {
    for (bool value : {false, true}) {
      SCOPED_TRACE("n=" + std::to_string(n) + (value ? " value" : " pointer"));
      const SectionDescriptor d = Section(n, value);
      SectionMachine m(d);
      const RunLog run = Complete(m);
      EXPECT_EQ(run.presses, n + 3);
      ASSERT_EQ(run.calls.size(), static_cast<size_t>(n + 1));
      for (int i = 0; i < n; ++i) EXPECT_EQ(run.calls[i], (SectionCall{CallKind::Point, i}));
      EXPECT_EQ(run.calls[n], (SectionCall{CallKind::Save, 0}));
      EXPECT_EQ(m.View().prompt, "idle");
      EXPECT_EQ(m.View().caption, kStart);
    }
  }
}

TEST(SectionMachine, ViewsAlongARun) {
  const SectionDescriptor d = Section(2, false);
  SectionMachine m(d);
  EXPECT_EQ(m.View().prompt, "idle");
  EXPECT_FALSE(m.View().sliderEnabled);

  SectionOutcome out = m.Press(0);
  EXPECT_EQ(out.call.kind, CallKind::None);
  EXPECT_EQ(m.Step(), 1);
  EXPECT_EQ(m.View().prompt, "point 0");
  EXPECT_EQ(m.View().caption, kNext);
  EXPECT_TRUE(m.View().sliderEnabled);
  EXPECT_TRUE(m.View().editEnabled);

  m.Press(0);
  m.Finish(0, 1);
  EXPECT_EQ(m.Step(), 2);
  EXPECT_EQ(m.View().prompt, "point 1");
  EXPECT_EQ(m.View().caption, kNext);

  m.Press(0);
  m.Finish(0, 0);  // every status but 2 and 3 is success
  // Two points, so step 3 is n + 1, the save prompt; success below is n + 2 = 4.
  EXPECT_EQ(m.Step(), 3);
  EXPECT_EQ(m.View().prompt, "save?");
  EXPECT_EQ(m.View().caption, kSave);
  EXPECT_FALSE(m.View().sliderEnabled);  // a pointer section disables them at the save prompt

  m.Press(0);
  m.Finish(0, 4);
  EXPECT_EQ(m.Step(), 4);
  EXPECT_EQ(m.View().prompt, "done");
  EXPECT_EQ(m.View().caption, kOk);
}

// The exception holds for the save prompt alone: the fourth press, OK, returns to idle, where the
// slider is disabled as in a pointer section.
TEST(SectionMachine, ValueSectionKeepsItsSliderAtTheSavePrompt) {
  const SectionDescriptor d = Section(1, true);
  SectionMachine m(d);
  m.Press(0);
  m.Press(0);
  m.Finish(0, 1);
  EXPECT_EQ(m.View().caption, kSave);
  EXPECT_TRUE(m.View().sliderEnabled);
  EXPECT_TRUE(m.View().editEnabled);
  m.Press(0);
  m.Finish(0, 1);
  m.Press(0);
  EXPECT_FALSE(m.View().sliderEnabled);  // back at idle
}

// A nonzero enter result at Start is a failure whatever its number: the section goes straight to
// its error step without a call. The controls are locked all the same, so the OK that follows must
// free them.
TEST(SectionMachine, NotInCalibrateModeShowsTheTimeOutThenReturnsToIdle) {
  for (int enterResult : {2250, 258, 54}) {
    const SectionDescriptor d = Section(11, false);
    SectionMachine m(d);
    SectionOutcome out = m.Press(enterResult);
    EXPECT_TRUE(out.accepted);
    EXPECT_EQ(out.call.kind, CallKind::None);
    EXPECT_EQ(out.startAction, StartAction::None);
    EXPECT_EQ(out.locks, Locks::Lock);
    EXPECT_EQ(m.View().prompt, kTimeoutText);
    EXPECT_EQ(m.View().caption, kOk);
    EXPECT_FALSE(m.View().sliderEnabled);
    EXPECT_EQ(m.Step(), kPointerErrorStep);

    // The same nonzero result is passed again, and the press still returns to idle: the enter
    // result counts at Start, not at OK.
    out = m.Press(enterResult);
    EXPECT_EQ(out.locks, Locks::Free);
    EXPECT_EQ(m.Step(), 0);
    EXPECT_EQ(m.View().prompt, "idle");
    EXPECT_EQ(m.View().caption, kStart);
  }
}

struct FailureCase {
  const char* name;
  bool value;
  int failAt;  // the call that fails: 0 the first point, 1 the save (one point)
  int rc;
  uint8_t status;
  const char* text;
  int step;
};

// The return code is looked at before the status: in the row with rc 2250 the status is 1, a
// success by itself, yet the time-out text appears. With rc 0, status 2 gives the range text in
// both kinds of section, and status 3 gives the descriptor's own text.
TEST(SectionMachine, FailuresShowTheirTextAndOk) {
  const FailureCase cases[] = {
      {"status 2, pointer", false, 0, 0, 2, kRangeText, kPointerErrorStep},
      {"status 2, value", true, 0, 0, 2, kRangeText, kValueErrorStep},
      {"status 3, pointer", false, 0, 0, 3, kRangeText, kPointerErrorStep},
      {"status 3, value", true, 0, 0, 3, kFlashText, kValueErrorStep},
      {"rc 258", false, 0, 258, 0, kTimeoutText, kPointerErrorStep},
      {"rc 2250", true, 0, 2250, 1, kTimeoutText, kValueErrorStep},
      {"send error", false, 0, 54, 0, kTimeoutText, kPointerErrorStep},
      {"save status 3, value", true, 1, 0, 3, kFlashText, kValueErrorStep},
      {"save status 3, pointer", false, 1, 0, 3, kRangeText, kPointerErrorStep},
      {"save rc 258", false, 1, 258, 0, kTimeoutText, kPointerErrorStep},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    const SectionDescriptor d = Section(1, c.value);
    SectionMachine m(d);
    m.Press(0);
    // One point passed takes the one-point section to step 2, so the next press asks for the save.
    if (c.failAt == 1) {
      m.Press(0);
      m.Finish(0, 1);
    }
    const SectionOutcome press = m.Press(0);
    ASSERT_NE(press.call.kind, CallKind::None);
    m.Finish(c.rc, c.status);
    EXPECT_EQ(m.View().prompt, c.text);
    EXPECT_EQ(m.View().caption, kOk);
    EXPECT_EQ(m.Step(), c.step);

    const SectionOutcome back = m.Press(0);
    EXPECT_EQ(back.call.kind, CallKind::None);
    EXPECT_EQ(back.locks, Locks::Free);
    EXPECT_EQ(m.Step(), 0);
    EXPECT_EQ(m.View().prompt, "idle");
    EXPECT_EQ(m.View().caption, kStart);
    EXPECT_FALSE(m.View().sliderEnabled);
    EXPECT_FALSE(m.View().editEnabled);

    // A new run starts again from the first point.
    m.Press(0);
    // The Start above made no call; this press must ask for point 0 even where the failed run had
    // got as far as the save.
    EXPECT_EQ(m.Press(0).call, (SectionCall{CallKind::Point, 0}));
  }
}

TEST(SectionMachine, ErrorStepDoesNotMeetTheRunningSteps) {
  // Sixteen points reach step 18; a value section that fails at point 9
  // (step 10) must still return to idle at the next press.
  SectionDescriptor d = Section(16, true);
  SectionMachine m(d);
  m.Press(0);
  // Eight passes, k = 1 to 8, each finish one point and take the step from 1 to 9, where the ninth
  // point waits.
  for (int k = 1; k < 9; ++k) {
    m.Press(0);
    m.Finish(0, 1);
  }
  EXPECT_EQ(m.Step(), 9);
  m.Press(0);
  m.Finish(0, 3);
  EXPECT_EQ(m.View().prompt, kFlashText);
  // Free shows that the press was taken as OK on an error; at a running step it would have given
  // Lock and a call.
  EXPECT_EQ(m.Press(0).locks, Locks::Free);
  EXPECT_EQ(m.Step(), 0);
}

// With one point the four presses are Start, Next, Save and OK. Lock is repeated at every press
// before the last, and the results in between leave the locks alone.
TEST(SectionMachine, LocksAtEveryPressFreedAfterSuccessAndAfterError) {
  const SectionDescriptor d = Section(1, false);
  SectionMachine m(d);
  std::vector<Locks> seen;
  for (int i = 0; i < 4; ++i) {
    const SectionOutcome out = m.Press(0);
    seen.push_back(out.locks);
    if (out.call.kind != CallKind::None) {
      EXPECT_EQ(m.Finish(0, 1).locks, Locks::Keep);
    }
  }
  EXPECT_EQ(seen, (std::vector<Locks>{Locks::Lock, Locks::Lock, Locks::Lock, Locks::Free}));

  m.Press(0);
  m.Press(0);
  m.Finish(0, 2);
  EXPECT_EQ(m.Press(0).locks, Locks::Free);
}

TEST(SectionMachine, APressWhileACallIsOutDoesNothing) {
  const SectionDescriptor d = Section(2, false);
  SectionMachine m(d);
  m.Press(0);
  const SectionOutcome first = m.Press(0);
  ASSERT_EQ(first.call, (SectionCall{CallKind::Point, 0}));
  EXPECT_TRUE(m.Busy());
  const SectionView before = m.View();

  const SectionOutcome again = m.Press(0);
  EXPECT_FALSE(again.accepted);
  EXPECT_EQ(again.call.kind, CallKind::None);
  EXPECT_EQ(again.locks, Locks::Keep);
  EXPECT_EQ(m.Step(), 1);
  EXPECT_EQ(m.View().prompt, before.prompt);
  // The call that is out stays the pending one, so its answer still finds it.
  EXPECT_EQ(m.Pending(), first.call);

  m.Finish(0, 1);
  EXPECT_FALSE(m.Busy());
  // One answer, one step: the refused press was neither queued nor counted as a second point.
  EXPECT_EQ(m.Step(), 2);
  // A result without a call outstanding changes nothing.
  EXPECT_FALSE(m.Finish(258, 0).accepted);
  EXPECT_EQ(m.Step(), 2);
}

TEST(SectionMachine, StartActionOnlyWhenTheSectionStarts) {
  SectionDescriptor d = Section(1, false);
  d.startAction = StartAction::SendSlider;
  SectionMachine m(d);
  // A failed start gives no action. The next press is the OK that leaves the error, so the action
  // comes with the third, the first to really start the section; the Next after it gives none.
  EXPECT_EQ(m.Press(2250).startAction, StartAction::None);
  m.Press(0);
  EXPECT_EQ(m.Press(0).startAction, StartAction::SendSlider);
  EXPECT_EQ(m.Press(0).startAction, StartAction::None);
}

TEST(SectionMachine, OwnCalibrateModeEntersAtStartAndQuitsAtEveryReturnToIdle) {
  SectionDescriptor d = Section(1, true);
  d.startAction = StartAction::ForgetBacklight;
  d.ownCalibrateMode = true;
  SectionMachine m(d);

  // The page's result is not looked at.
  SectionOutcome out = m.Press(2250);
  EXPECT_EQ(out.call.kind, CallKind::EnterCalibrateMode);
  EXPECT_EQ(out.startAction, StartAction::None);
  // Entering the mode is a call of its own here, so the start action waits for its result and
  // comes from Finish instead of Press.
  out = m.Finish(0, 0);
  EXPECT_EQ(out.startAction, StartAction::ForgetBacklight);
  EXPECT_EQ(m.View().caption, kNext);
  m.Press(0);
  m.Finish(0, 1);
  m.Press(0);
  m.Finish(0, 1);
  EXPECT_EQ(m.View().prompt, "done");

  out = m.Press(0);
  EXPECT_EQ(out.call.kind, CallKind::QuitCalibrateMode);
  // Other sections free their locks at this press. Here the return to idle waits for the quit
  // call, so Lock holds until Finish.
  EXPECT_EQ(out.locks, Locks::Lock);
  EXPECT_EQ(m.View().prompt, "done");  // until the quit is over
  out = m.Finish(258, 0);  // its result is not looked at
  EXPECT_EQ(out.locks, Locks::Free);
  EXPECT_EQ(m.Step(), 0);
  EXPECT_EQ(m.View().prompt, "idle");

  // A failed enter: TIMEOUT; the return to idle quits too.
  m.Press(0);
  m.Finish(258, 0);
  EXPECT_EQ(m.View().prompt, kTimeoutText);
  EXPECT_EQ(m.Press(0).call.kind, CallKind::QuitCalibrateMode);
  EXPECT_EQ(m.Finish(0, 0).locks, Locks::Free);
  EXPECT_EQ(m.View().caption, kStart);
}

TEST(SectionMachine, ReturnIdlePromptAndPointBase) {
  SectionDescriptor d = Section(3, false);
  d.idlePrompt = "Press 'Start' first";
  d.returnIdlePrompt = "Press'Start' again";
  // Point numbers are the base plus the position, so three points are sent as 1, 2 and 3. The
  // return prompt shows only after a run; Reset brings back the first one.
  d.pointBase = 1;
  SectionMachine m(d);
  EXPECT_EQ(m.View().prompt, "Press 'Start' first");
  const RunLog run = Complete(m);
  EXPECT_EQ(run.calls[0], (SectionCall{CallKind::Point, 1}));
  EXPECT_EQ(run.calls[2], (SectionCall{CallKind::Point, 3}));
  EXPECT_EQ(m.View().prompt, "Press'Start' again");
  m.Reset();
  EXPECT_EQ(m.View().prompt, "Press 'Start' first");
}

TEST(SectionMachine, ResetReturnsToIdleFromAnyStep) {
  const SectionDescriptor d = Section(5, false);
  SectionMachine m(d);
  m.Press(0);
  m.Press(0);
  m.Finish(0, 1);
  m.Press(0);  // a call outstanding
  m.Reset();
  // Point 1 was still out at step 2. Reset drops that call as well as the step, or the next press
  // would be refused as busy.
  EXPECT_EQ(m.Step(), 0);
  EXPECT_FALSE(m.Busy());
  EXPECT_EQ(m.View().caption, kStart);
  EXPECT_FALSE(m.View().sliderEnabled);
}

TEST(SectionMachine, NoHandshakeFormCallsOnlyAtSaveAndLightsTheUnitAroundARun) {
  SectionDescriptor d = Section(1, true);
  d.noHandshake = true;
  d.startAction = StartAction::MoveSliderToMaximum;
  SectionMachine m(d);
  // Start: no calibrate mode, whatever the page's enter result.
  SectionOutcome out = m.Press(2250);
  EXPECT_EQ(out.call.kind, CallKind::None);
  EXPECT_EQ(out.lamp, Lamp::On);
  EXPECT_EQ(out.startAction, StartAction::MoveSliderToMaximum);
  EXPECT_EQ(m.View().prompt, "point 0");
  EXPECT_TRUE(m.View().sliderEnabled);
  out = m.Press(0);  // Next: no call
  EXPECT_EQ(out.call.kind, CallKind::None);
  EXPECT_EQ(out.lamp, Lamp::Keep);
  // Next moves the step by itself, as there is no answer to wait for; with one point, step 2 is
  // the save prompt.
  EXPECT_EQ(m.Step(), 2);
  EXPECT_EQ(m.View().caption, kSave);
  EXPECT_EQ(m.Press(0).call.kind, CallKind::Save);
  m.Finish(5, 0);
  EXPECT_EQ(m.View().prompt, kTimeoutText);
  EXPECT_EQ(m.Step(), kValueErrorStep);
  out = m.Press(0);  // OK
  EXPECT_EQ(out.lamp, Lamp::Off);
  EXPECT_EQ(out.locks, Locks::Free);
  EXPECT_EQ(m.Step(), 0);
  // Back from any step switches the unit off; so does OK after a success.
  m.Press(0);
  EXPECT_EQ(m.Abort().lamp, Lamp::Off);
  // A second Abort in a row still answers Off, so a caller need not know whether the lamp is lit.
  EXPECT_EQ(m.Abort().lamp, Lamp::Off);
  // Four presses but a single call: the point is passed without one, where a section with the
  // handshake would make two.
  EXPECT_EQ(Complete(m).calls, (std::vector<SectionCall>{{CallKind::Save, 0}}));
  // The start effect: the slider only.
  const StartEffect e = StartEffectOf(StartAction::MoveSliderToMaximum, 120, 255, 120);
  EXPECT_EQ(e.sliderTo, 255);
  EXPECT_EQ(e.cache, 120);
  EXPECT_EQ(e.send, -1);
}

TEST(SectionCalls, CallsGoThroughTheClientByTheirExportNames) {
  SectionDescriptor d = Section(1, false);
  d.exports.pointName = "HLMK_AirspeedGaugeCalibratePointer";
  d.exports.point = &HLMK_AirspeedGaugeCalibratePointer;
  d.exports.saveName = "HLMK_AirspeedGaugeCalibratePointerSave";
  d.exports.save = &HLMK_AirspeedGaugeCalibratePointerSave;
  d.live = {LiveKind::Unsigned16, "HLMK_SetAirspeedGaugePointer", &LiveU16<HLMK_SetAirspeedGaugePointer>};

  skelvar::testing::FakeHostClient client;
  // Starts at 9 so that the 0 below proves the status is written even when the call fails on a
  // closed client.
  uint8_t status = 9;
  EXPECT_EQ(RunSectionCall(client, d, {CallKind::Point, 0}, &status), 2250);  // not open
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(SendLive(client, d.live, 5));
  EXPECT_TRUE(client.Calls().empty());

  ASSERT_EQ(client.Open("127.0.0.1", 16237), 0);
  client.SetCommandResult("HLMK_AirspeedGaugeCalibratePointerSave", 258);
  EXPECT_EQ(RunSectionCall(client, d, {CallKind::Point, 3}, &status), 0);
  EXPECT_EQ(RunSectionCall(client, d, {CallKind::Save, 0}, &status), 258);
  // The descriptor names no export for this kind, so 87 comes back and nothing is added to the
  // client's list of calls.
  EXPECT_EQ(RunSectionCall(client, d, {CallKind::EnterCalibrateMode, 0}, &status), 87);  // no such export
  SectionDescriptor plain = d;
  // The copy has a save name of its own, so the 258 set above for the other name does not apply
  // and the result is 0.
  plain.exports.saveName = "HLMK_SavePFDMaxBacklight";
  plain.exports.plainSave = &HLMK_SavePFDMaxBacklight;
  EXPECT_EQ(RunSectionCall(client, plain, {CallKind::Save, 0}, &status), 0);
  EXPECT_TRUE(SendLive(client, d.live, 5));
  EXPECT_FALSE(SendLive(client, LiveSetter{}, 5));
  // The full list also proves what is absent: the attempts before Open, the call without an export
  // and the empty setter.
  EXPECT_EQ(client.Calls(), (std::vector<std::string>{"Open 127.0.0.1 16237", "Call HLMK_AirspeedGaugeCalibratePointer",
                                                       "Call HLMK_AirspeedGaugeCalibratePointerSave",
                                                       "Call HLMK_SavePFDMaxBacklight",
                                                       "Call HLMK_SetAirspeedGaugePointer"}));
}

// A backlight is cut to its low byte, so 300 becomes 300 - 256 = 44 while 255 passes unchanged. A
// 16-bit pointer value goes through whole; cut the same way, 3840 would become 0.
TEST(SectionCalls, LiveValues) {
  const LiveSetter backlight{LiveKind::Backlight, "b", nullptr};
  const LiveSetter pointer{LiveKind::Unsigned16, "p", nullptr};
  EXPECT_EQ(LiveValue(backlight, 255), 255);
  EXPECT_EQ(LiveValue(backlight, 300), 300 & 0xFF);
  EXPECT_EQ(LiveValue(pointer, 3840), 3840);
}

}  // namespace
}  // namespace gaugecal
