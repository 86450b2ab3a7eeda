#include "platform/single_instance.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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
  // A holder that ends in order removes its file while it holds it: a lock
  // taken on a file that is no longer at the path is no lock, and the file
  // there now is taken instead.
  for (int attempt = 0; attempt < 100; ++attempt) {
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
    struct stat held {}, named {};
    if (fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      fd_ = fd;
      path_ = std::move(path);
      return Result::Acquired;
    }
    close(fd);
  }
  errno = EAGAIN;
  return Result::Error;
}

void SingleInstanceLock::Release() {
  if (fd_ < 0) return;
  // The file goes while it is still held (see Acquire), so an orderly end
  // leaves nothing in the runtime folder.
  unlink(path_.c_str());
  flock(fd_, LOCK_UN);
  close(fd_);
  fd_ = -1;
  path_.clear();
}

}  // namespace plat
