// The bus thread serves one adapter connection at a time: it answers the
// adapter's open, channel set-up and transmit requests and carries frames
// both ways, counting them per channel.
#include "vcan/bus.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/bytes.h"
#include "platform/clock.h"
#include "vci/controlcan.h"
#include "wire.h"

namespace vcan {

using wire::WireFrame;

namespace {
// When this many frames are held, the oldest is dropped for each new one, so a long run keeps its
// latest frames and not its first.
constexpr size_t kMaxCollected = 1000000;
// Claimed by InProcess and released at the very end of the destructor, or at once when the eventfd
// cannot be made. One flag is enough because the adapter library is given a single connector.
std::atomic<bool> gInProcessBusLive{false};

WireFrame ToWire(const Frame& f) {
  WireFrame w;
  w.id = f.id;
  w.dlc = f.dlc;
  w.sendType = f.sendType;
  w.remote = f.remote ? 1 : 0;
  w.ext = f.ext ? 1 : 0;
  std::memcpy(w.data, f.data.data(), 8);
  return w;
}

// Any non-zero remote or ext byte counts as true. All 8 data bytes are copied whatever the dlc, so
// bytes past the data length are kept too.
Frame FromWire(const WireFrame& w) {
  Frame f;
  f.id = w.id;
  f.dlc = w.dlc;
  f.sendType = w.sendType;
  f.remote = w.remote != 0;
  f.ext = w.ext != 0;
  std::memcpy(f.data.data(), w.data, 8);
  return f;
}

bool ValidChannel(int ch) { return ch >= 0 && ch < static_cast<int>(wire::kChannels); }
}  // namespace

// The low 6 bits of timing0 are the prescaler; timing1 holds TSEG1 in its low nibble and TSEG2 in
// bits 4 to 6, and the remaining bits do not affect the rate. For 0x01/0x1C: brp 2, tseg1 13,
// tseg2 2, so 16 quanta per bit and 16000000 / (2 x 2 x 16) = 250000. The divisor is at least 2 x
// 1 x 3 = 6, so it cannot be zero.
uint32_t BitRate(uint8_t timing0, uint8_t timing1) {
  uint32_t brp = (timing0 & 0x3F) + 1u;
  uint32_t tseg1 = (timing1 & 0x0F) + 1u;
  uint32_t tseg2 = ((timing1 >> 4) & 0x07) + 1u;
  uint32_t quanta = 1 + tseg1 + tseg2;
  // Time quantum = 2 x (BRP + 1) clock periods of 16 MHz.
  return 16000000u / (2 * brp * quanta);
}

// An extended frame with 8 data bytes gives 67 + 64 = 131 and a standard one with 2 gives 47 + 16
// = 63. A dlc above 8 counts as 8, and a remote frame adds nothing for its dlc.
uint32_t FrameBits(const Frame& f) {
  uint32_t dataBits = f.remote ? 0 : 8u * std::min<uint32_t>(f.dlc, 8);
  return (f.ext ? 67u : 47u) + dataBits;
}

// State shared by the bus thread, which runs Run, and the callers' threads. writeMu and mu are
// never held together: each method leaves one before it takes the other, and this must stay so to
// rule out a deadlock. The handler runs with only handlerMu held, because it may call Send, which
// takes mu and then writeMu.
struct VirtualBus::Impl {
  std::string path;
  bool inProcess = false;
  int listenFd = -1;
  int wakeFd = -1;
  std::thread thread;
  std::atomic<bool> stop{false};

  // Only the bus thread replaces sessionFd while it runs. Holding this lock over a whole write
  // keeps Adopt or DropSession from closing the descriptor under a sender, which could otherwise
  // write to an unrelated file that got the same number.
  std::mutex writeMu;  // the session descriptor and every write to it
  int sessionFd = -1;

