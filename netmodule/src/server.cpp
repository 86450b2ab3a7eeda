// KOVRASERVER: the network module's TCP server. Each worker thread runs an
// Asio io_context of its own, and every client is bound to one worker: its
// receive completes, is cut into packets and delivered on the thread that
// waited for it, with no hand-off between threads. Clients are accepted on a
// thread of their own (the listen thread), and their connected callbacks run
// on a bounded pool of threads of their own, so a callback that takes its
// time holds up no new client, whichever worker that client is bound to.
// What the listen thread takes on for the owner is bounded too: at most
// kBacklog accepted clients wait for their connected callback; beyond that
// the kernel's backlog holds the rest until the owner catches up.
// A client whose send failed or whose drop is known costs the senders
// nothing more: broadcasts pass it over without a system call.
#define ASIO_STANDALONE 1
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "connect_runner.h"
#include "cycle_buffer.h"
#include "netlog.h"
#include "netmodule/kovra_server.h"
#include "packet.h"
#include "platform/event.h"
#include "platform/thread_name.h"
#include "server_internal.h"
#include "wsa_error.h"

namespace kovra {
namespace {

constexpr uint32_t kMaxHeaderLen = 512;
constexpr uint32_t kServerLogLine = 1024;
constexpr uint32_t kServerVersion = 0x127;
constexpr int kErrInvalidParam = 87;
constexpr int kErrAlreadyInit = 1247;
constexpr int kErrLogFile = 1006;
constexpr int kErrNoThread = 1444;
constexpr int kErrRunning = 1056;
constexpr int kErrNotStarted = 1062;
constexpr int kErrSendQueueFull = 54;
constexpr int kErrNoBuffers = 10055;
// The listen backlog, and the most accepted clients that wait for their
// connected callback at once.
constexpr uint32_t kBacklog = 64;

void SetCloseOnExec(int fd) {
  const int flags = ::fcntl(fd, F_GETFD);
  if (flags >= 0) ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
}

int64_t NowSec() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string Fmt(const char* f, ...) {
  char buf[1024];
  va_list ap;
  va_start(ap, f);
  std::vsnprintf(buf, sizeof buf, f, ap);
  va_end(ap);
  return buf;
}

std::string Narrow(const char16_t* w) {
  std::string s;
  for (; *w; ++w) s.push_back(static_cast<char>(*w & 0xFF));
  return s;
}

bool SameAddr(const sockaddr_in& a, const sockaddr_in& b) {
  return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A worker delivering one received chunk for longer than this is passed over
// when a new client is bound.
constexpr int64_t kStalledNs = 20'000'000;

// One worker thread and the io_context it alone runs; `clients` counts the
// clients bound to it, `deliveringSince` is when its current delivery began
// (0 while it waits).
struct Worker {
  std::atomic<uint32_t> clients{0};
  std::atomic<int64_t> deliveringSince{0};
  asio::io_context io{1};
  std::unique_ptr<asio::executor_work_guard<asio::io_context::executor_type>> work;
  std::thread thread;
};

struct Session {
  // Takes over the place reserved on `w` when the client was bound to it.
  Session(Worker& w, uint32_t id_, const sockaddr_in& peer_, asio::ip::tcp::socket&& s)
      : id(id_), peer(peer_), worker(w), sock(std::move(s)), ring(kDefaultRingSize) {
    fd = sock.native_handle();
    lastRecvSec = NowSec();
  }
  ~Session() { worker.clients.fetch_sub(1); }

  const uint32_t id;
  const sockaddr_in peer;
  // The socket belongs to the worker's io_context, whose single thread runs
  // every handler of this client: they never overlap.
  Worker& worker;
  asio::ip::tcp::socket sock;
  int fd;
  CCycleBuffer ring;
  std::atomic<int64_t> lastRecvSec{0};
  std::atomic<bool> alive{true};   // in the client map
  // Set, under sendMu, by the first send that failed; reported by the drop.
  std::atomic<int> failCode{0};
  uint8_t recvBuf[kServerChunk];
  uint8_t packetBuf[kServerChunk];

  // Send side: every packet goes to the socket when it is sent; only bytes
  // the socket does not take at once wait here, in order, and only one
  // writer drains them at a time.
  std::mutex sendMu;
  std::deque<std::vector<uint8_t>> queue;
  size_t frontOffset = 0;
  size_t queued = 0;
  bool waiting = false;  // a wait for writability is armed
  bool dead = false;

  // A send failed or the client was dropped: nothing is sent to it any more.
  bool Gone() const { return failCode.load(std::memory_order_relaxed) != 0 || !alive.load(); }

  // Under sendMu: the first failure of the send side. What waits is
  // dropped and the socket shut down, which ends the client's receive on its
  // worker; that reports the drop with this code.
  void FailLocked(int code) {
    if (dead || failCode.load() != 0) return;
    failCode.store(code);
    queue.clear();
    queued = 0;
    frontOffset = 0;
    ::shutdown(fd, SHUT_RDWR);
  }

  void Kill() {
    {
      std::lock_guard<std::mutex> g(sendMu);
      dead = true;
      queue.clear();
      queued = 0;
      frontOffset = 0;
    }
    ::shutdown(fd, SHUT_RDWR);
  }
};
using SessionPtr = std::shared_ptr<Session>;

// The packet that a send export builds, reused by the calling thread.
thread_local std::vector<uint8_t> tPacket;
// The client whose packets the calling worker delivers, if any, and its
// server: its own receive callbacks answer it without a look-up in the
// client map.
struct Delivering {
  const void* server = nullptr;
  const SessionPtr* session = nullptr;
};
thread_local Delivering tDelivering;

}  // namespace

class CTcpServer {
 public:
  CTcpServer() : log_(kServerLogLine, true) {}
  ~CTcpServer();

  int Init(const char* ip, uint16_t port, void* recv, void* conn, void* disc, const char* logFile,
           uint32_t timeOutSec, const void* header, uint32_t headerLen, uint32_t maxLen, bool ex, void* user);
  int Start();
  int Stop();

  int SendBySocket(uint32_t socket, const PacketWords& w, const void* data, uint32_t len);
  int SendByAddr(const sockaddr_in& a, const PacketWords& w, const void* data, uint32_t len);
  int SendToAll(const PacketWords& w, const void* data, uint32_t len);
  int SendToGroup(const uint32_t* group, uint32_t count, const PacketWords& w, const void* data, uint32_t len);
  int SendExcluding(const uint32_t* excl, uint32_t count, bool single, const PacketWords& w, const void* data,
                    uint32_t len);
  int Kick(uint32_t socket, const sockaddr_in* byAddr, sockaddr_in* peerOut, uint32_t* socketOut);
  int IsValid(uint32_t socket);
  int Socket2Addr(uint32_t socket, sockaddr_in* out);
  int Addr2Socket(const sockaddr_in& a, uint32_t* out);
  uint32_t GetAll(KovraClientEntry* out, uint32_t cap);
  uint32_t Count();
  int ServerAddr(sockaddr_in* out);
  NetLog& Log() { return log_; }

