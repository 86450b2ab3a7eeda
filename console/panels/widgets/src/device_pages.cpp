/*
 * Turns a page name into a new page widget for the radio menu, the warning LCD and the two DA40
 * pages.
 */
#include "panels/device_pages.h"

#include "instruments/window_tables.h"
#include "panels/calibration_page.h"
#include "panels/da40_calibration.h"
#include "panels/da40_pages.h"
#include "panels/radio_pages.h"

namespace panels {

instruments::Page* MakeDevicePage(const std::string& name, instruments::PageContext& context, QWidget* parent) {
  namespace page = instruments::page;
  if (name == page::kRadioMenu) return new RadioContainer(context, parent);
  if (name == page::kWarnLcd) return new WarnPanelPage(context, parent);
  if (name == page::kDa40Test) return new Da40TestPage(context, parent);
  if (name == page::kDa40Cal) return new PanelCalibrationWidget(Da40CalibrationPage(), context, parent);
  // Null tells MakePanelPage that the name is not handled here, and it goes on to its own
  // comparisons.
  return nullptr;
}

}  // namespace panels