  mutable std::mutex mu;  // everything below
  mutable std::condition_variable cv;
  bool adapterOpen = false;
  bool inited[2] = {};
  bool started[2] = {};
  std::optional<ChannelConfig> config[2];
  bool failOpen = false;
  bool failInit[2] = {};
  bool failStart[2] = {};
  int limit = -1;
  ChannelStats stats[2];
  uint32_t statsStart = plat::TickCount();
  bool collect = true;
  std::deque<std::pair<int, Frame>> sent;
  // Each descriptor here is owned by the bus: Run hands it to Adopt, and the destructor closes
  // those that were never adopted.
  std::vector<int> pending;  // in-process connections waiting to be adopted

  // The handler, held while it runs so that replacing it waits for the call.
  std::recursive_mutex handlerMu;
  FrameHandler handler;

  void Run();
  void Adopt(int fd);
  void DropSession();
  void HandleMessage(const uint8_t* msg, size_t len);
  bool Write(const std::vector<uint8_t>& msg) {
    std::lock_guard lk(writeMu);
    if (sessionFd < 0) return false;
    return wire::SendMessage(sessionFd, msg.data(), msg.size());
  }
  // The caller must hold mu and have checked ch, which indexes stats directly.
  void Count(int ch, const Frame& f) {
    stats[ch].frames += 1;
    stats[ch].bits += FrameBits(f);
  }
  // Makes the poll in Run return. Several wakes before the bus thread reads add up to one readable
  // event, which is why Run takes the whole pending list at once.
  void Wake() {
    uint64_t one = 1;
    ssize_t r = ::write(wakeFd, &one, sizeof(one));
    (void)r;
  }
  static int Connect(void* context, uint32_t devIndex);
};

// Bus thread only. A new connection replaces the current one, and the adapter has to open, set up
// and start its channels again. Faults, the transmit limit, statistics and collected frames carry
// over.
void VirtualBus::Impl::Adopt(int fd) {
  {
    std::lock_guard lk(writeMu);
    if (sessionFd >= 0) ::close(sessionFd);
    sessionFd = fd;
  }
  std::lock_guard lk(mu);
  adapterOpen = false;
  for (int ch = 0; ch < 2; ++ch) {
    inited[ch] = started[ch] = false;
    config[ch].reset();
  }
  cv.notify_all();
}

// Unlike Adopt this leaves config in place, so after the adapter has gone Config still returns the
// last set-up and LoadPercent still uses its bit rate.
void VirtualBus::Impl::DropSession() {
  {
    std::lock_guard lk(writeMu);
    if (sessionFd >= 0) ::close(sessionFd);
    sessionFd = -1;
  }
  std::lock_guard lk(mu);
  adapterOpen = false;
  for (int ch = 0; ch < 2; ++ch) inited[ch] = started[ch] = false;
  cv.notify_all();
}

// Runs on the bus thread. Each request changes the state under mu first and is answered after the
// lock is released, so once the adapter has its answer, AdapterOpen or ChannelStarted already
// shows the result. A request of the wrong length is answered with a failure and changes nothing.
void VirtualBus::Impl::HandleMessage(const uint8_t* msg, size_t len) {
  if (len == 0) return;
  const uint8_t type = msg[0];
  switch (type) {
    case wire::kOpen: {
      bool ok = false;
      if (len == wire::kOpenBytes) {
        std::lock_guard lk(mu);
        ok = !failOpen && plat::LoadLE<uint32_t>(msg + 1) == kVciDeviceTypeUsbCan2;
        // A refused open also marks an adapter that was open before as closed.
        adapterOpen = ok;
        cv.notify_all();
      }
      Write(wire::EncodeReply(type, ok, 0));
      return;
    }
    case wire::kInit: {
      bool ok = false;
      if (len == wire::kInitBytes && ValidChannel(msg[1])) {
        int ch = msg[1];
        VciInitConfig raw;
        // Copied instead of cast, since the record starts at byte 2 of the message and need not be
        // aligned for its 32-bit fields.
        std::memcpy(&raw, msg + 2, sizeof(raw));
        std::lock_guard lk(mu);
        ok = adapterOpen && !failInit[ch];
        if (ok) {
          config[ch] = ChannelConfig{raw.accCode, raw.accMask, raw.filter, raw.timing0, raw.timing1, raw.mode};
          inited[ch] = true;
          // Setting up a running channel stops it: Send and transmit carry nothing on it until the
          // next start request.
          started[ch] = false;
        }
        cv.notify_all();
      }
      Write(wire::EncodeReply(type, ok, 0));
      return;
    }
    case wire::kStart: {
      bool ok = false;
      if (len == wire::kStartBytes && ValidChannel(msg[1])) {
        int ch = msg[1];
        std::lock_guard lk(mu);
        ok = adapterOpen && inited[ch] && !failStart[ch];
        if (ok) started[ch] = true;
        cv.notify_all();
      }
      Write(wire::EncodeReply(type, ok, 0));
      return;
    }
    case wire::kTransmit: {
      auto batch = wire::DecodeBatch(msg, len);
      if (!batch) {
        Write(wire::EncodeReply(type, false, 0));
        return;
      }
      int ch = batch->channel;
      std::vector<Frame> carried;
      {
        std::lock_guard lk(mu);
        // On a channel that is not started nothing is carried, and the answer is a success with a
        // count of 0.
        if (started[ch]) {
          size_t n = batch->frames.size();
          // With a limit of 3, a batch of 10 carries its first 3 frames and the answer says 3; the
          // other 7 are neither counted, collected nor handed to the handler.
          if (limit >= 0) n = std::min(n, static_cast<size_t>(limit));
          for (size_t i = 0; i < n; ++i) {
            Frame f = FromWire(batch->frames[i]);
            Count(ch, f);
            if (collect) {
              if (sent.size() >= kMaxCollected) sent.pop_front();
              sent.emplace_back(ch, f);
            }
            carried.push_back(f);
          }
        }
        cv.notify_all();
      }
      // Sent before the handler runs, so the adapter gets its answer ahead of any frames the
      // handler sends back.
      Write(wire::EncodeReply(type, true, static_cast<uint32_t>(carried.size())));
      // mu is free by now, as the handler may call Send. The loop runs on the bus thread, so no
      // further request is answered until the handler has returned for every frame.
      std::lock_guard hl(handlerMu);
      if (handler)
        for (const Frame& f : carried) handler(ch, f);
      return;
    }
    default:
      return;  // nothing else travels from the adapter
  }
}

// Loop of the bus thread. Each round polls the wake, the listening socket if there is one, and the
// session if there is one, and handles one of them in that order.
void VirtualBus::Impl::Run() {
  std::vector<uint8_t> buf(wire::kMaxMessage + 16);
  while (!stop.load()) {
    pollfd fds[3];
    int n = 0;
    fds[n++] = {wakeFd, POLLIN, 0};
    int listenAt = -1, sessionAt = -1;
    if (listenFd >= 0) {
      listenAt = n;
      fds[n++] = {listenFd, POLLIN, 0};
    }
    int fd;
    {
      std::lock_guard lk(writeMu);
      // The copy stays valid after the lock is released, because only this thread closes or
      // replaces the session while the loop runs.
      fd = sessionFd;
    }
    if (fd >= 0) {
      sessionAt = n;
      fds[n++] = {fd, POLLIN, 0};
    }
    // The 100 ms time-out makes the loop look at stop again even if no wake arrives. A time-out
    // and an interrupted poll both just start a new round.
    int r = ::poll(fds, static_cast<nfds_t>(n), 100);
    if (r <= 0) continue;
    if (fds[0].revents & POLLIN) {
      uint64_t v;
      ssize_t rr = ::read(wakeFd, &v, sizeof(v));
      (void)rr;
      std::vector<int> adopt;
      {
        std::lock_guard lk(mu);
        adopt.swap(pending);
      }
      for (int p : adopt) Adopt(p);
      continue;  // the session may have changed
    }
    if (listenAt >= 0 && (fds[listenAt].revents & POLLIN)) {
      int c = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (c >= 0) Adopt(c);
      // Adopt may have closed the descriptor that was polled as the session, so its events are not
      // used; the next round polls the new one.
      continue;
    }
    // Any event counts, not only POLLIN: after a hang-up or an error recv returns what is still
    // queued, then 0 or a failure, which ends the session. SOCK_SEQPACKET keeps message borders,
    // so one recv yields one whole request.
    if (sessionAt >= 0 && fds[sessionAt].revents) {
      ssize_t got = ::recv(fd, buf.data(), buf.size(), 0);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        DropSession();
        continue;
      }
      HandleMessage(buf.data(), static_cast<size_t>(got));
    }
  }
}

