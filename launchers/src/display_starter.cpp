/*
 * A two-step handshake runs here on one thread: write the role byte, start a display, block until
 * the semaphore is released, then repeat for the next role. RunStarter guards the sequence with
 * the instance lock and hands over to StartDisplays, which owns the semaphore and the mapping as
 * locals. The first failed step ends the sequence with an Outcome, which ExitCode reduces to 0 or
 * 1.
 */
#include "launchers/display_starter.h"

#include <cerrno>
#include <cstring>

#include "common/process_functions.h"
#include "platform/shared_memory.h"
#include "platform/single_instance.h"

namespace kindor {

namespace {

constexpr int kShowNormal = 1;

struct Display {
  Role role;
  const char* name;
};
// Array order is start order; the PFD has to stay first because kPfdTimeout promises that no MFD
// was started.
constexpr Display kDisplays[] = {{kRolePfd, "PFD"}, {kRoleMfd, "MFD"}};

}  // namespace

int ExitCode(Outcome outcome) {
  return outcome == Outcome::kBothAnswered || outcome == Outcome::kAlreadyRunning ? 0 : 1;
}

int StartDisplayProgram() {
  return procfuncs::RunProcessW(kDisplayProgram, nullptr, procfuncs::kRunAlways, kShowNormal);
}

Outcome StartDisplays(const StarterHooks& hooks, std::ostream& err) {
  plat::NamedSemaphore semaphore;
  if (!semaphore.Create(kSemaphoreName, 0, kSemaphoreMaxCount)) {
    // Copied before the stream output, which may change errno.
    const int error = errno;
    err << "Kindor: cannot create the semaphore \"" << kSemaphoreName << "\": " << std::strerror(error) << "\n";
    return Outcome::kNoSemaphore;
  }
  plat::SharedMemory mapping;
  if (!mapping.Create(kMappingName, kMappingSize)) {
    const int error = errno;
    err << "Kindor: cannot create the mapping \"" << kMappingName << "\": " << std::strerror(error) << "\n";
    return Outcome::kNoMapping;
  }
  // Answers of an earlier run's displays (given after that run had stopped
  // waiting) must not stand for answers to this run's starts.
  while (semaphore.Wait(0) == plat::WaitResult::Signaled) {
  }

  for (const Display& display : kDisplays) {
    mapping.Bytes()[0] = display.role;
    // The start's result is dropped, so a display that cannot be started shows up as a time-out of
    // the wait below.
    hooks.startDisplay ? hooks.startDisplay() : StartDisplayProgram();
    const plat::WaitResult answer = hooks.waitForAnswer ? hooks.waitForAnswer(semaphore, kDisplayWaitMs)
                                                        : semaphore.Wait(kDisplayWaitMs);
    if (answer == plat::WaitResult::Timeout) {
      err << "Error: Start " << display.name << " timeout\n";
      return display.role == kRolePfd ? Outcome::kPfdTimeout : Outcome::kMfdTimeout;
    }
    // A failed wait on the PFD also stops here, since writing the MFD's role could overwrite a
    // byte the PFD has not read yet.
    if (answer != plat::WaitResult::Signaled) {
      const int error = errno;
      err << "Kindor: waiting for the " << display.name << " failed: " << std::strerror(error) << "\n";
      return Outcome::kWaitFailed;
    }
  }
  return Outcome::kBothAnswered;
}

Outcome RunStarter(const StarterHooks& hooks, std::ostream& err) {
  // Lives until StartDisplays has returned, so a second starter is turned away during both waits,
  // up to 2 x 20000 = 40000 ms.
  plat::SingleInstanceLock instance;
  switch (instance.Acquire(kInstanceLockName)) {
    case plat::SingleInstanceLock::Result::AlreadyHeld:
      return Outcome::kAlreadyRunning;
    case plat::SingleInstanceLock::Result::Error: {
      const int error = errno;
      err << "Kindor: cannot take the single-instance lock: " << std::strerror(error) << "\n";
      return Outcome::kNoLock;
    }
    case plat::SingleInstanceLock::Result::Acquired:
      break;
  }
  return StartDisplays(hooks, err);
}

}  // namespace kindor
