// The simulator's add-on list (dll.xml): the modules it loads at start.
#pragma once
#include <string>
#include <vector>

namespace simstandin {

// Paths of the enabled <Launch.Addon> modules of the list at xmlPath, in
// file order. Relative paths (backslashes allowed) are taken from simDir; a
// "X.dll" that is not there is looked for as "X.so" and "libX.so" beside it.
// A missing or unreadable list gives no modules.
std::vector<std::string> ReadAddonModules(const std::string& xmlPath, const std::string& simDir);

}  // namespace simstandin
