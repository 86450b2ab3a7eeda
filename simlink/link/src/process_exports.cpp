// Finding, starting and ending programs by executable name (the host uses
// them for the simulator).
#include "common/process_functions.h"
#include "platform/export.h"
#include "vantor/vantor.h"

FTD_API int TVLVANTOR_RunProcess(const char* path, const char* params, int mode, int showCommand) {
  return procfuncs::RunProcessA(path, params, mode, showCommand);
}

FTD_API int TVLVANTOR_FindProcess(const char* name, uint32_t* ids, int count) {
  return procfuncs::FindProcessA(name, ids, count);
}

FTD_API void TVLVANTOR_EndProcessByPID(uint32_t pid) { procfuncs::EndProcessByPID(pid); }

FTD_API void TVLVANTOR_EndProcessByProcessName(const char* name) { procfuncs::EndProcessByProcessNameA(name); }
