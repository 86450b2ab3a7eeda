#include "hidaccess/units.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "common/text_convert.h"
#include "platform/event.h"

namespace hidaccess {

std::u16string UpperPath(std::u16string path) {
  for (char16_t& c : path)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return path;
}

bool Utf8Into(const char16_t* field, size_t fieldChars, char* buffer, size_t size) {
  if (!field || !buffer) return false;
  size_t n = 0;
  while (n < fieldChars && field[n]) ++n;
  std::string narrow;
  if (!textconv::Utf16ToUtf8(std::u16string_view(field, n), narrow) || narrow.size() + 1 > size) return false;
  std::memcpy(buffer, narrow.c_str(), narrow.size() + 1);
  return true;
}

namespace {

// Removal names of this length or more are not ours (a map key never is).
constexpr size_t kMaxRemovalName = 256;

// Whether the read that just failed on `h` only dropped its report (one
// longer than the buffer): the device is fine and the next read follows at
// once. Any other failure is the device's.
bool ReportDropped(const HidDeviceHandle& h) {
  return h.readHandle >= 0 && h.readRequest.status == kHidErrorUserBuffer;
}

// One open unit; its record is closed when the last holder lets it go.
struct Unit {
  Unit(HidCalls c, HidDeviceHandle* h) : calls(c), handle(h) {}
  ~Unit() {
    if (handle) calls.closeDevice(&handle);
  }
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;
  HidCalls calls;
  HidDeviceHandle* handle;
  UnitInfo info;
};

struct TypeState {
  UnitType type;
  std::map<std::u16string, std::shared_ptr<Unit>> units;  // ordered by path
  std::shared_ptr<Unit> active;
  UnitInfo slot;
  uint32_t count = 0;
  uint64_t generation = 0;  // changes whenever the active unit does
  std::thread reader;
  // Readable while the reader is to look again (its unit changed, or the
  // manager stops): its wait for a report ends at once.
  int wake = -1;
};

void Wake(const TypeState& t) {
  if (t.wake < 0) return;
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t w = ::write(t.wake, &one, sizeof one);
}

// Waits until the channel `fd` has a report (or has failed, which the read
// then tells), or until `wake` is signalled: false then, with the signal
// taken. A read started after a true answer finds its report at once, so no
// read sits in the library's own wait while the unit is closed.
bool WaitForReport(int fd, int wake) {
  if (fd < 0) return true;  // the read fails at once
  pollfd p[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
  for (;;) {
    const int r = ::poll(p, 2, -1);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return true;
    if (p[1].revents) {
      uint64_t n = 0;
      [[maybe_unused]] ssize_t got = ::read(wake, &n, sizeof n);
      return false;
    }
    return true;
  }
}

}  // namespace

struct UnitManager::Impl {
  HidCalls calls;
  UnitCallback onUnit;
  ReportCallback onReport;
  UnitTiming timing;

  mutable std::recursive_mutex mu;
  std::condition_variable_any cv;
  std::vector<TypeState> types;
  bool stop = false;
  bool open = false;

  std::thread notifier;
  int stopPipe[2] = {-1, -1};

  void Activate(TypeState& t, std::shared_ptr<Unit> unit, size_t index) {
    t.active = std::move(unit);
    t.slot = t.active->info;
    t.slot.connected = true;
    ++t.generation;
    cv.notify_all();
    Wake(t);
    if (onUnit) onUnit(index, t.slot);
  }

  void Scan(bool clear) {
    std::lock_guard lk(mu);
    if (clear) {
      for (auto& t : types) {
        t.units.clear();
        t.active.reset();
        t.slot = UnitInfo{};
        ++t.generation;
        Wake(t);
      }
    }
    for (size_t k = 0; k < types.size(); ++k) {
      TypeState& t = types[k];
      const UnitType& ty = t.type;
      for (uint32_t index = 0; index < ty.maxUnits; ++index) {
        const bool byName = !ty.product.empty();
        if (!(byName ? calls.findByProductName(ty.product.c_str(), index)
                     : calls.findByVIDPID(ty.vendorId, ty.productId, index)))
          break;
        HidDeviceHandle* h = nullptr;
        if (!(byName ? calls.openByProductName(ty.product.c_str(), index, &h)
                     : calls.openByVIDPID(ty.vendorId, ty.productId, index, &h)))
          break;
        auto unit = std::make_shared<Unit>(calls, h);
        // The path is upper-cased in the record too.
        for (char16_t* c = h->devicePath; *c; ++c)
          if (*c >= u'a' && *c <= u'z') *c = static_cast<char16_t>(*c - u'a' + u'A');
        UnitInfo& info = unit->info;
        info.handle = h;
        info.connected = true;
        info.version = h->versionNumber;
        info.vendorId = h->vendorId;
        info.productId = h->productId;
        info.serial = h->serialNumber;
        info.product = h->product;
        info.path = h->devicePath;
        if (t.units.count(info.path)) continue;  // held already: the new record closes with `unit`
        if (t.units.size() >= ty.maxUnits) break;
        t.units.emplace(info.path, unit);
        if (t.units.size() == 1) Activate(t, unit, k);
      }
    }
    for (auto& t : types) t.count = static_cast<uint32_t>(t.units.size());
  }

