// Dravnik: starts the console from the launcher's own folder and ends.
#include <iostream>

#include "launchers/console_launcher.h"

int main() { return dravnik::StartConsole(std::cerr); }