 private:
  void InitFail(const std::string& msg, int code) {
    log_.Stop();
    log_.Error(msg, code);
  }
  // On the listen thread: waits for connections, takes every waiting one
  // and binds each to a worker.
  void ArmAccept();
  void OnAcceptReady(const asio::error_code& ec);
  // An accept failed (out of descriptors, say): logged when the pause
  // begins, tried again every 100 ms without a line per try.
  void AcceptFailed(int code);
  void RetryAccept();
  void Accepted(int fd);
  // True when kBacklog accepted clients wait for their connected callback:
  // the listen thread then accepts no more until one of them returns.
  bool HeldAtBacklog();
  // A client accepted for the owner is off the listen thread's bound: its
  // connected callback returned, or it never came to run.
  void OwnerTookClient();
  Worker& PickWorker();
  // On a connect thread: the connected callback, then the first receive.
  void RunConnected(const SessionPtr& s);
  void ArmReceive(const SessionPtr& s);
  // A receive completed with n bytes, received into the ring or recvBuf.
  void OnRead(const SessionPtr& s, const asio::error_code& ec, size_t n, bool inRing);
  void Deliver(const SessionPtr& s);
  void ArmWritable(const SessionPtr& s);
  void OnWritable(const SessionPtr& s, const asio::error_code& ec);
  // Hands one packet to the client's socket (behind the bytes its send queue
  // holds). 0, 87 when the client is gone (logged unless `quiet`: a
  // broadcast passes a gone client over without a word), or the send's
  // error.
  int SendTo(const SessionPtr& s, const std::vector<uint8_t>& pkt, bool quiet = false);
  // Sends to every client but the excluded ones, from a copy of the client
  // map taken under the server lock, without that lock; broadcasts take
  // their turns, so all clients get them in one order.
  void SendToEach(const std::vector<uint8_t>& pkt, const uint32_t* excl, uint32_t count);
  // Under the client's send lock: sends the bytes, queueing what the socket
  // does not take. 0, kErrSendQueueFull, or the send call's error.
  int WriteLocked(const SessionPtr& s, const uint8_t* data, size_t len);
  // Logs the failure that failed the client's send side (once per client,
  // under its send lock).
  void LogSendFailure(const SessionPtr& s, int code);
  bool Remove(const SessionPtr& s);
  void DropWithReason(const SessionPtr& s, uint32_t reason, int code);
  void Disconnected(const SessionPtr& s, uint32_t reason);
  void ScanTimeOuts();
  void TimerMain();
  SessionPtr Find(uint32_t socket);
  // Builds the packet into `out`.
  bool Build(const PacketWords& w, const void* data, uint32_t len, std::vector<uint8_t>& out);
  bool BuildLocked(const PacketWords& w, const void* data, uint32_t len, std::vector<uint8_t>& out);
  uint32_t NextId();

