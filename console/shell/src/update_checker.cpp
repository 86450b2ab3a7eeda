/*
 * Fetches a download page over plain HTTP, reads version numbers and links from it and notes
 * whether a newer console release exists. One thread does the network work: Run calls ReceiveStep
 * about every 10 ms and starts an Attempt when a check or a retry is due. An Attempt connects and
 * sends the request; the pieces that come back are joined by PageReceiver and, once complete, read
 * by ParseVersions. The versions and counters that callers can ask for are guarded by mu_, while
 * the socket and the timing belong to the thread.
 */
#include "skelvar/update_checker.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "common/text_convert.h"
#include "platform/clock.h"
#include "platform/crt_rand.h"

namespace skelvar {

namespace {

constexpr size_t kReceiveBufferSize = 1048576;
constexpr size_t kPieceSize = 262144;
// An attempt has 10 s to bring a usable page, and a check makes at most four attempts before it
// waits for the next interval.
constexpr double kWaitStepMs = 10000;
constexpr int8_t kAttemptsPerCheck = 4;
constexpr size_t kConsoleVersionChars = 7;
constexpr size_t kFirmwareVersionChars = 4;
constexpr size_t kLinkChars = 255;

// at must not exceed size, or the unsigned subtraction would wrap and let memcmp read past the
// page.
bool StartsAt(const uint8_t* p, size_t size, size_t at, std::string_view marker) {
  return size - at >= marker.size() && std::memcmp(p + at, marker.data(), marker.size()) == 0;
}

// Near the end of the page the result is shorter than count, so callers advance by the length they
// got.
std::string Copy(const uint8_t* p, size_t size, size_t at, size_t count) {
  const size_t n = std::min(count, size - at);
  return std::string(reinterpret_cast<const char*>(p + at), n);
}

}  // namespace

// ---- setting and request ---------------------------------------------------

bool ParseUpdateServer(std::string_view text, UpdateServer& out) {
  // The result is built in a local and moved out at the end, so a refused text leaves out
  // unchanged.
  UpdateServer s;
  std::string_view portText;
  if (!text.empty() && text.front() == '[') {
    // Brackets set an IPv6 host apart from its port. A close of 1 means "[]", an empty host; after
    // the bracket there may be nothing or a colon with a port.
    const size_t close = text.find(']');
    if (close == std::string_view::npos || close == 1) return false;
    s.host = std::string(text.substr(1, close - 1));
    const std::string_view rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return false;
      portText = rest.substr(1);
      if (portText.empty()) return false;
    }
  } else {
    const size_t colon = text.rfind(':');
    // "host:8080" has its colon at 4, which gives "host" and "8080". Without a colon the port
    // keeps the default of UpdateServer.
    if (colon != std::string_view::npos) {
      if (text.find(':') != colon) return false;  // a bare IPv6 address needs brackets
      portText = text.substr(colon + 1);
      if (portText.empty()) return false;
      text = text.substr(0, colon);
    }
    s.host = std::string(text);
  }
  if (s.host.empty()) return false;
  // The host is later placed in the request header, where a space or line break would change the
  // header's structure.
  for (char c : s.host) {
    if (static_cast<unsigned char>(c) <= ' ' || c == '/' || c == '\x7f') return false;
  }
  if (!portText.empty()) {
    // Five digits are at most 99999, so the sum below cannot overflow before the range test.
    if (portText.size() > 5) return false;
    unsigned port = 0;
    for (char c : portText) {
      if (c < '0' || c > '9') return false;
      port = port * 10 + static_cast<unsigned>(c - '0');
    }
    if (port == 0 || port > 65535) return false;
    s.port = static_cast<uint16_t>(port);
  }
  out = std::move(s);
  return true;
}

std::optional<UpdateServer> UpdateServerFromSetting() {
  const char* v = std::getenv("FTD_UPDATE_SERVER");
  // An unset or empty variable means no check and gives no message; a malformed one is reported
  // and has the same effect.
  if (v == nullptr || *v == '\0') return std::nullopt;
  UpdateServer s;
  if (!ParseUpdateServer(v, s)) {
    std::fprintf(stderr, "Skelvar: FTD_UPDATE_SERVER \"%s\" is not host[:port]: no update check\n", v);
    return std::nullopt;
  }
  return s;
}

