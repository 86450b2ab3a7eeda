// Makes a model call overlap a running step of the same model, without any
// hook in the model: the outer call reads its input from a page that is not
// yet readable; the fault handler makes the second call while the first one
// is inside the library, then makes the page readable and lets the first
// call go on.
#pragma once

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <functional>

namespace models_test {

class OverlapProbe {
 public:
  // `bytes` is placed at the start of a fresh page that faults on access.
  OverlapProbe(const void* bytes, size_t size) {
    pageSize_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    page_ = mmap(nullptr, pageSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page_ == MAP_FAILED) {
      page_ = nullptr;
      return;
    }
    std::memcpy(page_, bytes, size);
    mprotect(page_, pageSize_, PROT_NONE);
  }
  ~OverlapProbe() {
    if (page_ != nullptr) munmap(page_, pageSize_);
  }
  OverlapProbe(const OverlapProbe&) = delete;
  OverlapProbe& operator=(const OverlapProbe&) = delete;

  bool ok() const { return page_ != nullptr; }
  const void* input() const { return page_; }

  // Runs `outer` (which must read input()); `inner` runs once, inside the
  // fault of the outer call's first read. Returns whether `inner` ran.
  bool Run(const std::function<void()>& outer, const std::function<void()>& inner) {
    current_ = this;
    inner_ = &inner;
    ran_ = false;
    struct sigaction sa {};
    sa.sa_sigaction = &OverlapProbe::OnFault;
    sa.sa_flags = SA_SIGINFO;
    sigemptyset(&sa.sa_mask);
    struct sigaction oldSegv {}, oldBus {};
    sigaction(SIGSEGV, &sa, &oldSegv);
    sigaction(SIGBUS, &sa, &oldBus);
    outer();
    sigaction(SIGSEGV, &oldSegv, nullptr);
    sigaction(SIGBUS, &oldBus, nullptr);
    current_ = nullptr;
    return ran_;
  }

 private:
  static void OnFault(int sig, siginfo_t* info, void*) {
    OverlapProbe* self = current_;
    const auto* addr = static_cast<const uint8_t*>(info->si_addr);
    const auto* base = self ? static_cast<const uint8_t*>(self->page_) : nullptr;
    if (self == nullptr || self->ran_ || addr < base || addr >= base + self->pageSize_) {
      // Not ours: fall back to the default action.
      signal(sig, SIG_DFL);
      raise(sig);
      return;
    }
    self->ran_ = true;
    (*self->inner_)();
    mprotect(self->page_, self->pageSize_, PROT_READ | PROT_WRITE);
  }

  static inline OverlapProbe* current_ = nullptr;
  void* page_ = nullptr;
  size_t pageSize_ = 0;
  const std::function<void()>* inner_ = nullptr;
  bool ran_ = false;
};

}  // namespace models_test