  std::recursive_mutex mu_;
  // Orders the broadcasts (taken before mu_, never under it, and nothing
  // under it calls back into the owner); `each_` is the broadcast's copy of
  // the live clients it sends to.
  std::mutex broadcastMu_;
  std::vector<SessionPtr> each_;
  NetLog log_;
  bool initialised_ = false;
  bool started_ = false;
  // Made at the first initialisation and kept for the object's life, so that
  // every socket and timer below is gone before its io_context.
  std::vector<std::unique_ptr<Worker>> workers_;
  // The listen thread's io_context: the listening socket and its retry timer.
  std::unique_ptr<asio::io_context> acceptIo_;
  std::unique_ptr<asio::executor_work_guard<asio::io_context::executor_type>> acceptWork_;
  std::thread acceptThread_;
  std::unique_ptr<asio::ip::tcp::acceptor> acceptor_;
  std::unique_ptr<asio::steady_timer> acceptRetry_;
  // Accepted clients whose connected callback has not returned (at most
  // kBacklog), whether the listen thread stopped for them, and whether
  // accepting is on at all (from Init to Stop). The kernel's backlog holds
  // what comes meanwhile, so a slow owner costs the server no descriptors.
  std::mutex acceptMu_;
  uint32_t awaitingOwner_ = 0;
  bool acceptHeld_ = false;
  bool acceptOpen_ = false;
  // On the listen thread only: the accepts that failed since the last one
  // that succeeded.
  uint32_t acceptFailures_ = 0;
  // Its queued jobs hold clients, whose sockets belong to the workers.
  ConnectRunner connectRunner_;
  uint32_t workerCount_ = 0;
  sockaddr_in bound_{};
  uint32_t timeOutSec_ = 0;
  std::vector<uint8_t> header_;
  uint32_t maxPacketLen_ = 0;
  bool ex_ = false;
  void* user_ = nullptr;
  KovraServerRecvFn recv_ = nullptr;
  KovraServerConnectedFn conn_ = nullptr;
  KovraServerDisconnectedFn disc_ = nullptr;
  KovraServerRecvExFn recvEx_ = nullptr;
  KovraServerConnectedExFn connEx_ = nullptr;
  KovraServerDisconnectedExFn discEx_ = nullptr;
  std::string logFile_;
  std::map<uint32_t, SessionPtr> clients_;
  uint32_t nextId_ = 0;
  std::thread timer_;
  plat::Event timerStop_{true, false};
};

CTcpServer::~CTcpServer() {
  timerStop_.Set();
  if (timer_.joinable()) timer_.join();
  log_.Stop();
  asio::error_code ec;
  if (acceptor_) acceptor_->close(ec);
  for (auto& [id, s] : clients_) {
    s->Kill();
    s->sock.close(ec);
  }
  clients_.clear();
}

uint32_t CTcpServer::NextId() {
  do {
    ++nextId_;
  } while (nextId_ == 0 || nextId_ == 0xFFFFFFFFu || clients_.count(nextId_));
  return nextId_;
}

int CTcpServer::Init(const char* ip, uint16_t port, void* recv, void* conn, void* disc, const char* logFile,
                     uint32_t timeOutSec, const void* header, uint32_t headerLen, uint32_t maxLen, bool ex,
                     void* user) {
  std::lock_guard<std::recursive_mutex> g(mu_);
  if (initialised_) {
    log_.Error("InitServer failed,Initialization has already been completed.", kErrLogFile);
    return kErrAlreadyInit;
  }
  if (logFile != nullptr && !log_.Active()) {
    if (std::strlen(logFile) >= 200) {
      log_.Error("Error! InitServer failed,Invalid log file parameter.", kErrInvalidParam);
      return kErrInvalidParam;
    }
    switch (log_.Start(logFile)) {
      case NetLog::StartResult::Ok: break;
      case NetLog::StartResult::FileFailed:
        log_.Error("Error! InitServer failed,Invalid log file.", kErrLogFile);
        return kErrLogFile;
      case NetLog::StartResult::ThreadFailed:
        log_.Error("Error! InitServer failed,Create log thread failed.", kErrNoThread);
        return kErrNoThread;
    }
  }
  if (ip == nullptr || std::strlen(ip) >= 20) {
    InitFail("Error! InitServer failed,Invalid Ip address.", kErrInvalidParam);
    return kErrInvalidParam;
  }
  if (port == 0) {
    InitFail("Error! InitServer failed,Invalid Ip port.", kErrInvalidParam);
    return kErrInvalidParam;
  }
  if (recv == nullptr) {
    InitFail(ex ? "Error! InitServer failed,Invalid lpfnRecvEx." : "Error! InitServer failed,Invalid lpfnRecv.",
             kErrInvalidParam);
    return kErrInvalidParam;
  }
  if (conn == nullptr) {
    InitFail(ex ? "Error! InitServer failed,Invalid lpfnClientConnectedEx."
                : "Error! InitServer failed,Invalid lpfnClientConnected.",
             kErrInvalidParam);
    return kErrInvalidParam;
  }
  if (disc == nullptr) {
    InitFail(ex ? "Error! InitServer failed,Invalid lpfnClientDisconnectedEx."
                : "Error! InitServer failed,Invalid lpfnClientDisconnected.",
             kErrInvalidParam);
    return kErrInvalidParam;
  }
  if (timeOutSec == 0) {
    InitFail("Error! InitServer failed,Invalid timeOutSec.", kErrInvalidParam);
    return kErrInvalidParam;
  }
  if (header == nullptr) {
    InitFail("Error! InitServer failed,Invalid PacketHeader.", kErrInvalidParam);
    return kErrInvalidParam;
  }
  if (headerLen == 0 || headerLen > kMaxHeaderLen) {
    InitFail("Error! InitServer failed,Invalid PacketHeaderLen.", kErrInvalidParam);
    return kErrInvalidParam;
  }
  if (maxLen == 0) {
    InitFail("Error! InitServer failed,Invalid MaxPacketLen.", kErrInvalidParam);
    return kErrInvalidParam;
  }

  ex_ = ex;
  user_ = user;
  if (ex) {
    recvEx_ = reinterpret_cast<KovraServerRecvExFn>(recv);
    connEx_ = reinterpret_cast<KovraServerConnectedExFn>(conn);
    discEx_ = reinterpret_cast<KovraServerDisconnectedExFn>(disc);
  } else {
    recv_ = reinterpret_cast<KovraServerRecvFn>(recv);
    conn_ = reinterpret_cast<KovraServerConnectedFn>(conn);
    disc_ = reinterpret_cast<KovraServerDisconnectedFn>(disc);
  }
  logFile_ = logFile ? logFile : "";
  timeOutSec_ = timeOutSec;
  header_.assign(static_cast<const uint8_t*>(header), static_cast<const uint8_t*>(header) + headerLen);
  maxPacketLen_ = maxLen;

  // An address text that does not parse stands for INADDR_NONE, which no
  // interface has: the bind then fails.
  bound_ = sockaddr_in{};
  bound_.sin_family = AF_INET;
  bound_.sin_port = htons(port);
  if (inet_pton(AF_INET, ip, &bound_.sin_addr) != 1) bound_.sin_addr.s_addr = INADDR_NONE;

  workerCount_ = ServerWorkerCount(std::thread::hardware_concurrency());
  while (workers_.size() < workerCount_) {
    workers_.push_back(std::make_unique<Worker>());
    // The worker's reactor (its epoll, wake-up and timer descriptors) is
    // made now rather than by its first client, so that the server's
    // descriptors do not grow with its first clients.
    asio::ip::tcp::socket reactorNow(workers_.back()->io);
  }
  if (!acceptIo_) acceptIo_ = std::make_unique<asio::io_context>(1);
  auto acc = std::make_unique<asio::ip::tcp::acceptor>(*acceptIo_);
  asio::error_code ec;
  acc->open(asio::ip::tcp::v4(), ec);
  if (ec) {
    InitFail("Error! InitServer failed,Invalid socket handle.", WsaFromErrno(ec.value()));
    return WsaFromErrno(ec.value());
  }
  // Programs this process starts must never hold the listening socket.
  SetCloseOnExec(acc->native_handle());
  // Windows lets a listener bind while old connections of the port linger in
  // TIME_WAIT; Linux needs SO_REUSEADDR for the same.
  acc->set_option(asio::socket_base::reuse_address(true), ec);
  acc->non_blocking(true, ec);
  if (ec) {
    InitFail("Error! InitServer failed,Set listen socket to FIONBIO mode error.", WsaFromErrno(ec.value()));
    return WsaFromErrno(ec.value());
  }
  if (::bind(acc->native_handle(), reinterpret_cast<const sockaddr*>(&bound_), sizeof bound_) != 0) {
    int e = WsaFromErrno(errno);
    InitFail("Error! InitServer failed,Error socket bind operation.", e);
    return e;
  }
  log_.Line("Create a ListenThread success.");
  log_.Line(Fmt("Create %d WorkerThread success.", static_cast<int>(workerCount_)));
  acc->listen(static_cast<int>(kBacklog), ec);
  if (ec) {
    InitFail("Error! InitServer failed,Error socket lister operation.", WsaFromErrno(ec.value()));
    return WsaFromErrno(ec.value());
  }
  acceptor_ = std::move(acc);
  acceptRetry_ = std::make_unique<asio::steady_timer>(*acceptIo_);
  for (auto& w : workers_) {
    w->work = std::make_unique<asio::executor_work_guard<asio::io_context::executor_type>>(w->io.get_executor());
  }
  acceptWork_ =
      std::make_unique<asio::executor_work_guard<asio::io_context::executor_type>>(acceptIo_->get_executor());
  {
    std::lock_guard<std::mutex> a(acceptMu_);
    awaitingOwner_ = 0;
    acceptHeld_ = false;
    acceptOpen_ = true;
  }
  acceptFailures_ = 0;
  // Connections that arrive before the start wait in the listen queue.
  ArmAccept();
  timerStop_.Reset();
  timer_ = std::thread([this] { TimerMain(); });
  log_.Line("InitServer success.");
  initialised_ = true;
  return 0;
}

int CTcpServer::Start() {
  std::lock_guard<std::recursive_mutex> g(mu_);
  if (started_) {
    log_.Error("Error! StartServer failed,The server has been started.", kErrRunning);
    return kErrRunning;
  }
  started_ = true;
  if (initialised_) {
    for (auto& w : workers_) {
      w->io.restart();
      w->thread = std::thread([io = &w->io] {
        plat::NameThisThread("kovra-worker");
        io->run();
      });
    }
    connectRunner_.Start(workerCount_);
    acceptIo_->restart();
    acceptThread_ = std::thread([io = acceptIo_.get()] {
      plat::NameThisThread("kovra-listen");
      io->run();
    });
  }
  log_.Line("StartServer success.");
  return 0;
}

int CTcpServer::Stop() {
  std::vector<std::thread> threads;
  std::thread listen;
  {
    std::lock_guard<std::recursive_mutex> g(mu_);
    if (!started_) {
      log_.Error("Error! StopServer failed,The server not active.", kErrNotStarted);
      return kErrNotStarted;
    }
    started_ = false;
    for (auto& w : workers_) {
      if (w->thread.joinable()) threads.push_back(std::move(w->thread));
    }
    listen = std::move(acceptThread_);
  }
  log_.Stop();
  timerStop_.Set();
  if (timer_.joinable()) timer_.join();
  // No client is accepted from here on; connected callbacks not begun yet are
  // dropped, running ones end first.
  {
    std::lock_guard<std::mutex> a(acceptMu_);
    acceptOpen_ = false;
  }
  if (acceptIo_) {
    acceptWork_.reset();
    acceptIo_->stop();
  }
  if (listen.joinable()) listen.join();
  connectRunner_.Stop();
  for (auto& w : workers_) {
    w->work.reset();
    w->io.stop();
  }
  bool fromWorker = false;
  for (auto& t : threads) {
    if (t.get_id() == std::this_thread::get_id()) {
      fromWorker = true;
      t.detach();  // stopped from inside a callback: this worker ends on return
    } else {
      t.join();
    }
  }
  std::map<uint32_t, SessionPtr> clients;
  {
    std::lock_guard<std::recursive_mutex> g(mu_);
    clients.swap(clients_);
    for (auto& [id, s] : clients) s->alive = false;
    recv_ = nullptr;
    conn_ = nullptr;
    disc_ = nullptr;
    recvEx_ = nullptr;
    connEx_ = nullptr;
    discEx_ = nullptr;
    user_ = nullptr;
    header_.clear();
    maxPacketLen_ = 0;
    logFile_.clear();
    bound_ = sockaddr_in{};
    initialised_ = false;
  }
  asio::error_code ec;
  if (acceptor_) acceptor_->close(ec);
  if (acceptRetry_) acceptRetry_->cancel();
  if (acceptIo_) {
    acceptIo_->restart();
    acceptIo_->poll();
  }
  for (auto& [id, s] : clients) {
    s->Kill();
    s->sock.close(ec);
  }
  clients.clear();
  // Run what the closes cancelled, so that every client's resources go now
  // (from inside a callback they go when the object is closed).
  if (!fromWorker) {
    for (auto& w : workers_) {
      w->io.restart();
      w->io.poll();
    }
  }
  log_.Line("StopServer success.");
  return 0;
}

void CTcpServer::TimerMain() {
  while (!timerStop_.Wait(1000)) ScanTimeOuts();
}

void CTcpServer::ArmAccept() {
  acceptor_->async_wait(asio::socket_base::wait_read, [this](const asio::error_code& ec) { OnAcceptReady(ec); });
}

void CTcpServer::RetryAccept() {
  // Out of descriptors or similar: try again shortly instead of spinning.
  acceptRetry_->expires_after(std::chrono::milliseconds(100));
  acceptRetry_->async_wait([this](const asio::error_code& e) {
    if (!e) ArmAccept();
  });
}

void CTcpServer::AcceptFailed(int code) {
  if (acceptFailures_++ == 0) {
    log_.Error("Error! PostAcceptOperation()->AcceptEx failed,incorrect AcceptEx operation.", code);
  }
  RetryAccept();
}

bool CTcpServer::HeldAtBacklog() {
  std::lock_guard<std::mutex> a(acceptMu_);
  if (awaitingOwner_ < kBacklog) return false;
  acceptHeld_ = true;
  return true;
}

void CTcpServer::OwnerTookClient() {
  std::lock_guard<std::mutex> a(acceptMu_);
  if (awaitingOwner_ > 0) --awaitingOwner_;
  if (!acceptHeld_ || !acceptOpen_) return;
  // The listen thread stopped at the bound and armed nothing: it goes on.
  acceptHeld_ = false;
  asio::post(*acceptIo_, [this] {
    {
      std::lock_guard<std::mutex> again(acceptMu_);
      if (!acceptOpen_) return;
    }
    ArmAccept();
  });
}

void CTcpServer::OnAcceptReady(const asio::error_code& ec) {
  if (ec == asio::error::operation_aborted) return;
  if (ec) {
    AcceptFailed(WsaFromErrno(ec.value()));
    return;
  }
  // Every connection waiting now is taken, so that a burst is accepted in
  // one go, as long as the owner keeps up with the connected callbacks.
  for (;;) {
    if (HeldAtBacklog()) return;
    const int fd = ::accept4(acceptor_->native_handle(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd >= 0) {
      if (acceptFailures_ != 0) {
        log_.Line(Fmt("Clients are accepted again after %u failed AcceptEx operations.", acceptFailures_));
        acceptFailures_ = 0;
      }
      Accepted(fd);
      continue;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) break;
    if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO) continue;
    AcceptFailed(WsaFromErrno(errno));
    return;
  }
  ArmAccept();
}

Worker& CTcpServer::PickWorker() {
  // The worker with the fewest clients among those not held up in a long
  // delivery (among all when every one is); its place is reserved now and
  // handed to the client's session.
  const int64_t now = NowNs();
  auto stalled = [now](const Worker& w) {
    const int64_t since = w.deliveringSince.load(std::memory_order_relaxed);
    return since != 0 && now - since > kStalledNs;
  };
  Worker* best = nullptr;
  bool bestStalled = true;
  for (auto& w : workers_) {
    const bool st = stalled(*w);
    if (best == nullptr || (bestStalled && !st) ||
        (st == bestStalled && w->clients.load() < best->clients.load())) {
      best = w.get();
      bestStalled = st;
    }
  }
  best->clients.fetch_add(1);
  return *best;
}

void CTcpServer::Accepted(int fd) {
  // A connection reset while it waited in the queue has no peer any more:
  // it is dropped without a word, never reported as a client at 0.0.0.0.
  sockaddr_in peer{};
  socklen_t plen = sizeof peer;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &plen) != 0 || peer.sin_family != AF_INET) {
    ::close(fd);
    return;
  }
  Worker& target = PickWorker();
  // Without a session the reserved place is given back.
  struct Reservation {
    Worker* w;
    ~Reservation() {
      if (w) w->clients.fetch_sub(1);
    }
  } reservation{&target};
  asio::ip::tcp::socket sock(target.io);
  asio::error_code ec;
  sock.assign(asio::ip::tcp::v4(), fd, ec);
  if (ec) {
    ::close(fd);
    log_.Error("Error! PostAcceptOperation()->WSASocket() failed,Invalid socket handle.", WsaFromErrno(ec.value()));
    return;
  }
  char ipText[INET_ADDRSTRLEN] = {0};
  inet_ntop(AF_INET, &peer.sin_addr, ipText, sizeof ipText);

