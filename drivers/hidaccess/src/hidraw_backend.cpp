// The hidraw backend: udev finds the hidraw nodes and tells of arrivals and
// removals; reports go through the nodes themselves.
#include <fcntl.h>
#include <libudev.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>

#include "hidaccess/backend.h"
#include "hidaccess/hidraw_props.h"
#include "platform/clock.h"
#include "wide.h"

namespace hidaccess {

namespace {

// Folds errno values into the codes callers see. Those that come with an unplugged device share
// one code, and anything unlisted becomes 31.
uint32_t SystemError(int e) {
  switch (e) {
    case ENODEV:
    case ENXIO:
    case EIO:
    case EPIPE:
    case ESHUTDOWN:
      return kHidErrorDeviceGone;
    case EACCES:
    case EPERM:
      return 5;  // access denied
    case ENOENT:
      return 2;  // file not found
    case EBUSY:
      return 32;  // sharing violation
    default:
      return 31;  // a device does not function
  }
}

hidraw::Properties PropertiesOf(udev_device* d) {
  hidraw::Properties p;
  for (udev_list_entry* e = udev_device_get_properties_list_entry(d); e; e = udev_list_entry_get_next(e)) {
    const char* v = udev_list_entry_get_value(e);
    // A std::string cannot be built from a null pointer, so a property without a value is kept as
    // empty text.
    p[udev_list_entry_get_name(e)] = v ? v : "";
  }
  return p;
}

// Attributes the device lacks are left out of the map, and IdentityOf then reads them as empty.
hidraw::Properties UsbAttributes(udev_device* usb) {
  hidraw::Properties p;
  for (const char* key : {"manufacturer", "product", "serial", "bcdDevice"})
    if (const char* v = udev_device_get_sysattr_value(usb, key)) p[key] = v;
  return p;
}

// Takes over one reference to the monitor and one to the udev context, and drops both at the end.
class UdevNotices : public NoticeSource {
 public:
  UdevNotices(udev* u, udev_monitor* m) : udev_(u), mon_(m) {}
  ~UdevNotices() override {
    udev_monitor_unref(mon_);
    udev_unref(udev_);
  }
  int Fd() const override { return udev_monitor_get_fd(mon_); }
  bool Take(std::vector<Notice>* out) override {
    pollfd p{Fd(), POLLIN, 0};
    // The poll with no wait before each receive empties the queue without blocking. Actions other
    // than add and remove are dropped.
    while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
      udev_device* d = udev_monitor_receive_device(mon_);
      if (!d) break;
      const char* action = udev_device_get_action(d);
      const char* node = udev_device_get_devnode(d);
      if (action && node) {
        if (std::strcmp(action, "add") == 0) out->push_back({Notice::kArrival, Wide(node)});
        if (std::strcmp(action, "remove") == 0) out->push_back({Notice::kRemoval, Wide(node)});
      }
      udev_device_unref(d);
    }
    // This source does not report an end of its notices, so the caller keeps watching it.
    return true;
  }

 private:
  udev* udev_;
  udev_monitor* mon_;
};

// A channel is the descriptor of an open node. The one thing remembered about it is whether its
// reports carry an id, which Open finds out and Read needs.
class HidrawBackend : public Backend {
  // The longest report a hidraw node gives.
  static constexpr size_t kMaxReport = 4096;

 public:
  std::vector<InterfaceInfo> Enumerate(size_t limit) override {
    std::vector<InterfaceInfo> out;
    udev* u = udev_new();
    if (!u) return out;
    udev_enumerate* en = udev_enumerate_new(u);
    // A failure in any of these steps gives an empty list, not an error.
    if (en && udev_enumerate_add_match_subsystem(en, "hidraw") >= 0 && udev_enumerate_scan_devices(en) >= 0) {
      for (udev_list_entry* e = udev_enumerate_get_list_entry(en); e && out.size() < limit;
           e = udev_list_entry_get_next(e)) {
        udev_device* d = udev_device_new_from_syspath(u, udev_list_entry_get_name(e));
        if (!d) continue;
        const char* node = udev_device_get_devnode(d);
        // Parent devices belong to d and are freed with it, so they are not released here and must
        // not be used after d is.
        udev_device* hid = udev_device_get_parent_with_subsystem_devtype(d, "hid", nullptr);
        if (node && hid) {
          // A device that is not on USB has no such parent; its name and serial then come from the
          // HID properties.
          udev_device* usb = udev_device_get_parent_with_subsystem_devtype(d, "usb", "usb_device");
          const hidraw::Properties usbAttrs = usb ? UsbAttributes(usb) : hidraw::Properties{};
          const auto id = hidraw::IdentityOf(PropertiesOf(hid), usb ? &usbAttrs : nullptr);
          InterfaceInfo info;
          info.path = Wide(node);
          struct stat st{};
          // An interface without a readable identity or node is still listed and counts towards
          // the limit, but the walk in core.cpp passes it over.
          info.probeable = id.has_value() && ::stat(node, &st) == 0;
          if (id) {
            info.vendorId = id->vendorId;
            info.productId = id->productId;
            info.version = id->version;
            info.manufacturer = Wide(id->manufacturer);
            info.product = Wide(id->product);
            info.serial = Wide(id->serial);
          }
          out.push_back(std::move(info));
        }
        udev_device_unref(d);
      }
    }
    if (en) udev_enumerate_unref(en);
    udev_unref(u);
    return out;
  }

