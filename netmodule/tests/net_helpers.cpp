/*
 * Builds packet bytes, drives plain loopback sockets, and runs a child process that holds many
 * client connections for a test. Dialler::Start prepares all memory, forks, and keeps one pipe for
 * requests and one for answers. The child dials at once, then serves three-word requests in order:
 * waits go through Settle, which advances a per-dial state array and lets DialMore fill free
 * places, while a sort closes some dials and sends packets on the others. Start must come before
 * any request, and each answer must be read in full before the next request, because the pipe
 * carries no message borders.
 */
#include "net_helpers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <memory>

#include "packet.h"

namespace nettest {

std::vector<uint8_t> PacketBytes(uint32_t code, uint32_t value, uint32_t p1, uint32_t p2, const std::string& payload,
                                 uint32_t reserved) {
  std::vector<uint8_t> out;
  kovra::BuildPacket(kMarker, 5, kovra::PacketWords{reserved, code, value, p1, p2}, payload.data(),
                     static_cast<uint32_t>(payload.size()), out);
  return out;
}

// The length field is written high byte first and is not compared with the body, so a test can
// make the two disagree. RawFrame(0x0107, 4) gives the marker, 01 07 and four filler bytes, 11
// bytes in all.
std::vector<uint8_t> RawFrame(uint16_t len, size_t body) {
  std::vector<uint8_t> v(kMarker, kMarker + 5);
  v.push_back(static_cast<uint8_t>(len >> 8));
  v.push_back(static_cast<uint8_t>(len));
  v.resize(v.size() + body, 0x33);
  return v;
}

RawPeer::~RawPeer() { Close(); }

RawPeer& RawPeer::operator=(RawPeer&& o) noexcept {
  // Without this check a self-move would close the descriptor it is meant to keep.
  if (this != &o) {
    Close();
    fd_ = o.fd_;
    o.fd_ = -1;
  }
  return *this;
}

void RawPeer::Close() {
  if (fd_ >= 0) ::close(fd_);
  // Resetting to -1 makes a second Close harmless, which matters because the destructor and
  // Connect both call it.
  fd_ = -1;
}

bool RawPeer::Connect(uint16_t port) {
  Close();
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // On failure the socket stays in fd_ until the next Connect, Close or the destructor. A failed
  // socket call leaves -1 there, and connect then fails too.
  return ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
}

bool RawPeer::Send(const std::vector<uint8_t>& bytes) {
  size_t off = 0;
  while (off < bytes.size()) {
    // The kernel may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a send to a
    // closed connection into an error return instead of a SIGPIPE that would end the test process.
    ssize_t n = ::send(fd_, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
    if (n <= 0) return false;
    off += static_cast<size_t>(n);
  }
  return true;
}

bool RawPeer::ReadExact(std::vector<uint8_t>& out, size_t n, uint32_t timeoutMs) {
  out.resize(n);
  size_t off = 0;
  // One deadline covers all the pieces, so a peer that trickles single bytes cannot stretch the
  // wait. On failure `out` still has n bytes, of which only the first part was received.
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (off < n) {
    int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
    if (left <= 0) return false;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, left) <= 0) return false;
    ssize_t r = ::recv(fd_, out.data() + off, n - off, 0);
    if (r <= 0) return false;
    off += static_cast<size_t>(r);
  }
  return true;
}

bool RawPeer::ReadPacket(std::vector<uint8_t>& out, uint32_t timeoutMs) {
  std::vector<uint8_t> head;
  if (!ReadExact(head, 7, timeoutMs)) return false;
  // The length counts the 7 bytes of marker and length field as well: 01 07 means 263 bytes in
  // total, of which 256 are still to be read.
  size_t len = (size_t{head[5]} << 8) | head[6];
  // A smaller value would make len - 7 wrap round to a huge size.
  if (len < 7) return false;
  std::vector<uint8_t> rest;
  // Head and rest each get the full time-out, so the whole call can take up to twice timeoutMs.
  if (!ReadExact(rest, len - 7, timeoutMs)) return false;
  out = head;
  out.insert(out.end(), rest.begin(), rest.end());
  return true;
}

