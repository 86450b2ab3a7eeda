// Named shared memory: the Linux form of a named page-file mapping.
//
// The Windows name is mapped with PosixObjectName("map", name) (runtime.h).
// Objects are owner-only (mode 0600; one made by another user is refused).
// Lifetime follows the Windows rule: the memory lives while any process has
// it open and goes away when the last handle closes or the last holder dies;
// the next creator then gets fresh zero-filled memory. Processes that share
// objects must use the same FTD_RUNTIME_DIR and FTD_IPC_NAMESPACE. A child
// made with fork() shares the handles its parent had open at the fork; open
// objects after the fork.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace plat {

namespace detail {
class IpcSegment;
}

class SharedMemory {
 public:
  SharedMemory();
  ~SharedMemory();
  SharedMemory(SharedMemory&&) noexcept;
  SharedMemory& operator=(SharedMemory&&) noexcept;

  // Opens the named memory or creates it with `size` bytes, zero-filled.
  // When it exists already, AlreadyExisted() is true (ERROR_ALREADY_EXISTS)
  // and a smaller one is grown to `size`. False with errno set on failure.
  bool Create(std::string_view name, size_t size);
  // Opens existing memory only (ENOENT when there is none). `size` 0 maps all
  // of it; a size above the existing one fails with ERANGE.
  bool Open(std::string_view name, size_t size = 0);
  // Unmaps and closes the handle.
  void Close();

  bool IsOpen() const;
  void* Data() const;
  uint8_t* Bytes() const { return static_cast<uint8_t*>(Data()); }
  size_t Size() const;
  bool AlreadyExisted() const;

 private:
  std::unique_ptr<detail::IpcSegment> seg_;
};

}  // namespace plat
