// Making a section's calls through the console's host client. Every call
// runs under the client's guard: while no connection is open it is not made
// and answers 2250.
#pragma once
#include <cstdint>

#include "gaugecal/section_machine.h"

typedef struct ControlClient ControlClient;
namespace skelvar {
class HostClient;
}  // namespace skelvar

namespace gaugecal {

// Makes `call` with the section's exports and the time-out 2000; the status
// byte is 0 before the call. 87 when the section has no export for it.
int RunSectionCall(skelvar::HostClient& client, const SectionDescriptor& d, const SectionCall& call,
                   uint8_t* status);

// The value a live setter sends for a slider position (the backlight's
// & 0xFF; the setter then cuts it to its width).
int LiveValue(const LiveSetter& live, int position);

// Sends a slider position with the live setter (the backlight & 0xFF).
// False (nothing sent) for a section without a setter or while the client
// is not open.
bool SendLive(skelvar::HostClient& client, const LiveSetter& live, int position);

// What a section's start action does to its live slider.
struct StartEffect {
  int sliderTo = -1;  // move the slider there (-1: leave it)
  int cache = 0;      // the live setter's last value sent afterwards (-1: forgotten)
  int send = -1;      // send this position at once (-1: nothing)
};
StartEffect StartEffectOf(StartAction action, int sliderPosition, int sliderMax, int cache);

// Live setters over the library's setters of each width.
template <int (*F)(ControlClient*, uint8_t)>
int LiveU8(ControlClient* h, int v) {
  return F(h, static_cast<uint8_t>(v & 0xFF));
}
template <int (*F)(ControlClient*, uint16_t)>
int LiveU16(ControlClient* h, int v) {
  return F(h, static_cast<uint16_t>(v));
}
template <int (*F)(ControlClient*, uint32_t)>
int LiveU32(ControlClient* h, int v) {
  return F(h, static_cast<uint32_t>(v));
}
template <int (*F)(ControlClient*, int16_t)>
int LiveS16(ControlClient* h, int v) {
  return F(h, static_cast<int16_t>(v));
}

}  // namespace gaugecal
