/*
 * Serves the hub's socket on one thread and keeps the devices, their channels and the record of
 * output reports behind one mutex. Serve closes ended channels, sends what is due, waits in poll
 * without the lock, then takes it again and gives each message to Handle. The public methods run
 * on the caller's thread under the same mutex and send input reports and notices directly;
 * channels they end are only marked, and a byte through a pipe wakes the thread to close them.
 * Listen must have bound the socket before the thread starts, and the destructor joins it before
 * closing anything.
 */
#include "vhid/hub.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "platform/clock.h"
#include "vhid/wire.h"

namespace vhid {

namespace {

// A channel starts as kNew and one successful open or watch fixes its kind for good. A list
// request or a refused open leaves it kNew, so the client can go on to open on the same socket.
enum class Kind { kNew, kRead, kWrite, kWatch };

// While the thread runs, only it closes fd. Closed elsewhere, the number could be given to a new
// socket while poll still waits on it.
struct Conn {
  int fd = -1;
  Kind kind = Kind::kNew;
  uint32_t device = 0;
  bool dead = false;  // shut down; closed by the serving thread
};

// A write answer held back by the slow-write fault.
struct Pending {
  // An id, not a descriptor: ids aren't given out twice, so a late answer can't reach another
  // client that got the same descriptor.
  uint64_t conn = 0;
  uint32_t due = 0;
  std::string answer;
};

// An input report a behaviour answered with, due later.
struct PendingInput {
  uint32_t device = 0;
  uint32_t due = 0;
  std::vector<uint8_t> report;
};

}  // namespace

// The mutex guards the fields from stopping on; the path, the descriptors and the thread are set
// up by Listen. It isn't recursive, so hooks and behaviours, which run with it held, would
// deadlock if they called the hub.
struct Hub::Impl {
  std::string path;
  int listenFd = -1;
  // End 0 is polled by the serving thread, end 1 is written by Wake.
  int wakeFd[2] = {-1, -1};
  std::thread thread;

  mutable std::mutex mu;
  bool stopping = false;
  // A device's number is its index. Entries are only appended, but appending can move them, so
  // references into the vector must not outlive the lock.
  std::vector<DeviceState> devices;
  std::map<uint64_t, Conn> conns;
  uint64_t nextConn = 1;
  std::vector<Pending> pending;
  std::deque<OutputRecord> outputs;
  size_t outputLimit = 10000;
  uint64_t nextSeq = 1;
  std::function<void(const OutputRecord&)> hook;
  std::map<uint32_t, std::shared_ptr<DeviceBehaviour>> behaviours;
  std::vector<PendingInput> pendingInputs;

  void Wake() {
    const char x = 1;
    // The result can be ignored: when the pipe is too full to take the byte, the bytes already in
    // it wake the thread just as well.
    [[maybe_unused]] ssize_t w = ::write(wakeFd[1], &x, 1);
  }

  wire::Interface InterfaceOf(const DeviceState& d) const {
    wire::Interface i;
    i.probeable = !d.faults.heldExclusive;
    i.vendorId = d.spec.vendorId;
    i.productId = d.spec.productId;
    i.version = d.spec.version;
    i.path = d.spec.path;
    i.manufacturer = d.spec.manufacturer;
    i.product = d.spec.product;
    i.serial = d.spec.serial;
    return i;
  }

