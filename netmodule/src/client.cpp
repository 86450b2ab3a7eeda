// KOVRACLIENT: the network module's TCP client. One connection per object, a
// receive thread that delivers packets, and a send ring flushed on the
// sending thread (or by the receive thread once the socket takes bytes again).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cycle_buffer.h"
#include "netlog.h"
#include "netmodule/address_text.h"
#include "netmodule/kovra_client.h"
#include "packet.h"
#include "platform/event.h"
#include "wsa_error.h"

namespace kovra {
namespace {

constexpr uint32_t kClientVersion = 0x122;
constexpr uint32_t kClientLogLine = 512;
constexpr uint32_t kMaxHeaderLen = 20;
constexpr uint32_t kWorkBuf = 819200;
constexpr uint32_t kFlushChunk = 819200;  // bytes handed to one send call
constexpr uint32_t kConnectWaitMs = 5000;
constexpr int kErrInvalidParam = 87;
constexpr int kErrAlreadyInit = 1247;
constexpr int kErrLogFile = 1006;
constexpr int kErrNoThread = 1444;
constexpr int kErrRunning = 1056;
constexpr int kErrNotConnected = 2250;
constexpr int kErrNotInit = 10093;
constexpr int kErrNoConnectEvent = 1229;
constexpr int kErrInProgress = 329;
constexpr int kErrRingFull = 54;

std::string Fmt(const char* f, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, f);
  std::vsnprintf(buf, sizeof buf, f, ap);
  va_end(ap);
  return buf;
}

// One TCP connection and its receive thread's working buffers. The socket is
// closed when the last holder (the object or its receive thread) lets go, so
// a thread that is still finishing can never touch a descriptor that a newer
// connection got.
struct Conn {
  int fd = -1;
  int wake = -1;
  std::atomic<bool> closed{false};
  std::atomic<bool> blocked{false};  // the socket refused bytes; flush when writable
  plat::Event exited{true, false};
  std::vector<uint8_t> recvBuf;
  std::vector<uint8_t> packetBuf;
  ~Conn() {
    if (fd >= 0) ::close(fd);
    if (wake >= 0) ::close(wake);
  }
  void Wake() const {
    uint64_t one = 1;
    [[maybe_unused]] ssize_t r = ::write(wake, &one, sizeof one);
  }
};
using ConnPtr = std::shared_ptr<Conn>;

// The packet that a send builds, reused by the calling thread.
thread_local std::vector<uint8_t> tPacket;

}  // namespace

class CTcpClient {
 public:
  CTcpClient() : log_(kClientLogLine, false), sendRing_(kDefaultRingSize), recvRing_(kDefaultRingSize) {}
  ~CTcpClient();

  int Init(const char* ip, uint16_t port, void* recv, void* disc, const char* logFile, const void* header,
           uint32_t headerLen, uint32_t maxLen, bool ex, void* user);
  int Connect();
  int Disconnect();
  int Send(const PacketWords& w, const void* data, uint32_t len);
  int IsConnected() const { return connected_.load() ? 1 : 0; }
  int ServerAddr(sockaddr_in* out);
  NetLog& Log() { return log_; }

 private:
  int InitFail(const char* msg, int code) {
    log_.Stop();
    log_.Error(msg, code);
    return code;
  }
  void ReceiveMain(ConnPtr c);
  void Flush(const ConnPtr& c);
  // Without flushMu_: logs a failed send and handles the lost connection.
  void SendFailed(const ConnPtr& c, int code);
  // Handles the loss of a connection once: the first path to find it still
  // marked connected reports it through the disconnect callback.
  void Lost(const ConnPtr& c, bool fromSend);
  void DropLocked(const ConnPtr& c);
  void WaitReceiveThread(const ConnPtr& c);
  // Waits for a connect's socket until it is writable, the time-out passes
  // or the connect is cut: poll's result (errno kept on -1).
  static int WaitConnected(const Conn& c, pollfd (&p)[2]);
  // Under mu_: a connect waiting on another thread ends at once.
  void CutPendingLocked();
  void Reap();
  void CallDisconnect();

