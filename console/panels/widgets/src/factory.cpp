/*
 * Creates the panel page for a given name. The name passes through the device pages, then a chain
 * of comparisons and two calibration tables, and the first match decides which widget is built.
 * Each page is created with the given parent, which owns it by Qt's rules; without a parent the
 * caller does.
 */
#include "panels/factory.h"

#include "instruments/window_tables.h"
#include "panels/calibration_page.h"
#include "panels/device_pages.h"
#include "panels/bell206_pages.h"
#include "panels/da42_bell_sections.h"
#include "panels/da42_pages.h"
#include "panels/g1000_pages.h"
#include "panels/g1000_calibration.h"
#include "panels/console_page.h"
#include "panels/test_pages.h"

namespace panels {

instruments::Page* MakePanelPage(const std::string& name, instruments::PageContext& context, QWidget* parent) {
  namespace page = instruments::page;
  if (instruments::Page* p = MakeDevicePage(name, context, parent)) return p;
  if (name == page::kSwitchTest) return new SwitchPanelTestPage(context, parent);
  if (name == page::kBreakerTest) return new BreakerPanelTestPage(context, parent);
  if (name == page::kEltHobbs) return new EltHobbsPage(context, parent);
  if (name == page::kThrottleTest) return new ThrottlePanelTestPage(context, parent);
  if (name == page::kYokeTest) return new YokeTestPage(context, parent);
  if (name == page::kRudderTest) return new RudderTestPage(context, parent);
  if (name == page::kTrimTest) return new TrimTestPage(context, parent);
  // One dialog class serves both displays; its first argument is true for the PFD name and false
  // for the MFD name.
  if (name == page::kPfdTest || name == page::kMfdTest) return new CG1000PFDDialog(name == page::kPfdTest, context, parent);
  if (name == page::kAudioTest) return new CG1000AudioDialog(context, parent);
  if (name == page::kConsoleTest) return new ConsoleTestPage(context, parent);
  if (name == page::kProtocolData) return new ProtocolDataPage(context, parent);
  // The lookup gives null for names outside the table, so control falls through. A name added to
  // either table takes precedence over the comparisons further down.
  if (const PanelCalibrationPage* spec = FindPanelCalibrationPage(name)) {
    return new PanelCalibrationWidget(*spec, context, parent);
  }
  if (const PanelCalibrationPage* spec = FindG1000CalibrationPage(name)) {
    return new PanelCalibrationWidget(*spec, context, parent);
  }
  if (name == page::kDa42Test) return new Da42TestPage(context, parent);
  if (name == page::kBell206Test) return new BellTestMenu(context, parent);
  if (name == page::kDa42Cal) return new PanelCalibrationWidget(Da42CalibrationPage(), context, parent);
  if (name == page::kBell206Cal) return new BellCalibrationMenu(context, parent);
  // Reached for an unknown name, so callers must check for null.
  return nullptr;
}

}  // namespace panels
