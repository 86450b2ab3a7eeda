/*
 * Passes short messages between processes over a Unix domain socket that plays the part of a
 * hidden window. SendWindowMessage is the sending side: it connects to the path made by
 * WindowPath, sends one packet and waits for an 8-byte answer. HiddenWindow is the receiving side:
 * Create binds and listens on the same path, PumpOne takes one connection and hands its message to
 * a callback, and Destroy removes the socket file. The sockets are of the SEQPACKET kind, so one
 * send arrives as one recv and no framing is needed beyond the length check. Both sides must use
 * the same window class to meet.
 */
#include "vantor/endpoint.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/bytes.h"
#include "platform/clock.h"
#include "platform/runtime.h"
#include "vantor/channel.h"

namespace vantor {
namespace {

// Four bytes of message number, four of lParam and two of name length, all little-endian; the name
// follows without a NUL.
constexpr size_t kMessageHead = 10;
// The sender's buffer has this size, so a name must be checked against kMaxAtomName before it is
// copied in.
constexpr size_t kMaxMessage = kMessageHead + kMaxAtomName;

// Fills addr for a path, or fails with ENAMETOOLONG when the path is empty or leaves no room for
// its NUL. With the 108-byte sun_path of Linux, a path of 107 characters fits and one of 108 does
// not.
bool MakeAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  // An empty path must not get through, because an address that begins with a NUL does not name a
  // file.
  if (path.empty() || path.size() >= sizeof(addr.sun_path)) {
    errno = ENAMETOOLONG;
    return false;
  }
  // The extra byte copies the terminating NUL, which the size check above has left room for.
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Connects to the socket; -1 with errno set when nobody listens there.
int ConnectTo(const std::string& path) {
  sockaddr_un addr;
  if (!MakeAddress(path, addr)) return -1;
  // Non-blocking, so that neither connect nor a later send or recv can hold the caller beyond its
  // own deadline; WaitReady does the waiting instead.
  int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    // close may overwrite errno, and SendWindowMessage reads it to tell a missing window from
    // other failures.
    int e = errno;
    ::close(fd);
    errno = e;
    return -1;
  }
  // The caller owns the descriptor and must close it.
  return fd;
}

// Waits for `events` on fd until the deadline; true when ready.
bool WaitReady(int fd, short events, uint32_t start, uint32_t timeoutMs) {
  for (;;) {
    uint32_t spent = plat::TicksSince(start);
    // This test also keeps the unsigned subtraction below from wrapping round.
    if (spent >= timeoutMs) return false;
    pollfd p{fd, events, 0};
    int k = ::poll(&p, 1, static_cast<int>(timeoutMs - spent));
    // poll also wakes for an error or a hang-up, so true means that the next call on fd will not
    // block, not that it will succeed.
    if (k > 0) return true;
    // A signal, or a poll that ran out, goes round again, and the time spent is then measured
    // afresh.
    if (k < 0 && errno != EINTR) return false;
  }
}

}  // namespace

// Turns a name into a message number without a registry: processes that hash the same bytes get
// the same number. The result lies in 0xC000 to 0xFFFF. For "a" the hash is 0xE40C292C, its
// remainder modulo 0x4000 is 0x292C, and the number is 0xE92C. Upper and lower case give different
// hashes, and two different names can share a number.
uint32_t RegisterLinkMessage(std::string_view name) {
  // An empty name would otherwise hash to a fixed value of its own; the fallback constant takes
  // its place.
  if (name.empty()) return kConnectMessageFallback;
  // FNV-1a over the name, folded into the range of registered messages.
  uint32_t h = 2166136261u;
  // The bytes are taken as unsigned, since a sign-extended char above 0x7F would change the upper
  // bits of the hash.
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return 0xC000u + (h % 0x4000u);
}

// Sender and receiver both have to get the connect number from here, or from the same name, for
// the numbers to match.
uint32_t LinkConnectMessage() { return RegisterLinkMessage(kConnectMessageName); }