  std::recursive_mutex mu_;
  NetLog log_;
  bool initialised_ = false;
  // A connect is waiting for its socket (without mu_); pending_ is its
  // connection, which a disconnect or a close cuts short, and connectDone_
  // tells a close that waits when it has left the object.
  bool connecting_ = false;
  ConnPtr pending_;
  std::condition_variable_any connectDone_;
  std::atomic<bool> connected_{false};
  std::string ip_;
  uint16_t port_ = 0;
  sockaddr_in server_{};
  std::vector<uint8_t> header_;
  uint32_t maxLen_ = 0;
  bool ex_ = false;
  void* user_ = nullptr;
  KovraClientRecvFn recv_ = nullptr;
  KovraClientDisconnectFn disc_ = nullptr;
  KovraClientRecvExFn recvEx_ = nullptr;
  KovraClientDisconnectExFn discEx_ = nullptr;
  CCycleBuffer sendRing_;
  CCycleBuffer recvRing_;
  std::mutex flushMu_;
  ConnPtr conn_;
  struct Worker {
    ConnPtr conn;
    std::thread thread;
  };
  std::list<Worker> workers_;
};

CTcpClient::~CTcpClient() {
  {
    // A connect on another thread ends before the object goes.
    std::unique_lock<std::recursive_mutex> g(mu_);
    CutPendingLocked();
    connectDone_.wait(g, [this] { return !connecting_; });
  }
  if (connected_) Disconnect();
  log_.Stop();
  std::list<Worker> workers;
  {
    std::lock_guard<std::recursive_mutex> g(mu_);
    workers.swap(workers_);
  }
  // Joined without the lock: a finishing receive thread still logs under it.
  for (auto& w : workers) {
    if (w.thread.get_id() == std::this_thread::get_id()) {
      w.thread.detach();
    } else {
      w.thread.join();
    }
  }
}

void CTcpClient::Reap() {
  // Only threads that have finished: they no longer take any lock.
  for (auto it = workers_.begin(); it != workers_.end();) {
    if (it->thread.get_id() != std::this_thread::get_id() && it->conn->exited.IsSet()) {
      it->thread.join();
      it = workers_.erase(it);
    } else {
      ++it;
    }
  }
}

int CTcpClient::Init(const char* ip, uint16_t port, void* recv, void* disc, const char* logFile, const void* header,
                     uint32_t headerLen, uint32_t maxLen, bool ex, void* user) {
  std::lock_guard<std::recursive_mutex> g(mu_);
  if (initialised_) {
    log_.Error("InitClient failed,Initialization has already been completed.", kErrLogFile);
    return kErrAlreadyInit;
  }
  if (logFile != nullptr && !log_.Active()) {
    if (std::strlen(logFile) >= 200) {
      log_.Error("Error! InitClient failed,Invalid log file parameter.", kErrInvalidParam);
      return kErrInvalidParam;
    }
    switch (log_.Start(logFile)) {
      case NetLog::StartResult::Ok: break;
      case NetLog::StartResult::FileFailed:
        log_.Error("Error! InitClient failed,Invalid log file.", kErrLogFile);
        return kErrLogFile;
      case NetLog::StartResult::ThreadFailed:
        log_.Error("Error! InitClient failed,Create log thread failed.", kErrNoThread);
        return kErrNoThread;
    }
  }
  if (ip == nullptr || std::strlen(ip) >= 20) return InitFail("Error! InitClient failed,Invalid Ip address.", 87);
  if (port == 0) return InitFail("Error! InitClient failed,Invalid Ip port.", 87);
  if (recv == nullptr) return InitFail("Error! InitClient failed,Invalid lpfnRecv.", 87);
  if (disc == nullptr) return InitFail("Error! InitClient failed,Invalid lpfnDisconnect.", 87);
  if (header == nullptr) return InitFail("Error! InitClient failed,Invalid PacketHeader.", 87);
  if (headerLen == 0 || headerLen > kMaxHeaderLen) {
    return InitFail("Error! InitClient failed,Invalid PacketHeaderLen.", 87);
  }
  if (maxLen == 0) return InitFail("Error! InitClient failed,Invalid MaxPacketLen.", 87);

  port_ = port;
  ex_ = ex;
  user_ = user;
  if (ex) {
    recvEx_ = reinterpret_cast<KovraClientRecvExFn>(recv);
    discEx_ = reinterpret_cast<KovraClientDisconnectExFn>(disc);
  } else {
    recv_ = reinterpret_cast<KovraClientRecvFn>(recv);
    disc_ = reinterpret_cast<KovraClientDisconnectFn>(disc);
  }
  maxLen_ = maxLen;
  ip_ = ip;
  header_.assign(static_cast<const uint8_t*>(header), static_cast<const uint8_t*>(header) + headerLen);
  initialised_ = true;
  log_.Line("InitClient success.");
  return 0;
}