  void Remove(const std::u16string& name) {
    if (name.size() >= kMaxRemovalName) return;
    const std::u16string path = UpperPath(name);
    std::lock_guard lk(mu);
    for (size_t k = 0; k < types.size(); ++k) {
      TypeState& t = types[k];
      auto it = t.units.find(path);
      if (it == t.units.end()) continue;
      if (it->second == t.active) {
        t.units.erase(it);
        t.slot.connected = false;
        ++t.generation;
        Wake(t);
        if (onUnit) onUnit(k, t.slot);
        t.active.reset();  // closed here unless a reader or command still holds it
        t.slot = UnitInfo{};
        cv.notify_all();
        if (!t.units.empty()) Activate(t, t.units.begin()->second, k);
      } else {
        t.units.erase(it);
      }
      break;
    }
    for (auto& t : types) t.count = static_cast<uint32_t>(t.units.size());
  }

  void Read(size_t k) {
    TypeState& t = types[k];
    const uint32_t len = t.type.reportLength;
    std::vector<uint8_t> buf(std::max<uint32_t>(len, 1));
    std::unique_lock lk(mu);
    for (;;) {
      cv.wait(lk, [&] { return stop || t.active; });
      if (stop) return;
      std::shared_ptr<Unit> unit = t.active;
      const uint64_t generation = t.generation;
      lk.unlock();
      if (!WaitForReport(unit->handle->readHandle, t.wake)) {
        // Woken: the unit changed or the manager stops. Its record is let
        // go outside the lock (the last holder closes it).
        unit.reset();
        lk.lock();
        continue;
      }
      uint32_t count = 0;
      const int32_t ok = calls.readData(unit->handle, buf.data(), len, &count);
      lk.lock();
      if (!ok && ReportDropped(*unit->handle)) continue;
      if (!ok) {
        // A failed read (a device going away) waits for its unit to change.
        unit.reset();
        cv.wait_for(lk, std::chrono::milliseconds(timing.failPauseMs),
                    [&] { return stop || t.generation != generation; });
        continue;
      }
      if (stop || t.active != unit || !t.slot.connected || count != len || len == 0 || buf[0] != t.type.reportId)
        continue;
      const UnitInfo slot = t.slot;
      lk.unlock();
      if (onReport) onReport(k, slot, buf.data(), len);
      unit.reset();  // let go of the unit outside the lock
      lk.lock();
    }
  }

  // Every unit is gone (the notices ended, so nothing tells of removals any
  // more): each active unit is reported removed, as an unplug is.
  void RemoveAll() {
    std::lock_guard lk(mu);
    for (TypeState& t : types) {
      // The others first, so that no unit that is gone takes over.
      for (auto it = t.units.begin(); it != t.units.end();)
        it = it->second == t.active ? std::next(it) : t.units.erase(it);
      if (t.active) Remove(t.active->info.path);
    }
    for (auto& t : types) t.count = static_cast<uint32_t>(t.units.size());
  }

