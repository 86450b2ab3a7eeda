// Loopback round trips and throughput: the network module against a plain
// Asio echo server and client written only for this comparison. Packets of
// 27 to 1656 bytes (the keep-alive up to the largest report). At the end it
// prints each side's median over the repetitions and the ratios module /
// plain Asio; run it with random interleaving and repetitions (see
// netmodule/README.md) so that drift in the machine's load falls on both
// sides. A churn case times a steady client's answers while short-lived
// clients send packets that the server passes on to every client.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "netmodule/kovra_client.h"
#include "netmodule/kovra_server.h"

namespace {

// The five bytes that open each packet; both ends of the module are set up with them, and Packet
// writes them into hand-made packets.
const uint8_t kMarker[] = {'K', 'O', 'V', 'R', 'A'};
// Packets sent per iteration of a throughput run. The clock covers whole batches, so the wait for
// the last echo is spread over 2000 packets.
constexpr int kBatch = 2000;

// One run's results. A latency run fills the two percentiles and a throughput run fills mbps; the
// rest stays 0.
struct Figures {
  double p50us = 0, p99us = 0, mbps = 0;
};
// Every repetition's figures, by side and packet size.
struct Runs {
  // The lengths can differ, since Record appends either to the two latency lists or to mbps. The
  // churn case keeps connections per second in mbps.
  std::vector<double> p50us, p99us, mbps;
};
// Guards the result containers below while benchmarks add to them; the closing printout reads them
// after the runs, without it.
std::mutex gMu;
// Keyed by side and packet size. The sides are kovra, plain, plain1 (one write per packet) and
// churn, which uses size 0.
std::map<std::pair<std::string, int>, Runs> gRuns;
// The churn case's slowest answer and unanswered asks, per repetition.
std::vector<double> gChurnMax, gChurnMissed;

// Takes gMu itself, so a caller must not hold it: std::mutex is not recursive. The latency flag
// picks the lists to append to, which keeps the unused zeros of Figures out of the medians.
void Record(const std::string& kind, int size, const Figures& f, bool latency) {
  std::lock_guard<std::mutex> g(gMu);
  Runs& dst = gRuns[{kind, size}];
  if (latency) {
    dst.p50us.push_back(f.p50us);
    dst.p99us.push_back(f.p99us);
  } else {
    dst.mbps.push_back(f.mbps);
  }
}

// Takes a copy, so sorting leaves the recorded order alone. An even count gives the mean of the
// middle two: 1, 2, 3, 10 gives 2.5. No values give 0, which the ratios treat as not measured.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Binding to port 0 makes the system choose a free port. The acceptor closes on return, which lets
// the module's server bind that port itself.
uint16_t FreePort() {
  asio::io_context io;
  asio::ip::tcp::acceptor a(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  return a.local_endpoint().port();
}

// Builds a packet with a valid start: the marker, then the total length in two bytes, high byte
// first. 1656 is 0x0678, so bytes 5 and 6 are 0x06 and 0x78. The size must be at least 7 to hold
// both; the other bytes are filler.
std::vector<uint8_t> Packet(int size) {
  std::vector<uint8_t> p(static_cast<size_t>(size), 0x5A);
  std::copy(kMarker, kMarker + 5, p.begin());
  p[5] = static_cast<uint8_t>(size >> 8);
  p[6] = static_cast<uint8_t>(size);
  return p;
}

// ---- plain Asio echo ------------------------------------------------------

class PlainEchoServer {
 public:
  // perPacket: each whole packet of a received chunk is answered with a
  // write of its own, as the module answers each packet from its callback;
  // else the chunk goes back in one write.
  explicit PlainEchoServer(bool perPacket = false)
      : perPacket_(perPacket), acceptor_(io_, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
    port = acceptor_.local_endpoint().port();
    // The first accept is queued before the thread starts, because run() returns at once when
    // there is no work.
    Accept();
    thread_ = std::thread([this] { io_.run(); });
  }
  ~PlainEchoServer() {
    // The accept handler keeps queueing another accept, so run() would not end by itself and the
    // join would hang without this stop.
    io_.stop();
    thread_.join();
  }
  uint16_t port;

 private:
  // One client's connection. Each pending handler holds a shared pointer to it, so it lives as
  // long as a read or write is outstanding and goes away when an error ends the chain.
  struct Conn : std::enable_shared_from_this<Conn> {
    Conn(asio::ip::tcp::socket s, bool perPacket) : sock(std::move(s)), perPacket(perPacket) {}
    void Read() {
      auto self = shared_from_this();
      // Reads behind the bytes already kept, so that the rest of a split packet joins its
      // beginning. When whole chunks are echoed, have stays 0 and the full buffer is used.
      sock.async_read_some(asio::buffer(buf + have, sizeof buf - have), [self](asio::error_code ec, size_t n) {
        if (ec) return;
        if (self->perPacket) {
          self->AnswerEach(n);
          return;
        }
        // The next read starts only after the write completes, since both use buf and a read would
        // overwrite bytes still being sent.
        asio::async_write(self->sock, asio::buffer(self->buf, n), [self](asio::error_code e, size_t) {
          if (!e) self->Read();
        });
      });
    }
    // Writes back each complete packet in the buffer and keeps the incomplete rest. With 1656-byte
    // packets a full buffer of 8192 holds four (6624 bytes); the 1568 left over move to the front,
    // and the next read continues behind them.
    void AnswerEach(size_t n) {
      have += n;
      size_t at = 0;
      while (have - at >= 7) {
        const size_t len = (size_t{buf[at + 5]} << 8) | buf[at + 6];
        // A length under 7 cannot cover its own header, and 0 would keep the loop at the same
        // place. A packet not yet complete waits for the next read.
        if (len < 7 || have - at < len) break;
        asio::error_code e;
        // A blocking write for each packet, on the thread that runs io_: this cost per packet is
        // what the plain1 figures are meant to include. On an error no further read is queued,
        // which releases the connection.
        asio::write(sock, asio::buffer(buf + at, len), e);
        if (e) return;
        at += len;
      }
      // memmove, because the kept bytes can overlap the place they move to.
      std::memmove(buf, buf + at, have - at);
      have -= at;
      Read();
    }
    asio::ip::tcp::socket sock;
    const bool perPacket;
    size_t have = 0;
    uint8_t buf[8192];
  };
  void Accept() {
    acceptor_.async_accept([this](asio::error_code ec, asio::ip::tcp::socket s) {
      if (!ec) {
        // Turns off Nagle's algorithm, which could hold back small writes and distort the times;
        // PlainClient does the same at its end.
        s.set_option(asio::ip::tcp::no_delay(true));
        std::make_shared<Conn>(std::move(s), perPacket_)->Read();
      }
      Accept();
    });
  }
  const bool perPacket_;
  asio::io_context io_;
  asio::ip::tcp::acceptor acceptor_;
  std::thread thread_;
};

// Uses blocking calls only, so its io_context is never run. It must be declared before the socket,
// which is built from it.
struct PlainClient {
  explicit PlainClient(uint16_t port) : sock(io) {
    sock.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    sock.set_option(asio::ip::tcp::no_delay(true));
  }
  asio::io_context io;
  asio::ip::tcp::socket sock;
};

// ---- the network module ---------------------------------------------------

struct KovraPair {
  // A module server that echoes, and one client connected to it. The server is started before the
  // client connects. The client gets this as its user pointer, so the object must stay at its
  // address while callbacks can come.
  KovraPair() {
    port = FreePort();
    server = KOVRA_SERVER_Create();
    KOVRA_SERVER_InitA(server, "127.0.0.1", port, &Echo, &NoConn, &NoDisc, nullptr, 30, kMarker, 5, 819200);
    KOVRA_SERVER_Start(server);
    client = KOVRA_CLIENT_Create();
    KOVRA_CLIENT_Init_ExA(client, "127.0.0.1", port, &OnRecv, &OnDisc, nullptr, kMarker, 5, 8192, this);
    KOVRA_CLIENT_Connect(client);
  }
  ~KovraPair() {
    KOVRA_CLIENT_Close(client);
    KOVRA_SERVER_Close(server);
  }
  // Sends the packet back to the socket it came from with all its fields unchanged, so each packet
  // sent adds one to received.
  static void Echo(KovraServerHandle h, KovraSocket s, const sockaddr_in*, uint32_t r, uint32_t c, uint32_t v,
                   uint32_t p1, uint32_t p2, const uint8_t* d, uint32_t n) {
    KOVRA_SERVER_SendDataBySocket(h, s, r, c, v, p1, p2, d, n);
  }
  static void NoConn(KovraServerHandle, KovraSocket, const sockaddr_in*) {}
  static void NoDisc(KovraServerHandle, KovraSocket, const sockaddr_in*, uint32_t) {}
  static void OnRecv(KovraClientHandle, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, const uint8_t*, uint32_t,
                     void* user) {
    auto* self = static_cast<KovraPair*>(user);
    // The waiting thread is woken once, when what it waits for is complete,
    // as the plain echo's reader is: no wake-up (system call) per packet.
    if (self->received.fetch_add(1) + 1 >= self->awaited.load()) self->received.notify_all();
  }
  static void OnDisc(KovraClientHandle, void*) {}
  // Before sending: the count of packets the next WaitFor waits for.
  void Expect(uint64_t n) { awaited.store(n); }
  // Blocks until n packets in all have come back since the start. The wait sleeps only while the
  // count still equals cur, so an echo arriving between load and wait is not lost. Call Expect
  // with the same n before sending: a larger awaited value could leave this asleep past n, and an
  // older, smaller one brings back a notification per packet.
  void WaitFor(uint64_t n) {
    for (uint64_t cur = received.load(); cur < n; cur = received.load()) received.wait(cur);
  }

  uint16_t port;
  KovraServerHandle server;
  KovraClientHandle client;
  std::atomic<uint64_t> received{0};
  std::atomic<uint64_t> awaited{0};
};

// Sorts the caller's vector in place, and BM_Churn_Kovra relies on that to find the slowest answer
// at its end. The figures are plain picks without interpolation: of 20000 times, those at index
// 10000 and 19800. No times give zeros.
Figures Percentiles(std::vector<double>& us) {
  Figures f;
  if (us.empty()) return f;
  std::sort(us.begin(), us.end());
  f.p50us = us[us.size() / 2];
  f.p99us = us[std::min(us.size() - 1, us.size() * 99 / 100)];
  return f;
}

void BM_Latency_Kovra(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  KovraPair k;
  // The payload is the packet size less 27 bytes, so that both sides are compared at the same
  // total size: 1656 gives 1629 bytes, and 27 gives an empty payload. A smaller size would wrap
  // round to a huge one.
  std::vector<uint8_t> payload(static_cast<size_t>(size - 27), 0x5A);
  std::vector<double> us;
  uint64_t n = 0;
  for (auto _ : state) {
    // n runs on over the iterations because received is never reset; each round waits for one
    // packet more than the last.
    k.Expect(++n);
    auto t0 = std::chrono::steady_clock::now();
    KOVRA_CLIENT_SendData(k.client, 0, 1, 2, 3, 4, payload.data(), static_cast<uint32_t>(payload.size()));
    k.WaitFor(n);
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  Figures f = Percentiles(us);
  state.counters["p50_us"] = f.p50us;
  state.counters["p99_us"] = f.p99us;
  Record("kovra", size, f, true);
}

void BM_Latency_Plain(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  PlainEchoServer srv;
  PlainClient c(srv.port);
  auto pkt = Packet(size);
  std::vector<uint8_t> back(pkt.size());
  std::vector<double> us;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    asio::write(c.sock, asio::buffer(pkt));
    // Returns only when back is full, so an echo that arrives in pieces is still timed to its last
    // byte.
    asio::read(c.sock, asio::buffer(back));
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  Figures f = Percentiles(us);
  state.counters["p50_us"] = f.p50us;
  state.counters["p99_us"] = f.p99us;
  Record("plain", size, f, true);
}

void BM_Throughput_Kovra(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  KovraPair k;
  std::vector<uint8_t> payload(static_cast<size_t>(size - 27), 0x5A);
  uint64_t n = 0;
  auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    k.Expect(n + kBatch);
    for (int i = 0; i < kBatch; ++i) {
      // A send that returns 54 is tried again after giving up the time slice, so that the batch
      // reaches its full count and WaitFor gets the echoes it waits for.
      while (KOVRA_CLIENT_SendData(k.client, 0, 1, 2, 3, 4, payload.data(), static_cast<uint32_t>(payload.size())) ==
             54) {
        std::this_thread::yield();
      }
    }
    n += kBatch;
    k.WaitFor(n);
  }
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  // Bytes are counted once, though each packet travels both ways. 50 batches of 256-byte packets
  // make 25.6 MB; in half a second that is 51.2 MB/s. PlainThroughput counts the same way.
  state.SetBytesProcessed(static_cast<int64_t>(n) * size);
  Figures f;
  f.mbps = static_cast<double>(n) * size / secs / 1e6;
  state.counters["MB_per_s"] = f.mbps;
  Record("kovra", size, f, false);
}

// The plain side of the throughput comparison; perPacket chooses how the server answers and under
// which name the result is recorded.
void PlainThroughput(benchmark::State& state, bool perPacket) {
  const int size = static_cast<int>(state.range(0));
  PlainEchoServer srv(perPacket);
  PlainClient c(srv.port);
  auto pkt = Packet(size);
  std::vector<uint8_t> batch;
  for (int i = 0; i < kBatch; ++i) batch.insert(batch.end(), pkt.begin(), pkt.end());
  // The batch serves only to size this buffer: the reader must take in exactly the echo of kBatch
  // packets.
  std::vector<uint8_t> back(batch.size());
  uint64_t n = 0;
  auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // Packets written one by one, as the module's callers do, while another
    // thread reads the echo.
    std::thread reader([&] { asio::read(c.sock, asio::buffer(back)); });
    for (int i = 0; i < kBatch; ++i) asio::write(c.sock, asio::buffer(pkt));
    // The batch is done only when its whole echo is in; the join also frees back for the next
    // reader.
    reader.join();
    n += kBatch;
  }
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  state.SetBytesProcessed(static_cast<int64_t>(n) * size);
  Figures f;
  f.mbps = static_cast<double>(n) * size / secs / 1e6;
  state.counters["MB_per_s"] = f.mbps;
  Record(perPacket ? "plain1" : "plain", size, f, false);
}

void BM_Throughput_Plain(benchmark::State& state) { PlainThroughput(state, false); }
void BM_Throughput_PlainPerPacket(benchmark::State& state) { PlainThroughput(state, true); }

// ---- churn ----------------------------------------------------------------

// The server as the host uses it: every callback takes one owner lock; code
// 1 is answered to its sender, code 2 is passed on to every client.
struct ChurnServer {
  ChurnServer() {
    port = FreePort();
    server = KOVRA_SERVER_Create();
    KOVRA_SERVER_Init_ExA(server, "127.0.0.1", port, &OnRecv, &OnConn, &OnDisc, nullptr, 30, kMarker, 5, 819200,
                          this);
    KOVRA_SERVER_Start(server);
  }
  ~ChurnServer() { KOVRA_SERVER_Close(server); }
  static void OnRecv(KovraServerHandle h, KovraSocket s, const sockaddr_in*, uint32_t, uint32_t c, uint32_t v,
                     uint32_t, uint32_t, const uint8_t* d, uint32_t n, void* user) {
    // Held while answering and passing on, so a broadcast to many clients delays the other
    // callbacks that need the lock. That delay is part of what the steady client's times show.
    std::lock_guard<std::mutex> g(static_cast<ChurnServer*>(user)->owner);
    // The answer carries the asker's value v but no payload.
    if (c == 1) KOVRA_SERVER_SendDataBySocket(h, s, 0, 1, v, 0, 0, nullptr, 0);
    if (c == 2) KOVRA_SERVER_SendDataToAllClient(h, 0, 2, v, 0, 0, d, n);
  }
  static void OnConn(KovraServerHandle, KovraSocket, const sockaddr_in*, void* user) {
    std::lock_guard<std::mutex> g(static_cast<ChurnServer*>(user)->owner);
  }
  static void OnDisc(KovraServerHandle, KovraSocket, const sockaddr_in*, uint32_t, void* user) {
    std::lock_guard<std::mutex> g(static_cast<ChurnServer*>(user)->owner);
  }
  std::mutex owner;
  uint16_t port;
  KovraServerHandle server;
};

// The steady client: counts the answers (code 1) among what it receives.
struct SteadyClient {
  explicit SteadyClient(uint16_t port) {
    client = KOVRA_CLIENT_Create();
    KOVRA_CLIENT_Init_ExA(client, "127.0.0.1", port, &OnRecv, &OnDisc, nullptr, kMarker, 5, 8192, this);
    KOVRA_CLIENT_Connect(client);
  }
  ~SteadyClient() { KOVRA_CLIENT_Close(client); }
  static void OnRecv(KovraClientHandle, uint32_t, uint32_t code, uint32_t, uint32_t, uint32_t, const uint8_t*,
                     uint32_t, void* user) {
    // The steady client also receives the code 2 packets passed on to every client; counting them
    // would end a wait before its answer came.
    if (code != 1) return;
    auto* self = static_cast<SteadyClient*>(user);
    self->answers.fetch_add(1);
    self->answers.notify_all();
  }
  static void OnDisc(KovraClientHandle, void*) {}
  // True when answer n came within `most`.
  bool WaitFor(uint64_t n, std::chrono::milliseconds most) {
    const auto until = std::chrono::steady_clock::now() + most;
    // Polls, since waiting on the atomic has no time limit. An answer is noticed only after the
    // current sleep, so the measured times include up to one sleep of 50 us or somewhat more.
    while (answers.load() < n) {
      if (std::chrono::steady_clock::now() >= until) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return true;
  }
  KovraClientHandle client;
  std::atomic<uint64_t> answers{0};
};

// 4 threads each loop: connect, send five 1000-byte packets of code 2,
// close; meanwhile the steady client asks (code 1) and waits for each answer
// (3 s at most). Figures: the answer times, the asks left unanswered, and
// the short-lived connections made.
void BM_Churn_Kovra(benchmark::State& state) {
  // Declared before the steady client, so that it is destroyed after it: the client closes first,
  // then the server.
  ChurnServer srv;
  SteadyClient steady(srv.port);
  std::atomic<bool> stop{false};
  std::atomic<uint64_t> connections{0};
  std::vector<std::thread> churn;
  auto packets = Packet(1000);
  // The code word (big-endian, after marker, length and reserved): 2.
  std::fill(packets.begin() + 11, packets.begin() + 15, 0);
  // The lowest byte of the code word. Without these two steps the filler would stand there as the
  // code, and the server would neither answer the packets nor pass them on.
  packets[14] = 2;
  // The five packets go out as one write of 5000 bytes, so the server has to split them itself.
  std::vector<uint8_t> five;
  for (int i = 0; i < 5; ++i) five.insert(five.end(), packets.begin(), packets.end());
  for (int t = 0; t < 4; ++t) {
    churn.emplace_back([&] {
      asio::io_context io;
      while (!stop.load()) {
        asio::ip::tcp::socket sock(io);
        asio::error_code ec;
        sock.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), srv.port), ec);
        // A failed connect is tried again with a new socket and not counted.
        if (ec) continue;
        asio::write(sock, asio::buffer(five), ec);
        sock.close(ec);
        connections.fetch_add(1);
      }
    });
  }
  std::vector<double> us;
  uint64_t asked = 0, missed = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // Read before sending, so that an answer that arrives at once still counts.
    const uint64_t before = steady.answers.load();
    auto t1 = std::chrono::steady_clock::now();
    KOVRA_CLIENT_SendData(steady.client, 0, 1, static_cast<uint32_t>(++asked), 0, 0, nullptr, 0);
    if (steady.WaitFor(before + 1, std::chrono::seconds(3))) {
      us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t1).count());
    } else {
      // Unanswered asks are only counted. Their 3 s are not among the times, so read the
      // percentiles together with this count.
      ++missed;
    }
    // Spaces out the asks. The pause is outside the answer times but inside secs, the span used
    // for the connection rate.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  stop = true;
  // The threads use stop, connections, five and srv by reference, so they must end before these go
  // out of scope.
  for (auto& t : churn) t.join();
  Figures f = Percentiles(us);
  state.counters["p50_us"] = f.p50us;
  state.counters["p99_us"] = f.p99us;
  // Percentiles has sorted the times, so the last one is the slowest.
  state.counters["max_us"] = us.empty() ? 0 : us.back();
  state.counters["unanswered"] = static_cast<double>(missed);
  state.counters["conn_per_s"] = static_cast<double>(connections.load()) / secs;
  // Must come before the lock below, because Record locks gMu as well.
  Record("churn", 0, f, true);
  std::lock_guard<std::mutex> g(gMu);
  Runs& r = gRuns[{"churn", 0}];
  r.mbps.push_back(static_cast<double>(connections.load()) / secs);
  gChurnMax.push_back(us.empty() ? 0 : us.back());
  gChurnMissed.push_back(static_cast<double>(missed));
}