int CTcpClient::Connect() {
  std::unique_lock<std::recursive_mutex> g(mu_);
  if (!initialised_) {
    log_.Error("Error! Connect failed.Not performing Init.", kErrNotInit);
    return kErrNotInit;
  }
  if (connected_) {
    log_.Error("Error! Already connected.", kErrNotInit);
    return kErrRunning;
  }
  if (connecting_) return kErrInProgress;
  Reap();

  server_ = sockaddr_in{};
  server_.sin_family = AF_INET;
  server_.sin_port = htons(port_);
  // Read as the client control library checked it; a text it refuses
  // stands for INADDR_NONE, which no connect reaches.
  ReadAddressText(ip_.c_str(), server_.sin_addr);

  auto c = std::make_shared<Conn>();
  c->wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (c->wake < 0) {
    int e = WsaFromErrno(errno);
    log_.Error("Error! Connect failed,WSACreateEvent failed.", e);
    return e;
  }
  c->fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
  if (c->fd < 0) {
    int e = WsaFromErrno(errno);
    log_.Error("Error! Connect failed,Invalid m_hSocket.", e);
    return e;
  }
  int on = 1;
  ::setsockopt(c->fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  if (::connect(c->fd, reinterpret_cast<const sockaddr*>(&server_), sizeof server_) != 0 && errno != EINPROGRESS) {
    int e = WsaFromErrno(errno);
    if (e == kWsaConnRefused) {
      log_.Error(Fmt("Connect server:%s:%d failure.", ip_.c_str(), static_cast<int>(port_)), e);
    } else {
      log_.Error("Error! Connect failed,Call connect function failed.", e);
    }
    return e;
  }

  connecting_ = true;
  pending_ = c;
  g.unlock();
  pollfd p[2];
  const int pr = WaitConnected(*c, p);
  const int pollErr = errno;
  g.lock();
  connecting_ = false;
  pending_.reset();
  connectDone_.notify_all();
  // A disconnect or close from another thread ended the wait (even when the
  // socket connected meanwhile): the wait ended without the connect, as a
  // time-out does.
  if (pr <= 0 || c->closed) {
    int e = pr < 0 && !c->closed ? WsaFromErrno(pollErr) : kWsaWouldBlock;
    log_.Error("Error! Connect failed,WaitForSingleObject connect failed.", e);
    return e;
  }
  int soErr = 0;
  socklen_t sl = sizeof soErr;
  if (::getsockopt(c->fd, SOL_SOCKET, SO_ERROR, &soErr, &sl) != 0) {
    log_.Error("Error! Connect failed,WSAEnumNetworkEvents failed.", -1);
    return -1;
  }
  if (soErr != 0) {
    int e = WsaFromErrno(soErr);
    log_.Error(Fmt("Connect server:%s:%d failure.", ip_.c_str(), static_cast<int>(port_)), e);
    return e;
  }
  if (!(p[0].revents & POLLOUT)) {
    log_.Error("Error! Connect failed,WSAEnumNetworkEvents failed.", 0);
    return kErrNoConnectEvent;
  }
  log_.Line(Fmt("Connect server:%s:%d success.", ip_.c_str(), static_cast<int>(port_)));
  c->recvBuf.resize(kWorkBuf);
  c->packetBuf.resize(kWorkBuf);
  sendRing_.Clear();
  recvRing_.Clear();
  conn_ = c;
  connected_ = true;
  try {
    workers_.push_back(Worker{c, std::thread([this, c] { ReceiveMain(c); })});
  } catch (...) {
    connected_ = false;
    conn_.reset();
    log_.Error("Error! Connect failed,Create Receive thread failed.", kErrNoThread);
    return kErrNoThread;
  }
  log_.Line("Create receive thread success.");
  return 0;
}

int CTcpClient::Disconnect() {
  ConnPtr c;
  {
    std::lock_guard<std::recursive_mutex> g(mu_);
    if (!connected_ || !conn_) {
      CutPendingLocked();
      return kErrNotConnected;
    }
    c = conn_;
    DropLocked(c);
  }
  WaitReceiveThread(c);
  std::lock_guard<std::recursive_mutex> g(mu_);
  Reap();
  return 0;
}

int CTcpClient::WaitConnected(const Conn& c, pollfd (&p)[2]) {
  p[0] = pollfd{c.fd, POLLOUT, 0};
  p[1] = pollfd{c.wake, POLLIN, 0};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kConnectWaitMs);
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    const int pr = ::poll(p, 2, static_cast<int>(left < 0 ? 0 : left));
    if (pr < 0 && errno == EINTR) continue;
    return pr;
  }
}