bool RawPeer::WaitClosed(uint32_t timeoutMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char buf[4096];
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{fd_, POLLIN, 0};
    // Short polls let the loop look at its deadline again at least about every 50 ms. Data that
    // arrives is read and dropped, since only the end of the stream matters.
    if (::poll(&p, 1, 50) <= 0) continue;
    ssize_t r = ::recv(fd_, buf, sizeof buf, 0);
    // Both an orderly end (0) and an error such as a reset count as closed.
    if (r <= 0) return true;
  }
  return false;
}

bool RawPeer::Quiet(int ms) {
  pollfd p{fd_, POLLIN, 0};
  // A closed connection is readable too, so it does not pass as quiet.
  return ::poll(&p, 1, ms) == 0;
}

sockaddr_in RawPeer::LocalAddr() const {
  sockaddr_in a{};
  socklen_t l = sizeof a;
  ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &l);
  return a;
}

RawListener::RawListener(uint16_t port) {
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  int on = 1;
  ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::listen(fd_, 16);
  // With port 0 the kernel picks a free port at bind, and reading the address back is how port_
  // learns it.
  socklen_t l = sizeof a;
  ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &l);
  port_ = ntohs(a.sin_port);
}

RawListener::~RawListener() {
  if (fd_ >= 0) ::close(fd_);
}

RawPeer RawListener::Accept(int timeoutMs) {
  pollfd p{fd_, POLLIN, 0};
  // On a time-out the caller gets a peer without a socket, whose fd() is -1.
  if (::poll(&p, 1, timeoutMs) <= 0) return RawPeer();
  return RawPeer(::accept(fd_, nullptr, nullptr));
}

namespace {

// What the dialler's child does; it runs only system calls on what the
// parent made before the fork, so that the locks of the parent's other
// threads cannot hold it up.
struct DialPlan {
  uint16_t port = 0;
  size_t count = 0;
  size_t window = 0;  // dials under way and not answered at once (0: one by one)
  size_t next = 0;    // the next dial to make
  int misses = 0;     // dials in a row that did not connect at once (one by one)
  int* fds = nullptr;
  uint8_t* state = nullptr;
  pollfd* polls = nullptr;
  uint32_t* words = nullptr;  // 2 x count + 2 answer words
  const std::vector<std::vector<uint8_t>>* packets = nullptr;
};

// A dial moves from kDialling to kConnected and then, if its answer is polled for, to kAnswered.
// kRefused also covers a failed socket call and a connection that ends before its answer; kClosed
// is set by a sort and enters no tally.
enum : uint8_t { kNotYet, kDialling, kConnected, kAnswered, kRefused, kClosed };

// The time-out applies to each poll, not to the whole read, and -1 waits without limit. End of
// file before n bytes gives false, which is how either process notices that the other has gone.
bool ReadAll(int fd, void* to, size_t n, int timeoutMs) {
  auto* p = static_cast<uint8_t*>(to);
  while (n > 0) {
    pollfd w{fd, POLLIN, 0};
    const int r = ::poll(&w, 1, timeoutMs);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    const ssize_t got = ::read(fd, p, n);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    p += got;
    n -= static_cast<size_t>(got);
  }
  return true;
}

bool WriteAll(int fd, const void* from, size_t n) {
  const auto* p = static_cast<const uint8_t*>(from);
  while (n > 0) {
    const ssize_t put = ::write(fd, p, n);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    p += put;
    n -= static_cast<size_t>(put);
  }
  return true;
}

int64_t MonoMs() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t{t.tv_sec} * 1000 + t.tv_nsec / 1000000;
}

struct Tally {
  size_t connected = 0;  // answered ones included
  size_t answered = 0;
  size_t refused = 0;
};

