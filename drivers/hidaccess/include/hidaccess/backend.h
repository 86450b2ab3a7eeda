// The one interface behind the HID access library, with two backends: hidraw
// (real devices: udev for enumeration and notices, /dev/hidraw* for reports)
// and the virtual HID hub. Channels are file descriptors.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pellham/pellham.h"

namespace hidaccess {

struct InterfaceInfo {
  std::u16string path;
  bool probeable = true;  // false: another program holds it, it cannot be probed
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint16_t version = 0;
  std::u16string manufacturer;
  std::u16string product;
  std::u16string serial;
};

struct Notice {
  enum Kind { kArrival, kRemoval } kind = kArrival;
  std::u16string path;
};

// Arrival and removal notices: poll Fd() for reading, then Take().
class NoticeSource {
 public:
  virtual ~NoticeSource() = default;
  virtual int Fd() const = 0;
  // The notices that have come; false when the source has ended (then Fd()
  // must not be polled again).
  virtual bool Take(std::vector<Notice>* out) = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // The present HID interfaces in enumeration order, at most `limit`.
  virtual std::vector<InterfaceInfo> Enumerate(size_t limit) = 0;
  // Opens a channel for reading or for writing: its descriptor, or -1 with
  // the system error in *error.
  virtual int Open(const std::u16string& path, bool write, uint32_t* error) = 0;
  // One input report into buf (at most len bytes, the report-id byte first),
  // waiting up to timeoutMs: 1 and *count when one came, 0 on time-out, -1
  // with *error when the channel failed (a removed device fails at once, it
  // never looks idle). Nothing lands in buf after the call has returned.
  virtual int Read(int fd, HidRequest& request, uint8_t* buf, uint32_t len, uint32_t timeoutMs, uint32_t* count,
                   uint32_t* error) = 0;
  // One output report (report-id byte first): 1 done, 0 not done within
  // timeoutMs, -1 with *error when it failed.
  virtual int Write(int fd, HidRequest& request, const uint8_t* buf, uint32_t len, uint32_t timeoutMs,
                    uint32_t* error) = 0;
  virtual void Close(int fd) = 0;
  // Starts watching for arrivals and removals; nullptr with *error when it cannot.
  virtual std::unique_ptr<NoticeSource> Watch(uint32_t* error) = 0;
};

std::unique_ptr<Backend> MakeHidrawBackend();
std::unique_ptr<Backend> MakeHubBackend();

// The backend FTD_HID_BACKEND names ("hidraw", the default, or "hub"),
// chosen at its first use.
Backend& ActiveBackend();
// Puts `backend` (which outlives its use) in place of that one, for tests
// that give a backend's code devices of their own; nullptr puts it back.
void SetActiveBackend(Backend* backend);

}  // namespace hidaccess