void CTcpClient::CutPendingLocked() {
  if (!pending_) return;
  pending_->closed = true;
  pending_->Wake();
}

void CTcpClient::CallDisconnect() {
  if (ex_) {
    if (discEx_) discEx_(this, user_);
  } else if (disc_) {
    disc_(this);
  }
}

void CTcpClient::Lost(const ConnPtr& c, bool fromSend) {
  {
    std::lock_guard<std::recursive_mutex> g(mu_);
    if (conn_ != c || c->closed) return;
    DropLocked(c);
  }
  if (fromSend) WaitReceiveThread(c);
  CallDisconnect();
}

// Under mu_: the connection is logged as gone, marked closed, woken and shut
// for writing, and both rings are emptied.
void CTcpClient::DropLocked(const ConnPtr& c) {
  log_.Line(Fmt("Disconnected from server:%s:%d.", ip_.c_str(), static_cast<int>(port_)));
  connected_ = false;
  conn_.reset();
  c->closed = true;
  c->Wake();
  ::shutdown(c->fd, SHUT_WR);
  std::lock_guard<std::mutex> f(flushMu_);
  sendRing_.Clear();
  recvRing_.Clear();
}

// Waits (at most 1000 ms) for the connection's receive thread to end, unless
// the caller is that thread.
void CTcpClient::WaitReceiveThread(const ConnPtr& c) {
  bool self = false;
  {
    std::lock_guard<std::recursive_mutex> g(mu_);
    for (auto& w : workers_) {
      if (w.conn == c && w.thread.get_id() == std::this_thread::get_id()) self = true;
    }
  }
  if (!self) c->exited.Wait(1000);
}

void CTcpClient::SendFailed(const ConnPtr& c, int code) {
  {
    std::lock_guard<std::recursive_mutex> g(mu_);
    log_.Error("Error! Send failed.", code);
  }
  Lost(c, true);
}

void CTcpClient::Flush(const ConnPtr& c) {
  std::unique_lock<std::mutex> f(flushMu_);
  for (;;) {
    if (c->closed) return;
    // Sent from the ring in place: only this flush (under flushMu_) consumes
    // it, and writers only add behind the unread bytes.
    const uint8_t* p[2];
    uint32_t l[2];
    const uint32_t n = sendRing_.UnreadSpans(p, l, kFlushChunk);
    if (n == 0) return;
    iovec iov[2] = {{const_cast<uint8_t*>(p[0]), l[0]}, {const_cast<uint8_t*>(p[1]), l[1]}};
    msghdr mh{};
    mh.msg_iov = iov;
    mh.msg_iovlen = l[1] != 0 ? 2 : 1;
    ssize_t r = ::sendmsg(c->fd, &mh, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (r < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        // Keep the bytes; the receive thread sends them once the socket
        // takes more.
        c->blocked = true;
        c->Wake();
        return;
      }
      int e = WsaFromErrno(errno);
      f.unlock();
      SendFailed(c, e);
      return;
    }
    sendRing_.Skip(static_cast<uint32_t>(r));
    // All taken: bytes queued meanwhile are flushed by the send that queued
    // them (or, while the socket was full, by the receive thread).
    if (static_cast<uint32_t>(r) == n && n < kFlushChunk) return;
  }
}

