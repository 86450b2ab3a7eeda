// The adapter library over the virtual bus. The adapter is one connection to
// the bus; a reader thread files the frames the bus sends into the channels'
// receive buffers and hands replies to the waiting request.
#include "vci/controlcan.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/bytes.h"
#include "platform/clock.h"
#include "wire.h"

namespace {

using vcan::wire::WireFrame;

// A full buffer keeps the frames it has and ReadLoop drops the rest of the arriving batch, so a
// slow reader sees the oldest traffic.
constexpr size_t kReceiveBufferFrames = 100000;  // per channel; newer frames are lost beyond it
constexpr auto kReplyTimeout = std::chrono::milliseconds(3000);

// The bus's answer to one request. The first field repeats the type byte of the message answered;
// for a transmit the value is the number of frames taken.
struct Reply {
  uint8_t request = 0;
  bool ok = false;
  uint32_t value = 0;
};

// One open adapter, shared by the API calls in progress and used through a raw pointer by its
// reader thread. stateMu guards the reply, the flags and the receive buffers; requestMu is taken
// before it and writeMu is never held together with it. EndSession must run before the last
// reference goes, because destroying a std::thread that is still joinable terminates the process.
struct Session {
  int fd = -1;
  uint32_t devIndex = 0;
  uint32_t openTick = 0;
  std::mutex writeMu;
  std::mutex requestMu;
  std::mutex stateMu;
  std::condition_variable cv;
  std::optional<Reply> reply;
  bool dead = false;
  bool inited[2] = {};
  bool started[2] = {};
  // Oldest first: ReadLoop appends and VCI_Receive takes from the front. Initialising or starting
  // a channel again does not empty its buffer.
  std::deque<VciCanFrame> rx[2];
  std::atomic<bool> stop{false};
  std::thread reader;

