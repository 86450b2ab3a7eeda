// Sending a page's library commands: only while the client is open, results
// ignored (the pages never show them).
#pragma once
#include "instruments/gauge_rows.h"

namespace skelvar {
class HostClient;
}  // namespace skelvar

namespace instruments {

// False (nothing sent) while the client is not open or `command` is none.
bool SendMode(skelvar::HostClient& client, const ModeCommand& command, uint8_t value);
bool SendValue(skelvar::HostClient& client, const ValueCommand& command, int64_t value);
// HLMK_GetEltHobbsDevice: 1001-1006, or 0 (also while the client is not open).
int EltHobbsDevice(skelvar::HostClient& client);

}  // namespace instruments
