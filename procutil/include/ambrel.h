// Ambrel: find, start and end programs by executable name; text conversions.
//
// Narrow text is UTF-8, wide text UTF-16 (char16_t). A program is named by
// its file name with extension ("Prepar3D.exe"), which also names an
// executable "Prepar3D". Names and paths longer than 259 characters count as
// empty. The show mode of RunProcessA/W is accepted and ignored on this
// system. Results are Windows error numbers: 0 success, 87 invalid parameter,
// 2 file not found, ...
//
// Ending asks first: SIGTERM, and SIGKILL about 2 s later for a process that
// has not ended; the end functions return at once. A run of any type first
// waits (on the caller's thread) until the copies of that program that this
// process is ending are gone, so the old and the new copy never run
// together and "unless it already runs" never finds a copy on its way out.
#pragma once
#include <stdint.h>

#include "platform/export.h"

// Run types.
#define AMBREL_RUN 0                // start the program
#define AMBREL_RUN_UNLESS_RUNNING 1 // start it unless it already runs
#define AMBREL_END_ALL_THEN_RUN 2   // end every running copy, then start it

FTD_API int RunProcessA(const char* path, const char* params, int run_type, int show_mode);
FTD_API int RunProcessW(const char16_t* path, const char16_t* params, int run_type, int show_mode);
FTD_API int FindProcessA(const char* name, uint32_t* ids, int capacity);
FTD_API int FindProcessW(const char16_t* name, uint32_t* ids, int capacity);
FTD_API void EndProcessByPID(uint32_t pid);
FTD_API void EndProcessByProcessNameA(const char* name);
FTD_API void EndProcessByProcessNameW(const char16_t* name);
FTD_API int MByteToWChar(const char* in, char16_t* out, int capacity);
FTD_API int WCharToMByte(const char16_t* in, char* out, int capacity);
// 0x01000002: version 1.0.0.2, one byte per part.
FTD_API uint32_t GetDllVersion(void);