  ~Session() {
    if (fd >= 0) ::close(fd);
  }
  void ReadLoop();
  std::optional<Reply> Request(const std::vector<uint8_t>& msg);
  bool Send(const std::vector<uint8_t>& msg) {
    std::lock_guard lk(writeMu);
    return vcan::wire::SendMessage(fd, msg.data(), msg.size());
  }
};

void Session::ReadLoop() {
  // The largest legal message is 4 + 1000 * 16 = 16004 bytes. The extra 16 bytes let an oversized
  // one show a length that DecodeBatch refuses, where an exact buffer would cut it down to a legal
  // size.
  std::vector<uint8_t> buf(vcan::wire::kMaxMessage + 16);
  while (!stop.load()) {
    // Ending the session shuts the socket down, which wakes the poll.
    pollfd p{fd, POLLIN, 0};
    int r = ::poll(&p, 1, -1);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) continue;
    ssize_t n = ::recv(fd, buf.data(), buf.size(), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    size_t len = static_cast<size_t>(n);
    if (buf[0] == vcan::wire::kFrames) {
      auto batch = vcan::wire::DecodeBatch(buf.data(), len);
      if (!batch) continue;
      std::lock_guard lk(stateMu);
      if (!started[batch->channel]) continue;  // a channel that does not run hears nothing
      auto& q = rx[batch->channel];
      // Receives sleep only while their buffer is empty, so only the step from empty to filled
      // needs a wake-up. Both channels share one condition variable, hence notify_all.
      const bool wasEmpty = q.empty();
      // One stamp serves the whole batch: frames read 1234 ms after opening all carry 12340.
      uint32_t stamp = plat::TicksSince(openTick) * 10;  // 0.1 ms units
      for (const WireFrame& w : batch->frames) {
        if (q.size() >= kReceiveBufferFrames) break;
        VciCanFrame f{};
        f.id = w.id;
        f.timeStamp = stamp;
        f.timeFlag = 1;
        f.remoteFlag = w.remote;
        f.externFlag = w.ext;
        f.dataLen = w.dlc;
        std::memcpy(f.data, w.data, 8);
        q.push_back(f);
      }
      if (wasEmpty && !q.empty()) cv.notify_all();  // a receive may wait for frames
    } else if (buf[0] == vcan::wire::kReply && len == vcan::wire::kReplyBytes) {
      std::lock_guard lk(stateMu);
      reply = Reply{buf[1], buf[2] != 0, plat::LoadLE<uint32_t>(&buf[4])};
      cv.notify_all();
    }
  }
  // Reached when the peer closes, the read fails or the session ends. Marking the session dead
  // releases calls waiting in Request or VCI_Receive before their time runs out.
  std::lock_guard lk(stateMu);
  dead = true;
  cv.notify_all();
}

// Sends one message and waits for the reader thread to deliver its reply; nullopt means a dead
// session, a failed send, a timeout or a reply to another request type. There is a single reply
// slot, so requestMu lets one request run at a time. Must not be called on the reader thread,
// which would then wait for itself.
std::optional<Reply> Session::Request(const std::vector<uint8_t>& msg) {
  std::lock_guard rq(requestMu);
  {
    std::lock_guard lk(stateMu);
    if (dead) return std::nullopt;
    // Cleared before the send: clearing afterwards could erase a reply that came back quickly.
    reply.reset();
  }
  if (!Send(msg)) return std::nullopt;
  std::unique_lock lk(stateMu);
  // The lock is released while waiting, so ReadLoop can store the reply. A reply that arrived just
  // before the connection died is still used.
  if (!cv.wait_for(lk, kReplyTimeout, [&] { return reply.has_value() || dead; })) return std::nullopt;
  if (!reply || reply->request != msg[0]) return std::nullopt;
  return reply;
}

std::mutex gOpenMu;     // serialises open and close
std::mutex gSessionMu;  // guards gSession
std::shared_ptr<Session> gSession;
std::mutex gConnectorMu;
VcanConnector gConnector = nullptr;
void* gConnectorContext = nullptr;

// Returns a counted reference, so a session found here stays valid for the whole call even if the
// device is closed meanwhile.
std::shared_ptr<Session> Current(uint32_t devType, uint32_t devIndex) {
  if (devType != kVciDeviceTypeUsbCan2) return nullptr;
  std::lock_guard lk(gSessionMu);
  if (!gSession || gSession->devIndex != devIndex) return nullptr;
  return gSession;
}

int ConnectToBus(uint32_t devIndex) {
  {
    std::lock_guard lk(gConnectorMu);
    // The connector runs with gConnectorMu held, so it must not call VCAN_SetConnector. The
    // descriptor it returns passes to the session, which closes it.
    if (gConnector) return gConnector(gConnectorContext, devIndex);
  }
  std::string path = vcan::wire::BusPath(devIndex);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // Leaves room for the terminating zero: a path exactly as long as sun_path is refused, not cut.
  if (path.size() >= sizeof(addr.sun_path)) return -1;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Stops the reader and waits for it. After this no thread uses the raw session pointer, so the
// session may be freed.
void EndSession(const std::shared_ptr<Session>& s) {
  s->stop = true;
  ::shutdown(s->fd, SHUT_RDWR);
  if (s->reader.joinable()) s->reader.join();
  // The descriptor closes with the last user of the session.
}

bool ValidChannel(uint32_t channel) { return channel < vcan::wire::kChannels; }

}  // namespace

FTD_API int32_t VCI_OpenDevice(uint32_t devType, uint32_t devIndex, uint32_t /*reserved*/) {
  if (devType != kVciDeviceTypeUsbCan2) return 0;
  std::lock_guard open(gOpenMu);
  {
    std::lock_guard lk(gSessionMu);
    // Any open session blocks a new one, whatever its index. A session whose bus has gone also
    // stays here until VCI_CloseDevice removes it.
    if (gSession) return 0;  // already open
  }
  int fd = ConnectToBus(devIndex);
  if (fd < 0) return 0;  // no bus listening: no adapter
  auto s = std::make_shared<Session>();
  s->fd = fd;
  s->devIndex = devIndex;
  s->openTick = plat::TickCount();
  // The reader must run before the open request is sent, since it alone delivers the reply. It
  // gets a raw pointer because a shared one would keep the session alive from within its own
  // thread.
  s->reader = std::thread([p = s.get()] { p->ReadLoop(); });
  std::vector<uint8_t> msg(vcan::wire::kOpenBytes);
  msg[0] = vcan::wire::kOpen;
  plat::StoreLE<uint32_t>(&msg[1], devType);
  plat::StoreLE<uint32_t>(&msg[5], devIndex);
  auto r = s->Request(msg);
  if (!r || !r->ok) {
    EndSession(s);
    return 0;
  }
  // Published only after the bus accepted the open, so other calls never find a half-open session.
  std::lock_guard lk(gSessionMu);
  gSession = s;
  return 1;
}

FTD_API int32_t VCI_CloseDevice(uint32_t devType, uint32_t devIndex) {
  std::lock_guard open(gOpenMu);
  std::shared_ptr<Session> s = Current(devType, devIndex);
  if (!s) return 0;
  {
    std::lock_guard lk(gSessionMu);
    // Removed first, so new calls fail at once; calls already under way keep their own reference
    // and are woken when the reader ends.
    gSession.reset();
  }
  EndSession(s);
  return 1;
}

FTD_API int32_t VCI_InitCAN(uint32_t devType, uint32_t devIndex, uint32_t channel,
                            const VciInitConfig* config) {
  auto s = Current(devType, devIndex);
  if (!s || !ValidChannel(channel) || !config) return 0;
  std::vector<uint8_t> msg(vcan::wire::kInitBytes);
  msg[0] = vcan::wire::kInit;
  msg[1] = static_cast<uint8_t>(channel);
  std::memcpy(&msg[2], config, sizeof(VciInitConfig));
  auto r = s->Request(msg);
  if (!r || !r->ok) return 0;
  {
    std::lock_guard lk(s->stateMu);
    s->inited[channel] = true;
    // A channel must be started again after each successful initialisation; until then transmits
    // and receives on it are refused.
    s->started[channel] = false;
  }
  s->cv.notify_all();  // a receive waiting on the channel ends now
  return 1;
}

FTD_API int32_t VCI_StartCAN(uint32_t devType, uint32_t devIndex, uint32_t channel) {
  auto s = Current(devType, devIndex);
  if (!s || !ValidChannel(channel)) return 0;
  {
    std::lock_guard lk(s->stateMu);
    if (!s->inited[channel]) return 0;
  }
  std::vector<uint8_t> msg{vcan::wire::kStart, static_cast<uint8_t>(channel)};
  auto r = s->Request(msg);
  if (!r || !r->ok) return 0;
  std::lock_guard lk(s->stateMu);
  // From here ReadLoop files frames for the channel and VCI_Receive returns them.
  s->started[channel] = true;
  return 1;
}

FTD_API int32_t VCI_ClearBuffer(uint32_t devType, uint32_t devIndex, uint32_t channel) {
  auto s = Current(devType, devIndex);
  if (!s || !ValidChannel(channel)) return 0;
  std::lock_guard lk(s->stateMu);
  s->rx[channel].clear();
  return 1;
}

// Sends the valid leading frames in batches and returns how many were taken, counted from the
// start of the array. 2500 valid frames go out as 1000, 1000 and 500; if the second batch takes
// only 600, the result is 1600 and the third is not sent.
FTD_API int32_t VCI_Transmit(uint32_t devType, uint32_t devIndex, uint32_t channel,
                             const VciCanFrame* frames, uint32_t count) {
  auto s = Current(devType, devIndex);
  if (!s || !ValidChannel(channel) || !frames || count == 0) return 0;
  {
    std::lock_guard lk(s->stateMu);
    if (!s->started[channel] || s->dead) return 0;
  }
  // The adapter takes the frames up to the first one the bus cannot carry.
  std::vector<WireFrame> out;
  out.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    WireFrame w;
    w.id = frames[i].id;
    w.dlc = frames[i].dataLen;
    w.sendType = frames[i].sendType;
    w.remote = frames[i].remoteFlag ? 1 : 0;
    w.ext = frames[i].externFlag ? 1 : 0;
    std::memcpy(w.data, frames[i].data, 8);
    if (!vcan::wire::FrameValid(w)) break;
    out.push_back(w);
  }
  int32_t accepted = 0;
  for (size_t at = 0; at < out.size(); at += vcan::wire::kMaxBatch) {
    size_t n = std::min(out.size() - at, vcan::wire::kMaxBatch);
    auto r = s->Request(vcan::wire::EncodeBatch(vcan::wire::kTransmit, static_cast<uint8_t>(channel), &out[at], n));
    if (!r || !r->ok) break;
    // Capped at the batch size, so the result never exceeds the number of frames passed in.
    uint32_t took = std::min<uint32_t>(r->value, static_cast<uint32_t>(n));
    accepted += static_cast<int32_t>(took);
    if (took < n) break;
  }
  return accepted;
}

