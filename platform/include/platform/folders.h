// Per-user folders that stand for the shell's special folders.
#pragma once
#include <string>

namespace plat {

// The per-user roaming application-data folder: $XDG_CONFIG_HOME when it is
// an absolute path, else $HOME/.config; "" when neither is set. Not created.
std::string RoamingAppDataDir();

}  // namespace plat
