// Finding, starting and ending programs by executable name, and text
// conversions; shared by the programs that manage other programs and by the
// process utility library, which exports the same functions.
//
// Narrow texts are UTF-8, wide texts UTF-16 (char16_t). A program is named by
// its file name with extension ("Prepar3D.exe"); on this system "X.exe" also
// names an executable "X". Names and paths longer than 259 characters are
// treated as empty: nothing matches them and nothing starts from them.
// Windows show modes are accepted and ignored: programs here have no
// show-window state to pass on.
#pragma once
#include <cstdint>

namespace procfuncs {

enum RunType : int {
  kRunAlways = 0,          // start it
  kRunUnlessRunning = 1,   // start it unless a process of that name runs
  kEndAllThenRun = 2,      // end every process of that name, then start it
};

constexpr int kMaxText = 259;          // characters, terminator not counted
constexpr int kErrorInvalidParameter = 87;
constexpr int kErrorFileNotFound = 2;

// 0 when started (or, for kRunUnlessRunning, already running); 87 for a null
// path, text that is not valid UTF-8/UTF-16 or an unknown run type; otherwise
// the Windows error number of the failed start (2 when the file is missing).
// The program runs in its own folder; `params` (may be null) is split into
// arguments without a shell. Every run type first waits for the ends this
// process began of programs of that file name (type 2's own included) to be
// over, at most until their SIGKILL has taken effect: the old and the new
// copy never run together, and type 1 never finds a copy that is ending.
// The wait happens on the calling thread.
int RunProcessA(const char* path, const char* params, int run_type, int show_mode);
int RunProcessW(const char16_t* path, const char16_t* params, int run_type, int show_mode);

// Fills `ids` with zeros (capacity entries), then with the ids of the
// processes of that executable name, the caller excluded. The number stored;
// 0 when an argument is missing.
int FindProcessA(const char* name, uint32_t* ids, int capacity);
int FindProcessW(const char16_t* name, uint32_t* ids, int capacity);

// Ends the process: SIGTERM, SIGKILL about 2 s later when it has not ended;
// returns at once (our own children are reaped too). Id 0 is ignored.
void EndProcessByPID(uint32_t pid);
// Ends up to 256 processes of that executable name, never the caller, as
// EndProcessByPID does.
void EndProcessByProcessNameA(const char* name);
void EndProcessByProcessNameW(const char16_t* name);

// UTF-8 to UTF-16 and back, terminator written. 1 when converted; 0 with
// nothing written when an argument is missing, the input is malformed or
// `capacity` (in output units) is below the result with its terminator.
int MByteToWChar(const char* in, char16_t* out, int capacity);
int WCharToMByte(const char16_t* in, char* out, int capacity);

// Windows error number for an errno value of a failed start.
int Win32ErrorFromErrno(int err);

}  // namespace procfuncs
