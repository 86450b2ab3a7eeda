// The DA40NG calibration page as data: eight sections (roll, pitch, rudder,
// left and right toe brake, rudder trim, throttle, fuel selector) on the
// shared section machine. Each point goes through the section's indexed
// calibrate export (index 0, 1, ...); each section enters the board's
// calibrate mode at its Start and quits it when it returns to idle; one
// section runs at a time.
#pragma once
#include "panels/calibration_tables.h"

namespace panels {

const PanelCalibrationPage& Da40CalibrationPage();

}  // namespace panels