  SessionPtr s;
  {
    std::lock_guard<std::recursive_mutex> g(mu_);
    if (!initialised_) return;
    uint32_t id = NextId();
    s = std::make_shared<Session>(target, id, peer, std::move(sock));
    reservation.w = nullptr;
    log_.Line(Fmt("Client:%s :%u,socket:%d,Connected.", ipText, ntohs(peer.sin_port), static_cast<int>(id)));
    clients_.emplace(id, s);
  }

  // Dead peers are found by TCP keep-alive: first probe after 5 s of silence,
  // then one probe a second.
  int on = 1, idle = 5, intvl = 1, cnt = 10;
  if (::setsockopt(s->fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) != 0 ||
      ::setsockopt(s->fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle) != 0 ||
      ::setsockopt(s->fd, IPPROTO_TCP, TCP_KEEPINTVL, &intvl, sizeof intvl) != 0 ||
      ::setsockopt(s->fd, IPPROTO_TCP, TCP_KEEPCNT, &cnt, sizeof cnt) != 0) {
    log_.Error("Error! SetHeartBeatCheck failed,WSAIoctl() failed.", WsaFromErrno(errno));
    if (Remove(s)) s->Kill();
    log_.Line("Error! CompleteAccept->SetHeartBeatCheck() failed.");
    return;
  }
  ::setsockopt(s->fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);

