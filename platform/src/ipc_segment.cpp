/*
 * Opens and closes shared memory segments, learning from a non-blocking exclusive flock whether
 * another handle is still open. Open takes the guard, settles the lock and the size, maps the
 * memory and runs init; the members are filled in last, so a failed Open leaves the object closed.
 * Close takes the guard again, runs fini on the mapping and unlinks the name if it got the
 * exclusive lock.
 */
#include "ipc_segment.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/runtime.h"

namespace plat::detail {

namespace {

int FlockRetry(int fd, int op) {
  int rc;
  do {
    rc = flock(fd, op);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

}  // namespace

IpcGuard::IpcGuard(bool create) {
  if (create && !EnsureRuntimeDir()) return;
  std::string path = RuntimeDir() + "/" + RuntimeFileName("guard", "ipc", ".lock");
  int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600);
  if (fd < 0) return;
  if (FlockRetry(fd, LOCK_EX) != 0) {
    int e = errno;
    close(fd);
    errno = e;
    return;
  }
  fd_ = fd;
}

IpcGuard::~IpcGuard() {
  if (fd_ >= 0) {
    FlockRetry(fd_, LOCK_UN);
    close(fd_);
  }
}

bool IpcSegment::Open(const std::string& posixName, size_t size, bool create, const InitFn& init) {
  // Has to come before the guard below: Close() takes a guard of its own through a separate
  // open(), and flocks from separate opens exclude each other even within one process, so nesting
  // them would hang.
  Close();
  if (create && size == 0) {
    errno = EINVAL;
    return false;
  }
  IpcGuard guard;
  if (!guard.Ok()) return false;

  int fd = shm_open(posixName.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
  if (fd < 0) return false;
  auto fail = [&](int e) {
    // close() may change errno, so the code is passed in and stored afterwards. Closing also drops
    // the flock.
    close(fd);
    errno = e;
    return false;
  };
  struct stat st {};
  if (fstat(fd, &st) != 0) return fail(errno);
  // Objects are owner-only: one made by another user is refused.
  if (st.st_uid != geteuid()) return fail(EACCES);

  bool fresh = false;
  if (FlockRetry(fd, LOCK_EX | LOCK_NB) == 0) {
    // No live handle: a new segment, or one left by processes that died.
    if (!create) {
      shm_unlink(posixName.c_str());
      return fail(ENOENT);
    }
    fresh = true;
    // Cutting to 0 first discards what dead processes left, so the regrown segment reads as zeros.
    if (fchmod(fd, 0600) != 0 || ftruncate(fd, 0) != 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) {
      int e = errno;
      shm_unlink(posixName.c_str());
      return fail(e);
    }
    // The guard keeps others out while the lock is converted.
    if (FlockRetry(fd, LOCK_SH) != 0) return fail(errno);
  } else {
    if (errno != EWOULDBLOCK) return fail(errno);
    if (FlockRetry(fd, LOCK_SH) != 0) return fail(errno);
    if (fstat(fd, &st) != 0) return fail(errno);
    // With 4096 bytes present and 8192 asked for, a creating open grows the segment and an
    // open-only call fails. A smaller request maps just its own part.
    size_t have = static_cast<size_t>(st.st_size);
    if (size == 0) {
      size = have;
      // An empty object cannot be mapped, since mmap refuses length 0.
      if (size == 0) return fail(ERANGE);
    } else if (have < size) {
      if (!create) return fail(ERANGE);
      if (ftruncate(fd, static_cast<off_t>(size)) != 0) return fail(errno);
    }
  }

  void* mem = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (mem == MAP_FAILED) {
    int e = errno;
    if (fresh) shm_unlink(posixName.c_str());
    return fail(e);
  }
  if (init && !init(mem, fresh)) {
    int e = errno ? errno : EINVAL;
    munmap(mem, size);
    if (fresh) shm_unlink(posixName.c_str());
    return fail(e);
  }
  fd_ = fd;
  mem_ = mem;
  size_ = size;
  existed_ = !fresh;
  name_ = posixName;
  return true;
}

void IpcSegment::Close(const FiniFn& fini) {
  if (fd_ < 0) return;
  IpcGuard guard(false);
  // Even without the guard the close goes on; the last-holder test then only
  // risks leaving the name behind, which the next open treats as missing.
  bool last = FlockRetry(fd_, LOCK_EX | LOCK_NB) == 0;
  // Runs while the memory is still mapped and the guard, if it was obtained, is held.
  if (fini) fini(mem_, last);
  munmap(mem_, size_);
  if (last) shm_unlink(name_.c_str());
  close(fd_);
  fd_ = -1;
  mem_ = nullptr;
  size_ = 0;
  existed_ = false;
  name_.clear();
}

bool IpcSegment::Unlink(const std::string& posixName) { return shm_unlink(posixName.c_str()) == 0; }

}  // namespace plat::detail
