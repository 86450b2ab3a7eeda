// Stand-in for an outside program the system starts by name (the G1000
// programs, the console, the firmware update tool, the USB host variant,
// ...). It appends one start line saying how it was started to the record
// file that FTD_PROGRAM_RECORD names (nothing when it is unset; see
// programs/record.h) and then runs until it is ended.
#include <unistd.h>

#include "programs/record.h"

int main(int argc, char** argv) {
  ftdprog::AppendRecordLine(ftdprog::FormatStart(ftdprog::ThisStart(argc, argv)));
  for (;;) pause();
}
