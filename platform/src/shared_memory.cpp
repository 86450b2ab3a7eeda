/*
 * Forwards to one IpcSegment, with names mapped by PosixObjectName under the kind "map", so Create
 * and Open reach the same object for the same name. After a move seg_ is null: the queries then
 * report closed, null or zero, Close does nothing, and Create or Open makes a new segment first.
 */
#include "platform/shared_memory.h"

#include "ipc_segment.h"
#include "platform/runtime.h"

namespace plat {

SharedMemory::SharedMemory() : seg_(std::make_unique<detail::IpcSegment>()) {}
SharedMemory::~SharedMemory() = default;
SharedMemory::SharedMemory(SharedMemory&&) noexcept = default;
SharedMemory& SharedMemory::operator=(SharedMemory&&) noexcept = default;

bool SharedMemory::Create(std::string_view name, size_t size) {
  if (!seg_) seg_ = std::make_unique<detail::IpcSegment>();
  return seg_->Open(PosixObjectName("map", name), size, true);
}

bool SharedMemory::Open(std::string_view name, size_t size) {
  if (!seg_) seg_ = std::make_unique<detail::IpcSegment>();
  return seg_->Open(PosixObjectName("map", name), size, false);
}

void SharedMemory::Close() {
  if (seg_) seg_->Close();
}

bool SharedMemory::IsOpen() const { return seg_ && seg_->IsOpen(); }
void* SharedMemory::Data() const { return seg_ ? seg_->Data() : nullptr; }
size_t SharedMemory::Size() const { return seg_ ? seg_->Size() : 0; }
bool SharedMemory::AlreadyExisted() const { return seg_ && seg_->Existed(); }

}  // namespace plat
