#include "platform/single_instance.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/runtime.h"

namespace plat {

std::string SingleInstanceLock::LockFilePath(std::string_view name) {
  return RuntimeDir() + "/" + RuntimeFileName("lock", name, ".lock");
}

SingleInstanceLock::Result SingleInstanceLock::Acquire(std::string_view name) {
  if (fd_ >= 0) return Result::Acquired;
  if (!EnsureRuntimeDir()) return Result::Error;
  std::string path = LockFilePath(name);
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return Result::Error;
  int rc;
  do {
    rc = flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    int e = errno;
    close(fd);
    errno = e;
    return e == EWOULDBLOCK ? Result::AlreadyHeld : Result::Error;
  }
  fd_ = fd;
  return Result::Acquired;
}

void SingleInstanceLock::Release() {
  if (fd_ < 0) return;
  // The file stays: removing it would let a racing opener lock an unlinked
  // file while a third process locks a new one.
  flock(fd_, LOCK_UN);
  close(fd_);
  fd_ = -1;
}

}  // namespace plat