// The one place where a window class becomes a socket path. Create binds to it and
// SendWindowMessage connects to it, so a change here has to reach both processes.
std::string WindowPath(std::string_view windowClass) {
  return plat::RuntimeDir() + "/" + plat::RuntimeFileName("wnd", windowClass, ".sock");
}

// Sends one message and waits for its answer, with timeoutMs covering the waits for sending and
// for the reply together. kDone means that a full 8-byte reply came back, kNoWindow that nobody
// listens on the path, and kFailed everything else, including a timeout. result may be null and is
// written only on kDone.
SendResult SendWindowMessage(uint32_t message, std::string_view atomName, uint32_t lParam, uint32_t timeoutMs,
                             int64_t* result, std::string_view windowClass) {
  if (atomName.size() > kMaxAtomName) return SendResult::kFailed;
  // The clock starts before the connect, so time spent there comes off the budget as well.
  uint32_t start = plat::TickCount();
  int fd = ConnectTo(WindowPath(windowClass));
  // ENOENT means there is no socket file; ECONNREFUSED means the file is there but no process
  // listens behind it. Both count as no window, which a caller may treat as a reason to try again
  // later.
  if (fd < 0) return (errno == ENOENT || errno == ECONNREFUSED) ? SendResult::kNoWindow : SendResult::kFailed;

  uint8_t msg[kMaxMessage];
  plat::StoreLE<uint32_t>(msg, message);
  plat::StoreLE<uint32_t>(msg + 4, lParam);
  plat::StoreLE<uint16_t>(msg + 8, static_cast<uint16_t>(atomName.size()));
  std::memcpy(msg + kMessageHead, atomName.data(), atomName.size());
  // Only the used part of the buffer is sent, as the receiver compares the packet size with the
  // name length. A name of 3 characters makes a packet of 13 bytes.
  size_t n = kMessageHead + atomName.size();

  SendResult out = SendResult::kFailed;
  // The steps depend on the order of evaluation: a failed wait or a short send ends the chain, and
  // out keeps kFailed.
  if (WaitReady(fd, POLLOUT, start, timeoutMs) &&
      ::send(fd, msg, n, MSG_NOSIGNAL) == static_cast<ssize_t>(n) && WaitReady(fd, POLLIN, start, timeoutMs)) {
    uint8_t reply[8];
    // When PumpOne turns a message down it closes the connection without a reply; recv then gives
    // no 8 bytes and the result stays kFailed.
    if (::recv(fd, reply, sizeof reply, 0) == static_cast<ssize_t>(sizeof reply)) {
      if (result) *result = plat::LoadLE<int64_t>(reply);
      out = SendResult::kDone;
    }
  }
  ::close(fd);
  return out;
}

// ---- HiddenWindow ------------------------------------------------------------
HiddenWindow::~HiddenWindow() { Destroy(); }

// Makes this object the owner of the window class's socket. An existing socket file is taken over
// when nobody answers on it; when somebody does, the call fails with EADDRINUSE. fd_ and path_ are
// set at the very end, so a failed call leaves the object closed.
bool HiddenWindow::Create(std::string_view windowClass) {
  // A second Create first gives up the earlier socket and its file; otherwise the descriptor would
  // leak, and the probe below could find this very object.
  Destroy();
  if (!plat::EnsureRuntimeDir()) return false;
  std::string path = WindowPath(windowClass);
  sockaddr_un addr;
  if (!MakeAddress(path, addr)) return false;
  int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    // A Unix socket file outlives the process that bound it, so an address in use does not yet
    // prove that a window is there. Other bind errors are final.
    if (errno != EADDRINUSE) {
      int e = errno;
      ::close(fd);
      errno = e;
      return false;
    }
    // A live window answers; a socket left behind by a dead one does not.
    int probe = ConnectTo(path);
    if (probe >= 0) {
      ::close(probe);
      ::close(fd);
      // Set by hand, because the probe and the two closes may have changed errno since bind
      // failed.
      errno = EADDRINUSE;
      return false;
    }
    ::unlink(path.c_str());
    // bind does not replace an existing file, so this second try can work only once the old name
    // has been unlinked.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      int e = errno;
      ::close(fd);
      errno = e;
      return false;
    }
  }
  ::chmod(path.c_str(), 0600);
  // A bound socket refuses connections until listen, which is why the file mode is changed before
  // this step. Up to about 16 clients can then queue while PumpOne is busy.
  if (::listen(fd, 16) != 0) {
    int e = errno;
    ::close(fd);
    ::unlink(path.c_str());
    errno = e;
    return false;
  }
  // From here on fd_ >= 0 means bound, listening and in charge of the file at path_; Destroy
  // relies on that.
  fd_ = fd;
  path_ = path;
  return true;
}

