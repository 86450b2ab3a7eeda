/*
 * Walks one calibration section from start through its points to save and done, one button press
 * at a time. Press either moves on at once or stores a call in pending_ and hands it out; the
 * caller then reports that call's result to Finish, which advances or fails the section. With n
 * points, step_ is 0 at idle, 1 to n for the points, n + 1 for saving and n + 2 once saved. While
 * error_ is set it overrides the step, and the next press leads back to idle.
 */
#include "gaugecal/section_machine.h"

namespace gaugecal {

// Null means success, which includes a status other than 2 or 3. A non-zero rc outranks whatever
// status came with it.
const char* FailureText(const SectionDescriptor& d, int rc, uint8_t status, int step) {
  if (rc != 0) return kTimeoutText;
  if (status == 2) return kRangeText;
  if (status == 3) return d.Status3Text(step).c_str();
  return nullptr;
}

SectionMachine::SectionMachine(const SectionDescriptor& descriptor) : d_(descriptor) { Reset(); }

void SectionMachine::Reset() {
  step_ = 0;
  error_ = false;
  pending_ = {};
  view_ = {d_.idlePrompt, kStart, false, false};
}

// The slider and edit flags stay as they are. FailedStep has to run before this, because step_ is
// overwritten here.
void SectionMachine::Fail(const std::string& text) {
  view_.prompt = text;
  view_.caption = kOk;
  step_ = d_.errorStep;
  error_ = true;
}

void SectionMachine::ToIdle() {
  if (d_.sliderKeptAtIdle) {
    view_ = {d_.ReturnIdlePrompt(), kStart, view_.sliderEnabled, view_.editEnabled};
  } else {
    view_ = {d_.ReturnIdlePrompt(), kStart, false, false};
  }
  step_ = 0;
  error_ = false;
}

void SectionMachine::Started() {
  const bool hasSlider = d_.slider != 0;
  view_.sliderEnabled = hasSlider;
  view_.editEnabled = hasSlider;
  step_ = 1;
  if (d_.Points() == 0) {
    view_.prompt = d_.savePrompt;
    view_.caption = kSave;
  } else {
    view_.prompt = d_.pointPrompts[0];
    view_.caption = kNext;
  }
}

void SectionMachine::PointTaken() {
  const int n = d_.Points();
  // step_ counts from 1 and pointPrompts from 0, so pointPrompts[step_] is already the next point:
  // with 3 points, step 1 shows entry 1 and step 3 goes to the save prompt.
  if (step_ < n) {
    view_.prompt = d_.pointPrompts[static_cast<size_t>(step_)];
  } else {
    view_.prompt = d_.savePrompt;
    view_.caption = kSave;
    if (!d_.sliderAtSave) {
      view_.sliderEnabled = false;
      view_.editEnabled = false;
    }
  }
  ++step_;
}

SectionOutcome SectionMachine::Press(int enterModeResult) {
  SectionOutcome out;
  if (Busy()) return out;
  out.accepted = true;
  out.locks = Locks::Lock;
  const int n = d_.Points();
  if (error_ || step_ >= n + 2) {
    if (d_.ownCalibrateMode) {
      pending_ = {CallKind::QuitCalibrateMode, 0};
      out.call = pending_;
      return out;
    }
    ToIdle();
    out.locks = Locks::Free;
    if (d_.noHandshake) out.lamp = Lamp::Off;
    return out;
  }
  // With noHandshake, starting and taking points need no call and no Finish; saving still goes
  // through pending_.
  if (step_ == 0 && d_.noHandshake) {
    out.startAction = d_.startAction;
    out.lamp = Lamp::On;
    Started();
    return out;
  }
  if (step_ == 0) {
    if (d_.ownCalibrateMode) {
      pending_ = {CallKind::EnterCalibrateMode, 0};
      out.call = pending_;
      return out;
    }
    if (enterModeResult != 0) {
      Fail(kTimeoutText);
      return out;
    }
    out.startAction = d_.startAction;
    Started();
    return out;
  }
  if (step_ <= n && d_.noHandshake) {
    PointTaken();
    return out;
  }
  if (step_ <= n) {
    // The first point sends pointBase itself, the third pointBase + 2.
    pending_ = {CallKind::Point, d_.pointBase + step_ - 1};
  } else {
    pending_ = {CallKind::Save, 0};
  }
  out.call = pending_;
  return out;
}

SectionOutcome SectionMachine::Finish(int rc, uint8_t status) {
  SectionOutcome out;
  if (!Busy()) return out;
  out.accepted = true;
  const CallKind kind = pending_.kind;
  pending_ = {};
  switch (kind) {
    case CallKind::EnterCalibrateMode:
      if (rc != 0) {
        Fail(kTimeoutText);
      } else {
        out.startAction = d_.startAction;
        Started();
      }
      break;
    case CallKind::QuitCalibrateMode:
      ToIdle();
      out.locks = Locks::Free;
      break;
    case CallKind::Point:
      if (const char* failure = FailureText(d_, rc, status, step_)) {
        FailedStep();
        Fail(failure);
      } else {
        PointTaken();
      }
      break;
    case CallKind::Save:
      if (const char* failure = FailureText(d_, rc, status, step_)) {
        FailedStep();
        Fail(failure);
      } else {
        view_.prompt = d_.successText;
        view_.caption = kOk;
        step_ = d_.Points() + 2;
      }
      break;
    case CallKind::None: break;
  }
  return out;
}

void SectionMachine::FailedStep() {
  for (int s : d_.failureDisablesSlider) {
    if (s != step_) continue;
    view_.sliderEnabled = false;
    view_.editEnabled = false;
  }
}

// Setting error_ sends Press down its leaving branch, so an abort either asks for
// QuitCalibrateMode or goes idle at once.
SectionOutcome SectionMachine::Abort() {
  pending_ = {};
  step_ = d_.errorStep;
  error_ = true;
  return Press(0);
}

}  // namespace gaugecal