std::string BuildUpdateRequest(const std::string& host) {
  return std::string("GET ") + kDownloadPagePath +
         " HTTP/1.1\r\n"
         "User-Agent: Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 5.1; Trident/4.0; .NET CLR 1.1.4322; .NET CLR "
         "2.0.50727; .NET4.0C; .NET4.0E; .NET CLR 3.0.4506.2152; .NET CLR 3.5.30729)\r\n"
         "Host:" +
         host + "\r\n\r\n";
}

// ---- the page --------------------------------------------------------------

bool ParseVersions(const uint8_t* page, size_t size, PageVersions& out) {
  // A false result can leave out partly filled, so callers should use it just after true.
  out = PageVersions{};
  if (page == nullptr) return false;
  // One entry per firmware, pointing at the fields of out it fills. A link is looked for just
  // after the entry's version marker was found. If two entries wait for a link, the next one goes
  // to the earlier in this array, because at then moves on.
  struct Firmware {
    std::string_view marker;
    std::string* version;
    std::string* link;
    bool found = false;
    bool linkFound = false;
  } firmware[3] = {{kCessna172Marker, &out.cessna172, &out.cessna172Link},
                   {kAudioPanelMarker, &out.audioPanel, &out.audioPanelLink},
                   {kPfdMfdMarker, &out.pfdMfd, &out.pfdMfdLink}};
  bool consoleFound = false;
  size_t at = 0;
  while (at < size) {
    const size_t before = at;
    if (!consoleFound && StartsAt(page, size, at, kConsoleMarker)) {
      at += kConsoleMarker.size();
      out.console = Copy(page, size, at, kConsoleVersionChars);
      at += out.console.size();
      consoleFound = true;
    }
    for (Firmware& f : firmware) {
      if (at >= size) break;
      if (!f.found) {
        if (StartsAt(page, size, at, f.marker)) {
          at += f.marker.size();
          *f.version = Copy(page, size, at, kFirmwareVersionChars);
          at += f.version->size();
          f.found = true;
        }
      } else if (!f.linkFound && StartsAt(page, size, at, kFirmwareLinkOpening)) {
        const size_t start = at + kFirmwareLinkOpening.size();
        const void* quote = std::memchr(page + start, '"', size - start);
        // A link without a closing quote ends the whole parse as failed, even if the other values
        // were found.
        if (quote == nullptr) return false;
        const size_t end = static_cast<size_t>(static_cast<const uint8_t*>(quote) - page);
        *f.link = Copy(page, size, start, std::min(end - start, kLinkChars));
        f.linkFound = true;
        // Scanning goes on at the closing quote, also when the stored link was cut to 255
        // characters.
        at = end;
      }
    }
    // The rest of the page is not read once the console version and all three versions with their
    // links are there.
    if (consoleFound && std::all_of(std::begin(firmware), std::end(firmware),
                                    [](const Firmware& f) { return f.found && f.linkFound; })) {
      return true;
    }
    // A single step is taken just when nothing matched, so a marker that directly follows another
    // value is still seen.
    if (at == before) ++at;
  }
  return false;
}

bool IsNewerConsole(const std::string& webVersion) {
  return textconv::IsVersionNewer(webVersion.c_str(), kConsoleVersion);
}

// Yields 0 when the field is missing or has no digits, which Take treats as no length. The name is
// matched by exact case, and the value is read up to the carriage return or 79 characters: " 5120"
// gives 5120.
int64_t PageReceiver::ContentLength(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  static constexpr std::string_view kKey = "\nContent-Length:";
  const size_t at = text.find(kKey);
  if (at == std::string_view::npos) return 0;
  std::string_view value = text.substr(at + kKey.size());
  value = value.substr(0, std::min(value.find('\r'), size_t{79}));
  size_t i = 0;
  while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
  int64_t n = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    n = n * 10 + (value[i] - '0');
    // Stopping at the first value above the limit keeps n from overflowing on a long row of
    // digits; the returned limit plus one makes Take drop the page.
    if (n > kMaxContentLength) return kMaxContentLength + 1;
  }
  return n;
}

std::optional<size_t> PageReceiver::HeaderEnd(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  const size_t date = text.find("\r\nDate:");
  if (date == std::string_view::npos) return std::nullopt;
  const size_t end = text.find("\r\n\r\n", date);
  if (end == std::string_view::npos) return std::nullopt;
  // The four bytes are the blank line's own: found at 300, it puts the body's start at 304.
  return end + 4;
}

