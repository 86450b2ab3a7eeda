// Named shared segments with the lifetime of a Windows named object: a
// segment lives while some process has it open. Every open handle holds a
// shared flock on the segment; the handle that closes last (its exclusive
// flock succeeds) unlinks it, and a segment left by processes that all died
// (nobody holds a flock) counts as missing and is recreated zero-filled.
// Opening and closing are serialised by an exclusive flock on one guard file
// per namespace in the runtime folder, so those decisions never race.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

namespace plat::detail {

class IpcSegment {
 public:
  IpcSegment() = default;
  ~IpcSegment() { Close(); }
  IpcSegment(const IpcSegment&) = delete;
  IpcSegment& operator=(const IpcSegment&) = delete;

  // Called under the guard after mapping: `fresh` is true when this handle
  // made the segment (it is zero-filled). Returning false fails the open.
  using InitFn = std::function<bool(void* mem, bool fresh)>;
  // Called under the guard before unmapping; `last` is true when no other
  // handle is open (the segment is unlinked right after).
  using FiniFn = std::function<void(void* mem, bool last)>;

  // Opens the segment `posixName`, creating it with `size` bytes when
  // `create` is set. Open-only with size 0 maps the whole existing segment;
  // open-only of a larger size than exists fails with ERANGE. False with
  // errno set on failure (ENOENT: open-only and no such object).
  bool Open(const std::string& posixName, size_t size, bool create, const InitFn& init = {});
  void Close(const FiniFn& fini = {});

  bool IsOpen() const { return mem_ != nullptr; }
  void* Data() const { return mem_; }
  size_t Size() const { return size_; }
  bool Existed() const { return existed_; }
  const std::string& Name() const { return name_; }

  // Removes a segment name whatever holds it (tests and clean-up).
  static bool Unlink(const std::string& posixName);

 private:
  int fd_ = -1;
  void* mem_ = nullptr;
  size_t size_ = 0;
  bool existed_ = false;
  std::string name_;
};

// Holds the namespace's guard flock for its lifetime.
class IpcGuard {
 public:
  // `create` false: only an existing guard file is locked, so that closing an
  // object never makes the runtime folder again after it was removed.
  explicit IpcGuard(bool create = true);
  ~IpcGuard();
  IpcGuard(const IpcGuard&) = delete;
  IpcGuard& operator=(const IpcGuard&) = delete;
  bool Ok() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace plat::detail