// Serves at most one connection per call, so the owner has to keep calling it. It waits up to
// waitMs for a client, then runs proc on the calling thread while the client waits for the reply.
// True means that a well-formed message was handled; a timeout, an interrupted poll or a malformed
// packet gives false.
bool HiddenWindow::PumpOne(uint32_t waitMs, const Procedure& proc) {
  if (fd_ < 0) return false;
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(waitMs)) <= 0) return false;
  int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (c < 0) return false;
  bool handled = false;
  // One byte more than the longest valid message. recv cuts an oversized packet to the buffer, and
  // the extra byte makes its count too large to match a permitted length, so it is not mistaken
  // for a message of full size.
  uint8_t msg[kMaxMessage + 1];
  pollfd q{c, POLLIN, 0};
  // This wait is separate from waitMs: a client that connects and sends nothing holds the loop for
  // kConnectSendTimeoutMs at most.
  if (::poll(&q, 1, static_cast<int>(kConnectSendTimeoutMs)) > 0) {
    ssize_t n = ::recv(c, msg, sizeof msg, MSG_DONTWAIT);
    // The three fields below may be read only when the whole head has arrived. The signed
    // comparison also turns away -1 from recv.
    if (n >= static_cast<ssize_t>(kMessageHead)) {
      uint32_t message = plat::LoadLE<uint32_t>(msg);
      uint32_t lParam = plat::LoadLE<uint32_t>(msg + 4);
      uint16_t len = plat::LoadLE<uint16_t>(msg + 8);
      // The stated length must account for the packet exactly. A length of 5 calls for 15 bytes;
      // 14 or 16 are rejected.
      if (len <= kMaxAtomName && static_cast<size_t>(n) == kMessageHead + len) {
        std::string_view atom(reinterpret_cast<const char*>(msg + kMessageHead), len);
        // With no NUL inside, the name stays the same when it is later used as a C string.
        if (atom.find('\0') == std::string_view::npos) {
          // The callback's return value is what the sender gets in *result. Without a callback the
          // answer is 0, and the message still counts as handled. The atom view points into msg
          // and must not be kept after the call.
          int64_t r = proc ? proc(message, atom, lParam) : 0;
          uint8_t reply[8];
          plat::StoreLE<int64_t>(reply, r);
          ::send(c, reply, sizeof reply, MSG_NOSIGNAL | MSG_DONTWAIT);
          // Set whether or not the reply got through, since proc has already run by then.
          handled = true;
        }
      }
    }
  }
  ::close(c);
  return handled;
}

// Does nothing when no socket is open, so the destructor and Create can call it at will. The check
// also protects another window's file: an object whose Create failed owns no path and unlinks
// nothing.
void HiddenWindow::Destroy() {
  if (fd_ < 0) return;
  ::close(fd_);
  // Marks the object closed, so that a repeated call cannot close a descriptor number that has
  // been given out again.
  fd_ = -1;
  ::unlink(path_.c_str());
  path_.clear();
}

}  // namespace vantor
