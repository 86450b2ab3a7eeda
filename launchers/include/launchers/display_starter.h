// Kindor: starts the maker's G1000 display program "TVLG1000.exe" twice,
// first as PFD and then as MFD, and tells each instance its role through a
// small shared mapping.
//
// The handshake with the display program: before each start the starter
// writes the role into byte 0 of the 256-byte mapping "KINDOR_PFD_MFD" (0 PFD,
// 1 MFD); the started instance reads it and releases the semaphore
// "KINDOR_SEMAPHORE_NAME" once. The starter waits up to 20000 ms for each
// answer, so the first instance has its role before the byte changes for the
// second. The display program is started from the working folder (never
// looked up on PATH), even when instances run already.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>

#include "platform/named_sync.h"

namespace kindor {

inline constexpr const char* kSemaphoreName = "KINDOR_SEMAPHORE_NAME";
inline constexpr int32_t kSemaphoreMaxCount = 0x7fffffff;
inline constexpr const char* kMappingName = "KINDOR_PFD_MFD";
inline constexpr size_t kMappingSize = 256;
inline constexpr uint32_t kDisplayWaitMs = 20000;
inline constexpr const char16_t* kDisplayProgram = u"./TVLG1000.exe";
// Name of the single-instance lock (platform/single_instance.h).
inline constexpr const char* kInstanceLockName = "Kindor.exe";

enum Role : uint8_t { kRolePfd = 0, kRoleMfd = 1 };

enum class Outcome {
  kBothAnswered,    // both instances took their role
  kPfdTimeout,      // "Start PFD timeout": the MFD was not started
  kMfdTimeout,      // "Start MFD timeout"
  kWaitFailed,      // the semaphore could not be waited on
  kNoSemaphore,     // nothing started
  kNoMapping,       // nothing started
  kAlreadyRunning,  // another starter runs: nothing started
  kNoLock,          // the single-instance lock could not be taken: nothing started
};

// The exit code of the program for an outcome: 0 when both displays
// answered or another starter runs, 1 otherwise.
int ExitCode(Outcome outcome);

// What the start sequence does outside itself. Empty members take the
// program's own behaviour; tests put their own clock and starts in.
struct StarterHooks {
  // Starts the display program once; 0 or the error number (not looked at).
  std::function<int()> startDisplay;
  // Waits up to `timeoutMs` for one answer on the semaphore.
  std::function<plat::WaitResult(plat::NamedSemaphore& semaphore, uint32_t timeoutMs)> waitForAnswer;
};

// Starts "TVLG1000.exe" from the current folder through the process
// functions (run always, normal window).
int StartDisplayProgram();

// The start sequence. Counts left in the semaphore by an earlier run (a
// display that answered after its time-out, while some display keeps the
// semaphore open) are taken before the first start. Failures and time-outs
// are reported in one line on `err`.
Outcome StartDisplays(const StarterHooks& hooks, std::ostream& err);

// The program: the single-instance check, then StartDisplays.
Outcome RunStarter(const StarterHooks& hooks, std::ostream& err);

}  // namespace kindor
