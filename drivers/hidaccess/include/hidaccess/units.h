// The unit manager the USB-HID drivers share (not part of Pellham's exports):
// device types from a table, per type a map of open units keyed by the
// upper-case device path (ordered by path, bounded), one active unit copied
// into the type's slot, one reader thread, and a notification thread that
// scans on every arrival and handles removals. After the active unit goes,
// the first remaining unit in path order takes over. Notices that end (a hub
// that went away) count as the removal of every unit, and the notices are
// asked for again until the backend answers.
//
// A unit is held while a reader, query or command uses it: a removal takes it
// out of the tables at once, but its device record is closed only when the
// last user lets it go, so no handle is freed in use.
//
// A reader waits for its unit's next report itself and reads only once one
// is there, so that a change of its unit (a removal, a takeover, the hub
// lost) and Close wake it at once, whatever the library's read wait is
// (hidraw and hub channels alike).
#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "hidaccess/backend.h"
#include "pellham/core.h"

namespace hidaccess {

// One device type. A type is matched by product string when `product` is not
// empty, else by vendor and product id.
struct UnitType {
  std::u16string product;
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint32_t reportLength = 0;  // input reports: the reader reads and accepts this many bytes
  uint8_t reportId = 0;       // and this id in byte 0
  uint32_t maxUnits = 10;     // units of the type held at most
};

// A unit as the slot and the callbacks see it.
struct UnitInfo {
  HidDeviceHandle* handle = nullptr;
  bool connected = false;
  uint16_t version = 0;
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  std::u16string serial;
  std::u16string product;
  std::u16string path;  // upper case
};

struct UnitTiming {
  // A reader whose device failed waits this long (or until its unit
  // changes) before it reads again, so a removed device never makes it
  // spin. A report that was only dropped (longer than the buffer) is
  // followed by the next read at once.
  uint32_t failPauseMs = 1000;
  // When the backend's notices end (the hub went away), every unit is
  // reported removed and the backend is asked for notices again this often;
  // once it answers, its devices are scanned.
  uint32_t rewatchMs = 500;
};

class UnitManager {
 public:
  // Called on the notification thread with the manager's lock held, when a
  // type gets an active unit (connected), loses it (not connected, the last
  // state of the slot) and when another unit takes over.
  using UnitCallback = std::function<void(size_t type, const UnitInfo& slot)>;
  // Called on the type's reader thread for every accepted report.
  using ReportCallback = std::function<void(size_t type, const UnitInfo& slot, const uint8_t* report, uint32_t length)>;

  UnitManager(std::vector<UnitType> types, HidCalls calls, UnitCallback onUnit, ReportCallback onReport,
              UnitTiming timing = {});
  ~UnitManager();
  UnitManager(const UnitManager&) = delete;
  UnitManager& operator=(const UnitManager&) = delete;

  // Starts the readers and the notification thread (notices from `backend`,
  // default the active backend) and returns 0 once the first scan is done;
  // when notices cannot be had, the system error, after ending every thread
  // it started.
  uint32_t Open(Backend* backend = nullptr);
  // Stops the notification thread and the readers (a reader waiting for a
  // report is woken at once), waits for them and closes every unit. Safe to
  // call twice.
  void Close();

  size_t TypeCount() const;
  // A copy of the type's slot (empty: not connected, no handle).
  UnitInfo Slot(size_t type) const;
  // Units of the type after the last scan or removal.
  uint32_t Count(size_t type) const;
  // Runs `use` with the active unit's record held; false (without running
  // it) when the type has no connected unit.
  bool WithActive(size_t type, const std::function<void(HidDeviceHandle*)>& use);

  // Scans every type now (as an arrival does) and handles a removal by path.
  void Rescan();
  void Removed(const std::u16string& path);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// ASCII upper case, as the drivers key their maps.
std::u16string UpperPath(std::u16string path);

// A text into a record's field with its terminator; one that does not fit
// leaves the field empty.
template <size_t N>
void FitText(char16_t (&field)[N], const std::u16string& s) {
  std::memset(field, 0, sizeof(field));
  if (s.size() < N) std::memcpy(field, s.data(), s.size() * sizeof(char16_t));
}

// A driver's exported record of a unit (the record its callbacks get) from
// the manager's view: the fields both HID drivers' records share, and the
// flag that says it is the active unit. Texts that do not fit are empty.
template <class Record, class Flag>
Record UnitRecord(const UnitInfo& u, Flag Record::*active) {
  Record r;
  std::memset(&r, 0, sizeof(r));
  r.handle = u.handle;
  r.*active = u.connected ? 1 : 0;
  r.versionNumber = u.version;
  r.vendorId = u.vendorId;
  r.productId = u.productId;
  FitText(r.serialNumber, u.serial);
  FitText(r.product, u.product);
  FitText(r.devicePath, u.path);
  return r;
}

// The unit manager of an open driver: published before it opens, so the
// callbacks of its first scan already find it, and withdrawn before it
// closes. Users take a copy, so closing never frees a manager in use.
class OpenUnits {
 public:
  std::shared_ptr<UnitManager> Get() const;
  // Opens `units` (UnitManager::Open); on failure it is withdrawn again.
  uint32_t Open(std::shared_ptr<UnitManager> units, Backend* backend);
  // Withdraws the manager and closes it.
  void Close();

 private:
  mutable std::mutex mu_;
  std::shared_ptr<UnitManager> units_;
};

// A record's text field (NUL-terminated within its N characters) as UTF-8
// with its terminator into `size` bytes; false, writing nothing, when it
// does not fit or is not valid UTF-16.
bool Utf8Into(const char16_t* field, size_t fieldChars, char* buffer, size_t size);

}  // namespace hidaccess