  {
    std::lock_guard<std::mutex> a(acceptMu_);
    ++awaitingOwner_;
  }
  if (!connectRunner_.Submit([this, s] { RunConnected(s); })) {
    log_.Error("Error! CreateThread failed,Invalid connect thread handle.", kErrNoThread);
    if (Remove(s)) s->Kill();
    OwnerTookClient();
  }
}

void CTcpServer::RunConnected(const SessionPtr& s) {
  // A client dropped before its turn (kicked, or the server stopping) is
  // not announced after its drop.
  if (!s->alive) {
    OwnerTookClient();
    return;
  }
  if (ex_) {
    if (connEx_) connEx_(this, s->id, &s->peer, user_);
  } else if (conn_) {
    conn_(this, s->id, &s->peer);
  }
  OwnerTookClient();
  asio::post(s->sock.get_executor(), [this, s] { ArmReceive(s); });
}

void CTcpServer::ArmReceive(const SessionPtr& s) {
  if (!s->alive) return;
  // While the client's ring has room for a whole chunk, the socket's bytes
  // are received straight into it; otherwise into recvBuf, so that a chunk
  // that does not fit is seen whole.
  uint8_t* p[2];
  uint32_t l[2];
  if (s->ring.FreeSpans(p, l, kServerChunk) == kServerChunk) {
    auto done = [this, s](const asio::error_code& ec, size_t n) { OnRead(s, ec, n, true); };
    if (l[1] == 0) {
      s->sock.async_read_some(asio::buffer(p[0], l[0]), std::move(done));
    } else {
      std::array<asio::mutable_buffer, 2> bufs{asio::buffer(p[0], l[0]), asio::buffer(p[1], l[1])};
      s->sock.async_read_some(bufs, std::move(done));
    }
    return;
  }
  s->sock.async_read_some(asio::buffer(s->recvBuf, sizeof s->recvBuf),
                          [this, s](const asio::error_code& ec, size_t n) { OnRead(s, ec, n, false); });
}

void CTcpServer::OnRead(const SessionPtr& s, const asio::error_code& ec, size_t n, bool inRing) {
  if (ec || n == 0) {
    if (ec == asio::error::operation_aborted) return;
    int fail = s->failCode.load();
    if (fail != 0) {
      DropWithReason(s, KOVRA_DISCONNECT_ERROR, fail);
    } else if (ec == asio::error::eof || !ec) {
      DropWithReason(s, KOVRA_DISCONNECT_NORMAL, 0);
    } else {
      DropWithReason(s, KOVRA_DISCONNECT_ERROR, WsaFromErrno(ec.value()));
    }
    return;
  }
  s->lastRecvSec = NowSec();
  if (!s->alive) return;
  if (inRing) {
    s->ring.Commit(static_cast<uint32_t>(n));
  } else if (!s->ring.Write(s->recvBuf, static_cast<uint32_t>(n))) {
    // Gluing later bytes onto a partial packet would corrupt the stream.
    log_.Error("Error! Receive buffer is full.", kErrNoBuffers);
    DropWithReason(s, KOVRA_DISCONNECT_ERROR, kErrNoBuffers);
    return;
  }
  s->worker.deliveringSince.store(NowNs(), std::memory_order_relaxed);
  Deliver(s);
  s->worker.deliveringSince.store(0, std::memory_order_relaxed);
  ArmReceive(s);
}

void CTcpServer::Deliver(const SessionPtr& s) {
  const uint32_t maximum = std::min(maxPacketLen_, kServerChunk);
  const uint32_t markerLen = static_cast<uint32_t>(header_.size());
  ExtractResult r = PacketOut;
  while (r != Empty && r != NeedMore) {
    if (!s->alive) break;
    uint32_t len = 0;
    r = s->ring.ExtractPacket(header_.data(), markerLen, s->packetBuf, &len, maximum);
    if (r == BadArguments) break;
    if (r != PacketOut) continue;
    DecodedPacket p;
    if (!DecodePacket(s->packetBuf, len, markerLen, p)) continue;
    tDelivering = Delivering{this, &s};
    if (ex_) {
      recvEx_(this, s->id, &s->peer, p.words.reserved, p.words.code, p.words.value, p.words.param1, p.words.param2,
              p.data, p.dataLen, user_);
    } else {
      recv_(this, s->id, &s->peer, p.words.reserved, p.words.code, p.words.value, p.words.param1, p.words.param2,
            p.data, p.dataLen);
    }
    tDelivering = Delivering{};
  }
}

bool CTcpServer::Remove(const SessionPtr& s) {
  std::lock_guard<std::recursive_mutex> g(mu_);
  auto it = clients_.find(s->id);
  if (it == clients_.end() || it->second != s) return false;
  clients_.erase(it);
  s->alive = false;
  return true;
}

void CTcpServer::Disconnected(const SessionPtr& s, uint32_t reason) {
  if (ex_) {
    if (discEx_) discEx_(this, s->id, &s->peer, reason, user_);
  } else if (disc_) {
    disc_(this, s->id, &s->peer, reason);
  }
}

void CTcpServer::DropWithReason(const SessionPtr& s, uint32_t reason, int code) {
  if (!Remove(s)) return;
  s->Kill();
  char ipText[INET_ADDRSTRLEN] = {0};
  inet_ntop(AF_INET, &s->peer.sin_addr, ipText, sizeof ipText);
  unsigned port = ntohs(s->peer.sin_port);
  int id = static_cast<int>(s->id);
  if (reason == KOVRA_DISCONNECT_NORMAL) {
    log_.Line(Fmt("Client:%s :%u,socket:%d,Normal exit,Disconnected.", ipText, port, id));
  } else {
    log_.Line(Fmt("Client:%s :%u,socket:%d,Non-normal exit,Disconnected,ErrorCode:%d", ipText, port, id, code));
  }
  Disconnected(s, reason);
}