void PageReceiver::Reset() {
  havePage_ = false;
  headerPending_ = false;
  expected_ = 0;
  received_ = 0;
  page_.clear();
  // clear alone would keep the buffer, so this asks for its memory to be given back between pages.
  page_.shrink_to_fit();
}

PageReceiver::Result PageReceiver::Take(const uint8_t* piece, size_t size) {
  if (piece == nullptr || size == 0) return kNothing;
  const std::string_view text(reinterpret_cast<const char*>(piece), size);
  // While the header lasts, a piece without its end is header only.
  size_t bodyStart = headerPending_ || !havePage_ ? size : 0;
  // The first piece has to carry the length, because the page buffer is sized from it. If it is
  // refused here, havePage_ stays false and the next piece is again taken as a first one.
  if (!havePage_) {
    received_ = 0;
    const int64_t length = ContentLength(text);
    if (length <= 0) return kNoLength;
    if (length > kMaxContentLength) return kDropped;
    expected_ = static_cast<size_t>(length);
    headerPending_ = true;
    if (const auto end = HeaderEnd(text)) {
      bodyStart = *end;
      headerPending_ = false;
      // When the stated length is below the piece size, the page becomes what follows the header
      // here and is complete at once: 1000 bytes with a 300-byte header give 700.
      if (expected_ < size) expected_ = size - bodyStart;
    }
    try {
      page_.assign(expected_, 0);
    } catch (const std::bad_alloc&) {
      return kNoMemory;
    }
    havePage_ = true;
  } else if (headerPending_) {
    if (const auto end = HeaderEnd(text)) {
      bodyStart = *end;
      headerPending_ = false;
    }
  }
  // Until the header has ended there is no body to complete.
  if (headerPending_) return kPart;
  const size_t body = size - bodyStart;
  // This test keeps the copy inside page_: with 5000 expected and 4000 received, a body part of
  // 1200 is dropped.
  if (received_ + body > expected_) return kDropped;
  std::memcpy(page_.data() + received_, piece + bodyStart, body);
  received_ += body;
  return received_ == expected_ ? kComplete : kPart;
}

// ---- the checker -----------------------------------------------------------

UpdateChecker::UpdateChecker() = default;

UpdateChecker::UpdateChecker(Options options) : o_(std::move(options)) {
  if (!o_.clockMs) o_.clockMs = [] { return plat::ClockMs(); };
  if (!o_.rand) o_.rand = [] { return plat::CrtRand(); };
  // Without the receive buffer no thread is started; the getters still work and return empty
  // versions and untouched counters.
  try {
    receiveBuffer_.resize(kReceiveBufferSize);
  } catch (const std::bad_alloc&) {
    return;  // inert
  }
  // Started last, since Run uses the options and the buffer at once.
  thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
}

std::unique_ptr<UpdateChecker> UpdateChecker::FromSetting() {
  const auto server = UpdateServerFromSetting();
  // Without a server the checker has no thread and makes no connection, so callers need no null
  // test.
  if (!server) return std::make_unique<UpdateChecker>();
  Options o;
  o.server = *server;
  return std::make_unique<UpdateChecker>(std::move(o));
}

UpdateChecker::~UpdateChecker() {
  if (thread_.joinable()) {
    thread_.request_stop();
    waitCv_.notify_all();
    // The socket is used by the thread without a lock, so the thread has to end before it is
    // closed here.
    thread_.join();
  }
  CloseSocket();
}

PageVersions UpdateChecker::Versions() const {
  // Callers get a copy. It is empty from the moment a request goes out until its page has been
  // parsed, as SendRequest clears the stored versions.
  std::lock_guard<std::mutex> lk(mu_);
  return versions_;
}

std::string UpdateChecker::ConsoleWebVersion() const {
  std::lock_guard<std::mutex> lk(mu_);
  return versions_.console;
}

FirmwareVersions UpdateChecker::WebFirmware() const {
  std::lock_guard<std::mutex> lk(mu_);
  return FirmwareVersions{versions_.cessna172, versions_.audioPanel, versions_.pfdMfd};
}

