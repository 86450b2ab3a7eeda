// Names the calling thread as tools show it (top -H, /proc/PID/task/TID/comm,
// debuggers): at most 15 characters, longer names are cut.
#pragma once

namespace plat {

void NameThisThread(const char* name);

}  // namespace plat