// Sizes in bytes of the whole packet, shared by the registration and the closing table, so that
// each table row finds its runs. None may be below 27, as the module's payload is the size less
// 27.
const std::vector<int64_t> kSizes = {27, 256, 1656};

// "--rounds=N" and "--batches=N" set the round trips of each latency run and
// the batches of each throughput run (defaults 20000 and 50), so that a run
// under callgrind stays short.
int64_t TakeFlag(int& argc, char** argv, const char* name, int64_t dflt) {
  // Removes the flag from argv, since the benchmark library would otherwise report it as
  // unrecognized. The name must be followed directly by an equals sign. Zero, a negative number or
  // text without a number gives the default: --rounds=500 gives 500, --rounds=0 gives 20000.
  const size_t len = std::strlen(name);
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], name, len) == 0 && argv[i][len] == '=') {
      int64_t v = std::atoll(argv[i] + len + 1);
      for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
      --argc;
      return v > 0 ? v : dflt;
    }
  }
  return dflt;
}

void Register(int& argc, char** argv) {
  const int64_t rounds = TakeFlag(argc, argv, "--rounds", 20000);
  const int64_t batches = TakeFlag(argc, argv, "--batches", 50);
  // The asks of the churn run. At 5 ms of pause after each, the default of 1000 takes at least 5
  // s.
  const int64_t asks = TakeFlag(argc, argv, "--asks", 1000);
  const struct {
    const char* name;
    void (*fn)(benchmark::State&);
    int64_t iterations;
  } runs[] = {{"BM_Latency_Kovra", BM_Latency_Kovra, rounds},
              {"BM_Latency_Plain", BM_Latency_Plain, rounds},
              {"BM_Throughput_Kovra", BM_Throughput_Kovra, batches},
              {"BM_Throughput_Plain", BM_Throughput_Plain, batches},
              {"BM_Throughput_PlainPerPacket", BM_Throughput_PlainPerPacket, batches}};
  for (const auto& r : runs) {
    // One benchmark per packet size. The fixed iteration count gives both sides the same work, and
    // real time is used because much of that work happens on other threads, which the main
    // thread's CPU time would miss.
    benchmark::RegisterBenchmark(r.name, r.fn)->ArgsProduct({kSizes})->Iterations(r.iterations)->UseRealTime();
  }
  benchmark::RegisterBenchmark("BM_Churn_Kovra", BM_Churn_Kovra)->Iterations(asks)->UseRealTime();
}

