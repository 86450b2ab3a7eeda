// The pages this folder gives the hardware test window (its PageFactory).
#pragma once
#include <string>

#include "instruments/pages.h"

namespace panels {

// The page `name` of the window when this folder builds it, else null.
instruments::Page* MakePanelPage(const std::string& name, instruments::PageContext& context, QWidget* parent);

}  // namespace panels