void CTcpServer::ScanTimeOuts() {
  std::vector<SessionPtr> expired;
  {
    std::lock_guard<std::recursive_mutex> g(mu_);
    int64_t now = NowSec();
    for (auto it = clients_.begin(); it != clients_.end();) {
      const SessionPtr& s = it->second;
      if (now - s->lastRecvSec.load() > static_cast<int64_t>(timeOutSec_)) {
        char ipText[INET_ADDRSTRLEN] = {0};
        inet_ntop(AF_INET, &s->peer.sin_addr, ipText, sizeof ipText);
        log_.Line(Fmt("Client:%s :%u,socket:%d,TimeOut exit,Disconnected.", ipText, ntohs(s->peer.sin_port),
                      static_cast<int>(s->id)));
        s->alive = false;
        expired.push_back(s);
        it = clients_.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& s : expired) {
    Disconnected(s, KOVRA_DISCONNECT_TIMEOUT);
    s->Kill();
  }
}

SessionPtr CTcpServer::Find(uint32_t socket) {
  std::lock_guard<std::recursive_mutex> g(mu_);
  auto it = clients_.find(socket);
  return it == clients_.end() ? nullptr : it->second;
}

bool CTcpServer::Build(const PacketWords& w, const void* data, uint32_t len, std::vector<uint8_t>& out) {
  std::lock_guard<std::recursive_mutex> g(mu_);
  return BuildLocked(w, data, len, out);
}

bool CTcpServer::BuildLocked(const PacketWords& w, const void* data, uint32_t len, std::vector<uint8_t>& out) {
  out.clear();
  if (header_.empty()) return false;
  if (!BuildPacket(header_.data(), static_cast<uint32_t>(header_.size()), w, data, len, out)) {
    log_.Error("Error! Send Data failed,Packet is too long.", kErrInvalidParam);
    return false;
  }
  return true;
}

int CTcpServer::SendTo(const SessionPtr& s, const std::vector<uint8_t>& pkt, bool quiet) {
  if (quiet && s->Gone()) return kErrInvalidParam;
  std::unique_lock<std::mutex> g(s->sendMu);
  if (s->dead || s->Gone()) {
    // Dropped since it was looked up, or its send side failed before.
    g.unlock();
    if (!quiet) {
      log_.Error("Error! SendData failed,Invalid socket handle or this socket disconnected.", kErrInvalidParam);
    }
    return kErrInvalidParam;
  }
  const int e = WriteLocked(s, pkt.data(), pkt.size());
  if (e == 0) return 0;
  // The drop itself is reported by the client's receive path on a worker, so
  // that no disconnect callback runs inside a send call of the owner; its
  // line follows this one.
  LogSendFailure(s, e);
  s->FailLocked(e);
  return e;
}

int CTcpServer::WriteLocked(const SessionPtr& s, const uint8_t* data, size_t len) {
  size_t off = 0;
  if (s->queue.empty() && !s->waiting) {
    ssize_t n = ::send(s->fd, data, len, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) {
      if (errno != EAGAIN && errno != EWOULDBLOCK) return WsaFromErrno(errno);
      n = 0;
    }
    off = static_cast<size_t>(n);
    if (off == len) return 0;
  }
  size_t rest = len - off;
  if (s->queued + rest > kServerSendQueueLimit) return kErrSendQueueFull;
  s->queue.emplace_back(data + off, data + len);
  s->queued += rest;
  if (!s->waiting) {
    s->waiting = true;
    ArmWritable(s);
  }
  return 0;
}

void CTcpServer::LogSendFailure(const SessionPtr& s, int code) {
  if (code == kErrSendQueueFull) {
    char ipText[INET_ADDRSTRLEN] = {0};
    inet_ntop(AF_INET, &s->peer.sin_addr, ipText, sizeof ipText);
    log_.Error(Fmt("Error! Client:%s :%u,socket:%d,send queue is full.", ipText, ntohs(s->peer.sin_port),
                   static_cast<int>(s->id)),
               kErrSendQueueFull);
  } else {
    log_.Error("Error! IssueSendOperation->WSASend() occured a error.", code);
  }
}

void CTcpServer::ArmWritable(const SessionPtr& s) {
  asio::post(s->sock.get_executor(), [this, s] {
    s->sock.async_wait(asio::socket_base::wait_write, [this, s](const asio::error_code& ec) { OnWritable(s, ec); });
  });
}

void CTcpServer::OnWritable(const SessionPtr& s, const asio::error_code& ec) {
  std::unique_lock<std::mutex> g(s->sendMu);
  if (s->dead || ec) {
    s->waiting = false;
    return;
  }
  while (!s->queue.empty()) {
    iovec iov[64];
    int cnt = 0;
    size_t off = s->frontOffset;
    for (auto it = s->queue.begin(); it != s->queue.end() && cnt < 64; ++it, ++cnt) {
      iov[cnt].iov_base = it->data() + off;
      iov[cnt].iov_len = it->size() - off;
      off = 0;
    }
    msghdr mh{};
    mh.msg_iov = iov;
    mh.msg_iovlen = static_cast<size_t>(cnt);
    ssize_t n = ::sendmsg(s->fd, &mh, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        ArmWritable(s);
        return;
      }
      int e = WsaFromErrno(errno);
      s->waiting = false;
      if (s->failCode.load() == 0) LogSendFailure(s, e);
      s->FailLocked(e);
      return;
    }
    size_t sent = static_cast<size_t>(n);
    s->queued -= sent;
    while (sent > 0) {
      size_t left = s->queue.front().size() - s->frontOffset;
      if (sent >= left) {
        sent -= left;
        s->queue.pop_front();
        s->frontOffset = 0;
      } else {
        s->frontOffset += sent;
        sent = 0;
      }
    }
  }
  s->waiting = false;
}

int CTcpServer::SendBySocket(uint32_t socket, const PacketWords& w, const void* data, uint32_t len) {
  if (data == nullptr && len != 0) {
    log_.Error("Error! Send Data failed,Invalid pSendDataBuff.", kErrInvalidParam);
    return kErrInvalidParam;
  }
  if (tDelivering.server == this && (*tDelivering.session)->id == socket) {
    // An answer from the client's own receive callback. The marker cannot
    // change meanwhile: the server is stopped only after its workers ended
    // (or from this very callback). A client dropped since is refused by
    // SendTo.
    if (!BuildLocked(w, data, len, tPacket)) return kErrInvalidParam;
    return SendTo(*tDelivering.session, tPacket);
  }
  SessionPtr s;
  {
    std::lock_guard<std::recursive_mutex> g(mu_);
    auto it = clients_.find(socket);
    if (it == clients_.end()) {
      log_.Error("Error! SendData failed,Invalid socket handle or this socket disconnected.", kErrInvalidParam);
      return kErrInvalidParam;
    }
    s = it->second;
    if (!BuildLocked(w, data, len, tPacket)) return kErrInvalidParam;
  }
  return SendTo(s, tPacket);
}

int CTcpServer::SendByAddr(const sockaddr_in& a, const PacketWords& w, const void* data, uint32_t len) {
  uint32_t socket = 0;
  {
    std::lock_guard<std::recursive_mutex> g(mu_);
    for (auto& [id, s] : clients_) {
      if (SameAddr(s->peer, a)) {
        socket = id;
        break;
      }
    }
  }
  if (socket == 0) {
    if (data == nullptr && len != 0) {
      log_.Error("Error! Send Data failed,Invalid pSendDataBuff.", kErrInvalidParam);
    } else {
      log_.Error("Error! SendData failed,Invalid socket handle or this socket disconnected.", kErrInvalidParam);
    }
    return kErrInvalidParam;
  }
  return SendBySocket(socket, w, data, len);
}

int CTcpServer::SendToAll(const PacketWords& w, const void* data, uint32_t len) {
  if (data == nullptr && len != 0) {
    log_.Error("Error! Send Data failed,Invalid pSendDataBuff.", kErrInvalidParam);
    return 0;
  }
  std::vector<uint8_t>& pkt = tPacket;
  if (!Build(w, data, len, pkt)) return 0;
  SendToEach(pkt, nullptr, 0);
  return 1;
}

void CTcpServer::SendToEach(const std::vector<uint8_t>& pkt, const uint32_t* excl, uint32_t count) {
  // One broadcast at a time, from its copy of the client map to its last
  // write, so that broadcasts from several threads reach every client in one
  // order. The writes do not block, and the server lock is held only for the
  // copy: sends to one client, accepts and drops go on meanwhile.
  std::lock_guard<std::mutex> order(broadcastMu_);
  {
    std::lock_guard<std::recursive_mutex> g(mu_);
    each_.reserve(clients_.size());
    for (auto& [id, s] : clients_) {
      if (s->Gone() || std::find(excl, excl + count, id) != excl + count) continue;
      each_.push_back(s);
    }
  }
  for (const SessionPtr& s : each_) SendTo(s, pkt, true);
  // The copy holds the clients only while they are sent to.
  each_.clear();
}

int CTcpServer::SendToGroup(const uint32_t* group, uint32_t count, const PacketWords& w, const void* data,
                            uint32_t len) {
  if (group == nullptr && count != 0) {
    log_.Error("Error! SendDataToClientGroup failed,Invalid pSocketGroup.", kErrInvalidParam);
    return 0;
  }
  if (count == 0) return 1;
  if (data == nullptr && len != 0) {
    log_.Error("Error! Send Data failed,Invalid pSendDataBuff.", kErrInvalidParam);
    return 0;
  }
  std::vector<uint8_t>& pkt = tPacket;
  if (!Build(w, data, len, pkt)) return 0;
  for (uint32_t i = 0; i < count; ++i) {
    SessionPtr s = Find(group[i]);
    if (!s) {
      log_.Error("Error! SendData failed,Invalid socket handle or this socket disconnected.", kErrInvalidParam);
      continue;
    }
    SendTo(s, pkt);
  }
  return 1;
}

int CTcpServer::SendExcluding(const uint32_t* excl, uint32_t count, bool single, const PacketWords& w,
                              const void* data, uint32_t len) {
  if (!single && excl == nullptr && count != 0) {
    log_.Error("Error! SendDataToClientGroup failed,Invalid pExcludeSocketGroup.", kErrInvalidParam);
    return 0;
  }
  if (data == nullptr && len != 0) {
    log_.Error("Error! Send Data failed,Invalid pSendDataBuff.", kErrInvalidParam);
    return 0;
  }
  std::vector<uint8_t>& pkt = tPacket;
  if (!Build(w, data, len, pkt)) return 0;
  SendToEach(pkt, excl, count);
  return 1;
}

int CTcpServer::Kick(uint32_t socket, const sockaddr_in* byAddr, sockaddr_in* peerOut, uint32_t* socketOut) {
  SessionPtr s;
  {
    std::lock_guard<std::recursive_mutex> g(mu_);
    if (byAddr) {
      if (byAddr->sin_addr.s_addr == 0 || byAddr->sin_port == 0) return 0;
      for (auto& [id, c] : clients_) {
        if (SameAddr(c->peer, *byAddr)) {
          s = c;
          break;
        }
      }
    } else {
      if (socket == 0 || socket == 0xFFFFFFFFu) return 0;
      auto it = clients_.find(socket);
      if (it != clients_.end()) s = it->second;
    }
    if (!s) return 0;
    if (peerOut) *peerOut = s->peer;
    if (socketOut) *socketOut = s->id;
    clients_.erase(s->id);
    s->alive = false;
  }
  s->Kill();
  char ipText[INET_ADDRSTRLEN] = {0};
  inet_ntop(AF_INET, &s->peer.sin_addr, ipText, sizeof ipText);
  log_.Line(Fmt("Client:%s :%u,socket:%d,Exit by server kick out,Disconnected.", ipText, ntohs(s->peer.sin_port),
                static_cast<int>(s->id)));
  Disconnected(s, KOVRA_DISCONNECT_KICKOUT);
  return 1;
}

int CTcpServer::IsValid(uint32_t socket) { return Find(socket) ? 1 : 0; }

int CTcpServer::Socket2Addr(uint32_t socket, sockaddr_in* out) {
  if (socket == 0 || socket == 0xFFFFFFFFu) return 0;
  SessionPtr s = Find(socket);
  if (!s) {
    if (out) *out = sockaddr_in{};
    return 0;
  }
  if (out) *out = s->peer;
  return 1;
}

int CTcpServer::Addr2Socket(const sockaddr_in& a, uint32_t* out) {
  if (out) *out = 0;
  if (a.sin_addr.s_addr == 0 || a.sin_port == 0) return 0;
  std::lock_guard<std::recursive_mutex> g(mu_);
  for (auto& [id, s] : clients_) {
    if (SameAddr(s->peer, a)) {
      if (out) *out = id;
      return 1;
    }
  }
  return 0;
}

uint32_t CTcpServer::GetAll(KovraClientEntry* out, uint32_t cap) {
  std::lock_guard<std::recursive_mutex> g(mu_);
  if (out == nullptr) return 0;
  uint32_t n = 0;
  for (auto& [id, s] : clients_) {
    if (n >= cap) break;
    out[n].socket = id;
    out[n].addr = s->peer;
    ++n;
  }
  return n;
}

uint32_t CTcpServer::Count() {
  std::lock_guard<std::recursive_mutex> g(mu_);
  return static_cast<uint32_t>(clients_.size());
}

int CTcpServer::ServerAddr(sockaddr_in* out) {
  std::lock_guard<std::recursive_mutex> g(mu_);
  if (!started_ || !initialised_ || out == nullptr) return 0;
  *out = bound_;
  return 1;
}

}  // namespace kovra