UpdateChecker::Stats UpdateChecker::GetStats() const {
  std::lock_guard<std::mutex> lk(mu_);
  return stats_;
}

void UpdateChecker::Run(std::stop_token stop) {
  int32_t previous = o_.clockMs();
  attemptsLeft_ = kAttemptsPerCheck;
  Attempt(stop);
  while (true) {
    ReceiveStep();
    {
      std::unique_lock<std::mutex> lk(waitMu_);
      // The predicate is never true, so each pass waits the full 10 ms unless a stop ends it
      // early.
      if (waitCv_.wait_for(lk, stop, std::chrono::milliseconds(10), [] { return false; }) || stop.stop_requested()) {
        break;
      }
    }
    const int32_t now = o_.clockMs();
    // The tick count wraps after about 24.8 days: the difference is taken
    // modulo 2^32, as the tick count's users do.
    const double elapsed =
        static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(previous)));
    // Set before a possible Attempt, so the time that one spends connecting is part of the next
    // elapsed value and counts toward its 10 s.
    previous = now;
    if (mode_ == kIdle) {
      idleSeconds_ += elapsed / 1000.0;
      if (idleSeconds_ > interval_) {
        idleSeconds_ = 0;
        // Picks the next pause at random: a rand of 0 gives 600 s, 32767 gives 1200 s, so 10 to 20
        // minutes.
        interval_ = 600.0 + static_cast<double>(o_.rand()) / 32767.0 * 600.0;
        attemptsLeft_ = kAttemptsPerCheck;
        Attempt(stop);
      }
    } else {
      waitMs_ += elapsed;
      if (waitMs_ >= kWaitStepMs) {
        waitMs_ = 0;
        // Counts from 4: the first attempt is made at once, the next three after about 10, 20 and
        // 30 s, and at about 40 s the count reaches 0.
        --attemptsLeft_;
        if (attemptsLeft_ > 0) {
          Attempt(stop);
        } else {
          // The check is given up.
          mode_ = kIdle;
          receiver_.Reset();
          CloseSocket();
        }
      }
    }
  }
  CloseSocket();
}

void UpdateChecker::Attempt(std::stop_token stop) {
  // Each attempt has its whole 10 s step (a check after an answered one
  // starts its count afresh).
  waitMs_ = 0;
  receiver_.Reset();
  {
    std::lock_guard<std::mutex> lk(mu_);
    ++stats_.attempts;
  }
  if (Connect(stop)) {
    SendRequest();
  } else {
    // A failed connection waits for the next 10 s step like an unanswered
    // request.
    mode_ = kWaiting;
  }
}

void UpdateChecker::CloseSocket() {
  if (socket_ >= 0) ::close(socket_);
  socket_ = -1;
}

namespace {

// Carries a lookup's result from the helper thread to Connect. It is held by shared_ptr on both
// sides, so whichever finishes last frees it.
struct Lookup {
  std::mutex mu;
  std::condition_variable cv;
  bool done = false;
  bool ok = false;
  sockaddr_storage address{};
  socklen_t length = 0;
};

bool FirstAddress(const std::string& host, uint16_t port, int flags, Lookup& out) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = flags;
  addrinfo* list = nullptr;
  const std::string service = std::to_string(port);
  if (getaddrinfo(host.c_str(), service.c_str(), &hints, &list) != 0 || list == nullptr) return false;
  // Just the first address of the list is used; the others are not tried if it fails to connect.
  std::memcpy(&out.address, list->ai_addr, std::min<size_t>(list->ai_addrlen, sizeof out.address));
  out.length = static_cast<socklen_t>(std::min<size_t>(list->ai_addrlen, sizeof out.address));
  freeaddrinfo(list);
  return true;
}

}  // namespace