// Returns the number of frames copied, 0 when none are there, or -1 when the adapter or channel
// cannot deliver. A wait time of zero or less only looks at the buffer.
FTD_API int32_t VCI_Receive(uint32_t devType, uint32_t devIndex, uint32_t channel,
                            VciCanFrame* buffer, uint32_t capacity, int32_t waitTimeMs) {
  auto s = Current(devType, devIndex);
  if (!s || !ValidChannel(channel) || !buffer) return -1;
  std::unique_lock lk(s->stateMu);
  auto& q = s->rx[channel];
  if (waitTimeMs > 0) {
    // Returns as soon as a frame is there (or the adapter goes).
    s->cv.wait_for(lk, std::chrono::milliseconds(waitTimeMs),
                   [&] { return !q.empty() || s->dead || !s->started[channel]; });
  }
  if (!s->started[channel]) return -1;
  // Frames filed before the connection died are still handed out; -1 follows once the buffer is
  // empty.
  if (q.empty() && s->dead) return -1;
  uint32_t n = 0;
  while (n < capacity && !q.empty()) {
    buffer[n++] = q.front();
    q.pop_front();
  }
  return static_cast<int32_t>(n);
}

// Replaces how later opens reach the bus; null goes back to the socket path. An open session keeps
// its connection.
FTD_API void VCAN_SetConnector(VcanConnector connector, void* context) {
  std::lock_guard lk(gConnectorMu);
  gConnector = connector;
  gConnectorContext = context;
}