  // Under mu.
  void Notify(uint8_t kind, const std::string& devicePath) {
    std::string msg(1, static_cast<char>(wire::kNotice));
    msg.push_back(static_cast<char>(kind));
    wire::PutText(msg, devicePath);
    // MSG_DONTWAIT keeps a watcher that doesn't read from blocking the hub under its lock; it
    // misses the notice instead. MSG_NOSIGNAL turns a closed peer into an error rather than a
    // SIGPIPE.
    for (auto& [id, c] : conns)
      if (c.kind == Kind::kWatch && !c.dead) ::send(c.fd, msg.data(), msg.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  }

  // Under mu: ends every channel of a device.
  void DropChannels(uint32_t device) {
    // The client sees the end at once through shutdown, while closing the descriptor and
    // recounting wait for the serving thread's next round. A channel already marked is passed
    // over.
    for (auto& [id, c] : conns) {
      if ((c.kind == Kind::kRead || c.kind == Kind::kWrite) && c.device == device && !c.dead) {
        ::shutdown(c.fd, SHUT_RDWR);
        c.dead = true;
      }
    }
    Wake();
  }

  // Under mu.
  void SendInput(uint32_t device, const std::vector<uint8_t>& report) {
    std::string msg(1, static_cast<char>(wire::kInput));
    msg.append(reinterpret_cast<const char*>(report.data()), report.size());
    // As with notices, a reader whose queue is full loses this report and the others still get it.
    for (auto& [id, c] : conns)
      if (c.kind == Kind::kRead && c.device == device && !c.dead)
        ::send(c.fd, msg.data(), msg.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  }

  // Counts afresh instead of adding and subtracting, so the numbers can't drift. New and watch
  // channels also carry device 0 by default, which is why the kind is tested too. Needs the lock.
  void Count(uint32_t device) {
    DeviceState& d = devices[device];
    d.readers = d.writers = 0;
    for (auto& [id, c] : conns) {
      if (c.dead || c.device != device) continue;
      if (c.kind == Kind::kRead) ++d.readers;
      if (c.kind == Kind::kWrite) ++d.writers;
    }
  }

  // Under mu: the device's behaviour answers an output report it took.
  void Answer(uint32_t device, const std::vector<uint8_t>& report) {
    auto b = behaviours.find(device);
    if (b == behaviours.end() || !b->second) return;
    for (TimedInput& in : b->second->OnOutput(report)) {
      // Reports that SetInput would refuse, empty or longer than kMaxReport, are passed over and
      // the others still go out.
      if (in.report.empty() || in.report.size() > wire::kMaxReport) continue;
      if (in.delayMs == 0) {
        // The answer also becomes the current input report, so a later SetInputBit changes this
        // one.
        devices[device].input = in.report;
        SendInput(device, in.report);
      } else {
        pendingInputs.push_back({device, plat::TickCount() + in.delayMs, std::move(in.report)});
        Wake();
      }
    }
  }

  // Under mu: one request on a channel; false ends the channel.
  bool Handle(uint64_t id, Conn& c, const std::string& msg) {
    wire::Reader r(msg);
    uint8_t type = 0;
    if (!r.U8(&type)) return false;
    switch (type) {
      case wire::kList: {
        // A channel that was opened or watches takes no list request; asking for one ends it.
        if (c.kind != Kind::kNew) return false;
        std::vector<const DeviceState*> present;
        for (const auto& d : devices)
          if (d.plugged) present.push_back(&d);
        // As many as one message holds, in order.
        std::string entries;
        uint16_t n = 0;
        for (const DeviceState* d : present) {
          std::string e;
          wire::PutInterface(e, InterfaceOf(*d));
          // The 3 bytes are the message type and the u16 count that go in front. The first device
          // that doesn't fit ends the list, even if a shorter one follows.
          if (n == 0xFFFF || 3 + entries.size() + e.size() > wire::kMaxMessage) break;
          entries += e;
          ++n;
        }
        std::string out(1, static_cast<char>(wire::kAnswer | wire::kList));
        wire::PutU16(out, n);
        return wire::Send(c.fd, out + entries);
      }
      case wire::kOpen: {
        uint8_t mode = 0;
        std::string p;
        if (c.kind != Kind::kNew || !r.U8(&mode) || !r.Text(&p) || (mode != wire::kModeRead && mode != wire::kModeWrite))
          return false;
        // This answer stands when no plugged device has the path. An unplugged one with the same
        // path is passed over, and the first plugged match decides.
        uint32_t error = kErrorNotConnected;
        for (auto& d : devices) {
          if (!d.plugged || d.spec.path != p) continue;
          // Tested first, so a held device answers with the sharing violation even when its open
          // faults are set as well.
          if (d.faults.heldExclusive)
            error = kErrorSharingViolation;
          else if ((mode == wire::kModeRead && d.faults.readOpenFails) || (mode == wire::kModeWrite && d.faults.writeOpenFails))
            error = kErrorAccessDenied;
          else {
            error = 0;
            // Kind and device must be set before Count, or the new channel would be left out of
            // its device's numbers.
            c.kind = mode == wire::kModeRead ? Kind::kRead : Kind::kWrite;
            c.device = d.number;
            Count(d.number);
          }
          break;
        }
        std::string out(1, static_cast<char>(wire::kAnswer | wire::kOpen));
        wire::PutU32(out, error);
        return wire::Send(c.fd, out);
      }
      case wire::kWrite: {
        uint32_t seq = 0;
        std::string report;
        if (c.kind != Kind::kWrite || !r.U32(&seq) || !r.Rest(&report)) return false;
        DeviceState& d = devices[c.device];
        // The fault wins over the length check. A write that fails either way is not recorded,
        // uses up no sequence number and gets no answer from the behaviour.
        uint32_t error = d.faults.writeError;
        if (error == 0 && (report.empty() || report.size() > wire::kMaxReport)) error = kErrorInvalidLength;
        if (error == 0) {
          OutputRecord rec;
          rec.seq = nextSeq++;
          rec.timeMs = plat::TickCount();
          rec.device = d.number;
          rec.report.assign(report.begin(), report.end());
          // Runs before the report enters the record and with the lock held, so the hook must not
          // call the hub, not even Outputs.
          if (hook) hook(rec);
          outputs.push_back(std::move(rec));
          while (outputs.size() > outputLimit) outputs.pop_front();
        }
        std::string out(1, static_cast<char>(wire::kAnswer | wire::kWrite));
        wire::PutU32(out, seq);
        wire::PutU32(out, error);
        bool sent = true;
        // Only the answer is late: by then the report is in the record and the hook has seen it.
        // Without the fault the answer goes out before the input reports of the behaviour.
        if (d.faults.writeDelayMs == 0)
          sent = wire::Send(c.fd, out);
        else
          pending.push_back({id, plat::TickCount() + d.faults.writeDelayMs, std::move(out)});
        // The device answers a report once it has taken it.
        if (error == 0) Answer(d.number, outputs.back().report);
        return sent;
      }
      case wire::kWatch: {
        if (c.kind != Kind::kNew) return false;
        // The lock is held until the answer is sent, so the first notice can't overtake it.
        c.kind = Kind::kWatch;
        std::string out(1, static_cast<char>(wire::kAnswer | wire::kWatch));
        wire::PutU32(out, 0);
        return wire::Send(c.fd, out);
      }
      default:
        return false;
    }
  }

  void Serve() {
    std::vector<pollfd> fds;
    std::vector<uint64_t> ids;
    std::string msg;
    for (;;) {
      // Without a limit unless something is pending; then the nearest due time sets it, so 40 and
      // 15 ms left give 15.
      int timeout = -1;
      {
        std::lock_guard lk(mu);
        if (stopping) return;
        // Close what was shut down, send the answers that are due.
        for (auto it = conns.begin(); it != conns.end();) {
          if (it->second.dead) {
            ::close(it->second.fd);
            // Copied because erase destroys the entry, and its kind and device are still needed
            // for the recount.
            const Conn c = it->second;
            it = conns.erase(it);
            if (c.kind == Kind::kRead || c.kind == Kind::kWrite) Count(c.device);
          } else {
            ++it;
          }
        }
        const uint32_t now = plat::TickCount();
        for (auto it = pending.begin(); it != pending.end();) {
          // The signed difference stays right when the 32-bit tick count wraps: due 5 seen at
          // 0xFFFFFFFB leaves 10 ms, where comparing the two directly would call it overdue.
          const int32_t left = static_cast<int32_t>(it->due - now);
          if (left <= 0) {
            auto c = conns.find(it->conn);
            // An answer whose channel has ended meanwhile is dropped.
            if (c != conns.end() && !c->second.dead) wire::Send(c->second.fd, it->answer);
            it = pending.erase(it);
          } else {
            timeout = timeout < 0 ? left : std::min(timeout, static_cast<int>(left));
            ++it;
          }
        }
        for (auto it = pendingInputs.begin(); it != pendingInputs.end();) {
          const int32_t left = static_cast<int32_t>(it->due - now);
          if (left <= 0) {
            // Checked when the report falls due, so one that falls due on an unplugged device is
            // dropped and leaves its input unchanged.
            if (devices[it->device].plugged) {
              devices[it->device].input = it->report;
              SendInput(it->device, it->report);
            }
            it = pendingInputs.erase(it);
          } else {
            timeout = timeout < 0 ? left : std::min(timeout, static_cast<int>(left));
            ++it;
          }
        }
        // Slots 0 and 1 are the listening socket and the wake pipe. ids gets two fillers so that
        // fds[k] and ids[k] belong together from slot 2 on.
        fds.assign({{listenFd, POLLIN, 0}, {wakeFd[0], POLLIN, 0}});
        ids.assign(2, 0);
        for (auto& [id, c] : conns) {
          fds.push_back({c.fd, POLLIN, 0});
          ids.push_back(id);
        }
      }
      // Waits without the lock, so other threads can use the hub meanwhile. A signal only starts
      // another pass, with the revents still zero; other errors end the serving.
      if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) return;
      if (fds[1].revents) {
        char buf[64];
        // Reads until the pipe is empty, as a byte left in it would make the next poll return at
        // once. The pipe is non-blocking, so the last read fails instead of waiting.
        while (::read(wakeFd[0], buf, sizeof(buf)) > 0) {
        }
      }
      std::lock_guard lk(mu);
      if (stopping) return;
      if (fds[0].revents & POLLIN) {
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
          Conn c;
          c.fd = fd;
          // Not among the descriptors just polled, so its first request is read in the next round.
          conns.emplace(nextConn++, c);
        }
      }
      for (size_t k = 2; k < fds.size(); ++k) {
        if (!fds[k].revents) continue;
        auto it = conns.find(ids[k]);
        // Another thread may have ended the channel between poll and this lock, for example by
        // Unplug.
        if (it == conns.end() || it->second.dead) continue;
        Conn& c = it->second;
        msg.resize(wire::kMaxMessage);
        // One call takes one whole message, since the socket keeps message borders. 0 means that
        // the peer has closed; an empty queue or a signal leaves the channel open.
        const ssize_t n = ::recv(c.fd, msg.data(), msg.size(), MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        bool keep = n > 0;
        if (keep) {
          msg.resize(static_cast<size_t>(n));
          keep = Handle(ids[k], c, msg);
        }
        if (!keep) {
          ::shutdown(c.fd, SHUT_RDWR);
          c.dead = true;
        }
      }
    }
  }
};

Hub::Hub(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<Hub> Hub::Listen(const std::string& pathIn, std::string* error) {
  const std::string path = pathIn.empty() ? wire::DefaultHubPath() : pathIn;
  auto fail = [&](const std::string& what) -> std::unique_ptr<Hub> {
    if (error) *error = what + ": " + std::strerror(errno);
    return nullptr;
  };
  sockaddr_un addr{};
  // The path needs its end zero inside sun_path, so a length equal to the array's size is already
  // too long. errno is set by hand because fail makes its text from it.
  if (path.size() >= sizeof(addr.sun_path)) {
    errno = ENAMETOOLONG;
    return fail("hub socket path " + path);
  }
  // A connection that succeeds shows that a hub is serving here; a file left by one that ended
  // refuses it and is removed below.
  const int probe = wire::Connect(path);
  if (probe >= 0) {
    ::close(probe);
    errno = EADDRINUSE;
    return fail("hub socket " + path + " is in use");
  }
  auto impl = std::make_unique<Impl>();
  impl->path = path;
  impl->listenFd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (impl->listenFd < 0) return fail("socket");
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  struct stat st{};
  // Only a socket is removed. Any other file at the path stays, and bind then fails.
  if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(path.c_str());
  // Creates the socket file without rights for group and others. The mask belongs to the whole
  // process, so it is put back right after bind.
  const mode_t old = ::umask(0077);
  const int b = ::bind(impl->listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
  ::umask(old);
  if (b != 0 || ::listen(impl->listenFd, 64) != 0 || ::pipe2(impl->wakeFd, O_CLOEXEC | O_NONBLOCK) != 0) {
    // Kept because close and unlink may change errno before fail reads it. The file is removed
    // only when this bind made it.
    const int e = errno;
    ::close(impl->listenFd);
    if (b == 0) ::unlink(path.c_str());
    errno = e;
    return fail("listen " + path);
  }
  // The thread works on the Impl itself, whose address stays the same when its owning pointer
  // moves into the Hub.
  Impl* raw = impl.get();
  impl->thread = std::thread([raw] { raw->Serve(); });
  return std::unique_ptr<Hub>(new Hub(std::move(impl)));
}

Hub::~Hub() {
  {
    std::lock_guard lk(impl_->mu);
    // Set under the lock and followed by Wake, since poll may be waiting without a limit. After
    // the join nothing else uses the channels, so they are closed without the lock.
    impl_->stopping = true;
  }
  impl_->Wake();
  impl_->thread.join();
  for (auto& [id, c] : impl_->conns) ::close(c.fd);
  ::close(impl_->listenFd);
  ::close(impl_->wakeFd[0]);
  ::close(impl_->wakeFd[1]);
  ::unlink(impl_->path.c_str());
}

const std::string& Hub::Path() const { return impl_->path; }

uint32_t Hub::Add(DeviceSpec spec, bool plugged) {
  std::lock_guard lk(impl_->mu);
  DeviceState d;
  d.number = static_cast<uint32_t>(impl_->devices.size());
  if (spec.path.empty()) {
    char buf[32];
    // Four digits are the least, not the most: number 12 gives "vhid:0012" and number 10000
    // "vhid:10000".
    std::snprintf(buf, sizeof(buf), "vhid:%04u", d.number);
    spec.path = buf;
  }
  d.spec = std::move(spec);
  d.plugged = plugged;
  impl_->devices.push_back(d);
  if (plugged) impl_->Notify(wire::kArrival, impl_->devices.back().spec.path);
  return d.number;
}

bool Hub::Plug(uint32_t device) {
  std::lock_guard lk(impl_->mu);
  if (device >= impl_->devices.size()) return false;
  DeviceState& d = impl_->devices[device];
  // Plugging in a plugged device succeeds without a second arrival notice.
  if (!d.plugged) {
    d.plugged = true;
    impl_->Notify(wire::kArrival, d.spec.path);
  }
  return true;
}

bool Hub::Unplug(uint32_t device) {
  std::lock_guard lk(impl_->mu);
  if (device >= impl_->devices.size()) return false;
  DeviceState& d = impl_->devices[device];
  // The channels end before the removal notice goes out, so a watcher that gets it finds them
  // already shut down. Channels don't come back with the next Plug; clients must open again.
  if (d.plugged) {
    d.plugged = false;
    impl_->DropChannels(device);
    impl_->Notify(wire::kRemoval, d.spec.path);
  }
  return true;
}

bool Hub::SetInput(uint32_t device, std::vector<uint8_t> report) {
  std::lock_guard lk(impl_->mu);
  if (device >= impl_->devices.size() || report.empty() || report.size() > wire::kMaxReport) return false;
  impl_->devices[device].input = std::move(report);
  // Sends the stored copy, as report has been moved from.
  impl_->SendInput(device, impl_->devices[device].input);
  return true;
}

bool Hub::SetInputBit(uint32_t device, uint32_t bit, bool value) {
  std::lock_guard lk(impl_->mu);
  // Bit 10 is in byte 1 + 10 / 8 = 2 with mask 1 << 2 = 4. Byte 0 is left alone.
  const size_t byte = 1 + bit / 8;
  if (device >= impl_->devices.size() || byte >= wire::kMaxReport) return false;
  std::vector<uint8_t>& in = impl_->devices[device].input;
  // The device's length matters only for the first report. After that the report only grows: with
  // length 0, bit 10 makes it 3 bytes long.
  if (in.empty()) in.resize(impl_->devices[device].spec.inputLength, 0);
  if (in.size() <= byte) in.resize(byte + 1, 0);
  const uint8_t mask = static_cast<uint8_t>(1u << (bit % 8));
  in[byte] = value ? static_cast<uint8_t>(in[byte] | mask) : static_cast<uint8_t>(in[byte] & ~mask);
  impl_->SendInput(device, in);
  return true;
}

bool Hub::SetFaults(uint32_t device, const Faults& faults) {
  std::lock_guard lk(impl_->mu);
  if (device >= impl_->devices.size()) return false;
  // Replaces the faults as a whole. Open channels stay open: the write faults count from their
  // next write, the others from the next list or open.
  impl_->devices[device].faults = faults;
  return true;
}

bool Hub::SetBehaviour(uint32_t device, std::shared_ptr<DeviceBehaviour> behaviour) {
  std::lock_guard lk(impl_->mu);
  if (device >= impl_->devices.size()) return false;
  impl_->behaviours[device] = std::move(behaviour);
  return true;
}

std::shared_ptr<DeviceBehaviour> Hub::Behaviour(uint32_t device) const {
  std::lock_guard lk(impl_->mu);
  auto b = impl_->behaviours.find(device);
  return b == impl_->behaviours.end() ? nullptr : b->second;
}

std::vector<DeviceState> Hub::Devices() const {
  std::lock_guard lk(impl_->mu);
  // A copy, so the caller can read it without the lock, but it doesn't follow later changes.
  return impl_->devices;
}

std::optional<DeviceState> Hub::Device(uint32_t device) const {
  std::lock_guard lk(impl_->mu);
  if (device >= impl_->devices.size()) return std::nullopt;
  return impl_->devices[device];
}

std::vector<OutputRecord> Hub::Outputs(std::optional<uint32_t> device) const {
  std::lock_guard lk(impl_->mu);
  std::vector<OutputRecord> out;
  for (const auto& r : impl_->outputs)
    if (!device || r.device == *device) out.push_back(r);
  return out;
}

void Hub::ClearOutputs() {
  std::lock_guard lk(impl_->mu);
  // The sequence numbers go on from where they were, so records before and after a clear can still
  // be told apart.
  impl_->outputs.clear();
}

void Hub::SetOutputLimit(size_t limit) {
  std::lock_guard lk(impl_->mu);
  // At least one record is kept, because Handle passes the newest one to the behaviour right after
  // trimming.
  impl_->outputLimit = std::max<size_t>(limit, 1);
  while (impl_->outputs.size() > impl_->outputLimit) impl_->outputs.pop_front();
}

void Hub::SetOutputHook(std::function<void(const OutputRecord&)> hook) {
  std::lock_guard lk(impl_->mu);
  impl_->hook = std::move(hook);
}

std::optional<std::vector<DeviceSpec>> PresetDevices(std::string_view name) {
  if (name == "bezels") {
    // The path stays empty, so Add makes it from the device's number. With 13 bytes, bits 0 to 95
    // fit without growing the report; with 9 bytes, bits 0 to 63.
    auto bezel = [](uint16_t pid, const char* product, const char* serial, uint32_t inputLength) {
      DeviceSpec s;
      s.vendorId = kBezelVendorId;
      s.productId = pid;
      s.version = 0x0100;
      s.manufacturer = "Q.N";
      s.product = product;
      s.serial = serial;
      s.inputLength = inputLength;
      return s;
    };
    return std::vector<DeviceSpec>{bezel(kPfdProductId, "Q.N1000 PFD", "PFD0001", 13),
                                   bezel(kMfdProductId, "Q.N1000 MFD", "MFD0001", 13),
                                   bezel(kAudioProductId, "Q.N1000 Audio", "AUD0001", 9)};
  }
  // A known name for no devices, unlike the missing value given for an unknown one.
  if (name == "none") return std::vector<DeviceSpec>{};
  return std::nullopt;
}

}  // namespace vhid