Tally Count(const DialPlan& p) {
  Tally t;
  for (size_t i = 0; i < p.next; ++i) {
    // Answered dials count as connected too, so the two numbers overlap and must not be added.
    t.connected += p.state[i] == kConnected || p.state[i] == kAnswered;
    t.answered += p.state[i] == kAnswered;
    t.refused += p.state[i] == kRefused;
  }
  return t;
}

// Makes the dials the window leaves room for.
void DialMore(DialPlan& p) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(p.port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  while (p.next < p.count) {
    if (p.window != 0) {
      const Tally t = Count(p);
      // A connected dial without an answer still takes a place. With window 4, 10 dials made, 6
      // answered and 1 refused, 3 are under way and one more may start.
      if (p.next - t.answered - t.refused >= p.window) return;
    }
    const size_t i = p.next++;
    p.state[i] = kDialling;
    // Non-blocking, so that connect returns with EINPROGRESS at once and one stuck handshake
    // cannot hold up the child.
    p.fds[i] = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (p.fds[i] < 0) {
      p.state[i] = kRefused;
    } else if (::connect(p.fds[i], reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
      p.state[i] = kConnected;
    } else if (errno != EINPROGRESS) {
      p.state[i] = kRefused;
    } else if (p.window == 0 && p.misses < 3) {
      // One by one: each handshake ends before the next begins.
      pollfd w{p.fds[i], POLLOUT, 0};
      if (::poll(&w, 1, 50) == 1) {
        int err = 0;
        socklen_t len = sizeof err;
        ::getsockopt(p.fds[i], SOL_SOCKET, SO_ERROR, &err, &len);
        // The socket also turns writable when the connect failed, so only SO_ERROR tells the two
        // apart.
        p.state[i] = err == 0 ? kConnected : kRefused;
      }
    }
    // Three misses in a row switch the 50 ms wait off. A later dial that is connected or refused
    // at once sets the count back to 0 and the waiting resumes.
    if (p.window == 0) p.misses = p.state[i] == kDialling ? p.misses + 1 : 0;
  }
}

// Polls the dials under way (and with a window, the connected ones for their
// answer) until `want` are connected, or with `answered` answered, counting
// refused ones, or the time is up.
Tally Settle(DialPlan& p, size_t want, uint32_t ms, bool answered) {
  const int64_t end = MonoMs() + ms;
  for (;;) {
    DialMore(p);
    const Tally t = Count(p);
    nfds_t n = 0;
    for (size_t i = 0; i < p.next; ++i) {
      if (p.state[i] == kDialling) p.polls[n++] = pollfd{p.fds[i], POLLOUT, 0};
      if (p.state[i] == kConnected && answered) p.polls[n++] = pollfd{p.fds[i], POLLIN, 0};
    }
    const int64_t left = end - MonoMs();
    // Refused dials count towards the goal, as they will never connect: with want 10, 7 connected
    // and 3 refused end the wait. With nothing left to poll, more time could not change the tally
    // either.
    if ((answered ? t.answered : t.connected) + t.refused >= want || n == 0) return t;
    // With no time left, one look at what is ready now.
    const int ready = ::poll(p.polls, n, static_cast<int>(std::max<int64_t>(left, 0)));
    if (ready <= 0 && left <= 0) return Count(p);
    for (nfds_t k = 0; ready > 0 && k < n; ++k) {
      if (p.polls[k].revents == 0) continue;
      // The poll list skips settled dials, so its positions differ from the dial indices and the
      // descriptor leads back to the index.
      size_t i = 0;
      while (p.fds[i] != p.polls[k].fd) ++i;
      if (p.state[i] == kDialling) {
        int err = 0;
        socklen_t len = sizeof err;
        ::getsockopt(p.fds[i], SOL_SOCKET, SO_ERROR, &err, &len);
        p.state[i] = err == 0 ? kConnected : kRefused;
      } else {
        uint8_t buf[512];
        // The content is dropped; one byte is enough to count as answered. An end or error turns a
        // connected dial into a refused one.
        p.state[i] = ::recv(p.fds[i], buf, sizeof buf, MSG_DONTWAIT) > 0 ? kAnswered : kRefused;
      }
    }
    if (left <= 0) return Count(p);
  }
}

[[noreturn]] void DialChild(DialPlan p, int ask, int answer) {
  DialMore(p);
  for (;;) {
    uint32_t ask3[3];
    // Waits without limit for the next request; when the parent closes its end or dies, the read
    // fails and the child ends.
    if (!ReadAll(ask, ask3, sizeof ask3, -1)) break;
    if (ask3[0] == 'W' || ask3[0] == 'A') {
      const Tally t = Settle(p, ask3[1], ask3[2], ask3[0] == 'A');
      const uint32_t words[3] = {static_cast<uint32_t>(t.connected), static_cast<uint32_t>(t.answered),
                                 static_cast<uint32_t>(t.refused)};
      WriteAll(answer, words, sizeof words);
    } else if (ask3[0] == 'S') {
      // A look with no waiting time picks up the dials that finished since the last request before
      // they are sorted.
      Settle(p, p.count, 0, false);
      uint32_t stay = 0, left = 0, seen = 0;
      // Every dial's own port, so that the test tells its clients from
      // anybody else's.
      uint32_t* ports = p.words + p.count + 2;
      for (size_t i = 0; i < p.count; ++i) {
        sockaddr_in own{};
        socklen_t len = sizeof own;
        // Read before the loop below closes sockets, since a closed one no longer has a port to
        // report.
        ports[i] = p.fds[i] >= 0 && ::getsockname(p.fds[i], reinterpret_cast<sockaddr*>(&own), &len) == 0
                       ? ntohs(own.sin_port)
                       : 0;
      }
      for (size_t i = 0; i < p.count; ++i) {
        if (p.state[i] != kConnected && p.state[i] != kAnswered) {
          if (p.fds[i] >= 0) ::close(p.fds[i]);
          p.state[i] = kClosed;
          continue;
        }
        ++seen;
        // The rhythm counts connected dials, not dial indices: with 7 connected and a value of 3,
        // the third and sixth close and 5 stay.
        if (ask3[1] != 0 && seen % ask3[1] == 0) {
          ::close(p.fds[i]);
          p.state[i] = kClosed;
          ++left;
          continue;
        }
        const std::vector<uint8_t>& packet = (*p.packets)[i];
        ::send(p.fds[i], packet.data(), packet.size(), MSG_NOSIGNAL);
        p.words[1 + stay++] = static_cast<uint32_t>(i);
      }
      p.words[0] = stay;
      // This word follows the last index directly. With two dials staying, the words are 2, two
      // indices and the number that left, which is why stay + 2 words are written.
      p.words[1 + stay] = left;
      WriteAll(answer, p.words, (stay + 2) * sizeof(uint32_t));
      WriteAll(answer, ports, p.count * sizeof(uint32_t));
    } else {
      break;
    }
  }
  ::_exit(0);
}

}  // namespace