  void Notify(Backend* backend, uint32_t* result, plat::Event* ready) {
    uint32_t error = 0;
    std::unique_ptr<NoticeSource> notices = backend->Watch(&error);
    if (!notices) {
      *result = error ? error : 31;
      ready->Set();
      return;
    }
    Scan(true);
    *result = 0;
    ready->Set();
    for (;;) {
      // Without notices (they ended) the backend is asked again every
      // rewatchMs; once it answers, what is there now is scanned.
      pollfd p[2] = {{stopPipe[0], POLLIN, 0}, {notices ? notices->Fd() : -1, POLLIN, 0}};
      const int r = ::poll(p, 2, notices ? -1 : static_cast<int>(timing.rewatchMs));
      if (r < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (p[0].revents) return;
      if (!notices) {
        notices = backend->Watch(&error);
        if (notices) Scan(false);
        continue;
      }
      if (!p[1].revents) continue;
      std::vector<Notice> got;
      const bool watching = notices->Take(&got);
      for (const Notice& n : got) {
        if (n.kind == Notice::kArrival)
          Scan(false);
        else
          Remove(n.path);
      }
      if (!watching) {
        notices.reset();
        RemoveAll();
      }
    }
  }

  void StopThreads() {
    if (notifier.joinable()) {
      const char x = 1;
      [[maybe_unused]] ssize_t w = ::write(stopPipe[1], &x, 1);
      notifier.join();
    }
    {
      std::lock_guard lk(mu);
      stop = true;
      cv.notify_all();
      for (const auto& t : types) Wake(t);
    }
    for (auto& t : types)
      if (t.reader.joinable()) t.reader.join();
    if (stopPipe[0] >= 0) {
      ::close(stopPipe[0]);
      ::close(stopPipe[1]);
      stopPipe[0] = stopPipe[1] = -1;
    }
    for (auto& t : types) {
      if (t.wake >= 0) ::close(t.wake);
      t.wake = -1;
    }
  }
};

UnitManager::UnitManager(std::vector<UnitType> types, HidCalls calls, UnitCallback onUnit, ReportCallback onReport,
                         UnitTiming timing)
    : impl_(std::make_unique<Impl>()) {
  impl_->calls = calls;
  impl_->onUnit = std::move(onUnit);
  impl_->onReport = std::move(onReport);
  impl_->timing = timing;
  impl_->types.resize(types.size());
  for (size_t k = 0; k < types.size(); ++k) impl_->types[k].type = std::move(types[k]);
}

UnitManager::~UnitManager() { Close(); }

uint32_t UnitManager::Open(Backend* backend) {
  Impl& m = *impl_;
  if (m.open) return 0;
  if (!backend) backend = &ActiveBackend();
  m.stop = false;
  if (::pipe2(m.stopPipe, O_CLOEXEC) != 0) return static_cast<uint32_t>(errno);
  for (auto& t : m.types) {
    t.wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (t.wake < 0) {
      const auto error = static_cast<uint32_t>(errno);
      m.StopThreads();
      return error;
    }
  }
  for (size_t k = 0; k < m.types.size(); ++k) m.types[k].reader = std::thread([&m, k] { m.Read(k); });
  plat::Event ready(true);
  uint32_t result = 0;
  m.notifier = std::thread([&m, backend, &result, &ready] { m.Notify(backend, &result, &ready); });
  ready.Wait();
  if (result != 0) {
    m.StopThreads();
    return result;
  }
  m.open = true;
  return 0;
}

void UnitManager::Close() {
  Impl& m = *impl_;
  if (!m.open) return;
  m.StopThreads();
  std::lock_guard lk(m.mu);
  for (auto& t : m.types) {
    t.active.reset();
    t.units.clear();
    t.slot = UnitInfo{};
    t.count = 0;
  }
  m.open = false;
}

size_t UnitManager::TypeCount() const { return impl_->types.size(); }

UnitInfo UnitManager::Slot(size_t type) const {
  std::lock_guard lk(impl_->mu);
  return type < impl_->types.size() ? impl_->types[type].slot : UnitInfo{};
}

uint32_t UnitManager::Count(size_t type) const {
  std::lock_guard lk(impl_->mu);
  return type < impl_->types.size() ? impl_->types[type].count : 0;
}

bool UnitManager::WithActive(size_t type, const std::function<void(HidDeviceHandle*)>& use) {
  std::shared_ptr<Unit> unit;
  {
    std::lock_guard lk(impl_->mu);
    if (type >= impl_->types.size() || !impl_->types[type].active || !impl_->types[type].slot.connected) return false;
    unit = impl_->types[type].active;
  }
  use(unit->handle);
  return true;
}

std::shared_ptr<UnitManager> OpenUnits::Get() const {
  std::lock_guard lk(mu_);
  return units_;
}

uint32_t OpenUnits::Open(std::shared_ptr<UnitManager> units, Backend* backend) {
  {
    std::lock_guard lk(mu_);
    units_ = units;
  }
  const uint32_t result = units->Open(backend);
  if (result != 0) {
    std::lock_guard lk(mu_);
    if (units_ == units) units_.reset();
  }
  return result;
}

void OpenUnits::Close() {
  std::shared_ptr<UnitManager> units;
  {
    std::lock_guard lk(mu_);
    units.swap(units_);
  }
  if (units) units->Close();
}

void UnitManager::Rescan() { impl_->Scan(false); }
void UnitManager::Removed(const std::u16string& path) { impl_->Remove(path); }

}  // namespace hidaccess
