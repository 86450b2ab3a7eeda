// Dravnik: starts the maintenance console "Skelvar.exe" from the folder in
// which the launcher itself lies, with that folder as the console's working
// folder, and ends. An autostart entry can therefore start it from any
// working folder.
#pragma once
#include <ostream>
#include <string>
#include <string_view>

namespace dravnik {

inline constexpr const char* kConsoleProgram = "Skelvar.exe";

// The folder part of a full program path, up to and including its last
// '/'; empty when the path has none.
std::string LauncherFolder(std::string_view exePath);

// Starts the console beside the program at `exePath`. 0 when started; 1 with
// a line on `err` when the path has no folder or the console cannot be
// started.
int StartConsoleBeside(const std::string& exePath, std::ostream& err);

// The program's entry: StartConsoleBeside for this process's own path.
int StartConsole(std::ostream& err);

}  // namespace dravnik
