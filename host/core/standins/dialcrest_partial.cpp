// A gauges link library that lacks StopDialcrest2: the host must not use it.
// Every call is logged so that a test can see that none was made.
#include "dialcrest_log.h"
#include "platform/export.h"

FTD_API int StartDialcrest1() { dialcrest::Log("StartDialcrest1"); return 1; }
FTD_API int StartDialcrest2() { dialcrest::Log("StartDialcrest2"); return 1; }
FTD_API int StopDialcrest1() { dialcrest::Log("StopDialcrest1"); return 1; }
