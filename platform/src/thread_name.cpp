/*
 * Names the calling thread, cut to 15 bytes plus terminator, the limit on Linux.
 */
#include "platform/thread_name.h"

#include <pthread.h>

#include <cstring>

namespace plat {

void NameThisThread(const char* name) {
  if (name == nullptr) return;
  char cut[16] = {};
  std::strncpy(cut, name, sizeof cut - 1);
  pthread_setname_np(pthread_self(), cut);
}

}  // namespace plat