int CTcpClient::Send(const PacketWords& w, const void* data, uint32_t len) {
  if (data == nullptr && len != 0) {
    std::lock_guard<std::recursive_mutex> g(mu_);
    log_.Error("Error! Send Data failed,Invalid pSendDataBuff.", kErrInvalidParam);
    return kErrInvalidParam;
  }
  ConnPtr c;
  std::vector<uint8_t>& pkt = tPacket;
  {
    std::lock_guard<std::recursive_mutex> g(mu_);
    if (!connected_ || !conn_) return kErrNotConnected;
    c = conn_;
    pkt.clear();
    if (!BuildPacket(header_.data(), static_cast<uint32_t>(header_.size()), w, data, len, pkt)) {
      log_.Error("Error! Send Data failed,Packet is too long.", kErrInvalidParam);
      return kErrInvalidParam;
    }
  }
  std::unique_lock<std::mutex> f(flushMu_);
  // Lost meanwhile: gone with the emptied ring, as if it had been queued.
  if (c->closed) return 0;
  if (c->blocked || sendRing_.Unread() != 0) {
    // Behind bytes that wait: queued whole, then flushed in order.
    const bool fitted = sendRing_.Write(pkt.data(), static_cast<uint32_t>(pkt.size()));
    f.unlock();
    if (!c->blocked) Flush(c);
    return fitted ? 0 : kErrRingFull;
  }
  // Nothing waits: the packet goes to the socket at once, and only what the
  // socket does not take waits in the (empty, so roomy) ring. The same as
  // queueing it and flushing the ring, without passing through the ring.
  ssize_t r;
  do {
    r = ::send(c->fd, pkt.data(), pkt.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  } while (r < 0 && errno == EINTR);
  if (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
    int e = WsaFromErrno(errno);
    f.unlock();
    SendFailed(c, e);
    return 0;
  }
  const size_t sent = r < 0 ? 0 : static_cast<size_t>(r);
  if (sent < pkt.size()) {
    sendRing_.Write(pkt.data() + sent, static_cast<uint32_t>(pkt.size() - sent));
    c->blocked = true;
    c->Wake();
  }
  return 0;
}

void CTcpClient::ReceiveMain(ConnPtr c) {
  const uint32_t markerLen = static_cast<uint32_t>(header_.size());
  while (!c->closed) {
    pollfd p[2] = {{c->fd, static_cast<short>(POLLIN | (c->blocked ? POLLOUT : 0)), 0}, {c->wake, POLLIN, 0}};
    int pr = ::poll(p, 2, -1);
    if (pr < 0) continue;
    if (c->closed) break;
    if (p[1].revents & POLLIN) {
      uint64_t v;
      [[maybe_unused]] ssize_t r = ::read(c->wake, &v, sizeof v);
    }
    if (p[0].revents & POLLOUT) {
      c->blocked = false;
      Flush(c);
    }
    if (!(p[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    ssize_t n = ::recv(c->fd, c->recvBuf.data(), c->recvBuf.size(), MSG_DONTWAIT);
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
      int e = WsaFromErrno(errno);
      {
        std::lock_guard<std::recursive_mutex> g(mu_);
        if (!c->closed) log_.Error("Error! Recv failed.", e);
      }
      Lost(c, false);
      break;
    }
    if (n == 0) {
      Lost(c, false);
      break;
    }
    bool overflow = false;
    {
      std::lock_guard<std::recursive_mutex> g(mu_);
      if (c->closed) break;
      if (!recvRing_.Write(c->recvBuf.data(), static_cast<uint32_t>(n))) {
        log_.Line("Error! Receive buffer is full.");
        overflow = true;
      }
    }
    if (overflow) {
      // Gluing later bytes onto a partial packet would corrupt the stream.
      Lost(c, false);
      break;
    }
    ExtractResult res = PacketOut;
    while (res != Empty && res != NeedMore) {
      uint32_t len = 0;
      {
        std::lock_guard<std::recursive_mutex> g(mu_);
        if (c->closed) break;
        res = recvRing_.ExtractPacket(header_.data(), markerLen, c->packetBuf.data(), &len, maxLen_);
      }
      if (res == BadArguments) break;
      if (res != PacketOut) continue;
      DecodedPacket d;
      if (!DecodePacket(c->packetBuf.data(), len, markerLen, d)) continue;
      if (ex_) {
        recvEx_(this, d.words.reserved, d.words.code, d.words.value, d.words.param1, d.words.param2, d.data,
                d.dataLen, user_);
      } else {
        recv_(this, d.words.reserved, d.words.code, d.words.value, d.words.param1, d.words.param2, d.data,
              d.dataLen);
      }
    }
  }
  {
    std::lock_guard<std::recursive_mutex> g(mu_);
    log_.Line("Receive thread normal exit.");
  }
  c->exited.Set();
}

int CTcpClient::ServerAddr(sockaddr_in* out) {
  std::lock_guard<std::recursive_mutex> g(mu_);
  if (!connected_ || out == nullptr) return 0;
  *out = server_;
  return 1;
}

}  // namespace kovra

using kovra::CTcpClient;
using kovra::PacketWords;

namespace {
CTcpClient* C(KovraClientHandle h) { return static_cast<CTcpClient*>(h); }
std::string Narrow(const char16_t* w) {
  std::string s;
  for (; w && *w; ++w) s.push_back(static_cast<char>(*w & 0xFF));
  return s;
}
}  // namespace

FTD_API KovraClientHandle KOVRA_CLIENT_Create(void) {
  try {
    return new CTcpClient();
  } catch (...) {
    return nullptr;
  }
}

FTD_API void KOVRA_CLIENT_Close(KovraClientHandle h) { delete C(h); }

FTD_API int KOVRA_CLIENT_InitA(KovraClientHandle h, const char* ip, uint16_t port, KovraClientRecvFn recv,
                               KovraClientDisconnectFn disconnect, const char* logFile, const void* packetHeader,
                               uint32_t packetHeaderLen, uint32_t maxPacketLen) {
  if (!h) return 87;
  return C(h)->Init(ip, port, reinterpret_cast<void*>(recv), reinterpret_cast<void*>(disconnect), logFile,
                    packetHeader, packetHeaderLen, maxPacketLen, false, nullptr);
}

FTD_API int KOVRA_CLIENT_InitW(KovraClientHandle h, const char16_t* ip, uint16_t port, KovraClientRecvFn recv,
                               KovraClientDisconnectFn disconnect, const char16_t* logFile, const void* packetHeader,
                               uint32_t packetHeaderLen, uint32_t maxPacketLen) {
  std::string ipN = Narrow(ip), logN = Narrow(logFile);
  return KOVRA_CLIENT_InitA(h, ip ? ipN.c_str() : nullptr, port, recv, disconnect, logFile ? logN.c_str() : nullptr,
                            packetHeader, packetHeaderLen, maxPacketLen);
}

FTD_API int KOVRA_CLIENT_Init_ExA(KovraClientHandle h, const char* ip, uint16_t port, KovraClientRecvExFn recv,
                                  KovraClientDisconnectExFn disconnect, const char* logFile,
                                  const void* packetHeader, uint32_t packetHeaderLen, uint32_t maxPacketLen,
                                  void* user) {
  if (!h) return 87;
  return C(h)->Init(ip, port, reinterpret_cast<void*>(recv), reinterpret_cast<void*>(disconnect), logFile,
                    packetHeader, packetHeaderLen, maxPacketLen, true, user);
}

FTD_API int KOVRA_CLIENT_Init_ExW(KovraClientHandle h, const char16_t* ip, uint16_t port, KovraClientRecvExFn recv,
                                  KovraClientDisconnectExFn disconnect, const char16_t* logFile,
                                  const void* packetHeader, uint32_t packetHeaderLen, uint32_t maxPacketLen,
                                  void* user) {
  std::string ipN = Narrow(ip), logN = Narrow(logFile);
  return KOVRA_CLIENT_Init_ExA(h, ip ? ipN.c_str() : nullptr, port, recv, disconnect,
                               logFile ? logN.c_str() : nullptr, packetHeader, packetHeaderLen, maxPacketLen, user);
}

FTD_API int KOVRA_CLIENT_Connect(KovraClientHandle h) { return h ? C(h)->Connect() : 87; }
FTD_API int KOVRA_CLIENT_Disconnect(KovraClientHandle h) { return h ? C(h)->Disconnect() : 87; }

FTD_API int KOVRA_CLIENT_SendData(KovraClientHandle h, uint32_t reserved, uint32_t code, uint32_t value,
                                  uint32_t param1, uint32_t param2, const void* data, uint32_t dataLen) {
  if (!h) return 87;
  return C(h)->Send(PacketWords{reserved, code, value, param1, param2}, data, dataLen);
}

FTD_API int KOVRA_CLIENT_IsConnect(KovraClientHandle h) { return h ? C(h)->IsConnected() : 0; }
FTD_API int KOVRA_CLIENT_GetServerAddr(KovraClientHandle h, struct sockaddr_in* out) {
  return h ? C(h)->ServerAddr(out) : 0;
}

FTD_API void KOVRA_CLIENT_GetLastErrorDetailsA(KovraClientHandle h, char* out, uint32_t len) {
  if (h) C(h)->Log().TakeLast(out, len, true);
}

FTD_API void KOVRA_CLIENT_GetLastErrorDetailsW(KovraClientHandle h, char16_t* out, uint32_t len) {
  if (!h || !out || len == 0) return;
  std::string s = C(h)->Log().TakeLastString();
  uint32_t i = 0;
  for (; i + 1 < len && i < s.size(); ++i) out[i] = static_cast<unsigned char>(s[i]);
  out[i] = 0;
}

FTD_API uint32_t KOVRA_CLIENT_GetDllVersion(void) { return kovra::kClientVersion; }