bool Dialler::Start(uint16_t port, size_t count, uint32_t code, size_t window) {
  // One object runs one child, so a previous one is ended before its pipes and pid are
  // overwritten.
  End();
  // Made before the fork, so that the child allocates nothing: it works on
  // its own copy of them and never returns from here.
  std::vector<std::vector<uint8_t>> packets;
  for (size_t i = 0; i < count; ++i) packets.push_back(PacketBytes(code, static_cast<uint32_t>(i), 0, 0));
  std::vector<int> fds(count, -1);
  std::vector<uint8_t> state(count, kNotYet);
  std::vector<pollfd> polls(count, pollfd{});
  std::vector<uint32_t> words(2 * count + 2, 0);
  DialPlan plan{port, count, window, 0, 0, fds.data(), state.data(), polls.data(), words.data(), &packets};
  int toChild[2], fromChild[2];
  if (::pipe2(toChild, O_CLOEXEC) != 0) return false;
  if (::pipe2(fromChild, O_CLOEXEC) != 0) {
    ::close(toChild[0]);
    ::close(toChild[1]);
    return false;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only the two pipe ends stay: the parent's listening and client sockets
    // must not live on in the child.
    const int keepA = std::min(toChild[0], fromChild[1]), keepB = std::max(toChild[0], fromChild[1]);
    if (keepA > 3) ::close_range(3, static_cast<unsigned>(keepA - 1), 0);
    if (keepB > keepA + 1) ::close_range(static_cast<unsigned>(keepA + 1), static_cast<unsigned>(keepB - 1), 0);
    ::close_range(static_cast<unsigned>(keepB + 1), ~0U, 0);
    DialChild(plan, toChild[0], fromChild[1]);
  }
  ::close(toChild[0]);
  ::close(fromChild[1]);
  // The child's two ends are already closed here, whether or not the fork worked. Had the parent
  // kept its copy of the answer pipe's write end, a dead child would never show as end of file.
  if (pid < 0) {
    ::close(toChild[1]);
    ::close(fromChild[0]);
    return false;
  }
  pid_ = pid;
  count_ = count;
  ask_ = toChild[1];
  answer_ = fromChild[0];
  return true;
}

