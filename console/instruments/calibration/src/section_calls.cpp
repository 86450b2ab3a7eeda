#include "gaugecal/section_calls.h"

namespace gaugecal {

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
    case CallKind::Point:
      if (e.point != nullptr) {
        const PointFn fn = e.point;
        const auto point = static_cast<uint8_t>(call.point);
        return client.Call(e.pointName,
                           [fn, status, point](ControlClient* h) { return fn(h, kCallTimeoutMs, status, point); });
      }
      if (e.step != nullptr) {
        const StepFn fn = e.step;
        return client.Call(e.stepName, [fn, status](ControlClient* h) { return fn(h, kCallTimeoutMs, status); });
      }
      return 87;
    case CallKind::Save: {
      if (e.save == nullptr) return 87;
      const StepFn fn = e.save;
      return client.Call(e.saveName, [fn, status](ControlClient* h) { return fn(h, kCallTimeoutMs, status); });
    }
    case CallKind::None: break;
  }
  return 87;
}

bool SendLive(skelvar::HostClient& client, const LiveSetter& live, int position) {
  if (live.kind == LiveKind::None || live.call == nullptr || !client.IsOpen()) return false;
  const LiveFn fn = live.call;
  const int value = live.kind == LiveKind::Backlight ? (position & 0xFF) : position;
  client.Call(live.name, [fn, value](ControlClient* h) { return fn(h, value); });
  return true;
}

}  // namespace gaugecal