// The closing notes: the medians and ratios to plain Asio, and the churn
// case's figures.
void PrintRatios(size_t runs);
void PrintChurn();

}  // namespace

int main(int argc, char** argv) {
  // Takes out this program's own flags first, so that the check for unrecognized arguments sees
  // only what is left over.
  Register(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  // The largest number of repetitions found for a side and size. A filter can leave some of them
  // out, so no single entry can be relied on; with only churn runs it stays 0 and the table is
  // skipped.
  size_t runs = 0;
  for (const auto& [key, r] : gRuns) {
    if (key.first != "churn") runs = std::max({runs, r.mbps.size(), r.p99us.size()});
  }
  if (runs > 0) PrintRatios(runs);
  PrintChurn();
  return 0;
}

namespace {

void PrintRatios(size_t runs) {
  std::printf("\nMedians of %zu run(s) per figure; ratio = KOVRA / plain Asio.\n", runs);
  std::printf("%-6s | %-27s | %-27s | %-22s | %-20s\n", "bytes", "KOVRA p50/p99 us, MB/s", "plain p50/p99 us, MB/s",
              "ratio thrpt, p99", "per-packet MB/s, ratio");
  for (int64_t size : kSizes) {
    // Looking up a side that did not run adds an empty entry, whose medians are 0. The references
    // stay valid during the later lookups, because inserting into a std::map does not move its
    // elements.
    const Runs& k = gRuns[{"kovra", static_cast<int>(size)}];
    const Runs& p = gRuns[{"plain", static_cast<int>(size)}];
    const Runs& p1 = gRuns[{"plain1", static_cast<int>(size)}];
    const double kMbps = Median(k.mbps), pMbps = Median(p.mbps), p1Mbps = Median(p1.mbps);
    const double kP99 = Median(k.p99us), pP99 = Median(p.p99us);
    // A ratio prints as 0 when the plain side has no figure, instead of dividing by zero. With 950
    // MB/s against 1000 it is 0.95. The limits in the table are only printed: missing them does
    // not change the exit code.
    const double thr = pMbps > 0 ? kMbps / pMbps : 0;
    const double lat = pP99 > 0 ? kP99 / pP99 : 0;
    // The same module figure against the plain server that also writes once per packet, which
    // shows how much of the gap comes from the number of writes.
    const double thr1 = p1Mbps > 0 ? kMbps / p1Mbps : 0;
    std::printf("%-6lld | %7.1f %7.1f %10.1f | %7.1f %7.1f %10.1f | %5.2f (>=0.9) %5.2f (<=2) | %10.1f %5.2f\n",
                static_cast<long long>(size), Median(k.p50us), kP99, kMbps, Median(p.p50us), pP99, pMbps, thr,
                lat, p1Mbps, thr1);
  }
  std::printf("per-packet: plain Asio answering each packet of a chunk with a write of its own, as the module\n"
              "answers each packet from its receive callback (the plain echo writes a whole chunk at once).\n");
}

void PrintChurn() {
  const Runs& c = gRuns[{"churn", 0}];
  // Prints nothing when the churn case was filtered out. Here mbps holds connections per second,
  // the last figure printed.
  if (!c.p99us.empty()) {
    std::printf("\nChurn (medians of %zu run(s)): a steady client's answer p50 %.1f us, p99 %.1f us, slowest %.1f us,\n"
                "unanswered %.0f, while 4 threads make %.0f short-lived connections a second, each passing five\n"
                "1000-byte packets on to every client.\n",
                c.p99us.size(), Median(c.p50us), Median(c.p99us), Median(gChurnMax), Median(gChurnMissed),
                Median(c.mbps));
  }
}

}  // namespace
