/*
 * Turns calibration requests into calls through the host client, picking the function pointer from
 * the section's descriptor and wrapping it in a lambda that receives the control handle. Section
 * calls return the client's result, or 87 when the descriptor has no function for the request.
 * Slider handling is separate: StartEffectOf only computes what should happen at start, while
 * SendLive makes a call itself.
 */
#include "gaugecal/section_calls.h"
#include "helmark/helmark.h"
#include "skelvar/host_client.h"

namespace gaugecal {

namespace {

int Step(skelvar::HostClient& client, const char* name, StepFn fn, uint8_t* status) {
  return client.CallPoint(name, *status, [fn](ControlClient* h, uint8_t* s) { return fn(h, kCallTimeoutMs, s); });
}

}  // namespace

// Status must not be null: it is zeroed first, so a rejected request or a call that reports no
// status leaves 0.
int RunSectionCall(skelvar::HostClient& client, const SectionDescriptor& d, const SectionCall& call,
                   uint8_t* status) {
  *status = 0;
  const SectionExports& e = d.exports;
  switch (call.kind) {
    case CallKind::EnterCalibrateMode:
    case CallKind::QuitCalibrateMode: {
      const bool enter = call.kind == CallKind::EnterCalibrateMode;
      const ModeFn fn = enter ? e.enter : e.quit;
      if (fn == nullptr) return 87;
      return client.Call(enter ? e.enterName : e.quitName, [fn](ControlClient* h) { return fn(h, kCallTimeoutMs); });
    }
    case CallKind::Point: {
      // A point below pointBase wraps to a huge index, which the size check rejects; base 3 and
      // point 5 give k = 2.
      const size_t k = static_cast<size_t>(call.point - d.pointBase);
      if (!d.pointExports.empty()) {
        if (k >= d.pointExports.size() || d.pointExports[k].call == nullptr) return 87;
        return Step(client, d.pointExports[k].name, d.pointExports[k].call, status);
      }
      // Without a table, the raw point number is passed on, cut to eight bits and not rebased.
      if (e.point != nullptr) {
        const PointFn fn = e.point;
        const auto point = static_cast<uint8_t>(call.point);
        return client.CallPoint(e.pointName, *status, [fn, point](ControlClient* h, uint8_t* s) {
          return fn(h, kCallTimeoutMs, s, point);
        });
      }
      if (e.step != nullptr) return Step(client, e.stepName, e.step, status);
      return 87;
    }
    case CallKind::Save:
      // plainSave wins over save and takes neither timeout nor status.
      if (e.plainSave != nullptr) {
        const PlainFn fn = e.plainSave;
        return client.Call(e.saveName, [fn](ControlClient* h) { return fn(h); });
      }
      if (e.save == nullptr) return 87;
      return Step(client, e.saveName, e.save, status);
    case CallKind::None: break;
  }
  return 87;
}

int LiveValue(const LiveSetter& live, int position) {
  // Backlight keeps the low byte only, so 300 becomes 44.
  return live.kind == LiveKind::Backlight ? (position & 0xFF) : position;
}

StartEffect StartEffectOf(StartAction action, int sliderPosition, int sliderMax, int cache) {
  StartEffect e;
  // Preset so that actions which don't touch the cache hand back the caller's value.
  e.cache = cache;
  switch (action) {
    case StartAction::None: break;
    case StartAction::ForgetBacklight: e.cache = -1; break;
    case StartAction::SendSlider:
      e.cache = sliderPosition;
      e.send = sliderPosition;
      break;
    case StartAction::MoveSliderToMaximum: e.sliderTo = sliderMax; break;
    case StartAction::SliderToMaximum:
      e.sliderTo = sliderMax;
      e.cache = 0;
      e.send = sliderMax;
      break;
  }
  return e;
}

// True means the call was issued, not that it succeeded, since its result is dropped.
bool SendLive(skelvar::HostClient& client, const LiveSetter& live, int position) {
  if (live.kind == LiveKind::None || live.call == nullptr || !client.IsOpen()) return false;
  const LiveFn fn = live.call;
  const int value = LiveValue(live, position);
  client.Call(live.name, [fn, value](ControlClient* h) { return fn(h, value); });
  return true;
}

}  // namespace gaugecal