using kovra::CTcpServer;
using kovra::PacketWords;

namespace {
CTcpServer* S(KovraServerHandle h) { return static_cast<CTcpServer*>(h); }
std::string WideOrEmpty(const char16_t* w) { return w ? kovra::Narrow(w) : std::string(); }
}  // namespace

FTD_API KovraServerHandle KOVRA_SERVER_Create(void) {
  try {
    return new CTcpServer();
  } catch (...) {
    return nullptr;
  }
}

FTD_API void KOVRA_SERVER_Close(KovraServerHandle h) {
  if (!h) return;
  S(h)->Stop();
  delete S(h);
}

FTD_API int KOVRA_SERVER_InitA(KovraServerHandle h, const char* ip, uint16_t port, KovraServerRecvFn recv,
                               KovraServerConnectedFn connected, KovraServerDisconnectedFn disconnected,
                               const char* logFile, uint32_t timeOutSec, const void* packetHeader,
                               uint32_t packetHeaderLen, uint32_t maxPacketLen) {
  if (!h) return 87;
  return S(h)->Init(ip, port, reinterpret_cast<void*>(recv), reinterpret_cast<void*>(connected),
                    reinterpret_cast<void*>(disconnected), logFile, timeOutSec, packetHeader, packetHeaderLen,
                    maxPacketLen, false, nullptr);
}

FTD_API int KOVRA_SERVER_InitW(KovraServerHandle h, const char16_t* ip, uint16_t port, KovraServerRecvFn recv,
                               KovraServerConnectedFn connected, KovraServerDisconnectedFn disconnected,
                               const char16_t* logFile, uint32_t timeOutSec, const void* packetHeader,
                               uint32_t packetHeaderLen, uint32_t maxPacketLen) {
  std::string ipN = WideOrEmpty(ip), logN = WideOrEmpty(logFile);
  return KOVRA_SERVER_InitA(h, ip ? ipN.c_str() : nullptr, port, recv, connected, disconnected,
                            logFile ? logN.c_str() : nullptr, timeOutSec, packetHeader, packetHeaderLen,
                            maxPacketLen);
}