  int Open(const std::u16string& path, bool write, uint32_t* error) override {
    const std::string node = Narrow(path);
    // The read channel does not block, so if a report is gone between poll and read, the read
    // returns EAGAIN instead of hanging. The write channel blocks until the kernel is done.
    const int fd = ::open(node.c_str(), (write ? O_WRONLY : O_RDONLY | O_NONBLOCK) | O_CLOEXEC);
    if (fd < 0) {
      *error = SystemError(errno);
      return -1;
    }
    // Settled once per read channel. If the descriptor cannot be read, the reports are taken as
    // having no id.
    if (!write) {
      bool numbered = false;
      int size = 0;
      hidraw_report_descriptor desc{};
      if (::ioctl(fd, HIDIOCGRDESCSIZE, &size) == 0 && size > 0 && size <= HID_MAX_DESCRIPTOR_SIZE) {
        desc.size = static_cast<uint32_t>(size);
        if (::ioctl(fd, HIDIOCGRDESC, &desc) == 0) numbered = hidraw::ReportsNumbered(desc.value, desc.size);
      }
      // The system reuses descriptor numbers, so an unnumbered device also clears any mark under
      // its number.
      std::lock_guard lk(mu_);
      if (numbered)
        numbered_.insert(fd);
      else
        numbered_.erase(fd);
    }
    return fd;
  }

  int Read(int fd, HidRequest& request, uint8_t* buf, uint32_t len, uint32_t timeoutMs, uint32_t* count,
           uint32_t* error) override {
    ++request.sequence;
    request.bytes = 0;
    request.status = 0;
    bool numbered;
    {
      std::lock_guard lk(mu_);
      numbered = numbered_.count(fd) != 0;
    }
    const uint32_t start = plat::TickCount();
    for (;;) {
      // Worked out anew each round, so interruptions do not stretch the wait: with 1000 ms allowed
      // and 300 spent, poll gets 700. Once time is up, a wait of 0 still picks up a report already
      // there.
      const uint32_t spent = plat::TicksSince(start);
      pollfd p{fd, POLLIN, 0};
      const int pr = ::poll(&p, 1, spent >= timeoutMs ? 0 : static_cast<int>(timeoutMs - spent));
      if (pr < 0 && errno == EINTR) continue;
      if (pr == 0) return 0;
      // An error or hang-up wins even if input is also flagged, so reports still queued at that
      // point are not delivered.
      if (pr < 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL))) {
        request.status = *error = pr < 0 ? SystemError(errno) : kHidErrorDeviceGone;
        return -1;
      }
      // A report longer than the buffer fails the read, as the original
      // platform's class driver fails it; the report is gone, the device
      // is not.
      uint8_t report[kMaxReport];
      // One read takes one report, and hidraw drops what does not fit. Reading into a full-size
      // buffer shows the true length before the caller's buffer is judged.
      const ssize_t n = ::read(fd, report, kMaxReport);
      if (n < 0) {
        if (errno == EAGAIN || errno == EINTR) continue;
        request.status = *error = SystemError(errno);
        return -1;
      }
      if (!hidraw::TakeReport(report, static_cast<size_t>(n), numbered, buf, len, count)) {
        request.status = *error = kHidErrorUserBuffer;
        return -1;
      }
      request.bytes = *count;
      return 1;
    }
  }

  // The first byte of buf is the report id, or 0 for a device that does not number its reports, as
  // hidraw expects. Gives 1 when written, 0 on time-out and -1 on failure.
  int Write(int fd, HidRequest& request, const uint8_t* buf, uint32_t len, uint32_t timeoutMs,
            uint32_t* error) override {
    ++request.sequence;
    request.bytes = 0;
    request.status = 0;
    pollfd p{fd, POLLOUT, 0};
    int pr;
    do {
      pr = ::poll(&p, 1, static_cast<int>(timeoutMs));
    } while (pr < 0 && errno == EINTR);
    // A time-out sets neither status nor *error; WriteData turns the 0 into its own time-out code.
    if (pr == 0) return 0;
    if (pr < 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL))) {
      request.status = *error = pr < 0 ? SystemError(errno) : kHidErrorDeviceGone;
      return -1;
    }
    // The kernel finishes (or times out) the transfer inside the call.
    const ssize_t n = ::write(fd, buf, len);
    if (n < 0) {
      request.status = *error = SystemError(errno);
      return -1;
    }
    request.bytes = static_cast<uint32_t>(n);
    return 1;
  }

  void Close(int fd) override {
    {
      // The mark goes before the descriptor is closed. The other way round, another thread's Open
      // could get the same number in between and lose its fresh mark.
      std::lock_guard lk(mu_);
      numbered_.erase(fd);
    }
    ::close(fd);
  }

  std::unique_ptr<NoticeSource> Watch(uint32_t* error) override {
    udev* u = udev_new();
    // The "udev" source sends events after udev has handled the device, so its rules have run by
    // the time an arrival is seen.
    udev_monitor* m = u ? udev_monitor_new_from_netlink(u, "udev") : nullptr;
    if (!m || udev_monitor_filter_add_match_subsystem_devtype(m, "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(m) < 0) {
      *error = SystemError(errno);
      if (m) udev_monitor_unref(m);
      if (u) udev_unref(u);
      return nullptr;
    }
    // From here the notice source owns both references, so they are not released on this path.
    return std::make_unique<UdevNotices>(u, m);
  }

 private:
  std::mutex mu_;
  std::set<int> numbered_;  // read channels whose reports carry their id
};

}  // namespace

std::unique_ptr<Backend> MakeHidrawBackend() { return std::make_unique<HidrawBackend>(); }

}  // namespace hidaccess
