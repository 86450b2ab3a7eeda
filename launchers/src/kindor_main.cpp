// Kindor: starts the G1000 display program as PFD and then as MFD.
#include <iostream>

#include "launchers/display_starter.h"

int main() { return kindor::ExitCode(kindor::RunStarter({}, std::cerr)); }
