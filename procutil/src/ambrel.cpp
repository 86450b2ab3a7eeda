/*
 * Passes each exported call on unchanged to its namesake in procfuncs, so argument checks and
 * result codes are settled there; only the version number is answered here.
 */
#include "ambrel.h"

#include "common/process_functions.h"

FTD_API int RunProcessA(const char* path, const char* params, int run_type, int show_mode) {
  // The run type is not checked here: a value outside 0 to 2, such as 3, comes back as 87.
  return procfuncs::RunProcessA(path, params, run_type, show_mode);
}

FTD_API int RunProcessW(const char16_t* path, const char16_t* params, int run_type,
                        int show_mode) {
  return procfuncs::RunProcessW(path, params, run_type, show_mode);
}

FTD_API int FindProcessA(const char* name, uint32_t* ids, int capacity) {
  // The result is the number of ids found, which callers use as the length of the list.
  return procfuncs::FindProcessA(name, ids, capacity);
}

FTD_API int FindProcessW(const char16_t* name, uint32_t* ids, int capacity) {
  return procfuncs::FindProcessW(name, ids, capacity);
}

FTD_API void EndProcessByPID(uint32_t pid) { procfuncs::EndProcessByPID(pid); }

FTD_API void EndProcessByProcessNameA(const char* name) {
  procfuncs::EndProcessByProcessNameA(name);
}

FTD_API void EndProcessByProcessNameW(const char16_t* name) {
  procfuncs::EndProcessByProcessNameW(name);
}

FTD_API int MByteToWChar(const char* in, char16_t* out, int capacity) {
  // Returns 1 on success, not a length; a cut-off UTF-8 sequence such as a lone C3 byte gives 0.
  return procfuncs::MByteToWChar(in, out, capacity);
}

FTD_API int WCharToMByte(const char16_t* in, char* out, int capacity) {
  return procfuncs::WCharToMByte(in, out, capacity);
}

FTD_API uint32_t GetDllVersion(void) { return 0x01000002u; }
