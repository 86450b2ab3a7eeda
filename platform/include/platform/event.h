// In-process event: manual or automatic reset, timed waits.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace plat {

inline constexpr uint32_t kInfinite = 0xFFFFFFFFu;

class Event {
 public:
  explicit Event(bool manualReset = false, bool initiallySet = false)
      : manual_(manualReset), set_(initiallySet) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set();
  void Reset();
  bool IsSet() const;
  // True when the event was signalled within the time-out (kInfinite waits
  // for ever). An automatic-reset event is reset by the wait that takes it.
  bool Wait(uint32_t timeoutMs = kInfinite);

 private:
  mutable std::mutex mu_;
  std::condition_variable cv_;
  const bool manual_;
  bool set_;
};

}  // namespace plat