// The connector of the in-process bus, called on the thread that opens the adapter. One end of the
// pair goes to the bus and the other to the caller, who may write to it at once: the socket holds
// the request until the bus thread adopts its end. The device index is ignored, so every index
// reaches this bus.
int VirtualBus::Impl::Connect(void* context, uint32_t /*devIndex*/) {
  auto* self = static_cast<Impl*>(context);
  int sv[2];
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sv) != 0) return -1;
  {
    std::lock_guard lk(self->mu);
    self->pending.push_back(sv[0]);
  }
  // After the push, since a wake that came first could find the list empty and leave the
  // connection waiting.
  self->Wake();
  return sv[1];
}

// Clears away a dead socket file, binds and listens, makes the wake, and starts the thread last,
// when every field it reads is set. Each failure closes what was opened before it.
std::unique_ptr<VirtualBus> VirtualBus::Listen(const std::string& pathIn, uint32_t devIndex, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<VirtualBus> {
    if (error) *error = why;
    return nullptr;
  };
  std::string path = pathIn.empty() ? wire::BusPath(devIndex) : pathIn;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // sun_path must also hold the terminating zero, so a path that fills it exactly is refused too.
  if (path.size() >= sizeof(addr.sun_path)) return fail("bus socket path too long: " + path);
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  if (auto slash = path.rfind('/'); slash != std::string::npos && slash > 0) {
    ::mkdir(path.substr(0, slash).c_str(), 0700);  // the runtime folder, when missing
  }
  // A socket file that nobody serves any more is left from an ended bus.
  int probe = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (probe >= 0) {
    // A connect succeeds only while someone listens; a missing file or a refused connection means
    // the path is free to take over.
    bool live = ::connect(probe, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    ::close(probe);
    if (live) return fail("another bus already serves " + path);
  }
  struct stat st{};
  // Only a socket is removed. Any other kind of file at the path stays, and bind then fails
  // because the address is in use.
  if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(path.c_str());
  int lfd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (lfd < 0) return fail(std::string("socket: ") + std::strerror(errno));
  // bind creates the socket file with the mode the umask leaves, here access for the owner only.
  // The umask belongs to the whole process, so it is put back right after.
  mode_t old = ::umask(0077);
  int b = ::bind(lfd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
  ::umask(old);
  if (b != 0 || ::listen(lfd, 4) != 0) {
    // The text is taken before the close, which may change errno.
    std::string why = std::strerror(errno);
    ::close(lfd);
    return fail("cannot listen on " + path + ": " + why);
  }
  const int wake = ::eventfd(0, EFD_CLOEXEC);
  if (wake < 0) {
    std::string why = std::strerror(errno);
    ::close(lfd);
    ::unlink(path.c_str());
    return fail("cannot make the bus's wake for " + path + ": " + why);
  }
  auto impl = std::make_unique<Impl>();
  impl->path = path;
  impl->listenFd = lfd;
  impl->wakeFd = wake;
  // The Impl stays at the same heap address when its unique_ptr moves into the VirtualBus, so the
  // thread's pointer remains good.
  Impl* p = impl.get();
  impl->thread = std::thread([p] { p->Run(); });
  return std::unique_ptr<VirtualBus>(new VirtualBus(std::move(impl)));
}

// listenFd stays -1 here, so Run polls no listening socket and the destructor has no file to
// remove. The connector is set last, once the thread is there to adopt what it queues.
std::unique_ptr<VirtualBus> VirtualBus::InProcess() {
  bool expected = false;
  if (!gInProcessBusLive.compare_exchange_strong(expected, true)) return nullptr;
  const int wake = ::eventfd(0, EFD_CLOEXEC);
  if (wake < 0) {
    gInProcessBusLive = false;
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->inProcess = true;
  impl->path = "(in-process)";
  impl->wakeFd = wake;
  Impl* p = impl.get();
  impl->thread = std::thread([p] { p->Run(); });
  VCAN_SetConnector(&Impl::Connect, p);
  return std::unique_ptr<VirtualBus>(new VirtualBus(std::move(impl)));
}

VirtualBus::VirtualBus(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// The order matters: the connector goes first so that no new connections are queued, stop is set
// before the wake so that the woken loop sees it, and descriptors are closed only after the join,
// when the thread no longer polls them. It must not run inside the frame handler, as the bus
// thread cannot join itself.
VirtualBus::~VirtualBus() {
  if (impl_->inProcess) VCAN_SetConnector(nullptr, nullptr);
  impl_->stop = true;
  impl_->Wake();
  if (impl_->thread.joinable()) impl_->thread.join();
  {
    std::lock_guard lk(impl_->writeMu);
    if (impl_->sessionFd >= 0) ::close(impl_->sessionFd);
  }
  for (int p : impl_->pending) ::close(p);
  if (impl_->listenFd >= 0) {
    ::close(impl_->listenFd);
    ::unlink(impl_->path.c_str());
  }
  ::close(impl_->wakeFd);
  if (impl_->inProcess) gInProcessBusLive = false;
}

const std::string& VirtualBus::Path() const { return impl_->path; }

void VirtualBus::SetFrameHandler(FrameHandler handler) {
  std::lock_guard lk(impl_->handlerMu);
  impl_->handler = std::move(handler);
}

bool VirtualBus::Send(int channel, const Frame& frame) { return Send(channel, std::vector<Frame>{frame}); }

// Every frame is checked before any is counted or sent, so one bad frame refuses the whole list.
// An empty list succeeds if the channel is started.
bool VirtualBus::Send(int channel, const std::vector<Frame>& frames) {
  if (!ValidChannel(channel)) return false;
  std::vector<WireFrame> w;
  w.reserve(frames.size());
  for (const Frame& f : frames) {
    w.push_back(ToWire(f));
    if (!wire::FrameValid(w.back())) return false;
  }
  {
    std::lock_guard lk(impl_->mu);
    if (!impl_->adapterOpen || !impl_->started[channel]) return false;
    // Counted before the writes, so frames stay in the statistics even when a write then fails.
    for (const Frame& f : frames) impl_->Count(channel, f);
  }
  // A list of 2 x kMaxBatch + 1 frames goes out as three messages. The write lock is held for one
  // message at a time, so batches of another sender can fall between them, and false may mean that
  // earlier batches have already gone.
  for (size_t at = 0; at < w.size(); at += wire::kMaxBatch) {
    size_t n = std::min(w.size() - at, wire::kMaxBatch);
    if (!impl_->Write(wire::EncodeBatch(wire::kFrames, static_cast<uint8_t>(channel), &w[at], n))) return false;
  }
  return true;
}

void VirtualBus::CollectSent(bool on) {
  std::lock_guard lk(impl_->mu);
  impl_->collect = on;
}

// Copied and cleared under one lock, so a frame that arrives meanwhile is kept for the next call.
std::vector<std::pair<int, Frame>> VirtualBus::TakeSent() {
  std::lock_guard lk(impl_->mu);
  std::vector<std::pair<int, Frame>> out(impl_->sent.begin(), impl_->sent.end());
  impl_->sent.clear();
  return out;
}

size_t VirtualBus::SentCount() const {
  std::lock_guard lk(impl_->mu);
  return impl_->sent.size();
}

// Looked at when the next open request comes; an adapter that is already open stays open.
void VirtualBus::FailOpen(bool fail) {
  std::lock_guard lk(impl_->mu);
  impl_->failOpen = fail;
}
void VirtualBus::FailInit(int channel, bool fail) {
  if (!ValidChannel(channel)) return;
  std::lock_guard lk(impl_->mu);
  impl_->failInit[channel] = fail;
}
void VirtualBus::FailStart(int channel, bool fail) {
  if (!ValidChannel(channel)) return;
  std::lock_guard lk(impl_->mu);
  impl_->failStart[channel] = fail;
}
// Any negative value is stored as -1, no limit. 0 is a real limit: every transmit is then answered
// with 0 frames accepted.
void VirtualBus::LimitTransmit(int maxFrames) {
  std::lock_guard lk(impl_->mu);
  impl_->limit = maxFrames < 0 ? -1 : maxFrames;
}

bool VirtualBus::AdapterOpen() const {
  std::lock_guard lk(impl_->mu);
  return impl_->adapterOpen;
}
bool VirtualBus::ChannelStarted(int channel) const {
  if (!ValidChannel(channel)) return false;
  std::lock_guard lk(impl_->mu);
  return impl_->started[channel];
}
std::optional<ChannelConfig> VirtualBus::Config(int channel) const {
  if (!ValidChannel(channel)) return std::nullopt;
  std::lock_guard lk(impl_->mu);
  return impl_->config[channel];
}

// The condition is tested before waiting, so a state already reached returns at once and a
// time-out of 0 is a plain check. Every change of adapterOpen must notify cv, or a waiter would
// sleep on to its time-out.
bool VirtualBus::WaitForAdapter(bool open, uint32_t timeoutMs) const {
  std::unique_lock lk(impl_->mu);
  return impl_->cv.wait_for(lk, std::chrono::milliseconds(timeoutMs), [&] { return impl_->adapterOpen == open; });
}

bool VirtualBus::WaitForChannel(int channel, uint32_t timeoutMs) const {
  if (!ValidChannel(channel)) return false;
  std::unique_lock lk(impl_->mu);
  return impl_->cv.wait_for(lk, std::chrono::milliseconds(timeoutMs), [&] { return impl_->started[channel]; });
}

ChannelStats VirtualBus::Stats(int channel) const {
  if (!ValidChannel(channel)) return {};
  std::lock_guard lk(impl_->mu);
  return impl_->stats[channel];
}

// Bits of both directions over what the bus could carry in the elapsed time. 250 extended frames
// of 8 bytes are 32750 bits; in 1000 ms at 250000 bit/s that gives 13.1. The whole span is
// reckoned at the present rate, even if the channel was set up anew within it.
double VirtualBus::LoadPercent(int channel) const {
  if (!ValidChannel(channel)) return 0.0;
  std::lock_guard lk(impl_->mu);
  uint32_t rate = 250000;
  if (impl_->config[channel]) {
    uint32_t r = BitRate(impl_->config[channel]->timing0, impl_->config[channel]->timing1);
    if (r) rate = r;
  }
  uint32_t ms = plat::TicksSince(impl_->statsStart);
  // A call in the same tick as the reset would otherwise divide by zero.
  if (ms == 0) ms = 1;
  return 100.0 * static_cast<double>(impl_->stats[channel].bits) / (static_cast<double>(rate) * ms / 1000.0);
}

// Counters and start time change under one lock, so LoadPercent never sets old bits against a new
// time span. Both channels share the start time and are therefore reset together.
void VirtualBus::ResetStats() {
  std::lock_guard lk(impl_->mu);
  impl_->stats[0] = impl_->stats[1] = ChannelStats{};
  impl_->statsStart = plat::TickCount();
}

}  // namespace vcan
