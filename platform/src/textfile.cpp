#include "platform/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <random>
#include <utility>

namespace plat {

std::string ToCrlf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16 + 2);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\n' && (i == 0 || text[i - 1] != '\r')) out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

namespace {

bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// Creates a new temporary file beside `path` that nobody else could have
// placed: O_EXCL with a random name, never through a link. -1 on failure.
int CreateTemporary(const std::string& path, mode_t mode, std::string& tmp) {
  static std::atomic<uint32_t> counter{0};
  std::random_device random;
  for (int attempt = 0; attempt < 16; ++attempt) {
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".tmp.%d.%08x%08x", static_cast<int>(getpid()),
                  static_cast<unsigned>(random()), static_cast<unsigned>(counter.fetch_add(1)));
    tmp = path + suffix;
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Flushes the folder entry of a rename to the disk.
void SyncFolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::mutex seamLock;
std::shared_ptr<const FileWriteSeam> seamNow;  // under seamLock

std::shared_ptr<const FileWriteSeam> CurrentSeam() {
  std::lock_guard<std::mutex> hold(seamLock);
  return seamNow;
}

bool WriteNow(const std::string& path, std::string_view bytes) {
  // The new file keeps what the old one had: its mode and, where this
  // process may set it, its owner. A new file gets 0644 less the umask.
  struct stat old {};
  const bool replacing = ::stat(path.c_str(), &old) == 0;
  std::string tmp;
  int fd = CreateTemporary(path, replacing ? 0600 : 0644, tmp);
  if (fd < 0) return false;
  bool ok = true;
  if (replacing) {
    if (old.st_uid != geteuid() || old.st_gid != getegid()) {
      // Only root may give a file away; anyone else keeps its own.
      (void)!::fchown(fd, old.st_uid, old.st_gid);
    }
    if (::fchmod(fd, old.st_mode & 07777) != 0) ok = false;
  }
  if (ok) ok = WriteAll(fd, bytes);
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  SyncFolderOf(path);
  return true;
}

}  // namespace

FileWriteSeam SetFileWriteSeam(FileWriteSeam seam) {
  auto next = seam ? std::make_shared<const FileWriteSeam>(std::move(seam)) : nullptr;
  std::lock_guard<std::mutex> hold(seamLock);
  std::shared_ptr<const FileWriteSeam> before = std::exchange(seamNow, std::move(next));
  return before ? *before : FileWriteSeam();
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes) {
  const std::shared_ptr<const FileWriteSeam> seam = CurrentSeam();
  if (!seam) return WriteNow(path, bytes);
  return (*seam)(path, bytes, [&] { return WriteNow(path, bytes); });
}

bool WriteTextFileCrlf(const std::string& path, std::string_view text) {
  return WriteFileAtomic(path, ToCrlf(text));
}

bool ReadWholeFile(const std::string& path, std::string& out) {
  FILE* f = std::fopen(path.c_str(), "rbe");
  if (!f) return false;
  out.clear();
  char buf[8192];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

}  // namespace plat