bool UpdateChecker::Connect(std::stop_token stop) {
  CloseSocket();
  // A numeric address needs no lookup; a name is looked up on a helper
  // thread, so that a stop never waits for a slow name server.
  auto lookup = std::make_shared<Lookup>();
  if (FirstAddress(o_.server.host, o_.server.port, AI_NUMERICHOST, *lookup)) {
    lookup->ok = true;
  } else {
    std::thread([lookup, host = o_.server.host, port = o_.server.port] {
      // The lookup fills a local, so the mutex is not held while getaddrinfo blocks and Connect
      // can keep checking its time limit.
      Lookup found;
      const bool ok = FirstAddress(host, port, 0, found);
      std::lock_guard<std::mutex> lk(lookup->mu);
      lookup->ok = ok;
      lookup->address = found.address;
      lookup->length = found.length;
      lookup->done = true;
      lookup->cv.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lk(lookup->mu);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(o_.resolveTimeoutMs);
    while (!lookup->done && !stop.stop_requested() && std::chrono::steady_clock::now() < until) {
      // This wait does not listen to the stop token, so it is cut into 50 ms slices to notice a
      // stop soon.
      lookup->cv.wait_for(lk, std::chrono::milliseconds(50));
    }
    // After a timeout the detached helper runs on and writes into its own share of lookup, which
    // nobody reads any more.
    if (!lookup->done || !lookup->ok) return false;
  }
  const int fd = ::socket(lookup->address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&lookup->address), lookup->length) != 0) {
    // A non-blocking connect normally reports EINPROGRESS and goes on in the background; other
    // errors are final.
    if (errno != EINPROGRESS) {
      ::close(fd);
      return false;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(o_.connectTimeoutMs);
    bool ready = false;
    while (!ready && !stop.stop_requested() && std::chrono::steady_clock::now() < until) {
      pollfd p{fd, POLLOUT, 0};
      ready = ::poll(&p, 1, 50) > 0;
    }
    int error = 0;
    socklen_t len = sizeof error;
    // A socket also turns writable when its connection fails, so SO_ERROR has to be asked before
    // it counts as connected.
    if (!ready || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0 || error != 0) {
      ::close(fd);
      return false;
    }
  }
  socket_ = fd;
  return true;
}

void UpdateChecker::SendRequest() {
  {
    std::lock_guard<std::mutex> lk(mu_);
    versions_ = PageVersions{};
    ++stats_.requests;
  }
  const std::string request = BuildUpdateRequest(o_.server.host);
  // MSG_NOSIGNAL keeps a closed connection from raising SIGPIPE, which would end the process by
  // default. A failed send is handled like a missing answer, by the next 10 s step.
  [[maybe_unused]] const ssize_t sent = ::send(socket_, request.data(), request.size(), MSG_NOSIGNAL);
  mode_ = kWaiting;
}

PageReceiver::Result UpdateChecker::ReceivePage() {
  if (socket_ < 0) return PageReceiver::kNothing;
  const ssize_t n = ::recv(socket_, receiveBuffer_.data(), kPieceSize, MSG_DONTWAIT);
  // Usually this means no data yet. Other errors are treated alike and left to the 10 s step.
  if (n < 0) return PageReceiver::kNothing;
  if (n == 0) {
    // The server closed the connection before the page was complete; with socket_ at -1 further
    // calls do nothing until the next attempt.
    CloseSocket();
    return PageReceiver::kDropped;
  }
  {
    std::lock_guard<std::mutex> lk(mu_);
    ++stats_.pieces;
  }
  return receiver_.Take(receiveBuffer_.data(), static_cast<size_t>(n));
}

void UpdateChecker::ReceiveStep() {
  if (mode_ == kIdle) {
    if (socket_ < 0) return;
    // Whatever the server sends between checks is read and dropped.
    const ssize_t n = ::recv(socket_, receiveBuffer_.data(), receiveBuffer_.size(), MSG_DONTWAIT);
    if (n == 0) CloseSocket();
    return;
  }
  const PageReceiver::Result result = ReceivePage();
  // Relies on the order of the Result values: those below kComplete leave the receiver as it is
  // for the next pass, the others reach the Reset at the end.
  if (result < PageReceiver::kComplete) return;
  if (result == PageReceiver::kComplete) {
    PageVersions found;
    const bool ok = ParseVersions(receiver_.Page().data(), receiver_.Page().size(), found);
    {
      std::lock_guard<std::mutex> lk(mu_);
      ++stats_.parses;
      if (ok) versions_ = found;
    }
    // After a page that could not be parsed mode_ stays at waiting, so the retry count in Run goes
    // on.
    if (ok) {
      newRelease_ = IsNewerConsole(found.console);
      mode_ = kIdle;
    }
  }
  // Parsed or not, the page goes; an unusable answer waits for the next
  // request, which is read afresh.
  receiver_.Reset();
}

}  // namespace skelvar
