// The radio, warning panel and DA40NG pages this folder gives the hardware
// test window (asked first by MakePanelPage).
#pragma once
#include <string>

#include "instruments/pages.h"

namespace panels {

instruments::Page* MakeDevicePage(const std::string& name, instruments::PageContext& context, QWidget* parent);

}  // namespace panels
