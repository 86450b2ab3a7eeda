// Single-instance lock: the Linux form of "create a named mutex and quit when
// it already existed". An exclusive flock on the file
// <runtime folder>/<PosixObjectName("lock", name) without '/'>.lock; the
// kernel drops it when the holder ends in any way, so a killed instance never
// blocks the next one. The descriptor is close-on-exec: programs started by
// the holder do not keep the lock. Release removes the file (an orderly end
// leaves nothing behind); a killed holder leaves it for the next one.
#pragma once
#include <string>
#include <string_view>

namespace plat {

class SingleInstanceLock {
 public:
  SingleInstanceLock() = default;
  ~SingleInstanceLock() { Release(); }
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  enum class Result {
    Acquired,       // this process is the only instance
    AlreadyHeld,    // another holder has it (ERROR_ALREADY_EXISTS)
    Error,          // the lock file cannot be made (errno set)
  };

  // Takes the lock named by a Windows object name ("__StrandelMutex_").
  // Never waits.
  Result Acquire(std::string_view name);
  void Release();
  bool Held() const { return fd_ >= 0; }
  // Path of the lock file for `name`.
  static std::string LockFilePath(std::string_view name);

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace plat
