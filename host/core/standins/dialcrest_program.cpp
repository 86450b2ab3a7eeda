// Stand-in for a gauges link program: records its start and runs until it is
// ended.
#include <unistd.h>

#include <string>

#include "dialcrest_log.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  dialcrest::Log("running " + plat::PathFileName(argc > 0 ? argv[0] : "Dialcrest") + " " +
                 std::to_string(getpid()));
  for (;;) pause();
}