bool Dialler::Ask(const uint32_t* words, size_t count) {
  return ask_ >= 0 && WriteAll(ask_, words, count * sizeof(uint32_t));
}

bool Dialler::Answer(uint32_t* words, size_t count, uint32_t timeoutMs) {
  return answer_ >= 0 && ReadAll(answer_, words, count * sizeof(uint32_t), static_cast<int>(timeoutMs));
}

Dialler::Progress Dialler::Wait(uint32_t what, size_t n, uint32_t ms) {
  const uint32_t ask[3] = {what, static_cast<uint32_t>(n), ms};
  uint32_t got[3] = {0, 0, 0};
  Progress p;
  // The extra 10 seconds let the child use its full time and still answer. If either step fails,
  // the progress stays all zero.
  if (Ask(ask, 3) && Answer(got, 3, ms + 10000)) {
    p.connected = got[0];
    p.answered = got[1];
    p.refused = got[2];
  }
  return p;
}

Dialler::Progress Dialler::WaitConnected(size_t n, uint32_t ms) { return Wait('W', n, ms); }

Dialler::Progress Dialler::WaitAnswered(size_t n, uint32_t ms) { return Wait('A', n, ms); }

Dialler::Sorted Dialler::Sort(uint32_t leaveEvery) {
  const uint32_t ask[3] = {'S', leaveEvery, 0};
  Sorted s;
  uint32_t stay = 0;
  // The number of indices comes first because it sets how much to read next; the remaining parts
  // are read in the order the child writes them.
  if (!Ask(ask, 3) || !Answer(&stay, 1, 10000)) return s;
  s.stay.resize(stay);
  uint32_t left = 0;
  s.ports.resize(count_);
  if (Answer(s.stay.data(), stay, 10000) && Answer(&left, 1, 10000) && Answer(s.ports.data(), count_, 10000)) {
    s.left = left;
  } else {
    // A partly read answer is thrown away, so the caller sees an empty result instead of
    // half-filled lists.
    s.stay.clear();
    s.ports.clear();
  }
  return s;
}

void Dialler::End() {
  if (ask_ >= 0) {
    // Any kind other than W, A or S makes the child leave its loop.
    const uint32_t ask[3] = {'E', 0, 0};
    Ask(ask, 3);
    ::close(ask_);
    ask_ = -1;
  }
  if (answer_ >= 0) {
    ::close(answer_);
    answer_ = -1;
  }
  if (pid_ > 0) {
    // It ends on the request (or on the closed pipe) at once; a child that
    // does not is ended.
    for (int i = 0; i < 500; ++i) {
      int st = 0;
      // Up to 500 tries 10 ms apart give the child about 5 seconds before it is killed. Either way
      // it is reaped here, so no zombie remains.
      if (::waitpid(pid_, &st, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      ::usleep(10000);
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
}

}  // namespace nettest