FTD_API int KOVRA_SERVER_Init_ExA(KovraServerHandle h, const char* ip, uint16_t port, KovraServerRecvExFn recv,
                                  KovraServerConnectedExFn connected, KovraServerDisconnectedExFn disconnected,
                                  const char* logFile, uint32_t timeOutSec, const void* packetHeader,
                                  uint32_t packetHeaderLen, uint32_t maxPacketLen, void* user) {
  if (!h) return 87;
  return S(h)->Init(ip, port, reinterpret_cast<void*>(recv), reinterpret_cast<void*>(connected),
                    reinterpret_cast<void*>(disconnected), logFile, timeOutSec, packetHeader, packetHeaderLen,
                    maxPacketLen, true, user);
}

FTD_API int KOVRA_SERVER_Init_ExW(KovraServerHandle h, const char16_t* ip, uint16_t port, KovraServerRecvExFn recv,
                                  KovraServerConnectedExFn connected, KovraServerDisconnectedExFn disconnected,
                                  const char16_t* logFile, uint32_t timeOutSec, const void* packetHeader,
                                  uint32_t packetHeaderLen, uint32_t maxPacketLen, void* user) {
  std::string ipN = WideOrEmpty(ip), logN = WideOrEmpty(logFile);
  return KOVRA_SERVER_Init_ExA(h, ip ? ipN.c_str() : nullptr, port, recv, connected, disconnected,
                               logFile ? logN.c_str() : nullptr, timeOutSec, packetHeader, packetHeaderLen,
                               maxPacketLen, user);
}

FTD_API int KOVRA_SERVER_Start(KovraServerHandle h) { return h ? S(h)->Start() : 87; }
FTD_API int KOVRA_SERVER_Stop(KovraServerHandle h) { return h ? S(h)->Stop() : 87; }

FTD_API int KOVRA_SERVER_SendDataBySocket(KovraServerHandle h, KovraSocket socket, uint32_t reserved, uint32_t code,
                                          uint32_t value, uint32_t param1, uint32_t param2, const void* data,
                                          uint32_t dataLen) {
  if (!h) return 87;
  return S(h)->SendBySocket(socket, PacketWords{reserved, code, value, param1, param2}, data, dataLen);
}

FTD_API int KOVRA_SERVER_SendDataBySocketAddr(KovraServerHandle h, struct sockaddr_in peer, uint32_t reserved,
                                              uint32_t code, uint32_t value, uint32_t param1, uint32_t param2,
                                              const void* data, uint32_t dataLen) {
  if (!h) return 87;
  return S(h)->SendByAddr(peer, PacketWords{reserved, code, value, param1, param2}, data, dataLen);
}

FTD_API int KOVRA_SERVER_SendDataToAllClient(KovraServerHandle h, uint32_t reserved, uint32_t code, uint32_t value,
                                             uint32_t param1, uint32_t param2, const void* data, uint32_t dataLen) {
  if (!h) return 0;
  return S(h)->SendToAll(PacketWords{reserved, code, value, param1, param2}, data, dataLen);
}

FTD_API int KOVRA_SERVER_SendDataToClientGroup(KovraServerHandle h, const KovraSocket* group, uint32_t count,
                                               uint32_t reserved, uint32_t code, uint32_t value, uint32_t param1,
                                               uint32_t param2, const void* data, uint32_t dataLen) {
  if (!h) return 0;
  return S(h)->SendToGroup(group, count, PacketWords{reserved, code, value, param1, param2}, data, dataLen);
}

FTD_API int KOVRA_SERVER_SendDataToExcludeClient(KovraServerHandle h, KovraSocket exclude, uint32_t reserved,
                                                 uint32_t code, uint32_t value, uint32_t param1, uint32_t param2,
                                                 const void* data, uint32_t dataLen) {
  if (!h) return 0;
  return S(h)->SendExcluding(&exclude, 1, true, PacketWords{reserved, code, value, param1, param2}, data, dataLen);
}

FTD_API int KOVRA_SERVER_SendDataToExcludeClientGroup(KovraServerHandle h, const KovraSocket* exclude, uint32_t count,
                                                      uint32_t reserved, uint32_t code, uint32_t value,
                                                      uint32_t param1, uint32_t param2, const void* data,
                                                      uint32_t dataLen) {
  if (!h) return 0;
  return S(h)->SendExcluding(exclude, count, false, PacketWords{reserved, code, value, param1, param2}, data,
                             dataLen);
}

FTD_API int KOVRA_SERVER_CloseClientSocketBySocket(KovraServerHandle h, KovraSocket socket,
                                                   struct sockaddr_in* peerOut) {
  return h ? S(h)->Kick(socket, nullptr, peerOut, nullptr) : 0;
}

FTD_API int KOVRA_SERVER_CloseClientSocketBySockaddr(KovraServerHandle h, struct sockaddr_in peer,
                                                     KovraSocket* socketOut) {
  return h ? S(h)->Kick(0, &peer, nullptr, socketOut) : 0;
}

FTD_API int KOVRA_SERVER_IsValidSocket(KovraServerHandle h, KovraSocket socket) {
  return h ? S(h)->IsValid(socket) : 0;
}

FTD_API int KOVRA_SERVER_Socket2Socketaddr(KovraServerHandle h, KovraSocket socket, struct sockaddr_in* peerOut) {
  return h ? S(h)->Socket2Addr(socket, peerOut) : 0;
}

FTD_API int KOVRA_SERVER_Socketaddr2Socket(KovraServerHandle h, struct sockaddr_in peer, KovraSocket* socketOut) {
  return h ? S(h)->Addr2Socket(peer, socketOut) : 0;
}

FTD_API uint32_t KOVRA_SERVER_GetAllClient(KovraServerHandle h, KovraClientEntry* out, uint32_t capacity) {
  return h ? S(h)->GetAll(out, capacity) : 0;
}

FTD_API uint32_t KOVRA_SERVER_GetCurClientNum(KovraServerHandle h) { return h ? S(h)->Count() : 0; }

FTD_API int KOVRA_SERVER_GetServerAddr(KovraServerHandle h, struct sockaddr_in* out) {
  return h ? S(h)->ServerAddr(out) : 0;
}

FTD_API void KOVRA_SERVER_GetLastErrorDetailsA(KovraServerHandle h, char* out, uint32_t len) {
  if (h) S(h)->Log().TakeLast(out, len, false);
}

FTD_API void KOVRA_SERVER_GetLastErrorDetailsW(KovraServerHandle h, char16_t* out, uint32_t len) {
  if (!h || !out || len == 0) return;
  char narrow[512];
  narrow[0] = '\0';
  S(h)->Log().TakeLast(narrow, sizeof narrow, true);
  if (narrow[0] == '\0') return;
  uint32_t i = 0;
  for (; i + 1 < len && narrow[i]; ++i) out[i] = static_cast<unsigned char>(narrow[i]);
  out[i] = 0;
}

FTD_API uint32_t KOVRA_SERVER_GetDllVersion(void) { return kovra::kServerVersion; }
