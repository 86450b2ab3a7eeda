// The G1000 bezel calibration pages as data: the maximum backlight of the
// PFD and MFD bezels and of the audio panel, and the audio panel's triangle
// LED brightness. Their sections take the no-handshake form of the section
// machine: no calibrate mode, no answer waited for; Start lights the unit,
// the slider's limit reaches it live through the refresh, Save is one plain
// send, and returning to idle (OK, or Back) switches the unit off.
#pragma once
#include <string>
#include <vector>

#include "instruments/hardware_status.h"
#include "panels/calibration_tables.h"

namespace panels {

// The triangle LED section's controls (the backlight section uses the
// shared kBacklight... ids).
inline constexpr int kTriangleButton = 1297, kTrianglePrompt = 1296, kTriangleValue = 1295;
inline constexpr int kTriangleSlider = 1299, kTriangleEdit = 1413, kTriangleGroup = 1298;

inline constexpr const char* kG1000SavePrompt = "Please click the Save button to save the calibrate data.";

// The PFD, MFD and audio panel pages.
const std::vector<PanelCalibrationPage>& G1000CalibrationPages();
const PanelCalibrationPage* FindG1000CalibrationPage(const std::string& name);

// A bezel record shows its unit once (count 1) and connected (byte 48 bit 0).
bool BezelOnline(const instruments::HostStatusRecord& record, int type);

}  // namespace panels
