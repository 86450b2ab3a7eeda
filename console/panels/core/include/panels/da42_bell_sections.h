// The DA42NG calibration page (ten sections) and the three Bell 206
// calibration pages (five sections) as data for the shared calibration page.
//
// DA42NG: each section enters the board's calibrate mode at Start and quits
// it on its way back to idle; a running section locks the other nine; Back
// only hides the page, so a section continues from its step when the page is
// shown again. The points are sent as indices from 0.
//
// Bell 206: the same wizard on the pedals, the cyclic and the collective;
// the two sections of a page share their device but do not lock each
// other, and opening a page resets its sections (each quits calibrate mode,
// then the device is put in test mode). The points are sent as indices 0 to
// 3; the driver numbers them from 1, so the device takes 1 (minimum) to 4
// (centre-high).
#pragma once
#include <vector>

#include "panels/bell206_tables.h"
#include "panels/calibration_tables.h"

namespace panels {

const PanelCalibrationPage& Da42CalibrationPage();

// The pedals, cyclic and collective pages, by their BellPage.
const PanelCalibrationPage& BellCalibrationPage(BellPage page);

}  // namespace panels
