/*
 * Fills the menu with calibration pages, using the shared menu code for opening and leaving them.
 * A true result from Opened makes that code queue the mode command as a job, behind the resets,
 * instead of sending it directly.
 */
#include "panels/bell206_pages.h"
#include "panels/calibration_page.h"
#include "panels/da42_bell_sections.h"

namespace panels {

BellCalibrationMenu::BellCalibrationMenu(instruments::PageContext& context, QWidget* parent)
    : BellMenu(BellCalibrationMenuRows(), context, parent) {
  // Build calls the virtual MakePage, so it has to run from this constructor, not the base's.
  Build({BellPage::Collective, BellPage::Pedals, BellPage::Cyclic});
}

instruments::Page* BellCalibrationMenu::MakePage(BellPage page) {
  return new PanelCalibrationWidget(BellCalibrationPage(page), context_, this);
}

bool BellCalibrationMenu::Opened(instruments::Page* /*page*/) {
  // The page's initialisation queued its sections' resets.
  return true;
}

}  // namespace panels
